/*
 * Leads from the tabs of the bookkeeping menu to its screens. Each change first clears a visible
 * report and ends an open booking entry. Entry and main menu then open directly, while the three
 * evaluation tabs recompute the booking statistics first, because their screens report on them.
 * Deviations found on the way are put into words by Meldung145 and shown, but do not stop the
 * opening.
 */
#include "shell/Unit_Buch_Menu.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "bookkeeping/Unit_Buch_Pruefungen.h"
#include "data/Beschaeftigt.h"
#include "data/Eroeffnungsabgleich.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/ui/MessageService.h"
#include "services/Herstellerkontakt.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/AreaMenu.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_Meldung_Form.h"

FrameZeiger<TFrame_Buch_Menu> Frame_Buch_Menu;

// Builds the text in up to three parts: the general sentence, one paragraph for each takeover that
// no longer matches, and the hotline if there are other deviations. With two takeovers and nothing
// else, it ends after their two paragraphs.
QString Meldung145(const Plausibilitaetsbefund& befund)
{
    QString text = QStringLiteral("Bei den Plausibilitätsprüfungen Ihrer Buchhaltung wurden Abweichungen festgestellt "
                                  "(Fehlercode: 145).");
    for (const Saldenuebernahme& u : befund.uebernahmen)
        text += QStringLiteral("\r\rDie Eröffnungsbestände des Buchungsjahres %1 stimmen nicht mehr mit den "
                               "Schlussbeständen des Buchungsjahres %2 überein, aus denen sie übernommen wurden:\r%3"
                               "\r\rBitte klicken Sie im Buchungsjahr %1 unter \"Buchungsjahre verwalten\" auf "
                               "\"%4\".")
                    .arg(u.folgejahr, u.vorjahr, u.zeilen().join(u'\r'), UebernahmeKnopfText);
    // Takeovers alone can be put right by the user, so the hotline is left out.
    if (!befund.sonstige)
        return text;
    const QStringList kontakt = Kontaktzeilen(Herstellerkontakt(), {{Kontaktweg::Telefon, QStringLiteral("Telefon: ")},
                                                                    {Kontaktweg::EMail, QStringLiteral("E-Mail: ")}});
    // The wording depends on whether takeovers were listed above: only then does it speak of
    // further deviations.
    text += befund.uebernahmen.isEmpty()
        ? QStringLiteral("\r\rBitte kontaktieren Sie die Hotline der KVR Software.")
        : QStringLiteral("\r\rZu den weiteren Abweichungen kontaktieren Sie bitte die Hotline der KVR Software.");
    // Without contact lines the brackets are left out too.
    if (!kontakt.isEmpty())
        text += QStringLiteral(" \r(") + kontakt.join(QStringLiteral(" oder ")) + u')';
    return text;
}

TFrame_Buch_Menu::TFrame_Buch_Menu(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Buch_Menu"));
    // The position in this list, not the name, links a tab to its pointer: TI_6 is the fifth entry
    // and has index 4.
    AreaMenuParts p = buildAreaMenu(this, {{"TI_1", QStringLiteral("Buchungen\rdurchführen")},
                                           {"TI_2", QStringLiteral("Journale / Berichte\rund Datenexport")},
                                           {"TI_3", QStringLiteral("Umsatzsteuer / Voranmeldung")},
                                           {"TI_4", QStringLiteral("Anlage EÜR\r(nur wirtschaftl. Bereich)")},
                                           {"TI_6", QStringLiteral("Beenden /\rHauptmenü")}});
    Recht_Menu_Back = p.back;
    SB_Menu = p.menu;
    TabControl = p.tabs;
    TI_1 = p.items[0];
    TI_2 = p.items[1];
    TI_3 = p.items[2];
    TI_4 = p.items[3];
    TI_6 = p.items[4];
    Rec_MenuBot = p.bottom;
    // Assigned last, so that adding the tabs does not start a screen.
    TabControl->onChange = [this] { TabControlChange(TabControl); };
}

void TFrame_Buch_Menu::TabControlChange(QObject*)
{
    // The frame is tested for existence before it is asked whether it is hidden.
    if (Frame_Sys_Drucken_1 && !Frame_Sys_Drucken_1->isHidden())
        clearReportPreview();
    // An open split the user keeps takes the tab back (TTabControl).
    BuchungserfassungVorWechselBeenden();

    TTabItem* aktiv = TabControl->activeTab();
    // These two tabs return before the busy page is created, as they compute nothing here.
    if (aktiv == TI_1) {
        Form_DataCon->CallSubroutine(1101);
        return;
    }
    if (aktiv == TI_6) {
        Form_DataCon->CallSubroutine(1901);
        return;
    }
    // Any other state, such as no active tab, leaves before the busy page appears.
    if (aktiv != TI_2 && aktiv != TI_3 && aktiv != TI_4)
        return;
    // The busy page lasts until the screen has shown its first report. The
    // screens are hidden first; an opening that stops with an error gets
    // them back with the tab shown before (TTabControl).
    const Beschaeftigt beschaeftigt;
    if (aktiv == TI_2) {
        // The order matters: the statistics are rebuilt before the plausibility check, and 1102
        // opens the screen last.
        Form_DataCon->CallSubroutine(21000);
        Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
        // The finding lives only within this if statement.
        if (const Plausibilitaetsbefund befund = Form_Buch_Berechnung->Plausibilitaet_pruefen(); befund.gefunden())
            showMessage(Meldung145(befund));
        // The second check runs only when check 1 is switched on.
        if (Form_Buch_Pruefungen->GetPruefungAn(1) && Form_Buch_Pruefungen->PruefObAfaZuteilungsProblemVorhanden())
            Form_Sys_Meldungen->ShowModal(Form_Sys_Meldungen->TabItem_195);
        Form_DataCon->CallSubroutine(1102);
    } else if (aktiv == TI_3) {
        // Same preparation as for the journals, but without the depreciation check.
        Form_DataCon->CallSubroutine(21000);
        Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
        if (const Plausibilitaetsbefund befund = Form_Buch_Berechnung->Plausibilitaet_pruefen(); befund.gefunden())
            showMessage(Meldung145(befund));
        Form_DataCon->CallSubroutine(1103);
    } else {
        // The notice comes first, before the screens are hidden and the computing starts.
        Form_Sys_Meldungen->ShowModal(Form_Sys_Meldungen->TabItem_Hiweis_EUER);
        Form_DataCon->CallSubroutine(21000);
        Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
        // Completes the asset bookings after the statistics and before the class check, as the
        // Anlage EÜR reads them.
        anlagenbuchungenFuerBerichteErgaenzen();
        // The result is not used: 1104 opens either way, whereas the asset menu keeps its reports
        // closed when this check fails.
        AnlageklassenEuerCheck();
        Form_DataCon->CallSubroutine(1104);
    }
}
