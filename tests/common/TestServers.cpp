#include "TestServers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

TestAuthority::TestAuthority(const QString& folder) : m_folder(folder)
{
    openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
             QStringLiteral("-keyout"), m_folder + QStringLiteral("/ca.key"), QStringLiteral("-out"), caFile(),
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=KVR Test-CA"),
             QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
             QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
}

bool TestAuthority::openssl(const QStringList& args)
{
    if (!m_error.isEmpty())
        return false;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1: %2 %3").arg(args.first(), p.errorString(), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

TestAuthority::Certificate TestAuthority::serverCertificate(const QString& name)
{
    const QString basis = m_folder + u'/' + name;
    QFile ext(basis + QStringLiteral(".ext"));
    if (ext.open(QIODevice::WriteOnly)) {
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n");
        ext.close();
    }
    const bool ok =
        openssl({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                 QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                 basis + QStringLiteral(".key"), QStringLiteral("-out"), basis + QStringLiteral(".csr"),
                 QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
        && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), basis + QStringLiteral(".csr"),
                    QStringLiteral("-CA"), caFile(), QStringLiteral("-CAkey"), m_folder + QStringLiteral("/ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), basis + QStringLiteral(".pem"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                    basis + QStringLiteral(".ext")});
    return ok ? Certificate{basis + QStringLiteral(".pem"), basis + QStringLiteral(".key")} : Certificate{};
}

TestAuthority::Certificate TestAuthority::selfSigned(const QString& name)
{
    const QString basis = m_folder + u'/' + name;
    const bool ok = openssl(
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
         QStringLiteral("-keyout"), basis + QStringLiteral(".key"), QStringLiteral("-out"), basis + QStringLiteral(".pem"),
         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
         QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    return ok ? Certificate{basis + QStringLiteral(".pem"), basis + QStringLiteral(".key")} : Certificate{};
}

quint16 freeLoopbackPort()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

RcloneServer::RcloneServer(const QString& kind, const QString& folder, const QStringList& extra,
                           const QString& cacheFolder, quint16 port)
{
    m_port = port ? port : freeLoopbackPort();
    QStringList args = {QStringLiteral("serve"), kind, folder, QStringLiteral("--addr"), hostAndPort(),
                        QStringLiteral("--config"), QStringLiteral("/dev/null"), QStringLiteral("--cache-dir"),
                        cacheFolder};
    args += extra;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("rclone"), args);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("rclone startet nicht: %1").arg(m_process.errorString());
        return;
    }
    // Ready when it accepts a connection; bounded to ten seconds.
    const QDeadlineTimer frist(10000);
    while (!frist.hasExpired() && m_process.state() == QProcess::Running) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, m_port);
        if (s.waitForConnected(200)) {
            m_running = true;
            return;
        }
        QThread::msleep(50);
    }
    m_error = QStringLiteral("rclone antwortet nicht: %1").arg(QString::fromLocal8Bit(m_process.readAll()));
}

RcloneServer::~RcloneServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate(); // SIGTERM to this process id only
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
