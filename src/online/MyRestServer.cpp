/*
 * Sends the program's requests to the online-mode server, waits out temporary refusals, and turns
 * failures into German messages. A request runs through Execute, which takes over the session id,
 * repeats after 429 or 503, and records what went wrong in one program-wide slot. Collector
 * objects on the stack raise depth counters that decide which kinds of failure enter that slot and
 * whether the transport shows a message itself. Connected builds on this: it tests the current
 * host, retries with a new session, moves to another pool host, and leaves the wording of a final
 * failure to failed.
 */
#include "online/MyRestServer.h"

#include "data/Unit_DataCon.h"
#include "online/ServerProtokoll.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Meldungen.h"

#include <QUrl>
#include <algorithm>

namespace myrestserver_detail {

QByteArray sitzungAusAntwort(const HttpReply& r)
{
    for (const QByteArray& teil : r.header("Pragma").split(',')) {
        const QByteArray t = teil.trimmed();
        if (t.startsWith(server_protokoll::kSitzungsPraefix))
            return t.mid(static_cast<qsizetype>(qstrlen(server_protokoll::kSitzungsPraefix)));
    }
    return QByteArray();
}

bool gleicherHost(const TMyHost& h, const TDSRestConnection& c)
{
    return h.Host.compare(c.Host, Qt::CaseInsensitive) == 0 && h.Port == c.Port
        && h.Protocol.compare(c.Protocol, Qt::CaseInsensitive) == 0;
}

// The slot is shared by all connections of the program, and a later refusal for a while overwrites
// what is in it.
ServerAbweisung& abweisung()
{
    static ServerAbweisung a;
    return a;
}

// A depth rather than a flag, because collectors nest: the end of an inner one must not switch off
// the outer one.
int& sammler()
{
    static int tiefe = 0;
    return tiefe;
}

int& unerreichbarSammler()
{
    static int tiefe = 0;
    return tiefe;
}

int& fehlerSammler()
{
    static int tiefe = 0;
    return tiefe;
}

// The status alone does not tell: a server that gave no answer is kept with status 0 and is
// recognised by its flag.
bool nichtsBehalten()
{
    const ServerAbweisung& a = abweisung();
    return a.status == 0 && !a.unerreichbar && !a.fehler;
}

// No answer from the server at all, as opposed to an answer that refuses.
bool keineAntwort(HttpFailure f)
{
    // TLS faults and HttpFailure::Other map to Keiner as well, so they do not count as a missing
    // answer.
    return ServerAusfallArt(f) != ServerAusfall::Keiner;
}

bool voruebergehendAbgewiesen(const HttpReply& r)
{
    return r.failure == HttpFailure::Status && (r.status == 429 || r.status == 503);
}

// A fault of the server, or of a proxy in front of it (502, 504): it says
// nothing about the request's data; other error statuses refuse the request.
bool fehlerAntwort(const HttpReply& r)
{
    return r.failure == HttpFailure::Status && r.status >= 500 && !voruebergehendAbgewiesen(r);
}

// The server's own text of an answer; empty where it sent none (a proxy's page).
QString eigenerText(const HttpReply& r)
{
    QString text;
    QString fehler;
    const server_protokoll::Antwort a = server_protokoll::textLesen(r.body, text, fehler);
    if (a == server_protokoll::Antwort::Fehler)
        return fehler;
    if (a == server_protokoll::Antwort::Ergebnis)
        return text;
    return QString();
}

// The wait the answer names (Retry-After in seconds); a refusal that names
// none is tried again after a short while.
int wartezeitSekunden(const HttpReply& r)
{
    bool ok = false;
    const int sekunden = r.header("Retry-After").trimmed().toInt(&ok);
    // "Retry-After: 0" becomes 1 second, so a repetition is never immediate. A missing or negative
    // value, or the date form of the header, gives 10.
    return ok && sekunden >= 0 ? std::max(sekunden, 1) : 10;
}

QString sekundenText(int sekunden)
{
    return sekunden == 1 ? QStringLiteral("1 Sekunde") : QStringLiteral("%1 Sekunden").arg(sekunden);
}

// The wait the server asked for, in the processing-status list: the
// server's words, then a count-down line at least every ten seconds (each
// line lets the window repaint). The busy page steps aside for it, and the
// panel that was shown before comes back afterwards.
void wartenZeigen(const QString& grund, int sekunden)
{
    // Without the two windows the wait itself still takes place, just without display.
    const bool anzeigen = Frame_Sys_Meldungen && Form_DataCon;
    // The panel, its opacity and the busy page's state are read before the calls below, which
    // change what is shown.
    QWidget* const panelVorher = SignalPanel;
    const double deckkraftVorher = SignalDeckkraft;
    const bool geduldVorher = anzeigen && Form_DataCon->GeduldAngezeigt();
    if (geduldVorher)
        Form_DataCon->CallSubroutine(10000);
    if (anzeigen)
        Frame_Sys_Meldungen->Verarbeitungsstatus_schreiben(grund, false);
    // For 25 seconds the lines say 25, then "noch" 15, then "noch" 5, and the waits are 10, 10 and
    // 5 seconds.
    for (int rest = sekunden; rest > 0; rest -= 10) {
        if (anzeigen)
            Frame_Sys_Meldungen->Verarbeitungsstatus_schreiben(
                QStringLiteral("Das Programm wartet %1 auf den Server und versucht es dann erneut...")
                    .arg(rest == sekunden ? sekundenText(rest) : QStringLiteral("noch ") + sekundenText(rest)),
                false);
        seams().wait(std::min(rest, 10) * 1000);
    }
    // Nothing has to be restored when the status list was itself the panel shown before.
    if (anzeigen && panelVorher != Frame_Sys_Meldungen->Rect_Verarbeitungsstatus)
        RechteckSignalSenden(panelVorher, deckkraftVorher);
    if (geduldVorher)
        Form_DataCon->CallSubroutine(10001);
}

// The server's own text of a refusal; its status where it sent none.
QString abweisungsText(const HttpReply& r)
{
    const QString text = eigenerText(r);
    if (!text.isEmpty())
        return text;
    return QStringLiteral("Der Server nimmt gerade keine Anfragen an (HTTP-Status %1). Bitte versuchen Sie es in "
                          "einigen Minuten erneut.")
        .arg(r.status);
}

} // namespace myrestserver_detail

