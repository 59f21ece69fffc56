// The eight export formats, each read back by a reader of that format.

#include "ProgramEnvironment.h"
#include "ReportTestData.h"
#include "TestPrinters.h"
#include "platform/AppError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/sql/Dataset.h"

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace report_test;

namespace {

// Returns the tool's standard output, or a "<... failed: ...>" text holding its error output. A
// missing tool, a run over 60 seconds or a non-zero exit code therefore shows up in the caller's
// failed text check instead of stopping the test here.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A file that cannot be opened reads as empty. The callers notice it by content: no byte order
// mark, no RTF header, or an XML error for a document that ends too early.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small RTF reader: the document's text, or an error when groups do not balance.
QString rtfText(const QByteArray& rtf, QString& error)
{
    QString out;
    // One flag per open group, above a bottom entry for the level outside all groups. Only a
    // closing brace without a partner can empty the stack.
    std::vector<bool> skip{false};
    const QStringList skipped = {"fonttbl", "colortbl", "info", "pict", "stylesheet"};
    qsizetype i = 0;
    bool sawHeader = false;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            // A nested group inherits the flag, so everything inside a skipped group stays out of
            // the text. Popping at its closing brace brings back the outer group's state.
            skip.push_back(skip.back());
            ++i;
            continue;
        }
        if (c == '}') {
            skip.pop_back();
            if (skip.empty()) {
                error = QStringLiteral("unbalanced }");
                return out;
            }
            ++i;
            continue;
        }
        if (c == '\\') {
            const char n = i + 1 < rtf.size() ? rtf[i + 1] : 0;
            if (n == '\\' || n == '{' || n == '}') {
                if (!skip.back())
                    out += QChar::fromLatin1(n);
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
                ++j;
            const QString word = QString::fromLatin1(rtf.mid(i + 1, j - i - 1));
            qsizetype k = j;
            if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k]))))
                ++k;
            while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k])))
                ++k;
            // A word without a number gives 0, because converting the empty slice fails with 0.
            const int param = rtf.mid(j, k - j).toInt();
            // This one space ends the control word and is not text; a second space would be.
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            if (word == QLatin1String("rtf") && param == 1)
                sawHeader = true;
            // Marks the group that is open now, so text after its closing brace counts again.
            if (skipped.contains(word))
                skip.back() = true;
            if (!skip.back()) {
                if (word == QLatin1String("par") || word == QLatin1String("line"))
                    out += u'\n';
                else if (word == QLatin1String("tab"))
                    out += u'\t';
                else if (word == QLatin1String("u")) {
                    // RTF writes the number as a signed 16-bit value, so units above 32767 arrive
                    // negative: -10179 + 65536 = 55357. A character outside the 16-bit range comes
                    // as two such words, and their two halves form a valid pair in the string.
                    out += QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param));
                    // The question mark is the substitute for readers without Unicode; keeping it
                    // would put a stray "?" after the character.
                    if (k < rtf.size() && rtf[k] == '?')
                        ++k;
                }
            }
            i = k;
            continue;
        }
        // Raw line ends only wrap the RTF source; real breaks come from the words par and line.
        if (!skip.back() && c != '\r' && c != '\n')
            out += QChar::fromLatin1(c);
        ++i;
    }
    // Only the bottom entry may remain. More entries mean a group was never closed.
    if (skip.size() != 1 || !sawHeader)
        error = QStringLiteral("not a closed RTF document");
    return out;
}

// Splits one line at semicolons outside quotes: a;"b;c";"d""e" gives a, b;c and d"e. An empty line
// gives one empty cell, since the last cell is added after the loop.
QStringList csvCells(const QString& line)
{
    QStringList cells;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // The doubled quote has to be tested before the single one, or its first half would
            // end the quoted part.
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                cur += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            cells << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    cells << cur;
    return cells;
}

