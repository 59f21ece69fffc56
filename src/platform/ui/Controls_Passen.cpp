// Texts that fit their controls: table columns as wide as their headings.

#include "platform/ui/Controls.h"

#include "platform/text/Formats.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace controls_passen_detail {

// Widens the columns of one table; lives as the table's child and follows
// its header and model.
class SpaltenWaechter : public QObject {
public:
    explicit SpaltenWaechter(QTableView* t) : QObject(t), m_table(t)
    {
        // The class has no Q_OBJECT macro, so findChild() cannot tell it from other QObjects by
        // type. This name is what the two functions below find it by, and both must use the same
        // text.
        setObjectName(QStringLiteral("SpaltenWaechter"));
        t->installEventFilter(this);
    }

    // Drops the old connections before making new ones, so repeated calls never connect twice.
    // Nothing here notices setModel() or setHorizontalHeader(); after either, this has to be
    // called again.
    void verbinden()
    {
        for (const QMetaObject::Connection& c : m_verbindungen)
            disconnect(c);
        m_verbindungen.clear();
        // The table's parts go before the table itself: once its header is
        // gone, nothing is measured any more.
        m_kopf = m_table->horizontalHeader();
        // Also fires while the user drags a section edge, so a column pulled narrower than its
        // heading springs back to the heading's width.
        m_verbindungen << connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this,
                                  [this](int col, int, int) { weiten(col); });
        if (QAbstractItemModel* m = m_table->model()) {
            m_verbindungen << connect(m, &QAbstractItemModel::headerDataChanged, this,
                                      [this](Qt::Orientation o, int first, int last) {
                                          if (o == Qt::Horizontal)
                                              for (int c = first; c <= last; ++c)
                                                  weiten(c);
                                      });
            // The new columns shift the indexes of those behind them, so all columns are measured
            // again instead of only the inserted range.
            m_verbindungen << connect(m, &QAbstractItemModel::columnsInserted, this, [this] { alleWeiten(); });
        }
        alleWeiten();
    }

    void alleWeiten()
    {
        if (m_kopf && m_table->model())
            for (int c = 0; c < m_table->model()->columnCount(); ++c)
                weiten(c);
    }

protected:
    // Another font or style changes what the headings need although no section was resized.
    // Returning false lets the table handle the event as usual.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_table && (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange))
            alleWeiten();
        return false;
    }

private:
    void weiten(int col)
    {
        // Hidden columns and columns set to width 0 are left alone, otherwise a deliberately
        // collapsed column would open again. m_kopf is null once the header has been destroyed.
        if (m_weitet || !m_kopf || m_table->isColumnHidden(col) || m_table->columnWidth(col) == 0)
            return;
        const int noetig = headingWidth(m_table, col);
        // Columns only ever grow here: with a heading that needs 84 pixels, a column of 60 becomes
        // 84 and one of 120 stays.
        if (m_table->columnWidth(col) >= noetig)
            return;
        // setColumnWidth() emits sectionResized, which leads back into this method; the flag ends
        // that round at once.
        m_weitet = true;
        m_table->setColumnWidth(col, noetig);
        m_weitet = false;
    }

    QTableView* m_table;
    // Becomes null by itself when the header is destroyed, which may happen while this object
    // still receives signals and events.
    QPointer<QHeaderView> m_kopf;
    QList<QMetaObject::Connection> m_verbindungen;
    bool m_weitet = false;
};

} // namespace controls_passen_detail

// Width in pixels that the heading needs. Without a model or with an empty heading it is 0, which
// no column falls short of, so such columns are never widened.
int headingWidth(const QTableView* table, int col)
{
    const QAbstractItemModel* m = table->model();
    const QString text = m ? m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    if (text.isEmpty())
        return 0;
    // The heading of a column whose rows are all selected is drawn bold.
    QFont f = table->horizontalHeader()->font();
    f.setBold(true);
    const int rand = table->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, table->horizontalHeader());
    // Text plus the style's margin on both sides and 2 pixels of reserve: 60 pixels of text with a
    // margin of 4 give 70. A heading with line breaks counts by its widest line.
    return QFontMetrics(f).size(0, text).width() + 2 * rand + 2;
}

