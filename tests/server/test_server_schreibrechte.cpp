// The write rights of a workstation where its period changes, as its users
// meet them: a change of year or a new year that another program's hold on
// the data file stops leaves the lock on the server, the marks of what is
// taken for writing here and the write rights as one state; the save names
// what did not reach the server and says nothing of changes where there
// were none; and a new year made right after the administrator's reset
// says why it was not made, once. The next login names what it sends up where
// the last run left the write lock here, and a function that writes says why
// a session reads only. A server that answers a step with an error (its own
// fault, a proxy's, an answer that cannot be read) takes no write rights:
// only its answer that the lock is free or another's does. The fixture is
// SchreibrechteFixture.h.

#include "SchreibrechteFixture.h"

#include "AlsNutzer.h"
#include "FremdeSperre.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_Sys_Update_Anmeld_Hilfen.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/net/HttpClient.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Verein_anlegen.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>

namespace {

// A works in 2024 and changes to 2023; another program takes the data file
// at a moment of that change. Where that stops the change, A stays in 2024;
// where the change came as far as opening 2023, A is in 2023. Either way A
// holds no lock it does not write under and no mark of a period it does not
// hold: it reads only, and says so with the reason, and B finds the lock
// free. Where the data file is taken only once 2023 is this workstation's,
// the change is done. What A changes then goes where its rights say:
// nowhere from a reader's save, up from a writer's.
TEST_F(Schreibrechte, EinAbgelehnterJahreswechselLaesstSperreMarkenUndSchreibrechteInEinemStand)
{
    ASSERT_NO_FATAL_FAILURE(zweiJahreOnline());
    struct Fall {
        const char* moment;
        std::function<bool(const QString& sql)> ab;
        bool in2023;       // the year open afterwards
        bool schreiben;    // A writes there
        QString meldung;   // the end of the one message; none where there is none
    };
    const Fall faelle[] = {
        {"once the year chosen is the current one", [this](const QString&) { return AktVereinsstammID == p2023; },
         false, false, QStringLiteral("\r\rDie ") + kPeriode2024 + kGespeichertNurLesen},
        {"at the first mark of the year chosen, the server naming it in the lock",
         [](const QString& sql) { return sql == kMarkeGenommen; }, true, false, kNurLesen},
        {"once the year chosen is taken for writing here",
         [markiert = false](const QString& sql) mutable {
             markiert = markiert || sql == kMarkeGenommen;
             return markiert && sql.startsWith(QLatin1String("commit"), Qt::CaseInsensitive);
         },
         true, true, QString()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.moment);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        const qint64 vorher2023 = serverVersion(p2023);
        bool gesperrt = false;
        ASSERT_NO_FATAL_FAILURE(wechselnBeiFremderSperre(p2023, f.ab, gesperrt));
        EXPECT_EQ(gesperrt, !f.meldung.isEmpty());
        const qint64 offen = f.in2023 ? p2023 : periode;
        EXPECT_EQ(AktVereinsstammID, offen);
        EXPECT_EQ(NurLesen, f.schreiben ? 2 : 1);
        EXPECT_FALSE(codes.contains(100));
        if (f.meldung.isEmpty()) {
            EXPECT_EQ(meldungen(), QStringList());
            EXPECT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(p2023));
            EXPECT_EQ(genommen(), (QStringList{QStringLiteral("voraus 2023"), QStringLiteral("ungesendet 2023"),
                                               QStringLiteral("geschrieben 2023"), QStringLiteral("Spender")}));
        } else {
            ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
            EXPECT_TRUE(meldungen()[0].startsWith(gesperrtMeldung())) << meldungen()[0].toStdString();
            EXPECT_TRUE(meldungen()[0].endsWith(f.meldung)) << meldungen()[0].toStdString();
            EXPECT_EQ(sperre(), QStringLiteral("NULL"));
            EXPECT_EQ(genommen(), QStringList());
            // Its buttons that write are off.
            EXPECT_FALSE(Frame_Sys_Vereine_Verwalten->CB_Neues_Jahr->isEnabled());
        }

        // A changes an account of the year open and saves (a reader past
        // the screens).
        meldungen().clear();
        kontoAendern(offen, QStringLiteral("Von A"));
        EXPECT_TRUE(Form_Sys_Update_Anmeld->OnlineSIcherungSpeichern());
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(serverVersion(p2023), f.schreiben ? vorher2023 + 1 : vorher2023);
        // B finds the lock free.
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz B"), QStringLiteral("Bernd")));
        EXPECT_EQ(Form_Sys_Update_Anmeld->ServerBlockierungPruefen(nummer), QStringLiteral("Kein Nutzer eingetragen"));
        kontoAendern(offen, QStringLiteral("Kasse Testverein"));
        Form_Master->closePeriod();
    }
}

// A works in 2024, changes an account (or only a donor) and changes to
// 2023; another program takes the data file while the save sends 2024: as it
// writes 2024's data for the server, or once 2024 is on the server, at its
// stamps here, or, only a donor changed, as the donors are read. That is no
// failure of the server's and ends nothing: one message says that the data
// file is held and what did not go up (what was due of it), A stays in 2024
// and writes on under its lock, and the save at the end sends what is left
// and gives the lock back without a word.
TEST_F(Schreibrechte, EinAbgelehntesSendenBeimJahreswechselBehaeltJahrUndSchreibrechte)
{
    ASSERT_NO_FATAL_FAILURE(zweiJahreOnline());
    const auto genau = [](const QString& anweisung) {
        return [anweisung](const QString& sql) { return sql == anweisung; };
    };
    const struct {
        const char* moment;
        std::function<bool(const QString& sql)> ab;   // the statement of the save at which the data file is taken
        bool nurSpender;     // only a donor changed, else an account of 2024
        QString nicht;       // what the message names as not sent
    } faelle[] = {
        {"only a donor changed, 2024 as the server holds it, as the donors are read",
         genau(QStringLiteral("select * from \"spender\" where \"vereinsnummer\" = ?")), true,
         QStringLiteral("die Spender")},
        {"as 2024's data are written for the server",
         genau(QStringLiteral("select vereinsnummer, begin_wj, ende_wj from vereinsstamm where id = ?")), false,
         QStringLiteral("die ") + kPeriode2024 + QStringLiteral(" und die Spender")},
        {"once 2024 is on the server, at its stamps here",
         genau(QStringLiteral("update vereinsstamm set server_version = ?, version_datum = ? where id = ?")), false,
         QStringLiteral("die Spender")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.moment);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        const QString aenderung = QStringLiteral("Vor dem Wechsel");
        if (f.nurSpender) {
            // 2024 here as the server holds it, not one ahead of it: not due.
            env->db().exec(QStringLiteral("update vereinsstamm set server_version = ? where id = ?"),
                           {serverVersion(periode), periode});
            online_daten::periodeAbgeglichenMerken(periode, serverVersion(periode),
                                                   online_daten::periodenPruefsumme(periode));
            spenderAendern(aenderung);
        } else
            kontoAendern(periode, aenderung);
        bool gesperrt = false;
        ASSERT_NO_FATAL_FAILURE(wechselnBeiFremderSperre(p2023, f.ab, gesperrt));
        ASSERT_TRUE(gesperrt);
        ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(meldungen()[0].startsWith(gesperrtMeldung())) << meldungen()[0].toStdString();
        EXPECT_TRUE(meldungen()[0].contains(QStringLiteral("Daher konnten ") + f.nicht
                                            + QStringLiteral(" nicht auf den Server übertragen werden.")))
            << meldungen()[0].toStdString();
        EXPECT_FALSE(codes.contains(100));
        EXPECT_EQ(AktVereinsstammID, periode);
        EXPECT_EQ(NurLesen, 2);
        EXPECT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(periode));

        meldungen().clear();
        Form_Master->FormClose(nullptr);
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
        if (f.nurSpender)
            EXPECT_TRUE(serverStandEnthaelt(2, 0, aenderung));
        else
            EXPECT_TRUE(serverStandEnthaelt(1, periode, aenderung));
        kontoAendern(periode, QStringLiteral("Kasse Testverein"));
        spenderAendern(QStringLiteral("Spenderin"));
        Form_Master->closePeriod();
    }
}

