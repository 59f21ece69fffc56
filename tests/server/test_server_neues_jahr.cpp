// The new year of an online club while another program holds the data file:
// A holds 2023 for writing, has booked 401,00 there, and makes 2024 (the
// carry-over, the VAT sheet's OK) just as the data file is taken. Whatever
// step that meets, the click ends in one state with one message: the year
// not made and 2023 open for reading without a lock, or 2024 made and kept
// here under A's lock to go up at the next save (the program's end, a change
// of year, the next login where the last run ended without one), or 2024 on
// the server and open for reading. A year that never reached the server is
// never taken for one deleted there; one that was deleted there still goes.
// A server that fails a step of the new year (an error answer, no answer)
// ends nothing either: before the year is written the year open stays open
// for writing; after it the new year stays here under A's lock. The fixture
// is SchreibrechteFixture.h.

#include "SchreibrechteFixture.h"

#include "AlsNutzer.h"
#include "FremdeSperre.h"
#include "online/ServerProtokoll.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/net/HttpClient.h"
#include "shell/Unit_Menu.h"

#include <algorithm>

namespace {

const QString kGeloescht = QStringLiteral("- Buchungsperiode 01.01.2024 - 31.12.2024 (auf dem Server gelöscht)");
// The end of the one message where 2024 stays here under A's lock.
const QString kGehtHoch = QStringLiteral(
    "\r\rDie Buchungsperiode 01.01.2024 - 31.12.2024 ist auf diesem Arbeitsplatz angelegt, aber noch nicht auf dem "
    "Server gespeichert. Sie ist geöffnet, und die Schreibrechte bleiben bei diesem Arbeitsplatz: Die "
    "Buchungsperiode wird beim nächsten Speichern auf den Server übertragen, also beim Wechsel des Buchungsjahres "
    "oder beim Beenden des Programms.");
const QString kIstOben = QStringLiteral("\r\rDie Buchungsperiode 01.01.2024 - 31.12.2024 ist angelegt und auf dem "
                                        "Server gespeichert. Sie ist geöffnet, und Sie können darin weiterarbeiten.");
const QString kSperrLesung = QStringLiteral(
    "select id, vereinsnummer, status, write_nutzer, write_pc_kennung, write_date, write_time, write_vereinsstammid, "
    "version_spender from online_vereine_xq where vereinsnummer = ");
const QByteArray kServerfehler =
    server_protokoll::fehler(QStringLiteral("Der Server konnte die Anfrage nicht bearbeiten."));
const QString kNichtBearbeitet = QStringLiteral("„Der Server konnte die Anfrage nicht bearbeiten.“");


// The n-th request from now on that the condition names.
Einschub::Wann nte(Einschub::Wann wann, int n)
{
    return [wann = std::move(wann), n, gezaehlt = 0](const HttpFetcher::Request& r) mutable {
        return wann(r) && ++gezaehlt == n;
    };
}

class NeuesJahrBeiGehaltenerDatei : public NeuesJahrOnline {
protected:
    // The club with 2023 on the server; the end of the program runs what
    // the window's close runs (backup and save) and the window stays.
    void einrichten()
    {
        ASSERT_NO_FATAL_FAILURE(vereinOnline(2023));
        servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
        neu = QStringLiteral("2401%1").arg(verein, 9, 10, QChar(u'0')).toLongLong();
        Form_DataCon->Rec_SubRoutinen.setResizeHandler([this] {
            const qint64 code = Form_DataCon->Rec_SubRoutinen.tag();
            codes << code;
            if (code == 100)
                Form_Master->FormClose(nullptr);
            else
                Form_Master->MasterRoutinenResize(nullptr);
        });
    }
    // A books 401,00 on the cash account of the year open, whose chart has
    // the account that the carry-over books the openings against.
    void buchen401()
    {
        const qint64 kasse = (QString::number(periode) + QStringLiteral("1790")).toLongLong();
        env->db().exec(QStringLiteral("insert or ignore into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, "
                                      "eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, sonderfunktion, "
                                      "erstell_zeit, erstell_user) values (?, 9000, ?, 'Saldenvorträge', 2, 2, 1, 2, "
                                      "'SALDENVORTRAG', '2023-01-01 10:00:00', 'Test')"),
                       {periode, (QString::number(periode) + QStringLiteral("9000")).toLongLong()});
        env->db().exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, datum, "
                                      "betrag_eingabe, finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, "
                                      "erstell_zeit, erstell_user, geloescht, art, bemerkung) values (?, 1, ?, "
                                      "'2023-05-02', 401, ?, ?, 2, '2023-05-02 10:00:00', 'Erika Kasse', 2, "
                                      "'Einnahme', 'Beitrag 401 Euro')"),
                       {periode, periode * 100000 + 1, kasse, kasse});
    }
    // A makes 2024; another program takes the data file at the first
    // statement from the one on at which `ab` holds (SperreAb). Gives the
    // number of statements until it took the file, 0 where it did not.
    int anlegenBeiFremderSperre(const std::function<bool(const QString& sql)>& ab)
    {
        sperrenSofortMelden(env->db());
        SperreAb fremd(env->db(), env->databaseFile(), ab);
        neuesJahrAnlegen(QStringLiteral("2024"));
        return fremd.genommen() ? fremd.anweisungen() : 0;
    }
    // Whether the statement ends the local write of 2024: the data file is
    // then taken at the first one after it.
    bool geschrieben(const QString& sql)
    {
        return AktVereinsstammID == neu && sql.startsWith(QLatin1String("commit"), Qt::CaseInsensitive);
    }
    // The opening of 401,00 that the carry-over writes, on the server.
    bool eroeffnungOben()
    {
        return serverStandEnthaelt(1, neu, QStringList{QStringLiteral("'2024-01-01',401,"), QStringLiteral("'Kontoeröffnung'")});
    }
    // The server's wait status of the club: "NULL" where none is set.
    QString wartestatus()
    {
        return server.verbinden()
            ->abfrage(QStringLiteral("select coalesce(status, 'NULL') from online_vereine_xq where vereinsnummer = $1"),
                      {verein})
            .wert(0, 0)
            .toString();
    }
    // A request of the new year's own steps, once 2024 is written here.
    Einschub::Wann imNeuenJahr(Einschub::Wann wann)
    {
        return [this, wann = std::move(wann)](const HttpFetcher::Request& r) { return AktVereinsstammID == neu && wann(r); };
    }
    // The lock as workstation B finds it.
    QString sperreBeiB()
    {
        arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz B"), QStringLiteral("Bernd"));
        const QString s = Form_Sys_Update_Anmeld->ServerBlockierungPruefen(nummer);
        arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse"));
        AktVereinsnummer = nummer;
        return s.section(u'\t', 0, 1);
    }
    // The login of the next start, at the year chooser.
    void naechsteAnmeldung()
    {
        Form_Master->closePeriod();
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        meldungen().clear();
        codes.clear();
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
        anmelden(QStringLiteral("Erika Kasse"), kPasswort);
    }
    // 2024 gone here and on the server, the lock free: the next case starts
    // from 2023 alone.
    void ohne2024()
    {
        Form_Master->closePeriod();
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        auto db = server.verbinden();
        for (const char* tabelle : {"online_datenbestand_xq", "online_registrierung_xq"})
            db->abfrage(QStringLiteral("delete from %1 where vereinsnummer = $1 and vereinsstamm = $2")
                            .arg(QLatin1String(tabelle)),
                        {verein, neu});
        db->abfrage(QStringLiteral("update online_vereine_xq set write_nutzer = null, write_pc_kennung = null, "
                                   "write_date = null, write_time = null, write_vereinsstammid = null, status = null "
                                   "where vereinsnummer = $1"),
                    {verein});
        Database& lokal = env->db();
        Dataset q(lokal);
        q.setSql(QStringLiteral("select m.name from sqlite_master m join pragma_table_info(m.name) p where m.type = "
                                "'table' and p.name = 'vereinsstamm_id'"));
        q.open();
        QStringList tabellen;
        for (; !q.eof(); q.next())
            tabellen << q.field(0).toString();
        q.close();
        lokal.setForeignKeys(false);
        for (const QString& t : std::as_const(tabellen))
            lokal.exec(QStringLiteral("delete from %1 where vereinsstamm_id = ?").arg(Database::quoted(t)), {neu});
        lokal.exec(QStringLiteral("delete from vereinsstamm where id = ?"), {neu});
        lokal.setForeignKeys(true);
        meldungen().clear();
        codes.clear();
    }

    // 2024 gone and 2023 without its 401,00: the next case starts as the
    // first did.
    void vonVorn()
    {
        ASSERT_NO_FATAL_FAILURE(ohne2024());
        env->db().exec(QStringLiteral("delete from buchungen where vereinsstamm_id = ?"), {periode});
    }

    qint64 neu = 0;
};

