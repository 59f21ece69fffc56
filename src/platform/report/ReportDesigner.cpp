/*
 * Lets the user edit a report template on a canvas measured in millimetres, beside a form with the
 * selected object's properties. The dialog works on its own copy of the template, and the canvas
 * items reach their object in it through band and index. Dragging an item writes to the object and
 * refills the form; an edit in the form writes to the object and repositions the item. A flag on
 * each side keeps the two paths from setting each other off. Adding or deleting an object rebuilds
 * the scene, and only a successful save hands the template to the report.
 */
#include "platform/report/ReportDesigner.h"

#include "platform/AppError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportExpression.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>
#include <cmath>

namespace report_designer_detail {

constexpr double kLabelHeight = 5.0; // mm: the caption strip above each band
constexpr double kGrid = 0.5;        // mm: positions and sizes snap to it
constexpr double kHandle = 1.6;      // mm: the resize handle

// Rounds to the nearest grid step: 12.3 / 0.5 = 24.6 becomes 25 steps, so 12.5 mm.
double snap(double v)
{
    return std::round(v / kGrid) * kGrid;
}

class ObjectItem;

// The square at an object's lower right corner; dragging it resizes the object.
class ResizeHandle : public QGraphicsRectItem {
public:
    explicit ResizeHandle(ObjectItem* owner);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    ObjectItem* m_owner;
};

// One report object on the canvas. It keeps the band and an index instead of a pointer to the
// object, because the band's vector may move its elements when it grows. Erasing an element shifts
// the indexes behind it, so the scene must be emptied before an object is removed from a band.
class ObjectItem : public QGraphicsItem {
public:
    ObjectItem(ReportDesigner* designer, ReportBand* band, size_t index, QPointF bandOrigin, double bandWidth)
        : m_designer(designer), m_band(band), m_index(index), m_origin(bandOrigin), m_bandWidth(bandWidth)
    {
        // Without ItemSendsGeometryChanges Qt does not report position changes to itemChange, and
        // neither the grid nor the write-back to the object would work.
        setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
        m_handle = new ResizeHandle(this);
        m_handle->setVisible(false);
        syncFromModel();
    }

    ReportObject& object() const { return m_band->objects[m_index]; }
    ReportBand* band() const { return m_band; }
    size_t index() const { return m_index; }

    // At least 1 mm each way, so that a flat line or a tiny object can still be hit with the
    // mouse. The 0.3 mm around it leaves room for pens that draw across the edge.
    QRectF boundingRect() const override
    {
        const ReportObject& o = object();
        return QRectF(0, 0, std::max(o.width, 1.0), std::max(o.height, 1.0)).adjusted(-0.3, -0.3, 0.3, 0.3);
    }

    // Brings item and handle to the place the object's numbers give. Both setPos calls come back
    // through itemChange; m_syncing makes those calls pass without snapping, clamping or writing
    // to the object, so values off the grid survive being shown.
    void syncFromModel()
    {
        m_syncing = true;
        prepareGeometryChange();
        const ReportObject& o = object();
        setPos(m_origin + QPointF(o.left, o.top));
        m_handle->setPos(std::max(o.width, 1.0) - kHandle / 2, std::max(o.height, 1.0) - kHandle / 2);
        m_syncing = false;
        update();
    }

