#include "Http.h"

#include "Faeden.h"
#include "Protokoll.h"
#include "online/ServerProtokoll.h"

#include <QPointer>
#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <cstring>
#include <new>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace http_detail {

constexpr qint64 kKopfHoechst = 64 * 1024;        // request line and header fields together
constexpr int kKopfzeilenHoechst = 100;
constexpr qint64 kLesepuffer = 256 * 1024;        // what a socket holds unread; the rest waits in the kernel
constexpr qint64 kSchreibStueck = 256 * 1024;     // what a socket holds unsent
// After a refusal the rest of the request is read and dropped while it
// moves on by the least rate within each such window: a client that sends
// its whole request before it reads would otherwise meet a reset instead
// of the answer.
constexpr int kVerwerfenMs = 2000;
constexpr qint64 kVerwerfenMindest = 16 * 1024 * 1024;  // of a request whose length is not known
constexpr int kSchliessenMs = 5000;

QHostAddress normal(const QHostAddress& a)
{
    bool v4 = false;
    const quint32 zahl = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(zahl) : a;
}

// A request refused before it reached a worker for want of memory: nothing
// of it was stored.
const QString& ausgelastet()
{
    static const QString t = QStringLiteral(
        "Der Server ist gerade ausgelastet. Bitte versuchen Sie es in einigen Minuten erneut. Es wurde nichts "
        "gespeichert.");
    return t;
}

HttpAntwort fehler(int status, const QString& text)
{
    return {status, server_protokoll::fehler(text), {}, {}};
}

// The log line of an answer that refuses or reports a fault.
void protokollieren(const QHostAddress& adresse, const QByteArray& aufruf, const HttpAntwort& a)
{
    if (a.status < 400)
        return;
    QString text = a.protokoll;
    if (text.isEmpty()) {
        QString fehlertext;
        if (server_protokoll::textLesen(a.daten, text, fehlertext) == server_protokoll::Antwort::Fehler)
            text = fehlertext;
    }
    protokollZeile(adresse, aufruf, a.status, a.verein, text);
}

bool token(const QByteArray& t)
{
    if (t.isEmpty())
        return false;
    for (const char c : t) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || std::strchr("()<>@,;:\\\"/[]?={}", c))
            return false;
    }
    return true;
}

bool nurZiffern(const QByteArray& t)
{
    if (t.isEmpty() || t.size() > 15)
        return false;
    for (const char c : t)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace http_detail

QString beendetText(bool post)
{
    return post ? QStringLiteral("Der Server wird gerade beendet oder neu gestartet. Es wurde nichts gespeichert. Bitte "
                                 "versuchen Sie es in einigen Minuten erneut.")
                : QStringLiteral("Der Server wird gerade beendet oder neu gestartet. Bitte versuchen Sie es in "
                                 "einigen Minuten erneut.");
}

QString adresseMitPort(const QString& adresse, quint16 port)
{
    const bool v6 = QHostAddress(adresse).protocol() == QAbstractSocket::IPv6Protocol;
    return (v6 ? u'[' + adresse + u']' : adresse) + u':' + QString::number(port);
}

QString hoerFehler(const QString& adresse, quint16 port, QAbstractSocket::SocketError fehler,
                  const QString& systemText, const QString& programm)
{
    const QString wo = QStringLiteral("Der Server kann nicht auf %1 hören: ").arg(adresseMitPort(adresse, port));
    if (QHostAddress(adresse).isNull())
        return wo
            + QStringLiteral("„%1“ ist keine IP-Adresse. Tragen Sie in [Dienst] Adresse eine Adresse dieses Rechners "
                             "ein (0.0.0.0 für alle).")
                  .arg(adresse);
    switch (fehler) {
    case QAbstractSocket::SocketAccessError:
        // Linux keeps the ports below 1024 for processes with this capability.
        if (port < 1024)
            return wo
                + QStringLiteral("Einen Port unter 1024 darf nur ein Prozess mit der Berechtigung "
                                 "CAP_NET_BIND_SERVICE öffnen, und der Server hat sie nicht. Als Dienst gibt sie ihm "
                                 "die systemd-Unit (AmbientCapabilities=CAP_NET_BIND_SERVICE), von Hand gestartet das "
                                 "Programm selbst (setcap cap_net_bind_service=+ep %1); siehe server/README.md.")
                      .arg(programm);
        return wo + QStringLiteral("Das Betriebssystem verweigert dem Server diese Adresse.");
    case QAbstractSocket::AddressInUseError:
        return wo
            + QStringLiteral("Die Adresse ist schon belegt: ein anderes Programm (oder ein zweiter kvr_server) hört "
                             "dort bereits. Welches, zeigt „ss -ltnp 'sport = :%1'“.")
                  .arg(port);
    case QAbstractSocket::SocketAddressNotAvailableError:
        return wo
            + QStringLiteral("Die Adresse %1 gehört keiner Netzwerkschnittstelle dieses Rechners. Tragen Sie in "
                             "[Dienst] Adresse eine Adresse dieses Rechners ein (0.0.0.0 für alle).")
                  .arg(adresse);
    case QAbstractSocket::UnsupportedSocketOperationError:
        return wo + QStringLiteral("Diese Art von Adresse (IPv4 oder IPv6) unterstützt dieser Rechner nicht.");
    case QAbstractSocket::SocketResourceError:
        return wo
            + QStringLiteral("Dem Betriebssystem fehlen die Mittel für eine weitere Verbindung (zu viele offene "
                             "Dateien?).");
    default:
        return wo + QStringLiteral("Das Betriebssystem meldet „%1“.").arg(systemText);
    }
}

QByteArray httpStatusText(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 417: return "Expectation Failed";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
    }
}

