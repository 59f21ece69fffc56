#pragma once

// Area split of a booking over the tax areas of the club.

#include "platform/ui/Controls.h"

class TFrame_Buch_Verteilung : public TFrame {
public:
    explicit TFrame_Buch_Verteilung(QWidget* parent = nullptr);
    // Fills the list of accounts whose shares can be changed; false when
    // there is none.
    bool Bildschirmbereiten_Sachkonten();

    TRectangle* Rect_SachAuswahl;
    TRectangle* Rect_Verteilung;
};

extern TFrame_Buch_Verteilung* Frame_Buch_Verteilung;
