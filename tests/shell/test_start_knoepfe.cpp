// The other ways from the start screen: the user administration, a new
// club, help, remote support and the end.

#include "test_start_fixture.h"

#include "platform/Settings.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Hilfe.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_Verein_anlegen.h"

#include <QDir>
#include <QFile>

namespace {

// Two clubs, one with a user and one still without. The row of the club with the user is marked,
// so a test that wants the other one has to call listeZeigen again.
class StartKnoepfeTest : public AnmeldungTest {
protected:
    // The base comes first because the rows are written through its database, and the list is
    // filled last because it is read from those rows. One test below calls this again to get a
    // fresh program.
    void SetUp() override
    {
        AnmeldungTest::SetUp();
        vereinAnlegen(47110, QStringLiteral("TSV Musterstadt"));
        vereinAnlegen(81500, QStringLiteral("Chor Harmonie"));
        nutzerAnlegen(47110, QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
        listeZeigen(47110);
    }
};

} // namespace

// Runs refused attempts through the button and the text in turn, then two accepted ones, and
// checks the message, the failure count and the panel after each.
TEST_F(StartKnoepfeTest, TheUsersOfALocalClubAreManagedOnlyAfterOneOfThemLoggedIn)
{
    TestServer server;
    // With this status the club counts as local, so name and password are checked against the
    // local users.
    server.status = QStringLiteral("Ok offline");
    serverVerwenden(server);
    TFrame_Sys_Nutzer* n = Frame_Sys_Nutzer;
    const QString zuerst =
        QStringLiteral("Bitte melden Sie sich zuerst mit Name und Passwort eines Nutzers dieses Mandanten an.");
    // A failed check gives its own reason first and then the same request to log in that an empty
    // name gets.
    const QString falsch = QStringLiteral("Der Nutzername oder das Passwort ist nicht korrekt.\r\r") + zuerst;

    // Both ways in refuse alike, say why, and count each failed check.
    struct Fall {
        const char* name;
        const char* passwort;
        bool ueberText;
        QString meldung;
        // The running count after the case, not the change: the cases build on each other and
        // cannot be reordered freely.
        int fehlversuche;
    };
    // Only a typed name that fails the check counts. The count runs 0, 0, 1, 2, 3, 4 and stays at
    // 4 for the blank name, one short of the limit that the next test reaches.
    const Fall faelle[] = {
        {"", "", false, zuerst, 0},
        {"", "geheim-123", true, zuerst, 0},
        {"Erika Kasse", "falsch", false, falsch, 1},
        {"Erika Kasse", "", true, falsch, 2},
        {"Max Mustermann", "geheim-123", false, falsch, 3},
        {"erika kasse", "geheim-123", true, falsch, 4},
        // blanks alone are no name
        {" \t ", "geheim-123", false, zuerst, 4},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.name) + "/" + f.passwort);
        env->messages().texts.clear();
        Frame_Sys_Start->Edit_Start_Benutzername->setText(QString::fromUtf8(f.name));
        Frame_Sys_Start->Edit_Start_Anwednungspasswort->setText(QString::fromUtf8(f.passwort));
        if (f.ueberText)
            Frame_Sys_Start->Text_Passwort_aendern->onClick();
        else
            Frame_Sys_Start->CornerButton_Start_Passwort->click();
        EXPECT_EQ(env->messages().texts, QStringList{f.meldung});
        EXPECT_EQ(FehlversuchePasswort, f.fehlversuche);
        // A refusal must not leave the panel with the users open.
        EXPECT_NE(overlayPanel(), n->Rect_Nutzerbearbeiten_offline);
    }

    // The name typed with blanks around it names the same user.
    for (const char* name : {"  Erika Kasse\t", "Erika Kasse"}) {
        SCOPED_TRACE(name);
        // Puts away the panel of the round before; otherwise the check at the end of the round
        // could pass on the old one.
        RechteckSignalSenden(nullptr, 1.0);
        env->messages().texts.clear();
        // Set by hand because the first round already brings the count to 0, and the second would
        // then show nothing about the reset.
        FehlversuchePasswort = 4;
        Frame_Sys_Start->Edit_Start_Benutzername->setText(QString::fromUtf8(name));
        Frame_Sys_Start->Edit_Start_Anwednungspasswort->setText(QStringLiteral("geheim-123"));
        Frame_Sys_Start->CornerButton_Start_Passwort->click();
        EXPECT_TRUE(env->messages().texts.isEmpty());
        EXPECT_EQ(FehlversuchePasswort, 0);
        EXPECT_EQ(overlayPanel(), n->Rect_Nutzerbearbeiten_offline);
    }
    EXPECT_EQ(NutzerModus, QStringLiteral("Nutzer_ändern"));
    EXPECT_EQ(NutzerVereinsnummer, QStringLiteral("47110"));
    EXPECT_EQ(NutzerVereinsname, QStringLiteral("TSV Musterstadt"));
    EXPECT_EQ(n->StringGrid_Nutzer_Offline->rowCount(), 1);
    EXPECT_EQ(n->StringGrid_Nutzer_Offline->cells(0, 0), QStringLiteral("Erika Kasse"));

    // the text "Anwendungspasswort ändern" leads to the same place for a local club
    RechteckSignalSenden(nullptr, 1.0);
    // Nothing is typed anew; the text is reached here by calling its handler with the text itself
    // as sender.
    Frame_Sys_Start->Text_Passwort_aendernClick(Frame_Sys_Start->Text_Passwort_aendern);
    EXPECT_EQ(overlayPanel(), n->Rect_Nutzerbearbeiten_offline);
}