// One client connection: TLS handshake, then requests one after another.
class HttpVerbindung : public QObject {
public:
    HttpVerbindung(HttpEmpfang& e, QObject* heim, QSslSocket* s, const QHostAddress& adresse);
    ~HttpVerbindung() override;
    void starten(const QSslConfiguration& tls);
    // The service ends (HttpEmpfang::anhalten, with hart: abbrechen).
    void ausklingen(bool hart);

private:
    enum class Phase { Handschlag, Leerlauf, Kopf, WartetSpeicher, Koerper, Bearbeitung, Senden, Verwerfen, Schliessen };
    using Felder = QList<QPair<QByteArray, QByteArray>>;

    void phase(Phase p, int ms);
    void lesen();
    void kopfLesen();
    void kopfAuswerten(const QByteArray& kopf);
    void speicherDa(Speicherbudget::AnteilPtr anteil);
    void koerperBeginnen(Speicherbudget::AnteilPtr anteil);
    void koerperLesen();
    void abgeben();
    void senden(HttpAntwort a);
    void weiterSenden();
    void fertig();
    void verwerfen();
    // Closes the connection once what was written has gone out.
    void schliessen();
    // Answers the request with a refusal and closes the connection;
    // ursache, when given, is what the log says instead of the text.
    void ablehnen(int status, const QString& text, const Felder& felder = {}, const QString& ursache = {},
                  qint64 verein = 0);
    void zeitAbgelaufen();
    void beenden();
    // Whether bytes of the client wait unread (in the socket or the kernel).
    bool angekommen() const;

    HttpEmpfang& m_e;
    const HttpEinstellungen& m_k;
    QSslSocket* m_s;
    QHostAddress m_adresse;
    QTimer m_uhr;
    Phase m_phase = Phase::Handschlag;

    QByteArray m_kopf;   // header bytes so far, and what followed the last header
    HttpAnfrage m_anfrage;
    QByteArray m_aufruf;   // the current request's name in the log
    qint64 m_laenge = 0;
    qint64 m_gelesen = 0;
    qint64 m_fenster = 0;   // bytes read or sent when the current window began
    bool m_weiter100 = false;
    bool m_schliessen = false;
    bool m_verwerfen = false;
    bool m_endet = false;   // the service ends: closed after the answer owed
    bool m_hart = false;    // ... and what is still owed has little time
    Speicherbudget::AnteilPtr m_inhaltSpeicher;

    QByteArray m_ausKopf;
    QByteArray m_ausDaten;
    qint64 m_ausPos = 0;
    qint64 m_gesendet = 0;
    Speicherbudget::AnteilPtr m_ausSpeicher;
    qint64 m_verworfen = 0;
    qint64 m_verwerfenRest = -1;    // what is still to come of a refused request; -1: not known
    qint64 m_verwerfenHoechst = 0;  // what is dropped at most before the connection closes
};

