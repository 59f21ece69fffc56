#pragma once

// Financial bookings with their coverage by cost centres.

#include "platform/ui/Controls.h"

class TFrame_Kosten_FinBuchung : public TFrame {
public:
    explicit TFrame_Kosten_FinBuchung(QWidget* parent = nullptr);

    // The shell already calls these; they do their work once the coverage
    // list is built.
    void Bildschirmbereiten();
    void BuchungsGridfuellen();

    TText* TextUeberschr;
    TEdit* Edit_Such_Kto;
    TGroupBox* GroupBoxAnsicht;
    TSpeedButton* SB_KstBuch_aendern;
    TLayout* Layout_Grid;
    // Column 17 holds the booking id of the row.
    TStringGrid* StringGrid_KostenbuchungenFibu;
};

extern TFrame_Kosten_FinBuchung* Frame_Kosten_FinBuchung;
