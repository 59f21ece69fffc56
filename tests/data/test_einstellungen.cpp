/*
 * Checks how the data module keeps settings per period in the table sonstige_angaben and how it
 * draws and stores the workstation's id. Settings are written and read through the module, while a
 * helper reads the raw rows to show what the table really holds. The id lives in a file below the
 * data folder: the first request draws a number and writes it, later ones return the first line of
 * the file. The random source is replaced through the seams, so a test that needs a new draw must
 * also remove the file.
 */
#include "ProgramEnvironment.h"
#include "TabellenHilfen.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/Seams.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using tabellen_hilfen::zeileEinfuegen;

namespace {

// The period ids are beyond the 32-bit range, so they must stay qint64 on their whole way into the
// database.
constexpr qint64 kPeriode = 2401000004711;
constexpr qint64 kVorperiode = 2301000004711;

// The marker keeps a file that cannot be opened apart from one that is empty.
QByteArray dateiInhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

class EinstellungenTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because the inserts below need its environment and
        // database. Both periods get their row in vereinsstamm before settings refer to them.
        DataModuleTest::SetUp();
        for (const qint64 p : {kPeriode, kVorperiode})
            zeileEinfuegen(env->db(), QStringLiteral("vereinsstamm"), {{"id", p}});
    }

    // Reads the rows past the module under test. The typeof column shows whether an empty value is
    // stored as text or as NULL, which toString() would not reveal, and the rowid order shows in
    // which order the rows were inserted.
    QStringList zeilenVon(const QString& referenz)
    {
        QStringList out;
        Dataset q(env->db());
        q.setSql(QStringLiteral("select vereinsstamm_id, beschreibung, inhalt, typeof(inhalt) as art "
                                "from sonstige_angaben where referenz = ? order by rowid"));
        q.setParams({referenz});
        q.open();
        for (; !q.eof(); q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.fieldByName(QStringLiteral("vereinsstamm_id")).toString(),
                            q.fieldByName(QStringLiteral("beschreibung")).toString(),
                            q.fieldByName(QStringLiteral("inhalt")).toString(),
                            q.fieldByName(QStringLiteral("art")).toString());
        return out;
    }

    // Looks up the global on each call instead of keeping a reference, so it follows a module that
    // has been created anew.
    TForm_DataCon& dc() { return *Form_DataCon; }
};

} // namespace

TEST_F(EinstellungenTest, EachPeriodKeepsOneValuePerKey)
{
    dc().Schreiben_sonstige_angaben(kPeriode, QStringLiteral("DATEV_BERATER"), QString(), QStringLiteral("1234567"));
    dc().Schreiben_sonstige_angaben(kVorperiode, QStringLiteral("DATEV_BERATER"), QString(), QStringLiteral("7654321"));
    dc().Schreiben_sonstige_angaben(kPeriode, QStringLiteral("DATEV_MANDANT"), QString(), QStringLiteral("99"));
    // Same period and key as the first write: value and description are both replaced, and no
    // second row appears.
    dc().Schreiben_sonstige_angaben(kPeriode, QStringLiteral("DATEV_BERATER"), QStringLiteral("Berater"),
                                    QStringLiteral("1111111"));

    // The current period was written first but is listed last. Its old row was deleted and a new
    // one inserted, which got a higher rowid than the row of the earlier period.
    EXPECT_EQ(zeilenVon(QStringLiteral("DATEV_BERATER")),
              (QStringList{QStringLiteral("2301000004711||7654321|text"),
                           QStringLiteral("2401000004711|Berater|1111111|text")}));
    // A missing entry reads as an empty text for value and description alike. It does not fall
    // back to the other period and, as the last check shows, brings up no message.
    const struct {
        qint64 periode;
        const char* referenz;
        const char* inhalt;
        const char* beschreibung;
    } faelle[] = {
        {kPeriode, "DATEV_BERATER", "1111111", "Berater"},
        {kVorperiode, "DATEV_BERATER", "7654321", ""},
        {kPeriode, "DATEV_MANDANT", "99", ""},
        {kVorperiode, "DATEV_MANDANT", "", ""},   // never written for that period
        {kPeriode, "UST_VZ_Betrag", "", ""},      // never written at all
        {kPeriode, "datev_berater", "", ""},      // keys are compared exactly
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.referenz);
        EXPECT_EQ(dc().lesen_inhalt_sonstige_angaben(f.periode, QString::fromLatin1(f.referenz)),
                  QString::fromLatin1(f.inhalt));
        EXPECT_EQ(dc().lesen_beschreibung_sonstige_angaben(f.periode, QString::fromLatin1(f.referenz)),
                  QString::fromLatin1(f.beschreibung));
    }
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(EinstellungenTest, ValuesAreStoredAsTheyAreEvenEmptyOrWithQuotes)
{
    // Quotes and a semicolon would break a statement put together from text, so the value has to
    // reach the database as a parameter and come back unchanged.
    const QString kennwort = QStringLiteral("ge'heim\"; drop table sonstige_angaben; --");
    dc().Schreiben_sonstige_angaben(kPeriode, QStringLiteral("DO_FTPPasswort"), QString(), kennwort);
    dc().Schreiben_sonstige_angaben(kPeriode, QStringLiteral("EL_U_Telefon"), QString(), QString());

    EXPECT_EQ(dc().lesen_inhalt_sonstige_angaben(kPeriode, QStringLiteral("DO_FTPPasswort")), kennwort);
    EXPECT_EQ(dc().lesen_inhalt_sonstige_angaben(kPeriode, QStringLiteral("EL_U_Telefon")), QString());
    // An empty value is an empty text, not a missing one.
    EXPECT_EQ(zeilenVon(QStringLiteral("EL_U_Telefon")), QStringList{QStringLiteral("2401000004711|||text")});
    EXPECT_EQ(dc().lesen_inhalt_sonstige_angaben(kPeriode, QStringLiteral("EL_EÜR_UST_REGEL_KLEIN")), QString());
}