// Another program takes the data file at each statement of the new year in
// turn, from the first of its local write on, until the click runs whole.
// Each time: one message, no end of the program, and one state: A writes
// 2024 under its own lock, which names 2024 and which B finds held; or A
// reads only, holds no lock (B finds it free) and no mark, and a year made
// here that reads only is on the server. OK on the sheet once more makes
// nothing twice. Then, the data file free again, the end of the program
// sends what the server lacks of 2024, its opening of 401,00 with it, and
// gives the lock back, silently; the next login names nothing as deleted on
// the server, and 2023 with its 401,00 is on the server.
TEST_F(NeuesJahrBeiGehaltenerDatei, JederAbgelehnteSchrittEndetInEinemStandUndDasJahrGehtHoch)
{
    ASSERT_NO_FATAL_FAILURE(einrichten());
    int ab = 0;   // statements from the one at which 2024 is the year open
    int runden = 0;
    int behalten = 0;
    for (;; ++runden) {
        SCOPED_TRACE(testing::Message() << "Anweisung " << ab);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        if (runden == 0)
            buchen401();
        int basis = 0;
        int gezaehlt = 0;
        const int bei = anlegenBeiFremderSperre([&](const QString&) {
            ++gezaehlt;
            if (basis == 0 && AktVereinsstammID == neu)
                basis = gezaehlt;
            return basis > 0 && gezaehlt >= basis + ab;
        });
        if (bei == 0)
            break;
        ab = bei - basis + 1;

        ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
        const QString meldung = meldungen()[0];
        EXPECT_TRUE(meldung.contains(gesperrtMeldung())) << meldung.toStdString() << " | " << meldungen().join(u'|').toStdString();
        EXPECT_FALSE(codes.contains(100));
        EXPECT_TRUE(Form_Master->isVisible());
        const bool gemacht = jahreLokal() == 2;
        const bool oben = serverVersion(neu) > 0;
        if (NurLesen == 2) {
            ++behalten;
            EXPECT_EQ(AktVereinsstammID, neu);
            EXPECT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(neu));
            EXPECT_TRUE(meldung.endsWith(oben ? kIstOben : kGehtHoch)) << meldung.toStdString();
            EXPECT_EQ(sperreBeiB(), QStringLiteral("Anderer Nutzer: \tErika Kasse"));
        } else {
            EXPECT_EQ(NurLesen, 1);
            EXPECT_EQ(sperre(), QStringLiteral("NULL"));
            EXPECT_EQ(genommen(), QStringList());
            EXPECT_EQ(AktVereinsstammID, gemacht ? neu : periode);
            EXPECT_EQ(oben, gemacht);
            EXPECT_EQ(sperreBeiB(), QStringLiteral("Kein Nutzer eingetragen"));
        }

        meldungen().clear();
        if (NurLesen == 2) {
            // The side menu was refused while the data file was held: the
            // screen went back to the sheet, whose OK opens the year made.
            EXPECT_EQ(overlayPanel(), Frame_Sys_Verein_anlegen->Rect_UST_Base);
            alsNutzer::klicken(Frame_Sys_Verein_anlegen->CB_UST_OK);
            EXPECT_EQ(meldungen(), QStringList());
            EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);
            EXPECT_EQ(jahreLokal(), 2);
            EXPECT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(neu));
        }
        Form_Master->FormClose(nullptr);
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
        if (gemacht) {
            EXPECT_GT(serverVersion(neu), 0);
            EXPECT_TRUE(eroeffnungOben());
        }

        ASSERT_NO_FATAL_FAILURE(naechsteAnmeldung());
        EXPECT_TRUE(imJahresauswahl());
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(jahreLokal(), gemacht ? 2 : 1);
        EXPECT_TRUE(serverStandEnthaelt(1, periode, QStringLiteral("Beitrag 401 Euro")));
        ASSERT_NO_FATAL_FAILURE(ohne2024());
    }
    // The local write and every step of the server's after it.
    EXPECT_GT(runden, 30);
    EXPECT_GT(behalten, 20);
}

