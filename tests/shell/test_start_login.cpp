// The login of the start screen against the local users, with the server
// out of reach or answering for a local club.

#include "test_start_fixture.h"

#include "bookkeeping/Unit_Buch_Master.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "platform/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QTest>
#include <functional>

namespace {

const QString Falsch = QStringLiteral("Der Nutzername oder das Passwort ist nicht korrekt.");
const QString KeinName = QStringLiteral("Bitte geben Sie einen gültigen Nutzernamen ein.");
// Shown when the host cannot be found or reached at all; a host that refuses or closes the
// connection gets the other text.
const QString Hinweis = QStringLiteral(
    "Hinweis: Es konnte keine Verbindung zum Server hergestellt werden. Insofern kann nicht geprüft werden, ob eine "
    "aktuellere Version des Programmes vorliegt.\r\rBitte überprüfen Sie Ihre Internetverbindung oder stellen Sie "
    "sicher, dass das Programm von keiner Firewall blockiert wird, damit die Prüfung bei zukünftigen Programmstarts "
    "erfolgen kann.");
// A server whose host refuses the connection is reached: it does not answer.
const QString HinweisServer = QStringLiteral(
    "Hinweis: Es konnte keine Verbindung zum Server hergestellt werden. Der Server antwortet nicht. Möglicherweise "
    "wird er gerade beendet, neu gestartet oder gewartet. Insofern kann nicht geprüft werden, ob eine aktuellere "
    "Version des Programmes vorliegt.");
const QString Administrator = QStringLiteral(
    "Mit dem Nutzernamen Administrator können Sie sich nicht am Programm anmelden.\r\rDie Administratorkennung dient "
    "ausschließlich dazu, die Nutzer im Programm zu verwalten (Button \"Nutzer und Passwörter\").");

// One local club with three users: two names that differ only in capital letters and have
// different passwords, and one user without a password. That makes it visible whether names are
// compared exactly and whether an empty password is taken only where none is stored.
class LokaleAnmeldungTest : public AnmeldungTest {
protected:
    void SetUp() override
    {
        AnmeldungTest::SetUp();
        vereinAnlegen(47110, QStringLiteral("TSV Musterstadt"));
        nutzerAnlegen(47110, QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
        nutzerAnlegen(47110, QStringLiteral("erika kasse"), QStringLiteral("anders"));
        nutzerAnlegen(47110, QStringLiteral("Ohne Passwort"), QString());
        listeZeigen(47110);
    }

    // The save button of the bookkeeping frame stands for the write buttons of the program: it is
    // enabled only when the login gave write access.
    bool schreibknoepfeFrei() const { return Frame_Buch_Master->SB_Buch_Speichern->isEnabled(); }
};

} // namespace

// Every case is one attempt of its own, with count, user, messages, waits, codes and access set
// back before it. A refused attempt must leave no user and no write access behind.
TEST_F(LokaleAnmeldungTest, ALocalUserGetsWriteRightsOnlyWithHisOwnPassword)
{
    struct Fall {
        const char* name;
        const char* passwort;
        bool hinein;
        const char* meldung;
        // The count after this one attempt: 1 for a wrong name or password, 0 for a login and also
        // 0 where no name was given, since nothing was checked then.
        int fehlversuche;
        const char* angemeldet = nullptr; // the stored name, where it differs from the typed one
    };
    const Fall faelle[] = {
        {"Erika Kasse", "geheim-123", true, nullptr, 0},
        {"Erika Kasse", "anders", false, "Der Nutzername oder das Passwort ist nicht korrekt.", 1},
        // names are compared exactly: the user in small letters has a password of her own
        {"erika kasse", "anders", true, nullptr, 0},
        // but blanks at either end do not count, as the name is stored without them
        {"Erika Kasse ", "geheim-123", true, nullptr, 0, "Erika Kasse"},
        {"  Erika Kasse\t", "geheim-123", true, nullptr, 0, "Erika Kasse"},
        {" Erika Kasse", "anders", false, "Der Nutzername oder das Passwort ist nicht korrekt.", 1},
        {"Max Muster", "geheim-123", false, "Der Nutzername oder das Passwort ist nicht korrekt.", 1},
        {"Ohne Passwort", "", true, nullptr, 0},
        {"Ohne Passwort", "irgendwas", false, "Der Nutzername oder das Passwort ist nicht korrekt.", 1},
        {"", "geheim-123", false, "Bitte geben Sie einen gültigen Nutzernamen ein.", 0},
        {"  \t", "geheim-123", false, "Bitte geben Sie einen gültigen Nutzernamen ein.", 0},
    };
    // The first attempt fixes the club for the run. That does no harm here, as all cases belong to
    // the same club.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.name) + " / " + f.passwort);
        FehlversuchePasswort = 0;
        AktNutzer.clear();
        env->messages().texts.clear();
        env->waits.clear();
        codes.clear();
        // 0 is neither the 2 of a login nor the 1 of a refusal, so each case has to set the value
        // itself.
        NurLesen = 0;
        // Without this the panel opened by a successful case would still be there for the next
        // refused one.
        RechteckSignalSenden(nullptr, 1.0);

        anmelden(QString::fromUtf8(f.name), QString::fromUtf8(f.passwort));

        // No server is set up: no notice about one.
        QStringList erwartet;
        if (f.meldung)
            erwartet << QString::fromUtf8(f.meldung);
        EXPECT_EQ(env->messages().texts, erwartet);
        EXPECT_EQ(FehlversuchePasswort, f.fehlversuche);
        // Posted after a login and after a refusal alike.
        EXPECT_EQ(codes.last(), 10700);
        if (f.hinein) {
            EXPECT_EQ(NurLesen, 2);
            EXPECT_EQ(OnlineModus, 2);
            // The stored name counts, not the typed one: "  Erika Kasse" with a tab behind it
            // still gives "Erika Kasse".
            EXPECT_EQ(AktNutzer, QString::fromUtf8(f.angemeldet ? f.angemeldet : f.name));
            EXPECT_EQ(overlayPanel(), Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln);
            EXPECT_TRUE(schreibknoepfeFrei());
            EXPECT_TRUE(env->waits.empty());
        } else {
            EXPECT_EQ(NurLesen, 1);
            EXPECT_TRUE(AktNutzer.isEmpty());
            EXPECT_NE(overlayPanel(), Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln);
            EXPECT_FALSE(schreibknoepfeFrei());
            // a wrong name or password costs two seconds with the busy indication on
            EXPECT_EQ(env->waits, f.fehlversuche ? std::vector<int>{2000} : std::vector<int>{});
        }
    }
}

