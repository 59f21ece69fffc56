#pragma once

// The client of a WebDAV document store: one blocking HTTP request per
// call (PROPFIND, GET, PUT, DELETE, MKCOL). Credentials are given only when
// the server asks for them, and only over https with a verified certificate.
// Network and TLS failures raise AppError; their texts begin with the words
// the connection test recognises ("Unknown host", "Cannot connect to server").

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;
namespace netzmodul {
class Verbindung;
}

// One entry of a PROPFIND reply.
class TWDResource {
public:
    QString Href;
    int StatusCode = 0;
    qint64 ContentLength = 0;
    QDateTime CreationDate;
    QDateTime Lastmodified;
    QString DisplayName;
    QString ContentType;
    bool Collection = false;
};

class TKVR_WebDAVClient {
public:
    TKVR_WebDAVClient();
    ~TKVR_WebDAVClient();
    TKVR_WebDAVClient(const TKVR_WebDAVClient&) = delete;
    TKVR_WebDAVClient& operator=(const TKVR_WebDAVClient&) = delete;

    void Connect(const QString& AUserName, const QString& APassword, const QString& aHost);
    void Disconnect();
    bool Connected() const;

    // ContentLength of the last resource of the reply; -1 without any.
    qint64 GetFileSize(const QString& AURL);
    // Appends the upper-cased last segment of every resource's href (the
    // folder itself adds an empty entry). Raises "Benutzer oder Passwort ist
    // nicht korrekt " unless the reply lists the club folder.
    void ListDir(const QString& AURL, QStringList& aStringList);
    // True when the store took the file (200, 201 or 204).
    bool UploadFile(const QString& LocalFile, const QString& RemoteFile);
    // Writes the file; a reply that is not 2xx raises and leaves no file.
    void DownloadFile(const QString& RemoteFile, const QString& LocalFile);
    void WebDAV_DeleteFile(const QString& AURL);
    void MakeDir(const QString& AURL);

    // The resources of a PROPFIND reply (element children only).
    static QList<TWDResource> PropfindAuswerten(const QString& text);

    QString m_SReturn;         // body of the last PROPFIND, DELETE or MKCOL
    int m_iStatus = 0;         // HTTP status of the last request; 0 when it got no answer

private:
    struct Antwort {
        int status = 0;
        QByteArray body;
    };
    Antwort Anfrage(const QByteArray& methode, const QString& url, QIODevice* inhalt, QIODevice* ziel);

    std::unique_ptr<netzmodul::Verbindung> NetHTTPClient;
    QString m_sUsername;
    QString m_sPassWord;
    QString m_sHost;
};

extern TKVR_WebDAVClient* KVR_WebDAVClient;

// The URL of a path below the store's address: the address as it stands,
// then every path segment percent-encoded.
QString WebDAVUrl(const QString& host, const QString& pfad);
