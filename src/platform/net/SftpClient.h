#pragma once

// An SFTP client over libssh: one SSH session with password login and its
// SFTP channel. Every call blocks until the server has answered. Failures
// raise SftpError, whose text names the kind of failure in the words the
// document store reports on ("Unknown host", "Cannot connect to server",
// "User name is not set", "Authentication failed ... publickey,password",
// "Permission denied", "Connection failed"), followed by the details.
// libssh is loaded at the first connection; when it is missing, connecting
// fails with "Connection failed" and the reason.
//
// Host keys are checked against a known-hosts file: a host met for the
// first time is accepted only when the confirmation callback agrees (it is
// shown the key's SHA-256 fingerprint), and a host whose key has changed is
// refused with SftpHostKeyChanged until confirmChangedHostKey replaces the
// key confirmed before.

#include "platform/AppError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class SftpError : public AppError {
public:
    using AppError::AppError;
};

// A server whose key is not the one confirmed for it before.
struct SftpHostKeyChange {
    QString host;
    int port = 0;
    QStringList confirmed;  // "SHA256:..." of the keys confirmed before
    QString offered;        // "SHA256:..." of the key the server shows now

    // Whether it is the change of that server (the host in any case, blanks
    // at either end ignored).
    bool concerns(const QString& otherHost, int otherPort) const;
};

// Its text begins with "Hostschlüssel geändert" and names both fingerprints.
class SftpHostKeyChanged : public SftpError {
public:
    explicit SftpHostKeyChanged(const SftpHostKeyChange& change);
    const SftpHostKeyChange& change() const { return m_change; }

private:
    SftpHostKeyChange m_change;
};

struct SftpEntry {
    QString name;
    QString longName;     // the long listing line ("drwxr-xr-x ... name")
    bool directory = false;
    qint64 size = 0;
};

struct SftpAttributes {
    qint64 size = 0;
    QDateTime accessTime;
    QDateTime modifyTime;
};

class SftpDirectory;

class SftpClient {
public:
    // Called for an unknown host key: host, port, "SHA256:..." fingerprint.
    // True stores the key and goes on.
    using ConfirmHostKey = std::function<bool(const QString& host, int port, const QString& fingerprint)>;

    SftpClient();
    ~SftpClient();
    SftpClient(const SftpClient&) = delete;
    SftpClient& operator=(const SftpClient&) = delete;

    void setKnownHostsFile(const QString& path) { m_knownHosts = path; }
    void setConfirmHostKey(ConfirmHostKey confirm) { m_confirm = std::move(confirm); }
    // Seconds a connection attempt and each answer may take.
    void setTimeout(int seconds) { m_timeout = seconds; }

    // Connects, checks the host key, logs in and opens the SFTP channel.
    void connect(const QString& host, int port, const QString& user, const QString& password);
    // The last changed key connect refused, until a connection to that host
    // and port succeeds or its new key is confirmed.
    const std::optional<SftpHostKeyChange>& refusedHostKey() const { return m_refused; }
    // Keeps the key the server shows now in place of the keys confirmed for
    // it before, provided its fingerprint is the given one (the one the user
    // confirmed). Raises SftpHostKeyChanged when the server shows another
    // key, SftpError when it cannot be reached or the file not written.
    void confirmChangedHostKey(const QString& host, int port, const QString& fingerprint);
    void disconnect();
    bool connected() const;

    void makeDirectory(const QString& path);
    void removeDirectory(const QString& path);
    std::shared_ptr<SftpDirectory> openDirectory(const QString& path);
    // Reads the next entries; an empty list at the end of the listing.
    QList<SftpEntry> readDirectory(SftpDirectory& dir);
    void closeDirectory(SftpDirectory& dir);
    SftpAttributes attributes(const QString& path);
    // Writes the local file to the remote path, replacing what is there.
    void upload(const QString& localPath, const QString& remotePath);
    // Writes the remote file to the local path; a partial file is removed.
    void download(const QString& remotePath, const QString& localPath);
    void removeFile(const QString& path);

private:
    struct Impl;
    [[noreturn]] void sftpFail(const QString& what, const QString& path);
    void requireChannel();
    // Connects up to the key exchange, without checking the key.
    void openSession(const QString& host, int port, const QString& user);
    // The known-hosts line of the connected server and its host field.
    QByteArray knownHostsLine(QByteArray* hostField);
    // The fingerprints of the keys the known-hosts file holds for the host field.
    QStringList confirmedFingerprints(const QByteArray& hostField) const;

    std::unique_ptr<Impl> d;
    QString m_knownHosts;
    ConfirmHostKey m_confirm;
    int m_timeout = 30;
    std::optional<SftpHostKeyChange> m_refused;
};