// 2024 kept here under A's lock after a step that the data file refused:
// before the lock named it, once its first version was sent and before the
// server published it, or once published at its stamps here. It goes up
// with the next save, whichever comes: the login after a run that ended
// without one names it and sends it, or a change of year sends it. The
// start after that keeps it and names nothing as deleted on the server.
TEST_F(NeuesJahrBeiGehaltenerDatei, DasBehalteneJahrGehtMitDemNaechstenSpeichernHoch)
{
    ASSERT_NO_FATAL_FAILURE(einrichten());
    const QString stempel = QStringLiteral("update vereinsstamm set server_version = ?, version_datum = ? where id = ?");
    const struct {
        const char* moment;
        std::function<bool(const QString& sql)> ab;
    } momente[] = {
        {"before the lock names it", [this](const QString& sql) { return geschrieben(sql); }},
        {"once sent, before the server publishes it",
         [this](const QString& sql) {
             return AktVereinsstammID == neu && sql.startsWith(QLatin1String("insert or replace into gesendete_perioden"));
         }},
        {"once published, at its stamps here",
         [this, stempel](const QString& sql) { return AktVereinsstammID == neu && sql == stempel; }},
    };
    for (const auto& m : momente)
        for (const bool absturz : {true, false}) {
            SCOPED_TRACE(testing::Message() << m.moment << (absturz ? ", the program not ended" : ", a change of year"));
            ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
            buchen401();
            ASSERT_GT(anlegenBeiFremderSperre(m.ab), 0);
            ASSERT_EQ(NurLesen, 2) << meldungen().join(u'|').toStdString() << " " << jahreLokal();
            ASSERT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(neu));
            if (absturz) {
                ASSERT_NO_FATAL_FAILURE(naechsteAnmeldung());
                ASSERT_EQ(meldungen().size(), 2) << meldungen().join(u'|').toStdString();
                EXPECT_TRUE(meldungen()[0].contains(QStringLiteral("werden jetzt auf den Server übertragen: ")
                                                    + kPeriode2024 + u'.'))
                    << meldungen()[0].toStdString();
                EXPECT_TRUE(meldungen()[1].startsWith(QStringLiteral("Die Übertragung an den Server ist "
                                                                     "abgeschlossen, die Schreibrechte sind "
                                                                     "freigegeben.")))
                    << meldungen()[1].toStdString();
                EXPECT_TRUE(codes.contains(100));
                EXPECT_EQ(sperre(), QStringLiteral("NULL"));
            } else {
                meldungen().clear();
                Frame_Sys_Vereine_Verwalten->CB_wechselnClick(nullptr);
                ASSERT_NO_FATAL_FAILURE(zeileWaehlen(periode));
                alsNutzer::klicken(Frame_Sys_Vereine_Verwalten->CB_BuchungsjahrWechseln_OK);
                EXPECT_EQ(meldungen(), QStringList());
                EXPECT_EQ(AktVereinsstammID, periode);
                EXPECT_EQ(NurLesen, 2);
                EXPECT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(periode));
                Form_Master->FormClose(nullptr);
                EXPECT_EQ(meldungen(), QStringList());
            }
            EXPECT_GT(serverVersion(neu), 0);
            EXPECT_TRUE(eroeffnungOben());

            ASSERT_NO_FATAL_FAILURE(naechsteAnmeldung());
            EXPECT_TRUE(imJahresauswahl());
            EXPECT_EQ(meldungen(), QStringList());
            EXPECT_EQ(jahreLokal(), 2);
            ASSERT_NO_FATAL_FAILURE(vonVorn());
        }
}