    // The handle is centred on the corner, so half its size is added to get the new extent:
    // dragged to x = 41.5 it gives 41.5 + 0.8 = 42.3, snapped to 42.5 mm. The sync afterwards puts
    // the handle on the snapped corner and, thanks to m_syncing, does not enter here again.
    void resizeFromHandle(QPointF handlePos)
    {
        if (m_syncing)
            return;
        ReportObject& o = object();
        o.width = std::max(kGrid, snap(handlePos.x() + kHandle / 2));
        // A line may have no height, which makes it horizontal; other kinds keep at least one grid
        // step.
        o.height = o.kind == ReportObject::Kind::Line ? std::max(0.0, snap(handlePos.y() + kHandle / 2))
                                                        : std::max(kGrid, snap(handlePos.y() + kHandle / 2));
        syncFromModel();
        m_designer->objectGeometryChanged(this);
    }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const ReportObject& o = object();
        const QRectF r(0, 0, o.width, o.height);
        const ReportStyle& s = o.style;
        switch (o.kind) {
        case ReportObject::Kind::Line: {
            // The pen is at least 0.2 mm wide here, so that a line with a frame width of 0 still
            // shows at that width.
            QPen pen(s.frameColor);
            pen.setWidthF(std::max(s.frameWidth, 0.2));
            p->setPen(pen);
            p->drawLine(QPointF(0, 0), QPointF(o.width, o.height));
            break;
        }
        case ReportObject::Kind::Image:
            if (!o.image.isNull())
                p->drawImage(r, o.image);
            else
                p->fillRect(r, QColor(0xE0, 0xE0, 0xE0));
            break;
        case ReportObject::Kind::Text: {
            if (s.fill.isValid())
                p->fillRect(r, s.fill);
            // A font of P points is P * dpi / 72 units high, and a unit is a millimetre here. For
            // 10 pt at 96 dpi the size set is 10 * 25.4 / 96 = 2.65, which draws 2.65 * 96 / 72 =
            // 3.53 mm high, just what 10 pt measure on paper.
            QFont f(s.fontFamily);
            // Scene units are millimetres: the font is sized in them.
            f.setPointSizeF(std::max(0.5, s.fontSize * 25.4 / std::max(1, p->device()->logicalDpiY())));
            f.setBold(s.bold);
            f.setItalic(s.italic);
            f.setUnderline(s.underline);
            p->setFont(f);
            p->setPen(s.color);
            // Alignments other than right and centre, such as justified text, are shown from the
            // left here.
            int flags = s.wordWrap ? Qt::TextWordWrap : 0;
            flags |= s.align == ReportHAlign::Right ? Qt::AlignRight
                : s.align == ReportHAlign::Center   ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
            flags |= s.valign == ReportVAlign::Bottom ? Qt::AlignBottom
                : s.valign == ReportVAlign::Center    ? Qt::AlignVCenter
                                                      : Qt::AlignTop;
            // Text longer than its box is cut at the edge. The clip is lifted again before the
            // frame is drawn, as half of each frame line lies outside the box.
            p->save();
            p->setClipRect(r);
            p->drawText(r.adjusted(0.5, 0.25, -0.5, -0.25), flags, o.text);
            p->restore();
            if (s.hasFrame()) {
                QPen pen(s.frameColor);
                pen.setWidthF(s.frameWidth);
                p->setPen(pen);
                if (s.frameTop)
                    p->drawLine(r.topLeft(), r.topRight());
                if (s.frameBottom)
                    p->drawLine(r.bottomLeft(), r.bottomRight());
                if (s.frameLeft)
                    p->drawLine(r.topLeft(), r.bottomLeft());
                if (s.frameRight)
                    p->drawLine(r.topRight(), r.bottomRight());
            }
            break;
        }
        }
        // A cosmetic pen keeps its width in pixels at every zoom, where an ordinary one would
        // count in millimetres. The outline is drawn last, so it stays visible over fills and
        // pictures.
        QPen outline(isSelected() ? QColor(0x20, 0x60, 0xD0) : QColor(0xA0, 0xA0, 0xA0));
        outline.setCosmetic(true);
        outline.setStyle(isSelected() ? Qt::SolidLine : Qt::DotLine);
        p->setPen(outline);
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(0, 0, std::max(o.width, 1.0), std::max(o.height, 1.0)));
    }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override
    {
        // Before a move Qt asks with the proposed position, and the value returned here takes its
        // place.
        if (change == ItemPositionChange && !m_syncing) {
            // Within its band and on the grid.
            const ReportObject& o = object();
            QPointF rel = value.toPointF() - m_origin;
            // The limits are kept from going below 0 because std::clamp needs its lower bound not
            // above the upper one; an object wider than its band therefore stays at the left edge.
            // In a band of 190 mm an object 50 mm wide stops at 140. Clamping comes after
            // snapping, so at a limit the position may lie off the grid.
            const double maxX = std::max(0.0, m_bandWidth - o.width);
            const double maxY = std::max(0.0, m_band->height - o.height);
            rel.setX(std::clamp(snap(rel.x()), 0.0, maxX));
            rel.setY(std::clamp(snap(rel.y()), 0.0, maxY));
            return m_origin + rel;
        }
        // By now pos() is the snapped and clamped position, so the object gets just what the
        // canvas shows, relative to its band.
        if (change == ItemPositionHasChanged && !m_syncing) {
            ReportObject& o = object();
            const QPointF rel = pos() - m_origin;
            o.left = rel.x();
            o.top = rel.y();
            m_designer->objectGeometryChanged(this);
        }
        if (change == ItemSelectedHasChanged)
            m_handle->setVisible(value.toBool());
        return QGraphicsItem::itemChange(change, value);
    }

