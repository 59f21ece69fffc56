/*
 * Builds what the area menus have in common and prepares data for the screens behind them.
 * buildAreaMenu creates the controls and hands back their pointers; the calling menu keeps them
 * and sets its own change handler. The other functions run when such a handler needs an empty
 * preview or asset bookings completed for reports.
 */
#include "shell/AreaMenu.h"

#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include <QColor>
#include <QTabBar>

AreaMenuParts buildAreaMenu(TFrame* frame, const std::vector<std::pair<const char*, QString>>& tabs)
{
    // The braces set every pointer to null until its control exists.
    AreaMenuParts p{};
    frame->resize(1020, 64);
    p.bottom = makeControl<TRectangle>(frame, "Rec_MenuBot");
    p.bottom->setFillColor(Farbe::Dunkelrot);
    p.bottom->resize(100, 3);
    setAlign(p.bottom, TAlignLayout::Bottom);
    p.back = makeControl<TRectangle>(frame, "Recht_Menu_Back");
    p.back->setFillColor(Farbe::Weiss);
    setAlign(p.back, TAlignLayout::Client);
    p.menu = makeControl<TSpeedButton>(p.back, "SB_Menu", QStringLiteral("Menü"));
    p.menu->resize(96, 60);
    setMargins(p.menu, QMargins(4, 2, 8, 2));
    setAlign(p.menu, TAlignLayout::Left);
    p.tabs = makeControl<TTabControl>(p.back, "TabControl", true);
    p.tabs->resize(800, 60);
    setMargins(p.tabs, QMargins(0, 4, 0, 0));
    setAlign(p.tabs, TAlignLayout::Left);
    p.tabs->setCaptionWidth(146, 10);
    p.tabs->tabBar()->setStyleSheet(areaMenuTabStyle(Farbe::KVRRot));
    // The items keep the order of the list passed in, and callers pick their tabs by position, so
    // a reordered list needs the indexes changed as well.
    for (const auto& [name, caption] : tabs)
        p.items.push_back(p.tabs->addTab(QString::fromLatin1(name), caption));
    return p;
}

// QColor::name() gives "#rrggbb" without alpha, and arg() puts it in all three places marked %1.
QString areaMenuTabStyle(quint32 accent)
{
    // Five tabs fill the 800 of the tab row: 146 + 2 * 5 padding + 2 * 2 margin.
    return QStringLiteral("QTabBar::tab { width: 146px; height: 48px; padding: 2px 5px; margin: 0 2px; "
                          "font-size: 10pt; color: #505050; background: #f4f4f4; border: none; "
                          "border-bottom: 3px solid transparent; }"
                          "QTabBar::tab:selected { background: white; color: %1; border-bottom: 3px solid %1; }"
                          "QTabBar::tab:hover { color: %1; }")
        .arg(QColor::fromRgba(accent).name());
}

void clearReportPreview()
{
    // A report frame not made yet shows nothing.
    if (TFrame_Sys_Drucken_1* f = Frame_Sys_Drucken_1.vorhanden())
        f->emptyPreview();
}

void anlagenbuchungenFuerBerichteErgaenzen()
{
    // Class assignment comes first, then the completion chosen by AnzahlVerBereiche, then the
    // transfers. The assignment outlasts this call: the asset ledger tab assigns again with 2.
    SammelpostenKlassenZuordnen(1);
    if (AnzahlVerBereiche == 5)
        Form_Buch_Berechnung->AnlagenbuchungenIVWZErgaenzen_SKR42();
    else
        Form_Buch_Berechnung->AnlagenbuchungenIVWZErgaenzen();
    Form_Buch_Berechnung->AnlagenbuchungenAbgaengeZugaengeMitUmbuchungenErgaenzen();
}
