#pragma once

// The online-mode form: the login-password cipher of earlier versions (login
// passwords are stored as salted hashes now, Anmeldpasswort.h; a password of
// the enciphered form is only read, once, to replace it) and the club's
// exchange with the online-mode server: its state on the server and the
// write lock. Server tables are read and written only
// through the memory tables below (the server dataset transport).

#include "platform/crypto/Components.h"
#include "platform/sql/MemTable.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QProgressBar;
class TCornerButton;
class TTabControl;
class TTabItem;

// Its only visible page is the program update dialog
// (Unit_Sys_Update_Anmeld_Update.cpp).
class TForm_Sys_Update_Anmeld : public QDialog {
public:
    explicit TForm_Sys_Update_Anmeld(QWidget* parent = nullptr);
    ~TForm_Sys_Update_Anmeld() override;
    TForm_Sys_Update_Anmeld(const TForm_Sys_Update_Anmeld&) = delete;
    TForm_Sys_Update_Anmeld& operator=(const TForm_Sys_Update_Anmeld&) = delete;

    // ---- program update (Unit_Sys_Update_Anmeld_Update.cpp)
    // Reads the versions and the packages' SHA-256 from the version file
    // of the update host (setting Server/Updatehost, https); false when
    // there is none or it cannot be read.
    bool UpdateVersionenLesen();
    // The page the update dialog opens on for the running version, or none.
    TTabItem* UpdateSeite() const;
    // At start: offers an update when one is due (modal); true when the
    // program is to end.
    bool UpdatePruefen();
    bool DownloadUpdate();
    void CB_UpdateInstallieren1Click(QObject* sender);
    void CB_Abbrechen1Click(QObject* sender);
    void CB_UpdateAbbrechen2Click(QObject* sender);
    void IdHTTP1WorkBegin(qint64 erwartet);
    void IdHTTP1Work(qint64 bisher);
    void IdHTTP1WorkEnd();
    // "KVRKasimo.deb" or "KVRLumeno.deb", by the running edition.
    static QString UpdatePaketname();

    TTabControl* TabControl_Back = nullptr;
    TTabItem* TI_ZwangsUpdate = nullptr;
    TTabItem* TI_WahlUpdate = nullptr;
    TTabItem* TI_Updateverlauf = nullptr;
    TCornerButton* CB_UpdateInstallieren1 = nullptr;
    TCornerButton* CB_Abbrechen1 = nullptr;
    TCornerButton* CB_UpdateInstallieren2 = nullptr;
    TCornerButton* CB_UpdateAbbrechen2 = nullptr;
    TCornerButton* CB_Abbrechen_Verlauf = nullptr;
    QProgressBar* ProgressBarUpdate = nullptr;

    // ---- login-password cipher (Unit_Sys_Update_Anmeld.cpp)
    // 32-character key of the club; AppError when the club number is not a
    // whole number.
    QString Anmeldpaschl(const QString& vereinsnummer) const;
    // The password as AES hex text (different on every call): the form that
    // earlier versions stored.
    QString Anmeldpaverschl(const QString& passwort, const QString& vereinsnummer);
    // The password back; the empty text for the empty text (a user without
    // password). AppError when the text does not decipher under the club's key.
    QString Anmeldpaentschl(const QString& text, const QString& vereinsnummer);

    // ---- club state (Unit_Sys_Update_Anmeld_Status.cpp)
    // "Verein vorhanden Offlineversion", "Verein vorhanden Onlineversion mit
    // Daten", "Verein vorhanden Onlineversion ohne Daten" or "Fehler".
    QString OnlineStatusVomServerHolen();
    // "keine Verbindung offline", "keine Verbindung online", "Ok offline",
    // "Ok online", "Offline nach Online Serverdaten vorhanden", "Offline nach
    // Online Serverdaten nicht vorhanden", "Programm schließen", "Fehler" or
    // the empty text.
    QString online_offline_pruefen(int I_Passwort_Vereinladen);
    // True when the server holds the club online; otherwise the end of the
    // program is posted. Sets AktVereinsnummer.
    bool PruefenObOnlineVersion(const QString& vereinsnummer);
    // False (after its message) when the new period overlaps a period the
    // server holds for the club. Dates "yyyy-mm-dd".
    bool PruefObPeriodenueberschreitugOnline(const QString& vereinsnummer, const QString& beginn,
                                             const QString& ende);

