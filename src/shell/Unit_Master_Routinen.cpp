/*
 * Carries out numbered requests to the window. MasterRoutinenResize reads a number from the tag of
 * Rec_SubRoutinen; a number below 5000 first clears the screen and closes the data, then
 * BereichOeffnen shows the work area's menu and page and FormResize fits the page to the window.
 * Rec_Call_RectangleResize puts the one panel named by SignalPanel over the dimmed window, at the
 * strength in SignalDeckkraft, after hiding the other known panels. Frames are made at their first
 * use, so code that merely looks asks vorhanden() and leaves unmade ones alone.
 */
#include "shell/Unit_Master.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Master.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "bookkeeping/Unit_Buch_Sortierung.h"
#include "bookkeeping/Unit_Buch_Verteilung.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "costs/Unit_Kosten_Auswertungen.h"
#include "costs/Unit_Kosten_FinBuchung.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Bearbeiten.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Systemfunktionen.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "donations/Unit_Spenden_Hilfe.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Spender.h"
#include "donations/Unit_Spenden_Stammdaten.h"
#include "evaluation/Unit_Buch_Bank.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Bericht_Exportieren.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "services/Unit_Sys_Hilfe.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Anlage_Menu.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Kosten_Menu.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Spenden_Menu.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"
#include "tax/Unit_Buch_EUER.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Buch_USt.h"

#include <QApplication>
#include <QPointer>

namespace master_routinen_detail {

// Gives the report frame the screen that shows its preview.
void berichtsrahmenNach(QWidget* parent)
{
    // There is one report frame for all previews, so giving it to one screen takes it from the
    // last. Qt hides a widget that moves to another parent, hence the show() after it.
    Frame_Sys_Drucken_1->setParent(parent);
    Frame_Sys_Drucken_1->show();
}

// The width rule of a list grid: the full width below the design width,
// else the design width centred, at most 220 in from the left.
void gridBreite(TStringGrid* grid, int w, int designBreite)
{
    // For a design width of 1180: a window of 1000 gives a grid 1000 wide with margin 0, 1400
    // gives 1180 with margin 110, and 1700 would give 260 but is capped at 220.
    if (w < designBreite) {
        grid->resize(w, grid->height());
        setLeftMargin(grid, 0);
    } else {
        grid->resize(designBreite, grid->height());
        setLeftMargin(grid, std::min((w - designBreite) / 2, 220));
    }
    // The margin takes effect only through a new layout of the parent. FormResize reads the grid's
    // x() right after this call and would place its fields by the old position otherwise.
    realign(grid->parentWidget());
}

} // namespace master_routinen_detail

void TForm_Master::MasterRoutinenResize(QObject*)
{
    // Copied once, so all the tests below judge the same number even if a step on the way changes
    // the tag.
    const qint64 code = Form_DataCon->Rec_SubRoutinen.tag();
    // There is no return here: 100 is also below 5000, so the frames are hidden and the databases
    // closed as well.
    if (code == 100)
        close();
    if (code < 5000 || code == 21000) {
        // An opening that stops with an error leaves the side menu's mark as
        // well as the page (the frames put themselves back).
        PutBackOnError::record([aus = AusSeitenmenue, aktiv = SeitenmenueAktiv] {
            // Captured by value, so the record keeps both marks as they were before this code
            // changes them.
            AusSeitenmenue = aus;
            SeitenmenueAktiv = aktiv;
        });
        // Has to come before anything is opened, since it would hide the new page too. Numbers
        // such as 10001 or 10700 skip this block and leave the current page standing.
        ProzessSignalSenden(QStringLiteral("AlleFramesAusblenden"));
        ProzessSignalSenden(QStringLiteral("AlleDatenbankenSchliessen_False"));
    }
    // The range is wider than what BereichOeffnen knows: 1501, for example, only switches to the
    // area page and puts the drawer away.
    if (code >= 1101 && code <= 1599)
        BereichOeffnen(static_cast<int>(code));
    if (code == 1901) {
        // The main menu sets the two side menu marks; opening 1101 sets them back to false and 0.
        AusSeitenmenue = true;
        SeitenmenueAktiv = 1;
        TabControl->setActiveTab(TI_Leer);
        RechteckSignalSenden(Frame_Menu->Rec_Base_Menu, 1.0);
        ProzessSignalSenden(QStringLiteral("Menu_Name_Periode_fuellen"));
        Frame_Menu->show();
    }
    if (code == 10001) {
        // The box with the message is raised second, so it lies above its backdrop. processEvents
        // paints both now, because the work that follows keeps the event loop from running.
        Rect_Bitte_Geduld->show();
        Rect_Bitte_Geduld->raise();
        Rect_Geduld2->show();
        Rect_Geduld2->raise();
        QApplication::processEvents();
    }
    if (code == 10000) {
        // The counterpart of 10001. Processing events here takes the layer off the screen at once
        // and not only when the caller returns.
        Rect_Bitte_Geduld->hide();
        Rect_Geduld2->hide();
        QApplication::processEvents();
    }
    if (code == 10600) {
        // The slider starts from 0, so its value plus 1 is the scale: 0 means 1, the unscaled
        // size.
        Layout1->setScale(Frame_Menu->TrackBar1->value() + 1);
        // Qt sends no resize event for an unchanged size, so the height goes down by one and back
        // up. The window keeps its size and the layout is worked out anew for the new scale.
        resize(width(), height() - 1);
        resize(width(), height() + 1);
    }
    if (code == 10700)
        SchreibenLesenSetzen();
    if (code == 10800 || code == 20000)
        TitelzeileSetzen();
}

