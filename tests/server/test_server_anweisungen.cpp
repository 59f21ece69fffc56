// The statements the server accepts: every shape the program sends, and
// nothing that could read more than the club's rows of the named table.

#include "Anweisungen.h"

#include <gtest/gtest.h>

namespace {

// Serves twice: as the first accepted row below and as the front part of a longer statement in the
// last test. It ends directly after the club number, so whatever is appended must begin with a
// blank. The pieces are joined by the compiler without a separator, which is why each but the last
// ends in one. Keep it plain ASCII, since one use reads it as UTF-8 and the other as Latin-1.
const char* const kSperre = "select id, vereinsnummer, status, write_nutzer, write_pc_kennung, write_date, "
                            "write_time, write_vereinsstammid, version_spender from online_vereine_xq "
                            "where vereinsnummer = 123456";

// One statement and the verdict expected for it. The text is a pointer that is not owned, so it
// must outlive the tests, as string literals do.
struct AnweisungsFall {
    const char* text;
    bool erkannt;
};

class AnweisungErkennen : public ::testing::TestWithParam<AnweisungsFall> {};

// Runs once per row of the list below. A row only states whether the statement is recognised; the
// SQL built from it is checked in the second test.
TEST_P(AnweisungErkennen, NurDieFormenDesProgrammsWerdenErkannt)
{
    const auto a = abfrageErkennen(QString::fromUtf8(GetParam().text));
    // The statement is added to the message so that a failure names the row by its text and not
    // just by its index.
    EXPECT_EQ(a.has_value(), GetParam().erkannt) << GetParam().text;
    // EXPECT_EQ carries on after a failure, so this guard keeps a wrongly refused row from reading
    // an empty optional.
    if (a) {
        // The club number is fixed here, so every row marked true has to ask for club 123456.
        EXPECT_EQ(a->verein, 123456);
    }
}

// Refused rows mostly differ from an accepted shape in one point, so each pins one rule. A valid
// beginning is not enough: "vereinsnummer = 123456" passes, the same text followed by "or 1=1"
// does not. The number with twenty nines is beyond the signed 64-bit maximum of
// 9223372036854775807, while 2401000123456 needs more than 32 bits and must pass. The \n in 'a\nb'
// reaches the function as a real line break, and 'offen lacks its closing quote.
INSTANTIATE_TEST_SUITE_P(
    Formen, AnweisungErkennen,
    ::testing::Values(
        AnweisungsFall{kSperre, true},
        AnweisungsFall{"select id, vereinsnummer, status, write_nutzer, write_pc_kennung, write_date, write_time, "
                       "write_vereinsstammid, version_spender from online_vereine_xq where vereinsnummer = 123456 "
                       "and version_spender > 0",
                       true},
        AnweisungsFall{"Select * from online_vereine_xq where vereinsnummer = 123456", true},
        AnweisungsFall{"select vereinsnummer, online from online_status_xq where vereinsnummer = 123456", true},
        AnweisungsFall{"Select * from online_registrierung_xq where vereinsnummer = 123456 order by begin_wj", true},
        AnweisungsFall{"Select * from online_registrierung_xq where vereinsnummer = 123456 and vereinsstamm <> "
                       "2401000123456",
                       true},
        AnweisungsFall{"Select * from online_datenbestand_xq where vereinsnummer = 123456 and vereinsstamm = 7 and "
                       "version = 3 and art_buchungen_spender = 1",
                       true},
        AnweisungsFall{"Select * from online_datenbestand_xq where vereinsnummer = 123456 and version <> 4 and "
                       "art_buchungen_spender = 2",
                       true},
        AnweisungsFall{"Select * from online_nutzer_xq where vereinsnummer = 123456 and nutzer = 'O''Brien'", true},
        AnweisungsFall{"Select * from online_historie_xq where vereinsnummer = 123456 order by zeitpunkt desc", true},
        AnweisungsFall{"SELECT * FROM online_nutzer_xq WHERE vereinsnummer = 123456", true},
        // another table, a second statement, union, subselect, or, comments
        AnweisungsFall{"select * from kvr_vereine where vereinsnummer = 123456", false},
        AnweisungsFall{"select * from online_nutzer_xq where vereinsnummer = 123456; delete from online_nutzer_xq",
                       false},
        AnweisungsFall{"select * from online_nutzer_xq where vereinsnummer = 123456 union select * from "
                       "online_nutzer_xq where vereinsnummer = 654321",
                       false},
        AnweisungsFall{"select * from online_nutzer_xq where vereinsnummer = (select 654321)", false},
        AnweisungsFall{"select * from online_nutzer_xq where vereinsnummer = 123456 or 1=1", false},
        AnweisungsFall{"select * from online_nutzer_xq where vereinsnummer = 123456 and nutzer = 'x' or 1=1", false},
        AnweisungsFall{"select * from online_nutzer_xq where vereinsnummer = 123456 -- und mehr", false},
        AnweisungsFall{"select * from online_nutzer_xq where vereinsnummer = 123456 /* x */", false},
        // unknown column, club not first, wrong types, the blob in a condition
        AnweisungsFall{"select kennwort from online_nutzer_xq where vereinsnummer = 123456", false},
        AnweisungsFall{"select * from online_nutzer_xq where vereinsnummer = 123456 and kennwort = 'x'", false},
        AnweisungsFall{"select * from online_nutzer_xq where nutzer = 'x' and vereinsnummer = 123456", false},
        AnweisungsFall{"select * from online_nutzer_xq where vereinsnummer = 123456 and nutzer = 5", false},
        AnweisungsFall{"select * from online_nutzer_xq where vereinsnummer = '123456'", false},
        AnweisungsFall{"select * from online_datenbestand_xq where vereinsnummer = 123456 and daten = 'x'", false},
        AnweisungsFall{"select * from online_nutzer_xq where vereinsnummer = 123456 and nutzer = 'a\nb'", false},
        AnweisungsFall{"select * from online_nutzer_xq where vereinsnummer = 123456 and nutzer = 'offen", false},
        AnweisungsFall{"select * from online_nutzer_xq where vereinsnummer = 99999999999999999999", false},
        AnweisungsFall{"select * from online_nutzer_xq, online_vereine_xq where vereinsnummer = 123456", false},
        AnweisungsFall{"select * from online_nutzer_xq where vereinsnummer = 123456 order by daten", false},
        AnweisungsFall{"", false}));

TEST(Anweisung, WerteReisenGebundenUndDerSchluesselKommtDazu)
{
    const auto a = abfrageErkennen(
        QStringLiteral("Select * from online_nutzer_xq where vereinsnummer = 123456 and nutzer = 'O''Brien'"));
    // ASSERT ends the test here, because the lines below dereference the result.
    ASSERT_TRUE(a);
    // The comparison is exact, so column order and spacing count. The star is written out as named
    // columns, both literals give way to $1 and $2, and an order by cachedupdateid appears
    // although none was sent.
    EXPECT_EQ(a->sql(), QStringLiteral("select vereinsnummer, nutzer, passwort, lesen_schreiben_admin, cachedupdateid "
                                       "from online_nutzer_xq where vereinsnummer = $1 and nutzer = $2 "
                                       "order by cachedupdateid"));
    // Values stand in the order of their placeholders: the club for $1, the name for $2. The
    // doubled quote in 'O''Brien' has become a single one.
    EXPECT_EQ(a->werte(), (QVariantList{qint64(123456), QStringLiteral("O'Brien")}));

    // A user's name counts without blanks at either end, as it is stored;
    // other texts are compared as sent.
    const auto mitLeerzeichen = abfrageErkennen(
        QStringLiteral("Select * from online_nutzer_xq where vereinsnummer = 123456 and nutzer = '  O''Brien '"));
    ASSERT_TRUE(mitLeerzeichen);
    EXPECT_EQ(mitLeerzeichen->werte(), (QVariantList{qint64(123456), QStringLiteral("O'Brien")}));
    // so do the other blanks the program counts, as a paste from a document brings them
    const auto geschuetzt = abfrageErkennen(QStringLiteral(
        "Select * from online_nutzer_xq where vereinsnummer = 123456 and nutzer = '\u00a0O''Brien\u00a0Kasse\u202f\u2007'"));
    ASSERT_TRUE(geschuetzt);
    // The no-break space in front and the two special blanks at the end are gone, but the one
    // between O'Brien and Kasse stays: only the ends are trimmed.
    EXPECT_EQ(geschuetzt->werte(), (QVariantList{qint64(123456), QStringLiteral("O'Brien\u00a0Kasse")}));
    const auto historie = abfrageErkennen(
        QStringLiteral("Select * from online_historie_xq where vereinsnummer = 123456 and nutzer = ' Anna '"));
    ASSERT_TRUE(historie);
    // The column is called nutzer here too, yet the blanks around Anna survive, so trimming
    // depends on the table and not on the column name alone.
    EXPECT_EQ(historie->werte(), (QVariantList{qint64(123456), QStringLiteral(" Anna ")}));

    const auto s = abfrageErkennen(QString::fromLatin1(kSperre) + QStringLiteral(" and version_spender > 0"));
    ASSERT_TRUE(s);
    // A comparison other than equality keeps its operator, and its 0 is bound as $2 after the
    // club. Only the end is compared, which leaves the column list out of this check.
    EXPECT_TRUE(s->sql().endsWith(QLatin1String("and version_spender > $2 order by cachedupdateid")));
}

} // namespace
