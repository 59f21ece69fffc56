/*
 * Builds and reads the JSON replies of the online mode, and derives the key material and the lock
 * proof. The three readers share one path: lesen opens the reply, lets the reader's lambda take
 * the value and then checks that nothing follows, so they differ only in the value they accept. A
 * malformed reply comes back as Ungueltig instead of an exception.
 */
#include "online/ServerProtokoll.h"

#include "online/DatasetJson.h"
#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "platform/AppError.h"
#include "platform/crypto/Crypto.h"

#include <QMessageAuthenticationCode>

namespace server_protokoll {

QString artName(Art art)
{
    switch (art) {
    case Art::KS1:
        return QStringLiteral("KVR_KS1");
    case Art::KS3:
        return QStringLiteral("KVR_KS3");
    case Art::KS4:
        return QStringLiteral("KVR_KS4");
    }
    Q_UNREACHABLE();
}

std::optional<Art> artAusName(const QString& name)
{
    // Comparing with artName keeps both directions in step; a new kind must also join this list,
    // else its name yields nullopt.
    for (Art a : {Art::KS1, Art::KS3, Art::KS4})
        if (name == artName(a))
            return a;
    return std::nullopt;
}

QString schluesselmaterial(Art art, const QString& digestOderSitzungsschluessel)
{
    // Kind 3 ignores the second argument, so its material does not depend on the session.
    switch (art) {
    case Art::KS1:
        return digestOderSitzungsschluessel;
    case Art::KS3:
        return festerText(Festwert::SV_Passphrase_KS3);
    case Art::KS4:
        return festerText(Festwert::SV_Praefix_KS4) + digestOderSitzungsschluessel
            + festerText(Festwert::SV_Suffix_KS4);
    }
    Q_UNREACHABLE();
}

QByteArray sperrnachweis(const QString& digest, QByteArrayView sitzung, const QString& art, const QString& tabelle,
                         QByteArrayView daten, QByteArrayView dat2)
{
    QByteArray schluessel = digest.toUtf8();
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, schluessel);
    crypto::wipe(schluessel);
    // Every part ends with a line end, which none of them holds.
    const auto teil = [&mac](QByteArrayView t) {
        mac.addData(t.data(), t.size());
        // Without the line end, "ab" followed by "c" would give the same proof as "a" followed by
        // "bc".
        mac.addData("\n", 1);
    };
    teil("KVR-Sperrnachweis");
    teil(sitzung);
    teil(art.toUtf8());
    teil(tabelle.toUtf8());
    teil(daten);
    // An empty dat2 still adds its line end, so the input always has six parts; their order is
    // part of the proof.
    teil(dat2);
    return mac.result().toHex();
}

QByteArray ergebnis(const QByteArray& jsonWert)
{
    // jsonWert goes in unescaped and must already be JSON; an empty text from textErgebnis gives
    // {"result":[""]}.
    return "{\"result\":[" + jsonWert + "]}";
}

QByteArray textErgebnis(const QString& text)
{
    QByteArray wert;
    dataset_json::appendString(wert, text);
    return ergebnis(wert);
}

QByteArray fehler(const QString& text)
{
    QByteArray out("{\"error\":");
    dataset_json::appendString(out, text);
    out += '}';
    return out;
}

} // namespace server_protokoll

namespace server_protokoll_detail {

// Opens the reply: true with the reader at the result's value, false when
// an error reply was read into fehlertext.
bool oeffnen(dataset_json::JsonReader& r, QString& fehlertext)
{
    QString name;
    r.beginObject();
    if (!r.nextMember(name))
        r.fail("leere Antwort");
    if (name == QLatin1String("error")) {
        fehlertext = r.readString();
        if (r.nextMember(name))
            r.fail("Antwort");
        r.finish();
        return false;
    }
    if (name != QLatin1String("result"))
        r.fail("Antwort");
    r.beginArray();
    if (!r.nextElement())
        r.fail("leeres Ergebnis");
    return true;
}

void schliessen(dataset_json::JsonReader& r)
{
    QString name;
    // The order matters: the array must be at its end before the object is asked for another
    // member. {"result":["a","b"]} fails at the first test, {"result":["a"],"x":1} at the second.
    if (r.nextElement() || r.nextMember(name))
        r.fail("Antwort");
    r.finish();
}

template <typename Lesen>
server_protokoll::Antwort lesen(QByteArrayView antwort, QString& fehlertext, Lesen wert)
{
    using server_protokoll::Antwort;
    fehlertext.clear();
    try {
        dataset_json::JsonReader r(antwort);
        if (!oeffnen(r, fehlertext))
            return Antwort::Fehler;
        wert(r);
        // The value is already stored when this check fails, so callers may use it only on
        // Ergebnis: {"result":["a","b"]} leaves "a" behind and gives Ungueltig.
        schliessen(r);
        return Antwort::Ergebnis;
    } catch (const AppError&) {
        return Antwort::Ungueltig;
    }
}

} // namespace server_protokoll_detail

namespace server_protokoll {

Antwort textLesen(QByteArrayView antwort, QString& text, QString& fehlertext)
{
    return server_protokoll_detail::lesen(antwort, fehlertext, [&](dataset_json::JsonReader& r) {
        text = r.readString();
    });
}

Antwort rohLesen(QByteArrayView antwort, QByteArrayView& roh, QString& fehlertext)
{
    return server_protokoll_detail::lesen(antwort, fehlertext, [&](dataset_json::JsonReader& r) {
        // The view points into the caller's buffer and holds only while that stays unchanged.
        roh = r.readPlainString();
    });
}

Antwort schluesselLesen(QByteArrayView antwort, QString& schluessel, QString& fehlertext)
{
    // Cleared first, because a result without KEY still counts as Ergebnis and must not leave an
    // older key standing.
    schluessel.clear();
    return server_protokoll_detail::lesen(antwort, fehlertext, [&](dataset_json::JsonReader& r) {
        QString name;
        r.beginObject();
        while (r.nextMember(name)) {
            if (name == QLatin1String("KEY"))
                schluessel = r.readString();
            else
                r.skipValue();
        }
    });
}

} // namespace server_protokoll