// A writes with a lock that names another period than the one open here
// (or none), and has changed the open one: the save sends what the lock
// names, says that the changes of the open one did not go up and why, and
// what becomes of them; both promises hold. Unchanged, it says nothing.
TEST_F(Schreibrechte, DasSpeichernSagtWennDieGeaendertePeriodeNichtDieDerSperreIst)
{
    ASSERT_NO_FATAL_FAILURE(zweiJahreOnline());
    struct Fall {
        const char* wozu;
        bool sperre2023;      // the lock names 2023, else no period
        bool geaendert;       // 2024 changed here
        const char* danach;   // "laden": B saves 2024 and A downloads; "schreiben": A takes 2024 and saves
    };
    const Fall faelle[] = {
        {"the lock names 2023, 2024 changed, then B saves 2024", true, true, "laden"},
        {"the lock names no period, 2024 changed, then A takes 2024", false, true, "schreiben"},
        {"the lock names 2023, 2024 unchanged", true, false, nullptr},
    };
    auto& u = *Form_Sys_Update_Anmeld;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wozu);
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
        ASSERT_EQ(u.ServerBlockierungSetzen(nummer, f.sperre2023 ? QString::number(p2023) : QStringLiteral("0")),
                  QStringLiteral("in Ordnung"));
        AktVereinsstammID = periode;
        OnlineModus = 1;
        NurLesen = 2;
        const QString aenderung = QStringLiteral("Nur in 2024 bei A");
        if (f.geaendert)
            kontoAendern(periode, aenderung);
        const qint64 vorher = serverVersion(periode);
        meldungen().clear();
        EXPECT_TRUE(u.OnlineSIcherungSpeichern());
        EXPECT_EQ(serverVersion(periode), vorher);
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
        if (!f.geaendert) {
            EXPECT_EQ(meldungen(), QStringList());
            continue;
        }
        EXPECT_EQ(meldungen(),
                  QStringList{QStringLiteral("Ihre Änderungen an der ") + kPeriode2024
                              + QStringLiteral(" wurden nicht auf den Server übertragen, weil dieser Arbeitsplatz sie "
                                               "nicht zum Schreiben übernommen hatte")
                              + (f.sperre2023 ? QStringLiteral("; seine Schreibrechte galten der ") + kPeriode2023
                                              : QString())
                              + QStringLiteral(".\r\rSie bleiben auf diesem Arbeitsplatz gespeichert und gehen auf "
                                               "den Server, sobald Sie diese Buchungsperiode hier wieder zum "
                                               "Schreiben öffnen; ersetzt der Server sie vorher durch einen anderen "
                                               "Stand, wird vorher eine Sicherung angelegt und Ihnen genannt.")});
        if (QLatin1String(f.danach) == QLatin1String("schreiben")) {
            // Taken for writing here, 2024 goes up with the change.
            ASSERT_EQ(u.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
            ASSERT_TRUE(u.VersionstandVonServerHolenUndLokalEintragen(QString::number(periode)));
            meldungen().clear();
            EXPECT_TRUE(u.OnlineSIcherungSpeichern());
            EXPECT_EQ(meldungen(), QStringList());
            EXPECT_EQ(serverVersion(periode), vorher + 1);
            continue;
        }
        // Another workstation publishes a newer version of 2024 (as it had
        // it before): A's download names the change and keeps it in the
        // backup it names before that version replaces it.
        ASSERT_NO_FATAL_FAILURE(ersetztMitSicherung(periode, kPeriode2024, aenderung));
    }
}

// As that, the lock naming 2023 and 2024 changed, where another program
// takes the data file once the save has given the lock back, as it looks
// whether 2024 was changed here: the save has done its part, and no
// message says that the lock it gave back stays here.
TEST_F(Schreibrechte, EineNachDerFreigabeGehalteneDateiBehaeltKeineSchreibrechte)
{
    ASSERT_NO_FATAL_FAILURE(zweiJahreOnline());
    auto& u = *Form_Sys_Update_Anmeld;
    ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
    ASSERT_EQ(u.ServerBlockierungSetzen(nummer, QString::number(p2023)), QStringLiteral("in Ordnung"));
    AktVereinsstammID = periode;
    OnlineModus = 1;
    NurLesen = 2;
    kontoAendern(periode, QStringLiteral("Nur in 2024 bei A"));
    meldungen().clear();
    bool genommen = false;
    {
        sperrenSofortMelden(env->db());
        SperreAb fremd(env->db(), env->databaseFile(), [this](const QString& sql) {
            return sql.startsWith(QLatin1String("select version, pruefsumme, geschrieben from abgeglichene_perioden"))
                && sperre() == QLatin1String("NULL");
        });
        EXPECT_TRUE(u.OnlineSIcherungSpeichern()) << meldungen().join(u'|').toStdString();
        genommen = fremd.genommen();
    }
    ASSERT_TRUE(genommen);
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_FALSE(u.SicherungAbgewiesen());
    EXPECT_EQ(sperre(), QStringLiteral("NULL"));
}

// The administrator resets the lock while A writes in 2024, or another user
// takes it after the reset; A's save then sends nothing, names exactly what
// was changed here and so did not go up, and where nothing was, speaks of
// no changes. A writes no more: its save at the end says nothing again.
TEST_F(Schreibrechte, EinSpeichernNachDemZuruecksetzenNenntWasNichtUebertragenWurde)
{
    ASSERT_NO_FATAL_FAILURE(zweiJahreOnline());
    const QString& nicht = kNichtUebertragen;
    const QString& bleiben = kBleibenGespeichert;
    const struct {
        const char* wozu;
        bool konto;
        bool spender;
        bool andererNimmt;   // Bernd takes the lock after the reset
        QString meldung;
        bool danachErsetzt = false;   // another workstation's newer 2024 replaces it then
    } faelle[] = {
        {"nothing changed", false, false, false, kEntzogen},
        {"the period changed", true, false, false, kEntzogen + nicht + kPeriode2024 + u'.' + bleiben, true},
        {"the donors changed", false, true, false, kEntzogen + nicht + QStringLiteral("Spender.") + bleiben},
        {"both changed", true, true, false, kEntzogen + nicht + kPeriode2024 + QStringLiteral(", Spender.") + bleiben},
        {"nothing changed, another user holds the lock", false, false, true, kEntzogen},
        {"the period changed, another user holds the lock", true, false, true,
         kEntzogen + nicht + kPeriode2024 + u'.' + bleiben},
    };
    auto& u = *Form_Sys_Update_Anmeld;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wozu);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        if (f.konto)
            kontoAendern(periode, QStringLiteral("Nach der Übernahme"));
        if (f.spender)
            spenderAendern(QStringLiteral("Nach der Übernahme"));
        ASSERT_NO_FATAL_FAILURE(zurueckgesetzt());
        if (f.andererNimmt) {
            ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz B"), QStringLiteral("Bernd")));
            ASSERT_EQ(u.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
            ASSERT_NO_FATAL_FAILURE(
                arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
        }
        const qint64 vorher = serverVersion(periode);
        const QString kontoVorher = kontoLokal(periode);
        const QString spenderVorher = spenderLokal();
        EXPECT_FALSE(u.OnlineSIcherungSpeichern());
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        EXPECT_EQ(serverVersion(periode), vorher);
        EXPECT_EQ(NurLesen, 1);
        meldungen().clear();
        EXPECT_TRUE(u.OnlineSIcherungSpeichern());
        EXPECT_EQ(meldungen(), QStringList());
        // The changes stay here, as the message says.
        EXPECT_EQ(kontoLokal(periode), kontoVorher);
        EXPECT_EQ(spenderLokal(), spenderVorher);
        if (f.konto) {
            EXPECT_EQ(kontoVorher, QStringLiteral("Nach der Übernahme"));
        }
        if (f.spender) {
            EXPECT_EQ(spenderVorher, QStringLiteral("Nach der Übernahme"));
        }
        if (f.danachErsetzt) {
            ASSERT_NO_FATAL_FAILURE(ersetztMitSicherung(periode, kPeriode2024, QStringLiteral("Nach der Übernahme")));
        }
        if (f.andererNimmt) {
            ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz B"), QStringLiteral("Bernd")));
            ASSERT_EQ(u.ServerBlockierungFreigeben(nummer), QStringLiteral("in Ordnung"));
        }
        kontoAendern(periode, QStringLiteral("Kasse Testverein"));
        spenderAendern(QStringLiteral("Spenderin"));
        Form_Master->closePeriod();
    }
}

