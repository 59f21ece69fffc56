/*
 * Runs routines of the program by name and holds the clean-up steps that reach across all areas. A
 * command arrives as text in Befehlsname; a resize of Form_DataCon->Rec_SubProzesse triggers
 * BefehlAusfuehren, which looks the name up in a table and calls the matching method. FormCreate
 * has to run first, as it connects that trigger. The clean-up methods close queries, empty grids
 * and hide frames, touching only what has already been made.
 */
#include "shell/Unit_Sub_Routinen.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "assets/Unit_Anlage_Master.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "bookkeeping/Unit_Buch_Pruefungen.h"
#include "bookkeeping/Unit_Buch_Verteilung.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "costs/Unit_Kosten_Auswertungen.h"
#include "costs/Unit_Kosten_Budget.h"
#include "costs/Unit_Kosten_FinBuchung.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Utils.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "donations/Unit_Spenden_Hilfe.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Spender.h"
#include "donations/Unit_Spenden_Stammdaten.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "services/Unit_Sys_Hilfe.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Anlage_Menu.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Kosten_Menu.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Spenden_Menu.h"
#include "shell/Unit_Sys_Connect_TV.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Servicetool.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "tax/Unit_Buch_EUER.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Buch_USt.h"

// Null until the form is created and assigned, so early callers have to test it.
TForm_Sub_Routinen* Form_Sub_Routinen = nullptr;

