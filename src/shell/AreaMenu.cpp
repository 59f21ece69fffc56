#include "shell/AreaMenu.h"

#include <QTabBar>

AreaMenuParts buildAreaMenu(TFrame* frame, const std::vector<std::pair<const char*, QString>>& tabs)
{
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
    for (const auto& [name, caption] : tabs)
        p.items.push_back(p.tabs->addTab(QString::fromLatin1(name), caption));
    return p;
}

void clearReportPreview()
{
    // The report frame empties its preview by loading the empty template
    // Reports/Empty.fr3; it has no call for that yet, and no report it
    // could show.
}