// Right after the administrator's reset, a new year is not made: the one
// message names the reset (and what of this workstation did not go up),
// and no guess at a firewall precedes it nor a repetition follows at the
// program's end.
TEST_F(NeuesJahrOnline, NachDemZuruecksetzenNenntEineMeldungDenGrund)
{
    ASSERT_NO_FATAL_FAILURE(vereinOnline(2023));
    servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
    // The end of the program runs what the window's close runs (backup and
    // save), and the window stays for the next case.
    Form_DataCon->Rec_SubRoutinen.setResizeHandler([this] {
        const qint64 code = Form_DataCon->Rec_SubRoutinen.tag();
        codes << code;
        if (code == 100)
            Form_Master->FormClose(nullptr);
        else
            Form_Master->MasterRoutinenResize(nullptr);
    });
    const struct {
        const char* wozu;
        bool konto;
        QString meldung;
    } faelle[] = {
        {"nothing changed", false, kEntzogen},
        {"the period changed", true, kEntzogen + kNichtUebertragen + kPeriode2023 + u'.' + kBleibenGespeichert},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wozu);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        if (f.konto)
            kontoAendern(periode, QStringLiteral("Nach der Übernahme"));
        const QString konto = kontoLokal(periode);
        ASSERT_NO_FATAL_FAILURE(zurueckgesetzt());
        ASSERT_NO_FATAL_FAILURE(neuesJahrAnlegen(QStringLiteral("2024")));
        // The program has ended, with its save at the end.
        EXPECT_TRUE(codes.contains(100));
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        EXPECT_EQ(jahreLokal(), 1);
        EXPECT_EQ(jahreAufDemServer(), 1);
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
        // The change stays here, as the message says.
        EXPECT_EQ(kontoLokal(periode), konto);
        kontoAendern(periode, QStringLiteral("Kasse Testverein"));
    }
}

// Another program takes the data file while A makes the new year 2024 from
// 2023: once A's save gave the lock of 2023 back, or at the first mark of
// 2024 once the server names it in the lock. A stays in the year it is in
// then and reads there only, says why with the one message, leaves no lock
// and no mark behind, and the program goes on.
TEST_F(NeuesJahrOnline, EineAbgelehnteAnlageLaesstSperreMarkenUndSchreibrechteInEinemStand)
{
    ASSERT_NO_FATAL_FAILURE(vereinOnline(2023));
    servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
    bool freigegeben = false;    // the server holds no lock any more
    bool aufDemServer = false;   // the server holds 2024, its upload done
    const struct {
        const char* moment;
        std::function<bool(const QString& sql)> ab;
        bool angelegt;    // 2024 is made, locally and on the server
        QString anfang;   // the start of the message
        QString ende;     // its end
    } faelle[] = {
        {"once the save gave the lock of 2023 back", [&](const QString&) { return freigegeben; }, false,
         QStringLiteral("Das Buchungsjahr konnte nicht angelegt werden. Es wurde nichts gespeichert.\r\r")
             + gesperrtMeldung(),
         QStringLiteral("\r\rDie ") + kPeriode2023 + kGespeichertNurLesen},
        {"once 2024 is on the server, before it is shown", [&](const QString&) { return aufDemServer; }, true,
         gesperrtMeldung(),
         QStringLiteral("\r\rDie Buchungsperiode 01.01.2024 - 31.12.2024 ist angelegt und auf dem Server gespeichert. "
                        "Sie ist geöffnet, aber nur zum Lesen: An diesem Arbeitsplatz können Sie jetzt keine Daten "
                        "ändern. Um wieder zu schreiben, melden Sie sich bitte erneut an.")},
        {"at the first mark of 2024, the server naming it in the lock",
         [](const QString& sql) { return sql == kMarkeGenommen; }, true, gesperrtMeldung(), kNurLesen},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.moment);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        freigegeben = false;
        aufDemServer = false;
        sperrenSofortMelden(env->db());
        {
            auto db = server.verbinden();
            NachJederAntwort beobachten([&] {
                const PgErgebnis e = db->abfrage(
                    QStringLiteral("select write_nutzer is null, status is null and (select count(*) from "
                                   "online_registrierung_xq r where r.vereinsnummer = v.vereinsnummer) = 2 from "
                                   "online_vereine_xq v where vereinsnummer = $1"),
                    {verein});
                freigegeben = freigegeben || e.wert(0, 0).toBool();
                aufDemServer = aufDemServer || e.wert(0, 1).toBool();
            });
            SperreAb fremd(env->db(), env->databaseFile(), f.ab);
            ASSERT_NO_FATAL_FAILURE(neuesJahrAnlegen(QStringLiteral("2024")));
            EXPECT_TRUE(fremd.genommen());
        }
        EXPECT_FALSE(codes.contains(100));
        EXPECT_TRUE(Form_Master->isVisible());
        ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(meldungen()[0].startsWith(f.anfang)) << meldungen()[0].toStdString();
        EXPECT_TRUE(meldungen()[0].endsWith(f.ende)) << meldungen()[0].toStdString();
        EXPECT_EQ(NurLesen, 1);
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
        EXPECT_EQ(genommen(), QStringList());
        EXPECT_EQ(jahreLokal(), f.angelegt ? 2 : 1);
        EXPECT_EQ(jahreAufDemServer(), f.angelegt ? 2 : 1);
        const qint64 neu = env->db()
                               .scalar(QStringLiteral("select max(id) from vereinsstamm where vereinsnummer = ?"), {verein})
                               .toLongLong();
        EXPECT_EQ(AktVereinsstammID, f.angelegt ? neu : periode);
        // The year's buttons that write are off.
        EXPECT_FALSE(Frame_Sys_Vereine_Verwalten->CB_Neues_Jahr->isEnabled());
        Form_Master->closePeriod();
        if (f.angelegt) {
            // The next case starts from 2023 alone again.
            ASSERT_EQ(Form_Sys_Update_Anmeld->ServerBlockierungSetzen(nummer, QStringLiteral("0")),
                      QStringLiteral("in Ordnung"));
            ASSERT_TRUE(Form_Sys_Update_Anmeld->PeriodeAufServerLoeschen(QString::number(neu)));
            ASSERT_EQ(Form_Sys_Update_Anmeld->ServerBlockierungFreigeben(nummer), QStringLiteral("in Ordnung"));
            ASSERT_TRUE(Form_Sys_Update_Anmeld->AlleDatenAktuelleStaendeVomServerHolen(nummer));
            ASSERT_EQ(jahreLokal(), 1);
        }
    }
}

