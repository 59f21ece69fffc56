// The safety backup when the main window closes: the ring of slot files and
// the copy offered for a club kept locally.

#include "ShellFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_Verschl_XQ.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Master_Sicherung.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kFrage = QStringLiteral("Möchten Sie eine Datensicherung durchführen?");

// Fixture with access to the slot files in the test's own data folder. The helpers write slots
// with a chosen age and read back what a backup has put into them.
class SicherungSchliessenTest : public ShellTest {
protected:
    QString backupOrdner() const { return env->dataFolder() + QStringLiteral("Backup/"); }
    // Slot 1 of the club is Backup/4711_1, without a file extension. The folder name above ends in
    // a slash because names are simply appended to it.
    QString slot(int k) const { return backupOrdner() + QStringLiteral("4711_%1").arg(k); }

    // A slot file written at the given second.
    void slotSchreiben(int k, qint64 sekunde)
    {
        QFile f(slot(k));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alt");
        // The text must reach the file before the time is set. Written later, when the file
        // closes, it would replace the chosen time with the present one.
        f.flush();
        // Only the distance between the times matters to the ring. The fixed base merely turns the
        // small numbers of the cases into valid points in time.
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(1700000000 + sekunde), QFileDevice::FileModificationTime));
    }

    QByteArray inhalt(const QString& pfad)
    {
        QFile f(pfad);
        // A file that cannot be opened counts as empty, so two missing files would compare equal.
        // A test that compares contents has to assert that the file exists first.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The club number as the slot file holds it, deciphered with the club's key.
    QString vereinsnummerIn(const QString& pfad)
    {
        AesStringCipher c;
        // The key has to be set before the file is read, as the lines are deciphered with this
        // cipher. The cipher is a local object and the result is used up in the same expression,
        // so no pointer to it outlives the function.
        c.setKey(Form_Verschl_XQ->GK_PASS_OFFLINE(QStringLiteral("4711")));
        return BackupLines::fromFile(pfad, &c)->headLine(3);
    }
};

} // namespace

TEST_F(SicherungSchliessenTest, TheSlotsFormARingOfTwentyFive)
{
    periodeOeffnen();
    struct Fall {
        const char* name;
        std::function<void()> vorbereiten;
        int erwartet;
    };
    const QList<Fall> faelle = {
        {"leerer Ordner", [] {}, 1},
        {"Lücke bei 3",
         [this] {
             for (int k = 1; k <= 7; ++k)
                 slotSchreiben(k, k);
             // Slots 1, 2 and 4 to 7 remain. The free number 3 is taken before the ring goes on to
             // 8, although 7 is the newest file.
             QFile::remove(slot(3));
         },
         3},
        {"der Reihe nach geschrieben",
         [this] {
             // The ring is full and the ages follow the numbers, so slot 1 is the oldest and is
             // the one to be overwritten.
             for (int k = 1; k <= 25; ++k)
                 slotSchreiben(k, k);
         },
         1},
        {"danach noch einmal 1",
         [this] {
             for (int k = 1; k <= 25; ++k)
                 slotSchreiben(k, k);
             // Slot 1 now carries second 26 and is the newest. The oldest is slot 2 with second 2.
             slotSchreiben(1, 26);
         },
         2},
        {"bis 17 im zweiten Umlauf",
         [this] {
             // Slots 1 to 17 get the seconds 101 to 117, while 18 to 25 keep 18 to 25. The oldest
             // is therefore 18, the place where the second round stopped.
             for (int k = 1; k <= 25; ++k)
                 slotSchreiben(k, k <= 17 ? 100 + k : k);
         },
         18},
        {"alle in derselben Sekunde",
         [this] {
             // With equal times the lowest number wins, so the choice does not depend on the order
             // in which the folder is read.
             for (int k = 1; k <= 25; ++k)
                 slotSchreiben(k, 5);
         },
         1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The slots of the case before would count as used, so the folder is emptied and created
        // again before the files of this case are written.
        QDir(backupOrdner()).removeRecursively();
        QDir().mkpath(backupOrdner());
        f.vorbereiten();
        EXPECT_EQ(BackupDateiname(), slot(f.erwartet));
    }
    // Without an open period there is no club to name a slot after, and the result is an empty
    // name.
    AktVereinsstammID = 0;
    EXPECT_TRUE(BackupDateiname().isEmpty());
}

TEST_F(SicherungSchliessenTest, ClosingALocalClubWritesTheSlotAndCopiesItWhereTheUserWants)
{
    const qint64 id = periodeOeffnen();
    OnlineModus = 2;
    HilfeAn = true;
    const QString ziel = env->home() + QStringLiteral("/Sicherung_Vorstand");
    {
        // An older copy already lies at the destination, so the comparison further down also
        // proves that it is replaced. The inner block closes the file before the program writes to
        // it.
        QFile alt(ziel + QStringLiteral(".kvrb"));
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write("eine ältere Kopie");
    }
    // Both answers are queued before closing, because the question and the file dialog come up
    // while close() is still running.
    env->messages().answers.push_back(QMessageBox::Yes);
    env->dialogs().answers.push_back(ziel);
    Form_Master->close();

    EXPECT_FALSE(Form_Master->isVisible());
    ASSERT_TRUE(QFile::exists(slot(1)));
    EXPECT_EQ(vereinsnummerIn(slot(1)), QStringLiteral("4711"));
    EXPECT_TRUE(Frame_Sys_Meldungen->Memo_Verarbeitungsstatus->lines().contains(
        QStringLiteral("Automatisches Sicherheitsbackup wird erstellt ...")));
    ASSERT_EQ(env->messages().questions.size(), 1u);
    EXPECT_EQ(env->messages().questions[0].text, kFrage);
    EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::Yes);
    ASSERT_EQ(env->dialogs().proposals.size(), 1);
    EXPECT_EQ(env->dialogs().proposals[0], env->dataFolder() + QStringLiteral("Backup/TSV Musterstadt 1920_2024_06_15_09_05"));
    EXPECT_EQ(inhalt(ziel + QStringLiteral(".kvrb")), inhalt(slot(1)));
    EXPECT_EQ(env->messages().messagesShown,
              QStringList{QStringLiteral("Datensicherung wurde durchgeführt.\r\rSpeicherort:\r") + ziel
                          + QStringLiteral(".kvrb")});
    // The status panel of the backup does not switch the stored help texts off.
    EXPECT_EQ(env->db().scalar(QStringLiteral("select hilfe_an_aus from vereinsstamm where id = ?"), {id}).toInt(), 1);
}