TEST_F(EinstellungenTest, DuplicateRowsReadTheFirstAndTheNextWriteReplacesBoth)
{
    // Inserted directly, because the module's own write would have replaced the first row instead
    // of adding a second.
    zeileEinfuegen(env->db(), QStringLiteral("sonstige_angaben"),
                   {{"vereinsstamm_id", kPeriode}, {"referenz", "UST_VZ_Betrag"}, {"inhalt", "120.5"}});
    zeileEinfuegen(env->db(), QStringLiteral("sonstige_angaben"),
                   {{"vereinsstamm_id", kPeriode}, {"referenz", "UST_VZ_Betrag"}, {"inhalt", "99"}});
    // A NULL value, which must read as an empty text and not as an error.
    zeileEinfuegen(env->db(), QStringLiteral("sonstige_angaben"),
                   {{"vereinsstamm_id", kPeriode}, {"referenz", "BANK_SPALTEN_1200"}, {"inhalt", QVariant()}});

    EXPECT_EQ(dc().lesen_inhalt_sonstige_angaben(kPeriode, QStringLiteral("UST_VZ_Betrag")), QStringLiteral("120.5"));
    EXPECT_EQ(dc().lesen_inhalt_sonstige_angaben(kPeriode, QStringLiteral("BANK_SPALTEN_1200")), QString());

    // The write deletes by period and key, so it clears both duplicates before it inserts 130.
    dc().Schreiben_sonstige_angaben(kPeriode, QStringLiteral("UST_VZ_Betrag"), QString(), QStringLiteral("130"));
    EXPECT_EQ(zeilenVon(QStringLiteral("UST_VZ_Betrag")), QStringList{QStringLiteral("2401000004711||130|text")});
}

TEST_F(EinstellungenTest, AFailedWriteKeepsTheOldValue)
{
    // Has to come before the trigger, which refuses further inserts into the table.
    dc().Schreiben_sonstige_angaben(kPeriode, QStringLiteral("DATEV_MANDANT"), QString(), QStringLiteral("42"));
    // An insert the database refuses must not leave the delete before it
    // standing alone.
    env->db().exec(QStringLiteral("create trigger nein before insert on sonstige_angaben "
                                  "begin select raise(abort, 'gesperrt'); end"));
    EXPECT_THROW(dc().Schreiben_sonstige_angaben(kPeriode, QStringLiteral("DATEV_MANDANT"), QString(),
                                                 QStringLiteral("43")),
                 AppError);
    // The write deletes first and inserts second, so 42 can survive only if both steps are undone
    // together when the insert fails.
    EXPECT_EQ(dc().lesen_inhalt_sonstige_angaben(kPeriode, QStringLiteral("DATEV_MANDANT")), QStringLiteral("42"));
}

