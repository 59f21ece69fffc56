// Preparing a report: walks the template's bands over the datasets and lays
// the result out on pages.

#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExpression.h"
#include "platform/sql/Dataset.h"

#include <QFileInfo>

#include <algorithm>

namespace report_prepare_detail {

// U+E000 lies in Unicode's private use area, so ordinary report text does not contain it. Until
// run() replaces it, texts are measured with this single character in place of the number.
constexpr QChar kTotalPagesMark(0xE000); // replaced by the page count at the end

// A dataset the report uses, resolved once by slotFor. Other structures refer to it by its index
// in m_slots, which stays valid while that vector grows.
struct Slot {
    ReportDataset* rds = nullptr;
    Dataset* ds = nullptr; // null: nothing to read (every field empty, no rows)
};

// The running value behind one SUM or COUNT segment. Every segment gets its own, so the same sum
// in a group footer and in the summary can be reset at different times. With `column` below 0 the
// sum stays zero.
struct Accumulator {
    int slot = -1;
    int column = -1;
    bool count = false;
    Money sum;
    qint64 rows = 0;
    void reset()
    {
        sum = Money();
        rows = 0;
    }
};

// A ReportSegment with its names replaced by indexes: `slot` into m_slots, `acc` into m_accs for
// sums and counts. Printing a row thus needs no lookup by name.
struct Segment {
    ReportSegment::Kind kind = ReportSegment::Kind::Literal;
    QString literal;
    int slot = -1;
    int column = -1;
    int acc = -1;
    QString mask;
};

// `object` points into the template, which must outlive the run. `style` and `image` are indexes
// into the lists of the prepared report. `dynamic` is false for a text of literals alone, whose
// joined text then waits in `fixedText`.
struct CompiledObject {
    const ReportObject* object = nullptr;
    quint32 style = 0;
    quint32 image = 0;
    std::vector<Segment> segments;
    bool dynamic = false;
    bool hasTotal = false;
    QString fixedText;
    bool conditional = false;
    ReportCondition condition;
    int conditionSlot = -1;
    int conditionColumn = -1;
    bool grow = false;
};

// A default-constructed band stands for one the template leaves out: it has no height and prints
// nothing. `accs` lists the accumulators of its own sums, so that they can be reset together.
struct CompiledBand {
    bool present = false;
    double height = 0;
    bool grows = false;           // holds a text that may grow
    std::vector<CompiledObject> objects;
    std::vector<int> accs;
    // For the current row, valid while `measured` until the band is printed:
    // how much taller than `height` the band prints, and per object how far
    // it grows and how far it moves down below texts that grew.
    double extra = 0;
    std::vector<double> grown;
    std::vector<double> moved;
    bool measured = false;
};

// `key` holds the group value of the row last visited; runSection compares the next row with it to
// notice a change.
struct CompiledGroup {
    int slot = -1;
    int column = -1;
    bool newPage = false;
    CompiledBand header;
    CompiledBand footer;
    QVariant key;
};

struct CompiledSection {
    int slot = -1;
    CompiledBand data;
    std::vector<CompiledGroup> groups;
    std::vector<int> rowAccs; // accumulators that each printed row feeds
};

// Prepares all template pages in one pass. For each of them runPage first compiles the bands,
// which resolves every name and reports unknown ones, then opens an output page, runs the
// sections, prints the summary and closes the page. Bands are placed from top to bottom at m_y,
// and a caller that may need a new page asks ensureRoom before printBand.
class Preparer {
public:
    Preparer(const std::vector<std::unique_ptr<ReportDataset>>& datasets, QString fileName, PreparedReport& out)
        : m_datasets(datasets), m_fileName(std::move(fileName)), m_out(out)
    {
    }

    void run(const ReportTemplate& t);

private:
    [[noreturn]] void fail(const QString& detail) const
    {
        throw AppError(QStringLiteral("Der Bericht „%1“ kann nicht aufbereitet werden: %2").arg(m_fileName, detail));
    }