void TForm_Master::TitelzeileSetzen()
{
    QString anfang;
    // With an edition other than "V" or "E" the title stays as it was.
    if (Edition == QLatin1String("V"))
        anfang = QStringLiteral("KVR Kasimo  /  Version: ");
    else if (Edition == QLatin1String("E"))
        anfang = QStringLiteral("KVR Lumeno  /  Version: ");
    else
        return;
    // The first two digits go before the dot and up to three after it: 12345 is shown as "12 .
    // 345".
    const QString v = QString::number(Programmversion);
    // An invalid date gives an empty text, so without a period only the dash between the two dates
    // remains.
    setWindowTitle(anfang + v.left(2) + QStringLiteral(" . ") + v.mid(2, 3) + QStringLiteral("    -    Mandant: ")
                   + Form_DataCon->GetVereinsName(AktVereinsstammID) + QStringLiteral("  /  Periode: ")
                   + BeginnWJ.toString(QStringLiteral("dd.MM.yy")) + QStringLiteral(" - ")
                   + EndeWJ.toString(QStringLiteral("dd.MM.yy")));
}

// Reads the edition and the version only, so it works after closePeriod has cleared the club and
// the dates.
void TForm_Master::setStartTitle()
{
    const QString v = QString::number(Programmversion);
    const QString version = v.left(2) + QStringLiteral(" . ") + v.mid(2, 3);
    if (Edition == QLatin1String("V"))
        setWindowTitle(QStringLiteral("KVR Software   /   Kasimo   /   Version: ") + version);
    else if (Edition == QLatin1String("E"))
        setWindowTitle(QStringLiteral("KVR Software   /   Lumeno   /   Version: ") + version);
}

void TForm_Master::closePeriod()
{
    // The data is closed while the club's number and period are still set; the values are cleared
    // after that.
    ProzessSignalSenden(QStringLiteral("AlleDatenbankenSchliessen_False"));
    AktVereinsstammID = 0;
    AktFinanzkontoID = 0;
    // A default QDate is null, so both ends of the period become invalid.
    BeginnWJ = EndeWJ = QDate();
    UStAktiv = false;
    Vereinsart = 0;
    AnzahlVerBereiche = 0;
    AktNutzer.clear();
    NurLesen = 1;
    NurLesenGrund.clear();
    // Last, to take the club's name and period out of the title. Edition is not cleared above,
    // because this call needs it.
    setStartTitle();
}