// Goes through the statuses that lead to a check against the local users, each with blanks on the
// typed name, on the stored name or on both. The user must be known afterwards by the name without
// blanks.
TEST_F(LokaleAnmeldungTest, ANameTypedWithBlanksLogsInAsTheStoredUserOnEveryLocalWay)
{
    // A user saved before names were stored without blanks at either end.
    nutzerAnlegen(47110, QStringLiteral("  Kasse Alt "), QStringLiteral("alt-1"));
    // And one pasted with non-breaking spaces around it, before they counted as blanks.
    nutzerAnlegen(47110, QStringLiteral("\u00a0Kasse Eingefügt\u202f"), QStringLiteral("alt-2"));
    // One server for all cases; only its status changes, and the callbacks read that at the time
    // of the call.
    TestServer server;
    serverVerwenden(server);
    QWidget* jahre = Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln;
    // Access is 2 where the club is local and 1 where it is kept online or already has data on the
    // server. In the last of these the login leads to the panel for the change from offline to
    // online, not to the choice of the year.
    const struct {
        const char* status;
        const char* name;
        const char* passwort;
        const char* angemeldet;
        int nurLesen;
        QWidget* weiter;
    } faelle[] = {
        {"Ok offline", " Erika Kasse\t", "geheim-123", "Erika Kasse", 2, jahre},
        {"keine Verbindung offline", "Erika Kasse  ", "geheim-123", "Erika Kasse", 2, jahre},
        // the local copy of a club kept on the server, read only
        {"keine Verbindung online", "\tErika Kasse ", "geheim-123", "Erika Kasse", 1, jahre},
        {"Offline nach Online Serverdaten vorhanden", "  Erika Kasse", "geheim-123", "Erika Kasse", 1,
         Frame_Sys_Verein_anlegen->Rect_Umst_Offline_Online_mit_Serverdaten},
        {"Ok offline", "Kasse Alt", "alt-1", "Kasse Alt", 2, jahre},
        {"Ok offline", "  Kasse Alt ", "alt-1", "Kasse Alt", 2, jahre},
        // the other blanks count as well: pasted from a document, or typed
        {"Ok offline", "Erika Kasse\u00a0", "geheim-123", "Erika Kasse", 2, jahre},
        {"keine Verbindung offline", "\u2007Erika Kasse\u3000", "geheim-123", "Erika Kasse", 2, jahre},
        {"keine Verbindung online", "\u202fErika Kasse\u00a0", "geheim-123", "Erika Kasse", 1, jahre},
        {"Ok offline", "Kasse Eingefügt", "alt-2", "Kasse Eingefügt", 2, jahre},
        {"Ok offline", "Kasse Eingefügt\u00a0", "alt-2", "Kasse Eingefügt", 2, jahre},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.status) + " / " + f.name);
        server.status = QString::fromUtf8(f.status);
        // Answers the question whether to use the local data, which an online club without
        // connection brings up. Assigned instead of appended, so an answer that a case did not
        // need is not left for a later one.
        env->messages().answers = {QMessageBox::Yes};
        env->messages().messagesShown.clear();
        AktNutzer.clear();
        RechteckSignalSenden(nullptr, 1.0);

        anmelden(QString::fromUtf8(f.name), QString::fromUtf8(f.passwort));

        // A failure prints the messages, as otherwise only the case would be known and not the
        // reason.
        EXPECT_TRUE(env->messages().messagesShown.isEmpty()) << env->messages().messagesShown.join(u' ').toStdString();
        EXPECT_EQ(AktNutzer, QString::fromUtf8(f.angemeldet));
        EXPECT_EQ(NurLesen, f.nurLesen);
        EXPECT_EQ(overlayPanel(), f.weiter);
        EXPECT_EQ(FehlversuchePasswort, 0);
    }
}

