// The login of a club held on the server as its users meet it, each test
// against a kvr_server of its own: a password of the old enciphered form
// replaced by a hash, a server that turns requests away for a while (503,
// 429), a club number the server does not know, and a period that is not
// taken for writing. The fixture is AnmeldungFixture.h.

#include "AnmeldungFixture.h"

#include "Datenbank.h"
#include "Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/AppError.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>

namespace {

TEST_F(AnmeldungAmServer, EinAltesVerschluesseltesPasswortWirdBeimAnmeldenZumHash)
{
    vereinOnline();
    const QString alt = Form_Sys_Update_Anmeld->Anmeldpaverschl(kPasswort, nummer);
    servernutzer(QStringLiteral("Erika Kasse"), alt);
    env->db().exec(QStringLiteral("insert into nutzer (id, zaehler, vereinsnummer, nutzer, passwort) values (?, 1, ?, "
                                  "'Erika Kasse', ?)"),
                   {Form_DataCon->GetNutzerID(verein, 1), verein, alt});

    anmelden(QStringLiteral("Erika Kasse"), kPasswort);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(imJahresauswahl());
    EXPECT_EQ(NurLesen, 2);
    const QString hash = serverpasswort(QStringLiteral("Erika Kasse"));
    EXPECT_TRUE(crypto::passwordMatchesHash(hash, kPasswort)) << hash.toStdString();
    // the copy that the login took of the server's users holds the same
    EXPECT_EQ(lokalesPasswort(QStringLiteral("Erika Kasse")), hash);
    // and no one deciphers it
    EXPECT_THROW(Form_Sys_Update_Anmeld->Anmeldpaentschl(hash, nummer), AppError);
    EXPECT_THROW(Form_Sys_Update_Anmeld->Anmeldpaentschl(serverpasswort(QStringLiteral("Administrator")), nummer),
                 AppError);

    // From then on the hash is checked: a wrong password is refused, the
    // right one opens; the row stays as it is.
    const struct {
        QString passwort;
        bool geoeffnet;
    } faelle[] = {{QStringLiteral("Kasse-2023!"), false}, {kPasswort, true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.passwort.toStdString());
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        meldungen().clear();
        anmelden(QStringLiteral("Erika Kasse"), f.passwort);
        EXPECT_EQ(meldungen(), f.geoeffnet ? QStringList() : QStringList{kFalsch});
        EXPECT_EQ(imJahresauswahl(), f.geoeffnet);
        EXPECT_EQ(serverpasswort(QStringLiteral("Erika Kasse")), hash);
    }
    EXPECT_FALSE(codes.contains(100));
}

// Users that a server stored with blanks around their names, before it
// trimmed them, are trimmed at its next start: the name as typed (and as
// the access sheet printed it) logs in. A name another user of the club
// already has trimmed, or blanks alone, stay as they were.
TEST_F(AnmeldungAmServer, NamenMitLeerzeichenVonFrueherWerdenBeimStartDesServersGekuerzt)
{
    vereinOnline();
    const QString hash = crypto::passwordHash(kPasswort, 1000);
    const QStringList alt{QStringLiteral("\u00a0Erika Kasse\u202f"), QStringLiteral("Max Muster"),
                          QStringLiteral("Max Muster\u00a0"), QStringLiteral("\u00a0\u3000")};
    for (const QString& name : alt)
        servernutzer(name, hash);
    const auto namen = [&] {
        const PgErgebnis e = server.verbinden()->abfrage(
            QStringLiteral("select nutzer from online_nutzer_xq where vereinsnummer = $1 and nutzer <> 'Administrator' "
                           "order by cachedupdateid"),
            {verein});
        QStringList l;
        for (int z = 0; z < e.zeilen(); ++z)
            l << e.wert(z, 0).toString();
        return l;
    };
    // What the server runs at its start. Another test's server, started on
    // the same cluster meanwhile, may have trimmed them first: the outcome
    // is the same.
    schemaEinrichten(*server.verbinden());
    EXPECT_EQ(namen(), (QStringList{QStringLiteral("Erika Kasse"), QStringLiteral("Max Muster"),
                                    QStringLiteral("Max Muster\u00a0"), QStringLiteral("\u00a0\u3000")}));

    anmelden(QStringLiteral("Erika Kasse"), kPasswort);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(imJahresauswahl());
    EXPECT_EQ(AktNutzer, QStringLiteral("Erika Kasse"));
    EXPECT_EQ(sperrhalter(), QStringLiteral("Erika Kasse"));
    EXPECT_EQ(lokalesPasswort(QStringLiteral("Erika Kasse")), hash);
}

// The database stops answering during a login: the program waits as the
// server says, shows that it waits and tries again, and the login goes
// through. Where the server still turns it away after the repetitions, its
// words, and the program stays at the start screen; the save at the end
// says so with what becomes of the changes, and keeps the write lock.
TEST_F(AnmeldungAmServerAngehalten, EineStehendeDatenbankWirdAbgewartetSonstGibtEsDenTextDesServers)
{
    vereinOnline();
    servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
    // The server holds its database connections from a first login.
    ASSERT_EQ(ServerAnmeldungPruefen(), 200);
    wartenBeobachten();
    {
        Angehalten halt(server, m_name);
        ASSERT_GE(halt.anzahl(), 1);
        anmelden(QStringLiteral("Erika Kasse"), kPasswort);
    }
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(imJahresauswahl());
    EXPECT_EQ(NurLesen, 2);
    const QStringList warten = serverWarten();
    ASSERT_FALSE(warten.isEmpty());
    EXPECT_TRUE(warten[0].contains(steht)) << warten.join(u'|').toStdString();
    EXPECT_FALSE(codes.contains(100));

    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    ASSERT_EQ(Form_Sys_Update_Anmeld->ServerBlockierungFreigeben(nummer), QStringLiteral("in Ordnung"));
    meldungen().clear();
    {
        Vorgabe v;
        v.dazu(Vorgabe::verbindungstest(), Vorgabe::abweisung(503, steht, 1), 6);
        anmelden(QStringLiteral("Erika Kasse"), kPasswort);
    }
    EXPECT_EQ(meldungen(), QStringList{steht});
    EXPECT_TRUE(amStartbildschirm());
    EXPECT_FALSE(codes.contains(100));
    EXPECT_EQ(FehlversuchePasswort, 0);
    EXPECT_EQ(NurLesen, 1);

    // Once the server serves again, the same login goes through.
    meldungen().clear();
    anmelden(QStringLiteral("Erika Kasse"), kPasswort);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(imJahresauswahl());
    EXPECT_EQ(NurLesen, 2);

    AktVereinsstammID = periode;
    meldungen().clear();
    {
        Vorgabe v;
        v.dazu(Vorgabe::verbindungstest(), Vorgabe::abweisung(503, steht, 1), 6);
        EXPECT_FALSE(Form_Sys_Update_Anmeld->OnlineSIcherungSpeichern());
    }
    // Nothing was changed here: no changes are spoken of.
    EXPECT_EQ(meldungen(), QStringList{steht
                                       + QStringLiteral("\r\rDie Schreibrechte konnten daher nicht freigegeben werden; "
                                                        "das geschieht beim nächsten Speichern (beim Wechsel des "
                                                        "Buchungsjahres, spätestens beim Beenden des Programms).")});
    EXPECT_TRUE(Form_Sys_Update_Anmeld->SicherungAbgewiesen());
    EXPECT_EQ(sperrhalter(), QStringLiteral("Erika Kasse"));
    EXPECT_FALSE(codes.contains(100));
}

// The database stops once the login has taken the write lock, while the
// data are being loaded: the program goes back to the start screen with the
// server's words, and gives the lock back. When the database answers again,
// the lock is free; when it does not answer the release either (the club's
// row held by another transaction past the server's time limit), the same
// message says that the write right stays with this workstation and how it
// ends.
TEST_F(AnmeldungAmServerAngehalten, EineAbweisungBeimLadenSagtObDieSchreibrechteFreiWurden)
{
    // Nothing is taken over from a download that did not come.
    const QString geladen = QStringLiteral("Die Daten konnten nicht vollständig vom Server geladen werden.\r\r") + steht
        + QStringLiteral("\r\rEs wurde daher nichts vom Server übernommen: Die Daten dieses Arbeitsplatzes sind "
                         "unverändert. Beim nächsten Abgleich mit dem Server werden sie erneut geladen.");
    const QString bleibt = QStringLiteral("\r\rDie Schreibrechte für diesen Mandanten konnten dabei nicht freigegeben "
                                          "werden: Sie bleiben bei diesem Arbeitsplatz, bis Sie sich hier das nächste "
                                          "Mal anmelden. Andernfalls kann der Administrator sie unter \"Nutzer und "
                                          "Passwörter\" zurücksetzen.");
    vereinOnline();
    servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
    const struct {
        const char* fall;
        bool freigabeAbgewiesen;
        QString meldung;
        QString halter;
    } faelle[] = {
        {"the database answers again", false, geladen, QStringLiteral("NULL")},
        {"the database does not answer the release either", true, geladen + bleibt, QStringLiteral("Erika Kasse")},
    };
    // As once the program's waits and repetitions are over.
    DServer->RestServer().getRestCon().WartenAufServer = false;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        meldungen().clear();
        std::unique_ptr<Angehalten> halt;
        std::unique_ptr<PgVerbindung> vereinGesperrt;
        EinschubGesetzt einschub;
        einschub->schritte << qMakePair(Einschub::liest(QStringLiteral("online_registrierung_xq")),
                                        [&] { halt = std::make_unique<Angehalten>(server, m_name); });
        einschub->schritte << qMakePair(Einschub::naechste(), [&] {
            halt.reset();
            if (f.freigabeAbgewiesen) {
                vereinGesperrt = server.verbinden();
                vereinGesperrt->ausfuehren(QStringLiteral("begin"));
                vereinGesperrt->abfrage(QStringLiteral("select 1 from kvr_vereine where vereinsnummer = $1 for update"),
                                        {verein});
            }
        });
        anmelden(QStringLiteral("Erika Kasse"), kPasswort);
        if (vereinGesperrt)
            vereinGesperrt->ausfuehren(QStringLiteral("rollback"));
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        EXPECT_TRUE(amStartbildschirm());
        EXPECT_FALSE(codes.contains(100));
        EXPECT_EQ(NurLesen, 1);
        EXPECT_EQ(sperrhalter(), f.halter);
    }
}

