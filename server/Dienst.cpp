#include "Dienst.h"

#include "Aenderungen.h"
#include "Anweisungen.h"
#include "Datenbank.h"
#include "Katalog.h"
#include "online/DatasetJson.h"
#include "online/MyCrypt.h"
#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "platform/crypto/Crypto.h"
#include "platform/crypto/PasswordHash.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <openssl/crypto.h>

namespace dienst_detail {

namespace sp = server_protokoll;

const QString& nichtZulaessig()
{
    static const QString t = QStringLiteral("Die Anfrage ist nicht zulässig.");
    return t;
}

bool gleich(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

QByteArray zufallsId()
{
    return crypto::randomBytes(24).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString zufallsSchluessel()
{
    static const char zeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray roh = crypto::randomBytes(32);
    QString s;
    for (const char b : roh)
        s += QLatin1Char(zeichen[static_cast<unsigned char>(b) % 62]);
    return s;
}

Dienst::Antwort fehlerAntwort(int status, const QString& text)
{
    return {status, sp::fehler(text), {}};
}

// "dssession=<id>" out of the Pragma header (further parts after a comma).
QByteArray sitzungAusPragma(const QByteArray& pragma)
{
    for (const QByteArray& teil : pragma.split(',')) {
        const QByteArray t = teil.trimmed();
        if (t.startsWith(sp::kSitzungsPraefix))
            return t.mid(static_cast<qsizetype>(qstrlen(sp::kSitzungsPraefix)));
    }
    return QByteArray();
}

} // namespace dienst_detail

Dienst::Dienst(const Konfiguration& konfiguration, PgVerbindung& db) : m_konfiguration(konfiguration), m_db(db)
{
    m_uhr.start();
}

bool Dienst::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QByteArray methode;
    if (request.method() == QHttpServerRequest::Method::Get)
        methode = "GET";
    else if (request.method() == QHttpServerRequest::Method::Post)
        methode = "POST";
    const QByteArray pfad = request.url().path(QUrl::FullyEncoded).toLatin1();
    const Antwort a = bearbeiten(methode, pfad, request.value("authorization"), request.value("pragma"),
                                 request.body());
    QHttpServerResponder responder = makeResponder(request, socket);
    const auto status = static_cast<QHttpServerResponder::StatusCode>(a.status);
    const QByteArray pragma = a.sitzung.isEmpty()
        ? QByteArray()
        : QByteArray(server_protokoll::kSitzungsPraefix) + a.sitzung + ",dssessionexpires="
            + QByteArray::number(qint64(m_konfiguration.leerlaufSekunden) * 1000);
    if (a.status == 401)
        responder.write(a.daten,
                        {{"Content-Type", "application/json"}, {"WWW-Authenticate", "Basic realm=\"KVR\""}},
                        status);
    else if (!pragma.isEmpty())
        responder.write(a.daten, {{"Content-Type", "application/json"}, {"Pragma", pragma}}, status);
    else
        responder.write(a.daten, {{"Content-Type", "application/json"}}, status);
    // HTTP/1.1: the client ends the connection after this answer.
    if (request.value("connection").compare("close", Qt::CaseInsensitive) == 0)
        socket->disconnectFromHost();
    return true;
}

void Dienst::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

Dienst::Antwort Dienst::bearbeiten(const QByteArray& methode, const QByteArray& pfad,
                                   const QByteArray& autorisierung, const QByteArray& pragma,
                                   const QByteArray& inhalt)
{
    namespace sp = server_protokoll;
    using dienst_detail::fehlerAntwort;
    const auto beginnt = [&pfad](const char* p) { return pfad.startsWith(p); };
    const bool get = methode == "GET";
    enum class Ruf { Test, Info, Lesen, Schreiben, Ende } ruf;
    if (get && pfad == sp::kPfadPlattform)
        ruf = Ruf::Test;
    else if (get && beginnt(sp::kPfadSitzungsInfo))
        ruf = Ruf::Info;
    else if (get && beginnt(sp::kPfadGet))
        ruf = Ruf::Lesen;
    else if (methode == "POST" && pfad == sp::kPfadPost)
        ruf = Ruf::Schreiben;
    else if (get && pfad == sp::kPfadSitzungEnde)
        ruf = Ruf::Ende;
    else
        return {404, sp::fehler(QStringLiteral("Diesen Aufruf gibt es nicht.")), {}};

    if (++m_anfragen % 64 == 0)
        abgelaufeneEntfernen();
    try {
        m_db.pruefen();
        const Anmeldung an = anmelden(autorisierung, pragma);
        if (!an.fehler.isEmpty())
            return fehlerAntwort(401, an.fehler);
        Sitzung& s = m_sitzungen[an.sitzungsId];
        Antwort a;
        switch (ruf) {
        case Ruf::Test:
            a = {200, sp::textErgebnis(QStringLiteral("Linux")), {}};
            break;
        case Ruf::Info:
            a = sitzungsInfo(
                s, QString::fromUtf8(QByteArray::fromPercentEncoding(pfad.mid(qstrlen(sp::kPfadSitzungsInfo)))));
            break;
        case Ruf::Lesen:
            a = lesen(s, QString::fromUtf8(QByteArray::fromPercentEncoding(pfad.mid(qstrlen(sp::kPfadGet)))));
            break;
        case Ruf::Schreiben:
            a = schreiben(s, inhalt);
            break;
        case Ruf::Ende:
            m_sitzungen.remove(an.sitzungsId);
            return {200, sp::ergebnis("true"), {}};
        }
        a.sitzung = an.sitzungsId;
        return a;
    } catch (const AppError& e) {
        // The database's own words stay in the server's log.
        qWarning("%s", e.what());
        return fehlerAntwort(500, QStringLiteral("Der Server konnte die Anfrage nicht bearbeiten."));
    }
}

qint64 Dienst::zugangPruefen(const QByteArray& autorisierung)
{
    if (!autorisierung.startsWith("Basic "))
        return 0;
    const auto roh = QByteArray::fromBase64Encoding(autorisierung.mid(6).trimmed(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!roh)
        return 0;
    const qsizetype doppelpunkt = roh.decoded.indexOf(':');
    if (doppelpunkt < 0)
        return 0;
    const QString nutzer = QString::fromUtf8(roh.decoded.left(doppelpunkt));
    QString passwort = QString::fromUtf8(roh.decoded.mid(doppelpunkt + 1));
    crypto::SecretWipe wipe(passwort);
    if (!nutzer.startsWith(QLatin1String("KS_")))
        return 0;
    QString nummer;
    try {
        nummer = m_verschl.S_User_Entschl(nutzer.mid(3));
    } catch (const AppError&) {
        return 0;
    }
    bool ok = false;
    const qint64 verein = nummer.toLongLong(&ok);
    if (!ok || verein <= 0 || QString::number(verein) != nummer)
        return 0;
    const PgErgebnis e =
        m_db.abfrage(QStringLiteral("select zugang_hash from kvr_vereine where vereinsnummer = $1"), {verein});
    if (e.zeilen() != 1)
        return 0;
    return crypto::passwordMatchesHash(e.wert(0, 0).toString(), passwort) ? verein : 0;
}

Dienst::Anmeldung Dienst::anmelden(const QByteArray& autorisierung, const QByteArray& pragma)
{
    const QString abgelehnt = QStringLiteral("Die Anmeldung am Server wurde abgelehnt.");
    const QByteArray zugang = QCryptographicHash::hash(autorisierung, QCryptographicHash::Sha256);
    const QByteArray id = dienst_detail::sitzungAusPragma(pragma);
    const qint64 jetzt = m_uhr.elapsed();
    if (!id.isEmpty()) {
        auto it = m_sitzungen.find(id);
        if (it == m_sitzungen.end()
            || jetzt - it->zuletzt > qint64(m_konfiguration.leerlaufSekunden) * 1000) {
            if (it != m_sitzungen.end())
                m_sitzungen.erase(it);
            return {0, {}, QStringLiteral("Die Sitzung ist abgelaufen. Bitte verbinden Sie sich erneut.")};
        }
        // The same credentials as at the session's start need no second slow check.
        if (!dienst_detail::gleich(it->zugang, zugang)) {
            const qint64 verein = zugangPruefen(autorisierung);
            if (verein == 0 || verein != it->verein)
                return {0, {}, abgelehnt};
            it->zugang = zugang;
        }
        it->zuletzt = jetzt;
        return {it->verein, id, {}};
    }
    const qint64 verein = zugangPruefen(autorisierung);
    if (verein == 0)
        return {0, {}, abgelehnt};
    const QByteArray neu = dienst_detail::zufallsId();
    m_sitzungen.insert(neu, Sitzung{verein, zugang, QString(), jetzt});
    return {verein, neu, {}};
}

void Dienst::abgelaufeneEntfernen()
{
    const qint64 jetzt = m_uhr.elapsed();
    for (auto it = m_sitzungen.begin(); it != m_sitzungen.end();) {
        if (jetzt - it->zuletzt > qint64(m_konfiguration.leerlaufSekunden) * 1000)
            it = m_sitzungen.erase(it);
        else
            ++it;
    }
}

Dienst::Antwort Dienst::sitzungsInfo(Sitzung& s, const QString& zugangstext)
{
    QString erwartet = festerText(Festwert::SV_Sitzungszugang);
    crypto::SecretWipe wipe(erwartet);
    if (!crypto::constantTimeEquals(zugangstext, erwartet))
        return dienst_detail::fehlerAntwort(500, QStringLiteral("Der Zugangstext der Sitzung ist falsch."));
    s.schluessel = dienst_detail::zufallsSchluessel();
    QByteArray wert("{\"KEY\":");
    dataset_json::appendString(wert, s.schluessel);
    wert += '}';
    return {200, server_protokoll::ergebnis(wert), {}};
}

QString Dienst::transportSchluessel(const Sitzung& s, server_protokoll::Art art, QString& fehler)
{
    namespace sp = server_protokoll;
    QString material;
    switch (art) {
    case sp::Art::KS1: {
        const PgErgebnis e =
            m_db.abfrage(QStringLiteral("select digest from kvr_vereine where vereinsnummer = $1"), {s.verein});
        if (e.zeilen() != 1 || e.wert(0, 0).isNull()) {
            fehler = QStringLiteral("Für diesen Verein ist auf dem Server noch kein Datenschlüssel hinterlegt.");
            return QString();
        }
        material = e.wert(0, 0).toString();
        break;
    }
    case sp::Art::KS3:
        break;
    case sp::Art::KS4:
        if (s.schluessel.isEmpty()) {
            fehler = QStringLiteral("Für diese Sitzung wurde noch kein Sitzungsschlüssel vergeben.");
            return QString();
        }
        material = s.schluessel;
        break;
    }
    QString voll = sp::schluesselmaterial(art, material);
    crypto::SecretWipe wipe(material, voll);
    return m_verschl.PREPARE_CRYPTKY(voll, QString::number(s.verein));
}

Dienst::Antwort Dienst::lesen(Sitzung& s, const QString& anfrage)
{
    namespace sp = server_protokoll;
    using dienst_detail::fehlerAntwort;
    const auto art = sp::artAusName(anfrage.left(7));
    if (!art)
        return fehlerAntwort(500, QStringLiteral("Unbekannte Verschlüsselungsart."));
    QString fehler;
    QString schluessel = transportSchluessel(s, *art, fehler);
    crypto::SecretWipe wipe(schluessel);
    if (!fehler.isEmpty())
        return fehlerAntwort(500, fehler);
    QString sql;
    try {
        sql = TMyCryptAES::Entschluesseln(anfrage.mid(7), schluessel);
    } catch (const AppError&) {
        return fehlerAntwort(500, QStringLiteral("Die Anfrage lässt sich nicht entschlüsseln."));
    }
    const std::optional<Abfrage> a = abfrageErkennen(sql);
    if (!a || a->verein != s.verein || !a->tabelle->darfLesen(*art))
        return fehlerAntwort(500, dienst_detail::nichtZulaessig());

    dataset_json::Table t;
    t.name = QString::fromLatin1(a->tabelle->name);
    const auto spalten = a->ergebnisSpalten();
    for (const KatalogSpalte* k : spalten)
        t.columns << dataset_json::Column{QString::fromLatin1(k->name), k->art};
    {
        // One statement sees one snapshot of its own; a transaction around
        // it would only cost two more round trips to the database.
        const PgErgebnis e = m_db.abfrage(a->sql(), a->werte());
        t.rows.reserve(e.zeilen());
        for (int z = 0; z < e.zeilen(); ++z) {
            QVariantList zeile;
            zeile.reserve(e.spalten());
            for (int c = 0; c < e.spalten(); ++c)
                zeile << e.wert(z, c);
            t.rows << std::move(zeile);
        }
    }
    QByteArray klar = dataset_json::writeTables({t});
    t.rows.clear();
    QByteArray antwort("{\"result\":[\"");
    TMyCryptAES::VerschluesselnBytesAnhaengen(antwort, klar, schluessel);
    klar.clear();
    antwort += "\"]}";
    return {200, antwort, {}};
}

Dienst::Antwort Dienst::schreiben(Sitzung& s, const QByteArray& inhalt)
{
    namespace sp = server_protokoll;
    using dienst_detail::fehlerAntwort;
    QByteArrayView daten;
    QString tabellenName;
    QString artName;
    QByteArrayView dat2;
    try {
        dataset_json::JsonReader r(inhalt);
        QString name;
        r.beginObject();
        while (r.nextMember(name)) {
            if (name == QLatin1String("DATEN"))
                daten = r.readPlainString();
            else if (name == QLatin1String("MEMTABLENAME"))
                tabellenName = r.readString();
            else if (name == QLatin1String("VERSCHL_ART"))
                artName = r.readString();
            else if (name == QLatin1String("DAT2"))
                dat2 = r.readPlainString();
            else
                r.skipValue();
        }
        r.finish();
    } catch (const AppError&) {
        return {200, sp::textErgebnis(dienst_detail::nichtZulaessig()), {}};
    }
    const auto art = sp::artAusName(artName);
    // "mt" and the server table's name: "mtonline_vereine_xq".
    const KatalogTabelle* tabelle = tabellenName.startsWith(QLatin1String("mtonline_"))
        ? katalogTabelle(tabellenName.mid(2))
        : nullptr;
    if (!art || !tabelle || !tabelle->darfSchreiben(*art))
        return {200, sp::textErgebnis(dienst_detail::nichtZulaessig()), {}};
    QString fehler;
    QString schluessel = transportSchluessel(s, *art, fehler);
    crypto::SecretWipe wipe(schluessel);
    if (!fehler.isEmpty())
        return {200, sp::textErgebnis(fehler), {}};
    dataset_json::ChangeLog log;
    QString digest;
    try {
        log = dataset_json::readChangeLog(TMyCryptAES::EntschluesselnBytes(daten, schluessel));
        if (*art == sp::Art::KS4 && !dat2.isEmpty())
            digest = TMyCryptAES::Entschluesseln(QString::fromLatin1(dat2), schluessel);
    } catch (const AppError&) {
        return {200, sp::textErgebnis(QStringLiteral("Die Daten lassen sich nicht entschlüsseln oder lesen.")), {}};
    }
    if (log.name != tabellenName)
        return {200, sp::textErgebnis(dienst_detail::nichtZulaessig()), {}};
    if (!digest.isEmpty()
        && (digest.size() != 128 || !crypto::fromHex(digest).has_value()))
        return {200, sp::textErgebnis(QStringLiteral("Der Prüfwert des Datenschlüssels ist ungültig.")), {}};

    PgTransaktion tr(m_db);
    const QString text = aenderungenAnwenden(m_db, *tabelle, s.verein, *art, log);
    if (!text.isEmpty())
        return {200, sp::textErgebnis(text), {}};
    // The club's key digest is handed over once; a later one changes nothing.
    if (!digest.isEmpty())
        m_db.abfrage(QStringLiteral("update kvr_vereine set digest = $1 where vereinsnummer = $2 and digest is null"),
                     {digest, s.verein});
    tr.commit();
    return {200, sp::textErgebnis(QString()), {}};
}
