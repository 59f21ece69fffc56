#pragma once

#include <QString>

// The server's configuration file: key=value lines in [Gruppe] sections, the
// same form as the program's KVR_Einstellungen.ini, whose [Server] and
// [Verschluesselung] values it shares. It holds the database password and
// the key parts, so it is refused when anybody but its owner may read it.
struct Konfiguration {
    QString adresse;            // [Dienst] Adresse (127.0.0.1)
    quint16 port = 0;           // [Dienst] Port
    QString zertifikat;         // [Dienst] Zertifikat: PEM file of the server certificate (and chain)
    QString schluessel;         // [Dienst] Schluessel: PEM file of its private key
    int leerlaufSekunden = 0;   // [Dienst] Sitzung_Leerlauf_Sekunden (1800)
    QString datenbank;          // [Datenbank] Verbindung: libpq connection string
    int iterationen = 0;        // [Zugang] Iterationen of the access-password hashes (100000)

    // Reads the file and loads its values as the process's settings;
    // AppError with a German text when it is missing, readable by others or
    // incomplete.
    static Konfiguration laden(const QString& pfad);
};
