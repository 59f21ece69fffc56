// The controls of the backup screen that read the data file, clicked while
// another program holds it: the one message with the lock, the page and its
// list as they were, the loaded backup still the one the list shows, the
// data unchanged and no file written, not even a part of one. Once the lock
// is gone the same click works.

#include "AlsNutzer.h"
#include "FremdeSperre.h"
#include "RecordingServices.h"
#include "ShellFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "platform/sql/Database.h"
#include "platform/ui/PutBack.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <functional>
#include <optional>

namespace {

// Clicks controls of the backup screen twice: first while a second holder locks the database file,
// then with the lock gone. Around the locked click it compares three snapshots, the screen from
// zustand(), the file names from dateien() and the rows from daten(), and expects one lock
// message. The second click has to do the control's normal work, which each case checks in its own
// closing step. Answers to dialogs and questions are queued before a click, so the queues must be
// empty when a case begins.
class SicherungAbgelehnt : public ShellTest {
protected:
    // The empty override keeps the set-up of the base class from running. ausgabeStarten starts
    // the program instead, because one test goes through two editions.
    void SetUp() override {}

    // The edition's period with a donor, its backup written by the screen,
    // and a donor added since, so that both restores have something to name.
    void ausgabeStarten(const char* programm, int vereinsart)
    {
        alsAusgabeStarten(QString::fromLatin1(programm));
        Periode p;
        p.vereinsart = vereinsart;
        periodeOeffnen(p);
        spender(1, QStringLiteral("Meier"));
        sicherung = env->dataFolder() + QStringLiteral("Sicherung.kvrb");
        seiteOeffnen();
        // The answer has to be queued before the click, since the file dialog takes it while the
        // click is still being handled.
        env->dialogs().answers.push_back(sicherung);
        ASSERT_TRUE(runAsUserAction([] { Frame_Sys_Datensicherung->CornerButtonSichern->click(); }));
        ASSERT_TRUE(QFileInfo::exists(sicherung));
        // Added after the backup, so the two restores can be told apart: the period leaves "Meier
        // Schulze", the donors go back to "Meier".
        spender(2, QStringLiteral("Schulze"));
        sperrenSofortMelden(env->db());
        // Clears what the set-up left behind. The test later requires that no message is present
        // before a case's click.
        meldungenLeeren();
    }

    void spender(int id, const QString& name)
    {
        env->db().exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, nachname, vorname) "
                                      "values (?, ?, 4711, ?, 'Anna')"),
                       {id, id, name});
    }

    static void seiteOeffnen() { Frame_Menu->SB_Datensicherung->click(); }

    // The restore page with the periods of the backup.
    void ruecksicherungOeffnen()
    {
        seiteOeffnen();
        env->dialogs().answers.push_back(sicherung);
        runAsUserAction([] { Frame_Sys_Datensicherung->CornerButtonHerstellen->click(); });
        // A failed ASSERT leaves only this helper, and the calling test goes on. The same holds
        // for the ones in ausgabeStarten.
        ASSERT_EQ(overlayPanel(), Frame_Sys_Datensicherung->Rect_Back_Ruecksich);
        meldungenLeeren();
    }

    void meldungenLeeren()
    {
        // The file answers go too. A locked click may fail before its dialog opens, and the unused
        // answer would then be taken by the next dialog.
        env->messages().clear();
        env->dialogs().answers.clear();
    }

    // The files the program may write: the user's and the safety backups.
    QStringList dateien() const
    {
        // Lists the names sorted and without subfolders, so two calls can be compared directly. A
        // new, missing or partial file shows up as a different list; changed contents do not.
        QStringList d = QDir(env->dataFolder()).entryList(QDir::Files);
        for (const QString& n : QDir(env->dataFolder() + QStringLiteral("Backup")).entryList(QDir::Files))
            d << QStringLiteral("Backup/") + n;
        return d;
    }

    // What a restore would replace (read once the lock is gone).
    QString daten()
    {
        // The inner select sorts by id before the names are joined. Two donors and one period give
        // "Meier Schulze / 1".
        return env->db()
                   .scalar(QStringLiteral("select group_concat(nachname, ' ') from (select nachname from spender "
                                          "order by id)"))
                   .toString()
            + QStringLiteral(" / ")
            + env->db().scalar(QStringLiteral("select count(*) from vereinsstamm")).toString();
    }

    // Every marker of the screen, its list and the backup it shows.
    static QStringList zustand()
    {
        // Flattens the screen into a list of texts, so one comparison covers it and a failure
        // prints the line that differs.
        TFrame_Sys_Datensicherung* m = Frame_Sys_Datensicherung;
        QWidget* panel = overlayPanel();
        QStringList s = sichtbareFrames();
        // No open panel is a state of its own and gets a text, since the pointer is then null.
        s << (panel ? panel->objectName() : QStringLiteral("kein Panel"))
          << (m->isHidden() ? QStringLiteral("Sicherung verborgen") : QStringLiteral("Sicherung gezeigt"))
          << QString::number(m->TabControl_Datensicherung->tabIndex())
          << QString::number(Form_Master->TabControl->tabIndex()) << QString::number(SeitenmenueAktiv)
          << QString::number(AusSeitenmenue);
        for (int r = 0; r < m->StringGridJahre->rowCount(); ++r)
            s << m->StringGridJahre->cells(0, r) + u'|' + m->StringGridJahre->cells(1, r);
        // The selection and a head line of the loaded backup belong together. If a failed click
        // exchanged or dropped the backup while the grid kept its rows, a later restore would take
        // data other than the list shows, and this line would differ.
        s << QStringLiteral("markiert %1").arg(m->StringGridJahre->selectedRow())
          << (SicherungsZeilen ? SicherungsZeilen->headLine(3) : QStringLiteral("keine Sicherung geladen"));
        return s;
    }

    QString sicherung;
};

