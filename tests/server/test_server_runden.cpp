// The online paths of the program, driven as a user drives them (mouse
// presses and releases, keys, through the window and so through the
// program's application object) against a server of the test's own, each
// path many rounds in one process: a new club registered with the server
// after a number the server refuses; a second workstation that takes the
// club over with its access data after a wrong data key and a wrong
// password, then loads it, saves it and ends; a club that the operator
// switched online, taken onto the server through the switch sheets. Qt
// delivers the answers of the server on a thread of its own while the
// program waits for them in its event loop: what the application object
// does with the events of that thread shows in rounds, as a crash, a hang or
// a wrong screen. Every round ends with the end of the program, the next one
// starts it anew.

#include "../shell/ShellFixture.h"
#include "AlsNutzer.h"
#include "OnlineFixture.h"

#include "Datenbank.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/report/Report.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

namespace nutzer = alsNutzer;

constexpr int kRunden = 20;

const QString kFalscheAnmeldung = QStringLiteral("Der Nutzername oder das Passwort ist nicht korrekt.");
// The club's write lock on the server, held by nobody.
const QString kFrei = QStringLiteral("write_nutzer=NULL|write_pc_kennung=NULL|status=NULL");
const QString kFalscherSchluessel =
    QStringLiteral("Der eingegebene Datenschlüssel ist nicht korrekt. Bitte wiederholen Sie die Eingabe.");

// What the access sheet in the preview tells its reader.
struct Zugangsblatt {
    QString nummer;
    QString schluessel;   // without the blanks between its groups
    QString nutzer;
    QString passwort;
};