// Keeps the real server calls and replaces only the HTTP layer below them. So the whole way is
// covered, from the host in the settings file through the kind of failure to the text the user
// sees.
TEST_F(LokaleAnmeldungTest, TheServerNoticeComesOnlyWithAServerSetUpAndAfterTheLogin)
{
    // Every request fails without an answer: the host refuses the
    // connection (a server that is down), or it cannot be found.
    struct Abweisend : HttpFetcher {
        // Answers at once with the chosen failure and never touches the network; the host is noted
        // to show that somebody asked.
        HttpReply get(const QUrl& url, const Headers&, int) override
        {
            angefragt << url.host();
            HttpReply r;
            r.failure = fehler;
            return r;
        }
        QStringList angefragt;
        HttpFailure fehler = HttpFailure::Refused;
    };
    // Ownership goes to the program with setHttpFetcher, so a plain pointer is kept to change the
    // failure and read the hosts. It is valid until the old fetcher is put back.
    auto abruf = std::make_unique<Abweisend>();
    Abweisend* gefragt = abruf.get();
    std::unique_ptr<HttpFetcher> alt = setHttpFetcher(std::move(abruf));
    // Puts the old fetcher back on leaving the test, also when an ASSERT in the loop returns
    // early; later tests would otherwise run with this one.
    struct Zurueck {
        std::unique_ptr<HttpFetcher>& alt;
        ~Zurueck() { setHttpFetcher(std::move(alt)); }
    } zurueck{alt};

    // An empty host means that no server is set up: no request and no notice. With a host the
    // request goes out even when the password is wrong, but the notice then stays away and only
    // the refusal is shown. HostNotFound and Unreachable give one notice, Refused and Closed the
    // other.
    const struct {
        const char* name;
        const char* host;
        HttpFailure fehler;
        const char* passwort;
        QStringList meldungen;
        bool gefragt;
    } faelle[] = {
        {"no server, wrong password", "", HttpFailure::Refused, "falsch", {Falsch}, false},
        {"no server, right password", "", HttpFailure::Refused, "geheim-123", {}, false},
        {"server out of reach, wrong password", "kvr.test", HttpFailure::HostNotFound, "falsch", {Falsch}, true},
        {"server out of reach, right password", "kvr.test", HttpFailure::HostNotFound, "geheim-123", {Hinweis}, true},
        {"no route to the server", "kvr.test", HttpFailure::Unreachable, "geheim-123", {Hinweis}, true},
        {"server does not answer, right password", "kvr.test", HttpFailure::Refused, "geheim-123", {HinweisServer},
         true},
        {"server closes the connection", "kvr.test", HttpFailure::Closed, "geheim-123", {HinweisServer}, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        gefragt->fehler = f.fehler;
        QFile ini(env->dataFolder() + Settings::fileName());
        // Truncated each time, so the host of the case before does not remain in the file.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[Server]\nHost=") + f.host + "\n");
        ini.close();
        // The host is taken from the loaded settings; writing the file alone would change nothing.
        Settings::load(env->dataFolder());
        gefragt->angefragt.clear();
        env->messages().texts.clear();
        FehlversuchePasswort = 0;
        RechteckSignalSenden(nullptr, 1.0);

        anmelden(QStringLiteral("Erika Kasse"), QString::fromUtf8(f.passwort));

        EXPECT_EQ(env->messages().texts, f.meldungen);
        // Only whether there was a request is compared, not how many.
        EXPECT_EQ(!gefragt->angefragt.isEmpty(), f.gefragt) << gefragt->angefragt.join(u' ').toStdString();
        // The way on depends on the password alone: a missing server delays the user by a notice
        // but does not keep him out.
        EXPECT_EQ(overlayPanel() == Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln,
                  QString::fromUtf8(f.passwort) == QStringLiteral("geheim-123"));
    }
}

// The server is asked once for the status of the club and then no more: name and password are
// checked locally, and no notice about a missing connection appears.
TEST_F(LokaleAnmeldungTest, AServerThatConfirmsTheLocalClubSkipsTheNotice)
{
    TestServer server;
    server.status = QStringLiteral("Ok offline");
    serverVerwenden(server);
    // a direct PDF export left over from an access sheet is switched back
    Frame_Sys_Drucken_1->T_PDF->setText(QStringLiteral("PDF 2"));
    Frame_Sys_Drucken_1->T_Export->setText(QStringLiteral("PDF 2"));
    anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    EXPECT_EQ(Frame_Sys_Drucken_1->T_PDF->text(), QStringLiteral("PDF"));
    EXPECT_EQ(Frame_Sys_Drucken_1->T_Export->text(), QStringLiteral("export"));
    EXPECT_TRUE(env->messages().texts.isEmpty());
    // The 2 is the argument of the call, which the TestServer writes behind the name.
    EXPECT_EQ(server.aufrufe, QStringList{QStringLiteral("online_offline_pruefen 2")});
    EXPECT_EQ(NurLesen, 2);
    EXPECT_EQ(AktVereinsnummer, QStringLiteral("47110"));
    EXPECT_EQ(overlayPanel(), Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln);
}

// Five wrong passwords each give the usual message and raise the count by one, from 1 to 5. The
// limit is checked at the start of the next attempt, so that one is refused before the password or
// the server matters.
TEST_F(LokaleAnmeldungTest, TheSixthAttemptAfterFiveFailuresEndsTheProgramWithoutAskingTheServer)
{
    TestServer server;
    server.status = QStringLiteral("Ok offline");
    serverVerwenden(server);
    for (int i = 1; i <= 5; ++i) {
        anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("falsch"));
        EXPECT_EQ(env->messages().texts.last(), Falsch);
        EXPECT_EQ(FehlversuchePasswort, i);
        EXPECT_FALSE(programmBeendet());
    }
    // The five attempts before have asked the server; the list has to be empty to show that the
    // sixth does not.
    server.aufrufe.clear();
    env->messages().texts.clear();
    env->waits.clear();
    codes.clear();

    // even the right password does not help any more
    anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Das Passwort wurde mehrmals falsch eingegeben. Das Programm wird daher "
                                         "geschlossen.")});
    // An ordinary refusal waits 2000, the closing one 3000.
    EXPECT_EQ(env->waits, std::vector<int>{3000});
    // There is no 10700 here, unlike after the statuses that end the program: the attempt stops
    // before it gets to the branches that set the rights.
    EXPECT_EQ(codes, (QList<qint64>{10001, 10000, 100}));
    EXPECT_FALSE(Form_Master->isVisible());
    EXPECT_TRUE(server.aufrufe.isEmpty());
}

