/*
 * Lays out widgets by edge and margin without Qt layouts, and implements the controls built on
 * that. Alignment, margins and layout state sit on the widgets as dynamic properties. setAlign()
 * and setMargins() write them and call realign() on the parent, and AlignWatcher calls it again on
 * resize, show, hide or change of parent. Grid, list, tab control and drawer record their former
 * state with PutBackOnError before they change, so that an action stopped by an error can be
 * undone on screen. Put-back code blocks signals or takes paths that run no change handlers.
 */
#include "platform/ui/Controls.h"

#include "platform/Seams.h"
#include "platform/text/Formats.h"
#include "platform/ui/ControlsDetail.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PutBack.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTabBar>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace controls_detail {

// Names of dynamic properties, so that a plain QWidget can be aligned without a base class of its
// own. This one holds the TAlignLayout value as an int; a widget without it counts as None.
const char* const alignKey = "kvrAlign";
const char* const marginsKey = "kvrMargins";
// True while realign() places this widget's children. Their resizes come back through the watcher,
// and this mark stops them from starting the same layout again.
const char* const busyKey = "kvrRealigning";
const char* const watchedKey = "kvrWatched";
// The parent a widget is about to leave, kept between the two events of a parent change, because
// parent() already gives the new one at the second.
const char* const oldParentKey = "kvrOldParent";
// By how many pixels platzieren() widened the widget to the left. realign() takes it off again to
// find the room the children really have and the width the widget had before.
const char* const offsetKey = "kvrOffset";

// Keeps aligned children in place: their parent is laid out again when it is
// resized, when one of them is shown, hidden or resized, and when one moves
// to another parent.
class AlignWatcher : public QObject {
public:
    static AlignWatcher* instance()
    {
        static AlignWatcher* w = new AlignWatcher(); // lives for the whole run
        return w;
    }

    // Installs the filter once per widget, with the property as the mark, so setAlign(), the
    // constructors and a change of parent may all call it for the same widget. Null is ignored.
    void watch(QWidget* w)
    {
        if (!w || w->property(watchedKey).toBool())
            return;
        w->setProperty(watchedKey, true);
        w->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The cast holds because watch() takes nothing but widgets, and this filter is installed
        // nowhere else.
        auto* w = static_cast<QWidget*>(o);
        switch (e->type()) {
        case QEvent::Resize:
            realign(w);
            // The size of an aligned widget decides what its siblings get, so the parent is laid
            // out too. If the parent is placing its children right now, it caused this resize
            // itself and needs no second pass.
            if (w->parentWidget() && alignOf(w) != TAlignLayout::None
                && !w->parentWidget()->property(busyKey).toBool())
                realign(w->parentWidget());
            break;
        // These two come for a child's own show or hide even while the parent is not on screen, so
        // a layout is right before its window first appears.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (w->parentWidget() && alignOf(w) != TAlignLayout::None)
                realign(w->parentWidget());
            break;
        case QEvent::ParentAboutToChange:
            // Stored as a QPointer because the old parent may be gone by the time ParentChange
            // arrives; the pointer is then null and that parent is skipped.
            w->setProperty(oldParentKey, QVariant::fromValue(QPointer<QObject>(w->parent())));
            break;
        case QEvent::ParentChange: {
            const auto old = w->property(oldParentKey).value<QPointer<QObject>>();
            if (old && old->isWidgetType())
                realign(static_cast<QWidget*>(old.data()));
            if (w->parentWidget()) {
                // The new parent may never have had an aligned child, so it is watched from here
                // on. This also completes a setAlign() made while the widget had no parent.
                watch(w->parentWidget());
                realign(w->parentWidget());
            }
            break;
        }
        default:
            break;
        }
        // The filter just looks on: the widget still handles the event itself.
        return false;
    }
};

void watchAlignment(QWidget* w)
{
    AlignWatcher::instance()->watch(w);
}

// Runs vorher while the model still holds its old rows and columns, which is the last moment to
// copy them. A changed text in an existing cell sends none of these signals, so code that changes
// texts has to call its recording itself. With besitzer as context the connections end when it is
// destroyed.
void beforeRowsChange(QAbstractItemModel* model, QObject* besitzer, const std::function<void()>& vorher)
{
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, besitzer, vorher);
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, besitzer, vorher);
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, besitzer, vorher);
    QObject::connect(model, &QAbstractItemModel::columnsAboutToBeInserted, besitzer, vorher);
    QObject::connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, besitzer, vorher);
    QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, besitzer, vorher);
}

