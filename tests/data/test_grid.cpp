/*
 * Exercises the data module's helpers around table widgets: filling a grid from an open query,
 * emptying it and searching it, and besides these the conversion of amounts into words and of
 * texts into a restricted character set. The fixture adds a small member table to the module's
 * database as the source for filling. The search keeps its start row in the module and not in the
 * grid, so consecutive searches build on each other, even across different grids. The search steps
 * therefore depend on their order.
 */
#include "ProgramEnvironment.h"
#include "TabellenHilfen.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"

#include <QHeaderView>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// A cell without an item and a cell with an empty text both read as empty, so the checks do not
// depend on which of the two the module leaves behind.
QString zelle(const QTableWidget& g, int zeile, int spalte)
{
    const QTableWidgetItem* i = g.item(zeile, spalte);
    return i ? i->text() : QString();
}

QString kopf(const QTableWidget& g, int spalte)
{
    const QTableWidgetItem* i = g.horizontalHeaderItem(spalte);
    return i ? i->text() : QString();
}

// Lists the columns that are not hidden, in ascending order, so one comparison covers shown and
// hidden columns together.
QList<int> sichtbareSpalten(const QTableWidget& g)
{
    QList<int> s;
    for (int c = 0; c < g.columnCount(); ++c)
        if (!g.isColumnHidden(c))
            s << c;
    return s;
}

// A grid of one text column (column 1) beside a running number (column 0).
void gridFuellen(QTableWidget& g, const QStringList& namen, int spalten = 18)
{
    // The default of 18 columns matches the 18 flags of Gridsuche. The row number in column 0
    // starts at 1, one above the row index. The grid takes over the items created here and deletes
    // them.
    g.setColumnCount(spalten);
    g.setRowCount(static_cast<int>(namen.size()));
    for (int r = 0; r < namen.size(); ++r) {
        g.setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        g.setItem(r, 1, new QTableWidgetItem(namen[r]));
    }
}

class GridTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        // The base class creates the database that the script below runs on.
        DataModuleTest::SetUp();
        // The rows bring a fraction, a whole number, a negative amount below one, a missing date
        // and an umlaut, each of which shows in the expected cell texts.
        env->db().execScript(QStringLiteral(
            "create table mitglieder (nr integer, name text, beitrag real, eintritt text);"
            "insert into mitglieder values (7, 'Meier', 12.5, '2020-03-01'), (8, 'Schulz', 30, null), "
            "(9, 'Özdemir', -0.75, '2023-11-30');"));
    }

    TForm_DataCon& dc() { return *Form_DataCon; }

    // Searches the given columns for the text.
    void suche(QTableWidget& g, const QString& text, std::initializer_list<int> spalten)
    {
        // The column numbers index this array directly and must lie between 0 and 17.
        bool f[18] = {};
        for (int s : spalten)
            f[s] = true;
        dc().Gridsuche(&g, text, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12],
                       f[13], f[14], f[15], f[16], f[17]);
    }
};

} // namespace

TEST_F(GridTest, FillGridShowsTheNamedFieldsInTheirColumns)
{
    // Nine columns are two more than FillGrid handles. Column 7 is hidden beforehand and column 8
    // is not, so a change to either would show.
    QTableWidget g(0, 9);
    g.setColumnHidden(7, true);
    // FillGrid reads from a query that is already open, so this has to come first.
    dc().TabOeffnen(dc().Qu_Help, QStringLiteral("select * from mitglieder order by nr"));

    // Seven groups of heading, field name and width follow, one per column from 0 to 6. The field
    // name decides whether a column is shown: column 4 has a heading and a width and column 3 has
    // a width, yet both stay hidden.
    dc().FillGrid(&g, dc().Qu_Help, QStringLiteral("Name"), QStringLiteral("name"), 200, QString(), QString(), 0,
                  QStringLiteral("Beitrag"), QStringLiteral("beitrag"), 80, QString(), QString(), 50,
                  QStringLiteral("unbenutzt"), QString(), 70, QString(), QString(), 0, QStringLiteral("Eintritt"),
                  QStringLiteral("eintritt"), 90);

    EXPECT_EQ(g.rowCount(), 3);
    // Columns without a field stay hidden; from column 7 on nothing changes.
    EXPECT_EQ(sichtbareSpalten(g), (QList<int>{0, 2, 6, 8}));
    EXPECT_EQ(kopf(g, 0), QStringLiteral("Name"));
    EXPECT_EQ(kopf(g, 2), QStringLiteral("Beitrag"));
    EXPECT_EQ(kopf(g, 6), QStringLiteral("Eintritt"));
    EXPECT_EQ(g.columnWidth(0), 200);
    EXPECT_EQ(g.columnWidth(2), 80);
    EXPECT_EQ(g.columnWidth(6), 90);
    // Numbers appear with a decimal comma and without padding, so 12.5 becomes 12,5 and 30 stays
    // 30. The missing date gives an empty cell, and the stored date text is shown unchanged.
    const QStringList erwartet = {QStringLiteral("Meier|12,5|2020-03-01"), QStringLiteral("Schulz|30|"),
                                  QStringLiteral("Özdemir|-0,75|2023-11-30")};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(zelle(g, r, 0) + u'|' + zelle(g, r, 2) + u'|' + zelle(g, r, 6), erwartet[r]) << r;
    EXPECT_EQ(zelle(g, 0, 4), QString());
    EXPECT_EQ(g.currentRow(), 0);
    // Filling reads the query to its end, so a caller who wants the records again has to move back
    // first.
    EXPECT_TRUE(dc().Qu_Help.eof());
}

