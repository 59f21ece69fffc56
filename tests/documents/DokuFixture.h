#pragma once

// A started program with a club period and its document store on one of
// the test servers: the store settings written into the period and read
// into the settings record, the club folder made on the server.

#include "DokuServer.h"
#include "ShellFixture.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

enum class SpeicherArt { WebDAV, SFTP };

inline const char* speicherName(SpeicherArt a)
{
    return a == SpeicherArt::WebDAV ? "WebDAV" : "SFTP";
}

// The store settings keys of a period as the settings screen writes them.
void dokuSchluesselSchreiben(qint64 periode, const QString& host, const QString& verzeichnis, const QString& benutzer,
                             const QString& passwort, int port, int generation, bool loeschSchutz = false);
// The store of a started program's open period on one of the test servers:
// the settings written (a fresh folder on the server) and read into the
// record, the club folder made; an SFTP server's key is confirmed on the
// way. Gives the store directory ("/<n>/"), empty after a failure.
QString dokuSpeicherEinrichten(ProgramEnvironment& env, qint64 periode, SpeicherArt art, bool nurLesen = false);
// The club folder as it lies on the server's disk (with trailing "/").
QString dokuKlubOrdner(const QString& verzeichnis, qint64 periode);

class DokuTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the store settings of the open period (a fresh folder on the
    // server), reads them into the record and makes the club folder. An
    // SFTP server's key is confirmed on the way.
    void speicherEinrichten(SpeicherArt art, bool nurLesen = false);
    // The settings keys as the settings screen writes them.
    void schluesselSchreiben(qint64 periode, const QString& host, const QString& verzeichnis, const QString& benutzer,
                             const QString& passwort, int port, int generation, bool loeschSchutz = false);

    // ---- bookings and the booking screen
    // An account of the period (a non-financial one unless said).
    qint64 konto(int nummer, const QString& name, bool finanzkonto = false, const QString& sonderfunktion = QString());
    // A live booking on the financial account 1790 against the account.
    qint64 buchung(qint64 zaehler, const QString& datum, double betrag, qint64 gegenkonto, qint64 referenz = 0);
    // The booking screen shows the booking (no entry under way).
    void buchungZeigen(qint64 id);
    // The booking screen enters a new booking.
    void neueBuchungErfassen();

    // ---- capture through the archive
    // The user picks the files in the archive and presses OK.
    void erfassen(const QStringList& dateien, bool ohneZuordnung = false, const QString& beschreibung = QString());
    // The row of the documents table as "flag modul_id".
    QString zeile(qint64 id);
    QVariant wert(const QString& sql, const QVariantList& params = {});

    // The club folder as it lies on the server's disk (with trailing "/").
    QString klubOrdner() const;
    QString klubOrdner(qint64 periode) const;
    // A local file to be captured.
    QString datei(const QString& name, const QByteArray& inhalt);
    static QByteArray lesen(const QString& pfad);
    QStringList meldungen() const { return env->messages().texts; }

    qint64 periode = 0;
    SpeicherArt art = SpeicherArt::WebDAV;
    QString verzeichnis;    // store directory, "/<test>/"
    QTemporaryDir eingang;  // the user's files
};