// Another user takes the write lock the moment A's save has given it back,
// and the data file is taken right after A wrote 2024, or nothing else
// stops the new year: 2024 cannot stay under A's lock. It stays here, open
// for reading; the one message says so, who holds the lock and that 2024
// goes up once A opens it for writing here again; nothing ends, and the
// end of the program blames no administrator. Once Bernd has given the
// lock back, A's next login keeps 2024 without a word, and 2024 opened for
// writing goes up with the save at the end.
TEST_F(NeuesJahrBeiGehaltenerDatei, OhneSperreGehtDasJahrHochSobaldEsWiederZumSchreibenGeoeffnetWird)
{
    ASSERT_NO_FATAL_FAILURE(einrichten());
    const struct {
        const char* wozu;
        bool datei;   // the data file taken right after 2024 is written
        QString anfang;
    } faelle[] = {
        {"the data file taken after 2024 is written", true, gesperrtMeldung()},
        {"nothing else held", false,
         QStringLiteral("Das neue Buchungsjahr konnte nicht auf den Server übertragen werden.\r\r")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wozu);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        buchen401();
        {
            auto db = server.verbinden();
            bool bernd = false;
            NachJederAntwort nehmen([&] {
                if (bernd
                    || !db->abfrage(QStringLiteral("select write_nutzer is null from online_vereine_xq where "
                                                   "vereinsnummer = $1"),
                                    {verein})
                            .wert(0, 0)
                            .toBool())
                    return;
                db->abfrage(QStringLiteral("update online_vereine_xq set write_nutzer = 'Bernd', write_pc_kennung = "
                                           "'Arbeitsplatz B', write_date = '02.01.2024', write_time = '10:00:00', "
                                           "write_vereinsstammid = 0 where vereinsnummer = $1"),
                            {verein});
                bernd = true;
            });
            if (f.datei)
                ASSERT_GT(anlegenBeiFremderSperre([this](const QString& sql) { return geschrieben(sql); }), 0);
            else
                ASSERT_NO_FATAL_FAILURE(neuesJahrAnlegen(QStringLiteral("2024")));
            ASSERT_TRUE(bernd);
        }
        EXPECT_FALSE(codes.contains(100));
        ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(meldungen()[0].startsWith(f.anfang)) << meldungen()[0].toStdString();
        EXPECT_TRUE(meldungen()[0].endsWith(
            QStringLiteral("\r\rDie Buchungsperiode 01.01.2024 - 31.12.2024 ist auf diesem Arbeitsplatz angelegt, "
                           "aber noch nicht auf dem Server gespeichert; das geschieht, sobald Sie sie hier wieder zum "
                           "Schreiben öffnen. Die Schreibrechte für diesen Mandanten hat inzwischen der Nutzer „Bernd“ "
                           "am Arbeitsplatz „Arbeitsplatz B“. Sie ist geöffnet, aber nur zum Lesen: An diesem "
                           "Arbeitsplatz können Sie jetzt keine Daten ändern. Um wieder zu schreiben, melden Sie sich "
                           "bitte erneut an.")))
            << meldungen()[0].toStdString();
        EXPECT_EQ(NurLesen, 1);
        EXPECT_EQ(AktVereinsstammID, neu);
        EXPECT_EQ(jahreLokal(), 2);
        EXPECT_EQ(jahreAufDemServer(), 1);
        EXPECT_EQ(sperre(), QStringLiteral("Bernd 0"));
        meldungen().clear();
        Form_Master->FormClose(nullptr);
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(sperre(), QStringLiteral("Bernd 0"));

        server.verbinden()->abfrage(QStringLiteral("update online_vereine_xq set write_nutzer = null, "
                                                   "write_pc_kennung = null, write_date = null, write_time = null, "
                                                   "write_vereinsstammid = null where vereinsnummer = $1"),
                                    {verein});
        ASSERT_NO_FATAL_FAILURE(naechsteAnmeldung());
        ASSERT_TRUE(imJahresauswahl());
        EXPECT_EQ(meldungen(), QStringList());
        ASSERT_NO_FATAL_FAILURE(zeileWaehlen(neu));
        Frame_Sys_Vereine_Verwalten->CB_BuchungsjahrWechseln_OKClick(nullptr);
        EXPECT_EQ(AktVereinsstammID, neu);
        EXPECT_EQ(NurLesen, 2);
        EXPECT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(neu));
        Form_Master->FormClose(nullptr);
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
        EXPECT_GT(serverVersion(neu), 0);
        EXPECT_TRUE(eroeffnungOben());
        ASSERT_NO_FATAL_FAILURE(vonVorn());
    }
}

// The administrator resets the lock that names 2024, kept here by a step
// of its sending that this workstation refused or that the server failed:
// before the lock named it, or once its first version was sent and before
// the server published it (its publishing never confirmed here, or the
// server failing to publish it). The server holds no version of 2024 to
// publish anew: the lock is freed all the same, and what the unfinished
// upload left on the server goes, so that another workstation may make a
// year at its dates. A's save then sends nothing and names 2024 as not
// sent; A's next login keeps it, and opened for writing it goes up.
TEST_F(NeuesJahrBeiGehaltenerDatei, DasZuruecksetzenGibtDieSperreEinesNurHierAngelegtenJahresFrei)
{
    ASSERT_NO_FATAL_FAILURE(einrichten());
    const struct {
        const char* moment;
        std::function<void()> behalten;
    } momente[] = {
        {"refused before the lock names it",
         [this] { ASSERT_GT(anlegenBeiFremderSperre([this](const QString& sql) { return geschrieben(sql); }), 0); }},
        {"refused once its first version was sent, before the server publishes it",
         [this] {
             ASSERT_GT(anlegenBeiFremderSperre([this](const QString& sql) {
                           return AktVereinsstammID == neu
                               && sql.startsWith(QLatin1String("insert or replace into gesendete_perioden"));
                       }),
                       0);
         }},
        {"its first version sent, the server failing to publish it",
         [this] {
             Vorgabe v;
             v.dazu(nte(imNeuenJahr(Vorgabe::schreibt(QStringLiteral("mtonline_registrierung_xq"))), 2),
                    Vorgabe::fehler(500, kServerfehler));
             ASSERT_NO_FATAL_FAILURE(neuesJahrAnlegen(QStringLiteral("2024")));
         }},
    };
    for (const auto& m : momente) {
        SCOPED_TRACE(m.moment);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        buchen401();
        ASSERT_NO_FATAL_FAILURE(m.behalten());
        ASSERT_EQ(NurLesen, 2) << meldungen().join(u'|').toStdString();
        ASSERT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(neu));
        ASSERT_EQ(serverVersion(neu), 0);
        ASSERT_NO_FATAL_FAILURE(zurueckgesetzt());
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
        EXPECT_EQ(jahreAufDemServer(), 1);
        EXPECT_EQ(serverZahl(QStringLiteral("select count(*) from online_datenbestand_xq where vereinsnummer = $1 and "
                                            "vereinsstamm = $2"),
                             {neu}),
                  0);
        // Another workstation may make a year at its dates.
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz B"), QStringLiteral("Bernd")));
        EXPECT_TRUE(Form_Sys_Update_Anmeld->PruefObPeriodenueberschreitugOnline(nummer, QStringLiteral("2024-01-01"),
                                                                                QStringLiteral("2024-12-31")));
        EXPECT_EQ(meldungen(), QStringList());
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
        AktVereinsnummer = nummer;

        Form_Master->FormClose(nullptr);
        EXPECT_EQ(meldungen(), QStringList{kEntzogen + kNichtUebertragen + kPeriode2024 + u'.' + kBleibenGespeichert});
        EXPECT_EQ(serverVersion(neu), 0);

        ASSERT_NO_FATAL_FAILURE(naechsteAnmeldung());
        ASSERT_TRUE(imJahresauswahl());
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(jahreLokal(), 2);
        ASSERT_NO_FATAL_FAILURE(zeileWaehlen(neu));
        Frame_Sys_Vereine_Verwalten->CB_BuchungsjahrWechseln_OKClick(nullptr);
        ASSERT_EQ(NurLesen, 2);
        Form_Master->FormClose(nullptr);
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_GT(serverVersion(neu), 0);
        EXPECT_TRUE(eroeffnungOben());
        ASSERT_NO_FATAL_FAILURE(vonVorn());
    }
}

