/*
 * Declares the help page and a shared pointer to it. The constructor sets every control pointer,
 * so they can be used once an object exists.
 */
#pragma once

// Help page: topics, manual, learning videos and version history.

#include "platform/ui/Controls.h"

class TFrame_Sys_Hilfe : public TFrame {
public:
    explicit TFrame_Sys_Hilfe(QWidget* parent = nullptr);

    TRectangle* Rect_Hilfe;
    TTabControl* TabControl_Hilfe;
    TTabItem* TI_leer;
    TTabItem* TI_USt;
    TTabItem* TI_UST_S_VZ;
    TTabItem* TI_Buchhaltung;
    TTabItem* TI_Kostenrechnunung;
    TTabItem* TI_Spendenmodul;
    TTabItem* TI_Analgenverwaltung;
    TTabItem* TI_Versionen;
    TRectangle* Rect_Help_Menu;
    TCornerButton* CB_Video_1;
    TCornerButton* CornerButton5;
    TCornerButton* CornerButton7;
    TCornerButton* CB_Versionsinfo;
};

// Null at the start; the constructor does not set it.
extern TFrame_Sys_Hilfe* Frame_Sys_Hilfe;