// The last run here ended with the write lock still here: its save at the
// end found the server away (and said so), or it did not end properly at
// all. The next login names what it sends up, the period and the donors
// changed here; where nothing was changed, it says that it gives the write
// rights back, and speaks of no changes before or after.
TEST_F(Schreibrechte, DieNaechsteAnmeldungNenntWasSieNachsendet)
{
    ASSERT_NO_FATAL_FAILURE(zweiJahreOnline());
    const QString danach = QStringLiteral("\r\rAnschließend können Sie das Programm dann wieder neu starten und auf "
                                          "Ihre aktuellen Daten zugreifen.");
    const QString senden = QStringLiteral("\r\rIhre letzten Änderungen an folgenden Daten werden jetzt auf den Server "
                                          "übertragen: %1.\r\rDanach wird das Programm automatisch beendet.")
        + danach;
    const QString freigeben =
        QStringLiteral("\r\rDie Schreibrechte werden jetzt freigegeben und danach wird das Programm automatisch "
                       "beendet.")
        + danach;
    const QString neuStarten = QStringLiteral("\r\rDas Programm wird nun beendet. Anschließend können Sie es neu starten "
                                              "und mit Ihren aktuellen Daten arbeiten.");
    const struct {
        const char* wozu;
        bool konto;
        bool spender;
        bool beendet;   // the save at the end ran, the server away
        QString was;    // what the notice names; nothing changed where empty
    } faelle[] = {
        {"the period changed, the server away at the end", true, false, true, kPeriode2024},
        {"the donors changed, the server away at the end", false, true, true, QStringLiteral("Spender")},
        {"both changed, the program not ended properly", true, true, false, kPeriode2024 + QStringLiteral(", Spender")},
        {"nothing changed, the server away at the end", false, false, true, QString()},
        {"nothing changed, the program not ended properly", false, false, false, QString()},
    };
    int lauf = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wozu);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        const QString aenderung = QStringLiteral("Vor dem Ende %1").arg(++lauf);
        if (f.konto)
            kontoAendern(periode, aenderung);
        if (f.spender)
            spenderAendern(aenderung);
        if (f.beendet) {
            Vorgabe weg;
            weg.abDa(Einschub::naechste(), Vorgabe::weg());
            EXPECT_FALSE(Form_Sys_Update_Anmeld->OnlineSIcherungSpeichern());
        }
        ASSERT_EQ(sperrhalter(), QStringLiteral("Erika Kasse"));
        const QDateTime ende = QDateTime::fromString(
            env->db()
                .scalar(QStringLiteral("select abschluss_ungesendet from vereine where vereinsnummer = ?"), {verein})
                .toString(),
            QStringLiteral("yyyy-MM-dd HH:mm"));
        ASSERT_EQ(ende.isValid(), f.beendet);
        Form_Master->closePeriod();
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        meldungen().clear();
        codes.clear();
        const qint64 periodeVorher = serverVersion(periode);
        const qint64 spenderVorher = serverSpender();
        ASSERT_FALSE(serverStandEnthaelt(1, periode, aenderung));
        ASSERT_FALSE(serverStandEnthaelt(2, 0, aenderung));
        anmelden(QStringLiteral("Erika Kasse"), kPasswort);

        const bool nichts = f.was.isEmpty();
        const QString grund = f.beendet
            ? QStringLiteral("Beim Beenden des Programms am %1 um %2 Uhr konnten %3.")
                  .arg(ende.toString(QStringLiteral("dd.MM.yyyy")), ende.toString(QStringLiteral("HH:mm")),
                       nichts ? QStringLiteral("die Schreibrechte dieses Arbeitsplatzes nicht freigegeben werden")
                              : QStringLiteral("Ihre Änderungen nicht auf den Server übertragen werden"))
            : QStringLiteral("Das Programm wurde bei der letzten Benutzung nicht ordnungsgemäß beendet. Insofern ")
                + (nichts ? QStringLiteral("konnten die Schreibrechte dieses Arbeitsplatzes nicht freigegeben werden.")
                          : QStringLiteral("konnten die Daten nicht auf den Server übertragen werden."));
        EXPECT_EQ(meldungen(),
                  (QStringList{grund + (nichts ? freigeben : senden.arg(f.was)),
                               (nichts ? QStringLiteral("Die Schreibrechte sind freigegeben.")
                                       : QStringLiteral("Die Übertragung an den Server ist abgeschlossen, die "
                                                        "Schreibrechte sind freigegeben."))
                                   + neuStarten}));
        EXPECT_TRUE(codes.contains(100));
        EXPECT_EQ(sperrhalter(), QStringLiteral("NULL"));
        // What it names went up: the server's next version holds the change.
        if (f.konto) {
            EXPECT_EQ(serverVersion(periode), periodeVorher + 1);
            EXPECT_TRUE(serverStandEnthaelt(1, periode, aenderung));
        }
        if (f.spender) {
            EXPECT_EQ(serverSpender(), spenderVorher + 1);
            EXPECT_TRUE(serverStandEnthaelt(2, 0, aenderung));
        }
    }
}

// A workstation that reads only since a step of its session (its write
// rights given back after a change of year that another program's hold on
// the data file stopped, a year that could not be taken for writing, the
// rights found gone at a save) says why at a function that writes, and that
// a new login gives them back; a login with read rights says that, also
// after such a session.
TEST_F(Schreibrechte, EineSchreibendeFunktionSagtWarumNurGelesenWird)
{
    ASSERT_NO_FATAL_FAILURE(zweiJahreOnline());
    servernutzer(QStringLiteral("Lena Lesen"), crypto::passwordHash(kPasswort, 1000), 1);
    const QString kopf = QStringLiteral("Für diese Funktion benötigen Sie Schreibrechte.\r\r");
    const QString sitzung = QStringLiteral("Sie können diese Funktion nicht aufrufen, da die Buchungsperiode an "
                                           "diesem Arbeitsplatz nur zum Lesen geöffnet ist. ");
    const QString wieder = QStringLiteral(" Um wieder zu schreiben, melden Sie sich bitte erneut an.");
    const QString leserechte =
        kopf + QStringLiteral("Sie können diese Funktion nicht aufrufen, da Sie sich mit Leserechten angemeldet haben.");
    const auto lesendAngemeldet = [this] {
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Lena Lesen")));
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        anmelden(QStringLiteral("Lena Lesen"), kPasswort);
        ASSERT_TRUE(imJahresauswahl()) << meldungen().join(u'|').toStdString();
        ASSERT_NO_FATAL_FAILURE(zeileWaehlen(periode));
        Frame_Sys_Vereine_Verwalten->CB_BuchungsjahrWechseln_OKClick(nullptr);
        ASSERT_EQ(AktVereinsstammID, periode);
    };
    const struct {
        const char* wie;
        std::function<void()> nurLesen;
        QString meldung;
    } faelle[] = {
        {"a change of year refused after the save",
         [this] {
             ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
             bool gesperrt = false;
             ASSERT_NO_FATAL_FAILURE(wechselnBeiFremderSperre(
                 p2023, [this](const QString&) { return AktVereinsstammID == p2023; }, gesperrt));
             ASSERT_TRUE(gesperrt);
         },
         kopf + sitzung
             + QStringLiteral("Die Schreibrechte wurden freigegeben, weil der Wechsel oder die Anlage einer "
                              "Buchungsperiode nicht abgeschlossen werden konnte.")
             + wieder},
        {"a login with read rights after that", lesendAngemeldet, leserechte},
        {"a year chosen that could not be taken for writing",
         [this] {
             ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
             bool gesperrt = false;
             ASSERT_NO_FATAL_FAILURE(wechselnBeiFremderSperre(
                 p2023, [](const QString& sql) { return sql == kMarkeGenommen; }, gesperrt));
             ASSERT_TRUE(gesperrt);
             ASSERT_EQ(AktVereinsstammID, p2023);
         },
         kopf + sitzung
             + QStringLiteral("Die Buchungsperiode konnte beim Öffnen nicht zum Schreiben übernommen werden.")
             + wieder},
        {"the lock reset by the administrator, found at a save",
         [this] {
             ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
             ASSERT_NO_FATAL_FAILURE(zurueckgesetzt());
             EXPECT_FALSE(Form_Sys_Update_Anmeld->OnlineSIcherungSpeichern());
         },
         kopf + sitzung
             + QStringLiteral("Beim Speichern auf dem Server hat sich gezeigt, dass die Schreibrechte nicht mehr bei "
                              "diesem Arbeitsplatz liegen.")
             + wieder},
        {"a login with read rights after that", lesendAngemeldet, leserechte},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wie);
        ASSERT_NO_FATAL_FAILURE(f.nurLesen());
        ASSERT_EQ(NurLesen, 1);
        meldungen().clear();
        // The restore of the open period, which the backup screen offers a
        // reader too.
        Frame_Sys_Datensicherung->CB_Buchungsperiode_ladenClick(Frame_Sys_Datensicherung->CB_Buchungsperiode_laden);
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        Form_Master->closePeriod();
    }
}


// The n-th read of the table from now on.
Einschub::Wann nteLesung(const QString& tabelle, int n)
{
    return [w = Einschub::liest(tabelle), n, gezaehlt = 0](const HttpFetcher::Request& r) mutable {
        return w(r) && ++gezaehlt == n;
    };
}

