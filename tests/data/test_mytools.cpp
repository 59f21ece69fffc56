/*
 * Exercises the small string, file, version, dataset and XML helpers against literal expected
 * results. Each test runs on a fresh program environment that the fixture builds beforehand and
 * drops afterwards, so a changed clock or a recorded file opening does not reach the next test.
 * Most tests walk a table of inputs and results in a loop and stream the input into the failure
 * message, which identifies the failing row. Bad input is part of the contract: some helpers fall
 * back to an empty or default value, others throw AppError, and both behaviours are pinned here.
 */
#include "ProgramEnvironment.h"
#include "data/MyTools.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Owns the environment for the duration of one test. Tests reach it through env to set the clock,
// find a directory for files or read what was recorded.
class MyToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<ProgramEnvironment>();
        // The expected texts below use a decimal comma and day.month.year dates, so the format
        // settings are applied before any test body runs.
        FormatEinstellungenSetzen();
    }
    void TearDown() override { env.reset(); }

    std::unique_ptr<ProgramEnvironment> env;
};

} // namespace

TEST_F(MyToolsTest, GetGuiIsTheStandardFormFollowedByTheTimeWhenAsked)
{
    // Anchored only at the start, so the same pattern accepts a result with the time appended.
    // Lower-case hex digits would fail.
    const QRegularExpression form(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}"));
    // The 41 seconds must not show up: the expected ending stops at 09:05. The lengths follow from
    // that, 38 characters with braces plus 16 for the date and time gives 54.
    env->now = QDateTime(QDate(2026, 12, 13), QTime(9, 5, 41));
    const struct {
        bool mitZeit;
        const char* ende;
        int laenge;
    } faelle[] = {{false, "}", 38}, {true, "}13.12.2026 09:05", 54}};
    for (const auto& f : faelle) {
        const QString gui = TMyToolsStrings::GetGui(f.mitZeit);
        EXPECT_TRUE(form.match(gui).hasMatch()) << gui.toStdString();
        EXPECT_TRUE(gui.endsWith(QString::fromLatin1(f.ende))) << gui.toStdString();
        EXPECT_EQ(gui.size(), f.laenge);
    }
    // Two calls in direct succession must differ even without the time suffix, so the identifier
    // alone has to provide the uniqueness.
    EXPECT_NE(TMyToolsStrings::GetGui(false), TMyToolsStrings::GetGui(false));
}

TEST_F(MyToolsTest, CreateJsonObjectNeverRaises)
{
    // Empty text, truncated JSON, a valid array and plain words all have to yield an object with
    // no pairs instead of an exception. A caller therefore cannot tell broken input from {} by the
    // size.
    const struct {
        const char* text;
        int paare;
    } faelle[] = {{"{}", 0}, {"{\"a\": 1, \"b\": \"Ä\"}", 2}, {"", 0}, {"{\"a\": ", 0}, {"[1, 2]", 0}, {"kein JSON", 0}};
    for (const auto& f : faelle)
        EXPECT_EQ(TMyToolsJSON::CreateJSONObject(QString::fromUtf8(f.text)).size(), f.paare) << f.text;
    EXPECT_EQ(TMyToolsJSON::CreateJSONObject(QStringLiteral("{\"b\": \"Ä\"}")).value(QStringLiteral("b")).toString(),
              QStringLiteral("Ä"));
}

