// The report engine: templates, preparing and pagination.

#include "ProgramEnvironment.h"
#include "ReportTestData.h"
#include "TestPrinters.h"
#include "platform/AppError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExpression.h"
#include "platform/sql/Dataset.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace report_test;

namespace {

QString sampleTemplate()
{
    return QStringLiteral(":/testreports/Kontensalden.fr3");
}

// A drawn text with its rectangle in millimetres, measured from the corner of the sheet.
struct TextAt {
    QString text;
    QRectF rect;
};

// Copies the texts of a page in the order in which they were drawn and leaves out lines and
// pictures.
std::vector<TextAt> textsOf(const PreparedPage& p)
{
    std::vector<TextAt> out;
    for (const DrawnObject& o : p.objects)
        if (o.kind == DrawnObject::Kind::Text)
            out.push_back({o.text, o.rect});
    return out;
}

// Registers two datasets under the names that the templates use. The fixture owns them and the
// report gets plain pointers, so the report must not be prepared after TearDown() has released
// them.
class ReportEngineTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the datasets need the database of its environment.
        DataModuleTest::SetUp();
        verein = std::make_unique<Dataset>(env->db());
        frei = std::make_unique<Dataset>(env->db());
        report.addDataset(QStringLiteral("Vereinsdaten"), verein.get());
        report.addDataset(QStringLiteral("frei"), frei.get());
    }
    void TearDown() override
    {
        // The datasets are released before the base class tears down the environment whose
        // database they use.
        verein.reset();
        frei.reset();
        DataModuleTest::TearDown();
    }

    // Fills the club and opens the list query; the header query is left
    // closed with its text, as printing screens may leave it.
    std::vector<Konto> fill(int n)
    {
        // Returns the generated accounts so that a test can work out the expected rows, counts and
        // sums itself instead of reading them back from the report.
        auto konten = makeKonten(n);
        insertClub(env->db(), konten);
        verein->setSql(QStringLiteral("select * from vereinsstamm where id = ?"));
        verein->setParams({kPeriode});
        frei->setSql(kontensaldenSql());
        frei->setParams({kPeriode});
        frei->open();
        return konten;
    }

    // Reads a template from text without a file. The name Test.fr3 is what error messages show; a
    // faulty template raises AppError.
    ReportTemplate parse(const QString& xml)
    {
        return readReportTemplate(xml.toUtf8(), QStringLiteral("Test.fr3"), QString());
    }

    Report report;
    std::unique_ptr<Dataset> verein;
    std::unique_ptr<Dataset> frei;
};

} // namespace

TEST_F(ReportEngineTest, FiveHundredRowsPaginateWithGroupSumsTotalAndPageNumbers)
{
    const auto konten = fill(500);
    ASSERT_TRUE(report.loadFromFile(sampleTemplate()));
    report.prepareReport();
    const auto prepared = report.prepared();
    ASSERT_TRUE(prepared);
    const int pages = prepared->pageCount();
    ASSERT_GT(pages, 5);

    // The footer starts at 297 - 12 - 8 = 277 mm, and body texts have to lie between 12 and 277
    // mm.
    const double bodyTop = 12, footerTop = 297 - 12 - 8;
    QStringList rowsInOrder;
    // The maps are ordered by class number, which is also the order in which the class footers are
    // expected further down.
    std::map<int, int> countPerClass;
    std::map<int, Money> sumPerClass;
    for (const Konto& k : konten) {
        countPerClass[k.klasse]++;
        sumPerClass[k.klasse] += k.saldo;
    }
    std::vector<QString> footersSeen;
    Money total;
    for (const Konto& k : konten)
        total += k.saldo;

    for (int p = 0; p < pages; ++p) {
        const auto texts = textsOf(prepared->pages[static_cast<size_t>(p)]);
        // Every page is numbered with the page count.
        int numbered = 0;
        // The text holds the total number of pages, which is known only after the last page has
        // been laid out. Comparing the whole text therefore also shows that the total was filled
        // in on early pages.
        for (const TextAt& t : texts)
            numbered += t.text == QStringLiteral("Seite %1 von %2").arg(p + 1).arg(pages);
        EXPECT_EQ(numbered, 1) << "page " << p + 1;
        // The title only on the first page, the column captions on every page.
        const bool hasTitle = std::any_of(texts.begin(), texts.end(), [](const TextAt& t) {
            return t.text == QLatin1String("Kontensalden nach Kontenklassen");
        });
        EXPECT_EQ(hasTitle, p == 0);
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const TextAt& t) { return t.text == QLatin1String("Konto"); }));

        double lastBodyBottom = 0;
        QString lastBodyKind;
        for (const TextAt& t : texts) {
            EXPECT_GE(t.rect.top(), bodyTop - 1e-6);
            // The page footer is recognised by its wording. The report title begins with
            // "Kontensalden" but ends with "Kontenklassen", so it still counts as body text.
            const bool isFooter = t.text.startsWith(QLatin1String("Seite ")) || t.text.endsWith(QLatin1String("Kontensalden"));
            if (isFooter) {
                EXPECT_GE(t.rect.top(), footerTop);
                continue;
            }
            EXPECT_LE(t.rect.bottom(), footerTop + 1e-6) << t.text.toStdString();
            // Remembers the lowest body text on the page and whether it belongs to a class header.
            // With equal bottoms the text drawn later wins, so the order of drawing matters here.
            if (t.rect.bottom() >= lastBodyBottom) {
                lastBodyBottom = t.rect.bottom();
                lastBodyKind = t.text.startsWith(QLatin1String("Kontenklasse")) ? QStringLiteral("header") : t.text;
            }
            // Account numbers are recognised by two signs together: the left edge of their column
            // at 18 mm and a text that matches one of the generated accounts. Captions in the same
            // column fail the second test.
            if (t.rect.left() == 18 && std::any_of(konten.begin(), konten.end(), [&](const Konto& k) {
                    return QString::number(k.nummer) == t.text;
                })) {
                rowsInOrder << t.text;
                // The balance stands on the same line, formatted.
                const Konto& k = *std::find_if(konten.begin(), konten.end(),
                                               [&](const Konto& x) { return QString::number(x.nummer) == t.text; });
                // Texts of one row share the same top edge, which is how the balance is matched to
                // its account number.
                const bool saldoOnLine = std::any_of(texts.begin(), texts.end(), [&](const TextAt& s) {
                    return s.rect.top() == t.rect.top() && s.text == formatAmount(k.saldo);
                });
                EXPECT_TRUE(saldoOnLine) << t.text.toStdString();
            }
            // A class footer is collected as its caption, " = " and the sum that stands to its
            // right on the same line. The expected footers are put together in the same form.
            if (t.text.startsWith(QLatin1String("Summe Kontenklasse")))
                footersSeen.push_back(t.text + QStringLiteral(" = ") +
                                      std::find_if(texts.begin(), texts.end(), [&](const TextAt& s) {
                                          return s.rect.top() == t.rect.top() && s.rect.left() > t.rect.left();
                                      })->text);
        }
        // A class header never ends a page: it stays with its first row.
        EXPECT_NE(lastBodyKind, QStringLiteral("header")) << "page " << p + 1;
        // Pages are filled: a page ends only when the next band would not fit.
        if (p + 1 < pages) {
            // The lowest body text must end below 277 - 16 = 261 mm. A page that was broken off
            // too early would end higher up.
            EXPECT_GT(lastBodyBottom, footerTop - 16) << "page " << p + 1;
        }
    }

    QStringList expectedRows;
    for (const Konto& k : konten)
        expectedRows << QString::number(k.nummer);
    // Comparing the complete lists finds a row that was lost, printed twice or moved at a page
    // break.
    EXPECT_EQ(rowsInOrder, expectedRows);

    std::vector<QString> expectedFooters;
    for (const auto& [klasse, n] : countPerClass)
        expectedFooters.push_back(QStringLiteral("Summe Kontenklasse %1 (%2 Konten) = %3")
                                      .arg(klasse)
                                      .arg(n)
                                      .arg(formatAmount(sumPerClass[klasse])));
    EXPECT_EQ(footersSeen, expectedFooters);

    const auto last = textsOf(prepared->pages.back());
    const auto grand = std::find_if(last.begin(), last.end(), [](const TextAt& t) {
        return t.text == QLatin1String("Gesamtsumme (500 Konten)");
    });
    // Stops the test here, because the iterator is dereferenced in the next check.
    ASSERT_NE(grand, last.end());
    EXPECT_TRUE(std::any_of(last.begin(), last.end(), [&](const TextAt& t) {
        return t.rect.top() == grand->rect.top() && t.text == formatAmount(total);
    }));
    // The header dataset was opened with its stored text when the report was prepared.
    const auto first = textsOf(prepared->pages.front());
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const TextAt& t) {
        return t.text == QLatin1String("TSV Musterstadt & Umgebung e.V. (Vereinsnummer 4711)");
    }));
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const TextAt& t) {
        return t.text == QLatin1String("Wirtschaftsjahr 01.01.2024 bis 31.12.2024");
    }));
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const TextAt& t) { return t.text == QLatin1String("Stand: 15.06.2024"); }));
}

