// Club creation with the server, driven through the sheets against the test
// server: a new online club with the administrator's access sheet, each
// numbered failure of its upload through a refusal injected into the
// server's database, taking a club over through the access-data sheet, and
// the two sheets that switch a local club to the server.

#include "../shell/test_verein_fixture.h"
#include "OnlineFixture.h"

#include "Datenbank.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/net/HttpClient.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Start.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>

namespace {

// Fixture for one club at a time: its number stands in verein and, as text for the sheets, in
// nummer, and the helpers below work on whichever club was set last. A test that loops over cases
// therefore puts a new number there for the next case. The helpers drive the program's own sheets,
// while serverZeilen() and sperre() look at the server's tables over a connection of their own, so
// a result is checked past the program rather than through it.
class Vereinsanlage : public VereinTest {
protected:
    void vorDemStart() override { serverUndZugangsblaetter(server, env->dataFolder()); }

    void SetUp() override
    {
        // Stands before the base set-up, so without the server the program is not started at all.
        // A fatal failure here also keeps the test body from running, but TearDown() still runs
        // and has to cope with an empty trigger list.
        ASSERT_TRUE(server.vorhanden()) << "Der Testserver fehlt (CTest-Fixture kvr_server).";
        VereinTest::SetUp();
        // Collects the tags in the order in which they arrive. The tests look for 100 among them
        // as the sign that the program was told to end; those that go on afterwards clear the list
        // first, or the old 100 would count for the next step.
        Form_DataCon->Rec_SubRoutinen.setResizeHandler([this] { codes << Form_DataCon->Rec_SubRoutinen.tag(); });
        // This workstation's name, which the server's lock row carries beside the user. The file
        // is closed, and so written out, when kennung leaves the scope at the end of SetUp().
        // QFile makes no folders, so Reports must exist by now.
        QFile kennung(env->dataFolder() + QStringLiteral("Reports/Rep_X2.fr3"));
        ASSERT_TRUE(kennung.open(QIODevice::WriteOnly));
        kennung.write("Arbeitsplatz A\n");
    }

    void TearDown() override
    {
        // A test without injected refusals opens no connection here. The triggers live in the
        // server's database and outlast the test's own data folder, so they have to be taken away
        // by hand.
        if (!m_ausloeser.isEmpty()) {
            auto db = server.verbinden();
            for (const auto& [name, tabelle] : m_ausloeser) {
                // The trigger goes before its function: PostgreSQL refuses to drop a function that
                // a trigger still depends on.
                db->ausfuehren(QStringLiteral("drop trigger if exists %1 on %2").arg(name, tabelle));
                db->ausfuehren(QStringLiteral("drop function if exists %1()").arg(name));
            }
        }
        VereinTest::TearDown();
    }

    // The server's database refuses rows of this club's table that meet the
    // condition (a PL/pgSQL expression over NEW).
    void verweigern(const QString& tabelle, const QString& bedingung)
    {
        auto db = server.verbinden();
        // The club number and the count of triggers so far make the name unique: for club 4711 the
        // first is kvr_test_4711_0. Function and trigger share it, so one entry in m_ausloeser is
        // enough to drop both.
        const QString name = QStringLiteral("kvr_test_%1_%2").arg(verein).arg(m_ausloeser.size());
        // The condition is pasted in as it stands and must be a boolean expression. One that
        // yields NULL counts as not met and lets the row pass, so new.status = 'warten' does not
        // refuse an empty status. The comparison with the club number leaves the rows of other
        // clubs alone, also those of earlier cases in the same test.
        db->ausfuehren(QStringLiteral("create function %1() returns trigger language plpgsql as $f$ begin if "
                                      "new.vereinsnummer = %2 and (%3) then raise exception 'verweigert'; end if; "
                                      "return new; end $f$")
                           .arg(name)
                           .arg(verein)
                           .arg(bedingung));
        // Fires before the row is stored, on insert and update but not on delete. The exception
        // undoes the statement, so the program sees a database error at exactly this step.
        db->ausfuehren(QStringLiteral("create trigger %1 before insert or update on %2 for each row execute function "
                                      "%1()")
                           .arg(name, tabelle));
        // Noted after both statements; the size of the list also numbers the next trigger.
        m_ausloeser.append({name, tabelle});
    }

    // The club's rows in a server table as text, one entry for a row, in the order of
    // cachedupdateid. With the columns "nutzer, lesen_schreiben_admin" an entry reads
    // nutzer=Administrator|lesen_schreiben_admin=3. The columns go into the statement unchanged,
    // so expressions work too; PostgreSQL calls an unnamed one ?column?, which is why that word
    // turns up in expected values.
    QStringList serverZeilen(const QString& tabelle, const QString& spalten)
    {
        auto db = server.verbinden();
        const PgErgebnis e = db->abfrage(
            QStringLiteral("select %1 from %2 where vereinsnummer = $1 order by cachedupdateid").arg(spalten, tabelle),
            {verein});
        QStringList zeilen;
        for (int z = 0; z < e.zeilen(); ++z) {
            QStringList teile;
            for (int c = 0; c < e.spalten(); ++c)
                teile << e.name(c) + u'=' + (e.wert(z, c).isNull() ? QStringLiteral("NULL") : e.wert(z, c).toString());
            zeilen << teile.join(u'|');
        }
        return zeilen;
    }

    // Through the club-number, club-and-period and VAT sheets of a new club
    // with the server.
    void neuerOnlineVerein()
    {
        // Two halves, because a test that injects a refusal has to do so between them: the trigger
        // needs the club's number, and it must be in place before the sheets start the upload.
        vereinRegistrieren();
        blaetterDurchlaufen();
    }
    void vereinRegistrieren()
    {
        // True asks for a number that the server holds online from the start, false in the tests
        // of the switch for one that it does not. 0 means that no number was given out.
        verein = server.neuerVerein(true);
        ASSERT_NE(verein, 0);
        nummer = QString::number(verein);
    }
    void blaetterDurchlaufen()
    {
        f()->Edit_Kundennummer->setText(nummer);
        f()->CB_OK_KundennummerClick(nullptr);
        // The number has to lead to the sheet for name and period. The same number leads to the
        // access-data sheet instead once the club's data are on the server, as the take-over test
        // shows.
        ASSERT_EQ(overlayPanel(), f()->Rect_Registrierung) << env->messages().texts.join(u'|').toStdString();
        f()->EditVereinsname->setText(QStringLiteral("Förderverein der Grundschule am Markt e.V."));
        f()->EditJahr->setText(QStringLiteral("2024"));
        f()->ComboBoxKontenplan->setCurrentIndex(1);
        f()->CB_OK_2->click();
        f()->CheckBox_USt->setChecked(false);
        // The last sheet. Its button starts the creation, and on return the administrator's access
        // sheet is expected to be up; the callers check that themselves.
        f()->CB_UST_OK->click();
    }

