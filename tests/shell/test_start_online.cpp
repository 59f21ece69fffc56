// The login of a club kept on the server: the server's user check, the
// rights it gives, the write lock and the server data.

#include "test_start_fixture.h"

#include "bookkeeping/Unit_Buch_Master.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

namespace {

// The server check and the local check both have to give this one text. It names the user name and
// the password together, so the user does not learn which of them was wrong.
const QString Falsch = QStringLiteral("Der Nutzername oder das Passwort ist nicht korrekt.");
// Expected in two situations: when the name Administrator is typed in, and when a user of another
// name has the right 3 stored. The tests compare the whole text, including the \r\r between the
// paragraphs.
const QString Administrator = QStringLiteral(
    "Mit dem Nutzernamen Administrator können Sie sich nicht am Programm anmelden.\r\rDie Administratorkennung dient "
    "ausschließlich dazu, die Nutzer im Programm zu verwalten (Button \"Nutzer und Passwörter\").");

// Runs whole logins against a scripted server. SetUp creates the online club 47110 with one server
// user for each stored right and installs the server. A test then changes the server's answers,
// calls anmelden and compares the recorded calls, the messages, the overlay panel and the globals
// NurLesen, OnlineModus and AktNutzer. These globals and the server outlive a single login, so a
// table loop has to clear what it compares or start over with vonVorn.
class OnlineAnmeldungTest : public AnmeldungTest {
protected:
    // vonVorn calls this a second time within one test, so everything a case relies on has to be
    // built here from nothing. The base part comes first because the helpers below it work on what
    // it sets up.
    void SetUp() override
    {
        AnmeldungTest::SetUp();
        vereinAnlegen(47110, QStringLiteral("TSV Musterstadt"), QStringLiteral("online"));
        listeZeigen(47110);
        const QString nr = QStringLiteral("47110");
        // The last argument is the stored right: 2 lets the user write, 1 lets him read, 3 is for
        // administration and 0 is no right. Only 2 and 1 open the club's data, and they come back
        // unchanged as NurLesen.
        server.nutzerAnlegen(nr, QStringLiteral("Kassenwart"), QStringLiteral("Schreib-1"), 2);
        server.nutzerAnlegen(nr, QStringLiteral("Revisor"), QStringLiteral("Lese-1"), 1);
        server.nutzerAnlegen(nr, QStringLiteral("Administrator"), QStringLiteral("Admin-1"), 3);
        server.nutzerAnlegen(nr, QStringLiteral("Verwalter"), QStringLiteral("Verw-1"), 3);
        server.nutzerAnlegen(nr, QStringLiteral("Ohne Recht"), QStringLiteral("Ohne-1"), 0);
        serverVerwenden(server);
    }

    // One button stands for the write buttons. It is expected to be enabled only with NurLesen 2.
    bool schreibknoepfeFrei() const { return Frame_Buch_Master->SB_Buch_Speichern->isEnabled(); }
    // This is what overlayPanel() returns once the program is back on the start screen. An
    // overlayPanel() of nullptr is a different state, in which no panel is laid over the window.
    QWidget* startBildschirm() const { return Frame_Sys_Start->Rectangle_Background; }
    // A fresh program and server for the next case of a table.
    void vonVorn()
    {
        // The forms are freed while the environment still exists, and only then is the environment
        // dropped. Pointers to frames or panels taken before this call must not be used after it.
        forms.free();
        env.reset();
        codes.clear();
        // The new value has to be in place before SetUp, which adds the users to it and installs
        // it. Assigned afterwards, it would wipe those users out again. Answers a case has set,
        // such as sperre or freigabe, fall back to their defaults here.
        server = TestServer();
        SetUp();
    }

    // aufrufe records the calls in their order and gefragteNamen the user names asked for. The
    // other fields are the answers to the next calls. They may be changed after SetUp, and the
    // next login is expected to follow them.
    TestServer server;
};

} // namespace