TEST_F(ReportEngineTest, RowsPerPageFollowBandHeightsAndAnOversizedBandStillPrints)
{
    // Heights are in millimetres. With a 100 mm band two rows fill 200 of 277 mm and a third would
    // need 300. A header of 60 and a footer of 20 leave 197 mm, enough for one row. Two rows of
    // 138.5 mm make exactly 277, so a band that just fits must not be pushed to the next page.
    struct Case {
        double header, footer, data;
        int rows;
        std::vector<int> rowsPerPage;
    };
    // A4 with 10 mm margins: 277 mm between them.
    const std::vector<Case> cases = {
        {0, 0, 100, 5, {2, 2, 1}},
        {60, 20, 100, 3, {1, 1, 1}},
        {0, 0, 138.5, 4, {2, 2}},  // exactly full pages
        {0, 0, 300, 2, {1, 1}},    // taller than the page: one per page, no endless paging
        {0, 0, 50, 0, {0}},        // no rows: one page all the same
    };
    for (const Case& c : cases) {
        const QString xml = QStringLiteral(
            "<report><page margintop='10' marginbottom='10'>"
            "<pageheader height='%1'/><pagefooter height='%2'/>"
            "<masterdata dataset='frei' height='%3'><text name='Nr' width='20' height='5'>[frei.x]</text></masterdata>"
            "</page></report>").arg(c.header).arg(c.footer).arg(c.data);
        report.setTemplate(parse(xml));
        // The recursive part yields at least one row; the outer condition then cuts the result to
        // the wanted number. For zero rows the parameters are 1 and 0, and nothing is left.
        frei->setSql(QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < ?) "
                                    "select x from n where x <= ?"));
        frei->setParams({std::max(c.rows, 1), c.rows});
        frei->open();
        report.prepareReport();
        std::vector<int> perPage;
        // The header and footer bands hold no objects and each row draws one text, so the number
        // of objects on a page is its number of rows.
        for (const PreparedPage& p : report.prepared()->pages)
            perPage.push_back(static_cast<int>(p.objects.size()));
        EXPECT_EQ(perPage, c.rowsPerPage) << "data band " << c.data;
    }
}