// Prepares one report from 120 accounts and a club record, which each test then exports into its
// own temporary folder and compares with konten.
class ReportExportTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        verein = std::make_unique<Dataset>(env->db());
        frei = std::make_unique<Dataset>(env->db());
        // The report gets plain pointers; the fixture keeps ownership of both datasets.
        report.addDataset(QStringLiteral("Vereinsdaten"), verein.get());
        report.addDataset(QStringLiteral("frei"), frei.get());
        konten = makeKonten(120);
        insertClub(env->db(), konten);
        verein->setSql(QStringLiteral("select * from vereinsstamm"));
        frei->setSql(kontensaldenSql());
        frei->setParams({kPeriode});
        ASSERT_TRUE(report.loadFromFile(QStringLiteral(":/testreports/Kontensalden.fr3")));
        report.prepareReport();
        prepared = report.prepared();
        // Several pages are needed for the checks on page counts and numbered picture files. A
        // failed ASSERT in SetUp keeps the test body from running.
        ASSERT_GE(prepared->pageCount(), 3);
    }
    void TearDown() override
    {
        // The datasets were made on env->db(), so they go before the base class tears down.
        verein.reset();
        frei.reset();
        DataModuleTest::TearDown();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    Report report;
    std::unique_ptr<Dataset> verein;
    std::unique_ptr<Dataset> frei;
    std::vector<Konto> konten;
    std::shared_ptr<const PreparedReport> prepared;
};

} // namespace

TEST_F(ReportExportTest, PdfHoldsSelectableTextAndEmbeddedFonts)
{
    // The checks below run pdftotext, pdffonts and pdfinfo, which must be on the search path. The
    // layout option keeps the columns of a row on one line, and "-" sends the text to standard
    // output.
    ReportExport::toPdf(*prepared, path(QStringLiteral("liste.pdf")));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path(QStringLiteral("liste.pdf")), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QLatin1String("Kontensalden nach Kontenklassen"))) << text.left(500).toStdString();
    for (const Konto& k : konten) {
        // Name and amount are escaped so that dots or brackets match literally. Both go into one
        // arg call, so a percent sign with a digit in the name is not taken for a placeholder.
        const QRegularExpression row(QStringLiteral("%1\\s+%2\\s+%3").arg(k.nummer).arg(QRegularExpression::escape(k.bezeichnung),
                                                                           QRegularExpression::escape(formatAmount(k.saldo))));
        EXPECT_TRUE(row.match(text).hasMatch()) << k.nummer;
    }
    // The same number twice is the footer of the last page.
    EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %1").arg(prepared->pageCount())));
    const QString fonts = run(QStringLiteral("pdffonts"), {path(QStringLiteral("liste.pdf"))});
    EXPECT_TRUE(fonts.contains(QLatin1String("Lato"))) << fonts.toStdString();
    // The first two lines of pdffonts are the column titles and a rule.
    for (const QString& line : fonts.split(u'\n').mid(2))
        if (!line.trimmed().isEmpty()) {
            // The three yes/no columns before the object number are embedded, subset and Unicode
            // map. Only the first must be yes: "yes no no 12" matches, "no yes yes 12" does not.
            EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+"))))
                << "not embedded: " << line.toStdString();
        }
    const QString info = run(QStringLiteral("pdfinfo"), {path(QStringLiteral("liste.pdf"))});
    // The word boundary keeps an expected 4 from matching 40 pages.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(prepared->pageCount()))));
    EXPECT_TRUE(info.contains(QLatin1String("A4"))) << info.toStdString();
}