// The period opened by hand is the one the fixture created: 2401000047110 is 2024, 01 and club
// 47110. With it open, an ordinary end could offer a backup; an end forced by the login limit must
// not, as whoever typed the passwords has not proved who he is.
TEST_F(LokaleAnmeldungTest, TheLoginLimitEndsTheProgramWithoutSafetyBackupOrCopy)
{
    // A period stays open from an earlier login, as after a user went back
    // to the start screen; then someone types wrong passwords.
    Form_DataCon->VariablenSetzen(Q_INT64_C(2401000047110), true);
    OnlineModus = 2;
    const QDir backup(env->dataFolder() + QStringLiteral("Backup"));
    // The folder is there from the start, so a backup written to it would show up as a file.
    QDir().mkpath(backup.path());
    // A yes is held ready. Were the question asked, it would take this answer, and the count of
    // one answer left over would no longer hold.
    env->messages().answers.push_back(QMessageBox::Yes);
    // Five failures and the sixth attempt that ends the program.
    for (int i = 1; i <= 6; ++i)
        anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("falsch"));
    EXPECT_TRUE(programmBeendet());
    EXPECT_FALSE(Form_Master->isVisible());
    EXPECT_TRUE(backup.entryList(QDir::Files).isEmpty()) << backup.entryList(QDir::Files).join(u' ').toStdString();
    EXPECT_FALSE(env->messages().texts.contains(QStringLiteral("Möchten Sie eine Datensicherung durchführen?")));
    EXPECT_EQ(env->messages().answers.size(), 1u);
    EXPECT_TRUE(env->dialogs().proposals.isEmpty());
}