TEST_F(ReportEngineTest, GroupHeaderMovesToTheNextPageWithItsFirstRow)
{
    // Group A ends at 250 mm of 287. Group B's header (30 mm) would still fit,
    // but not with its first row: both start the next page.
    const QString xml = QStringLiteral(
        "<report><page margintop='10' marginbottom='10'>"
        "<group by='frei.g'><groupheader height='30'><text name='Kopf' width='50' height='5'>Gruppe [frei.g]</text></groupheader>"
        "<masterdata dataset='frei' height='100'><text name='Wert' width='20' height='5'>[frei.v]</text></masterdata>"
        "<groupfooter height='10'><text name='Summe' width='50' height='5'>[SUM(frei.v)|0.00]/[COUNT(frei)]</text></groupfooter>"
        "</group></page></report>");
    report.setTemplate(parse(xml));
    // The rows arrive sorted by group, since a change of g from one row to the next is what starts
    // a new group. The values mix whole and decimal numbers, and the sum for B includes a negative
    // one.
    frei->setSql(QStringLiteral("select 'A' as g, 1.5 as v union all select 'A', 2.25 union all select 'B', 4 "
                                "union all select 'B', -1"));
    frei->open();
    report.prepareReport();
    const auto& pages = report.prepared()->pages;
    ASSERT_EQ(pages.size(), 2u);
    auto texts = [&](size_t p) {
        QStringList l;
        for (const DrawnObject& o : pages[p].objects)
            l << o.text;
        return l;
    };
    // Without a mask a number keeps its own decimals, such as 4 and 1,5, while the mask 0.00 turns
    // the sum into 3,75. Sum and count start again for group B: 4 - 1 gives 3,00 over 2 rows.
    EXPECT_EQ(texts(0), (QStringList{"Gruppe A", "1,5", "2,25", "3,75/2"}));
    EXPECT_EQ(texts(1), (QStringList{"Gruppe B", "4", "-1", "3,00/2"}));
    // The moved header starts right at the top margin of 10 mm; no gap is carried over from the
    // page before.
    EXPECT_EQ(pages[1].objects.front().rect.top(), 10);
}