// Wrong logins for the club flood the server from this very address, so
// that a new login is slowed down. The workstation that holds a session
// goes on working with it: it chooses its year and changes the period
// without a new login, and the server's refusals for a while on its way
// (503, 429) are waited out as they say, shown, and tried again.
TEST_F(AnmeldungAmServer, EinArbeitsplatzMitSitzungArbeitetWaehrendFalscherAnmeldungenWeiter)
{
    vereinOnline();
    servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
    anmelden(QStringLiteral("Erika Kasse"), kPasswort);
    ASSERT_TRUE(imJahresauswahl()) << meldungen().join(u'|').toStdString();

    // The flood: logins with a wrong password, each without a session,
    // until the server slows them down; a new login with the right one is
    // then turned away as well.
    TDSRestConnection fremd = DServer->RestServer().getRestCon();
    fremd.SessionID.clear();
    fremd.WartenAufServer = false;
    const QString richtig = fremd.Password;
    fremd.Password = QStringLiteral("falsch");
    QList<int> status;
    for (int i = 0; i < 12 && status.count(401) < 5; ++i)
        status << fremd.Execute("GET", server_protokoll::kPfadPlattform).status;
    ASSERT_EQ(status.count(401), 5) << status.size();
    fremd.Password = richtig;
    fremd.SessionID.clear();
    EXPECT_EQ(fremd.Execute("GET", server_protokoll::kPfadPlattform).status, 429);
    ServerAbweisungNehmen();

    const QString gebremst =
        QStringLiteral("Zu viele fehlgeschlagene Anmeldungen. Bitte versuchen Sie es in 4 Sekunden erneut.");
    wartenBeobachten();
    Vorgabe v;
    v.dazu(Vorgabe::verbindungstest(), Vorgabe::abweisung(429, gebremst, 4));
    v.dazu(Einschub::liest(QStringLiteral("online_vereine_xq")), Vorgabe::abweisung(503, steht, 7));
    jahrWaehlen();
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(AktVereinsstammID, periode);
    EXPECT_EQ(NurLesen, 2);
    EXPECT_EQ(sperrhalter(), QStringLiteral("Erika Kasse"));
    EXPECT_EQ(serverWarten(),
              (QStringList{QStringLiteral("4000 ") + gebremst
                               + QStringLiteral(" / Das Programm wartet 4 Sekunden auf den Server und versucht es dann "
                                                "erneut..."),
                           QStringLiteral("7000 ") + steht
                               + QStringLiteral(" / Das Programm wartet 7 Sekunden auf den Server und versucht es dann "
                                                "erneut...")}));
    // The status list made way again: the period is open with its menu.
    EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);

    // The change of period saves, takes the lock anew and downloads, all in
    // the same session.
    env->db().exec(QStringLiteral("update ktoplan set ktobezeichnung = 'Kasse nach der Flut' where vereinsstamm_id = ? "
                                  "and ktonummer = 1790"),
                   {periode});
    Frame_Sys_Vereine_Verwalten->CB_wechselnClick(nullptr);
    jahrWaehlen();
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(AktVereinsstammID, periode);
    EXPECT_EQ(sperrhalter(), QStringLiteral("Erika Kasse"));
    EXPECT_FALSE(codes.contains(100));
    EXPECT_FALSE(v.gesehen().join(u'|').contains(QStringLiteral("ohne Sitzung"))) << v.gesehen().join(u'|').toStdString();
    EXPECT_GT(v.gesehen().size(), 10);
}