namespace sub_routinen_detail {

// Pairs a command name with the method it starts. The methods take no arguments and return
// nothing, so whatever a command needs or yields has to travel through shared state.
struct Befehl {
    const char* name;
    void (TForm_Sub_Routinen::*routine)();
};

// The command table, in the order the names are compared.
const Befehl befehle[] = {
    {"Buch_GegenKontoInBuchungsBildschirmUebernehmen", &TForm_Sub_Routinen::Buch_GegenKontoInBuchungsBildschirmUebernehmen},
    {"Buch_UStInBuchungsBildschirmUebernehen", &TForm_Sub_Routinen::Buch_UStInBuchungsBildschirmUebernehen},
    {"Buch_GegenKontoInBuchungsBildschirmUebernehmen_Abbrechen",
     &TForm_Sub_Routinen::Buch_GegenKontoInBuchungsBildschirmUebernehmen_Abbrechen},
    {"Buch_USTKZBemessungInBuchhaltungUebernehmen", &TForm_Sub_Routinen::Buch_USTKZBemessungInBuchhaltungUebernehmen},
    {"Buch_VSTKZSteuerInBuchhaltungUebernehmen", &TForm_Sub_Routinen::Buch_VSTKZSteuerInBuchhaltungUebernehmen},
    {"Buch_KontoEroeffnungAendern", &TForm_Sub_Routinen::Buch_KontoEroeffnungAendern},
    {"KST_inBuchhaltungUebernehmen", &TForm_Sub_Routinen::KST_inBuchhaltungUebernehmen},
    {"KST_BuchungenNeuBerechnen", &TForm_Sub_Routinen::KST_BuchungenNeuBerechnen},
    {"KST_Gridbefuellen", &TForm_Sub_Routinen::KST_Gridbefuellen},
    {"KST_GegenKtoAuswaehlen", &TForm_Sub_Routinen::KST_GegenKtoAuswaehlen},
    {"KST_GegenKtoAuswaehlen_bestaetigen", &TForm_Sub_Routinen::KST_GegenKtoAuswaehlen_bestaetigen},
    {"KST_GegenKtoAuswaehlen_abbrechen", &TForm_Sub_Routinen::KST_GegenKtoAuswaehlen_abbrechen},
    {"KST_Kostenstellenaenderung_Buchhaltungsbuchung", &TForm_Sub_Routinen::KST_Kostenstellenaenderung_Buchhaltungsbuchung},
    {"Anl_KeineAnlageVorhanden_AlteAnlageAnlegen", &TForm_Sub_Routinen::Anl_KeineAnlageVorhanden_AlteAnlageAnlegen},
    {"Anl_Anlage_Auswaehlen", &TForm_Sub_Routinen::Anl_Anlage_Auswaehlen},
    {"Anl_Neue_Anlage_aus_Buchhalung_anlegen", &TForm_Sub_Routinen::Anl_Neue_Anlage_aus_Buchhalung_anlegen},
    {"Buch_Sub_BuchungVerbuchenGGfInklAnlagenReferenz",
     &TForm_Sub_Routinen::Buch_Sub_BuchungVerbuchenGGfInklAnlagenReferenz},
    {"KST_Kostenstellenaenderung_Kosten_FinBuchung", &TForm_Sub_Routinen::KST_Kostenstellenaenderung_Kosten_FinBuchung},
    {"Menu_Name_Periode_fuellen", &TForm_Sub_Routinen::Menu_Name_Periode_fuellen},
    {"Spenden_FibuAusgewaehlt_uebernehmen", &TForm_Sub_Routinen::Spenden_FibuAusgewaehlt_uebernehmen},
    {"Buch_Steuerbereich_in_Buchhaltung_uebernemen", &TForm_Sub_Routinen::Buch_Steuerbereich_in_Buchhaltung_uebernemen},
    {"Spenden_Abbrechen", &TForm_Sub_Routinen::Spenden_Abbrechen},
    {"HilfeEinAus", &TForm_Sub_Routinen::HilfeEinAus},
    {"Buch_Master_Bankdaten_aktualisieren", &TForm_Sub_Routinen::Buch_Master_Bankdaten_aktualisieren},
    {"Spenden_Spender_uebernehmen", &TForm_Sub_Routinen::Spenden_Spender_uebernehmen},
    {"Spenden_Layout_Bearbeiten_Aufrufen", &TForm_Sub_Routinen::Spenden_Layout_Bearbeiten_Aufrufen},
    {"Start_zurueck_zu_start", &TForm_Sub_Routinen::Start_zurueck_zu_start},
    {"Verein_Periode_anlegen_aus_nutzerverwaltzung", &TForm_Sub_Routinen::Verein_Periode_anlegen_aus_nutzerverwaltzung},
    {"BildschirmBereitenStartBank", &TForm_Sub_Routinen::BildschirmBereitenStartBank},
    {"KStBetrag_Beenden", &TForm_Sub_Routinen::KStBetrag_Beenden},
    {"Neues_Jahr_anlegen", &TForm_Sub_Routinen::Neues_Jahr_anlegen},
    {"VereinEinrichten", &TForm_Sub_Routinen::VereinEinrichten},
    {"DegressiveAfa", &TForm_Sub_Routinen::DegressiveAfa},
    {"CoronaHilfeButton", &TForm_Sub_Routinen::CoronaHilfeButton},
    {"Kontenplan_Info_beenden", &TForm_Sub_Routinen::Kontenplan_Info_beenden},
    {"Bericht_Export", &TForm_Sub_Routinen::Bericht_Export},
    {"Bankimport_BankZeileAktualisieren_NeueBuchung",
     &TForm_Sub_Routinen::Bankimport_BankZeileAktualisieren_NeueBuchung},
    {"AlleDatenbankenSchliessen_True", &TForm_Sub_Routinen::AlleDatenbankenSchliessen_True},
    {"AlleDatenbankenSchliessen_False", &TForm_Sub_Routinen::AlleDatenbankenSchliessen_False},
    {"AlleFramesAusblenden", &TForm_Sub_Routinen::AlleFramesAusblenden_Befehl},
    {"FixColor_NachtraeglicheFrameUndForms", &TForm_Sub_Routinen::FixColor_NachtraeglicheFrameUndForms},
    {"Close_Application", &TForm_Sub_Routinen::Close_Application},
};
// Stops the build when a row is added or lost without this number being changed too. It checks the
// count only, not whether a name stands beside the right method.
static_assert(std::size(befehle) == 42);

} // namespace sub_routinen_detail