// Stops at 4, one below the limit, so that the next attempt is still checked. After the login a
// new failure counts as 1 and not as 5.
TEST_F(LokaleAnmeldungTest, ASuccessfulCheckSetsTheFailureCountBack)
{
    for (int i = 0; i < 4; ++i)
        anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("falsch"));
    EXPECT_EQ(FehlversuchePasswort, 4);
    anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    EXPECT_EQ(FehlversuchePasswort, 0);
    anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("falsch"));
    EXPECT_EQ(FehlversuchePasswort, 1);
    EXPECT_FALSE(programmBeendet());
}

TEST_F(LokaleAnmeldungTest, AStoredPasswordThatDoesNotDecipherIsAnErrorNotAFailedAttempt)
{
    // Text that the decipherment cannot read, in place of the password of one user.
    env->db().exec(QStringLiteral("update nutzer set passwort = 'kein AES-Text' where nutzer = 'Erika Kasse'"));
    anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    EXPECT_EQ(env->messages().texts.last(),
              QStringLiteral("Bei der Nutzerüberprüfung ist ein Fehler aufgetreten. Bitte führen Sie die Funktion "
                             "nochmals aus (Code 5298)."));
    // The user may have typed the right password, so an unreadable entry uses up none of the
    // attempts. He gets no write access either.
    EXPECT_EQ(FehlversuchePasswort, 0);
    EXPECT_EQ(NurLesen, 1);
}

// Takes one program through three stages: the question answered with no, the administrator
// refused, and the question answered with yes. The club is online by its row in vereine, and no
// server is set up that could be reached.
TEST_F(LokaleAnmeldungTest, AnOnlineClubWithoutServerOpensReadOnlyOnItsLocalCopy)
{
    // Needs no condition, as the fixture has only this one club.
    env->db().exec(QStringLiteral("update vereine set offline_online = 'online'"));
    // Has a valid password, so the refusal below can only come from the name.
    nutzerAnlegen(47110, QStringLiteral("Administrator"), QStringLiteral("admin-pw"));
    const QString frage = QStringLiteral(
        "Es konnte keine Verbindung zum Server hergestellt werden. Bitte prüfen Sie Ihren Internetzugang.\r\rSollten "
        "Sie momentan keinen Internetzugang haben, können Sie im Lesezugriff auf den letzten lokalen Datenbestand "
        "zugreifen.\r\rMöchten Sie den lokalen Datenbestand verwenden?");

    // No: the start screen stays
    env->messages().answers = {QMessageBox::No};
    anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    // Stops here if there was no question, as the next lines read the first one.
    ASSERT_EQ(env->messages().questions.size(), 1u);
    EXPECT_EQ(env->messages().questions[0].text, frage);
    // Later attempts in this test queue no answer and rely on this default.
    EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::Yes);
    EXPECT_TRUE(AktNutzer.isEmpty());
    EXPECT_EQ(NurLesen, 1);

    // the administrator account only manages users, with or without blanks around it
    for (const char* name : {"Administrator", "Administrator ", " Administrator\t"}) {
        SCOPED_TRACE(name);
        env->messages().texts.clear();
        // The last message is compared here, as the attempt may bring up others before it.
        anmelden(QString::fromLatin1(name), QStringLiteral("admin-pw"));
        EXPECT_EQ(env->messages().texts.last(), Administrator);
        EXPECT_TRUE(AktNutzer.isEmpty());
        EXPECT_FALSE(schreibknoepfeFrei());
    }

    // Yes (the default): the last local data, read only
    anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    EXPECT_EQ(AktNutzer, QStringLiteral("Erika Kasse"));
    // Access 1 together with mode 2: the program works on local data as for a local club, which
    // has access 2, but nothing can be written.
    EXPECT_EQ(NurLesen, 1);
    EXPECT_EQ(OnlineModus, 2);
    EXPECT_EQ(overlayPanel(), Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln);
    EXPECT_EQ(codes.last(), 10700);
    EXPECT_FALSE(schreibknoepfeFrei());
    EXPECT_TRUE(Frame_Buch_Master->Layout_Bemerkung->isHidden());
}