const ServerAbweisung& LetzteServerAbweisung()
{
    return myrestserver_detail::abweisung();
}

ServerAbweisung ServerAbweisungNehmen()
{
    // Copied before the slot is reset, since abweisung() hands out a reference to the slot itself.
    ServerAbweisung a = myrestserver_detail::abweisung();
    myrestserver_detail::abweisung() = ServerAbweisung();
    return a;
}

void ServerAbweisungErsetzen(const ServerAbweisung& abweisung)
{
    myrestserver_detail::abweisung() = abweisung;
}

void ServerFehlerSammeln(int status, const QString& grund)
{
    namespace d = myrestserver_detail;
    // Both conditions matter: without a collector for errors nobody would fetch the entry, and an
    // earlier entry is the cause that must survive.
    if (d::fehlerSammler() == 0 || !d::nichtsBehalten())
        return;
    ServerAbweisung a;
    a.status = status;
    a.fehler = true;
    a.fehlergrund = grund;
    // The text is ready to show with a general wording. The bare reason stays in fehlergrund, so a
    // caller can build the sentence again with its own object.
    a.text = ServerFehlerText(a, QStringLiteral("die Anfrage"));
    d::abweisung() = a;
}

QString ServerFehlerText(const ServerAbweisung& abweisung, const QString& was)
{
    // The reason brings its own colon and quotation marks and then ends the sentence; the full
    // stop is added just where there is none. Status 502 without a reason ends in "(HTTP-Status
    // 502)."
    const QString grund = abweisung.fehlergrund.isEmpty()
        ? QString()
        : QStringLiteral(": „") + abweisung.fehlergrund + QStringLiteral("“");
    // An answer that came with a success status but cannot be read.
    if (abweisung.status < 400)
        return QStringLiteral("Die Antwort des Servers auf ") + was + QStringLiteral(" ließ sich nicht lesen")
            + (grund.isEmpty() ? QStringLiteral(".") : grund);
    return QStringLiteral("Der Server hat ") + was
        + QStringLiteral(" mit einem Fehler beantwortet (HTTP-Status %1)").arg(abweisung.status)
        + (grund.isEmpty() ? QStringLiteral(".") : grund);
}

