#pragma once

// The server dataset transport: the data module TDServer with the REST
// connection pool, the reads and posts of the memory tables, and the key
// of each encryption kind.

#include "online/DatasetJson.h"
#include "online/MyRestServer.h"

#include <QString>
#include <memory>

class MemTable;

class TDServer {
public:
    TDServer();
    ~TDServer();
    TDServer(const TDServer&) = delete;
    TDServer& operator=(const TDServer&) = delete;

    void DataModuleCreate();
    void DataModuleDestroy();

    // Runs the table's statement on the server and replaces its rows by the
    // result; true when they were loaded.
    bool apiGetDataMT(MemTable& tabelle, const QString& art, bool positionHalten);
    // Sends the table's pending changes; true when the server took them.
    // Errors of the call itself (not of the server's answer) raise AppError.
    bool apiPostDataMT(MemTable& tabelle, const QString& art, const QString& zusatz, bool neuLaden);
    bool Closesession();

    TMyRestServer& RestServer() { return *m_pool; }

private:
    std::unique_ptr<TMyRestServer> m_pool;
    QString m_letzterSchluessel;   // the key of the last request
    QString m_gespeicherteId;      // the row to return to after a read
};
extern TDServer* DServer;

// The session key of kind 4, from the last read of kind 4; emptied by every
// read of another kind.
extern QString Sitzungsschluessel;
// Whether a failed read is shown; on again after every read.
extern bool ServerFehlerAnzeigen;
// Last status word of the server connection ("Programm schließen": the
// server layer has already told the user that the program closes).
extern QString ServerStatusWort;

// The transport key of an encryption kind ("KVR_KS1", "KVR_KS3", "KVR_KS4").
QString SchluesselFuerArt(const QString& art, const QString& serverSchluessel);
// Drops from a received dataset every field the memory table lacks (when
// the table has fields at all).
void FelderAbgleichen(dataset_json::Table& empfangen, const MemTable& tabelle);

// True when the online-mode server answers (also when it refuses the
// login); shows no message.
bool ServerVerbindungPruefen();
// How the last request of the server connection failed without an answer
// (Keiner when it got one, or when none was made).
ServerAusfall LetzterServerAusfall();
// The HTTP status with which the server answers the login of the club in
// AktVereinsnummer (200 taken, 401 refused: the server does not know the
// club number or its access text differs, 429 or 503 for a while, kept as
// LetzteServerAbweisung); 0 when it cannot be reached. Shows no message.
int ServerAnmeldungPruefen();

// "Verein vorhanden Offlineversion", "Verein vorhanden Onlineversion ohne
// Daten", "Verein vorhanden Onlineversion mit Daten", or "Fehler" after its
// message (the program then ends).
QString VereinsstatusLesen();

// The club number as text for a statement: only a whole 64-bit number
// passes; AppError otherwise.
QString SqlZahl(const QString& zahl);
// A text literal for a statement: in apostrophes, every apostrophe doubled;
// AppError for control characters.
QString SqlText(const QString& text);