class OnlineRunden : public ShellTest {
protected:
    void vorDemStart() override
    {
        // One server for every round, whose slowdown of failed logins
        // (every round has some) holds up no other test.
        if (!eigener)
            eigener = std::make_unique<EigenerServer>(
                server, ordner.path(), 600, QString(), QString(),
                QStringList{QStringLiteral("[Zugang]"), QStringLiteral("Fehlversuche_frei=1000000")});
        serverUndZugangsblaetter(server, env->dataFolder());
        server.einstellungenSchreiben(env->dataFolder(), {QStringLiteral("Port=%1").arg(eigener->port())});
        QFile kennung(env->dataFolder() + QStringLiteral("Reports/Rep_X2.fr3"));
        if (kennung.open(QIODevice::WriteOnly | QIODevice::Truncate))
            kennung.write((m_arbeitsplatz + u'\n').toUtf8());
        if (!m_mitgebracht.isEmpty()) {
            QFile::remove(env->databaseFile());
            QFile::copy(m_mitgebracht, env->databaseFile());
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(server.vorhanden()) << "Der Testserver fehlt (CTest-Fixture kvr_server).";
        ShellTest::SetUp();
        ASSERT_TRUE(eigener && eigener->laeuft()) << (eigener ? eigener->ausgabe().toStdString() : std::string());
        ASSERT_TRUE(gezeigt);
    }

    // The program started anew at a workstation, with a database that an
    // earlier run left (a copy, see kopieMitnehmen: the workstation's own
    // or another's with the same data) or a new one.
    void neuStarten(const QString& arbeitsplatz, const QString& datenbank = QString())
    {
        forms.free();
        env.reset();
        m_arbeitsplatz = arbeitsplatz;
        m_mitgebracht = datenbank;
        starten();
        if (!m_mitgebracht.isEmpty())
            QFile::remove(m_mitgebracht);
        m_mitgebracht.clear();
        ASSERT_TRUE(gezeigt);
        ASSERT_TRUE(amStart()) << sichtbareFrames().join(u' ').toStdString();
    }

    // A consistent copy of this workstation's database, as it is now.
    QString kopieMitnehmen()
    {
        const QString datei = ordner.filePath(QStringLiteral("kopie_%1.db").arg(++m_kopien));
        env->db().exec(QStringLiteral("vacuum into ?"), {datei});
        return datei;
    }

    QStringList& meldungen() { return env->messages().messagesShown; }
    // What the user sees: the panel over the window and the messages shown.
    QString meldungenText()
    {
        const QWidget* p = overlayPanel();
        return (p ? p->objectName() : QStringLiteral("(kein Panel)")) + QStringLiteral(": ")
            + meldungen().join(QStringLiteral(" | "));
    }
    // The start screen, as at the program's start or after a way back to it.
    static bool amStart()
    {
        const QWidget* p = overlayPanel();
        return Frame_Sys_Start->Rectangle_Background->isVisible() && (!p || p == Frame_Sys_Start->Rectangle_Background);
    }
    static bool beendet() { return !Form_Master->isVisible(); }
    static TFrame_Sys_Verein_anlegen* anlage() { return Frame_Sys_Verein_anlegen; }
    static TFrame_Sys_Nutzer* nv() { return Frame_Sys_Nutzer; }

    // Replaces what the field holds by the text, as a user does: all of it
    // marked with the keys, then typed over.
    static void ueberschreiben(QWidget* feld, const QString& text)
    {
        nutzer::tippen(feld, QString());
        nutzer::taste(Qt::Key_A, Qt::ControlModifier);
        nutzer::taste(Qt::Key_Backspace);
        nutzer::tippen(feld, text);
    }

    static Zugangsblatt blattLesen()
    {
        Zugangsblatt b;
        const ReportObject* o = Frame_Sys_Drucken_1->frxReport_Main.findObject(QStringLiteral("Memo_info"));
        if (!o) {
            ADD_FAILURE() << "kein Zugangsblatt in der Vorschau";
            return b;
        }
        const QStringList zeilen = o->text.split(u'\n');
        EXPECT_EQ(zeilen.size(), 8) << o->text.toStdString();
        b.nummer = zeilen.value(0);
        b.schluessel = zeilen.value(2).remove(u' ');
        b.nutzer = zeilen.value(5);
        b.passwort = zeilen.value(7);
        return b;
    }

    // The club's row in the start screen's list; -1 when it is not there.
    static int listenZeile(const QString& nummer)
    {
        TStringGrid* g = Frame_Sys_Start->StringGrid_Vereine;
        for (int z = 0; z < g->rowCount(); ++z)
            if (g->cells(0, z) == nummer)
                return z;
        return -1;
    }
    static QString listenEintrag(const QString& nummer)
    {
        const int z = listenZeile(nummer);
        TStringGrid* g = Frame_Sys_Start->StringGrid_Vereine;
        return z < 0 ? QString() : g->cells(0, z) + u'|' + g->cells(1, z) + u'|' + g->cells(2, z);
    }

    // "Neuen Mandanten registrieren" on the start screen, the number typed
    // into its sheet, "OK".
    void registrieren(const QString& nummer)
    {
        TFrame_Sys_Start* s = Frame_Sys_Start;
        nutzer::klicken(s->Layout_Bt_Verein_nicht_angelegt->isVisible() ? s->CB_NochKeinVerein_NeuenVerein
                                                                        : s->CornerButton_Start_Neuen_Verein);
        ASSERT_EQ(overlayPanel(), anlage()->Rect_Registrierung_Kundennummer) << meldungenText().toStdString();
        ueberschreiben(anlage()->Edit_Kundennummer, nummer);
        nutzer::klicken(anlage()->CB_OK_Kundennummer);
    }

    // The club-and-period sheet and the VAT sheet of a new club, filled in
    // and confirmed.
    void vereinsblaetter(const QString& nummer, const QString& name)
    {
        TFrame_Sys_Verein_anlegen* a = anlage();
        ASSERT_EQ(overlayPanel(), a->Rect_Registrierung) << meldungenText().toStdString();
        EXPECT_EQ(a->EditVereinsnummer->text(), nummer);
        EXPECT_EQ(a->EditJahr->text(), QStringLiteral("2024"));
        nutzer::tippen(a->EditVereinsname, name);
        nutzer::eintragWaehlen(a->ComboBoxKontenplan, 1);
        nutzer::klicken(a->CB_OK_2);
        ASSERT_EQ(overlayPanel(), a->Rect_UST_Base) << meldungenText().toStdString();
        ASSERT_TRUE(a->CheckBox_USt->isChecked());
        nutzer::klicken(a->CheckBox_USt);
        EXPECT_FALSE(a->CheckBox_USt->isChecked());
        nutzer::klicken(a->CB_UST_OK);
    }

    // The administrator's access sheet in the preview: read, then "Weiter
    // zur Nutzeranlage".
    Zugangsblatt adminblattWeiter(const QString& nummer)
    {
        Zugangsblatt b;
        if (overlayPanel() != nv()->Rect_Nutzer_Admin_Drucken) {
            ADD_FAILURE() << "kein Blatt des Administrators: " << meldungenText().toStdString();
            return b;
        }
        EXPECT_TRUE(meldungen().value(0).startsWith(
            QStringLiteral("Im folgenden Fenster erhalten Sie ein Dokument mit den Administrator Zugangsdaten.")))
            << meldungenText().toStdString();
        b = blattLesen();
        EXPECT_EQ(b.nummer, nummer);
        EXPECT_EQ(b.nutzer, QStringLiteral("Administrator"));
        EXPECT_EQ(b.schluessel.size(), 20);
        meldungen().clear();
        nutzer::klicken(nv()->CB_Druckvor_zurueck);
        return b;
    }

    // The first online user on the edit panel that the creation or the
    // switch opened, saved with the right to write; his sheet read and
    // closed, the list of users shown.
    Zugangsblatt ersterOnlineNutzer(const QString& name)
    {
        TFrame_Sys_Nutzer* n = nv();
        Zugangsblatt b;
        if (overlayPanel() != n->Rect_Nutzer_bearbeiten_online) {
            ADD_FAILURE() << "keine Nutzeranlage: " << meldungenText().toStdString();
            return b;
        }
        nutzer::tippen(n->Edit_Online_Name, name);
        nutzer::eintragWaehlen(n->ComboBox_Online_Mitglieder, 0);
        nutzer::klicken(n->CB_Nutzeranlegen_speichern);
        if (overlayPanel() != n->Rect_Nutzer_Drucken) {
            ADD_FAILURE() << "kein Zugangsblatt des Nutzers: " << meldungenText().toStdString();
            return b;
        }
        EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Es wird nun ein Blatt mit den Anmeldeinformationen des "
                                                          "Nutzers ausgedruckt.")});
        meldungen().clear();
        b = blattLesen();
        EXPECT_EQ(b.nutzer, name);
        nutzer::klicken(n->CB_Druckvorschau_beenden);
        EXPECT_EQ(overlayPanel(), n->Rect_Nutz_Uebersicht_online) << meldungenText().toStdString();
        QStringList liste;
        for (int z = 0; z < n->StringGrid_Online->rowCount(); ++z)
            liste << n->StringGrid_Online->cells(0, z);
        liste.sort();
        EXPECT_EQ(liste, (QStringList{QStringLiteral("Administrator"), name}));
        return b;
    }

    // A new club with the server from the club-and-period sheet on, after
    // its number was taken: the administrator's sheet, the first user,
    // "Nutzerverwaltung beenden". The first user's sheet.
    Zugangsblatt neuerOnlineVerein(const QString& nummer, const QString& name, const QString& kasse)
    {
        Zugangsblatt b;
        vereinsblaetter(nummer, name);
        if (::testing::Test::HasFatalFailure())
            return b;
        const Zugangsblatt admin = adminblattWeiter(nummer);
        EXPECT_FALSE(admin.passwort.isEmpty());
        EXPECT_EQ(meldungen(),
                  QStringList{QStringLiteral("Der Verein wurde erfolgreich auf dem Server registriert. \r\rBitte legen "
                                             "Sie nun im folgenden Fenster die Nutzer fest, die auf die Daten "
                                             "zugreifen sollen.\r\rAm besten beginnen Sie damit, sich selbst als "
                                             "Nutzer anzulegen.")});
        meldungen().clear();
        b = ersterOnlineNutzer(kasse);
        EXPECT_FALSE(b.passwort.isEmpty());
        EXPECT_EQ(b.schluessel, admin.schluessel);
        nutzer::klicken(nv()->CB_Nutzer_Online_Benutzen);
        EXPECT_TRUE(amStart()) << meldungenText().toStdString();
        EXPECT_EQ(listenEintrag(nummer), nummer + u'|' + name + QStringLiteral("|online"));
        EXPECT_TRUE(meldungen().isEmpty()) << meldungenText().toStdString();
        return b;
    }

    // The club marked in the start screen's list (while the list is shown),
    // name and password typed, "Markierten Mandanten laden".
    void laden(const QString& nummer, const QString& name, const QString& passwort)
    {
        TFrame_Sys_Start* s = Frame_Sys_Start;
        if (s->StringGrid_Vereine->isVisible()) {
            const int z = listenZeile(nummer);
            ASSERT_GE(z, 0) << "nicht in der Liste: " << nummer.toStdString();
            nutzer::zeileKlicken(s->StringGrid_Vereine, z);
        }
        ueberschreiben(s->Edit_Start_Benutzername, name);
        ueberschreiben(s->Edit_Start_Anwednungspasswort, passwort);
        nutzer::klicken(s->CornerButton_Start_Verein_laden);
    }

    QStringList aufDemServer(qint64 verein, const QString& tabelle, const QString& spalten)
    {
        return serverZeilen(server, verein, tabelle, spalten);
    }
    QString sperre(qint64 verein)
    {
        return aufDemServer(verein, QStringLiteral("online_vereine_xq"),
                            QStringLiteral("write_nutzer, write_pc_kennung, status"))
            .join(u'/');
    }
    QString lokal(const QString& sql, const QVariantList& werte = {})
    {
        return env->db().scalar(sql, werte).toString();
    }

    const TestServer& server = TestServer::get();
    QTemporaryDir ordner;
    std::unique_ptr<EigenerServer> eigener;

