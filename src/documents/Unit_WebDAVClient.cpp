/*
 * Sends WebDAV requests to a document store and turns its XML replies into resource entries.
 * Connect only stores the credentials and drops the old connection. Every request goes through
 * Anfrage, which checks the address, obtains a connection on first need and throws when no answer
 * comes; HTTP statuses are left to the callers. GetFileSize and ListDir hand the body of a
 * PROPFIND to antwortLesen, a streaming parser that keeps the roles of the open elements on a
 * stack. Status and reply text stay in the object until a later request replaces them.
 */
#include "documents/Unit_WebDAVClient.h"

#include "platform/AppError.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Netzmodul.h"
#include "platform/text/XmlFehler.h"

#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <vector>

// Starts as null, so an object has to be assigned before the first use; a plain pointer does not
// delete it.
TKVR_WebDAVClient* KVR_WebDAVClient = nullptr;

namespace webdav_client_detail {

// 'HTTP/1.1 200 OK' gives 200; anything malformed 0.
int statusZahl(const QString& text)
{
    QString s = text;
    // In 'HTTP/1.1 200 OK' the first space is at 8, which leaves '200 OK', and the cut at the next
    // space leaves '200'. Without any space indexOf gives -1 and mid(0) keeps the whole text, so a
    // bare '200' also gives 200.
    const qsizetype erste = s.indexOf(u' ');
    s = s.mid(erste + 1).trimmed();
    const qsizetype zweite = s.indexOf(u' ');
    if (zweite >= 0)
        s = s.left(zweite);
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Deeper than any listing a store sends (a lock entry reaches eight levels).
constexpr int kTiefeMax = 64;

// What an element of the reply is to the listing; everything the listing
// does not read is `Sonst`, and so are all elements below it.
enum class Rolle : unsigned char {
    // The document element, whatever its name.
    Wurzel,
    Antwort, // one resource
    Href,
    Propstat,
    Status,
    Prop,
    CreationDate,
    DisplayName,
    ContentLength,
    LastModified,
    ResourceType,
    Sonst,
};

// Names are compared in lower case and match when they contain the word,
// so that any namespace prefix serves.
Rolle rolleVon(Rolle eltern, const QString& name)
{
    // The name must arrive in lower case, since the comparison itself is case-sensitive;
    // antwortLesen converts it.
    auto hat = [&name](const char* wort) { return name.contains(QLatin1String(wort)); };
    switch (eltern) {
    case Rolle::Wurzel:
        // Every child of the document element counts as a resource, whatever it is called.
        return Rolle::Antwort;
    case Rolle::Antwort:
        return hat("href") ? Rolle::Href : hat("propstat") ? Rolle::Propstat : Rolle::Sonst;
    case Rolle::Propstat:
        // The parent decides what a name can mean: 'prop' is looked for only inside a propstat, so
        // the 'propstat' element itself, a child of the resource, is not mistaken for it.
        return hat("status") ? Rolle::Status : hat("prop") ? Rolle::Prop : Rolle::Sonst;
    case Rolle::Prop:
        // The first word that matches decides.
        if (hat("creationdate"))
            return Rolle::CreationDate;
        if (hat("displayname"))
            return Rolle::DisplayName;
        if (hat("getcontentlength"))
            return Rolle::ContentLength;
        if (hat("getlastmodified"))
            return Rolle::LastModified;
        return hat("resourcetype") ? Rolle::ResourceType : Rolle::Sonst;
    // Elements below a leaf such as href, or below `Sonst`, end up here, so a whole unknown
    // subtree stays without effect.
    default:
        return Rolle::Sonst;
    }
}

// Roles whose text is gathered. They arise only below an `Antwort`, so the list already holds an
// entry when their text is stored.
bool mitText(Rolle r)
{
    return r == Rolle::Href || r == Rolle::Status || r == Rolle::DisplayName || r == Rolle::ContentLength;
}

// One pass over the reply. Only the texts the listing reads are kept (an
// element's text is that of all its descendants, as a document tree gives
// it), so time and memory stay in step with the reply's size.
QList<TWDResource> antwortLesen(const QString& text)
{
    QXmlStreamReader xml(text);
    QList<TWDResource> liste;
    std::vector<Rolle> offen;
    bool dokumentElement = false;
    QString gesammelt;
    std::size_t sammelTiefe = 0;  // depth of the element whose text is gathered; 0: none
    while (!xml.atEnd()) {
        xml.readNext();
        // A document type declaration precedes the document element, so such a reply is refused
        // before any entry is read.
        if (xml.isDTD())
            throw AppError(QStringLiteral("Die Antwort des Onlinespeichers enthält eine Dokumenttyp-Deklaration."));
        if (xml.isStartElement()) {
            if (offen.empty()) {
                // Whatever follows the document element is no part of the reply.
                if (dokumentElement)
                    break;
                dokumentElement = true;
                offen.push_back(Rolle::Wurzel);
                continue;
            }
            // The document element counts as level 1, so 64 open elements are accepted and a 65th
            // inside them raises.
            if (offen.size() >= kTiefeMax)
                throw AppError(QStringLiteral("Die Antwort des Onlinespeichers ist tiefer als %1 Ebenen verschachtelt "
                                              "und wird nicht gelesen.")
                                   .arg(kTiefeMax));
            const Rolle eltern = offen.back();
            const Rolle r = rolleVon(eltern, xml.qualifiedName().toString().toLower());
            offen.push_back(r);
            if (r == Rolle::Antwort) {
                liste.append(TWDResource());
            } else if (eltern == Rolle::ResourceType) {
                // The child itself has the role `Sonst`, so the parent has to be asked. An empty
                // resourcetype leaves the false set at its own start; one with a child element
                // turns it to true.
                liste.last().Collection = true;
            } else if (r == Rolle::ResourceType) {
                liste.last().Collection = false;
            } else if (r == Rolle::CreationDate) {
                liste.last().CreationDate = QDateTime();
            } else if (r == Rolle::LastModified) {
                liste.last().Lastmodified = QDateTime();
            } else if (mitText(r)) {
                gesammelt.clear();
                // Taken after the push, so it equals the stack size seen at the matching end tag,
                // before the pop. For an href at level 3, a nested element closes at level 4 and
                // gathering goes on until level 3 closes.
                sammelTiefe = offen.size();
            }
        } else if (xml.isEndElement()) {
            if (offen.empty())
                continue;
            // The stack is not empty here, so a depth of 0 never matches and end tags outside a
            // gathered element only pop.
            if (offen.size() == sammelTiefe) {
                TWDResource& res = liste.last();
                switch (offen.back()) {
                case Rolle::Href:
                    res.Href = gesammelt;
                    break;
                case Rolle::Status:
                    // With several propstat blocks in one resource the last status read stays; the
                    // other fields are overwritten in the same way.
                    res.StatusCode = statusZahl(gesammelt);
                    break;
                case Rolle::DisplayName:
                    res.DisplayName = gesammelt;
                    break;
                case Rolle::ContentLength: {
                    // An element with empty or non-numeric text raises, while a resource without
                    // the element keeps the default 0.
                    bool ok = false;
                    res.ContentLength = gesammelt.trimmed().toLongLong(&ok);
                    if (!ok)
                        throw AppError(QStringLiteral("Die Dateigröße „%1“ des Onlinespeichers ist keine Zahl.")
                                           .arg(gesammelt.left(40)));
                    break;
                }
                default:
                    break;
                }
                sammelTiefe = 0;
            }
            offen.pop_back();
        } else if (xml.isCharacters() && sammelTiefe != 0) {
            // The reader may deliver one text in several pieces, so each is appended.
            gesammelt += xml.text();
        }
    }
    // A parse error also ends the loop. Throwing here keeps a listing that broke off halfway from
    // being returned as complete.
    if (xml.hasError())
        throw AppError(QStringLiteral("Die Antwort des Onlinespeichers ist kein gültiges XML (Zeile %1): %2")
                           .arg(xml.lineNumber())
                           .arg(xmlFehlerText(xml)));
    if (!dokumentElement)
        throw AppError(QStringLiteral("Die Antwort des Onlinespeichers ist leer."));
    return liste;
}

// Words a failure that brought no HTTP status. The network layer's own text goes in brackets, or
// stands alone for kinds not listed.
QString fehlerText(const QString& host, const netzmodul::Antwort& a)
{
    using netzmodul::Netzfehler;
    const QString& text = a.fehlertext;
    switch (a.fehler) {
    case Netzfehler::HostUnbekannt:
        return QStringLiteral("Unknown host %1 (%2)").arg(host, text);
    case Netzfehler::Abgewiesen:
    case Netzfehler::Geschlossen:
    case Netzfehler::Zeitueberschreitung:
    case Netzfehler::Abgebrochen:
    case Netzfehler::Voruebergehend:
    case Netzfehler::SitzungGescheitert:
    case Netzfehler::NetzUnbekannt:
        return QStringLiteral("Cannot connect to server %1 (%2)").arg(host, text);
    case Netzfehler::Tls:
        return QStringLiteral("Das Zertifikat des Onlinespeichers %1 ist nicht vertrauenswürdig (%2)").arg(host, text);
    default:
        return text;
    }
}

} // namespace webdav_client_detail

// Splitting before encoding keeps the slashes: '/a b/c.pdf' becomes '/a%20b/c.pdf'. Empty segments
// survive, so a leading slash stays. The path must not be encoded yet, or '%20' turns into
// '%2520'.
QString WebDAVUrl(const QString& host, const QString& pfad)
{
    QStringList teile = pfad.split(u'/');
    for (QString& t : teile)
        t = QString::fromLatin1(QUrl::toPercentEncoding(t));
    return host + teile.join(u'/');
}

// Constructor and destructor are defined here because the header only declares Verbindung, and the
// unique_ptr needs the complete type to delete it.
TKVR_WebDAVClient::TKVR_WebDAVClient() = default;

TKVR_WebDAVClient::~TKVR_WebDAVClient() = default;

void TKVR_WebDAVClient::Connect(const QString& AUserName, const QString& APassword, const QString& aHost)
{
    m_sUsername = AUserName;
    m_sPassWord = APassword;
    m_sHost = aHost;
    // Credentials a former connection left in the manager go with it.
    NetHTTPClient.reset();
}

void TKVR_WebDAVClient::Disconnect()
{
    m_sUsername.clear();
    m_sPassWord.clear();
    m_sHost.clear();
    NetHTTPClient.reset();
}

// Tells that a user name is stored, not that a server has accepted it.
bool TKVR_WebDAVClient::Connected() const
{
    return !m_sUsername.isEmpty();
}

// The common path of all requests. `inhalt` is the body to send and `ziel` receives the reply;
// both may be null, remain the caller's and must stay open until the call returns.
TKVR_WebDAVClient::Antwort TKVR_WebDAVClient::Anfrage(const QByteArray& methode, const QString& url, QIODevice* inhalt,
                                                      QIODevice* ziel)
{
    // A request that gets no answer leaves no status of an earlier one.
    m_iStatus = 0;
    // Strict mode refuses a URL with raw spaces, so callers have to pass an encoded one, as
    // WebDAVUrl builds it.
    const QUrl u = QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        throw AppError(QStringLiteral("Cannot connect to server: die Adresse „%1“ ist ungültig.").arg(url));
    if (u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        throw AppError(QStringLiteral("Die Adresse „%1“ des Onlinespeichers beginnt nicht mit „https://“. Zugangsdaten "
                                      "werden nur über eine verschlüsselte Verbindung gesendet.")
                           .arg(url));
    // Kept for later requests until Connect or Disconnect drops it.
    if (!NetHTTPClient)
        NetHTTPClient = netzmodul::modul().verbindung();
    netzmodul::Anfrage r;
    r.methode = methode;
    r.url = u;
    r.kopf = {{"Pragma", "no-cache"}, {"Accept", "*/*"}, {"Connection", "Close"}};
    // Depth 1 asks for the resource itself and its direct children, not for the whole tree below.
    if (methode == "PROPFIND")
        r.kopf.append(qMakePair(QByteArray("Depth"), QByteArray("1")));
    if (methode == "PUT")
        r.kopf.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/binary")));
    r.inhaltQuelle = inhalt;
    r.ziel = ziel;
    r.zertifizierungsstelle = zusaetzlicheZertifizierungsstelle();
    // No redirects: the credentials stay with the server that was named.
    r.umleitungen = netzmodul::Umleitungen::Keine;
    r.uebertragungsfristMs = 60000;
    r.benutzer = m_sUsername;
    r.passwort = m_sPassWord;

    const netzmodul::Antwort antwort = NetHTTPClient->senden(r);
    // A write failure is left out here so that it gets its own message below instead of blaming
    // the server. A reply with a status such as 404 passes through; the callers judge it.
    if (antwort.status == 0 && antwort.fehler != netzmodul::Netzfehler::Keiner && !antwort.schreibfehler)
        throw AppError(webdav_client_detail::fehlerText(u.host(), antwort));
    if (antwort.schreibfehler)
        throw AppError(QStringLiteral("Die heruntergeladene Datei kann nicht geschrieben werden."));
    Antwort a;
    a.status = antwort.status;
    // With a target device the content has gone there, and the body stays empty.
    if (!ziel)
        a.body = antwort.inhalt;
    m_iStatus = a.status;
    return a;
}

QList<TWDResource> TKVR_WebDAVClient::PropfindAuswerten(const QString& text)
{
    return webdav_client_detail::antwortLesen(text);
}

qint64 TKVR_WebDAVClient::GetFileSize(const QString& AURL)
{
    const Antwort a = Anfrage("PROPFIND", AURL, nullptr, nullptr);
    m_SReturn = QString::fromUtf8(a.body);
    if (a.status != 207)
        throw AppError(QStringLiteral("Der Onlinespeicher kennt die Datei „%1“ nicht (Status %2).").arg(AURL).arg(a.status));
    const QList<TWDResource> liste = PropfindAuswerten(m_SReturn);
    // A file answers with itself alone, so the last entry is the file. An entry without a length
    // gives 0, not -1.
    return liste.isEmpty() ? -1 : liste.last().ContentLength;
}

void TKVR_WebDAVClient::ListDir(const QString& AURL, QStringList& aStringList)
{
    const Antwort a = Anfrage("PROPFIND", AURL, nullptr, nullptr);
    m_SReturn = QString::fromUtf8(a.body);
    // Every correct listing names the club folder; a refused login, a
    // missing folder and any other page do not.
    if (a.status != 207 || !m_SReturn.contains(QLatin1String("KFVFR_")))
        throw AppError(QStringLiteral("Benutzer oder Passwort ist nicht korrekt "));
    // The reply is parsed completely before the first name is appended, so a parse error leaves
    // the caller's list unchanged.
    for (const TWDResource& r : PropfindAuswerten(m_SReturn)) {
        // '/dav/KFVFR_1/a.pdf' gives 'A.PDF'; an href without a slash is taken whole.
        const qsizetype p = r.Href.lastIndexOf(u'/');
        QString name = p < 0 ? r.Href : r.Href.mid(p + 1);
        // Only a to z are raised, by 32 code points ('a' 97 to 'A' 65). Percent escapes stay
        // encoded, with their hex letters raised too: '%c3' becomes '%C3'.
        for (QChar& c : name)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
        aStringList << name;
    }
}

// A refusal by the store gives false; an unreadable local file or a missing answer raises.
bool TKVR_WebDAVClient::UploadFile(const QString& LocalFile, const QString& RemoteFile)
{
    QFile f(LocalFile);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2").arg(LocalFile, f.errorString()));
    const Antwort a = Anfrage("PUT", RemoteFile, &f, nullptr);
    // A new file answers 201, a replaced one 200 or 204.
    return a.status == 200 || a.status == 201 || a.status == 204;
}

void TKVR_WebDAVClient::DownloadFile(const QString& RemoteFile, const QString& LocalFile)
{
    // An earlier copy goes before the request is sent, so it is gone even if the download then
    // fails.
    if (QFile::exists(LocalFile))
        QFile::remove(LocalFile);
    QFile f(LocalFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QStringLiteral("Die Datei „%1“ kann nicht angelegt werden: %2").arg(LocalFile, f.errorString()));
    Antwort a;
    // The file already exists when the request starts; without this handler a failed request would
    // leave an empty or partial one behind.
    try {
        a = Anfrage("GET", RemoteFile, nullptr, &f);
    } catch (...) {
        f.close();
        f.remove();
        throw;
    }
    f.close();
    // An error page is no document.
    if (a.status < 200 || a.status > 299) {
        f.remove();
        throw AppError(QStringLiteral("Der Onlinespeicher hat die Datei nicht geliefert (Status %1).").arg(a.status));
    }
}

// The status is not judged here: a refusal such as 404 shows only in m_iStatus, and only a request
// that fails altogether raises.
void TKVR_WebDAVClient::WebDAV_DeleteFile(const QString& AURL)
{
    m_SReturn = QString::fromUtf8(Anfrage("DELETE", AURL, nullptr, nullptr).body);
}

// As with deleting, the caller reads m_iStatus to learn the outcome; 201 means the folder was
// created.
void TKVR_WebDAVClient::MakeDir(const QString& AURL)
{
    m_SReturn = QString::fromUtf8(Anfrage("MKCOL", AURL, nullptr, nullptr).body);
}