// The caller's state is read in the initialiser list, before the body raises the counters and
// empties the slot. Read afterwards, this collector would take itself for its caller and the
// caller's entry would be lost.
ServerAbweisungenSammeln::ServerAbweisungenSammeln(bool unerreichbar, bool fehler)
    : m_unerreichbar(unerreichbar),
      m_fehler(fehler),
      m_aufruferSammelt(myrestserver_detail::sammler() > 0),
      m_aufruferUnerreichbar(myrestserver_detail::unerreichbarSammler() > 0),
      m_aufruferFehler(myrestserver_detail::fehlerSammler() > 0),
      m_aufruferHielt(myrestserver_detail::abweisung())
{
    ++myrestserver_detail::sammler();
    myrestserver_detail::abweisung() = ServerAbweisung();
    if (m_unerreichbar)
        ++myrestserver_detail::unerreichbarSammler();
    if (m_fehler)
        ++myrestserver_detail::fehlerSammler();
}

ServerAbweisungenSammeln::~ServerAbweisungenSammeln()
{
    // The counters go down first, each under the same condition as in the constructor, so that
    // they return to the caller's depth.
    --myrestserver_detail::sammler();
    if (m_unerreichbar)
        --myrestserver_detail::unerreichbarSammler();
    if (m_fehler)
        --myrestserver_detail::fehlerSammler();
    // What this step left is its caller's news; where it left nothing, the
    // caller holds again what it held before the step.
    if (m_aufruferSammelt && myrestserver_detail::nichtsBehalten())
        myrestserver_detail::abweisung() = m_aufruferHielt;
}

ServerAbweisungenUebergehen::ServerAbweisungenUebergehen() : m_vorher(myrestserver_detail::abweisung()) {}

ServerAbweisungenUebergehen::~ServerAbweisungenUebergehen()
{
    // Without a collector the slot is not put back, and what the step's requests met stays
    // readable through LetzteServerAbweisung.
    if (myrestserver_detail::sammler() > 0)
        myrestserver_detail::abweisung() = m_vorher;
}

bool ServerAbweisungGesammelt()
{
    return myrestserver_detail::sammler() > 0 && !myrestserver_detail::nichtsBehalten();
}

// Picks the caller's flag by the kind of the entry: error answer, missing answer, or otherwise a
// refusal for a while.
bool ServerAbweisungenSammeln::gemeldet() const
{
    if (!ServerAbweisungGesammelt())
        return false;
    const ServerAbweisung& a = myrestserver_detail::abweisung();
    // A caller that does not collect this kind would take it for its own
    // step's verdict: it is told here.
    const bool aufruferSagtEs =
        a.fehler ? m_aufruferFehler : a.unerreichbar ? m_aufruferUnerreichbar : m_aufruferSammelt;
    if (!aufruferSagtEs)
        messages().showMessage(ServerAbweisungNehmen().text);
    return true;
}

// Sorts by whether the host was reached: a refused or closed connection means its server is not
// answering, while a failed name lookup, route or time limit points to the network. Everything
// else, a TLS fault or an HTTP error status included, is Keiner.
ServerAusfall ServerAusfallArt(HttpFailure failure)
{
    switch (failure) {
    case HttpFailure::Refused:
    case HttpFailure::Closed:
        return ServerAusfall::ServerAntwortetNicht;
    case HttpFailure::HostNotFound:
    case HttpFailure::Unreachable:
    case HttpFailure::Timeout:
        return ServerAusfall::NetzFehlt;
    default:
        return ServerAusfall::Keiner;
    }
}

QString ServerAusfallText(ServerAusfall ausfall)
{
    switch (ausfall) {
    case ServerAusfall::ServerAntwortetNicht:
        return QStringLiteral("Der Server antwortet nicht. Möglicherweise wird er gerade beendet, neu gestartet oder "
                              "gewartet.");
    case ServerAusfall::NetzFehlt:
        return QStringLiteral("Der Server ist nicht erreichbar. Bitte prüfen Sie Ihren Internetzugang.");
    case ServerAusfall::Keiner:
        break;
    }
    return QString();
}

// ---- TDSRestConnection

