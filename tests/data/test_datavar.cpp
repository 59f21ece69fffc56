/*
 * Pins the rounding, amount and date entry, log, format and accent colour helpers declared in
 * data/Unit_DataVar.h, and the lock that tells whether the program already runs on a data folder.
 * Most of these helpers work on program-wide variables, so a test sets the globals first, calls
 * the helper and then compares its return value and the messages the environment collected. The
 * fixture gives such tests a new environment and the format setup. The lock tests build their own
 * environment instead, since they vary its options or play through the end of a run. There the
 * first question after a reset decides, and later answers repeat it.
 */
#include "ProgramEnvironment.h"
#include "data/Unit_DataVar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Takes SQL notation with a dot as decimal separator, unlike the comma texts that
// BetragFormatieren expects.
Money m(const char* sql)
{
    return Money::fromSql(QString::fromLatin1(sql), Rounding::HalfAwayFromZero);
}

// Opening words of the hint for a rejected short date. The loop over bad inputs compares just this
// start, and the whole text is compared once after it.
const QString kHinweisAnfang = QStringLiteral("Achtung, das Programm erleichtert für Sie die Datumseingabe.");

// Fixture for the tests that need one standard environment. The pointer delays its construction to
// SetUp, so the format setup can follow it directly.
class DataVarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<ProgramEnvironment>();
        // The tests do not set up formats themselves, so the expected decimal commas and dotted
        // dates rest on what this call and the environment leave behind.
        FormatEinstellungenSetzen();
    }
    std::unique_ptr<ProgramEnvironment> env;
};

} // namespace