// A new login (no session yet) that the server slows down, and a read it
// turns away: the login waits each time as the answer says, shows it in the
// status list, and goes through.
TEST_F(AnmeldungAmServer, EineGebremsteAnmeldungWartetWieDerServerSagtUndKommtHinein)
{
    vereinOnline();
    servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
    DServer->RestServer().getRestCon().SessionID.clear();
    const QString gebremst =
        QStringLiteral("Zu viele fehlgeschlagene Anmeldungen. Bitte versuchen Sie es in 8 Sekunden erneut.");
    wartenBeobachten();
    {
        Vorgabe v;
        v.dazu(Vorgabe::verbindungstest(), Vorgabe::abweisung(429, gebremst, 8));
        v.dazu(Einschub::liest(QStringLiteral("online_nutzer_xq")), Vorgabe::abweisung(503, steht, 25));
        anmelden(QStringLiteral("Erika Kasse"), kPasswort);
    }
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(imJahresauswahl());
    EXPECT_EQ(NurLesen, 2);
    EXPECT_EQ(sperrhalter(), QStringLiteral("Erika Kasse"));
    // A long wait is counted down; the lock's own pause of three seconds
    // comes after.
    const QString zeile = QStringLiteral("Das Programm wartet %1 auf den Server und versucht es dann erneut...");
    EXPECT_EQ(serverWarten(),
              (QStringList{QStringLiteral("8000 ") + gebremst + QStringLiteral(" / ") + zeile.arg("8 Sekunden"),
                           QStringLiteral("10000 ") + steht + QStringLiteral(" / ") + zeile.arg("25 Sekunden"),
                           QStringLiteral("10000 ") + zeile.arg("25 Sekunden") + QStringLiteral(" / ")
                               + zeile.arg("noch 15 Sekunden"),
                           QStringLiteral("5000 ") + zeile.arg("noch 15 Sekunden") + QStringLiteral(" / ")
                               + zeile.arg("noch 5 Sekunden")}));
    EXPECT_EQ(env->waits, (std::vector<int>{8000, 10000, 10000, 5000, 3000}));
    EXPECT_FALSE(codes.contains(100));
}

