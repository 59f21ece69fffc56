// The club's state on the server against the local one, and the overlap
// check of a new period with the periods the server holds.

#include "OnlineFixture.h"

#include "Datenbank.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "platform/Settings.h"
#include "platform/sql/Database.h"

namespace {

// The server's side of a pairing. MitDaten and OhneDaten are both online and differ in whether the
// club has a row in online_vereine_xq.
enum class ServerStand { Offline, MitDaten, OhneDaten, Unerreichbar };

// One row of the table below: the state on both sides, the mode of the call, the expected answer,
// and what the local database must look like afterwards.
struct StatusFall {
    ServerStand server;
    const char* lokal;
    int modus;
    const char* ergebnis;
    const char* lokalDanach;
    // Whether the local user inserted by the test is still there after the call.
    bool administratorBleibt;
};

class OnlineOfflinePruefen : public OnlineTest, public ::testing::WithParamInterface<StatusFall> {
protected:
    // Brings the server into the wanted state. OhneDaten has no branch, because the club as the
    // fixture provides it is already online and without a row.
    void serverStandSetzen(ServerStand s)
    {
        if (s == ServerStand::Offline) {
            ASSERT_EQ(server.befehl({QStringLiteral("verein-offline"), nummer}), 0);
        }
        if (s == ServerStand::MitDaten) {
            auto db = server.verbinden();
            db->abfrage(QStringLiteral("insert into online_vereine_xq (vereinsnummer, version_spender) values ($1, 3)"),
                        {verein});
        }
        if (s == ServerStand::Unerreichbar) {
            // Rewriting the file is not enough by itself; the settings are loaded again so that
            // the client works with the changed entry.
            server.einstellungenSchreiben(env->dataFolder(), {QStringLiteral("Host=")});
            Settings::load(env->dataFolder());
        }
    }
};

// Sets up both sides, calls the check once and compares four things: the answer, the local flag,
// the local users and the messages.
TEST_P(OnlineOfflinePruefen, ErgebnisUndLokalerStand)
{
    const StatusFall& f = GetParam();
    env->db().exec(QStringLiteral("update vereine set offline_online = ? where vereinsnummer = ?"),
                   {QString::fromLatin1(f.lokal), verein});
    // This user serves as a marker: if the call removes the club's local users, the count below
    // drops from 1 to 0.
    env->db().exec(QStringLiteral("insert into nutzer (id, zaehler, vereinsnummer, nutzer) values (?, 1, ?, "
                                  "'Administrator')"),
                   {verein * 100 + 1, verein});
    // Comes after the local setup and right before the call, since the unreachable case changes
    // the settings the client works with.
    serverStandSetzen(f.server);

    EXPECT_EQ(Form_Sys_Update_Anmeld->online_offline_pruefen(f.modus), QString::fromUtf8(f.ergebnis));
    EXPECT_EQ(env->db().scalar(QStringLiteral("select offline_online from vereine where vereinsnummer = ?"), {verein})
                  .toString(),
              QString::fromLatin1(f.lokalDanach));
    EXPECT_EQ(env->db().scalar(QStringLiteral("select count(*) from nutzer where vereinsnummer = ?"), {verein}).toInt(),
              f.administratorBleibt ? 1 : 0);
    const QStringList& m = env->messages().messagesShown;
    const QString erwartet = QString::fromUtf8(f.ergebnis);
    // Just two of the answers come with a message. For the others the list must be empty, so the
    // caller learns the outcome from the returned text alone.
    if (erwartet == QLatin1String("Fehler"))
        EXPECT_EQ(m, QStringList{QStringLiteral(
                         "Bei der Verarbeitung ist ein Fehler aufgetreten. Bitte versuchen Sie es erneut.\r\rSollte das "
                         "Problem weiter auftreten, kontaktieren Sie bitte den Support der KVR Software. (Code 1954)")});
    else if (erwartet == QStringLiteral("Programm schließen"))
        // once, at the switch: the online rights end and every local login writes
        EXPECT_EQ(m, QStringList{QStringLiteral(
                         "Ihr Mandant wurde serverseitig von einer Onlineversion auf eine Offlineversion umgestellt."
                         "\r\rDamit enden die Zugriffsrechte der Online-Nutzer: Jeder Nutzer, der sich an diesem "
                         "Arbeitsplatz anmeldet, kann die Daten des Mandanten ab jetzt ändern, auch wer bisher nur "
                         "Lesezugriff hatte. Prüfen Sie daher unter \"Nutzer und Passwörter\", welche Nutzer hier "
                         "bleiben sollen.\r\rDas Programm wird nun geschlossen. Bitte starten Sie das Programm danach "
                         "erneut, um Ihren Verein zu laden.")});
    else
        EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
}

// Of these pairings only one changes local data: offline on the server, online locally, mode 2. It
// turns the local flag to offline and removes the user. The same pairing in mode 1 answers "Ok
// offline" and leaves both alone. In the opposite direction the answer merely reports the
// difference, and the local flag stays "offline".
INSTANTIATE_TEST_SUITE_P(
    Paarungen, OnlineOfflinePruefen,
    ::testing::Values(
        StatusFall{ServerStand::Offline, "offline", 2, "Ok offline", "offline", true},
        StatusFall{ServerStand::Offline, "online", 1, "Ok offline", "online", true},
        StatusFall{ServerStand::Offline, "online", 2, "Programm schließen", "offline", false},
        StatusFall{ServerStand::MitDaten, "online", 2, "Ok online", "online", true},
        StatusFall{ServerStand::MitDaten, "offline", 2, "Offline nach Online Serverdaten vorhanden", "offline", true},
        StatusFall{ServerStand::OhneDaten, "offline", 1, "Offline nach Online Serverdaten nicht vorhanden", "offline",
                   true},
        StatusFall{ServerStand::OhneDaten, "online", 2, "Fehler", "online", true},
        StatusFall{ServerStand::Unerreichbar, "offline", 2, "keine Verbindung offline", "offline", true},
        StatusFall{ServerStand::Unerreichbar, "online", 2, "keine Verbindung online", "online", true}));

class Vereinsstatus : public OnlineTest {};

// A club number the server does not know gives an error and, beyond the message, leaves the tag
// that the offline refusal of the lock leaves too.
TEST_F(Vereinsstatus, EinUnbekannterVereinIstEinFehlerUndBeendetDasProgramm)
{
    // VereinsstatusLesen takes no argument and works on this global number, so it has to be set
    // first.
    AktVereinsnummer = QStringLiteral("999999");
    EXPECT_EQ(VereinsstatusLesen(), QStringLiteral("Fehler"));
    EXPECT_TRUE(env->messages().messagesShown.last().endsWith(QStringLiteral("(Code 178).")));
    EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.tag(), 100);
}