// A mask may have up to three sections, for positive, negative and zero values. Values that fit
// neither a number nor a date come back as they were, so a wrong mask never hides the content of a
// field.
TEST(ReportValueFormat, MasksNumbersDatesAndPlainValues)
{
    struct Case {
        QVariant value;
        QString mask;
        QString expected;
    };
    // Halves go away from zero: -0.005 becomes -0,01. With three sections 0.001 rounds to zero and
    // therefore uses the zero section. An empty negative section falls back to the first one with
    // a minus sign. The impossible date 2024-02-30 is printed unchanged, but an impossible hour
    // does not matter when the mask asks for the date alone. In time masks nn stands for the
    // minutes.
    const std::vector<Case> cases = {
        {QVariant(1234.5), QStringLiteral("#,##0.00"), QStringLiteral("1.234,50")},
        {QVariant(-0.005), QStringLiteral("#,##0.00"), QStringLiteral("-0,01")},
        {QVariant(qint64(1234567)), QStringLiteral("#,##0.00"), QStringLiteral("1.234.567,00")},
        {QVariant(QStringLiteral("17.125")), QStringLiteral("0.00"), QStringLiteral("17,13")},
        {QVariant(0.0), QStringLiteral("#,##0.00;-#,##0.00;\"\""), QString()},
        {QVariant(QStringLiteral("2024-03-01")), QStringLiteral("dd.mm.yyyy"), QStringLiteral("01.03.2024")},
        {QVariant(QStringLiteral("2024-03-01 14:05:09")), QStringLiteral("dd.mm.yyyy hh:nn"), QStringLiteral("01.03.2024 14:05")},
        {QVariant(QStringLiteral("2024-03-01T14:05:09")), QStringLiteral("dd.mm.yy hh:nn:ss"), QStringLiteral("01.03.24 14:05:09")},
        {QVariant(QStringLiteral(" 2024-12-31 ")), QStringLiteral("dd.mm.yyyy hh:nn"), QStringLiteral("31.12.2024 00:00")},
        {QVariant(QDate(2024, 2, 29)), QStringLiteral("d.m.yyyy"), QStringLiteral("29.2.2024")},
        {QVariant(QStringLiteral("2024-02-30")), QStringLiteral("dd.mm.yyyy"), QStringLiteral("2024-02-30")},
        {QVariant(QStringLiteral("2024-3-1")), QStringLiteral("dd.mm.yyyy"), QStringLiteral("2024-3-1")},
        {QVariant(QStringLiteral("2024-03-01 25:00:00")), QStringLiteral("dd.mm.yyyy"), QStringLiteral("01.03.2024")},
        {QVariant(QStringLiteral("kein Datum")), QStringLiteral("dd.mm.yyyy"), QStringLiteral("kein Datum")},
        {QVariant(-5.0), QStringLiteral("#,##0.00;(#,##0.00);'null'"), QStringLiteral("(5,00)")},
        {QVariant(0.001), QStringLiteral("#,##0.00;(#,##0.00);'null'"), QStringLiteral("null")},
        {QVariant(5.0), QStringLiteral("#,##0.00;(#,##0.00);'null'"), QStringLiteral("5,00")},
        {QVariant(-5.0), QStringLiteral("#,##0.00;;'null'"), QStringLiteral("-5,00")},
        {QVariant(QStringLiteral("Verein")), QStringLiteral("#,##0.00"), QStringLiteral("Verein")},
        {QVariant(12.5), QString(), QStringLiteral("12,5")},
        {QVariant(qint64(4711)), QString(), QStringLiteral("4711")},
        {QVariant(), QStringLiteral("#,##0.00"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatReportValue(c.value, c.mask), c.expected) << c.value.toString().toStdString() << " | "
                                                                   << c.mask.toStdString();
}

TEST(ReportText, ExpressionsAndTheirMistakes)
{
    std::vector<ReportSegment> segs;
    QString err;
    // Gives six segments: "Seite ", the page, " von ", the page total, ", [Hinweis] " and the
    // field. A doubled opening bracket stands for a literal one, and the single closing bracket
    // after Hinweis is ordinary text, so this part joins the literal around it.
    ASSERT_TRUE(parseReportText(QStringLiteral("Seite [Page] von [TotalPages], [[Hinweis] [frei.betrag|#,##0.00]"), segs, err));
    ASSERT_EQ(segs.size(), 6u);
    EXPECT_EQ(segs[1].kind, ReportSegment::Kind::Page);
    EXPECT_EQ(segs[3].kind, ReportSegment::Kind::TotalPages);
    EXPECT_EQ(segs[4].literal, QStringLiteral(", [Hinweis] "));
    EXPECT_EQ(segs[5].field, QStringLiteral("betrag"));
    EXPECT_EQ(segs[5].mask, QStringLiteral("#,##0.00"));
    // These are an unclosed bracket, function calls, arithmetic between fields and a sum without a
    // field. Each must return false and leave an explanation in err, so that a mistake is reported
    // and not printed as text.
    for (const QString& bad : {QStringLiteral("[frei.betrag"), QStringLiteral("[Now()]"), QStringLiteral("[frei.a + frei.b]"),
                              QStringLiteral("[SUM(frei)]"), QStringLiteral("[ShowMessage('x')]")}) {
        EXPECT_FALSE(parseReportText(bad, segs, err)) << bad.toStdString();
        EXPECT_FALSE(err.isEmpty());
    }
}

TEST_F(ReportEngineTest, MalformedTemplatesAreRefusedWithTheFileNameAndLeaveTheReportEmpty)
{
    // Pairs a faulty template with a fragment that its error message must contain, so a refusal
    // for some other reason does not pass.
    struct Case {
        QString xml;
        QString expected;
    };
    // The cases cover scripts, unknown elements and attributes, unsupported expressions, a
    // document type, XML that breaks off, a foreign root element, a bad number, misplaced
    // pictures, a picture name that leads out of the folder, and a group whose field belongs to a
    // different dataset than its data band.
    const std::vector<Case> cases = {
        {QStringLiteral("<report><page><script>ShowMessage('x');</script></page></report>"), QStringLiteral("Skript")},
        {QStringLiteral("<report><script language='PascalScript'>begin end.</script><page/></report>"), QStringLiteral("Skript")},
        {QStringLiteral("<report><page><chart/></page></report>"), QStringLiteral("„chart“")},
        {QStringLiteral("<report><page><reporttitle height='5' onprint='x'/></page></report>"), QStringLiteral("„onprint“")},
        {QStringLiteral("<report><page><reporttitle height='5'><text>[Now()]</text></reporttitle></page></report>"),
         QStringLiteral("[Now()]")},
        {QStringLiteral("<!DOCTYPE report [<!ENTITY a 'b'>]><report/>"), QStringLiteral("Dokumenttyp")},
        {QStringLiteral("<report><page>"), QStringLiteral("Zeile")},
        {QStringLiteral("<TfrxReport Version='6'/>"), QStringLiteral("„TfrxReport“")},
        {QStringLiteral("<report><page><reporttitle height='x5'/></page></report>"), QStringLiteral("„x5“")},
        {QStringLiteral("<report><page><image src='../../etc/passwd'/></page></report>"), QStringLiteral("Unbekanntes")},
        {QStringLiteral("<report><page><reporttitle height='5'><image src='../geheim.png'/></reporttitle></page></report>"),
         QStringLiteral("Bildname")},
        {QStringLiteral("<report><page><group by='frei.a'><masterdata dataset='anders' height='5'/></group></page></report>"),
         QStringLiteral("gehört nicht")},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kaputt.fr3"));
    for (const Case& c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.xml.toUtf8());
        // Closing writes the buffered text to disk before the report reads the same path.
        f.close();
        // Each round starts with an empty report, so the page count of zero below shows that the
        // refused load has put nothing into it.
        report.clear();
        try {
            report.loadFromFile(path);
            // Reached only when loadFromFile() did not throw.
            ADD_FAILURE() << "accepted: " << c.xml.toStdString();
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("„Kaputt.fr3“"))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(c.expected)) << e.text().toStdString();
        }
        // Preparing a report without a template does not raise; it gives a result with no pages.
        report.prepareReport();
        EXPECT_EQ(report.prepared()->pageCount(), 0) << c.xml.toStdString();
    }
    // The engine reports these faults by exception alone and shows no message itself.
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(ReportEngineTest, ACutTemplateIsRefusedInGermanWithItsName)
{
    // Contains a declaration, an entity, a CDATA section and a comment, so that the cuts below
    // also fall inside each of these.
    const QString ganz = QStringLiteral(
        "<?xml version='1.0' encoding='UTF-8'?>\n<report name='Liste'><page margintop='10'>\n"
        "<group by='frei.g'><groupheader height='30'><text name='Kopf' width='50' height='5'>Gruppe &amp; [frei.g]"
        "</text></groupheader><masterdata dataset='frei' height='10'><text name='Wert' width='20' height='5'>"
        "<![CDATA[[frei.v]]]></text></masterdata></group>\n<!-- Ende -->\n</page></report>");
    // The complete text has to be accepted first; otherwise the refusals in the loop would say
    // nothing about the cutting.
    ASSERT_NO_THROW(parse(ganz));
    // Tries each proper beginning of the text, from the empty one at n = 0 to the one that lacks
    // just the last character.
    for (qsizetype n = 0; n < ganz.size(); ++n) {
        try {
            parse(ganz.left(n));
            ADD_FAILURE() << "accepted at " << n;
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Die Berichtsvorlage „Test.fr3“ "))) << e.text().toStdString();
            // These words occur in English parser messages. None of them may reach the user, whose
            // message is German throughout.
            for (const char* wort : {"Premature", "Expected", "Unexpected", "Opening", "Invalid", "Encountered", "document"})
                EXPECT_FALSE(e.text().contains(QLatin1String(wort))) << n << e.text().toStdString();
        }
    }
    try {
        parse(ganz.left(ganz.indexOf(QStringLiteral("</page>"))));
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Die Berichtsvorlage „Test.fr3“ ist fehlerhaft und wird nicht geladen (Zeile 5): "
                                           "Der Inhalt endet vorzeitig; er ist unvollständig oder abgeschnitten."))
            << e.text().toStdString();
    }
}

