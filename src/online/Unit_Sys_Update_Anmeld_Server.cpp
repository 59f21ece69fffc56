#include "online/Unit_Sys_Update_Anmeld.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_XQ_ServerCon.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/AppError.h"
#include "platform/crypto/Crypto.h"
#include "platform/Seams.h"
#include "platform/ui/MessageService.h"

// The uploads, downloads, the switch to online and the server's users come
// with the next step of the online mode; until then these operations answer
// as a server that cannot be reached.



bool TForm_Sys_Update_Anmeld::NutzerVomServerLaden(const QString& vereinsnummer)
{
    (void)vereinsnummer;
    messages().showMessage(QStringLiteral("Die Nutzer des Vereins konnten nicht vom Server geladen werden, da "
                                          "keine Verbindung zum Server besteht."));
    return false;
}

bool TForm_Sys_Update_Anmeld::ServerBlockierungZuruecksetzen(const QString&)
{
    return false;
}

bool TForm_Sys_Update_Anmeld::AlleDatenAktuelleStaendeVomServerHolen(const QString&)
{
    messages().showMessage(QStringLiteral("Die Daten des Vereins konnten nicht vom Server geladen werden, da "
                                          "keine Verbindung zum Server besteht."));
    return false;
}

bool TForm_Sys_Update_Anmeld::upload_daten_wenn_lokal_vorhanden(const QString&)
{
    return false;
}

bool TForm_Sys_Update_Anmeld::Umstellung_Off_nach_On_mit_Datenuebergabe(const QString&, const QString&,
                                                                        const QString&)
{
    messages().showMessage(QStringLiteral("Der Verein kann nicht auf die Onlineversion umgestellt werden, da "
                                          "keine Verbindung zum Server besteht."));
    return false;
}

bool TForm_Sys_Update_Anmeld::SchluesselAufServerSchreiben(const QString& datenschluessel,
                                                           const QString& vereinsnummer)
{
    // The club's record, read and written back unchanged under kind 4, carries
    // the digest of the data key to the server (which keeps the first one).
    const QString ks4 = server_protokoll::artName(server_protokoll::Art::KS4);
    try {
        mtonline_vereine_xq.setSql(QStringLiteral("select id, vereinsnummer, status, write_nutzer, write_pc_kennung, "
                                                  "write_date, write_time, write_vereinsstammid, version_spender "
                                                  "from online_vereine_xq where vereinsnummer = ")
                                   + SqlZahl(vereinsnummer));
        if (!DServer || !DServer->apiGetDataMT(mtonline_vereine_xq, ks4, true))
            return false;
        mtonline_vereine_xq.edit();
        mtonline_vereine_xq.post();
        TForm_Verschl_XQ eigene;
        QString digest = (Form_Verschl_XQ ? *Form_Verschl_XQ : eigene).GK_DATSCHL_ENTSCHL_4(datenschluessel);
        crypto::SecretWipe wipe(digest);
        return DServer->apiPostDataMT(mtonline_vereine_xq, ks4, digest, true);
    } catch (const std::exception&) {
        return false;
    }
}

bool TForm_Sys_Update_Anmeld::BuchungsdatenAufServerSchreiben(const QString&)
{
    return false;
}

bool TForm_Sys_Update_Anmeld::AdministratordatenAufServerSchreiben(const QString&, const QString&)
{
    return false;
}

bool TForm_Sys_Update_Anmeld::SpenderAufServerSchreiben(const QString&)
{
    return false;
}

void TForm_Sys_Update_Anmeld::VersionstandVonServerHolenUndLokalEintragen(const QString&)
{
}

bool TForm_Sys_Update_Anmeld::PeriodeAufServerLoeschen(const QString&)
{
    return false;
}

bool TForm_Sys_Update_Anmeld::OnlineSIcherungSpeichern()
{
    if (AktVereinsstammID == 0 || OnlineModus != 1 || NurLesen != 2)
        return true;
    messages().showMessage(QStringLiteral("Beim Serverabgleich ist ein Fehler aufgetreten.\r\r"
                                          "Es besteht keine Verbindung zum Internet (Code 1287)."));
    return false;
}

QString TForm_Sys_Update_Anmeld::MasterCreate() const
{
    static const QString zeichen =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString key;
    for (int i = 0; i < 20; ++i)
        key += zeichen[static_cast<int>(randomBelow(static_cast<quint32>(zeichen.size())))];
    return key;
}


QString TForm_Sys_Update_Anmeld::OnlineVereinLesen(const QString& vereinsnummer)
{
    if (!ServerVerbindungPruefen())
        return QStringLiteral("keine Verbindung");
    try {
        Form_XQ_ServerCon->ServerZugangEinrichten(1);
        mtonline_vereine_xq.setSql(QStringLiteral("select * from online_vereine_xq where vereinsnummer = ")
                                   + SqlZahl(vereinsnummer));
        // A wrong key is the check's answer, not a transport failure to show.
        ServerFehlerAnzeigen = false;
        const bool ok = DServer->apiGetDataMT(mtonline_vereine_xq,
                                              server_protokoll::artName(server_protokoll::Art::KS1), true);
        mtonline_vereine_xq.close();
        return ok ? QStringLiteral("Ok") : QStringLiteral("Fehler");
    } catch (const AppError&) {
        ServerFehlerAnzeigen = true;
        return QStringLiteral("Fehler");
    }
}

QString TForm_Sys_Update_Anmeld::OnlineNutzerLesen(const QString& vereinsnummer, const QString& nutzer,
                                                    QList<OnlineNutzerZeile>& zeilen)
{
    zeilen.clear();
    if (!ServerVerbindungPruefen())
        return QStringLiteral("keine Verbindung");
    try {
        Form_XQ_ServerCon->ServerZugangEinrichten(1);
        mtonline_nutzer_xq.setSql(QStringLiteral("Select * from online_nutzer_xq where vereinsnummer = ")
                                  + SqlZahl(vereinsnummer) + QStringLiteral(" and nutzer = ") + SqlText(nutzer));
        if (!DServer->apiGetDataMT(mtonline_nutzer_xq, server_protokoll::artName(server_protokoll::Art::KS1), true))
            return QStringLiteral("Fehler");
        for (mtonline_nutzer_xq.first(); !mtonline_nutzer_xq.eof(); mtonline_nutzer_xq.next())
            zeilen << OnlineNutzerZeile{mtonline_nutzer_xq.text(QStringLiteral("nutzer")),
                                        mtonline_nutzer_xq.text(QStringLiteral("passwort")),
                                        static_cast<int>(mtonline_nutzer_xq.integer(QStringLiteral("lesen_schreiben_admin")))};
        mtonline_nutzer_xq.close();
        return QStringLiteral("Ok");
    } catch (const AppError&) {
        return QStringLiteral("Fehler");
    }
}