// Right name and password do not help with these statuses: the program closes and nobody is logged
// in. One status says so with a message, the other closes without one.
TEST_F(LokaleAnmeldungTest, TheStatusesThatEndTheProgram)
{
    struct Fall {
        const char* status;
        QStringList meldungen;
    };
    const Fall faelle[] = {
        {"Fehler", {QStringLiteral("Programm wird geschlossen (Code 545494).")}},
        {"Programm schließen", {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.status);
        if (&f != faelle) { // each case in a fresh run
            // The forms go before the environment they work on. The codes are kept by the test
            // object and have to be emptied by hand, and SetUp then creates club and users again.
            forms.free();
            env.reset();
            codes.clear();
            SetUp();
        }
        TestServer server;
        server.status = QString::fromUtf8(f.status);
        serverVerwenden(server);
        anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
        EXPECT_EQ(env->messages().texts, f.meldungen);
        EXPECT_FALSE(Form_Master->isVisible());
        // the rights are set on every frame after each branch, also after the end
        EXPECT_EQ(codes.mid(codes.indexOf(100)), (QList<qint64>{100, 10700}));
        EXPECT_TRUE(AktNutzer.isEmpty());
    }
}

// Whoever has tried one club must restart the program to try another. The test looks at the screen
// after the first attempt and then checks which club the next attempts really go to.
TEST_F(LokaleAnmeldungTest, TheFirstAttemptFixesTheClubForTheRun)
{
    vereinAnlegen(12345, QStringLiteral("Chor Harmonie"));
    // The same name as in the other club but with another password, so the password that is
    // accepted tells which club was asked.
    nutzerAnlegen(12345, QStringLiteral("Erika Kasse"), QStringLiteral("chor"));
    listeZeigen(47110);
    anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("falsch"));
    EXPECT_TRUE(Frame_Sys_Start->StringGrid_Vereine->isHidden());
    EXPECT_TRUE(Frame_Sys_Start->Text_Liste_Vereine->isHidden());
    EXPECT_FALSE(Frame_Sys_Start->Text_StartMac->isHidden());
    EXPECT_EQ(Frame_Sys_Start->Text_StartMac->text(),
              QStringLiteral("Folgender Mandant wurde zur Anmeldung ausgewählt: \n\n\n47110 TSV Musterstadt\n\n\n"
                             "Sofern Sie einen anderen Mandanten auswählen möchten,\nbeenden Sie das Programm und "
                             "starten Sie es neu."));

    // Refilling the hidden list marks its first row (the other club); the
    // next attempt still goes to the club named on the screen.
    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    // Filling the list again must not bring it back onto the screen.
    EXPECT_TRUE(Frame_Sys_Start->StringGrid_Vereine->isHidden());
    // Confirms that the marked row is now the wrong club; without that the attempts below would
    // show nothing.
    EXPECT_EQ(Frame_Sys_Start->StringGrid_Vereine->cells(0, Frame_Sys_Start->StringGrid_Vereine->selectedRow()),
              QStringLiteral("12345"));
    // The right password for the marked club 12345. It is refused, so the attempt went to 47110.
    anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("chor"));
    EXPECT_TRUE(AktNutzer.isEmpty());
    anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    EXPECT_EQ(AktVereinsnummer, QStringLiteral("47110"));
    EXPECT_EQ(AktNutzer, QStringLiteral("Erika Kasse"));
}