HttpVerbindung::HttpVerbindung(HttpEmpfang& e, QObject* heim, QSslSocket* s, const QHostAddress& adresse)
    : QObject(heim), m_e(e), m_k(e.einstellungen()), m_s(s), m_adresse(adresse)
{
    s->setParent(this);
    s->setReadBufferSize(http_detail::kLesepuffer);
    m_uhr.setSingleShot(true);
    connect(&m_uhr, &QTimer::timeout, this, [this] { zeitAbgelaufen(); });
    connect(s, &QSslSocket::encrypted, this, [this] {
        phase(Phase::Leerlauf, m_k.kopfMs);
        lesen();
    });
    connect(s, &QSslSocket::readyRead, this, [this] { lesen(); });
    connect(s, &QSslSocket::encryptedBytesWritten, this, [this](qint64 n) {
        m_gesendet += n;
        if (m_phase == Phase::Senden)
            weiterSenden();
    });
    connect(s, &QSslSocket::bytesWritten, this, [this] {
        if (m_phase == Phase::Senden)
            weiterSenden();
    });
    connect(s, &QSslSocket::disconnected, this, [this] { deleteLater(); });
    connect(s, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // A client that went, a broken handshake: nobody to answer any more.
        beenden();
    });
}

HttpVerbindung::~HttpVerbindung()
{
    HttpEmpfang* e = &m_e;
    QMetaObject::invokeMethod(e, [e, a = m_adresse] { e->abgemeldet(a); }, Qt::QueuedConnection);
}

void HttpVerbindung::starten(const QSslConfiguration& tls)
{
    m_s->setSslConfiguration(tls);
    phase(Phase::Handschlag, m_k.handschlagMs);
    m_s->startServerEncryption();
}

void HttpVerbindung::phase(Phase p, int ms)
{
    m_phase = p;
    if (ms > 0)
        m_uhr.start(ms);
    else
        m_uhr.stop();
}

void HttpVerbindung::beenden()
{
    m_uhr.stop();
    m_phase = Phase::Schliessen;
    m_s->abort();
    deleteLater();
}

void HttpVerbindung::ausklingen(bool hart)
{
    // A client that went owes nothing and is owed nothing; it goes already.
    if (m_s->state() != QAbstractSocket::ConnectedState)
        return;
    m_endet = true;
    m_hart = m_hart || hart;
    m_schliessen = true;
    switch (m_phase) {
    case Phase::Handschlag:
        beenden();
        return;
    case Phase::Leerlauf:
        // Nothing asked: the connection goes without an answer. A request
        // the client sent before the end, which this thread has not read
        // yet, is one coming in.
        if (!angekommen()) {
            schliessen();
            return;
        }
        [[fallthrough]];
    case Phase::Kopf:
    case Phase::WartetSpeicher:
    case Phase::Koerper:
        // A request coming in is read to its end and served, unless the
        // end of the service cannot wait for it any more. A body comes
        // only with a post; a header not yet whole stored nothing either.
        if (hart)
            ablehnen(503, beendetText(true), {}, {}, m_e.bearbeiter().verein(m_anfrage.autorisierung));
        return;
    case Phase::Senden:
        if (hart)
            beenden();
        return;
    case Phase::Verwerfen:
        // The refusal is out; what follows of its request is dropped
        // until the end of the service cannot wait for it any more.
        if (hart)
            schliessen();
        return;
    case Phase::Bearbeitung:
        // The workers answer it; the answer then has little time.
    case Phase::Schliessen:
        // This ends by its own short time limit.
        return;
    }
}

bool HttpVerbindung::angekommen() const
{
    if (m_s->bytesAvailable() > 0 || m_s->encryptedBytesAvailable() > 0)
        return true;
    int imKern = 0;
    return ::ioctl(static_cast<int>(m_s->socketDescriptor()), FIONREAD, &imKern) == 0 && imKern > 0;
}

