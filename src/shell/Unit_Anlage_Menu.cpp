/*
 * Turns the active tab of the asset menu into the matching screen. Each change first puts the
 * pooled assets into the classes the target needs, then calls the subroutine that opens it. The
 * report tab also runs two checks: the first can keep the reports closed, the second decides which
 * report is shown first.
 */
#include "shell/Unit_Anlage_Menu.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/AreaMenu.h"
#include "shell/Unit_Master.h"

FrameZeiger<TFrame_Anlage_Menu> Frame_Anlage_Menu;

TFrame_Anlage_Menu::TFrame_Anlage_Menu(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Anlage_Menu"));
    // There is no TI_3, so TI_4 is the third entry and has index 2.
    AreaMenuParts p = buildAreaMenu(this, {{"TI_1", QStringLiteral("Anlagen anlegen\rund verwalten")},
                                           {"TI_2", QStringLiteral("Anlagespiegel und Auswertungen")},
                                           {"TI_4", QStringLiteral("Beenden /\rHauptmenü")}});
    Recht_Menu_Back = p.back;
    SB_Menu = p.menu;
    TabControl = p.tabs;
    TI_1 = p.items[0];
    TI_2 = p.items[1];
    TI_4 = p.items[2];
    Rec_MenuBot = p.bottom;
    // Set after the tabs are added, so adding them does not run the handler.
    TabControl->onChange = [this] { TabControlChange(TabControl); };
}

// The sender is ignored; the active tab alone decides.
void TFrame_Anlage_Menu::TabControlChange(QObject*)
{
    TTabItem* aktiv = TabControl->activeTab();
    if (aktiv == TI_1) {
        // The ledger works with the pooled assets in their working class.
        SammelpostenKlassenZuordnen(2);
        Form_DataCon->CallSubroutine(1201);
    } else if (aktiv == TI_2) {
        // The old preview goes before the bookings are completed, so a refusal below leaves no
        // earlier report behind.
        clearReportPreview();
        anlagenbuchungenFuerBerichteErgaenzen();
        if (!AnlageklassenEuerCheck()) {
            // The check has told the user and the reports stay closed: the
            // register is the page shown, so its tab is marked again.
            TabControl->setActiveTab(TI_1);
            return;
        }
        // True means that opening values differ from the previous year's closing values. The user
        // then gets the error report instead of the usual overview, but the report screen still
        // opens.
        if (AnlagenPeriodenCheck()) {
            showMessage(QStringLiteral("Die Jahresanfangswerte Ihres Anlagevermögens stimmen nicht mit den "
                                       "Schlussbeständen des Vorjahres überein. Nähere Details können Sie dem "
                                       "folgenden Report entnehmen."));
            Frame_Anlage_Auswertungen->VereinsdatenLaden();
            TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
            druck->frxReport_Main.loadFromFile(Datenpfad + QStringLiteral("Reports") + PfadTrenner
                                               + QStringLiteral("Anlagen_Perioden_Fehler.fr3"));
            // The report is prepared from the loaded layout before it is shown, and the preview
            // then goes to its first page.
            druck->frxReport_Main.prepareReport();
            druck->frxReport_Main.showPreparedReport();
            druck->frxPreview_Main->first();
        } else {
            // Called directly as if its button had been clicked, so the overview is ready before
            // 1202 opens the screen.
            Frame_Anlage_Auswertungen->SB_Spiegel_UebersichtClick(nullptr);
        }
        Form_DataCon->CallSubroutine(1202);
    } else if (aktiv == TI_4) {
        Form_DataCon->CallSubroutine(1901);
    }
}