// Builds the step that marks a cell again later. Row and column are kept as numbers, since a model
// index would not survive a rebuild of the rows. A row of -1, or one that no longer exists, leaves
// the view without a mark.
std::function<void()> markedCellBack(QAbstractItemView* ansicht, int zeile, int spalte)
{
    return [ansicht = QPointer(ansicht), zeile, spalte] {
        if (!ansicht)
            return;
        // View and selection model are both silenced, so that restoring the mark does not look
        // like a new choice by the user. The view then misses the change as well, hence the
        // explicit update of the viewport at the end.
        const QSignalBlocker still(ansicht);
        const QSignalBlocker auchStill(ansicht->selectionModel());
        QAbstractItemModel* m = ansicht->model();
        if (zeile >= 0 && zeile < m->rowCount()) {
            // The column is forced into the present range: 5 in a table of three columns becomes
            // 2, and -1 becomes 0. The inner max keeps the upper bound at 0 for a model without
            // columns, because std::clamp needs bounds in order.
            ansicht->setCurrentIndex(m->index(zeile, std::clamp(spalte, 0, std::max(0, m->columnCount() - 1))));
        } else {
            ansicht->selectionModel()->clearSelection();
            ansicht->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
        ansicht->viewport()->update();
    };
}

void recordMarkedCell(QAbstractItemView* ansicht, const QModelIndex& vorher)
{
    if (PutBackOnError::recording())
        PutBackOnError::record(markedCellBack(ansicht, vorher.isValid() ? vorher.row() : -1, vorher.column()));
}

// Runs behandeln and tells whether an action was put back meanwhile, which shows in the changed
// counter. If so, the current cell and the selection from before the call are restored without
// signals and the result is true. The view has to outlive behandeln, as it is read again
// afterwards.
bool refusedInView(QAbstractItemView* ansicht, const std::function<void()>& behandeln)
{
    const quint64 vorher = PutBackOnError::actionsPutBack();
    QItemSelectionModel* auswahl = ansicht->selectionModel();
    const QModelIndex aktuell = ansicht->currentIndex();
    const int zeile = aktuell.isValid() ? aktuell.row() : -1;
    const int spalte = aktuell.column();
    // Positions instead of indexes, because putting rows back can rebuild them and make the
    // indexes invalid.
    QList<std::pair<int, int>> markiert;
    for (const QModelIndex& i : auswahl->selectedIndexes())
        markiert.append({i.row(), i.column()});
    behandeln();
    // With another selection model in the view, the saved one may no longer exist, so it is not
    // touched.
    if (PutBackOnError::actionsPutBack() == vorher || ansicht->selectionModel() != auswahl)
        return false;
    const QSignalBlocker still(ansicht);
    const QSignalBlocker auchStill(auswahl);
    const QAbstractItemModel* m = ansicht->model();
    const bool da = zeile >= 0 && zeile < m->rowCount() && spalte < m->columnCount();
    // NoUpdate moves the current cell and leaves the selection alone; the selection follows in one
    // step below. An invalid index takes the current cell away, as it was when zeile is -1.
    auswahl->setCurrentIndex(da ? m->index(zeile, spalte) : QModelIndex(), QItemSelectionModel::NoUpdate);
    QItemSelection wieder;
    for (const auto& [r, c] : markiert)
        if (r < m->rowCount() && c < m->columnCount())
            wieder.select(m->index(r, c), m->index(r, c));
    auswahl->select(wieder, QItemSelectionModel::ClearAndSelect);
    ansicht->viewport()->update();
    return true;
}

} // namespace controls_detail

// ---- alignment ----------------------------------------------------------------

void setAlign(QWidget* w, TAlignLayout align)
{
    // Stored before the parent is laid out, because realign() reads it. Without a parent the
    // layout waits until the widget gets one.
    w->setProperty(controls_detail::alignKey, static_cast<int>(align));
    controls_detail::AlignWatcher::instance()->watch(w);
    if (QWidget* p = w->parentWidget()) {
        controls_detail::AlignWatcher::instance()->watch(p);
        realign(p);
    }
}

TAlignLayout alignOf(const QWidget* w)
{
    const QVariant v = w->property(controls_detail::alignKey);
    return v.isValid() ? static_cast<TAlignLayout>(v.toInt()) : TAlignLayout::None;
}

void setMargins(QWidget* w, const QMargins& m)
{
    w->setProperty(controls_detail::marginsKey, QVariant::fromValue(m));
    QWidget* p = w->parentWidget();
    if (!p)
        return;
    // A layout widens itself for children that stick out to the left.
    if (dynamic_cast<TLayout*>(p) && p->parentWidget())
        realign(p->parentWidget());
    // Needed even after the layout above: if the widget p keeps its size there, it gets no resize
    // event and its children would stay where they were.
    realign(p);
}

QMargins marginsOf(const QWidget* w)
{
    const QVariant v = w->property(controls_detail::marginsKey);
    return v.isValid() ? v.value<QMargins>() : QMargins();
}

void setLeftMargin(QWidget* w, int left)
{
    QMargins m = marginsOf(w);
    m.setLeft(left);
    setMargins(w, m);
}

namespace controls_detail {

// How far the aligned children of a layout stick out to its left.
int ueberhang(const QWidget* w)
{
    if (!dynamic_cast<const TLayout*>(w))
        return 0;
    int o = 0;
    // The largest negative left margin counts: children with left margins -12, -5 and 8 give 12.
    // Hidden children take no part, so showing or hiding one can change the result.
    for (const QObject* c : w->children())
        if (c->isWidgetType() && alignOf(static_cast<const QWidget*>(c)) != TAlignLayout::None
            && !static_cast<const QWidget*>(c)->isHidden())
            o = std::max(o, -marginsOf(static_cast<const QWidget*>(c)).left());
    return o;
}

// Takes the room meant for the widget and adds the overhang on its left, so the right edge stays
// put. With x 100, width 300 and an overhang of 12 the widget gets x 88 and width 312. Negative
// sizes from a parent that is too small become 0.
void platzieren(QWidget* w, int x, int y, int breite, int hoehe)
{
    const int o = ueberhang(w);
    // Must precede setGeometry(), whose resize event can lay out the widget's children at once;
    // they would otherwise be placed with the old offset.
    w->setProperty(offsetKey, o);
    w->setGeometry(x - o, y, std::max(0, breite) + o, std::max(0, hoehe));
}

} // namespace controls_detail

