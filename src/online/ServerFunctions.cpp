/*
 * Turns each server call into one HTTP request and its reply into a plain value. The GET calls go
 * through rufen, which raises AppError when the request fails; session info and reads then pass
 * their body through a protocol reader and pruefen. The post runs its own request, since a refused
 * post may still bring a text for the caller.
 */
#include "online/ServerFunctions.h"

#include "online/MyRestServer.h"
#include "online/ServerProtokoll.h"
#include "platform/AppError.h"

namespace serverfunctions_detail {

// An error answer raises its text; an answer of another form raises ours.
void pruefen(server_protokoll::Antwort antwort, const QString& fehler)
{
    if (antwort == server_protokoll::Antwort::Fehler)
        throw AppError(fehler);
    if (antwort == server_protokoll::Antwort::Ungueltig)
        throw AppError(QStringLiteral("Die Antwort des Servers hat nicht das erwartete Format."));
}

} // namespace serverfunctions_detail

QByteArray TFunctionsClient::rufen(const QByteArray& method, const QByteArray& path, const QByteArray& body)
{
    const HttpReply r = m_connection.Execute(method, path, body);
    if (!r.ok)
        throw AppError(TDSRestConnection::FehlerText(r));
    return r.body;
}

QString TFunctionsClient::apiGetSessionInfo(const QString& APass)
{
    namespace sp = server_protokoll;
    const QByteArray antwort = rufen("GET", sp::kPfadSitzungsInfo + APass.toUtf8().toPercentEncoding());
    QString schluessel;
    QString fehler;
    // The reader fills fehler while the arguments are evaluated; pruefen takes it by reference and
    // so sees the text in either order.
    serverfunctions_detail::pruefen(sp::schluesselLesen(antwort, schluessel, fehler), fehler);
    // A result object without KEY reads as valid and leaves the key empty, so that case is caught
    // here.
    if (schluessel.isEmpty())
        throw AppError(QStringLiteral("Der Server hat keinen Sitzungsschlüssel übermittelt."));
    return schluessel;
}

QByteArray TFunctionsClient::apiGet(const QString& ASQL)
{
    namespace sp = server_protokoll;
    QByteArray antwort = rufen("GET", sp::kPfadGet + ASQL.toUtf8().toPercentEncoding());
    QByteArrayView roh;
    QString fehler;
    serverfunctions_detail::pruefen(sp::rohLesen(antwort, roh, fehler), fehler);
    // Cut the cipher text out in place: a large reply is not copied.
    const qsizetype von = roh.data() - antwort.constData();
    // Offset and length are taken before the cuts, which invalidate the view. For
    // {"result":["abc"]} von is 12 and laenge 3: truncating to 15 and removing 12 leaves abc.
    const qsizetype laenge = roh.size();
    antwort.truncate(von + laenge);
    antwort.remove(0, von);
    return antwort;
}

QString TFunctionsClient::apiPost(const QByteArray& AJSONObject)
{
    namespace sp = server_protokoll;
    const HttpReply r = m_connection.Execute("POST", sp::kPfadPost, AJSONObject);
    QString text;
    QString fehler;
    if (!r.ok) {
        // A refused post (a conflict, too large, the server busy) carries
        // its text as the result or as the error; it is never a success.
        if (r.failure == HttpFailure::Status) {
            // An empty return means success, so a refusal with an empty text gets a stock
            // sentence; an unreadable body falls through to the transport's text.
            const sp::Antwort a = sp::textLesen(r.body, text, fehler);
            const QString gruende = a == sp::Antwort::Ergebnis ? text : fehler;
            if (a != sp::Antwort::Ungueltig)
                return gruende.isEmpty()
                    ? QStringLiteral("Der Server hat die Daten nicht angenommen. Es wurde nichts gespeichert.")
                    : gruende;
        }
        throw AppError(TDSRestConnection::FehlerText(r));
    }
    serverfunctions_detail::pruefen(sp::textLesen(r.body, text, fehler), fehler);
    return text;
}

bool TFunctionsClient::apiCloseSession()
{
    // The reply body is not read; only a failed request raises.
    rufen("GET", server_protokoll::kPfadSitzungEnde);
    return true;
}