// A period here that the server does not hold. Made here by a new year whose
// sending the data file refused, it never reached the server (or only the
// row of a first version not yet published): a download keeps it, says
// nothing of it and leaves it marked to go up (as the end of the program
// then sends it). One that did reach the server and was deleted
// there by another workstation goes with its notice, also where A had taken
// it for writing before the administrator reset the lock.
TEST_F(NeuesJahrBeiGehaltenerDatei, EinNurHierAngelegtesJahrBleibtEinAufDemServerGeloeschtesGeht)
{
    ASSERT_NO_FATAL_FAILURE(einrichten());
    auto& u = *Form_Sys_Update_Anmeld;
    const auto loeschenDurchB = [&] {
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz B"), QStringLiteral("Bernd")));
        ASSERT_EQ(u.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
        ASSERT_TRUE(u.PeriodeAufServerLoeschen(QString::number(neu)));
        ASSERT_EQ(u.ServerBlockierungFreigeben(nummer), QStringLiteral("in Ordnung"));
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
        AktVereinsnummer = nummer;
    };
    const struct {
        const char* wie;
        std::function<void()> vorher;
        bool bleibt;
    } faelle[] = {
        {"made here, its sending refused",
         [&] {
             ASSERT_GT(anlegenBeiFremderSperre([this](const QString& sql) { return geschrieben(sql); }), 0);
             ASSERT_EQ(serverVersion(neu), 0);
         },
         true},
        {"made here, its first version sent and not yet published",
         [&] {
             ASSERT_GT(anlegenBeiFremderSperre([this](const QString& sql) {
                           return AktVereinsstammID == neu
                               && sql.startsWith(QLatin1String("insert or replace into gesendete_perioden"));
                       }),
                       0);
             ASSERT_EQ(jahreAufDemServer(), 2);
             ASSERT_EQ(serverVersion(neu), 0);
         },
         true},
        {"made here and sent, deleted by B",
         [&] {
             neuesJahrAnlegen(QStringLiteral("2024"));
             ASSERT_EQ(AktVereinsstammID, neu);
             Form_Master->FormClose(nullptr);
             ASSERT_GT(serverVersion(neu), 0);
             ASSERT_NO_FATAL_FAILURE(loeschenDurchB());
         },
         false},
        {"taken for writing here, the lock reset, deleted by B",
         [&] {
             neuesJahrAnlegen(QStringLiteral("2024"));
             ASSERT_EQ(AktVereinsstammID, neu);
             ASSERT_EQ(NurLesen, 2);
             kontoAendern(neu, QStringLiteral("Nur bei A"));
             ASSERT_NO_FATAL_FAILURE(zurueckgesetzt());
             ASSERT_NO_FATAL_FAILURE(loeschenDurchB());
         },
         false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wie);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        ASSERT_NO_FATAL_FAILURE(f.vorher());
        ASSERT_EQ(jahreLokal(), 2);
        meldungen().clear();
        EXPECT_TRUE(u.AlleDatenAktuelleStaendeVomServerHolen(nummer)) << meldungen().join(u'|').toStdString();
        if (f.bleibt) {
            EXPECT_EQ(meldungen(), QStringList());
            EXPECT_EQ(jahreLokal(), 2);
            EXPECT_TRUE(genommen().contains(QStringLiteral("ungesendet 2024")));
            Form_Master->FormClose(nullptr);
            EXPECT_GT(serverVersion(neu), 0);
        } else {
            ASSERT_EQ(meldungen().size(), 1);
            EXPECT_TRUE(meldungen()[0].contains(kGeloescht)) << meldungen()[0].toStdString();
            EXPECT_EQ(jahreLokal(), 1);
        }
        ASSERT_NO_FATAL_FAILURE(ohne2024());
    }
}

// The server fails a step before 2024 is written: the state of the club,
// or the sheet's own check of the lock (an error answer, no answer). That
// is no verdict: one message names the failure, nothing is made, nothing
// ends, and A writes on in 2023 under its lock; the end of the program
// sends the change made in 2023 and gives the lock back without a word.
TEST_F(NeuesJahrBeiGehaltenerDatei, EinFehlerDesServersVorDemAnlegenLaesstDasOffeneJahrBeschreibbar)
{
    ASSERT_NO_FATAL_FAILURE(einrichten());
    const QString nichtAngelegt = QStringLiteral(
        "\r\rDas neue Buchungsjahr wurde daher nicht angelegt. Die Buchungsperiode 01.01.2023 - 31.12.2023 bleibt "
        "geöffnet, und Sie können darin weiterarbeiten. Bitte legen Sie das neue Buchungsjahr später erneut an.");
    const struct {
        const char* wozu;
        Einschub::Wann wann;
        HttpReply antwort;
        QString meldung;
    } faelle[] = {
        {"a fault of the server at the read of the club's state", Einschub::liest(QStringLiteral("online_status_xq")),
         Vorgabe::fehler(500, kServerfehler),
         QStringLiteral("Der Server hat die Abfrage des Mandanten mit einem Fehler beantwortet (HTTP-Status 500): ")
             + kNichtBearbeitet + nichtAngelegt},
        {"a proxy's bad gateway at the sheet's read of the lock", Einschub::liestGenau(kSperrLesung + nummer),
         Vorgabe::fehler(502, "<html><body>502 Bad Gateway</body></html>"),
         QStringLiteral("Der Server hat die Prüfung der Schreibrechte mit einem Fehler beantwortet (HTTP-Status "
                        "502).")
             + nichtAngelegt},
        {"no answer to the sheet's read of the lock", Einschub::liestGenau(kSperrLesung + nummer), Vorgabe::weg(),
         QStringLiteral("Der Server antwortet nicht. Möglicherweise wird er gerade beendet, neu gestartet oder "
                        "gewartet.")
             + nichtAngelegt},
    };
    int lauf = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wozu);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        const QString aenderung = QStringLiteral("Vor dem neuen Jahr %1").arg(++lauf);
        kontoAendern(periode, aenderung);
        {
            Vorgabe v;
            v.dazu(f.wann, f.antwort);
            ASSERT_NO_FATAL_FAILURE(neuesJahrAnlegen(QStringLiteral("2024")));
        }
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);
        imOffenenJahrGeblieben(aenderung);
        Form_Master->closePeriod();
    }
}

