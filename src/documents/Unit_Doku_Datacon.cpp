/*
 * Connects the document store of the current club to the program, over WebDAV or SFTP as
 * DokuEinstellungen.WebDAV decides. WebDAV work goes through the shared KVR_WebDAVClient, SFTP
 * work through ScSFTPClient, whose session FTPVerbinden opens anew. Listings of both kinds collect
 * in m_sFTPFiles, which LeseServer and KlubordnerLesen hand over and empty again. The first
 * reports a failed listing with a message, the second raises DokuSpeicherNichtErreichbar. A caller
 * that already holds an SFTP session passes its handle, and the methods then neither reconnect nor
 * close it.
 */
#include "documents/Unit_Doku_Datacon.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_WebDAVClient.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/ui/MessageService.h"

#include <optional>

TForm_Doku_Datacon* Form_Doku_Datacon = nullptr;

namespace doku_datacon_detail {

// Turns a missing client into a readable AppError instead of a null dereference.
// WebDAVClient_Connected and WebDAVClient_Disconnect test the pointer themselves, so they also
// work before WebDAV is set up.
TKVR_WebDAVClient& client()
{
    if (!KVR_WebDAVClient)
        throw AppError(QStringLiteral("Der WebDAV-Zugang ist nicht eingerichtet."));
    return *KVR_WebDAVClient;
}

const QString PruefHinweis = QStringLiteral("Bitte prüfen Sie Ihre Zugangsdaten zum Onlinespeicher und stellen Sie "
                                            "sicher, dass der Rechner mit dem Internet verbunden ist.");

// The hint of a failed listing: a changed key of an SFTP store is named.
QString hinweisZu(const std::exception& e)
{
    return dynamic_cast<const SftpHostKeyChanged*>(&e) ? DokuFehlerText(e) : PruefHinweis;
}

// A host met for the first time is trusted only when the user confirms its
// key's fingerprint.
bool hostSchluesselBestaetigen(const QString& host, int port, const QString& fingerabdruck)
{
    const auto antwort = messages().ask(
        QStringLiteral("Der SFTP-Server %1 (Port %2) ist diesem Rechner noch nicht bekannt. Er weist sich mit "
                       "folgendem Schlüssel aus:\r\r%3\r\rBitte vergleichen Sie diesen Fingerabdruck mit den Angaben "
                       "Ihres Anbieters. Möchten Sie dem Server vertrauen und die Verbindung herstellen?")
            .arg(host)
            .arg(port)
            .arg(fingerabdruck),
        MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Only an explicit Yes trusts the host; every other answer refuses it.
    return antwort == QMessageBox::Yes;
}

// Why the store could not be used, from the layers' error texts (their
// leading words are fixed, see the clients) and the WebDAV status.
QString stoerungsGrund(const QString& fehler, int status)
{
    // The first match decides, so the order matters: a status of 401 or 403 is reported as a
    // refused login whatever the error text says.
    if (status == 401 || status == 403 || fehler.contains(QLatin1String("Authentication failed"))
        || fehler.contains(QLatin1String("User name is not set")))
        return QStringLiteral("Der Onlinespeicher hat die Anmeldung mit dem hinterlegten Benutzernamen und Passwort "
                              "abgelehnt.");
    if (fehler.startsWith(QLatin1String("Das Zertifikat")) || fehler.startsWith(QLatin1String("Hostschlüssel")))
        return QStringLiteral("Der Onlinespeicher konnte nicht als vertrauenswürdig bestätigt werden.");
    if (fehler.startsWith(QLatin1String("Unknown host")))
        return QStringLiteral("Der Name des Servers ist unbekannt. Besteht keine Internetverbindung?");
    // Without the colon: the entries were fine, the store did not answer.
    if ((fehler.startsWith(QLatin1String("Cannot connect to server")) && !fehler.startsWith(QLatin1String("Cannot connect to server:")))
        || fehler.startsWith(QLatin1String("Connection failed")))
        return QStringLiteral("Der Server antwortet nicht. Besteht keine Internetverbindung, oder ist der Dienst "
                              "gestört?");
    // Status 0 means that no HTTP answer is known, which is what KlubordnerLesen passes for SFTP.
    // An unrecognised text with status 500 ends here, the same text with status 0 falls through to
    // the last sentence.
    if (status != 0)
        return QStringLiteral("Der Server liefert das Verzeichnis der Belege nicht (Status %1).").arg(status);
    return QStringLiteral("Die Angaben zum Onlinespeicher lassen sich so nicht verwenden.");
}

} // namespace doku_datacon_detail

// The base class is built before the members, so its text has to mask the details itself and
// cannot use m_details. The member keeps the masked form too, because meldung builds a second text
// from it.
DokuSpeicherNichtErreichbar::DokuSpeicherNichtErreichbar(const QString& speicher, const QString& grund,
                                                         const QString& details)
    : AppError(QStringLiteral("Der Onlinespeicher der Belege ist nicht erreichbar: %1.\n\n%2\n\nDetails: %3")
                   .arg(speicher, grund, DokuFehlerAnzeige(details))),
      m_speicher(speicher),
      m_grund(grund),
      m_details(DokuFehlerAnzeige(details))
{
}

// Store, reason and details stay empty here. The set m_schluessel is what tells meldung to use the
// text about the key instead.
DokuSpeicherNichtErreichbar::DokuSpeicherNichtErreichbar(const SftpHostKeyChange& aenderung)
    : AppError(HostschluesselGeaendertText(aenderung)), m_schluessel(aenderung)
{
}

QString DokuSpeicherNichtErreichbar::meldung(const QString& folge) const
{
    if (m_schluessel)
        return HostschluesselGeaendertText(*m_schluessel, folge);
    return QStringLiteral("Der Onlinespeicher der Belege ist nicht erreichbar: %1.\n\n%2\n\n%3 Bitte prüfen Sie Ihre "
                          "Internetverbindung und die Zugangsdaten des Onlinespeichers (Systemfunktionen / Passwort "
                          "ändern). Besteht die Störung weiter, wenden Sie sich bitte an den Anbieter des Speichers."
                          "\n\nDetails: %4")
        .arg(m_speicher, m_grund, folge, m_details);
}

TForm_Doku_Datacon::TForm_Doku_Datacon()
{
    // Registered in the constructor so that the question is in place before FTPVerbinden can meet
    // an unknown host.
    ScSFTPClient.setConfirmHostKey(doku_datacon_detail::hostSchluesselBestaetigen);
}

QString TForm_Doku_Datacon::KnownHostsDatei()
{
    return SchraegstrichAnhaengen(Datenpfad) + QStringLiteral("KVR_SFTP_known_hosts");
}

QString TForm_Doku_Datacon::WebDAVPfad(const QString& pfad)
{
    return WebDAVUrl(DokuEinstellungen.Host, pfad);
}

// An empty aHost stands for the settings record, and the other two arguments are then ignored. In
// that case an open connection is kept, so changed settings take effect only after a disconnect. A
// given host replaces the connection at once.
void TForm_Doku_Datacon::WebDAVVerbinden(const QString& aHost, const QString& aUser, const QString& aPassword)
{
    TKVR_WebDAVClient& c = doku_datacon_detail::client();
    if (!aHost.isEmpty()) {
        c.Disconnect();
        c.Connect(aUser, aPassword, aHost);
    } else if (!c.Connected()) {
        c.Connect(DokuEinstellungen.Benutzer, DokuEinstellungen.Passwort, DokuEinstellungen.Host);
    }
}

bool TForm_Doku_Datacon::WebDAVClient_Connected()
{
    return KVR_WebDAVClient && KVR_WebDAVClient->Connected();
}

void TForm_Doku_Datacon::WebDAVClient_Disconnect()
{
    if (KVR_WebDAVClient)
        KVR_WebDAVClient->Disconnect();
}

bool TForm_Doku_Datacon::WebDAVClient_UploadFile(const QString& LocalFile, const QString& RemoteFile)
{
    return doku_datacon_detail::client().UploadFile(LocalFile, RemoteFile);
}

void TForm_Doku_Datacon::WebDAVClient_DownloadFile(const QString& RemoteFile, const QString& LocalFile)
{
    doku_datacon_detail::client().DownloadFile(RemoteFile, LocalFile);
}

void TForm_Doku_Datacon::WebDAVClient_DeleteFile(const QString& RemoteFile)
{
    doku_datacon_detail::client().WebDAV_DeleteFile(RemoteFile);
}

void TForm_Doku_Datacon::WebDAVClient_MakeDir(const QString& aDir)
{
    doku_datacon_detail::client().MakeDir(aDir);
}

// The parameters are ignored: what is listed is the club folder of the settings record, and the
// result replaces the content of m_sFTPFiles.
void TForm_Doku_Datacon::WebDAVClient_ListDir(const QString&, bool, bool)
{
    m_sFTPFiles.clear();
    doku_datacon_detail::client().ListDir(WebDAVPfad(DokuEinstellungen.ServerVerzeichnis), m_sFTPFiles);
}

TDokuHandle TForm_Doku_Datacon::FTPVerbinden()
{
    // Both kinds of connection end first. Directory handles belong to their SFTP session, so a
    // handle obtained before this call must not be used after it.
    ScSFTPClient.disconnect();
    WebDAVClient_Disconnect();
    // Has to precede connect, which needs the file to tell known hosts from new ones.
    ScSFTPClient.setKnownHostsFile(KnownHostsDatei());
    ScSFTPClient.connect(DokuEinstellungen.Host, DokuEinstellungen.Port, DokuEinstellungen.Benutzer,
                         DokuEinstellungen.Passwort);
    // Completes the directory in the shared settings record itself, so later paths built from it
    // include the club folder. For club id 7 the path gains KlubOrdnerPraefix and "7/". A path
    // that already contains the searched text stays as it is, which keeps repeated calls from
    // nesting folders.
    if (!DokuEinstellungen.ServerVerzeichnis.contains(QLatin1String("/KFVFR_")))
        DokuEinstellungen.ServerVerzeichnis = SchraegstrichAnhaengen(DokuEinstellungen.ServerVerzeichnis)
            + KlubOrdnerPraefix + QString::number(AktVereinsstammID) + u'/';
    return ScSFTPClient.openDirectory(DokuEinstellungen.ServerVerzeichnis);
}

// An empty handle is accepted, so callers can pass their own handle without checking whether they
// opened one. Afterwards the caller's handle is empty.
void TForm_Doku_Datacon::HandleSchliessen(TDokuHandle& handle)
{
    if (handle)
        ScSFTPClient.closeDirectory(*handle);
    handle.reset();
}

void TForm_Doku_Datacon::GetDokumentAttr(const QString& aFTPFilename, qint64& Size, QDateTime& AccessTime,
                                         QDateTime& ModifyTime, bool bKeepConnection, TDokuHandle aGlobHandle)
{
    // The stored name is appended directly, so ServerVerzeichnis has to end with a slash.
    const QString pfad = DokuEinstellungen.ServerVerzeichnis + aFTPFilename;
    TDokuHandle eigenes;
    try {
        if (DokuEinstellungen.WebDAV) {
            WebDAVVerbinden(QString(), QString(), QString());
            // The size goes through a local value, and the outputs are set only once the request
            // has succeeded. After a failure they keep what the caller put in, and the user has
            // seen message 7774.
            const qint64 groesse = doku_datacon_detail::client().GetFileSize(WebDAVPfad(pfad));
            Size = groesse;
            // No times are read from the WebDAV store; both outputs get the current time and say
            // nothing about the file.
            AccessTime = currentDateTime();
            ModifyTime = AccessTime;
        } else {
            // The handle only signals that a session is open; the attributes are read by path.
            if (!aGlobHandle)
                eigenes = FTPVerbinden();
            const SftpAttributes a = ScSFTPClient.attributes(pfad);
            Size = a.size;
            AccessTime = a.accessTime;
            ModifyTime = a.modifyTime;
        }
    } catch (const std::exception& e) {
        FehlermeldungAnzeigen(7774, doku_datacon_detail::hinweisZu(e));
    }
    // Reached after an error as well, so a handle opened here is closed on both ways. The SFTP
    // session stays open, as bKeepConnection governs the WebDAV connection alone.
    HandleSchliessen(eigenes);
    if (!bKeepConnection)
        WebDAVClient_Disconnect();
}

void TForm_Doku_Datacon::ScSFTPClientDirectoryList(const SftpEntry& eintrag)
{
    if (eintrag.name == QLatin1String("."))
        return;
    // A long name such as "drwxr-xr-x ..." marks a directory, as does the entry's own flag; either
    // one is enough to skip it.
    if (eintrag.longName.startsWith(u'd') || eintrag.directory)
        return;
    // Names are kept in capitals, so a comparison with this list has to use capitals too.
    m_sFTPFiles << AsciiGross(eintrag.name);
}

void TForm_Doku_Datacon::klubordnerAuflisten()
{
    if (DokuEinstellungen.WebDAV) {
        WebDAVVerbinden(QString(), QString(), QString());
        WebDAVClient_ListDir(QString(), true, true);
        return;
    }
    // A fresh listing of the club folder on the open session.
    auto liste = ScSFTPClient.openDirectory(DokuEinstellungen.ServerVerzeichnis);
    // The folder arrives in portions, and an empty portion marks its end. An empty folder thus
    // ends the loop at once.
    for (QList<SftpEntry> teil = ScSFTPClient.readDirectory(*liste); !teil.isEmpty();
         teil = ScSFTPClient.readDirectory(*liste))
        for (const SftpEntry& e : std::as_const(teil))
            ScSFTPClientDirectoryList(e);
    ScSFTPClient.closeDirectory(*liste);
}

bool TForm_Doku_Datacon::LeseServer(QStringList& aStringList, TDokuHandle aGlobHandle, bool bKeepConnection)
{
    bool ergebnis = true;
    m_sFTPFiles.clear();
    TDokuHandle eigenes;
    if (!DokuEinstellungen.WebDAV && !aGlobHandle)
        eigenes = FTPVerbinden(); // a failure here reaches the caller
    try {
        klubordnerAuflisten();
    } catch (const std::exception& e) {
        ergebnis = false;
        FehlermeldungAnzeigen(7774, doku_datacon_detail::hinweisZu(e));
    }
    HandleSchliessen(eigenes);
    if (!bKeepConnection)
        WebDAVClient_Disconnect();
    // Names are appended, so earlier entries of the caller's list remain. When the listing broke
    // off, the names read until then are included and the result is false.
    aStringList << m_sFTPFiles;
    m_sFTPFiles.clear();
    return ergebnis;
}

QStringList TForm_Doku_Datacon::KlubordnerLesen(TDokuHandle aGlobHandle, bool bKeepConnection)
{
    namespace d = doku_datacon_detail;
    m_sFTPFiles.clear();
    // A status left by an earlier request would otherwise be taken for the answer to this listing,
    // and an old 404 would pass for a missing folder.
    if (KVR_WebDAVClient)
        KVR_WebDAVClient->m_iStatus = 0;
    TDokuHandle eigenes;
    // The failure is kept here and thrown only after the handle is closed and the connection
    // ended.
    std::optional<DokuSpeicherNichtErreichbar> stoerung;
    try {
        // Inside the try block, unlike in LeseServer, so a session that cannot be opened is also
        // reported as an unusable store.
        if (!DokuEinstellungen.WebDAV && !aGlobHandle)
            eigenes = FTPVerbinden();
        klubordnerAuflisten();
    } catch (const SftpHostKeyChanged& e) {
        // Names read before the break are dropped; a partial list would make the remaining files
        // look absent.
        m_sFTPFiles.clear();
        stoerung.emplace(e.change());
    } catch (const std::exception& e) {
        m_sFTPFiles.clear();
        const QString text = DokuFehlerRoh(e);
        const int status = DokuEinstellungen.WebDAV && KVR_WebDAVClient ? KVR_WebDAVClient->m_iStatus : 0;
        // The store answered that the club folder is not there: then no
        // document of the period is either.
        if (status != 404 && !text.startsWith(FehltMarke))
            stoerung.emplace(DokuSpeicherBezeichnung(), d::stoerungsGrund(text, status), text);
    }
    HandleSchliessen(eigenes);
    // After a failure the WebDAV connection ends even if the caller wanted to keep it, so the next
    // call logs in afresh.
    if (!bKeepConnection || stoerung)
        WebDAVClient_Disconnect();
    if (stoerung)
        throw *stoerung;
    QStringList liste = m_sFTPFiles;
    m_sFTPFiles.clear();
    return liste;
}

// Gives the highest counter of the club plus one, for example 42 after 41. Without rows max yields
// NULL and the count starts at 1. Nothing is reserved: two calls without a stored row between them
// return the same number.
int TForm_Doku_Datacon::GetZaehlerDokumente()
{
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select max(zaehler) as hoechster from dokumente where vereinsstamm_id = ?"),
                             {AktVereinsstammID});
    const Field f = q.fieldByName(QStringLiteral("hoechster"));
    const int zaehler = q.eof() || f.isNull() ? 1 : f.toInt() + 1;
    q.close();
    return zaehler;
}

// Joins the club id and the counter padded to six digits: club 12 and counter 345 give 12000345. A
// counter above 999999 is not cut but makes the id one digit longer.
qint64 TForm_Doku_Datacon::GetDokumenteID(qint64 ueberZaehler)
{
    return TForm_DataCon::idFromDigits(QString::number(AktVereinsstammID)
                                       + QStringLiteral("%1").arg(ueberZaehler, 6, 10, QChar(u'0')));
}

// Returns the row id in the chart of accounts, not the account number, or -1 after telling the
// user. The query sets no condition on a lock.
qint64 TForm_Doku_Datacon::CheckKontonummerAuchGesperrte(qint64 ueberIntKtonummer)
{
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select id from ktoplan where ktonummer = ? and vereinsstamm_id = ?"),
                             {ueberIntKtonummer, AktVereinsstammID});
    const qint64 id = q.eof() ? -1 : q.fieldByName(QStringLiteral("id")).toInt64();
    q.close();
    if (id == -1)
        showMessage(QStringLiteral("Diese Kontonummer existiert nicht."));
    return id;
}