// The three logins follow each other in the same program. The second one therefore also shows that
// a reader who logs in after a writer drops from 2 to 1 and finds the write buttons disabled
// again.
TEST_F(OnlineAnmeldungTest, TheServerUserGetsTheRightStoredForHim)
{
    struct Fall {
        const char* name;
        const char* passwort;
        // In spite of the name this is not a yes or no: 2 means write access and 1 read only.
        int nurLesen;
        int onlineModus;
        const char* aktNutzer;
        QStringList aufrufe; // after the status request
    };
    // The club record is read before the user. Both have to succeed before anything is loaded or
    // locked.
    const QStringList pruefung = {QStringLiteral("OnlineVereinLesen"), QStringLiteral("OnlineNutzerLesen")};
    const Fall faelle[] = {
        {"Kassenwart", "Schreib-1", 2, 1, "Kassenwart",
         pruefung + QStringList{"NutzerVomServerLaden", "ServerBlockierungSetzen 0",
                                "AlleDatenAktuelleStaendeVomServerHolen"}},
        {"Revisor", "Lese-1", 1, 1, "Revisor",
         pruefung + QStringList{"NutzerVomServerLaden", "AlleDatenAktuelleStaendeVomServerHolen"}},
        // blanks and control characters around the name do not count online
        {"  Kassenwart\t", "Schreib-1", 2, 1, "Kassenwart",
         pruefung + QStringList{"NutzerVomServerLaden", "ServerBlockierungSetzen 0",
                                "AlleDatenAktuelleStaendeVomServerHolen"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        server.aufrufe.clear();
        server.gefragteNamen.clear();
        codes.clear();
        anmelden(QString::fromUtf8(f.name), QString::fromUtf8(f.passwort));
        // The complete list is compared, so an additional, missing or reordered call fails. A
        // writer makes six calls, with the lock taken after the users are loaded and before the
        // data is fetched. A reader makes five, as he takes no lock.
        EXPECT_EQ(server.aufrufe, QStringList{QStringLiteral("online_offline_pruefen 2")} + f.aufrufe);
        // The name reaches the server already trimmed, and it is asked for once: "  Kassenwart\t"
        // is looked up as "Kassenwart".
        EXPECT_EQ(server.gefragteNamen, QStringList{QString::fromUtf8(f.aktNutzer)});
        EXPECT_EQ(NurLesen, f.nurLesen);
        EXPECT_EQ(OnlineModus, f.onlineModus);
        EXPECT_EQ(AktNutzer, QString::fromUtf8(f.aktNutzer));
        EXPECT_EQ(FehlversuchePasswort, 0);
        EXPECT_EQ(overlayPanel(), Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln);
        // A refused login ends with the same code, as the next test shows. Success is therefore
        // told by the panel, NurLesen and the buttons, not by this value.
        EXPECT_EQ(codes.last(), 10700);
        EXPECT_EQ(schreibknoepfeFrei(), f.nurLesen == 2);
        EXPECT_TRUE(env->messages().texts.isEmpty());
        // The global is needed only while the server check runs. Nothing may be left in it once
        // the login is through.
        EXPECT_TRUE(AktPasswort.isEmpty());
    }
    // Only the first two lines are fixed; the progress lines that follow them are left open.
    EXPECT_EQ(Frame_Sys_Meldungen->Memo_Verarbeitungsstatus->lines().mid(0, 2),
              (QStringList{QStringLiteral("Anmeldung wird geprüft..."), QStringLiteral("Serverzugriff wird vorbereitet ...")}));
}

// There are two refusals at different points. The name Administrator is turned away before the
// user is read from the server, while the rights 3 and 0 are known only after that read. In both
// cases the login stops before the users are loaded and before the lock is requested.
TEST_F(OnlineAnmeldungTest, OnlyReadAndWriteRightsOpenTheClubsData)
{
    struct Fall {
        const char* name;
        const char* passwort;
        // Whether the login gets as far as reading the user. It is false where the name alone
        // decides.
        bool serverGefragt;
        QString meldung;
    };
    const Fall faelle[] = {
        {"Administrator", "Admin-1", false, Administrator},
        // the name is compared without its blanks: no way round the refusal
        {"Administrator ", "Admin-1", false, Administrator},
        {"\tAdministrator", "Admin-1", false, Administrator},
        // the right decides, whatever the name
        {"Verwalter", "Verw-1", true, Administrator},
        {"Ohne Recht", "Ohne-1", true,
         QStringLiteral("Für diesen Nutzer ist auf dem Server kein gültiges Zugriffsrecht hinterlegt. Bitte wenden "
                        "Sie sich an den Administrator Ihres Mandanten.")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        server.aufrufe.clear();
        env->messages().texts.clear();
        codes.clear();
        // Takes away the panel the previous case left open, so that each login starts without an
        // overlay.
        RechteckSignalSenden(nullptr, 1.0);
        anmelden(QString::fromUtf8(f.name), QString::fromUtf8(f.passwort));
        EXPECT_EQ(env->messages().texts, QStringList{f.meldung});
        EXPECT_EQ(server.aufrufe.contains(QStringLiteral("OnlineNutzerLesen")), f.serverGefragt);
        EXPECT_FALSE(server.aufrufe.contains(QStringLiteral("NutzerVomServerLaden")));
        EXPECT_FALSE(server.aufrufe.contains(QStringLiteral("ServerBlockierungSetzen 0")));
        EXPECT_EQ(NurLesen, 1);
        EXPECT_TRUE(AktNutzer.isEmpty());
        // The passwords in this table are the right ones. Being refused for the name or the right
        // must not use up one of the attempts after which the program ends.
        EXPECT_EQ(FehlversuchePasswort, 0);
        EXPECT_EQ(codes.last(), 10700);
        EXPECT_FALSE(schreibknoepfeFrei());
        EXPECT_NE(overlayPanel(), Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln);
    }
}

// A failure at any step of the server check has to leave the user without rights and without a
// name, on the start screen. The rows differ in which answer fails, and in whether that failure is
// held against the password.
TEST_F(OnlineAnmeldungTest, AFailedServerCheckReturnsToTheStartScreenBeforeItsMessage)
{
    struct Fall {
        const char* wozu;
        QString verein;
        // The scripted answer to the user read, as verein is for the club record: "Ok", "Fehler"
        // or "keine Verbindung". A wrong password is a row where both answers are "Ok".
        QString nutzerLesen;
        const char* passwort;
        QString meldung;
        // A wrong password and a wrong club key count 1 and cost a wait of 2000. Errors and lost
        // connections count 0 and do not wait, as otherwise an outage could use up the attempts
        // and end the program.
        int fehlversuche;
        std::vector<int> waits;
        // It stands last with a default, so that only the row with the blank name has to give it.
        const char* name = "Kassenwart";
    };
    const Fall faelle[] = {
        {"wrong password", "Ok", "Ok", "falsch", Falsch, 1, {2000}},
        // blanks alone are no name: the server is not asked
        {"only blanks", "Ok", "Ok", "Schreib-1", QStringLiteral("Bitte geben Sie einen gültigen Nutzernamen ein."), 0,
         {}, " \t "},
        {"wrong club key", "Fehler", "Ok", "Schreib-1",
         QStringLiteral("Der eingegebene Datenschlüssel ist nicht korrekt. Bitte wiederholen Sie die Eingabe."), 1,
         {2000}},
        {"user read failed", "Ok", "Fehler", "Schreib-1",
         QStringLiteral("Bei der Nutzerüberprüfung ist ein Fehler aufgetreten. Bitte führen Sie die Funktion "
                        "nochmals aus (Code 1298)."),
         0, {}},
        // an unreachable server proves nothing about the password
        {"no connection to the club record", "keine Verbindung", "Ok", "Schreib-1", noServerConnectionText(), 0, {}},
        {"no connection to the users", "Ok", "keine Verbindung", "Schreib-1", noServerConnectionText(), 0, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wozu);
        FehlversuchePasswort = 0;
        env->waits.clear();
        env->messages().texts.clear();
        server.verein = f.verein;
        server.nutzerLesen = f.nutzerLesen;
        // Puts another panel on top first. Without it the start screen might still be there from
        // the previous case, and the check of the return would prove nothing.
        RechteckSignalSenden(Frame_Sys_Meldungen->Rect_Verarbeitungsstatus, 1.0);
        QWidget* panelBeiMeldung = nullptr;
        // Notes the panel at the moment the message appears. A look after the login could not tell
        // whether the return came before the message or after it.
        env->messages().onMessage = [&](const QString&) { panelBeiMeldung = overlayPanel(); };
        server.aufrufe.clear();
        anmelden(QString::fromUtf8(f.name), QString::fromUtf8(f.passwort));
        // The callback holds a reference to panelBeiMeldung, which ends with this pass of the
        // loop, so it has to be removed before then.
        env->messages().onMessage = nullptr;
        EXPECT_EQ(env->messages().texts, QStringList{f.meldung});
        EXPECT_EQ(panelBeiMeldung, startBildschirm());
        EXPECT_EQ(FehlversuchePasswort, f.fehlversuche);
        EXPECT_EQ(env->waits, f.waits);
        EXPECT_EQ(NurLesen, 1);
        EXPECT_TRUE(AktNutzer.isEmpty());
        EXPECT_FALSE(server.aufrufe.contains(QStringLiteral("NutzerVomServerLaden")));
        // Every row with a real name reads the club record, and the row of blanks does not. The
        // conversion to std::string makes this a comparison of the characters; two const char*
        // would be compared as pointers.
        EXPECT_EQ(server.aufrufe.contains(QStringLiteral("OnlineVereinLesen")), std::string(f.name) == "Kassenwart");
        EXPECT_FALSE(schreibknoepfeFrei());
    }
}

// The fourth argument of PaPruef_Server has to be in AktPasswort while the club record is read,
// and gone afterwards, whether the check succeeds or fails.
TEST_F(OnlineAnmeldungTest, TheKeyCheckValueStandsInForTheClubKeyOnlyDuringTheCheck)
{
    QStringList gesehen;
    // Only the club read is replaced, in order to look at the global during the call. The user
    // read still goes to the scripted server, so the passwords of SetUp decide the two results.
    LoginServer s = server.alsLoginServer();
    s.OnlineVereinLesen = [&](const QString&) {
        gesehen << AktPasswort;
        return QStringLiteral("Ok");
    };
    setLoginServer(s);
    EXPECT_TRUE(Frame_Sys_Nutzer->PaPruef_Server(QStringLiteral("47110"), QStringLiteral("Kassenwart"),
                                                 QStringLiteral("Schreib-1"), QStringLiteral("pruefwert")));
    EXPECT_FALSE(Frame_Sys_Nutzer->PaPruef_Server(QStringLiteral("47110"), QStringLiteral("Kassenwart"),
                                                  QStringLiteral("falsch"), QString()));
    // The second call passes no value and sees none, so the value of the first call has not been
    // carried over.
    EXPECT_EQ(gesehen, (QStringList{QStringLiteral("pruefwert"), QString()}));
    EXPECT_TRUE(AktPasswort.isEmpty());
}

// The check is called directly here, without the login around it. The result has to match the "no
// connection" rows above: one message, no failed attempt and no wait.
TEST_F(OnlineAnmeldungTest, WithoutAServerTheServerCheckSaysSoAndCountsNothing)
{
    setLoginServer(LoginServer::real());
    EXPECT_FALSE(Frame_Sys_Nutzer->PaPruef_Server(QStringLiteral("47110"), QStringLiteral("Kassenwart"),
                                                  QStringLiteral("Schreib-1"), QString()));
    EXPECT_EQ(env->messages().texts, QStringList{noServerConnectionText()});
    EXPECT_EQ(FehlversuchePasswort, 0);
    EXPECT_TRUE(env->waits.empty());
    // 0 is neither read nor write access. The check alone gives no right when no answer comes,
    // whereas a failed login ends with 1.
    EXPECT_EQ(NurLesen, 0);
}

TEST_F(OnlineAnmeldungTest, TheLockHoldersWorkstationIsShownWithoutAForeignPlatformName)
{
    // The answer is split at the tabs: the marker, the user, the workstation, the date and the
    // time. In the workstation field only the words before "(KVR ID)" are replaced and the number
    // 52817 stays. A plain name such as Buero-PC is shown as it is.
    server.sperre = QStringLiteral("Anderer Nutzer: \tMax Muster\tAppel Computer (KVR ID): 52817\t14.06.2024\t18:30:12");
    anmelden(QStringLiteral("Kassenwart"), QStringLiteral("Schreib-1"));
    EXPECT_EQ(Frame_Sys_Nutzer->Text_Auswahl_Nutzerzurueck_PC_1->text(), QStringLiteral("Arbeitsplatz (KVR ID): 52817"));
}

// A writer who finds the lock taken is neither logged in fully nor sent away. He waits at a panel
// with read access or cancel, and until he chooses, the club number is set but no data is loaded.
TEST_F(OnlineAnmeldungTest, AnotherWriterLeavesTheChoiceOfReadAccess)
{
    server.sperre = QStringLiteral("Anderer Nutzer: \tMax Muster\tBuero-PC\t14.06.2024\t18:30:12");
    anmelden(QStringLiteral("Kassenwart"), QStringLiteral("Schreib-1"));
    TFrame_Sys_Nutzer* n = Frame_Sys_Nutzer;
    EXPECT_EQ(overlayPanel(), n->Rect_Nutzer_Schreibrechte_Vergeben);
    EXPECT_EQ(n->Text_Auswahl_Nutzerzurueck_Nutzer_1->text(), QStringLiteral("Max Muster"));
    EXPECT_EQ(n->Text_Auswahl_Nutzerzurueck_PC_1->text(), QStringLiteral("Buero-PC"));
    // The date and the time are separate fields of the answer and are joined here with " / ".
    EXPECT_EQ(n->Text_Auswahl_Nutzerzurueck_Zeitpunkt_1->text(), QStringLiteral("14.06.2024 / 18:30:12"));
    // A holder whose computer is gone: the panel says how the lock is freed.
    QStringList texte;
    // findChildren also goes through nested children, and the order of the texts is not relied on.
    // They are joined, and each sentence is looked for in the whole.
    for (const TText* t : n->Rect_Nutzer_Schreibrechte_Vergeben->findChildren<TText*>())
        texte << t->text();
    EXPECT_TRUE(texte.join(u' ').contains(QStringLiteral("an diesem Computer erneut anmeldet")));
    EXPECT_TRUE(texte.join(u' ').contains(QStringLiteral("unter \"Nutzer und Passwörter\" zurücksetzen")));
    EXPECT_EQ(NutzerVereinsnummer, QStringLiteral("47110"));
    EXPECT_EQ(NurLesen, 1);
    // This differs from a user with the read right, who gets OnlineModus 1. A writer kept out by
    // the lock stays at 2, even after he has chosen read access.
    EXPECT_EQ(OnlineModus, 2);
    EXPECT_FALSE(schreibknoepfeFrei());
    EXPECT_FALSE(server.aufrufe.contains(QStringLiteral("AlleDatenAktuelleStaendeVomServerHolen")));

    // read access loads the server's data and opens the year chooser, still read only and not online
    n->CB_Zugriff_Lese->click();
    // The list was not cleared, but the call was still missing from it before the click, so it
    // comes from the choice itself.
    EXPECT_TRUE(server.aufrufe.contains(QStringLiteral("AlleDatenAktuelleStaendeVomServerHolen")));
    EXPECT_EQ(overlayPanel(), Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln);
    EXPECT_EQ(NurLesen, 1);
    EXPECT_EQ(OnlineModus, 2);

    // a failed load, or cancelling, goes back to the start screen
    server.datenHolen = false;
    // The first choice has closed the panel, so it is brought up again for each further click.
    RechteckSignalSenden(n->Rect_Nutzer_Schreibrechte_Vergeben, 1.0);
    n->CB_Zugriff_Lese->click();
    EXPECT_EQ(overlayPanel(), startBildschirm());
    RechteckSignalSenden(n->Rect_Nutzer_Schreibrechte_Vergeben, 1.0);
    n->CB_Zugriff_Abbrechen->click();
    EXPECT_EQ(overlayPanel(), startBildschirm());
    // The program goes on. A writer who already holds the lock meets the same failed load with the
    // end of the program, see FailuresAfterTheUserCheck.
    EXPECT_FALSE(programmBeendet());
}

// A reader who cancels the year chooser after the login goes back to the
// start screen without a word: the lock on the server is not his to give
// back.
TEST_F(OnlineAnmeldungTest, AReaderWhoCancelsTheYearChooserReturnsQuietlyToTheStartScreen)
{
    struct Fall {
        const char* name;
        const char* passwort;
        // The answer to the lock request. The reader's login makes no such request, so the value
        // matters only in the second row.
        const char* sperre;   // of the writer's login
    };
    const Fall faelle[] = {
        {"Revisor", "Lese-1", "in Ordnung"},
        {"Kassenwart", "Schreib-1", "Anderer Nutzer: \tMax Muster\tBuero-PC\t14.06.2024\t18:30:12"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        server.sperre = QString::fromUtf8(f.sperre);
        RechteckSignalSenden(nullptr, 1.0);
        anmelden(QString::fromUtf8(f.name), QString::fromUtf8(f.passwort));
        // Only the writer who found the lock taken comes past this panel; Revisor gets to the year
        // chooser directly. From there on both have to behave alike.
        if (overlayPanel() == Frame_Sys_Nutzer->Rect_Nutzer_Schreibrechte_Vergeben)
            Frame_Sys_Nutzer->CB_Zugriff_Lese->click();
        // The click below means something only with the year chooser open. A failed ASSERT leaves
        // the whole test, so the remaining case is then not run.
        ASSERT_EQ(overlayPanel(), Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln);
        ASSERT_EQ(NurLesen, 1);
        // Cleared after the login, so that the empty list expected below speaks of the cancelling
        // alone: no call at all, and so no release of the lock.
        server.aufrufe.clear();
        env->messages().texts.clear();
        codes.clear();
        Frame_Sys_Vereine_Verwalten->CB_BuchungsjahrWechseln_Abbrechen->click();
        EXPECT_EQ(overlayPanel(), startBildschirm());
        EXPECT_TRUE(env->messages().texts.isEmpty()) << env->messages().texts.join(u'|').toStdString();
        EXPECT_FALSE(programmBeendet());
        EXPECT_TRUE(server.aufrufe.isEmpty()) << server.aufrufe.join(u'|').toStdString();
    }
}

// The notice names what is sent up, the period taken for writing here and
// changed; where nothing was changed here it speaks of the write rights
// only, before the resend and after it.
TEST_F(OnlineAnmeldungTest, AStaleLockOfThisUserIsUploadedAndReleasedAndTheProgramEnds)
{
    // The first message depends on two things. The mark abschluss decides between "not ended
    // properly" and "ended on this date". geaendert decides whether the period is named and sent,
    // or only the write rights are spoken of. That gives the four notices abgebrochen,
    // abgebrochenFrei, beendet and beendetFrei.
    const QString periode = QStringLiteral("Buchungsperiode 01.01.2024 - 31.12.2024");
    const QString danach = QStringLiteral(
        "\r\rAnschließend können Sie das Programm dann wieder neu starten und auf Ihre aktuellen Daten zugreifen.");
    const QString senden = QStringLiteral("\r\rIhre letzten Änderungen an folgenden Daten werden jetzt auf den Server "
                                          "übertragen: ")
        + periode + QStringLiteral(".\r\rDanach wird das Programm automatisch beendet.") + danach;
    const QString freigeben =
        QStringLiteral("\r\rDie Schreibrechte werden jetzt freigegeben und danach wird das Programm automatisch "
                       "beendet.")
        + danach;
    // The last run here did not end properly at all ...
    const QString abgebrochen =
        QStringLiteral("Das Programm wurde bei der letzten Benutzung nicht ordnungsgemäß beendet. Insofern konnten die "
                       "Daten nicht auf den Server übertragen werden.")
        + senden;
    const QString abgebrochenFrei =
        QStringLiteral("Das Programm wurde bei der letzten Benutzung nicht ordnungsgemäß beendet. Insofern konnten die "
                       "Schreibrechte dieses Arbeitsplatzes nicht freigegeben werden.")
        + freigeben;
    // ... or it ended, but its changes or its write rights did not reach the
    // server.
    const QString beendet = QStringLiteral("Beim Beenden des Programms am 14.06.2024 um 18:02 Uhr konnten Ihre "
                                           "Änderungen nicht auf den Server übertragen werden.")
        + senden;
    const QString beendetFrei = QStringLiteral("Beim Beenden des Programms am 14.06.2024 um 18:02 Uhr konnten die "
                                               "Schreibrechte dieses Arbeitsplatzes nicht freigegeben werden.")
        + freigeben;
    struct Fall {
        // The stored form is "2024-06-14 18:02", and the notice shows it as "am 14.06.2024 um
        // 18:02 Uhr".
        const char* abschluss;   // the mark of that end, or none
        bool geaendert;          // the period taken for writing here was changed
        bool hochladen;
        const char* freigabe;
        QStringList meldungen;
        // Whether the release was attempted, not whether it worked: the rows with freigabe
        // "Fehler" have true here as well.
        bool freigegeben;
        // The mark is expected to stay as long as the lock does, so that the next login can
        // explain it again. With nullptr the column has to be empty, since a null value and
        // fromLatin1(nullptr) both compare as an empty string.
        const char* abschlussDanach;
    };
    // Whatever became of the resend is said before the program ends.
    const QString f9315 = QStringLiteral("Bei der Verarbeitung ist ein Fehler aufgetreten, bitte wiederholen Sie den "
                                         "Vorgang (Code 9315).\r\r");
    // 9314 goes with a failed upload, after which the release is not attempted. 9315 goes with a
    // failed release after an upload that worked.
    const QString f9314 = QStringLiteral("Bei der Verarbeitung ist ein Fehler aufgetreten, bitte wiederholen Sie den "
                                         "Vorgang (Code 9314).\r\r");
    const QString spaeter = QStringLiteral("; das geschieht bei Ihrer nächsten Anmeldung an diesem Arbeitsplatz.\r\rDas "
                                           "Programm wird nun beendet.");
    const QString nichtFrei = f9315
        + QStringLiteral("Ihre Änderungen wurden auf den Server übertragen. Die Schreibrechte konnten danach nicht "
                         "freigegeben werden")
        + spaeter;
    const QString bleiben = f9314 + QStringLiteral("Ihre Änderungen an folgenden Daten konnten daher nicht auf den Server "
                                                   "übertragen werden: ")
        + periode
        + QStringLiteral(". Sie bleiben auf diesem Arbeitsplatz gespeichert und werden bei Ihrer nächsten Anmeldung an "
                         "diesem Arbeitsplatz erneut übertragen.\r\rDas Programm wird nun beendet.");
    const QString gesendet = QStringLiteral(
        "Die Übertragung an den Server ist abgeschlossen, die Schreibrechte sind freigegeben.\r\rDas Programm wird "
        "nun beendet. Anschließend können Sie es neu starten und mit Ihren aktuellen Daten arbeiten.");
    const QString frei = QStringLiteral("Die Schreibrechte sind freigegeben.\r\rDas Programm wird nun beendet. "
                                        "Anschließend können Sie es neu starten und mit Ihren aktuellen Daten "
                                        "arbeiten.");
    const Fall faelle[] = {
        {nullptr, true, true, "in Ordnung", {abgebrochen, gesendet}, true, nullptr},
        {nullptr, true, true, "Fehler", {abgebrochen, nichtFrei}, true, nullptr},
        {nullptr, true, false, "in Ordnung", {abgebrochen, bleiben}, false, nullptr},
        {"2024-06-14 18:02", true, true, "in Ordnung", {beendet, gesendet}, true, nullptr},
        {"2024-06-14 18:02", true, true, "Fehler", {beendet, nichtFrei}, true, "2024-06-14 18:02"},
        {"2024-06-14 18:02", true, false, "in Ordnung", {beendet, bleiben}, false, "2024-06-14 18:02"},
        {"2024-06-14 18:02", false, true, "in Ordnung", {beendetFrei, frei}, true, nullptr},
        {"2024-06-14 18:02", false, true, "Fehler",
         {beendetFrei, f9315 + QStringLiteral("Die Schreibrechte konnten nicht freigegeben werden") + spaeter}, true,
         "2024-06-14 18:02"},
        {nullptr, false, false, "in Ordnung",
         {abgebrochenFrei, f9314 + QStringLiteral("Die Schreibrechte konnten daher nicht freigegeben werden") + spaeter},
         false, nullptr},
    };
    for (const Fall& f : faelle) {
        // A std::string must not be built from a null pointer, so "-" takes the place of a missing
        // mark.
        SCOPED_TRACE(std::string(f.abschluss ? f.abschluss : "-") + " " + f.freigabe
                     + (f.geaendert ? " geändert" : " unverändert"));
        // All cases share one database. The mark is therefore written each time, as null where the
        // case has none, because the case before may have left or removed it.
        env->db().exec(QStringLiteral("update vereine set abschluss_ungesendet = ? where vereinsnummer = 47110"),
                       {f.abschluss ? QVariant(QString::fromLatin1(f.abschluss)) : QVariant()});
        // Taken for writing here, and nothing noted to compare with: it may
        // hold changes.
        env->db().exec(QStringLiteral("delete from ungesendete_perioden"));
        if (f.geaendert)
            env->db().exec(QStringLiteral("insert into ungesendete_perioden (vereinsstamm_id, genommen_version) select "
                                          "id, 0 from vereinsstamm where vereinsnummer = 47110"));
        server.aufrufe.clear();
        env->messages().texts.clear();
        codes.clear();
        // With this answer the lock is already held by the user who is logging in. It turns the
        // login into the resend, the release and the end of the program.
        server.sperre = QStringLiteral("Eigener Nutzer eingetragen");
        server.hochladen = f.hochladen;
        server.freigabe = QString::fromUtf8(f.freigabe);
        anmelden(QStringLiteral("Kassenwart"), QStringLiteral("Schreib-1"));
        EXPECT_EQ(env->messages().texts, f.meldungen);
        // The upload is called in every case, also where nothing was changed. In the last row it
        // fails with no changes noted, and the lock then stays as well.
        EXPECT_TRUE(server.aufrufe.contains(QStringLiteral("upload_daten_wenn_lokal_vorhanden")));
        EXPECT_EQ(server.aufrufe.contains(QStringLiteral("ServerBlockierungFreigeben")), f.freigegeben);
        // Not even a complete resend goes on to the download. The current data is there only after
        // the program has been started again.
        EXPECT_FALSE(server.aufrufe.contains(QStringLiteral("AlleDatenAktuelleStaendeVomServerHolen")));
        EXPECT_TRUE(programmBeendet());
        // The mark goes with the lock it explained.
        EXPECT_EQ(env->db()
                      .scalar(QStringLiteral("select abschluss_ungesendet from vereine where vereinsnummer = 47110"))
                      .toString(),
                  QString::fromLatin1(f.abschlussDanach));
    }
}

// Once the password is accepted, the users are loaded, the lock is taken and the data is fetched,
// in this order. A failure in the first step leads back to the start screen, and one in the two
// later steps ends the program.
TEST_F(OnlineAnmeldungTest, FailuresAfterTheUserCheck)
{
    struct Fall {
        const char* wozu;
        bool nutzerLaden;
        QString sperre;
        bool datenHolen;
        QStringList meldungen;
        bool beendet;
    };
    const Fall faelle[] = {
        {"lock refused", true, "Fehler", true,
         {QStringLiteral("Bei der Verarbeitung ist ein Fehler aufgetreten. Bitte wiederholen Sie die Funktion.\r\r"
                         "Sollte das Problem weiterhin auftreten, kontaktieren Sie bitte unsere Hotline (Code 56543).")},
         true},
        {"server data not loaded", true, "in Ordnung", false, {}, true},
        // the loader reports itself; the user is taken back to the start screen
        {"users not loaded", false, "in Ordnung", true, {}, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wozu);
        // The first case uses what SetUp has just built. Each later one needs a new program,
        // because the case before it may have ended the old one.
        if (&f != faelle)
            vonVorn();
        server.nutzerLaden = f.nutzerLaden;
        server.sperre = f.sperre;
        server.datenHolen = f.datenHolen;
        anmelden(QStringLiteral("Kassenwart"), QStringLiteral("Schreib-1"));
        EXPECT_EQ(env->messages().texts, f.meldungen);
        EXPECT_EQ(programmBeendet(), f.beendet);
        if (!f.beendet) {
            EXPECT_EQ(overlayPanel(), startBildschirm());
            // The users are loaded before the lock is requested, so a failure there leaves no lock
            // behind on the server.
            EXPECT_FALSE(server.aufrufe.contains(QStringLiteral("ServerBlockierungSetzen 0")));
            EXPECT_EQ(NurLesen, 1);
        }
    }
}

// A download this workstation refuses (its data file held by another
// program) ends the login with its cause; the lock the login took goes back,
// and only a lock still this workstation's is said to stay here: one that
// another user holds by now (reset and taken meanwhile) is not.
TEST_F(OnlineAnmeldungTest, ADownloadRefusedHereGivesTheLockBackAndSaysSoOnlyWhereItStays)
{
    const QString ursache = QStringLiteral("Die Datenbank wird gerade von einem anderen Programm verwendet.");
    const struct {
        // The answer to the release. Only "Fehler" means that the lock is still this
        // workstation's; the answer naming another user counts as given back.
        const char* freigabe;
        bool bleibt;
    } faelle[] = {
        {"in Ordnung", false},
        {"Anderer Nutzer: \tBernd\tPC-2\t17.12.2026\t10:00", false},
        {"Fehler", true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.freigabe);
        if (&f != faelle)
            vonVorn();
        server.datenAbgelehnt = ursache;
        server.freigabe = QString::fromUtf8(f.freigabe);
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        anmelden(QStringLiteral("Kassenwart"), QStringLiteral("Schreib-1"));
        EXPECT_TRUE(server.aufrufe.contains(QStringLiteral("ServerBlockierungFreigeben")));
        // One single message is expected. It starts with the cause, and the text about the write
        // rights follows as a second paragraph only in the row where the lock stays.
        EXPECT_EQ(env->messages().texts,
                  QStringList{ursache + (f.bleibt ? QStringLiteral("\r\r") + schreibrechteNichtFreigegebenText()
                                                  : QString())});
        EXPECT_EQ(overlayPanel(), startBildschirm());
        // This is not the "server data not loaded" case above, which ends the program: here the
        // cause is known and the user can try again.
        EXPECT_FALSE(programmBeendet());
    }
}

TEST_F(OnlineAnmeldungTest, ALocalClubTakenOnlineMeanwhileGoesToTheSwitchOverSheetAfterTheLocalCheck)
{
    env->db().exec(QStringLiteral("update vereine set offline_online = 'offline'"));
    nutzerAnlegen(47110, QStringLiteral("Erika Kasse"), QStringLiteral("lokal"));
    // The table holds pointers to panels, so this test must not call vonVorn, which frees the
    // forms.
    const struct {
        const char* status;
        QWidget* panel;
    } faelle[] = {
        {"Offline nach Online Serverdaten vorhanden", Frame_Sys_Verein_anlegen->Rect_Umst_Offline_Online_mit_Serverdaten},
        {"Offline nach Online Serverdaten nicht vorhanden",
         Frame_Sys_Verein_anlegen->Rect_Umst_Offline_Online_ohne_Serverdaten},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.status);
        server.status = QString::fromUtf8(f.status);
        RechteckSignalSenden(nullptr, 1.0);
        anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("falsch"));
        EXPECT_EQ(env->messages().texts.last(), Falsch);
        // The status of the club is not acted on before the local password is right. With a wrong
        // one neither switch-over sheet opens, and unlike after a failed server check the start
        // screen is not brought up either.
        EXPECT_EQ(overlayPanel(), nullptr);
        anmelden(QStringLiteral("Erika Kasse"), QStringLiteral("lokal"));
        EXPECT_EQ(overlayPanel(), f.panel);
        EXPECT_EQ(NurLesen, 1);
        EXPECT_EQ(OnlineModus, 2);
        // Although the status came from the server, the password is checked against the local user
        // alone.
        EXPECT_FALSE(server.aufrufe.contains(QStringLiteral("OnlineNutzerLesen")));
    }
}

// Both checks look at the same counter. At 5 they refuse before looking at anything else, so the
// server gets no call even though the password given to its check is the right one.
TEST_F(OnlineAnmeldungTest, AfterFiveFailuresBothChecksEndTheProgram)
{
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "server check" : "local check");
        FehlversuchePasswort = 5;
        codes.clear();
        env->waits.clear();
        env->messages().texts.clear();
        server.aufrufe.clear();
        const QString nr = QStringLiteral("47110");
        const bool ergebnis = online
            ? Frame_Sys_Nutzer->PaPruef_Server(nr, QStringLiteral("Kassenwart"), QStringLiteral("Schreib-1"), QString())
            : Frame_Sys_Nutzer->PaPruef_lokal(nr, QStringLiteral("Kassenwart"), QStringLiteral("Schreib-1"));
        EXPECT_FALSE(ergebnis);
        EXPECT_EQ(env->messages().texts,
                  QStringList{QStringLiteral("Das Programm wird beendet, da das Passwort mehrmals falsch eingegeben "
                                             "wurde.")});
        EXPECT_EQ(env->waits, std::vector<int>{3000});
        // The first three codes and their order are fixed; any that follow are left open.
        EXPECT_EQ(codes.mid(0, 3), (QList<qint64>{10001, 10000, 100}));
        EXPECT_TRUE(server.aufrufe.isEmpty());
        EXPECT_TRUE(AktNutzer.isEmpty());
    }
}