private:
    QString m_arbeitsplatz = QStringLiteral("Arbeitsplatz A");
    QString m_mitgebracht;
    int m_kopien = 0;
};

// A new club registered with the server through the start screen and its
// sheets, with its first user, after a number that the server does not know
// was refused.
TEST_F(OnlineRunden, EinNeuerVereinWirdNachEinerAbgelehntenNummerRegistriert)
{
    const QString kasse = QStringLiteral("Kassenwartin Petra");
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE("Runde " + std::to_string(runde));
        if (runde > 0) {
            ASSERT_NO_FATAL_FAILURE(neuStarten(QStringLiteral("Arbeitsplatz A")));
        }
        const qint64 verein = server.neuerVerein(true);
        ASSERT_NE(verein, 0);
        const QString nummer = QString::number(verein);
        const QString name = QStringLiteral("Förderverein Runde %1 e.V.").arg(runde);

        // A number the server does not know: refused, the sheet stays.
        const QString unbekannt = QString::number(190000 + runde);
        ASSERT_NO_FATAL_FAILURE(registrieren(unbekannt));
        EXPECT_EQ(meldungen(),
                  QStringList{QStringLiteral("Der Server hat die Anmeldung für die Mandantennummer %1 abgelehnt: Die "
                                             "Nummer ist auf dem Server nicht registriert, oder der Zugang dieses "
                                             "Programms passt nicht zum Server.\r\rMandantennummern registriert der "
                                             "Betreiber des Servers. Bitte wenden Sie sich an ihn und registrieren "
                                             "Sie den Mandanten danach erneut.")
                                  .arg(unbekannt)});
        ASSERT_EQ(overlayPanel(), anlage()->Rect_Registrierung_Kundennummer);
        meldungen().clear();

        ueberschreiben(anlage()->Edit_Kundennummer, nummer);
        nutzer::klicken(anlage()->CB_OK_Kundennummer);
        ASSERT_NO_FATAL_FAILURE(neuerOnlineVerein(nummer, name, kasse));

        // On the server: the period and the donors as version 1, both users,
        // no lock.
        const qint64 periode = lokal(QStringLiteral("select id from vereinsstamm where vereinsnummer = ?"), {verein})
                                   .toLongLong();
        EXPECT_EQ(aufDemServer(verein, QStringLiteral("online_registrierung_xq"),
                               QStringLiteral("vereinsstamm, version_nummer")),
                  QStringList{QStringLiteral("vereinsstamm=%1|version_nummer=1").arg(periode)});
        EXPECT_EQ(aufDemServer(verein, QStringLiteral("online_nutzer_xq"),
                               QStringLiteral("nutzer, lesen_schreiben_admin")),
                  (QStringList{QStringLiteral("nutzer=Administrator|lesen_schreiben_admin=3"),
                               QStringLiteral("nutzer=%1|lesen_schreiben_admin=2").arg(kasse)}));
        EXPECT_EQ(sperre(verein), kFrei);

        // The end, at the start screen.
        nutzer::klicken(Frame_Sys_Start->CB_Beenden);
        ASSERT_TRUE(beendet());
        EXPECT_TRUE(meldungen().isEmpty()) << meldungenText().toStdString();
        EXPECT_EQ(sperre(verein), kFrei);
    }
}