    // A local club whose number the server has just been told to hold
    // online, without data yet.
    void lokalerVereinServerOnline()
    {
        // The order matters: the club is created here while the server does not yet hold its
        // number as online, and the command turns that round afterwards. This gives the state the
        // switch is made for, a local club with data and an online club without any.
        verein = server.neuerVerein(false);
        ASSERT_NE(verein, 0);
        nummer = QString::number(verein);
        neuerVereinAnlegen(nummer, QStringLiteral("Schützenverein Tell"), QStringLiteral("2023"), 1);
        ASSERT_EQ(server.befehl({QStringLiteral("verein-online"), nummer}), 0);
    }

    // The switch of that club through its sheet, the administrator's access
    // sheet read and closed.
    void umstellen()
    {
        f()->EditVereinsnummer->setText(nummer);
        f()->EditVereinsname->setText(QStringLiteral("Schützenverein Tell"));
        // The handler stops at the administrator's sheet, and closing that sheet lets the switch
        // go on. The outcome, be it success or an error code, is therefore to be read after this
        // helper returns, not at the sheet.
        f()->CB_OK_OFF_ON_MitDatenClick(nullptr);
        ASSERT_EQ(overlayPanel(), Frame_Sys_Nutzer->Rect_Nutzer_Admin_Drucken) << letzteMeldung().toStdString();
        // Key and password have to be read while the sheet is up, since the program's own plain
        // copies are emptied by the end of the switch.
        ASSERT_NO_FATAL_FAILURE(blattLesen());
        Frame_Sys_Nutzer->CB_Druckvor_zurueckClick(nullptr);
    }

    // Key and password from the administrator's sheet in the preview.
    void blattLesen()
    {
        // The text of the memo is taken apart by line: 0 is the club number, 2 the key, 5 the
        // user's name and 7 the password. The count of eight is asserted before any index is used,
        // so a changed sheet fails the test instead of reading past the list.
        const ReportObject* o = Frame_Sys_Drucken_1->frxReport_Main.findObject(QStringLiteral("Memo_info"));
        ASSERT_NE(o, nullptr);
        const QStringList zeilen = o->text.split(u'\n');
        ASSERT_EQ(zeilen.size(), 8);
        EXPECT_EQ(zeilen[0], nummer);
        EXPECT_EQ(zeilen[5], QStringLiteral("Administrator"));
        schluessel = zeilen[2];
        // The sheet prints the key with spaces for the reader. Without them it is the plain
        // 20-character form that the deciphered local key is compared with.
        schluessel.remove(u' ');
        adminPasswort = zeilen[7];
    }