void HttpVerbindung::zeitAbgelaufen()
{
    switch (m_phase) {
    case Phase::Handschlag:
    case Phase::Schliessen:
        beenden();
        return;
    case Phase::Leerlauf:
        // Nothing asked: the connection goes without an answer.
        schliessen();
        return;
    case Phase::Verwerfen: {
        // The rest of a refused request is read while it comes; once it
        // stops coming (the request is whole, or the client stalls), the
        // connection closes. While the service ends without waiting for
        // it, after one window.
        const qint64 noetig = std::max<qint64>(1, m_k.mindestrateBytes * http_detail::kVerwerfenMs / 1000);
        if (m_hart || m_verworfen - m_fenster < noetig) {
            schliessen();
            return;
        }
        m_fenster = m_verworfen;
        m_uhr.start(http_detail::kVerwerfenMs);
        return;
    }
    case Phase::Kopf:
        ablehnen(408, QStringLiteral("Die Anfrage kam nicht rechtzeitig beim Server an."));
        return;
    case Phase::Koerper:
    case Phase::Senden: {
        if (m_phase == Phase::Senden && m_hart) {
            beenden();
            return;
        }
        // A body or an answer must move on by the least rate within each window.
        const qint64 stand = m_phase == Phase::Koerper ? m_gelesen : m_gesendet;
        const qint64 noetig = std::max<qint64>(1, m_k.mindestrateBytes * m_k.koerperMs / 1000);
        if (stand - m_fenster < noetig) {
            if (m_phase == Phase::Koerper)
                ablehnen(408, QStringLiteral("Die Daten kamen nicht rechtzeitig beim Server an. Es wurde nichts "
                                             "gespeichert."));
            else
                beenden();
            return;
        }
        m_fenster = stand;
        m_uhr.start(m_k.koerperMs);
        return;
    }
    case Phase::WartetSpeicher:
    case Phase::Bearbeitung:
        return;
    }
}

void HttpVerbindung::lesen()
{
    try {
        switch (m_phase) {
        case Phase::Leerlauf:
        case Phase::Kopf:
            kopfLesen();
            break;
        case Phase::Koerper:
            koerperLesen();
            break;
        case Phase::Verwerfen:
            verwerfen();
            break;
        default:
            // Anything further waits until the answer is out.
            break;
        }
    } catch (const std::bad_alloc&) {
        ablehnen(503, QStringLiteral("Der Server ist gerade ausgelastet. Bitte versuchen Sie es in einigen Minuten "
                                     "erneut."));
    } catch (const std::exception& e) {
        // One request never ends the server.
        ablehnen(500, QStringLiteral("Der Server konnte die Anfrage nicht bearbeiten."), {},
                 QString::fromLocal8Bit(e.what()));
    }
}

void HttpVerbindung::kopfLesen()
{
    namespace d = http_detail;
    for (;;) {
        const qint64 platz = d::kKopfHoechst + 4 - m_kopf.size();
        if (platz > 0 && m_s->bytesAvailable() > 0)
            m_kopf += m_s->read(std::min(platz, m_s->bytesAvailable()));
        if (m_kopf.isEmpty())
            return;
        if (m_phase == Phase::Leerlauf)
            phase(Phase::Kopf, m_k.kopfMs);
        // Blank lines before a request are allowed.
        while (m_kopf.startsWith("\r\n"))
            m_kopf.remove(0, 2);
        const qsizetype ende = m_kopf.indexOf("\r\n\r\n");
        if (ende < 0) {
            if (m_kopf.size() >= d::kKopfHoechst + 4)
                ablehnen(431, QStringLiteral("Die Kopfzeilen der Anfrage sind zu lang."));
            else if (platz > 0 && m_s->bytesAvailable() > 0)
                continue;
            return;
        }
        const QByteArray kopf = m_kopf.left(ende);
        m_kopf.remove(0, ende + 4);
        kopfAuswerten(kopf);
        return;
    }
}