// Must run after Form_DataCon exists, because its rectangle is used at once.
void TForm_Sub_Routinen::FormCreate(QObject*)
{
    BefehlsverteilerAktiv = false;
    // The size itself carries no meaning; the resize event serves as the signal. Befehlsname
    // therefore has to be set before the rectangle is resized. The lambda holds this form's
    // address, so the form must live as long as the handler can fire.
    Form_DataCon->Rec_SubProzesse.setResizeHandler([this] { BefehlAusfuehren(); });
}

// Searches the table from the top and runs at most one routine. A name that is not listed, an
// empty one included, does nothing and reports nothing.
void TForm_Sub_Routinen::BefehlAusfuehren()
{
    for (const auto& b : sub_routinen_detail::befehle) {
        // The whole name is compared, with case. So "KST_GegenKtoAuswaehlen" does not also catch
        // "KST_GegenKtoAuswaehlen_abbrechen", and unusual spellings in the table must be matched
        // letter for letter by the callers.
        if (Befehlsname == QLatin1String(b.name)) {
            (this->*b.routine)();
            // Leaves at once, because the routine may itself have set a new Befehlsname, which the
            // rest of the loop would otherwise compare and perhaps run as well.
            return;
        }
    }
}

void TForm_Sub_Routinen::ResourceOptionSetzen_Sub(Dataset&)
{
    // Our queries never expand macros or escape sequences: their SQL text
    // always reaches the database as it stands, and values are bound.
}

// Works in three steps: collect the queries by owner, close them all, then empty the grids. A new
// frame or form with queries of its own has to be added to the collection, or its queries stay
// open here.
void TForm_Sub_Routinen::AlleDatenbankenSchliessen(bool mitOptionen)
{
    // One inner list for each owner; the pointers are borrowed, and the owners keep the queries.
    QList<QList<Dataset*>> besitzer;
    if (Form_DataCon)
        besitzer << QList<Dataset*>{&Form_DataCon->Qu_Help, &Form_DataCon->Qu_Help2,
                                    &Form_DataCon->Qu_Help_kurzoeffnen, &Form_DataCon->Qu_Help_Top,
                                    &Form_DataCon->Qu_ktoplan, &Form_DataCon->Qu_buchungen, &Form_DataCon->Qu_ab};
    // Frames not made yet have no query open and nothing listed.
    if (Frame_Spenden_Master.vorhanden())
        besitzer << Frame_Spenden_Master->ownedQueries();
    if (Frame_Spenden_Drucken.vorhanden())
        besitzer << Frame_Spenden_Drucken->ownedQueries();
    if (Form_Sys_Connect_TV.vorhanden())
        besitzer << Form_Sys_Connect_TV->ownedQueries();
    if (Frame_Sys_Drucken_1.vorhanden())
        besitzer << Frame_Sys_Drucken_1->queries();
    // This form is held by a plain pointer, so a null test takes the place of vorhanden().
    if (Form_Buch_Berechnung)
        besitzer << Form_Buch_Berechnung->ownedQueries();
    if (Frame_Spenden_Spender.vorhanden())
        besitzer << Frame_Spenden_Spender->ownedQueries();
    if (Form_Sys_Servicetool.vorhanden())
        besitzer << Form_Sys_Servicetool->ownedQueries();
    if (Form_Buch_Pruefungen)
        besitzer << Form_Buch_Pruefungen->ownedQueries();
    // Closing begins only after every owner has been asked for its queries.
    for (const QList<Dataset*>& abfragen : besitzer) {
        for (Dataset* q : abfragen) {
            q->close();
            if (mitOptionen)
                ResourceOptionSetzen_Sub(*q);
        }
    }
    // The grids keep their own copy of the rows, so closing the queries does not empty them.
    if (Frame_Sys_Start)
        Form_DataCon->ClearGrid(Frame_Sys_Start->StringGrid_Vereine);
    // vorhanden() gives the frame or null without making it. The pointer's type then picks the
    // matching RasterLeeren.
    if (TFrame_Buch_Ktoplan* f = Frame_Buch_Ktoplan.vorhanden())
        RasterLeeren(f);
    if (TFrame_Kosten_Auswahl* f = Frame_Kosten_Auswahl.vorhanden())
        RasterLeeren(f);
}

