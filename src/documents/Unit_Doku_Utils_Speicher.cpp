// The store routines: the kind of store, the connection test with its user
// texts, the upload of one file and the re-upload of staged files.

#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_Utils.h"
#include "documents/Unit_Doku_Warten.h"
#include "documents/Unit_WebDAVClient.h"
#include "platform/AppError.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

namespace doku_speicher_detail {

// Closing advice shared by the three login answers of VerbindungsfehlerText: the refused key or
// password, "Connection failed", and the fallback for unknown texts.
const QString VerbindungsHinweis = QStringLiteral(
    "Es besteht evtl. keine Verbindung zum Onlinespeicher, bitte prüfen Sie Ihre Internetverbindung und das Passwort "
    "des Onlinespeichers (Systemfunktionen / Passwort ändern)");

// Appends the technical text for support. It goes through DokuFehlerAnzeige, so the store's user
// name and password are masked before it reaches a message.
QString details(const QString& fehler)
{
    return QStringLiteral("\n\nDetails: \n") + DokuFehlerAnzeige(fehler);
}

// Credentials travel only over https.
bool unverschluesselt(const QString& host)
{
    // An address without a scheme counts as unencrypted too. The host "httpserver" is a WebDAV
    // address for IstWebDAV, but its scheme is empty, so VerbindungTesten refuses it before any
    // login.
    return QUrl(host.trimmed()).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
}

// Tries the store in the order a first use needs: log in, make the folder, list it, then make and
// delete a probe folder in it. Failure is reported by exception; VerbindungTesten turns it into a
// user text and drops the connection.
void webdavTesten(const QString& host, const QString& verzeichnis, const QString& benutzer, const QString& passwort)
{
    Form_Doku_Datacon->WebDAVVerbinden(host, benutzer, passwort);
    TKVR_WebDAVClient& c = *KVR_WebDAVClient;
    try {
        c.MakeDir(WebDAVUrl(host, verzeichnis));
    } catch (const std::exception&) {
        // The folder may exist already.
    }
    QStringList liste;
    // Cleared so that a 404 left by the MakeDir above cannot be taken for the answer to the
    // listing when the listing fails without getting one.
    c.m_iStatus = 0;
    try {
        // A 404 is reworded to begin with FehltMarke, because VerbindungsfehlerText finds the
        // missing-folder message by that mark. Other failures keep their own text.
        c.ListDir(WebDAVUrl(host, verzeichnis), liste);
    } catch (const AppError&) {
        // 404: the folder is not there (MKCOL could not make it, its parent
        // is missing); a refused login answers 401.
        if (c.m_iStatus == 404)
            throw AppError(QStringLiteral("%1: PROPFIND %2").arg(FehltMarke, verzeichnis));
        throw;
    }
    // The folder must take files too, as the SFTP test checks.
    const QString test = WebDAVUrl(host, verzeichnis + QStringLiteral("kvrtestsea/"));
    // The probe name is appended directly, so verzeichnis has to end in a slash. MKCOL answers 201
    // when it has created the folder; another status is reworded as "Permission denied", which
    // VerbindungsfehlerText maps to the message about the directory.
    c.MakeDir(test);
    if (c.m_iStatus != 201)
        throw AppError(QStringLiteral("Permission denied: der Onlinespeicher lässt im Verzeichnis %1 nichts anlegen "
                                      "(Status %2).")
                           .arg(verzeichnis)
                           .arg(c.m_iStatus));
    c.WebDAV_DeleteFile(test);
}

// The SFTP counterpart of webdavTesten, with the same order of steps. A failed connect or
// openDirectory leaves through its own exception, so a changed host key reaches VerbindungTesten
// with its details.
void sftpTesten(const QString& host, int port, const QString& verzeichnis, const QString& benutzer,
                const QString& passwort)
{
    SftpClient& c = Form_Doku_Datacon->ScSFTPClient;
    // An open session is dropped first, so that the test logs in with the entries passed in and
    // not with those of an earlier connection. The known-hosts file must be set before connect,
    // since the server's key is checked while connecting.
    c.disconnect();
    c.setKnownHostsFile(TForm_Doku_Datacon::KnownHostsDatei());
    c.connect(host, port, benutzer, passwort);
    try {
        c.makeDirectory(verzeichnis);
    } catch (const std::exception&) {
        // The folder may exist already.
    }
    // Opening the folder shows whether it is there, which the swallowed error of makeDirectory
    // left undecided.
    auto handle = c.openDirectory(verzeichnis);
    try {
        c.makeDirectory(verzeichnis + QStringLiteral("kvrtestsea"));
        c.removeDirectory(verzeichnis + QStringLiteral("kvrtestsea"));
    } catch (const SftpError& e) {
        // The handle is closed here as well, because both throws below skip the close at the end.
        c.closeDirectory(*handle);
        // The folder is there but takes nothing: whatever the server calls it.
        if (e.text().startsWith(QLatin1String("Connection failed")) || e.text().startsWith(QLatin1String("Permission")))
            throw;
        // Servers word this refusal differently. A plain "Failure" becomes "Permission denied: ...
        // (Failure)", so VerbindungsfehlerText asks for another directory instead of blaming the
        // password.
        throw SftpError(QStringLiteral("Permission denied: im Verzeichnis %1 lässt sich nichts anlegen (%2)")
                            .arg(verzeichnis, e.text()));
    }
    c.closeDirectory(*handle);
}

} // namespace doku_speicher_detail

