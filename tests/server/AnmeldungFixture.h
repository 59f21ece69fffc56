#pragma once

// One workstation of a club held on the server, against a kvr_server of the
// test's own: the program's screens with its online form, a club whose
// period and donors the server holds, and its login through the start
// screen (the login tests, the replacement of local data by the server's,
// the write rights at a change of period).

#include "../shell/ShellFixture.h"
#include "OnlineFixture.h"
#include "TestServers.h"

#include "Datenbank.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

// Test-only names of this fixture and the tests that include it.
inline const QString kSchluessel = QStringLiteral("Abcde2345Fghij6789Kx");
inline const QString kAdmin = QStringLiteral("Adm!n-Passwort42");
inline const QString kPasswort = QStringLiteral("Kasse-2024!");
inline const QString kFalsch = QStringLiteral("Der Nutzername oder das Passwort ist nicht korrekt.");
inline const QString steht =
    QStringLiteral("Die Datenbank des Servers antwortet gerade nicht. Bitte versuchen Sie es in einigen Minuten erneut.");

class AnmeldungAmServer : public ShellTest {
protected:
    AnmeldungAmServer() = default;
    // anhalten: the test stops the database's processes of its server
    // (Angehalten). Its server then works with one database connection per
    // kind of work, so that none is opened past the stop, and a database
    // time limit of one second, so that its waits are short; every other
    // test runs with the server's own, so that a busy machine gives no
    // refusal a test did not ask for.
    explicit AnmeldungAmServer(bool anhalten) : m_anhalten(anhalten) {}

    void vorDemStart() override
    {
        m_name = eindeutigerVerbindungsname();
        // Logins slowed down after two failures.
        QStringList einstellungen{QStringLiteral("[Zugang]"), QStringLiteral("Fehlversuche_frei=2"),
                                  QStringLiteral("Sperre_Hoechst_Sekunden=60")};
        if (m_anhalten)
            einstellungen << QStringLiteral("[Dienst]") << QStringLiteral("Arbeiter=1")
                          << QStringLiteral("Anmelde_Arbeiter=1");
        einstellungen << QStringLiteral("[Datenbank]")
                      << QStringLiteral("Verbindung=%1 application_name=%2").arg(server.datenbank, m_name);
        if (m_anhalten)
            einstellungen << QStringLiteral("Zeitlimit_Sekunden=1");
        eigener = std::make_unique<EigenerServer>(server, ordner.path(), 600, QString(), QString(), einstellungen);
        serverUndZugangsblaetter(server, env->dataFolder());
        server.einstellungenSchreiben(env->dataFolder(), {QStringLiteral("Port=%1").arg(eigener->port())});
    }

    void SetUp() override
    {
        ASSERT_TRUE(server.vorhanden()) << "Der Testserver fehlt (CTest-Fixture kvr_server).";
        ShellTest::SetUp();
        ASSERT_TRUE(eigener && eigener->laeuft()) << (eigener ? eigener->ausgabe().toStdString() : std::string());
        Form_DataCon->Rec_SubRoutinen.setResizeHandler([this] {
            codes << Form_DataCon->Rec_SubRoutinen.tag();
            Form_Master->MasterRoutinenResize(nullptr);
        });
    }