private:
    ReportDesigner* m_designer;
    ReportBand* m_band;
    size_t m_index;
    QPointF m_origin;
    double m_bandWidth;
    ResizeHandle* m_handle = nullptr;
    bool m_syncing = false;
};

ResizeHandle::ResizeHandle(ObjectItem* owner) : QGraphicsRectItem(0, 0, kHandle, kHandle, owner), m_owner(owner)
{
    setBrush(QColor(0x20, 0x60, 0xD0));
    QPen pen(Qt::white);
    pen.setCosmetic(true);
    setPen(pen);
    setFlags(ItemIsMovable | ItemSendsGeometryChanges);
    setCursor(Qt::SizeFDiagCursor);
}

QVariant ResizeHandle::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // The handle is a child of the object's item, so the value is in that item's coordinates, and
    // moving the whole object does not come through here.
    if (change == ItemPositionHasChanged)
        m_owner->resizeFromHandle(value.toPointF());
    return QGraphicsRectItem::itemChange(change, value);
}

// Finds the owner of the band by address, so `band` must be the very element inside `page`; a copy
// would get the bare caption without dataset or group field.
QString bandTitle(const ReportBand& band, const ReportPage& page)
{
    QString title = reportBandCaption(band.type);
    for (const ReportDataSection& s : page.sections) {
        if (&s.data == &band)
            return title + QStringLiteral(": ") + s.dataset;
        for (const ReportGroup& g : s.groups)
            if ((g.header && &*g.header == &band) || (g.footer && &*g.footer == &band))
                return title + QStringLiteral(": ") + g.by;
    }
    return title;
}

} // namespace report_designer_detail

using report_designer_detail::ObjectItem;