    int slotFor(const QString& name, const ReportObject* where);
    CompiledBand compileBand(const std::optional<ReportBand>& band, bool aggregatesAllowed);
    CompiledBand compileBand(const ReportBand& band, bool aggregatesAllowed);
    void runPage(const ReportPage& page);
    void runSection(CompiledSection& s);

    void startPage(bool first);
    void finishPage();
    void newPage()
    {
        finishPage();
        startPage(false);
    }
    void ensureRoom(double height)
    {
        // The small tolerance lets a band that fits exactly stay despite rounding. Without content
        // on the page no break happens, since a band taller than a whole page would otherwise only
        // leave blank pages behind; it is printed beyond the limit instead.
        if (m_y + height > m_limit + 1e-6 && m_pageHasContent)
            newPage();
    }
    // The height the band takes for the current row, its texts grown.
    double heightOf(CompiledBand& band);
    void printBand(CompiledBand& band);
    QString evaluate(const CompiledObject& o) const;
    // With no readable dataset or column the value stays an invalid QVariant, which compares as
    // empty text: "a.b=" then holds and "a.b=5" does not.
    bool conditionHolds(const CompiledObject& o) const
    {
        Dataset* ds = m_slots[o.conditionSlot].ds;
        QVariant v;
        if (ds && o.conditionColumn >= 0)
            v = ds->field(o.conditionColumn).value();
        return reportConditionHolds(o.condition, v);
    }
    void resetAccs(const std::vector<int>& accs)
    {
        for (int a : accs)
            m_accs[a].reset();
    }

    const std::vector<std::unique_ptr<ReportDataset>>& m_datasets;
    QString m_fileName;
    PreparedReport& m_out;
    std::vector<Slot> m_slots;
    std::vector<Accumulator> m_accs;
    // Page and object index of each text holding the page count mark. Indexes are kept because
    // both vectors still grow and would invalidate pointers.
    std::vector<std::pair<size_t, size_t>> m_totalFixups;
    PreparedTextMeasure m_measure;

    const ReportPage* m_page = nullptr;
    CompiledBand m_title, m_header, m_footer, m_summary;
    // Top edge of the next band on the current page, measured from the paper's top.
    double m_y = 0;
    // Lowest position that bands may reach before the reserved place of the page footer.
    double m_limit = 0;
    // Set by the report title, group headers and data rows, but not by the page header, so a page
    // showing only its header does not count as used.
    bool m_pageHasContent = false;
};

// Returns the index of the named dataset and adds it on first use. The search in m_slots comes
// first, so a dataset is opened and rewound here only once, however many objects name it. `where`
// only serves the error text and is null for a section's own dataset.
int Preparer::slotFor(const QString& name, const ReportObject* where)
{
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].rds->userName().compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    ReportDataset* found = nullptr;
    for (const auto& d : m_datasets)
        if (d->userName().compare(name, Qt::CaseInsensitive) == 0)
            found = d.get();
    if (!found)
        fail(where ? QStringLiteral("Das Objekt „%1“ verwendet den Datenbestand „%2“, den es nicht gibt.")
                         .arg(where->name, name)
                   : QStringLiteral("Die Vorlage verwendet den Datenbestand „%1“, den es nicht gibt.").arg(name));
    Slot s;
    s.rds = found;
    s.ds = found->dataSet();
    if (s.ds && !s.ds->isOpen()) {
        // A dataset left closed is opened with its last query text.
        if (s.ds->sql().trimmed().isEmpty())
            s.ds = nullptr;
        else
            s.ds->open();
    }
    // A dataset that prints only its current row keeps its position.
    if (s.ds && !found->currentRowOnly())
        s.ds->first();
    m_slots.push_back(s);
    return static_cast<int>(m_slots.size()) - 1;
}