void HttpVerbindung::kopfAuswerten(const QByteArray& kopf)
{
    namespace d = http_detail;
    QList<QByteArray> zeilen;
    for (qsizetype von = 0;;) {
        const qsizetype bis = kopf.indexOf("\r\n", von);
        zeilen << kopf.mid(von, bis < 0 ? -1 : bis - von);
        if (bis < 0)
            break;
        von = bis + 2;
    }
    const QString fehlerhaft = QStringLiteral("Die Anfrage ist fehlerhaft.");
    const QList<QByteArray> start = zeilen.first().split(' ');
    if (start.size() != 3 || !d::token(start[0]) || !start[1].startsWith('/'))
        return ablehnen(400, fehlerhaft);
    m_aufruf = m_e.bearbeiter().aufruf(start[0], start[1]);
    const QByteArray& version = start[2];
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return version.startsWith("HTTP/") ? ablehnen(505, QStringLiteral("Diese HTTP-Version unterstützt der Server "
                                                                           "nicht."))
                                           : ablehnen(400, fehlerhaft);
    if (zeilen.size() - 1 > d::kKopfzeilenHoechst)
        return ablehnen(431, QStringLiteral("Die Kopfzeilen der Anfrage sind zu lang."));

    Felder felder;
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        const QByteArray& z = zeilen[i];
        const qsizetype doppelpunkt = z.indexOf(':');
        // No folded lines, no blank before the colon, no stray line ends.
        if (doppelpunkt <= 0 || !d::token(z.left(doppelpunkt)) || z.contains('\r') || z.contains('\n')
            || z.contains('\0'))
            return ablehnen(400, fehlerhaft);
        felder << qMakePair(z.left(doppelpunkt).toLower(), z.mid(doppelpunkt + 1).trimmed());
    }
    const auto alle = [&felder](const char* name) {
        QList<QByteArray> w;
        for (const auto& f : felder)
            if (f.first == name)
                w << f.second;
        return w;
    };

    const QList<QByteArray> host = alle("host");
    const QList<QByteArray> laengen = alle("content-length");
    const QList<QByteArray> autorisierung = alle("authorization");
    if ((version == "HTTP/1.1" && host.size() != 1) || host.size() > 1 || autorisierung.size() > 1)
        return ablehnen(400, fehlerhaft);
    if (!alle("transfer-encoding").isEmpty())
        return laengen.isEmpty() ? ablehnen(501, QStringLiteral("Diese Übertragungsart unterstützt der Server nicht."))
                                 : ablehnen(400, fehlerhaft);
    // Several lengths must agree; a list or anything but digits is refused.
    m_laenge = 0;
    for (const QByteArray& l : laengen) {
        if (!d::nurZiffern(l) || l != laengen.first())
            return ablehnen(400, fehlerhaft);
        m_laenge = l.toLongLong();
    }
    const QByteArray verbindung = alle("connection").join(',').toLower();
    m_schliessen = m_endet || verbindung.contains("close")
        || (version == "HTTP/1.0" && !verbindung.contains("keep-alive"));
    const QList<QByteArray> erwartung = alle("expect");
    m_weiter100 = false;
    for (const QByteArray& e : erwartung) {
        if (e.compare("100-continue", Qt::CaseInsensitive) != 0)
            return ablehnen(417, QStringLiteral("Die Erwartung der Anfrage kann der Server nicht erfüllen."));
        m_weiter100 = true;
    }

    const QByteArray& methode = start[0];
    if (methode != "GET" && methode != "POST")
        return ablehnen(405, QStringLiteral("Diese Art des Aufrufs ist nicht zulässig."),
                        {qMakePair(QByteArray("Allow"), QByteArray("GET, POST"))});
    QByteArray ziel = start[1];
    if (const qsizetype frage = ziel.indexOf('?'); frage >= 0)
        ziel.truncate(frage);
    const QUrl url = QUrl::fromEncoded(ziel, QUrl::StrictMode);
    if (!url.isValid())
        return ablehnen(400, fehlerhaft);

    m_anfrage = HttpAnfrage{};
    m_anfrage.methode = methode;
    m_anfrage.pfad = url.path(QUrl::FullyEncoded).toLatin1();
    m_anfrage.autorisierung = autorisierung.value(0);
    m_anfrage.pragma = alle("pragma").join(", ");
    m_anfrage.adresse = m_adresse;

    if (methode == "GET") {
        if (m_laenge > 0)
            return ablehnen(400, QStringLiteral("Eine Abfrage trägt keine Daten."));
        abgeben();
        return;
    }
    if (laengen.isEmpty())
        return ablehnen(411, QStringLiteral("Die Anfrage nennt die Länge ihrer Daten nicht."));
    if (m_laenge > m_k.inhaltHoechstBytes) {
        // The client may send the body all the same before it reads.
        m_verwerfenRest = std::max<qint64>(0, m_laenge - m_kopf.size());
        return ablehnen(413, QStringLiteral("Die Daten sind größer, als der Server annimmt (höchstens %1 MiB). Es "
                                            "wurde nichts gespeichert.")
                                 .arg(m_k.inhaltHoechstBytes / (1024 * 1024)));
    }
    const auto bedarf = static_cast<qint64>(std::ceil(static_cast<double>(m_laenge) * m_k.inhaltFaktor)) + 16 * 1024;
    if (auto anteil = m_e.budget().versuchen(bedarf)) {
        koerperBeginnen(std::move(anteil));
        return;
    }
    // The body waits, unread, until the memory for it is free.
    phase(Phase::WartetSpeicher, 0);
    QPointer<HttpVerbindung> selbst(this);
    m_e.budget().anstellen(bedarf, m_k.warteschlangeMs, parent(), QPointer<QObject>(this), [selbst](Speicherbudget::AnteilPtr anteil) {
        if (!selbst)
            return;
        selbst->speicherDa(std::move(anteil));
    });
}