bool IstWebDAV(const QString& host)
{
    // Only A to Z are lowered, by adding 32 to the code: "H" is 72 and becomes 104, "h". The
    // result does not depend on the language setting of the computer.
    QString klein = host;
    for (QChar& c : klein)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return klein.contains(QLatin1String("http"));
}

// Picks the user text by searching for fixed English phrases, and the first match wins, so the
// order of the tests is part of the result. It needs the raw text from DokuFehlerRoh; a text
// already put into German would miss these phrases.
QString VerbindungsfehlerText(const QString& fehler)
{
    namespace d = doku_speicher_detail;
    const QString& hinweis = d::VerbindungsHinweis;
    if (fehler.contains(QLatin1String("Authentication failed")) && fehler.contains(QLatin1String("publickey,password")))
        return QStringLiteral("Der Benutzername und/oder das Passwort sind falsch. ") + hinweis;
    if (fehler.contains(QLatin1String("User name is not set")))
        return QStringLiteral("Bitte geben Sie einen Benutzernamen an.");
    // "Cannot connect to server:" says what is wrong with the entries
    // themselves (no server, a bad port or address); without the colon the
    // store did not answer.
    const QString unvollstaendig = QStringLiteral("Cannot connect to server:");
    // Must stand before the test without the colon, which would match this text as well. Only what
    // follows the colon is shown: "Cannot connect to server: bad port" leaves "bad port" for
    // DokuFehlerAnzeige.
    if (const qsizetype p = fehler.indexOf(unvollstaendig); p >= 0)
        return QStringLiteral("Bitte prüfen Sie die Angaben zum Onlinespeicher: ")
            + DokuFehlerAnzeige(fehler.mid(p + unvollstaendig.size()).trimmed());
    if (fehler.contains(QLatin1String("Cannot connect to server")))
        return QStringLiteral("Der Onlinespeicher ist nicht erreichbar. Bitte prüfen Sie Ihre Internetverbindung und "
                              "die Adresse und den Port des Onlinespeichers; ist beides richtig, ist der Dienst "
                              "vielleicht vorübergehend gestört.")
            + d::details(fehler);
    if (fehler.contains(QLatin1String("Unknown host")))
        return QStringLiteral("Bitte wählen Sie einen gültigen FTP-Server aus.");
    if (fehler.contains(QLatin1String("Permission denied")))
        return QStringLiteral("Bitte geben Sie ein gültiges Verzeichnis an.");
    if (fehler.contains(FehltMarke))
        return QStringLiteral("Das Verzeichnis gibt es auf dem Onlinespeicher nicht, und es lässt sich dort auch nicht "
                              "anlegen. Bitte prüfen Sie die Angabe des Verzeichnisses: Die Verzeichnisse darüber müssen "
                              "auf dem Onlinespeicher schon vorhanden sein.")
            + d::details(fehler);
    if (fehler.contains(QLatin1String("Connection failed")))
        return QStringLiteral("Bitte geben Sie einen gültigen Benutzernamen und ein gültiges Passwort an.  ") + hinweis;
    // A server key that is not trusted is said as it is.
    if (fehler.startsWith(QStringLiteral("Hostschlüssel")))
        return DokuFehlerAnzeige(fehler);
    // An unknown text is answered as a login problem, with the details added so that the real
    // cause can still be read.
    return QStringLiteral("Der Benutzername und/oder das Passwort sind falsch. ") + hinweis + d::details(fehler);
}

QString HostschluesselZeilen(const SftpHostKeyChange& aenderung)
{
    // Several confirmed fingerprints are joined with commas on one line; an empty list is shown as
    // not readable, so the line never ends after its label.
    const QString bisher = aenderung.confirmed.isEmpty() ? QStringLiteral("(nicht lesbar)")
                                                         : aenderung.confirmed.join(QStringLiteral(", "));
    return QStringLiteral("Bisher bestätigt:  %1\nJetzt gemeldet:  %2").arg(bisher, aenderung.offered);
}

