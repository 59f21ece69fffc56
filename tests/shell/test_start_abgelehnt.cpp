// The start screen's controls that read the data file, clicked while another
// program holds it: the one message, the club list with its marked club,
// the name and password typed, the login state and the page stay as they
// were. Once the lock is gone the same click works.

#include "AbgelehnteKlicks.h"
#include "AlsNutzer.h"
#include "FremdeSperre.h"
#include "test_start_fixture.h"

#include "platform/sql/Database.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include <QMessageBox>
#include <functional>

namespace {

// Fixture for clicks refused by a locked data file. It prepares clubs and a user, turns the
// visible state into a list of strings, and compares that list before and after the refused click.
// A difference then shows up as readable text in the failure.
class StartAbgelehnt : public AnmeldungTest {
protected:
    void ausgabeStarten(const char* programm)
    {
        alsAusgabeStarten(QString::fromLatin1(programm));
        // There are two clubs, so the marked row carries information, but only the first has a
        // user.
        vereinAnlegen(47110, QStringLiteral("TSV Musterstadt"));
        vereinAnlegen(81500, QStringLiteral("Chor Harmonie"));
        nutzerAnlegen(47110, QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
        // Comes after the start, because it works on the database connection that the running
        // program uses.
        sperrenSofortMelden(env->db());
    }

    // The start screen as the program shows it after its start, club 47110
    // marked, name and password typed.
    static void startseite()
    {
        // The list is filled first, then the row is looked up by the club number. The test
        // therefore does not depend on the order in which the clubs are listed.
        Frame_Sys_Start->Gridbereiten();
        TStringGrid* grid = Frame_Sys_Start->StringGrid_Vereine;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cells(0, r) == QStringLiteral("47110"))
                grid->selectRow(r);
        Frame_Sys_Start->Edit_Start_Benutzername->setText(QStringLiteral("Erika Kasse"));
        Frame_Sys_Start->Edit_Start_Anwednungspasswort->setText(QStringLiteral("geheim-123"));
        // The login state is part of the comparison and may have been changed by an earlier click,
        // so each use of the start page begins with the same values.
        OnlineModus = 0;
        NurLesen = 0;
    }

    // Gives one string for each row, its first two columns joined by a blank, and at the end the
    // marked row, for example "markiert 0". A selection that was lost or moved is noticed even if
    // the rows are unchanged.
    static QStringList zeilen(const TStringGrid* g)
    {
        QStringList z;
        for (int r = 0; r < g->rowCount(); ++r)
            z << g->cells(0, r) + u' ' + g->cells(1, r);
        z << QStringLiteral("markiert %1").arg(g->selectedRow());
        return z;
    }

    // Asks for the widget's own hidden flag and not whether it can be seen now, so the answer
    // stays the same when a parent is hidden.
    static QString gezeigt(const QWidget* w)
    {
        return w->objectName() + (w->isHidden() ? QStringLiteral(" verborgen") : QStringLiteral(" gezeigt"));
    }

    // The click refused under the lock (one message, the screen as it was),
    // then made again once the lock is gone; what it said then stays for
    // the caller to check.
    void klickPruefen(const std::function<void()>& klick, const std::function<QStringList()>& stand)
    {
        env->messages().texts.clear();
        env->messages().messagesShown.clear();
        // Taken before the lock is set, since it has to describe the screen the user had in front
        // of him when he clicked.
        const QStringList vorher = stand();
        {
            // The lock lives in this block and is released at its end by the destructor. The
            // second click below must stay outside, or it would be refused too.
            FremdeSperre sperre(env->databaseFile());
            // Without a lock actually held, the click would simply succeed and the test would
            // prove nothing about a refusal.
            ASSERT_TRUE(sperre.gehalten());
            runAsUserAction(klick);
            // An ASSERT leaves only this helper and not the test that called it. Callers therefore
            // ask HasFatalFailure before they go on.
            ASSERT_EQ(env->messages().texts.size(), 1) << env->messages().texts.join(u'|').toStdString();
            EXPECT_TRUE(env->messages().messagesShown.value(0).startsWith(gesperrtMeldung()))
                << env->messages().texts[0].toStdString();
            EXPECT_EQ(stand(), vorher);
            // The waiting notice must not stay on the screen after the refusal.
            EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isVisible());
        }
        // Forgets the refusal, so that texts holds only what the repeated click has said.
        env->messages().texts.clear();
        runAsUserAction(klick);
    }