// A writes in 2024 and changes an account; the save at a change of year
// meets one answer that fails its check of the write lock (a fault of the
// server, a proxy's, an answer that cannot be read). That is no verdict on
// the lock: A keeps it and writes on, is told the failure and what did not
// go up, and the save at the end of the program sends the change and gives
// the lock back, which another workstation can take then. The server's
// answer that the lock is free or another's still takes the write rights.
TEST_F(Schreibrechte, EinFehlerBeimPruefenDerSperreNimmtKeineSchreibrechte)
{
    ASSERT_NO_FATAL_FAILURE(zweiJahreOnline());
    const QString sperrLesung =
        QStringLiteral("select id, vereinsnummer, status, write_nutzer, write_pc_kennung, write_date, write_time, "
                       "write_vereinsstammid, version_spender from online_vereine_xq where vereinsnummer = ")
        + nummer;
    const QByteArray serverfehler = server_protokoll::fehler(QStringLiteral("Der Server konnte die Anfrage nicht "
                                                                            "bearbeiten."));
    const QString pruefung = QStringLiteral("Der Server hat die Prüfung der Schreibrechte mit einem Fehler beantwortet ");
    const QString bleibt = QStringLiteral(
        " Die Schreibrechte bleiben bei diesem Arbeitsplatz.\r\rIhre Änderungen an folgenden Daten konnten daher nicht "
        "auf den Server übertragen werden: Buchungsperiode 01.01.2024 - 31.12.2024. Die Daten bleiben auf diesem "
        "Arbeitsplatz gespeichert und werden beim nächsten Speichern (beim Wechsel des Buchungsjahres, spätestens beim "
        "Beenden des Programms) auf den Server übertragen.");
    enum class Lage { Fehler, Frei, Anderer };
    const struct {
        const char* wozu;
        Lage lage;
        Einschub::Wann wann;
        HttpReply antwort;
        QString meldung;
    } faelle[] = {
        {"a fault of the server at the read of the lock", Lage::Fehler, Einschub::liestGenau(sperrLesung),
         Vorgabe::fehler(500, serverfehler),
         pruefung + QStringLiteral("(HTTP-Status 500): „Der Server konnte die Anfrage nicht bearbeiten.“") + bleibt},
        {"a proxy's bad gateway at the read of the lock", Lage::Fehler, Einschub::liestGenau(sperrLesung),
         Vorgabe::fehler(502, "<html><body>502 Bad Gateway</body></html>"),
         pruefung + QStringLiteral("(HTTP-Status 502).") + bleibt},
        {"an answer of the read of the lock that cannot be read", Lage::Fehler, Einschub::liestGenau(sperrLesung),
         Vorgabe::fehler(200, "<html><body>Wartungsarbeiten</body></html>"),
         QStringLiteral("Die Antwort des Servers auf die Prüfung der Schreibrechte ließ sich nicht lesen: „Die Antwort "
                        "des Servers hat nicht das erwartete Format.“")
             + bleibt},
        {"a proxy's time-out at the read of the club's state", Lage::Fehler,
         nteLesung(QStringLiteral("online_status_xq"), 1), Vorgabe::fehler(504, QByteArray()),
         pruefung + QStringLiteral("(HTTP-Status 504).") + bleibt},
        {"a fault of the server at the read of the club's state with the lock", Lage::Fehler,
         nteLesung(QStringLiteral("online_status_xq"), 2), Vorgabe::fehler(500, serverfehler),
         pruefung + QStringLiteral("(HTTP-Status 500): „Der Server konnte die Anfrage nicht bearbeiten.“") + bleibt},
        {"the lock reset by the administrator", Lage::Frei, nullptr, HttpReply(),
         kEntzogen + kNichtUebertragen + kPeriode2024 + u'.' + kBleibenGespeichert},
        {"the lock taken by another user after the reset", Lage::Anderer, nullptr, HttpReply(),
         kEntzogen + kNichtUebertragen + kPeriode2024 + u'.' + kBleibenGespeichert},
    };
    auto& u = *Form_Sys_Update_Anmeld;
    int lauf = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wozu);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        const QString aenderung = QStringLiteral("Von A %1").arg(++lauf);
        kontoAendern(periode, aenderung);
        if (f.lage != Lage::Fehler) {
            ASSERT_NO_FATAL_FAILURE(zurueckgesetzt());
        }
        if (f.lage == Lage::Anderer) {
            ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz B"), QStringLiteral("Bernd")));
            ASSERT_EQ(u.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
            ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
        }
        const QString halter = sperre();
        const qint64 vorher = serverVersion(periode);
        {
            Vorgabe v;
            if (f.wann)
                v.dazu(f.wann, f.antwort);
            EXPECT_FALSE(u.OnlineSIcherungSpeichern());
        }
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        EXPECT_FALSE(codes.contains(100));
        EXPECT_EQ(u.SicherungAbgewiesen(), f.lage == Lage::Fehler);
        EXPECT_EQ(NurLesen, f.lage == Lage::Fehler ? 2 : 1);
        EXPECT_EQ(sperre(), halter);
        EXPECT_EQ(serverVersion(periode), vorher);

        // The program ends: its save sends where the lock stayed here, and
        // says nothing where it went.
        meldungen().clear();
        Form_Master->FormClose(nullptr);
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(serverStandEnthaelt(1, periode, aenderung), f.lage == Lage::Fehler);
        EXPECT_EQ(serverVersion(periode), f.lage == Lage::Fehler ? vorher + 1 : vorher);
        if (f.lage == Lage::Fehler) {
            EXPECT_EQ(sperre(), QStringLiteral("NULL"));
            EXPECT_EQ(UngesendeterAbschluss(verein), QString());
        }
        // Another workstation takes the lock (or its holder gives it back).
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz B"), QStringLiteral("Bernd")));
        if (f.lage != Lage::Anderer) {
            EXPECT_EQ(u.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
        }
        EXPECT_EQ(u.ServerBlockierungFreigeben(nummer), QStringLiteral("in Ordnung"));
        kontoAendern(periode, QStringLiteral("Kasse Testverein"));
        Form_Master->closePeriod();
    }
}

// A's save sends 2024 and meets a fault of the server at a step it goes on
// past (the note of the upload in the server's history); right then the
// lock is no longer A's: reset by the administrator, or taken by another
// user. The upload's next check of the lock finds that, and that answer is
// the server's verdict: the fault met before does not make it a failure to
// wait out. One message says that the write rights were taken, A reads only,
// and the save at the end says nothing more.
TEST_F(Schreibrechte, EinUebergangenerFehlerVerdecktNichtDieAntwortAufDieSperre)
{
    ASSERT_NO_FATAL_FAILURE(zweiJahreOnline());
    const QByteArray serverfehler = server_protokoll::fehler(QStringLiteral("Der Server konnte die Anfrage nicht "
                                                                            "bearbeiten."));
    const struct {
        const char* wozu;
        HttpReply antwort;
        QString halter;   // the lock from the note on
    } faelle[] = {
        {"a fault of the server at the note, the lock another user's then", Vorgabe::fehler(500, serverfehler),
         QStringLiteral("Bernd 0")},
        {"a proxy's bad gateway at the note, the lock reset then", Vorgabe::fehler(502, "<html>Bad Gateway</html>"),
         QStringLiteral("NULL")},
    };
    auto db = server.verbinden();
    const auto sperreSetzen = [&](const QString& halter) {
        db->abfrage(halter == QLatin1String("NULL")
                        ? QStringLiteral("update online_vereine_xq set write_nutzer = null, write_pc_kennung = null, "
                                         "write_date = null, write_time = null, write_vereinsstammid = null, status = "
                                         "null where vereinsnummer = $1")
                        : QStringLiteral("update online_vereine_xq set write_nutzer = 'Bernd', write_pc_kennung = "
                                         "'Arbeitsplatz B', write_date = '02.01.2024', write_time = '10:00:00', "
                                         "write_vereinsstammid = 0, status = null where vereinsnummer = $1"),
                    {verein});
    };
    int lauf = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wozu);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        const QString aenderung = QStringLiteral("Vor der Notiz %1").arg(++lauf);
        kontoAendern(periode, aenderung);
        const qint64 vorher = serverVersion(periode);
        bool notiert = false;
        {
            Vorgabe v;
            v.dazu(
                [&](const HttpFetcher::Request& r) {
                    if (!Vorgabe::schreibt(QStringLiteral("mtonline_historie_xq"))(r))
                        return false;
                    sperreSetzen(f.halter);
                    notiert = true;
                    return true;
                },
                f.antwort);
            EXPECT_FALSE(Form_Sys_Update_Anmeld->OnlineSIcherungSpeichern());
        }
        ASSERT_TRUE(notiert);
        EXPECT_EQ(meldungen(), QStringList{kEntzogen});
        EXPECT_FALSE(codes.contains(100));
        EXPECT_FALSE(Form_Sys_Update_Anmeld->SicherungAbgewiesen());
        EXPECT_EQ(NurLesen, 1);
        EXPECT_EQ(sperre(), f.halter);
        // 2024 went up before the lock was lost.
        EXPECT_EQ(serverVersion(periode), vorher + 1);
        EXPECT_TRUE(serverStandEnthaelt(1, periode, aenderung));
        meldungen().clear();
        Form_Master->FormClose(nullptr);
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(sperre(), f.halter);
        sperreSetzen(QStringLiteral("NULL"));
        kontoAendern(periode, QStringLiteral("Kasse Testverein"));
        Form_Master->closePeriod();
    }
}