TEST_F(Vereinsstatus, PruefenObOnlineVersionBeendetBeiEinemOfflineVerein)
{
    ASSERT_EQ(server.befehl({QStringLiteral("verein-offline"), nummer}), 0);
    // Emptied so that the check after the call can show that PruefenObOnlineVersion sets the
    // number itself, even when it returns false.
    AktVereinsnummer.clear();
    EXPECT_FALSE(Form_Sys_Update_Anmeld->PruefenObOnlineVersion(nummer));
    EXPECT_EQ(AktVereinsnummer, nummer);
    EXPECT_EQ(env->messages().messagesShown.last(),
              QStringLiteral("Das Programm wird nun beendet. Bitte starten Sie das Programm danach erneut."));
    ASSERT_EQ(server.befehl({QStringLiteral("verein-online"), nummer}), 0);
    // The same call now succeeds, so the club's state is asked for again each time and not
    // remembered from the first answer.
    EXPECT_TRUE(Form_Sys_Update_Anmeld->PruefenObOnlineVersion(nummer));
    // Relies on the number that the calls above left in AktVereinsnummer.
    EXPECT_EQ(VereinsstatusLesen(), QStringLiteral("Verein vorhanden Onlineversion ohne Daten"));
}

// ---- overlap with the server's periods

struct UeberschneidungsFall {
    // First and last day of the new period in ISO form, as they are passed to the check.
    const char* beginn;
    const char* ende;
    bool frei;
    const char* serverPeriode;   // the one named in the message
};

class Ueberschneidung : public OnlineTest, public ::testing::WithParamInterface<UeberschneidungsFall> {};

