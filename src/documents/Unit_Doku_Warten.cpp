/*
 * Shows the progress overlay for long document work, one at a time, held in a single pointer that
 * all the free functions share. A caller opens it with WartenAnzeigen, adds rows, sets the range
 * of a bar before moving it, and ends with WartenSchliessen; the text, row and bar functions do
 * nothing to the display when no overlay exists. The work runs in the same thread as the window,
 * so these functions also handle pending events, which lets the bars repaint and the cancel button
 * react. The button only sets a flag, and the working loop has to ask for it with
 * WartenAbgebrochen.
 */
#include "documents/Unit_Doku_Warten.h"

#include "data/Unit_DataCon.h"
#include "documents/Unit_Doku_Utils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <cmath>

namespace doku_warten_detail {

// A QPointer, because the frame is a child of its owner and may be deleted with it; the pointer
// then reads null instead of dangling.
QPointer<TFrame_Doku_Warten>& aktuell()
{
    static QPointer<TFrame_Doku_Warten> f;
    return f;
}

void ereignisse()
{
    QCoreApplication::processEvents();
}

int skaliert(float wert)
{
    // QProgressBar counts in whole numbers, so values are multiplied by Skala and rounded; 0.5
    // becomes half of Skala and keeps its fraction.
    return static_cast<int>(std::lround(static_cast<double>(wert) * TFrame_Doku_Warten::Skala));
}

// Column 0 shows a tick box that is ticked while the cell reads "True".
class HakenDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // The text is cleared before the cell is drawn, or the word "True" would show behind the
        // box. Background and selection are still painted by the style.
        o.text.clear();
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        QStyleOptionButton box;
        // The box keeps 3 pixels free above and below and is at most 16 wide: a row 30 high gives
        // 16, a row 18 high gives 12.
        const int kante = std::min(option.rect.height() - 6, 16);
        box.rect = QRect(option.rect.center().x() - kante / 2, option.rect.center().y() - kante / 2, kante, kante);
        box.state = QStyle::State_Enabled
            | (index.data().toString() == QLatin1String("True") ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, w);
    }
};

} // namespace doku_warten_detail

TFrame_Doku_Warten::TFrame_Doku_Warten(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Doku_Warten"));
    RectangleClient = makeControl<TRectangle>(this, "RectangleClient");
    RectangleClient->setFillColor(0x80000000);
    setAlign(RectangleClient, TAlignLayout::Client);

    RectangleDialog = makePanel(this, "RectangleDialog", 620, 420);
    RectangleDialog->setCornerRadius(8);
    GroupBox1 = makeControl<TGroupBox>(RectangleDialog, "GroupBox1", QStringLiteral("Info"));
    GroupBox1->setGeometry(20, 16, 580, 270);
    StringGrid1 = makeControl<TStringGrid>(GroupBox1, "StringGrid1", 3);
    StringGrid1->setGeometry(10, 24, 560, 236);
    StringGrid1->setHorizontalHeaderLabels({QString(), QStringLiteral("Datei"), QString()});
    StringGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #BB3B3B; color: white; border: none; }"));
    StringGrid1->setColumnWidth(0, 32);
    StringGrid1->horizontalHeader()->setStretchLastSection(false);
    StringGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The hidden column carries the file name that ZwischengespeicherteDateienHochladen reads
    // back, while column 1 shows the text for the user.
    StringGrid1->setColumnHidden(2, true);
    StringGrid1->verticalHeader()->hide();
    // The view does not take ownership of a delegate, so the grid is made its parent and deletes
    // it.
    StringGrid1->setItemDelegateForColumn(0, new doku_warten_detail::HakenDelegate(StringGrid1));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    ProgressBarDetail = new QProgressBar(RectangleDialog);
    ProgressBarDetail->setObjectName(QStringLiteral("ProgressBarDetail"));
    ProgressBarDetail->setGeometry(20, 300, 580, 18);
    ProgressBarDetail->setTextVisible(false);
    ProgressBarGesamt = new QProgressBar(RectangleDialog);
    ProgressBarGesamt->setObjectName(QStringLiteral("ProgressBarGesamt"));
    ProgressBarGesamt->setGeometry(20, 328, 580, 18);
    ProgressBarGesamt->setTextVisible(false);
    for (QProgressBar* b : {ProgressBarDetail, ProgressBarGesamt}) {
        b->setRange(0, Skala);
        b->setValue(0);
    }
    CornerButtonAbbrechen = makeControl<TCornerButton>(RectangleDialog, "CornerButtonAbbrechen",
                                                       QStringLiteral("Abbrechen"));
    CornerButtonAbbrechen->setGeometry(440, 362, 160, 40);
    connect(CornerButtonAbbrechen, &QAbstractButton::clicked, this,
            [this] { CornerButtonAbbrechenClick(CornerButtonAbbrechen); });
}

// While the dialog is still a child of this frame, Qt deletes it with the frame; only a dialog
// moved elsewhere needs the delete here.
TFrame_Doku_Warten::~TFrame_Doku_Warten()
{
    // The dialog may live in the main window's overlay by now.
    if (RectangleDialog && RectangleDialog->parentWidget() != this)
        delete RectangleDialog;
}

// Leaves exactly one row, row 0, even for an empty text. Rows added later therefore start at 1.
void TFrame_Doku_Warten::SetText(const QString& aText)
{
    Form_DataCon->ClearGrid(StringGrid1);
    StringGrid1->setRowCount(0);
    AddText(aText, QString());
}

void TFrame_Doku_Warten::AddText(const QString& aText, const QString& aText1)
{
    const int zeile = StringGrid1->rowCount();
    StringGrid1->setRowCount(zeile + 1);
    StringGrid1->setCells(1, zeile, aText);
    if (!aText1.isEmpty())
        StringGrid1->setCells(2, zeile, aText1);
}

