#pragma once

// VAT advance return and special prepayment.

#include "platform/ui/Controls.h"

class TFrame_Buch_USt : public TFrame {
public:
    explicit TFrame_Buch_USt(QWidget* parent = nullptr);

    // Shows the VAT-return form. Until the VAT return is built it shows
    // nothing and only ends the busy indication the menu started.
    void SB_Voranmeld_FormularClick(QObject* sender);

    // ---- the VAT period and the VAT table (Unit_Buch_USt_Tabelle.cpp)
    // UStVonDatum/UStBisDatum from the period choice; unchanged when no
    // choice is complete.
    void UStZeitraumSetzen();
    // Writes the VAT period as the period text of the club period and
    // reopens the report header dataset.
    void DatumInfoSchreiben();
    // Builds ust_tabelle anew for the VAT period in one transaction.
    void BuildUstTabelle();
    void UstTabelleKontenzeilen();
    void UstTabelleUStZeilen();
    void UstTabelleVStZeilen();
    void UstTabelleKennzahlzeilen();
    // Sets the period, builds the table and leaves its key-figure rows open
    // in the data module's Qu_Help.
    void UstKennzahlenOeffnen();
    // The three booking lists of the key-figure journal.
    void KennzahlenJournalOeffnen();

    TSpeedButton* SB_Voranmeld_Formular;
    TSpeedButton* SB_USTSteuerbreich;
    // The period choice; shown with the VAT return screen.
    TComboBox* CB_Jahr;
    TRadioButton* RB_Jaehrlich;
    TRadioButton* RB_Quartal;
    TRadioButton* RB_Monat;
    TComboBox* CB_Quartal;
    TComboBox* CB_Monat;

private:
    QVariantList UstAuswahlWerte() const;
    bool UstOhneSondervorauszahlung() const;
};

extern TFrame_Buch_USt* Frame_Buch_USt;
