#pragma once

#include <QString>

// The server's configuration file: key=value lines in [Gruppe] sections, the
// same form as the program's KVR_Einstellungen.ini, whose [Server] and
// [Verschluesselung] values it shares. It holds the database password and
// the key parts, so it is refused when anybody but its owner may read it.
// The defaults stand in brackets; README.md says what each limit guards.
struct Konfiguration {
    QString adresse;            // [Dienst] Adresse (127.0.0.1)
    quint16 port = 0;           // [Dienst] Port
    QString zertifikat;         // [Dienst] Zertifikat: PEM file of the server certificate (and chain)
    QString schluessel;         // [Dienst] Schluessel: PEM file of its private key
    int leerlaufSekunden = 0;   // [Dienst] Sitzung_Leerlauf_Sekunden (1800)

    int arbeiter = 0;                  // [Dienst] Arbeiter: requests served at once (cores, at least 2)
    int netzThreads = 0;               // [Dienst] Netz_Threads: TLS and HTTP (half the cores, 1 to 4)
    int anmeldeArbeiter = 0;           // [Dienst] Anmelde_Arbeiter: password checks at once (half the cores, at least 2)
    qint64 anfrageHoechstBytes = 0;    // [Dienst] Anfrage_Hoechstgroesse_MiB (256)
    qint64 speicherBytes = 0;          // [Dienst] Speicher_MiB: bodies and answers in flight (1024)
    int warteschlangeSekunden = 0;     // [Dienst] Warteschlange_Sekunden: wait for memory at most (60)
    int handschlagSekunden = 0;        // [Dienst] Handschlag_Sekunden: TLS handshake (10)
    int kopfSekunden = 0;              // [Dienst] Kopf_Sekunden: request line and header (10)
    int koerperSekunden = 0;           // [Dienst] Koerper_Sekunden: window of a body's or answer's progress (30)
    int mindestrateKiB = 0;            // [Dienst] Mindestrate_KiB: per second within that window (1)
    int verbindungLeerlaufSekunden = 0; // [Dienst] Verbindung_Leerlauf_Sekunden: between requests (60)
    int verbindungenJeAdresse = 0;     // [Dienst] Verbindungen_je_Adresse (32)
    int verbindungenHoechstzahl = 0;   // [Dienst] Verbindungen_Hoechstzahl (1024)

    QString datenbank;                 // [Datenbank] Verbindung: libpq connection string
    int datenbankZeitlimitSekunden = 0;     // [Datenbank] Zeitlimit_Sekunden: per statement (15)
    int datenbankVerbindungSekunden = 0;    // [Datenbank] Verbindung_Zeitlimit_Sekunden (5)

    int iterationen = 0;               // [Zugang] Iterationen of the access-password hashes (100000)
    int fehlversucheFrei = 0;          // [Zugang] Fehlversuche_frei: failed logins before the delay (3)
    int sperreHoechstSekunden = 0;     // [Zugang] Sperre_Hoechst_Sekunden: the delay's ceiling (300)

    // Reads the file and loads its values as the process's settings;
    // AppError with a German text when it is missing, readable by others or
    // incomplete.
    static Konfiguration laden(const QString& pfad);
};
