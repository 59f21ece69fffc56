#pragma once

#include "Konfiguration.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Verschl_XQ.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>

class PgVerbindung;
class QHttpServerResponder;

// The online-mode server's HTTP side: the connection test and the four
// calls of the server class TFunctions (server/PROTOCOL.md). Requests are
// answered one after the other; each call runs in one transaction.
class Dienst : public QAbstractHttpServer {
public:
    Dienst(const Konfiguration& konfiguration, PgVerbindung& db);

    struct Antwort {
        int status = 200;
        QByteArray daten;
        QByteArray sitzung;   // the session to name in the reply, if any
    };
    // One request, without the socket (also for tests of the server's rules).
    Antwort bearbeiten(const QByteArray& methode, const QByteArray& pfad, const QByteArray& autorisierung,
                       const QByteArray& pragma, const QByteArray& inhalt);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Sitzung {
        qint64 verein = 0;
        QByteArray zugang;       // SHA-256 of the Authorization header it was opened with
        QString schluessel;      // session key of kind 4, once given
        qint64 zuletzt = 0;      // ms on m_uhr
    };
    struct Anmeldung {
        qint64 verein = 0;
        QByteArray sitzungsId;
        QString fehler;          // why not, for a 401
    };

    Anmeldung anmelden(const QByteArray& autorisierung, const QByteArray& pragma);
    qint64 zugangPruefen(const QByteArray& autorisierung);
    Antwort sitzungsInfo(Sitzung& s, const QString& zugangstext);
    Antwort lesen(Sitzung& s, const QString& anfrage);
    Antwort schreiben(Sitzung& s, const QByteArray& inhalt);
    QString transportSchluessel(const Sitzung& s, server_protokoll::Art art, QString& fehler);
    void abgelaufeneEntfernen();

    Konfiguration m_konfiguration;
    PgVerbindung& m_db;
    TForm_Verschl_XQ m_verschl;
    QHash<QByteArray, Sitzung> m_sitzungen;
    QElapsedTimer m_uhr;
    int m_anfragen = 0;
};
