#pragma once

// The document stores of the test run: rclone serves one folder over WebDAV
// (https, under a certificate of the test's own authority) and over SFTP,
// each once more read-only. They start on first use, once per test program,
// and stop by their process ids when it ends.

#include "TestServers.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

struct DokuServer {
    DokuServer();
    ~DokuServer();

    QString fehler;                       // empty when all four answer
    QTemporaryDir ordner;
    std::unique_ptr<TestAuthority> stelle;
    std::unique_ptr<RcloneServer> webdav;
    std::unique_ptr<RcloneServer> webdavNurLesen;
    std::unique_ptr<RcloneServer> sftp;
    std::unique_ptr<RcloneServer> sftpNurLesen;

    // The folder the four servers serve (without trailing "/").
    QString daten() const { return ordner.path() + QStringLiteral("/daten"); }
    QString webdavHost(bool nurLesen = false) const;
    int sftpPort(bool nurLesen = false) const;

    static const QString Benutzer;
    static const QString Passwort;
};

// The servers of this test program, started on the first call.
DokuServer& dokuServer();