// The save at a change of period that the server turns away: busy past the
// program's repetitions, or stopping (its own words, then nobody answers).
// The program says why and that the changes stay here, and goes on in the
// open period with its write lock. The next login waits out the transfer
// left unfinished, sends the changes again and says that it did, before
// the program ends.
TEST_F(AnmeldungAmServer, EinAbgewiesenesSpeichernBeimWechselBehaeltPeriodeUndSchreibrechte)
{
    const QString voll =
        QStringLiteral("Der Server ist gerade ausgelastet. Bitte versuchen Sie es in einigen Minuten erneut.");
    const QString beendet = QStringLiteral("Der Server wird gerade beendet (Wartung). Es wurde nichts gespeichert.");
    const QString bleiben = QStringLiteral(
        "\r\rIhre Änderungen an folgenden Daten konnten daher nicht auf den Server übertragen werden: Buchungsperiode "
        "01.01.2024 - 31.12.2024. Die Daten bleiben auf diesem "
        "Arbeitsplatz gespeichert und werden beim nächsten Speichern (beim Wechsel des Buchungsjahres, spätestens beim "
        "Beenden des Programms) auf den Server übertragen.");
    const struct {
        const char* fall;
        bool stopp;
        QString meldung;
    } faelle[] = {
        {"busy past the repetitions", false, voll + bleiben},
        {"the server stops", true, beendet + bleiben},
    };
    vereinOnline();
    servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        anmelden(QStringLiteral("Erika Kasse"), kPasswort);
        ASSERT_TRUE(imJahresauswahl()) << meldungen().join(u'|').toStdString();
        jahrWaehlen();
        ASSERT_EQ(AktVereinsstammID, periode);
        const QString name = QStringLiteral("Kasse %1").arg(f.stopp ? 2 : 1);
        env->db().exec(QStringLiteral("update ktoplan set ktobezeichnung = ? where vereinsstamm_id = ? and ktonummer "
                                      "= 1790"),
                       {name, periode});
        meldungen().clear();
        codes.clear();
        {
            Vorgabe v;
            if (f.stopp) {
                v.dazu(Vorgabe::schreibt(QStringLiteral("mtonline_datenbestand_xq")),
                       Vorgabe::abweisung(503, beendet, 1));
                v.abDa(Vorgabe::schreibt(QStringLiteral("mtonline_datenbestand_xq")), Vorgabe::weg());
            } else {
                v.dazu(Vorgabe::schreibt(QStringLiteral("mtonline_datenbestand_xq")), Vorgabe::abweisung(503, voll, 1),
                       6);
            }
            Frame_Sys_Vereine_Verwalten->CB_wechselnClick(nullptr);
            jahrWaehlen();
        }
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        EXPECT_FALSE(codes.contains(100));
        EXPECT_TRUE(codes.contains(1901));
        EXPECT_EQ(AktVereinsstammID, periode);
        EXPECT_EQ(NurLesen, 2);
        EXPECT_EQ(sperrhalter(), QStringLiteral("Erika Kasse"));

        // The next login here: the countdown of the transfer left behind,
        // the resend, and its result before the end.
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        meldungen().clear();
        codes.clear();
        env->waits.clear();
        anmelden(QStringLiteral("Erika Kasse"), kPasswort);
        EXPECT_EQ(std::count(env->waits.begin(), env->waits.end(), 9000), 11);
        ASSERT_EQ(meldungen().size(), 2) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Beim Beenden des Programms am "))) << meldungen()[0].toStdString();
        EXPECT_EQ(meldungen()[1], QStringLiteral("Die Übertragung an den Server ist abgeschlossen, die Schreibrechte "
                                                 "sind freigegeben.\r\rDas Programm wird nun beendet. Anschließend "
                                                 "können Sie es neu starten und mit Ihren aktuellen Daten arbeiten."));
        EXPECT_TRUE(codes.contains(100));
        EXPECT_EQ(sperrhalter(), QStringLiteral("NULL"));
        const PgErgebnis e = server.verbinden()->abfrage(
            QStringLiteral("select version_nummer from online_registrierung_xq where vereinsnummer = $1 and vereinsstamm "
                           "= $2"),
            {verein, periode});
        ASSERT_EQ(e.zeilen(), 1);
        EXPECT_EQ(env->db().scalar(QStringLiteral("select server_version from vereinsstamm where id = ?"), {periode})
                      .toLongLong(),
                  e.wert(0, 0).toLongLong());
    }
}

