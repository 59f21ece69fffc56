#pragma once

// The data module: the one connection to the club database, the shared
// queries, the sending side of the three signals, and the lookups, ids,
// counters and helpers every area uses. Its methods are spread over several
// source files by concern (Unit_DataCon_*.cpp).

#include "platform/Money.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/SignalRectangle.h"

#include <QDate>
#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <optional>

class QTableView;
class QTableWidget;
class TGridView;
class QWidget;

// When a lookup that finds nothing shows its message: at once, once the
// write under way is committed (a write that goes on without the row), or as
// the error of the action (a write that cannot go on without it).
enum class LookupMessage { Now, AfterCommit, AsError };

class TForm_DataCon {
public:
    TForm_DataCon();
    ~TForm_DataCon();
    TForm_DataCon(const TForm_DataCon&) = delete;
    TForm_DataCon& operator=(const TForm_DataCon&) = delete;

    // ---- start-up and database files (Unit_DataCon.cpp)
    void FormCreate();
    bool Pfade_lesen_DB_Einrichten();
    // The database file FormCreate opens, when it is there as it is (no
    // installation template waiting to be taken over); empty otherwise.
    // Changes nothing, from any thread.
    static QString StartDatenbank();
    // The data folder of this executable's edition, with trailing "/";
    // empty under a name of no edition. Changes nothing, from any thread.
    static QString Datenordner();
    // Whether the start of this edition reloads the reference data when the
    // database is there as it is. From any thread.
    static bool StartLaedtReferenzdaten();
    void MacDateienKopieren();

    // ---- query helpers and signals (Unit_DataCon_Abfragen.cpp)
    // Opens the query on the text (values bound to its placeholders) and
    // moves to the first row; an empty result leaves it at end of data.
    void TabOeffnen(Dataset& query, const QString& sql, const QVariantList& params = {});
    void Tabschreiben(Dataset& query, bool schliessen);
    void CallSubroutine(int code);
    // Whether the busy indication (routine code 10001) is on, as the last of
    // the codes 10001 and 10000 left it.
    bool GeduldAngezeigt() const { return m_geduldAngezeigt; }

    // ---- schema upgrade (Unit_DataCon_Konvertieren.cpp)
    // Brings an older database to the current tables; sets
    // KonvertierungFehlgeschlagen when the program must not go on.
    void DatenbankKonvertieren();
    // Takes the hashes DatenbankKonvertieren compares, on that connection
    // (the start takes them ahead on a helper thread, Datenstand's kept hashes).
    static void SchemastandVorausberechnen(Database& db);
    bool SwitschOnForeignKeyAndCheck();
    // Appends the CREATE TABLE text of tmp_ktoplan to Qu_Help (not run).
    void TmpKtoplanAnlegen();
    // True when the table and its copy tmp_<tabelle> hold the same values in
    // rowid order; shows why not otherwise.
    bool TabellenkopieVergleichen(const QString& tabelle);
    bool DokumenteTabelleKonvertieren();

    // ---- text, notice and rights helpers (Unit_DataCon_Hilfen.cpp)
    QString ApostrophEntfernen(const QString& text);
    QString AlleSonderzeichenEntfernen(const QString& text);
    int Checkivwz_aenderbarAenderbar(int konto);
    int Check1Brutto2Netto(qint64 schluesselId);
    bool CheckKontoExistiertOhneMeldung(int konto);
    qint64 CheckKstOhneMeldung(int kstNummer);
    int GetServerNummer(const QString& text);

    // ---- club period context (Unit_DataCon_Periode.cpp)
    // Makes the period current; a full load also resets the chosen
    // financial account and sets the screens up. Raises when the period
    // does not exist, leaving the current period as it was.
    bool VariablenSetzen(qint64 UebergInt64VereinsStammID, bool Bo_VereinNeuEinrichten);
    // "yymm" of the period's first month and the club number with 9 digits.
    qint64 GetVereinsStammID(qint64 UebergVereinsNummer, int UebergPerID);
    // -1 when the club has no earlier (later) period.
    qint64 GetVorperioden_ID_Vereinstamm(qint64 uebergabeAktuelleVereinsstammid);
    qint64 GetNachperioden_ID_Vereinstamm(qint64 uebergabeAktuelleVereinsstammid);
    qint64 NachbarPeriode(qint64 vereinsstammId, bool spaeter);
    int GetPeriode(qint64 uebergabeVereinsstammid);
    qint64 GetVereinsNummer(qint64 UeberVereinsart_id);
    QString GetVereinsName(qint64 UeberVereinsart_id);
    // The name in the club's latest booking year.
    QString GetVereinsNameUeberNUmmer(qint64 UeberVereinsnummer);
    void DatMaxBuch_lesen();

