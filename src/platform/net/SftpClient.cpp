/*
 * Talks to an SFTP server through libssh and turns its failures into SftpError. connect builds a
 * connection in a fixed order: session, check of the server's key against the known-hosts file,
 * password, SFTP channel; a failure on the way closes what was opened. File operations need that
 * channel and check for it first. A changed server key is refused and remembered in m_refused
 * until confirmChangedHostKey replaces the stored key over a session of its own, after which the
 * caller has to connect anew. Impl owns the session and the channel and closes directories still
 * open with them.
 */
#include "platform/net/SftpClient.h"

#include "platform/net/LibSsh.h"

#include <QFile>
#include <QSaveFile>
#include <QTimeZone>

#include <fcntl.h>
#include <vector>

// An open remote directory; it dies with the session that opened it.
class SftpDirectory {
public:
    // Null once closed, either by closeDirectory or with the session. There is no closing
    // destructor, so the holder must call closeDirectory before letting go of an open directory.
    sftp_dir dir = nullptr;
    QString path;
};

struct SftpClient::Impl {
    ssh_session session = nullptr;
    sftp_session sftp = nullptr;
    // Weak, because the callers own the directories; the list only lets close() reach those still
    // in use.
    std::vector<std::weak_ptr<SftpDirectory>> directories;

    ~Impl() { close(); }

    // Only what a connection made is freed here, so the library is loaded.
    void close()
    {
        // Directories go first, then the channel, then the session, since each needs the next one
        // to be closed properly. Setting dir to null lets a caller that still holds the directory
        // get an error from readDirectory instead of using freed memory. The pointers are cleared
        // too, so closing twice does nothing the second time.
        for (auto& w : directories)
            if (auto directory = w.lock(); directory && directory->dir) {
                libssh().sftp_closedir(directory->dir);
                directory->dir = nullptr;
            }
        directories.clear();
        if (sftp) {
            libssh().sftp_free(sftp);
            sftp = nullptr;
        }
        if (session) {
            // A session whose connect failed is not connected but must still be freed.
            if (libssh().ssh_is_connected(session))
                libssh().ssh_disconnect(session);
            libssh().ssh_free(session);
            session = nullptr;
        }
    }
};

namespace sftp_client_detail {

// The text belongs to the session, so callers must fetch it before disconnect() frees the session.
QString sshText(ssh_session s)
{
    return QString::fromUtf8(libssh().ssh_get_error(s));
}

QByteArray pfad(const QString& p)
{
    return p.toUtf8();
}

QDateTime zeit(quint32 sekunden)
{
    // The seconds are unsigned and count from 1970 in UTC, so the range ends in 2106; the result
    // is expressed in the system's time zone.
    return QDateTime::fromSecsSinceEpoch(sekunden, QTimeZone::systemTimeZone());
}

// The fingerprint of a key in the form "SHA256:..."; empty when it cannot
// be computed.
QString fingerabdruck(ssh_key key)
{
    if (!key)
        return {};
    unsigned char* hash = nullptr;
    size_t laenge = 0;
    QString text;
    // libssh allocates both the hash and the text, and each has its own release function. The hash
    // is released even when no text could be made from it.
    if (libssh().ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &laenge) == 0) {
        if (char* f = libssh().ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, laenge)) {
            text = QString::fromLatin1(f);
            libssh().ssh_string_free_char(f);
        }
        libssh().ssh_clean_pubkey_hash(&hash);
    }
    return text;
}

// The fingerprint of the connected server's key; empty when it cannot be read.
QString serverFingerabdruck(ssh_session s)
{
    ssh_key key = nullptr;
    if (libssh().ssh_get_server_publickey(s, &key) != SSH_OK)
        return {};
    const QString text = fingerabdruck(key);
    libssh().ssh_key_free(key);
    return text;
}

// Lets a unique_ptr release entries with libssh's own function; unique_ptr does not call it for
// null.
struct EintragFreigeben {
    void operator()(ssh_knownhosts_entry* e) const { libssh().ssh_knownhosts_entry_free(e); }
};
using Eintrag = std::unique_ptr<ssh_knownhosts_entry, EintragFreigeben>;