    // ---- write lock (Unit_Sys_Update_Anmeld_Sperre.cpp)
    // "in Ordnung", "Eigener Nutzer eingetragen", "Anderer Nutzer: \t..." or "Fehler".
    QString ServerBlockierungSetzen(const QString& vereinsnummer, const QString& periodenId);
    // "Kein Nutzer eingetragen", "Eigener Nutzer eingetragen", the other
    // holder's text or "Fehler".
    QString ServerBlockierungPruefen(const QString& vereinsnummer);
    QString ServerBlockierungFreigeben(const QString& vereinsnummer);
    bool ServerStatusWartenSetzen(const QString& vereinsnummer);
    bool ServerStatusWartenFreigeben(const QString& vereinsnummer);
    bool StatusWartenAufServerZuruecksetzen(const QString& vereinsnummer);

    // ---- the club's data on the server (Unit_Sys_Update_Anmeld_Daten.cpp):
    // uploads as numbered versions, the history, the forced reset
    // True when the period's data are on the server as a new version; ends
    // the program (code 65632) when this workstation no longer holds the lock.
    // With lokal, a step that this workstation refused (its data file held by
    // another program, the backup of the period not written) puts its cause
    // there instead of a message of its own.
    bool BuchungsdatenAufServerSchreiben(const QString& periodenId, QString* lokal = nullptr);
    // The same for the donors; lokal as there.
    bool SpenderAufServerSchreiben(const QString& vereinsnummer, QString* lokal = nullptr);
    // The club's only server user, the administrator; false when its read
    // or send failed.
    bool AdministratordatenAufServerSchreiben(const QString& vereinsnummer, const QString& adminPasswort);
    // Appends a row to the club's history, which keeps the 18 newest.
    void HistorieProtokollieren(const QString& periodenId, const QString& vereinsnummer, const QString& version,
                                const QString& datenart);
    // (Unit_Sys_Update_Anmeld_Rueckladung.cpp) The note of a restore here
    // (periode 0: the donors) in the server's history, naming the version
    // its data go up as, where a restore is marked and no note names that
    // version yet; the upload calls it before it sends them. True where the
    // note is there or none is owed; false where it could not be written:
    // then the restored data must not go up, as another workstation would
    // take them for an ordinary newer version.
    bool RueckladungProtokollieren(qint64 periode, const QString& vereinsnummer, qint64 version);
    // Clears whatever lock is held after re-publishing the locked period and
    // the donors under the next version number.
    bool ServerBlockierungZuruecksetzen(const QString& vereinsnummer);
    bool PeriodeAufServerZuruecksetzen(const QString& vereinsnummer);
    bool SpenderAufServerZuruecksetzen(const QString& vereinsnummer);

    // ---- the local copy and the server's versions (Unit_Sys_Update_Anmeld_Abgleich.cpp)
    // False after its message where the server does not give what is due
    // (with a caller that collects refusals, that caller tells it). Where
    // this workstation refuses a step (its data file held by another
    // program, its disk full, its backup before the download not written),
    // AppError with the cause and what of the server's state is here
    // already, for the caller to say with what becomes of the write rights.
    bool AlleDatenAktuelleStaendeVomServerHolen(const QString& vereinsnummer);
    bool PeriodeVomServerHolen(const QString& periodenId, qint64 version, const QString& stempel);
    bool SpenderVomServerHolen(const QString& vereinsnummer, qint64 version);
    // Replaces the club's local users by the server's; false after a message
    // when they cannot be read (the local users stay). AppError with the
    // cause where this workstation refuses them (its data file held by
    // another program, its disk full): the local users stay too.
    bool NutzerVomServerLaden(const QString& vereinsnummer);
    // Marks the period and the donors as taken for writing (one ahead of the
    // server) and enters the period in the lock. False, with nothing marked,
    // where the lock is not this workstation's or the server did not confirm
    // the period in it; grund then says why, as a sentence for the user.
    bool VersionstandVonServerHolenUndLokalEintragen(const QString& periodenId, QString* grund = nullptr);