    // The start screen's markers, its lists and the login state.
    static QStringList zustand()
    {
        TFrame_Sys_Start* s = Frame_Sys_Start;
        QWidget* panel = overlayPanel();
        // The state begins with the visible frames and the panel on top, with a fixed word when
        // there is none, so that opening or closing a panel changes the list too.
        QStringList z = sichtbareFrames();
        z << (panel ? panel->objectName() : QStringLiteral("kein Panel"));
        z << zeilen(s->StringGrid_Vereine) << zeilen(Frame_Sys_Vereine_Verwalten->StringGridPerioden)
          << gezeigt(s->StringGrid_Vereine) << gezeigt(s->Text_Liste_Vereine) << gezeigt(s->Text_StartMac)
          << s->Text_StartMac->text() << s->Edit_Start_Benutzername->text()
          << s->Edit_Start_Anwednungspasswort->text() << Frame_Sys_Drucken_1->T_PDF->text();
        // The global login values are included because a click can change them without any sign on
        // the screen. The counter of failed passwords belongs here: a locked file must not cost
        // the user an attempt.
        z << QString::number(OnlineModus) << QString::number(NurLesen) << QString::number(ServerZugangArt)
          << AktVereinsnummer << NutzerModus << AktNutzer << QString::number(FehlversuchePasswort);
        return z;
    }
};

TEST_F(StartAbgelehnt, EveryControlThatReadsTheDataFileLeavesTheStartScreenAsItWas)
{
    // Takes a function and not the widget itself. The table below is built before the program is
    // started, and each case starts it anew, so a pointer read here would not belong to the frames
    // of the run.
    const auto panel = [](const std::function<QWidget*()>& erwartet) {
        return [erwartet] { EXPECT_EQ(overlayPanel(), erwartet()); };
    };
    struct Fall {
        const char* name;
        std::function<void()> klick;
        std::function<void()> danach; // once the lock is gone
    };
    // The click functions look up the global frames when they run, for the same reason as the
    // expected panels.
    const std::vector<Fall> faelle{
        {"Markierten Mandanten laden", [] { alsNutzer::klicken(Frame_Sys_Start->CornerButton_Start_Verein_laden); },
         panel([] { return Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln; })},
        {"Doppelklick auf den Mandanten",
         [] {
             TStringGrid* g = Frame_Sys_Start->StringGrid_Vereine;
             alsNutzer::zeileDoppelklicken(g, g->selectedRow());
         },
         panel([] { return Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln; })},
        {"Nutzer verwalten", [] { alsNutzer::klicken(Frame_Sys_Start->CornerButton_Start_Passwort); },
         panel([] { return Frame_Sys_Nutzer->Rect_Nutzerbearbeiten_offline; })},
        {"Neuen Mandanten anlegen", [] { alsNutzer::klicken(Frame_Sys_Start->CornerButton_Start_Neuen_Verein); },
         panel([] { return Frame_Sys_Verein_anlegen->Rect_Registrierung; })},
    };
    // Two editions with four cases each make eight runs, every one with a freshly started program.
    for (const char* programm : {"KVRKasimo", "KVRLumeno"}) {
        SCOPED_TRACE(programm);
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            // A club loaded once is the run's: the list gives way to its name.
            ausgabeStarten(programm);
            startseite();
            klickPruefen(f.klick, zustand);
            // Ends the test when klickPruefen gave up, since the check that follows presumes that
            // the second click was made.
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(env->messages().texts, QStringList{});
            f.danach();
        }
    }
}

