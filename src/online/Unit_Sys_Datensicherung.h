#pragma once

// Backup and restore of a club's data: the backup file (a text file whose
// lines from the fourth on are enciphered), the screen that writes, loads
// and restores it, and the line source the restore and the online mode read.

#include "platform/AppError.h"
#include "platform/crypto/Components.h"
#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class Database;

// A backup file that cannot be opened at all.
class BackupFileUnreadable : public AppError {
public:
    using AppError::AppError;
};

// The lines of one loaded backup, index 0 = line 1. A file is read line by
// line on each pass (its lines are never all held in memory); lines from
// index 3 on are deciphered on the way when a key was given. Accepts CR,
// LF and CR LF line ends and an optional UTF-8 byte order mark.
class BackupLines {
public:
    // Opens the file and reads it once: every line must decipher under the
    // cipher's key (none: plain lines), which the lines keep a copy of until
    // they are dropped. Raises BackupFileUnreadable when the file cannot be
    // opened, AppError when it cannot be read or a line does not decipher.
    static std::unique_ptr<BackupLines> fromFile(const QString& fileName, const AesStringCipher* cipher);
    // Lines already deciphered (a blob of the online mode).
    static std::unique_ptr<BackupLines> fromLines(QStringList lines);

    ~BackupLines();
    BackupLines(const BackupLines&) = delete;
    BackupLines& operator=(const BackupLines&) = delete;

    int count() const { return m_count; }
    // Line 1 to 4 (index 0 to 3) and the last line; empty beyond the file.
    QString headLine(int index) const;
    QString lastLine() const { return m_last; }
    // Walks the lines from the first; the visitor returns false to stop.
    void forEach(const std::function<bool(int index, const QString& line)>& visit) const;

private:
    BackupLines() = default;
    void scan(const std::function<bool(int index, const QString& line)>& visit) const;

    std::unique_ptr<QFile> m_file;     // or
    QStringList m_lines;               // lines in memory
    AesStringCipher m_cipher;
    bool m_enciphered = false;
    int m_count = 0;
    QStringList m_head;
    QString m_last;
};

// The one loaded backup of the run (none between a write and the next load).
extern std::unique_ptr<BackupLines> SicherungsZeilen;

// The tables of a booking period in a backup, in the order of their blocks.
const QStringList& SicherungsTabellen();

// What the program writes into such a table by itself, from the bookings and
// assets, as it opens or evaluates them: no change of the user's, whoever
// compares a period's data (the restore's question, the online mode's
// digest).
struct AbgeleiteteDaten {
    QStringList spalten; // the columns it writes again
    QString zeilen;      // the rows of the user's, where it writes others whole; empty: all
};
// Empty for a table that holds nothing derived.
const AbgeleiteteDaten& Abgeleitet(const QString& tabelle);

// A text as it stands between the apostrophes of its literal: tab,
// carriage return, line feed and U+008C each become a blank, so a value
// never breaks its line, and an apostrophe is doubled.
QString TextBereinigen(const QString& text);
// The part of that cleaning that stays in the restored text: tabs, line
// breaks and U+008C become blanks.
QString SteuerzeichenAlsLeerzeichen(const QString& text);

// A ring of backup files "<stamm>_1" to "<stamm>_<plaetze>": the first that
// does not exist, else the one after the most recently written.
QString Sicherungsplatz(const QString& stamm, int plaetze);

// A free file name in the folder for the safety backup written before a
// restore: "<club number>_vor_Ruecksicherung_<yyyy_MM_dd_HH_mm_ss>", with
// "_2", "_3" ... after it where a file of that name exists already.
QString SicherungVorRuecksicherungName(const QString& ordner, const QString& vereinsnummer, const QDateTime& jetzt);

// The file name proposed for a user's backup copy: the club name cut to 20
// characters with . / \ & " made "_", then "_" and the time
// "yyyy_mm_dd_hh_nn".
QString proposedBackupName(const QString& vereinsname, const QDateTime& jetzt);
// The club-name part of it: cut to 20 characters, . / \ & " made "_".
QString backupNameBase(const QString& vereinsname);

class TFrame_Sys_Datensicherung : public TFrame {
public:
    explicit TFrame_Sys_Datensicherung(QWidget* parent = nullptr);