// The entry of a known-hosts line when the line is one of the host field's
// ("[host]:port" or "host"), as libssh matches it; none for other lines,
// comments and lines it cannot read.
std::optional<Eintrag> eintragFuer(const QByteArray& hostFeld, const QByteArray& zeile)
{
    const QByteArray z = zeile.trimmed();
    if (z.isEmpty() || z.startsWith('#'))
        return std::nullopt;
    ssh_knownhosts_entry* e = nullptr;
    const int rc = libssh().ssh_known_hosts_parse_line(hostFeld.constData(), z.constData(), &e);
    // Takes ownership before the result is checked, so an entry is released on the early return as
    // well.
    Eintrag eintrag(e);
    // No match has two effects: confirmedFingerprints passes over the line, and
    // confirmChangedHostKey keeps it in the file.
    if (rc != SSH_OK || !eintrag || !eintrag->publickey)
        return std::nullopt;
    return std::optional<Eintrag>(std::move(eintrag));
}

} // namespace sftp_client_detail

bool SftpHostKeyChange::concerns(const QString& otherHost, int otherPort) const
{
    // The port counts as part of the identity: a refusal for "server" on port 22 concerns " SERVER
    // " on 22, but not "server" on 2222. The stored host was trimmed when the change was recorded.
    return port == otherPort && host.compare(otherHost.trimmed(), Qt::CaseInsensitive) == 0;
}

SftpHostKeyChanged::SftpHostKeyChanged(const SftpHostKeyChange& change)
    : SftpError(QStringLiteral("Hostschlüssel geändert: Der Server %1 (Port %2) weist sich mit einem anderen Schlüssel "
                               "aus als dem bisher bestätigten (bisher %3, jetzt %4). Die Verbindung wird aus "
                               "Sicherheitsgründen nicht aufgebaut.")
                    .arg(change.host)
                    .arg(change.port)
                    .arg(change.confirmed.isEmpty() ? QStringLiteral("unbekannt") : change.confirmed.join(QStringLiteral(", ")),
                         change.offered)),
      m_change(change)
{
}

SftpClient::SftpClient() : d(std::make_unique<Impl>()) {}

SftpClient::~SftpClient() = default;

bool SftpClient::connected() const
{
    // Tells that connect got through, not that the server still answers: after a dropped line this
    // stays true until disconnect().
    return d->sftp != nullptr;
}

void SftpClient::disconnect()
{
    d->close();
}

// Leaves a connected session in d->session that is neither checked nor logged in. The caller must
// check the server's key before it sends a password. An empty user is allowed, for callers that
// only want the key.
void SftpClient::openSession(const QString& host, int port, const QString& user)
{
    namespace sd = sftp_client_detail;
    disconnect();
    if (host.trimmed().isEmpty())
        throw SftpError(QStringLiteral("Cannot connect to server: es ist kein Server angegeben."));
    if (port <= 0 || port > 65535)
        throw SftpError(QStringLiteral("Cannot connect to server: der Port %1 ist ungültig.").arg(port));

    // Loads the library here, so that a missing one reaches the caller as an SftpError like the
    // other connection failures.
    try {
        libssh();
    } catch (const AppError& e) {
        throw SftpError(QStringLiteral("Connection failed: ") + e.text());
    }
    d->session = libssh().ssh_new();
    if (!d->session)
        throw SftpError(QStringLiteral("Connection failed: keine SSH-Sitzung möglich."));
    ssh_session s = d->session;
    const QByteArray h = host.trimmed().toUtf8();
    const QByteArray u = user.toUtf8();
    const QByteArray kh = m_knownHosts.toUtf8();
    // ssh_options_set takes untyped pointers, so these variables must have exactly the types
    // libssh expects: unsigned int for the port, long for the timeout in seconds, bool for the
    // configuration switch.
    unsigned int p = static_cast<unsigned int>(port);
    long timeout = m_timeout;
    bool ohneKonfig = false;
    libssh().ssh_options_set(s, SSH_OPTIONS_HOST, h.constData());
    libssh().ssh_options_set(s, SSH_OPTIONS_PORT, &p);
    if (!user.isEmpty())
        libssh().ssh_options_set(s, SSH_OPTIONS_USER, u.constData());
    libssh().ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &timeout);
    // Neither the user's nor the system's ssh configuration takes part.
    libssh().ssh_options_set(s, SSH_OPTIONS_PROCESS_CONFIG, &ohneKonfig);
    // The global file is set to the same path, so that the system-wide known hosts cannot vouch
    // for a server the program's own file does not list.
    if (!m_knownHosts.isEmpty()) {
        libssh().ssh_options_set(s, SSH_OPTIONS_KNOWNHOSTS, kh.constData());
        libssh().ssh_options_set(s, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, kh.constData());
    }

    if (libssh().ssh_connect(s) != SSH_OK) {
        const QString text = sd::sshText(s);
        disconnect();
        // libssh returns the same code for every failed connect, so an unknown host is told apart
        // by the wording of its message.
        if (text.contains(QLatin1String("resolve"), Qt::CaseInsensitive))
            throw SftpError(QStringLiteral("Unknown host %1 (%2)").arg(host, text));
        throw SftpError(QStringLiteral("Cannot connect to server %1:%2 (%3)").arg(host).arg(port).arg(text));
    }
}