TEST_F(StartAbgelehnt, EveryControlOfTheUserAdministrationThatReadsLeavesItsPanelAsItWas)
{
    // Filled in once the program runs. The lambdas capture the variable by reference, so they see
    // the frame of the current edition and not the null pointer from here.
    TFrame_Sys_Nutzer* n = nullptr;
    const auto verwalten = [&] {
        startseite();
        Frame_Sys_Start->CornerButton_Start_Passwort->click();
        // The assertion leaves only this lambda, but it keeps the selection below from working on
        // a panel that did not open.
        ASSERT_EQ(overlayPanel(), n->Rect_Nutzerbearbeiten_offline);
        n->StringGrid_Nutzer_Offline->selectRow(0);
    };
    // Adds the user panel to the start screen's state: its list, both entry fields with what was
    // typed, and whether the OK button is shown.
    const auto zustandNutzer = [&] {
        QStringList z = zustand();
        z << zeilen(n->StringGrid_Nutzer_Offline) << QString::number(n->StringGrid_Nutzer_Offline->isEnabled())
          << n->Edit_Offline_Nutzername->text() << QString::number(n->Edit_Offline_Nutzername->isEnabled())
          << n->Edit_Offline_Passwort->text() << gezeigt(n->Rectangle_Benutzerverwaltung_Offline_OK);
        return z;
    };
    struct Fall {
        const char* name;
        std::function<void()> vorher;
        std::function<void()> klick;
        std::function<void()> danach; // once the lock is gone
    };
    const std::vector<Fall> faelle{
        {"Nutzer ändern", verwalten, [&] { alsNutzer::klicken(n->CornerButton_Benutzerverwaltung_Offline_aendern); },
         [&] {
             EXPECT_EQ(n->Edit_Offline_Nutzername->text(), QStringLiteral("Erika Kasse"));
             EXPECT_FALSE(n->Edit_Offline_Nutzername->isEnabled());
         }},
        {"Abbrechen",
         [&] {
             // A new entry has to be under way before it can be cancelled. Beginning one changes
             // the panel, and the refused cancel must leave it in exactly that state.
             verwalten();
             n->CornerButton_Benutzerverwalten_offline_Neu->click();
         },
         [&] { alsNutzer::klicken(n->CornerButton_Benutzerverwaltung_Offline_Abbrechen); },
         [&] {
             EXPECT_TRUE(n->StringGrid_Nutzer_Offline->isEnabled());
             EXPECT_TRUE(n->Rectangle_Benutzerverwaltung_Offline_OK->isHidden());
         }},
        {"Nutzer löschen", verwalten, [&] { alsNutzer::klicken(n->CornerButton_Benutzerverwalten_offline_Loeschen); },
         [&] {
             // The repeated click is answered with a message, as the club's single user cannot be
             // deleted. That also keeps Erika Kasse in place for the case that follows.
             ASSERT_EQ(env->messages().texts.size(), 1);
             EXPECT_TRUE(env->messages().texts[0].startsWith(QStringLiteral("Es befindet sich nur ein Nutzer")));
         }},
        {"Beenden", verwalten, [&] { alsNutzer::klicken(n->CornerButton_Benutzerverwalten_offline_Beenden); },
         [] { EXPECT_FALSE(Frame_Sys_Start->isHidden()); }},
    };
    for (const char* programm : {"KVRKasimo", "KVRLumeno"}) {
        SCOPED_TRACE(programm);
        // Started once for each edition and not for each case, so the cases share one data file.
        // Each of them returns to the start page through verwalten.
        ausgabeStarten(programm);
        n = Frame_Sys_Nutzer;
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            f.vorher();
            klickPruefen(f.klick, zustandNutzer);
            ASSERT_FALSE(HasFatalFailure());
            f.danach();
        }
    }
}