void HttpVerbindung::speicherDa(Speicherbudget::AnteilPtr anteil)
{
    // A request refused meanwhile (the service ends) leaves the share.
    if (m_phase != Phase::WartetSpeicher)
        return;
    if (!anteil)
        return ablehnen(503, http_detail::ausgelastet());
    try {
        koerperBeginnen(std::move(anteil));
    } catch (const std::bad_alloc&) {
        ablehnen(503, http_detail::ausgelastet());
    } catch (const std::exception& e) {
        ablehnen(500, QStringLiteral("Der Server konnte die Anfrage nicht bearbeiten."), {},
                 QString::fromLocal8Bit(e.what()));
    }
}

void HttpVerbindung::koerperBeginnen(Speicherbudget::AnteilPtr anteil)
{
    m_anfrage.speicher = std::move(anteil);
    m_anfrage.inhalt = QByteArray(m_laenge, Qt::Uninitialized);
    m_gelesen = 0;
    m_fenster = 0;
    if (m_weiter100 && m_kopf.isEmpty())
        m_s->write("HTTP/1.1 100 Continue\r\n\r\n");
    phase(Phase::Koerper, m_k.koerperMs);
    koerperLesen();
}

void HttpVerbindung::koerperLesen()
{
    char* ziel = m_anfrage.inhalt.data();
    if (!m_kopf.isEmpty()) {
        const qint64 n = std::min<qint64>(m_kopf.size(), m_laenge - m_gelesen);
        std::memcpy(ziel + m_gelesen, m_kopf.constData(), static_cast<size_t>(n));
        m_kopf.remove(0, n);
        m_gelesen += n;
    }
    while (m_gelesen < m_laenge) {
        const qint64 n = m_s->read(ziel + m_gelesen, m_laenge - m_gelesen);
        if (n <= 0)
            break;
        m_gelesen += n;
    }
    if (m_gelesen == m_laenge)
        abgeben();
}

void HttpVerbindung::abgeben()
{
    phase(Phase::Bearbeitung, 0);
    m_inhaltSpeicher = m_anfrage.speicher;
    QPointer<HttpVerbindung> selbst(this);
    QObject* heim = parent();
    // A failure after the answer went out changes nothing: senden takes
    // only the first.
    m_e.bearbeiter().bearbeiten(std::move(m_anfrage), [selbst, heim, adresse = m_adresse,
                                                       aufruf = m_aufruf](HttpAntwort a) {
        // Logged also when the client has gone meanwhile.
        http_detail::protokollieren(adresse, aufruf, a);
        QMetaObject::invokeMethod(
            heim,
            [selbst, a = std::move(a)]() mutable {
                if (selbst)
                    selbst->senden(std::move(a));
            },
            Qt::QueuedConnection);
    });
    m_anfrage = HttpAnfrage{};
}

void HttpVerbindung::ablehnen(int status, const QString& text, const Felder& felder, const QString& ursache,
                              qint64 verein)
{
    // What the client still sends of this request is read and dropped for
    // a moment, so that the answer reaches it before the connection ends.
    m_schliessen = true;
    m_verwerfen = true;
    m_anfrage = HttpAnfrage{};
    phase(Phase::Bearbeitung, 0);
    HttpAntwort a = http_detail::fehler(status, text);
    a.kopf = felder;
    a.protokoll = ursache.isEmpty() ? QString() : text + QStringLiteral(" (") + ursache + u')';
    a.verein = verein;
    http_detail::protokollieren(m_adresse, m_aufruf, a);
    senden(std::move(a));
}