namespace {

// A template whose data band sits inside `levels` groups.
QByteArray nestedTemplate(int levels)
{
    // Loops add the tags one after another, so building even 100000 levels needs no recursion
    // here.
    QByteArray xml("<report><page>");
    for (int i = 0; i < levels; ++i)
        xml += "<group by='frei.a'>";
    xml += "<masterdata dataset='frei' height='5'/>";
    for (int i = 0; i < levels; ++i)
        xml += "</group>";
    return xml + "</page></report>";
}

} // namespace

TEST_F(ReportEngineTest, GroupsNestedPastTheLimitAreRefusedWithTheFileName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tief.fr3"));
    // The file is closed when the lambda ends, so the report reads the complete text afterwards. A
    // failing ASSERT_TRUE leaves the lambda but not the test around it.
    auto write = [&](const QByteArray& xml) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
    };
    // Exactly the permitted depth must still load; the loop below starts one level above it.
    write(nestedTemplate(int(reportMaxGroupDepth)));
    ASSERT_TRUE(report.loadFromFile(path));
    // Nested groups are stored side by side in the list of one section, so its size equals the
    // depth.
    EXPECT_EQ(report.reportTemplate().pages.at(0).sections.at(0).groups.size(), reportMaxGroupDepth);

    // Far past the limit as well: refused before the nesting can exhaust the stack.
    for (const int levels : {int(reportMaxGroupDepth) + 1, 100000}) {
        write(nestedTemplate(levels));
        report.clear();
        try {
            report.loadFromFile(path);
            ADD_FAILURE() << levels << " levels accepted";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("„Tief.fr3“"))) << e.text().toStdString();
            // The limit is written out as 64 here, so this text has to be kept in step with
            // reportMaxGroupDepth.
            EXPECT_TRUE(e.text().contains(QStringLiteral("tiefer als 64 Ebenen"))) << e.text().toStdString();
        }
        report.prepareReport();
        EXPECT_EQ(report.prepared()->pageCount(), 0);
    }
}

TEST(ReportTemplateWriter, DeepGroupsGrowTheFileInStepWithTheirNumber)
{
    // Reads a template of the given depth and writes it out again, so the sizes compared below are
    // those of the writer's output.
    auto written = [](int levels) {
        return writeReportTemplate(readReportTemplate(nestedTemplate(levels), QStringLiteral("x.fr3"), QString()));
    };
    const QByteArray deepest = written(int(reportMaxGroupDepth));
    // Both differences span 16 levels, from 48 to the limit of 64 and from 32 to 48. They are
    // equal if each level adds the same number of bytes; indentation that deepens with each level
    // would make the first one larger. Another limit would need other comparison depths.
    EXPECT_EQ(written(int(reportMaxGroupDepth)).size() - written(48).size(), written(48).size() - written(32).size());
    const ReportTemplate again = readReportTemplate(deepest, QStringLiteral("x.fr3"), QString());
    EXPECT_EQ(again.pages.at(0).sections.at(0).groups.size(), reportMaxGroupDepth);
    // Reading and writing once more must change nothing, byte for byte, even at the greatest
    // depth.
    EXPECT_EQ(writeReportTemplate(again), deepest);
}

TEST_F(ReportEngineTest, AMissingTemplateEmptiesTheReportWithoutAMessage)
{
    // A template is loaded first, so the page count of zero further down shows that the failed
    // load removed it.
    ASSERT_TRUE(report.loadFromFile(sampleTemplate()));
    // A missing file is reported by the return value false, unlike a faulty template, which raises
    // AppError.
    EXPECT_FALSE(report.loadFromFile(env->dataFolder() + QStringLiteral("Reports/Gibt_es_nicht.fr3")));
    report.prepareReport();
    EXPECT_EQ(report.prepared()->pageCount(), 0);
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(ReportEngineTest, TheEmptyTemplateGivesOneBlankPage)
{
    ASSERT_TRUE(report.loadFromFile(QStringLiteral(":/testreports/Empty.fr3")));
    // No dataset is opened here, and a template without content still produces a sheet, in
    // contrast to a report without a template, which has no pages.
    report.prepareReport();
    ASSERT_EQ(report.prepared()->pageCount(), 1);
    EXPECT_TRUE(report.prepared()->pages[0].objects.empty());
    EXPECT_EQ(report.prepared()->pages[0].width, 210);
}

TEST_F(ReportEngineTest, AWrittenTemplateReadsBackTheSame)
{
    ASSERT_TRUE(report.loadFromFile(sampleTemplate()));
    const QByteArray once = writeReportTemplate(report.reportTemplate());
    const ReportTemplate again = readReportTemplate(once, QStringLiteral("x.fr3"), QString());
    // Compares two written forms instead of the writer's output with the source file, whose
    // spacing and order of attributes may differ.
    EXPECT_EQ(writeReportTemplate(again), once);
    ReportTemplate t = again;
    ReportObject* title = t.findObject(QStringLiteral("Memo_Klassensumme"));
    ASSERT_TRUE(title);
    // The mask after the bar is part of the text and must come back unchanged.
    EXPECT_EQ(title->text, QStringLiteral("[SUM(frei.saldo)|#,##0.00]"));
    // Each side of a frame is kept separately: the top line is set and the bottom one is not.
    EXPECT_TRUE(title->style.frameTop);
    EXPECT_FALSE(title->style.frameBottom);
    EXPECT_EQ(title->style.align, ReportHAlign::Right);
}

TEST_F(ReportEngineTest, FieldListsDecideWhichFieldsATemplateSees)
{
    fill(3);
    Dataset kontenplan(env->db());
    kontenplan.setSql(QStringLiteral("select * from ktoplan order by ktonummer"));
    // With a field list the template may use only the listed names, even though the query selects
    // all columns. The dataset belongs to this test, so the report may use it only until the test
    // ends.
    report.addDataset(QStringLiteral("Kontenplan"), &kontenplan)
        .setFieldList({QStringLiteral("ktonummer"), QStringLiteral("ivwz_aenderbar")});
    // Prints one field text per row of Kontenplan and returns that of the first row. It lets the
    // exception through when a field is refused.
    auto run = [&](const QString& text) {
        report.setTemplate(parse(QStringLiteral("<report><page><masterdata dataset='Kontenplan' height='5'>"
                                                "<text name='T' width='80' height='5'>%1</text></masterdata></page></report>")
                                     .arg(text)));
        report.prepareReport();
        return report.prepared()->pages[0].objects.front().text;
    };
    // Both fields are on the list. The second has nothing to print in the first row, so the slash
    // is followed by nothing.
    EXPECT_EQ(run(QStringLiteral("[Kontenplan.ktonummer]/[Kontenplan.ivwz_aenderbar]")), QStringLiteral("10000/"));
    try {
        // The column is not on the list, so reading it must fail with its full name in the
        // message.
        run(QStringLiteral("[Kontenplan.afa_aktiv]"));
        ADD_FAILURE() << "a field outside the list was read";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("„Kontenplan.afa_aktiv“"))) << e.text().toStdString();
    }
    // Without a list a join's repeated column is reachable as name_1 and name:1.
    Dataset join(env->db());
    // The query returns two columns named id. The plain name reaches the first with the value 1;
    // the suffixed forms reach the second with the value 2.
    join.setSql(QStringLiteral("select 1 as id, 'a' as t, 2 as id"));
    report.addDataset(QStringLiteral("join"), &join);
    report.setTemplate(parse(QStringLiteral("<report><page><masterdata dataset='join' height='5'>"
                                            "<text name='T' width='80' height='5'>[join.id]-[join.id_1]-[join.id:1]</text>"
                                            "</masterdata></page></report>")));
    report.prepareReport();
    EXPECT_EQ(report.prepared()->pages[0].objects.front().text, QStringLiteral("1-2-2"));
    try {
        report.setTemplate(parse(QStringLiteral("<report><page><reporttitle height='5'><text name='T'>[unbekannt.x]</text>"
                                                "</reporttitle></page></report>")));
        report.prepareReport();
        ADD_FAILURE() << "an unknown dataset was accepted";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("„unbekannt“"))) << e.text().toStdString();
    }
}