// Puts two periods on the server and tries one new period against them. Refusal means false
// together with a message naming the server's period; a free period means true and no message.
TEST_P(Ueberschneidung, EineNeuePeriodeDarfKeinePeriodeDesServersBeruehren)
{
    auto db = server.verbinden();
    // The two periods leave a gap from 2023-07-01 to 2023-12-31, which the table below uses for a
    // period that just fits.
    for (const auto& [id, von, bis] : {std::tuple{1, "2022-07-01", "2023-06-30"}, std::tuple{2, "2024-01-01", "2024-12-31"}})
        db->abfrage(QStringLiteral("insert into online_registrierung_xq (vereinsnummer, vereinsstamm, begin_wj, ende_wj, "
                                   "version_nummer) values ($1, $2, $3, $4, 1)"),
                    {verein, qint64(id), QString::fromLatin1(von), QString::fromLatin1(bis)});
    const UeberschneidungsFall& f = GetParam();
    EXPECT_EQ(Form_Sys_Update_Anmeld->PruefObPeriodenueberschreitugOnline(nummer, QString::fromLatin1(f.beginn),
                                                                           QString::fromLatin1(f.ende)),
              f.frei);
    if (f.frei) {
        EXPECT_TRUE(env->messages().messagesShown.isEmpty());
    } else {
        // The dates go in as 2024-03-01 but appear in the message as 01.03.2024, so the expected
        // text has to convert them.
        const QDate b = QDate::fromString(QString::fromLatin1(f.beginn), Qt::ISODate);
        const QDate e = QDate::fromString(QString::fromLatin1(f.ende), Qt::ISODate);
        EXPECT_EQ(env->messages().messagesShown.value(0),
                  QStringLiteral("Sie beabsichtigen die Buchungsperiode vom %1 bis %2 anzulegen.\r\rDies ist nicht "
                                 "möglich, da bereits eine Buchungsperiode mit dem Zeitraum %3 auf dem Server angelegt "
                                 "ist.\r\rEs können im Programm keine Buchungsperioden angelegt werden, die sich "
                                 "zeitlich überschneiden.")
                      .arg(b.toString(QStringLiteral("dd.MM.yyyy")), e.toString(QStringLiteral("dd.MM.yyyy")),
                           QString::fromUtf8(f.serverPeriode)));
    }
}

// The first and last day belong to a period. A start on 2024-12-31 still collides with the period
// ending that day, while 2025-01-01 is free. A new period that covers both server periods is
// reported with the earlier one, and one that fills the gap exactly is allowed.
INSTANTIATE_TEST_SUITE_P(
    Perioden, Ueberschneidung,
    ::testing::Values(UeberschneidungsFall{"2024-03-01", "2024-08-31", false, "01.01.2024 bis 31.12.2024"},
                      UeberschneidungsFall{"2024-12-31", "2025-11-30", false, "01.01.2024 bis 31.12.2024"},
                      UeberschneidungsFall{"2023-07-01", "2024-01-01", false, "01.01.2024 bis 31.12.2024"},
                      // wholly enclosing a server period is an overlap too
                      UeberschneidungsFall{"2021-01-01", "2025-12-31", false, "01.07.2022 bis 30.06.2023"},
                      UeberschneidungsFall{"2023-07-01", "2023-12-31", true, ""},
                      UeberschneidungsFall{"2025-01-01", "2025-12-31", true, ""}));

// Separates "no periods" from "no answer": an empty server allows the period, an unreachable one
// refuses it.
TEST_F(Vereinsstatus, OhnePeriodenAufDemServerIstJedePeriodeFreiOhneServerKeine)
{
    EXPECT_TRUE(Form_Sys_Update_Anmeld->PruefObPeriodenueberschreitugOnline(nummer, QStringLiteral("2024-01-01"),
                                                                          QStringLiteral("2024-12-31")));
    server.einstellungenSchreiben(env->dataFolder(), {QStringLiteral("Host=")});
    Settings::load(env->dataFolder());
    // The connection object is replaced after the settings were loaded, so the next call goes
    // through one created under the new settings.
    delete DServer;
    DServer = new TDServer();
    // false is also the answer for an overlap, so the message with its code is what tells the two
    // cases apart.
    EXPECT_FALSE(Form_Sys_Update_Anmeld->PruefObPeriodenueberschreitugOnline(nummer, QStringLiteral("2024-01-01"),
                                                                           QStringLiteral("2024-12-31")));
    EXPECT_EQ(env->messages().messagesShown.last(),
              QStringLiteral("Es ist ein Fehler aufgetreten, bitte wiederholen Sie Ihre Eingabe (Code 74526)."));
}

} // namespace