HttpReply TDSRestConnection::Execute(const QByteArray& method, const QByteArray& path, const QByteArray& body)
{
    HttpReply r;
    LetzterAusfall = ServerAusfall::Keiner;
    // Without a host nothing is sent. Refused gives the text the number 12029 in FehlerText, while
    // LetzterAusfall stays Keiner because no server was tried.
    if (Host.trimmed().isEmpty()) {
        r.failure = HttpFailure::Refused;
        r.error = QStringLiteral("Es ist kein Server eingerichtet.");
        return r;
    }
    if (Protocol.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        r.failure = HttpFailure::Other;
        r.error = QStringLiteral("Der Server wird nur verschlüsselt (https) angesprochen.");
        return r;
    }
    HttpFetcher::Request anfrage;
    anfrage.method = method;
    // StrictMode rejects a badly encoded path instead of repairing it, so the path must arrive
    // percent-encoded.
    anfrage.url = QUrl::fromEncoded(QStringLiteral("https://%1:%2").arg(Host).arg(Port).toUtf8() + path,
                                    QUrl::StrictMode);
    anfrage.timeoutMs = ZeitlimitMs;
    anfrage.body = body;
    QByteArray zugang = (UserName + u':' + Password).toUtf8();
    anfrage.headers << qMakePair(QByteArray("Authorization"), "Basic " + zugang.toBase64());
    // The plain "user:password" bytes are overwritten as soon as the header holds their encoded
    // form.
    zugang.fill('\0');
    if (!SessionID.isEmpty())
        anfrage.headers << qMakePair(QByteArray("Pragma"), server_protokoll::kSitzungsPraefix + SessionID);
    if (!Connection.isEmpty())
        anfrage.headers << qMakePair(QByteArray("Connection"), Connection);
    namespace d = myrestserver_detail;
    // The last refusal of this request, while it is being waited out.
    ServerAbweisung abgewiesen;
    int gewartet = 0;
    // Leaves at the first answer that is no refusal for a while, or when the limits for waiting
    // are used up. Each pass sends the same prepared request.
    for (int wiederholt = 0;; ++wiederholt) {
        r = httpFetcher().send(anfrage);
        const QByteArray sitzung = d::sitzungAusAntwort(r);
        // An answer without an id leaves the running session alone.
        if (!sitzung.isEmpty())
            SessionID = sitzung;
        if (!d::voruebergehendAbgewiesen(r)) {
            // No answer after a refusal: that refusal says why (the server
            // said it was stopping, say).
            if (abgewiesen.status != 0 && d::keineAntwort(r.failure)) {
                // The refusal keeps its status and text, and the way the server then went away is
                // added to it.
                abgewiesen.ausfall = ServerAusfallArt(r.failure);
                d::abweisung() = abgewiesen;
            }
            break;
        }
        abgewiesen = ServerAbweisung{r.status, d::abweisungsText(r)};
        const int sekunden = d::wartezeitSekunden(r);
        // The coming wait is counted before it starts. With the default limits, answers asking for
        // 120 seconds are waited out twice (240), and the third would reach 360 and stops the
        // loop. At 10 seconds each the number of repetitions decides: five waits, six requests.
        if (!WartenAufServer || wiederholt >= WartenHoechstVersuche || gewartet + sekunden > WartenHoechstSekunden) {
            d::abweisung() = abgewiesen;
            break;
        }
        gewartet += sekunden;
        d::wartenZeigen(abgewiesen.text, sekunden);
    }
    LetzterAusfall = ServerAusfallArt(r.failure);
    LetzterStatus = r.status;
    // nichtsBehalten protects a refusal stored in the loop above: its text explains more than the
    // general sentence about a missing answer.
    if (d::unerreichbarSammler() > 0 && d::keineAntwort(r.failure) && d::nichtsBehalten())
        d::abweisung() = ServerAbweisung{0, ServerAusfallText(ServerAusfallArt(r.failure)), true,
                                         ServerAusfallArt(r.failure)};
    // 429 and 503 do not pass this test, as they were dealt with in the loop. Whether a collector
    // wants the error is decided in ServerFehlerSammeln.
    if (d::fehlerAntwort(r))
        ServerFehlerSammeln(r.status, d::eigenerText(r));
    return r;
}

// TMyRestServer::failed searches the texts for these numbers to choose its message, so a changed
// prefix has to be changed there too. For an HTTP error status the server's own error text comes
// first, and the fetcher's text serves where there is none.
QString TDSRestConnection::FehlerText(const HttpReply& reply)
{
    switch (reply.failure) {
    case HttpFailure::None:
        return QString();
    case HttpFailure::Refused:
        return QStringLiteral("12029: ") + reply.error;
    case HttpFailure::Closed:
        return QStringLiteral("12030: ") + reply.error;
    case HttpFailure::HostNotFound:
    case HttpFailure::Unreachable:
        return QStringLiteral("12007: ") + reply.error;
    case HttpFailure::Timeout:
        return QStringLiteral("12002: ") + reply.error;
    case HttpFailure::Tls:
        return QStringLiteral("12175: Das Zertifikat des Servers wird nicht anerkannt (") + reply.error
            + QStringLiteral(").");
    case HttpFailure::Status: {
        QString text;
        QString fehler;
        if (server_protokoll::textLesen(reply.body, text, fehler) == server_protokoll::Antwort::Fehler)
            return fehler;
        return reply.error;
    }
    case HttpFailure::Other:
        return reply.error;
    }
    return reply.error;
}