    void Bildschirmbereiten();

    // Writes a backup file: mode 1 every period and the donors of the club,
    // 2 the one period given, 3 the donors. An empty password writes every
    // line plain. The file appears whole or not at all; a failure gives
    // false and is shown, or, when fehler is given, its cause goes there for
    // the caller to tell.
    bool SicherungSchreiben(const QString& dateiname, const QString& passwort, qint64 vereinsstammId,
                            qint64 vereinsnummer, int modus, QString* fehler = nullptr);
    // The complete backup of a club under its own key, as the safety
    // backups write it (the file name is the caller's).
    bool VereinSichern(const QString& dateiname, qint64 vereinsnummer, QString* fehler = nullptr);
    // One table block of the file being written (block id: period id, or the
    // club number for "spender").
    void TabellenblockSchreiben(qint64 blockId, const QString& tabelle);

    // Header check of SicherungsZeilen; shows the message of the first test
    // that fails. Raises AppError when a header line is missing or a number
    // line is not a number.
    bool SicherungsdateiPruefen(const QString& vereinsnummer);
    // Header check, then the periods of the file into the grid with the open
    // period selected; false when the header check refused the file. Raises
    // AppError for a file without the line "Beginn SQL".
    bool PeriodenAnzeigen(const QString& vereinsnummer);
    // Kind 1 restores the period, kind 2 the club's donors from
    // SicherungsZeilen, all or nothing. Check 1 switches foreign keys off
    // around it and checks them before the end; check 0 leaves them off
    // for the caller (which may hold a transaction of its own). With
    // folgejahrHinweis a period restore reads there, before it commits, the
    // notice about what the next period took over from it and now differs.
    // dazu writes what belongs to the restore (the stamps of the version it
    // brings) in its transaction, last before it commits.
    bool DatenZuruecksichern(const QString& vereinsnummer, const QString& periodeId, int art, int pruefung,
                             QString* folgejahrHinweis = nullptr, const std::function<void()>& dazu = {});
    // Deletes the rows of a period that a restore replaces.
    void PeriodendatenLoeschen(const QString& vereinsnummer, const QString& periodeId);
    // The donors of SicherungsZeilen, each row by column name, read as the
    // restore reads them but written nowhere. Raises AppError with the
    // message of a defect file when their block does not have a backup's form.
    QList<QVariantMap> SpenderDerSicherung(const QString& vereinsnummer);
    // The rows of the period's blocks in SicherungsZeilen that belong to the
    // tables given, each by column name, read as the restore reads them but
    // written nowhere. Raises AppError with the message to show when the
    // blocks do not have a backup's form or hold no data of the period.
    void PeriodeDerSicherungLesen(const QString& vereinsnummer, const QString& periodeId, const QStringList& tabellen,
                                  const std::function<void(const QString& tabelle, const QVariantMap& zeile)>& leser);

    void CornerButtonSichernClick(QObject* sender);
    void CornerButtonHerstellenClick(QObject* sender);
    void CB_Buchungsperiode_ladenClick(QObject* sender);
    void CornerButtonAbbrechenClick(QObject* sender);
    void SB_Hilfe_DatensicherungClick(QObject* sender);
    void CB_Spender_AnlageClick(QObject* sender);

    // ---- import from the previous program generation (Unit_Sys_Datensicherung_Altversion.cpp)
    // The assets of the old backup into the open period, all in one
    // transaction, then recalculated; false when the file is no old backup.
    // An item refused raises its message: nothing is imported.
    bool InventarLaden(const QString& datei);
    // One inventory item; a refused one raises its message (AppError), so
    // that the import is rolled back before it shows.
    bool AltAnlageUebernehmen(qint64 anteilI, qint64 anteilV, qint64 anteilZ, const QString& konten,
                              const QString& inventar);
    // The donors not yet in the register, in one transaction.
    void AltSpenderLaden(const QString& datei);
    void AltSpenderUebernehmen(const QString& spender, const QString& adressen);

