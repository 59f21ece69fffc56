#include "costs/Unit_Kosten_Auswertungen.h"

#include "shell/Placeholders.h"

TFrame_Kosten_Auswertungen* Frame_Kosten_Auswertungen = nullptr;

TFrame_Kosten_Auswertungen::TFrame_Kosten_Auswertungen(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Kosten_Auswertungen"));
    makeFrameTitle(this, QStringLiteral("Auswertungen in der Kostenrechnung"));
    auto* ansicht = makeControl<TLayout>(this, "Layout_Ansicht");
    ansicht->resize(100, 32);
    setMargins(ansicht, QMargins(24, 0, 24, 0));
    setAlign(ansicht, TAlignLayout::Top);
    RB_Brutto = makeControl<TRadioButton>(ansicht, "RB_Brutto", QStringLiteral("Brutto"));
    RB_Brutto->resize(120, 28);
    setAlign(RB_Brutto, TAlignLayout::Left);
    RB_Netto = makeControl<TRadioButton>(ansicht, "RB_Netto", QStringLiteral("Netto"));
    RB_Netto->resize(120, 28);
    setAlign(RB_Netto, TAlignLayout::Left);
    Rect_Print_Back = makeControl<TRectangle>(this, "Rect_Print_Back");
    Rect_Print_Back->setFillColor(0xFFF2F2F2);
    setMargins(Rect_Print_Back, QMargins(16, 8, 16, 16));
    setAlign(Rect_Print_Back, TAlignLayout::Client);
}

void TFrame_Kosten_Auswertungen::SB_KST_BUDGETClick(QObject*) {}
