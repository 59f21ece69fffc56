#include "LayoutCheck.h"

#include "platform/report/PreparedReport.h"
#include "platform/ui/Controls.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>

namespace {

QString kurz(const QString& text)
{
    QString t = text.simplified();
    return t.size() > 60 ? t.left(57) + QStringLiteral("...") : t;
}

// The control's name as a path of the named widgets above it.
QString pfad(const QWidget* w, const QWidget* window)
{
    QStringList namen;
    for (const QWidget* p = w; p && p != window && namen.size() < 3; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            namen.prepend(p->objectName());
    if (w->objectName().isEmpty())
        namen << QString::fromLatin1(w->metaObject()->className());
    return namen.join(u'/');
}

QRect imFenster(const QWidget* w, const QWidget* window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

bool istViewport(const QWidget* w)
{
    const auto* s = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return s && s->viewport() == w;
}

// Parts of composite controls that the composite itself is checked for.
bool innenteil(const QWidget* w, const QWidget* window)
{
    if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QHeaderView*>(w))
        return true;
    if (qstrcmp(w->metaObject()->className(), "QTableCornerButton") == 0)
        return true;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QTabBar*>(p))
            return true;
    // Children of a scroll area that are not its content (its corner, its bars' containers).
    if (auto* s = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()))
        return s->viewport() != w;
    return false;
}

bool istSteuerelement(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return !l->text().isEmpty();
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabBar*>(w)
        || qobject_cast<const QGroupBox*>(w);
}

// Size that a text needs at the given width (wrapped) or unbounded.
QSizeF textBedarf(const QString& text, const QFont& font, bool rich, bool wrap, int width, int flags)
{
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (wrap) {
            doc.setTextWidth(width);
            return {doc.idealWidth(), doc.size().height()};
        }
        return doc.size();
    }
    const QFontMetrics fm(font);
    // Measured from the top left: a centred text in the tall measuring box would round by a pixel.
    const int ohneLage = flags & ~int(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20), ohneLage | (wrap ? Qt::TextWordWrap : 0),
                                    text);
    return {double(r.width()), double(r.height())};
}

// The height of a table cell's text wrapped at the width, its lines set as
// the item view sets them (without the font's leading between them).
double zellenZeilenHoehe(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    QTextOption o;
    o.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(o);
    double hoehe = 0;
    layout.beginLayout();
    for (QTextLine zeile = layout.createLine(); zeile.isValid(); zeile = layout.createLine()) {
        zeile.setLineWidth(std::max(width, 1));
        hoehe += zeile.height();
    }
    layout.endLayout();
    return hoehe;
}

QString passtNicht(QSizeF bedarf, QSize platz)
{
    // Half a pixel is rounding of fractional advances, not a cut.
    if (bedarf.width() > platz.width() + 0.5 || bedarf.height() > platz.height() + 0.5)
        return QStringLiteral("needs %1x%2, has %3x%4")
            .arg(qCeil(bedarf.width()))
            .arg(qCeil(bedarf.height()))
            .arg(platz.width())
            .arg(platz.height());
    return {};
}

// How far the glyphs of the text's first line reach above the line's ascent
// (capital umlauts of Lato reach above it), in pixels; 0 when they do not.
int ueberOberlaenge(const QString& text, const QFont& font, bool wrap, int width)
{
    QTextLayout layout(text, font);
    QTextOption o;
    o.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(o);
    layout.beginLayout();
    QTextLine zeile = layout.createLine();
    if (zeile.isValid())
        zeile.setLineWidth(std::max(width, 1));
    layout.endLayout();
    if (!zeile.isValid())
        return 0;
    const QString erste = text.mid(zeile.textStart(), zeile.textLength());
    const QFontMetrics fm(font);
    return std::max(0, -fm.tightBoundingRect(erste).top() - fm.ascent());
}

struct Pruefer {
    const QWidget* window;
    std::function<bool(const QString&)> ausgenommen;
    const QList<LayoutCheck::Exception>& bereiche;
    QStringList fehler;
    QStringList bekannt;