// Within A's save one connection test gets no answer, and the transport's
// own repetition of it gets through, as does everything after it: the save
// sends the change and gives the lock back, without a word, wherever that
// test comes.
TEST_F(Schreibrechte, EinWiederholterVerbindungstestBrichtDasSpeichernNichtAb)
{
    ASSERT_NO_FATAL_FAILURE(zweiJahreOnline());
    for (const int n : {2, 3, 5, 9}) {
        SCOPED_TRACE(testing::Message() << "der " << n << ". Verbindungstest");
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        const QString aenderung = QStringLiteral("Nach dem Verbindungstest %1").arg(n);
        kontoAendern(periode, aenderung);
        {
            Vorgabe v;
            v.dazu([n, gezaehlt = 0, w = Vorgabe::verbindungstest()](const HttpFetcher::Request& r) mutable {
                return w(r) && ++gezaehlt == n;
            },
                   Vorgabe::weg());
            EXPECT_TRUE(Form_Sys_Update_Anmeld->OnlineSIcherungSpeichern());
        }
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(NurLesen, 2);
        EXPECT_EQ(sperre(), QStringLiteral("NULL"));
        EXPECT_TRUE(serverStandEnthaelt(1, periode, aenderung));
        kontoAendern(periode, QStringLiteral("Kasse Testverein"));
        Form_Master->closePeriod();
    }
}

// The login takes the write lock, and the server answers one of its reads
// with an error; or the download after it gets no answer, and the server
// answers the release of the lock with an error. That is no verdict on the
// lock and ends nothing. One message names the failure (and why the lock
// stays here), the program is back at the start screen, and the next login
// goes through.
TEST_F(Schreibrechte, EinFehlerBeimSperrenDerAnmeldungGibtEineMeldung)
{
    ASSERT_NO_FATAL_FAILURE(zweiJahreOnline());
    const QString sperrLesung =
        QStringLiteral("select id, vereinsnummer, status, write_nutzer, write_pc_kennung, write_date, write_time, "
                       "write_vereinsstammid, version_spender from online_vereine_xq where vereinsnummer = ")
        + nummer;
    const QByteArray serverfehler = server_protokoll::fehler(QStringLiteral("Der Server konnte die Anfrage nicht "
                                                                            "bearbeiten."));
    // The request, once the login holds the lock.
    const auto genommen = [this](const Einschub::Wann& anfrage) -> Einschub::Wann {
        return [this, anfrage](const HttpFetcher::Request& r) {
            return anfrage(r) && sperre() == QLatin1String("Erika Kasse 0");
        };
    };
    using Antworten = QList<QPair<Einschub::Wann, HttpReply>>;
    const struct {
        const char* wozu;
        Antworten antworten;
        QString meldung;
        QString sperreDanach = QStringLiteral("NULL");
    } faelle[] = {
        // The first read of the club's state is the login's own check.
        {"a fault of the server at the read of the club's state",
         {{nteLesung(QStringLiteral("online_status_xq"), 2), Vorgabe::fehler(500, serverfehler)}},
         QStringLiteral("Der Server hat die Anfrage mit einem Fehler beantwortet (HTTP-Status 500): „Der Server konnte "
                        "die Anfrage nicht bearbeiten.“")},
        {"a proxy's bad gateway at the read of the lock",
         {{Einschub::liestGenau(sperrLesung), Vorgabe::fehler(502, "<html>Bad Gateway</html>")}},
         QStringLiteral("Der Server hat die Anfrage mit einem Fehler beantwortet (HTTP-Status 502).")},
        {"no answer to the download, then a fault of the server at the release of the lock",
         {{genommen(Einschub::liest(QStringLiteral("online_registrierung_xq"))), Vorgabe::weg()},
          {genommen(Einschub::liest(QStringLiteral("online_status_xq"))), Vorgabe::fehler(500, serverfehler)}},
         QStringLiteral("Die Daten konnten nicht vollständig vom Server geladen werden.\r\rDer Server antwortet nicht. "
                        "Möglicherweise wird er gerade beendet, neu gestartet oder gewartet.\r\rEs wurde daher nichts "
                        "vom Server übernommen: Die Daten dieses Arbeitsplatzes sind unverändert. Beim nächsten "
                        "Abgleich mit dem Server werden sie erneut geladen.\r\rDer Server hat die Freigabe der "
                        "Schreibrechte mit einem Fehler beantwortet (HTTP-Status 500): „Der Server konnte die Anfrage "
                        "nicht bearbeiten.“ ")
             + schreibrechteNichtFreigegebenText(),
         QStringLiteral("Erika Kasse 0")},
    };
    ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, QStringLiteral("Arbeitsplatz A"), QStringLiteral("Erika Kasse")));
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wozu);
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        meldungen().clear();
        codes.clear();
        {
            Vorgabe v;
            for (const auto& [wann, antwort] : f.antworten)
                v.dazu(wann, antwort);
            anmelden(QStringLiteral("Erika Kasse"), kPasswort);
        }
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        EXPECT_FALSE(codes.contains(100));
        EXPECT_TRUE(amStartbildschirm());
        EXPECT_EQ(NurLesen, 1);
        EXPECT_EQ(sperre(), f.sperreDanach);
    }
    ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
}

const QString kAntwortetNicht =
    QStringLiteral("Der Server antwortet nicht. Möglicherweise wird er gerade beendet, neu gestartet oder gewartet.");

