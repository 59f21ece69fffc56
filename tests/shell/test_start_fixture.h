#pragma once

#include "TestPrinters.h"

// A started program with clubs and users in its database, the routine codes
// it posts recorded, and a server of the test's own where one is needed.

#include "ShellFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Nutzer_Server.h"
#include "shell/Unit_Sys_Start.h"

#include <QList>
#include <QStringList>
#include <ostream>


// The server's side of a club kept online: its users and what its calls
// answer; every call is recorded.
struct TestServer {
    QString status = QStringLiteral("Ok online");
    QString verein = QStringLiteral("Ok");
    QString nutzerLesen = QStringLiteral("Ok");
    QList<LoginServer::NutzerZeile> nutzer;
    bool nutzerLaden = true;
    QString sperre = QStringLiteral("in Ordnung");
    QString freigabe = QStringLiteral("in Ordnung");
    QString sperrePruefen = QStringLiteral("Eigener Nutzer eingetragen");
    bool datenHolen = true;
    QString datenAbgelehnt;     // not empty: this workstation refuses the download with that cause
    bool hochladen = true;
    bool erreichbar = false;

    QStringList aufrufe;        // call names in order
    QStringList gefragteNamen;  // names the user read was asked for

    // Adds a server user with the password stored as a hash (few rounds: the
    // tests stay fast, the check reads the rounds from the hash).
    void nutzerAnlegen(const QString& vereinsnummer, const QString& name, const QString& passwort, int recht);
    // The same with the password enciphered for the club, as earlier
    // versions stored it.
    void nutzerAltAnlegen(const QString& vereinsnummer, const QString& name, const QString& passwort, int recht);
    LoginServer alsLoginServer();
};

class AnmeldungTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A club with one booking period (2024) and its row in vereine.
    void vereinAnlegen(qint64 nummer, const QString& name, const QString& modus = QStringLiteral("offline"),
                       int jahr = 2024);
    // A local user; the password stored as the program stores it.
    void nutzerAnlegen(qint64 nummer, const QString& name, const QString& passwort);
    // Fills the club list again and marks the row of the club.
    void listeZeigen(qint64 markiert = 0);
    // Types name and password and presses "Markierten Mandanten laden".
    void anmelden(const QString& name, const QString& passwort);
    void serverVerwenden(TestServer& server);

    // Names of the local users of the club, in the order they were created.
    QStringList nutzerNamen(qint64 nummer);
    QString gespeichertesPasswort(qint64 nummer, const QString& name);

    bool programmBeendet() const { return codes.contains(100); }
    QList<qint64> codes;
};
