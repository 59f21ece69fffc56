/*
 * Prepares the connection pool of DServer for the current club. ServerZugangEinrichten sets user
 * name and password, both derived from the club number, and then calls ServerEinrichten, which
 * takes host, port and time limit from the settings. Without a DServer both leave at once, the
 * former with false.
 */
#include "online/Unit_XQ_ServerCon.h"

#include "data/Unit_DataVar.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/crypto/Crypto.h"
#include "platform/ui/MessageService.h"

TForm_XQ_ServerCon* Form_XQ_ServerCon = nullptr;

void TForm_XQ_ServerCon::ServerEinrichten()
{
    if (!DServer)
        return;
    TMyRestServer& pool = DServer->RestServer();
    const QString host = Settings::value(QStringLiteral("Server/Host"), QString()).trimmed();
    bool ok = false;
    int port = Settings::value(QStringLiteral("Server/Port"), QStringLiteral("443")).toInt(&ok);
    // Unusable settings are replaced without a message: port 0, 70000 or text becomes 443, and a
    // time limit that is not a positive number becomes 120000.
    if (!ok || port < 1 || port > 65535)
        port = 443;
    const int zeitlimit = Settings::value(QStringLiteral("Server/Zeitlimit_ms"), QStringLiteral("120000")).toInt(&ok);
    pool.getRestCon().ZeitlimitMs = ok && zeitlimit > 0 ? zeitlimit : 120000;
    if (host.isEmpty())
        pool.getRestCon().Host.clear();
    else
        pool.addConnection(host, port, QStringLiteral("https"));
}

bool TForm_XQ_ServerCon::ServerZugangEinrichten(int zugangsArt)
{
    (void)zugangsArt;
    if (!DServer)
        return false;
    if (AktVereinsnummer.size() < 5)
        messages().showMessage(QStringLiteral("Vereinsnummer nicht gesetzt (873632)"));
    TForm_Verschl_XQ eigene;
    // A local object serves as well as the global one, because the keys come from settings and
    // arguments and not from state kept between calls.
    TForm_Verschl_XQ& v = Form_Verschl_XQ ? *Form_Verschl_XQ : eigene;
    TMyRestServer& pool = DServer->RestServer();
    // The club number is enciphered anew each time, to another text: a user
    // name that names this club already stays, and with it the server's
    // session. A new one would log in again, and logins may be slowed down.
    bool gleicherVerein = false;
    const QString bisher = pool.userName();
    if (bisher.startsWith(QLatin1String("KS_"))) {
        try {
            // mid(3) drops "KS_". A name that does not decipher counts as another club's and is
            // replaced.
            gleicherVerein = v.S_User_Entschl(bisher.mid(3)) == AktVereinsnummer;
        } catch (const AppError&) {
            gleicherVerein = false;
        }
    }
    if (!gleicherVerein)
        pool.setUserName(QStringLiteral("KS_") + v.S_User_Verschl(AktVereinsnummer));
    // The setting has at least 74 characters, so at least 64 remain once Pas_Entschl_KS has
    // dropped the first 10.
    QString zugangstext = v.Pas_Entschl_KS(festerText(Festwert::SV_Zugangstext));
    QString passwort = v.S_Pass_Verschl(zugangstext, AktVereinsnummer);
    crypto::SecretWipe wipe(zugangstext, passwort);
    pool.setPassword(passwort);
    ServerEinrichten();
    return true;
}
