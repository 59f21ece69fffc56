// The server user administration of a club held on the server, driven
// through its panels against the test server: new user with its access
// sheet, change, new password, delete, own password under the rules and the
// reset of the write lock.

#include "../shell/ShellFixture.h"
#include "OnlineFixture.h"

#include "AlsNutzer.h"
#include "FokusImFeld.h"

#include "Datenbank.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/report/ReportExport.h"
#include "platform/sql/Database.h"
#include "platform/sql/MemTable.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_Nutzer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>

namespace {

// Twenty characters, which the program shows as four groups of five with four blanks between them.
// The expectations on Edit_Datenschluessel and on the printed Memo_info spell that grouping out,
// so a new key has to be changed there too.
const QString kSchluessel = QStringLiteral("Abcde2345Fghij6789Kx");
const QString kAdmin = QStringLiteral("Adm!n-Passwort42");

// Each test gets a club number of its own from the test server, and the queries here filter on it,
// so rows of other clubs do not disturb the results. The tests call the click handlers of
// Frame_Sys_Nutzer, then compare three things: the panel now shown, the last message and the rows
// on the server.
class Nutzerverwaltung : public ShellTest {
protected:
    void vorDemStart() override { serverUndZugangsblaetter(server, env->dataFolder()); }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so without a server nothing
        // of the shell is started and the reason stands in the output.
        ASSERT_TRUE(server.vorhanden()) << "Der Testserver fehlt (CTest-Fixture kvr_server).";
        ShellTest::SetUp();
        // Notes the tag at the moment of each resize, so a test can still see a code after the tag
        // has changed. The tests look for 100 where the message announces that the program closes.
        Form_DataCon->Rec_SubRoutinen.setResizeHandler([this] { codes << Form_DataCon->Rec_SubRoutinen.tag(); });
        verein = server.neuerVerein();
        ASSERT_NE(verein, 0);
        nummer = QString::number(verein);
        // Names the workstation before the club is set up. The lock test later expects this very
        // name as the PC of the lock's holder.
        arbeitsplatz(QStringLiteral("Arbeitsplatz A"));
        Periode p;
        p.vereinsnummer = verein;
        // The apostrophe is deliberate test data: SQL text has to double it, and the access sheet
        // must still print the name with exactly one.
        p.name = QStringLiteral("TSV O'Neill 1920 e.V.");
        periodeOeffnen(p);
        // A failed ASSERT inside a helper only leaves that helper. This wrapper carries the
        // failure on, so that no test runs against a half prepared club.
        ASSERT_NO_FATAL_FAILURE(onlineVereinEinrichten(*env, verein, kSchluessel, kAdmin));
        NutzerVereinsnummer = nummer;
        NutzerVereinsname = p.name;
        // Drops what the setup itself reported, so that letzteMeldung() starts with messages of
        // the test.
        env->messages().messagesShown.clear();
    }