// Expects the old page to be hidden already, as MasterRoutinenResize does for these codes. The
// range tests bring up an area's menu, the single numbers its page; a page left over from before
// would stay visible.
void TForm_Master::BereichOeffnen(int c)
{
    using namespace master_routinen_detail;
    TabControl->setActiveTab(TI_Menu);
    // An open drawer would otherwise stay over the new page.
    if (MultiView_Menu->isShowed())
        MultiView_Menu->hideMaster();
    if (MultiView_Menu->isShowed())
        MultiView_Menu->hideMaster();
    if (c >= 1101 && c <= 1108)
        Frame_Buch_Menu->show();
    // Covers the pages of all four areas. The button is only hidden here; this method does not
    // show it again.
    if (c >= 1101 && c <= 1408 && Vereinsart >= 60)
        SB_Spenden->hide();
    if (c == 1101) {
        AusSeitenmenue = false;
        SeitenmenueAktiv = 0;
        Frame_Buch_Menu->TabControl->setActiveTab(Frame_Buch_Menu->TI_1);
        // The booking page is prepared before it is shown, so it does not appear with its former
        // state.
        Frame_Buch_Master->Bildschirmbereiten();
        Frame_Buch_Master->BildschirmBereitenErfassungBeenden();
        Frame_Buch_Master->show();
        // After show(), because FormResize passes over hidden frames.
        FormResize(nullptr);
        // Each area menu has its own button for the drawer, so the drawer is bound to the one now
        // in view.
        MultiView_Menu->setMasterButton(Frame_Buch_Menu->SB_Menu);
    }
    if (c == 1102) {
        berichtsrahmenNach(Frame_Buch_Journale->Rect_Print_Back);
        Frame_Buch_Journale->show();
        // The frame is kept between openings, so each branch sets the buttons, the label and the
        // width and nothing of the last club remains. The strip is 181 wide without the two
        // optional buttons, 261 with SpeedButtonGuV and 341 with SB_EUER2 as well, 80 for each.
        // The label carries a "1" only when the second button is there.
        if (Vereinsart >= 51) {
            Frame_Buch_Journale->SpeedButtonGuV->hide();
            Frame_Buch_Journale->SB_EUER2->hide();
            Frame_Buch_Journale->TextEuer1->setText(QStringLiteral("EÜR (Einn. Überschuss)"));
            Frame_Buch_Journale->Rec_Abschluss->resize(181, Frame_Buch_Journale->Rec_Abschluss->height());
        } else {
            Frame_Buch_Journale->SpeedButtonGuV->show();
            if (AnzahlVerBereiche > 0) {
                Frame_Buch_Journale->SB_EUER2->show();
                Frame_Buch_Journale->TextEuer1->setText(QStringLiteral("EÜR 1 (Einn. Überschuss)"));
                Frame_Buch_Journale->Rec_Abschluss->resize(341, Frame_Buch_Journale->Rec_Abschluss->height());
            } else {
                Frame_Buch_Journale->SB_EUER2->hide();
                Frame_Buch_Journale->TextEuer1->setText(QStringLiteral("EÜR (Einn. Überschuss)"));
                Frame_Buch_Journale->Rec_Abschluss->resize(261, Frame_Buch_Journale->Rec_Abschluss->height());
            }
        }
        // Called as if the button had been clicked, so the page opens with a view already chosen.
        // The frame is shown and holds the report frame by then.
        Frame_Buch_Journale->SB_EUERClick(nullptr);
    }
    if (c == 1103) {
        // Set on every opening, as the number of areas can differ from one club to the next.
        Frame_Buch_USt->SB_USTSteuerbreich->setVisible(AnzahlVerBereiche != 0);
        Frame_Buch_USt->show();
        Frame_Buch_USt->SB_Voranmeld_FormularClick(nullptr);
    }
    if (c == 1104) {
        berichtsrahmenNach(Frame_Buch_EUER->Rect_Print_Back);
        Frame_Buch_EUER->show();
        Frame_Buch_EUER->SB_EUER_SaldenClick(nullptr);
    }
    if (c >= 1201 && c <= 1208)
        Frame_Anlage_Menu->show();
    if (c == 1201) {
        Frame_Anlage_Menu->TabControl->setActiveTab(Frame_Anlage_Menu->TI_1);
        Frame_Anlage_Master->show();
        MultiView_Menu->setMasterButton(Frame_Anlage_Menu->SB_Menu);
        FormResize(nullptr);
    }
    if (c == 1202) {
        // This page takes the report frame directly; the journals and the EÜR page put it into
        // their Rect_Print_Back.
        berichtsrahmenNach(Frame_Anlage_Auswertungen);
        Frame_Anlage_Auswertungen->show();
    }
    if (c >= 1301 && c <= 1308)
        Frame_Kosten_Menu->show();
    if (c == 1301) {
        // A named object lives to the end of the block, so it spans the preparation, the filling
        // and the layout; a nameless temporary would be gone after its own line.
        const Beschaeftigt beschaeftigt;
        // Resets the choice on the evaluation page whenever the cost area opens at its first page,
        // and makes that frame if it is not there yet.
        Frame_Kosten_Auswertungen->RB_Netto->setChecked(true);
        // The three cost pages run this before they show or fill anything. It belongs to
        // Frame_Kosten_Manuell, so that frame is made even when 1302 or 1303 is opened first.
        Frame_Kosten_Manuell->FibuKStBuchungenAUfbereiten();
        Frame_Kosten_Menu->TabControl->setActiveTab(Frame_Kosten_Menu->TI_1);
        Frame_Kosten_Manuell->show();
        MultiView_Menu->setMasterButton(Frame_Kosten_Menu->SB_Menu);
        Frame_Kosten_Manuell->BuchungsGridfuellen();
        FormResize(nullptr);
    }
    if (c == 1302) {
        const Beschaeftigt beschaeftigt;
        Frame_Kosten_Manuell->FibuKStBuchungenAUfbereiten();
        Frame_Kosten_FinBuchung->show();
        Frame_Kosten_FinBuchung->Bildschirmbereiten();
        FormResize(nullptr);
    }
    if (c == 1303) {
        const Beschaeftigt beschaeftigt;
        Frame_Kosten_Manuell->FibuKStBuchungenAUfbereiten();
        // The report frame has to be in place before the click below, which picks the first
        // evaluation.
        berichtsrahmenNach(Frame_Kosten_Auswertungen->Rect_Print_Back);
        Frame_Kosten_Auswertungen->show();
        Frame_Kosten_Auswertungen->SB_KST_BUDGETClick(nullptr);
    }
    if (c >= 1401 && c <= 1408)
        Frame_Spenden_Menu->show();
    if (c == 1401) {
        Frame_Spenden_Menu->TabControl->setActiveTab(Frame_Spenden_Menu->TI_1);
        Frame_Spenden_Master->show();
        Frame_Spenden_Master->Bildschirmbereiten();
        MultiView_Menu->setMasterButton(Frame_Spenden_Menu->SB_Menu);
        FormResize(nullptr);
    }
    if (c == 1402) {
        // The first access to the donation print frame makes it, and that also ties the report's
        // dataset to its query.
        berichtsrahmenNach(Frame_Spenden_Drucken);
        Frame_Spenden_Drucken->show();
        Frame_Spenden_Drucken->Bildschirmbereiten();
    }
    if (c == 1403) {
        Frame_Spenden_Stammdaten->show();
        Frame_Spenden_Stammdaten->Bildschirmbereiten();
    }
    if (c == 1404)
        Frame_Spenden_Hilfe->show();
}