CompiledBand Preparer::compileBand(const std::optional<ReportBand>& band, bool aggregatesAllowed)
{
    if (!band)
        return CompiledBand();
    return compileBand(*band, aggregatesAllowed);
}

// Translates a band once so that each row can print it by index. `aggregatesAllowed` is true only
// for group footers, the page footer and the summary, which are printed after the rows they total.
// Styles and images are stored per template object, and every printed copy refers to the same
// entry.
CompiledBand Preparer::compileBand(const ReportBand& band, bool aggregatesAllowed)
{
    CompiledBand cb;
    cb.present = true;
    cb.height = band.height;
    for (const ReportObject& o : band.objects) {
        CompiledObject co;
        co.object = &o;
        if (!o.visibleIf.isEmpty()) {
            QString err;
            if (!parseReportCondition(o.visibleIf, co.condition, err))
                fail(QStringLiteral("Im Objekt „%1“: %2").arg(o.name, err));
            co.conditional = true;
            co.conditionSlot = slotFor(co.condition.dataset, &o);
            // Only Unknown is an error. A known field whose column is still below 0 passes and
            // reads as empty later.
            if (m_slots[co.conditionSlot].rds->findField(co.condition.field, co.conditionColumn)
                == ReportDataset::Lookup::Unknown)
                fail(QStringLiteral("Das Objekt „%1“ verwendet in seiner Bedingung das Feld „%2.%3“, das der "
                                    "Datenbestand nicht enthält.")
                         .arg(o.name, co.condition.dataset, co.condition.field));
        }
        co.grow = o.grow && o.kind == ReportObject::Kind::Text;
        cb.grows = cb.grows || co.grow;
        co.style = static_cast<quint32>(m_out.styles.size());
        m_out.styles.push_back(o.style);
        if (o.kind == ReportObject::Kind::Image) {
            co.image = static_cast<quint32>(m_out.images.size());
            m_out.images.push_back(o.image);
        }
        if (o.kind == ReportObject::Kind::Text) {
            std::vector<ReportSegment> segs;
            QString err;
            if (!parseReportText(o.text, segs, err))
                fail(QStringLiteral("Im Textobjekt „%1“: %2").arg(o.name, err));
            for (const ReportSegment& rs : segs) {
                Segment s;
                s.kind = rs.kind;
                s.literal = rs.literal;
                s.mask = rs.mask;
                switch (rs.kind) {
                case ReportSegment::Kind::Literal:
                    break;
                case ReportSegment::Kind::Field:
                case ReportSegment::Kind::Sum:
                case ReportSegment::Kind::Count: {
                    s.slot = slotFor(rs.dataset, &o);
                    const Slot& slot = m_slots[s.slot];
                    if (rs.kind != ReportSegment::Kind::Count
                        && slot.rds->findField(rs.field, s.column) == ReportDataset::Lookup::Unknown)
                        fail(QStringLiteral("Das Objekt „%1“ verwendet das Feld „%2.%3“, das der Datenbestand "
                                            "nicht enthält.")
                                 .arg(o.name, rs.dataset, rs.field));
                    if (rs.kind == ReportSegment::Kind::Field) {
                        // A mask inside the brackets wins over the object's format.
                        if (s.mask.isEmpty())
                            s.mask = o.format;
                        break;
                    }
                    if (!aggregatesAllowed)
                        fail(QStringLiteral("Das Objekt „%1“ bildet eine Summe oder Anzahl; das geht nur im "
                                            "Gruppenfuß, in der Zusammenfassung und im Seitenfuß.")
                                 .arg(o.name));
                    Accumulator a;
                    a.slot = s.slot;
                    a.column = s.column;
                    a.count = rs.kind == ReportSegment::Kind::Count;
                    // The index is taken before the push, so it names the entry about to be added.
                    s.acc = static_cast<int>(m_accs.size());
                    m_accs.push_back(a);
                    cb.accs.push_back(s.acc);
                    // A count does not inherit the object's format: in an object formatted for
                    // amounts it still prints as a plain whole number, unless it has its own mask.
                    if (rs.kind == ReportSegment::Kind::Sum && s.mask.isEmpty())
                        s.mask = o.format;
                    break;
                }
                case ReportSegment::Kind::Page:
                case ReportSegment::Kind::Date:
                    break;
                case ReportSegment::Kind::TotalPages:
                    co.hasTotal = true;
                    break;
                }
                if (s.kind != ReportSegment::Kind::Literal)
                    co.dynamic = true;
                co.segments.push_back(std::move(s));
            }
            if (!co.dynamic)
                for (const Segment& s : co.segments)
                    co.fixedText += s.literal;
        }
        cb.objects.push_back(std::move(co));
    }
    return cb;
}