// The server stops while a login waits out the transfer that a cut-off save
// left, or while it sends the changes again: one message says that the
// server does not answer and what becomes of the changes, the lock and the
// changes stay here (the resend then ends the program, as it said it
// would), and the next login sends them.
TEST_F(AnmeldungAmServer, EinServerDerBeimNachsendenEndetLaesstSperreUndAenderungenHier)
{
    const QString wieder = QStringLiteral(
        "Die Übertragung an den Server ist abgeschlossen, die Schreibrechte sind freigegeben.\r\rDas Programm wird nun "
        "beendet. Anschließend können Sie es neu starten und mit Ihren aktuellen Daten arbeiten.");
    const QString antwortetNicht = QStringLiteral(
        "Es konnte keine Verbindung zum Server hergestellt werden. Der Server antwortet nicht. Möglicherweise wird er "
        "gerade beendet, neu gestartet oder gewartet. Bitte versuchen Sie es später noch einmal.");
    const struct {
        const char* fall;
        const char* tabelle;  // from its first post on, nobody answers
        QString meldung;      // the last message
        int meldungen;
        bool endet;           // the program ends, as the resend's first message said
    } faelle[] = {
        {"while the login waits", "mtonline_vereine_xq", antwortetNicht, 1, false},
        {"while the changes are sent again", "mtonline_datenbestand_xq",
         antwortetNicht
             + QStringLiteral("\r\rIhre Änderungen an folgenden Daten konnten daher nicht auf den Server übertragen "
                              "werden: Buchungsperiode 01.01.2024 - 31.12.2024. Sie bleiben auf diesem Arbeitsplatz "
                              "gespeichert und werden bei Ihrer nächsten Anmeldung an diesem Arbeitsplatz erneut "
                              "übertragen.\r\rDas Programm wird nun beendet."),
         2, true},
    };
    int lauf = 0;
    vereinOnline();
    servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        anmelden(QStringLiteral("Erika Kasse"), kPasswort);
        ASSERT_TRUE(imJahresauswahl()) << meldungen().join(u'|').toStdString();
        jahrWaehlen();
        ASSERT_EQ(AktVereinsstammID, periode);
        // The save sent the period and was cut off: the transfer stays marked.
        auto& u = *Form_Sys_Update_Anmeld;
        ASSERT_TRUE(u.ServerStatusWartenSetzen(nummer));
        ASSERT_TRUE(u.BuchungsdatenAufServerSchreiben(QString::number(periode)));
        // A change made after the part that went up.
        env->db().exec(QStringLiteral("update ktoplan set ktobezeichnung = ? where vereinsstamm_id = ? and ktonummer "
                                      "= 1790"),
                       {QStringLiteral("Nach dem Abbruch %1").arg(++lauf), periode});
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        meldungen().clear();
        codes.clear();
        {
            Vorgabe v;
            v.abDa(Vorgabe::schreibt(QString::fromLatin1(f.tabelle)), Vorgabe::weg());
            anmelden(QStringLiteral("Erika Kasse"), kPasswort);
        }
        ASSERT_EQ(meldungen().size(), f.meldungen) << meldungen().join(u'|').toStdString();
        EXPECT_EQ(meldungen().last(), f.meldung);
        EXPECT_EQ(codes.contains(100), f.endet);
        EXPECT_EQ(NurLesen, 1);
        EXPECT_TRUE(amStartbildschirm());
        EXPECT_EQ(sperrhalter(), QStringLiteral("Erika Kasse"));

        meldungen().clear();
        codes.clear();
        anmelden(QStringLiteral("Erika Kasse"), kPasswort);
        ASSERT_EQ(meldungen().size(), 2) << meldungen().join(u'|').toStdString();
        EXPECT_EQ(meldungen()[1], wieder);
        EXPECT_TRUE(codes.contains(100));
        EXPECT_EQ(sperrhalter(), QStringLiteral("NULL"));
    }
}