    // ---- row ids and counters (Unit_DataCon_IDs.cpp)
    // Ids are decimal digits read as a 64-bit integer. More than 19 digits,
    // or a value above the 64-bit maximum, raises an AppError: such an id
    // cannot be stored.
    static qint64 idFromDigits(const QString& digits);
    qint64 GetKtoPlanID(qint64 uebergKtonummer);
    qint64 GetBuchungenID(qint64 ueberZaehler);
    qint64 GetSpendenID(qint64 ueberZaehler);
    qint64 GetAnlagenID(qint64 ueberAnlNummer, qint64 UeberVereinsStammId);
    qint64 GetKstID(qint64 uebergKst);
    qint64 GetSpenderID(qint64 ueberZaehler);
    qint64 GetNutzerID(qint64 UeberVereinsnummer, qint64 ueberzahler);
    qint64 GetTMPBuchungenID(qint64 ueberZaehler);
    qint64 GetSplittID();
    void SplittInfobereinigen();
    // Counters: the greatest stored value plus 1 (deleted rows count), 1
    // when there is none. Nothing is reserved.
    qint64 GetZaehlerBuchung();
    qint64 GetZaehlerSpenden();
    qint64 GetZaehlerAnlagenManuellBuchung();
    qint64 GetAnlagenUmbuchungsID();
    qint64 GetZaehlerBankdaten();
    qint64 GetZaehlerSpender();
    qint64 GetZaehlerNutzer(const QString& ueber_Vereinsnummer);
    // At least 100000, above every asset number of the club.
    qint64 GetNeueAnlagennummer();

    // ---- lookups and entry checks (Unit_DataCon_Pruefungen.cpp)
    // Get...: a missing row or value raises an AppError with the German
    // text. Check...: show their message and return -1 or false.
    bool CheckKtoExistiertundEroeffnet(qint64 ueberIntKtonummer);
    qint64 CheckUstSchluessel(qint64 ueberIUntSchluessel, const QDate& UeberDat, bool BoMeldung,
                              LookupMessage wann = LookupMessage::Now);
    qint64 CheckEURSchluessel(qint64 ueberIntEUERSchluessel, bool BoSKR04NichtSteuerBeruecksichtigt);
    qint64 CheckMWSTKZ(qint64 ueberIntkennzahl, const QDate& DatUeberDatum, LookupMessage wann = LookupMessage::Now);
    qint64 CheckKontonummer(qint64 ueberIntKtonummer, bool BoManuellNichtBebuchbarAusschliessen);
    bool CheckSachKtoExistiert(qint64 ueberIntKtonummer);
    bool CheckObFinanzkonto(qint64 UeberKontoNumer);
    qint64 CheckKst(qint64 ueberIntKstnummer, LookupMessage wann = LookupMessage::Now);
    qint64 CheckAnlageKlasse(qint64 ueberIntKlassenNummer, LookupMessage wann = LookupMessage::Now);
    qint64 CheckAnlage(qint64 ueberIntAnlagenummer);
    // No message: whether the class's asset-schedule line allows it.
    bool CheckAfaAufAnlageklasseZulaessig(qint64 ueberint64Anlageklasse);
    bool CheckSonderAfaAufAnlageklasseZulaessig(qint64 ueberint64Anlageklasse);
    bool CheckAbgangZulaessig(qint64 ueberint64Anlageklasse, qint64 ueberin64AnlagenID);