// Formats the connected server's key as libssh would store it and, on request, cuts out the host
// field: "[host]:2222 ssh-ed25519 ..." yields "[host]:2222". Using libssh's own spelling lets the
// field match lines already in the file. Empty on failure, with hostField left untouched.
QByteArray SftpClient::knownHostsLine(QByteArray* hostField)
{
    char* eintrag = nullptr;
    if (libssh().ssh_session_export_known_hosts_entry(d->session, &eintrag) != SSH_OK || !eintrag)
        return {};
    QByteArray zeile(eintrag);
    libssh().ssh_string_free_char(eintrag);
    zeile = zeile.trimmed();
    if (hostField)
        *hostField = zeile.left(zeile.indexOf(' '));
    return zeile;
}

// Collects the fingerprints of the keys stored for the host, each once, as a host may have several
// lines. A file that cannot be read gives an empty list, which the error message shows as
// "unbekannt".
QStringList SftpClient::confirmedFingerprints(const QByteArray& hostField) const
{
    QStringList ergebnis;
    QFile datei(m_knownHosts);
    if (hostField.isEmpty() || !datei.open(QIODevice::ReadOnly))
        return ergebnis;
    const QList<QByteArray> zeilen = datei.readAll().split('\n');
    for (const QByteArray& zeile : zeilen)
        if (auto eintrag = sftp_client_detail::eintragFuer(hostField, zeile)) {
            const QString fp = sftp_client_detail::fingerabdruck((*eintrag)->publickey);
            if (!fp.isEmpty() && !ergebnis.contains(fp))
                ergebnis << fp;
        }
    return ergebnis;
}

void SftpClient::connect(const QString& host, int port, const QString& user, const QString& password)
{
    namespace sd = sftp_client_detail;
    // Done before the arguments are checked, so even a rejected call ends the former connection.
    disconnect();
    if (host.trimmed().isEmpty())
        throw SftpError(QStringLiteral("Cannot connect to server: es ist kein Server angegeben."));
    if (user.isEmpty())
        throw SftpError(QStringLiteral("User name is not set"));
    openSession(host, port, user);
    ssh_session s = d->session;

    const QString fp = sd::serverFingerabdruck(s);
    // This must stay ahead of the password: a server whose key is not accepted never gets to see
    // it.
    switch (libssh().ssh_session_is_known_server(s)) {
    case SSH_KNOWN_HOSTS_OK:
        // The server shows the stored key again, so an earlier refusal for it no longer applies.
        if (m_refused && m_refused->concerns(host, port))
            m_refused.reset();
        break;
    case SSH_KNOWN_HOSTS_CHANGED:
    // The host is listed, but with a key of another type. It is treated like a changed key,
    // without asking m_confirm, as otherwise offering a different key type would get past the
    // stored one.
    case SSH_KNOWN_HOSTS_OTHER: {
        QByteArray hostFeld;
        // Needs the live session, so it comes before disconnect().
        knownHostsLine(&hostFeld);
        SftpHostKeyChange aenderung{host.trimmed(), port, confirmedFingerprints(hostFeld), fp};
        disconnect();
        m_refused = aenderung;
        throw SftpHostKeyChanged(aenderung);
    }
    case SSH_KNOWN_HOSTS_NOT_FOUND:
    case SSH_KNOWN_HOSTS_UNKNOWN:
        // A new server is accepted only if there is a file to keep its key in and the callback
        // agrees; without either of them it is refused.
        if (m_knownHosts.isEmpty() || !m_confirm || !m_confirm(host, port, fp)) {
            disconnect();
            throw SftpError(QStringLiteral("Hostschlüssel nicht bestätigt: Der Schlüssel des Servers %1 (%2) wurde "
                                           "nicht als vertrauenswürdig bestätigt.")
                                .arg(host, fp));
        }
        // The key is stored before the login. If that fails the connection is given up, because
        // the next connect would not recognise the server.
        if (libssh().ssh_session_update_known_hosts(s) != SSH_OK) {
            const QString text = sd::sshText(s);
            disconnect();
            throw SftpError(QStringLiteral("Connection failed: der Hostschlüssel lässt sich nicht speichern (%1)")
                                .arg(text));
        }
        break;
    // A check that gives no clear answer counts as a refusal.
    default: {
        const QString text = sd::sshText(s);
        disconnect();
        throw SftpError(QStringLiteral("Connection failed: der Hostschlüssel lässt sich nicht prüfen (%1)").arg(text));
    }
    }

    QByteArray pw = password.toUtf8();
    const int auth = libssh().ssh_userauth_password(s, nullptr, pw.constData());
    // Overwrites the UTF-8 copy as soon as the login call returns, before any error path can leave
    // the function.
    pw.fill('\0');
    if (auth != SSH_AUTH_SUCCESS) {
        const QString text = sd::sshText(s);
        disconnect();
        throw SftpError(QStringLiteral("Authentication failed (publickey,password): %1").arg(text));
    }

    d->sftp = libssh().sftp_new(s);
    // A channel that exists but fails to initialise is freed by disconnect(), so connected() does
    // not report it as usable.
    if (!d->sftp || libssh().sftp_init(d->sftp) != SSH_OK) {
        const QString text = sd::sshText(s);
        disconnect();
        throw SftpError(QStringLiteral("Connection failed: der SFTP-Kanal lässt sich nicht öffnen (%1)").arg(text));
    }
}