// The server stops while a login downloads the club's data: one message
// names the cause and that nothing was taken over, the local data stay as
// they were, and the program stays at the start screen.
TEST_F(AnmeldungAmServer, EinAbgebrochenesHerunterladenLaesstDieDatenWieSieWaren)
{
    const QString beendet = QStringLiteral("Der Server wird gerade beendet (Wartung). Es wurde nichts gespeichert.");
    const QString nichts = QStringLiteral("\r\rEs wurde daher nichts vom Server übernommen: Die Daten dieses "
                                          "Arbeitsplatzes sind unverändert. Beim nächsten Abgleich mit dem Server "
                                          "werden sie erneut geladen.");
    const QString bleibt = QStringLiteral("\r\rDie Schreibrechte für diesen Mandanten konnten dabei nicht freigegeben "
                                          "werden: Sie bleiben bei diesem Arbeitsplatz, bis Sie sich hier das nächste "
                                          "Mal anmelden. Andernfalls kann der Administrator sie unter \"Nutzer und "
                                          "Passwörter\" zurücksetzen.");
    const QString kopf = QStringLiteral("Die Daten konnten nicht vollständig vom Server geladen werden.\r\r");
    const struct {
        const char* fall;
        bool stopp;
        QString meldung;
    } faelle[] = {
        {"nobody answers any more", false,
         kopf + QStringLiteral("Der Server antwortet nicht. Möglicherweise wird er gerade beendet, neu gestartet oder "
                               "gewartet.")
             + nichts + bleibt},
        {"the server says it stops", true, kopf + beendet + nichts + bleibt},
    };
    vereinOnline();
    servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // The server holds newer data than this workstation, which holds a
        // change of its own.
        env->db().exec(QStringLiteral("update vereinsstamm set server_version = 0 where id = ?"), {periode});
        env->db().exec(QStringLiteral("update vereine set version_spender = 0 where vereinsnummer = ?"), {verein});
        env->db().exec(QStringLiteral("update ktoplan set ktobezeichnung = 'Nur hier' where vereinsstamm_id = ? and "
                                      "ktonummer = 1790"),
                       {periode});
        const QString vorher = abbild();
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        meldungen().clear();
        codes.clear();
        {
            Vorgabe v;
            const Vorgabe::Wann blob = Einschub::liest(QStringLiteral("online_datenbestand_xq"));
            if (f.stopp)
                v.dazu(blob, Vorgabe::abweisung(503, beendet, 1));
            v.abDa(blob, Vorgabe::weg());
            anmelden(QStringLiteral("Erika Kasse"), kPasswort);
        }
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        EXPECT_TRUE(amStartbildschirm());
        EXPECT_FALSE(codes.contains(100));
        EXPECT_EQ(NurLesen, 1);
        EXPECT_EQ(abbild(), vorher);
        EXPECT_TRUE(QDir(env->dataFolder() + QStringLiteral("Backup"))
                        .entryList({QStringLiteral("*_Abgleich*")}, QDir::Files)
                        .isEmpty());
        // The lock this login took stays here; the next login gives it back.
        ASSERT_EQ(Form_Sys_Update_Anmeld->ServerBlockierungFreigeben(nummer), QStringLiteral("in Ordnung"));
    }
}