// Goes through the children in their order in children(), and an edge-aligned child cuts its strip
// off the remaining rectangle r. In a parent of 400 by 300 a Top child 40 high leaves 400 by 260
// for a Client. Children placed here lay out their own children through the watcher. Children with
// None keep their place.
void realign(QWidget* parent)
{
    using controls_detail::busyKey;
    using controls_detail::platzieren;
    if (!parent || parent->property(busyKey).toBool())
        return;
    parent->setProperty(busyKey, true);
    // A layout that widened itself keeps its children where they belong.
    const QRect whole = parent->rect().adjusted(parent->property(controls_detail::offsetKey).toInt(), 0, 0, 0);
    // The room still free; whole stays as it is for children aligned as Contents.
    QRect r = whole;
    QList<QWidget*> later;
    for (QObject* o : parent->children()) {
        if (!o->isWidgetType())
            continue;
        auto* w = static_cast<QWidget*>(o);
        // Dialogs and other windows can be children too, but their position belongs to the screen
        // and not to this rectangle.
        if (w->isWindow())
            continue;
        if (w->isHidden()) {
            // A hidden child that takes no room from its siblings gets its
            // place all the same. Shown later, it then gets its resize with
            // that size before it shows; else Qt shows it at the size of its
            // children's bounds and drops the resize that places it, made
            // while the resize of its showing is handled.
            if (alignOf(w) == TAlignLayout::Client || alignOf(w) == TAlignLayout::Contents)
                later << w;
            continue;
        }
        const QMargins m = marginsOf(w);
        switch (alignOf(w)) {
        case TAlignLayout::Top: {
            int h = w->height();
            // A text that fits its height is measured for the width it is about to get, since its
            // present height belongs to the old width and its lines may break differently now.
            if (auto* t = dynamic_cast<TText*>(w); t && t->fitsHeight())
                h = t->heightForWidth(r.width() - m.left() - m.right());
            platzieren(w, r.left() + m.left(), r.top() + m.top(), r.width() - m.left() - m.right(), h);
            // Moves the upper edge alone: top 0 with margins of 5 above and below and a height of
            // 40 gives 50 for the next child.
            r.setTop(r.top() + m.top() + h + m.bottom());
            break;
        }
        case TAlignLayout::Bottom: {
            int h = w->height();
            if (auto* t = dynamic_cast<TText*>(w); t && t->fitsHeight())
                h = t->heightForWidth(r.width() - m.left() - m.right());
            // QRect::bottom() is the last row inside, hence the 1. In a parent 300 high bottom()
            // is 299, so a child 40 high without margins starts at 260 and bottom() of the rest
            // becomes 259. Right works the same way with columns.
            platzieren(w, r.left() + m.left(), r.bottom() + 1 - m.bottom() - h, r.width() - m.left() - m.right(), h);
            r.setBottom(r.bottom() - m.bottom() - h - m.top());
            break;
        }
        case TAlignLayout::Left: {
            // The present width contains the overhang of the last placement, and platzieren() adds
            // it again. Without the subtraction the widget would grow by it at every layout: 312
            // with an offset of 12 counts as 300.
            const int wd = w->width() - w->property(controls_detail::offsetKey).toInt();
            platzieren(w, r.left() + m.left(), r.top() + m.top(), wd, r.height() - m.top() - m.bottom());
            r.setLeft(r.left() + m.left() + wd + m.right());
            break;
        }
        case TAlignLayout::Right: {
            const int wd = w->width();
            w->setGeometry(r.right() + 1 - m.right() - wd, r.top() + m.top(), wd,
                           std::max(0, r.height() - m.top() - m.bottom()));
            r.setRight(r.right() - m.right() - wd - m.left());
            break;
        }
        case TAlignLayout::Client:
        case TAlignLayout::Center:
        case TAlignLayout::Contents:
            // These wait for the second pass, because a sibling later in the order may still take
            // an edge.
            later << w;
            break;
        case TAlignLayout::None:
            break;
        }
    }
    // The free room no longer changes here, so several Client children get the same place and lie
    // on top of each other.
    for (QWidget* w : later) {
        const QMargins m = marginsOf(w);
        switch (alignOf(w)) {
        case TAlignLayout::Client: {
            QRect c = r.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
            platzieren(w, c.left(), c.top(), c.width(), c.height());
            break;
        }
        case TAlignLayout::Contents: {
            // Measured from the whole parent, so it also runs beneath or above the children at the
            // edges.
            QRect c = whole.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
            platzieren(w, c.left(), c.top(), c.width(), c.height());
            break;
        }
        case TAlignLayout::Center:
            // Keeps the child's size and moves it within the free room; its margins play no part.
            w->move(r.left() + (r.width() - w->width()) / 2, r.top() + (r.height() - w->height()) / 2);
            break;
        default:
            break;
        }
    }
    // Has to be reached on every way through, which is why nothing returns after the mark is set;
    // a mark left behind would stop later layouts of this parent.
    parent->setProperty(busyKey, false);
}

QColor argb(quint32 c)
{
    // The value is 0xAARRGGBB. fromRgba() keeps the alpha byte, where the QColor constructor
    // taking such a number would treat the colour as opaque.
    return QColor::fromRgba(c);
}

// ---- frames and containers --------------------------------------------------

TFrame::TFrame(QWidget* parent) : RecordsShown<QWidget>(parent)
{
    controls_detail::AlignWatcher::instance()->watch(this);
}

QList<QWidget*> TFrame::ownComponents() const
{
    // The leading :: is needed: inside the class the plain name finds this method and hides the
    // free function.
    return ::ownComponents(this);
}

// Collects the widgets below root, parents before their children, without root itself. Windows and
// nested frames are left out together with everything inside them.
QList<QWidget*> ownComponents(const QWidget* root)
{
    QList<QWidget*> result;
    std::function<void(const QWidget*)> walk = [&](const QWidget* p) {
        for (QObject* o : p->children()) {
            if (!o->isWidgetType())
                continue;
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() || dynamic_cast<TFrame*>(w))
                continue; // a nested frame colours its own components
            result << w;
            walk(w);
        }
    };
    walk(root);
    return result;
}

TLayout::TLayout(QWidget* parent) : RecordsShown<QWidget>(parent)
{
    controls_detail::AlignWatcher::instance()->watch(this);
}

// Scales from the font size found at the first call, so repeated calls do not multiply: from 12
// points, setScale(1.5) gives 18 and a following setScale(2) gives 24, not 36.
void TLayout::setScale(double scale)
{
    // 0 means not yet remembered. pointSize() is -1 for a font set in pixels, and 12 is taken
    // then.
    if (m_baseFontSize == 0)
        m_baseFontSize = font().pointSize() > 0 ? font().pointSize() : 12;
    m_scale = scale;
    QFont f = font();
    f.setPointSizeF(m_baseFontSize * scale);
    setFont(f);
}

TRectangle::TRectangle(QWidget* parent) : RecordsShown<QWidget>(parent)
{
    controls_detail::AlignWatcher::instance()->watch(this);
}

void TRectangle::setFillColor(quint32 c)
{
    // As in the setters below, update() merely schedules a repaint, so several settings in a row
    // end up in one painting.
    m_fill = c;
    update();
}

void TRectangle::setStrokeColor(quint32 c)
{
    m_stroke = c;
    update();
}

void TRectangle::setStrokeVisible(bool on)
{
    m_strokeVisible = on;
    update();
}

void TRectangle::setCornerRadius(double r)
{
    m_radius = r;
    update();
}

void TRectangle::setShadow(bool on)
{
    m_shadow = on;
    update();
}

