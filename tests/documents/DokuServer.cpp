/*
 * Starts four rclone servers over one shared folder and hands out their addresses. The folder and
 * the certificate come first, then the servers; what goes wrong is collected in fehler, which
 * callers read before asking for a host or port. One instance is made on first use and kept until
 * the test environment is torn down.
 */
#include "DokuServer.h"

#include <QDir>
#include <gtest/gtest.h>

const QString DokuServer::Benutzer = QStringLiteral("kassenwart");
const QString DokuServer::Passwort = QStringLiteral("Beleg-Ablage 2024!");

DokuServer::DokuServer()
{
    const QString o = ordner.path();
    // The folder must exist before a server is told to serve it.
    QDir().mkpath(daten());
    stelle = std::make_unique<TestAuthority>(o);
    const auto zert = stelle->serverCertificate(QStringLiteral("webdav"));
    if (!stelle->ok()) {
        fehler = stelle->error();
        // Leaves the four server pointers null, so webdavHost and sftpPort must not be called once
        // fehler is set here.
        return;
    }
    // Files the tests change on the disk are seen at once.
    const QStringList zugang = {QStringLiteral("--user"), Benutzer, QStringLiteral("--pass"), Passwort,
                                QStringLiteral("--dir-cache-time"), QStringLiteral("0s")};
    const QStringList tls = {QStringLiteral("--cert"), zert.cert, QStringLiteral("--key"), zert.key};
    const QStringList nurLesen = {QStringLiteral("--read-only")};
    // Each server gets a folder of its own, c1 to c4, beside the served one, so their private
    // files do not show up among the documents.
    webdav = std::make_unique<RcloneServer>(QStringLiteral("webdav"), daten(), zugang + tls, o + QStringLiteral("/c1"));
    webdavNurLesen = std::make_unique<RcloneServer>(QStringLiteral("webdav"), daten(), zugang + tls + nurLesen,
                                                    o + QStringLiteral("/c2"));
    sftp = std::make_unique<RcloneServer>(QStringLiteral("sftp"), daten(), zugang, o + QStringLiteral("/c3"));
    sftpNurLesen = std::make_unique<RcloneServer>(QStringLiteral("sftp"), daten(), zugang + nurLesen,
                                                  o + QStringLiteral("/c4"));
    // Goes on after a failure, so the text names each server that did not start, one per line.
    for (const auto* s : {webdav.get(), webdavNurLesen.get(), sftp.get(), sftpNurLesen.get()})
        if (!s->running())
            fehler += s->error() + u'\n';
}

DokuServer::~DokuServer() = default;

QString DokuServer::webdavHost(bool nurLesen) const
{
    return QStringLiteral("https://") + (nurLesen ? webdavNurLesen : webdav)->hostAndPort();
}

int DokuServer::sftpPort(bool nurLesen) const
{
    return (nurLesen ? sftpNurLesen : sftp)->port();
}

namespace {

std::unique_ptr<DokuServer>& serverInstanz()
{
    // Kept apart from dokuServer() so that the teardown can reach the pointer without starting
    // servers that no test has used.
    static std::unique_ptr<DokuServer> s;
    return s;
}

// Stops the servers before the application object goes.
class DokuServerUmgebung : public ::testing::Environment {
public:
    void TearDown() override { serverInstanz().reset(); }
};

// The initialiser registers the environment before the tests run. GoogleTest takes ownership of
// the object, so it is not deleted here.
const auto* const umgebung = ::testing::AddGlobalTestEnvironment(new DokuServerUmgebung);

} // namespace

DokuServer& dokuServer()
{
    auto& s = serverInstanz();
    // An instance that failed to start is kept as well: later tests get the same error at once and
    // do not try again.
    if (!s)
        s = std::make_unique<DokuServer>();
    return *s;
}