TEST_F(AnmeldungAmServer, EineUnbekannteMandantennummerWirdBenanntUndDasProgrammBleibtOffen)
{
    // Numbers below 200000 are never registered by the tests.
    const QString unbekannt = QString::number(110000 + QRandomGenerator::global()->bounded(89999));
    Frame_Sys_Start->CornerButton_Start_Neuen_VereinClick(nullptr);
    ASSERT_EQ(overlayPanel(), Frame_Sys_Verein_anlegen->Rect_Registrierung_Kundennummer);
    meldungen().clear();
    Frame_Sys_Verein_anlegen->Edit_Kundennummer->setText(unbekannt);
    Frame_Sys_Verein_anlegen->CB_OK_KundennummerClick(nullptr);
    EXPECT_EQ(meldungen(),
              QStringList{QStringLiteral("Der Server hat die Anmeldung für die Mandantennummer %1 abgelehnt: Die Nummer "
                                         "ist auf dem Server nicht registriert, oder der Zugang dieses Programms passt "
                                         "nicht zum Server.\r\rMandantennummern registriert der Betreiber des Servers. "
                                         "Bitte wenden Sie sich an ihn und registrieren Sie den Mandanten danach erneut.")
                              .arg(unbekannt)});
    // The sheet stays for another number.
    EXPECT_EQ(overlayPanel(), Frame_Sys_Verein_anlegen->Rect_Registrierung_Kundennummer);
    EXPECT_FALSE(codes.contains(100));
}