    void bild(const char* name)
    {
        // Pictures are made only when this variable names a folder; an ordinary run skips them and
        // checks nothing here.
        const QString ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
        if (ordner.isEmpty())
            return;
        // Lets pending layout and paint events through first, so that the picture shows the sheet
        // just opened.
        QApplication::processEvents();
        Form_Master->grab().save(ordner + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    // A user of the local club through the local user administration.
    void lokalerNutzer(const QString& name, const QString& passwort)
    {
        TFrame_Sys_Nutzer* n = Frame_Sys_Nutzer;
        // Club and mode are handed over in globals and have to be set before the panel is
        // prepared.
        NutzerVereinsnummer = nummer;
        NutzerModus = QStringLiteral("Nutzer_ändern");
        n->Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(false);
        n->CornerButton_Benutzerverwalten_offline_NeuClick(nullptr);
        n->Edit_Offline_Nutzername->setText(name);
        n->Edit_Offline_Passwort->setText(passwort);
        n->CornerButton_Benutzerverwaltung_Offline_OKClick(nullptr);
    }

    // Name and password typed on the start screen, "Markierten Mandant laden".
    void anmelden(const QString& name, const QString& passwort)
    {
        TFrame_Sys_Start* s = Frame_Sys_Start;
        // The grid is filled anew, so that clubs created or switched since the last look are
        // listed, and the club's row is found by the number in column 0. If it is missing, the
        // selection stays as the grid has it and the caller's check of the next panel fails.
        s->Gridbereiten();
        for (int z = 0; z < s->StringGrid_Vereine->rowCount(); ++z)
            if (s->StringGrid_Vereine->cells(0, z) == nummer)
                s->StringGrid_Vereine->selectRow(z);
        s->Edit_Start_Benutzername->setText(name);
        s->Edit_Start_Anwednungspasswort->setText(passwort);
        s->CornerButton_Start_Verein_laden->click();
    }

    // The next online user on the user administration's edit panel, who may
    // write; its password.
    QString onlineNutzer(const QString& name)
    {
        TFrame_Sys_Nutzer* n = Frame_Sys_Nutzer;
        // From the overview a new user has to be opened first. Otherwise the edit panel is taken
        // to be open already, as the switch leaves it for the first user.
        if (overlayPanel() == n->Rect_Nutz_Uebersicht_online)
            n->CB_Nutzer_Online_Neuer_NutzerClick(nullptr);
        // The panel proposes the password itself. It is read before saving, because the caller
        // needs it for a later login and the panel moves on to the print sheet.
        const QString passwort = n->Edit_Online_Passwort->text();
        n->Edit_Online_Name->setText(name);
        n->ComboBox_Online_Mitglieder->setCurrentIndex(0);
        n->CB_Nutzeranlegen_speichernClick(n->CB_Nutzeranlegen_speichern);
        EXPECT_EQ(overlayPanel(), n->Rect_Nutzer_Drucken) << letzteMeldung().toStdString();
        n->CB_Druckvorschau_beendenClick(nullptr);
        return passwort;
    }

    // The club's write lock on the server: user, workstation and wait status
    // ("NULL" for each that is empty).
    QString sperre()
    {
        // In SQL a NULL makes the whole concatenation NULL, so each part is replaced on its own. A
        // free lock reads NULL|NULL|NULL, one that is held for example Kasse Online|Arbeitsplatz
        // A|NULL.
        const PgErgebnis e = server.verbinden()->abfrage(
            QStringLiteral("select coalesce(write_nutzer, 'NULL') || '|' || coalesce(write_pc_kennung, 'NULL') || '|' "
                           "|| coalesce(status, 'NULL') from online_vereine_xq where vereinsnummer = $1"),
            {verein});
        // Anything but one row comes back as a count such as "0 Zeilen", which matches no expected
        // lock and says in the failure what was found.
        return e.zeilen() == 1 ? e.wert(0, 0).toString() : QStringLiteral("%1 Zeilen").arg(e.zeilen());
    }

    QString letzteMeldung() const
    {
        // With no message yet the index is -1, for which value() gives an empty string. The helper
        // can thus be used in failure texts without a check.
        return env->messages().messagesShown.value(env->messages().messagesShown.size() - 1);
    }

    const TestServer& server = TestServer::get();
    // 0 until a helper has registered a club. The queries and triggers use this number, nummer is
    // the same one as text, and the two have to be set together.
    qint64 verein = 0;
    QString nummer;
    // Filled by blattLesen() and overwritten by the next reading; a test that compares two keys
    // has to keep the first one itself.
    QString schluessel;
    QString adminPasswort;
    QList<qint64> codes;

private:
    // Names paired with their tables, since PostgreSQL needs the table to drop a trigger.
    QList<std::pair<QString, QString>> m_ausloeser;
};

TEST_F(Vereinsanlage, EinNeuerOnlineVereinKommtMitAdministratorUndErstemNutzerAufDenServer)
{
    neuerOnlineVerein();
    ASSERT_EQ(overlayPanel(), Frame_Sys_Nutzer->Rect_Nutzer_Admin_Drucken) << letzteMeldung().toStdString();
    // The first message is checked rather than the last, as this notice comes ahead of the sheet.
    EXPECT_TRUE(env->messages().messagesShown.first().startsWith(
        QStringLiteral("Im folgenden Fenster erhalten Sie ein Dokument mit den Administrator Zugangsdaten.")));
    EXPECT_TRUE(Frame_Sys_Drucken_1->frxReport_Main.fileName().endsWith(QStringLiteral("Nutzer_Admin_V.fr3")));
    bild("verein_admin_zugangsblatt");
    blattLesen();
    // The two lengths pin the form of the generated values: the key fills four fields of five
    // characters on the access-data sheet.
    EXPECT_EQ(schluessel.size(), 20);
    EXPECT_EQ(adminPasswort.size(), 11);
    if (const QString ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER"); !ordner.isEmpty())
        ReportExport::toPdf(*Frame_Sys_Drucken_1->frxReport_Main.prepared(), ordner + QStringLiteral("/Nutzer_Admin_V.pdf"));

    // Closing the sheet takes the creation to its end: the success message and the panel for the
    // first user follow from here.
    Frame_Sys_Nutzer->CB_Druckvor_zurueckClick(nullptr);
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Der Verein wurde erfolgreich auf dem Server registriert. \r\rBitte legen "
                                             "Sie nun im folgenden Fenster die Nutzer fest, die auf die Daten zugreifen "
                                             "sollen.\r\rAm besten beginnen Sie damit, sich selbst als Nutzer "
                                             "anzulegen."));
    ASSERT_EQ(overlayPanel(), Frame_Sys_Nutzer->Rect_Nutzer_bearbeiten_online);
    EXPECT_TRUE(Frame_Sys_Nutzer->Edit_Online_Name->isEnabled());
    // A successful creation leaves the program running, unlike the failures in the next test.
    EXPECT_FALSE(codes.contains(100));
    // The sheet was their only plain copy.
    EXPECT_TRUE(NutzerDatenschluessel.isEmpty());
    EXPECT_TRUE(NutzerAdminPasswort.isEmpty());

    // Locally: the online row with the enciphered key, version 1, the administrator.
    const qint64 periode = zahl(QStringLiteral("select id from vereinsstamm where vereinsnummer = ?"), {verein});
    EXPECT_EQ(db().scalar(QStringLiteral("select offline_online || '|' || version_spender from vereine")).toString(),
              QStringLiteral("online|1"));
    // The stored text cannot be compared directly, because the key is enciphered with a changing
    // IV. Deciphered with the club number it must be the key from the sheet.
    EXPECT_EQ(Form_Verschl_XQ->GK_DATSCHL_ENTSCHL_3(
                  db().scalar(QStringLiteral("select schluessel from vereine")).toString(), nummer),
              schluessel);
    EXPECT_EQ(zahl(QStringLiteral("select server_version from vereinsstamm where id = ?"), {periode}), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(nutzer) from nutzer")).toString(),
              QStringLiteral("Administrator"));
    EXPECT_TRUE(crypto::passwordMatchesHash(db().scalar(QStringLiteral("select passwort from nutzer")).toString(),
                                            adminPasswort));

    // On the server: period and donors as version 1, the administrator, no
    // lock and no busy mark.
    EXPECT_EQ(serverZeilen(QStringLiteral("online_registrierung_xq"), QStringLiteral("vereinsstamm, version_nummer")),
              QStringList{QStringLiteral("vereinsstamm=%1|version_nummer=1").arg(periode)});
    // The upload makes two stocks: kind 1 holds the bookings of one period and carries its id,
    // kind 2 holds the donors of the whole club and therefore has 0 as its period.
    EXPECT_EQ(serverZeilen(QStringLiteral("online_datenbestand_xq"),
                           QStringLiteral("vereinsstamm, version, art_buchungen_spender")),
              (QStringList{QStringLiteral("vereinsstamm=%1|version=1|art_buchungen_spender=1").arg(periode),
                           QStringLiteral("vereinsstamm=0|version=1|art_buchungen_spender=2")}));
    EXPECT_EQ(serverZeilen(QStringLiteral("online_nutzer_xq"), QStringLiteral("nutzer, lesen_schreiben_admin")),
              QStringList{QStringLiteral("nutzer=Administrator|lesen_schreiben_admin=3")});
    EXPECT_EQ(serverZeilen(QStringLiteral("online_vereine_xq"), QStringLiteral("coalesce(status, '') || write_nutzer")),
              QStringList{QStringLiteral("?column?=NULL")});

    // The first user through the panel the creation opened.
    Frame_Sys_Nutzer->Edit_Online_Name->setText(QStringLiteral("Kassenwartin Petra"));
    Frame_Sys_Nutzer->CB_Nutzeranlegen_speichernClick(Frame_Sys_Nutzer->CB_Nutzeranlegen_speichern);
    EXPECT_EQ(overlayPanel(), Frame_Sys_Nutzer->Rect_Nutzer_Drucken);
    // The administrator from the creation and the user just saved.
    EXPECT_EQ(serverZeilen(QStringLiteral("online_nutzer_xq"), QStringLiteral("nutzer")).size(), 2);
}

TEST_F(Vereinsanlage, JederScheiterndeServerschrittNenntSeinenCodeUndGibtDieSperreFrei)
{
    // One refusal for each step of the upload, with the code its message must carry: taking the
    // lock, setting the busy mark, sending the period, sending the users, sending the donors. The
    // first condition lets an empty write_nutzer pass, so that it refuses the taking of the lock
    // but not its release. The last two on the stock table differ in the kind, 1 or 2, so that one
    // can fail while the other goes through.
    const struct {
        QString tabelle;
        QString bedingung;
        QString code;
    } faelle[] = {
        {QStringLiteral("online_vereine_xq"), QStringLiteral("coalesce(new.write_nutzer, '') <> ''"),
         QStringLiteral("45567")},
        {QStringLiteral("online_vereine_xq"), QStringLiteral("new.status = 'warten'"), QStringLiteral("58766")},
        {QStringLiteral("online_datenbestand_xq"), QStringLiteral("new.art_buchungen_spender = 1"),
         QStringLiteral("45665")},
        {QStringLiteral("online_nutzer_xq"), QStringLiteral("true"), QStringLiteral("48685")},
        {QStringLiteral("online_datenbestand_xq"), QStringLiteral("new.art_buchungen_spender = 2"),
         QStringLiteral("45415")},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.code.toStdString());
        env->messages().messagesShown.clear();
        codes.clear();
        // Each case is a new club of its own.
        vereinRegistrieren();
        // Between the two halves of the creation: the number is known by now and no sheet has been
        // filled in yet.
        verweigern(fall.tabelle, fall.bedingung);
        blaetterDurchlaufen();
        // The access sheet comes up in spite of the refusal, so the test has to close it before it
        // can look for the error.
        ASSERT_EQ(overlayPanel(), Frame_Sys_Nutzer->Rect_Nutzer_Admin_Drucken);
        Frame_Sys_Nutzer->CB_Druckvor_zurueckClick(nullptr);
        // The messages are joined because two are wanted, the code of the step and the closing one
        // with 930, without fixing their places in the list.
        const QString alle = env->messages().messagesShown.join(u'|');
        EXPECT_TRUE(alle.contains(QStringLiteral("(Code: ") + fall.code + u')')) << alle.toStdString();
        EXPECT_TRUE(alle.contains(QStringLiteral("(Code 930)")));
        EXPECT_TRUE(codes.contains(100));
        EXPECT_TRUE(NutzerAdminPasswort.isEmpty());
        // The busy mark is cleared and the lock released in every outcome.
        for (const QString& z : serverZeilen(QStringLiteral("online_vereine_xq"),
                                             QStringLiteral("coalesce(status, '') || write_nutzer")))
            EXPECT_EQ(z, QStringLiteral("?column?=NULL"));
        // The next case starts from an empty program again.
        db().exec(QStringLiteral("delete from nutzer"));
        // VereinLoeschen() takes no argument; the club to delete is named to it through this
        // global. The rows in nutzer and vereine are cleared by separate statements. The refusal
        // stays in the database until TearDown(), but it applies to this club's number alone.
        LoeschVereinsnummer = verein;
        Frame_Sys_Vereine_Verwalten->VereinLoeschen();
        db().exec(QStringLiteral("delete from vereine"));
    }
}

TEST_F(Vereinsanlage, DerZugangsdatenbogenUebernimmtDenVereinVomServer)
{
    neuerOnlineVerein();
    blattLesen();
    Frame_Sys_Nutzer->CB_Druckvor_zurueckClick(nullptr);
    Frame_Sys_Nutzer->Edit_Online_Name->setText(QStringLiteral("Kassenwartin Petra"));
    // Read before saving, for the login on the access-data sheet further down.
    const QString passwort = Frame_Sys_Nutzer->Edit_Online_Passwort->text();
    Frame_Sys_Nutzer->CB_Nutzeranlegen_speichernClick(Frame_Sys_Nutzer->CB_Nutzeranlegen_speichern);
    // Taken after the first user is saved and before the club is deleted here, so it is the state
    // that the take-over has to bring back.
    const QStringList vorher = dump();

    // The club leaves this workstation; its data stay on the server.
    LoeschVereinsnummer = verein;
    Frame_Sys_Vereine_Verwalten->VereinLoeschen();
    db().exec(QStringLiteral("delete from vereine"));
    db().exec(QStringLiteral("delete from nutzer"));

    // The same number as at the creation, but the server has the club's data now, so the sheet for
    // key, user and password opens instead of the one for name and period.
    f()->Edit_Kundennummer->setText(nummer);
    f()->CB_OK_KundennummerClick(nullptr);
    ASSERT_EQ(overlayPanel(), f()->Rect_Registrierung_Online_key);
    bild("verein_zugangsdatenbogen");
    EXPECT_EQ(f()->Edit_RegKey_Vereinsnummer->text(), nummer);
    // Splits the 20 characters over the four fields: positions 0-4, 5-9, 10-14 and 15-19. User and
    // password are right in both attempts, so the key alone decides the outcome.
    const auto eingeben = [&](const QString& key) {
        f()->Edit_RegKey_Key_DS1->setText(key.mid(0, 5));
        f()->Edit_RegKey_Key_DS2->setText(key.mid(5, 5));
        f()->Edit_RegKey_Key_DS3->setText(key.mid(10, 5));
        f()->Edit_RegKey_Key_DS4->setText(key.mid(15, 5));
        f()->Edit_RegKey_Nutzername->setText(QStringLiteral("Kassenwartin Petra"));
        f()->Edit_RegKey_Nutzerpasswort->setText(passwort);
        f()->CB_Online_KeyReg_OKClick(nullptr);
    };
    // One wrong group: the user check fails and the sheet comes back.
    QString falsch = schluessel;
    // Position 12 is the third character of the third field. Taking B where an A stands, and A
    // otherwise, makes the key differ whatever was generated.
    falsch[12] = falsch[12] == u'A' ? u'B' : u'A';
    eingeben(falsch);
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Der eingegebene Datenschlüssel ist nicht korrekt. Bitte wiederholen Sie die "
                                             "Eingabe."));
    EXPECT_EQ(overlayPanel(), f()->Rect_Registrierung_Online_key);
    // The failed attempt must leave no half-made club behind, or the second attempt would start
    // from a different state.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereine")), 0);

    eingeben(schluessel);
    EXPECT_TRUE(letzteMeldung().startsWith(QStringLiteral("Der Mandant wurde im Programm erfolgreich angelegt.")))
        << letzteMeldung().toStdString();
    // Here 100 belongs to a success: the take-over ends the program as well.
    EXPECT_TRUE(codes.contains(100));
    // The same rows as before, but the local users: the server's now; and
    // this workstation's notes of what it exchanged with the server, begun
    // anew with the take-over.
    QStringList nachher = dump();
    // Drops the rows of the tables that may differ after a take-over, by the table name at the
    // start of a dump line. Everything left has to match line by line. Users and key are then
    // checked separately below.
    const auto ohneNutzer = [](QStringList l) {
        // The key is enciphered anew (another IV); it is compared deciphered below.
        l.removeIf([](const QString& z) {
            return z.startsWith(QLatin1String("nutzer: ")) || z.startsWith(QLatin1String("vereine: "))
                || z.startsWith(QLatin1String("gesendete_perioden: "))
                || z.startsWith(QLatin1String("abgeglichene_perioden: "));
        });
        return l;
    };
    EXPECT_EQ(unterschied(ohneNutzer(vorher), ohneNutzer(nachher)), "");
    EXPECT_EQ(Form_Verschl_XQ->GK_DATSCHL_ENTSCHL_3(
                  db().scalar(QStringLiteral("select schluessel from vereine")).toString(), nummer),
              schluessel);
    // The inner query sorts the names, since group_concat alone promises no order. Both users came
    // with the club from the server; the local table had been emptied before.
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(nutzer, ',') from (select nutzer from nutzer order by nutzer)"))
                  .toString(),
              QStringLiteral("Administrator,Kassenwartin Petra"));
}

