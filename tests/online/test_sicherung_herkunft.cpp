// A backup loaded into another club: the refusal names the file's club and
// periods where a key at hand reads it, and says how the backup comes
// back, also on a new computer; nothing in the program changes.

#include "test_sicherung_fixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Each expected message is put together from these three texts, and this one opens them all. A
// file that is no backup gets this paragraph and nothing after it.
const QString kAbgelehnt = QStringLiteral(
    "Bei der ausgewählten Datei handelt es sich um keine Datensicherung des aufgerufenen Mandanten.");
// Starts in the middle of a sentence, because the text before it ends with the club and its first
// year. The paragraphs are separated by \r and not by \n, and the comparison is exact.
const QString kSchritte = QStringLiteral(
    " und melden Sie sich an.\r2. Wählen Sie im Menü \"Daten sichern / wiederherstellen\" und \"Daten der aktuellen "
    "Buchungsperiode wiederherstellen\" diese Datei, markieren Sie die aufgerufene Buchungsperiode und klicken Sie auf "
    "\"Buchungsdaten der markierten Periode laden\".\r3. Legen Sie unter \"Buchungsjahre verwalten\" mit \"Neues "
    "Buchungsjahr anlegen\" das nächste Buchungsjahr an und laden Sie dessen Buchungsdaten ebenso aus der Datei; so "
    "fort bis zur letzten Buchungsperiode der Sicherung.\r4. Laden Sie zuletzt mit \"Spender aus der Sicherung "
    "zurückladen\" die Spender zurück.");
// Ends without a blank or full stop: the caller goes on either with " 4711 und seinem ersten
// Buchungsjahr ..." or with " und dem ersten Buchungsjahr der Sicherung", then adds kSchritte.
const QString kNeuerComputer = QStringLiteral(
    "So laden Sie die Sicherung zurück, zum Beispiel auf einem neuen Computer:\r1. Registrieren Sie auf dem "
    "Startbildschirm mit \"Neuen Mandanten registrieren\" den Mandanten mit derselben Mandantennummer");

// The refusal tests start from two filled clubs, 4711 with the periods 2023 and 2024 and 4712 with
// 2024. A test writes its backup first, then removes data or opens another period, and loads the
// file last, since a backup holds what the database has at the time of writing.
class HerkunftTest : public SicherungTest {
protected:
    void SetUp() override
    {
        SicherungTest::SetUp();
        vereinFuellen();
        OnlineModus = 2;
        NurLesen = 2;
    }

    // Switches the open period by setting the three globals alone; nothing is read from the
    // database. The dates are always a whole calendar year, whatever the period's row says, so the
    // year has to be passed to match the period.
    void oeffnen(qint64 periode, int jahr)
    {
        AktVereinsstammID = periode;
        BeginnWJ = QDate(jahr, 1, 1);
        EndeWJ = QDate(jahr, 12, 31);
    }

    // The complete backup of a club, as the screen writes it.
    QString sicherung(qint64 verein, const QString& name)
    {
        // The folder is made first, as the file is written straight into it. mkpath also succeeds
        // where the folder is already there, so a test may write several backups.
        const QString ordner = Datenpfad + QStringLiteral("Backup");
        QDir().mkpath(ordner);
        const QString pfad = ordner + u'/' + name;
        // The password is derived from the club written, not from the one that is open. That is
        // why a file of 4711 does not open with the key of 4712.
        EXPECT_TRUE(maske().SicherungSchreiben(pfad, passwort(verein), 0, verein, 1));
        return pfad;
    }

    // Loads the file on the screen; the one message it gives.
    QString ladenAbgelehnt(const QString& pfad)
    {
        // Cleared so that the count of two below covers this one load.
        env->messages().texts.clear();
        // The image is taken before the click and compared after it, which proves that a refused
        // file changes no data.
        const auto vorher = abbild();
        // The file dialog takes its answer from this queue, so the path must be in it before the
        // button is clicked.
        env->dialogs().answers.push_back(pfad);
        maske().CornerButtonHerstellenClick(maske().CornerButtonHerstellen);
        EXPECT_EQ(abbild(), vorher);
        // A refused file must leave no lines behind, or the period button could still restore from
        // it. The list of periods stays empty and the screen stays on the page for choosing a
        // file.
        EXPECT_FALSE(SicherungsZeilen);
        EXPECT_EQ(maske().StringGridJahre->rowCount(), 0);
        EXPECT_EQ(maske().TabControl_Datensicherung->activeTab(), maske().TI_Auswahl);
        EXPECT_EQ(env->messages().texts.size(), 2);
        // The refusal is the second text. value() gives an empty string when there are fewer, so a
        // missing message shows up as a failed comparison and not as a crash.
        return env->messages().texts.value(1);
    }