// A second workstation takes a club of the server over with the access
// data of one of its users: a wrong data key and a wrong password are
// refused on the sheet, the right ones bring the club with its users, and
// the program ends. Started again, the club is loaded (after a wrong
// password), its period taken for writing, and the end saves it on the
// server and gives the write lock back.
TEST_F(OnlineRunden, EinZweiterArbeitsplatzUebernimmtDenVereinArbeitetSpeichertUndEndet)
{
    // The club on the server as its first workstation left it: its period
    // and donors, the data key, the administrator and a user who may write.
    // The user's password hash has few rounds (the check reads them from
    // the hash), so that the rounds stay quick.
    const QString kasse = QStringLiteral("Kassenwart Bernd");
    const QString passwort = QStringLiteral("Kasse-2024!");
    const QString schluessel = QStringLiteral("Abcde2345Fghij6789Kx");
    const qint64 verein = server.neuerVerein(true);
    ASSERT_NE(verein, 0);
    const QString nummer = QString::number(verein);
    const QString name = QStringLiteral("Turnverein Zweiter Platz e.V.");
    Periode p;
    p.vereinsnummer = verein;
    p.name = name;
    const qint64 periode = periodeOeffnen(p);
    ASSERT_NO_FATAL_FAILURE(onlineVereinEinrichten(*env, verein, schluessel, QStringLiteral("Adm!n-Passwort42")));
    TForm_Sys_Update_Anmeld& f = *Form_Sys_Update_Anmeld;
    ASSERT_EQ(f.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
    ASSERT_TRUE(f.BuchungsdatenAufServerSchreiben(QString::number(periode)));
    ASSERT_TRUE(f.SpenderAufServerSchreiben(nummer));
    ASSERT_EQ(f.ServerBlockierungFreigeben(nummer), QStringLiteral("in Ordnung"));
    server.verbinden()->abfrage(QStringLiteral("insert into online_nutzer_xq (vereinsnummer, nutzer, passwort, "
                                               "lesen_schreiben_admin) values ($1, $2, $3, 2)"),
                                {verein, kasse, crypto::passwordHash(passwort, 1000)});
    ASSERT_TRUE(meldungen().isEmpty()) << meldungenText().toStdString();
    const QStringList stand = aufDemServer(verein, QStringLiteral("online_registrierung_xq"),
                                           QStringLiteral("version_nummer"));
    ASSERT_EQ(stand.size(), 1);
    int version = stand.first().section(u'=', 1).toInt();
    QString falscherSchluessel = schluessel;
    falscherSchluessel[12] = u'x';

    // The sheet of each run of the program.
    const auto eingeben = [](const QString& datenschluessel, const QString& nutzername, const QString& kennwort) {
        TFrame_Sys_Verein_anlegen* a = anlage();
        ueberschreiben(a->Edit_RegKey_Key_DS1, datenschluessel.mid(0, 5));
        ueberschreiben(a->Edit_RegKey_Key_DS2, datenschluessel.mid(5, 5));
        ueberschreiben(a->Edit_RegKey_Key_DS3, datenschluessel.mid(10, 5));
        ueberschreiben(a->Edit_RegKey_Key_DS4, datenschluessel.mid(15, 5));
        ueberschreiben(a->Edit_RegKey_Nutzername, nutzername);
        ueberschreiben(a->Edit_RegKey_Nutzerpasswort, kennwort);
        nutzer::klicken(a->CB_Online_KeyReg_OK);
    };
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE("Runde " + std::to_string(runde));
        ASSERT_NO_FATAL_FAILURE(neuStarten(QStringLiteral("Arbeitsplatz B%1").arg(runde)));
        ASSERT_NO_FATAL_FAILURE(registrieren(nummer));
        TFrame_Sys_Verein_anlegen* a = anlage();
        ASSERT_EQ(overlayPanel(), a->Rect_Registrierung_Online_key) << meldungenText().toStdString();
        EXPECT_EQ(a->Edit_RegKey_Vereinsnummer->text(), nummer);

        eingeben(falscherSchluessel, kasse, passwort);
        EXPECT_EQ(meldungen(), QStringList{kFalscherSchluessel});
        EXPECT_EQ(overlayPanel(), a->Rect_Registrierung_Online_key);
        meldungen().clear();
        eingeben(schluessel, kasse, passwort + u'x');
        EXPECT_EQ(meldungen(), QStringList{kFalscheAnmeldung});
        EXPECT_EQ(overlayPanel(), a->Rect_Registrierung_Online_key);
        EXPECT_EQ(lokal(QStringLiteral("select count(*) from vereine")), QStringLiteral("0"));
        meldungen().clear();

        eingeben(schluessel, kasse, passwort);
        ASSERT_TRUE(beendet()) << meldungenText().toStdString();
        EXPECT_EQ(meldungen(),
                  QStringList{QStringLiteral("Der Mandant wurde im Programm erfolgreich angelegt.\r\rDas Programm wird "
                                             "nun geschlossen.\r\rWenn Sie das Programm erneut starten, erscheint der "
                                             "Mandant im Startmenü, so dass Sie ihn über den Button \"Markierten "
                                             "Mandanten laden\" bearbeiten können.")});
        // The club with its period, its key and the server's users.
        EXPECT_EQ(lokal(QStringLiteral("select offline_online from vereine where vereinsnummer = ?"), {verein}),
                  QStringLiteral("online"));
        const QString gespeichert =
            lokal(QStringLiteral("select schluessel from vereine where vereinsnummer = ?"), {verein});
        EXPECT_EQ(Form_Verschl_XQ->GK_DATSCHL_ENTSCHL_3(gespeichert, nummer), schluessel);
        EXPECT_EQ(lokal(QStringLiteral("select group_concat(vereinsname) from vereinsstamm where id = ?"), {periode}),
                  name);
        EXPECT_EQ(lokal(QStringLiteral("select group_concat(nutzer, ',') from (select nutzer from nutzer order by "
                                       "nutzer)")),
                  QStringLiteral("Administrator,") + kasse);
        EXPECT_EQ(sperre(verein), kFrei);

        // The next start at this workstation: a wrong password, then the
        // login, the year chooser, the period, the write lock.
        const QString arbeitsplatz = QStringLiteral("Arbeitsplatz B%1").arg(runde);
        ASSERT_NO_FATAL_FAILURE(neuStarten(arbeitsplatz, kopieMitnehmen()));
        EXPECT_EQ(listenEintrag(nummer), nummer + u'|' + name + QStringLiteral("|online"));
        ASSERT_NO_FATAL_FAILURE(laden(nummer, kasse, passwort + u'x'));
        EXPECT_EQ(meldungen(), QStringList{kFalscheAnmeldung});
        EXPECT_TRUE(amStart()) << meldungenText().toStdString();
        EXPECT_EQ(NurLesen, 1);
        meldungen().clear();
        ASSERT_NO_FATAL_FAILURE(laden(nummer, kasse, passwort));
        ASSERT_EQ(overlayPanel(), Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln) << meldungenText().toStdString();
        nutzer::zeileKlicken(Frame_Sys_Vereine_Verwalten->StringGridPerioden, 0);
        nutzer::klicken(Frame_Sys_Vereine_Verwalten->CB_BuchungsjahrWechseln_OK);
        ASSERT_TRUE(Frame_Menu->isVisible()) << meldungenText().toStdString();
        EXPECT_EQ(AktVereinsstammID, periode);
        EXPECT_EQ(AktNutzer, kasse);
        EXPECT_EQ(NurLesen, 2);
        EXPECT_TRUE(Form_Master->windowTitle().endsWith(
            QStringLiteral("Mandant: %1  /  Periode: 01.01.24 - 31.12.24").arg(name)))
            << Form_Master->windowTitle().toStdString();
        EXPECT_EQ(sperre(verein),
                  QStringLiteral("write_nutzer=%1|write_pc_kennung=%2|status=NULL").arg(kasse, arbeitsplatz));
        EXPECT_TRUE(meldungen().isEmpty()) << meldungenText().toStdString();

        // The end saves the period taken for writing as the server's next
        // version and gives the lock back.
        nutzer::klicken(Frame_Menu->SB_Close);
        ASSERT_TRUE(beendet());
        EXPECT_TRUE(meldungen().isEmpty()) << meldungenText().toStdString();
        ++version;
        EXPECT_EQ(aufDemServer(verein, QStringLiteral("online_registrierung_xq"),
                               QStringLiteral("vereinsstamm, version_nummer")),
                  QStringList{QStringLiteral("vereinsstamm=%1|version_nummer=%2").arg(periode).arg(version)});
        EXPECT_EQ(sperre(verein), kFrei);
        EXPECT_EQ(lokal(QStringLiteral("select count(*) from ungesendete_perioden")), QStringLiteral("0"));
    }
}