void HttpVerbindung::senden(HttpAntwort a)
{
    if (m_phase != Phase::Bearbeitung)
        return;
    // The body and what was made of it are gone once the answer stands;
    // the answer holds its own share until it is out.
    m_inhaltSpeicher.reset();
    QByteArray k = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + httpStatusText(a.status)
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(a.daten.size()) + "\r\n";
    bool nochmal = false;
    for (const auto& f : a.kopf) {
        k += f.first + ": " + f.second + "\r\n";
        nochmal = nochmal || f.first.compare("Retry-After", Qt::CaseInsensitive) == 0;
    }
    // A client told to wait knows how long, whoever refused.
    if ((a.status == 429 || a.status == 503) && !nochmal)
        k += "Retry-After: " + QByteArray::number(kNochmalNachSekunden) + "\r\n";
    if (m_schliessen)
        k += "Connection: close\r\n";
    k += "\r\n";
    m_ausKopf = std::move(k);
    m_ausDaten = std::move(a.daten);
    m_ausSpeicher = std::move(a.speicher);
    m_ausPos = 0;
    m_fenster = m_gesendet;
    phase(Phase::Senden, m_hart ? http_detail::kSchliessenMs : m_k.koerperMs);
    weiterSenden();
}

void HttpVerbindung::weiterSenden()
{
    namespace d = http_detail;
    const qint64 gesamt = m_ausKopf.size() + m_ausDaten.size();
    while (m_ausPos < gesamt && m_s->bytesToWrite() + m_s->encryptedBytesToWrite() < d::kSchreibStueck) {
        if (m_ausPos < m_ausKopf.size()) {
            m_s->write(m_ausKopf);
            m_ausPos = m_ausKopf.size();
            continue;
        }
        const qint64 von = m_ausPos - m_ausKopf.size();
        const qint64 n = std::min<qint64>(d::kSchreibStueck, m_ausDaten.size() - von);
        m_s->write(m_ausDaten.constData() + von, n);
        m_ausPos += n;
    }
    if (m_ausPos == gesamt && m_s->bytesToWrite() == 0 && m_s->encryptedBytesToWrite() == 0)
        fertig();
}

void HttpVerbindung::fertig()
{
    m_aufruf.clear();
    m_ausKopf.clear();
    m_ausDaten = QByteArray();
    m_ausSpeicher.reset();
    m_inhaltSpeicher.reset();
    if (m_schliessen) {
        if (m_verwerfen) {
            // The rest of the request: its body when its length is known,
            // else up to the largest request the server takes.
            m_verwerfenHoechst = m_verwerfenRest >= 0
                ? m_verwerfenRest
                : std::max(http_detail::kVerwerfenMindest, m_k.inhaltHoechstBytes + http_detail::kKopfHoechst);
            m_verworfen = 0;
            m_fenster = 0;
            phase(Phase::Verwerfen, http_detail::kVerwerfenMs);
            m_kopf.clear();
            verwerfen();
        } else {
            schliessen();
        }
        return;
    }
    phase(Phase::Leerlauf, m_k.leerlaufMs);
    lesen();
}

void HttpVerbindung::verwerfen()
{
    char puffer[16384];
    while (m_s->bytesAvailable() > 0 && m_verworfen < m_verwerfenHoechst) {
        const qint64 n = m_s->read(puffer, sizeof puffer);
        if (n <= 0)
            break;
        m_verworfen += n;
    }
    if (m_verworfen >= m_verwerfenHoechst)
        schliessen();
}

void HttpVerbindung::schliessen()
{
    phase(Phase::Schliessen, http_detail::kSchliessenMs);
    m_s->disconnectFromHost();
}

// ---- HttpEmpfang

// A network thread and the object its connections hang from.
struct HttpEmpfang::Netz {
    QThread thread;
    QObject* heim = new QObject;
};