    // Truncate replaces the earlier name, which lets a test change workstations in the middle. The
    // text is on disk once f is closed at the end of the function. The Reports folder has to exist
    // already, as opening a file creates no folders.
    void arbeitsplatz(const QString& kennung)
    {
        QFile f(env->dataFolder() + QStringLiteral("Reports/Rep_X2.fr3"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((kennung + u'\n').toUtf8());
    }

    // name -> "right|password" of the club's server users: the one of the
    // given passwords whose hash the row holds (no one gets it back from the
    // row), else what the row holds.
    QMap<QString, QString> servernutzer(const QStringList& passwoerter = {})
    {
        // Each row arrives as "nutzer=Anna|passwort=...|lesen_schreiben_admin=1". The offsets 7, 9
        // and 22 cut off the column names with their equals sign, so callers see "Anna" ->
        // "1|...". Columns, their order and these offsets belong together, and a value must not
        // contain the separator '|'.
        QMap<QString, QString> m;
        for (const QString& z : serverZeilen(QStringLiteral("nutzer, passwort, lesen_schreiben_admin"))) {
            const QStringList t = z.split(u'|');
            const QString gespeichert = t[1].mid(9);
            // A hash that fits none of the given passwords stays "(Hash)". A test that passes the
            // expected password therefore fails when the row holds the hash of another one.
            QString passwort = crypto::isPasswordHash(gespeichert) ? QStringLiteral("(Hash)") : gespeichert;
            for (const QString& p : passwoerter)
                if (crypto::passwordMatchesHash(gespeichert, p))
                    passwort = p;
            // QMap sorts by key, so the tests can compare keys() with a fixed list whatever sort
            // order the database uses.
            m[t[0].mid(7)] = t[2].mid(22) + u'|' + passwort;
        }
        return m;
    }
    // Asks the server directly instead of through the program's own tables, so a test sees what
    // was really stored. The column list goes into the text because names of columns cannot be
    // bound as parameters; the club number is bound as $1.
    QStringList serverZeilen(const QString& spalten)
    {
        auto db = server.verbinden();
        const PgErgebnis e = db->abfrage(
            QStringLiteral("select %1 from online_nutzer_xq where vereinsnummer = $1 order by nutzer").arg(spalten), {verein});
        QStringList zeilen;
        for (int z = 0; z < e.zeilen(); ++z) {
            QStringList teile;
            for (int c = 0; c < e.spalten(); ++c)
                teile << e.name(c) + u'=' + e.wert(z, c).toString();
            zeilen << teile.join(u'|');
        }
        return zeilen;
    }

    TFrame_Sys_Nutzer& n() { return *Frame_Sys_Nutzer; }
    // A picture of the window for a person to look at (KVR_ANSICHT_ORDNER).
    void bild(const char* name)
    {
        const QString ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
        if (ordner.isEmpty())
            return;
        // Lets pending layout and paint events run first, otherwise the picture could show the
        // panel before the last change.
        QApplication::processEvents();
        Form_Master->grab().save(ordner + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
    }
    // value() answers an empty string for an index outside the list, so with no message at all
    // (index -1) the comparison fails instead of crashing. The last message stays until another
    // comes, so this alone does not tell whether the latest click produced it.
    QString letzteMeldung() const { return env->messages().messagesShown.value(env->messages().messagesShown.size() - 1); }
    // Cancelling the choice of user leads to the administrator's password, which is why that click
    // comes first. With the right password and no other user yet, the new-user panel opens next.
    void adminAnmelden(const QString& passwort = kAdmin)
    {
        n().CB_Auswahl_Nutzer_AbbrechenClick(nullptr);
        n().Edit_admin->setText(passwort);
        n().CB_Admin_Pass_OKClick(nullptr);
    }
    // A user saved through the new-user panel; answers the generated password.
    QString nutzerAnlegen(const QString& name, int rechtIndex)
    {
        // After a refused name, and at the first login, the new-user panel is already open; then
        // the entry goes on there. Only from the overview does it have to be opened.
        if (overlayPanel() == n().Rect_Nutz_Uebersicht_online)
            n().CB_Nutzer_Online_Neuer_NutzerClick(nullptr);
        // Read before saving, since the field is empty once the sheet has been made. The value is
        // returned even if the save is refused, so callers check the message or the row.
        const QString passwort = n().Edit_Online_Passwort->text();
        n().Edit_Online_Name->setText(name);
        // The list index is not the stored right: index 0 is stored as 2 (full access), index 1 as
        // 1 (read only). The administrator's row holds 3, which is not set through this helper.
        n().ComboBox_Online_Mitglieder->setCurrentIndex(rechtIndex);
        n().CB_Nutzeranlegen_speichernClick(n().CB_Nutzeranlegen_speichern);
        return passwort;
    }
    // Selects the row the edit and delete buttons then work on. If the name is not in the list the
    // earlier selection stays, so the overview has to be filled before.
    void markieren(const QString& name)
    {
        for (int z = 0; z < n().StringGrid_Online->rowCount(); ++z)
            if (n().StringGrid_Online->cells(0, z) == name)
                n().StringGrid_Online->selectRow(z);
    }
    QStringList liste()
    {
        QStringList l;
        for (int z = 0; z < n().StringGrid_Online->rowCount(); ++z)
            l << n().StringGrid_Online->cells(0, z) + u'|' + n().StringGrid_Online->cells(1, z);
        return l;
    }
    // Reads from the report currently loaded in the print frame. A missing object gives "<fehlt>",
    // so the test fails with a readable difference rather than on a null pointer.
    QString memo(const char* name)
    {
        const ReportObject* o = Frame_Sys_Drucken_1->frxReport_Main.findObject(QString::fromLatin1(name));
        return o ? o->text : QStringLiteral("<fehlt>");
    }

    const TestServer& server = TestServer::get();
    qint64 verein = 0;
    QString nummer;
    // Tags collected by the resize handler set in SetUp, oldest first. A test that waits for the
    // same code twice has to clear the list in between.
    QList<qint64> codes;
};

// Needs neither server nor window, hence TEST without the fixture: the rules are a plain function
// from the password to a message, empty when nothing is broken.
TEST(Passwortregeln, DieErsteVerletzteRegelGibtIhreMeldung)
{
    const QString kurz = QStringLiteral("Das Passwort muss mindestens 10 Zeichen haben.");
    const QString klein = QStringLiteral("keinen Kleinbuchstaben");
    const QString gross = QStringLiteral("keinen Großbuchstaben");
    const QString zahl = QStringLiteral("keine Zahl");
    const QString sonder = QStringLiteral("keines der folgenden Sonderzeichen");
    // Most entries break a single rule by one character: "Abcdefgh1!" has ten characters and
    // passes, "Abcdefg1!" has nine. "abc" breaks several rules and must still report only the
    // length. The ß entry shows that the rule differs from Unicode, where ß is a lower-case
    // letter.
    const struct {
        const char* passwort;
        QString meldung;   // a part of it; empty: every rule kept
    } faelle[] = {
        {"Abcdefgh1!", QString()},
        {"Abcdefg1!", kurz},            // 9 characters
        {"abcdefgh1!", gross},
        {"Äbcdefgh1!", QString()},      // Ä counts as a capital letter
        {"ABCDEFGH1!", klein},
        {"ABCDEFGHü1!", QString()},     // ü counts as a small letter
        {"ßABCDEFGH1!", klein},         // ß counts for no class
        {"Abcdefghij!", zahl},
        {"Abcdefgh12", sonder},
        {"Abcdefgh1&", sonder},
        {"Abcdefgh1@", sonder},
        {"Abcdefgh1,", QString()},
        {"abc", kurz},                  // only the first broken rule
    };
    for (const auto& f : faelle) {
        // The table holds umlauts as UTF-8; read as Latin-1 each would become two characters and
        // change both length and letter classes.
        const QString m = PasswortRegelVerletzt(QString::fromUtf8(f.passwort));
        // The empty case needs its own check, because contains() with an empty string is true for
        // every text and would accept a wrong refusal.
        if (f.meldung.isEmpty())
            EXPECT_TRUE(m.isEmpty()) << f.passwort << ": " << m.toStdString();
        else
            EXPECT_TRUE(m.contains(f.meldung)) << f.passwort << ": " << m.toStdString();
    }
    // One shared character is enough, here the '#'. An empty text shares none.
    EXPECT_TRUE(TFrame_Sys_Nutzer::EnthaeltZeichenAus(QStringLiteral("xyz#"), QStringLiteral("!#")));
    EXPECT_FALSE(TFrame_Sys_Nutzer::EnthaeltZeichenAus(QString(), QStringLiteral("!#")));
}

// Follows the first login in order: administrator password, new-user panel, access sheet,
// overview. Each stage starts from the panel the previous one left open, so steps cannot be moved
// freely.
TEST_F(Nutzerverwaltung, NurDerAdministratorFuehrtZumErstenNutzerMitZugangsblatt)
{
    n().Text_Vorauswahl_Verein->setTextCR(QStringLiteral("Mandant: \r") + nummer + QStringLiteral(" ") + NutzerVereinsname);
    RechteckSignalSenden(n().Rect_Nutzer_Vorauswahl, 1.0);
    bild("nutzer_auswahl");
    n().CB_Auswahl_Nutzer_AbbrechenClick(nullptr);
    bild("nutzer_adminpasswort");
    adminAnmelden();
    bild("nutzer_neu");
    // ASSERT, because everything after it works in this panel. The last message is added to the
    // output, as it usually tells why another panel is open.
    ASSERT_EQ(overlayPanel(), n().Rect_Nutzer_bearbeiten_online) << letzteMeldung().toStdString();
    EXPECT_TRUE(n().Edit_Online_Name->isEnabled());
    EXPECT_FALSE(n().ComboBox_Online_Mitglieder->isHidden());
    EXPECT_EQ(n().Edit_Datenschluessel->text(), QStringLiteral("Abcde    2345F    ghij6    789Kx"));
    // The generated password is one character longer than the minimum of ten that the rules ask
    // for.
    EXPECT_EQ(n().Edit_Online_Passwort->text().size(), 11);

    // Cancel is refused while only the administrator exists.
    n().CB_Nutzeranlegen_abbrechenClick(nullptr);
    EXPECT_TRUE(letzteMeldung().startsWith(QStringLiteral("Sie müssen mindestens einen Nutzer anlegen")));
    EXPECT_EQ(overlayPanel(), n().Rect_Nutzer_bearbeiten_online);

    // Three characters are too few, four are enough.
    nutzerAnlegen(QStringLiteral("Ann"), 0);
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Der eingegebene Nutzer ist ungültig. Der Nutzer muss aus mindestens 4 "
                                             "Zeichen bestehen."));
    const QString passwort = nutzerAnlegen(QStringLiteral("Anna"), 1);
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Es wird nun ein Blatt mit den Anmeldeinformationen des Nutzers ausgedruckt."));
    // Compares the whole map, so it also shows that the refused "Ann" left no row behind.
    EXPECT_EQ(servernutzer({kAdmin, passwort}), (QMap<QString, QString>{{QStringLiteral("Administrator"), QStringLiteral("3|") + kAdmin},
                                                      {QStringLiteral("Anna"), QStringLiteral("1|") + passwort}}));

    // The sheet: the users' template with the club, the key and the password.
    ASSERT_EQ(overlayPanel(), n().Rect_Nutzer_Drucken);
    bild("nutzer_zugangsblatt");
    EXPECT_TRUE(Frame_Sys_Drucken_1->frxReport_Main.fileName().endsWith(QStringLiteral("Reports/Nutzer_Zugang_V.fr3")));
    EXPECT_EQ(memo("Memo_info_mandant"), QStringLiteral("TSV O'Neill 1920 e.V."));
    // Split at the line breaks this gives the number at index 0, the key at 2, the name at 5 and
    // the password at 7, the last line. Other tests take name and password from these positions,
    // so a change of the layout concerns them as well.
    EXPECT_EQ(memo("Memo_info"), nummer + QStringLiteral("\n\nAbcde    2345F    ghij6    789Kx\n\n\nAnna\n\n") + passwort);
    // The export label changes to this text while a sheet is shown and must be back at "export"
    // once the preview is closed.
    EXPECT_EQ(Frame_Sys_Drucken_1->T_Export->text(), QStringLiteral("PDF 2"));
    EXPECT_TRUE(n().Edit_Online_Passwort->text().isEmpty());
    if (const QString ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER"); !ordner.isEmpty())
        ReportExport::toPdf(*Frame_Sys_Drucken_1->frxReport_Main.prepared(), ordner + QStringLiteral("/Nutzer_Zugang_V.pdf"));

    n().CB_Druckvorschau_beendenClick(nullptr);
    EXPECT_EQ(Frame_Sys_Drucken_1->T_Export->text(), QStringLiteral("export"));
    // Closing the sheet now leads to the overview, where the earlier cancel was refused: a user
    // besides the administrator exists.
    ASSERT_EQ(overlayPanel(), n().Rect_Nutz_Uebersicht_online);
    bild("nutzer_liste");
    EXPECT_EQ(liste(), (QStringList{QStringLiteral("Administrator|Nutzer verwalten"),
                                    QStringLiteral("Anna|Lesezugriff (keine Änderungen vornehmen)")}));

    // A name already taken is refused before anything is sent.
    nutzerAnlegen(QStringLiteral("Anna"), 0);
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Dieser Nutzername ist bereits vergeben, bitte wählen Sie einen anderen "
                                             "Nutzername aus."));
    // The second attempt had a freshly generated password of its own; the row must still hold the
    // first one.
    EXPECT_EQ(servernutzer({passwort}).value(QStringLiteral("Anna")), QStringLiteral("1|") + passwort);
    // So is a name that differs from one only in case or blanks, naming that user.
    for (const auto& [name, vorhanden] : {std::pair{"administrator", "Administrator"}, std::pair{" ANNA ", "Anna"},
                                          std::pair{"An na", "Anna"}}) {
        SCOPED_TRACE(name);
        nutzerAnlegen(QString::fromUtf8(name), 0);
        EXPECT_EQ(letzteMeldung(), similarUserNameText(QString::fromUtf8(vorhanden)));
        // The panel stays open after the refusal, so the next name of the loop is entered in it
        // without a new click.
        EXPECT_EQ(overlayPanel(), n().Rect_Nutzer_bearbeiten_online);
        EXPECT_EQ(servernutzer().keys(), (QStringList{QStringLiteral("Administrator"), QStringLiteral("Anna")}));
    }
}