TEST_F(Vereinsanlage, DieUmstellungOhneServerdatenLaedtDenLokalenVereinHoch)
{
    ASSERT_NO_FATAL_FAILURE(lokalerVereinServerOnline());
    // Before the first attempt, so that the comparison at the end covers the refused number as
    // well as the real switch.
    const QStringList vorher = dump();
    RechteckSignalSenden(f()->Rect_Umst_Offline_Online_ohne_Serverdaten, 1.0);
    bild("verein_umstellung_ohne_serverdaten");

    // Any other answer of the server ends the program.
    f()->EditVereinsnummer->setText(QStringLiteral("999999999"));
    f()->CB_OK_OFF_ON_MitDatenClick(nullptr);
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Es ist ein Fehler aufgetreten. Bitte führen Sie die Funktion nochmals "
                                             "aus (Code2265)."));
    EXPECT_TRUE(codes.contains(100));
    codes.clear();

    ASSERT_NO_FATAL_FAILURE(umstellen());
    ASSERT_EQ(overlayPanel(), Frame_Sys_Nutzer->Rect_Nutzer_bearbeiten_online) << letzteMeldung().toStdString();
    EXPECT_TRUE(NutzerAdminPasswort.isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("select offline_online from vereine")).toString(), QStringLiteral("online"));
    // The bookings of the one period and the donors, as after the creation of a new online club.
    EXPECT_EQ(serverZeilen(QStringLiteral("online_datenbestand_xq"), QStringLiteral("art_buchungen_spender")).size(), 2);
    EXPECT_EQ(serverZeilen(QStringLiteral("online_nutzer_xq"), QStringLiteral("nutzer")),
              QStringList{QStringLiteral("nutzer=Administrator")});
    // The periods themselves are unchanged.
    const auto perioden = [](const QStringList& l) {
        QStringList p;
        for (const QString& z : l)
            if (z.startsWith(QLatin1String("buchungen: ")) || z.startsWith(QLatin1String("ktoplan: ")))
                p << z;
        return p;
    };
    EXPECT_EQ(unterschied(perioden(vorher), perioden(dump())), "");
}