TEST_F(SicherungSchliessenTest, TheProposedCopyNameHasNoPathCharacters)
{
    // Each dot, slash, backslash, ampersand and quotation mark becomes one underscore, so two dots
    // give two. The first name is also cut: its first 20 characters become "Sport_Verein_Ost _ _",
    // then an underscore and the time follow.
    const struct {
        QString verein;
        QString vorschlag;
    } faelle[] = {
        {QStringLiteral("Sport.Verein/Ost & \"Süd\" e.V."), QStringLiteral("Sport_Verein_Ost _ __2024_06_15_09_05")},
        {QStringLiteral("A\\B..C"), QStringLiteral("A_B__C_2024_06_15_09_05")},
        {QStringLiteral("Kurz"), QStringLiteral("Kurz_2024_06_15_09_05")},
    };
    // Each case is a run of its own.
    forms.free();
    // SetUp has already started the program. It is ended here, forms first and then the
    // environment they run in, so that starten() in the loop begins from nothing.
    env.reset();
    for (const auto& f : faelle) {
        starten();
        Periode p;
        p.name = f.verein;
        periodeOeffnen(p);
        OnlineModus = 2;
        env->messages().answers.push_back(QMessageBox::Yes);
        // An empty answer stands for a file dialog that was cancelled. The proposal is recorded
        // all the same, and no message about a finished copy may appear.
        env->dialogs().answers.push_back(std::nullopt);
        Form_Master->close();
        ASSERT_EQ(env->dialogs().proposals.size(), 1);
        EXPECT_EQ(env->dialogs().proposals[0], env->dataFolder() + QStringLiteral("Backup/") + f.vorschlag);
        EXPECT_TRUE(env->messages().messagesShown.isEmpty());
        forms.free();
        env.reset();
    }
}

TEST_F(SicherungSchliessenTest, OnlyALocalClubIsOfferedACopy)
{
    // With mode 1 no answer is queued and no question may come. With mode 2 the question comes and
    // is answered No. The slot is written in both runs, and the file dialog opens in neither.
    const struct {
        int onlineModus;
        std::optional<QMessageBox::StandardButton> antwort;
        bool gefragt;
    } faelle[] = {{1, std::nullopt, false}, {2, QMessageBox::No, true}};
    forms.free();
    env.reset();
    for (const auto& f : faelle) {
        starten();
        periodeOeffnen();
        OnlineModus = f.onlineModus;
        if (f.antwort)
            env->messages().answers.push_back(*f.antwort);
        Form_Master->close();
        EXPECT_TRUE(QFile::exists(slot(1)));
        EXPECT_EQ(env->messages().questions.size(), f.gefragt ? 1u : 0u);
        EXPECT_TRUE(env->dialogs().proposals.isEmpty());
        forms.free();
        env.reset();
    }
}

TEST_F(SicherungSchliessenTest, WithoutAnOpenPeriodNothingIsWrittenOrAsked)
{
    // The mode alone would lead to the question, but no period was opened, so closing has nothing
    // to back up.
    OnlineModus = 2;
    Form_Master->close();
    EXPECT_TRUE(QDir(backupOrdner()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(SicherungSchliessenTest, AFailedBackupIsShownAndTheWindowClosesAllTheSame)
{
    const qint64 id = periodeOeffnen();
    OnlineModus = 2;
    HilfeAn = false;
    // The folder is removed after the program has started and just before closing, so the slot
    // file has no place to be written and the backup fails.
    QDir(backupOrdner()).removeRecursively();
    Form_Master->close();
    EXPECT_FALSE(Form_Master->isVisible());
    ASSERT_EQ(env->messages().texts.size(), 1);
    EXPECT_TRUE(env->messages().texts[0].startsWith(QStringLiteral("Die Datensicherung konnte nicht erstellt werden.")));
    // The copy is made from the slot, so after a failure it is not offered either.
    EXPECT_TRUE(env->messages().questions.empty());
    // The stored value is 2 for help switched off, the counterpart of the 1 in the test with
    // HilfeAn set. The status panel must leave both settings as they were.
    EXPECT_EQ(env->db().scalar(QStringLiteral("select hilfe_an_aus from vereinsstamm where id = ?"), {id}).toInt(), 2);
}
