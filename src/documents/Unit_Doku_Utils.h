#pragma once

// Plain routines the document screens share: the numbered error message,
// file names on the store, check values, local file chores, the cipher of
// the store password, the store settings record, and the store routines
// (connection test, upload of one file, re-upload of staged files).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>
#include <initializer_list>
#include <memory>

class QWidget;
class SftpDirectory;
struct SftpHostKeyChange;

// The directory handle of an open SFTP club folder; empty for none.
using TDokuHandle = std::shared_ptr<SftpDirectory>;

// ---- the store settings of the open booking period, in memory

struct TDokuEinstellungen {
    QString LokalerOrdner;      // data folder + "DokuVerwaltung/"
    QString ServerVerzeichnis;  // club folder: directory + "KFVFR_" + period id + "/"
    QString Host;               // WebDAV address or SFTP server name
    bool WebDAV = false;
    QString Benutzer;
    QString Passwort;           // plain; never shown, logged or written back as is
    int Port = 0;
    bool LoeschSchutz = false;
    int EinstMaxNr = 0;         // settings generation
    bool Geaendert = false;     // a save changed where the documents are kept
};

extern TDokuEinstellungen DokuEinstellungen;

// The keys of the per-period settings.
namespace DokuSchluessel {
inline const QString Host = QStringLiteral("DO_FTPHost");
inline const QString Verzeichnis = QStringLiteral("DO_FTPVerzeichnis");
inline const QString Benutzer = QStringLiteral("DO_FTPBenutzer");
inline const QString Passwort = QStringLiteral("DO_FTPPasswort");
inline const QString Port = QStringLiteral("DO_FTPPort");
inline const QString LoeschSchutz = QStringLiteral("DO_LoeschSchutz");
inline const QString EinstMaxNr = QStringLiteral("DO_EinstMaxNr");
} // namespace DokuSchluessel

// The mark of a missing file or folder, as the SFTP layer words it.
inline const QLatin1String FehltMarke("No such file");

// Prefix of a club folder on the store.
inline const QString KlubOrdnerPraefix = QStringLiteral("KFVFR_");

// Time stamps of the document rows: "yyyy-mm-dd hh:nn:ss", the date alone
// at exactly midnight.
QString DokuZeitISO(const QDateTime& zeit);
// The German form "dd.mm.yyyy hh:nn:ss" (date alone at midnight).
QString DokuZeitDE(const QDateTime& zeit);

// ---- messages

// The numbered error message of the document functions, its text alone for
// an error that the user action's handler shows.
void FehlermeldungAnzeigen(int nummer, const QString& hinweis);
QString FehlermeldungText(int nummer, const QString& hinweis);
void MeldungAnzeigen(const QString& text);

// ---- a user action that stops with an error

// Records what the fields show now (a line's text and look, a memo's text),
// to be put back when the user action stops with an error (PutBack.h): no
// field records its text itself. A masked line's text is wiped once the
// record is dropped.
void FeldinhalteMerken(std::initializer_list<QWidget*> felder);
// Records the store settings record likewise (its password wiped once the
// record is dropped).
void DokuEinstellungenMerken();

// ---- texts and file names

// The n-th field (1-based) of a separated text; empty beyond the last.
QString FeldAusText(int n, const QString& text, const QString& trenner);
QStringList TextInListeZerlegen(const QString& trenner, const QString& text);
// Umlauts spelt out, every character outside "-._0-9A-Za-z" as "_".
QString DateinameBereinigen(const QString& dateiname);
// Cleaned stem + "_" + period + "_" + counter + "_" + version + extension
// of the name part.
QString ServerDateiname(const QString& periode, const QString& name, const QString& zaehler,
                        const QString& version);