TEST_F(Nutzerverwaltung, BearbeitenZeigtKeinGespeichertesPasswortUndDasNeueWirdGedruckt)
{
    adminAnmelden();
    const QString alt = nutzerAnlegen(QStringLiteral("Bernd Kasse"), 0);
    n().CB_Druckvorschau_beendenClick(nullptr);
    // Keeps the raw column values, not the result of servernutzer(), so that any rewriting of the
    // stored password text would show, even one that still fits the same password.
    const QStringList vorher = serverZeilen(QStringLiteral("nutzer, passwort, lesen_schreiben_admin"));

    // The administrator: no right list, nothing of the stored password shown,
    // a plain save leaves the row as it was.
    markieren(QStringLiteral("Administrator"));
    n().CB_Nutzer_Online_Nutzer_bearbeitenClick(nullptr);
    ASSERT_EQ(overlayPanel(), n().Rect_Nutzer_bearbeiten_online);
    EXPECT_FALSE(n().Edit_Online_Name->isEnabled());
    EXPECT_TRUE(n().ComboBox_Online_Mitglieder->isHidden());
    EXPECT_TRUE(n().Edit_Online_Passwort->text().isEmpty());
    n().CB_Nutzeranlegen_speichernClick(n().CB_Nutzeranlegen_speichern);
    EXPECT_EQ(serverZeilen(QStringLiteral("nutzer, passwort, lesen_schreiben_admin")), vorher);
    ASSERT_EQ(overlayPanel(), n().Rect_Nutz_Uebersicht_online);

    // A user's right changes; then a new password is saved and printed.
    markieren(QStringLiteral("Bernd Kasse"));
    n().CB_Nutzer_Online_Nutzer_bearbeitenClick(nullptr);
    EXPECT_EQ(n().ComboBox_Online_Mitglieder->currentIndex(), 0);
    n().ComboBox_Online_Mitglieder->setCurrentIndex(1);
    n().CB_Nutzeranlegen_speichernClick(n().CB_Nutzeranlegen_speichern);
    // Changing only the right must leave the password alone: the row goes from 2 to 1 and still
    // fits the old password.
    EXPECT_EQ(servernutzer({alt}).value(QStringLiteral("Bernd Kasse")), QStringLiteral("1|") + alt);

    markieren(QStringLiteral("Bernd Kasse"));
    n().CB_Nutzer_Online_Nutzer_bearbeitenClick(nullptr);
    // One click creates, stores and prints the new password, without the save button.
    n().CB_Neues_PasswortClick(n().CB_Neues_Passwort);
    ASSERT_EQ(overlayPanel(), n().Rect_Nutzer_Drucken);
    // The new password is taken from the last line of the sheet, so the check below proves that
    // the printed password is the one the server accepts.
    const QString neu = memo("Memo_info").section(u'\n', -1);
    EXPECT_NE(neu, alt);
    EXPECT_EQ(servernutzer({alt, neu}).value(QStringLiteral("Bernd Kasse")), QStringLiteral("1|") + neu);

    // On a new user the button only explains.
    n().CB_Nutzer_Online_Neuer_NutzerClick(nullptr);
    n().CB_Neues_PasswortClick(n().CB_Neues_Passwort);
    EXPECT_TRUE(letzteMeldung().startsWith(QStringLiteral("Bei der Neuanlage eines Nutzers kann diese Funktion nicht")));
}