    qint64 GetMWSTSchluessel(qint64 uebergID);
    qint64 GetEUEReuer_num_lang(qint64 uebergID);
    qint64 GetMWSTKennz(qint64 uebergID, const QString& Ueber_Date_DBFormat);
    QString GetMWSTBezeichnung(qint64 uebergID);
    QString GetEUERbezeichnung(qint64 uebergID);
    QString GetMWSTKennzahlBezeichnung(qint64 uebergID);
    QString GetKtoBezeichnung(qint64 uebergID);
    qint64 GetKtoNummer(qint64 uebergID);
    // Empty when the account has none; never raises.
    QString GetKtoPlanSonderfunktion(qint64 uebergID);
    qint64 GetEroeffnungsKto();
    qint64 GetUStManuellkonto();
    qint64 GetSonderkontoUeberSonderfunktionsbezeichnung(const QString& UeberSonderfunktion);
    qint64 GetSonderkontoUeberSonderfunktionsAfaKonten(const QString& UeberSonderfunktionAfa,
                                                       const QString& UeberIVWZBereich);
    // 0 when no class of the chart type holds the number; never raises.
    int GetIVWZAenderbar(qint64 UeberKtoNummer);
    QString GetKstbezeichnung(qint64 uebergID);
    qint64 GetKstNum(qint64 uebergID);
    qint64 GetAnlageklasse(qint64 uebergID);
    QString GetAnlageKlassenbezeichnungbezeichnung(qint64 uebergID);
    qint64 GetAnlagenNummer(qint64 ueberID);
    qint64 GetAnlagenklasseAusAnlage(qint64 UeberANlagenIDID);
    QString GetAnlagenBezeichnung(qint64 ueberID);

    // ---- financial-account running balance (Unit_DataCon_Saldo.cpp)
    // Running balance of one account in the period's list order; with the
    // check flag only when the last line does not already end at
    // FinKontoSaldo. FinKontoSaldo holds the account's balance afterwards.
    void FloatFinKoTotBerechnenSetzen(qint64 Int64FinKtoId, bool Bo_CheckBefore);
    // The same over the generated asset bookings too, always in date order.
    void FloatFinKoTotBerechnenSetzenNachDatum(qint64 Int64FinKtoId);
    void FloatFinKoTotBerechnenSetzenGesamt();
    void StatusFinanzKonto_nachtragen();
    void EigenerKtoPlanNachtragen();

    // ---- per-period settings and workstation id (Unit_DataCon_Einstellungen.cpp)
    void Schreiben_sonstige_angaben(qint64 ueber_int64Vereinsstammid, const QString& ueber_referenz,
                                    const QString& ueber_beschreibung, const QString& ueber_inhalt);
    QString lesen_inhalt_sonstige_angaben(qint64 ueber_int64Vereinsstammid, const QString& ueber_referenz);
    QString lesen_beschreibung_sonstige_angaben(qint64 ueber_int64Vereinsstammid, const QString& ueber_referenz);
    QString GetKVRComputername();
    // A workstation id as the screens show it: the stored form that all
    // workstations exchange stays, only its foreign platform name goes.
    static QString KVRComputernameAnzeige(const QString& kennung);

    // ---- grid helpers and text cleaning (Unit_DataCon_Grid.cpp)
    // Columns 0 to 6: a triple with an empty field name leaves its column hidden.
    void FillGrid(QTableWidget* UeberGrid, Dataset& UeberQuery, const QString& UeberHeader1,
                  const QString& UeberRowField1, int UeberWith1, const QString& UeberHeader2,
                  const QString& UeberRowField2, int UeberWith2, const QString& UeberHeader3,
                  const QString& UeberRowField3, int UeberWith3, const QString& UeberHeader4,
                  const QString& UeberRowField4, int UeberWith4, const QString& UeberHeader5,
                  const QString& UeberRowField5, int UeberWith5, const QString& UeberHeader6,
                  const QString& UeberRowField6, int UeberWith6, const QString& UeberHeader7,
                  const QString& UeberRowField7, int UeberWith7);
    void ClearGrid(QTableWidget* UeberGrid);
    void ClearGrid(TGridView* UeberGrid);
    // Selects the next cell of the flagged columns that contains the text,
    // from GridsucheStartzeile on, wrapping once to the first row; any
    // list of rows (a string grid or a grid over a table model).
    void Gridsuche(QTableView* UeberGrid, const QString& UeberSuchtext, bool UeberBoSpalte0, bool UeberBoSpalte1,
                   bool UeberBoSpalte2, bool UeberBoSpalte3, bool UeberBoSpalte4, bool UeberBoSpalte5,
                   bool UeberBoSpalte6, bool UeberBoSpalte7, bool UeberBoSpalte8, bool UeberBoSpalte9,
                   bool UeberBoSpalte10, bool UeberBoSpalte11, bool UeberBoSpalte12, bool UeberBoSpalte13,
                   bool UeberBoSpalte14, bool UeberBoSpalte15, bool UeberBoSpalte16, bool UeberBoSpalte17);
    QString BetragInWortenErmitteln(double FloatBetrag);
    // Only ASCII characters remain.
    QByteArray SonderzeichenmitLeerentfernen(const QString& MitSonder);
    // Shared by every grid: the row where the next search begins.
    int GridsucheStartzeile = 0;