std::vector<QWidget*> TForm_Master::overlayPanels() const
{
    // Makes every frame that does not exist yet. Code that only wants to hide panels should pass
    // false.
    return overlayPanels(true);
}

std::vector<QWidget*> TForm_Master::overlayPanels(bool auchUngemachte) const
{
    // Panels of an area's frame: of every frame, or of those made so far.
    const auto frame = [auchUngemachte](const auto& zeiger) {
        // get() makes a missing frame, vorhanden() returns null for it; the tests below then leave
        // its panels out.
        return auchUngemachte ? zeiger.get() : zeiger.vorhanden();
    };
    std::vector<QWidget*> p;
    // Panels are reached through the frame's members and not through its children, so one that has
    // moved into Rect_Meldung_Anzeigen is still found.
    if (const auto* f = frame(Frame_Buch_Ktoplan))
        p.insert(p.end(), {f->Rect_GegenKontoAuswahl, f->Rect_KontoAnpassen, f->Rect_FinktoAUswahl, f->Rect_NeuesKto,
                           f->Rect_FinKtoEroeff, f->Rect_USt_Ausw, f->Rect_EUER_Auswahl, f->Rect_USt_Kennz_auswahl,
                           f->Rect_Eroeffn_korrigieren, f->Rect__Bereich_SKR42});
    if (const auto* f = frame(Frame_Buch_Verteilung))
        p.insert(p.end(), {f->Rect_SachAuswahl, f->Rect_Verteilung});
    if (const auto* f = frame(Frame_Buch_Bank))
        p.insert(p.end(), {f->Rect_Bank_Import_start, f->Rect_Bank_CSV, f->Rect_Import_CSV_Spalten, f->Rect_Bank_loesch});
    if (const auto* f = frame(Frame_Buch_Sortierung))
        p.push_back(f->Rect_Buch_Einstellungen);
    if (const auto* f = frame(Frame_Buch_Elster_Stammdaten))
        p.push_back(f->Rect_Elster_Stamm_Back);
    if (const auto* f = frame(Frame_Kosten_Auswahl))
        p.insert(p.end(), {f->Rect_Kst_bearb, f->Rect_Kst_Anpassen, f->Rect_Kst_Verteilen, f->Rect_Kst_Auswaehlen,
                           f->Rect_Kst_Budget_Erfassen});
    if (const auto* f = frame(Frame_Anlage_Buchungen))
        p.insert(p.end(), {f->Rect_Alte_Anlage, f->Rect_Anlagenklasse, f->Rect_Sonderabschreibung, f->Rect_Manuelle_Afa,
                           f->Rect_Anlage_Aendern, f->Rect_Abgang, f->Rect_PerEroeffKorrektur});
    if (const auto* f = frame(Frame_Anlage_Uebersicht))
        p.insert(p.end(), {f->Rect_Neue_Zuakt, f->Rect_Anlagenliste, f->Rect_NochKeineAnlageVorhanden, f->Rect_Umbuchung});
    // No null test, since FramesErzeugen builds this frame and Frame_Sys_Start at once. The list
    // can therefore be asked for only after that.
    p.push_back(Frame_Sys_Bericht_Exportieren->Rect_Berichtsexport);
    if (const auto* f = frame(Frame_Sys_Hilfe))
        p.push_back(f->Rect_Hilfe);
    if (const auto* f = frame(Frame_Sys_Verein_anlegen))
        p.insert(p.end(), {f->Rect_UST_Base, f->Rect_Registrierung, f->Rect_Registrierung_Kundennummer,
                           f->Rect_Registrierung_Online_key, f->Rect_Umst_Offline_Online_ohne_Serverdaten,
                           f->Rect_Umst_Offline_Online_mit_Serverdaten});
    if (const auto* f = frame(Frame_Sys_Vereine_Verwalten))
        p.insert(p.end(), {f->Rect_Jahre_verwalten, f->Rect_Jahre_wechseln, f->Rect_Verein_loeschen,
                           f->Rect_Buchungsjahr_loeschen, f->Rect_Verein_loesch_ausw});
    if (const auto* f = frame(Frame_Sys_Datensicherung))
        p.insert(p.end(), {f->Rect_Background_Auswahl, f->Rect_Back_Ruecksich});
    if (const auto* f = frame(Frame_Sys_Meldungen))
        p.insert(p.end(), {f->Rect_Layout_bearbeiten, f->Rect_Kostenstellenbetrag, f->Rect_Verarbeitungsstatus,
                           f->Rect_Kontenplaene});
    if (const auto* f = frame(Frame_Sys_Nutzer))
        p.insert(p.end(), {f->Rect_Nutz_Uebersicht_online, f->Rect_Nutzer_bearbeiten_online,
                           f->Rect_Nutzerbearbeiten_offline, f->Rect_Nutzer_Admin_Drucken, f->Rect_Nutzer_Drucken,
                           f->Rect_Nutzer_Vorauswahl, f->Rect_Nutzer_Admin_Pass, f->Rect_Anw_pass_aender,
                           f->Rect_Schreibrechte_Zuruecksetzen, f->Rect_Nutzer_Schreibrechte_Vergeben});
    p.push_back(Frame_Sys_Start->Rectangle_Background);
    if (const auto* f = frame(Frame_Spenden_Spender))
        p.push_back(f->Rect_Spender_Back);
    if (const auto* f = frame(Frame_Spenden_Stammdaten))
        p.insert(p.end(), {f->Rect_Spenden_Stamm, f->Rect_Spenden_Aus_Fibu, f->Rect_Text_auswahl});
    if (const auto* f = frame(Frame_Menu))
        p.push_back(f->Rec_Base_Menu);
    return p;
}

