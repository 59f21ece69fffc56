/*
 * Finds out whether the server holds a club as an online or an offline version and weighs that
 * against the mode stored in the local vereine table. OnlineStatusVomServerHolen reads the club
 * named by AktVereinsnummer and boils the server's rows down to a fixed status text.
 * online_offline_pruefen and PruefenObOnlineVersion compare those texts literally, so a changed
 * wording has to change in each place. A separate check refuses a booking period that overlaps one
 * already on the server. The server reads share member tables, which are closed again once their
 * values have been taken.
 */
#include "online/Unit_Sys_Update_Anmeld.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

#include <QDate>

namespace update_anmeld_status_detail {

QString ks3()
{
    return server_protokoll::artName(server_protokoll::Art::KS3);
}

// Gives the stored mode, or an empty string when the local database is not open. The empty string
// equals neither "online" nor "offline", so the comparisons in online_offline_pruefen then match
// no local mode.
QString lokalerModus(qint64 nummer)
{
    if (!Form_DataCon || !Form_DataCon->FDConnection.isOpen())
        return QString();
    return Form_DataCon->FDConnection
        .scalar(QStringLiteral("select offline_online from vereine where vereinsnummer = ?"), {nummer})
        .toString();
}

// Turns "2024-01-31" into "31.01.2024" for messages; text that is no valid date in that form comes
// back unchanged, so the user still sees what was stored.
QString deutschesDatum(const QString& iso)
{
    const QDate d = QDate::fromString(iso, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : iso;
}

} // namespace update_anmeld_status_detail

QString OfflineUmstellungMeldung()
{
    // The rights of the server's users end with the switch; nothing else
    // would tell a read-only user that he now writes.
    return QStringLiteral(
        "Ihr Mandant wurde serverseitig von einer Onlineversion auf eine Offlineversion umgestellt.\r\r"
        "Damit enden die Zugriffsrechte der Online-Nutzer: Jeder Nutzer, der sich an diesem Arbeitsplatz anmeldet, "
        "kann die Daten des Mandanten ab jetzt ändern, auch wer bisher nur Lesezugriff hatte. Prüfen Sie daher unter "
        "\"Nutzer und Passwörter\", welche Nutzer hier bleiben sollen.\r\r"
        "Das Programm wird nun geschlossen. Bitte starten Sie das Programm danach erneut, um Ihren Verein zu laden.");
}

bool ServerEingerichtet()
{
    // A host made up only of spaces counts as not set up, because the value is trimmed first.
    return !Settings::value(QStringLiteral("Server/Host"), QString()).trimmed().isEmpty();
}

// Works in two steps: the club's online flag first, then, only for an online club, whether the
// server holds rows for it. Each failure on the way gives "Fehler", so callers can tell a failed
// question from a real "offline".
QString TForm_Sys_Update_Anmeld::OnlineStatusVomServerHolen()
{
    namespace d = update_anmeld_status_detail;
    // The null checks must stand before ServerZugangEinrichten, which is called through the
    // pointer tested first.
    if (!Form_XQ_ServerCon || !DServer || !Form_XQ_ServerCon->ServerZugangEinrichten(1))
        return QStringLiteral("Fehler");
    QString nummer;
    try {
        // The number is joined into the SQL text below rather than bound, so it has to pass
        // through SqlZahl first; if that throws, no request is sent.
        nummer = SqlZahl(AktVereinsnummer);
    } catch (const AppError&) {
        return QStringLiteral("Fehler");
    }
    mtonline_status_xq.setSql(
        QStringLiteral("select vereinsnummer, online from online_status_xq where vereinsnummer = ") + nummer);
    // A successful read without a row is treated like a failed one: a club missing from
    // online_status_xq gives "Fehler", not the offline status.
    if (!DServer->apiGetDataMT(mtonline_status_xq, d::ks3(), true) || mtonline_status_xq.isEmpty()) {
        mtonline_status_xq.close();
        return QStringLiteral("Fehler");
    }
    // Only the value 1 means online; any other number leads to the offline status.
    const bool online = mtonline_status_xq.integer(QStringLiteral("online")) == 1;
    mtonline_status_xq.close();
    if (!online)
        return QStringLiteral("Verein vorhanden Offlineversion");

    // The filter on version_spender decides what counts as data: a club whose rows all have
    // version_spender 0 is reported as "ohne Daten", one row with 1 is enough for "mit Daten".
    mtonline_vereine_xq.setSql(QStringLiteral("select id, vereinsnummer, status, write_nutzer, write_pc_kennung, "
                                              "write_date, write_time, write_vereinsstammid, version_spender from "
                                              "online_vereine_xq where vereinsnummer = ")
                               + nummer + QStringLiteral(" and version_spender > 0"));
    if (!DServer->apiGetDataMT(mtonline_vereine_xq, d::ks3(), true)) {
        mtonline_vereine_xq.close();
        return QStringLiteral("Fehler");
    }
    // The count is taken before the table is closed, since the answer below depends on it.
    const bool mitDaten = mtonline_vereine_xq.recordCount() > 0;
    mtonline_vereine_xq.close();
    return mitDaten ? QStringLiteral("Verein vorhanden Onlineversion mit Daten")
                    : QStringLiteral("Verein vorhanden Onlineversion ohne Daten");
}

// Combines the server's status with the local mode into the text the caller acts on. Only the
// value 2 for I_Passwort_Vereinladen allows the local database to be changed here; with other
// values a club the server holds offline just gives "Ok offline".
QString TForm_Sys_Update_Anmeld::online_offline_pruefen(int I_Passwort_Vereinladen)
{
    namespace d = update_anmeld_status_detail;
    if (AktVereinsnummer.size() <= 4)
        messages().showMessage(QStringLiteral("Vereinsnummer nicht gesetzt (82736722)"));
    bool ok = false;
    // When the number does not convert, the local mode stays empty and the local table is not
    // queried.
    const qint64 nummer = AktVereinsnummer.toLongLong(&ok);
    const QString lokal = ok ? d::lokalerModus(nummer) : QString();
    // The host setting is tested first, so without one no connection attempt is made.
    if (!ServerEingerichtet() || !ServerVerbindungPruefen()) {
        // The server answered but turns requests away for a while; the
        // caller tells so in the server's words.
        if (ServerAbweisungGesammelt())
            return QStringLiteral("Fehler");
        // An unknown local mode is grouped with online: only a stored "offline" gives the offline
        // text.
        return lokal == QLatin1String("offline") ? QStringLiteral("keine Verbindung offline")
                                                 : QStringLiteral("keine Verbindung online");
    }

    const QString server = OnlineStatusVomServerHolen();
    // Stays empty when the server reports an online version but the local mode is neither "online"
    // nor "offline", for example with the local database closed.
    QString ergebnis;
    if (server == QLatin1String("Fehler")) {
        ergebnis = QStringLiteral("Fehler");
    } else if (server == QLatin1String("Verein vorhanden Offlineversion")) {
        ergebnis = QStringLiteral("Ok offline");
        // A local mode of "online" can only have come from an open connection, which is why
        // Form_DataCon is used below without another null check.
        if (I_Passwort_Vereinladen == 2 && lokal == QLatin1String("online")) {
            // The server has taken the club back: this workstation keeps it
            // locally again, without the online administrator.
            Database& db = Form_DataCon->FDConnection;
            {
                // Mode and user must change together, otherwise an offline club could keep its
                // online administrator. The inner block ends the transaction object before the
                // message box waits for the user.
                Transaction t(db);
                db.exec(QStringLiteral("update vereine set offline_online = 'offline' where vereinsnummer = ?"),
                        {nummer});
                db.exec(QStringLiteral("delete from nutzer where vereinsnummer = ? and nutzer = 'Administrator'"),
                        {nummer});
                t.commit();
            }
            messages().showMessage(OfflineUmstellungMeldung());
            ergebnis = QStringLiteral("Programm schließen");
        }
    } else if (server == QLatin1String("Verein vorhanden Onlineversion mit Daten")) {
        if (lokal == QLatin1String("online"))
            ergebnis = QStringLiteral("Ok online");
        else if (lokal == QLatin1String("offline"))
            ergebnis = QStringLiteral("Offline nach Online Serverdaten vorhanden");
    } else if (server == QLatin1String("Verein vorhanden Onlineversion ohne Daten")) {
        if (lokal == QLatin1String("offline"))
            ergebnis = QStringLiteral("Offline nach Online Serverdaten nicht vorhanden");
        else if (lokal == QLatin1String("online"))
            ergebnis = QStringLiteral("Fehler");
    }
    // The general message is left out when a refusal was collected, as the caller reports that one
    // and the user would otherwise be told twice.
    if (ergebnis == QLatin1String("Fehler") && !ServerAbweisungGesammelt())
        messages().showMessage(QStringLiteral(
            "Bei der Verarbeitung ist ein Fehler aufgetreten. Bitte versuchen Sie es erneut.\r\rSollte das Problem "
            "weiter auftreten, kontaktieren Sie bitte den Support der KVR Software. (Code 1954)"));
    return ergebnis;
}

bool TForm_Sys_Update_Anmeld::PruefenObOnlineVersion(const QString& vereinsnummer)
{
    // OnlineStatusVomServerHolen takes no argument and reads this variable, so it must be set
    // before the call; it keeps the new number afterwards.
    AktVereinsnummer = vereinsnummer;
    // Only the server's answer that it holds the club offline (or does not
    // know it) ends the program. A server that turns requests away for a
    // while (once the waits it asked for are over), that does not answer, or
    // that answers with an error has not taken the club offline: the program
    // goes on, and the caller that collects it tells the user, else it is
    // told here.
    ServerAbweisungenSammeln abweisungen(true, true);
    const QString status = OnlineStatusVomServerHolen();
    // "Verein vorhanden Onlineversion" is exactly 30 characters long, so the comparison accepts
    // both "mit Daten" and "ohne Daten".
    if (status.left(30) != QLatin1String("Verein vorhanden Onlineversion")) {
        if (status != QLatin1String("Verein vorhanden Offlineversion") && abweisungen.gemeldet())
            return false;
        messages().showMessage(
            QStringLiteral("Das Programm wird nun beendet. Bitte starten Sie das Programm danach erneut."));
        if (Form_DataCon)
            Form_DataCon->CallSubroutine(100);
        return false;
    }
    return true;
}

// Returns true only when the server's periods could be read and none overlaps the wanted one; an
// empty list therefore permits it. The dates are compared as text, which follows the calendar only
// while both sides are written as yyyy-MM-dd.
bool TForm_Sys_Update_Anmeld::PruefObPeriodenueberschreitugOnline(const QString& vereinsnummer,
                                                                    const QString& beginn, const QString& ende)
{
    namespace d = update_anmeld_status_detail;
    if (!Form_XQ_ServerCon || !DServer || !Form_XQ_ServerCon->ServerZugangEinrichten(1)) {
        messages().showMessage(
            QStringLiteral("Es ist ein Fehler aufgetreten, bitte wiederholen Sie Ihre Eingabe (Code 74528)."));
        return false;
    }
    bool frei = false;
    try {
        mtonline_registrierung_xq.setSql(QStringLiteral("Select * from online_registrierung_xq where vereinsnummer = ")
                                         + SqlZahl(vereinsnummer) + QStringLiteral(" order by begin_wj"));
        // A read that failed proves nothing about the server's periods.
        if (!DServer->apiGetDataMT(mtonline_registrierung_xq, d::ks3(), true))
            throw AppError(QStringLiteral("Die Buchungsperioden des Servers lassen sich nicht lesen."));
        // Set only after the read succeeded, so an exception before this point can't leave the
        // period permitted.
        frei = true;
        for (mtonline_registrierung_xq.first(); !mtonline_registrierung_xq.eof(); mtonline_registrierung_xq.next()) {
            // Both ends count as part of a period. Wanted 2024-01-01 to 2024-12-31 against
            // 2024-07-01 to 2025-06-30 overlaps, since 2024-01-01 <= 2025-06-30 and 2024-12-31 >=
            // 2024-07-01. A wanted start of 2025-01-01 after an end of 2024-12-31 does not.
            const QString von = mtonline_registrierung_xq.text(QStringLiteral("begin_wj"));
            const QString bis = mtonline_registrierung_xq.text(QStringLiteral("ende_wj"));
            // Two periods overlap when each begins before the other ends.
            if (beginn <= bis && ende >= von) {
                messages().showMessage(
                    QStringLiteral("Sie beabsichtigen die Buchungsperiode vom ") + d::deutschesDatum(beginn)
                    + QStringLiteral(" bis ") + d::deutschesDatum(ende) + QStringLiteral(" anzulegen.") + u'\r'
                    + u'\r' + QStringLiteral("Dies ist nicht möglich, da bereits eine Buchungsperiode mit dem Zeitraum ")
                    + d::deutschesDatum(von) + QStringLiteral(" bis ") + d::deutschesDatum(bis)
                    + QStringLiteral(" auf dem Server angelegt ist.") + u'\r' + u'\r'
                    + QStringLiteral("Es können im Programm keine Buchungsperioden angelegt werden, die sich "
                                     "zeitlich überschneiden."));
                frei = false;
                // One overlap settles the answer; as the rows are sorted by begin_wj, the message
                // names the earliest one.
                break;
            }
        }
    } catch (const AppError&) {
        messages().showMessage(
            QStringLiteral("Es ist ein Fehler aufgetreten, bitte wiederholen Sie Ihre Eingabe (Code 74526)."));
        frei = false;
    }
    // Placed after the try block so that the table is closed on the success and the error path
    // alike.
    mtonline_registrierung_xq.close();
    return frei;
}