// Passes every request on; the answer to the first hand-over of the data
// key (the post of kind 4) is lost on its way back, after the server took it.
class UebergabeOhneAntwort : public HttpFetcher {
public:
    HttpReply get(const QUrl& url, const Headers& kopf, int ms) override { return echt->get(url, kopf, ms); }
    HttpReply send(const Request& r) override
    {
        // The request goes through first and the loss is played afterwards. Returning early would
        // test something else, a key that the server never received.
        HttpReply antwort = echt->send(r);
        // The hand-over is recognised by the text in its body. The flag is cleared on the first
        // hit, so later requests of this kind get their real answer.
        if (verlieren && r.method == "POST" && r.body.contains("\"VERSCHL_ART\":\"KVR_KS4\"")) {
            verlieren = false;
            // A fresh reply drops the status and content of the real one; what remains is a
            // connection closed without an answer.
            antwort = HttpReply();
            antwort.failure = HttpFailure::Closed;
            antwort.error = QStringLiteral("Die Verbindung wurde unterbrochen.");
        }
        return antwort;
    }
    void resetConnections() override { echt->resetConnections(); }

    // The fetcher that does the work, owned here while this one stands in for it. It has to be set
    // before the first request, as the methods do not check for null.
    std::unique_ptr<HttpFetcher> echt;
    bool verlieren = true;
};