TEST_F(Nutzerverwaltung, LoeschenFragtUndDerAdministratorBleibt)
{
    adminAnmelden();
    nutzerAnlegen(QStringLiteral("Carla Beitrag"), 0);
    n().CB_Druckvorschau_beendenClick(nullptr);
    nutzerAnlegen(QStringLiteral("Dieter Prüfer"), 1);
    n().CB_Druckvorschau_beendenClick(nullptr);

    markieren(QStringLiteral("Administrator"));
    n().CB_Nutzer_Online_Nutzer_loeschenClick(nullptr);
    EXPECT_TRUE(letzteMeldung().startsWith(QStringLiteral("Der Nutzer \"Administrator\" kann nicht gelöscht werden.")));

    // The answer for the next question has to be set before the click, since the handler asks
    // while it runs.
    env->messages().answers = {QMessageBox::No};
    markieren(QStringLiteral("Carla Beitrag"));
    n().CB_Nutzer_Online_Nutzer_loeschenClick(nullptr);
    EXPECT_EQ(env->messages().questions.back().text, QStringLiteral("Möchten Sie den Nutzer \"Carla Beitrag\" löschen?"));
    // The administrator and the two users created above: after a No nothing is gone.
    EXPECT_EQ(servernutzer().size(), 3);

    env->messages().answers = {QMessageBox::Yes};
    // Carla's row is still selected, as the refused deletion did not touch the list, so it need
    // not be marked again.
    n().CB_Nutzer_Online_Nutzer_loeschenClick(nullptr);
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Der Nutzer wurde erfolgreich gelöscht."));
    EXPECT_EQ(servernutzer().keys(), (QStringList{QStringLiteral("Administrator"), QStringLiteral("Dieter Prüfer")}));
    EXPECT_EQ(liste().size(), 2);
    // A deletion that works must not ask for the end of the program; the next test expects the
    // opposite after a failure.
    EXPECT_FALSE(codes.contains(100));
}

