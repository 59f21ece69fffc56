#pragma once

// The client proxy of the server class TFunctions: one object per call,
// over the pool's REST connection. Each method sends its command and gives
// its result; a connection failure or an error reply raises AppError with
// the failure's text.

#include <QByteArray>
#include <QString>

class TDSRestConnection;

class TFunctionsClient {
public:
    explicit TFunctionsClient(TDSRestConnection& connection) : m_connection(connection) {}

    // The session key (the reply's pair "KEY").
    QString apiGetSessionInfo(const QString& APass);
    // The cipher text of the result (kind name and cipher text go out).
    QByteArray apiGet(const QString& ASQL);
    // The server's answer: empty on success, else its error text.
    QString apiPost(const QByteArray& AJSONObject);
    bool apiCloseSession();

private:
    QByteArray rufen(const QByteArray& method, const QByteArray& path, const QByteArray& body = {});
    TDSRestConnection& m_connection;
};