// When the other program takes the data file: before the click, while the
// user chooses the file, or while the question before a restore is open
// (answered "Ja").
enum class Sperre { VorDemKlick, BeiDerDateiwahl, BeiDerFrage };

TEST_F(SicherungAbgelehnt, EveryControlThatReadsTheDataFileLeavesThePageItsListAndTheDataAsTheyWere)
{
    // The lambdas capture m by reference and read it when they run. It is set again after each
    // start of an edition, so the clicks go to the screen of that edition.
    TFrame_Sys_Datensicherung* m = nullptr;
    const auto auswahl = [&] { seiteOeffnen(); };
    const auto ruecksicherung = [&] { ruecksicherungOeffnen(); };
    const auto menue = [&] { EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu); };
    // These cases queue no "Ja", so they end at the question: it must have come once, with the
    // warning about overwriting.
    const auto gefragt = [&] {
        ASSERT_EQ(env->messages().questions.size(), 1u);
        EXPECT_TRUE(env->messages().questions[0].text.endsWith(
            QStringLiteral("Sind Sie sicher, dass Sie die im Programm befindlichen Daten überschreiben möchten?")));
    };
    // Yes: the restore ran, after a safety backup of what it replaced.
    const auto zurueckgeladen = [&](const char* daten) {
        // The inner lambda outlives this call, so it must hold its own copy of the pointer daten.
        // The parameter also hides the method of that name, hence this->daten().
        return [&, daten] {
            EXPECT_EQ(this->daten(), QString::fromUtf8(daten));
            ASSERT_FALSE(env->messages().messagesShown.isEmpty());
            EXPECT_TRUE(env->messages().messagesShown.last().contains(QStringLiteral("Backup")))
                << env->messages().messagesShown.last().toStdString();
            // The Backup folder is removed before each case and the locked click may add nothing
            // to it, so the one file is the safety backup of this restore.
            EXPECT_EQ(QDir(env->dataFolder() + QStringLiteral("Backup")).entryList(QDir::Files).size(), 1);
            menue();
        };
    };
    struct Fall {
        const char* name;
        Sperre sperre;
        // vorher brings up the page before any lock, klick is run twice, danach checks the second
        // run.
        std::function<void()> vorher;
        std::function<void()> klick;
        std::function<void()> danach; // once the lock is gone
        std::optional<QString> datei = std::nullopt; // the file chosen in the dialog
        bool ja = false;                             // the answer to the question
    };
    const QString neu = QStringLiteral("Neue Sicherung.kvrb");
    // A function, not a list, because the cases copy the path in sicherung. It is filled only by
    // ausgabeStarten, so the cases have to be built after each start.
    const auto faelle = [&] {
        std::vector<Fall> f{
            {"Sichern", Sperre::VorDemKlick, auswahl, [&] { alsNutzer::klicken(m->CornerButtonSichern); },
             [&] {
                 EXPECT_TRUE(QFileInfo::exists(env->dataFolder() + neu));
                 menue();
             },
             env->dataFolder() + neu},
            {"Sichern, gesperrt bei der Dateiwahl", Sperre::BeiDerDateiwahl, auswahl,
             [&] { alsNutzer::klicken(m->CornerButtonSichern); },
             [&] { EXPECT_TRUE(QFileInfo::exists(env->dataFolder() + neu)); }, env->dataFolder() + neu},
            {"Herstellen", Sperre::VorDemKlick, auswahl, [&] { alsNutzer::klicken(m->CornerButtonHerstellen); },
             [&] {
                 // The second click loads the backup, whose single period becomes the one row of
                 // the grid.
                 EXPECT_EQ(overlayPanel(), m->Rect_Back_Ruecksich);
                 EXPECT_EQ(m->StringGridJahre->rowCount(), 1);
             },
             sicherung},
            {"Abbrechen", Sperre::VorDemKlick, auswahl, [&] { alsNutzer::klicken(m->CornerButtonAbbrechen); }, menue},
            {"Buchungsperiode laden", Sperre::VorDemKlick, ruecksicherung,
             [&] { alsNutzer::klicken(m->CB_Buchungsperiode_laden); }, gefragt},
            {"Buchungsperiode laden, gesperrt bei der Frage", Sperre::BeiDerFrage, ruecksicherung,
             [&] { alsNutzer::klicken(m->CB_Buchungsperiode_laden); }, zurueckgeladen("Meier Schulze / 1"), std::nullopt, true},
            {"Spender laden", Sperre::VorDemKlick, ruecksicherung, [&] { alsNutzer::klicken(m->CB_Spender_laden); }, gefragt},
            {"Spender laden, gesperrt bei der Frage", Sperre::BeiDerFrage, ruecksicherung,
             [&] { alsNutzer::klicken(m->CB_Spender_laden); }, zurueckgeladen("Meier / 1"), std::nullopt, true},
            {"Beenden", Sperre::VorDemKlick, ruecksicherung, [&] { alsNutzer::klicken(m->CB_Abbrech_Ruecksich); }, menue},
        };
        // The button is tested in this edition only. No file is queued for its dialog, so the
        // check stops at the dialog's caption and one message.
        if (Edition == QLatin1String("V"))
            f.push_back({"Spender und Anlagen aus alter Version", Sperre::VorDemKlick, auswahl,
                         [&] { alsNutzer::klicken(m->CB_Spender_Anlage); },
                         [&] {
                             EXPECT_EQ(env->messages().messagesShown.size(), 1);
                             EXPECT_EQ(env->dialogs().captions.last(),
                                       QStringLiteral("Datensicherung der alten Version laden"));
                         }});
        return f;
    };
    for (const auto& [programm, vereinsart] : {std::pair{"KVRKasimo", 10}, std::pair{"KVRLumeno", 60}}) {
        SCOPED_TRACE(programm);
        ausgabeStarten(programm, vereinsart);
        m = Frame_Sys_Datensicherung;
        for (const Fall& f : faelle()) {
            SCOPED_TRACE(f.name);
            f.vorher();
            ASSERT_EQ(env->messages().messagesShown, QStringList{});
            // Takes away what the case before wrote. A file left over would make the checks for a
            // new backup and for a single safety backup meaningless.
            QDir(env->dataFolder() + QStringLiteral("Backup")).removeRecursively();
            QFile::remove(env->dataFolder() + neu);
            // The snapshots are taken before the lock, because daten() reads the database and
            // would itself run into it.
            const QStringList vorher = zustand();
            const QStringList dateienVorher = dateien();
            const QString datenVorher = daten();
            // Used for both clicks, because each click consumes its own answers.
            const auto antworten = [&] {
                if (f.datei)
                    env->dialogs().answers.push_back(*f.datei);
                if (f.ja)
                    env->messages().answers.push_back(QMessageBox::Yes);
            };
            {
                // Empty until sperren runs, which may be in the middle of the click. The end of
                // this block releases the lock, and only then can the data be read again.
                std::optional<FremdeSperre> sperre;
                qsizetype meldungenDavor = 0;
                const auto sperren = [&] {
                    sperre.emplace(env->databaseFile());
                    // Remembers how many messages there were when the lock began. One shown
                    // earlier in the same click does not count towards the single message
                    // expected.
                    meldungenDavor = env->messages().messagesShown.size();
                };
                // Locks at once, or leaves it to a hook that runs while the file dialog or the
                // question is open. In the latter cases the click gets through its first steps and
                // meets the lock only afterwards.
                if (f.sperre == Sperre::VorDemKlick)
                    sperren();
                else if (f.sperre == Sperre::BeiDerDateiwahl)
                    env->dialogs().whileOpen = sperren;
                else
                    env->messages().onAsk = [&](const QString&) { sperren(); };
                antworten();
                runAsUserAction(f.klick);
                // The hooks must go before the second click, which opens the same dialog or
                // question and would lock the file again. They also refer to variables that end
                // with this block.
                env->dialogs().whileOpen = {};
                env->messages().onAsk = {};
                // If the dialog or question never came, no lock was taken and the checks below
                // would prove nothing.
                ASSERT_TRUE(sperre && sperre->gehalten());
                const QStringList meldungen = env->messages().messagesShown.mid(meldungenDavor);
                ASSERT_EQ(meldungen.size(), 1) << env->messages().messagesShown.join(u'|').toStdString();
                EXPECT_TRUE(meldungen[0].contains(gesperrtMeldung())) << meldungen[0].toStdString();
                EXPECT_EQ(zustand(), vorher);
                // The failure must also take down this panel, or it would keep covering the page.
                EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isVisible());
            }
            // Compared outside the block, with the lock released.
            EXPECT_EQ(dateien(), dateienVorher);
            EXPECT_EQ(daten(), datenVorher);
            // Clearing comes before queueing, since it empties the answer queue as well. The click
            // then runs from the page as the failed one left it, without vorher, which shows that
            // the page is still usable.
            meldungenLeeren();
            antworten();
            runAsUserAction(f.klick);
            f.danach();
            meldungenLeeren();
        }
    }
}

} // namespace