    // A club held online on the server with its period (the year given)
    // and donors uploaded, the local copy in step with it, and the start
    // screen shown.
    void vereinOnline(int jahr = 2024)
    {
        verein = server.neuerVerein();
        ASSERT_NE(verein, 0);
        nummer = QString::number(verein);
        QFile kennung(env->dataFolder() + QStringLiteral("Reports/Rep_X2.fr3"));
        ASSERT_TRUE(kennung.open(QIODevice::WriteOnly | QIODevice::Truncate));
        kennung.write("Arbeitsplatz A\n");
        kennung.close();
        Periode p;
        p.vereinsnummer = verein;
        p.name = QStringLiteral("TSV Abgleich 1920 e.V.");
        p.begin = QDate(jahr, 1, 1);
        p.ende = QDate(jahr, 12, 31);
        periode = periodeOeffnen(p);
        // A donor, so that the club's donors are data of its own here.
        env->db().exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, nachname) values (?, 1, "
                                      "?, 'Spenderin')"),
                       {verein * 1000000 + 1, verein});
        ASSERT_NO_FATAL_FAILURE(onlineVereinEinrichten(*env, verein, kSchluessel, kAdmin));
        auto& f = *Form_Sys_Update_Anmeld;
        ASSERT_EQ(f.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
        ASSERT_TRUE(f.BuchungsdatenAufServerSchreiben(QString::number(periode)));
        ASSERT_TRUE(f.SpenderAufServerSchreiben(nummer));
        ASSERT_EQ(f.ServerBlockierungFreigeben(nummer), QStringLiteral("in Ordnung"));
        env->db().exec(QStringLiteral("update vereine set version_spender = 1 where vereinsnummer = ?"), {verein});
        Form_Master->closePeriod();
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        env->messages().messagesShown.clear();
        codes.clear();
    }

    // A server user with the password as the program stores it now, or as
    // earlier versions did (enciphered under the club's key).
    void servernutzer(const QString& name, const QString& gespeichert, int recht = 2)
    {
        server.verbinden()->abfrage(QStringLiteral("insert into online_nutzer_xq (vereinsnummer, nutzer, passwort, "
                                                   "lesen_schreiben_admin) values ($1, $2, $3, $4)"),
                                    {verein, name, gespeichert, recht});
    }
    QString serverpasswort(const QString& name)
    {
        const PgErgebnis e = server.verbinden()->abfrage(
            QStringLiteral("select passwort from online_nutzer_xq where vereinsnummer = $1 and nutzer = $2"),
            {verein, name});
        return e.zeilen() == 1 ? e.wert(0, 0).toString() : QString();
    }
    QString lokalesPasswort(const QString& name)
    {
        return env->db()
            .scalar(QStringLiteral("select passwort from nutzer where vereinsnummer = ? and nutzer = ?"), {verein, name})
            .toString();
    }

    // Name and password typed on the start screen, "Markierten Mandant laden".
    void anmelden(const QString& name, const QString& passwort)
    {
        Frame_Sys_Start->Gridbereiten();
        TStringGrid* g = Frame_Sys_Start->StringGrid_Vereine;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->cells(0, r) == nummer)
                g->selectRow(r);
        Frame_Sys_Start->Edit_Start_Benutzername->setText(name);
        Frame_Sys_Start->Edit_Start_Anwednungspasswort->setText(passwort);
        Frame_Sys_Start->CornerButton_Start_Verein_laden->click();
    }
    // The one number that the statement reads from the server's database;
    // $1 is the club, the further values follow from $2 on.
    qint64 serverZahl(const QString& sql, const QVariantList& weitere = {})
    {
        return server.verbinden()->abfrage(sql, QVariantList{verein} + weitere).wert(0, 0).toLongLong();
    }
    // Who holds the club's write lock on the server ("NULL": nobody).
    QString sperrhalter()
    {
        const PgErgebnis e = server.verbinden()->abfrage(
            QStringLiteral("select coalesce(write_nutzer, 'NULL') from online_vereine_xq where vereinsnummer = $1"),
            {verein});
        return e.zeilen() == 1 ? e.wert(0, 0).toString() : QString();
    }
    QStringList statusliste() const { return Frame_Sys_Meldungen->Memo_Verarbeitungsstatus->lines(); }
    // What the program showed at each of its waits from now on: the panel
    // over the window and the last two lines of the status list.
    struct Warten {
        int ms;
        QWidget* panel;
        QString grund;
        QString zeile;
    };
    QList<Warten> gewartet;
    void wartenBeobachten()
    {
        gewartet.clear();
        env->waits.clear();
        const auto alt = seams().wait;
        seams().wait = [this, alt](int ms) {
            const QStringList l = statusliste();
            gewartet << Warten{ms, overlayPanel(), l.value(l.size() - 2), l.value(l.size() - 1)};
            alt(ms);
        };
    }
    // The waits the server asked for, as "ms grund / zeile", each with the
    // status list over the window.
    QStringList serverWarten()
    {
        QStringList l;
        for (const Warten& w : std::as_const(gewartet))
            if (w.zeile.startsWith(QLatin1String("Das Programm wartet"))) {
                EXPECT_EQ(w.panel, Frame_Sys_Meldungen->Rect_Verarbeitungsstatus) << w.zeile.toStdString();
                l << QStringLiteral("%1 %2 / %3").arg(w.ms).arg(w.grund, w.zeile);
            }
        return l;
    }
    // The period chosen in the year chooser, "OK".
    void jahrWaehlen()
    {
        TStringGrid* g = Frame_Sys_Vereine_Verwalten->StringGridPerioden;
        for (int z = 0; z < g->rowCount(); ++z)
            if (g->cells(2, z) == QString::number(periode))
                g->selectRow(z);
        Frame_Sys_Vereine_Verwalten->CB_BuchungsjahrWechseln_OKClick(nullptr);
    }
    // The club's local data: its period's accounts and bookings, its donors
    // and the version marks.
    QString abbild()
    {
        QStringList teile;
        for (const QString& sql :
             {QStringLiteral("select ktonummer, ktobezeichnung from ktoplan where vereinsstamm_id = ? order by 1"),
              QStringLiteral("select * from buchungen where vereinsstamm_id = ? order by id"),
              QStringLiteral("select server_version, version_datum from vereinsstamm where id = ?")}) {
            Dataset q(env->db());
            q.setSql(sql);
            q.setParams({periode});
            q.open();
            for (; !q.eof(); q.next())
                for (int c = 0; c < q.fieldCount(); ++c)
                    teile << q.field(c).toString();
        }
        teile << env->db()
                     .scalar(QStringLiteral("select group_concat(nachname) from spender where vereinsnummer = ?"), {verein})
                     .toString()
              << env->db()
                     .scalar(QStringLiteral("select version_spender from vereine where vereinsnummer = ?"), {verein})
                     .toString();
        return teile.join(u'|');
    }
    bool amStartbildschirm() const { return overlayPanel() == Frame_Sys_Start->Rectangle_Background; }
    bool imJahresauswahl() const { return overlayPanel() == Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln; }
    QStringList& meldungen() { return env->messages().messagesShown; }

    const TestServer& server = TestServer::get();
    QTemporaryDir ordner;
    std::unique_ptr<EigenerServer> eigener;
    QString m_name;   // the application name of its database connections, this fixture's alone
    const bool m_anhalten = false;
    qint64 verein = 0;
    QString nummer;
    qint64 periode = 0;
    QList<qint64> codes;
};

// The login tests that stop the server's database.
class AnmeldungAmServerAngehalten : public AnmeldungAmServer {
protected:
    AnmeldungAmServerAngehalten() : AnmeldungAmServer(true) {}
};