TEST_F(ReportEngineTest, SumsStandOnlyWhereTheyCanBeComplete)
{
    fill(3);
    // A title is printed before the data rows have been read, so a sum in it could not be
    // complete. It is refused with the object's name instead of printing a partial amount.
    report.setTemplate(parse(QStringLiteral("<report><page><reporttitle height='5'><text name='Vorab'>[SUM(frei.saldo)]</text>"
                                            "</reporttitle><masterdata dataset='frei' height='5'/></page></report>")));
    try {
        report.prepareReport();
        ADD_FAILURE() << "a sum in the title was accepted";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("„Vorab“"))) << e.text().toStdString();
    }
}

TEST_F(ReportEngineTest, PicturesBesideTheTemplateAndEmbeddedOnesArePrinted)
{
    QTemporaryDir dir;
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The picture lies in the folder of the template, and the src attribute gives just its file
    // name.
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("logo.png"))));
    QImage blue(10, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    // Encodes the second picture as PNG in memory, so that it can be put into the template as
    // Base64 text.
    blue.save(&buf, "PNG");
    // With zero margins the positions in the template are also positions on the sheet, which keeps
    // the sample points below simple.
    const QString xml = QStringLiteral(
        "<report><page marginleft='0' margintop='0'><reporttitle height='40'>"
        "<image name='Logo' left='10' top='10' width='40' height='20' src='logo.png'/>"
        "<image name='Siegel' left='100' top='10' width='20' height='20' data='%1'/>"
        "<image name='Fehlt' left='150' top='10' width='20' height='20' src='fehlt.png'/>"
        "</reporttitle></page></report>").arg(QString::fromLatin1(png.toBase64()));
    QFile f(dir.filePath(QStringLiteral("Bild.fr3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml.toUtf8());
    f.close();
    ASSERT_TRUE(report.loadFromFile(f.fileName()));
    report.prepareReport();
    const PreparedPage& page = report.prepared()->pages.at(0);
    ASSERT_EQ(page.objects.size(), 2u); // a missing picture prints nothing
    // Four pixels per millimetre are enough, since only the middle of each picture is sampled.
    const double pxPerMm = 4;
    QImage shot(qRound(page.width * pxPerMm), qRound(page.height * pxPerMm), QImage::Format_RGB32);
    shot.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished before pixels are read from
        // the image.
        QPainter p(&shot);
        paintPreparedPage(p, *report.prepared(), 0, pxPerMm);
    }
    // The samples are the centres of the three boxes. The first box runs from 10 to 50 mm across
    // and from 10 to 30 mm down, so its centre is at 30 and 20 mm, pixel 120, 80. The box of the
    // missing picture stays white.
    EXPECT_EQ(shot.pixelColor(qRound(30 * pxPerMm), qRound(20 * pxPerMm)), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(qRound(110 * pxPerMm), qRound(20 * pxPerMm)), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(qRound(160 * pxPerMm), qRound(20 * pxPerMm)), QColor(Qt::white));
    // Saved and read again, the embedded picture stays in the template.
    ReportTemplate again = readReportTemplate(writeReportTemplate(report.reportTemplate()), QStringLiteral("x.fr3"), QString());
    EXPECT_FALSE(again.findObject(QStringLiteral("Siegel"))->image.isNull());
}

// A text that does not surely fit its box is cut at the box's sides and
// bottom; the dots of capital umlauts, which Lato places above the font's
// ascent, stay whole at a box's top.
TEST_F(ReportEngineTest, CapitalUmlautsKeepTheirDotsWhereATextIsCut)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("Umlaut.fr3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The box of Kopf covers 10 to 70 mm across and 20 to 28 mm down, that of Lang 10 to 30 mm
    // across and 40 to 48 mm down. The row of letters in Lang is far wider than its 20 mm.
    f.write(QStringLiteral("<report><page marginleft='0' margintop='0'><reporttitle height='60'>"
                           "<text name='Kopf' left='10' top='20' width='60' height='8' size='16' bold='true'>"
                           "Anlage ÜÄÖ ÜÄÖ</text>"
                           "<text name='Lang' left='10' top='40' width='20' height='8' size='16'>"
                           "WWWWWWWWWWWWWWWWWWWW</text>"
                           "</reporttitle></page></report>")
                .toUtf8());
    f.close();
    ASSERT_TRUE(report.loadFromFile(f.fileName()));
    report.prepareReport();
    // A finer scale than in the picture test, because the dots of an umlaut are small and would
    // cover few pixels at 4 per millimetre.
    const double pxPerMm = 12;
    const PreparedPage& page = report.prepared()->pages.at(0);
    QImage shot(qRound(page.width * pxPerMm), qRound(page.height * pxPerMm), QImage::Format_RGB32);
    shot.fill(Qt::white);
    {
        QPainter p(&shot);
        paintPreparedPage(p, *report.prepared(), 0, pxPerMm);
    }
    // Dark pixels in a band of millimetres.
    auto tinte = [&](double links, double oben, double rechts, double unten) {
        int n = 0;
        for (int y = qRound(oben * pxPerMm); y < qRound(unten * pxPerMm); ++y)
            for (int x = qRound(links * pxPerMm); x < qRound(rechts * pxPerMm); ++x)
                n += qGray(shot.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(tinte(10, 18.5, 70, 20), 0) << "the dots above the box's top are drawn";
    // Nothing of Kopf may appear to the right of its box, although drawing above the box is
    // allowed.
    EXPECT_EQ(tinte(70, 20, 120, 28), 0);
    EXPECT_EQ(tinte(30, 38, 120, 50), 0) << "a long text is still cut at the box's side";
}

namespace {

TEST(ReportCondition, ComparesNumbersAsNumbersAndEverythingElseAsText)
{
    // Each entry gives a condition, the value of the field and whether the condition holds. The
    // integer 1 and the double 1.0 both equal the text "1", since numbers are compared by value.
    // Text has to match exactly, including upper and lower case, and may hold spaces and brackets.
    const struct {
        const char* bedingung;
        QVariant wert;
        bool gilt;
    } faelle[] = {
        {"D.f=1", QVariant(qint64(1)), true},
        {"D.f=1", QVariant(1.0), true},
        {"D.f=1", QVariant(qint64(2)), false},
        {"D.f<>1", QVariant(qint64(2)), true},
        {"D.f=", QVariant(), true},                        // null is the empty text
        {"D.f=", QVariant(QStringLiteral("")), true},
        {"D.f<>", QVariant(QStringLiteral("x")), true},
        {"D.f=Mitgliedsbeitrag (abzugsfähig)", QVariant(QStringLiteral("Mitgliedsbeitrag (abzugsfähig)")), true},
        {"D.f=geld", QVariant(QStringLiteral("Geld")), false}, // exact text
    };
    for (const auto& f : faelle) {
        // Adds the condition to each failure message inside the loop, because the checks
        // themselves print only true or false.
        SCOPED_TRACE(f.bedingung);
        ReportCondition c;
        QString fehler;
        ASSERT_TRUE(parseReportCondition(QString::fromUtf8(f.bedingung), c, fehler));
        EXPECT_EQ(reportConditionHolds(c, f.wert), f.gilt);
    }
    // The first has no dataset name, the second no operator, the third a space inside the field
    // name and the fourth an empty dataset name. All four are refused with an explanation.
    for (const char* falsch : {"f=1", "D.f", "D.f g=1", ".f=1"}) {
        ReportCondition c;
        QString fehler;
        EXPECT_FALSE(parseReportCondition(QString::fromLatin1(falsch), c, fehler)) << falsch;
        EXPECT_FALSE(fehler.isEmpty());
    }
}

TEST_F(ReportEngineTest, ObjectsPrintUnderTheirConditionAndAFormCanPrintItsCurrentRowOnly)
{
    fill(3);
    // The less-than and greater-than signs are written as entities, because a plain less-than sign
    // is not allowed in an XML attribute.
    const QString xml = QStringLiteral(
        "<report><page><reporttitle height='5'>"
        "<text name='Kopf' width='80' height='5'>[frei.ktonummer]</text></reporttitle>"
        "<masterdata dataset='frei' height='5'>"
        "<text name='Nummer' width='30' height='5'>[frei.ktonummer]</text>"
        "<text name='Erste' left='40' width='30' height='5' visibleif='frei.ktonummer=10000'>erste</text>"
        "<line name='Strich' left='80' width='10' height='0' visibleif='frei.ktonummer&lt;&gt;10000'/>"
        "</masterdata></page></report>");
    report.setTemplate(parse(xml));
    report.prepareReport();
    QStringList texte;
    int striche = 0;
    for (const DrawnObject& o : report.prepared()->pages[0].objects) {
        // The template has no pictures, so whatever is not a text must be a line.
        if (o.kind == DrawnObject::Kind::Text)
            texte << o.text;
        else
            ++striche;
    }
    // Guards the access to texte[0] and the slices that follow.
    ASSERT_GE(texte.size(), 3);
    // The title reads the first row, so the first two texts are the same number, followed by the
    // text that is conditional on 10000. The other two rows each draw the line instead, which
    // makes two lines.
    EXPECT_EQ(texte.mid(0, 3), (QStringList{texte[0], texte[0], QStringLiteral("erste")}));
    EXPECT_EQ(striche, 2);
    EXPECT_FALSE(texte.mid(3).contains(QStringLiteral("erste")));

    // Only the current row: the title and the one data band read it.
    frei->first();
    frei->next();
    const QString zweite = frei->fieldByName(QStringLiteral("ktonummer")).toString();
    report.dataset(QStringLiteral("frei"))->setCurrentRowOnly(true);
    report.prepareReport();
    QStringList nurAktuell;
    for (const DrawnObject& o : report.prepared()->pages[0].objects)
        if (o.kind == DrawnObject::Kind::Text)
            nurAktuell << o.text;
    // One text comes from the title and one from the single data row. The conditional text is
    // missing because the second account is not 10000.
    EXPECT_EQ(nurAktuell, (QStringList{zweite, zweite}));

    // The condition is kept when the template is written, and a bad one is refused.
    EXPECT_TRUE(writeReportTemplate(parse(xml)).contains("visibleif=\"frei.ktonummer=10000\""));
    // A condition without a dataset name is malformed and is refused as soon as the template is
    // read.
    EXPECT_THROW(parse(QStringLiteral("<report><page><reporttitle height='5'><text name='X' visibleif='ktonummer=1'>x"
                                      "</text></reporttitle></page></report>")),
                 AppError);
    // This condition is well formed, but its field does not exist. That can be found out only
    // against the dataset, so reading succeeds and preparing raises the error.
    report.setTemplate(parse(QStringLiteral("<report><page><reporttitle height='5'><text name='X' "
                                            "visibleif='frei.gibtsnicht=1'>x</text></reporttitle></page></report>")));
    EXPECT_THROW(report.prepareReport(), AppError);
}

} // namespace

// A growing text makes its row as tall as its lines: the texts beside it
// that grow grow alike, the others keep their height, what lies below it
// moves down, the next row starts below, and a row moves to the next sheet
// at its grown height. The page footer keeps its height.
TEST_F(ReportEngineTest, AGrowingTextMakesItsRowAsTallAsItsLines)
{
    const QString lang = QStringLiteral("Zuschuss des Landessportbunds für die Übungsleiter der Jugendabteilung im "
                                        "zweiten Halbjahr");
    // Text and Rahmen grow, Nr keeps its height and Unter lies below the growing text. The footer
    // holds the same long text and also asks to grow, which shows that a page footer ignores it.
    const QString xml = QStringLiteral(
        "<report><page margintop='10' marginbottom='10'>"
        "<pagefooter height='10'><text name='Fuss' width='20' height='5' grow='true'>%1</text></pagefooter>"
        "<masterdata dataset='frei' height='9'>"
        "<text name='Nr' width='10' height='5'>[frei.nr]</text>"
        "<text name='Text' left='12' width='40' height='5' grow='true'>[frei.t]</text>"
        "<text name='Rahmen' left='54' width='20' height='5' grow='true' frame='all'>[frei.nr]</text>"
        "<text name='Unter' left='12' top='5' width='40' height='4'>unter [frei.nr]</text>"
        "</masterdata></page></report>").arg(lang);
    const ReportTemplate t = parse(xml);
    EXPECT_TRUE(readReportTemplate(writeReportTemplate(t), QStringLiteral("x.fr3"), QString())
                    .findObject(QStringLiteral("Text"))->grow)
        << "a saved template keeps its growing texts";
    report.setTemplate(t);
    // Row 1 short, row 2 long, then short rows until the sheet is full.
    frei->setSql(QStringLiteral("with recursive n(nr) as (select 1 union all select nr + 1 from n where nr < 60) "
                                "select nr, case when nr = 2 then ? else 'kurz' end as t from n"));
    frei->setParams({lang});
    frei->open();
    report.prepareReport();
    const auto& pages = report.prepared()->pages;
    ASSERT_GE(pages.size(), 2u);
    const auto& objekte = pages[0].objects;
    // Finds the place of a text on the first page; nummer skips that many earlier matches. The
    // counter goes down only on a match, because the text is compared first. An unknown text gives
    // an empty rectangle, which makes the checks on it fail.
    const auto stelle = [&](const QString& text, int nummer = 0) {
        for (const DrawnObject& o : objekte)
            if (o.text == text && nummer-- == 0)
                return o.rect;
        return QRectF();
    };
    // Row 2 starts at 19 mm: its number, its long text and its framed number side by side.
    const QRectF text = stelle(lang);
    ASSERT_EQ(text.top(), 19);
    // The growth over the designed height of 5 mm, by which everything below the text has to move.
    const double mehr = text.height() - 5;
    EXPECT_NEAR(text.height(), preparedTextHeight(ReportStyle(), lang, 40), 0.01);
    EXPECT_GT(text.height(), 10) << "three lines or more in 40 mm";
    // The left margin is 15 mm, so Nr is at 15, Text at 27 and Rahmen at 69 mm. The number of row
    // 2 occurs twice: first in Nr, which keeps its 5 mm, then in Rahmen, which grows with the
    // text.
    EXPECT_EQ(stelle(QStringLiteral("2")), QRectF(15, 19, 10, 5));
    EXPECT_EQ(stelle(QStringLiteral("2"), 1), QRectF(69, 19, 20, text.height()));
    // Unter starts 5 mm below the top of its row, at 24 mm before the growth. Row 3 would start at
    // 28 mm, and both move down by the same amount.
    EXPECT_EQ(stelle(QStringLiteral("unter 2")), QRectF(27, 24 + mehr, 40, 4));
    EXPECT_EQ(stelle(QStringLiteral("3")).top(), 28 + mehr);
    EXPECT_EQ(stelle(QStringLiteral("unter 3")).top(), 33 + mehr) << "a short row keeps its layout";
    // The grown row takes the room of short rows; every row ends above the
    // footer, which keeps its place and height.
    const auto zeilen = std::count_if(objekte.begin(), objekte.end(), [](const DrawnObject& o) {
        return o.text.startsWith(QLatin1String("unter"));
    });
    // Between the top margin and the footer are 267 mm. The rows need 9 mm each plus the growth
    // once, and the cast drops a part row. With a growth of 10 mm, 257 / 9 gives 28 rows.
    EXPECT_EQ(zeilen, static_cast<long>((297 - 10 - 10 - 10 - mehr) / 9));
    // The loop stops before the last object, which is the footer text and lies below the limit of
    // 277 mm.
    for (size_t i = 0; i + 1 < objekte.size(); ++i)
        EXPECT_LE(objekte[i].rect.bottom(), 277 + 1e-6) << objekte[i].text.toStdString();
    const DrawnObject& fuss = objekte.back();
    EXPECT_EQ(fuss.text, lang);
    EXPECT_EQ(fuss.rect, QRectF(15, 277, 20, 5));
}