ReportDesigner::ReportDesigner(Report& report, QWidget* parent)
    : QDialog(parent), m_report(report), m_template(report.reportTemplate()), m_fileName(report.fileName())
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setModal(true);
    setWindowTitle(QStringLiteral("Berichtsvorlage bearbeiten – %1")
                       .arg(m_fileName.isEmpty() ? QStringLiteral("neue Vorlage") : QFileInfo(m_fileName).fileName()));
    resize(1100, 760);
    // showPage and addTextObject need a page to work on, and a report whose file could not be read
    // has none.
    if (m_template.pages.empty())
        m_template.pages.emplace_back();

    auto* top = new QHBoxLayout;
    m_pages = new QComboBox;
    m_pages->setObjectName(QStringLiteral("Combo_Seite"));
    for (size_t i = 0; i < m_template.pages.size(); ++i)
        m_pages->addItem(QStringLiteral("Seite %1").arg(i + 1));
    m_pages->setVisible(m_template.pages.size() > 1);
    m_add = new QPushButton(QStringLiteral("Text hinzufügen"));
    m_add->setObjectName(QStringLiteral("Btn_Text_hinzufuegen"));
    m_delete = new QPushButton(QStringLiteral("Objekt löschen"));
    m_delete->setObjectName(QStringLiteral("Btn_Objekt_loeschen"));
    m_save = new QPushButton(QStringLiteral("Speichern"));
    m_save->setObjectName(QStringLiteral("Btn_Speichern"));
    m_close = new QPushButton(QStringLiteral("Schließen"));
    m_close->setObjectName(QStringLiteral("Btn_Schliessen"));
    top->addWidget(m_pages);
    top->addWidget(m_add);
    top->addWidget(m_delete);
    top->addStretch(1);
    top->addWidget(m_save);
    top->addWidget(m_close);

    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene);
    m_view->setObjectName(QStringLiteral("View_Layout"));
    m_view->setBackgroundBrush(QColor(0xF5, 0xF5, 0xF5));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setDragMode(QGraphicsView::NoDrag);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* props = new QFormLayout;
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("Edit_Name"));
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("Edit_Inhalt"));
    m_text->setPlaceholderText(QStringLiteral("Text oder Feld, z. B. [Vereinsdaten.vereinsname]"));
    m_text->setMaximumHeight(120);
    m_format = new QLineEdit;
    m_format->setObjectName(QStringLiteral("Edit_Format"));
    m_format->setPlaceholderText(QStringLiteral("#,##0.00 oder dd.mm.yyyy"));
    m_condition = new QLineEdit;
    m_condition->setObjectName(QStringLiteral("Edit_Bedingung"));
    m_condition->setPlaceholderText(QStringLiteral("leer: immer, z. B. Spenden.art=Sachzuwendung"));
    auto spin = [](const char* name, double max) {
        auto* s = new QDoubleSpinBox;
        s->setObjectName(QLatin1String(name));
        s->setDecimals(1);
        s->setSingleStep(0.5);
        s->setRange(0, max);
        s->setSuffix(QStringLiteral(" mm"));
        return s;
    };
    m_left = spin("Spin_Links", 420);
    m_top = spin("Spin_Oben", 420);
    m_width = spin("Spin_Breite", 420);
    m_height = spin("Spin_Hoehe", 420);
    m_fontSize = new QDoubleSpinBox;
    m_fontSize->setObjectName(QStringLiteral("Spin_Schriftgroesse"));
    m_fontSize->setRange(1, 200);
    m_fontSize->setDecimals(1);
    m_fontSize->setSuffix(QStringLiteral(" pt"));
    m_bold = new QCheckBox(QStringLiteral("fett"));
    m_bold->setObjectName(QStringLiteral("Check_Fett"));
    m_align = new QComboBox;
    m_align->setObjectName(QStringLiteral("Combo_Ausrichtung"));
    // The order must follow the values of ReportHAlign, since the index is cast to that type and
    // back.
    m_align->addItems({QStringLiteral("links"), QStringLiteral("zentriert"), QStringLiteral("rechts"),
                       QStringLiteral("Blocksatz")});
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("Text_Status"));
    m_status->setWordWrap(true);
    props->addRow(QStringLiteral("Name"), m_name);
    props->addRow(QStringLiteral("Inhalt"), m_text);
    props->addRow(QStringLiteral("Format"), m_format);
    props->addRow(QStringLiteral("Drucken wenn"), m_condition);
    props->addRow(QStringLiteral("Links"), m_left);
    props->addRow(QStringLiteral("Oben"), m_top);
    props->addRow(QStringLiteral("Breite"), m_width);
    props->addRow(QStringLiteral("Höhe"), m_height);
    props->addRow(QStringLiteral("Schriftgröße"), m_fontSize);
    props->addRow(QString(), m_bold);
    props->addRow(QStringLiteral("Ausrichtung"), m_align);
    props->addRow(m_status);
    auto* propsBox = new QWidget;
    propsBox->setLayout(props);
    propsBox->setFixedWidth(320);

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_view, 1);
    middle->addWidget(propsBox);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(middle, 1);

    // Connected only after the page list is filled and all fields exist, because the slots reach
    // into nearly every widget. That is also why the first page is shown by an explicit call
    // below.
    connect(m_pages, &QComboBox::currentIndexChanged, this, [this](int i) { showPage(i); });
    connect(m_add, &QPushButton::clicked, this, [this] { addTextObject(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteSelectedObject(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_close, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] { selectionChanged(); });
    connect(m_name, &QLineEdit::editingFinished, this, [this] { applyProperties(); });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { applyProperties(); });
    connect(m_format, &QLineEdit::textChanged, this, [this] { applyProperties(); });
    connect(m_condition, &QLineEdit::editingFinished, this, [this] { applyProperties(); });
    for (QDoubleSpinBox* s : {m_left, m_top, m_width, m_height, m_fontSize})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { applyProperties(); });
    connect(m_bold, &QCheckBox::toggled, this, [this] { applyProperties(); });
    connect(m_align, &QComboBox::currentIndexChanged, this, [this] { applyProperties(); });

    showPage(0);
}

// The scene is a child of the dialog and would otherwise be deleted in the base class's
// destructor, when m_template is already gone.
ReportDesigner::~ReportDesigner()
{
    // The items refer to the template: they go first.
    m_scene->clear();
}

void ReportDesigner::showPage(int index)
{
    if (index < 0 || index >= static_cast<int>(m_template.pages.size()))
        return;
    m_pageIndex = index;
    rebuildScene();
}

