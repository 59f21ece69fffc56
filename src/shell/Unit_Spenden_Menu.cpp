/*
 * Builds the donations area's tab menu from the shared area menu and turns a change of tab into a
 * numbered call to Form_DataCon.
 */
#include "shell/Unit_Spenden_Menu.h"

#include "data/Unit_DataCon.h"
#include "shell/AreaMenu.h"

FrameZeiger<TFrame_Spenden_Menu> Frame_Spenden_Menu;

TFrame_Spenden_Menu::TFrame_Spenden_Menu(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Spenden_Menu"));
    // The order here fixes the indexes read from p.items below; a tab inserted in between shifts
    // them.
    AreaMenuParts p = buildAreaMenu(this, {{"TI_1", QStringLiteral("Spenden\rverwalten")},
                                           {"TI_2", QStringLiteral("Belege\rdrucken")},
                                           {"TI_5", QStringLiteral("Beenden /\rHauptmenü")}});
    Recht_Menu_Back = p.back;
    SB_Menu = p.menu;
    TabControl = p.tabs;
    TI_1 = p.items[0];
    TI_2 = p.items[1];
    TI_5 = p.items[2];
    Rec_MenuBot = p.bottom;
    // Attached last, so tab changes while the menu is being built start no subroutine.
    TabControl->onChange = [this] { TabControlChange(TabControl); };
}

void TFrame_Spenden_Menu::TabControlChange(QObject*)
{
    TTabItem* aktiv = TabControl->activeTab();
    if (aktiv == TI_1) {
        Form_DataCon->CallSubroutine(1401);
    } else if (aktiv == TI_2) {
        // The preview is cleared before the receipts page is called.
        clearReportPreview();
        Form_DataCon->CallSubroutine(1402);
    } else if (aktiv == TI_5) {
        Form_DataCon->CallSubroutine(1901);
    }
}
