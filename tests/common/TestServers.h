#pragma once

#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// A certificate authority of the test run, made with openssl in a folder,
// and certificates for 127.0.0.1 signed by it.
class TestAuthority {
public:
    explicit TestAuthority(const QString& folder);
    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    QString caFile() const { return m_folder + QStringLiteral("/ca.pem"); }

    struct Certificate {
        QString cert;
        QString key;
    };
    // A server certificate for 127.0.0.1 and localhost; empty on failure.
    Certificate serverCertificate(const QString& name);
    // A certificate for 127.0.0.1 that no authority vouches for.
    Certificate selfSigned(const QString& name);

private:
    bool openssl(const QStringList& args);
    QString m_folder;
    QString m_error;
};

// A loopback port that was free a moment ago.
quint16 freeLoopbackPort();
// The ports freeLoopbackPort hands out next, before any it picks itself: a
// test that holds one shows what a start does whose port was taken meanwhile.
void pickPortsFirst(const QList<quint16>& ports);

// "rclone serve ..." on 127.0.0.1, started and waited for until it listens,
// stopped by its process id when it goes.
class RcloneServer {
public:
    // kind: "http", "webdav", "sftp"; extra: further options (--cert, --user ...);
    // port: a free one when 0, picked anew when another process took it before
    // rclone listened (a given one lets a server come back where it was)
    RcloneServer(const QString& kind, const QString& folder, const QStringList& extra, const QString& cacheFolder,
                 quint16 port = 0);
    ~RcloneServer();
    RcloneServer(const RcloneServer&) = delete;
    RcloneServer& operator=(const RcloneServer&) = delete;

    bool running() const { return m_running; }
    const QString& error() const { return m_error; }
    quint16 port() const { return m_port; }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    // False when the port was taken (rclone ended saying so).
    bool start(const QStringList& args);

    QProcess m_process;
    quint16 m_port = 0;
    bool m_running = false;
    QString m_error;
};