// Draws the current page anew, its bands one below the other. The former items are destroyed, so a
// caller must not keep an ObjectItem pointer across this call, and the selection is lost.
void ReportDesigner::rebuildScene()
{
    using namespace report_designer_detail;
    // Signals are held back so that removing a selected item does not run selectionChanged in the
    // middle of the clearing; it is called once at the end instead.
    m_scene->blockSignals(true);
    m_scene->clear();
    m_scene->blockSignals(false);
    ReportPage& page = m_template.pages[static_cast<size_t>(m_pageIndex)];
    const double width = page.contentWidth();
    double y = 0;
    QFont captionFont(QStringLiteral("Lato"));
    // 9 pt expressed in scene millimetres, as for the objects' texts: about 3.2 mm, which fits the
    // 5 mm strip.
    captionFont.setPointSizeF(9 * 25.4 / std::max(1, m_view->logicalDpiY()));
    for (ReportBand* band : page.bands()) {
        auto* caption = m_scene->addRect(QRectF(0, y, width, kLabelHeight), Qt::NoPen, QColor(0xDD, 0xE6, 0xF0));
        caption->setZValue(-2);
        auto* label = m_scene->addSimpleText(bandTitle(*band, page), captionFont);
        label->setPos(1, y + 0.8);
        label->setZValue(-1);
        // From here y is the top of the band itself and the origin for its objects' positions. A
        // first band of 20 mm has its caption at 0 to 5 and its area at 5 to 25; with the gap of 2
        // mm the next caption starts at 27.
        y += kLabelHeight;
        auto* area = m_scene->addRect(QRectF(0, y, width, band->height), QPen(QColor(0xC8, 0xC8, 0xC8), 0),
                                      Qt::white);
        // The areas lie below the captions' texts (-1) and the objects (0), so they cover neither.
        area->setZValue(-2);
        for (size_t i = 0; i < band->objects.size(); ++i)
            m_scene->addItem(new ObjectItem(this, band, i, QPointF(0, y), width));
        y += band->height + 2;
    }
    m_scene->setSceneRect(QRectF(-5, -5, width + 10, y + 10));
    fitWidth();
    selectionChanged();
}

void ReportDesigner::fitWidth()
{
    // The page's width fills the view; never smaller than the paper on screen.
    const double available = std::max(100, m_view->viewport()->width() - 24);
    // The larger scale wins. With a scene 200 mm wide and 676 pixels available, filling gives 3.38
    // pixels per mm, but at 96 dpi true size needs 96 / 25.4 = 3.78; that one is used and the view
    // scrolls sideways.
    const double scale = std::max(logicalDpiX() / 25.4, available / m_scene->sceneRect().width());
    m_view->setTransform(QTransform::fromScale(scale, scale));
}

void ReportDesigner::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    fitWidth();
}

// Captions and band areas are plain Qt items, so the cast picks out the objects. If several are
// selected, the first one Qt lists stands for the selection.
ObjectItem* ReportDesigner::selectedItem() const
{
    const auto items = m_scene->selectedItems();
    for (QGraphicsItem* i : items)
        if (auto* oi = dynamic_cast<ObjectItem*>(i))
            return oi;
    return nullptr;
}

ReportObject* ReportDesigner::selectedObject()
{
    ObjectItem* item = selectedItem();
    return item ? &item->object() : nullptr;
}

