// Makes the help documents of the data folder's "Hilfe" folder at build
// time, through the program's own report engine and PDF export:
//  - each text source (resources/hilfe/<Name>.txt) becomes <Name>.pdf;
//  - the lists of the chart variants (Kontenplan_*.pdf) come from the chart
//    templates of the compiled-in reference data and the report template
//    resources/hilfe/Kontenplan.fr3.
//
// Text sources are plain UTF-8 with a few marks at the start of a line:
//   "# "   the document's title (once, first)
//   "## "  a section heading, "### " a sub-heading
//   "- "   a list item; following lines indented by two blanks continue it
// Other lines form paragraphs; blank lines separate them. A line starting
// with "//" is a comment for the writers of the text.
//
// Usage: kvr_hilfe --ziel <folder> --kontenplan <Kontenplan.fr3> <text source>...

#include "data/Schema.h"
#include "platform/AppError.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace hilfe_detail {

// One stream serves the usage text and the error messages. It buffers, and what is left in it is
// written when the static is destroyed after main returns.
QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// Takes Qt resource paths (":/...") as well as files on disk; loadCharts reads its SQL scripts
// this way. Failure to open throws, so an empty result means an empty file.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(path, f.errorString()));
    return QString::fromUtf8(f.readAll());
}

// ------------------------------------------------------------ text sources

struct Block {
    enum class Kind { Title, Heading, Subheading, Paragraph, Item };
    Kind kind;
    // The text without its mark; continuation lines are already joined to it by single blanks.
    QString text;
};

// Works line by line: a line either opens a new block or is added to the last one. The result is
// never empty and holds its single title in front, which writeTextDocument relies on.
std::vector<Block> parseSource(const QString& source, const QString& fileName)
{
    std::vector<Block> blocks;
    bool open = false; // the last block takes continuation lines
    int lineNo = 0;
    for (const QString& raw : source.split(u'\n')) {
        ++lineNo;
        // Trimming also removes the carriage return of a CRLF file and lets an indented mark count
        // as a mark. The untrimmed line is kept, as the indentation decides below whether a list
        // item goes on.
        const QString line = raw.trimmed();
        // Skipped without touching the open flag, so a comment line in the middle of a paragraph
        // does not split it.
        if (line.startsWith(QLatin1String("//")))
            continue;
        if (line.isEmpty()) {
            open = false;
            continue;
        }
        // Opens a block; the mark length includes the blank after the mark. Titles and headings
        // leave nothing open, so a plain line right below one starts a paragraph instead of
        // lengthening it.
        auto start = [&](Block::Kind kind, qsizetype markLength) {
            blocks.push_back({kind, line.mid(markLength).trimmed()});
            open = kind == Block::Kind::Paragraph || kind == Block::Kind::Item;
        };
        if (line.startsWith(QLatin1String("### ")))
            start(Block::Kind::Subheading, 4);
        else if (line.startsWith(QLatin1String("## ")))
            start(Block::Kind::Heading, 3);
        else if (line.startsWith(QLatin1String("# ")))
            start(Block::Kind::Title, 2);
        else if (line.startsWith(QLatin1String("- ")))
            start(Block::Kind::Item, 2);
        else if (open && (blocks.back().kind == Block::Kind::Paragraph || raw.startsWith(QLatin1String("  "))))
            blocks.back().text += u' ' + line;
        else
            start(Block::Kind::Paragraph, 0);
        if (blocks.back().text.isEmpty())
            throw AppError(QStringLiteral("%1, Zeile %2: Die Zeile enthält nur ein Zeichen ohne Text.")
                               .arg(fileName)
                               .arg(lineNo));
    }
    // The test for emptiness comes first, because front() on an empty vector is undefined.
    if (blocks.empty() || blocks.front().kind != Block::Kind::Title
        || std::count_if(blocks.begin(), blocks.end(), [](const Block& b) { return b.kind == Block::Kind::Title; }) != 1)
        throw AppError(QStringLiteral("%1: Ein Hilfetext beginnt mit genau einem Titel (\"# \").").arg(fileName));
    return blocks;
}