// A trigger in the database makes the server refuse the deletion, so the program meets a real
// error from the server and not a simulated one.
TEST_F(Nutzerverwaltung, EinLoeschenDasDerServerAblehntBeendetDasProgrammOhneErfolgsmeldung)
{
    adminAnmelden();
    nutzerAnlegen(QStringLiteral("Frieda Kasse"), 0);
    n().CB_Druckvorschau_beendenClick(nullptr);
    auto db = server.verbinden();
    // The club number makes the name unique, so runs for other clubs on the same server do not
    // collide over it.
    const QString name = QStringLiteral("kvr_test_loeschen_%1").arg(verein);
    // Raises the error only for rows of this club. For other clubs it returns the old row, which
    // lets their deletion go on, as the trigger sits on the table they all share.
    db->ausfuehren(QStringLiteral("create function %1() returns trigger language plpgsql as $f$ begin if "
                                  "old.vereinsnummer = %2 then raise exception 'verweigert'; end if; return old; end $f$")
                       .arg(name)
                       .arg(verein));
    // A single arg() is enough: it replaces every %1, here the name of the trigger and of its
    // function.
    db->ausfuehren(QStringLiteral("create trigger %1 before delete on online_nutzer_xq for each row execute function "
                                  "%1()")
                       .arg(name));
    env->messages().answers = {QMessageBox::Yes};
    markieren(QStringLiteral("Frieda Kasse"));
    n().CB_Nutzer_Online_Nutzer_loeschenClick(nullptr);
    // Removed before the checks, and with no ASSERT since the creation that could leave the test
    // early and the trigger in the table. The trigger goes first, because PostgreSQL does not drop
    // a function a trigger still depends on.
    db->ausfuehren(QStringLiteral("drop trigger %1 on online_nutzer_xq").arg(name));
    db->ausfuehren(QStringLiteral("drop function %1()").arg(name));
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Das Programm wird geschlossen, da ein Fehler aufgetreten ist."));
    EXPECT_FALSE(env->messages().messagesShown.contains(QStringLiteral("Der Nutzer wurde erfolgreich gelöscht.")));
    EXPECT_TRUE(codes.contains(100));
    // The club is closed as well, not only the end of the program requested.
    EXPECT_EQ(AktVereinsstammID, 0);
    EXPECT_TRUE(servernutzer().contains(QStringLiteral("Frieda Kasse")));
}

// The password field has to be emptied too, so the wrong entry is not left standing for the next
// attempt.
TEST_F(Nutzerverwaltung, EinFalschesAdministratorpasswortFuehrtZumStart)
{
    adminAnmelden(QStringLiteral("falsch"));
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Der Nutzername oder das Passwort ist nicht korrekt."));
    EXPECT_NE(overlayPanel(), n().Rect_Nutzer_bearbeiten_online);
    EXPECT_TRUE(n().Edit_admin->text().isEmpty());
}

TEST_F(Nutzerverwaltung, DasEigenePasswortFolgtDenRegeln)
{
    adminAnmelden();
    const QString alt = nutzerAnlegen(QStringLiteral("Erika Mustermann"), 0);
    // Opens the panel anew for each attempt and fills all three fields, so nothing of the previous
    // attempt takes part in the next.
    const auto aendern = [this](const QString& name, const QString& bisher, const QString& neu) {
        n().CB_Auswahl_Nutzer_EigenClick(nullptr);
        n().Edit_Nutzer_Pass_Nutzer->setText(name);
        n().Edit_Nutzer_Pass_PassAlt->setText(bisher);
        n().Edit_Nutzer_Pass_PassNeu->setText(neu);
        n().CornerButton_Nutzer_Pass_OKClick(nullptr);
    };
    n().CB_Auswahl_Nutzer_EigenClick(nullptr);
    bild("nutzer_eigenes_passwort");
    aendern(QStringLiteral("Erika Mustermann"), alt, QStringLiteral("kurz"));
    EXPECT_TRUE(letzteMeldung().startsWith(QStringLiteral("Das Passwort muss mindestens 10 Zeichen haben.")));
    // A name of blanks and tabs alone counts as no name.
    for (const char* ohneNamen : {"", " \t "}) {
        aendern(QString::fromUtf8(ohneNamen), alt, QStringLiteral("Neues-Passwort7"));
        EXPECT_EQ(letzteMeldung(), QStringLiteral("Bitte geben Sie einen gültigen Nutzername ein.")) << ohneNamen;
    }
    aendern(QStringLiteral("Erika Mustermann"), QString(), QStringLiteral("Neues-Passwort7"));
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Bitte geben Sie das bisherige Anwendungspasswort ein."));
    aendern(QStringLiteral("Erika Mustermann"), QStringLiteral("geraten"), QStringLiteral("Neues-Passwort7"));
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Der Nutzername oder das Passwort ist nicht korrekt."));
    // After all the refusals the row still holds the generated password with right 2.
    EXPECT_EQ(servernutzer({alt}).value(QStringLiteral("Erika Mustermann")), QStringLiteral("2|") + alt);

    // The name typed with blanks around it names the stored user too.
    QString bisher = alt;
    // The second round logs in with the password the first one set, which is why bisher is carried
    // along. It shows that the change really took effect, besides the blanks around the name.
    for (const auto& [name, neu] : {std::pair{"Erika Mustermann", "Neues-Passwort7"},
                                    std::pair{"  Erika Mustermann\t", "Zweites-Passwort8"}}) {
        SCOPED_TRACE(name);
        aendern(QString::fromUtf8(name), bisher, QString::fromUtf8(neu));
        EXPECT_EQ(letzteMeldung(), QStringLiteral("Das Passwort wurde erfolgreich geändert."));
        // Both passwords are offered: had the change not reached the row, the old one would appear
        // here. The administrator's is not offered, so that row reads "(Hash)". Comparing the
        // whole map also rules out a second row with the blanks in its name.
        EXPECT_EQ(servernutzer({bisher, QString::fromUtf8(neu)}),
                  (QMap<QString, QString>{{QStringLiteral("Administrator"), QStringLiteral("3|(Hash)")},
                                          {QStringLiteral("Erika Mustermann"), QStringLiteral("2|") + neu}}));
        EXPECT_TRUE(n().Edit_Nutzer_Pass_PassNeu->text().isEmpty());
        bisher = QString::fromUtf8(neu);
    }
}