// The server fails a step of sending 2024 once it is written here: the
// check of the lock, the post of its data, the post that publishes it.
// 2024 stays here, open for writing under A's lock, which names it; one
// message names the failure and says so; nothing ends, and no wait status
// stays behind. The end of the program sends 2024, its opening of 401,00
// with it, and gives the lock back without a word.
TEST_F(NeuesJahrBeiGehaltenerDatei, EinFehlerDesServersNachDemAnlegenBehaeltDasJahrHier)
{
    ASSERT_NO_FATAL_FAILURE(einrichten());
    const QString uebertragung =
        QStringLiteral("Der Server hat die Übertragung des neuen Buchungsjahres mit einem Fehler beantwortet ");
    const struct {
        const char* wozu;
        Einschub::Wann wann;
        HttpReply antwort;
        QString meldung;
    } faelle[] = {
        {"a fault of the server at the check of the lock that names 2024",
         [this, w = Einschub::liest(QStringLiteral("online_status_xq"))](const HttpFetcher::Request& r) {
             return w(r) && sperre() == QStringLiteral("Erika Kasse %1").arg(neu);
         },
         Vorgabe::fehler(500, kServerfehler),
         uebertragung + QStringLiteral("(HTTP-Status 500): ") + kNichtBearbeitet + kGehtHoch},
        {"a proxy's bad gateway at the post of its data",
         imNeuenJahr(Vorgabe::schreibt(QStringLiteral("mtonline_datenbestand_xq"))),
         Vorgabe::fehler(502, "<html><body>502 Bad Gateway</body></html>"),
         uebertragung + QStringLiteral("(HTTP-Status 502).") + kGehtHoch},
        {"a fault of the server at the post that publishes it",
         nte(imNeuenJahr(Vorgabe::schreibt(QStringLiteral("mtonline_registrierung_xq"))), 2),
         Vorgabe::fehler(500, kServerfehler),
         uebertragung + QStringLiteral("(HTTP-Status 500): ") + kNichtBearbeitet + kGehtHoch},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wozu);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        buchen401();
        {
            Vorgabe v;
            v.dazu(f.wann, f.antwort);
            ASSERT_NO_FATAL_FAILURE(neuesJahrAnlegen(QStringLiteral("2024")));
        }
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        EXPECT_FALSE(codes.contains(100));
        EXPECT_EQ(jahreLokal(), 2);
        EXPECT_EQ(AktVereinsstammID, neu);
        EXPECT_EQ(NurLesen, 2);
        EXPECT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(neu));
        EXPECT_EQ(wartestatus(), QStringLiteral("NULL"));
        EXPECT_EQ(serverVersion(neu), 0);
        meldungen().clear();
        Form_Master->FormClose(nullptr);
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_GT(serverVersion(neu), 0);
        EXPECT_TRUE(eroeffnungOben());
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
        ASSERT_NO_FATAL_FAILURE(vonVorn());
    }
}

// A step of sending 2024 fails: the data file is taken right after 2024 is
// written, before its upload takes the lock, or the server fails the
// upload's check of the lock after the upload took it. The server then
// fails the check of the lock that follows (an error answer), or that and
// the take of the lock after it: that says nothing of whose the lock is.
// Where the server takes it now, or the upload had taken it, 2024 stays
// open for writing under A's lock and the end of the program sends it;
// else 2024 stays here for reading, no lock is A's, and nothing goes up.
// The one message names the server's failure where it leaves the lock
// unknown.
TEST_F(NeuesJahrBeiGehaltenerDatei, EinFehlerBeimPruefenDerSperreNachDemAnlegenIstKeinUrteil)
{
    ASSERT_NO_FATAL_FAILURE(einrichten());
    const QString pruefung =
        QStringLiteral("\r\rDer Server hat die Prüfung der Schreibrechte mit einem Fehler beantwortet (HTTP-Status 500): ")
        + kNichtBearbeitet;
    const QString nurLesen = QStringLiteral(
        "\r\rDie Buchungsperiode 01.01.2024 - 31.12.2024 ist auf diesem Arbeitsplatz angelegt, aber noch nicht auf dem "
        "Server gespeichert; das geschieht, sobald Sie sie hier wieder zum Schreiben öffnen. Sie ist geöffnet, aber nur "
        "zum Lesen: An diesem Arbeitsplatz können Sie jetzt keine Daten ändern. Um wieder zu schreiben, melden Sie sich "
        "bitte erneut an.");
    const struct {
        const char* wozu;
        bool datei;          // the data file taken, else the server failing the upload's check
        bool nehmen;         // the server fails the take of the lock too
        QString anfang;      // the start of the message
        QString ende;        // its end
        bool schreiben;      // 2024 stays open for writing under A's lock
    } faelle[] = {
        {"the data file taken, then the check failed", true, false, gesperrtMeldung(), kGehtHoch, true},
        {"the data file taken, then the check and the take failed", true, true, gesperrtMeldung(),
         pruefung + nurLesen, false},
        {"the upload's check failed after it took the lock, then the check and the take", false, true,
         QStringLiteral("Der Server hat die Übertragung des neuen Buchungsjahres mit einem Fehler beantwortet "
                        "(HTTP-Status 500): ")
             + kNichtBearbeitet,
         pruefung + kGehtHoch, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wozu);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        buchen401();
        {
            sperrenSofortMelden(env->db());
            SperreAb fremd(env->db(), env->databaseFile(),
                           [this, &f](const QString& sql) { return f.datei && geschrieben(sql); });
            const auto statusLesung = Einschub::liest(QStringLiteral("online_status_xq"));
            const auto sperrLesung = Einschub::liestGenau(kSperrLesung + nummer);
            // Each failure once the one before it came.
            bool upload = f.datei;
            bool pruefen = false;
            bool nehmen = false;
            Vorgabe v;
            v.dazu(
                [&](const HttpFetcher::Request& r) {
                    return !upload && statusLesung(r) && sperre() == QStringLiteral("Erika Kasse %1").arg(neu)
                        && (upload = true);
                },
                Vorgabe::fehler(500, kServerfehler));
            v.dazu(
                [&](const HttpFetcher::Request& r) {
                    return upload && (!f.datei || fremd.genommen()) && !pruefen && sperrLesung(r) && (pruefen = true);
                },
                Vorgabe::fehler(500, kServerfehler));
            v.dazu([&](const HttpFetcher::Request& r) { return f.nehmen && pruefen && !nehmen && statusLesung(r) && (nehmen = true); },
                   Vorgabe::fehler(500, kServerfehler));
            ASSERT_NO_FATAL_FAILURE(neuesJahrAnlegen(QStringLiteral("2024")));
            EXPECT_EQ(fremd.genommen(), f.datei);
            EXPECT_EQ(nehmen, f.nehmen);
        }
        ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(meldungen()[0].startsWith(f.anfang)) << meldungen()[0].toStdString();
        EXPECT_TRUE(meldungen()[0].endsWith(f.ende)) << meldungen()[0].toStdString();
        EXPECT_FALSE(codes.contains(100));
        EXPECT_EQ(AktVereinsstammID, neu);
        EXPECT_EQ(NurLesen, f.schreiben ? 2 : 1);
        EXPECT_EQ(sperre(), f.schreiben ? QStringLiteral("Erika Kasse %1").arg(neu) : QStringLiteral("NULL"));
        meldungen().clear();
        Form_Master->FormClose(nullptr);
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(serverVersion(neu) > 0, f.schreiben);
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
        ASSERT_NO_FATAL_FAILURE(vonVorn());
    }
}