// Sets the blocks of a text source on A4 pages: the title on the first, a
// footer with the document's name and "Seite n von N" on every one.
class Typesetter {
public:
    // Styles are built by copying one and changing a few fields, so a change to an early one
    // carries over to those derived from it: a new title colour also reaches the headings.
    explicit Typesetter(QString footer) : m_footer(std::move(footer))
    {
        ReportStyle body;
        body.fontSize = 10.5;
        body.color = QColor(0x20, 0x20, 0x20);
        m_body = addStyle(body);
        ReportStyle title = body;
        title.fontSize = 18;
        title.bold = true;
        title.color = kBlue;
        m_title = addStyle(title);
        ReportStyle heading = title;
        heading.fontSize = 13;
        m_heading = addStyle(heading);
        ReportStyle sub = heading;
        sub.fontSize = 11;
        sub.color = QColor(0x20, 0x20, 0x20);
        m_subheading = addStyle(sub);
        ReportStyle small = body;
        small.fontSize = 8;
        small.color = QColor(0x50, 0x50, 0x50);
        m_footerLeft = addStyle(small);
        // addStyle has stored a copy, so this changes the right-hand footer style and leaves the
        // left one alone.
        small.align = ReportHAlign::Right;
        m_footerRight = addStyle(small);
        ReportStyle rule;
        rule.frameColor = kBlue;
        rule.frameWidth = 0.4;
        m_rule = addStyle(rule);
        rule.frameColor = QColor(0x80, 0x80, 0x80);
        rule.frameWidth = 0.2;
        m_thinRule = addStyle(rule);
    }

    // Walks through the blocks once, moving m_y down the page, and adds the footers at the end.
    // The report is moved out together with its styles, so one Typesetter sets one document.
    PreparedReport set(const std::vector<Block>& blocks, const QString& title)
    {
        m_out.name = title;
        m_out.title = title;
        // The first page must exist before anything is drawn, since the drawing methods add to the
        // last page.
        newPage();
        for (size_t i = 0; i < blocks.size(); ++i) {
            const Block& b = blocks[i];
            switch (b.kind) {
            case Block::Kind::Title:
                text(m_title, b.text, kLeft, kWidth, 0, 2);
                // For a title of height h, the text ends with m_y at 22 + h, the rule lies at 23 +
                // h and the next block begins at 27 + h.
                line(m_rule, m_y + 1);
                m_y += 5;
                break;
            case Block::Kind::Heading:
            case Block::Kind::Subheading: {
                const quint32 style = b.kind == Block::Kind::Heading ? m_heading : m_subheading;
                const double before = b.kind == Block::Kind::Heading ? 4.5 : 3;
                // A heading stays with the start of what follows it.
                const double next = i + 1 < blocks.size() ? std::min(height(blocks[i + 1]), 12.0) : 0;
                // At most 12 mm of the next block count, so a long paragraph does not push its
                // heading away. With a heading 6 mm high and 4.5 mm before it, m_y = 245 gives
                // 267.5 and stays; 246 gives 268.5 and moves to a new page.
                if (m_y + before + preparedTextHeight(m_out.styles[style], b.text, kWidth) + next > kBottom)
                    newPage();
                // The space before a heading is dropped at the top of a page, where m_y equals
                // kTop.
                text(style, b.text, kLeft, kWidth, m_y > kTop ? before : 0, 1.2);
                break;
            }
            case Block::Kind::Paragraph:
                flowing(m_body, b.text, kLeft, kWidth, 2.4);
                break;
            case Block::Kind::Item: {
                // An item that does not fit as a whole starts on a new page. Otherwise flowing
                // could turn the page after the bullet is drawn and leave the bullet behind
                // without its text.
                const double h = preparedTextHeight(m_out.styles[m_body], b.text, kWidth - kIndent);
                if (m_y + h > kBottom)
                    newPage();
                // The bullet is drawn directly and leaves m_y alone, so the item's text starts at
                // the same height beside it.
                m_out.pages.back().objects.push_back({DrawnObject::Kind::Text, m_body, 0,
                                                       QRectF(kLeft + 1, m_y, kIndent, 6), QStringLiteral("•")});
                flowing(m_body, b.text, kLeft + kIndent, kWidth - kIndent, 1.4);
                break;
            }
            }
        }
        // The number of pages is known only after all blocks are set, so the footers are added in
        // a second pass.
        const QString total = QString::number(m_out.pages.size());
        for (size_t p = 0; p < m_out.pages.size(); ++p) {
            auto& objects = m_out.pages[p].objects;
            // A line object carries its two end points as the corners of its rectangle, which here
            // has no height.
            objects.push_back({DrawnObject::Kind::Line, m_thinRule, 0,
                               QRectF(QPointF(kLeft, kFooterTop), QPointF(kLeft + kWidth, kFooterTop)), QString()});
            objects.push_back({DrawnObject::Kind::Text, m_footerLeft, 0, QRectF(kLeft, kFooterTop + 1, 130, 5), m_footer});
            objects.push_back({DrawnObject::Kind::Text, m_footerRight, 0, QRectF(kLeft + kWidth - 50, kFooterTop + 1, 50, 5),
                               QStringLiteral("Seite %1 von %2").arg(p + 1).arg(total)});
        }
        // A member is not moved on return by itself; without std::move the whole report would be
        // copied.
        return std::move(m_out);
    }

private:
    // Millimetres on a 210 x 297 page. Text runs from 20 to 268, which leaves 248 mm of height,
    // and the right edge is at 22 + 168 = 190. The footer starts at 272, inside the bottom margin,
    // so kBottom must stay above kFooterTop.
    static constexpr double kLeft = 22, kWidth = 168, kTop = 20, kBottom = 268, kFooterTop = 272, kIndent = 5;
    static inline const QColor kBlue = QColor(0x1f, 0x3b, 0x5a);