// The switch stopped after the server took the key but before its answer
// came: repeated, it hands the same key over again and goes through.
TEST_F(Vereinsanlage, EineWiederholteUmstellungNachVerlorenerAntwortGelingt)
{
    ASSERT_NO_FATAL_FAILURE(lokalerVereinServerOnline());

    auto* einschub = new UebergabeOhneAntwort;
    // setHttpFetcher() takes ownership of the new fetcher and returns the one it replaces, which
    // becomes its inner one. The plain pointer is kept because the owning one is given away. No
    // request may be sent before this line is through.
    einschub->echt = setHttpFetcher(std::unique_ptr<HttpFetcher>(einschub));
    umstellen();
    setHttpFetcher(std::move(einschub->echt));
    // The repeated switch reads the sheet again and overwrites schluessel.
    const QString ersterSchluessel = schluessel;
    EXPECT_TRUE(env->messages().messagesShown.join(u'|').contains(QStringLiteral("(Code: 45668)")))
        << env->messages().messagesShown.join(u'|').toStdString();
    EXPECT_TRUE(codes.contains(100));
    // The two sides disagree at this point: the club is still local here, while the server already
    // has the digest of its key. This is the state from which the repetition has to recover.
    EXPECT_EQ(db().scalar(QStringLiteral("select offline_online from vereine")).toString(), QStringLiteral("offline"));
    // The server took the key's digest all the same.
    ASSERT_EQ(server.verbinden()
                  ->abfrage(QStringLiteral("select count(*) from kvr_vereine where vereinsnummer = $1 and digest is "
                                           "not null"),
                            {verein})
                  .wert(0, 0)
                  .toLongLong(),
              1);

    codes.clear();
    env->messages().messagesShown.clear();
    ASSERT_NO_FATAL_FAILURE(umstellen());
    // The repeated switch must print the key of the first attempt. A newly made one would not
    // belong to the digest that the server already holds.
    EXPECT_EQ(schluessel, ersterSchluessel);
    EXPECT_EQ(overlayPanel(), Frame_Sys_Nutzer->Rect_Nutzer_bearbeiten_online) << letzteMeldung().toStdString();
    EXPECT_TRUE(letzteMeldung().startsWith(QStringLiteral("Die Umstellung von Offline auf Online wurde erfolgreich "
                                                          "durchgeführt.")))
        << env->messages().messagesShown.join(u'|').toStdString();
    EXPECT_FALSE(codes.contains(100));
    EXPECT_EQ(db().scalar(QStringLiteral("select offline_online from vereine")).toString(), QStringLiteral("online"));
    EXPECT_EQ(serverZeilen(QStringLiteral("online_datenbestand_xq"), QStringLiteral("art_buchungen_spender")).size(), 2);
}

TEST_F(Vereinsanlage, DieUmstellungMitServerdatenLoeschtNurNachGelungenerSicherung)
{
    verein = server.neuerVerein(false);
    ASSERT_NE(verein, 0);
    nummer = QString::number(verein);
    const QString name = QStringLiteral("Turn- und Sportverein Grün-Weiß Musterstadt 1896 e.V.");
    neuerVereinAnlegen(nummer, name, QStringLiteral("2024"), 1);
    f()->EditVereinsnummer->setText(nummer);
    f()->EditVereinsname->setText(name);
    RechteckSignalSenden(f()->Rect_Umst_Offline_Online_mit_Serverdaten, 1.0);
    bild("verein_umstellung_mit_serverdaten");

    // Step 1 proposes the first 20 characters of the name and the time.
    env->now = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
    // No answer stands for a cancelled dialog. The proposed name can still be checked, and a
    // cancel has to pass without a message.
    env->dialogs().answers = {std::nullopt};
    f()->CB_Off_On_loesch_SicherungClick(nullptr);
    EXPECT_EQ(QFileInfo(env->dialogs().proposals.value(0)).fileName(),
              QStringLiteral("Turn- und Sportverei_05_03_24_14_7"));
    EXPECT_TRUE(env->messages().messagesShown.isEmpty());
    const QString kopie = env->home() + QStringLiteral("/kopie.kvrb");
    env->dialogs().answers = {kopie};
    f()->CB_Off_On_loesch_SicherungClick(nullptr);
    EXPECT_EQ(letzteMeldung(),
              QStringLiteral("Die Daten des aufgerufenen Mandanten wurden erfolgreich gespeichert.\r\rSpeicherort:\r")
                  + kopie);
    EXPECT_TRUE(QFile::exists(kopie));

    // Step 2 without a place for its safety backup deletes nothing.
    const QStringList vorher = dump();
    // A plain file takes the place of the backup folder, so no backup can be written below that
    // path. This works whatever rights the test runs with. The folder has to go first, or the file
    // could not be opened under its name.
    QDir(Datenpfad + QStringLiteral("Backup")).removeRecursively();
    QFile sperre(Datenpfad + QStringLiteral("Backup"));
    ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    f()->CB_Off_On_loesch_UmstellungClick(nullptr);
    EXPECT_TRUE(letzteMeldung().startsWith(QStringLiteral("Die Sicherheitskopie Ihrer lokalen Daten konnte nicht")));
    EXPECT_TRUE(codes.contains(100));
    // The deletion waits for the backup: without it not one row of the dump may have changed.
    EXPECT_EQ(unterschied(vorher, dump()), "");

    // With its backup on the disk the club goes.
    QFile::remove(Datenpfad + QStringLiteral("Backup"));
    codes.clear();
    f()->CB_Off_On_loesch_UmstellungClick(nullptr);
    EXPECT_TRUE(letzteMeldung().startsWith(QStringLiteral("Der Verein wurde gelöscht.")));
    // The backup of step 2 is named after the club number, not after the name as proposed in step
    // 1; the time is formed the same way.
    EXPECT_TRUE(QFile::exists(Datenpfad + QStringLiteral("Backup/") + nummer + QStringLiteral("_Off_On_05_03_24_14_7")));
    // The message names the backup and, with nothing unsent here, when to load it back.
    EXPECT_TRUE(letzteMeldung().contains(QStringLiteral("Ihre bisherigen lokalen Daten sind gesichert in der Datei:\r")
                                         + QDir::toNativeSeparators(Datenpfad + QStringLiteral("Backup/") + nummer
                                                                    + QStringLiteral("_Off_On_05_03_24_14_7"))
                                         + QStringLiteral("\r\rWaren sie neuer als die Daten auf dem Server, laden Sie "
                                                          "sie so zurück: Öffnen Sie nach der Registrierung")))
        << letzteMeldung().toStdString();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm where vereinsnummer = ?"), {verein}), 0);
    EXPECT_TRUE(codes.contains(100));
}