    // ---- the save (Unit_Sys_Update_Anmeld_Sicherung.cpp)
    // Uploads the period of the lock and the donors where this workstation
    // holds them newer than the server: taken for writing, or sent as the
    // server's version and changed here since; a period made here that the
    // server holds no version of goes up as its first. A step that this
    // workstation refuses (another program holds its data file) raises
    // AppError with its cause, the server's wait status taken back.
    bool upload_daten_wenn_lokal_vorhanden(const QString& vereinsnummer);
    // The save at a change of period and at the end; only the lock's holder
    // saves. True only once everything due is on the server and the lock is
    // given back; otherwise the lock stays and the message says what is
    // still to be sent. Where the lock is no longer this workstation's (reset,
    // another holder, the club offline), NurLesen becomes 1. Changes made
    // here in a period that the lock did not name are not sent: the message
    // names them. With beimBeenden the program ends after it: what stays
    // here goes up at the next login (else at the next save); sicherungFehlt
    // is then why the safety backup before it could not be written, said in
    // the same message. Another program that holds the data file is a
    // refusal for a while, as the server's.
    bool OnlineSIcherungSpeichern(bool beimBeenden = false, const QString& sicherungFehlt = QString());
    // Whether the last save failed only because the server turned it away
    // for a while (429, 503): nothing was lost then, and the write lock is
    // still this workstation's.
    bool SicherungAbgewiesen() const { return m_sicherungAbgewiesen; }
    // After upload_daten_wenn_lokal_vorhanden: the message that names what
    // was changed here on top of a version the server no longer holds, or a
    // period made here that a period of the server's overlaps, and so not
    // sent; empty when there is nothing such.
    QString NichtGesendetMeldung() const;
    // What of the data here was changed and is on no version of the server
    // known to this workstation (the period open here, the lock's period
    // where another, the donors), each as messages name it: empty where
    // nothing was changed here, none where the data file could not be read.
    std::optional<QStringList> HierGeaenderteDaten() const;
    // The same of what this workstation took for writing (the periods and
    // the club's donors), which a login here sends up where the last run
    // left the write lock here.
    std::optional<QStringList> GenommeneGeaenderteDaten(qint64 verein) const;
    // The sentence that names those data as not sent and what becomes of
    // them; empty where nothing was changed here.
    QString NichtUebertrageneAenderungenText() const;

    // ---- switch to online (Unit_Sys_Update_Anmeld_Server.cpp)
    bool Umstellung_Off_nach_On_mit_Datenuebergabe(const QString& vereinsnummer, const QString& datenschluessel,
                                                   const QString& adminPasswort);
    bool SchluesselAufServerSchreiben(const QString& datenschluessel, const QString& vereinsnummer);
    bool PeriodeAufServerLoeschen(const QString& periodenId);
    // A new random club data key of 20 letters and digits.
    QString MasterCreate() const;

    // ---- server half of the login check (Unit_Sys_Update_Anmeld_Server.cpp)
    // Both reads answer "Ok", "keine Verbindung" (the server cannot be
    // reached) or "Fehler" (the server refused the read, e.g. under a wrong
    // club key).
    struct OnlineNutzerZeile {
        QString nutzer;
        QString passwort;              // the stored form (Anmeldpasswort.h)
        int lesen_schreiben_admin = 0; // 1 read, 2 write, 3 manage users
    };
    // The club's record of online_vereine_xq, read with the club's key (or
    // with the key check value in AktPasswort while that is set).
    QString OnlineVereinLesen(const QString& vereinsnummer);
    // The rows of online_nutzer_xq of the club whose name equals the given
    // one; the name travels as a value, never inside the statement's text.
    QString OnlineNutzerLesen(const QString& vereinsnummer, const QString& nutzer,
                              QList<OnlineNutzerZeile>& zeilen);
    // Writes the new stored password into the user's row of online_nutzer_xq
    // when the row still holds the one read before; shows nothing, a
    // failure only answers false.
    bool OnlineNutzerPasswortErsetzen(const QString& vereinsnummer, const QString& nutzer, const QString& bisher,
                                      const QString& neu);

    AesStringCipher AESEncryption_Master;
    Sha3Hash SHAHash{Sha3Hash::Output::Hex};