void TForm_Master::PanelsEinesNeuenFramesAusblenden(QWidget* frame)
{
    // As the overlay has hidden every panel since it first opened.
    if (!m_overlayGeoeffnet)
        return;
    // isAncestorOf limits this to panels still inside the new frame, so a panel that is open in
    // the overlay at this moment stays open.
    for (QWidget* panel : overlayPanels(false))
        if (frame->isAncestorOf(panel))
            panel->hide();
}

// Serves opening, closing and resizing alike: everything is hidden first, then SignalPanel is
// shown if it is set. A null SignalPanel thus closes the overlay. Whether the panel was already
// open has to be read before the hiding, as nothing is visible after it.
void TForm_Master::Rec_Call_RectangleResize(QObject*)
{
    // Shown again (the window was resized) or opened now.
    const bool schonOffen = SignalPanel && !Rect_Meldung_Anzeigen->isHidden() && SignalPanel->isVisible();
    // A user action that stops with an error leaves the panel it found over
    // the window, or none.
    if (PutBackOnError::recording()) {
        // isHidden() asks about the panel's own state, so the result does not depend on whether
        // the window itself is visible. Null stands for no open panel.
        QWidget* gezeigt = nullptr;
        if (!Rect_Meldung_Anzeigen->isHidden())
            for (QWidget* w : Rect_Meldung_Anzeigen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!w->isHidden())
                    gezeigt = w;
        // The QPointer turns null if the panel is destroyed before the record is used, so the
        // overlay is then told to show none.
        PutBackOnError::record([gezeigt = QPointer(gezeigt), deckkraft = Rect_Meldung_back->opacity()] {
            RechteckSignalSenden(gezeigt, deckkraft);
        });
    }
    Rect_Meldung_back->hide();
    Rect_Meldung_Anzeigen->hide();
    // A frame made later hides its panels when it is made.
    m_overlayGeoeffnet = true;
    for (QWidget* panel : overlayPanels(false))
        panel->hide();
    // The document frames are not part of overlayPanels, so their dialogs are hidden separately,
    // where the frame exists.
    if (Frame_Doku_Master)
        Frame_Doku_Master->RectangleDialog->hide();
    if (Frame_Doku_Bearbeiten)
        Frame_Doku_Bearbeiten->RectangleDialog->hide();
    if (Frame_Doku_Einstellungen)
        Frame_Doku_Einstellungen->RectangleDialog->hide();
    if (Frame_Doku_Systemfunktionen)
        Frame_Doku_Systemfunktionen->RectangleDialog->hide();
    if (SignalPanel) {
        // Both layers are sized by hand to the whole window. The dimmed one is raised first and
        // the carrier second; the other way round the dimming would cover the panel.
        Rect_Meldung_back->setGeometry(0, 0, width(), height());
        Rect_Meldung_back->setOpacity(static_cast<float>(SignalDeckkraft));
        Rect_Meldung_back->show();
        Rect_Meldung_back->raise();
        Rect_Meldung_Anzeigen->setGeometry(0, 0, width(), height());
        Rect_Meldung_Anzeigen->show();
        Rect_Meldung_Anzeigen->raise();
        // A panel leaves its frame at its first opening and stays in the carrier afterwards. The
        // move hides it, so show() comes after.
        if (SignalPanel->parentWidget() != Rect_Meldung_Anzeigen)
            SignalPanel->setParent(Rect_Meldung_Anzeigen);
        SignalPanel->show();
        setAlign(SignalPanel, TAlignLayout::Center);
        // The flag is true only for a fresh opening; after a resize it is false, which tells the
        // two cases apart for the focus.
        keyboard::focusInto(SignalPanel, !schonOffen);
    }
    // Cleared on each run, whether a panel was opened or the overlay was closed.
    HilfeAn = false;
}