void TRectangle::setOpacity(double o)
{
    m_opacity = o;
    update();
}

namespace controls_detail {

// The raster engine hands a fill of many rows to its thread pool when the
// colour is translucent or the clip is no single rectangle, as a panel's
// clip is once its opaque children are cut out. On a window's first paint
// starting those threads and handing the rows over cost far more than the
// fill. Filled in bands of few rows, each under a rectangular clip inside
// the painted region, the same pixels are filled on this thread.
void fillInBands(QPainter& p, const QRegion& painted, const QRect& r, const QColor& color)
{
    // A part 70 rows high is filled in bands of 32, 32 and 6.
    constexpr int rows = 32;
    for (const QRect& part : painted & r)
        for (int y = part.top(); y <= part.bottom(); y += rows) {
            const QRect band(part.left(), y, part.width(), std::min(rows, part.bottom() - y + 1));
            p.setClipRect(band);
            p.fillRect(band, color);
        }
    // Removes the last band's clip, and with it one that the caller had set before the call.
    p.setClipping(false);
}

} // namespace controls_detail

void TRectangle::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    // Half a pixel inwards on each side, so that a border one pixel wide covers whole pixels and
    // is not smeared over two.
    const QRectF aussen = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // With a shadow the panel gives up three pixels at the right and at the bottom, where the
    // shadow shows.
    const QRectF flaeche = m_shadow ? aussen.adjusted(0, 0, -3, -3) : aussen;
    const QColor schatten(0, 0, 0, 18);
    const auto malen = [&] {
        if (m_shadow) {
            p.setPen(Qt::NoPen);
            p.setBrush(schatten);
            // Three translucent shapes on top of each other, starting 3, 2 and 1 pixels further in
            // and ending at the same outer edge.
            for (int i = 3; i >= 1; --i)
                p.drawRoundedRect(aussen.adjusted(i, i, 0, 0), m_radius + i, m_radius + i);
        }
        p.setBrush(argb(m_fill));
        p.setPen(m_strokeVisible ? QPen(argb(m_stroke), 1) : QPen(Qt::NoPen));
        if (m_radius > 0)
            p.drawRoundedRect(flaeche, m_radius, m_radius);
        else
            p.drawRect(flaeche);
    };
    // Smoothing the edges costs the same for every row of a shape, however
    // narrow: a tall panel's shadow and border took most of the start
    // screen's painting. Between the bent rows at the top and the bottom
    // every edge is straight and lies on a pixel's middle or between pixels,
    // so there plain fills give the very pixels the smoothing gives: the
    // opaque panel and its border hide the shadow but for the three columns
    // right of it, the outermost of them half covered. That holds where a
    // widget pixel is a device pixel (not on a scaled screen or painter).
    const int w = width();
    const int h = height();
    // Rows at each end that may hold part of a corner. The innermost shadow starts 3.5 rows down
    // with a radius 3 larger than the panel's, so its bend ends at radius + 6.5. For radius 4 that
    // is row 10.5, within the 12 rows set aside.
    const int gebogen = static_cast<int>(std::ceil(m_radius)) + 8;
    const QTransform geraet = p.deviceTransform();
    const bool ganzePixel = geraet.type() <= QTransform::TxTranslate && geraet.dx() == std::round(geraet.dx())
                            && geraet.dy() == std::round(geraet.dy());
    // Translucent fill or border would let the shadow beneath show through, which the plain fills
    // do not draw. The shape also needs a straight part between its bends: with radius 4 both
    // sides must be longer than 24.
    const bool gerade = m_shadow && m_opacity >= 1.0 && argb(m_fill).alpha() == 255 && m_strokeVisible
                        && argb(m_stroke).alpha() == 255 && h > 2 * gebogen && w > 2 * gebogen && ganzePixel;
    if (!gerade) {
        malen();
        return;
    }
    // The complete shape is drawn under each clip, so the corners come from the same drawing as in
    // the slow way and meet the straight part without a seam.
    for (const QRect& zeilen : {QRect(0, 0, w, gebogen), QRect(0, h - gebogen, w, gebogen)}) {
        p.setClipRect(zeilen);
        malen();
    }
    p.setClipping(false);
    // Whole pixels need no smoothing, and the fills are quicker without it.
    p.setRenderHint(QPainter::Antialiasing, false);
    const int oben = gebogen;
    const int hoehe = h - 2 * gebogen;
    // Half of the shadow's alpha of 18, for the outermost column, which the shape covers by half.
    const QColor halbGedeckt(0, 0, 0, 9);
    const auto fuellen = [&p, e](const QRect& r, const QColor& c) {
        controls_detail::fillInBands(p, e->region(), r, c);
    };
    // Three rounds, because the shadow consists of three layers there. At a width of 200 the
    // shadow takes columns 197 to 199, the border columns 0 and 196, and the fill 1 to 195.
    for (int i = 3; i >= 1; --i) {
        fuellen(QRect(w - 3, oben, 2, hoehe), schatten);
        fuellen(QRect(w - 1, oben, 1, hoehe), halbGedeckt);
    }
    fuellen(QRect(1, oben, w - 5, hoehe), argb(m_fill));
    fuellen(QRect(0, oben, 1, hoehe), argb(m_stroke));
    fuellen(QRect(w - 4, oben, 1, hoehe), argb(m_stroke));
}

void TRectangle::mouseReleaseEvent(QMouseEvent* e)
{
    // Letting go outside the rectangle counts as a change of mind and runs no handler.
    if (onClick && rect().contains(e->position().toPoint()))
        runUserHandler(onClick);
    QWidget::mouseReleaseEvent(e);
}

// ---- texts -----------------------------------------------------------------------

TText::TText(QWidget* parent, const QString& text) : RecordsShown<QLabel>(parent)
{
    controls_detail::AlignWatcher::instance()->watch(this);
    setWordWrap(true);
    setTextCR(text);
    setFontColor(Farbe::Schwarz);
}

void TText::setFontColor(quint32 c)
{
    m_color = c;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, argb(c));
    setPalette(pal);
}

void TText::setTextCR(const QString& text)
{
    QString t = text;
    // The pair must go first; replacing single carriage returns before it would turn one line
    // break into two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    setText(t);
}