// Builds the message from cause, fingerprints, the optional consequence and the advice to the
// administrator. Without folge that paragraph and its blank line are left out.
QString HostschluesselGeaendertText(const SftpHostKeyChange& aenderung, const QString& folge)
{
    QString text = QStringLiteral("Der SFTP-Server %1 (Port %2) weist sich nicht mehr mit dem Schlüssel aus, der auf "
                                  "diesem Rechner für ihn bestätigt wurde. Das Programm verbindet sich deshalb nicht "
                                  "mit ihm.\n\n")
                       .arg(aenderung.host)
                       .arg(aenderung.port)
        + HostschluesselZeilen(aenderung) + QStringLiteral("\n\n");
    if (!folge.isEmpty())
        text += folge + QStringLiteral("\n\n");
    return text
        + QStringLiteral("Hat der Betreiber des Speichers den Server oder dessen Schlüssel gewechselt und Ihnen das "
                         "mitgeteilt, kann der Administrator den neuen Schlüssel in den Einstellungen des Speichers "
                         "bestätigen (Systemfunktionen / „Passwort für Onlinespeicher ändern“). Kommt der Wechsel "
                         "unerwartet, bestätigen Sie ihn nicht, denn dann könnte sich ein anderer Rechner als Ihr "
                         "Speicher ausgeben: Fragen Sie den Betreiber des Speichers.");
}

QString DokuSpeicherBezeichnung()
{
    const TDokuEinstellungen& e = DokuEinstellungen;
    if (!e.WebDAV)
        return QStringLiteral("SFTP-Server %1 (Port %2)").arg(e.Host.trimmed()).arg(e.Port);
    QUrl adresse(e.Host.trimmed(), QUrl::TolerantMode);
    // The address may carry "user:password@"; it is removed before the text is built, since this
    // name is meant for display.
    adresse.setUserInfo(QString());
    const QString text = adresse.toString();
    // The number n joins an endpoint to its provider name. Empty endpoints must be skipped,
    // because every address starts with an empty text and would get that provider's name. The
    // first endpoint that fits wins; with none, the plain address is shown.
    for (int n = 1; n <= 4; ++n)
        if (const QString endpunkt = DokuEndpunkt(n); !endpunkt.isEmpty() && text.startsWith(endpunkt, Qt::CaseInsensitive))
            return QStringLiteral("„%1“ (WebDAV, %2)").arg(DokuAnbieter(n), text);
    return QStringLiteral("WebDAV-Speicher %1").arg(text);
}

// Fills meldung only on failure and leaves it as it was on success. The test uses the shared
// clients of Form_Doku_Datacon, so a connection the caller had open does not outlive it and has to
// be made again.
bool VerbindungTesten(const QString& host, int port, const QString& verzeichnis, const QString& benutzer,
                      const QString& passwort, QString& meldung)
{
    namespace d = doku_speicher_detail;
    bool ergebnis = true;
    if (IstWebDAV(host)) {
        if (d::unverschluesselt(host)) {
            meldung = QStringLiteral("Die Adresse des WebDAV-Speichers muss mit „https://“ beginnen. Über eine "
                                     "unverschlüsselte Verbindung sendet das Programm keine Zugangsdaten.");
            return false;
        }
        try {
            d::webdavTesten(host, verzeichnis, benutzer, passwort);
        } catch (const std::exception& e) {
            ergebnis = false;
            meldung = VerbindungsfehlerText(DokuFehlerRoh(e));
        }
        // Reached after success and failure alike, as the catch above does not leave the function.
        Form_Doku_Datacon->WebDAVClient_Disconnect();
    } else {
        try {
            d::sftpTesten(host, port, verzeichnis, benutzer, passwort);
        } catch (const SftpHostKeyChanged& e) {
            ergebnis = false;
            meldung = HostschluesselGeaendertText(e.change());
        } catch (const std::exception& e) {
            ergebnis = false;
            meldung = VerbindungsfehlerText(DokuFehlerRoh(e));
        }
    }
    return ergebnis;
}