void stopKeepingColumnsWide(QTableView* table)
{
    // Destroying the watcher also ends its connections and its event filter. Without a watcher
    // this deletes a null pointer, which does nothing.
    delete table->findChild<controls_passen_detail::SpaltenWaechter*>(QStringLiteral("SpaltenWaechter"),
                                                                      Qt::FindDirectChildrenOnly);
}

// A table gets one watcher at most; a further call reuses it and connects it to the current header
// and model.
void keepColumnsWideAsHeadings(QTableView* table)
{
    using controls_passen_detail::SpaltenWaechter;
    auto* w = table->findChild<SpaltenWaechter*>(QStringLiteral("SpaltenWaechter"), Qt::FindDirectChildrenOnly);
    if (!w)
        w = new SpaltenWaechter(table);
    w->verbinden();
}

// ---- panels as columns ---------------------------------------------------------

namespace controls_passen_detail {

struct Zeile {
    int oben = 0;
    // Exclusive: the first pixel row below the lowest control, so the next row's top minus this
    // value is the free gap.
    int unten = 0;
    QList<QWidget*> teile;
};

// The content of a column that scrolls: as high as its controls need at
// their least (wrapped texts at the width they have, the stretching control
// at its minimum), so that the scroll area lets the stretching control give
// up its height before the column scrolls.
class Spaltenflaeche : public QWidget {
public:
    using QWidget::QWidget;
    int heightForWidth(int width) const override
    {
        return layout() ? layout()->totalMinimumHeightForWidth(width) : QWidget::heightForWidth(width);
    }
};

// Runs the callback on the widget's events of the given kinds.
class EreignisWaechter : public QObject {
public:
    // Becomes a child of the widget and lives as long as it does. Whatever the callback captures
    // must stay valid for that time.
    EreignisWaechter(QWidget* w, std::initializer_list<QEvent::Type> arten, std::function<void()> f)
        : QObject(w), m_arten(arten), m_f(std::move(f))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The filter runs before the widget handles the event itself, and returning false then
        // passes the event on.
        if (m_arten.contains(e->type()))
            m_f();
        return false;
    }

private:
    QList<QEvent::Type> m_arten;
    std::function<void()> m_f;
};

// The height a control of the column keeps: a wrapping text as many lines
// as it needs, every other control its designed height.
void hoeheFestlegen(QWidget* w)
{
    auto* l = qobject_cast<QLabel*>(w);
    if (l && l->wordWrap() && !l->text().isEmpty()) {
        // Starts from the existing policy so that the horizontal part is kept. With
        // height-for-width set, the layout asks the label how high its text gets at the width it
        // is given.
        QSizePolicy p = l->sizePolicy();
        p.setHeightForWidth(true);
        p.setVerticalPolicy(QSizePolicy::Minimum);
        l->setSizePolicy(p);
        // The floor is about one line, not the designed height: with a font height of 16, a label
        // designed 40 high may shrink to 20 when its text needs no more.
        l->setMinimumHeight(std::min(w->height(), l->fontMetrics().height() + 4));
        return;
    }
    w->setFixedHeight(w->height());
}

} // namespace controls_passen_detail

void onShownOrHidden(QWidget* w, std::function<void()> changed)
{
    // These two event kinds also arrive when the parent is not visible yet, so changes made before
    // the window opens are noticed too. Each call adds another watcher.
    new controls_passen_detail::EreignisWaechter(w, {QEvent::ShowToParent, QEvent::HideToParent}, std::move(changed));
}

void onResized(QWidget* w, std::function<void()> changed)
{
    new controls_passen_detail::EreignisWaechter(w, {QEvent::Resize}, std::move(changed));
}