// Shortens the text to maxLines at the present width and sets the height to match, so the width
// must be right before the call. The width is kept, except that 0 becomes 1.
void TText::setTextFitting(const QString& text, int maxLines)
{
    setWordWrap(true);
    const QFontMetrics fm(font());
    const int breite = std::max(1, width());
    const QString gezeigt = elidedToLines(text, font(), breite, maxLines);
    setText(gezeigt);
    // The full text is offered as a tool tip when something was cut off; otherwise an earlier tool
    // tip is removed.
    setToolTip(gezeigt == text ? QString() : text);
    // The height of 1 << 20 stands for no limit, so the measured box holds the wrapped lines in
    // full. An empty text still gets the height of one line below.
    const int hoehe = fm.boundingRect(QRect(0, 0, breite, 1 << 20), Qt::TextWordWrap, gezeigt).height();
    resize(breite, std::max(hoehe, fm.lineSpacing()) + 4);
}

void TText::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (onDoubleClick)
        runUserHandler(onDoubleClick);
    QLabel::mouseDoubleClickEvent(e);
}

// A double click also ends in a release, so with both handlers set onClick runs for the first
// release, then onDoubleClick, then onClick again.
void TText::mouseReleaseEvent(QMouseEvent* e)
{
    if (onClick && rect().contains(e->position().toPoint()))
        runUserHandler(onClick);
    QLabel::mouseReleaseEvent(e);
}

TImage::TImage(QWidget* parent) : RecordsShown<QLabel>(parent)
{
    setAlignment(Qt::AlignCenter);
}

// ---- buttons ----------------------------------------------------------------------

TCustomButton::TCustomButton(QWidget* parent, const QString& text) : RecordsChecked<QAbstractButton>(parent)
{
    controls_detail::AlignWatcher::instance()->watch(this);
    setText(text);
    // Makes Qt send the hover events that event() answers with a repaint; without them the shade
    // under the mouse would appear late or stay.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

QSize TCustomButton::sizeHint() const
{
    const QSize t = fontMetrics().size(0, text());
    // 12 pixels on either side of the text and at least 32 high: a text 15 high gives 32, one 30
    // high gives 42.
    return {t.width() + 24, std::max(32, t.height() + 12)};
}

bool TCustomButton::event(QEvent* e)
{
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(e);
}

// The event can arrive while the child is still under construction, so nothing beyond QWidget is
// used here. Whether it is a caption or an image is asked later, when painting.
void TCustomButton::childEvent(QChildEvent* e)
{
    // Captions and icons laid on the button must not swallow its clicks.
    if (e->added() && e->child()->isWidgetType())
        static_cast<QWidget*>(e->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
    QAbstractButton::childEvent(e);
}

bool TCustomButton::unterDerMaus() const
{
    // Qt's mark "under the mouse" stays where a message shown over the window
    // took the mouse's leaving away: the button looks pressed no longer than
    // the mouse is really on it.
    return underMouse() && !QApplication::activeModalWidget() && rect().contains(mapFromGlobal(QCursor::pos()));
}

void TCustomButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Pressed wins over hovered, and a disabled button shows neither. Both shades replace the
    // white face by translucent black, so what lies behind the button shows through.
    QColor face = framed() ? QColor(255, 255, 255) : QColor(0, 0, 0, 0);
    if (isEnabled() && isDown())
        face = QColor(0, 0, 0, 40);
    else if (isEnabled() && unterDerMaus())
        face = QColor(0, 0, 0, 18);
    p.setBrush(face);
    p.setPen(framed() ? QPen(QColor(0xB4, 0xB4, 0xB4), 1) : QPen(Qt::NoPen));
    p.drawRoundedRect(r, cornerRadius(), cornerRadius());
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), cornerRadius(), cornerRadius());
    }
    // A caption of its own on the button replaces the button text.
    for (QObject* o : children())
        if (o->isWidgetType() && dynamic_cast<QLabel*>(o) && !static_cast<QWidget*>(o)->isHidden()
            && !dynamic_cast<TImage*>(o))
            return;
    // A TImage is a QLabel as well but was left out of the test above, so a button with nothing
    // but an icon on it still shows its text.
    p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(0xA0, 0xA0, 0xA0));
    p.setFont(captionFont());
    p.drawText(captionRect(), Qt::AlignCenter | Qt::TextWordWrap, text());
}

// ---- grids and lists --------------------------------------------------------------

