#pragma once

// Coverage list: the period's bookings on ledger accounts with their
// distribution over cost centres, to find and complete those not (fully)
// distributed.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

class Database;

class TFrame_Kosten_FinBuchung : public TFrame {
public:
    explicit TFrame_Kosten_FinBuchung(QWidget* parent = nullptr);

    void Bildschirmbereiten();
    void BuchungsGridfuellen();
    void VerteilungErgaenzen();

    void Radio_keineClick(QObject* sender);
    void Radio_nicht_100Click(QObject* sender);
    void Radio_alleClick(QObject* sender);
    void SB_KstBuch_aendernClick(QObject* sender);
    void SB_Kst_VerwaltenClick(QObject* sender);
    void Edit_Such_KtoEnter();
    void Edit_Such_KtoKeyDown(int key);
    void SearchEditButton_Such_ktoClick(QObject* sender);

    TText* TextUeberschr;
    TEdit* Edit_Such_Kto;
    TSpeedButton* SearchEditButton_Such_kto;
    TGroupBox* GroupBoxAnsicht;
    TRadioButton* Radio_keine;
    TRadioButton* Radio_nicht_100;
    TRadioButton* Radio_alle;
    TSpeedButton* SB_KstBuch_aendern;
    TSpeedButton* SB_Kst_Verwalten;
    TLayout* Layout_Grid;
    // Column 17 holds the booking id of the row.
    TStringGrid* StringGrid_KostenbuchungenFibu;
};

extern FrameZeiger<TFrame_Kosten_FinBuchung> Frame_Kosten_FinBuchung;

// Stores in every live booking of the period the percent its slots
// distribute (hundredths, ties to even); rows already right stay untouched.
void distributedPercentOfPeriod(Database& db, qint64 periode);