void TForm_Master::FormResize(QObject*)
{
    using master_routinen_detail::gridBreite;
    // Only frames that are shown are fitted to the window; a frame not made
    // yet is not shown and is not made for it.
    const auto gezeigt = [](const auto& frame) { return frame.vorhanden() && !frame->isHidden(); };
    // Resize events can arrive while the window is still being built. Frame_Sys_Start is made near
    // the end of FramesErzeugen, so it tells whether the pointers used below are set up.
    if (!Frame_Sys_Start)
        return; // the frames are not there yet
    if (gezeigt(Frame_Buch_Master)) {
        TFrame_Buch_Master* f = Frame_Buch_Master;
        const int w = f->width();
        // Centres a width of 880, with at most 220 on the left: a width of 1200 gives 160, and
        // from 1320 on it stays 220.
        const int m = std::min((w - 880) / 2, 220);
        setLeftMargin(f->Layout_Grid, m);
        setLeftMargin(f->RectBuchungen, m);
        setLeftMargin(f->Layout_Suche, m);
        QTableView* g = f->StringGrid_Buchungen2;
        if (UStAktiv) {
            // Above 1150 the wider grid is drawn 80 to the left of the common margin: at 1200 the
            // margin is 160 and the grid's own -80 leaves 80.
            g->resize(w > 1150 ? 1120 : 840, g->height());
            setLeftMargin(g, w > 1150 ? -80 : 0);
            TStringGrid* bank = f->StringGrid_Bank;
            if (w > 1740 || w > 1610) {
                // Above 1610 the bank grid has a fixed width of 1390, with a margin of 5 up to
                // 1740 and 135 beyond. In narrower windows it fills the space left over.
                bank->resize(1390, bank->height());
                setLeftMargin(bank, w > 1740 ? 135 : 5);
                setAlign(bank, TAlignLayout::Left);
            } else {
                setLeftMargin(bank, 5);
                setAlign(bank, TAlignLayout::Client);
            }
        } else {
            // Without UStAktiv the grid has one width for all windows, and the bank grid is not
            // touched.
            g->resize(920, g->height());
            setLeftMargin(g, 0);
        }
        // Applies the new sizes and margins first, because the search field below takes over the
        // grid's x.
        realign(f->Layout_Grid);
        f->Edit_Such_Kto->move(g->x(), f->Edit_Such_Kto->y());
        // The field also takes the grid's alignment and left margin, so a later layout pass keeps
        // the two in line.
        setAlign(f->Edit_Such_Kto, alignOf(g));
        setLeftMargin(f->Edit_Such_Kto, marginsOf(g).left());
    }
    if (gezeigt(Frame_Kosten_Manuell)) {
        TFrame_Kosten_Manuell* f = Frame_Kosten_Manuell;
        TStringGrid* g = f->StringGrid_Kostenbuchungen;
        gridBreite(g, f->width(), 1180);
        // Puts the right edge of the search field on the right edge of the grid: with the grid at
        // 110 and 1180 wide, a field 200 wide starts at 1090.
        f->Edit_Such_Kto->move(g->x() + g->width() - f->Edit_Such_Kto->width(), f->Edit_Such_Kto->y());
        f->TextUeberschr->move(g->x(), f->TextUeberschr->y());
    }
    if (gezeigt(Frame_Kosten_FinBuchung)) {
        TFrame_Kosten_FinBuchung* f = Frame_Kosten_FinBuchung;
        TStringGrid* g = f->StringGrid_KostenbuchungenFibu;
        const int w = f->width();
        gridBreite(g, w, 1466);
        f->Edit_Such_Kto->move(g->x() + g->width() - f->Edit_Such_Kto->width(), f->Edit_Such_Kto->y());
        f->TextUeberschr->move(g->x(), f->TextUeberschr->y());
        // Follows the grid only where the window is wider than the design width; up to 1466 the
        // grid starts at 0 and the box keeps a gap of 7.
        f->GroupBoxAnsicht->move(w > 1466 ? g->x() : 7, f->GroupBoxAnsicht->y());
    }
    if (gezeigt(Frame_Anlage_Master)) {
        TFrame_Anlage_Master* f = Frame_Anlage_Master;
        TStringGrid* g = f->SG_Anlag_Buchungen;
        const int w = f->width();
        gridBreite(g, w, 1349);
        // The heading and the top strip follow the grid from the design width on; below it they
        // are not moved.
        if (w >= 1349) {
            f->TextUeber->move(g->x(), f->TextUeber->y());
            f->RectTop->move(g->x(), f->RectTop->y());
        }
    }
    if (gezeigt(Frame_Spenden_Master)) {
        TFrame_Spenden_Master* f = Frame_Spenden_Master;
        TStringGrid* g = f->G_Spenden;
        const int w = f->width();
        gridBreite(g, w, 1300);
        if (w >= 1300)
            f->LAY_Data->move(g->x(), f->LAY_Data->y());
        // Runs at every width and after LAY_Data has its place.
        f->sucheAnordnen();
    }
    // Sends the open panel again with the same strength, so the overlay is sized and centred for
    // the new window.
    if (!Rect_Meldung_back->isHidden())
        RechteckSignalSenden(SignalPanel, SignalDeckkraft);
}