// The name is written at the attempt and read back when the list is filled. Both directions are
// checked, first through the file and then through the field.
TEST_F(LokaleAnmeldungTest, TheNameTypedIsKeptForTheNextStartEvenWhenThePasswordIsWrong)
{
    const QString datei = env->dataFolder() + QStringLiteral("KVR_StartName.ini");
    EXPECT_EQ(startNameFile(), datei);
    anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("falsch"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(), QStringLiteral("Erika Kasse"));
    f.close();

    // Emptied first, so the name can only come back from the file.
    Frame_Sys_Start->Edit_Start_Benutzername->clear();
    listeZeigen(47110);
    EXPECT_EQ(Frame_Sys_Start->Edit_Start_Benutzername->text(), QStringLiteral("Erika Kasse"));

    // Kept as the login takes it: without the blanks pasted around it.
    anmelden(QStringLiteral("\u00a0Erika Kasse\u202f\t"), QStringLiteral("falsch"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte by byte: the bare name and one line end, without the non-breaking spaces and
    // the tab that were typed.
    EXPECT_EQ(f.readAll(), QByteArray("Erika Kasse\n"));
}

// Leads a name full of SQL characters from the file through the field to the check of the user. It
// has to be compared as plain text throughout.
TEST_F(LokaleAnmeldungTest, TheNameReadBackFromTheFileIsOnlyEverAValue)
{
    // A user whose name would end an SQL text; the file holds it with a NUL
    // character that reading drops.
    const QString name = QStringLiteral("Jeanne d'Arc' or '1'='1");
    // The fixture's three users stay beside this one; were the name taken as SQL, its condition
    // '1'='1' could match them as well.
    nutzerAnlegen(47110, name, QStringLiteral("pucelle"));
    QFile f(startNameFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // "Jeanne" takes the bytes 0 to 5, so the NUL lands at 6, right behind it. The second line
    // must be left out, as only the first one is the name.
    f.write(QStringLiteral("Jeanne d'Arc' or '1'='1").toUtf8().insert(6, '\0') + "\nzweite Zeile\n");
    f.close();
    listeZeigen(47110);
    // Without the expected name in the field the rest would test something else, so the test stops
    // here.
    ASSERT_EQ(Frame_Sys_Start->Edit_Start_Benutzername->text(), name);

    // The password is set alone and the button pressed directly, because anmelden would overwrite
    // the name read from the file.
    Frame_Sys_Start->Edit_Start_Anwednungspasswort->setText(QStringLiteral("falsch"));
    Frame_Sys_Start->CornerButton_Start_Verein_laden->click();
    EXPECT_EQ(env->messages().texts.last(), Falsch);
    EXPECT_TRUE(AktNutzer.isEmpty());
    Frame_Sys_Start->Edit_Start_Anwednungspasswort->setText(QStringLiteral("pucelle"));
    Frame_Sys_Start->CornerButton_Start_Verein_laden->click();
    EXPECT_EQ(AktNutzer, name);
    // The three users of the fixture and this one: the attempts neither removed nor added a row.
    EXPECT_EQ(nutzerNamen(47110).size(), 4);
}

TEST_F(LokaleAnmeldungTest, EnterInThePasswordFieldLogsIn)
{
    Frame_Sys_Start->Edit_Start_Benutzername->setText(QStringLiteral("Erika Kasse"));
    Frame_Sys_Start->Edit_Start_Anwednungspasswort->setText(QStringLiteral("geheim-123"));
    // The key goes straight to the field; no button is pressed in this test.
    QTest::keyClick(Frame_Sys_Start->Edit_Start_Anwednungspasswort, Qt::Key_Return);
    EXPECT_EQ(AktNutzer, QStringLiteral("Erika Kasse"));
    EXPECT_EQ(NurLesen, 2);
}

TEST_F(LokaleAnmeldungTest, LeavingTheNameFieldRemovesApostrophesWithAMessage)
{
    Frame_Sys_Start->Edit_Start_Benutzername->setText(QStringLiteral("O'Neill"));
    // The event is sent by hand, so the field acts as if it were left, without an active window or
    // a second field that takes the focus.
    QFocusEvent weg(QEvent::FocusOut);
    QApplication::sendEvent(Frame_Sys_Start->Edit_Start_Benutzername, &weg);
    EXPECT_EQ(Frame_Sys_Start->Edit_Start_Benutzername->text(), QStringLiteral("ONeill"));
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Die Eingabe beinhaltet ein Apostroph- Zeichen (').\r\rDieses Zeichen ist an "
                                         "dieser Stelle nicht zulässig und wird daher entfernt.")});
}

// Built on AnmeldungTest, which creates no club of its own, so the rows below are the only ones.
TEST_F(AnmeldungTest, TheListShowsEachClubOnceWithTheNameOfItsLatestYear)
{
    vereinAnlegen(90010, QStringLiteral("Alter Name e.V."), QStringLiteral("offline"), 2023);
    // The same club in a second year. It must give one row, with this name and not the one of
    // 2023.
    vereinAnlegen(90010, QStringLiteral("Neuer Name e.V."), QStringLiteral("offline"), 2024);
    vereinAnlegen(81500, QStringLiteral("Chor Harmonie"), QStringLiteral("online"));
    // Stands in vereine only and has no master data, so it must not appear in the list.
    env->db().exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online) values (77000, 'offline')"));
    listeZeigen();
    TStringGrid* g = Frame_Sys_Start->StringGrid_Vereine;
    // Three numbers are known but only two have master data. The loops below read both rows, so a
    // wrong count stops the test.
    ASSERT_EQ(g->rowCount(), 2);
    // 81500 was created last but comes first: the rows are ordered by number, not by the time they
    // were added.
    const QStringList erwartet[] = {{"81500", "Chor Harmonie", "online"}, {"90010", "Neuer Name e.V.", "offline"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(g->cells(c, r), erwartet[r][c]) << r << "/" << c;
    EXPECT_EQ(g->horizontalHeaderItem(1)->text(), QStringLiteral("Mandantenname"));
    EXPECT_EQ(g->columnWidth(0), 130);
    EXPECT_EQ(g->columnWidth(1), 310);
    EXPECT_EQ(g->columnWidth(2), 90);
    EXPECT_TRUE(g->isColumnHidden(3));
    EXPECT_FALSE(Frame_Sys_Start->Layout_Bt_Verein_angelegt->isHidden());
    EXPECT_TRUE(Frame_Sys_Start->Layout_Bt_Verein_nicht_angelegt->isHidden());
    EXPECT_TRUE(Frame_Sys_Start->Text_Hinweis_Neuer_Computer->isHidden());
}

// Looks first at what the empty screen shows and then tries a login all the same, which must
// change nothing.
TEST_F(AnmeldungTest, WithoutClubsTheScreenOffersOnlyToCreateOne)
{
    listeZeigen();
    EXPECT_TRUE(Frame_Sys_Start->Layout_Bt_Verein_angelegt->isHidden());
    EXPECT_FALSE(Frame_Sys_Start->Layout_Bt_Verein_nicht_angelegt->isHidden());
    // Where one begins with a backup of another computer, in place of the
    // hints on users and on loading a club.
    const TText* neu = Frame_Sys_Start->Text_Hinweis_Neuer_Computer;
    EXPECT_FALSE(neu->isHidden());
    for (const char* teil : {"Registrieren Sie den Mandanten mit derselben Mandantennummer",
                             "\"Datensicherung auf einem neuen Computer zurückladen\""})
        EXPECT_TRUE(neu->text().contains(QString::fromUtf8(teil))) << teil;
    // The four hints share one object name and can only be told apart by their text.
    const auto hinweise = Frame_Sys_Start->Rectangle_Hilfe->findChildren<TText*>(QStringLiteral("Text_Hinweis"));
    EXPECT_EQ(hinweise.size(), 4);
    // Hidden exactly when the text speaks of the users or of loading a club; the other hints have
    // to stay visible.
    for (const TText* t : hinweise)
        EXPECT_EQ(t->isHidden(), t->text().contains(QStringLiteral("Nutzer und Passwörter"))
                                     || t->text().contains(QStringLiteral("Um einen Mandanten zu laden")))
            << t->text().toStdString();

    // Installed only to show that it is not asked.
    TestServer server;
    serverVerwenden(server);
    anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("geheim"));
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Es ist noch kein Mandant im Programm angelegt.\r\rBitte legen Sie zuerst "
                                         "über den Button \"Neuen Mandanten registrieren\" einen Mandanten an.")});
    EXPECT_TRUE(server.aufrufe.isEmpty());
    // nothing is fixed: the list stays for the club that is created next
    EXPECT_FALSE(Frame_Sys_Start->StringGrid_Vereine->isHidden());
    EXPECT_TRUE(Frame_Sys_Start->Text_StartMac->isHidden());
    // With no club the attempt ends before the name is kept, so not even the file exists.
    EXPECT_FALSE(QFile::exists(startNameFile()));
}

