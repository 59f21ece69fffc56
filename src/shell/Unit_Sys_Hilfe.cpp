/*
 * Builds the help page in one pass, inside the constructor: a column of buttons at the right edge
 * and a tab control beside it. One helper makes each topic page with its heading, and the pointers
 * go into public members, so code elsewhere can pick a page or attach to a button.
 */
#include "shell/Unit_Sys_Hilfe.h"

#include "shell/Placeholders.h"

TFrame_Sys_Hilfe* Frame_Sys_Hilfe = nullptr;

namespace sys_hilfe_detail {

// Returns the new page so that the caller can keep it; the heading is created as a child of the
// page, not of the tab control.
TTabItem* seite(TTabControl* tc, const char* name, const QString& ueberschrift)
{
    TTabItem* ti = tc->addTab(QString::fromLatin1(name));
    TText* h = makeHeading(ti, "Text_Ueberschrift", ueberschrift, 16);
    h->resize(600, 40);
    setMargins(h, QMargins(24, 16, 24, 0));
    setAlign(h, TAlignLayout::Top);
    return ti;
}

} // namespace sys_hilfe_detail

TFrame_Sys_Hilfe::TFrame_Sys_Hilfe(QWidget* parent) : TFrame(parent)
{
    using sys_hilfe_detail::seite;
    setObjectName(QStringLiteral("Frame_Sys_Hilfe"));
    // Parent of both the menu and the tab control, so the whole page can be placed or hidden
    // through it.
    Rect_Hilfe = makePlaceholderPanel(this, "Rect_Hilfe", QString(), 1000, 580);
    Rect_Help_Menu = makeControl<TRectangle>(Rect_Hilfe, "Rect_Help_Menu");
    Rect_Help_Menu->setFillColor(0xFFFAF3F3);
    Rect_Help_Menu->resize(280, 580);
    // Top margin 1 and bottom margin 80 match those of the tab control below, so both columns
    // start and end at the same height.
    setMargins(Rect_Help_Menu, QMargins(0, 1, 4, 80));
    setAlign(Rect_Help_Menu, TAlignLayout::Right);
    // Each row holds the address of a member pointer, so the loop can store the new button in its
    // field. The last number is the button's top inside the menu.
    const struct { TCornerButton** knopf; const char* name; const char* text; int y; } knoepfe[] = {
        {&CB_Video_1, "CB_Video_1", "Gesamte Video- Lernplattform", 40},
        {&CornerButton5, "CornerButton5", "Anwenderhandbuch", 120},
        {&CornerButton7, "CornerButton7", "Hilfe schließen", 170},
        {&CB_Versionsinfo, "CB_Versionsinfo", "Änderungshistorie Versionen", 250},
    };
    // 20 + 240 leaves 20 free at the right of the 280 wide menu. The captions contain umlauts and
    // need fromUtf8.
    for (const auto& k : knoepfe) {
        *k.knopf = makeControl<TCornerButton>(Rect_Help_Menu, k.name, QString::fromUtf8(k.text));
        (*k.knopf)->setGeometry(20, k.y, 240, 38);
    }
    TabControl_Hilfe = makeControl<TTabControl>(Rect_Hilfe, "TabControl_Hilfe", false);
    setMargins(TabControl_Hilfe, QMargins(1, 1, 0, 80));
    setAlign(TabControl_Hilfe, TAlignLayout::Client);
    TI_leer = seite(TabControl_Hilfe, "TI_leer", QStringLiteral("Programmhilfe"));
    TI_USt = seite(TabControl_Hilfe, "TI_USt", QStringLiteral("Hilfe zur Umsatzsteuerverbuchung"));
    TI_UST_S_VZ = seite(TabControl_Hilfe, "TI_UST_S_VZ", QStringLiteral("Hilfe zur Umsatzsteuer Sondervorauszahlung"));
    TI_Buchhaltung = seite(TabControl_Hilfe, "TI_Buchhaltung",
                           QStringLiteral("Programmhilfe zur Finanzbuchhaltung (Buchungseingabe)"));
    TI_Kostenrechnunung = seite(TabControl_Hilfe, "TI_Kostenrechnunung", QStringLiteral("Programmhilfe zur Kostenrechnung"));
    TI_Spendenmodul = seite(TabControl_Hilfe, "TI_Spendenmodul", QStringLiteral("Programmhilfe zur Spendenverwaltung"));
    TI_Analgenverwaltung = seite(TabControl_Hilfe, "TI_Analgenverwaltung", QStringLiteral("Programmhilfe zum Anlagenmodul"));
    TI_Versionen = seite(TabControl_Hilfe, "TI_Versionen", QStringLiteral("Änderungshistorie"));
}