TStringGrid::TStringGrid(QWidget* parent, int columns) : RecordsMarkedRow<QTableWidget>(0, columns, parent)
{
    controls_detail::AlignWatcher::instance()->watch(this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setVisible(false);
    keepColumnsWideAsHeadings(this);
    // Called for changes to the model from outside this class too, so code using plain
    // QTableWidget calls to add or remove rows is covered.
    controls_detail::beforeRowsChange(model(), this, [this] { rowsAboutToChange(); });
}

// The lambda above calls a method of this class, whose members are gone when the base destructors
// run, so the connections have to end here.
TStringGrid::~TStringGrid()
{
    stopKeepingColumnsWide(this);
    // The model goes after the grid; what it reports on its way is no change.
    disconnect(model(), nullptr, this, nullptr);
    disconnect(selectionModel(), nullptr, this, nullptr);
}

// Records the rows before their first change under the current stamp. Later calls with the same
// stamp return at once: they would copy the whole grid again and keep a half-changed state.
void TStringGrid::rowsAboutToChange()
{
    if (!PutBackOnError::recording() || m_zeilenGemerkt == PutBackOnError::stamp())
        return;
    m_zeilenGemerkt = PutBackOnError::stamp();
    PutBackOnError::recordRows(this);
}

// Takes the column first, while QTableWidget takes the row first. A cell without an item reads as
// an empty text.
QString TStringGrid::cells(int col, int row) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void TStringGrid::setCells(int col, int row, const QString& text)
{
    // Called directly, because a new text in an existing item sends none of the signals that
    // beforeRowsChange() listens to.
    rowsAboutToChange();
    // The grid grows as needed: row 5 in a grid of three rows makes six. An existing item is then
    // reused and keeps its other data, and a new one belongs to the grid.
    if (row >= rowCount())
        setRowCount(row + 1);
    if (col >= columnCount())
        setColumnCount(col + 1);
    if (QTableWidgetItem* it = item(row, col))
        it->setText(text);
    else
        setItem(row, col, new QTableWidgetItem(text));
}

int TStringGrid::selectedRow() const
{
    return currentRow();
}

void TStringGrid::selectRow(int row)
{
    // Stays in the current column. Without a current cell that column is -1, which would make the
    // index invalid and mark nothing, so 0 is used.
    setCurrentCell(row, std::max(0, currentColumn()));
}

TSearchBox::TSearchBox(QWidget* parent) : RecordsShown<QLineEdit>(parent)
{
    setPlaceholderText(QStringLiteral("Suchen"));
    setClearButtonEnabled(true);
}

namespace controls_detail {

// Qt::UserRole itself holds the item's tag, so the second line needs a role of its own.
constexpr int detailRole = Qt::UserRole + 1;

// Draws an item's text and, below it, its second line in slate grey.
class ListDetailDelegate : public QStyledItemDelegate {
public:
    ListDetailDelegate(TListView* view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString detail = index.data(detailRole).toString();
        if (detail.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text removed the style draws background, selection and icon only; the two lines
        // are painted over them afterwards.
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect r = opt.rect.adjusted(6, 2, -6, -2);
        // The lower line gets the odd pixel: an item 41 high leaves 37 after the inset, split into
        // 18 and 19.
        const int half = r.height() / 2;
        painter->save();
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(selected ? opt.palette.color(QPalette::HighlightedText) : opt.palette.color(QPalette::Text));
        painter->drawText(QRect(r.left(), r.top(), r.width(), half), Qt::AlignLeft | Qt::AlignVCenter,
                          opt.fontMetrics.elidedText(text, Qt::ElideRight, r.width()));
        QFont small = opt.font;
        // One point smaller, but not below 6. A font set in pixels reports -1 here, and the lower
        // bound then keeps the size valid.
        small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
        painter->setFont(small);
        painter->setPen(selected ? opt.palette.color(QPalette::HighlightedText) : QColor(0x70, 0x80, 0x90));
        painter->drawText(QRect(r.left(), r.top() + half, r.width(), r.height() - half), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(small).elidedText(detail, Qt::ElideRight, r.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A height set with setItemHeight() goes first; otherwise an item with a second line is
        // twice as high as usual.
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (m_view->itemHeight() > 0)
            s.setHeight(m_view->itemHeight());
        else if (!index.data(detailRole).toString().isEmpty())
            s.setHeight(s.height() * 2);
        return s;
    }

private:
    TListView* m_view;
};

} // namespace controls_detail

TListView::TListView(QWidget* parent, bool withSearchBox) : RecordsMarkedRow<QListWidget>(parent)
{
    controls_detail::AlignWatcher::instance()->watch(this);
    setItemDelegate(new controls_detail::ListDetailDelegate(this));
    if (withSearchBox) {
        m_search = new TSearchBox(this);
        m_search->setObjectName(QStringLiteral("SearchBox"));
        const int h = m_search->sizeHint().height();
        // Keeps a strip free above the entries. The search box is a child of the list and not of
        // its viewport, so it stays there while the entries scroll.
        setViewportMargins(0, h, 0, 0);
        m_search->setGeometry(0, 0, width(), h);
        connect(m_search, &QLineEdit::textChanged, this, [this](const QString& t) { setFilter(t); });
    }
    controls_detail::beforeRowsChange(model(), this, [this] { eintraegeMerken(); });
}

TListView::~TListView()
{
    // The model goes after the list; what it reports on its way is no change.
    disconnect(model(), nullptr, this, nullptr);
    disconnect(selectionModel(), nullptr, this, nullptr);
}

// Copies the entries before their first change under the current stamp, as the grid does with its
// rows. Putting back fills the list with new items, so pointers to the former ones must not be
// kept across it.
void TListView::eintraegeMerken()
{
    if (!PutBackOnError::recording() || m_eintraegeGemerkt == PutBackOnError::stamp())
        return;
    m_eintraegeGemerkt = PutBackOnError::stamp();
    struct Eintrag {
        // Clones, because clearing the list deletes the originals. They are shared pointers since
        // a std::function has to be copyable, which a unique pointer would prevent.
        std::shared_ptr<QListWidgetItem> item;
        // Held apart because being hidden is known to the list and is not part of what clone()
        // copies.
        bool verborgen;
    };
    std::vector<Eintrag> eintraege;
    for (int i = 0; i < count(); ++i)
        eintraege.push_back({std::shared_ptr<QListWidgetItem>(item(i)->clone()), item(i)->isHidden()});
    PutBackOnError::record([liste = QPointer(this), eintraege = std::move(eintraege), markiert = currentRow(),
                            suche = m_search ? m_search->text() : QString()] {
        if (!liste)
            return;
        const QSignalBlocker still(liste);
        liste->clear();
        for (const Eintrag& e : eintraege) {
            // A clone once more: the list owns and deletes what it is given, while the record
            // keeps its own copy.
            liste->addItem(e.item->clone());
            liste->item(liste->count() - 1)->setHidden(e.verborgen);
        }
        liste->setCurrentRow(markiert);
        // Taking the current row away does not by itself undo a selection.
        if (markiert < 0)
            liste->clearSelection();
        if (liste->m_search && liste->m_search->text() != suche) {
            // Blocked so that the text does not filter again; the entries already have their
            // recorded visibility.
            const QSignalBlocker suchStill(liste->m_search);
            liste->m_search->setText(suche);
        }
    });
}

QListWidgetItem* TListView::addItemWithTag(const QString& text, const QString& tagString)
{
    // Naming the list as parent appends the item and hands it over to the list, so the caller must
    // not delete it.
    auto* it = new QListWidgetItem(text, this);
    it->setData(Qt::UserRole, tagString);
    return it;
}

QString TListView::tagString(const QListWidgetItem* item)
{
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TListView::resizeEvent(QResizeEvent* e)
{
    QListWidget::resizeEvent(e);
    if (m_search)
        m_search->setGeometry(0, 0, width(), m_search->sizeHint().height());
}

void TListView::setDetail(QListWidgetItem* item, const QString& detail)
{
    item->setData(controls_detail::detailRole, detail);
}

QString TListView::detail(const QListWidgetItem* item)
{
    return item ? item->data(controls_detail::detailRole).toString() : QString();
}

void TListView::setItemHeight(int height)
{
    // Zero or less returns to heights measured per item. With a fixed height the view may measure
    // one item for all of them, and the new layout makes it ask again.
    m_itemHeight = height;
    setUniformItemSizes(height > 0);
    doItemsLayout();
}

// Shows the entries whose text or second line contains the filter, whatever the case; an empty
// filter shows them all. Typing in the search box leads here too.
void TListView::setFilter(const QString& text)
{
    for (int i = 0; i < count(); ++i)
        item(i)->setHidden(!text.isEmpty() && !item(i)->text().contains(text, Qt::CaseInsensitive)
                           && !detail(item(i)).contains(text, Qt::CaseInsensitive));
    if (m_search && m_search->text() != text) {
        // Blocked because textChanged would call this method a second time. When the call came
        // from typing, the texts are equal already.
        const QSignalBlocker block(m_search);
        m_search->setText(text);
    }
}

QListWidgetItem* TListView::visibleItem(int index) const
{
    // Counts shown entries only: with entry 1 hidden, index 1 gives entry 2. A negative index, or
    // one past the last shown entry, gives null.
    int n = 0;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isHidden())
            continue;
        if (n++ == index)
            return item(i);
    }
    return nullptr;
}

// ---- tab control ------------------------------------------------------------------------

TTabItem::TTabItem(TTabControl* owner, const QString& name, const QString& text)
    : RecordsShown<QWidget>(owner), m_owner(owner), m_text(text)
{
    setObjectName(name);
    controls_detail::AlignWatcher::instance()->watch(this);
}

namespace controls_detail {

// Tabs whose captions take several lines are as high as their lines.
class ZeilenReiter : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize s = QTabBar::tabSizeHint(index);
        const int zeilen = int(tabText(index).count(u'\n')) + 1;
        // The height comes from the lines: three lines with a spacing of 15 and a style margin of
        // 8 need 53, unless the style asks for more.
        if (zeilen > 1)
            s.setHeight(std::max(s.height(), zeilen * fontMetrics().lineSpacing()
                                                 + style()->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, this)));
        return s;
    }
};

} // namespace controls_detail