TEST_F(GridTest, FillGridWithAnEmptyQueryShowsOnlyTheHeaders)
{
    // The five rows present at the start must be gone afterwards, although the query delivers
    // nothing to replace them.
    QTableWidget g(5, 7);
    dc().TabOeffnen(dc().Qu_Help, QStringLiteral("select * from mitglieder where nr < 0"));
    dc().FillGrid(&g, dc().Qu_Help, QString(), QString(), 0, QStringLiteral("Nummer"), QStringLiteral("nr"), 60,
                  QString(), QString(), 0, QStringLiteral("Name"), QStringLiteral("name"), 300, QString(), QString(), 0,
                  QString(), QString(), 0, QString(), QString(), 0);
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_EQ(sichtbareSpalten(g), (QList<int>{1, 3}));
    EXPECT_EQ(kopf(g, 1), QStringLiteral("Nummer"));
    EXPECT_EQ(kopf(g, 3), QStringLiteral("Name"));
}

TEST_F(GridTest, ClearGridLeavesTwoEmptyRows)
{
    QTableWidget g;
    // Fifty filled rows shrink to two empty ones, while the number of columns and the heading
    // stay.
    gridFuellen(g, QStringList(50, QStringLiteral("Meier")), 7);
    g.setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("Name")));
    dc().ClearGrid(&g);
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.columnCount(), 7);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(zelle(g, r, c), QString());
    EXPECT_EQ(kopf(g, 1), QStringLiteral("Name"));
}

TEST_F(GridTest, SearchFindsTheNextMatchAndStartsOverAfterTheLast)
{
    QTableWidget g;
    gridFuellen(g, {QStringLiteral("Meier"), QStringLiteral("Schulz"), QStringLiteral("MEIER"),
                    QStringLiteral("MÜLLER"), QStringLiteral("Vereinsmeierei"), QStringLiteral("müller")});
    g.setColumnHidden(1, true); // hidden columns are searched as well

    // Each step starts from the selection and start row the step before left behind, so the order
    // matters. A hit sets the start to its row plus one, a miss sets it to 0 and keeps the
    // selection. A part of the text is enough, which is why meier finds Vereinsmeierei in row 4.
    // The second müller begins at 6, past the last row, and comes back to row 5 by wrapping round.
    const struct {
        const char* text;
        std::initializer_list<int> spalten;
        int zeile;   // selected row afterwards
        int spalte;  // selected column afterwards
        int start;   // where the next search begins
    } schritte[] = {
        {"meier", {1}, 0, 1, 1},
        {"meier", {1}, 2, 1, 3},
        {"meier", {1}, 4, 1, 5},
        {"meier", {1}, 0, 1, 1},        // after the last match: the first again
        {"müller", {1}, 5, 1, 6},       // only ASCII letters are folded: not MÜLLER
        {"müller", {1}, 5, 1, 6},
        {"4", {0, 1}, 3, 0, 4},         // the first flagged column of a row wins
        {"meier", {}, 3, 0, 0},         // no column: no hit, selection kept
        {"", {0, 1}, 3, 0, 0},          // an empty text never matches
        {"Schulz", {0, 2, 17}, 3, 0, 0},
        {"SCHULZ", {1}, 1, 1, 2},
    };
    for (const auto& s : schritte) {
        SCOPED_TRACE(std::string(s.text) + " -> " + std::to_string(s.zeile));
        suche(g, QString::fromUtf8(s.text), s.spalten);
        EXPECT_EQ(g.currentRow(), s.zeile);
        EXPECT_EQ(g.currentColumn(), s.spalte);
        EXPECT_EQ(dc().GridsucheStartzeile, s.start);
    }
}