// The text with its ASCII letters in upper case, as store listings give names.
QString AsciiGross(const QString& text);
// The text of an error as the layers gave it, for telling errors apart.
QString DokuFehlerRoh(const std::exception& e);
// The text of an error for a message: in German, without the store's user
// name and password (DokuFehlerAnzeige of DokuFehlerRoh); for an SFTP store
// whose key changed, HostschluesselGeaendertText.
QString DokuFehlerText(const std::exception& e);
// A text of the store's clients and the network as a message shows it: their
// English words in German, the store's user name and password masked.
QString DokuFehlerAnzeige(const QString& text);
// The extension of the name part (from its last "." on), empty without.
QString DateiEndung(const QString& pfad);
// True when a name read from the database may stand in a local or remote
// path: a cleaned stem plus an extension without path delimiters.
bool DateinameSicher(const QString& name);
// Folder (with trailing delimiter) + name when the name is safe and the
// result lies inside the folder; empty otherwise.
QString PfadImOrdner(const QString& ordner, const QString& name);

// ---- files

// SHA3-256 of the file's bytes as 64 upper-case hexadecimal characters; the
// empty text for an empty file. Raises AppError when it cannot be read.
QString DateiKontrollwert(const QString& pfad);
// Size in bytes of an existing file, else 0.
qint64 DateiGroesse(const QString& pfad);
QString SchraegstrichAnhaengen(const QString& text);
// Deletes in the folder tree every file whose extension does not occur in
// the kept text; sub-folders are removed when they end up empty.
void DateienMitEndungLoeschen(const QString& ordner, bool ordnerEntfernen, const QString& behalten);
// The local documents folder (set on first use) with trailing "/".
QString LokalerDokuOrdner();
// Deletes the temporary view copies of the local documents folder.
void TempDateienLoeschen();
// Copies the file to the staging place (nothing when both name the same
// file in ASCII case). Raises AppError when the source is missing or in use,
// the destination's folder does not exist, or the copy fails.
bool DateiBereitstellen(const QString& quelle, const QString& ziel);
// Opens the file with the desktop's program for it.
void DateiOeffnen(const QString& pfad);
void FrameEinblenden(QWidget* frame);
void FrameAusblenden(QWidget* frame);

// ---- the store password

// The store password text (AES hex text) of the plain password for the
// club of the period (0: the open period); empty after a coded message.
QString DokuPasswortVerschluesseln(const QString& klartext, qint64 periode);
QString DokuPasswortEntschluesseln(const QString& text, qint64 periode);
// The fixed text that, as store password, blocks the store.
QString DokuSperrKennwort();

// ---- settings generations

// The club's highest settings generation and the period that holds it
// (0 and no period without any).
int EinstellungsGenerationLesen(qint64& periode);

// ---- the store

// A host naming http in any case is a WebDAV address; anything else an SFTP server.
bool IstWebDAV(const QString& host);
// Tests that the store can be reached and written; on failure the message
// holds a user text.
bool VerbindungTesten(const QString& host, int port, const QString& verzeichnis, const QString& benutzer,
                      const QString& passwort, QString& meldung);
// The user text of an error text of the SFTP or WebDAV layer.
QString VerbindungsfehlerText(const QString& fehler);
// The message on an SFTP store whose key is not the one confirmed before:
// the cause with both fingerprints, what follows for the user's action
// (when given), and when the administrator may confirm the new key.
QString HostschluesselGeaendertText(const SftpHostKeyChange& aenderung, const QString& folge = QString());
// The fingerprints as the messages and the settings show them, one a line.
QString HostschluesselZeilen(const SftpHostKeyChange& aenderung);
// The store of the settings record as the user knows it: the provider's
// name or the kind of store, and its address (never user or password).
QString DokuSpeicherBezeichnung();
// Uploads one file into the club folder under its server name.
bool DateiHochladen(const QString& lokal, const QString& servername, bool verbindungHalten, TDokuHandle handle);
// Uploads the staged files listed in the progress overlay (column 2).
bool ZwischengespeicherteDateienHochladen(const QString& ordner);