// A refusal that outlasted its waits raises the exception too, because its reply is not ok.
void TDSRestConnection::TestConnection()
{
    const HttpReply r = Execute("GET", server_protokoll::kPfadPlattform);
    if (!r.ok)
        throw AppError(FehlerText(r));
}

void TDSRestConnection::ResetHttp()
{
    httpFetcher().resetConnections();
}

// ---- TMyRestServer

TMyRestServer::TMyRestServer() = default;

TMyRestServer::~TMyRestServer()
{
    // Forgets the id on this side; no request is sent to end the session.
    m_restCon.SessionID.clear();
}

void TMyRestServer::setUserName(const QString& name)
{
    m_userName = name;
    // A session belongs to the user who opened it, so another name drops it, while setting the
    // same name again keeps it.
    if (m_restCon.UserName != name)
        m_restCon.SessionID.clear();
    m_restCon.UserName = name;
}

void TMyRestServer::setPassword(const QString& password)
{
    m_password = password;
    m_restCon.Password = password;
}

// Host and protocol are compared without regard to case, so "Example" and "example" on the same
// port are one entry. Until a connection has succeeded, each call draws the host to use afresh
// from the whole pool, also when the entry was a duplicate.
void TMyRestServer::addConnection(const QString& host, int port, const QString& protocol)
{
    const QString p = protocol.isEmpty() ? QStringLiteral("https") : protocol;
    bool vorhanden = false;
    for (const TMyHost& h : m_pool)
        if (h.Host.compare(host, Qt::CaseInsensitive) == 0 && h.Protocol.compare(p, Qt::CaseInsensitive) == 0
            && h.Port == port)
            vorhanden = true;
    if (!vorhanden)
        m_pool << TMyHost{host, port, p};
    if (!m_connected && !m_pool.isEmpty()) {
        // The drawn number has to lie below the pool size, which the check above ensures is at
        // least 1.
        const TMyHost& h = m_pool[static_cast<qsizetype>(randomBelow(static_cast<quint32>(m_pool.size())))];
        m_restCon.Host = h.Host;
        m_restCon.Protocol = h.Protocol;
        m_restCon.Port = h.Port;
    }
}

// The attempts go from cheap to drastic: the current host as it stands, the same host with a new
// session, then another host. False comes with a text in errorText, except for missing
// credentials, which are reported before that text is cleared.
bool TMyRestServer::Connected()
{
    if (m_credentialsRequired && (m_userName.isEmpty() || m_password.isEmpty())) {
        messages().showMessage(
            QStringLiteral("Benutzername und Passwort müssen einen Wert enthalten. Bitte nochmals versuchen."));
        return false;
    }
    m_errorText.clear();
    // A failure of the first attempt that a retry below overcomes is no
    // failure of the caller's step: what was collected before it comes back.
    const ServerAbweisung vorher = myrestserver_detail::abweisung();
    const HttpReply erster = m_restCon.Execute("GET", server_protokoll::kPfadPlattform);
    if (erster.ok) {
        m_connected = true;
        return true;
    }
    QString fehler = TDSRestConnection::FehlerText(erster);
    // A refusal for a while (already waited out) leaves the session as it
    // is: without it the next request would be a login, which the server
    // may be slowing down.
    const bool abgewiesen = myrestserver_detail::voruebergehendAbgewiesen(erster);
    if (m_connected && !abgewiesen) {
        // It worked before: a new session may be all it takes.
        m_restCon.SessionID.clear();
        m_restCon.Connection = "Keep-Alive";
        try {
            m_restCon.TestConnection();
            myrestserver_detail::abweisung() = vorher;
            return true;
        } catch (const AppError& e) {
            // The newer failure replaces the first one, so failed words the state after the retry.
            fehler = e.text();
        }
    }
    for (const TMyHost& h : m_pool) {
        // The current host has just failed and is passed over. The first differing entry ends the
        // search: if its test succeeds the method returns true, and if not, the AppError leaves
        // the method with the connection already set to the new host.
        if (myrestserver_detail::gleicherHost(h, m_restCon))
            continue;
        m_restCon.Host = h.Host;
        m_restCon.Protocol = h.Protocol;
        m_restCon.Port = h.Port;
        m_restCon.SessionID.clear();
        m_restCon.Connection = "Keep-Alive";
        m_restCon.TestConnection();
        myrestserver_detail::abweisung() = vorher;
        return true;
    }
    // Prepares the next call to start with a new login over fresh connections. After a refusal for
    // a while the session and the open connections are kept.
    if (!abgewiesen) {
        m_restCon.SessionID.clear();
        m_restCon.Connection = "Keep-Alive";
        m_restCon.ResetHttp();
    }
    failed(fehler);
    return false;
}

