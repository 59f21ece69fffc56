#pragma once

// Income statement with Anlage EÜR and AVEÜR.

#include "platform/Money.h"
#include "platform/ui/Controls.h"

#include <vector>

class TFrame_Buch_EUER : public TFrame {
public:
    explicit TFrame_Buch_EUER(QWidget* parent = nullptr);

    // Runs the balances report. Until the income statement is built it
    // shows nothing and only ends the busy indication the menu started.
    void SB_EUER_SaldenClick(QObject* sender);

    // ---- line values of the Anlage EÜR (Unit_Buch_EUER_Werte.cpp); each
    // reads the VAT treatment chosen at the moment it runs.
    // Every tagged text object of the loaded form with this tag shows the
    // value; a tag no object carries is reported.
    void SetEuerTagValue(const QString& tag, const QString& wert);
    // Qu_Help on the statistics sums: per line key ("Zeilenwerte") or one
    // row over the keys whose sum labels contain the label ("Summe").
    void OpenEuerSumQuery(const QString& modus, const QString& bezeichnung);
    void FillEuerLineValues();
    void FillEuerSumLines();
    // Sum of one long line number over the sums FillEuerSumLines read.
    Money GetEuerKeySum(const QString& langnr);
    void FillEuerPageSums2023(Money einnahmen, Money ausgaben, Money vst);

    TRectangle* Rect_Print_Back;
    // The VAT treatment (group "USTAuswahl").
    TRadioButton* RadioButton_UST_REGEL;
    TRadioButton* RadioButton_UST_KLEIN;

    // One line key's sums over the period (raw ten-thousandths).
    struct EuerKeySums {
        QString langnr;
        QString internenr;
        QString summeBez; // null when one of the six labels is null
        qint64 einnAusg = 0;
        Money brutto, netto, ust, vst;
    };
    // The sums of every key whose sum labels contain the label, as the
    // "Summe" query gives them; false when no booking counts into it.
    bool EuerLabelSums(const QString& bezeichnung, EuerKeySums& summe) const;

private:
    bool Regelbesteuerung() const;
    // Reads the per-key sums in one grouped pass; the sum lines and page
    // sums are added up from them instead of one join query each.
    void LoadEuerKeySums();
    std::vector<EuerKeySums> EuerKeySumRows;
};

extern TFrame_Buch_EUER* Frame_Buch_EUER;