// Both places share one count: 3 failures here and 2 at the login make 5, and the program still
// runs. The press after that ends it, although the password is now the right one.
TEST_F(StartKnoepfeTest, FailedChecksOfTheUserAdministrationReachTheLoginLimit)
{
    TestServer server;
    server.status = QStringLiteral("Ok offline");
    serverVerwenden(server);
    Frame_Sys_Start->Edit_Start_Benutzername->setText(QStringLiteral("Erika Kasse"));
    Frame_Sys_Start->Edit_Start_Anwednungspasswort->setText(QStringLiteral("falsch"));
    // three at the user administration, two at the login
    for (int i = 0; i < 3; ++i)
        Frame_Sys_Start->CornerButton_Start_Passwort->click();
    for (int i = 0; i < 2; ++i)
        anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("falsch"));
    EXPECT_EQ(FehlversuchePasswort, 5);
    EXPECT_FALSE(programmBeendet());
    // Drops the messages of the five failures, so that the closing message is compared alone.
    env->messages().texts.clear();
    Frame_Sys_Start->Edit_Start_Anwednungspasswort->setText(QStringLiteral("geheim-123"));
    Frame_Sys_Start->CornerButton_Start_Passwort->click();
    EXPECT_TRUE(programmBeendet());
    // This text differs from the one the login shows at the same limit.
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Das Programm wird beendet, da das Passwort mehrmals falsch eingegeben wurde.")});
    EXPECT_NE(overlayPanel(), Frame_Sys_Nutzer->Rect_Nutzerbearbeiten_offline);
}

