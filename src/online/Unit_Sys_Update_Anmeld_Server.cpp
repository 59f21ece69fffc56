#include "online/Unit_Sys_Update_Anmeld.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Server_Connection.h"
#include "platform/Seams.h"
#include "platform/ui/MessageService.h"

// No online-mode server is set up for this installation yet: every call
// that needs one answers as a server that cannot be reached, and every
// call that only reads local data does so.

namespace update_anmeld_server_detail {

QString lokalerStatus(const QString& vereinsnummer)
{
    bool ok = false;
    const qint64 nummer = vereinsnummer.toLongLong(&ok);
    if (!ok || !Form_DataCon || !Form_DataCon->FDConnection.isOpen())
        return QString();
    return Form_DataCon->FDConnection
        .scalar(QStringLiteral("select offline_online from vereine where vereinsnummer = ?"), {nummer})
        .toString();
}

} // namespace update_anmeld_server_detail

QString TForm_Sys_Update_Anmeld::online_offline_pruefen(int I_Passwort_Vereinladen)
{
    (void)I_Passwort_Vereinladen;
    if (AktVereinsnummer.size() <= 4)
        messages().showMessage(QStringLiteral("Vereinsnummer nicht gesetzt (82736722)"));
    const QString lokal = update_anmeld_server_detail::lokalerStatus(AktVereinsnummer);
    if (!ServerVerbindungPruefen())
        return lokal == QLatin1String("online") ? QStringLiteral("keine Verbindung online")
                                                : QStringLiteral("keine Verbindung offline");
    return QStringLiteral("Fehler");
}

bool TForm_Sys_Update_Anmeld::NutzerVomServerLaden(const QString& vereinsnummer)
{
    (void)vereinsnummer;
    messages().showMessage(QStringLiteral("Die Nutzer des Vereins konnten nicht vom Server geladen werden, da "
                                          "keine Verbindung zum Server besteht."));
    return false;
}

QString TForm_Sys_Update_Anmeld::ServerBlockierungSetzen(const QString&, const QString&)
{
    return QStringLiteral("Fehler");
}

QString TForm_Sys_Update_Anmeld::ServerBlockierungPruefen(const QString&)
{
    return QStringLiteral("Fehler");
}

QString TForm_Sys_Update_Anmeld::ServerBlockierungFreigeben(const QString&)
{
    return QStringLiteral("Fehler");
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

bool TForm_Sys_Update_Anmeld::PruefObPeriodenueberschreitugOnline(const QString&, const QString&, const QString&)
{
    messages().showMessage(
        QStringLiteral("Es ist ein Fehler aufgetreten, bitte wiederholen Sie Ihre Eingabe (Code 74528)."));
    return false;
}

bool TForm_Sys_Update_Anmeld::ServerStatusWartenSetzen(const QString&)
{
    return false;
}

bool TForm_Sys_Update_Anmeld::ServerStatusWartenFreigeben(const QString&)
{
    return false;
}

bool TForm_Sys_Update_Anmeld::StatusWartenAufServerZuruecksetzen(const QString&)
{
    return false;
}

bool TForm_Sys_Update_Anmeld::SchluesselAufServerSchreiben(const QString&, const QString&)
{
    return false;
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
    (void)vereinsnummer;
    return ServerVerbindungPruefen() ? QStringLiteral("Fehler") : QStringLiteral("keine Verbindung");
}

QString TForm_Sys_Update_Anmeld::OnlineNutzerLesen(const QString& vereinsnummer, const QString& nutzer,
                                                    QList<OnlineNutzerZeile>& zeilen)
{
    (void)vereinsnummer;
    (void)nutzer;
    zeilen.clear();
    return ServerVerbindungPruefen() ? QStringLiteral("Fehler") : QStringLiteral("keine Verbindung");
}