TEST_F(MyToolsTest, FormatSizeUsesTheProgramsDecimalComma)
{
    // The unit is chosen from the byte count before rounding: 1048575 is one byte short of a Mb,
    // stays in Kb and rounds to 1024 Kb rather than 1 Mb. Trailing zeros are dropped, so 1126
    // bytes, about 1.0996 Kb, reads 1,1 and not 1,10.
    const struct {
        qint64 bytes;
        const char* text;
    } faelle[] = {
        {0, "0 Bytes"},          {100, "100 Bytes"},        {1023, "1023 Bytes"},   {1024, "1 Kb"},
        {1536, "1,5 Kb"},        {1048575, "1024 Kb"},      {1048576, "1 Mb"},      {2359296, "2,25 Mb"},
        {1073741823, "1024 Mb"}, {1073741824, "1 Gb"},      {5368709120, "5 Gb"},   {1126, "1,1 Kb"},
        // 1.0849609375 Kb lies below the half, whatever a fourth decimal
        // would say; 1.125 Kb is a half and goes up.
        {1111, "1,08 Kb"},       {1152, "1,13 Kb"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TMytoolsFile::getFormatSize(f.bytes), QString::fromLatin1(f.text)) << f.bytes;
}

TEST_F(MyToolsTest, VersionNumbersAreReadAtFixedPositionsAndCompared)
{
    const struct {
        const char* text;
        TMyVersion teile;
    } zerlegt[] = {
        {"30.10.20.40", {30, 10, 0, 0}},  {"30.100204", {30, 10, 2, 4}},  {"01.02030405", {1, 2, 3, 4}},
        {"", {0, 0, 0, 0}},               {"3", {3, 0, 0, 0}},            {"ab.cdef", {0, 0, 0, 0}},
    };
    for (const auto& f : zerlegt)
        EXPECT_EQ(VersionsnummerZerlegen(QString::fromLatin1(f.text)), f.teile) << f.text;

    // An earlier part outweighs the later ones, so 31.000000 is not older than 30.999999. Equal
    // versions are not newer, and an empty old version compares as 0.0.0.0.
    const struct {
        const char* alt;
        const char* neu;
        bool neuer;
    } vergleiche[] = {
        {"30.100204", "30.100205", true},  {"30.100205", "30.100204", false}, {"30.100204", "30.100204", false},
        {"30.100909", "30.110000", true},  {"31.000000", "30.999999", false}, {"", "00.000001", true},
    };
    for (const auto& f : vergleiche)
        EXPECT_EQ(TMytoolsFile::isNewerVersion(QString::fromLatin1(f.alt), QString::fromLatin1(f.neu)), f.neuer)
            << f.alt << " -> " << f.neu;
}

TEST_F(MyToolsTest, StringHelpers)
{
    // One zero survives when a comma or the end of the text follows it, hence 00,5 becomes 0,5 and
    // 000 becomes 0. Before a letter it goes, as in 0a.
    const struct {
        const char* ein;
        const char* aus;
    } nullen[] = {{"000123", "123"}, {"0,5", "0,5"}, {"00,5", "0,5"}, {"000", "0"}, {"0", "0"},
                  {"", ""},          {"100", "100"}, {"0a", "a"}};
    for (const auto& f : nullen)
        EXPECT_EQ(TMyToolsStrings::deleteZeroFromFront(QString::fromLatin1(f.ein)), QString::fromLatin1(f.aus)) << f.ein;

    const struct {
        const char* text;
        const char* url;
    } urls[] = {
        {"Siehe https://www.kvr.de/a und mehr", "https://www.kvr.de/a"},
        {"erst www.b.de dann http://a.de x", "www.b.de"},
        {"http://a.de", ""},  // no blank follows
        {"ftp://a.de x", ""},
        {"", ""},
    };
    for (const auto& f : urls)
        EXPECT_EQ(TMyToolsStrings::URLexists(QString::fromLatin1(f.text)), QString::fromLatin1(f.url)) << f.text;

    // The default applies only to empty text; a recognised word or number overrides it. Unknown
    // text such as "ja" throws instead of falling back.
    const struct {
        const char* text;
        bool vorgabe;
        bool wert;
    } bools[] = {{"TRUE", false, true}, {"true", false, true}, {"-1", false, true}, {"FALSE", true, false},
                 {"False", true, false}, {"0", true, false}, {"", true, true}, {"", false, false}};
    for (const auto& f : bools)
        EXPECT_EQ(TMyToolsStrings::defBool(QString::fromLatin1(f.text), f.vorgabe), f.wert) << f.text;
    EXPECT_THROW(TMyToolsStrings::defBool(QStringLiteral("ja"), true), AppError);
    EXPECT_EQ(TMyToolsStrings::defInteger(QString(), 7), 7);
    EXPECT_EQ(TMyToolsStrings::defInteger(QStringLiteral("-12"), 7), -12);
    EXPECT_THROW(TMyToolsStrings::defInteger(QStringLiteral("12a"), 7), AppError);
    EXPECT_EQ(TMyToolsStrings::defDateTime(QStringLiteral("13.12.2026 09:05"), QDateTime()),
              QDateTime(QDate(2026, 12, 13), QTime(9, 5)));
    // 31 February has a valid shape but is no real date, so it must throw rather than return the
    // default.
    EXPECT_THROW(TMyToolsStrings::defDateTime(QStringLiteral("31.02.2026"), QDateTime()), AppError);

    QString s;
    TMyToolsStrings::SeperatedString(s, QStringLiteral("a"), QStringLiteral(", "));
    TMyToolsStrings::SeperatedString(s, QStringLiteral("b"), QStringLiteral(", "));
    EXPECT_EQ(s, QStringLiteral("a, b"));
    QString buchstabe = QStringLiteral("?");
    // 26 is the last number with a letter. For 27 the output argument keeps its previous content,
    // so the caller's preset value remains.
    TMyToolsStrings::NumberToLetter(27, buchstabe);
    EXPECT_EQ(buchstabe, QStringLiteral("?"));
    TMyToolsStrings::NumberToLetter(26, buchstabe);
    EXPECT_EQ(buchstabe, QStringLiteral("Z"));
    // Only the given separator splits: the blank stays inside the first entry, and the two
    // adjacent semicolons produce an empty entry.
    EXPECT_EQ(TMyToolsStrings::getStringList(QStringLiteral("a b;;c"), u';'),
              (QStringList{QStringLiteral("a b"), QString(), QStringLiteral("c")}));
    QString datei = QStringLiteral("Bericht: 1/2 \"neu\"?.pdf");
    TMyToolsStrings::ReplaceSpecialCaracter(datei, QStringLiteral("_"), false);
    // Replacement is one for one, so the closing quote and the question mark leave two
    // underscores. Blanks and the dot are kept.
    EXPECT_EQ(datei, QStringLiteral("Bericht_ 1_2 _neu__.pdf"));
    EXPECT_TRUE(TMyToolsStringList::ValueInList({QStringLiteral("Kasse")}, QStringLiteral("KASSE"), true));
    EXPECT_FALSE(TMyToolsStringList::ValueInList({QStringLiteral("Kasse")}, QStringLiteral("KASSE"), false));
    // 187 is BB and 59 is 3B in hex; the leading FF is full opacity. A component above 255 throws.
    EXPECT_EQ(TMytoolsColor::RGBtoAlphaColor(QStringLiteral("187:59:59")), 0xFFBB3B3Bu);
    EXPECT_THROW(TMytoolsColor::RGBtoAlphaColor(QStringLiteral("300:0:0")), AppError);
}

TEST_F(MyToolsTest, HashesFilesAndPaths)
{
    const QString datei = env->home() + QStringLiteral("/probe.txt");
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    // Closing flushes the three bytes to disk before the helpers below read the file by its path.
    f.close();
    // RFC 1321 test suite
    EXPECT_EQ(TMyToolsHash::GetMD5FromString(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(TMytoolsFile::getChecksum(datei), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    QByteArray leer;
    QBuffer puffer(&leer);
    // The buffer is opened here by the caller. With no bytes to read, the result is the MD5 digest
    // of empty input.
    puffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(TMyToolsHash::GetMD5(puffer), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(TMytoolsFile::getSize(datei), 3);
    EXPECT_TRUE(TMytoolsFile::canOpen(datei));
    EXPECT_FALSE(TMytoolsFile::canOpen(datei + QStringLiteral(".fehlt")));
    EXPECT_THROW(TMytoolsFile::getChecksum(datei + QStringLiteral(".fehlt")), AppError);
    EXPECT_TRUE(TMyToolsPath::DirectoryExists(env->home()));
    // An empty path, a lone backslash and the path of an existing regular file must not count as
    // directories.
    for (const QString& p : {QString(), QStringLiteral("\\"), datei})
        EXPECT_FALSE(TMyToolsPath::DirectoryExists(p)) << p.toStdString();

    EXPECT_TRUE(TMytoolsFile::Open(datei));
    EXPECT_EQ(env->messages().opened, QStringList{datei});
}

TEST_F(MyToolsTest, SystemAndExecutable)
{
    EXPECT_FALSE(TMyToolsSystem::getComputername().isEmpty());
    EXPECT_FALSE(TMyToolsSystem::getUsername().isEmpty());
    EXPECT_EQ(TMyToolsEXE::getVersionNR(), QStringLiteral("30_010000"));
    EXPECT_EQ(TMyToolsEXE::getNameWithEx(), QStringLiteral("KVRKasimo"));
    EXPECT_EQ(TMyToolsDirectory::GetExePath(), env->executablePath());
    EXPECT_FALSE(TMyToolsEXE::isRunnig(QStringLiteral("KVRKasimo")));
    EXPECT_FALSE(TMyToolsEXE::TaskKill(QStringLiteral("KVRKasimo")));
    // This test leaves env->now as the fixture set it up, so the fixed year holds only while the
    // helper does not read the real system clock.
    EXPECT_EQ(TMyToolsDate::CurrentYear(), QStringLiteral("2024"));
    QObject* objekt = nullptr;
    // Freeing a null pointer has to be harmless. After a real object is freed the caller's
    // variable must be null, which guards against using or deleting it twice.
    TMyToolsObjects::free(objekt);
    objekt = new QObject();
    TMyToolsObjects::free(objekt);
    EXPECT_EQ(objekt, nullptr);
}

TEST_F(MyToolsTest, DatasetHelpers)
{
    auto mem = TMytoolsMemTable::CreateMem();
    mem->Connection.execScript(QStringLiteral(
        "create table t (name text, zeit text, n integer);"
        "insert into t values ('b', '2024-03-01 10:00:00', 2), ('a', '2024-03-01 12:00:00', 10),"
        " ('b', '2024-01-31 08:00:00', 1)"));
    // Only a reference: the table belongs to mem, which must outlive each use of q.
    Dataset& q = mem->Table;
    q.setSql(QStringLiteral("select * from t"));
    q.open();
    EXPECT_EQ(TMyToolsDataSet::getSelectElemets(q, QStringLiteral("x")), QStringLiteral("x.name,x.zeit,x.n"));
    EXPECT_EQ(TMyToolsDataSet::getGroupItems(q, QStringLiteral("name")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Group items are distinct and ordered by value, not by displayed text. The two times on 1
    // March merge into one date, and 31.01. precedes 01.03. although it would sort after it as
    // text. Likewise 2 comes before 10 in the integer column.
    EXPECT_EQ(TMyToolsDataSet::getGroupItems(q, QStringLiteral("zeit")),
              (QStringList{QStringLiteral("31.01.2024"), QStringLiteral("01.03.2024")}));
    EXPECT_EQ(TMyToolsDataSet::getGroupItems(q, QStringLiteral("n")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10")}));
    EXPECT_TRUE(TMyToolsDataSet::AfterScrollReady(q));
    q.disableControls();
    EXPECT_FALSE(TMyToolsDataSet::AfterScrollReady(q));
    q.enableControls();

    // The result tells whether rows remain under the filter, so n > 99 gives false without being
    // an error. An empty expression removes the filter and brings back the three rows.
    EXPECT_TRUE(TMyToolsDataSet::Filter(q, QStringLiteral("name = 'b'")));
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_FALSE(TMyToolsDataSet::Filter(q, QStringLiteral("n > 99")));
    EXPECT_TRUE(TMyToolsDataSet::Filter(q, QString()));
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(MyToolsTest, FindsAValueInTheChildrenOfAnElement)
{
    const QString xml = QStringLiteral("<Liste><Eintrag><Name>A</Name></Eintrag><Eintrag><Name>B</Name></Eintrag>"
                                       "<Eintrag><Wert>A</Wert><Name>A</Name></Eintrag></Liste>");
    // The index is the position of the child element to search after, so -1 includes the first
    // one. Starting from 0 skips the match at 0 and finds the entry at 2, where Name is the second
    // child. No match and malformed XML both give -1.
    EXPECT_EQ(TMyToolsXML::FoundValueInTag(xml, -1, QStringLiteral("Name"), QStringLiteral("A")), 0);
    EXPECT_EQ(TMyToolsXML::FoundValueInTag(xml, 0, QStringLiteral("Name"), QStringLiteral("A")), 2);
    EXPECT_EQ(TMyToolsXML::FoundValueInTag(xml, -1, QStringLiteral("Name"), QStringLiteral("C")), -1);
    EXPECT_EQ(TMyToolsXML::FoundValueInTag(QStringLiteral("<kaputt"), -1, QStringLiteral("Name"), QStringLiteral("A")), -1);
}