    // Returns the position in the style list, by which drawn objects name their style. Styles are
    // only appended, so the numbers stay valid.
    quint32 addStyle(const ReportStyle& s)
    {
        m_out.styles.push_back(s);
        return static_cast<quint32>(m_out.styles.size() - 1);
    }

    // The height of the text alone, without the space around it, used to look ahead from a
    // heading. A title would be measured in the body style, but it is the first block and so never
    // follows a heading.
    double height(const Block& b) const
    {
        const quint32 style = b.kind == Block::Kind::Heading ? m_heading
            : b.kind == Block::Kind::Subheading             ? m_subheading
                                                            : m_body;
        return preparedTextHeight(m_out.styles[style], b.text, b.kind == Block::Kind::Item ? kWidth - kIndent : kWidth);
    }

    void newPage()
    {
        PreparedPage page;
        page.width = 210;
        page.height = 297;
        page.marginLeft = kLeft;
        page.marginTop = kTop;
        page.marginRight = 210 - kLeft - kWidth;
        page.marginBottom = 297 - kBottom;
        m_out.pages.push_back(std::move(page));
        m_y = kTop;
    }

    // Draws one box and moves m_y past it. There is no check against kBottom: the caller must have
    // made sure that the text fits. The extra 0.5 mm belongs to the box and is not added to m_y.
    void text(quint32 style, const QString& t, double left, double width, double before, double after)
    {
        m_y += before;
        const double h = preparedTextHeight(m_out.styles[style], t, width);
        m_out.pages.back().objects.push_back({DrawnObject::Kind::Text, style, 0, QRectF(left, m_y, width, h + 0.5), t});
        m_y += h + after;
    }

    // Does not move m_y; the caller adds the space for the line.
    void line(quint32 style, double y)
    {
        m_out.pages.back().objects.push_back(
            {DrawnObject::Kind::Line, style, 0, QRectF(QPointF(kLeft, y), QPointF(kLeft + kWidth, y)), QString()});
    }

