#pragma once

// Management of clubs and booking years: switch, new year, delete.

#include "platform/ui/Controls.h"

class TFrame_Sys_Vereine_Verwalten : public TFrame {
public:
    explicit TFrame_Sys_Vereine_Verwalten(QWidget* parent = nullptr);

    TTabControl* TabControl_Back;
    TRectangle* Rect_Jahre_verwalten;
    TCornerButton* CB_Neues_Jahr;
    TCornerButton* CB_aktualisieren;
    TCornerButton* CB_loeschen;
    TCornerButton* CB_USt_Einstell;
    TRectangle* Rect_Jahre_wechseln;
    TRectangle* Rect_Verein_loeschen;
    TRectangle* Rect_Buchungsjahr_loeschen;
    TRectangle* Rect_Verein_loesch_ausw;
};

extern TFrame_Sys_Vereine_Verwalten* Frame_Sys_Vereine_Verwalten;