// Replaces the stored key of a host with the one the user has approved by its fingerprint. The key
// is fetched anew over a session without login, since the refused connection is already closed. No
// connection remains afterwards.
void SftpClient::confirmChangedHostKey(const QString& host, int port, const QString& fingerprint)
{
    namespace sd = sftp_client_detail;
    if (m_knownHosts.isEmpty())
        throw SftpError(QStringLiteral("Connection failed: es ist keine Datei für die Schlüssel der Server angegeben."));
    openSession(host, port, QString());
    const QString fp = sd::serverFingerabdruck(d->session);
    QByteArray hostFeld;
    const QByteArray neu = knownHostsLine(&hostFeld);
    // Read while the session exists, though it is used only if one of the values is missing.
    const QString fehler = sd::sshText(d->session);
    disconnect();
    if (neu.isEmpty() || hostFeld.isEmpty() || fp.isEmpty())
        throw SftpError(QStringLiteral("Connection failed: der Schlüssel des Servers lässt sich nicht lesen (%1)")
                            .arg(fehler));
    // Only the key the user was shown is kept.
    if (fp != fingerprint) {
        // The server now offers yet another key than the one shown. Nothing is written; this key
        // becomes the remembered refusal and needs its own confirmation.
        SftpHostKeyChange aenderung{host.trimmed(), port, confirmedFingerprints(hostFeld), fp};
        m_refused = aenderung;
        throw SftpHostKeyChanged(aenderung);
    }

    // Every line of this host goes; the other hosts' lines stay as they are.
    QByteArray inhalt;
    QFile alt(m_knownHosts);
    // A missing file is no error: the new one then holds just this host's line.
    if (alt.exists()) {
        if (!alt.open(QIODevice::ReadOnly))
            throw SftpError(QStringLiteral("Connection failed: die Datei %1 lässt sich nicht lesen: %2")
                                .arg(m_knownHosts, alt.errorString()));
        // Splitting "a\nb\n" gives "a", "b" and an empty piece; skipping empty pieces avoids a
        // blank line that would grow with each rewrite. Comments and lines libssh cannot read
        // match no host and are kept.
        const QList<QByteArray> zeilen = alt.readAll().split('\n');
        alt.close();
        for (const QByteArray& zeile : zeilen)
            if (!zeile.isEmpty() && !sd::eintragFuer(hostFeld, zeile))
                inhalt += zeile + '\n';
    }
    inhalt += neu + '\n';
    // QSaveFile writes to a temporary file and replaces the old one only in commit(), so a failed
    // write leaves the stored keys as they were.
    QSaveFile datei(m_knownHosts);
    if (!datei.open(QIODevice::WriteOnly) || datei.write(inhalt) != inhalt.size() || !datei.commit())
        throw SftpError(QStringLiteral("Connection failed: die Datei %1 lässt sich nicht schreiben: %2")
                            .arg(m_knownHosts, datei.errorString()));
    if (m_refused && m_refused->concerns(host, port))
        m_refused.reset();
}

void SftpClient::requireChannel()
{
    if (!d->sftp)
        throw SftpError(QStringLiteral("Connection failed: keine Verbindung zum SFTP-Server."));
}

