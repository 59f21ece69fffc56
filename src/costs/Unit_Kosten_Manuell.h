#pragma once

// Cost-booking ledger: manual and budget cost bookings of a cost centre.

#include "platform/ui/Controls.h"

class TFrame_Kosten_Manuell : public TFrame {
public:
    explicit TFrame_Kosten_Manuell(QWidget* parent = nullptr);

    // The shell already calls these; they do their work once the cost
    // ledger is built.
    void FibuKStBuchungenAUfbereiten();
    void BuchungsGridfuellen();
    void KostenstellenDatenAufBuchungstabelleZurueckschreiben(qint64 buchungId);

    TText* TextUeberschr;
    TEdit* Edit_Such_Kto;
    TLayout* Layout_Buttons;
    TSpeedButton* SB_Kst_Manuell;
    TSpeedButton* SB_Kst_Budget;
    TSpeedButton* SB_KstBuch_aendern;
    TSpeedButton* SB_KstBuch_loeschen;
    TSpeedButton* SB_Kst_Verwalten;
    TLayout* Layout_Grid;
    // Column 8 holds the booking id of the row.
    TStringGrid* StringGrid_Kostenbuchungen;
};

extern TFrame_Kosten_Manuell* Frame_Kosten_Manuell;

// Derives the cost rows of the booking open in the data module's Qu_Help2
// and appends them to Qu_Help; the caller applies both queries.
void KstBuchungenAusFibuErzeugen(qint64 vereinsstammId);