// OK clicked with the mouse: after a message that refuses a name or a
// password the cursor is in that field with its text selected.
TEST_F(Nutzerverwaltung, NachEinerAbgelehntenEingabeStehtDerCursorImFeld)
{
    adminAnmelden();
    nutzerAnlegen(QStringLiteral("Anna"), 1);
    n().CB_Druckvorschau_beendenClick(nullptr);
    ASSERT_EQ(overlayPanel(), n().Rect_Nutz_Uebersicht_online);
    const struct {
        const char* name;
        QString meldung;
    } namen[] = {
        {"Ann", QStringLiteral("Der eingegebene Nutzer ist ungültig. Der Nutzer muss aus mindestens 4 Zeichen "
                               "bestehen.")},
        {"Anna", QStringLiteral("Dieser Nutzername ist bereits vergeben, bitte wählen Sie einen anderen Nutzername "
                                "aus.")},
        {" ANNA ", similarUserNameText(QStringLiteral("Anna"))},
    };
    for (const auto& f : namen) {
        SCOPED_TRACE(f.name);
        // Only the first round starts from the overview; after a refusal the panel is still open
        // and its button is not needed.
        if (overlayPanel() == n().Rect_Nutz_Uebersicht_online)
            alsNutzer::klicken(n().CB_Nutzer_Online_Neuer_Nutzer);
        n().Edit_Online_Name->clear();
        alsNutzer::tippen(n().Edit_Online_Name, QString::fromUtf8(f.name));
        alsNutzer::klicken(n().CB_Nutzeranlegen_speichern);
        EXPECT_EQ(letzteMeldung(), f.meldung);
        EXPECT_TRUE(fokusImFeld(n().Edit_Online_Name));
    }
    EXPECT_EQ(servernutzer().keys(), (QStringList{QStringLiteral("Administrator"), QStringLiteral("Anna")}));

    // The own password: the field each message names.
    const struct {
        const char* name;
        const char* bisher;
        const char* neu;
        const char* meldung; // its beginning
        // A pointer to the member, so the table names the field without holding a widget;
        // n().*f.feld finds it in the frame when the check runs.
        TEdit* TFrame_Sys_Nutzer::*feld;
    } passwort[] = {
        {"Anna", "alt", "kurz", "Das Passwort muss mindestens 10 Zeichen haben.",
         &TFrame_Sys_Nutzer::Edit_Nutzer_Pass_PassNeu},
        {"", "alt", "Neues-Passwort7", "Bitte geben Sie einen gültigen Nutzername ein.",
         &TFrame_Sys_Nutzer::Edit_Nutzer_Pass_Nutzer},
        {"Anna", "", "Neues-Passwort7", "Bitte geben Sie das bisherige Anwendungspasswort ein.",
         &TFrame_Sys_Nutzer::Edit_Nutzer_Pass_PassAlt},
    };
    // In the first entry the old password "alt" is wrong as well, yet the message is about the new
    // one: the rules are checked before the login.
    for (const auto& f : passwort) {
        SCOPED_TRACE(f.meldung);
        n().CB_Auswahl_Nutzer_EigenClick(nullptr);
        for (const auto& [feld, text] : {std::pair{n().Edit_Nutzer_Pass_Nutzer, f.name},
                                         std::pair{n().Edit_Nutzer_Pass_PassAlt, f.bisher},
                                         std::pair{n().Edit_Nutzer_Pass_PassNeu, f.neu}}) {
            // Typing adds to what is there, so each field is emptied first. An empty text in the
            // table means that the field is left blank.
            feld->clear();
            if (*text)
                alsNutzer::tippen(feld, QString::fromUtf8(text));
        }
        alsNutzer::klicken(n().CornerButton_Nutzer_Pass_OK);
        EXPECT_TRUE(letzteMeldung().startsWith(QString::fromUtf8(f.meldung))) << letzteMeldung().toStdString();
        EXPECT_TRUE(fokusImFeld(n().*f.feld));
    }
}