    TTabControl* TabControl_Datensicherung;
    TTabItem* TI_Auswahl;
    TRectangle* Rect_Background_Auswahl;
    TRectangle* Rect_Hilfe_Auswahl;
    TSpeedButton* SB_Hilfe_Datensicherung;
    TCornerButton* CornerButtonSichern;
    TCornerButton* CornerButtonHerstellen;
    TCornerButton* CornerButtonAbbrechen;
    TCornerButton* CB_Spender_Anlage;
    TText* Text_SPender_Analage;
    TTabItem* TI_Ruecksicherung;
    TRectangle* Rect_Back_Ruecksich;
    TRectangle* Rect_Hilfe_Ruecksich;
    TSpeedButton* SB_Hilfe_Ruecksich;
    TStringGrid* StringGridJahre;
    TCornerButton* CB_Buchungsperiode_laden;
    TCornerButton* CB_Spender_laden;
    TCornerButton* CB_Abbrech_Ruecksich;

    TSaveDialog SaveDialog;
    AesStringCipher AESEncryption_Master;

private:
    class Writer;
    struct Anfrage {
        QObject* knopf = nullptr;
        int ustAnAus = 0;
        qint64 serverVersion = 0;
        qint64 versionSpender = 0;
        bool neustart = false;
    };

    void AntwortVerarbeiten(const QString& vereinsnummer, const QString& periodeId);
    // Before a restore replaces anything: the club as it is, into the data
    // folder's Backup folder; its file, or no value after the message why
    // it could not be written (then nothing may be replaced). The loaded
    // backup stays loaded.
    std::optional<QString> vorherSichern(const QString& vereinsnummer);
    // Before the donors of the backup replace the club's: the list of what
    // differs, to stand before the question; no value, after its message,
    // when there is nothing to ask.
    std::optional<QString> spenderAbweichungen(const QString& vereinsnummer);
    // Before the backup's period replaces the open one: what the data here
    // hold that the backup lacks or holds otherwise, kind by kind (see
    // PeriodenVergleich), and the documents filed since that stay, to stand
    // before the question; empty when nothing differs; no value, after its
    // message, when the backup does not read.
    std::optional<QString> periodenAbweichungen(const QString& vereinsnummer, const QString& periodeId);
    QString offeneVereinsnummer() const;
    // The blocks of the period (kind 1) or of the donors (kind 2) into the
    // database, or, with a reader, to the reader only.
    void blockeLesen(const QString& vereinsnummer, const QString& periodeId, int art,
                     const std::function<void(const QString& tabelle, const QStringList& spalten,
                                              const QVariantList& werte)>& zeilenleser = {});

    Writer* m_writer = nullptr;   // the file being written, during SicherungSchreiben
    Anfrage m_anfrage;
};

extern FrameZeiger<TFrame_Sys_Datensicherung> Frame_Sys_Datensicherung;

// The content of the first element of that name in an old backup's text:
// between "<name>" and the next "</name>", with "&amp;" as "&" (no other
// entity is decoded); empty when there is none.
QString XmlElementInhalt(const QString& text, const QString& element);
// The asset class number of an old inventory account.
qint64 AltKontoAnlagenklasse(qint64 konto, qint64 jahre, const QString& anschaffungsTagMonat);

// A donor whose data a restore of the donors would change, row by id.
struct SpenderAbweichung {
    enum class Art { Geaendert, Hinzugefuegt, Entfernt };
    Art art = Art::Geaendert;
    qint64 id = 0;
    QString name;
    // Changed: each column that differs, "caption old → new".
    QStringList felder;
};
// The backup's donors against the club's current ones, by id; the columns
// compared in this order. Text that the backup's writer cleans compares
// as cleaned, and NULL as an empty text.
QList<SpenderAbweichung> SpenderVergleichen(const QList<QVariantMap>& sicherung, const QList<QVariantMap>& aktuell,
                                            const QStringList& spalten);
// The differences as the restore names them: at most maxZeilen donors, the
// rest of each group counted.
QString SpenderAbweichungenText(const QList<SpenderAbweichung>& abweichungen, int maxZeilen);

// A list of what a restore changes, in groups under their heads.
struct ListenGruppe {
    QString kopf;
    QStringList zeilen;
};

// A value as it compares between a backup's row and the database's: the
// text the backup's writer would keep (tabs and line breaks as blanks),
// numbers alike whether stored whole or real, NULL as an empty text.
QString Vergleichswert(const QVariant& v);

