/*
 * Creates short-lived certificates with the openssl command and runs rclone as a child process on
 * a loopback port. A port is only known to be free when it is picked, so the server constructor
 * starts again with another one if rclone finds it taken. Readiness is read from Linux's /proc, by
 * matching the child's own sockets against the listening ones. Failures are kept as text for the
 * caller to query; the constructors do not throw them.
 */
#include "TestServers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <unistd.h>

// Writes the authority's key and certificate into the folder, which must already exist. The key is
// not encrypted, so openssl never asks for a passphrase. A constructor returns nothing, so callers
// learn of a failure through ok().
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
    // The first error sticks: later calls fail without running openssl, so error() keeps naming
    // the original cause.
    if (!m_error.isEmpty())
        return false;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    // A program that cannot be started ends here too, since waitForFinished() then returns false.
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
    // The extensions go through a file because "x509 -req" does not by default take them over from
    // the request. Clients compare the address they connect to with subjectAltName.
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

// Names the same address and host as serverCertificate() but does not involve ca.key, so a client
// that trusts only the authority refuses it for its issuer and not for its name.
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

namespace {

QList<quint16>& portsFirst()
{
    static QList<quint16> ports;
    return ports;
}

// The socket inodes of a process's open files.
QSet<QByteArray> socketInodes(qint64 pid)
{
    QSet<QByteArray> inodes;
    const QString folder = QStringLiteral("/proc/%1/fd/").arg(pid);
    // The entries are links such as "socket:[12345]", which lead to no existing path. QDir::System
    // is needed to have such dangling links listed.
    for (const QString& fd : QDir(folder).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        char target[64];
        // readlink() adds no terminating zero, so its result sets the length; a failure (-1)
        // becomes an empty array and is passed over.
        const ssize_t n = ::readlink(QFile::encodeName(folder + fd).constData(), target, sizeof target - 1);
        const QByteArray t(target, n > 0 ? n : 0);
        if (t.startsWith("socket:[") && t.endsWith(']'))
            inodes.insert(t.mid(8, t.size() - 9));
    }
    return inodes;
}

// Whether the process holds a socket listening on the loopback port: only
// then is it the one that answers there, and not another that took the port.
bool listensOn(qint64 pid, quint16 port)
{
    const QSet<QByteArray> inodes = socketInodes(pid);
    // The kernel's tables show ports as four upper-case hex digits: 8080 is "1F90", 80 is "0050".
    const QByteArray hexPort = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char* table : {"tcp", "tcp6"}) {
        // These tables list the sockets of the whole network namespace, not just this process's,
        // which is why the inode has to match as well.
        QFile f(QStringLiteral("/proc/%1/net/%2").arg(pid).arg(QLatin1String(table)));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        f.readLine(); // the column heads
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
        for (QByteArray line; !(line = f.readLine()).isEmpty();) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // Field 1 is the local address, field 3 the state (0A is listening) and field 9 the
            // inode. The size check keeps short lines from being indexed past their end.
            if (fields.size() > 9 && fields[1].endsWith(':' + hexPort) && fields[3] == "0A"
                && inodes.contains(fields[9]))
                return true;
        }
    }
    return false;
}

} // namespace

quint16 freeLoopbackPort()
{
    // Preset ports are handed out in order and each only once, without testing whether they are
    // free.
    if (!portsFirst().isEmpty())
        return portsFirst().takeFirst();
    QTcpServer s;
    // Port 0 lets the system choose. The port is released again on return, so another process can
    // take it before the caller does; 0 means none was found.
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

void pickPortsFirst(const QList<quint16>& ports)
{
    portsFirst() = ports;
}

RcloneServer::RcloneServer(const QString& kind, const QString& folder, const QStringList& extra,
                           const QString& cacheFolder, quint16 port)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Must be set before the arguments are built, because hostAndPort() reads m_port.
        m_port = port ? port : freeLoopbackPort();
        QStringList args = {QStringLiteral("serve"), kind, folder, QStringLiteral("--addr"), hostAndPort(),
                            QStringLiteral("--config"), QStringLiteral("/dev/null"), QStringLiteral("--cache-dir"),
                            cacheFolder};
        // start() also returns true for failures that another port would not cure, so the loop
        // ending does not mean success; running() tells. A given port gets a single attempt.
        if (start(args + extra) || port)
            return;
    }
}

bool RcloneServer::start(const QStringList& args)
{
    // Drops the message of an earlier attempt, so that a later success leaves no error behind.
    m_error.clear();
    // Brings rclone's error output into readAll(), where the text about a taken port is looked for
    // below.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("rclone"), args);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("rclone startet nicht: %1").arg(m_process.errorString());
        return true;
    }
    // Ready when it listens; a port taken meanwhile ends it with its reason.
    // Bounded to ten seconds.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        if (listensOn(m_process.processId(), m_port)) {
            m_running = true;
            return true;
        }
        // Serves as the pause between two checks and returns early if rclone ends.
        m_process.waitForFinished(50);
    }
    const QString output = QString::fromLocal8Bit(m_process.readAll());
    if (m_process.state() == QProcess::NotRunning && output.contains(QLatin1String("address already in use"))) {
        m_error = QStringLiteral("rclone: Port %1 ist belegt: %2").arg(m_port).arg(output);
        return false;
    }
    m_error = QStringLiteral("rclone antwortet nicht: %1").arg(output);
    return true;
}

// Waits for the process to end, so the port can be used again and QProcess is not destroyed with a
// running child. After five seconds without an exit it is killed.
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