// Empties the six grids of the chart of accounts page. The frame must exist, as the pointer is not
// tested here; a grid added to that page needs an entry in this list.
void RasterLeeren(TFrame_Buch_Ktoplan* f)
{
    for (QTableWidget* g : {f->StringGrid_KontenVerwalten, f->StringGridGegenkto, f->StringGridFinanzktos2,
                            f->StringGrid_USt, f->StringGridEuer, f->StringGridUSTKZ})
        Form_DataCon->ClearGrid(g);
}

// The same for the cost-centre chooser with its two grids, and under the same condition that the
// frame exists.
void RasterLeeren(TFrame_Kosten_Auswahl* f)
{
    Form_DataCon->ClearGrid(f->StringGridKostenstelle);
    Form_DataCon->ClearGrid(f->StringGridKstbearbeiten);
}

// Hides the pages of all areas, so that the caller can then show the one it wants. A page missing
// from the list would stay visible, so new frames have to be entered.
void TForm_Sub_Routinen::AlleFramesAusblenden()
{
    // A frame not made yet is hidden already and stays unmade.
    const QList<QWidget*> frames = {
        Frame_Buch_Menu.vorhanden(), Frame_Buch_Master.vorhanden(), Frame_Buch_Journale.vorhanden(),
        Frame_Buch_USt.vorhanden(),
        Frame_Buch_EUER.vorhanden(), Frame_Buch_Ktoplan.vorhanden(), Frame_Buch_Verteilung.vorhanden(),
        Frame_Buch_Elster_Stammdaten.vorhanden(), Frame_Anlage_Menu.vorhanden(), Frame_Anlage_Master.vorhanden(),
        Frame_Anlage_Auswertungen.vorhanden(), Frame_Kosten_Menu.vorhanden(), Frame_Kosten_FinBuchung.vorhanden(),
        Frame_Kosten_Manuell.vorhanden(), Frame_Kosten_Budget.vorhanden(), Frame_Kosten_Auswertungen.vorhanden(),
        Frame_Kosten_Auswahl.vorhanden(), Frame_Spenden_Menu.vorhanden(), Frame_Spenden_Master.vorhanden(),
        Frame_Spenden_Drucken.vorhanden(), Frame_Spenden_Hilfe.vorhanden(), Frame_Spenden_Stammdaten.vorhanden(),
        Frame_Menu.vorhanden(), Frame_Sys_Drucken_1.vorhanden(), Frame_Sys_Verein_anlegen.vorhanden(), Frame_Sys_Start,
        Frame_Sys_Hilfe.vorhanden(),
        Frame_Sys_Meldungen.vorhanden(), Frame_Sys_Nutzer.vorhanden(),
    };
    // Entries are null for frames not made yet, hence the test. Hiding a widget that is already
    // hidden changes nothing, so the current state need not be asked.
    for (QWidget* f : frames)
        if (f)
            f->hide();
}

// Splits a remark into search words, with commas and spaces both separating. For example "Nord,
// Verein" first becomes "Nord  Verein" with two spaces, then "Nord Verein", and is then split at
// the space into "Nord" and "Verein".
QStringList SpenderSuchwoerter(const QString& bemerkung)
{
    // A copy, since the replacements change the text in place and the caller's remark must stay as
    // it is.
    QString text = bemerkung;
    text.replace(u',', u' ');
    // Has to follow the comma step, because a comma with a space after it is what produces the
    // double space.
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return TextInListeZerlegen(QStringLiteral(" "), text);
}