    // Takes one period out of all the backed-up tables, as if it had never been created here,
    // while the club's other periods stay.
    void periodeEntfernen(qint64 periode)
    {
        // The tables are emptied in the order of the list, which need not put dependent rows
        // first, so the foreign keys are off until this object goes out of scope. The period's own
        // row is found by id, the rows of the other tables by vereinsstamm_id.
        ForeignKeysOff aus(db());
        for (const QString& t : SicherungsTabellen())
            db().exec(QStringLiteral("delete from ") + Database::quoted(t)
                          + (t == QLatin1String("vereinsstamm") ? QStringLiteral(" where id = ?")
                                                                : QStringLiteral(" where vereinsstamm_id = ?")),
                      {periode});
    }
};

} // namespace

TEST_F(HerkunftTest, ABackupOfAnotherClubOnThisComputerNamesItsNumberAndPeriods)
{
    // Neither file name contains a club number, so the number in the refusal cannot have come from
    // the name.
    const QString von4711 = sicherung(kVerein, QStringLiteral("Sportverein.kvrb"));
    const QString von4712 = sicherung(kFremdVerein, QStringLiteral("Anderer.kvrb"));
    const QString oeffnenText = QStringLiteral(
        "\r\rDieser Mandant ist auf diesem Computer registriert. Um die Datei zurückzuladen, beenden Sie das "
        "Programm, starten Sie es neu, laden Sie auf dem Startbildschirm den Mandanten %1 und wählen Sie dort im Menü "
        "\"Daten sichern / wiederherstellen\" die Funktion \"Daten der aktuellen Buchungsperiode wiederherstellen\".");

    // Both directions are tried: first 4712 is open and the file of 4711 lists two periods, then
    // 4711 is open and the file of 4712 lists one.
    oeffnen(kFremdPeriode, 2024);
    EXPECT_EQ(ladenAbgelehnt(von4711),
              kAbgelehnt
                  + QStringLiteral("\r\rDie Datei gehört zum Mandanten mit der Nummer 4711 und enthält folgende "
                                   "Buchungsperioden:\r- Buchungsperiode 01.01.2023 - 31.12.2023\r- Buchungsperiode "
                                   "01.01.2024 - 31.12.2024")
                  + oeffnenText.arg(4711));

    oeffnen(kP2, 2024);
    EXPECT_EQ(ladenAbgelehnt(von4712),
              kAbgelehnt
                  + QStringLiteral("\r\rDie Datei gehört zum Mandanten mit der Nummer 4712 und enthält folgende "
                                   "Buchungsperioden:\r- Buchungsperiode 01.01.2024 - 31.12.2024")
                  + oeffnenText.arg(4712));
}

TEST_F(HerkunftTest, OnANewComputerTheRefusalSaysHowToRegisterTheClubFirst)
{
    // Written while 4711 still exists. The rows below use copies of this one file, so only the
    // name differs between them.
    const QString pfad = sicherung(kVerein, QStringLiteral("4711_1"));
    // Club 4711 was never on this computer; 4712 is open.
    vereinLeeren(kVerein);
    oeffnen(kFremdPeriode, 2024);
    const QString genannt =
        kAbgelehnt
        + QStringLiteral("\r\rDie Datei gehört zum Mandanten mit der Nummer 4711 und enthält folgende "
                         "Buchungsperioden:\r- Buchungsperiode 01.01.2023 - 31.12.2023\r- Buchungsperiode 01.01.2024 "
                         "- 31.12.2024\r\rDieser Mandant ist auf diesem Computer nicht registriert. ")
        + kNeuerComputer + QStringLiteral(" 4711 und seinem ersten Buchungsjahr 2023 (01.01.2023 - 31.12.2023)")
        + kSchritte;
    // Without a readable number the message cannot list periods either, so it tells the user where
    // to look the number up and speaks of the first year of the backup in general.
    const QString ohneNummer =
        kAbgelehnt
        + QStringLiteral("\r\rSie stammt von einem Mandanten, der auf diesem Computer nicht registriert ist. Seine "
                         "Mandantennummer ist in der Datei verschlüsselt und lässt sich hier nicht lesen; Sie finden sie "
                         "auf dem Startbildschirm des Computers, auf dem die Sicherung geschrieben wurde (Spalte "
                         "\"Nummer\"), und am Anfang der Namen seiner automatischen Sicherungen im Ordner \"Backup\" "
                         "(zum Beispiel \"123456_1\").\r\r")
        + kNeuerComputer + QStringLiteral(" und dem ersten Buchungsjahr der Sicherung") + kSchritte;
    // The number is known only if the name starts with it and it opens the file: "4711", or "4711"
    // before the first underscore. "47110_1" starts with another number, and "4712_3" carries the
    // open club's number on a file of 4711, so both get the text without a number.
    const struct {
        const char* name;
        QString meldung;
    } faelle[] = {
        {"4711_1", genannt},
        {"4711_Off_On_05_03_24_14_7", genannt},
        {"4711", genannt},
        {"Sicherung Sportverein.kvrb", ohneNummer},
        {"47110_1", ohneNummer},
        {"4712_3", ohneNummer},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString kopie = QFileInfo(pfad).dir().filePath(QString::fromUtf8(f.name));
        // The first row names the original file itself. Removing it here would delete the source
        // of all the later copies.
        if (kopie != pfad) {
            // QFile::copy does not overwrite, so a file left under that name would make the copy
            // fail.
            QFile::remove(kopie);
            ASSERT_TRUE(QFile::copy(pfad, kopie));
        }
        EXPECT_EQ(ladenAbgelehnt(kopie), f.meldung);
    }
}