// A local club that the server's operator switched online: loaded at the
// workstation that holds it, the sheet of the switch without server data
// takes it onto the server with its administrator and first online user;
// loaded at another workstation that held it too, the sheet of the switch
// with server data backs it up, deletes it and ends the program.
TEST_F(OnlineRunden, EinVomBetreiberOnlineGestellterVereinWirdUmgestellt)
{
    // A local user without a password, as the program allows.
    const QString lokalNutzer = QStringLiteral("Kasse Lokal");
    const QString onlineNutzer = QStringLiteral("Kasse Online");
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE("Runde " + std::to_string(runde));
        if (runde > 0) {
            ASSERT_NO_FATAL_FAILURE(neuStarten(QStringLiteral("Arbeitsplatz A")));
        }
        const qint64 verein = server.neuerVerein(false);
        ASSERT_NE(verein, 0);
        const QString nummer = QString::number(verein);
        const QString name = QStringLiteral("Schützenverein Tell %1").arg(runde);

        // The club, created here while the server holds it offline.
        ASSERT_NO_FATAL_FAILURE(registrieren(nummer));
        ASSERT_NO_FATAL_FAILURE(vereinsblaetter(nummer, name));
        TFrame_Sys_Nutzer* n = nv();
        ASSERT_EQ(overlayPanel(), n->Rect_Nutzerbearbeiten_offline) << meldungenText().toStdString();
        nutzer::tippen(n->Edit_Offline_Nutzername, lokalNutzer);
        nutzer::klicken(n->CornerButton_Benutzerverwaltung_Offline_OK);
        ASSERT_EQ(n->StringGrid_Nutzer_Offline->rowCount(), 1);
        EXPECT_EQ(n->StringGrid_Nutzer_Offline->cells(0, 0), lokalNutzer);
        nutzer::klicken(n->CornerButton_Benutzerverwalten_offline_Beenden);
        ASSERT_TRUE(amStart()) << meldungenText().toStdString();
        EXPECT_EQ(listenEintrag(nummer), nummer + u'|' + name + QStringLiteral("|offline"));
        EXPECT_TRUE(meldungen().isEmpty()) << meldungenText().toStdString();
        // Another workstation holds the same data.
        const QString kopie = kopieMitnehmen();

        ASSERT_EQ(server.befehl({QStringLiteral("verein-online"), nummer}), 0);

        // Without server data: the sheet, its OK, the administrator's sheet,
        // the first online user.
        TFrame_Sys_Verein_anlegen* a = anlage();
        ASSERT_NO_FATAL_FAILURE(laden(nummer, lokalNutzer, QString()));
        ASSERT_EQ(overlayPanel(), a->Rect_Umst_Offline_Online_ohne_Serverdaten) << meldungenText().toStdString();
        EXPECT_EQ(a->EditVereinsnummer->text(), nummer);
        EXPECT_EQ(a->EditVereinsname->text(), name);
        nutzer::klicken(a->CB_OK_OFF_ON_MitDaten);
        ASSERT_NO_FATAL_FAILURE(adminblattWeiter(nummer));
        ASSERT_EQ(meldungen().size(), 1) << meldungenText().toStdString();
        EXPECT_TRUE(meldungen().first().startsWith(
            QStringLiteral("Die Umstellung von Offline auf Online wurde erfolgreich durchgeführt.")))
            << meldungenText().toStdString();
        meldungen().clear();
        ASSERT_NO_FATAL_FAILURE(ersterOnlineNutzer(onlineNutzer));
        nutzer::klicken(n->CB_Nutzer_Online_Benutzen);
        ASSERT_TRUE(amStart()) << meldungenText().toStdString();
        EXPECT_EQ(lokal(QStringLiteral("select offline_online from vereine where vereinsnummer = ?"), {verein}),
                  QStringLiteral("online"));
        EXPECT_EQ(aufDemServer(verein, QStringLiteral("online_datenbestand_xq"),
                               QStringLiteral("art_buchungen_spender")),
                  (QStringList{QStringLiteral("art_buchungen_spender=1"), QStringLiteral("art_buchungen_spender=2")}));
        EXPECT_EQ(aufDemServer(verein, QStringLiteral("online_nutzer_xq"), QStringLiteral("nutzer")),
                  (QStringList{QStringLiteral("nutzer=Administrator"), QStringLiteral("nutzer=") + onlineNutzer}));
        EXPECT_EQ(sperre(verein), kFrei);
        nutzer::klicken(Frame_Sys_Start->CB_Beenden);
        ASSERT_TRUE(beendet());
        EXPECT_TRUE(meldungen().isEmpty()) << meldungenText().toStdString();

        // With server data, at the other workstation: a backup of its own
        // choice, then the local club goes and the program ends.
        ASSERT_NO_FATAL_FAILURE(neuStarten(QStringLiteral("Arbeitsplatz B"), kopie));
        a = anlage();
        ASSERT_NO_FATAL_FAILURE(laden(nummer, lokalNutzer, QString()));
        ASSERT_EQ(overlayPanel(), a->Rect_Umst_Offline_Online_mit_Serverdaten) << meldungenText().toStdString();
        const QString sicherung = env->home() + QStringLiteral("/vor_der_umstellung.kvrb");
        env->dialogs().answers = {sicherung};
        nutzer::klicken(a->CB_Off_On_loesch_Sicherung);
        EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Die Daten des aufgerufenen Mandanten wurden erfolgreich "
                                                          "gespeichert.\r\rSpeicherort:\r")
                                           + QDir::toNativeSeparators(sicherung)});
        EXPECT_TRUE(QFileInfo(sicherung).size() > 0);
        meldungen().clear();
        nutzer::klicken(a->CB_Off_On_loesch_Umstellung);
        ASSERT_TRUE(beendet()) << meldungenText().toStdString();
        ASSERT_EQ(meldungen().size(), 1) << meldungenText().toStdString();
        EXPECT_TRUE(meldungen().first().startsWith(QStringLiteral("Der Verein wurde gelöscht.")))
            << meldungenText().toStdString();
        EXPECT_EQ(lokal(QStringLiteral("select count(*) from vereinsstamm where vereinsnummer = ?"), {verein}),
                  QStringLiteral("0"));
        EXPECT_EQ(QDir(env->dataFolder() + QStringLiteral("Backup"))
                      .entryList({nummer + QStringLiteral("_Off_On_*")}, QDir::Files)
                      .size(),
                  1);
        // The server's data stay.
        EXPECT_EQ(aufDemServer(verein, QStringLiteral("online_datenbestand_xq"), QStringLiteral("version")).size(), 2);
    }
}

} // namespace
