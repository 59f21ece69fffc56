// The text exports: TXT, CSV, XML spreadsheet and RTF. They read the page
// as lines of text objects side by side, as a person reads the printout.

#include "platform/report/ReportExport.h"

#include "platform/Money.h"
#include "platform/text/Codepage.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <algorithm>
#include <map>

namespace report_export_text_detail {

// Rebuilds reading order from objects that are only placed by coordinates. linesOf() groups the
// objects of a page into lines from top to bottom with cells from left to right, and the writers
// work on that: toText() maps positions to character columns, toRtf() to tab stops, and toCsv()
// and toXml() share the grid of tableRows(). Drawn lines are left out throughout, and pictures
// appear in RTF alone. Each writer builds its whole output in memory and hands it to
// writeFileWhole() as the last step.
constexpr double kMmPerChar = 1.8;   // text export: width of one character column
// An inch has 1440 twips and 25.4 mm, which makes about 56.69 twips per millimetre.
constexpr double kTwipsPerMm = 1440.0 / 25.4;

// One printed line. The cells point into the objects of the page, so the PreparedPage must outlive
// the line and stay unchanged.
struct Line {
    double top = 0;
    // Reaches from top down to the lowest bottom edge of the cells, so it can exceed the height of
    // each single object.
    double height = 0;
    std::vector<const DrawnObject*> cells; // left to right
};

// Objects whose top lies in the upper half of the line's first object belong to that line.
std::vector<Line> linesOf(const PreparedPage& page, bool withImages)
{
    std::vector<const DrawnObject*> objs;
    for (const DrawnObject& o : page.objects) {
        // Blank texts are dropped here, so every text cell the writers see has visible content.
        if (o.kind == DrawnObject::Kind::Text && !o.text.trimmed().isEmpty())
            objs.push_back(&o);
        else if (withImages && o.kind == DrawnObject::Kind::Image)
            objs.push_back(&o);
    }
    std::stable_sort(objs.begin(), objs.end(), [](const DrawnObject* a, const DrawnObject* b) {
        return a->rect.top() < b->rect.top() - 1e-6;
    });
    std::vector<Line> lines;
    for (const DrawnObject* o : objs) {
        // The objects come sorted by top, so only the last line can still take one. With a line at
        // 10 mm and a height of 6 mm, a top of 12.9 joins and 13.0 starts a new line. The 0.5 mm
        // minimum keeps very flat objects together.
        if (lines.empty() || o->rect.top() >= lines.back().top + std::max(0.5, lines.back().height / 2)) {
            Line l;
            l.top = o->rect.top();
            l.height = o->rect.height();
            lines.push_back(l);
        }
        Line& l = lines.back();
        // A taller or lower cell also moves the limit for the next object: top 10 and a bottom at
        // 20 give height 10, so tops below 15 still join.
        l.height = std::max(l.height, o->rect.bottom() - l.top);
        l.cells.push_back(o);
    }
    // Cells were added in order of their tops, so the order from left to right has to be made once
    // the line is complete.
    for (Line& l : lines)
        std::stable_sort(l.cells.begin(), l.cells.end(),
                         [](const DrawnObject* a, const DrawnObject* b) { return a->rect.left() < b->rect.left(); });
    return lines;
}

// Brings all line ends to \n. The pair \r\n must be replaced first, or it would count as two line
// ends. An empty text gives one empty line.
QStringList textLines(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}

// A German number as the report shows it ("-1.234,50", "12"), as an SQL decimal.
std::optional<QString> numberValue(const QString& text)
{
    // Points are accepted only as thousands separators before groups of three digits: "1.234,50"
    // and "1234,5" match, "1.5" and "1,2,3" do not.
    static const QRegularExpression re(QStringLiteral("^-?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    QString plain = t;
    // The points must go before the comma becomes one: "1.234,50" turns into "1234,50" and then
    // "1234.50".
    plain.remove(u'.');
    plain.replace(u',', u'.');
    const auto m = Money::tryParse(plain, u'.', QChar(), Rounding::HalfAwayFromZero);
    // A value with more decimals than Money holds stays text, so no digit is lost by rounding.
    if (!m || plain.section(u'.', 1).size() > Money::Decimals)
        return std::nullopt;
    return m->toSql();
}

// Quotes a cell only when it holds a separator, a quote or a line break, and doubles inner quotes:
// a"b becomes "a""b".
QString csvCell(const QString& text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString q = text;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// The result is pure ASCII. The backslash and braces are RTF syntax and get a backslash, and other
// control characters than line feed and tab are left out.
QString rtfText(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += QStringLiteral("\\line ");
        else if (c == u'\t')
            out += QStringLiteral("\\tab ");
        else if (u < 0x20)
            continue;
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
    }
    return out;
}

int twips(double mm)
{
    return qRound(mm * kTwipsPerMm);
}

} // namespace report_export_text_detail

namespace ReportExport {

void toText(const PreparedReport& report, const QString& fileName)
{
    using namespace report_export_text_detail;
    QStringList out;
    for (const PreparedPage& page : report.pages) {
        for (const Line& line : linesOf(page, false)) {
            std::vector<QString> rows;
            for (const DrawnObject* o : line.cells) {
                const ReportStyle& s = report.styles[o->style];
                const QStringList parts = textLines(o->text);
                // Texts with several lines spread over several rows, the k-th line of every cell
                // sharing row k. The list only grows, so a short cell keeps the rows of a taller
                // one.
                if (rows.size() < static_cast<size_t>(parts.size()))
                    rows.resize(static_cast<size_t>(parts.size()));
                for (qsizetype k = 0; k < parts.size(); ++k) {
                    const QString part = parts[k].trimmed();
                    if (part.isEmpty())
                        continue;
                    QString& row = rows[static_cast<size_t>(k)];
                    const double left = o->rect.left() - page.marginLeft;
                    const double right = o->rect.right() - page.marginLeft;
                    // With 1.8 mm per character, a right edge at 90 mm is column 50, so the
                    // right-aligned "12,50" starts at 45 and ends where the object ends. Justified
                    // text is treated like left-aligned text.
                    int start = qRound(left / kMmPerChar);
                    if (s.align == ReportHAlign::Right)
                        start = qRound(right / kMmPerChar) - static_cast<int>(part.size());
                    else if (s.align == ReportHAlign::Center)
                        start = qRound((left + right) / 2 / kMmPerChar) - static_cast<int>(part.size()) / 2;
                    // A text that would run into its left neighbour moves right until one space
                    // separates them. This also keeps the padding count below from going negative.
                    const int minStart = static_cast<int>(row.size()) + (row.isEmpty() ? 0 : 1);
                    start = std::max({start, minStart, 0});
                    row += QString(start - row.size(), u' ') + part;
                }
            }
            for (const QString& r : rows)
                if (!r.trimmed().isEmpty())
                    out << r;
        }
    }
    // Columns that are blank on every line go.
    qsizetype common = -1;
    for (const QString& l : out) {
        qsizetype lead = 0;
        while (lead < l.size() && l[lead] == u' ')
            ++lead;
        // The value -1 marks that no line was seen yet. Indents of 2 and 4 give 2, so the lines
        // keep their offset to each other.
        common = common < 0 ? lead : std::min(common, lead);
    }
    QString text;
    // Without lines common is still -1, and the maximum guards mid() against it.
    for (const QString& l : out)
        text += l.mid(std::max<qsizetype>(common, 0)) + u'\n';
    writeFileWhole(fileName, text.toUtf8());
}

// Works in two passes: the first collects the columns of all pages, the second fills the rows.
// Every row gets the same number of cells, and a column means the same position on each page.
std::vector<QStringList> tableRows(const PreparedReport& report)
{
    using namespace report_export_text_detail;
    // One column for every left edge that a text starts at (to half a millimetre).
    auto key = [](const DrawnObject* o, const PreparedPage& p) { return qRound((o->rect.left() - p.marginLeft) * 2); };
    std::map<int, int> columns;
    std::vector<std::vector<Line>> pages;
    for (const PreparedPage& page : report.pages) {
        pages.push_back(linesOf(page, false));
        for (const Line& l : pages.back())
            for (const DrawnObject* o : l.cells)
                columns.emplace(key(o, page), 0);
    }
    int index = 0;
    // The map is sorted by key, so numbering its entries in turn counts the columns from left to
    // right.
    for (auto& [k, v] : columns)
        v = index++;
    std::vector<QStringList> rows;
    for (size_t pi = 0; pi < pages.size(); ++pi) {
        for (const Line& l : pages[pi]) {
            QStringList row;
            for (int i = 0; i < index; ++i)
                row << QString();
            for (const DrawnObject* o : l.cells) {
                // Must use the same key as the first pass. Then the entry exists and operator[]
                // adds none.
                QString& cell = row[columns[key(o, report.pages[pi])]];
                const QString t = textLines(o->text).join(u'\n').trimmed();
                // Two texts of a line that fall into the same column are joined with a space
                // instead of one replacing the other.
                cell = cell.isEmpty() ? t : cell + u' ' + t;
            }
            rows.push_back(row);
        }
    }
    // Columns that stayed empty everywhere go.
    std::vector<bool> used(static_cast<size_t>(index), false);
    for (const QStringList& r : rows)
        for (int i = 0; i < index; ++i)
            if (!r[i].isEmpty())
                used[static_cast<size_t>(i)] = true;
    for (QStringList& r : rows)
        for (int i = index; i-- > 0;)
            if (!used[static_cast<size_t>(i)])
                r.removeAt(i);
    return rows;
}

void toCsv(const PreparedReport& report, const QString& fileName)
{
    using namespace report_export_text_detail;
    QString text;
    for (const QStringList& row : tableRows(report)) {
        QStringList cells;
        for (const QString& c : row)
            cells << csvCell(c);
        // Rows end in \r\n, while line breaks within a cell are a plain \n inside quotes.
        text += cells.join(u';') + QStringLiteral("\r\n");
    }
    // With a byte order mark spreadsheet programs read the umlauts right.
    writeFileWhole(fileName, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
}

void toXml(const PreparedReport& report, const QString& fileName)
{
    using namespace report_export_text_detail;
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    // Tells Windows to open the .xml file with Excel.
    w.writeProcessingInstruction(QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
    const QString ns = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    w.writeStartElement(QStringLiteral("Workbook"));
    w.writeDefaultNamespace(ns);
    // Attributes do not take the default namespace, so the same URI is also bound to the prefix ss
    // for Name, Index and Type.
    w.writeNamespace(ns, QStringLiteral("ss"));
    w.writeStartElement(QStringLiteral("Worksheet"));
    w.writeAttribute(ns, QStringLiteral("Name"), QStringLiteral("Bericht"));
    w.writeStartElement(QStringLiteral("Table"));
    for (const QStringList& row : tableRows(report)) {
        w.writeStartElement(QStringLiteral("Row"));
        bool skipped = false;
        for (qsizetype i = 0; i < row.size(); ++i) {
            // Empty cells are not written. The next filled cell then names its column, counted
            // from 1: in the row "A", "", "B" the last cell gets Index 3.
            if (row[i].isEmpty()) {
                skipped = true;
                continue;
            }
            w.writeStartElement(QStringLiteral("Cell"));
            if (skipped)
                w.writeAttribute(ns, QStringLiteral("Index"), QString::number(i + 1));
            skipped = false;
            w.writeStartElement(QStringLiteral("Data"));
            // The value written is the SQL form with a decimal point, not the German text.
            // Whatever numberValue() refuses stays a string as printed.
            if (const auto number = numberValue(row[i])) {
                w.writeAttribute(ns, QStringLiteral("Type"), QStringLiteral("Number"));
                w.writeCharacters(*number);
            } else {
                w.writeAttribute(ns, QStringLiteral("Type"), QStringLiteral("String"));
                w.writeCharacters(row[i]);
            }
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    writeFileWhole(fileName, bytes);
}

void toRtf(const PreparedReport& report, const QString& fileName)
{
    using namespace report_export_text_detail;
    // Font and colour tables first: every style refers to its entries.
    QStringList fonts;
    QList<QColor> colors;
    for (const ReportStyle& s : report.styles) {
        // Each family and colour is listed once, and its position in the list is the number the
        // text runs use below. All styles are covered, so the later indexOf() calls find their
        // entry.
        if (!fonts.contains(s.fontFamily))
            fonts << s.fontFamily;
        if (!colors.contains(s.color))
            colors << s.color;
    }
    // \deff0 in the header refers to font 0, so the table needs an entry even without styles.
    if (fonts.isEmpty())
        fonts << QStringLiteral("Lato");
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i)
        rtf += QStringLiteral("{\\f%1\\fswiss %2;}").arg(i).arg(rtfText(fonts[i]));
    // The semicolon right after \colortbl is entry 0, the automatic colour. The report's own
    // colours therefore start at 1.
    rtf += QStringLiteral("}\n{\\colortbl;");
    for (const QColor& c : colors)
        rtf += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    rtf += QStringLiteral("}\n{\\info{\\title %1}{\\author KVR Software}}\n").arg(rtfText(report.title));

    for (size_t pi = 0; pi < report.pages.size(); ++pi) {
        const PreparedPage& page = report.pages[pi];
        // Each page is a section of its own, because paper size, margins and orientation can
        // differ between pages. \sectd clears the settings of the section before.
        rtf += pi == 0 ? QStringLiteral("\\sectd") : QStringLiteral("\\sect\\sectd");
        rtf += QStringLiteral("\\pgwsxn%1\\pghsxn%2\\marglsxn%3\\margrsxn%4\\margtsxn%5\\margbsxn%6%7\n")
                   .arg(twips(page.width))
                   .arg(twips(page.height))
                   .arg(twips(page.marginLeft))
                   .arg(twips(page.marginRight))
                   .arg(twips(page.marginTop))
                   .arg(twips(page.marginBottom))
                   .arg(page.landscape ? QStringLiteral("\\lndscpsxn") : QString());
        // Bottom edge of what has been written so far. The text area starts at the top margin, so
        // the first distance is measured from there.
        double bottom = page.marginTop;
        const std::vector<Line> lines = linesOf(page, true);
        for (size_t li = 0; li < lines.size(); ++li) {
            const Line& line = lines[li];
            // The gap becomes space before the paragraph: a previous bottom at 20 mm and a top at
            // 25 mm give 5 mm, or 283 twips. Overlapping lines get 0.
            const double before = std::max(0.0, line.top - bottom);
            int rows = 1;
            for (const DrawnObject* o : line.cells)
                if (o->kind == DrawnObject::Kind::Text)
                    rows = std::max(rows, static_cast<int>(textLines(o->text).size()));
            // A negative \sl sets an exact line height: 10 mm shared by two rows gives 283 twips
            // each. At least 1 is written, since 0 would mean automatic height.
            rtf += QStringLiteral("\\pard\\plain\\sb%1\\sa0\\sl-%2\\slmult0")
                       .arg(twips(before))
                       .arg(std::max(1, twips(line.height / rows)));
            // Tab stops are paragraph settings and have to precede the text, so they go to rtf at
            // once while the cell contents wait here.
            QString content;
            bool first = true;
            for (const DrawnObject* o : line.cells) {
                const ReportStyle& s = report.styles[o->style];
                const double left = o->rect.left() - page.marginLeft;
                const double right = o->rect.right() - page.marginLeft;
                // The stop sits at the edge the text is aligned to: the right edge with \tqr, the
                // middle with \tqc, otherwise the left edge.
                double stop = left;
                QString kind;
                if (o->kind == DrawnObject::Kind::Text && s.align == ReportHAlign::Right) {
                    stop = right;
                    kind = QStringLiteral("\\tqr");
                } else if (o->kind == DrawnObject::Kind::Text && s.align == ReportHAlign::Center) {
                    stop = (left + right) / 2;
                    kind = QStringLiteral("\\tqc");
                }
                // A left-aligned first cell within 0.5 mm of the margin needs no tab. Any other
                // cell gets exactly one stop and one tab, so the two counts match.
                if (!(first && kind.isEmpty() && stop < 0.5)) {
                    rtf += QStringLiteral("%1\\tx%2").arg(kind).arg(std::max(0, twips(stop)));
                    content += QStringLiteral("\\tab ");
                }
                first = false;
                if (o->kind == DrawnObject::Kind::Image) {
                    QByteArray png;
                    QBuffer buf(&png);
                    buf.open(QIODevice::WriteOnly);
                    const QImage& img = report.images[o->image];
                    img.save(&buf, "PNG");
                    // \picw and \pich are the pixels of the image, the goal values its size on
                    // paper in twips. The PNG data follows as hexadecimal digits.
                    content += QStringLiteral("{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\n%5}")
                                   .arg(img.width())
                                   .arg(img.height())
                                   .arg(twips(o->rect.width()))
                                   .arg(twips(o->rect.height()))
                                   .arg(QString::fromLatin1(png.toHex()));
                    continue;
                }
                // \fs counts half points, so 9.5 pt becomes \fs19. The braces limit the formatting
                // to this cell. The report text is filled in last, because a "%1" in it would
                // otherwise be replaced by a later arg().
                content += QStringLiteral("{\\f%1\\fs%2\\cf%3%4%5%6 %7}")
                               .arg(fonts.indexOf(s.fontFamily))
                               .arg(qRound(s.fontSize * 2))
                               .arg(colors.indexOf(s.color) + 1)
                               .arg(s.bold ? QStringLiteral("\\b") : QString())
                               .arg(s.italic ? QStringLiteral("\\i") : QString())
                               .arg(s.underline ? QStringLiteral("\\ul") : QString())
                               .arg(rtfText(textLines(o->text).join(u'\n')));
            }
            // The space ends the last control word of the paragraph settings and is not part of
            // the text.
            rtf += u' ' + content + QStringLiteral("\\par\n");
            bottom = line.top + line.height;
        }
    }
    rtf += QStringLiteral("}\n");
    writeFileWhole(fileName, Codepage::toWindows1252(rtf));
}

} // namespace ReportExport