TEST_F(EinstellungenTest, TheWorkstationIdIsDrawnOnceAndKept)
{
    const QString datei = env->dataFolder() + QStringLiteral("Reports/Rep_X2.fr3");
    const QString id = dc().GetKVRComputername();
    EXPECT_TRUE(id.startsWith(QStringLiteral("Appel Computer (KVR ID): ")));
    // The fixed text before the number is 25 characters long. Anything but a number after it would
    // give 0 and fail the lower bound.
    const int nummer = id.mid(25).toInt();
    EXPECT_GE(nummer, 10000);
    EXPECT_LE(nummer, 99998);
    // The file holds the id as one UTF-8 line ending in a line feed.
    EXPECT_EQ(dateiInhalt(datei), (id + u'\n').toUtf8());

    // With 777 a new draw would give 10777, so an unchanged id shows that the file was read, both
    // in the running module and after the environment's start.
    seams().random = [] { return 777u; }; // another draw would show
    EXPECT_EQ(dc().GetKVRComputername(), id);
    env->start();
    EXPECT_EQ(Form_DataCon->GetKVRComputername(), id);

    // A line edited by hand is what counts.
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("Vereinsheim PC 2\r\nzweite Zeile\n");
    // Closing writes the buffered text out before the module reads the file. The first line
    // counts, without its carriage return, and the second is ignored.
    f.close();
    EXPECT_EQ(Form_DataCon->GetKVRComputername(), QStringLiteral("Vereinsheim PC 2"));
}

TEST(Arbeitsplatzkennung, IsShownWithoutTheForeignPlatformNameAndOtherwiseAsStored)
{
    // The prefix is exchanged just at the very start of the text and the number is kept. An id
    // that holds the same words further on, like the third, stays untouched.
    const struct {
        const char* gespeichert;
        const char* angezeigt;
    } faelle[] = {
        {"Appel Computer (KVR ID): 52817", "Arbeitsplatz (KVR ID): 52817"},
        {"Vereinsheim PC 2", "Vereinsheim PC 2"},
        {"Mein Appel Computer (KVR ID): 1", "Mein Appel Computer (KVR ID): 1"},
        {"", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TForm_DataCon::KVRComputernameAnzeige(QString::fromUtf8(f.gespeichert)),
                  QString::fromUtf8(f.angezeigt));
}

TEST_F(EinstellungenTest, TheWorkstationIdRangeEndsAt99998)
{
    const QString datei = env->dataFolder() + QStringLiteral("Reports/Rep_X2.fr3");
    // The results fit 10000 + random % 89999: 89998 gives 99998 as the highest number, and 89999
    // starts again at 10000. 99999 is therefore not reached.
    const struct {
        quint32 zufall;
        const char* nummer;
    } faelle[] = {{0, "10000"}, {89998, "99998"}, {89999, "10000"}, {12345, "22345"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zufall);
        // A file left from the previous case would supply the old id, and nothing would be drawn.
        QFile::remove(datei);
        // The replaced random source outlives this pass of the loop, so it carries its own copy of
        // the number.
        const quint32 wert = f.zufall;
        seams().random = [wert] { return wert; };
        EXPECT_EQ(dc().GetKVRComputername(), QStringLiteral("Appel Computer (KVR ID): ") + QLatin1String(f.nummer));
    }
}

TEST_F(EinstellungenTest, AWorkstationIdThatCannotBeWrittenIsAnError)
{
    // Without the folder the id cannot be kept. The module reports this instead of returning a
    // number that would differ next time, and it does not create the folder itself.
    QDir(env->dataFolder() + QStringLiteral("Reports")).removeRecursively();
    EXPECT_THROW(dc().GetKVRComputername(), AppError);
    EXPECT_FALSE(QFile::exists(env->dataFolder() + QStringLiteral("Reports/Rep_X2.fr3")));
}