// The switch's message says what of its safety backup this workstation has
// not sent to the server yet and how each part comes back.
TEST_F(Vereinsanlage, DieUmstellungNenntWasNochNichtAufDemServerIstUndWieEsZurueckkommt)
{
    verein = server.neuerVerein(false);
    ASSERT_NE(verein, 0);
    nummer = QString::number(verein);
    const QString p24 = QStringLiteral("Buchungsperiode 01.01.2024 - 31.12.2024");
    const QString p25 = QStringLiteral("Buchungsperiode 01.01.2025 - 31.12.2025");
    // The expected messages are put together from these pieces, so that a case shows which of them
    // it contains and in what order.
    const QString enthaelt =
        QStringLiteral("Sie enthält Änderungen, die dieser Arbeitsplatz noch nicht auf den Server übertragen hat: ");
    const QString so = QStringLiteral(".\r\rSo laden Sie sie zurück: Öffnen Sie nach der Registrierung ");
    const QString datei = QStringLiteral("im Menü unter \"Daten sichern / wiederherstellen\" mit \"Daten der aktuellen "
                                         "Buchungsperiode wiederherstellen\" diese Datei");
    const QString spender =
        QStringLiteral("; die Spender laden Sie dort mit \"Spender aus der Sicherung zurückladen\" zurück");
    const QString beenden = QStringLiteral("; beim Beenden gehen die Daten auf den Server.");
    // Where the donors are named: that they come back whole, and what is asked before.
    const QString ganzeListe = u' ' + SicherungMeldung::ganzeSpenderliste();
    // The cases differ in what is marked unsent. With nothing marked the message speaks of data
    // that may be newer. Marked periods are listed by their dates, with the donors last. A donor
    // mark without any donors, the third case, must read like the case with the period alone. Two
    // periods change the instruction to loading one after the other, and the sending at each
    // change of period is mentioned.
    const struct {
        QList<int> jahre;       // the periods marked unsent here
        bool spenderMarke;      // the donors marked unsent here
        bool spenderDa;         // the club has donors here
        QString text;           // the end of the message
    } faelle[] = {
        {{}, false, true,
         QStringLiteral("Waren sie neuer als die Daten auf dem Server, laden Sie sie so zurück: Öffnen Sie nach der "
                        "Registrierung die Buchungsperiode und wählen Sie ")
             + datei + beenden},
        {{2024}, false, true, enthaelt + p24 + so + QStringLiteral("die Buchungsperiode und wählen Sie ") + datei + beenden},
        {{2024}, true, false, enthaelt + p24 + so + QStringLiteral("die Buchungsperiode und wählen Sie ") + datei + beenden},
        {{2024}, true, true,
         enthaelt + p24 + QStringLiteral(", Spender") + so + QStringLiteral("die Buchungsperiode und wählen Sie ") + datei
             + spender + beenden + ganzeListe},
        {{}, true, true,
         enthaelt + QStringLiteral("Spender") + so + QStringLiteral("eine Buchungsperiode und wählen Sie ") + datei
             + spender + beenden + ganzeListe},
        {{2024, 2025}, true, true,
         enthaelt + p24 + QStringLiteral(", ") + p25 + QStringLiteral(", Spender") + so
             + QStringLiteral("diese Buchungsperioden nacheinander und wählen Sie in jeder ") + datei + spender
             + QStringLiteral(". Bei jedem Wechsel der Buchungsperiode und beim Beenden gehen die Daten auf den "
                              "Server.")
             + ganzeListe},
    };
    Form_Master->resize(1020, 620);
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text.left(120).toStdString());
        // The same number can be used again in each round, because the switch at the end of the
        // round before deleted the club here.
        neuerVereinAnlegen(nummer, QStringLiteral("Sportfreunde Umstellung e.V."), QStringLiteral("2024"), 1);
        // The id is computed from the first day of the period and the club; the check that follows
        // makes sure that the created period really has it, since the marks below refer to it.
        const qint64 p = periodenId(QDate(2024, 1, 1), verein);
        ASSERT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm where id = ?"), {p}), 1);
        for (const int jahr : fall.jahre) {
            const qint64 id = periodenId(QDate(jahr, 1, 1), verein);
            // 2024 exists already. Another year is made as a copy of its row through a temporary
            // table, so that no column has to be listed; for 2025 the id and the dates 2025-01-01
            // and 2025-12-31 are changed. The table is dropped at once, as the next copy needs its
            // name again.
            if (id != p) {
                db().exec(QStringLiteral("create temp table kopie as select * from vereinsstamm where id = ?"), {p});
                db().exec(QStringLiteral("update kopie set id = ?, begin_wj = ?, ende_wj = ?"),
                          {id, QStringLiteral("%1-01-01").arg(jahr), QStringLiteral("%1-12-31").arg(jahr)});
                db().exec(QStringLiteral("insert into vereinsstamm select * from kopie"));
                db().exec(QStringLiteral("drop table kopie"));
            }
            // Marks the period as changed here and not sent yet.
            db().exec(QStringLiteral("insert into ungesendete_perioden (vereinsstamm_id, genommen_version) values "
                                     "(?, 0)"),
                      {id});
        }
        // Independent of the mark set below, so that a mark without donors can be tried too.
        if (fall.spenderDa)
            db().exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, nachname) values (?, 1, "
                                     "?, 'Müller')"),
                      {verein * 10 + 1, verein});
        ASSERT_EQ(zahl(QStringLiteral("select count(*) from vereine where vereinsnummer = ?"), {verein}), 1);
        // An empty QVariant is bound as NULL, which stands for nothing unsent. The check before
        // makes sure that the update meets one row and does not pass without effect.
        db().exec(QStringLiteral("update vereine set spender_ungesendet = ? where vereinsnummer = ?"),
                  {fall.spenderMarke ? QVariant(1) : QVariant(), verein});
        f()->EditVereinsnummer->setText(nummer);
        RechteckSignalSenden(f()->Rect_Umst_Offline_Online_mit_Serverdaten, 1.0);
        // The name of the backup goes down to the minute. Moving the clock on by one gives every
        // round a file of its own.
        env->now = env->now.addSecs(60);
        codes.clear();
        f()->CB_Off_On_loesch_UmstellungClick(nullptr);
        EXPECT_TRUE(letzteMeldung().startsWith(QStringLiteral("Der Verein wurde gelöscht.")))
            << letzteMeldung().toStdString();
        // Compared from the paragraph break to the very end of the message, so an extra sentence,
        // such as one about donors where there are none, fails the case.
        EXPECT_TRUE(letzteMeldung().endsWith(QStringLiteral("\r\r") + fall.text)) << letzteMeldung().toStdString();
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm where vereinsnummer = ?"), {verein}), 0);
        EXPECT_TRUE(codes.contains(100));
    }
}

// A local user switches the club to online, creates the online users and
// ends the program; the first login of an online user, at this workstation
// or at another, gets the write right without the administrator's reset.
struct ErsteAnmeldung {
    // Written to the workstation's identity before the second login and expected in the lock row;
    // Arbeitsplatz A is also where the switch itself is done.
    const char* arbeitsplatz;
    const char* nutzer;
};

// Found by GoogleTest through the argument's type; a failure then names user and workstation
// instead of the bytes of the struct.
void PrintTo(const ErsteAnmeldung& a, std::ostream* os)
{
    *os << a.nutzer << " an " << a.arbeitsplatz;
}

// Adds the parameter to the fixture in a class of its own, so the tests above run once while those
// declared here run for each value.
class NachDerUmstellung : public Vereinsanlage, public ::testing::WithParamInterface<ErsteAnmeldung> {};

