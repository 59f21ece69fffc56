#pragma once

// The facade of the online document store: it connects to the club folder
// over WebDAV or SFTP, lists it, reads the attributes of one stored file,
// and hands out the counter and id of a new document.

#include "documents/Unit_Doku_Utils.h"
#include "platform/AppError.h"
#include "platform/crypto/Components.h"
#include "platform/net/SftpClient.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The online store could not be used for the club folder: it was not
// reached, refused the login, or answered with something else than the
// folder's listing. Its text names the store and why, with the store's
// details, from which it masks the user name and password of the store's
// settings; `meldung` adds what follows for the action the user asked for.
// An SFTP store whose key is not the one confirmed before is named as such,
// with both fingerprints, and nothing is said about the connection.
class DokuSpeicherNichtErreichbar : public AppError {
public:
    DokuSpeicherNichtErreichbar(const QString& speicher, const QString& grund, const QString& details);
    explicit DokuSpeicherNichtErreichbar(const SftpHostKeyChange& aenderung);
    QString meldung(const QString& folge) const;

private:
    QString m_speicher, m_grund, m_details;
    std::optional<SftpHostKeyChange> m_schluessel;
};

class TForm_Doku_Datacon {
public:
    TForm_Doku_Datacon();
    TForm_Doku_Datacon(const TForm_Doku_Datacon&) = delete;
    TForm_Doku_Datacon& operator=(const TForm_Doku_Datacon&) = delete;

    void WebDAVVerbinden(const QString& aHost, const QString& aUser, const QString& aPassword);
    bool WebDAVClient_Connected();
    void WebDAVClient_Disconnect();
    bool WebDAVClient_UploadFile(const QString& LocalFile, const QString& RemoteFile);
    void WebDAVClient_DownloadFile(const QString& RemoteFile, const QString& LocalFile);
    void WebDAVClient_DeleteFile(const QString& RemoteFile);
    void WebDAVClient_MakeDir(const QString& aDir);
    void WebDAVClient_ListDir(const QString& Url, bool IncludeFiles, bool IncludeDirectories);

    // Opens an SFTP session and the club folder; errors reach the caller.
    TDokuHandle FTPVerbinden();
    void GetDokumentAttr(const QString& aFTPFilename, qint64& Size, QDateTime& AccessTime, QDateTime& ModifyTime,
                         bool bKeepConnection, TDokuHandle aGlobHandle);
    bool LeseServer(QStringList& aStringList, TDokuHandle aGlobHandle, bool bKeepConnection);
    // The same listing for a step that must tell a store it cannot use from
    // a file that is not there: it shows nothing itself, raises
    // DokuSpeicherNichtErreichbar for a store it cannot use (also when no
    // SFTP session can be opened), and lists a club folder that the store
    // does not have as empty.
    QStringList KlubordnerLesen(TDokuHandle aGlobHandle, bool bKeepConnection);
    int GetZaehlerDokumente();
    qint64 GetDokumenteID(qint64 ueberZaehler);
    qint64 CheckKontonummerAuchGesperrte(qint64 ueberIntKtonummer);

    // The URL of a path on the WebDAV store of the settings record.
    static QString WebDAVPfad(const QString& pfad);
    // Closes an SFTP directory handle; errors are ignored.
    void HandleSchliessen(TDokuHandle& handle);
    // The known-hosts file of the SFTP stores (in the data folder).
    static QString KnownHostsDatei();

    SftpClient ScSFTPClient;
    AesStringCipher AESEncryptionDoku;
    QStringList m_sFTPFiles;

private:
    void ScSFTPClientDirectoryList(const SftpEntry& eintrag);
    // Lists the club folder into m_sFTPFiles; errors reach the caller.
    void klubordnerAuflisten();
};

extern TForm_Doku_Datacon* Form_Doku_Datacon;