    // The server's tables, and the club's online flag (read only).
    MemTable mtonline_vereine_xq{QStringLiteral("mtonline_vereine_xq")};
    MemTable mtonline_registrierung_xq{QStringLiteral("mtonline_registrierung_xq")};
    MemTable mtonline_datenbestand_xq{QStringLiteral("mtonline_datenbestand_xq")};
    MemTable mtonline_nutzer_xq{QStringLiteral("mtonline_nutzer_xq")};
    MemTable mtonline_historie_xq{QStringLiteral("mtonline_historie_xq")};
    MemTable mtonline_status_xq{QStringLiteral("mtonline_status_xq")};

private:
    void updateSeitenBauen();
    bool m_sicherungAbgewiesen = false;
    // What the last upload_daten_wenn_lokal_vorhanden found due and what of
    // it the server acknowledged (the version published, not merely the
    // data sent), for the save to say what is still to be sent. Unknown
    // counts as due.
    struct Sendestand {
        qint64 periode = 0;
        bool periodeFaellig = true;
        bool periodeBestaetigt = false;
        bool spenderFaellig = true;
        bool spenderBestaetigt = false;
        // Changed here on top of a version the server no longer holds: not
        // sent, as no version of another workstation is written over.
        bool periodeUeberholt = false;
        bool spenderUeberholt = false;
        // Made here and never on the server, not sent as a period of the
        // server's overlaps it: that one, as messages name it.
        QString periodeUeberschnitten;
        bool geprueft = false;   // both were looked at
        // An upload's check found the lock free or another's (the save
        // says so, m_sperreUrteilSagen).
        bool sperreVerloren = false;
    };
    Sendestand m_sendestand;
    // While the save uploads: a lock lost among its steps is the save's to
    // say, with what did not go up, rather than an end of the program.
    bool m_sperreUrteilSagen = false;
    int m_pflichtversion = 0;
    int m_empfohleneVersion = 0;
    QHash<QString, QString> m_paketPruefsummen;   // package name -> SHA-256 (hex)

    // The lock check of the uploads: true when this workstation holds it,
    // else the program ends (code 65632), or, within the save, the save says
    // it. A check the server did not answer ends nothing.
    bool eigeneSperreOderEnde(const QString& vereinsnummer);
    // The row of HistorieProtokollieren with the user and the time given;
    // true once the server took it.
    bool historieEintragen(const QString& periodenId, const QString& vereinsnummer, const QString& version,
                           const QString& datenart, const QString& nutzer, const QString& zeitpunkt);
    // Reads the blob rows of the statement, removes them and appends the new
    // one (not yet sent).
    bool blobErsetzen(MemTable& m, const QString& auswahl, qint64 verein, qint64 periode, qint64 version, int art,
                      const QByteArray& daten);
    // The blob of the version again under version + 1 (kind 1 period, 2 donors).
    bool blobNeuVeroeffentlichen(const QString& vereinsnummer, qint64 periode, int art, qint64 version,
                                 const QString& zeilenAnfang);
    // Removes every blob of the kind (and period) but the version.
    bool altBlobsEntfernen(const QString& vereinsnummer, qint64 periode, int art, qint64 version);
    // Reads the club's online record with the lock statement (kind 3).
    bool sperreLesen(const QString& vereinsnummer);
    // The record is this workstation's (with the host name accepted too),
    // entered under the current user or under the one named.
    bool eigenerEintrag(bool hostnameErlaubt) const;
    bool eigenerEintrag(bool hostnameErlaubt, const QString& nutzer) const;
    bool schreiberEingetragen() const;
    QString andererNutzer() const;
    // Waits out a running transfer of another workstation and clears the
    // wait status; false when that send failed.
    bool transferAbwarten(const QString& vereinsnummer, const QString& zeilenende, bool anzeigeUmschalten);
    void sperreLeeren();
    // ServerBlockierungFreigeben for the user named, without asking first
    // whether the server holds the club online: frees a lock that is free
    // or this user's at this workstation, names any other holder.
    QString sperreFreigeben(const QString& vereinsnummer, const QString& nutzer);
};

extern TForm_Sys_Update_Anmeld* Form_Sys_Update_Anmeld;
// An online-mode server is set up (setting Server/Host); without one every
// club is kept locally and no server is asked.
bool ServerEingerichtet();
// The message at the server's switch of an online club back to local:
// from now on every local login of the club writes.
QString OfflineUmstellungMeldung();
// When this workstation last ended a writing run of the club whose changes
// did not all reach the server while its write lock stayed here
// ("yyyy-MM-dd HH:mm"); empty when its last run ended otherwise. The next
// login here uploads them.
QString UngesendeterAbschluss(qint64 verein);
void UngesendetenAbschlussMerken(qint64 verein, bool offen);
// Set once the user chose to install the update the dialog offered.
extern bool UpdateGewaehlt;