// Builds the text for the current row and the current sums, so the result depends on when it is
// called. It changes nothing, and heightOf can use it to measure a text before printBand evaluates
// it again.
QString Preparer::evaluate(const CompiledObject& o) const
{
    if (!o.dynamic)
        return o.fixedText;
    QString out;
    for (const Segment& s : o.segments) {
        switch (s.kind) {
        case ReportSegment::Kind::Literal:
            out += s.literal;
            break;
        case ReportSegment::Kind::Field: {
            Dataset* ds = m_slots[s.slot].ds;
            if (ds && s.column >= 0)
                out += formatReportValue(ds->field(s.column).value(), s.mask);
            break;
        }
        case ReportSegment::Kind::Sum:
            out += formatReportMoney(m_accs[s.acc].sum, s.mask);
            break;
        case ReportSegment::Kind::Count:
            out += formatReportValue(QVariant(m_accs[s.acc].rows), s.mask);
            break;
        case ReportSegment::Kind::Page:
            // startPage has already added the current page, so the size is its number counted from
            // 1, running on across all template pages.
            out += QString::number(m_out.pages.size());
            break;
        case ReportSegment::Kind::TotalPages:
            out += kTotalPagesMark;
            break;
        case ReportSegment::Kind::Date:
            out += formatReportValue(QVariant(currentDate()), s.mask.isEmpty() ? QStringLiteral("dd.mm.yyyy") : s.mask);
            break;
        }
    }
    return out;
}

// Measures the band for the dataset's current row and remembers the result until printBand clears
// it. The band must therefore be printed before the dataset moves on. Example: in a band 10 high,
// a text from 0 to 4 needs 7 and grows by 3; an object at 5 moves down by 3, and the band takes
// 13.
double Preparer::heightOf(CompiledBand& band)
{
    if (!band.present)
        return 0;
    if (!band.grows)
        return band.height;
    if (band.measured)
        return band.height + band.extra;
    const size_t n = band.objects.size();
    band.grown.assign(n, 0);
    band.moved.assign(n, 0);
    band.extra = 0;
    band.measured = true;
    for (size_t i = 0; i < n; ++i) {
        const CompiledObject& co = band.objects[i];
        // A text hidden by its condition asks for no growth of its own.
        if (!co.grow || (co.conditional && !conditionHolds(co)))
            continue;
        const QString text = evaluate(co);
        if (!text.isEmpty())
            band.grown[i] = std::max(0.0, m_measure.height(co.object->style, text, co.object->width) - co.object->height);
    }
    if (std::all_of(band.grown.begin(), band.grown.end(), [](double g) { return g <= 0; }))
        return band.height;
    constexpr double eps = 1e-6;
    const auto top = [&](size_t i) { return band.objects[i].object->top; };
    const auto bottom = [&](size_t i) { return top(i) + band.objects[i].object->height; };
    // Growing texts side by side grow alike, so that the cells of a row stay equal.
    std::vector<double> need = band.grown;
    // Comparing with the copied needs keeps growth from spreading in a chain: if A overlaps B and
    // B overlaps C, C's growth reaches B but not A. The tolerance keeps texts that only touch, one
    // ending where the next begins, from counting as side by side.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (band.objects[i].grow && band.objects[j].grow && top(j) < bottom(i) - eps && top(i) < bottom(j) - eps)
                band.grown[i] = std::max(band.grown[i], need[j]);
    // An object below a growing text moves down as far as that text's bottom does.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    // Working from top to bottom means that the shift of a text is final before the objects below
    // it add to it.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return top(a) < top(b); });
    for (size_t k = 0; k < n; ++k) {
        const size_t i = order[k];
        for (size_t l = 0; l < k; ++l) {
            const size_t g = order[l];
            if (band.objects[g].grow && bottom(g) <= top(i) + eps)
                band.moved[i] = std::max(band.moved[i], band.moved[g] + band.grown[g]);
        }
        // The band grows even if the text had free space beneath it: a text growing by 3 at the
        // top of a band 20 high makes it 23.
        band.extra = std::max(band.extra, band.moved[i] + band.grown[i]);
    }
    return band.height + band.extra;
}