// 2024 kept here under A's lock, the program not ended; the next login's
// resend meets the data file taken by another program: before anything of
// it went up, once 2024's backup for the server is written, or once 2024 is
// on the server, at its stamps here. After the resend's first message comes
// one more, which says that and what stays here; the program ends, as the
// first one said, the lock stays A's and no wait status stays behind. The
// login after that, the data file free, sends what is left and gives the
// lock back.
TEST_F(NeuesJahrBeiGehaltenerDatei, DasNachsendenBeiGehaltenerDateiSagtEsEinmalUndLaesstKeinWarten)
{
    ASSERT_NO_FATAL_FAILURE(einrichten());
    const QString abgebrochen = QStringLiteral(
        "\r\rDie Übertragung an den Server wurde daher abgebrochen. Ihre Änderungen bleiben auf diesem Arbeitsplatz "
        "gespeichert, und die Schreibrechte bleiben bei diesem Arbeitsplatz: Was der Server davon noch nicht hat, "
        "wird bei Ihrer nächsten Anmeldung an diesem Arbeitsplatz übertragen.\r\rDas Programm wird nun beendet.");
    const auto gesagt = [this] {
        return !meldungen().isEmpty() && meldungen().last().contains(QStringLiteral("jetzt auf den Server"));
    };
    const struct {
        const char* moment;
        std::function<bool(const QString& sql)> ab;
    } momente[] = {
        {"right after the first message", [&](const QString&) { return gesagt(); }},
        {"once its backup for the server is written",
         [&, geschrieben = false](const QString& sql) mutable {
             geschrieben = geschrieben
                 || (gesagt() && sql.startsWith(QLatin1String("delete from spender where tv_vereinsref")));
             return geschrieben && sql.startsWith(QLatin1String("commit"), Qt::CaseInsensitive);
         }},
        {"once on the server, at its stamps here",
         [&](const QString& sql) {
             return gesagt() && sql == QStringLiteral("update vereinsstamm set server_version = ?, version_datum = ? "
                                                      "where id = ?");
         }},
    };
    for (const auto& m : momente) {
        SCOPED_TRACE(m.moment);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        buchen401();
        ASSERT_GT(anlegenBeiFremderSperre([this](const QString& sql) { return geschrieben(sql); }), 0);
        ASSERT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(neu));
        // The program is killed; the next start logs in.
        Form_Master->closePeriod();
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        meldungen().clear();
        codes.clear();
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
        {
            sperrenSofortMelden(env->db());
            SperreAb fremd(env->db(), env->databaseFile(), m.ab);
            anmelden(QStringLiteral("Erika Kasse"), kPasswort);
            ASSERT_TRUE(fremd.genommen());
        }
        ASSERT_EQ(meldungen().size(), 2) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(meldungen()[0].contains(QStringLiteral("werden jetzt auf den Server übertragen: ") + kPeriode2024))
            << meldungen()[0].toStdString();
        EXPECT_TRUE(meldungen()[1].startsWith(gesperrtMeldung())) << meldungen()[1].toStdString();
        EXPECT_TRUE(meldungen()[1].endsWith(abgebrochen)) << meldungen()[1].toStdString();
        EXPECT_TRUE(codes.contains(100));
        EXPECT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(neu));
        EXPECT_EQ(wartestatus(), QStringLiteral("NULL"));

        ASSERT_NO_FATAL_FAILURE(naechsteAnmeldung());
        ASSERT_EQ(meldungen().size(), 2) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(meldungen()[1].startsWith(QStringLiteral("Die Übertragung an den Server ist abgeschlossen, die "
                                                             "Schreibrechte sind freigegeben.")))
            << meldungen()[1].toStdString();
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
        EXPECT_GT(serverVersion(neu), 0);
        EXPECT_TRUE(eroeffnungOben());
        ASSERT_NO_FATAL_FAILURE(vonVorn());
    }
}

