#pragma once

// Creating a club with its first booking period, and a new booking year.
// The sheets are shown one at a time over the dimmed window: club number,
// club and period, VAT; then the user administration (new club) and the
// writing of the period's tables.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QComboBox>
#include <QDateTime>
#include <QString>
#include <optional>

class TFrame_Sys_Verein_anlegen : public TFrame {
public:
    explicit TFrame_Sys_Verein_anlegen(QWidget* parent = nullptr);

    // ---- entries of other screens
    // Runs the creation; true when the user administration has been passed.
    void Verein_Periode_anlegen(bool BoNutzerverwaltungIgnorieren);
    // Prepares the club-and-period sheet for one of its modes (the names
    // below); does not show it.
    void Bildschirmbereiten_Registrierung(const QString& modus);
    // Entry of the command "Neues_Jahr_anlegen".
    void Neues_Jahr_anlegen();

    // ---- writing the period (Unit_Sys_Verein_anlegen_Schreiben.cpp)
    // All tables of the new period in one transaction, then the reload of the
    // reference data. False when the writing failed: nothing of the new
    // period is left and the previous period is current again.
    bool TabelleSchreiben(bool BoUeberOnline);
    void KostenstellenAnlegenAktualisieren(qint64 UeberVorperiodeId);
    void VereinUndPeriodeAnlegen(bool online);
    void PeriodeAusVorjahrAnlegen(qint64 vorperiodeId);
    void SonstigeAngabenAusVorjahrUebernehmen(qint64 vorperiodeId, qint64 neuePeriodeId);
    void KontenplanAusVorlageAnlegen();
    void KontenplanAusVorjahrUebernehmen(qint64 vorperiodeId);

    // ---- period rules (Unit_Sys_Verein_anlegen_Pruefen.cpp)
    bool EingabenPruefen(bool uebernahmeGewuenscht);
    // A refusal leaves the focus in the field of the number or the name.
    bool VereinsnummerUndNamePruefen(const QString& nummer, const QString& name, QWidget* nummerFeld = nullptr,
                                     QWidget* nameFeld = nullptr);
    void CB_WJ_festlegenClick(QObject* sender);
    void DateEdit_Wj_BeginnExit(QObject* sender);
    void DateEdit_WJ_EndeExit(QObject* sender);
    // The period number "yyyymm" of the sheet's period.
    int PeriodennummerErmitteln() const;

    // ---- handlers of the sheets
    void CB_OK_KundennummerClick(QObject* sender);
    void CB_Abbrechen_KundennummerClick(QObject* sender);
    void CB_OK_2Click(QObject* sender);
    void CB_UST_OKClick(QObject* sender);
    void CornerButtonAbbrechenClick(QObject* sender);
    void RBKtoNeuClick(QObject* sender);
    void RBKtoGleichChange(QObject* sender);
    void EditJahrExit(QObject* sender);
    void CB_Info_kto_plan_vereineClick(QObject* sender);
    void CB_Info_SKR49_SKR42Click(QObject* sender);

    void BildschirmbereitenNeuerVerein();
    void BildschirmbereitenNeuesJahr();
    void NutzerverwaltungStarten(const QString& status);

    TTabControl* TabControl_Back;
    TText* Text_Anlegen;

    // club-number sheet
    TTabItem* TI_Registrierung_Online_1;
    TRectangle* Rect_Registrierung_Kundennummer;
    TEdit* Edit_Kundennummer;
    TCornerButton* CB_OK_Kundennummer;
    TCornerButton* CB_Abbrechen_Kundennummer;

    // club-and-period sheet
    TTabItem* TI_EInstellungen_Jahr;
    TRectangle* Rect_Registrierung;
    TEdit* EditVereinsnummer;
    TEdit* EditVereinsname;
    TEdit* EditJahr;
    TCornerButton* CornerButton1;
    TRectangle* Rec_Wirtschaftsjahr;
    TDateEdit* DateEdit_Wj_Beginn;
    TDateEdit* DateEdit_Wj_Ende;
    QComboBox* ComboBoxKontenplan;
    TRectangle* Rec_ktoPlan;
    TGroupBox* GroupBox1;
    TRadioButton* RBKtoGleich;
    TRadioButton* RBKtoNeu;
    TRadioButton* RBKto49nach42;
    TCornerButton* CB_Info_SKR49_SKR42;
    TCornerButton* CB_Info_kto_plan_vereine;
    TCornerButton* CB_OK_2;
    TCornerButton* CornerButton2;
    TRectangle* Rect_Hilfe_Online;
    TText* Text_Ueberschrift;
    TText* TextOnline;
    TText* Text42;
    TText* Text48;

    // VAT sheet
    TTabItem* TI_UST;
    TRectangle* Rect_UST_Base;
    TText* Text22;
    TCheckBox* CheckBox_USt;
    TText* Text1;
    TText* Text7;
    TCornerButton* CB_UST_OK;
    TCornerButton* CornerButtonAbbrechen;

    // ---- the online mode (Unit_Sys_Verein_anlegen_Online.cpp)
    void CB_Online_KeyReg_OKClick(QObject* sender);
    void CB_OK_OFF_ON_MitDatenClick(QObject* sender);
    void CB_Abbrech_OFF_ON_MitDatenClick(QObject* sender);
    void CB_Off_On_loesch_SicherungClick(QObject* sender);
    void CB_Off_On_loesch_UmstellungClick(QObject* sender);
    void CB_Off_On_loesch_AbbrechnungClick(QObject* sender);

