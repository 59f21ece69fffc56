#pragma once

// Helpers of the online form's transfers (uploads, downloads, switch to
// online): server reads and sends of kind 1, the processing-status list,
// the temporary files in Tmp and the club's blob key.

#include "platform/AppError.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

class MemTable;

namespace online_daten {

// What the server's history says of an ordinary upload of a period and of
// the donors, and of the steps back: a forced reset that publishes the
// locked data anew, a restore from a backup that the next upload carries,
// a period deleted on the server.
inline const QString HistorieBuchhaltung = QStringLiteral("schreiben Buchhaltung");
inline const QString HistorieSpender = QStringLiteral("schreiben Spender");
inline const QString HistoriePeriodeZurueckgesetzt = QStringLiteral("Periode zurückgesetzt");
inline const QString HistorieSpenderZurueckgesetzt = QStringLiteral("Spender zurückgesetzt");
inline const QString HistorieZurueckgeladen = QStringLiteral("Datensicherung zurückgeladen");
inline const QString HistoriePeriodeGeloescht = QStringLiteral("Periode gelöscht");
inline const QString HistorieEinzigePeriodeGeloescht = QStringLiteral("Periode gelöscht (einzige Periode)");
// A step back: the history keeps every one of them, for a download to know
// that the server's data went back after the version it holds.
bool HistorieRueckschritt(const QString& datenart);

QString ks1();
// A line of the processing-status list (never clearing it).
void statuszeile(const QString& text, bool leeren = false);
// Replaces the table's rows by the server's for the statement (kind 1).
bool serverLesen(MemTable& m, const QString& sql);
// Sends the table's changes (kind 1, no reload).
bool serverSenden(MemTable& m);
void alleEntfernen(MemTable& m);
// "yyyymmdd-hhnnsszzz" of now.
QString versionsstempel();
// The 32-character key of the club's blobs, from its enciphered data key;
// AppError when the club has none.
QString blobSchluessel(const QString& vereinsnummer);
// The backup writer of the backup screen (or one of its own); with fehler
// a failure is not shown, its cause goes there.
bool sicherungSchreiben(const QString& datei, const QString& schluessel, qint64 periode, qint64 verein, int modus,
                        QString* fehler = nullptr);

// "Buchungsperiode 01.01.2024 - 31.12.2024" of a local period, or of its
// first and last day ("yyyy-mm-dd").
QString periodenBezeichnung(qint64 periode);
QString periodenBezeichnung(const QString& beginn, const QString& ende);

// What this workstation sent (Unit_Sys_Update_Anmeld_Sicherung.cpp): a
// digest of a period's data as its backup holds them (without the version
// stamps each workstation keeps for itself and what the program writes
// there without a change to the books) or of the club's donors, noted
// with the version number they go up as before the server publishes that
// version, so that a save whose answer was lost knows it too.
QByteArray periodenPruefsumme(qint64 periode);
QByteArray spenderPruefsumme(qint64 verein);
void periodeGesendetMerken(qint64 periode, qint64 version, const QByteArray& pruefsumme);
void spenderGesendetMerken(qint64 verein, qint64 version, const QByteArray& pruefsumme);
// The data here as they equal the server's version (downloaded here, or
// sent from here and published): what differs from them later, where this
// workstation took them for writing, is its own.
void periodeAbgeglichenMerken(qint64 periode, qint64 version, const QByteArray& pruefsumme);
void spenderAbgeglichenMerken(qint64 verein, qint64 version, const QByteArray& pruefsumme);
// Taken for writing here, until a writing run ends with all of it on the
// server or a download replaces it.
void periodeGeschriebenMerken(qint64 periode, bool geschrieben);
void spenderGeschriebenMerken(qint64 verein, bool geschrieben);
// A period made here (a new year) before the server holds it: taken for
// writing at no version of the server, so that the save that finds it in
// the lock sends it as its first version. Written with the period itself.
void periodeNeuHierMerken(qint64 periode);
// Whether the period was made or taken for writing here while the server
// held no version of it, and no version of it sent since is known here to
// be on the server: the server cannot have deleted it (a period it no
// longer holds that did reach it can). A first version sent whose
// publishing was never confirmed here may have been removed by a reset of
// the lock, unpublished; the period then goes up again.
bool periodeNieAufDemServer(qint64 periode);

// A restore from a backup here whose upload is still to come, periode 0
// for the club's donors (Unit_Sys_Update_Anmeld_Rueckladung.cpp): who
// restored it, when ("yyyy-MM-dd hh:mm:ss"), and the version number its
// note in the server's history names (null while none is known to be
// there). The restored data go up only once that note names the version
// they go up as; the mark goes with that upload, or with the data when a
// download replaces them.
struct Rueckladungsvermerk {
    QString nutzer;
    QString zeitpunkt;
    QVariant version;
};
// Marks the restore as one whose note is still to be written.
void rueckladungMerken(qint64 periode, qint64 verein, const QString& nutzer, const QString& zeitpunkt);
std::optional<Rueckladungsvermerk> rueckladungLesen(qint64 periode, qint64 verein);
void rueckladungVermerkt(qint64 periode, qint64 verein, qint64 version);
// The restored data are on the server under the version its note names,
// or they are gone here: no note is owed any more.
void rueckladungErledigt(qint64 periode, qint64 verein);
// The server holds `version` as the data here: the mark goes where its
// note names that version.
void rueckladungHochgeladen(qint64 periode, qint64 verein, qint64 version);

// A step of a transfer that this workstation refused itself (another
// program holds its data file, its disk is full): no failure of the
// server's, and nothing it says of the lock or the data there.
class HierAbgelehnt : public AppError {
public:
    using AppError::AppError;
};

// A temporary file of the online mode in the data folder's Tmp; it goes
// when the guard goes, so no blob lies around in the folder.
class TmpDatei {
public:
    explicit TmpDatei(const QString& name);
    ~TmpDatei();
    TmpDatei(const TmpDatei&) = delete;
    TmpDatei& operator=(const TmpDatei&) = delete;

    const QString& pfad() const { return m_pfad; }
    QByteArray lesen() const;
    void schreiben(const QByteArray& inhalt) const;

private:
    QString m_pfad;
};

} // namespace online_daten