// The user administration's clicks that write, interrupted by another
// program that takes the data file before their first statement, their
// second, and so on: each time the one message, the panel and the users as
// they were; once the click runs whole, the user is saved, changed or
// deleted once.
TEST_F(StartAbgelehnt, AUserSavedChangedOrDeletedCountsOnlyWithTheListThatShowsIt)
{
    TFrame_Sys_Nutzer* n = nullptr;
    // The way to the panel goes through the helpers that act as a user does, and it ends with the
    // first user clicked, which the change of a password needs.
    const auto verwalten = [&] {
        startseite();
        alsNutzer::klicken(Frame_Sys_Start->CornerButton_Start_Passwort);
        ASSERT_EQ(overlayPanel(), n->Rect_Nutzerbearbeiten_offline);
        alsNutzer::zeileKlicken(n->StringGrid_Nutzer_Offline, 0);
    };
    const auto stand = [&] {
        QStringList z = zustand();
        z << zeilen(n->StringGrid_Nutzer_Offline) << QString::number(n->StringGrid_Nutzer_Offline->isEnabled())
          << n->Edit_Offline_Nutzername->text() << QString::number(n->Edit_Offline_Nutzername->isEnabled())
          << n->Edit_Offline_Passwort->text() << gezeigt(n->Rectangle_Benutzerverwaltung_Offline_OK);
        return z;
    };
    // Reads the stored users with their passwords, so that a changed password shows although the
    // number of rows is the same. A missing password is read as empty text, and the order by id
    // keeps two readings comparable.
    const auto nutzer = [this] {
        return datenzeilen(env->db(), QStringLiteral("select id, vereinsnummer, zaehler, nutzer, ifnull(passwort, '') "
                                                     "from nutzer order by id"));
    };
    const auto anzahl = [this] {
        return env->db().scalar(QStringLiteral("select count(*) from nutzer where vereinsnummer = 47110")).toInt();
    };
    struct Fall {
        const char* name;
        std::function<void()> vorher;
        std::function<void()> klick;
        // Receives the stored users as they were before the click, for cases whose success shows
        // only in a difference.
        std::function<void(const QStringList& vorher)> danach; // the click run whole
        bool ja = false;                                        // its question answered "Ja"
    };
    const std::vector<Fall> faelle{
        {"Neuer Nutzer",
         [&] {
             verwalten();
             alsNutzer::klicken(n->CornerButton_Benutzerverwalten_offline_Neu);
             // Name and password are typed before the click under test, so they are part of the
             // state that each refused attempt has to preserve.
             alsNutzer::tippen(n->Edit_Offline_Nutzername, QStringLiteral("Max Beleg"));
             alsNutzer::tippen(n->Edit_Offline_Passwort, QStringLiteral("beleg-456"));
         },
         [&] { alsNutzer::klicken(n->CornerButton_Benutzerverwaltung_Offline_OK); },
         [&](const QStringList&) {
             EXPECT_EQ(anzahl(), 2);
             EXPECT_EQ(n->StringGrid_Nutzer_Offline->rowCount(), 2);
         }},
        {"Passwort ändern",
         [&] {
             verwalten();
             alsNutzer::klicken(n->CornerButton_Benutzerverwaltung_Offline_aendern);
             alsNutzer::tippen(n->Edit_Offline_Passwort, QStringLiteral("neu-789"));
         },
         [&] { alsNutzer::klicken(n->CornerButton_Benutzerverwaltung_Offline_OK); },
         [&](const QStringList& vorher) {
             // There must still be a single user, but the stored rows must differ. A count alone
             // would also accept a click that did nothing.
             EXPECT_EQ(anzahl(), 1);
             EXPECT_NE(nutzer(), vorher);
         }},
        {"Nutzer löschen",
         [&] {
             // The second user is added before the panel opens, so that the list already contains
             // a second row to mark. With one user alone the program would refuse the deletion.
             nutzerAnlegen(47110, QStringLiteral("Max Beleg"), QStringLiteral("beleg-456"));
             verwalten();
             alsNutzer::zeileKlicken(n->StringGrid_Nutzer_Offline, 1);
         },
         [&] { alsNutzer::klicken(n->CornerButton_Benutzerverwalten_offline_Loeschen); },
         [&](const QStringList&) {
             EXPECT_EQ(anzahl(), 1);
             EXPECT_EQ(n->StringGrid_Nutzer_Offline->rowCount(), 1);
         },
         true},
    };
    for (const char* programm : {"KVRKasimo", "KVRLumeno"}) {
        SCOPED_TRACE(programm);
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            // Unlike the test above, the program starts anew for each case, because the completed
            // click changes the stored users and the next case counts on one user again.
            ausgabeStarten(programm);
            n = Frame_Sys_Nutzer;
            f.vorher();
            env->messages().texts.clear();
            env->messages().messagesShown.clear();
            // Read after the preparation, which may itself add a user, so the comparison covers
            // the click alone.
            const QStringList nutzerVorher = nutzer();
            const auto klick = [&] {
                // The answer is queued inside the click because the click is repeated, and each
                // attempt may ask its question again.
                if (f.ja)
                    env->messages().answers.push_back(QMessageBox::Yes);
                runAsUserAction(f.klick);
                // An attempt refused before its question leaves the answer unused. Without
                // clearing, the answers would pile up and reach a later attempt.
                env->messages().answers.clear();
            };
            // Both views are handed over: the stored rows show a write that was only half done,
            // the state shows a screen that no longer fits the data.
            beiJederAnweisungAbgelehnt(*env, klick, {.daten = nutzer, .zustand = stand});
            EXPECT_EQ(env->messages().messagesShown, QStringList{});
            f.danach(nutzerVorher);
        }
    }
}

} // namespace
