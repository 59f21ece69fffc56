/*
 * Builds the tab row of the cost accounting and turns a change of tab into a numbered
 * CallSubroutine call on Form_DataCon.
 */
#include "shell/Unit_Kosten_Menu.h"

#include "data/Unit_DataCon.h"
#include "shell/AreaMenu.h"

FrameZeiger<TFrame_Kosten_Menu> Frame_Kosten_Menu;

TFrame_Kosten_Menu::TFrame_Kosten_Menu(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Kosten_Menu"));
    // Position links this list to the members below, not the name: TI_5 stands fourth and is read
    // from items[3].
    AreaMenuParts p = buildAreaMenu(this, {{"TI_1", QStringLiteral("Übersicht\rKostenstellen")},
                                           {"TI_2", QStringLiteral("Übersicht Finanzbuchungen")},
                                           {"TI_3", QStringLiteral("Auswertungen in der Kostenrechnung")},
                                           {"TI_5", QStringLiteral("Beenden /\rHauptmenü")}});
    Recht_Menu_Back = p.back;
    SB_Menu = p.menu;
    TabControl = p.tabs;
    TI_1 = p.items[0];
    TI_2 = p.items[1];
    TI_3 = p.items[2];
    TI_5 = p.items[3];
    Rec_MenuBot = p.bottom;
    // Connected last, because the handler compares the active tab with the TI_ pointers set above.
    TabControl->onChange = [this] { TabControlChange(TabControl); };
}

// Tabs are matched by pointer, so their order does not matter here; an active tab matching none
// calls nothing.
void TFrame_Kosten_Menu::TabControlChange(QObject*)
{
    TTabItem* aktiv = TabControl->activeTab();
    if (aktiv == TI_1) {
        Form_DataCon->CallSubroutine(1301);
    } else if (aktiv == TI_2) {
        Form_DataCon->CallSubroutine(1302);
    } else if (aktiv == TI_3) {
        clearReportPreview();
        Form_DataCon->CallSubroutine(1303);
    } else if (aktiv == TI_5) {
        Form_DataCon->CallSubroutine(1901);
    }
}