TEST_F(HerkunftTest, AFirstPeriodThatIsNoCalendarYearIsNamedWithItsDates)
{
    // Changed before the backup is written, so that the file carries the shifted dates. The first
    // year is then 2022, taken from the beginning of the period, although the period ends in 2023.
    db().exec(QStringLiteral("update vereinsstamm set begin_wj = '2022-07-01', ende_wj = '2023-06-30' where id = ?"),
              {kP1});
    const QString pfad = sicherung(kVerein, QStringLiteral("4711_2"));
    vereinLeeren(kVerein);
    oeffnen(kFremdPeriode, 2024);
    const QString m = ladenAbgelehnt(pfad);
    // The \r at the end shows that another period follows this one in the list.
    EXPECT_TRUE(m.contains(QStringLiteral("- Buchungsperiode 01.07.2022 - 30.06.2023\r")));
    // The hint about the differing financial year belongs to such a period only; for 01.01. to
    // 31.12. the test above expects the dates alone in the brackets.
    EXPECT_TRUE(m.contains(QStringLiteral(" 4711 und seinem ersten Buchungsjahr 2022 (01.07.2022 - 30.06.2023, mit "
                                          "\"Abweichendes Wirtschaftsjahr festlegen\") und melden Sie sich an.")))
        << m.toStdString();
}

TEST_F(HerkunftTest, AFileThatIsNoBackupKeepsThePlainRefusal)
{
    oeffnen(kP2, 2024);
    const QString ordner = Datenpfad + QStringLiteral("Backup");
    QDir().mkpath(ordner);
    // The name has the form of an automatic backup of the open club, and the text holds its number
    // in plain. Neither may lead to a club being named.
    QFile text(ordner + QStringLiteral("/4712_9"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Kassenbuch\n10000\n30100\n4712\n5\n");
    // Closed before loading, because the text may still be in QFile's buffer until then.
    text.close();
    EXPECT_EQ(ladenAbgelehnt(text.fileName()), kAbgelehnt);
}

TEST_F(HerkunftTest, APeriodOfTheFileNotYetOnThisComputerIsCreatedFirst)
{
    // The file holds both periods; the second is removed from the database only afterwards.
    const QString pfad = sicherung(kVerein, QStringLiteral("4711_1"));
    // Registered with the first year only.
    periodeEntfernen(kP2);
    oeffnen(kP1, 2023);
    env->dialogs().answers.push_back(pfad);
    maske().CornerButtonHerstellenClick(maske().CornerButtonHerstellen);
    // The file is accepted, as its club is the open one, and both periods are listed, including
    // the one that is missing here.
    ASSERT_EQ(maske().StringGridJahre->rowCount(), 2);
    env->messages().texts.clear();
    // Rows count from 0, so this marks 2024 while 2023 is open.
    maske().StringGridJahre->selectRow(1);
    maske().CB_Buchungsperiode_ladenClick(maske().CB_Buchungsperiode_laden);
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral(
                  "Sie können nur die Buchungsdaten der aktuell aufgerufenen Buchungsperiode zurückladen.\r\rAktuell "
                  "ist folgende Buchungsperiode aufgerufen: 01.01.2023 - 31.12.2023\r\rDie markierte Buchungsperiode "
                  "01.01.2024 - 31.12.2024 ist im Programm noch nicht angelegt. Legen Sie sie zuerst im Menü unter "
                  "\"Buchungsjahre verwalten\" mit \"Neues Buchungsjahr anlegen\" an (jeweils das nächste Buchungsjahr "
                  "nach dem letzten angelegten) und laden Sie dann in ihr diese Datei erneut.")});
    // The user is told what to do without being asked to confirm anything, and the restore does
    // not create the missing period by itself.
    EXPECT_TRUE(env->messages().questions.empty());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from vereinsstamm where id = ?"), {kP2}).toInt(), 0);
}
