#include "RohHttp.h"

#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_Verschl_XQ_Festwerte.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>

Roh::Roh(quint16 port, const QString& ca, const QString& von)
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setCaCertificates(QSslCertificate::fromPath(ca));
    m_s.setSslConfiguration(c);
    // With an address in von the connection leaves from it; when the bind fails, no connection is
    // tried.
    if (!von.isEmpty() && !m_s.bind(QHostAddress(von)))
        return;
    m_s.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    m_verbunden = m_s.waitForEncrypted(10000);
}

void Roh::senden(const QByteArray& b)
{
    m_s.write(b);
    m_s.flush();
}

// Leaves the buffer untouched until header and body are both complete, so callers may simply try
// again after more input. Bytes behind the answer stay for the next one. Without a Content-Length
// the body counts as empty.
std::optional<Roh::Antwort> Roh::ganzeAntwort()
{
    const qsizetype ende = m_puffer.indexOf("\r\n\r\n");
    if (ende < 0)
        return std::nullopt;
    Antwort a;
    a.kopf = m_puffer.left(ende);
    // In "HTTP/1.1 503 ..." the status stands at positions 9 to 11.
    a.status = a.kopf.mid(9, 3).toInt();
    qsizetype laenge = 0;
    for (const QByteArray& z : a.kopf.split('\n'))
        if (z.toLower().startsWith("content-length:"))
            laenge = z.mid(15).trimmed().toLongLong();
    if (m_puffer.size() < ende + 4 + laenge)
        return std::nullopt;
    a.daten = m_puffer.mid(ende + 4, laenge);
    m_puffer.remove(0, ende + 4 + laenge);
    return a;
}

Roh::Antwort Roh::lesen()
{
    for (;;) {
        if (auto a = ganzeAntwort())
            return *a;
        if (!warten())
            return {};
    }
}

// Pairs each index with its answer, in the order the answers were completed. A connection that
// closes early gives an empty Antwort; one still silent after 60 seconds is missing from the list.
QList<QPair<int, Roh::Antwort>> Roh::inReihenfolge(const QList<Roh*>& verbindungen)
{
    QList<QPair<int, Antwort>> ergebnis;
    QList<bool> fertig(verbindungen.size(), false);
    QEventLoop schleife;
    QTimer frist;
    frist.setSingleShot(true);
    QObject::connect(&frist, &QTimer::timeout, &schleife, &QEventLoop::quit);
    const auto nachsehen = [&](int i, bool zuEnde) {
        Roh& r = *verbindungen[i];
        if (fertig[i])
            return;
        r.m_puffer += r.m_s.readAll();
        std::optional<Antwort> a = r.ganzeAntwort();
        if (!a && !zuEnde)
            return;
        fertig[i] = true;
        ergebnis << qMakePair(i, a.value_or(Antwort{}));
        if (ergebnis.size() == verbindungen.size())
            schleife.quit();
    };
    for (int i = 0; i < verbindungen.size(); ++i) {
        QSslSocket* s = &verbindungen[i]->m_s;
        QObject::connect(s, &QSslSocket::readyRead, &schleife, [&nachsehen, i] { nachsehen(i, false); });
        QObject::connect(s, &QSslSocket::disconnected, &schleife, [&nachsehen, i] { nachsehen(i, true); });
        // What came before the loop began.
        if (verbindungen[i]->m_s.bytesAvailable() > 0 || !verbindungen[i]->m_puffer.isEmpty())
            nachsehen(i, false);
    }
    // A quit() before exec() has no effect, so a loop entered with all answers in hand would sit
    // out the whole deadline.
    if (ergebnis.size() < verbindungen.size()) {
        frist.start(60000);
        schleife.exec();
    }
    for (Roh* r : verbindungen)
        QObject::disconnect(&r->m_s, nullptr, &schleife, nullptr);
    return ergebnis;
}

// Input that comes before the close is kept in m_puffer; false once 20 seconds pass with neither
// input nor close.
bool Roh::geschlossen()
{
    while (m_s.state() == QAbstractSocket::ConnectedState)
        if (!warten())
            return m_s.state() != QAbstractSocket::ConnectedState;
    return true;
}

bool Roh::abgeschickt()
{
    // Bytes wait in two places: plain ones not yet enciphered, and enciphered ones not yet written
    // to the network.
    while (m_s.bytesToWrite() > 0 || m_s.encryptedBytesToWrite() > 0)
        if (!m_s.waitForBytesWritten(20000))
            return false;
    return true;
}