// The bar keeps its value when that fits the new range and is reset otherwise.
void TFrame_Doku_Warten::SetMinMaxDetail(float aMin, float aMax)
{
    ProgressBarDetail->setRange(doku_warten_detail::skaliert(aMin), doku_warten_detail::skaliert(aMax));
}

void TFrame_Doku_Warten::SetMinMaxGesamt(float aMin, float aMax)
{
    ProgressBarGesamt->setRange(doku_warten_detail::skaliert(aMin), doku_warten_detail::skaliert(aMax));
}

void TFrame_Doku_Warten::SetProgressDetail(float aValue)
{
    ProgressBarDetail->setValue(doku_warten_detail::skaliert(aValue));
}

// QProgressBar ignores a value outside its range, so the range has to be set first.
void TFrame_Doku_Warten::SetProgressGesamt(float aValue)
{
    ProgressBarGesamt->setValue(doku_warten_detail::skaliert(aValue));
}

void TFrame_Doku_Warten::IncProgressDetail()
{
    // Held at the maximum because a value beyond it would be ignored: with a range up to 2.5
    // units, a step from 2 would stay at 2 instead of filling the bar.
    ProgressBarDetail->setValue(std::min(ProgressBarDetail->value() + Skala, ProgressBarDetail->maximum()));
}

void TFrame_Doku_Warten::IncProgressGesamt()
{
    ProgressBarGesamt->setValue(std::min(ProgressBarGesamt->value() + Skala, ProgressBarGesamt->maximum()));
}

void TFrame_Doku_Warten::CornerButtonAbbrechenClick(QObject*)
{
    m_Abbrechen = true;
}

// ---- routines of the unit

TFrame_Doku_Warten* WartenAktuell()
{
    return doku_warten_detail::aktuell().data();
}

void WartenAnzeigen(bool gesamtAnzeigen, QWidget* owner, QWidget* wiederAnzeigen, bool abbrechenAnzeigen)
{
    auto& f = doku_warten_detail::aktuell();
    // An overlay still open is replaced, not stacked. Deleting it also clears the pointer, and
    // deleting null does nothing.
    delete f.data();
    f = new TFrame_Doku_Warten(owner);
    f->m_PreviousRectangle = wiederAnzeigen;
    f->SetText(QString());
    f->m_Abbrechen = false;
    f->ProgressBarGesamt->setVisible(gesamtAnzeigen);
    f->CornerButtonAbbrechen->setVisible(abbrechenAnzeigen);
    FrameEinblenden(f.data());
    // Asked again in case the frame went away while it was being shown.
    if (f)
        RechteckSignalSenden(f->RectangleDialog, 0.5);
}

void WartenSchliessen()
{
    auto& f = doku_warten_detail::aktuell();
    if (f) {
        TFrame_Doku_Warten* frame = f.data();
        // Cleared before the dialog is hidden, so that code running during the steps below finds
        // no overlay and cannot use or close this one again. The frame is deleted last, since its
        // dialog and m_PreviousRectangle are still needed.
        f = nullptr;
        frame->RectangleDialog->hide();
        FrameAusblenden(frame);
        RechteckSignalSenden(frame->m_PreviousRectangle, 0.5);
        delete frame;
    }
    doku_warten_detail::ereignisse();
}

bool WartenSichtbar()
{
    // Its own flag: the frame lies in a hidden screen while its dialog
    // is shown in the main window's overlay.
    const auto& f = doku_warten_detail::aktuell();
    return f && !f->isHidden();
}

void WartenText(const QString& text)
{
    if (auto* f = WartenAktuell())
        f->SetText(text);
    doku_warten_detail::ereignisse();
}

void WartenZeile(const QString& text, const QString& text1)
{
    if (auto* f = WartenAktuell())
        f->AddText(text, text1);
    doku_warten_detail::ereignisse();
}

void WartenDetailBereich(float min, float max)
{
    if (auto* f = WartenAktuell())
        f->SetMinMaxDetail(min, max);
    doku_warten_detail::ereignisse();
}

void WartenDetailWeiter()
{
    if (auto* f = WartenAktuell())
        f->IncProgressDetail();
    doku_warten_detail::ereignisse();
}

void WartenGesamtBereich(float min, float max)
{
    if (auto* f = WartenAktuell())
        f->SetMinMaxGesamt(min, max);
    doku_warten_detail::ereignisse();
}

void WartenGesamtSetzen(float wert)
{
    if (auto* f = WartenAktuell())
        f->SetProgressGesamt(wert);
    doku_warten_detail::ereignisse();
}

void WartenGesamtWeiter()
{
    if (auto* f = WartenAktuell())
        f->IncProgressGesamt();
    doku_warten_detail::ereignisse();
}

bool WartenAbgebrochen()
{
    auto* f = WartenAktuell();
    // The flag is read before events are handled, since the overlay may be deleted during them and
    // f must not be touched afterwards. A click handled by this very call is therefore reported by
    // the next one.
    const bool abgebrochen = f && f->m_Abbrechen;
    doku_warten_detail::ereignisse();
    return abgebrochen;
}

// Handles no events itself, so the tick shows with the next call that does. The row is scrolled
// into view only if its text cell exists.
void WartenHaken(int zeile)
{
    if (auto* f = WartenAktuell()) {
        f->StringGrid1->setCells(0, zeile, QStringLiteral("True"));
        if (auto* zelle = f->StringGrid1->item(zeile, 1))
            f->StringGrid1->scrollToItem(zelle);
    }
}