// Reads the controls' present positions and sizes as the design and then moves them into a
// scrolling column. It must therefore run while that geometry still holds, and once per panel. A
// null stretch means that no row takes the spare height.
void stackAsColumn(QWidget* panel, QWidget* stretch)
{
    using namespace controls_passen_detail;
    QList<QWidget*> teile;
    // Only direct children without an alignment are taken; windows and aligned controls stay where
    // they are.
    for (QObject* o : panel->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && alignOf(w) == TAlignLayout::None)
            teile << w;
    std::stable_sort(teile.begin(), teile.end(), [](QWidget* a, QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    // Controls whose tops lie within a few pixels stand side by side.
    QList<Zeile> zeilen;
    for (QWidget* w : teile) {
        // Compared with the top of the row's first control, not with the previous one, so small
        // steps do not add up: tops at 10, 15 and 20 give one row with 10 and 15, and a new one at
        // 20.
        if (!zeilen.isEmpty() && std::abs(w->y() - zeilen.last().oben) <= 6) {
            zeilen.last().teile << w;
            zeilen.last().unten = std::max(zeilen.last().unten, w->geometry().bottom() + 1);
        } else {
            zeilen.push_back({w->y(), w->geometry().bottom() + 1, {w}});
        }
    }
    // The first sort put slightly higher controls first even if they stand further right. The
    // spacing below is computed from left to right and needs the order by x.
    for (Zeile& z : zeilen)
        std::stable_sort(z.teile.begin(), z.teile.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    const int oben = zeilen.isEmpty() ? 0 : zeilen.first().oben;

    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("Spalte_Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width. As the horizontal scroll bar is off, the rows have
    // to narrow when the vertical one takes its space.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    setAlign(scroll, TAlignLayout::Client);
    auto* inhalt = new Spaltenflaeche;
    inhalt->setObjectName(QStringLiteral("Spalte"));
    auto* spalte = new QVBoxLayout(inhalt);
    // The free space above the first row is repeated below the last one.
    spalte->setContentsMargins(0, oben, 0, oben);
    spalte->setSpacing(0);
    int vorher = oben;
    for (const Zeile& z : zeilen) {
        // The designed gap above the row, at least a small one.
        auto* abstand = new QWidget(inhalt);
        // The first row gets no gap because the layout's top margin already holds it. After a row
        // ending at 40, a row at 52 keeps its 12 pixels, one at 42 gets 4 and one at 100 gets 24.
        abstand->setFixedHeight(z.oben == oben ? 0 : std::clamp(z.oben - vorher, 4, 24));
        spalte->addWidget(abstand);
        // The gap belongs to the row: it goes with it when the row is hidden.
        auto* reihe = new QHBoxLayout;
        reihe->setContentsMargins(0, 0, 0, 0);
        reihe->setSpacing(0);
        int x = 0;
        // A row that reaches the panel's right part narrows with it when a
        // scroll bar appears: its controls share the width as designed.
        const bool breit = z.teile.last()->geometry().right() + 30 >= panel->width();
        for (QWidget* w : z.teile) {
            // The designed gap to the control on the left; overlapping controls get 0 instead of a
            // negative spacing.
            reihe->addSpacing(std::max(0, w->x() - x));
            hoeheFestlegen(w);
            if (breit) {
                // Lets the control give up a quarter of its designed width at most, for example
                // from 200 down to 150.
                w->setMinimumWidth(w->width() * 3 / 4);
                QSizePolicy p = w->sizePolicy();
                p.setHorizontalPolicy(QSizePolicy::Expanding);
                w->setSizePolicy(p);
            } else {
                w->setFixedWidth(w->width());
            }
            x = w->x() + w->width();
            if (w == stretch) {
                // Lifts the fixed height that hoeheFestlegen() has just set, so this must come
                // after that call. The control may shrink to 100 pixels, or to its designed height
                // if that is less, and grow without limit.
                w->setMinimumHeight(std::min(w->height(), 100));
                w->setMaximumHeight(QWIDGETSIZE_MAX);
                reihe->addWidget(w);
            } else if (breit) {
                // The designed width serves as stretch factor, so controls of 100 and 200 share
                // the available width 1 to 2.
                reihe->addWidget(w, w->width());
            } else {
                reihe->addWidget(w, 0, Qt::AlignTop);
            }
        }
        // A wide row keeps its designed right margin; in any other row the stretch takes the
        // remaining width, so the fixed controls stay at the left.
        if (breit)
            reihe->addSpacing(std::max(0, panel->width() - x));
        else
            reihe->addStretch(1);
        const bool dehnt = z.teile.contains(stretch);
        spalte->addLayout(reihe, dehnt ? 1 : 0);
        // Holds its own copy of the control list because it runs long after the rows are gone. It
        // asks isHidden() rather than isVisible(), since everything counts as invisible until the
        // panel is shown.
        const auto abstandFolgt = [abstand, teile = z.teile] {
            abstand->setVisible(std::any_of(teile.begin(), teile.end(), [](QWidget* t) { return !t->isHidden(); }));
        };
        for (QWidget* w : z.teile)
            onShownOrHidden(w, abstandFolgt);
        abstandFolgt();
        vorher = z.unten;
    }
    // Without a stretching row this takes the spare height; otherwise it would be spread among the
    // rows.
    if (!stretch)
        spalte->addStretch(1);
    // The scroll area takes ownership of the column, and with it of the controls now inside.
    scroll->setWidget(inhalt);
    // The panel's own colour shows through (setWidget fills the column).
    inhalt->setAutoFillBackground(false);
    // The column is as high as its wrapped texts at the width it has (a
    // scroll area alone would give them their one-line height).
    new EreignisWaechter(inhalt, {QEvent::Resize, QEvent::LayoutRequest}, [inhalt, spalte] {
        const int h = spalte->totalMinimumHeightForWidth(inhalt->width());
        // Setting the minimum can resize the column and so lead back here. The comparison ends
        // that cycle once the height is settled.
        if (h > 0 && inhalt->minimumHeight() != h)
            inhalt->setMinimumHeight(h);
    });
    // A child added to a panel that is already visible stays hidden until it is shown explicitly.
    scroll->show();
}

// ---- button captions and rows ------------------------------------------------------

QRect TCustomButton::captionRect() const
{
    return rect().adjusted(6, 2, -6, -2);
}

// Tries the full size first and goes down in half points to three quarters of it: 10, 9.5 and so
// on to 7.5. If even the smallest does not fit, the full size is returned.
QFont TCustomButton::captionFont() const
{
    QFont f = font();
    const QRect r = captionRect();
    // A font set in pixels reports a point size of -1 and is returned unchanged.
    const double voll = f.pointSizeF();
    if (text().isEmpty() || voll <= 0)
        return f;
    const auto passt = [&](const QFont& g) {
        // The rectangle is practically endless downwards, so the result shows the height the
        // wrapped text really needs. A word too long for the line shows up as excess width.
        const QRect b = QFontMetrics(g).boundingRect(QRect(0, 0, r.width(), 1 << 20), Qt::TextWordWrap, text());
        return b.width() <= r.width() && b.height() <= r.height();
    };
    for (double groesse = voll; groesse >= voll * 0.75; groesse -= 0.5) {
        f.setPointSizeF(groesse);
        if (passt(f))
            return f;
    }
    return font();
}

namespace controls_passen_detail {

class KnopfReihe : public QObject {
public:
    explicit KnopfReihe(QWidget* reihe) : QObject(reihe), m_reihe(reihe)
    {
        setObjectName(QStringLiteral("KnopfReihe"));
        reihe->installEventFilter(this);
        for (QObject* o : reihe->children())
            if (auto* k = dynamic_cast<TCustomButton*>(o)) {
                // The present width and font are recorded as the design that each later
                // arrangement starts from. Buttons added to the row afterwards are not included.
                m_knoepfe.push_back({k, k->width(), k->font()});
                k->installEventFilter(this);
            }
    }

    void anordnen()
    {
        // The fonts, sizes and alignment changed below can cause events that arrive here again.
        if (m_ordnet)
            return;
        m_ordnet = true;
        // Measured in the designed fonts, whatever the last narrowing left.
        for (const Knopf& k : m_knoepfe)
            k.knopf->setFont(k.schrift);
        const QMargins rand = marginsOf(m_reihe);
        int summe = 0;
        for (const Knopf& k : m_knoepfe)
            if (!k.knopf->isHidden())
                summe += k.entwurf + marginsOf(k.knopf).left() + marginsOf(k.knopf).right();
        const int verfuegbar = m_reihe->width() - rand.left() - rand.right();
        // The part of the designed widths that the row lacks, taken from the
        // buttons in proportion to what they have beyond their longest word.
        int ueber = std::max(0, summe - verfuegbar);
        // Example: designed widths 100 and 80, 150 available, longest words needing 60 each. The
        // row lacks 30, the buttons can give 40 and 20, so they lose 20 and 10 and end at 80 and
        // 70.
        int spielraum = 0;
        for (const Knopf& k : m_knoepfe)
            if (!k.knopf->isHidden())
                spielraum += std::max(0, k.entwurf - wortbreite(k.knopf));
        for (const Knopf& k : m_knoepfe) {
            const int frei = std::max(0, k.entwurf - wortbreite(k.knopf));
            // Rounded up so that the cuts together are not a pixel short. No button goes below its
            // longest word, so a row that lacks more than the total slack stays too wide.
            const int weg = spielraum > 0 ? std::min(frei, (ueber * frei + spielraum - 1) / spielraum) : 0;
            k.knopf->resize(k.entwurf - weg, k.knopf->height());
        }
        // Captions made smaller to fit are made smaller alike on the whole row.
        double kleinste = 0;
        for (const Knopf& k : m_knoepfe)
            if (!k.knopf->isHidden() && k.schrift.pointSizeF() > 0) {
                // Needs the new widths, because captionFont() fits the text into the button's
                // current rectangle.
                const double g = k.knopf->captionFont().pointSizeF();
                kleinste = kleinste > 0 ? std::min(kleinste, g) : g;
            }
        // Only fonts above the common size are reduced; a button designed with a smaller font
        // keeps it.
        for (const Knopf& k : m_knoepfe)
            if (kleinste > 0 && k.schrift.pointSizeF() > kleinste) {
                QFont f = k.schrift;
                f.setPointSizeF(kleinste);
                k.knopf->setFont(f);
            }
        realign(m_reihe);
        m_ordnet = false;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // A shown or hidden button changes how much width the others have. Resizes of the buttons
        // are ignored, since anordnen() causes them itself.
        if ((o == m_reihe && e->type() == QEvent::Resize)
            || (o != m_reihe && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)))
            anordnen();
        return false;
    }

private:
    struct Knopf {
        // A plain pointer: a button must not be deleted while its row goes on being arranged.
        TCustomButton* knopf;
        int entwurf;
        QFont schrift;
    };

    static int wortbreite(const TCustomButton* k)
    {
        const QFontMetrics fm(k->font());
        int breite = 0;
        for (const QString& wort : k->text().split(u' ', Qt::SkipEmptyParts))
            breite = std::max(breite, fm.horizontalAdvance(wort));
        // The 12 are the two side margins of captionRect(), so both have to change together; 4
        // pixels are reserve.
        return breite + 12 + 4;
    }

    QWidget* m_reihe;
    std::vector<Knopf> m_knoepfe;
    bool m_ordnet = false;
};

} // namespace controls_passen_detail

// Call it once per row, while the buttons have their designed widths and fonts. A second call
// would take narrowed widths for the design and add a second watcher.
void fitButtonRow(QWidget* row)
{
    auto* r = new controls_passen_detail::KnopfReihe(row);
    r->anordnen();
}

// ---- free texts in boxes of fixed size --------------------------------------------

QString elidedToLines(const QString& text, const QFont& font, int width, int maxLines)
{
    const QFontMetrics fm(font);
    const int breite = std::max(1, width);
    const int hoechstens = fm.lineSpacing() * std::max(1, maxLines);
    const auto hoehe = [&](const QString& t) {
        const QRect r = fm.boundingRect(QRect(0, 0, breite, 1 << 20), Qt::TextWordWrap, t);
        // A word wider than the line counts as not fitting.
        return r.width() > breite ? 1 << 20 : r.height();
    };
    if (hoehe(text) <= hoechstens)
        return text;
    // The longest beginning that still fits with the ellipsis.
    qsizetype kurz = 0;
    // Binary search: lengths above lang are known not to fit, and kurz is the longest found to
    // fit. Rounding the middle up makes the range shrink even when only two lengths are left, for
    // example 6 and 7, where 7 is tried.
    qsizetype lang = text.size();
    while (kurz < lang) {
        const qsizetype mitte = (kurz + lang + 1) / 2;
        if (hoehe(cutText(text, mitte).trimmed() + QStringLiteral("…")) <= hoechstens)
            kurz = mitte;
        else
            lang = mitte - 1;
    }
    // If no beginning fits, kurz is still 0 and the ellipsis is added all the same.
    return cutText(text, kurz).trimmed() + QStringLiteral("…");
}

void TText::setElideToFit(bool on)
{
    m_elide = on;
    // shownText() measures with word wrap, so the painted text has to wrap as well. This is set
    // for either value of the argument.
    setWordWrap(true);
    update();
}

QString TText::shownText() const
{
    if (!m_elide || text().isEmpty())
        return text();
    const QRect r = contentsRect();
    // Only whole lines count, but at least one: 50 pixels with a line spacing of 15 give 3 lines.
    const int zeilen = std::max(1, r.height() / std::max(1, fontMetrics().lineSpacing()));
    return elidedToLines(text(), font(), r.width(), zeilen);
}

int TText::topOverhang() const
{
    return topOverhangAt(contentsRect().width());
}

int TText::heightForWidth(int width) const
{
    const int h = QLabel::heightForWidth(width);
    // A negative height means that the label has no height for a width, and it is passed on
    // without the overhang.
    return h < 0 ? h : h + topOverhangAt(width - contentsMargins().left() - contentsMargins().right());
}

QSize TText::sizeHint() const
{
    const QSize s = QLabel::sizeHint();
    // Without word wrap the line is never broken, so a practically unlimited width stands in for
    // the real one.
    return {s.width(), s.height() + topOverhangAt(wordWrap() ? contentsRect().width() : 1 << 20)};
}

// Pixels by which the glyphs of the first line rise above the font's ascent, as tall accents may.
// Only top-aligned plain text is measured; for anything else it is 0.
int TText::topOverhangAt(int width) const
{
    if (!(alignment() & Qt::AlignTop) || text().isEmpty() || textFormat() == Qt::RichText
        || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text())))
        return 0;
    const QString gezeigt = shownText();
    const bool umbruch = wordWrap();
    // Keeps the last result, because layouts and painting ask often. The key holds every input of
    // the measurement, so a changed text, font, width or wrap mode measures anew.
    if (const auto& u = m_ueberhang;
        u && u->breite == width && u->umbruch == umbruch && u->text == gezeigt && u->schrift == font())
        return u->wert;
    QTextLayout layout(gezeigt, font());
    QTextOption o;
    o.setWrapMode(umbruch ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(o);
    layout.beginLayout();
    // One line is enough, since only the first can stick out at the top.
    QTextLine zeile = layout.createLine();
    if (zeile.isValid())
        zeile.setLineWidth(std::max(1, width));
    layout.endLayout();
    if (!zeile.isValid())
        return 0;
    const QFontMetrics fm(font());
    // The glyph top is negative above the baseline: with an ascent of 12, a top of -14 gives 2,
    // and a top of -10 gives 0.
    const int wert =
        std::max(0, -fm.tightBoundingRect(gezeigt.mid(zeile.textStart(), zeile.textLength())).top() - fm.ascent());
    m_ueberhang = Ueberhang{gezeigt, font(), width, umbruch, wert};
    return wert;
}

void TText::paintEvent(QPaintEvent* e)
{
    const int oben = topOverhang();
    // QLabel draws everything that is neither shortened nor shifted, rich text included unless
    // shortening is on.
    if (!m_elide && oben == 0) {
        QLabel::paintEvent(e);
        return;
    }
    const QString gezeigt = shownText();
    // The whole text as tooltip where it is shortened.
    const QString tipp = gezeigt == text() ? QString() : text();
    // Compared first so that painting does not set the tooltip each time. On this path a tooltip
    // set elsewhere is replaced, or cleared when the whole text is visible.
    if (toolTip() != tipp)
        setToolTip(tipp);
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // Only the top edge moves down by the overhang, so the raised parts of the first line stay
    // inside the label.
    p.drawText(contentsRect().adjusted(0, oben, 0, 0), int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0),
               gezeigt);
}

// ---- choices with wrapping captions -------------------------------------------------

namespace controls_passen_detail {

// Width of the indicator of a radio button or check box.
int anzeigerBreite(const QAbstractButton* b)
{
    return b->style()->pixelMetric(
        qobject_cast<const QRadioButton*>(b) ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr,
        b);
}

} // namespace controls_passen_detail

// Must use the same text width and wrapping as paintWrappedChoice(). At width 200 with an
// indicator of 16, the text gets 176; if it is 30 high, the result is 32.
int wrappedChoiceHeight(const QAbstractButton* choice, int width)
{
    const int anzeiger = controls_passen_detail::anzeigerBreite(choice);
    const QRect text = choice->fontMetrics().boundingRect(QRect(0, 0, std::max(1, width - anzeiger - 8), 1 << 20),
                                                          Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, choice->text());
    return std::max(text.height(), anzeiger) + 2;
}

void paintWrappedChoice(QAbstractButton* choice)
{
    QPainter p(choice);
    QStyleOptionButton opt;
    opt.initFrom(choice);
    opt.state |= choice->isChecked() ? QStyle::State_On : QStyle::State_Off;
    const int w = controls_passen_detail::anzeigerBreite(choice);
    // Centres the indicator on the first caption line, not on the whole control: a font height of
    // 20 and an indicator of 16 put it at y = 2.
    opt.rect = QRect(0, std::max(0, (choice->fontMetrics().height() - w) / 2), w, w);
    choice->style()->drawPrimitive(
        qobject_cast<QRadioButton*>(choice) ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &opt, &p,
        choice);
    p.setPen(choice->palette().color(choice->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(choice->rect().adjusted(w + 8, 0, 0, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, choice->text());
}

// ---- choice lists within the window -------------------------------------------------

int TComboBox::listWidth() const
{
    const QFontMetrics fm(view()->font());
    // Space beside the text: the focus margins on both sides, the scroll bar and 4 pixels of
    // reserve.
    const int rand = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1)
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 4;
    int breite = std::max(width(), view()->minimumWidth());
    for (int i = 0; i < count(); ++i)
        breite = std::max(breite, fm.horizontalAdvance(itemText(i)) + rand);
    // Never narrower than the box, and otherwise at most the window's width less 16. A box of 150
    // whose longest entry needs 326 gets a list of 264 in a window of 280.
    return std::min(breite, std::max(width(), window()->width() - 16));
}

void TComboBox::showPopup()
{
    const int breite = listWidth();
    // Only lowers the view's minimum, which would otherwise hold the list wider than the limit. It
    // has to happen before the list opens.
    view()->setMinimumWidth(std::min(view()->minimumWidth(), breite));
    view()->setTextElideMode(Qt::ElideRight);
    const QFontMetrics fm(view()->font());
    // Entries likely to be cut show their full text as tooltip: in a list of 264, those wider than
    // 240. For the others the tooltip is cleared, since the width can differ at each opening.
    for (int i = 0; i < count(); ++i)
        setItemData(i, fm.horizontalAdvance(itemText(i)) > breite - 24 ? QVariant(itemText(i)) : QVariant(),
                    Qt::ToolTipRole);
    QComboBox::showPopup();
    QWidget* liste = view()->window();
    // The list has no window of its own here, so moving it would move the whole window.
    if (liste == window())
        return;
    // Within the window, left-aligned with the box where there is room.
    const QRect fenster(window()->mapToGlobal(QPoint(0, 0)), window()->size());
    QRect r = liste->geometry();
    r.setWidth(std::min(r.width(), breite));
    // With the window from x = 100 and 400 wide, a list of 264 at x = 300 moves to 236. The inner
    // maximum keeps the bounds in order when the list is wider than the window; it then starts at
    // the left edge.
    r.moveLeft(std::clamp(r.left(), fenster.left(), std::max(fenster.left(), fenster.right() + 1 - r.width())));
    liste->setGeometry(r);
}