TTabControl::TTabControl(QWidget* parent, bool tabsVisible) : RecordsShown<QWidget>(parent)
{
    controls_detail::AlignWatcher::instance()->watch(this);
    // Without visible tabs there is no bar and m_bar stays null, so the methods below test it;
    // pages are then changed through setActiveTab().
    if (tabsVisible) {
        m_bar = new controls_detail::ZeilenReiter(this);
        m_bar->setObjectName(QStringLiteral("TabBar"));
        m_bar->setExpanding(false);
        m_bar->setDrawBase(false);
        m_bar->setUsesScrollButtons(true);
        // A click on a tab starts a user action: an error that stops it ends
        // here, with its message, and not inside the tab row's own code.
        onUserSignal(m_bar, &QTabBar::currentChanged, this, [this](int index) {
            // The bar reports -1 when it has no current tab.
            if (index >= 0 && index < m_items.size())
                setActiveTab(m_items[index]);
        });
    }
}

TTabItem* TTabControl::addTab(const QString& name, const QString& text)
{
    auto* item = new TTabItem(this, name, text);
    m_items << item;
    if (m_bar) {
        // Adding the first tab makes it current in the bar, which would otherwise report a choice
        // nobody made. The first page becomes active without onChange.
        const QSignalBlocker block(m_bar);
        m_bar->addTab(shownCaption(text));
        m_bar->setCurrentIndex(std::max(0, m_active));
    }
    if (m_active < 0)
        m_active = 0;
    layoutPages();
    showActive();
    return item;
}

TTabItem* TTabControl::activeTab() const
{
    return m_active >= 0 && m_active < m_items.size() ? m_items[m_active] : nullptr;
}

void TTabControl::setActiveTab(TTabItem* item)
{
    const int index = m_items.indexOf(item);
    if (index < 0 || index == m_active)
        return;
    const PutBackOnError zurueck;
    // Recorded before the page changes. If onChange stops with an error, the earlier page returns
    // through showTab(), which neither records nor calls onChange.
    PutBackOnError::record([tabs = QPointer(this), vorher = m_active] {
        if (tabs)
            tabs->showTab(vorher);
    });
    showTab(index);
    if (onChange)
        onChange();
}

void TTabControl::showTab(int index)
{
    m_active = index;
    if (m_bar) {
        const QSignalBlocker block(m_bar);
        m_bar->setCurrentIndex(index);
    }
    showActive();
}

void TTabControl::setTabVisible(TTabItem* item, bool visible)
{
    const int index = m_items.indexOf(item);
    if (index >= 0 && m_bar) {
        const QSignalBlocker block(m_bar);
        m_bar->setTabVisible(index, visible);
        // Hiding the current tab makes the bar move on to another one. It is set back, so hiding a
        // tab does not change the page shown.
        m_bar->setCurrentIndex(m_active);
    }
    if (item)
        item->setProperty("kvrTabVisible", visible);
}

bool TTabControl::isTabVisible(TTabItem* item) const
{
    const QVariant v = item ? item->property("kvrTabVisible") : QVariant();
    return !v.isValid() || v.toBool();
}

void TTabControl::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutPages();
}

bool TTabControl::event(QEvent* e)
{
    // The tab row asks for another height when its style changes.
    if (e->type() == QEvent::LayoutRequest)
        layoutPages();
    return QWidget::event(e);
}

// Wraps again from the pages' own texts, not from the captions in the bar, which may already hold
// breaks for another width. A width of 0 or less turns wrapping off.
void TTabControl::setCaptionWidth(int width, int pointSize)
{
    m_captionWidth = width;
    m_captionPointSize = pointSize;
    if (!m_bar)
        return;
    const QSignalBlocker block(m_bar);
    for (int i = 0; i < m_items.size(); ++i)
        m_bar->setTabText(i, shownCaption(m_items[i]->text()));
    // The row takes the captions' lines.
    layoutPages();
}