    void melde(const QWidget* w, const QString& text, const QString& was)
    {
        if (ausgenommen(w->objectName()))
            return;
        const QString zeile = QStringLiteral("%1 \"%2\": %3").arg(pfad(w, window), kurz(text), was);
        for (const QWidget* p = w; p && p != window; p = p->parentWidget())
            for (const LayoutCheck::Exception& b : bereiche)
                if (p->objectName() == b.name) {
                    bekannt << zeile + QStringLiteral(" [") + b.reason + u']';
                    return;
                }
        fehler << zeile;
    }

    // Cut by the window or by a panel it lies on (content of a scroll area scrolls).
    void lage(const QWidget* w, const QString& text)
    {
        const QRect ganz = imFenster(w, window);
        QRect sichtbar = ganz;
        const QWidget* schneidet = nullptr;
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            QRect grenze = p == window ? window->rect() : imFenster(p, window);
            // The content of a scroll area may lie beyond it in a direction it scrolls.
            if (istViewport(p)) {
                const auto* s = static_cast<const QAbstractScrollArea*>(p->parentWidget());
                if (s->verticalScrollBar()->isVisible())
                    grenze.setTop(std::min(grenze.top(), sichtbar.top())), grenze.setBottom(std::max(grenze.bottom(), sichtbar.bottom()));
                if (s->horizontalScrollBar()->isVisible())
                    grenze.setLeft(std::min(grenze.left(), sichtbar.left())), grenze.setRight(std::max(grenze.right(), sichtbar.right()));
            }
            const QRect r = sichtbar.intersected(grenze);
            if (r != sichtbar && !schneidet)
                schneidet = p;
            sichtbar = r;
            if (p == window || istViewport(p))
                break;
        }
        if (schneidet && w->width() > 0 && w->height() > 0)
            melde(w, text,
                  schneidet == window
                      ? QStringLiteral("lies outside the window (%1,%2 %3x%4)")
                            .arg(ganz.x())
                            .arg(ganz.y())
                            .arg(ganz.width())
                            .arg(ganz.height())
                      : QStringLiteral("cut by %1 (visible %2x%3 of %4x%5)")
                            .arg(pfad(schneidet, window))
                            .arg(sichtbar.width())
                            .arg(sichtbar.height())
                            .arg(ganz.width())
                            .arg(ganz.height()));
    }

    void label(const QLabel* l)
    {
        // A free text that ends in "…" where its box is full shows that shortened text.
        const auto* t = dynamic_cast<const TText*>(l);
        const QString text = t ? t->shownText() : l->text();
        if (text.isEmpty())
            return;
        QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        // A top-aligned TText starts below the accents of its first line.
        const int unterhalb = t ? t->topOverhang() : 0;
        cr.setTop(cr.top() + unterhalb);
        if (l->indent() > 0)
            cr.adjust((l->alignment() & Qt::AlignLeft) ? l->indent() : 0, 0,
                      (l->alignment() & Qt::AlignRight) ? -l->indent() : 0, 0);
        const bool rich = l->textFormat() == Qt::RichText
            || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        const QString f = passtNicht(textBedarf(text, l->font(), rich, l->wordWrap(), cr.width(),
                                                int(l->alignment()) | Qt::TextExpandTabs),
                                     cr.size());
        if (!f.isEmpty()) {
            melde(l, text, QStringLiteral("text does not fit, ") + f);
            return;
        }
        // The accents of a first line set at the label's top edge are cut off.
        if (!rich) {
            const QRect block = QFontMetrics(l->font()).boundingRect(
                cr, int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), text);
            const int ueber = ueberOberlaenge(text, l->font(), l->wordWrap(), cr.width());
            if (block.top() - ueber < 0)
                melde(l, text,
                      QStringLiteral("the tops of its letters are cut (%1 px above the label)").arg(ueber - block.top()));
        }
    }

    void knopf(const QAbstractButton* b)
    {
        if (b->text().isEmpty())
            return;
        if (auto* t = dynamic_cast<const TCustomButton*>(b)) {
            // A caption label of its own replaces the button's text (the label is checked).
            for (QObject* o : t->children())
                if (auto* l = qobject_cast<QLabel*>(o); l && !l->isHidden() && !dynamic_cast<TImage*>(l))
                    return;
            // The button draws its caption wrapped, in a smaller font where needed.
            const QRect innen = t->captionRect();
            const QString f = passtNicht(
                textBedarf(b->text(), t->captionFont(), false, true, innen.width(), Qt::AlignCenter), innen.size());
            if (!f.isEmpty())
                melde(b, b->text(), QStringLiteral("button text does not fit, ") + f);
            return;
        }
        if (b->property("kvrUmbruch").toBool()) {
            // A choice whose caption wraps beside its indicator.
            const int w = b->style()->pixelMetric(qobject_cast<const QRadioButton*>(b) ? QStyle::PM_ExclusiveIndicatorWidth
                                                                                       : QStyle::PM_IndicatorWidth,
                                                  nullptr, b);
            const QRect innen = b->rect().adjusted(w + 8, 0, 0, 0);
            const QString f = passtNicht(textBedarf(b->text(), b->font(), false, true, innen.width(), 0), innen.size());
            if (!f.isEmpty())
                melde(b, b->text(), QStringLiteral("text does not fit, ") + f);
            return;
        }
        if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)
            || qobject_cast<const QPushButton*>(b)) {
            const QSize h = b->sizeHint();
            if (h.width() > b->width() || b->fontMetrics().height() > b->height())
                melde(b, b->text(),
                      QStringLiteral("text does not fit, needs %1x%2, has %3x%4")
                          .arg(h.width())
                          .arg(h.height())
                          .arg(b->width())
                          .arg(b->height()));
        }
    }

    void reiter(const QTabBar* bar)
    {
        const int hRaum = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        // A style sheet may give the tabs a font size of their own.
        QFont schrift = bar->font();
        static const QRegularExpression groesse(QStringLiteral("QTabBar::tab\\s*\\{[^}]*font-size:\\s*(\\d+)pt"));
        if (const QRegularExpressionMatch m = groesse.match(bar->styleSheet()); m.hasMatch())
            schrift.setPointSize(m.captured(1).toInt());
        for (QToolButton* t : bar->findChildren<QToolButton*>())
            if (t->isVisible()) {
                melde(bar, bar->tabText(0), QStringLiteral("tabs do not fit their row (scroll buttons shown)"));
                break;
            }
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QRect r = bar->tabRect(i);
            const QSize t = QFontMetrics(schrift).size(Qt::TextShowMnemonic, bar->tabText(i));
            if (!bar->rect().contains(r))
                melde(bar, bar->tabText(i), QStringLiteral("tab lies outside its row"));
            else if (r.width() < t.width() + hRaum / 2 || r.height() < t.height())
                melde(bar, bar->tabText(i),
                      QStringLiteral("tab text does not fit, needs %1x%2, has %3x%4")
                          .arg(t.width() + hRaum / 2)
                          .arg(t.height())
                          .arg(r.width())
                          .arg(r.height()));
        }
    }

    void tabelle(const QTableView* v)
    {
        const QAbstractItemModel* m = v->model();
        if (!m)
            return;
        // A list shows at least one whole row (a list squeezed below its
        // heading and scroll bar shows none).
        const int zeile = m->rowCount() > 0 ? v->rowHeight(v->rowAt(0) < 0 ? 0 : v->rowAt(0))
                                            : v->verticalHeader()->defaultSectionSize();
        if (v->height() > 0 && v->viewport()->height() < zeile)
            melde(v, QString(),
                  QStringLiteral("list shows no whole row (%1 px for rows of %2 px)").arg(v->viewport()->height()).arg(zeile));
        const QHeaderView* kopf = v->horizontalHeader();
        const int rand = v->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, kopf);
        if (kopf->isVisible()) {
            for (int c = 0; c < m->columnCount(); ++c) {
                if (kopf->isSectionHidden(c) || kopf->sectionSize(c) == 0)
                    continue;
                const QString text = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                if (text.isEmpty() || ausgenommen(text))
                    continue;
                QFont f = kopf->font();
                // A selected column's heading is drawn bold.
                if (kopf->highlightSections() && v->selectionModel()
                    && v->selectionModel()->isColumnSelected(c, v->rootIndex()))
                    f.setBold(true);
                const QSize t = QFontMetrics(f).size(0, text);
                if (t.width() + 2 * rand > kopf->sectionSize(c) || t.height() > kopf->height())
                    melde(v, text,
                          QStringLiteral("column heading does not fit, needs %1x%2, has %3x%4")
                              .arg(t.width() + 2 * rand)
                              .arg(t.height())
                              .arg(kopf->sectionSize(c))
                              .arg(kopf->height()));
            }
        }
        const int erste = v->rowAt(0);
        if (erste < 0)
            return;
        int letzte = v->rowAt(v->viewport()->height() - 1);
        if (letzte < 0)
            letzte = m->rowCount() - 1;
        const int textRand = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
        for (int c = 0; c < m->columnCount(); ++c) {
            if (v->isColumnHidden(c) || v->columnWidth(c) == 0)
                continue;
            const QString spalte = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            if (!spalte.isEmpty() && ausgenommen(spalte))
                continue;
            for (int r = erste; r <= letzte; ++r) {
                if (v->isRowHidden(r))
                    continue;
                const QModelIndex i = m->index(r, c, v->rootIndex());
                // The text as the column's delegate shows it (an amount with its "€").
                const auto* d = qobject_cast<const QStyledItemDelegate*>(v->itemDelegateForIndex(i));
                const QString text = d ? d->displayText(i.data(Qt::DisplayRole), v->locale())
                                       : i.data(Qt::DisplayRole).toString();
                if (text.isEmpty() || v->indexWidget(i))
                    continue;
                QStyleOptionViewItem opt;
                opt.initFrom(v);
                opt.rect = v->visualRect(i);
                opt.text = text;
                opt.features = QStyleOptionViewItem::HasDisplay;
                if (i.data(Qt::CheckStateRole).isValid())
                    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
                const QVariant font = i.data(Qt::FontRole);
                opt.font = font.isValid() ? font.value<QFont>() : v->font();
                opt.fontMetrics = QFontMetrics(opt.font);
                if (v->wordWrap())
                    opt.features |= QStyleOptionViewItem::WrapText;
                const QRect textRect = v->style()
                                           ->subElementRect(QStyle::SE_ItemViewItemText, &opt, v)
                                           .adjusted(textRand, 0, -textRand, 0);
                const QVariant a = i.data(Qt::TextAlignmentRole);
                const int flags = a.isValid() ? a.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
                QSizeF bedarf = textBedarf(text, opt.font, false, v->wordWrap(), textRect.width(), flags);
                QSize platz = textRect.size();
                if (v->wordWrap()) {
                    // The view sets the wrapped lines one under the other, as
                    // high as they are, and shows what the cell's height holds.
                    bedarf.setHeight(zellenZeilenHoehe(text, opt.font, textRect.width()));
                    platz.setHeight(opt.rect.height());
                }
                const QString f = passtNicht(bedarf, platz);
                if (!f.isEmpty())
                    melde(v, text, QStringLiteral("cell (column \"%1\") does not fit, ").arg(spalte) + f);
            }
        }
    }

    void auswahlliste(const QComboBox* c)
    {
        // The open list is as wide as its widest entry; a TComboBox keeps it inside the window.
        int breite = std::max(c->width(), c->view()->minimumWidth());
        if (auto* t = dynamic_cast<const TComboBox*>(c)) {
            breite = t->listWidth();
        } else {
            const QFontMetrics fm(c->view()->font());
            const int rand = 2 * (c->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, c) + 1);
            for (int i = 0; i < c->count(); ++i)
                breite = std::max(breite, fm.horizontalAdvance(c->itemText(i)) + rand);
        }
        if (breite > window->width())
            melde(c, c->currentText(),
                  QStringLiteral("its list (%1 px) is wider than the window (%2 px)").arg(breite).arg(window->width()));
        if (c->fontMetrics().height() > c->height())
            melde(c, c->currentText(), QStringLiteral("lower than its text (%1 px)").arg(c->height()));
        // TComboBox ends a chosen entry that is too wide in "…" and shows it whole as tooltip.
        if (dynamic_cast<const TComboBox*>(c))
            return;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        const QRect feld = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        if (c->fontMetrics().horizontalAdvance(c->currentText()) > feld.width())
            melde(c, c->currentText(), QStringLiteral("chosen entry does not fit"));
    }

    void feld(const QWidget* w, const QString& text, bool nurLesen)
    {
        const QFontMetrics fm(w->font());
        if (fm.height() > w->height() - 2)
            melde(w, text, QStringLiteral("field lower than its text (%1 px of %2)").arg(w->height()).arg(fm.height()));
        if (auto* e = qobject_cast<const QLineEdit*>(w)) {
            const QMargins m = e->textMargins();
            const int platz = e->width() - m.left() - m.right() - 2 * 2 - 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            // A value the user cannot scroll through must be seen whole; so
            // must the text of a field that is not being edited (a prompt
            // standing in it, a value shown from its start).
            if (nurLesen && !text.isEmpty() && fm.horizontalAdvance(text) > platz)
                melde(w, text, QStringLiteral("value wider than its read-only field"));
            else if (!text.isEmpty() && !e->hasFocus() && fm.horizontalAdvance(text) > platz)
                melde(w, text, QStringLiteral("text wider than its field"));
            // The prompt of an empty field is read whole.
            if (text.isEmpty() && !e->placeholderText().isEmpty() && fm.horizontalAdvance(e->placeholderText()) > platz)
                melde(w, e->placeholderText(), QStringLiteral("prompt wider than its field"));
        }
        if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) {
            QStyleOptionSpinBox opt;
            opt.initFrom(s);
            opt.subControls = QStyle::SC_SpinBoxEditField;
            opt.buttonSymbols = s->buttonSymbols();
            opt.frame = s->hasFrame();
            const QRect r = s->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, s);
            if (fm.horizontalAdvance(text) > r.width() - 4)
                melde(w, text, QStringLiteral("value wider than its field"));
        }
    }

    void pruefen(const QWidget* w)
    {
        QString text;
        if (auto* l = qobject_cast<const QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            text = b->text();
        else if (auto* e = qobject_cast<const QLineEdit*>(w))
            text = e->text();
        else if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
            text = s->text();
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            text = c->currentText();
        else if (auto* g = qobject_cast<const QGroupBox*>(w))
            text = g->title();
        lage(w, text);
        if (auto* l = qobject_cast<const QLabel*>(w))
            label(l);
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            knopf(b);
        else if (auto* t = qobject_cast<const QTabBar*>(w))
            reiter(t);
        else if (auto* v = qobject_cast<const QTableView*>(w))
            tabelle(v);
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            auswahlliste(c);
        else if (auto* e = qobject_cast<const QLineEdit*>(w))
            feld(e, e->text(), e->isReadOnly());
        else if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
            feld(s, s->text(), s->isReadOnly());
        else if (auto* g = qobject_cast<const QGroupBox*>(w); g && !g->title().isEmpty()) {
            if (g->fontMetrics().horizontalAdvance(g->title()) + 12 > g->width())
                melde(g, g->title(), QStringLiteral("title does not fit"));
        }
    }
};