    // A paragraph that may run onto the next page: as many words as fit
    // stay here, the rest goes on.
    void flowing(quint32 style, const QString& t, double left, double width, double after)
    {
        QString rest = t;
        while (!rest.isEmpty()) {
            const ReportStyle& s = m_out.styles[style];
            // The space after the paragraph is added to its last piece only, not to the pieces
            // that end at a page break.
            if (m_y + preparedTextHeight(s, rest, width) <= kBottom) {
                text(style, rest, left, width, 0, after);
                return;
            }
            const QStringList words = rest.split(u' ');
            // Binary search for the largest number of words that fits. It stops at one less than
            // all, as the whole text has just failed. With 10 words of which 6 fit, it tries 5
            // (fits), 7 (too high) and 6 (fits). This relies on more words never being lower than
            // fewer.
            int fit = 0;
            for (int lo = 1, hi = int(words.size()) - 1; lo <= hi;) {
                const int mid = (lo + hi) / 2;
                if (m_y + preparedTextHeight(s, words.mid(0, mid).join(u' '), width) <= kBottom) {
                    fit = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            // If not even the first word fits, fit stays 0: nothing is drawn here and the whole
            // rest goes to the next page.
            if (fit > 0)
                text(style, words.mid(0, fit).join(u' '), left, width, 0, 0);
            newPage();
            rest = words.mid(fit).join(u' ');
        }
    }

    PreparedReport m_out;
    QString m_footer;
    // Where the next object goes, in millimetres from the top of the current page.
    double m_y = 0;
    quint32 m_body = 0, m_title = 0, m_heading = 0, m_subheading = 0, m_footerLeft = 0, m_footerRight = 0;
    quint32 m_rule = 0, m_thinRule = 0;
};

// The title from the source serves as heading, as the report's name and title, and in the footer.
// Parse errors name the file without its folder.
void writeTextDocument(const QString& sourcePath, const QString& target)
{
    const QString name = QFileInfo(sourcePath).fileName();
    const std::vector<Block> blocks = parseSource(readText(sourcePath), name);
    const QString title = blocks.front().text;
    Typesetter t(QStringLiteral("KVR Kasimo / KVR Lumeno · ") + title);
    ReportExport::toPdf(t.set(blocks, title), target);
}

// ------------------------------------------------------------ chart lists

struct Chart {
    // Key of the chart: it selects the template rows and account classes by vereinsart_id and the
    // chart's name in vereinsart.
    int vereinsart;
    const char* file;
    const char* title;
};

// Each number must have accounts in the reference data loaded by loadCharts, or writeChartList
// throws.
const Chart kCharts[] = {
    {10, "Kontenplan_KVR_4_Bereiche.pdf", "KVR Kontenplan mit 4 Vereinsbereichen"},
    {20, "Kontenplan_KVR_2_Bereiche.pdf", "KVR Kontenplan mit 2 Vereinsbereichen"},
    {30, "Kontenplan_SKR49.pdf", "SKR49 (alter DATEV-Vereinskontenrahmen)"},
    {40, "Kontenplan_SKR42.pdf", "SKR42 (DATEV-Vereinskontenrahmen)"},
};

// A scratch database with the schema and the chart templates and account
// classes of the compiled-in reference data.
void loadCharts(Database& db)
{
    Schema::create(db);
    db.setForeignKeys(false); // the templates name VAT and income keys this list does not need
    for (const char* script :
         {"vereinsart_skr42", "kontenklassen", "kontenklassen_skr42", "ktoplan_vorlage", "ktoplan_vorlage_skr42"})
        db.exec(readText(QStringLiteral(":/sql/reference/%1.sql").arg(QLatin1String(script))));
}

// Queries the accounts of one chart, fills the template's memos and exports the result. The key
// date is the maximum over all charts, so the lists of one run share the same date.
void writeChartList(Database& db, const Chart& chart, const QString& templatePath, const QString& target)
{
    // The accounts a booking year of today's reference data gets: those
    // valid on the latest date from which a template row applies.
    const QString stand = db.scalar(QStringLiteral("select max(gueltig_ab) from ktoplan_vorlage")).toString();
    Dataset konten(db);
    // The left join keeps accounts outside every class, with class number 0 and "Ohne
    // Kontenklasse". A class from 1000 to 1999 gives a text ending in "(Konten 1000 bis 1999)". In
    // SQLite, joining text with null gives null, hence the guard around klasse_bez2. Class ranges
    // valid on the same date must not overlap, or an account would be listed twice.
    konten.setSql(QStringLiteral(
        "select v.ktonummer, v.ktobezeichnung, coalesce(k.klassennummer, 0) as klassennummer, "
        "case when k.klassennummer is null then 'Ohne Kontenklasse' "
        "else k.klasse_bez1 || case when coalesce(k.klasse_bez2, '') <> '' then ' · ' || k.klasse_bez2 else '' end "
        "|| ' (Konten ' || k.von_kto || ' bis ' || k.bis_kto || ')' end as klasse_text "
        "from ktoplan_vorlage v left join kontenklassen k on k.vereinsart_id = v.vereinsart_id "
        "and v.ktonummer between k.von_kto and k.bis_kto and k.gueltig_ab <= ?1 and k.gueltig_bis >= ?1 "
        "where v.vereinsart_id = ?2 and v.gueltig_ab <= ?1 and v.gueltig_bis >= ?1 order by v.ktonummer"));
    konten.setParams({stand, chart.vereinsart});
    konten.open();
    // At the end right after opening means no rows; this throws instead of writing a list without
    // accounts.
    if (konten.eof())
        throw AppError(QStringLiteral("Die Kontenvorlage %1 enthält keine Konten.").arg(chart.vereinsart));
    const QString bezeichnung =
        db.scalar(QStringLiteral("select bezeichnung from vereinsart where id = ?"), {chart.vereinsart}).toString();

    // Declared after konten, to which it is given a pointer, so it is destroyed before the
    // dataset.
    Report report;
    report.addDataset(QStringLiteral("Konten"), &konten);
    report.loadFromFile(templatePath);
    const QString title = QString::fromUtf8(chart.title);
    // Fills one memo by name. A template lacking the memo stops the run, so a renamed field does
    // not go unnoticed.
    auto set = [&](const char* memo, const QString& value) {
        ReportObject* o = report.findObject(QLatin1String(memo));
        if (!o)
            throw AppError(QStringLiteral("Die Vorlage \"%1\" hat kein Feld %2.").arg(templatePath, QLatin1String(memo)));
        o->setLiteralText(value);
    };
    set("Memo_Titel", title);
    set("Memo_Kontenplan", QStringLiteral("Auswahl beim Anlegen eines Mandanten: „%1“").arg(bezeichnung));
    set("Memo_Stand", QStringLiteral("Alle Konten, die ein neues Buchungsjahr mit diesem Kontenplan erhält "
                                     "(Kontenvorlage für Buchungsjahre ab %1).")
                          .arg(QDate::fromString(stand, Qt::ISODate).year()));
    set("Memo_Fuss", QStringLiteral("KVR Kasimo / KVR Lumeno · Kontenplan · ") + title);
    report.reportTemplate().title = QStringLiteral("Kontenplan: ") + title;
    report.prepareReport();
    ReportExport::toPdf(*report.prepared(), target);
}

} // namespace hilfe_detail

// Returns 0 on success, 1 after an AppError and 2 when a required option is missing.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    using namespace hilfe_detail;
    QString target;
    QString chartTemplate;
    QStringList sources;
    const QStringList args = app.arguments();
    // An option counts only with a value after it; anything else is taken as a text source. A lone
    // "--ziel" at the end therefore leaves the target empty and leads to the usage text. If an
    // option is repeated, the last value wins.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--ziel") && i + 1 < args.size())
            target = args[++i];
        else if (args[i] == QLatin1String("--kontenplan") && i + 1 < args.size())
            chartTemplate = args[++i];
        else
            sources << args[i];
    }
    // Text sources are not required: without them just the chart lists are made.
    if (target.isEmpty() || chartTemplate.isEmpty()) {
        err() << "Aufruf: kvr_hilfe --ziel <Ordner> --kontenplan <Kontenplan.fr3> <Hilfetext.txt>...\n";
        return 2;
    }
    try {
        if (!QDir().mkpath(target))
            throw AppError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(target));
        const QDir out(target);
        // completeBaseName drops only the last suffix, so "a.b.txt" becomes "a.b.pdf". Sources
        // with the same base name in different folders would write to the same document.
        for (const QString& source : sources)
            writeTextDocument(source, out.filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".pdf")));
        // Declared before the database, so the database object is destroyed first and the folder
        // with its file is removed afterwards, also when an error is thrown.
        QTemporaryDir scratch;
        Database db;
        db.open(scratch.filePath(QStringLiteral("kontenplaene.db")), Database::OpenMode::CreateIfMissing);
        loadCharts(db);
        for (const Chart& chart : kCharts)
            writeChartList(db, chart, chartTemplate, out.filePath(QLatin1String(chart.file)));
    } catch (const AppError& e) {
        // Documents finished before the error stay in the target folder.
        err() << e.text() << '\n';
        return 1;
    }
    return 0;
}
