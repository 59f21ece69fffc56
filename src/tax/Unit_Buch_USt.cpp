#include "tax/Unit_Buch_USt.h"

#include "data/Unit_DataCon.h"
#include "shell/Placeholders.h"

TFrame_Buch_USt* Frame_Buch_USt = nullptr;

TFrame_Buch_USt::TFrame_Buch_USt(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Buch_USt"));
    makeFrameTitle(this, QStringLiteral("Umsatzsteuer / Voranmeldung"));
    auto* knoepfe = makeControl<TLayout>(this, "Layout_Buttons");
    knoepfe->resize(100, 40);
    setMargins(knoepfe, QMargins(16, 0, 16, 0));
    setAlign(knoepfe, TAlignLayout::Top);
    SB_Voranmeld_Formular = makeControl<TSpeedButton>(knoepfe, "SB_Voranmeld_Formular",
                                                      QStringLiteral("Umsatzsteuervoranmeldung"));
    SB_Voranmeld_Formular->resize(220, 36);
    setAlign(SB_Voranmeld_Formular, TAlignLayout::Left);
    SB_USTSteuerbreich = makeControl<TSpeedButton>(knoepfe, "SB_USTSteuerbreich",
                                                   QStringLiteral("Umsatzsteuer nach Steuerbereichen"));
    SB_USTSteuerbreich->resize(260, 36);
    setAlign(SB_USTSteuerbreich, TAlignLayout::Left);
}

void TFrame_Buch_USt::SB_Voranmeld_FormularClick(QObject*)
{
    Form_DataCon->CallSubroutine(10000);
}