TEST_F(StartKnoepfeTest, WithoutAnyClubTheUserAdministrationSaysThereIsNoneYet)
{
    // The fixture has already created clubs, so all three tables are emptied and the list is
    // filled again to show none.
    env->db().exec(QStringLiteral("delete from vereinsstamm"));
    env->db().exec(QStringLiteral("delete from nutzer"));
    env->db().exec(QStringLiteral("delete from vereine"));
    listeZeigen();
    TestServer server;
    serverVerwenden(server);
    const QString keiner = QStringLiteral("Es ist noch kein Mandant im Programm angelegt.\r\rBitte legen Sie zuerst "
                                          "über den Button \"Neuen Mandanten registrieren\" einen Mandanten an.");
    Frame_Sys_Start->Text_Passwort_aendern->onClick();
    Frame_Sys_Start->CornerButton_Start_Passwort->click();
    // One message for each of the two ways in, and no server call for either.
    EXPECT_EQ(env->messages().texts, (QStringList{keiner, keiner}));
    EXPECT_TRUE(server.aufrufe.isEmpty());
    EXPECT_NE(overlayPanel(), Frame_Sys_Nutzer->Rect_Nutzerbearbeiten_offline);
}

TEST_F(StartKnoepfeTest, AClubWithoutUsersOpensForItsFirstUser)
{
    // 81500 has no user who could log in, so the panel opens with an empty name and without a
    // message. The list of users is disabled as long as there is nobody in it.
    listeZeigen(81500);
    Frame_Sys_Start->Edit_Start_Benutzername->clear();
    Frame_Sys_Start->CornerButton_Start_Passwort->click();
    TFrame_Sys_Nutzer* n = Frame_Sys_Nutzer;
    EXPECT_EQ(overlayPanel(), n->Rect_Nutzerbearbeiten_offline);
    EXPECT_TRUE(env->messages().texts.isEmpty());
    EXPECT_FALSE(n->Rectangle_Benutzerverwaltung_Offline_OK->isHidden());
    EXPECT_FALSE(n->StringGrid_Nutzer_Offline->isEnabled());
    EXPECT_EQ(NutzerVereinsnummer, QStringLiteral("81500"));
}

// The status alone decides here: online leads to a server panel, which one depending on button or
// text, and the other three statuses say why and close the program. No name or password is typed
// in these cases.
TEST_F(StartKnoepfeTest, TheUserButtonByTheServerStatusOfTheClub)
{
    struct Fall {
        const char* status;
        bool ueberText;
        const char* panel; // panels are reparented into the overlay: named
        QStringList meldungen;
        bool beendet;
    };
    TFrame_Sys_Nutzer* n = Frame_Sys_Nutzer;
    const Fall faelle[] = {
        {"Ok online", false, "Rect_Nutzer_Vorauswahl", {}, false},
        {"Ok online", true, "Rect_Anw_pass_aender", {}, false},
        {"keine Verbindung online", false, nullptr,
         {noServerConnectionText()
          + QStringLiteral("\r\rDie Nutzer dieses Mandanten werden auf dem Server verwaltet. Das Programm wird nun "
                           "geschlossen.")},
         true},
        {"Fehler", false, nullptr, {QStringLiteral("Das Programm wird geschlossen.")}, true},
        {"Programm schließen", false, nullptr, {QStringLiteral("Das Programm wird geschlossen.")}, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.status) + (f.ueberText ? " (Text)" : ""));
        // The first case uses the program the fixture has started. Later ones need a new one, as a
        // case may have closed the old. The codes live in the test object and would otherwise
        // still hold the 100 of an earlier case, and n would point to a frame that is freed.
        if (&f != faelle) {
            forms.free();
            env.reset();
            codes.clear();
            SetUp();
            n = Frame_Sys_Nutzer;
        }
        // Installed after SetUp, which puts the real server back.
        TestServer server;
        server.status = QString::fromUtf8(f.status);
        serverVerwenden(server);
        // Filled beforehand, so that empty fields afterwards show that opening the panel cleared
        // them.
        n->Edit_Nutzer_Pass_Nutzer->setText(QStringLiteral("alt"));
        n->Edit_Nutzer_Pass_PassAlt->setText(QStringLiteral("alt"));
        n->Edit_Nutzer_Pass_PassNeu->setText(QStringLiteral("alt"));
        if (f.ueberText)
            Frame_Sys_Start->Text_Passwort_aendern->onClick();
        else
            Frame_Sys_Start->CornerButton_Start_Passwort->click();
        EXPECT_EQ(env->messages().texts, f.meldungen);
        EXPECT_EQ(programmBeendet(), f.beendet);
        if (f.panel) {
            ASSERT_NE(overlayPanel(), nullptr);
            EXPECT_EQ(overlayPanel()->objectName(), QString::fromLatin1(f.panel));
            EXPECT_EQ(NutzerVereinsnummer, QStringLiteral("47110"));
            EXPECT_EQ(NutzerVereinsname, QStringLiteral("TSV Musterstadt"));
        }
        // The text leads to the password change with its three fields emptied; the button leads to
        // the selection panel, which names the club by number and name.
        if (f.ueberText) {
            EXPECT_TRUE(Frame_Sys_Nutzer->Edit_Nutzer_Pass_Nutzer->text().isEmpty());
            EXPECT_TRUE(Frame_Sys_Nutzer->Edit_Nutzer_Pass_PassAlt->text().isEmpty());
            EXPECT_TRUE(Frame_Sys_Nutzer->Edit_Nutzer_Pass_PassNeu->text().isEmpty());
        } else if (f.panel) {
            EXPECT_EQ(Frame_Sys_Nutzer->Text_Vorauswahl_Verein->text(), QStringLiteral("Mandant: \n47110 TSV Musterstadt"));
        }
    }
}