// Selects the first object of this name, case ignored, in the order of pages and bands, and turns
// to its page if needed. False means that no item was selected by the search.
bool ReportDesigner::selectObject(const QString& name)
{
    for (size_t p = 0; p < m_template.pages.size(); ++p) {
        for (ReportBand* band : m_template.pages[p].bands()) {
            for (size_t i = 0; i < band->objects.size(); ++i) {
                if (band->objects[i].name.compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                if (static_cast<int>(p) != m_pageIndex) {
                    m_pages->setCurrentIndex(static_cast<int>(p));
                    showPage(static_cast<int>(p));
                }
                m_scene->clearSelection();
                // The match is by band and index, not by name, so that the item belongs to exactly
                // the object found above.
                for (QGraphicsItem* item : m_scene->items()) {
                    auto* oi = dynamic_cast<ObjectItem*>(item);
                    if (oi && oi->band() == band && oi->index() == i) {
                        oi->setSelected(true);
                        m_view->ensureVisible(oi);
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// Enables the fields as a whole first; fillProperties then switches off those that only a text
// object has. In the reverse order a line or picture would offer text fields.
void ReportDesigner::selectionChanged()
{
    const bool any = selectedItem() != nullptr;
    m_delete->setEnabled(any);
    for (QWidget* w : std::initializer_list<QWidget*>{m_name, m_text, m_format, m_condition, m_left, m_top, m_width,
                                                      m_height, m_fontSize, m_bold, m_align})
        w->setEnabled(any);
    fillProperties();
}

// Copies the selected object into the form, or neutral values when nothing is selected. Each
// setter can fire a change signal, and m_filling stops applyProperties from writing a half-filled
// form back into the object.
void ReportDesigner::fillProperties()
{
    m_filling = true;
    const ReportObject* o = selectedObject();
    const bool isText = o && o->kind == ReportObject::Kind::Text;
    m_name->setText(o ? o->name : QString());
    // setPlainText puts the cursor back to the start and drops the undo history, so an unchanged
    // text is left alone.
    if (m_text->toPlainText() != (isText ? o->text : QString()))
        m_text->setPlainText(isText ? o->text : QString());
    m_text->setEnabled(isText);
    m_format->setText(isText ? o->format : QString());
    m_format->setEnabled(isText);
    m_condition->setText(o ? o->visibleIf : QString());
    m_left->setValue(o ? o->left : 0);
    m_top->setValue(o ? o->top : 0);
    m_width->setValue(o ? o->width : 0);
    m_height->setValue(o ? o->height : 0);
    m_fontSize->setValue(o ? o->style.fontSize : 10);
    m_fontSize->setEnabled(isText);
    m_bold->setChecked(o && o->style.bold);
    m_bold->setEnabled(isText);
    m_align->setCurrentIndex(o ? static_cast<int>(o->style.align) : 0);
    m_align->setEnabled(isText);
    m_filling = false;
}

// Writes the whole form to the object whichever field changed. It relies on the form showing the
// selected object, which selectionChanged and objectGeometryChanged see to.
void ReportDesigner::applyProperties()
{
    if (m_filling)
        return;
    ObjectItem* item = selectedItem();
    if (!item)
        return;
    ReportObject& o = item->object();
    const QString newName = m_name->text().trimmed();
    if (newName != o.name) {
        // An empty name is accepted without a search, and finding the object itself is no clash.
        // If another object bears the name, this one keeps its old name.
        ReportObject* other = newName.isEmpty() ? nullptr : m_template.findObject(newName);
        if (other && other != &o)
            m_status->setText(QStringLiteral("Der Name „%1“ ist schon vergeben.").arg(newName));
        else
            o.name = newName;
    }
    const QString bedingung = m_condition->text().trimmed();
    if (bedingung != o.visibleIf) {
        ReportCondition c;
        QString err;
        // A condition that does not parse is not stored; the object keeps its former one. An empty
        // condition is valid and removes the test.
        if (bedingung.isEmpty() || parseReportCondition(bedingung, c, err))
            o.visibleIf = bedingung;
        else
            m_status->setText(err);
    }
    // Lines and pictures show empty or disabled text fields, so these values are taken over for
    // text objects only.
    if (o.kind == ReportObject::Kind::Text) {
        o.text = m_text->toPlainText();
        o.format = m_format->text();
        o.style.fontSize = m_fontSize->value();
        o.style.bold = m_bold->isChecked();
        o.style.align = static_cast<ReportHAlign>(std::max(0, m_align->currentIndex()));
    }
    o.left = m_left->value();
    o.top = m_top->value();
    o.width = m_width->value();
    o.height = m_height->value();
    item->syncFromModel();
    markModified();
}

// Called by an item after the user has moved or resized it. The form follows only if it shows that
// object; the template counts as changed either way.
void ReportDesigner::objectGeometryChanged(ObjectItem* item)
{
    if (item == selectedItem())
        fillProperties();
    markModified();
}

void ReportDesigner::markModified()
{
    m_modified = true;
    // Texts are checked as the user types, so that a mistake shows at once.
    m_status->clear();
    const ReportObject* o = selectedObject();
    if (o && o->kind == ReportObject::Kind::Text) {
        std::vector<ReportSegment> segs;
        QString err;
        if (!parseReportText(o->text, segs, err))
            m_status->setText(err);
    }
}

// The new text goes into the band of the selected object, else into the page's first band. A page
// without bands gets a report title 30 mm high to hold it.
void ReportDesigner::addTextObject()
{
    ReportPage& page = m_template.pages[static_cast<size_t>(m_pageIndex)];
    ReportBand* band = nullptr;
    if (ObjectItem* item = selectedItem())
        band = item->band();
    if (!band) {
        const auto bands = page.bands();
        if (!bands.empty()) {
            band = bands.front();
        } else {
            page.reportTitle = ReportBand();
            page.reportTitle->type = ReportBandType::ReportTitle;
            page.reportTitle->height = 30;
            band = &*page.reportTitle;
        }
    }
    // Takes the lowest free number: with Text1 and Text3 in the template the new object is Text2.
    // The name must be unique, as the object is found again by it below.
    int n = 1;
    while (m_template.findObject(QStringLiteral("Text%1").arg(n)))
        ++n;
    ReportObject o;
    o.kind = ReportObject::Kind::Text;
    o.name = QStringLiteral("Text%1").arg(n);
    o.text = QStringLiteral("Text");
    o.width = std::min(50.0, page.contentWidth());
    // 6 mm high where the band has room, else as high as the band, but at least 1 mm: a band of 4
    // mm gives 4, one of 0.5 mm gives 1.
    o.height = band->height >= 6.0 ? 6.0 : std::max(band->height, 1.0);
    // Appending leaves the indexes of the existing items right, so the scene can stay until
    // rebuildScene. That call destroys the items, which is why the new object is then selected by
    // name.
    band->objects.push_back(o);
    rebuildScene();
    selectObject(o.name);
    markModified();
}

void ReportDesigner::deleteSelectedObject()
{
    ObjectItem* item = selectedItem();
    if (!item)
        return;
    // Band and index are read first because clearing the scene deletes the item. The clearing
    // comes before the erase, so that no item is left with an index past the end or on its
    // neighbour.
    ReportBand* band = item->band();
    const size_t index = item->index();
    m_scene->blockSignals(true);
    m_scene->clear();
    m_scene->blockSignals(false);
    band->objects.erase(band->objects.begin() + static_cast<std::ptrdiff_t>(index));
    rebuildScene();
    markModified();
}

// Returns true only when the file is written and the report has the template. A cancelled file
// dialog or an AppError gives false and leaves m_modified as it was, which reject relies on to
// keep the dialog open.
bool ReportDesigner::save()
{
    QString target = m_fileName;
    if (target.isEmpty()) {
        const auto chosen = dialogs().saveFileName(QStringLiteral("Berichtsvorlage speichern"), QString(),
                                                   QStringLiteral("Berichtsvorlagen (*.fr3)"));
        if (!chosen)
            return false;
        // The suffix is added only where there is none: "bericht" becomes "bericht.fr3", while
        // "bericht.xml" stays.
        target = *chosen;
        if (QFileInfo(target).suffix().isEmpty())
            target += QStringLiteral(".fr3");
    }
    try {
        // Checked exactly as loading checks it, so that a saved template always loads again.
        const QByteArray xml = writeReportTemplate(m_template);
        // The order matters: the text is read back before the file is touched, and the report gets
        // the template only after the file is written. An AppError at either step leaves the
        // report with its former template.
        ReportTemplate checked = readReportTemplate(xml, QFileInfo(target).fileName(), QFileInfo(target).absolutePath());
        ReportExport::writeFileWhole(target, xml);
        m_report.setTemplate(std::move(checked));
        m_fileName = target;
    } catch (const AppError& e) {
        messages().showMessage(e.text());
        return false;
    }
    // Stays set for the life of the dialog, so designReport still reports a save when later
    // changes are discarded.
    m_saved = true;
    m_modified = false;
    m_status->setText(QStringLiteral("Gespeichert."));
    return true;
}

// Qt sends Escape and the window's close button here as well, so the question cannot be passed by.
// Cancel, or Yes followed by a save that fails or is cancelled, keeps the dialog open; No drops
// only the dialog's copy of the template.
void ReportDesigner::reject()
{
    if (m_modified) {
        const auto answer = messages().ask(
            QStringLiteral("Die Änderungen an der Berichtsvorlage sind noch nicht gespeichert. Sollen sie gespeichert "
                           "werden?"),
            MessageService::Kind::Question,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Yes && !save())
            return;
    }
    QDialog::reject();
}