// A password in the old form can be replaced only when the user types it in, because only then is
// the plain text at hand. The test follows one user through a wrong password, the replacement and
// the logins after it.
TEST_F(OnlineAnmeldungTest, AServerPasswordOfTheOldFormIsReplacedByAHashAtTheUsersNextLogin)
{
    const QString nr = QStringLiteral("47110");
    server.nutzer.clear();
    server.nutzerAltAnlegen(nr, QStringLiteral("Kassenwart"), QStringLiteral("Schreib-1"), 2);
    const QString alt = server.nutzer.first().passwort;
    // the local copy of the last online login holds the same old text
    env->db().exec(QStringLiteral("insert into nutzer (id, zaehler, vereinsnummer, nutzer, passwort) values (?, 1, ?, "
                                  "'Kassenwart', ?)"),
                   {Form_DataCon->GetNutzerID(47110, 1), 47110, alt});

    // a wrong password changes nothing
    anmelden(QStringLiteral("Kassenwart"), QStringLiteral("Schreib-2"));
    EXPECT_EQ(env->messages().texts, QStringList{Falsch});
    // The replacement may come only after the password has matched. Otherwise a typing error would
    // be stored as the new password.
    EXPECT_EQ(server.nutzer.first().passwort, alt);
    EXPECT_FALSE(server.aufrufe.contains(QStringLiteral("OnlineNutzerPasswortErsetzen")));

    // the right one logs in and leaves a hash on the server and in the copy
    server.aufrufe.clear();
    anmelden(QStringLiteral("Kassenwart"), QStringLiteral("Schreib-1"));
    EXPECT_EQ(NurLesen, 2);
    EXPECT_EQ(AktNutzer, QStringLiteral("Kassenwart"));
    const QString neu = server.nutzer.first().passwort;
    EXPECT_TRUE(crypto::passwordMatchesHash(neu, QStringLiteral("Schreib-1"))) << neu.toStdString();
    // The copy has to hold the very same text as the server, not a second hash made separately
    // from the same password.
    EXPECT_EQ(gespeichertesPasswort(47110, QStringLiteral("Kassenwart")), neu);
    // The list was cleared before this login, so exactly one replacement belongs to it.
    EXPECT_EQ(server.aufrufe.count(QStringLiteral("OnlineNutzerPasswortErsetzen")), 1);

    // from then on the hash is checked, and only it
    for (const auto& [passwort, ok] : {std::pair{"Schreib-1", true}, std::pair{"Schreib-2", false}}) {
        SCOPED_TRACE(passwort);
        server.aufrufe.clear();
        env->messages().texts.clear();
        // The wrong password at the end of the list counts as a failure, so each pass starts again
        // from 0.
        FehlversuchePasswort = 0;
        EXPECT_EQ(Frame_Sys_Nutzer->PaPruef_Server(nr, QStringLiteral("Kassenwart"), QString::fromUtf8(passwort), QString()),
                  ok);
        // A password already stored as a hash is not written again, neither after a right login
        // nor after a wrong one.
        EXPECT_FALSE(server.aufrufe.contains(QStringLiteral("OnlineNutzerPasswortErsetzen")));
        EXPECT_EQ(server.nutzer.first().passwort, neu);
    }
}