// The remembered name has to be selected as a whole when the field is entered, so that typing
// replaces it. If it were not, the typed name would be added to the old one, as in "Erika
// KasseErika Kasse".
TEST_F(LokaleAnmeldungTest, TheNameFromTheLastStartIsReplacedWhenTypedAgain)
{
    // A refused attempt is enough to store the name, and it leaves the start screen in place.
    anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("falsch"));
    TEdit* name = Frame_Sys_Start->Edit_Start_Benutzername;
    // Clicks and Tab move the focus only in an active window, so the test waits for that and stops
    // if it does not come.
    QApplication::setActiveWindow(name->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(name->window()));
    // A mouse click normally sets the cursor and drops a selection, so it is tried at the right
    // edge and inside the text as well as the way by keyboard.
    const struct {
        const char* wie;
        std::function<void()> betreten;
    } wege[] = {
        {"Klick ans Ende", [name] { QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(name->width() - 4, 10)); }},
        {"Klick in die Mitte", [name] { QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(name->width() / 8, 10)); }},
        {"Umschalt+Tab",
         [] { QTest::keyClick(Frame_Sys_Start->Edit_Start_Anwednungspasswort, Qt::Key_Tab, Qt::ShiftModifier); }},
    };
    for (const auto& w : wege) {
        SCOPED_TRACE(w.wie);
        // Fills the name in again from the file, so every way starts from the same text.
        listeZeigen(47110);
        ASSERT_EQ(name->text(), QStringLiteral("Erika Kasse"));
        // The focus is moved away first; otherwise the field would not be entered a second time.
        Frame_Sys_Start->Edit_Start_Anwednungspasswort->setFocus();
        w.betreten();
        // Without the focus the typed keys would prove nothing about entering the field.
        ASSERT_TRUE(name->hasFocus());
        QTest::keyClicks(name, QStringLiteral("Erika Kasse"));
        EXPECT_EQ(name->text(), QStringLiteral("Erika Kasse"));
    }
    // Filled in while the field holds the focus (back at the start screen).
    name->setFocus();
    // Puts the cursor at the end without a selection, so the one needed below can only come from
    // filling the field again.
    name->end(false);
    listeZeigen(47110);
    QTest::keyClicks(name, QStringLiteral("Erika Kasse"));
    EXPECT_EQ(name->text(), QStringLiteral("Erika Kasse"));
}