TEST_F(ReportExportTest, PicturesHaveOnePerPageInThePagesSize)
{
    // Millimetres to inches to pixels: at 96 dpi, for example, A4 would be 794 by 1123.
    const QSize a4(qRound(210 / 25.4 * ReportExport::ImageDpi), qRound(297 / 25.4 * ReportExport::ImageDpi));
    for (const QString& fmt : {QStringLiteral("JPG"), QStringLiteral("BMP")}) {
        const QString target = path(QStringLiteral("seite.") + fmt.toLower());
        const QStringList files = ReportExport::toImages(*prepared, target, fmt);
        ASSERT_EQ(files.size(), prepared->pageCount());
        // With several pages the number goes before the extension: seite.jpg becomes seite_01.jpg.
        EXPECT_EQ(files.front(), path(QStringLiteral("seite_01.") + fmt.toLower()));
        for (const QString& f : files) {
            QImageReader r(f);
            EXPECT_EQ(r.format(), fmt == QLatin1String("JPG") ? QByteArray("jpeg") : QByteArray("bmp"));
            const QImage img = r.read();
            ASSERT_FALSE(img.isNull()) << f.toStdString();
            // Exact equality, so the export has to round as a4 does above.
            EXPECT_EQ(img.size(), a4);
            // Something is printed on it, not just white paper.
            const QImage small = img.scaled(105, 148, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Scaling down blends thin print with the paper into grey, hence the high limit of
            // 200. More than 50 of the 15540 pixels must be darker than that.
            int dark = 0;
            for (int y = 0; y < small.height(); ++y)
                for (int x = 0; x < small.width(); ++x)
                    dark += small.pixelColor(x, y).lightness() < 200;
            EXPECT_GT(dark, 50);
        }
    }
    // A single page goes to the chosen name itself.
    PreparedReport one = *prepared;
    // Works on a copy, leaving the shared prepared report whole.
    one.pages.resize(1);
    EXPECT_EQ(ReportExport::toImages(one, path(QStringLiteral("eine.jpg")), QStringLiteral("JPG")),
              QStringList{path(QStringLiteral("eine.jpg"))});
}

TEST_F(ReportExportTest, CsvRowsMatchTheDataset)
{
    ReportExport::toCsv(*prepared, path(QStringLiteral("liste.csv")));
    const QByteArray bytes = readAll(path(QStringLiteral("liste.csv")));
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The three bytes of the mark are dropped first, or they would stick to the first line's text.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList dataRows;
    for (const QString& line : lines) {
        QStringList cells = csvCells(line);
        // Empty cells are dropped so that only the filled ones are compared, wherever their
        // columns lie.
        cells.removeAll(QString());
        // Only account rows start with a five-digit number; titles and other lines fall out here.
        if (!cells.isEmpty() && cells.front().contains(QRegularExpression(QStringLiteral("^\\d{5}$"))))
            dataRows << cells.join(u'|');
    }
    QStringList expected;
    for (const Konto& k : konten)
        expected << QStringLiteral("%1|%2|%3").arg(k.nummer).arg(k.bezeichnung, formatAmount(k.saldo));
    // Comparing whole lists also catches missing, doubled or reordered rows.
    EXPECT_EQ(dataRows, expected);
    // Texts with a separator are quoted; the club name is on the first line.
    EXPECT_TRUE(lines.front().contains(QLatin1String("Kontensalden nach Kontenklassen")));
}

TEST_F(ReportExportTest, XmlSpreadsheetHasTheRowsAndAmountsAsNumbers)
{
    ReportExport::toXml(*prepared, path(QStringLiteral("liste.xml")));
    QXmlStreamReader xml(readAll(path(QStringLiteral("liste.xml"))));
    QList<QStringList> rows;
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Row"))
            rows.append(QStringList());
        // The Type attribute is in the spreadsheet namespace, so it is looked up by that URI and
        // not by a prefix. It is kept until the text of the cell arrives.
        if (xml.isStartElement() && xml.name() == QLatin1String("Data"))
            type = xml.attributes().value(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"), QStringLiteral("Type")).toString();
        // Text before the first Row and the indentation between elements are left out.
        if (xml.isCharacters() && !xml.isWhitespace() && !rows.isEmpty())
            rows.last() << type + u':' + xml.text().toString();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    QStringList dataRows;
    for (const QStringList& r : rows)
        if (!r.isEmpty() && r.front().contains(QRegularExpression(QStringLiteral("^Number:\\d{5}$"))))
            dataRows << r.join(u'|');
    QStringList expected;
    // Amounts are expected in the form of toSql, not as the formatted text the CSV test compares,
    // because the cell has to be a number.
    for (const Konto& k : konten)
        expected << QStringLiteral("Number:%1|String:%2|Number:%3").arg(k.nummer).arg(k.bezeichnung, k.saldo.toSql());
    EXPECT_EQ(dataRows, expected);
}

TEST_F(ReportExportTest, TextHasOneLinePerRowWithoutEmptyLines)
{
    ReportExport::toText(*prepared, path(QStringLiteral("liste.txt")));
    const QString text = QString::fromUtf8(readAll(path(QStringLiteral("liste.txt"))));
    const QStringList lines = text.split(u'\n');
    // The last piece is left out, as a final line break leaves an empty string there.
    for (const QString& l : lines.mid(0, lines.size() - 1))
        EXPECT_FALSE(l.trimmed().isEmpty());
    EXPECT_TRUE(lines.front().startsWith(QLatin1String("Kontensalden nach Kontenklassen"))) << lines.front().toStdString();
    // Counts matches over all pairs of account and line. The cheap prefix test spares building a
    // pattern for pairs that cannot match, and the anchors allow nothing else on the line.
    int found = 0;
    for (const Konto& k : konten)
        for (const QString& l : lines)
            if (l.startsWith(QString::number(k.nummer)) &&
                QRegularExpression(QStringLiteral("^%1\\s+%2\\s+%3$").arg(k.nummer).arg(QRegularExpression::escape(k.bezeichnung),
                                                                            QRegularExpression::escape(formatAmount(k.saldo))))
                    .match(l)
                    .hasMatch())
                ++found;
    EXPECT_EQ(found, static_cast<int>(konten.size()));
}

TEST_F(ReportExportTest, HtmlIsWellFormedAndShowsTheTexts)
{
    ReportExport::toHtml(*prepared, path(QStringLiteral("liste.html")));
    // Reading the page as XML makes an unclosed tag or an undeclared entity an error.
    QXmlStreamReader xml(readAll(path(QStringLiteral("liste.html"))));
    QString text;
    int pages = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.attributes().value(QStringLiteral("class")) == QLatin1String("page"))
            ++pages;
        // The line break keeps the texts of neighbouring elements from running together.
        if (xml.isCharacters())
            text += xml.text().toString() + u'\n';
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(pages, prepared->pageCount());
    // The ampersand must be escaped in the file to read back as a single character here.
    EXPECT_TRUE(text.contains(QLatin1String("TSV Musterstadt & Umgebung e.V. (Vereinsnummer 4711)")));
    for (const Konto& k : konten)
        EXPECT_TRUE(text.contains(k.bezeichnung));
}

TEST_F(ReportExportTest, RtfReadsBackWithTheTextsAndUmlauts)
{
    ReportExport::toRtf(*prepared, path(QStringLiteral("liste.rtf")));
    QString error;
    const QString text = rtfText(readAll(path(QStringLiteral("liste.rtf"))), error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Kontensalden nach Kontenklassen")));
    // The euro sign is outside Latin-1, so rtfText can only return it from a Unicode control word.
    EXPECT_TRUE(text.contains(QStringLiteral("Saldo in €")));
    for (const Konto& k : konten)
        EXPECT_TRUE(text.contains(QStringLiteral("%1\t%2\t%3").arg(k.nummer).arg(k.bezeichnung, formatAmount(k.saldo))))
            << k.nummer;
}

TEST_F(ReportExportTest, AFileThatCannotBeWrittenGivesAGermanMessage)
{
    // The folder "fehlt" is never created, so opening the target has to fail.
    const QString target = path(QStringLiteral("fehlt/liste.pdf"));
    try {
        ReportExport::toPdf(*prepared, target);
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith(QLatin1String("Die Datei"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QLatin1String("liste.pdf")));
    }
    EXPECT_FALSE(QFile::exists(target));
}
