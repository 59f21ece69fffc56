#pragma once

// Income statement with Anlage EÜR and AVEÜR.

#include "platform/Money.h"
#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <vector>

class TFrame_Buch_EUER : public TFrame {
public:
    explicit TFrame_Buch_EUER(QWidget* parent = nullptr);

    // ---- the screen (Unit_Buch_EUER.cpp)
    // The balance list of the period; also the screen's entry.
    void SB_EUER_SaldenClick(QObject* sender);
    void SB_EUER_JournalClick(QObject* sender);
    // All keys, or with CornerButtonMarkiertesKto as sender the marked one.
    void CB_EUER_Bericht_AufrufenClick(QObject* sender);
    void SB_Form_EUERClick(QObject* sender);
    void CB_ANLAGE_EUER_1Click(QObject* sender);
    void RadioButton_UST_REGELClick(QObject* sender);
    void RadioButton_UST_KLEINClick(QObject* sender);
    void CB_Verkauf_BetriebChange(QObject* sender);
    void CB_Verkauf_GrundstueckChange(QObject* sender);
    // The ELSTER steps: on this platform the notice of the Anlage EÜR.
    void SB_Elser_StammClick(QObject* sender);
    void CB_ANLAGEN_PRUEFENClick(QObject* sender);
    void CB_ANLAGE_EUER_VersendenClick(QObject* sender);
    // ELSTER check (mode 5) or transmission (6) of the Anlage EÜR with the
    // asset schedule (Unit_Buch_EUER_Elster.cpp). No control starts it on
    // this platform.
    void RunEuerElster(int modus);
    QString EuerProtokollVorschlag(int modus) const;
    // The period of the club period as the report period text.
    void WriteEuerReportPeriod();
    // Empties every tagged text object of the loaded form.
    void ClearEuerTagValues();
    void SetEuerHeaderValues();

    // ---- Anlage AVEÜR and the asset control list (Unit_Buch_EUER_AV.cpp)
    void CB_ANLAGE_AVEUER_1Click(QObject* sender);
    void SB_Det_AVEUERClick(QObject* sender);
    // Qu_Help on the closing rows of the period's assets, without low-value
    // assets: one row per schedule line ("Zeilenwerte") or one total over the
    // lines whose group contains the text ("Summe").
    void OpenAveuerQuery(const QString& modus, const QString& gruppe);
    void FillAveuerLineValues();
    void FillAveuerSumLines();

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

    TSpeedButton* SB_Form_EUER;
    TSpeedButton* SB_Elser_Stamm;
    TSpeedButton* SB_EUER_Journal;
    TSpeedButton* SB_EUER_Salden;
    TSpeedButton* SB_Det_AVEUER;
    TRectangle* Rect_Print_Back;
    // journal selection
    TRectangle* Rect_UST_Zeitraum;
    TCornerButton* CB_EUER_Bericht_Aufrufen;
    TText* TextKontenAuswahlTopic;
    TStringGrid* StringGrid_KontenAuswahl;
    TCornerButton* CornerButtonMarkiertesKto;
    // tax forms
    TRectangle* Rect_EUER_Formular;
    TCornerButton* CB_ANLAGE_EUER_1;
    TCornerButton* CB_ANLAGE_AVEUER_1;
    TCornerButton* CB_ANLAGEN_PRUEFEN;
    TCornerButton* CB_ANLAGE_EUER_Versenden;
    // The VAT treatment (group "USTAuswahl").
    TRadioButton* RadioButton_UST_REGEL;
    TRadioButton* RadioButton_UST_KLEIN;
    TComboBox* CB_Verkauf_Betrieb;
    TComboBox* CB_Verkauf_Grundstueck;
    TSaveDialog SaveDialog;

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
    // Loads a template of the Reports folder, prepares and shows it.
    void BerichtZeigen(const QString& vorlage);
    // QU_EUER on the period's bookings with a line key, optionally one key.
    void EuerBuchungenOeffnen(const QString& schluesselId);
    // The message of a missing yearly form, then the balance list.
    void FormularFehlt(const QString& jahr);
    // Reads the per-key sums in one grouped pass; the sum lines and page
    // sums are added up from them instead of one join query each.
    void LoadEuerKeySums();
    std::vector<EuerKeySums> EuerKeySumRows;
    // Set by FillEuerLineValues for the FillEuerSumLines that follows it.
    bool EuerKeySumsFuerSummen = false;
};

extern FrameZeiger<TFrame_Buch_EUER> Frame_Buch_EUER;