TEST_F(DataVarTest, DezimalRundenHalvesGoAwayFromZero)
{
    // Expected values are given as text and go through m() as well, so the comparison is between
    // two Money values and not between spellings: "20" stands for 20.00.
    struct Case { const char* v; int places; const char* expected; };
    // Halves move away from zero on both sides, so 2.345 gives 2.35 and -2.345 gives -2.35. 19.995
    // carries through to 20, -0.0049 ends as plain 0, and 8 places leave 2.3449 as it is.
    const Case cases[] = {
        {"2.345", 2, "2.35"}, {"-2.345", 2, "-2.35"}, {"2.3449", 2, "2.34"}, {"0", 2, "0"},
        {"1234.5", 0, "1235"}, {"0.5", 0, "1"}, {"-0.5", 0, "-1"}, {"2.3449", 8, "2.3449"},
        {"-0.0049", 2, "0"}, {"19.995", 2, "20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DezimalRunden(m(c.v), c.places), m(c.expected)) << c.v << " " << c.places;
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(DataVarTest, DezimalRundenWithNegativePlacesWarnsAndRoundsToUnits)
{
    // A count of -1 is handled like 0 places: 2.5 becomes 3, whereas rounding to tens would have
    // given 0. The caller still gets a usable amount besides the message.
    EXPECT_EQ(DezimalRunden(m("2.5"), -1), m("3"));
    // ASSERT stops the test here when no message came, because the next check indexes the list.
    ASSERT_EQ(env->messages().texts.size(), 1);
    EXPECT_EQ(env->messages().texts[0],
              QStringLiteral("Fehler in Dezimalrundung, bitte kontaktieren Sie die KVR Software"));
}

TEST_F(DataVarTest, BetragFormatieren)
{
    // The result carries a sign and two decimals, with a plus for zero too. The sign follows the
    // rounded value, so -0,004 becomes +0,00. Halves go to the even digit here, unlike in
    // DezimalRunden: 0,125 gives 0,12 and 0,135 gives 0,14, while 0,005001 lies above the half and
    // gives 0,01.
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"12,5", "+12,50"}, {"-0,004", "+0,00"}, {"1234,5", "+1234,50"}, {"0", "+0,00"},
        {"-7", "-7,00"}, {"0,125", "+0,12"}, {"0,135", "+0,14"}, {"0,005001", "+0,01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BetragFormatieren(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
    EXPECT_TRUE(env->messages().texts.isEmpty());

    // A thousands separator, an empty text, letters and a decimal dot are all refused. The result
    // is then empty and two messages appear, first the explanation and then the input as typed,
    // even when that input is empty.
    for (const char* bad : {"1.000,00", "", "abc", "12.5"}) {
        // Messages pile up in the environment, so the list is emptied per input; otherwise the
        // count of two would fit the first one alone.
        env->messages().texts.clear();
        EXPECT_EQ(BetragFormatieren(QString::fromUtf8(bad)), QString()) << bad;
        ASSERT_EQ(env->messages().texts.size(), 2) << bad;
        EXPECT_EQ(env->messages().texts[0],
                  QStringLiteral("Der eingegebene Betrag ist ungültig, bitte geben Sie eine gültige Zahl ein."));
        EXPECT_EQ(env->messages().texts[1], QString::fromUtf8(bad));
    }
}

TEST_F(DataVarTest, DatumKurzeingabeInACalendarYear)
{
    // The short entry takes its year from these two globals, so they must be set before the first
    // call.
    BeginnWJ = QDate(2024, 1, 1);
    EndeWJ = QDate(2024, 12, 31);
    // The four digits are day and month: 0504 is 5 April and gets the year 2024. The next two
    // entries are the last and the first day of the period, which shows that both ends belong to
    // it.
    EXPECT_EQ(DatumKurzeingabe(QStringLiteral("0504")), QStringLiteral("05.04.2024"));
    EXPECT_EQ(DatumKurzeingabe(QStringLiteral("3112")), QStringLiteral("31.12.2024"));
    EXPECT_EQ(DatumKurzeingabe(QStringLiteral("0101")), QStringLiteral("01.01.2024"));
    EXPECT_TRUE(env->messages().texts.isEmpty());
    // A full date is taken as typed, even outside the period.
    EXPECT_EQ(DatumKurzeingabe(QStringLiteral("05.04.2021")), QStringLiteral("05.04.2021"));
    EXPECT_TRUE(env->messages().texts.isEmpty());

    // 3102 has the right length but names 31 February, and 3213 has neither a valid day nor a
    // valid month. The others fail by length (0, 3 and 5 characters) or by their letters.
    for (const char* bad : {"3102", "", "123", "12345", "ab12", "3213"}) {
        env->messages().texts.clear();
        EXPECT_EQ(DatumKurzeingabe(QString::fromLatin1(bad)), QString()) << bad;
        ASSERT_EQ(env->messages().texts.size(), 1) << bad;
        EXPECT_TRUE(env->messages().texts[0].startsWith(kHinweisAnfang)) << bad;
    }
    // The list still holds the message for the last input, 3213, because it is cleared at the
    // start of a pass and not at its end.
    EXPECT_EQ(env->messages().texts[0],
              QStringLiteral("Achtung, das Programm erleichtert für Sie die Datumseingabe.\r\r"
                             "Als Datum müssen Sie zwei Zahlen für den Tag und zwei Zahlen für den Monat "
                             "eingeben und danach ins nächste Feld springen (Tab- oder Entertaste drücken "
                             "bzw. mit der Maus auf ein anderes Feld oder einen Button klicken). \r\r"
                             "Beispiel: 0504 für den 5. April oder 0811 für den 8. November\r\r"
                             "Das Programm fügt automatisch das Jahr hinzu und konvertiert diese Angabe dann "
                             "in ein vollständiges Datum."));
}

TEST_F(DataVarTest, DatumKurzeingabeAcrossTheTurnOfTheYear)
{
    // The period spans two calendar years, so the year depends on the month typed: 1507 falls into
    // 2023 and 1503 into 2024. 3006 and 0107 are the period's edges. 2902 exists in 2024 but not
    // in 2023, so testing the date against the starting year alone would wrongly refuse it.
    BeginnWJ = QDate(2023, 7, 1);
    EndeWJ = QDate(2024, 6, 30);
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"1503", "15.03.2024"}, {"1507", "15.07.2023"}, {"3006", "30.06.2024"},
        {"0107", "01.07.2023"}, {"2902", "29.02.2024"}, {"3112", "31.12.2023"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DatumKurzeingabe(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << c.text;
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(DataVarTest, DatumKurzeingabeOutsideAShortPeriod)
{
    BeginnWJ = QDate(2024, 3, 1);
    EndeWJ = QDate(2024, 8, 31);
    // 15 February 2024 is a real date but lies before 1 March, and no other year brings it into
    // the period. The answer is empty, and the message names the period instead of opening with
    // the usual hint.
    EXPECT_EQ(DatumKurzeingabe(QStringLiteral("1502")), QString());
    ASSERT_EQ(env->messages().texts.size(), 1);
    // The start with the period's dates and the closing words are compared, not the text between
    // them.
    EXPECT_TRUE(env->messages().texts[0].startsWith(
        QStringLiteral("Ihre Buchungsperiode geht vom 01.03.2024 bis zum 31.08.2024. \r\r"
                       "Das von Ihnen eingegebene Datum liegt nicht in diesem Zeitraum.\r\r"
                       "Als Datum müssen Sie zwei Zahlen")));
    EXPECT_TRUE(env->messages().texts[0].endsWith(QStringLiteral("in ein vollständiges Datum.")));
}

TEST_F(DataVarTest, MonateZwischen)
{
    // Calendar months count, not elapsed days: the single day from 31 January to 1 February gives
    // 1, five days inside March give 0. An end before its start within one month gives -1. From
    // November 2023 to February 2025 it is 2 * 12 + (2 - 11) = 15.
    EXPECT_EQ(MonateZwischen(QDate(2024, 1, 31), QDate(2024, 2, 1)), 1);
    EXPECT_EQ(MonateZwischen(QDate(2024, 3, 15), QDate(2024, 3, 10)), -1);
    EXPECT_EQ(MonateZwischen(QDate(2024, 3, 10), QDate(2024, 3, 15)), 0);
    EXPECT_EQ(MonateZwischen(QDate(2023, 11, 1), QDate(2025, 2, 28)), 15);
}

TEST_F(DataVarTest, ProtokollSchreibenAppendsOneTimedLinePerCall)
{
    // File names are appended to this path without a separator, so it has to end with one.
    Datenpfad = env->dataFolder();
    // Logging is still switched off at this point, so the call must leave no file behind.
    ProtokollSchreiben(QStringLiteral("nicht geschrieben"));
    EXPECT_FALSE(QFile::exists(Datenpfad + QStringLiteral("Protokoll.txt")));

    Protokoll_an = true;
    ProtokollSchreiben(QStringLiteral("DataCon OnCreate: DB Pfade gelesen"));
    // The time stamp comes from the environment's clock, read anew per call: 09:05 plus 5 hours 37
    // minutes gives 14:42.
    env->now = env->now.addSecs(3600 * 5 + 60 * 37);
    ProtokollSchreiben(QStringLiteral("zweite Zeile"));
    // Opened without text mode, so the comparison sees the line ends as they are in the file. The
    // text refused before logging was switched on must not turn up.
    QFile f(Datenpfad + QStringLiteral("Protokoll.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("09:05, DataCon OnCreate: DB Pfade gelesen\n14:42, zweite Zeile\n"));
}

// Another run counts only when it holds this edition's data folder: the
// other edition's folder and another home's (another user, or the same user
// with another data folder) do not.
TEST(DataVarInstanz, OnlyARunOnTheSameDataFolderCounts)
{
    // The folder is relative to the environment's home; a null pointer means that no other run
    // exists.
    struct Case { const char* executable; const char* folderOfTheOtherRun; bool expected; };
    // The executable's name selects the data folder. The case with zweitesHeim has the right
    // folder name under another parent, so the full path has to match and not just its last part.
    const Case cases[] = {
        {"KVRKasimo", "KVR_KS_Data", true},
        {"KVRKasimo", "KVR_LM_Data", false},
        {"KVRKasimo", "zweitesHeim/KVR_KS_Data", false},
        {"KVRKasimo", nullptr, false},
        {"KVRLumeno", "KVR_LM_Data", true},
        {"KVRLumeno", "KVR_KS_Data", false},
        // A name of no edition has no data folder and counts nothing.
        {"KVRKasimo2", "KVR_KS_Data", false},
    };
    for (const Case& c : cases) {
        ProgramEnvironment::Options o;
        o.executable = QString::fromLatin1(c.executable);
        ProgramEnvironment env(o);
        // Declared after env and therefore destroyed before it, so the other run's lock is gone
        // when the environment is torn down.
        std::unique_ptr<FileLock> andererLauf;
        if (c.folderOfTheOtherRun)
            andererLauf = anotherRunOn(env.home() + u'/' + QString::fromLatin1(c.folderOfTheOtherRun) + u'/');
        EXPECT_EQ(ProgrammLaeuftBereits(), c.expected)
            << c.executable << " / " << (c.folderOfTheOtherRun ? c.folderOfTheOtherRun : "-");
    }
}

// The first look takes the folder's lock and keeps it for the run; the
// answer stands for the run, also when the other run ends meanwhile. The
// end of the run gives the lock up.
TEST(DataVarInstanz, TheFirstLookDecidesForTheRunAndTheEndOfTheRunFreesTheFolder)
{
    ProgramEnvironment env;
    const QString sperre = env.dataFolder() + InstanzsperreDateiname;
    EXPECT_FALSE(ProgrammLaeuftBereits());
    // A second FileLock on the same file is refused even within this process, which proves that
    // the look before it really took the lock.
    EXPECT_EQ(FileLock(sperre).state(), FileLock::State::HeldElsewhere);
    // Asking again must not mistake the run's own lock for that of another run.
    EXPECT_FALSE(ProgrammLaeuftBereits());

    // Stands for the end of the run: it drops both the lock and the remembered answer. The
    // temporary FileLock on the next line can then take the file and frees it again at the end of
    // its statement.
    resetProgramWideState();
    EXPECT_EQ(FileLock(sperre).state(), FileLock::State::Held);
    {
        const auto andererLauf = anotherRunOn(env.dataFolder());
        EXPECT_TRUE(ProgrammLaeuftBereits());
    }
    // The other run's lock ended with the block above, yet the answer given there remains.
    EXPECT_TRUE(ProgrammLaeuftBereits());
}

TEST(DataVarInstanz, WithoutDataFolderNoRunCountsAndNoFolderIsMade)
{
    ProgramEnvironment::Options o;
    o.createDataFolder = false;
    ProgramEnvironment env(o);
    // Without the folder there is no place for a lock file. The question must answer no and must
    // not create the folder on the way.
    EXPECT_FALSE(ProgrammLaeuftBereits());
    EXPECT_FALSE(QFileInfo::exists(env.dataFolder()));
}

// A lock file this user may only read (another user's run made it) is
// locked all the same, and it excludes a second run as before. Run as
// root, the file opens for writing anyway and the outcome is the same.
TEST(DataVarInstanz, ALockFileThatIsOnlyReadableStillTakesTheLock)
{
    ProgramEnvironment env;
    const QString sperre = env.dataFolder() + InstanzsperreDateiname;
    {
        // Creates the empty lock file; the block closes it before its permissions change.
        QFile f(sperre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(sperre, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_FALSE(ProgrammLaeuftBereits());
    EXPECT_EQ(FileLock(sperre).state(), FileLock::State::HeldElsewhere);
    // Gives up this run's lock, as otherwise the FileLock below could not play the other run.
    resetProgramWideState();
    {
        const FileLock andererLauf(sperre);
        ASSERT_EQ(andererLauf.state(), FileLock::State::Held);
        EXPECT_TRUE(ProgrammLaeuftBereits());
        // This wording belongs to a lock held by someone else; a lock that fails altogether gets a
        // different text.
        EXPECT_EQ(InstanzsperreMeldung(), QStringLiteral("Das Programm wird bereits auf Ihrem Rechner ausgeführt."));
    }
}

// A lock that cannot be taken at all does not let the start go on as if
// it were alone: the start is refused, naming the file and the cause. (A
// lock file that is a link to itself cannot be opened, by root neither.)
TEST(DataVarInstanz, ALockThatCannotBeTakenRefusesTheStartAndNamesTheFile)
{
    ProgramEnvironment env;
    const QString sperre = env.dataFolder() + InstanzsperreDateiname;
    ASSERT_TRUE(QFile::link(sperre, sperre));
    // Failed is kept apart from HeldElsewhere, so that the message can name the real cause
    // although both refuse the start.
    EXPECT_EQ(FileLock(sperre).state(), FileLock::State::Failed);
    // True means here that the start is refused, not that another run was found. The message asked
    // for next tells the two apart.
    EXPECT_TRUE(ProgrammLaeuftBereits());
    const QString meldung = InstanzsperreMeldung();
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Das Programm kann nicht gestartet werden: Die Sperrdatei „%1“ lässt "
                                                  "sich nicht öffnen oder sperren (")
                                       .arg(QDir::toNativeSeparators(sperre))))
        << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(QStringLiteral("dabei gingen Daten verloren"))) << meldung.toStdString();
    // The answer stands for the run.
    EXPECT_TRUE(ProgrammLaeuftBereits());
}

TEST_F(DataVarTest, FormatSetsForDatabaseAndDisplay)
{
    // The seconds differ from zero so that the formats can be told apart: FormatISO prints them,
    // the time format of processFormat() leaves them out.
    const QDateTime t(QDate(2024, 4, 5), QTime(9, 5, 7));
    EXPECT_EQ(formatDateTime(t, FormatISO), QStringLiteral("2024-04-05 09:05:07"));
    EXPECT_EQ(formatDate(t.date(), FormatDE), QStringLiteral("05.04.2024"));
    EXPECT_EQ(formatTime(t.time(), processFormat()), QStringLiteral("09:05"));
    // A failed parse turns into an invalid date, which makes the comparison fail instead of
    // reading an empty optional.
    EXPECT_EQ(parseDate(u"2024-04-05", FormatISO).value_or(QDate()), QDate(2024, 4, 5));
    EXPECT_TRUE(FormatISO.decimalSeparator.isNull());
}

TEST_F(DataVarTest, AkzentPinselByEdition)
{
    // The brush does not follow Edition by itself; AkzentPinselSetzen has to run after each
    // change. The expected numbers are in the order alpha, red, green, blue, with FF as full
    // opacity.
    Edition = QStringLiteral("V");
    AkzentPinselSetzen();
    EXPECT_EQ(AkzentPinsel.color().rgba(), 0xFFBB3B3Bu);
    Edition = QStringLiteral("E");
    AkzentPinselSetzen();
    EXPECT_EQ(AkzentPinsel.color().rgba(), 0xFF026562u);
}