// Shows a message for an exception and returns false. An upload that returns false without
// throwing is passed on without a message from here.
bool DateiHochladen(const QString& lokal, const QString& servername, bool verbindungHalten, TDokuHandle handle)
{
    namespace d = doku_speicher_detail;
    TForm_Doku_Datacon& f = *Form_Doku_Datacon;
    bool ergebnis = true;
    TDokuHandle eigenes;
    try {
        // Checked before the name is joined to the club folder, so that a name with path
        // delimiters cannot lead out of it.
        if (!DateinameSicher(servername))
            throw AppError(QStringLiteral("Der Dateiname „%1“ ist ungültig.").arg(servername));
        const QString ziel = DokuEinstellungen.ServerVerzeichnis + servername;
        if (DokuEinstellungen.WebDAV) {
            f.WebDAVVerbinden(QString(), QString(), QString());
            if (!f.WebDAVClient_Connected())
                f.WebDAVVerbinden(QString(), QString(), QString());
            ergebnis = f.WebDAVClient_UploadFile(lokal, TForm_Doku_Datacon::WebDAVPfad(ziel));
        } else {
            // A handle passed in means the caller has connected already and will close it. Without
            // one, a connection is made here, and its handle is kept in eigenes for closing below.
            if (!handle)
                eigenes = f.FTPVerbinden();
            f.ScSFTPClient.upload(lokal, ziel);
        }
    } catch (const std::exception& e) {
        ergebnis = false;
        const QString text = DokuFehlerText(e);
        QString meldung;
        // The test decides which cause is shown. If the store passes it, the fault lies with this
        // upload and its own error is shown; if not, the test's text says more about the entries
        // and is shown instead.
        if (VerbindungTesten(DokuEinstellungen.Host, DokuEinstellungen.Port, DokuEinstellungen.ServerVerzeichnis,
                             DokuEinstellungen.Benutzer, DokuEinstellungen.Passwort, meldung))
            FehlermeldungAnzeigen(7772, QStringLiteral("Bei der Verbindung zum Server ist folgender Fehler "
                                                       "aufgetreten: \n")
                                            + text);
        else
            FehlermeldungAnzeigen(7772, QStringLiteral("Bei der Verbindung zum Server ist folgender Fehler "
                                                       "aufgetreten:  ")
                                            + meldung
                                            + QStringLiteral("\n\nBitte tragen Sie gültige Zugangsdaten zum Server "
                                                             "ein oder drücken Sie den Abbrechen-Button."));
    }
    // Closes only the handle opened here, never the caller's. verbindungHalten concerns the WebDAV
    // connection alone.
    f.HandleSchliessen(eigenes);
    if (!verbindungHalten)
        f.WebDAVClient_Disconnect();
    return ergebnis;
}

// Sends the files named in the overlay's grid over one connection and stops at the first failure
// or cancel. The rows must be filled beforehand; without an overlay nothing is sent and a
// successful connection counts as success. The overlay is closed in either case.
bool ZwischengespeicherteDateienHochladen(const QString& ordner)
{
    TForm_Doku_Datacon& f = *Form_Doku_Datacon;
    bool ergebnis = true;
    TFrame_Doku_Warten* w = WartenAktuell();
    if (w)
        w->StringGrid1->scrollToTop();
    QCoreApplication::processEvents();
    const QString o = SchraegstrichAnhaengen(ordner);
    TDokuHandle handle;
    try {
        if (DokuEinstellungen.WebDAV)
            f.WebDAVVerbinden(QString(), QString(), QString());
        else
            handle = f.FTPVerbinden();
    } catch (const std::exception& e) {
        FehlermeldungAnzeigen(7772, QStringLiteral("Bei der Verbindung zum Server ist folgender Fehler aufgetreten: \n")
                                        + DokuFehlerText(e));
        ergebnis = false;
    }
    // The overlay is looked up again, because events have been handled since the first look and it
    // may be gone.
    const int zeilen = WartenAktuell() ? WartenAktuell()->StringGrid1->rowCount() : 0;
    if (ergebnis) {
        // Row 0 is the line SetText creates, so files start at row 1. With 5 rows there are 4
        // files: the bar runs from 0 to 4, starts at 1 and is held at 4 by IncProgressGesamt after
        // the last one.
        WartenGesamtBereich(0, static_cast<float>(zeilen - 1));
        WartenGesamtSetzen(1);
        for (int zeile = 1; zeile < zeilen; ++zeile) {
            // Fetched anew for each row, since the progress calls handle events during which the
            // overlay can disappear.
            TFrame_Doku_Warten* aktuell = WartenAktuell();
            if (!aktuell)
                break;
            const QString name = aktuell->StringGrid1->cells(2, zeile);
            const QString pfad = PfadImOrdner(o, name);
            // A row whose name is refused or whose file is gone is passed over but still ticked,
            // so files sent and removed by an earlier run do not stop this one.
            if (!pfad.isEmpty() && QFile::exists(pfad)) {
                WartenDetailBereich(0, static_cast<float>(DateiGroesse(pfad)));
                if (!DateiHochladen(pfad, name, true, handle)) {
                    ergebnis = false;
                    break;
                }
                // Removed only after a successful upload; a failed file and those behind it stay
                // staged for another run.
                QFile::remove(pfad);
            }
            WartenHaken(zeile);
            // A cancel takes effect between files. The file just sent stays on the store, and the
            // result is false even if it was the last.
            if (WartenAbgebrochen()) {
                ergebnis = false;
                break;
            }
            WartenGesamtWeiter();
        }
    }
    f.HandleSchliessen(handle);
    f.WebDAVClient_Disconnect();
    WartenSchliessen();
    return ergebnis;
}
