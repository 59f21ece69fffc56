/*
 * Gives the login code one exchangeable table of server functions. Callers fetch it through
 * loginServer() and call its entries, which by default pass on to Form_Sys_Update_Anmeld or the
 * connection check; setLoginServer puts another table in its place.
 */
#include "shell/Unit_Sys_Nutzer_Server.h"

#include "online/Unit_Server_Connection.h"

namespace sys_nutzer_server_detail {

LoginServer& aktuellerServer()
{
    // Built at the first call, so it does not depend on the order in which other globals are set
    // up.
    static LoginServer server = LoginServer::real();
    return server;
}

} // namespace sys_nutzer_server_detail

LoginServer LoginServer::real()
{
    // The lambdas capture nothing and read the form pointer at each call. The table may thus be
    // built before the form exists, but not used before.
    LoginServer s;
    s.online_offline_pruefen = [](int modus) { return Form_Sys_Update_Anmeld->online_offline_pruefen(modus); };
    s.OnlineVereinLesen = [](const QString& nr) { return Form_Sys_Update_Anmeld->OnlineVereinLesen(nr); };
    s.OnlineNutzerLesen = [](const QString& nr, const QString& nutzer, QList<NutzerZeile>& zeilen) {
        return Form_Sys_Update_Anmeld->OnlineNutzerLesen(nr, nutzer, zeilen);
    };
    s.OnlineNutzerPasswortErsetzen = [](const QString& nr, const QString& nutzer, const QString& bisher,
                                        const QString& neu) {
        return Form_Sys_Update_Anmeld->OnlineNutzerPasswortErsetzen(nr, nutzer, bisher, neu);
    };
    s.NutzerVomServerLaden = [](const QString& nr) { return Form_Sys_Update_Anmeld->NutzerVomServerLaden(nr); };
    s.ServerBlockierungSetzen = [](const QString& nr, const QString& periode) {
        return Form_Sys_Update_Anmeld->ServerBlockierungSetzen(nr, periode);
    };
    s.ServerBlockierungFreigeben = [](const QString& nr) {
        return Form_Sys_Update_Anmeld->ServerBlockierungFreigeben(nr);
    };
    s.ServerBlockierungPruefen = [](const QString& nr) { return Form_Sys_Update_Anmeld->ServerBlockierungPruefen(nr); };
    s.AlleDatenAktuelleStaendeVomServerHolen = [](const QString& nr) {
        return Form_Sys_Update_Anmeld->AlleDatenAktuelleStaendeVomServerHolen(nr);
    };
    s.upload_daten_wenn_lokal_vorhanden = [](const QString& nr) {
        return Form_Sys_Update_Anmeld->upload_daten_wenn_lokal_vorhanden(nr);
    };
    s.NichtGesendetMeldung = [] { return Form_Sys_Update_Anmeld->NichtGesendetMeldung(); };
    s.ServerVerbindungPruefen = [] { return ::ServerVerbindungPruefen(); };
    return s;
}

LoginServer& loginServer()
{
    return sys_nutzer_server_detail::aktuellerServer();
}

void setLoginServer(LoginServer server)
{
    // Replaces the whole table in place, so references already fetched see the new entries.
    // PaPruef_Server calls OnlineVereinLesen untested, so a replacement must fill it.
    sys_nutzer_server_detail::aktuellerServer() = std::move(server);
}