// A changes from 2024 to 2023, and the server fails a step of the change:
// the save's check of the lock, or, once the save has sent 2024 and given
// its lock back, the step that takes the lock for the change: an error, or
// no answer; or another user takes the lock right after the save gave it
// back; or, the lock taken, the server fails the check of it as 2023 is
// taken for writing. That ends nothing and says once what stopped the
// change. Where the save failed, A stays in 2024 and writes on, and the save
// at the end sends the change. After the save, A stays in 2024, which is on
// the server, and reads only: the one message says that, that the year was
// not changed, why, and how to write again (and why the lock taken for the
// change stays here, where its release fails too); no save at the end
// blames the administrator for a lock that this workstation gave back
// itself. A read that fails after the lock's release was taken fails
// nothing; one that fails as 2023 is taken opens it for reading.
TEST_F(Schreibrechte, EinFehlerBeimJahreswechselBeendetNichtsUndNenntKeinenEntzug)
{
    ASSERT_NO_FATAL_FAILURE(zweiJahreOnline());
    const QString sperrLesung =
        QStringLiteral("select id, vereinsnummer, status, write_nutzer, write_pc_kennung, write_date, write_time, "
                       "write_vereinsstammid, version_spender from online_vereine_xq where vereinsnummer = ")
        + nummer;
    // The request, once the save has given the lock back.
    const auto danach = [this](const Einschub::Wann& anfrage) -> Einschub::Wann {
        return [this, anfrage](const HttpFetcher::Request& r) { return anfrage(r) && sperre() == QLatin1String("NULL"); };
    };
    const QByteArray serverfehler = server_protokoll::fehler(QStringLiteral("Der Server konnte die Anfrage nicht "
                                                                            "bearbeiten."));
    // The end of the one message where the change stopped after the save.
    const QString nichtGewechselt = QStringLiteral("\r\rDas Buchungsjahr wurde daher nicht gewechselt. Die ")
        + kPeriode2024 + kGespeichertNurLesen;
    enum class Ausgang { Geblieben, NurLesen, Gewechselt, GewechseltNurLesen };
    // The request, once the lock is taken for the change.
    const auto genommen = [this](const Einschub::Wann& anfrage) -> Einschub::Wann {
        return [this, anfrage](const HttpFetcher::Request& r) {
            return anfrage(r) && sperre() == QLatin1String("Erika Kasse 0");
        };
    };
    using Antworten = QList<QPair<Einschub::Wann, HttpReply>>;
    const HttpReply badGateway = Vorgabe::fehler(502, "<html>Bad Gateway</html>");
    const struct {
        const char* wozu;
        Antworten antworten;
        Ausgang ausgang;
        QString meldung;
        bool bernd = false;   // Bernd takes the lock the moment the save gave it back
        QString sperreDanach = QStringLiteral("NULL");
    } faelle[] = {
        {"a fault of the server at the save's read of the lock",
         {{Einschub::liestGenau(sperrLesung), Vorgabe::fehler(500, serverfehler)}}, Ausgang::Geblieben,
         QStringLiteral("Der Server hat die Prüfung der Schreibrechte mit einem Fehler beantwortet (HTTP-Status 500): "
                        "„Der Server konnte die Anfrage nicht bearbeiten.“ Die Schreibrechte bleiben bei diesem "
                        "Arbeitsplatz.\r\rIhre Änderungen an folgenden Daten konnten daher nicht auf den Server "
                        "übertragen werden: ")
             + kPeriode2024
             + QStringLiteral(". Die Daten bleiben auf diesem Arbeitsplatz gespeichert und werden beim nächsten "
                              "Speichern (beim Wechsel des Buchungsjahres, spätestens beim Beenden des Programms) auf "
                              "den Server übertragen.")},
        {"a fault of the server at the read of the club's state after the save",
         {{danach(Einschub::liest(QStringLiteral("online_status_xq"))), Vorgabe::fehler(500, serverfehler)}},
         Ausgang::NurLesen,
         QStringLiteral("Der Server hat die Übernahme der Schreibrechte mit einem Fehler beantwortet (HTTP-Status 500): "
                        "„Der Server konnte die Anfrage nicht bearbeiten.“")
             + nichtGewechselt},
        {"no answer to the read of the club's state after the save",
         {{danach(Einschub::liest(QStringLiteral("online_status_xq"))), Vorgabe::weg()}}, Ausgang::NurLesen,
         kAntwortetNicht + nichtGewechselt},
        {"a proxy's bad gateway at the post that takes the lock after the save",
         {{danach(Vorgabe::schreibt(QStringLiteral("mtonline_vereine_xq"))), badGateway}}, Ausgang::NurLesen,
         QStringLiteral("Der Server hat die Übernahme der Schreibrechte mit einem Fehler beantwortet (HTTP-Status 502).")
             + nichtGewechselt},
        {"the lock taken after the save, then a fault of the server at the read that confirms it",
         {{[gezaehlt = 0, w = genommen(Einschub::liestGenau(sperrLesung))](const HttpFetcher::Request& r) mutable {
               // The first is the post's own reload.
               return w(r) && ++gezaehlt == 2;
           },
           Vorgabe::fehler(500, serverfehler)}},
         Ausgang::NurLesen,
         QStringLiteral("Der Server hat die Übernahme der Schreibrechte mit einem Fehler beantwortet (HTTP-Status 500): "
                        "„Der Server konnte die Anfrage nicht bearbeiten.“")
             + nichtGewechselt},
        {"a proxy's bad gateway at the read after the release", {{danach(Einschub::liestGenau(sperrLesung)), badGateway}},
         Ausgang::Gewechselt, QString()},
        {"that, then no answer to the read of the club's state",
         {{danach(Einschub::liestGenau(sperrLesung)), badGateway},
          {danach(Einschub::liest(QStringLiteral("online_status_xq"))), Vorgabe::weg()}},
         Ausgang::NurLesen, kAntwortetNicht + nichtGewechselt},
        {"the lock taken by another user right after the save gave it back", {}, Ausgang::NurLesen,
         QStringLiteral("Die Schreibrechte für diesen Mandanten hat inzwischen der Nutzer „Bernd“ am Arbeitsplatz "
                        "„Arbeitsplatz B“.")
             + nichtGewechselt,
         true, QStringLiteral("Bernd 0")},
        {"a fault of the server at the check of the lock as 2023 is taken for writing",
         {{genommen(Einschub::liest(QStringLiteral("online_status_xq"))), Vorgabe::fehler(500, serverfehler)}},
         Ausgang::GewechseltNurLesen,
         QStringLiteral("Der Server hat die Anfrage mit einem Fehler beantwortet (HTTP-Status 500): „Der Server konnte "
                        "die Anfrage nicht bearbeiten.“")
             + kNurLesen},
        {"no answer to the download, then a fault of the server at the release of the lock",
         {{genommen(Einschub::liest(QStringLiteral("online_registrierung_xq"))), Vorgabe::weg()},
          {genommen(Einschub::liest(QStringLiteral("online_status_xq"))), Vorgabe::fehler(500, serverfehler)}},
         Ausgang::NurLesen,
         QStringLiteral("Die Daten konnten nicht vollständig vom Server geladen werden.\r\r") + kAntwortetNicht
             + QStringLiteral("\r\rEs wurde daher nichts vom Server übernommen: Die Daten dieses Arbeitsplatzes sind "
                              "unverändert. Beim nächsten Abgleich mit dem Server werden sie erneut geladen.")
             + nichtGewechselt
             + QStringLiteral("\r\rDer Server hat die Freigabe der Schreibrechte mit einem Fehler beantwortet "
                              "(HTTP-Status 500): „Der Server konnte die Anfrage nicht bearbeiten.“ ")
             + schreibrechteNichtFreigegebenText(),
         false, QStringLiteral("Erika Kasse 0")},
    };
    // The program's end as the window's close runs it.
    Form_DataCon->Rec_SubRoutinen.setResizeHandler([this] {
        const qint64 code = Form_DataCon->Rec_SubRoutinen.tag();
        codes << code;
        if (code == 100)
            Form_Master->FormClose(nullptr);
        else
            Form_Master->MasterRoutinenResize(nullptr);
    });
    auto db = server.verbinden();
    int lauf = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wozu);
        ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
        const QString aenderung = QStringLiteral("Vor dem Wechsel %1").arg(++lauf);
        kontoAendern(periode, aenderung);
        Frame_Sys_Vereine_Verwalten->CB_wechselnClick(nullptr);
        ASSERT_TRUE(imJahresauswahl());
        ASSERT_NO_FATAL_FAILURE(zeileWaehlen(p2023));
        bool berndHatSie = false;
        {
            Vorgabe v;
            for (const auto& [wann, antwort] : f.antworten)
                v.dazu(wann, antwort);
            NachJederAntwort bernd([&] {
                if (!f.bernd || berndHatSie || sperre() != QLatin1String("NULL"))
                    return;
                db->abfrage(QStringLiteral("update online_vereine_xq set write_nutzer = 'Bernd', write_pc_kennung = "
                                           "'Arbeitsplatz B', write_date = '02.01.2024', write_time = '10:00:00', "
                                           "write_vereinsstammid = 0 where vereinsnummer = $1"),
                            {verein});
                berndHatSie = true;
            });
            alsNutzer::klicken(Frame_Sys_Vereine_Verwalten->CB_BuchungsjahrWechseln_OK);
        }
        EXPECT_EQ(berndHatSie, f.bernd);
        EXPECT_EQ(meldungen(), f.meldung.isEmpty() ? QStringList() : QStringList{f.meldung});
        EXPECT_FALSE(codes.contains(100));
        switch (f.ausgang) {
        case Ausgang::Geblieben:
            EXPECT_EQ(AktVereinsstammID, periode);
            EXPECT_EQ(NurLesen, 2);
            EXPECT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(periode));
            EXPECT_FALSE(serverStandEnthaelt(1, periode, aenderung));
            break;
        case Ausgang::NurLesen:
            EXPECT_EQ(AktVereinsstammID, periode);
            EXPECT_EQ(OnlineModus, 1);
            EXPECT_EQ(NurLesen, 1);
            EXPECT_FALSE(NurLesenGrund.isEmpty());
            EXPECT_FALSE(Frame_Sys_Vereine_Verwalten->CB_Neues_Jahr->isEnabled());
            EXPECT_EQ(sperre(), f.sperreDanach);
            EXPECT_TRUE(serverStandEnthaelt(1, periode, aenderung));
            break;
        case Ausgang::Gewechselt:
            EXPECT_EQ(AktVereinsstammID, p2023);
            EXPECT_EQ(NurLesen, 2);
            EXPECT_EQ(sperre(), QStringLiteral("Erika Kasse %1").arg(p2023));
            break;
        case Ausgang::GewechseltNurLesen:
            EXPECT_EQ(AktVereinsstammID, p2023);
            EXPECT_EQ(NurLesen, 1);
            EXPECT_EQ(sperre(), QStringLiteral("NULL"));
            break;
        }
        // The program ends; 2024 is on the server with the change, and the
        // lock is free (or Bernd's, or still the one taken for the change).
        meldungen().clear();
        Form_Master->FormClose(nullptr);
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_TRUE(serverStandEnthaelt(1, periode, aenderung));
        EXPECT_EQ(sperre(), f.sperreDanach);
        db->abfrage(QStringLiteral("update online_vereine_xq set write_nutzer = null, write_pc_kennung = null, "
                                   "write_date = null, write_time = null, write_vereinsstammid = null where "
                                   "vereinsnummer = $1"),
                    {verein});
        kontoAendern(periode, QStringLiteral("Kasse Testverein"));
        Form_Master->closePeriod();
    }
}