    // ---- components
    Database FDConnection;
    Dataset Qu_Help;
    Dataset Qu_Help2;
    Dataset Qu_Help_kurzoeffnen;
    Dataset Qu_Help_Top;
    Dataset Qu_ktoplan;
    Dataset Qu_buchungen;
    Dataset Qu_ab;
    SignalRectangle Rec_SubRoutinen;
    SignalRectangle Rec_SubProzesse;
    SignalRectangle Rec_Call_Rectangle;

    // ---- start-up flags
    bool VorlageUebernommen = false;
    bool KonvertierungFehlgeschlagen = false;

private:
    bool m_geduldAngezeigt = false;
};

extern TForm_DataCon* Form_DataCon;

// The running balance of every line of the accounts the period's bookings
// use (generated asset bookings included, deleted ones left out), as the
// engine's window sum over round(amount * 10000) in date order works it out.
// A caller reads the lines in kReihenfolge and hands each one over.
class GesamtSaldoRechner {
public:
    // The lines that carry a balance (a condition on buchungen) and their
    // order within the accounts.
    static const QString kLinien;
    static const QString kReihenfolge;

    // A line's account, amount and stored balance as read.
    struct Linie {
        StoredValue::Kind kontoArt = StoredValue::Kind::Null, betragArt = StoredValue::Kind::Null,
                          saldoArt = StoredValue::Kind::Null;
        qint64 konto = 0;
        double betrag = 0, saldo = 0;
    };
    static Linie linie(const PreparedStatement& q, int konto, int betrag, int gespeichert);

    // Adds the next line. False where a value is not a plain number or the
    // sum leaves the exact range: then the engine works the balances out
    // (imSqlSetzen) and nothing more is to be added.
    bool addieren(const Linie& l);
    // After addieren: the line's balance when it differs from the stored.
    std::optional<double> neu;

    // The same in one statement, for lines the sum leaves to the engine; a
    // sum beyond its range fails there.
    static void imSqlSetzen(Database& db, qint64 periode);

private:
    qint64 m_konto = 0, m_summe = 0;
    bool m_erste = true;
};

// Copies the templates of one folder of the start-up data folder into the
// data folder when the copy is missing or its modification time differs.
void VorlagenordnerKopieren(const QString& quelle, const QString& ziel, const QString& ordner,
                            const QString& maske);

// Signal payloads and the dispatcher gate.
extern QWidget* SignalPanel;
extern double SignalDeckkraft;
extern QWidget* HilfeButton;
extern bool BefehlsverteilerAktiv;

void ProzessSignalSenden(const QString& name);
// False, with its message, when the user has read rights only.
bool SchreibrechtePruefen();
// Caption of an area code of chart mode 5 ("1" to "4", "9"); empty otherwise.
QString BereichsBezeichnungen(const QString& code);
// The notice shown instead of an ELSTER transmission (1 VAT return, 2 special
// prepayment, 3 Anlage EÜR).
void ElsterNurWindowsMeldung(int art);
bool Elster32BitMeldung(int art);
void RechteckSignalSenden(QWidget* panel, double deckkraft);
void HilfeUmschalten(QWidget* button);
// The help of one panel: the text controls directly on the rectangle that
// holds the help button follow HilfeAn, and the button offers the opposite.
// A panel built from plain widgets marks itself with kHilfePanel; then all
// its labels count as help texts.
void HilfeTexteZeigen(QWidget* button);
inline constexpr char kHilfePanel[] = "kvrHilfePanel";
// A help button was pressed: the help of its panel turns to the opposite of
// what the button offered, and HilfeAn follows. Every help button of the
// program is wired to this.
void HilfeKnopfGedrueckt(QWidget* button);