// The order of the tests carries meaning. The server's own words come first, then the numbers with
// a message of their own, then the general "120" and "121", which would otherwise swallow 12029,
// 12030 and 12007. A timeout (12002) or certificate fault (12175) ends up in that general branch.
// What is left is shown as it is after an earlier success, and otherwise taken for a failed login.
void TMyRestServer::failed(const QString& failure)
{
    QString text;
    // The server said itself why (busy, logins slowed down): its words, not a guess.
    if (LetzteServerAbweisung().status != 0 && failure == LetzteServerAbweisung().text)
        text = failure;
    else if (failure.contains(QLatin1String("12029")))
        text = QStringLiteral("Der Server ist momentan nicht erreichbar! Möglicherweise wird er gewartet.\n\r"
                              "Bitte versuchen Sie es später noch einmal");
    else if (failure.contains(QLatin1String("12030")))
        // Only https is spoken, so no setting of the protocol is to blame:
        // a connection closed by the server is a server that stops.
        text = QStringLiteral("Der Server ist Ereichbar aber die Verbindung wurde unterbrochen.\n\r")
            + ServerAusfallText(ServerAusfall::ServerAntwortetNicht) + QStringLiteral(" Bitte versuchen Sie es später "
                                                                                     "noch einmal");
    else if (failure.contains(QLatin1String("12007")))
        text = QStringLiteral("Die Verbindung zum Server ist fehlgeschlagen!\n\r"
                              "Bitte überprüfen Sie Ihre Internetverbindung");
    else if (failure.contains(QLatin1String("120")) || failure.contains(QLatin1String("121")))
        text = QStringLiteral("Die Verbindung zum Server ist fehlgeschlagen!\n\r") + failure;
    else if (m_connected)
        text = failure;
    else
        text = QStringLiteral("Die Anmeldung zum Server ist fehlgeschlagen!\n\r"
                              "Überprüfen Sie Benutzername und Passwort");
    setErrorMessage(text);
}

// The text is stored in any case, so errorText can be read even when no window appears. The
// message is held back while a collector has an entry, because the collecting caller reports it.
void TMyRestServer::setErrorMessage(const QString& text)
{
    m_errorText = text;
    if (m_showErrors && !ServerAbweisungGesammelt())
        messages().showMessage(text);
}

void TMyRestServer::ProxySettings(const QString& host, const QString& port, const QString& user,
                                  const QString& password)
{
    // Two empty values mean no change: proxy settings made earlier stay in force.
    if (host.isEmpty() && port.isEmpty())
        return;
    m_restCon.ProxyHost = host;
    if (!port.isEmpty() && port.back().isDigit()) {
        m_restCon.ProxyPort = port.toInt();
        m_restCon.ProxyUsername = user;
        m_restCon.ProxyPassword = password;
    } else {
        setErrorMessage(QStringLiteral("Proxy-Port ist keine Ziffer"));
    }
}

// Takes over the proxy, the target host and the credentials. The session id is left out, so the
// two objects do not share a session, and the host pool and the waiting limits also stay this
// object's own.
void TMyRestServer::CloneConnectionSettings(const TMyRestServer& other)
{
    const TDSRestConnection& o = other.m_restCon;
    m_restCon.ProxyHost = o.ProxyHost;
    m_restCon.ProxyPort = o.ProxyPort;
    m_restCon.ProxyUsername = o.ProxyUsername;
    m_restCon.ProxyPassword = o.ProxyPassword;
    m_restCon.Protocol = o.Protocol;
    m_restCon.Host = o.Host;
    m_restCon.Port = o.Port;
    m_restCon.UserName = o.UserName;
    m_restCon.Password = o.Password;
}
