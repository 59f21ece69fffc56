#pragma once

// Issuer master data of the donation receipts and the donation taken from a
// booking.

#include "platform/ui/Controls.h"

class TFrame_Spenden_Stammdaten : public TFrame {
public:
    explicit TFrame_Spenden_Stammdaten(QWidget* parent = nullptr);

    // The shell already calls it; it prepares the screen once the issuer
    // master data are built.
    void Bildschirmbereiten();

    TRectangle* Rect_Spenden_Stamm;
    TRectangle* Rect_Spenden_Aus_Fibu;
    TRectangle* Rect_Text_auswahl;
};

extern TFrame_Spenden_Stammdaten* Frame_Spenden_Stammdaten;
// Position of the account list last chosen for a donation from a booking;
// 9999998 = nothing chosen yet (the donation account is preselected).
extern int SpendenkontoIndex;