// Goes below the panels and sends the program's own table to the server, so the trimming is tested
// where the panels' checks play no part.
TEST_F(Nutzerverwaltung, EinNameMitLeerzeichenVonEinemAelterenProgrammMeintDenGespeichertenNutzer)
{
    adminAnmelden();
    nutzerAnlegen(QStringLiteral("Anna Kasse"), 0);
    MemTable& m = Form_Sys_Update_Anmeld->mtonline_nutzer_xq;
    const QString ks1 = QStringLiteral("KVR_KS1");
    const QString auswahl = QStringLiteral("Select * from online_nutzer_xq where vereinsnummer = ") + nummer;

    // Read with blanks around the name, as the program read it earlier.
    m.close();
    m.setSql(auswahl + QStringLiteral(" and nutzer = '  Anna Kasse '"));
    ASSERT_TRUE(DServer->apiGetDataMT(m, ks1, false));
    ASSERT_EQ(m.recordCount(), 1);
    m.first();
    EXPECT_EQ(m.text(QStringLiteral("nutzer")), QStringLiteral("Anna Kasse"));

    // Written with them, new or changed: stored without.
    m.close();
    // No user is called just "Bernd", so the result is empty. It still brings the columns that the
    // appended row needs.
    m.setSql(auswahl + QStringLiteral(" and nutzer = 'Bernd'"));
    ASSERT_TRUE(DServer->apiGetDataMT(m, ks1, false));
    m.append();
    m.setValue(QStringLiteral("vereinsnummer"), verein);
    m.setValue(QStringLiteral("nutzer"), QStringLiteral(" Bernd Beitrag\t"));
    m.setValue(QStringLiteral("passwort"), QString());
    m.setValue(QStringLiteral("lesen_schreiben_admin"), qint64(1));
    m.post();
    // post() only completes the row in the local table; this call sends it to the server.
    ASSERT_TRUE(DServer->apiPostDataMT(m, ks1, QString(), false));
    m.close();
    m.setSql(auswahl + QStringLiteral(" and nutzer = 'Anna Kasse'"));
    ASSERT_TRUE(DServer->apiGetDataMT(m, ks1, false));
    m.first();
    m.edit();
    // Only blanks are added at the end, so the stored name must come out unchanged and not as a
    // further user.
    m.setValue(QStringLiteral("nutzer"), QStringLiteral("Anna Kasse  "));
    m.post();
    ASSERT_TRUE(DServer->apiPostDataMT(m, ks1, QString(), false));
    m.close();
    EXPECT_EQ(servernutzer().keys(), (QStringList{QStringLiteral("Administrator"), QStringLiteral("Anna Kasse"),
                                                  QStringLiteral("Bernd Beitrag")}));
}