HttpEmpfang::HttpEmpfang(const HttpEinstellungen& einstellungen, const QSslConfiguration& tls, Speicherbudget& budget,
                         HttpBearbeiter& bearbeiter, int netzThreads, QObject* eltern)
    : QTcpServer(eltern), m_einstellungen(einstellungen), m_tls(tls), m_budget(budget), m_bearbeiter(bearbeiter)
{
    // Many workstations connecting at once wait in the kernel, not in SYN retries.
    setListenBacklogSize(1024);
    for (int i = 0; i < std::max(1, netzThreads); ++i) {
        auto n = std::make_unique<Netz>();
        n->thread.setObjectName(QStringLiteral("kvr_netz_%1").arg(i));
        n->heim->moveToThread(&n->thread);
        n->thread.start();
        QMetaObject::invokeMethod(n->heim, [] { eigenerFaden(); }, Qt::QueuedConnection);
        m_netze.push_back(std::move(n));
    }
}

HttpEmpfang::~HttpEmpfang()
{
    close();
    // The connections go on their own threads, then the threads.
    for (auto& n : m_netze) {
        QObject* heim = n->heim;
        QThread* hier = thread();
        QMetaObject::invokeMethod(
            heim,
            [heim, hier] {
                qDeleteAll(heim->children());
                heim->moveToThread(hier);
            },
            Qt::BlockingQueuedConnection);
        n->thread.quit();
        n->thread.wait();
        delete heim;
    }
}

void HttpEmpfang::incomingConnection(qintptr deskriptor)
{
    sockaddr_storage ss{};
    socklen_t laenge = sizeof ss;
    if (::getpeername(static_cast<int>(deskriptor), reinterpret_cast<sockaddr*>(&ss), &laenge) != 0) {
        ::close(static_cast<int>(deskriptor));
        return;
    }
    const QHostAddress adresse = http_detail::normal(QHostAddress(reinterpret_cast<const sockaddr*>(&ss)));
    // Over a limit the connection goes before its handshake costs anything.
    int& jeAdresse = m_jeAdresse[adresse];
    if (m_gesamt >= m_einstellungen.hoechstzahl || jeAdresse >= m_einstellungen.jeAdresse) {
        if (jeAdresse == 0)
            m_jeAdresse.remove(adresse);
        ::close(static_cast<int>(deskriptor));
        return;
    }
    ++jeAdresse;
    ++m_gesamt;
    QObject* heim = m_netze[m_naechstes++ % m_netze.size()]->heim;
    QMetaObject::invokeMethod(
        heim,
        [this, heim, deskriptor, adresse] {
            auto* s = new QSslSocket;
            if (!s->setSocketDescriptor(deskriptor)) {
                delete s;
                ::close(static_cast<int>(deskriptor));
                QMetaObject::invokeMethod(this, [this, adresse] { abgemeldet(adresse); }, Qt::QueuedConnection);
                return;
            }
            auto* v = new HttpVerbindung(*this, heim, s, adresse);
            v->starten(m_tls);
        },
        Qt::QueuedConnection);
}

void HttpEmpfang::abgemeldet(const QHostAddress& adresse)
{
    --m_gesamt;
    auto it = m_jeAdresse.find(adresse);
    if (it != m_jeAdresse.end() && --it.value() <= 0)
        m_jeAdresse.erase(it);
    if (m_gesamt == 0 && m_fertig)
        std::exchange(m_fertig, nullptr)();
}

void HttpEmpfang::anhalten(std::function<void()> fertig)
{
    if (m_endet)
        return;
    m_endet = true;
    close();
    // Connections accepted before are made on their threads before the
    // word that the service ends reaches them.
    ausklingen(false);
    if (m_gesamt == 0)
        fertig();
    else
        m_fertig = std::move(fertig);
}

void HttpEmpfang::abbrechen()
{
    if (m_endet)
        ausklingen(true);
}

void HttpEmpfang::ausklingen(bool hart)
{
    for (auto& n : m_netze) {
        QObject* heim = n->heim;
        QMetaObject::invokeMethod(
            heim,
            [heim, hart] {
                const QObjectList verbindungen = heim->children();
                for (QObject* o : verbindungen)
                    if (auto* v = dynamic_cast<HttpVerbindung*>(o))
                        v->ausklingen(hart);
            },
            Qt::QueuedConnection);
    }
}