// Draws the band at m_y and moves m_y below it. It checks no page limit. Hidden or empty objects
// leave their space blank, because the band keeps its full height.
void Preparer::printBand(CompiledBand& band)
{
    if (!band.present)
        return;
    const double height = heightOf(band);
    band.measured = false;
    PreparedPage& page = m_out.pages.back();
    for (const CompiledObject& co : band.objects) {
        const ReportObject& o = *co.object;
        if (co.conditional && !conditionHolds(co))
            continue;
        DrawnObject d;
        d.style = co.style;
        // Growing texts of a band grow alike, so that the cells of a row stay equal.
        const size_t index = static_cast<size_t>(&co - band.objects.data());
        // `grown` and `moved` are filled only by a measurement, so a band without growing texts
        // has both empty. Reading them only when `extra` is positive avoids access beyond their
        // end.
        const bool shifted = band.extra > 0;
        d.rect = QRectF(m_page->marginLeft + o.left, m_y + o.top + (shifted ? band.moved[index] : 0), o.width,
                        o.height + (shifted ? band.grown[index] : 0));
        switch (o.kind) {
        case ReportObject::Kind::Text:
            d.kind = DrawnObject::Kind::Text;
            d.text = evaluate(co);
            // An empty text is still drawn if it has a frame or a fill, which keeps empty table
            // cells visible.
            if (d.text.isEmpty() && !o.style.hasFrame() && !o.style.fill.isValid())
                continue; // nothing to draw
            // The object is pushed only after the switch, so the current size is the index it will
            // get.
            if (co.hasTotal)
                m_totalFixups.emplace_back(m_out.pages.size() - 1, page.objects.size());
            break;
        case ReportObject::Kind::Line:
            d.kind = DrawnObject::Kind::Line;
            break;
        case ReportObject::Kind::Image:
            d.kind = DrawnObject::Kind::Image;
            d.image = co.image;
            if (o.image.isNull())
                continue;
            break;
        }
        page.objects.push_back(std::move(d));
    }
    m_y += height;
}

// The page must be in m_out.pages before any band prints, because printBand draws on the last one.
// Resetting the footer's accumulators here turns its sums into sums per page.
void Preparer::startPage(bool first)
{
    PreparedPage p;
    p.width = m_page->paperWidth();
    p.height = m_page->paperHeight();
    p.landscape = m_page->landscape;
    p.marginLeft = m_page->marginLeft;
    p.marginTop = m_page->marginTop;
    p.marginRight = m_page->marginRight;
    p.marginBottom = m_page->marginBottom;
    m_out.pages.push_back(std::move(p));
    resetAccs(m_footer.accs);
    m_y = m_page->marginTop;
    // With paper 297 high, a bottom margin of 10 and a footer of 12, bands may reach down to 275.
    m_limit = m_page->paperHeight() - m_page->marginBottom - (m_footer.present ? m_footer.height : 0);
    m_pageHasContent = false;
    if (first && m_title.present) {
        printBand(m_title);
        m_pageHasContent = true;
    }
    printBand(m_header);
}