// 10 bytes with stueck 4 go out as 4, 4 and 2, with a pause after each. stueck must be above 0, or
// pos never advances.
bool Roh::langsamSenden(const QByteArray& daten, qint64 stueck, int ms)
{
    for (qint64 pos = 0; pos < daten.size(); pos += stueck) {
        if (m_s.state() != QAbstractSocket::ConnectedState)
            return false;
        m_s.write(daten.mid(pos, stueck));
        if (!abgeschickt())
            return false;
        QThread::msleep(static_cast<unsigned long>(ms));
    }
    return m_s.state() == QAbstractSocket::ConnectedState;
}

// Returns at once; the pieces go out from the event loop, the first after ms. It stops at the end
// of the data, on a lost connection or when unread input waits.
void Roh::traeufeln(const QByteArray& daten, qint64 stueck, int ms)
{
    // Otherwise an earlier call's slot would go on sending its own data at each tick.
    QObject::disconnect(&m_traeufeln, nullptr, nullptr, nullptr);
    QObject::connect(&m_traeufeln, &QTimer::timeout, &m_s, [this, daten, stueck, pos = qint64(0)]() mutable {
        if (pos >= daten.size() || m_s.bytesAvailable() > 0 || m_s.state() != QAbstractSocket::ConnectedState) {
            m_traeufeln.stop();
            return;
        }
        m_s.write(daten.mid(pos, stueck));
        pos += stueck;
    });
    m_traeufeln.start(ms);
}

bool Roh::warten()
{
    if (m_s.bytesAvailable() == 0 && !m_s.waitForReadyRead(20000))
        return m_s.bytesAvailable() > 0;
    m_puffer += m_s.readAll();
    return true;
}

// Each line in kopf must bring its own line end; a Content-Length is the caller's to add.
QByteArray anfrage(const QByteArray& methode, const QByteArray& pfad, const QByteArray& kopf, const QByteArray& daten)
{
    return methode + ' ' + pfad + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + kopf + "\r\n" + daten;
}

// User name and password are both derived from the club number; a non-empty passwort replaces the
// derived one.
QByteArray zugang(const QString& nummer, const QString& passwort)
{
    TForm_Verschl_XQ v;
    const QString richtig = v.S_Pass_Verschl(v.Pas_Entschl_KS(festerText(Festwert::SV_Zugangstext)), nummer);
    const QString nutzer = QStringLiteral("KS_") + v.S_User_Verschl(nummer);
    return "Authorization: Basic " + (nutzer + u':' + (passwort.isEmpty() ? richtig : passwort)).toUtf8().toBase64()
        + "\r\n";
}

// The name's case doesn't matter and the first match counts; a missing field and an empty one look
// the same.
QByteArray feld(const Roh::Antwort& a, const QByteArray& name)
{
    const QByteArray praefix = name.toLower() + ':';
    for (const QByteArray& z : a.kopf.split('\n')) {
        const QByteArray zeile = z.trimmed();
        if (zeile.toLower().startsWith(praefix))
            return zeile.mid(praefix.size()).trimmed();
    }
    return QByteArray();
}

QByteArray sitzungAus(const Roh::Antwort& a)
{
    for (const QByteArray& z : a.kopf.split('\n')) {
        const QByteArray zeile = z.trimmed();
        if (!zeile.toLower().startsWith("pragma:"))
            continue;
        for (const QByteArray& teil : zeile.mid(7).split(',')) {
            const QByteArray t = teil.trimmed();
            if (t.startsWith("dssession="))
                return t.mid(10);
        }
    }
    return QByteArray();
}

// daten and nachweis go into the JSON unescaped, so they must hold no quotes or backslashes. An
// empty nachweis leaves PRUEFWERT out altogether.
QByteArray sperrPost(const QString& nummer, const QByteArray& sitzung, const QByteArray& daten,
                     const QByteArray& nachweis)
{
    QByteArray post = "{\"DATEN\":\"" + daten + "\",\"MEMTABLENAME\":\"mtonline_vereine_xq\",\"VERSCHL_ART\":\"KVR_KS3\"";
    if (!nachweis.isEmpty())
        post += ",\"PRUEFWERT\":\"" + nachweis + '"';
    post += '}';
    return anfrage("POST", kPost,
                   zugang(nummer) + "Pragma: dssession=" + sitzung + "\r\nContent-Length: "
                       + QByteArray::number(post.size()) + "\r\n",
                   post);
}