// Fills lines word by word. If "Alpha Beta" measures 60 and "Alpha Beta Gamma" 100, a width of 80
// gives "Alpha Beta" and "Gamma". A word wider than the limit stands unbroken on its own line, and
// an empty paragraph stays as an empty line.
QString TTabControl::shownCaption(const QString& text) const
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    if (m_captionWidth <= 0)
        return t;
    QFont f = font();
    if (m_captionPointSize > 0)
        f.setPointSize(m_captionPointSize);
    const QFontMetrics fm(f);
    QStringList zeilen;
    for (const QString& absatz : t.split(u'\n')) {
        QString zeile;
        for (const QString& wort : absatz.split(u' ', Qt::SkipEmptyParts)) {
            const QString laenger = zeile.isEmpty() ? wort : zeile + u' ' + wort;
            if (!zeile.isEmpty() && fm.horizontalAdvance(laenger) > m_captionWidth) {
                zeilen << zeile;
                zeile = wort;
            } else {
                zeile = laenger;
            }
        }
        zeilen << zeile;
    }
    return zeilen.join(u'\n');
}

// Hidden pages get their place as well, so a page already has the right size when it is chosen.
void TTabControl::layoutPages()
{
    int top = 0;
    if (m_bar) {
        const int h = m_bar->sizeHint().height();
        m_bar->setGeometry(0, 0, width(), h);
        top = h;
    }
    for (TTabItem* item : m_items)
        item->setGeometry(0, top, width(), std::max(0, height() - top));
}

void TTabControl::showActive()
{
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setVisible(i == m_active);
}

// ---- drawer ----------------------------------------------------------------------------

TMultiView::TMultiView(QWidget* parent) : QWidget(parent)
{
    // An invisible sibling of the drawer that covers the rest of the parent while the drawer is
    // open, so that a press beside the drawer can be noticed and close it.
    m_catcher = new QWidget(parent);
    m_catcher->setObjectName(QStringLiteral("MultiViewCatcher"));
    m_catcher->hide();
    m_catcher->installEventFilter(this);
    setAutoFillBackground(true);
    hide();
    resize(260, 400);
}

void TMultiView::setMasterButton(QAbstractButton* button)
{
    // Without this a former button would go on opening and closing the drawer. Null leaves the
    // drawer without a button.
    if (m_masterConnection)
        disconnect(m_masterConnection);
    m_master = button;
    if (button)
        m_masterConnection = onUserClick(button, this, [this] {
            if (m_showed)
                hideMaster();
            else
                showMaster();
        });
}

void TMultiView::showMaster()
{
    if (!parentWidget() || m_showed)
        return;
    zeigen(true);
    if (onShown)
        onShown();
}

// Changes what is on screen and nothing more. onShown and onHidden belong to the callers, so
// putting the drawer back does not run them.
void TMultiView::zeigen(bool an)
{
    QWidget* p = parentWidget();
    if (!p || an == m_showed)
        return;
    // Records the opposite step. The test above makes it do nothing if the drawer is already back
    // in that state.
    PutBackOnError::record([drawer = QPointer(this), an] {
        if (drawer)
            drawer->zeigen(!an);
    });
    m_showed = an;
    if (!an) {
        hide();
        m_catcher->hide();
        return;
    }
    m_catcher->setGeometry(p->rect());
    m_catcher->show();
    // The order matters: the catcher goes above the parent's other children, then the drawer above
    // the catcher. The other way round the catcher would take the drawer's own clicks.
    m_catcher->raise();
    setGeometry(0, 0, width(), p->height());
    show();
    raise();
}

bool TMultiView::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_catcher && e->type() == QEvent::MouseButtonPress) {
        hideMaster();
        // The press is used up by closing the drawer and does not reach the catcher itself.
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TMultiView::hideMaster()
{
    if (!m_showed)
        return;
    zeigen(false);
    // The drawer reports itself hidden once it has slid out, after the
    // action that closed it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Asked again because the drawer may have been opened once more before this queued
            // call runs. If the drawer is destroyed first, Qt drops the call.
            if (!m_showed && onHidden)
                onHidden();
        },
        Qt::QueuedConnection);
}

// ---- file chooser ---------------------------------------------------------------------

bool TSaveDialog::Execute()
{
    // A bare name is proposed in the home folder, not wherever the program
    // happened to be started from.
    const QString vorschlag = FileName.isEmpty() || QFileInfo(FileName).isAbsolute()
        ? FileName
        : seams().homeFolder() + u'/' + FileName;
    const std::optional<QString> chosen = dialogs().saveFileName(Title, vorschlag, Filter);
    // When the user cancels, FileName keeps its former value.
    if (!chosen)
        return false;
    FileName = *chosen;
    // Added only to a name without a suffix: "liste" with "csv" becomes "liste.csv", while
    // "liste.txt" stays. DefaultExt is given without its dot.
    if (!DefaultExt.isEmpty() && QFileInfo(FileName).suffix().isEmpty())
        FileName += u'.' + DefaultExt;
    return true;
}

// ---- building screens ---------------------------------------------------------------------

TRectangle* makePanel(QWidget* parent, const char* name, int width, int height)
{
    auto* r = makeControl<TRectangle>(parent, name);
    r->setFillColor(Farbe::Weiss);
    r->setStrokeColor(0xFFB4B4B4);
    r->setStrokeVisible(true);
    r->setCornerRadius(4);
    r->setShadow(true);
    // Sized before it is aligned, because centring works from the present size.
    r->resize(width, height);
    setAlign(r, TAlignLayout::Center);
    return r;
}

TText* makeHeading(QWidget* parent, const char* name, const QString& text, int pointSize)
{
    auto* t = makeControl<TText>(parent, name, text);
    QFont f = t->font();
    f.setPointSize(pointSize);
    f.setBold(true);
    t->setFont(f);
    t->setFontColor(Farbe::Dunkelrot);
    t->setWordWrap(false);
    // Comes last since sizeHint() depends on the text, the font and wrapping being off; measured
    // earlier, the heading could be cut off.
    t->resize(t->sizeHint().width() + 20, t->sizeHint().height() + 8);
    return t;
}