void Preparer::finishPage()
{
    if (!m_footer.present)
        return;
    // The footer goes to its fixed place at the bottom, however far the bands above have come.
    m_y = m_page->paperHeight() - m_page->marginBottom - m_footer.height;
    printBand(m_footer);
}

// Walks the rows and compares group keys, outermost level first. Going from (A,1) to (A,2) closes
// and opens only the inner group; going on to (B,2) does so for both, although the inner value
// stays the same. An empty dataset prints neither headers nor footers.
void Preparer::runSection(CompiledSection& s)
{
    Dataset* ds = m_slots[s.slot].ds;
    if (!ds)
        return;
    const bool onlyCurrent = m_slots[s.slot].rds->currentRowOnly();
    if (!onlyCurrent)
        ds->first();
    bool firstRow = true;
    const size_t levels = s.groups.size();
    while (!ds->eof()) {
        // The outermost level whose value changed; every level inside it starts anew too.
        size_t changed = firstRow ? 0 : levels;
        for (size_t l = 0; l < levels && changed == levels; ++l) {
            const CompiledGroup& g = s.groups[l];
            // A group without a readable column compares two invalid values, so it never changes
            // and spans all rows.
            if ((g.column >= 0 ? ds->field(g.column).value() : QVariant()) != g.key)
                changed = l;
        }
        for (size_t l = changed; l < levels; ++l)
            s.groups[l].key = s.groups[l].column >= 0 ? ds->field(s.groups[l].column).value() : QVariant();
        if (!firstRow && changed < levels) {
            // Footers show the last row of their group.
            ds->prior();
            // Footers close from the inside out: with three levels and a change at level 1, level
            // 2 prints first, then level 1. The new row has not been added to the sums yet, so
            // they cover just the finished group.
            for (size_t l = levels; l-- > changed;) {
                ensureRoom(heightOf(s.groups[l].footer));
                printBand(s.groups[l].footer);
            }
            // Back to the row that started the change, which the headers and the data band are
            // about to show.
            ds->next();
        }
        if (changed < levels) {
            if (!firstRow && s.groups[changed].newPage && m_pageHasContent)
                newPage();
            // The new headers and the first row are measured together, so that no header is left
            // alone at the foot of a page. Headers of 8 and 6 with a row of 5 ask for 19.
            double needed = heightOf(s.data);
            for (size_t l = changed; l < levels; ++l)
                needed += heightOf(s.groups[l].header);
            ensureRoom(needed);
            for (size_t l = changed; l < levels; ++l) {
                // The old sums were printed with the footers above and can be cleared now, before
                // the first row of the new group is added.
                resetAccs(s.groups[l].footer.accs);
                printBand(s.groups[l].header);
                if (s.groups[l].header.present)
                    m_pageHasContent = true;
            }
        }
        ensureRoom(heightOf(s.data));
        printBand(s.data);
        m_pageHasContent = true;
        // The row is added only after it is printed. If ensureRoom had to break the page, the
        // footer of the finished page was printed without this row, which belongs to the next
        // page's sum.
        for (int a : s.rowAccs) {
            Accumulator& acc = m_accs[a];
            ++acc.rows;
            if (!acc.count && acc.column >= 0)
                acc.sum += ds->field(acc.column).toMoney();
        }
        firstRow = false;
        // A dataset limited to its current row prints that one row and is not moved.
        if (onlyCurrent)
            break;
        ds->next();
    }
    // No further row follows to reveal a change, so the last group of every level is closed here,
    // again from the inside out.
    if (!firstRow) {
        for (size_t l = levels; l-- > 0;) {
            ensureRoom(heightOf(s.groups[l].footer));
            printBand(s.groups[l].footer);
        }
    }
}