    // access-data sheet
    TTabItem* TI_Registrierung_Online_Key;
    TRectangle* Rect_Registrierung_Online_key;
    TEdit* Edit_RegKey_Vereinsnummer;
    TEdit* Edit_RegKey_Key_DS1;
    TEdit* Edit_RegKey_Key_DS2;
    TEdit* Edit_RegKey_Key_DS3;
    TEdit* Edit_RegKey_Key_DS4;
    TEdit* Edit_RegKey_Nutzername;
    TEdit* Edit_RegKey_Nutzerpasswort;
    TCornerButton* CB_Online_KeyReg_OK;
    TCornerButton* CornerButton5;
    // switch sheets
    TTabItem* TI_Umst_Offline_Online_ohne_Serverdaten;
    TRectangle* Rect_Umst_Offline_Online_ohne_Serverdaten;
    TCornerButton* CB_OK_OFF_ON_MitDaten;
    TCornerButton* CB_Abbrech_OFF_ON_MitDaten;
    TTabItem* TI_Umst_Offline_Online_mit_Serverdaten;
    TRectangle* Rect_Umst_Offline_Online_mit_Serverdaten;
    TCornerButton* CB_Off_On_loesch_Sicherung;
    TCornerButton* CB_Off_On_loesch_Umstellung;
    TCornerButton* CB_Off_On_loesch_Abbrechnung;

protected:

private:
    // Uploads a new online club (kind 1) or a new year of one (kind 2);
    // false after the numbered message of the failing step. For a new year,
    // a step that the server turns away, leaves unanswered or answers with
    // an error, or that this workstation refuses, raises AppError with its
    // cause instead.
    bool VereinAufServerAnlegen(const QString& datenschluessel, int art);
    // Makes the data key and the administrator password and shows their sheet.
    void AdminZugangsdatenDrucken();
    void onlineSeitenBauen();
    // The online creation and the online new year inside Verein_Periode_anlegen.
    bool onlineVereinAnlegen();
    // How the online new year ended: made and shown; not made, what did not
    // work was said and the side menu follows; its cause was said and the
    // program ends; or it failed without a word of why.
    enum class Jahresanlage { Angelegt, Weiter, Gemeldet, Gescheitert };
    Jahresanlage onlineJahrAnlegen();
    // The new year is written here with its mark, and a step of sending it
    // was refused here (another program holds the data file): it stays the
    // year open, under this workstation's lock where it can be, and one
    // message says what is where.
    Jahresanlage neuesJahrHierBehalten(const QString& nummer, const QString& ursache);
    // A step before the new year is written that the server turned away for
    // a while, left unanswered or answered with an error, kept by a collector
    // of all three (was: what was asked, in the accusative): one message,
    // nothing made, the year open stays open as it was. False where nothing
    // was kept.
    bool neuesJahrNichtAngelegt(const QString& was);
    // The club's state for the new year; empty where a failure kept by a
    // collector was said (neuesJahrNichtAngelegt).
    QString neuesJahrStatusLesen();
    void lokaleAnlageGescheitert();
    bool neuerVerein() const;
    bool mitServer() const;
    bool m_okLaeuft = false;
    // Begin of the year after the latest one when the reference data end
    // before it (no year proposed); invalid otherwise.
    QDate m_folgejahrBeginn;
    bool m_ustOkLaeuft = false;
    QString m_schreibfehler; // why the last TabelleSchreiben failed
    // The upload of the new year took the lock for it (the server said so).
    bool m_jahrGesperrt = false;
};

extern FrameZeiger<TFrame_Sys_Verein_anlegen> Frame_Sys_Verein_anlegen;

// The four modes of the club-and-period sheet, as the callers name them.
extern const QString ModusNeuerVereinMitServer;
extern const QString ModusNeuerVereinOhneServer;
extern const QString ModusNeuesJahrMitServer;
extern const QString ModusNeuesJahrOhneServer;

// The mode of the last preparation of the sheet.
extern QString RegistrierungsModus;
// The new period's number "yyyymm", set when its tables are written.
extern int NeuePeriodennummer;
// The period the new year takes its chart and balances from (0: none),
// set by the checks of the sheet.
extern qint64 VorperiodenID;

// The text of a club number field as a number: digits only, at most
// 2147483647 (the largest club number a period id is built from). No value
// otherwise, so that no statement ever sees such a text.
std::optional<qint64> VereinsnummerAusText(const QString& text);

// The range of the number of a new club: the period id holds nine digits of
// it, and every number has at least six.
constexpr qint64 KleinsteVereinsnummer = 100000;
constexpr qint64 GroessteVereinsnummer = 999999999;

// The file name the switch with server data proposes for its backup: the
// club name cut to 20 characters and cleaned as the backup screen's, "_" and
// the time "dd_mm_yy_h_n" (05_03_24_14_7).
QString UmstellungSicherungsname(const QString& vereinsname, const QDateTime& jetzt);

// The calendar year a new club's sheet proposes: the current one, or the
// last one the VAT reference data reach when the current year lies beyond.
int VorgeschlagenesBuchungsjahr();
// The last day the VAT key figures of the reference data cover; invalid
// when there are none.
QDate ReferenzdatenEnde();
// Why a booking year that begins on `beginn` after that day cannot be created.
QString ReferenzdatenEndeMeldung(const QDate& beginn);
