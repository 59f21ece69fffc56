#pragma once

// The server calls of the login, the user administration and the service
// tool's write check. The program answers them with the online form and the
// server connection; tests put a server of their own in their place, as they
// do with the clock.

#include "online/Unit_Sys_Update_Anmeld.h"

#include <QList>
#include <QString>
#include <functional>

struct LoginServer {
    using NutzerZeile = TForm_Sys_Update_Anmeld::OnlineNutzerZeile;

    std::function<QString(int I_Passwort_Vereinladen)> online_offline_pruefen;
    std::function<QString(const QString& vereinsnummer)> OnlineVereinLesen;
    std::function<QString(const QString& vereinsnummer, const QString& nutzer, QList<NutzerZeile>& zeilen)>
        OnlineNutzerLesen;
    // Replaces a user's stored password on the server when it still holds
    // the text read before; false when it was not replaced.
    std::function<bool(const QString& vereinsnummer, const QString& nutzer, const QString& bisher,
                       const QString& neu)>
        OnlineNutzerPasswortErsetzen;
    std::function<bool(const QString& vereinsnummer)> NutzerVomServerLaden;
    std::function<QString(const QString& vereinsnummer, const QString& periodenId)> ServerBlockierungSetzen;
    std::function<QString(const QString& vereinsnummer)> ServerBlockierungFreigeben;
    std::function<QString(const QString& vereinsnummer)> ServerBlockierungPruefen;
    std::function<bool(const QString& vereinsnummer)> AlleDatenAktuelleStaendeVomServerHolen;
    std::function<bool(const QString& vereinsnummer)> upload_daten_wenn_lokal_vorhanden;
    // What the last upload left here because the server holds another
    // workstation's version (empty: nothing); unset in a test's server.
    std::function<QString()> NichtGesendetMeldung;
    std::function<bool()> ServerVerbindungPruefen;

    // The calls of Form_Sys_Update_Anmeld and the server connection.
    static LoginServer real();
};

LoginServer& loginServer();
void setLoginServer(LoginServer server);