// The rectangle in which a label's text is really drawn, in window
// coordinates (a wide label with a short text covers only part of itself).
QRect textFlaeche(const QWidget* w, const QWidget* window)
{
    const QRect ganz = imFenster(w, window);
    auto* l = qobject_cast<const QLabel*>(w);
    if (!l)
        return ganz;
    const QRect cr = l->contentsRect();
    QRect r;
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
        const QSizeF s = textBedarf(l->text(), l->font(), true, l->wordWrap(), cr.width(), 0);
        r = QStyle::alignedRect(Qt::LeftToRight, l->alignment(), s.toSize().boundedTo(cr.size()), cr);
    } else {
        const auto* t = dynamic_cast<const TText*>(l);
        r = QFontMetrics(l->font())
                .boundingRect(cr, int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0),
                              t ? t->shownText() : l->text())
                .intersected(cr);
    }
    return r.translated(ganz.topLeft());
}

} // namespace

bool LayoutCheck::excepted(const QString& name) const
{
    for (const Exception& e : exceptions)
        if (e.name.endsWith(u'*') ? name.startsWith(e.name.chopped(1)) : name == e.name)
            return true;
    return false;
}

QStringList LayoutCheck::faults(const QWidget* window, QStringList* known) const
{
    Pruefer p{window, [this](const QString& n) { return excepted(n); }, areas, {}, {}};
    QList<const QWidget*> gezeigt;
    const QList<QWidget*> alle = window->findChildren<QWidget*>();
    for (const QWidget* w : alle) {
        if (!w->isVisible() || w->window() != window || !istSteuerelement(w) || innenteil(w, window))
            continue;
        p.pruefen(w);
        gezeigt << w;
    }
    // Texts over texts: controls of the same parent panel whose drawn areas
    // meet (a caption on its own button lies inside it, not beside it).
    for (int i = 0; i < gezeigt.size(); ++i) {
        const QWidget* a = gezeigt[i];
        if (!qobject_cast<const QLabel*>(a) && !qobject_cast<const QAbstractButton*>(a))
            continue;
        const QRect ra = textFlaeche(a, window);
        for (int j = 0; j < gezeigt.size(); ++j) {
            const QWidget* b = gezeigt[j];
            // Siblings, and a text laid on a text (a caption on a button lies on it by design).
            const bool aufText = b->parentWidget() == a && qobject_cast<const QLabel*>(a);
            if (j == i || (a->parentWidget() != b->parentWidget() && !aufText))
                continue;
            // Each pair once; a label against any control, a button against a label only from the label's side.
            if (qobject_cast<const QLabel*>(b) && j < i && !aufText)
                continue;
            if (!qobject_cast<const QLabel*>(a) && !qobject_cast<const QLabel*>(b))
                continue;
            if (ra.intersects(textFlaeche(b, window)))
                p.melde(a, qobject_cast<const QLabel*>(a) ? static_cast<const QLabel*>(a)->text()
                                                            : static_cast<const QAbstractButton*>(a)->text(),
                        QStringLiteral("overlaps %1").arg(pfad(b, window)));
        }
    }
    p.fehler.removeDuplicates();
    if (known)
        *known << p.bekannt;
    return p.fehler;
}