// Translates the channel's last error into an exception. Every path throws, so callers go on using
// their result without a further check. Without a channel the code is -1, which ends in the
// default case.
void SftpClient::sftpFail(const QString& what, const QString& path)
{
    const int code = d->sftp ? libssh().sftp_get_error(d->sftp) : -1;
    const QString details = d->session ? sftp_client_detail::sshText(d->session) : QString();
    switch (code) {
    case SSH_FX_PERMISSION_DENIED:
        throw SftpError(QStringLiteral("Permission denied: %1 %2").arg(what, path));
    case SSH_FX_NO_SUCH_FILE:
    case SSH_FX_NO_SUCH_PATH:
        throw SftpError(QStringLiteral("No such file: %1 %2").arg(what, path));
    case SSH_FX_CONNECTION_LOST:
    case SSH_FX_NO_CONNECTION:
        throw SftpError(QStringLiteral("Connection failed: %1 %2 (%3)").arg(what, path, details));
    default:
        throw SftpError(QStringLiteral("SFTP-Fehler %1: %2 %3 (%4)").arg(code).arg(what, path, details));
    }
}

void SftpClient::makeDirectory(const QString& path)
{
    requireChannel();
    // 0750 asks for full access for the owner, reading and entering for the group and nothing for
    // others; the server may narrow it further.
    if (libssh().sftp_mkdir(d->sftp, sftp_client_detail::pfad(path).constData(), 0750) != 0)
        sftpFail(QStringLiteral("mkdir"), path);
}

void SftpClient::removeDirectory(const QString& path)
{
    requireChannel();
    if (libssh().sftp_rmdir(d->sftp, sftp_client_detail::pfad(path).constData()) != 0)
        sftpFail(QStringLiteral("rmdir"), path);
}

std::shared_ptr<SftpDirectory> SftpClient::openDirectory(const QString& path)
{
    requireChannel();
    sftp_dir dir = libssh().sftp_opendir(d->sftp, sftp_client_detail::pfad(path).constData());
    if (!dir)
        sftpFail(QStringLiteral("opendir"), path);
    auto h = std::make_shared<SftpDirectory>();
    h->dir = dir;
    h->path = path;
    // Registered so that closing the session also closes the directory and marks it as closed for
    // its holder.
    d->directories.push_back(h);
    return h;
}

// Returns at most 100 entries and continues where the last call stopped; an empty list means the
// end. A directory of 250 entries comes as 100, 100, 50 and then an empty list. On an error the
// entries of the current batch are lost with the exception.
QList<SftpEntry> SftpClient::readDirectory(SftpDirectory& dir)
{
    requireChannel();
    QList<SftpEntry> eintraege;
    if (!dir.dir)
        throw SftpError(QStringLiteral("Connection failed: das Verzeichnis %1 ist nicht mehr geöffnet.").arg(dir.path));
    // One batch per call, as the server sends it.
    for (int i = 0; i < 100; ++i) {
        sftp_attributes a = libssh().sftp_readdir(d->sftp, dir.dir);
        if (!a) {
            // A null entry means either the end or a failure; only the end-of-directory flag tells
            // which.
            if (!libssh().sftp_dir_eof(dir.dir))
                sftpFail(QStringLiteral("readdir"), dir.path);
            break;
        }
        // Everything is copied, because the strings go with the attributes freed below. If the
        // long name is missing, a directory "akten" gets "d--------- akten", where only the first
        // character carries information.
        SftpEntry e;
        e.name = QString::fromUtf8(a->name ? a->name : "");
        e.longName = QString::fromUtf8(a->longname ? a->longname : "");
        e.directory = a->type == SSH_FILEXFER_TYPE_DIRECTORY;
        e.size = static_cast<qint64>(a->size);
        // Servers that send no long line get one built from the attributes.
        if (e.longName.isEmpty())
            e.longName = (e.directory ? QStringLiteral("d--------- ") : QStringLiteral("---------- ")) + e.name;
        libssh().sftp_attributes_free(a);
        eintraege << e;
    }
    return eintraege;
}

void SftpClient::closeDirectory(SftpDirectory& dir)
{
    // A second call finds dir null and does nothing; the weak reference left in the list is
    // harmless, as close() skips null directories.
    if (dir.dir && d->sftp)
        libssh().sftp_closedir(dir.dir);
    dir.dir = nullptr;
}