// While this workstation stands at the year chooser with the write lock of
// its login, the administrator resets the lock at another workstation (and
// another writer may take it), or the server does not answer the step that
// enters the period in the lock, or turns a step away for a while. The
// period chosen then opens for reading only, with one message that says
// why; nothing of it or of the donors counts as taken here, and the lock
// blocks no one.
TEST_F(AnmeldungAmServer, EinePeriodeDieNichtZumSchreibenGenommenWirdOeffnetNurZumLesen)
{
    const QString voll =
        QStringLiteral("Der Server ist gerade ausgelastet. Bitte versuchen Sie es in einigen Minuten erneut.");
    const QString nurLesen = QStringLiteral(
        "\r\rDie Buchungsperiode wird daher nur zum Lesen geöffnet: An diesem Arbeitsplatz können Sie jetzt keine "
        "Daten ändern. Um wieder zu schreiben, melden Sie sich bitte erneut an.");
    const auto alsB = [this](const QString& nutzer, const std::function<void()>& schritt) {
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz B"), nutzer));
        schritt();
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
    };
    auto& u = *Form_Sys_Update_Anmeld;
    const struct {
        const char* fall;
        std::function<void(Vorgabe&)> zwischendurch;   // at the year chooser
        QString grund;                                 // the message's start
        QString halter;                                // the lock's holder afterwards
    } faelle[] = {
        {"the administrator resets the lock",
         [&](Vorgabe&) {
             alsB(QStringLiteral("Administrator"), [&] { ASSERT_TRUE(u.ServerBlockierungZuruecksetzen(nummer)); });
         },
         QStringLiteral("Die Schreibrechte für diesen Mandanten liegen nicht mehr bei diesem Arbeitsplatz: Sie wurden "
                        "inzwischen freigegeben, vermutlich hat der Administrator sie zurückgesetzt (Code 1787)."),
         QStringLiteral("NULL")},
        {"the server does not answer the lock's period",
         [](Vorgabe& v) { v.dazu(Vorgabe::schreibt(QStringLiteral("mtonline_vereine_xq")), Vorgabe::weg()); },
         QStringLiteral("Der Server hat nicht bestätigt, dass dieser Arbeitsplatz die Buchungsperiode zum Schreiben "
                        "übernimmt. ")
             + ServerAusfallText(ServerAusfall::ServerAntwortetNicht),
         QStringLiteral("NULL")},
        {"the server turns the period's version away for a while",
         [&](Vorgabe& v) {
             v.dazu(Einschub::liest(QStringLiteral("online_registrierung_xq")), Vorgabe::abweisung(503, voll, 1), 6);
         },
         voll, QStringLiteral("NULL")},
        {"another writer takes the lock after the reset",
         [&](Vorgabe&) {
             alsB(QStringLiteral("Administrator"), [&] { ASSERT_TRUE(u.ServerBlockierungZuruecksetzen(nummer)); });
             alsB(QStringLiteral("Bernd"), [&] {
                 ASSERT_EQ(u.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
             });
         },
         QStringLiteral("Die Schreibrechte für diesen Mandanten hat inzwischen der Nutzer „Bernd“ am Arbeitsplatz "
                        "„Arbeitsplatz B“ (seit "),
         QStringLiteral("Bernd")},
    };
    vereinOnline();
    servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
    const auto serverVersion = [this] {
        return server.verbinden()
            ->abfrage(QStringLiteral("select version_nummer from online_registrierung_xq where vereinsnummer = $1"),
                      {verein})
            .wert(0, 0)
            .toLongLong();
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        anmelden(QStringLiteral("Erika Kasse"), kPasswort);
        ASSERT_TRUE(imJahresauswahl()) << meldungen().join(u'|').toStdString();
        ASSERT_EQ(sperrhalter(), QStringLiteral("Erika Kasse"));
        meldungen().clear();
        codes.clear();
        {
            Vorgabe v;
            ASSERT_NO_FATAL_FAILURE(f.zwischendurch(v));
            jahrWaehlen();
        }
        EXPECT_EQ(AktVereinsstammID, periode);
        EXPECT_EQ(NurLesen, 1);
        EXPECT_TRUE(codes.contains(10700));
        EXPECT_FALSE(codes.contains(100));
        ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(meldungen()[0].startsWith(f.grund)) << meldungen()[0].toStdString();
        EXPECT_TRUE(meldungen()[0].endsWith(nurLesen)) << meldungen()[0].toStdString();
        EXPECT_EQ(sperrhalter(), f.halter);
        // Nothing here counts as taken for writing.
        EXPECT_EQ(env->db().scalar(QStringLiteral("select server_version from vereinsstamm where id = ?"), {periode})
                      .toLongLong(),
                  serverVersion());
        EXPECT_EQ(env->db().scalar(QStringLiteral("select count(*) from ungesendete_perioden")).toInt(), 0);
        EXPECT_EQ(env->db()
                      .scalar(QStringLiteral("select count(*) from abgeglichene_perioden where geschrieben = 1"))
                      .toInt(),
                  0);
        EXPECT_EQ(env->db()
                      .scalar(QStringLiteral("select coalesce(spender_geschrieben, 0) + coalesce(spender_ungesendet, 0) "
                                             "from vereine where vereinsnummer = ?"),
                              {verein})
                      .toInt(),
                  0);
    }
}

} // namespace