QStringList reportFaults(const PreparedReport& report)
{
    // The pages measure texts as the PDF export draws them: 600 dpi, no
    // hinting, with the text objects' inner gap of 0.5 mm beside and
    // 0.25 mm above and below the text.
    constexpr double dpi = 600;
    constexpr double gapX = 0.5, gapY = 0.25;
    // A tenth of a millimetre is rounding, not a cut.
    constexpr double toleranzMm = 0.1;
    QImage geraet(1, 1, QImage::Format_RGB32);
    geraet.setDotsPerMeterX(qRound(dpi / 0.0254));
    geraet.setDotsPerMeterY(qRound(dpi / 0.0254));
    const double pxProMm = geraet.logicalDpiX() / 25.4;
    QStringList fehler;
    for (int s = 0; s < report.pageCount(); ++s) {
        const PreparedPage& seite = report.pages[size_t(s)];
        // Where each text's letters stand on the page (mm), for texts over texts.
        std::vector<std::pair<QRectF, const DrawnObject*>> tinte;
        const QRectF bedruckbar = QRectF(seite.marginLeft, seite.marginTop, seite.width - seite.marginLeft - seite.marginRight,
                                         seite.height - seite.marginTop - seite.marginBottom)
                                      .adjusted(-toleranzMm, -toleranzMm, toleranzMm, toleranzMm);
        for (const DrawnObject& o : seite.objects) {
            const bool text = o.kind == DrawnObject::Kind::Text;
            const QRectF r = o.rect.normalized();
            // Compared side by side: a line has no height, and QRectF::contains refuses empty rectangles.
            if (r.left() < bedruckbar.left() || r.top() < bedruckbar.top() || r.right() > bedruckbar.right()
                || r.bottom() > bedruckbar.bottom())
                fehler << QStringLiteral("%1 page %2 \"%3\": lies outside the margins (%4,%5 to %6,%7 mm)")
                              .arg(report.name)
                              .arg(s + 1)
                              .arg(text ? kurz(o.text) : QStringLiteral("line or picture"))
                              .arg(r.left(), 0, 'f', 1)
                              .arg(r.top(), 0, 'f', 1)
                              .arg(r.right(), 0, 'f', 1)
                              .arg(r.bottom(), 0, 'f', 1);
            // An empty text is on the page for its frame or background only.
            if (!text || o.text.trimmed().isEmpty())
                continue;
            const ReportStyle& st = report.styles[o.style];
            QFont f(st.fontFamily);
            f.setPointSizeF(st.fontSize * pxProMm * 25.4 / geraet.logicalDpiY());
            f.setBold(st.bold);
            f.setItalic(st.italic);
            f.setHintingPreference(QFont::PreferNoHinting);
            f.setStyleStrategy(QFont::PreferNoShaping);
            const QFontMetricsF fm(f, &geraet);
            const QRectF innen(0, 0, std::max(0.0, o.rect.width() - 2 * gapX) * pxProMm,
                               std::max(0.0, o.rect.height() - 2 * gapY) * pxProMm);
            const QRectF b = fm.boundingRect(innen, st.wordWrap ? Qt::TextWordWrap : 0, o.text);
            const double toleranz = toleranzMm * pxProMm;
            // The letters as the page sets them in the box (aligned), reaching beyond
            // it where the text is too long: its lines there crowd the texts beside
            // or below, even where the box cuts them.
            const QRectF gesetzt = fm.boundingRect(innen, preparedTextFlags(st), o.text);
            tinte.emplace_back(QRectF(o.rect.left() + gapX + gesetzt.left() / pxProMm,
                                      o.rect.top() + gapY + gesetzt.top() / pxProMm, gesetzt.width() / pxProMm,
                                      gesetzt.height() / pxProMm),
                               &o);
            if (b.width() > innen.width() + toleranz || b.height() > innen.height() + toleranz)
                fehler << QStringLiteral("%1 page %2 \"%3\": text needs %4x%5 mm, box has %6x%7 mm")
                              .arg(report.name)
                              .arg(s + 1)
                              .arg(kurz(o.text))
                              .arg(b.width() / pxProMm + 2 * gapX, 0, 'f', 1)
                              .arg(b.height() / pxProMm + 2 * gapY, 0, 'f', 1)
                              .arg(o.rect.width(), 0, 'f', 1)
                              .arg(o.rect.height(), 0, 'f', 1);
        }
        // Texts over texts: the letters of two texts meet (more than rounding).
        std::sort(tinte.begin(), tinte.end(), [](const auto& a, const auto& b) { return a.first.top() < b.first.top(); });
        for (size_t i = 0; i < tinte.size(); ++i)
            for (size_t j = i + 1; j < tinte.size() && tinte[j].first.top() < tinte[i].first.bottom() - toleranzMm; ++j) {
                const QRectF beide = tinte[i].first.intersected(tinte[j].first);
                if (beide.width() > toleranzMm && beide.height() > toleranzMm)
                    fehler << QStringLiteral("%1 page %2 \"%3\": lies over \"%4\" (%5,%6 mm)")
                                  .arg(report.name)
                                  .arg(s + 1)
                                  .arg(kurz(tinte[i].second->text), kurz(tinte[j].second->text))
                                  .arg(beide.left(), 0, 'f', 1)
                                  .arg(beide.top(), 0, 'f', 1);
            }
    }
    fehler.removeDuplicates();
    return fehler;
}
