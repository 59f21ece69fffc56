#pragma once

// VAT advance return and special prepayment.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QDateTime>

class TFrame_Buch_USt : public TFrame {
public:
    explicit TFrame_Buch_USt(QWidget* parent = nullptr);

    // ---- views and period choice (Unit_Buch_USt.cpp)
    // The VAT return view on the whole year; entry of the bookkeeping menu.
    void SB_Voranmeld_FormularClick(QObject* sender);
    void SB_SondervorauszClick(QObject* sender);
    void RB_JaehrlichChange(QObject* sender);
    void RB_QuartalChange(QObject* sender);
    void RB_MonatChange(QObject* sender);
    void ComboBox_Jahr_SondervorauszChange(QObject* sender);
    void EditUStBetragEnter(QObject* sender);
    void EditUStBetragExit(QObject* sender);
    void EditUStBetragKeyDown(int key);
    void Edit_LetzteMeldungExit(QObject* sender);
    void CB_LetztMeldungSchreibenClick(QObject* sender);
    void SB_Help_UST1Click(QObject* sender);
    // Any change of the inputs cancels a successful check.
    void SendenSperren();
    // A new period or year: the shown form is built anew for it, a list
    // leaves the preview, so that no figures stand under another period.
    void ZeitraumGeaendert();
    // Stores the special prepayment already reported and rebuilds the
    // statistics, which books it anew.
    void LetzteMeldungSpeichern();
    // The calendar years of the booking year, the second chosen from
    // 1 February of the last year on.
    void JahreFuellen(TComboBox* liste);

    // ---- ELSTER check and transmission (Unit_Buch_USt_Elster.cpp)
    void CB_UST_Voranmeld_SendenClick(QObject* sender);
    void CB_SondervorauszSendenClick(QObject* sender);
    // Mode 1/2: VAT return check/send; 3/4: special prepayment check/send.
    void RunUStElster(int modus);
    // The file name proposed for the protocol of a mode.
    QString ProtokollVorschlag(int modus) const;

    // ---- the forms (Unit_Buch_USt_Formular.cpp)
    void CB_UST_Voranmeld_AktualisierenClick(QObject* sender);
    void CB_SondervorauszAktualisierenClick(QObject* sender);
    void FormularKennzahlenSetzen();
    void FormularSummenSetzen();
    void FormularZeitraumSetzen();
    void FormularStammdatenSetzen(bool berichtigt);

    // ---- the VAT lists and journals (Unit_Buch_USt_Listen.cpp)
    // Key-figure journal, or with SB_USTSteuerbreich as sender the tax areas.
    void SB_USTKennJournalClick(QObject* sender);
    void SB_USTSachSaldenClick(QObject* sender);
    void SB_USTSachJournalClick(QObject* sender);
    void SB_UST_FinanzkontenClick(QObject* sender);
    // Refreshes the list last chosen; the sender tells all accounts, the
    // marked one or the asset purchases apart.
    void CB_UST_Bericht_AufrufenClick(QObject* sender);
    void BerichtsansichtBereiten();
    // 1: one booking period or none touches the chosen year; 2: several;
    // 3: several with different charts.
    int UStJahrPeriodenPruefen();
    // "0" for all accounts, else a chart id whose club part selects the account.
    void FinanzkontenJournalOeffnen(const QString& konto);
    void SachkontenJournalOeffnen(const QString& konto);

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

    // menu
    TSpeedButton* SB_Voranmeld_Formular;
    TSpeedButton* SB_Elser_Stamm;
    TSpeedButton* SB_Sondervorausz;
    TSpeedButton* SB_USTKennJournal;
    TSpeedButton* SB_USTSachJournal;
    TSpeedButton* SB_USTSachSalden;
    TSpeedButton* SB_UST_Finanzkonten;
    TSpeedButton* SB_USTSteuerbreich;
    // period panel
    TRectangle* Rect_UST_Zeitraum;
    TComboBox* CB_Jahr;
    TRadioButton* RB_Jaehrlich;
    TRadioButton* RB_Quartal;
    TRadioButton* RB_Monat;
    TComboBox* CB_Quartal;
    TComboBox* CB_Monat;
    TCornerButton* CB_UST_Bericht_Aufrufen;
    TCornerButton* CornerButton_Anlagenzugaenge;
    TCornerButton* CornerButtonMarkiertesKto;
    TText* TextKontenAuswahlTopic;
    TStringGrid* StringGrid_KontenAuswahl;
    // VAT return panel
    TRectangle* Rect_Voranmeldung;
    TCornerButton* CB_UST_Voranmeld_Aktualisieren;
    TCornerButton* CB_UST_Voranmeld_Testen;
    TCornerButton* CB_UST_Voranmeld_Senden;
    TCheckBox* CeckB_Berichtigte_Voranmeldung;
    // special-prepayment panel
    TRectangle* Rect_Sondervorausz;
    TComboBox* ComboBox_Jahr_Sondervorausz;
    TCheckBox* CeckB_Berichtigte_Sondervorausz;
    TEdit* EditUStBetrag;
    TEdit* Edit1_11_Betrag;
    TCornerButton* CB_SondervorauszAktualisieren;
    TCornerButton* CB_SondervorauszPruefen;
    TCornerButton* CB_SondervorauszSenden;
    TGroupBox* GroupBoxLetzteMeldung;
    TEdit* Edit_LetzteMeldung;
    TCornerButton* CB_LetztMeldungSchreiben;
    TSpeedButton* SB_Help_UST1;
    // print area
    TRectangle* Rect_Print_Back;
    TSaveDialog SaveDialog;

private:
    void DruckbereichZeigen();
    QVariantList UstAuswahlWerte() const;
    bool UstOhneSondervorauszahlung() const;
    // The template of a yearly form; empty (after the message) when the
    // year has none.
    QString FormularVorlage(const QString& praefix, const QString& jahr);
    void ZeitraumLayout();
    // Set while a view sets up its own period choice.
    bool ZeitraumWirdEingerichtet = false;
    // The journals' list of the accounts booked in the VAT period.
    void KontenlisteFuellen(const QString& kontoSpalte, const QStringList& arten);
    QString ListenVorlage(QObject* sender) const;
};

// The list the refresh button shows ("USTKennJournal", "USTSteuerbereiche",
// "USTSachSalden", "USTSachJournal", "USTFinanzJournal"); empty at start.
extern QString UStBerichtArt;

extern FrameZeiger<TFrame_Buch_USt> Frame_Buch_USt;