SftpAttributes SftpClient::attributes(const QString& path)
{
    requireChannel();
    // sftp_stat follows symbolic links, so size and times are those of the target.
    sftp_attributes a = libssh().sftp_stat(d->sftp, sftp_client_detail::pfad(path).constData());
    if (!a)
        sftpFail(QStringLiteral("stat"), path);
    SftpAttributes r;
    r.size = static_cast<qint64>(a->size);
    r.accessTime = sftp_client_detail::zeit(a->atime);
    r.modifyTime = sftp_client_detail::zeit(a->mtime);
    libssh().sftp_attributes_free(a);
    return r;
}

void SftpClient::upload(const QString& localPath, const QString& remotePath)
{
    requireChannel();
    QFile lokal(localPath);
    if (!lokal.open(QIODevice::ReadOnly))
        throw SftpError(QStringLiteral("Die Datei %1 lässt sich nicht lesen: %2").arg(localPath, lokal.errorString()));
    // O_TRUNC empties an existing remote file at once; 0640 matters only when the file is created.
    sftp_file f = libssh().sftp_open(d->sftp, sftp_client_detail::pfad(remotePath).constData(), O_WRONLY | O_CREAT | O_TRUNC,
                            0640);
    if (!f)
        sftpFail(QStringLiteral("open"), remotePath);
    QByteArray puffer(32768, Qt::Uninitialized);
    for (;;) {
        const qint64 n = lokal.read(puffer.data(), puffer.size());
        if (n < 0) {
            libssh().sftp_close(f);
            throw SftpError(QStringLiteral("Die Datei %1 lässt sich nicht lesen: %2").arg(localPath, lokal.errorString()));
        }
        if (n == 0)
            break;
        // The server may take less than it is offered. Of 32768 bytes with 20000 accepted, the
        // next round sends the remaining 12768 from offset 20000.
        qint64 geschrieben = 0;
        while (geschrieben < n) {
            const ssize_t w = libssh().sftp_write(f, puffer.constData() + geschrieben, static_cast<size_t>(n - geschrieben));
            if (w <= 0) {
                libssh().sftp_close(f);
                sftpFail(QStringLiteral("write"), remotePath);
            }
            geschrieben += w;
        }
    }
    // The result counts here, because a server may report only on closing that the data could not
    // be stored.
    if (libssh().sftp_close(f) != SSH_NO_ERROR)
        sftpFail(QStringLiteral("close"), remotePath);
}

void SftpClient::download(const QString& remotePath, const QString& localPath)
{
    requireChannel();
    // The remote file is opened first, so that a missing one does not cost the user an existing
    // local file, which the next step truncates.
    sftp_file f = libssh().sftp_open(d->sftp, sftp_client_detail::pfad(remotePath).constData(), O_RDONLY, 0);
    if (!f)
        sftpFail(QStringLiteral("open"), remotePath);
    QFile lokal(localPath);
    if (!lokal.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        libssh().sftp_close(f);
        throw SftpError(QStringLiteral("Die Datei %1 lässt sich nicht schreiben: %2").arg(localPath, lokal.errorString()));
    }
    QByteArray puffer(65536, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = libssh().sftp_read(f, puffer.data(), static_cast<size_t>(puffer.size()));
        if (n < 0) {
            // The partial file is removed, so that a broken transfer is not taken for a complete
            // one.
            lokal.close();
            lokal.remove();
            // sftpFail reads the channel's last error, which closing the file could overwrite, so
            // the file is closed only after the exception has been built.
            try {
                sftpFail(QStringLiteral("read"), remotePath);
            } catch (...) {
                libssh().sftp_close(f);
                throw;
            }
        }
        if (n == 0)
            break;
        if (lokal.write(puffer.constData(), n) != n) {
            // Copied first, since closing and removing the file reset its error text.
            const QString fehler = lokal.errorString();
            lokal.close();
            lokal.remove();
            libssh().sftp_close(f);
            throw SftpError(QStringLiteral("Die Datei %1 lässt sich nicht schreiben: %2").arg(localPath, fehler));
        }
    }
    libssh().sftp_close(f);
    // QFile buffers its writes, so a full disk may show only now; the incomplete file is removed
    // here too.
    if (!lokal.flush()) {
        lokal.close();
        lokal.remove();
        throw SftpError(QStringLiteral("Die Datei %1 lässt sich nicht schreiben.").arg(localPath));
    }
}

void SftpClient::removeFile(const QString& path)
{
    requireChannel();
    if (libssh().sftp_unlink(d->sftp, sftp_client_detail::pfad(path).constData()) != 0)
        sftpFail(QStringLiteral("remove"), path);
}
