#pragma once

#include <QString>

// The transport of datasets to and from the online-mode server.
class TDServer {
public:
    TDServer() = default;
};
extern TDServer* DServer;

// Last status word of the server connection ("Programm schließen": the
// server layer has already told the user that the program closes).
extern QString ServerStatusWort;

// True when the online-mode server answers. This installation has no
// server yet, so the answer is always no.
bool ServerVerbindungPruefen();

// "Verein vorhanden Offlineversion", "Verein vorhanden Onlineversion ohne
// Daten", "Verein vorhanden Onlineversion mit Daten", or "Fehler" after its
// message (the program then ends).
QString VereinsstatusLesen();