// A name pasted from a document brings a non-breaking or another space
// along that nobody sees: the server keeps the name without it, the access
// sheet prints the name as kept, and that name logs in.
TEST_F(Nutzerverwaltung, EinNameMitUnsichtbaremLeerzeichenWirdOhneGespeichertGedrucktUndMeldetSichAn)
{
    adminAnmelden();
    // Covers a non-breaking, figure, narrow and ideographic space and a line separator at the
    // ends. The non-breaking space inside "Carla Prüfer" stays, since only the ends are trimmed.
    const struct {
        const char* eingabe;
        const char* gespeichert;
    } faelle[] = {
        {"Anna Kasse\u00a0", "Anna Kasse"},
        {"\u00a0Bernd Beitrag", "Bernd Beitrag"},
        {"\u2007Carla\u00a0Prüfer\u202f", "Carla\u00a0Prüfer"},
        {"\u3000Dora Kasse\u2028", "Dora Kasse"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        const QString gespeichert = QString::fromUtf8(f.gespeichert);
        // From the second round on the previous sheet is still open. Closing it leads back to the
        // overview, from which nutzerAnlegen() opens the new-user panel.
        if (overlayPanel() == n().Rect_Nutzer_Drucken)
            n().CB_Druckvorschau_beendenClick(nullptr);
        const QString passwort = nutzerAnlegen(QString::fromUtf8(f.eingabe), 0);
        ASSERT_EQ(overlayPanel(), n().Rect_Nutzer_Drucken) << letzteMeldung().toStdString();
        EXPECT_EQ(servernutzer({passwort}).value(gespeichert), QStringLiteral("2|") + passwort);
        // number, key, name, password
        const QString gedruckt = memo("Memo_info").split(u'\n').value(5);
        EXPECT_EQ(gedruckt, gespeichert);
        // Both forms must log in: the name as printed on the sheet and the name as it was pasted
        // with its invisible spaces.
        for (const QString& name : {gedruckt, QString::fromUtf8(f.eingabe)}) {
            // Starts every login without earlier failed attempts and without a current user, so
            // the name found afterwards can only come from this login.
            FehlversuchePasswort = 0;
            AktNutzer.clear();
            EXPECT_TRUE(n().PaPruef_Server(nummer, name, passwort, QString())) << letzteMeldung().toStdString();
            EXPECT_EQ(AktNutzer, gespeichert);
            EXPECT_EQ(NurLesen, UserRightWrite);
        }
    }
    n().CB_Druckvorschau_beendenClick(nullptr);
    EXPECT_EQ(liste(), (QStringList{QStringLiteral("Administrator|Nutzer verwalten"),
                                    QStringLiteral("Anna Kasse|Vollzugriff (schreiben)"),
                                    QStringLiteral("Bernd Beitrag|Vollzugriff (schreiben)"),
                                    QStringLiteral("Carla\u00a0Prüfer|Vollzugriff (schreiben)"),
                                    QStringLiteral("Dora Kasse|Vollzugriff (schreiben)")}));
}

// The lock belongs to a user name and a workstation. The test plays several holders by changing
// AktNutzer and the workstation file before it sets, releases or checks the lock.
TEST_F(Nutzerverwaltung, DasZuruecksetzenDerSchreibrechte)
{
    auto& f = *Form_Sys_Update_Anmeld;
    // Nobody holds the lock: only the message.
    n().CB_Nutzer_Online_Nutzer_Schreib_zurueckClick(nullptr);
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Es ist aktuell kein Nutzer mit Schreibrechten am Server angemeldet."));
    EXPECT_NE(overlayPanel(), n().Rect_Schreibrechte_Zuruecksetzen);

    // This very workstation's own user holds it: shown as a holder all the same.
    AktNutzer = QStringLiteral("Kassenwart");
    ASSERT_EQ(f.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
    n().CB_Nutzer_Online_Nutzer_Schreib_zurueckClick(nullptr);
    ASSERT_EQ(overlayPanel(), n().Rect_Schreibrechte_Zuruecksetzen);
    bild("nutzer_schreibrechte_zuruecksetzen");
    EXPECT_EQ(n().Text_Auswahl_Nutzerzurueck_Nutzer->text(), QStringLiteral("Kassenwart"));
    EXPECT_EQ(n().Text_Auswahl_Nutzerzurueck_PC->text(), QStringLiteral("Arbeitsplatz A"));
    // "Kassenwart" has ten characters, so a length of sixteen shows that the click put another
    // value into AktNutzer. The own lock then no longer carries the current name. For the same
    // reason the test sets AktNutzer again before the lock calls that follow.
    EXPECT_EQ(AktNutzer.size(), 16);

    // The lock changes hands meanwhile: nothing is reset, the program ends.
    AktNutzer = QStringLiteral("Kassenwart");
    // Released under the name and workstation that set it; only then does the second user take it
    // from workstation B. The open panel still shows Kassenwart.
    ASSERT_EQ(f.ServerBlockierungFreigeben(nummer), QStringLiteral("in Ordnung"));
    arbeitsplatz(QStringLiteral("Arbeitsplatz B"));
    AktNutzer = QStringLiteral("Kassiererin");
    ASSERT_EQ(f.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
    arbeitsplatz(QStringLiteral("Arbeitsplatz A"));
    // The right password, so the refusal can only come from the changed holder.
    n().Edit_admin_zurueck->setText(kAdmin);
    n().CB_OK_Schreibrechte_ZurueckClick(nullptr);
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Bei der Verarbeitung ist ein Fehler aufgetreten. Das Programm wird nun "
                                             "geschlossen."));
    EXPECT_TRUE(codes.contains(100));
    // A name that holds no lock, so the check reports the holder as another user. The answer is
    // separated by tabs, with the holder's name after the first one.
    AktNutzer = QStringLiteral("Jemand");
    EXPECT_TRUE(f.ServerBlockierungPruefen(nummer).startsWith(QStringLiteral("Anderer Nutzer: \tKassiererin\t")));

    // Opened again: a wrong administrator password resets nothing, the right one does.
    codes.clear();
    n().CB_Nutzer_Online_Nutzer_Schreib_zurueckClick(nullptr);
    ASSERT_EQ(overlayPanel(), n().Rect_Schreibrechte_Zuruecksetzen);
    n().Edit_admin_zurueck->setText(QStringLiteral("falsch"));
    n().CB_OK_Schreibrechte_ZurueckClick(nullptr);
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Der Nutzername oder das Passwort ist nicht korrekt."));
    AktNutzer = QStringLiteral("Jemand");
    // The wrong password left the lock in place, still held by another user.
    EXPECT_TRUE(f.ServerBlockierungPruefen(nummer).startsWith(QStringLiteral("Anderer Nutzer: ")));

    n().CB_Nutzer_Online_Nutzer_Schreib_zurueckClick(nullptr);
    n().Edit_admin_zurueck->setText(kAdmin);
    n().CB_OK_Schreibrechte_ZurueckClick(nullptr);
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Die Schreibrechte wurden erfolgreich zurückgesetzt.\r\rDas Programm "
                                             "wird nun beendet. Bitte starten Sie es danach erneut."));
    EXPECT_TRUE(codes.contains(100));
    AktNutzer = QStringLiteral("Jemand");
    EXPECT_EQ(f.ServerBlockierungPruefen(nummer), QStringLiteral("Kein Nutzer eingetragen"));
}

TEST_F(Nutzerverwaltung, DieZugangsblaetterTragenIhreMemos)
{
    for (const char* name : {"Nutzer_Admin_V", "Nutzer_Admin_E", "Nutzer_Zugang_V", "Nutzer_Zugang_E"}) {
        // A new Report for every template, so an object of the one before cannot be found by
        // mistake.
        Report r;
        ASSERT_TRUE(r.loadFromFile(Datenpfad + QStringLiteral("Reports/") + QString::fromLatin1(name)
                                   + QStringLiteral(".fr3")))
            << name;
        // The sheets are filled through the names of these two objects, so a template without one
        // of them would lose that part of the print.
        EXPECT_NE(r.findObject(QStringLiteral("Memo_info")), nullptr) << name;
        EXPECT_NE(r.findObject(QStringLiteral("Memo_info_mandant")), nullptr) << name;
    }
    // The template is chosen by the user name: the administrator has one of his own, another name
    // such as Anna gets the general one.
    EXPECT_EQ(ZugangsblattVorlage(QStringLiteral("Administrator")), QStringLiteral("Nutzer_Admin_V.fr3"));
    EXPECT_EQ(ZugangsblattVorlage(QStringLiteral("Anna")), QStringLiteral("Nutzer_Zugang_V.fr3"));
}

} // namespace