TEST_P(NachDerUmstellung, DieErsteAnmeldungEinesOnlineNutzersBekommtDieSchreibrechte)
{
    const QString lokal = QStringLiteral("Lokal-2024!");
    ASSERT_NO_FATAL_FAILURE(lokalerVereinServerOnline());
    // The switch has to start from an ordinary login, so a local user with a password is needed.
    lokalerNutzer(QStringLiteral("Kasse Lokal"), lokal);
    // As at a new start of the program.
    Form_Master->closePeriod();
    // Closing the period and going back to the start screen stands in for ending and starting the
    // program, which the test cannot do within one process.
    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    anmelden(QStringLiteral("Kasse Lokal"), lokal);
    // The login brings up the switch sheet by itself, because the server holds the club online by
    // now.
    ASSERT_EQ(overlayPanel(), f()->Rect_Umst_Offline_Online_ohne_Serverdaten) << letzteMeldung().toStdString();

    // Called directly rather than through umstellen(), which would type number and name: here the
    // sheet has to work with what the login put into it.
    f()->CB_OK_OFF_ON_MitDatenClick(nullptr);
    ASSERT_EQ(overlayPanel(), Frame_Sys_Nutzer->Rect_Nutzer_Admin_Drucken) << letzteMeldung().toStdString();
    ASSERT_NO_FATAL_FAILURE(blattLesen());
    Frame_Sys_Nutzer->CB_Druckvor_zurueckClick(nullptr);
    ASSERT_TRUE(letzteMeldung().startsWith(QStringLiteral("Die Umstellung von Offline auf Online wurde erfolgreich")))
        << letzteMeldung().toStdString();
    QHash<QString, QString> passwort;
    // Both users are created in each run, although one of them logs in later. The first uses the
    // panel that the switch left open.
    for (const QString& name : {QStringLiteral("Kasse Online"), QStringLiteral("Vorstand Online")})
        passwort[name] = onlineNutzer(name);
    Frame_Sys_Nutzer->CB_Nutzer_Online_BenutzenClick(nullptr);
    Form_Master->FormClose(nullptr);
    // Checked before the second login. A lock still held by the switch would keep the next user
    // from writing.
    EXPECT_EQ(sperre(), QStringLiteral("NULL|NULL|NULL"));
    EXPECT_FALSE(codes.contains(100));

    // The next start, here or at another workstation.
    const QString platz = QString::fromUtf8(GetParam().arbeitsplatz);
    const QString nutzer = QString::fromUtf8(GetParam().nutzer);
    // Changes the workstation's name before the login, since the lock is to be taken under it. For
    // the first parameter it stays the same as in SetUp().
    arbeitsplatzSein(*env, platz, QString());
    Form_Master->closePeriod();
    // Cleared so that the last check proves that this login went through without a single message.
    env->messages().messagesShown.clear();
    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    anmelden(nutzer, passwort.value(nutzer));
    EXPECT_EQ(overlayPanel(), Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln)
        << env->messages().messagesShown.join(u'|').toStdString();
    // The right to write is checked on both sides: in the program's own state and in the lock row,
    // which must name this user and this workstation.
    EXPECT_EQ(NurLesen, 2);
    EXPECT_EQ(sperre(), nutzer + u'|' + platz + QStringLiteral("|NULL"));
    EXPECT_TRUE(env->messages().messagesShown.isEmpty()) << env->messages().messagesShown.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Arbeitsplaetze, NachDerUmstellung,
                         ::testing::Values(ErsteAnmeldung{"Arbeitsplatz A", "Kasse Online"},
                                           ErsteAnmeldung{"Arbeitsplatz B", "Vorstand Online"}),
                         [](const ::testing::TestParamInfo<ErsteAnmeldung>& i) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the spaces go: "Kasse Online" and "Arbeitsplatz A" become
                             // KasseOnlineArbeitsplatzA.
                             std::string name = std::string(i.param.nutzer) + i.param.arbeitsplatz;
                             std::erase_if(name, [](char c) { return c == ' '; });
                             return name;
                         });

// Whatever stops the switch once it has taken the lock, the lock goes back:
// the switch can be run again by any local user at any workstation.
TEST_F(Vereinsanlage, EineGescheiterteUmstellungGibtIhreSperreFrei)
{
    // Three points after the lock is taken: the busy mark, the hand-over of the key and the
    // creation of the users. The second has the same code as the lost answer in the test above,
    // but here the server stores no digest. The third reports its error and leaves the program
    // running, hence the separate flag.
    const struct {
        QString tabelle;
        QString bedingung;
        QString code;
        bool ende;   // the program ends with the switch
    } faelle[] = {
        {QStringLiteral("online_vereine_xq"), QStringLiteral("new.status = 'warten'"), QStringLiteral("(Code: 58766)"),
         true},
        {QStringLiteral("kvr_vereine"), QStringLiteral("new.digest is not null"), QStringLiteral("(Code: 45668)"), true},
        {QStringLiteral("online_nutzer_xq"), QStringLiteral("true"), QStringLiteral("(Code 99882)"), false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.code.toStdString());
        env->messages().messagesShown.clear();
        codes.clear();
        ASSERT_NO_FATAL_FAILURE(lokalerVereinServerOnline());
        verweigern(fall.tabelle, fall.bedingung);
        // Set by hand, as no login takes place in this test.
        AktNutzer = QStringLiteral("Kasse Lokal");
        ASSERT_NO_FATAL_FAILURE(umstellen());
        const QString alle = env->messages().messagesShown.join(u'|');
        EXPECT_TRUE(alle.contains(fall.code)) << alle.toStdString();
        // Compared with the flag in both directions: an end that should not happen fails the case
        // just like one that is missing.
        EXPECT_EQ(codes.contains(100), fall.ende);
        EXPECT_EQ(sperre(), QStringLiteral("NULL|NULL|NULL"));
        // A failed switch leaves the club local with its row still there, which is what lets it be
        // run again.
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereine where vereinsnummer = ? and offline_online = "
                                      "'offline'"),
                       {verein}),
                  1);
        // The next case starts from an empty program again.
        db().exec(QStringLiteral("delete from nutzer"));
        // The global names the club to VereinLoeschen(), as in the upload test. The next round
        // registers a new number, so the refusal of this one does not reach it.
        LoeschVereinsnummer = verein;
        Frame_Sys_Vereine_Verwalten->VereinLoeschen();
        db().exec(QStringLiteral("delete from vereine"));
    }
}

} // namespace
