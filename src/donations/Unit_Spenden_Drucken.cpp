#include "donations/Unit_Spenden_Drucken.h"

#include "data/Unit_DataCon.h"
#include "shell/Placeholders.h"
#include "shell/Unit_Sys_Meldungen.h"

TFrame_Spenden_Drucken* Frame_Spenden_Drucken = nullptr;

TFrame_Spenden_Drucken::TFrame_Spenden_Drucken(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Spenden_Drucken"));
    makeFrameTitle(this, QStringLiteral("Belege drucken"));
    auto* knoepfe = makeControl<TLayout>(this, "Layout_Buttons");
    knoepfe->resize(100, 40);
    setMargins(knoepfe, QMargins(16, 0, 16, 0));
    setAlign(knoepfe, TAlignLayout::Top);
    SB_Layout_bearbeiten = makeControl<TSpeedButton>(knoepfe, "SB_Layout_bearbeiten", QStringLiteral("Layout bearbeiten"));
    SB_Layout_bearbeiten->resize(180, 36);
    setAlign(SB_Layout_bearbeiten, TAlignLayout::Left);
    SB_Standard_Layout = makeControl<TSpeedButton>(knoepfe, "SB_Standard_Layout", QStringLiteral("Standardlayout"));
    SB_Standard_Layout->resize(180, 36);
    setAlign(SB_Standard_Layout, TAlignLayout::Left);
    connect(SB_Layout_bearbeiten, &QAbstractButton::clicked, this, [this] { SB_Layout_bearbeitenClick(SB_Layout_bearbeiten); });
}

void TFrame_Spenden_Drucken::Bildschirmbereiten() {}

void TFrame_Spenden_Drucken::SB_Layout_bearbeitenClick(QObject*)
{
    RechteckSignalSenden(Frame_Sys_Meldungen->Rect_Layout_bearbeiten, 0.5);
}