// No TestServer is installed, so the real server calls are in place with no server set up. The
// sheet then opens directly, with the user set to the system's own name for a new club.
TEST_F(StartKnoepfeTest, ANewClubWithoutServerOpensTheClubSheetAsALocalClub)
{
    Frame_Sys_Start->CornerButton_Start_Neuen_Verein->click();
    EXPECT_TRUE(Frame_Sys_Start->isHidden());
    EXPECT_FALSE(Frame_Sys_Verein_anlegen->isHidden());
    EXPECT_EQ(overlayPanel(), Frame_Sys_Verein_anlegen->Rect_Registrierung);
    EXPECT_EQ(AktNutzer, QStringLiteral("System - Neuanlege"));
    EXPECT_EQ(ServerZugangArt, 0);
    // Only the first three codes and the last are fixed; what is posted between them is left open.
    EXPECT_EQ(codes.mid(0, 3), (QList<qint64>{10001, 10000, 10001}));
    EXPECT_EQ(codes.last(), 10000);
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(StartKnoepfeTest, ANewClubWithTheServerStartsWithTheClubNumberSheet)
{
    TestServer server;
    // The field is false by default; set to true, it makes the way start with the club number
    // instead of the sheet for a local club.
    server.erreichbar = true;
    serverVerwenden(server);
    Frame_Sys_Start->CB_NochKeinVerein_NeuenVerein->click();
    // Compared as a whole list, so any further server call at this point would fail the test.
    EXPECT_EQ(server.aufrufe, QStringList{QStringLiteral("ServerVerbindungPruefen")});
    EXPECT_TRUE(Frame_Sys_Start->isHidden());
    EXPECT_FALSE(Frame_Sys_Verein_anlegen->isHidden());
    EXPECT_EQ(overlayPanel(), Frame_Sys_Verein_anlegen->Rect_Registrierung_Kundennummer);
    // The system name of the local way must not be set yet.
    EXPECT_NE(AktNutzer, QStringLiteral("System - Neuanlege"));
}

TEST_F(StartKnoepfeTest, HelpAndTheEnd)
{
    for (TCornerButton* b : {Frame_Sys_Start->CornerButton_Start_Hilfe, Frame_Sys_Start->CB_NochKeinVerein_Hilfe}) {
        // Another tab is chosen first; otherwise the check for the empty tab could pass without
        // the button doing anything.
        Frame_Sys_Hilfe->TabControl_Hilfe->setActiveTab(Frame_Sys_Hilfe->TI_Versionen);
        RechteckSignalSenden(nullptr, 1.0);
        b->click();
        EXPECT_EQ(Frame_Sys_Hilfe->TabControl_Hilfe->activeTab(), Frame_Sys_Hilfe->TI_leer);
        EXPECT_EQ(overlayPanel(), Frame_Sys_Hilfe->Rect_Hilfe);
        EXPECT_NEAR(Form_Master->Rect_Meldung_back->opacity(), 0.99, 1e-6);
    }
    Frame_Sys_Start->CB_Beenden->click();
    // The list holds the 100 alone, which also shows that the two help buttons posted no code.
    EXPECT_EQ(codes, QList<qint64>{100});
    EXPECT_FALSE(Form_Master->isVisible());
}

TEST_F(StartKnoepfeTest, RemoteSupportStartsTheConfiguredProgramOrSaysItIsNotAvailable)
{
    const QString einstellungen = env->dataFolder() + QStringLiteral("KVR_Einstellungen.ini");
    // Writes the settings file from scratch and loads it. A null path leaves the file empty, while
    // a path of blanks still writes the entry, so "not entered" and "entered empty" are two cases.
    // A failed ASSERT leaves only this function, not the test.
    const auto programm = [&](const QString& pfad) {
        QFile f(einstellungen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (!pfad.isNull())
            f.write((QStringLiteral("[Fernwartung]\nProgramm=") + pfad + u'\n').toUtf8());
        f.close();
        // Without loading again the press would still see the program of the case before.
        Settings::load(env->dataFolder());
    };
    const QString gestartet = QStringLiteral("Es wird nun ein Fernwartungstool gestartet. Nachdem das Programm "
                                             "gestartet wurde, erhalten Sie eine Nummer, die Sie der "
                                             "Anwenderhotline auf Anfrage mitteilen sollten.");
    // Messages are compared by their beginnings, as the rest of a failure text is left open. A
    // bare "true" must fail although "/bin/true" in the next case starts: the entry needs a path.
    const struct {
        const char* name;
        QString pfad;
        QStringList anfaenge;
    } faelle[] = {
        {"nichts eingetragen", QString(),
         {QStringLiteral("Die Fernwartung ist auf diesem Betriebssystem nicht verfügbar.")}},
        {"leer eingetragen", QStringLiteral("  "),
         {QStringLiteral("Die Fernwartung ist auf diesem Betriebssystem nicht verfügbar.")}},
        {"fehlt", QStringLiteral("/nicht/vorhanden/fernwartung"),
         {gestartet, QStringLiteral("Das Fernwartungsprogramm \"/nicht/vorhanden/fernwartung\" konnte nicht")}},
        {"ohne Pfad", QStringLiteral("true"),
         {gestartet, QStringLiteral("Das Fernwartungsprogramm \"true\" konnte nicht")}},
        {"vorhanden", QStringLiteral("/bin/true"), {gestartet}},
    };
    // The start screen and the side menu say and do the same.
    for (QAbstractButton* knopf : {static_cast<QAbstractButton*>(Frame_Sys_Start->CB_Fernwartung),
                                   static_cast<QAbstractButton*>(Frame_Menu->SB_Einstellungen)})
        for (const auto& f : faelle) {
            SCOPED_TRACE(knopf->objectName().toStdString() + " " + f.name);
            programm(f.pfad);
            env->messages().texts.clear();
            knopf->click();
            // Stops the test on a different number of messages, because the loop below reads texts
            // by the index of the expected ones.
            ASSERT_EQ(env->messages().texts.size(), f.anfaenge.size()) << env->messages().texts.join(u'|').toStdString();
            for (int i = 0; i < f.anfaenge.size(); ++i)
                EXPECT_TRUE(env->messages().texts[i].startsWith(f.anfaenge[i])) << env->messages().texts[i].toStdString();
            EXPECT_TRUE(env->messages().opened.isEmpty());
        }
}