TEST_F(GridTest, AllGridsShareTheStartRowOfTheSearch)
{
    QStringList viele;
    // The single match sits in row 10, so the next start row, 11, lies beyond the three rows of
    // the second grid.
    for (int i = 0; i < 15; ++i)
        viele << (i == 10 ? QStringLiteral("Kasse Verein") : QStringLiteral("Bank"));
    QTableWidget a;
    gridFuellen(a, viele);
    QTableWidget b;
    gridFuellen(b, {QStringLiteral("Kasse"), QStringLiteral("Bank"), QStringLiteral("Kasse 2")});

    suche(a, QStringLiteral("kasse"), {1});
    EXPECT_EQ(a.currentRow(), 10);
    EXPECT_EQ(dc().GridsucheStartzeile, 11);

    // The other grid's search begins at row 11, finds nothing and wraps.
    suche(b, QStringLiteral("kasse"), {1});
    EXPECT_EQ(b.currentRow(), 0);
    EXPECT_EQ(dc().GridsucheStartzeile, 1);
    // The search goes on at row 1 and passes Bank, so it reaches the second match in row 2.
    suche(b, QStringLiteral("kasse"), {1});
    EXPECT_EQ(b.currentRow(), 2);

    // A start row at the very end of the grid is no hit either.
    dc().GridsucheStartzeile = 3;
    suche(b, QStringLiteral("bank"), {1});
    EXPECT_EQ(b.currentRow(), 1);
    EXPECT_EQ(dc().GridsucheStartzeile, 2);
}

TEST_F(GridTest, AmountsInWords)
{
    // Digits are spoken one by one, with two for the cents and a space after each word including
    // the last. The sign is dropped, so -5 reads like 5. 0.375 gives 37.5 cents and goes to the
    // even 38, while 1.005 * 100 falls just below 100.5 in floating point and ends at 100.
    const struct {
        double betrag;
        const char* worte;
    } faelle[] = {
        {12.5, "eins zwei Komma fünf null "},
        {1234, "eins zwei drei vier Komma null null "},
        {0.07, "null Komma null sieben "},
        {-5, "fünf Komma null null "},
        {100, "eins null null Komma null null "},
        {0, "null Komma null null "},
        {987654.32, "neun acht sieben sechs fünf vier Komma drei zwei "},
        // Cents are rounded half to even from the floating-point product.
        {0.125, "null Komma eins zwei "},
        {0.375, "null Komma drei acht "},
        {1.005, "eins Komma null null "},
        {-0.004, "null Komma null null "},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(dc().BetragInWortenErmitteln(f.betrag), QString::fromUtf8(f.worte)) << f.betrag;
    // An amount this large does not fit any integer type once it is counted in cents, and it must
    // raise an error instead of giving wrong words.
    EXPECT_THROW(dc().BetragInWortenErmitteln(1e300), AppError);
}

TEST_F(GridTest, TextForTheTaxFormsKeepsOnlyTheAcceptedCharacters)
{
    // Umlauts and ß become two letters, the second one a capital after a capital umlaut, so Ärger
    // turns into AErger. Characters not accepted vanish without a replacement and the spaces
    // around them stay, which leaves two spaces where the & stood and three before the final ss.
    const struct {
        const char* text;
        const char* ergebnis;
    } faelle[] = {
        {"Müller & Söhne e.V.", "Mueller  Soehne e.V."},
        {"Straße 5a", "Strasse 5a"},
        {"Club_Nr.#1", "ClubNr.1"},
        {"a&&b", "ab"},
        {"Ärger", "AErger"},
        {"ÄÖÜäöüß", "AEOEUEaeoeuess"},
        {"", ""},
        {"Frage: (a+b)/c, d-e? 1.", "Frage: (a+b)/c, d-e? 1."},
        {"Café\t€ 'x' \"y\" ; ~ ß", "Caf x y   ss"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(dc().SonderzeichenmitLeerentfernen(QString::fromUtf8(f.text)), QByteArray(f.ergebnis)) << f.text;
}