// Compiles everything before startPage, as the limit there needs the footer's height and the title
// and header are printed at once. The member bands are replaced for each template page, while
// slots, accumulators and styles carry on.
void Preparer::runPage(const ReportPage& page)
{
    m_page = &page;
    m_title = compileBand(page.reportTitle, false);
    m_header = compileBand(page.pageHeader, false);
    m_footer = compileBand(page.pageFooter, true);
    // The page footer's place is kept free at its height: it never grows.
    m_footer.grows = false;
    // The object flags are cleared along with the band's.
    for (CompiledObject& co : m_footer.objects)
        co.grow = false;
    m_summary = compileBand(page.summary, true);
    std::vector<CompiledSection> sections;
    for (const ReportDataSection& ts : page.sections) {
        CompiledSection s;
        s.slot = slotFor(ts.dataset, nullptr);
        for (const ReportGroup& tg : ts.groups) {
            CompiledGroup g;
            g.slot = s.slot;
            g.newPage = tg.newPage;
            g.header = compileBand(tg.header, false);
            g.footer = compileBand(tg.footer, true);
            // Takes everything after the first dot, so "Kunden.Ort" gives "Ort". The dataset part
            // is not compared with the section's dataset.
            const QString field = tg.by.section(u'.', 1);
            if (m_slots[s.slot].rds->findField(field, g.column) == ReportDataset::Lookup::Unknown)
                fail(QStringLiteral("Die Gruppe verwendet das Feld „%1“, das der Datenbestand nicht enthält.").arg(tg.by));
            s.groups.push_back(std::move(g));
        }
        s.data = compileBand(ts.data, false);
        sections.push_back(std::move(s));
    }
    // Each row feeds the sums of its groups, the page footer and the summary.
    for (CompiledSection& s : sections) {
        // A footer or summary may total several datasets. The comparison of slots lets a section
        // feed only the sums over its own dataset.
        auto take = [&](const CompiledBand& b) {
            for (int a : b.accs)
                if (m_accs[a].slot == s.slot)
                    s.rowAccs.push_back(a);
        };
        for (const CompiledGroup& g : s.groups)
            take(g.footer);
        take(m_footer);
        take(m_summary);
    }
    resetAccs(m_summary.accs);
    startPage(true);
    for (CompiledSection& s : sections)
        runSection(s);
    // The summary follows the last section and moves to a new page if it no longer fits.
    if (m_summary.present) {
        ensureRoom(heightOf(m_summary));
        printBand(m_summary);
    }
    finishPage();
}

void Preparer::run(const ReportTemplate& t)
{
    m_out.name = t.name;
    m_out.title = !t.title.isEmpty() ? t.title : !t.name.trimmed().isEmpty() ? t.name.trimmed() : QStringLiteral("Bericht");
    for (const ReportPage& page : t.pages)
        runPage(page);
    // The count is known only once all template pages are done, so the marks are replaced last. It
    // covers the whole report, not just one template page.
    const QString total = QString::number(m_out.pages.size());
    for (const auto& [pageIndex, objectIndex] : m_totalFixups)
        m_out.pages[pageIndex].objects[objectIndex].text.replace(kTotalPagesMark, total);
}

} // namespace report_prepare_detail

// The old result is dropped first and the new one stored only at the end, so an exception leaves
// the report without a prepared result, not with a partial one. recordForPutBack() comes before
// the preparer opens or moves any dataset.
void Report::prepareReport()
{
    recordForPutBack();
    m_prepared.reset();
    auto out = std::make_shared<PreparedReport>();
    QString shownName = m_fileName.isEmpty() ? m_template.name : QFileInfo(m_fileName).fileName();
    if (shownName.isEmpty())
        shownName = QStringLiteral("ohne Namen");
    report_prepare_detail::Preparer p(m_datasets, shownName, *out);
    p.run(m_template);
    // A template without a name takes the file name up to its last dot.
    if (out->name.isEmpty())
        out->name = QFileInfo(m_fileName).completeBaseName();
    m_prepared = std::move(out);
}