// A makes the new year 2024 from 2023, and the server answers the save
// before it (the check of the lock) with an error: nothing is made, A stays
// in 2023 and writes on, told the failure once; the save at the end sends
// the change made in 2023 and gives the lock back.
TEST_F(NeuesJahrOnline, EinFehlerBeimSpeichernVorDemNeuenJahrLaesstDieSchreibrechte)
{
    ASSERT_NO_FATAL_FAILURE(vereinOnline(2023));
    servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
    ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
    kontoAendern(periode, QStringLiteral("Vor dem neuen Jahr"));
    const QString sperrLesung =
        QStringLiteral("select id, vereinsnummer, status, write_nutzer, write_pc_kennung, write_date, write_time, "
                       "write_vereinsstammid, version_spender from online_vereine_xq where vereinsnummer = ")
        + nummer;
    {
        // The first read of the lock is the sheet's own check; the second
        // is the save's.
        Vorgabe v;
        v.dazu([n = 0, w = Einschub::liestGenau(sperrLesung)](const HttpFetcher::Request& r) mutable {
            return w(r) && ++n == 2;
        },
               Vorgabe::fehler(504, QByteArray()));
        ASSERT_NO_FATAL_FAILURE(neuesJahrAnlegen(QStringLiteral("2024")));
    }
    EXPECT_EQ(meldungen(),
              QStringList{QStringLiteral("Der Server hat die Prüfung der Schreibrechte mit einem Fehler beantwortet "
                                         "(HTTP-Status 504). Die Schreibrechte bleiben bei diesem Arbeitsplatz.\r\rIhre "
                                         "Änderungen an folgenden Daten konnten daher nicht auf den Server übertragen "
                                         "werden: Buchungsperiode 01.01.2023 - 31.12.2023. Die Daten bleiben auf "
                                         "diesem Arbeitsplatz gespeichert und werden beim nächsten Speichern (beim "
                                         "Wechsel des Buchungsjahres, spätestens beim Beenden des Programms) auf den "
                                         "Server übertragen.")});
    imOffenenJahrGeblieben(QStringLiteral("Vor dem neuen Jahr"));
}

// A makes the new year 2024 from 2023, and another program takes the data
// file while the save before it sends 2023: nothing is made, A stays in
// 2023 and writes on, told once that the data file is held and what did
// not go up; the save at the end sends the change made in 2023 and gives
// the lock back.
TEST_F(NeuesJahrOnline, EinAbgelehntesSpeichernVorDemNeuenJahrLaesstDieSchreibrechte)
{
    ASSERT_NO_FATAL_FAILURE(vereinOnline(2023));
    servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
    ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
    kontoAendern(periode, QStringLiteral("Vor dem neuen Jahr"));
    {
        sperrenSofortMelden(env->db());
        SperreAb fremd(env->db(), env->databaseFile(), [](const QString& sql) {
            return sql == QStringLiteral("select vereinsnummer, begin_wj, ende_wj from vereinsstamm where id = ?");
        });
        ASSERT_NO_FATAL_FAILURE(neuesJahrAnlegen(QStringLiteral("2024")));
        ASSERT_TRUE(fremd.genommen());
    }
    ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(meldungen()[0].startsWith(gesperrtMeldung())) << meldungen()[0].toStdString();
    EXPECT_TRUE(meldungen()[0].contains(QStringLiteral("Daher konnten die Buchungsperiode 01.01.2023 - 31.12.2023 und "
                                                       "die Spender nicht auf den Server übertragen werden.")))
        << meldungen()[0].toStdString();
    imOffenenJahrGeblieben(QStringLiteral("Vor dem neuen Jahr"));
}

// A makes the new year 2024 from 2023; it is made and on the server, and
// the server answers the check of the lock, as 2024 is taken for writing,
// with an error. 2024 opens for reading only, the lock taken for it is given
// back, and one message says why, naming the server's failure.
TEST_F(NeuesJahrOnline, EinFehlerBeimNehmenDesNeuenJahresGibtEineMeldung)
{
    ASSERT_NO_FATAL_FAILURE(vereinOnline(2023));
    servernutzer(QStringLiteral("Erika Kasse"), crypto::passwordHash(kPasswort, 1000));
    ASSERT_NO_FATAL_FAILURE(angemeldetIn(periode));
    const qint64 neu = QStringLiteral("2401%1").arg(verein, 9, 10, QChar(u'0')).toLongLong();
    {
        // The first read of the club's state once the lock names 2024 is
        // the upload's check; the second is the one as it is taken.
        Vorgabe v;
        v.dazu([this, neu, gezaehlt = 0, w = Einschub::liest(QStringLiteral("online_status_xq"))](
                   const HttpFetcher::Request& r) mutable {
            return w(r) && sperre() == QStringLiteral("Erika Kasse %1").arg(neu) && ++gezaehlt == 2;
        },
               Vorgabe::fehler(500, server_protokoll::fehler(QStringLiteral("Der Server konnte die Anfrage nicht "
                                                                          "bearbeiten."))));
        ASSERT_NO_FATAL_FAILURE(neuesJahrAnlegen(QStringLiteral("2024")));
    }
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Der Server hat die Anfrage mit einem Fehler beantwortet "
                                                      "(HTTP-Status 500): „Der Server konnte die Anfrage nicht "
                                                      "bearbeiten.“")
                                       + kNurLesen});
    EXPECT_FALSE(codes.contains(100));
    EXPECT_EQ(AktVereinsstammID, neu);
    EXPECT_GT(serverVersion(neu), 0);
    EXPECT_EQ(NurLesen, 1);
    EXPECT_EQ(sperre(), QStringLiteral("NULL"));
}

} // namespace