// A period restore against the data it replaces, table by table, by id and
// content: the backup's rows of the period are fed in as the restore reads
// them, the rows here are read when the groups are asked for. Named are
// bookings added, changed and deleted since, the cost-centre plan, the
// distributions of bookings over cost centres, manual cost bookings and
// budget values, assets with their bookings, donations, bank lines, the
// accounts and the period's settings, each row with what the restore does
// to it: drops it (added since), sets it back (changed since) or brings
// it back (not here). A change of a booking marks its row deleted and
// writes a new one: the old row and the new one at the end of all later
// changes, with the other row of a transfer, count as the booking set
// back, and the links that followed the new row do not count. What the
// program derives again by itself (running balances, VAT key figures, the
// distributed share, the prior-year cost values, the bookings generated
// from assets, the area split of asset rows, the class of a pooled item,
// an account's class and status and the own-plan mark on a booked account,
// a bank line's copy of its booking's document number, audit stamps) does
// not count; the document store's settings and documents stay over a
// restore and are not compared here. A row that another user than the one
// at the program wrote since (added, that user's change, or another row
// under the id of one of the backup's) is never set back: it is dropped,
// named with that user, and the backup's row in its place comes back.
class PeriodenVergleich {
public:
    PeriodenVergleich(Database& db, qint64 periode);
    ~PeriodenVergleich();
    PeriodenVergleich(const PeriodenVergleich&) = delete;
    PeriodenVergleich& operator=(const PeriodenVergleich&) = delete;

    // The tables whose rows the comparison needs.
    static QStringList tabellen();
    void sicherungszeile(const QString& tabelle, const QVariantMap& zeile);
    // The groups in their order, empty ones included.
    QList<ListenGruppe> gruppen();

private:
    struct Daten;
    std::unique_ptr<Daten> d;
};
// At most maxZeilen lines of all groups: each group with lines shows a few
// of them first, lines left over go to the groups in order, and the rest of
// a group is counted ("… und N weitere"). Empty groups are left out.
QString GruppenText(const QList<ListenGruppe>& gruppen, int maxZeilen);

// What a restore of a period keeps of the data it replaces, read before its
// rows are deleted and written back after the backup's went in, in the same
// transaction:
// - the document store's settings (the "DO_" keys, the delete protection
//   among them), which only the administrator changes: the backup's come in
//   only where the period has no store set up or the backup's were saved
//   later (a higher settings generation);
// - the record of every document filed here that the backup lacks, with
//   its booking where the backup holds that booking live, else without
//   assignment; a document deleted here since stays deleted, as its file is
//   gone from the store.
class PeriodenErhalt {
public:
    PeriodenErhalt(Database& db, qint64 periode);
    void zurueckschreiben();

private:
    struct Zeilen {
        QStringList spalten;
        QList<QVariantList> werte;
    };
    static Zeilen lesen(Database& db, const QString& sql, const QVariantList& params);
    void einfuegen(const QString& tabelle, const QStringList& spalten, const QVariantList& werte);
    void ablageZurueckschreiben();
    void dokumenteZurueckschreiben();

    Database& m_db;
    const qint64 m_periode;
    Zeilen m_ablage;
    Zeilen m_dokumente;
};

// The refusal of a file that the open club's key does not read: it names
// the club of the file and its periods where another club's number on
// this computer, or one at the start of the file's name, reads it, and
// says how such a backup comes back, also on a new computer.
QString FremdeSicherungMeldung(const QString& datei, const QString& offeneVereinsnummer);

// The messages of loading and restoring a backup.
namespace SicherungMeldung {
QString keineSicherungsdatei();
QString andererMandant();
QString neuereVersion();
QString defekt();
QString ladenFehlgeschlagen();
QString ruecksicherungFehler();
QString keineDatenDerPeriode();
QString erfolgreich();
// Where a message advises "Spender aus der Sicherung zurückladen": what that
// brings back.
QString ganzeSpenderliste();
// A backup that could not be written, with the reason.
QString nichtErstellt(const QString& grund);
// After a restore: where the club's data as they were before it are kept.
QString vorherGesichert(const QString& datei);
// The safety backup before a restore could not be written: nothing restored.
QString vorherNichtGesichert(const QString& grund);
// Before the question of a restore that replaces data: that they are kept.
QString wirdVorherGesichert();
} // namespace SicherungMeldung