// 2024 kept here under A's lock, and meanwhile a year of another
// workstation's on the server (the lock was away from A for a while): from
// July 2024 to June 2025, which overlaps it, or 2025, which does not. The
// save at the end sends 2024 only where nothing overlaps it; else it says
// so once, naming both years, keeps 2024 here, still marked to go up, and
// does the rest: the donors changed here go up, and the lock is given back.
TEST_F(NeuesJahrBeiGehaltenerDatei, EinNurHierAngelegtesJahrGehtNichtNebenEinUeberschneidendesHoch)
{
    ASSERT_NO_FATAL_FAILURE(einrichten());
    const qint64 anderes = neu + 1000000000;
    const struct {
        const char* wie;
        QString beginn;
        QString ende;
        QString meldung;
    } faelle[] = {
        {"a year from July 2024 to June 2025 on the server", QStringLiteral("2024-07-01"), QStringLiteral("2025-06-30"),
         QStringLiteral("Die Buchungsperiode 01.01.2024 - 31.12.2024 wurde nicht auf den Server übertragen, weil dort "
                        "inzwischen die Buchungsperiode 01.07.2024 - 30.06.2025 angelegt ist, die sich zeitlich mit ihr "
                        "überschneidet; Buchungsperioden, die sich zeitlich überschneiden, kann der Server nicht "
                        "führen.\r\rSie bleibt auf diesem Arbeitsplatz gespeichert und wird nicht übertragen, solange "
                        "die andere Buchungsperiode auf dem Server besteht.")},
        {"the year 2025 on the server", QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"), QString()},
    };
    int lauf = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wie);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        ASSERT_GT(anlegenBeiFremderSperre([this](const QString& sql) { return geschrieben(sql); }), 0);
        ASSERT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(neu));
        const QString spender = QStringLiteral("Spender von A %1").arg(++lauf);
        spenderAendern(spender);
        server.verbinden()->abfrage(
            QStringLiteral("insert into online_registrierung_xq (vereinsnummer, vereinsstamm, begin_wj, ende_wj, "
                           "version_nummer, version_datum) values ($1, $2, $3, $4, 1, '20240702-100000000')"),
            {verein, anderes, f.beginn, f.ende});
        meldungen().clear();
        Form_Master->FormClose(nullptr);
        const bool ueberschnitten = !f.meldung.isEmpty();
        EXPECT_EQ(meldungen(), ueberschnitten ? QStringList{f.meldung} : QStringList());
        EXPECT_EQ(serverVersion(neu) > 0, !ueberschnitten);
        EXPECT_EQ(genommen().contains(QStringLiteral("ungesendet 2024")), ueberschnitten);
        EXPECT_EQ(jahreLokal(), 2);
        EXPECT_TRUE(serverStandEnthaelt(2, 0, spender));
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
        server.verbinden()->abfrage(
            QStringLiteral("delete from online_registrierung_xq where vereinsnummer = $1 and vereinsstamm = $2"),
            {verein, anderes});
        ASSERT_NO_FATAL_FAILURE(ohne2024());
    }
}

// The program ends while another program holds the data file: right after
// 2024 was made and kept here under A's lock, or with a change of 2023 open
// for writing. Nothing escapes the window's close: one message says that
// the data file is held, that neither the safety backup nor the year and the
// donors could go anywhere, that the write rights stay here and that the
// next login sends; the lock stays A's. Once the file is free, the next
// login names the end of that run (no run that broke off) and sends what
// the server lacks.
TEST_F(NeuesJahrBeiGehaltenerDatei, EinProgrammendeBeiGehaltenerDateiSagtWasDieAnmeldungSendet)
{
    ASSERT_NO_FATAL_FAILURE(einrichten());
    const auto nichtGesendet = [](const QString& jahr) {
        return QStringLiteral("\r\rDaher konnte die Datensicherung beim Beenden nicht erstellt werden, und die ") + jahr
            + QStringLiteral(" und die Spender konnten nicht auf den Server übertragen werden. Sie bleiben auf diesem "
                             "Arbeitsplatz gespeichert, und die Schreibrechte bleiben bei diesem Arbeitsplatz: Bei "
                             "Ihrer nächsten Anmeldung an diesem Arbeitsplatz werden sie auf den Server übertragen.");
    };
    for (const bool neuesJahr : {true, false}) {
        SCOPED_TRACE(neuesJahr ? "2024 kept here" : "2023 changed");
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        if (neuesJahr) {
            buchen401();
            ASSERT_GT(anlegenBeiFremderSperre([this](const QString& sql) { return geschrieben(sql); }), 0);
            ASSERT_EQ(NurLesen, 2);
        } else {
            kontoAendern(periode, QStringLiteral("Vor dem Ende"));
        }
        const qint64 offen = AktVereinsstammID;
        ASSERT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(offen));
        meldungen().clear();
        codes.clear();
        {
            sperrenSofortMelden(env->db());
            FremdeSperre fremd(env->databaseFile());
            ASSERT_TRUE(fremd.gehalten());
            EXPECT_NO_THROW(Form_Master->FormClose(nullptr));
        }
        ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(meldungen()[0].startsWith(gesperrtMeldung())) << meldungen()[0].toStdString();
        EXPECT_TRUE(meldungen()[0].endsWith(nichtGesendet(neuesJahr ? kPeriode2024 : kPeriode2023)))
            << meldungen()[0].toStdString();
        EXPECT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(offen));

        ASSERT_NO_FATAL_FAILURE(naechsteAnmeldung());
        ASSERT_EQ(meldungen().size(), 2) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Beim Beenden des Programms am ")))
            << meldungen()[0].toStdString();
        EXPECT_TRUE(meldungen()[1].startsWith(QStringLiteral("Die Übertragung an den Server ist abgeschlossen, die "
                                                             "Schreibrechte sind freigegeben.")))
            << meldungen()[1].toStdString();
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
        if (neuesJahr) {
            EXPECT_GT(serverVersion(neu), 0);
            EXPECT_TRUE(eroeffnungOben());
            ASSERT_NO_FATAL_FAILURE(ohne2024());
        } else {
            EXPECT_TRUE(serverStandEnthaelt(1, periode, QStringLiteral("Vor dem Ende")));
            kontoAendern(periode, QStringLiteral("Kasse Testverein"));
        }
        EXPECT_EQ(UngesendeterAbschluss(verein), QString());
    }
}

} // namespace
