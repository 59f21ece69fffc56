// The VAT-key and income-statement-line pickers of the chart panel (the VAT
// picker also serves booking entry) and the exit checks of the four key
// fields.

#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Ktoplan_Intern.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/ui/PutBack.h"

namespace buch_ktoplan_schluessel_detail {

// These texts are the possible values of AuswahlAufrufer. A picker button stores one, and the
// take-over and cancel handlers compare it to learn where the choice goes and which panel comes
// next. Both sides must use the same constant.
const QString kUStEinnahmen = QStringLiteral("UST Einnahmen aus Kontenverwalten");
const QString kVStAusgaben = QStringLiteral("VST Ausgaben aus Kontenverwalten");
// Marks a choice made for booking entry: take-over and cancel then send a null target instead of
// returning to the account settings.
const QString kUStBuchhaltung = QStringLiteral("UST aus Buchhaltung");
const QString kEuerEinnahmen = QStringLiteral("EUER Einnahmen aus Kontenverwalten");
const QString kEuerAusgaben = QStringLiteral("EUER Ausgaben aus Kontenverwalten");

// The key in an enabled, filled key field; none otherwise.
std::optional<qint64> pruefbarerSchluessel(const TEdit* feld)
{
    // A field inside a disabled layout counts as disabled too, so passing through the fields in
    // view mode starts no lookup. An empty field is let go here; only the save insists on a key.
    if (!feld->isEnabled() || feld->text().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 n = feld->text().toLongLong(&ok);
    // Filled but unreadable text such as "abc" becomes -1 and not "none". The caller then treats
    // it as a refused key and empties the field, where "none" would leave the text standing.
    return ok ? std::optional<qint64>(n) : std::optional<qint64>(-1);
}

// A typed VAT key: its description, or field and description emptied after
// the lookup's message.
void ustFeldVerlassen(TEdit* feld, TText* text)
{
    const auto schluessel = pruefbarerSchluessel(feld);
    if (!schluessel)
        return;
    // The typed number is turned into the id of the key valid on the period's first day. The field
    // keeps the number; the id serves only to fetch the description.
    const qint64 id = Form_DataCon->CheckUstSchluessel(*schluessel, BeginnWJ, true);
    if (id == -1) {
        feld->clear();
        text->clear();
    } else {
        text->setText(Form_DataCon->GetMWSTBezeichnung(id));
    }
}

// The same for a typed income-statement line.
void euerFeldVerlassen(TEdit* feld, TText* text, bool nichtAbzug)
{
    const auto schluessel = pruefbarerSchluessel(feld);
    if (!schluessel)
        return;
    // The flag takes part in the lookup, so the same number can be accepted for a deductible
    // account and refused for a non-deductible one.
    const qint64 id = Form_DataCon->CheckEURSchluessel(*schluessel, nichtAbzug);
    if (id == -1) {
        feld->clear();
        text->clear();
    } else {
        text->setText(Form_DataCon->GetEUERbezeichnung(id));
    }
}

} // namespace buch_ktoplan_schluessel_detail

// ---------------------------------------------------------------- VAT keys

void TFrame_Buch_Ktoplan::BildschirmUST(const QDate& datum)
{
    // Prepares the tab and fills the grid with the VAT keys valid on the given day. Bringing the
    // panel to the front is left to the caller, which also has to set AuswahlAufrufer.
    TabControl_Ktoplan->setActiveTab(TI_UST);
    // A new list is about to be filled, so a search must not go on from a row reached in an
    // earlier one.
    Form_DataCon->GridsucheStartzeile = 0;
    buch_ktoplan_intern::suchfeldBereiten(Edit_Such_Ust);
    const QString tag = buch_ktoplan_intern::isoTag(datum);
    Dataset& q = Form_DataCon->Qu_Help;
    // Both ends of the validity are inclusive: a key that ends on the given day is still offered.
    Form_DataCon->TabOeffnen(q,
                             QStringLiteral("select schluessel, bezeichnung from mwstschluessel where vereinsart_id = ? "
                                            "and gueltig_ab <= ? and gueltig_bis >= ? order by schluessel"),
                             {Vereinsart, tag, tag});
    // The order of the columns is relied on elsewhere: the take-over handler reads the key from
    // column 0 and the description from column 1.
    buch_ktoplan_intern::gridFuellen(StringGrid_USt, q,
                                     {{QStringLiteral("Schlüssel"), QStringLiteral("schluessel"), 150},
                                      {QStringLiteral("Bezeichnung"), QStringLiteral("bezeichnung"), 500}});
    q.close();
    HilfeEinAus(SB_Help_Ust);
}

void TFrame_Buch_Ktoplan::SearchEditButton_UStClick(QObject*)
{
    // Must come before the assignment, while the marker still holds its old value.
    PutBackOnError::keep(AuswahlAufrufer);
    AuswahlAufrufer = buch_ktoplan_schluessel_detail::kUStEinnahmen;
    BildschirmUST(BeginnWJ);
    // Sent last, so an exception while the list is read leaves before the panel changes.
    RechteckSignalSenden(Rect_USt_Ausw, SignalDeckkraft);
}

void TFrame_Buch_Ktoplan::SearchEditButton_VStClick(QObject*)
{
    // The same steps as for the revenue key. Only the marker differs, and it later steers the
    // choice into the expense fields.
    PutBackOnError::keep(AuswahlAufrufer);
    AuswahlAufrufer = buch_ktoplan_schluessel_detail::kVStAusgaben;
    BildschirmUST(BeginnWJ);
    RechteckSignalSenden(Rect_USt_Ausw, SignalDeckkraft);
}

void TFrame_Buch_Ktoplan::CB_USt_UebernehmenClick(QObject*)
{
    namespace d = buch_ktoplan_schluessel_detail;
    // Takes over the selected row according to the marker: into one of the two key fields, or by
    // signal to the booking screen. The key goes in without another lookup, because the list was
    // limited to valid keys when it was filled.
    TStringGrid* g = StringGrid_USt;
    const int r = g->selectedRow();
    if (AuswahlAufrufer == d::kUStEinnahmen || AuswahlAufrufer == d::kVStAusgaben) {
        // One flag picks both the key field and its description, so the two stay a pair.
        const bool einnahmen = AuswahlAufrufer == d::kUStEinnahmen;
        (einnahmen ? Edit_UStSchluessel : Edit_VSt_Schluessel)->setText(g->cells(0, r));
        (einnahmen ? Text_UStSchluessel : Text_VSt_Schluessel)->setText(g->cells(1, r));
        RechteckSignalSenden(Rect_KontoAnpassen, SignalDeckkraft);
    } else if (AuswahlAufrufer == d::kUStBuchhaltung) {
        // The booking screen reads the grid's selection inside the signal.
        ProzessSignalSenden(QStringLiteral("Buch_UStInBuchungsBildschirmUebernehen"));
        RechteckSignalSenden(nullptr, SignalDeckkraft);
    }
    // Cleared only at the end, because the branches above, and the booking screen during its
    // signal, still read the selected row. A marker that matches none of them leads just to this
    // line.
    Form_DataCon->ClearGrid(g);
}

void TFrame_Buch_Ktoplan::StringGrid_UStCellDblClick(int, int)
{
    // A double click does the same as the take-over button; the handler uses the selected row and
    // not the sender.
    CB_USt_UebernehmenClick(StringGrid_USt);
}

void TFrame_Buch_Ktoplan::CB_UST_AbbrechenClick(QObject*)
{
    namespace d = buch_ktoplan_schluessel_detail;
    // Nothing reads the grid on this way out, so it can be cleared first. The key fields keep what
    // they held; the marker decides only which panel follows.
    Form_DataCon->ClearGrid(StringGrid_USt);
    if (AuswahlAufrufer == d::kUStEinnahmen || AuswahlAufrufer == d::kVStAusgaben)
        RechteckSignalSenden(Rect_KontoAnpassen, SignalDeckkraft);
    else if (AuswahlAufrufer == d::kUStBuchhaltung)
        RechteckSignalSenden(nullptr, SignalDeckkraft);
}

void TFrame_Buch_Ktoplan::Edit_Such_UstEnter()
{
    buch_ktoplan_intern::suchfeldBetreten(Edit_Such_Ust);
}

void TFrame_Buch_Ktoplan::Edit_Such_UstKeyDown(int key)
{
    // 13 is the Enter key: it starts the search as the button does.
    if (key == 13)
        SearchEditButton_Such_UStClick(Edit_Such_Ust);
}

void TFrame_Buch_Ktoplan::SearchEditButton_Such_UStClick(QObject*)
{
    suchen(StringGrid_USt, Edit_Such_Ust);
}

// ---------------------------------------------------------------- income-statement lines

void TFrame_Buch_Ktoplan::BildschirmEUER()
{
    // Fills the grid with the income-statement lines valid on the period's first day. Unlike the
    // VAT picker it takes no day, and the caller again sets the marker and sends the signal.
    TabControl_Ktoplan->setActiveTab(TI_EUER);
    buch_ktoplan_intern::suchfeldBereiten(Edit_Such_Euer);
    const QString beginn = buch_ktoplan_intern::isoTag(BeginnWJ);
    // Non-deductible expense accounts of the income-statement charts take
    // the lines for non-deductible expenses and withdrawals.
    const bool nichtAbzug = Vereinsart >= 50 && nichtAbzugsfaehig();
    Dataset& q = Form_DataCon->Qu_Help;
    // Two codes pass in each case: 1 and 3 normally, 2 and 4 for a non-deductible account. The tax
    // box must therefore have its final state before the picker opens; changing it later does not
    // alter a list already filled.
    Form_DataCon->TabOeffnen(
        q,
        QStringLiteral("select kurznr, langnr, bezeichnung from euerschluessel where gueltig_ab <= ? and gueltig_bis >= "
                       "? and auswbar_nichtauswbar_uebertrag_summe_detail = 1 and art = 'ER' and "
                       "(steuabz_steunabz_sonderb_entneinl = ? or steuabz_steunabz_sonderb_entneinl = ?) order by "
                       "reihenfolge, langnr"),
        {beginn, beginn, nichtAbzug ? 2 : 1, nichtAbzug ? 4 : 3});
    // Here the number that counts is in column 1 and the description in column 2; the short number
    // in column 0 is only for reading.
    buch_ktoplan_intern::gridFuellen(StringGridEuer, q,
                                     {{QStringLiteral("Kurze Nr."), QStringLiteral("kurznr"), 100},
                                      {QStringLiteral("Nummer"), QStringLiteral("langnr"), 100},
                                      {QStringLiteral("Bezeichnung"), QStringLiteral("bezeichnung"), 450}});
    q.close();
    HilfeEinAus(SB_Help_EUER);
}

void TFrame_Buch_Ktoplan::SearchEditButton1Click(QObject*)
{
    // As with the VAT buttons: keep the old marker, set the new one, fill the list, then switch
    // the panel.
    PutBackOnError::keep(AuswahlAufrufer);
    AuswahlAufrufer = buch_ktoplan_schluessel_detail::kEuerEinnahmen;
    BildschirmEUER();
    RechteckSignalSenden(Rect_EUER_Auswahl, SignalDeckkraft);
}

void TFrame_Buch_Ktoplan::SearchEditButton2Click(QObject*)
{
    // Differs from the revenue button only in the marker, which leads the choice to the expense
    // line.
    PutBackOnError::keep(AuswahlAufrufer);
    AuswahlAufrufer = buch_ktoplan_schluessel_detail::kEuerAusgaben;
    BildschirmEUER();
    RechteckSignalSenden(Rect_EUER_Auswahl, SignalDeckkraft);
}

void TFrame_Buch_Ktoplan::CB_EUER_UebernehmenClick(QObject*)
{
    namespace d = buch_ktoplan_schluessel_detail;
    TStringGrid* g = StringGridEuer;
    const int r = g->selectedRow();
    // The long number is taken, not the short one in column 0, because the defaults and the
    // display of a stored account also fill these fields from langnr.
    if (AuswahlAufrufer == d::kEuerEinnahmen || AuswahlAufrufer == d::kEuerAusgaben) {
        const bool einnahmen = AuswahlAufrufer == d::kEuerEinnahmen;
        (einnahmen ? Edit_EUER_Einn : Edit_EUER_Ausg)->setText(g->cells(1, r));
        (einnahmen ? Text_EUER_Einn : Text_EUER_Ausg)->setText(g->cells(2, r));
        RechteckSignalSenden(Rect_KontoAnpassen, SignalDeckkraft);
    }
    // After the cells have been read; clearing earlier would empty the fields instead of filling
    // them.
    Form_DataCon->ClearGrid(g);
}

void TFrame_Buch_Ktoplan::StringGridEuerCellDblClick(int, int)
{
    CB_EUER_UebernehmenClick(StringGridEuer);
}

void TFrame_Buch_Ktoplan::CB_EUER_AbbrechenClick(QObject*)
{
    // No marker is asked here, since both buttons that open this list belong to the account
    // settings.
    Form_DataCon->ClearGrid(StringGridEuer);
    RechteckSignalSenden(Rect_KontoAnpassen, SignalDeckkraft);
}

void TFrame_Buch_Ktoplan::Edit_Such_EuerEnter()
{
    buch_ktoplan_intern::suchfeldBetreten(Edit_Such_Euer);
}

void TFrame_Buch_Ktoplan::Edit_Such_EuerKeyDown(int key)
{
    if (key == 13)
        SearchEditButton_EuerClick(Edit_Such_Euer);
}

void TFrame_Buch_Ktoplan::SearchEditButton_EuerClick(QObject*)
{
    // The typed text is handed to the search shared by the panel's lists.
    suchen(StringGridEuer, Edit_Such_Euer);
}

// ---------------------------------------------------------------- typed keys

void TFrame_Buch_Ktoplan::Edit_UStSchluesselExit()
{
    // Gives quick feedback while typing. KontoEingabenPruefen repeats the lookup at the save and,
    // unlike this handler, refuses an empty field.
    buch_ktoplan_schluessel_detail::ustFeldVerlassen(Edit_UStSchluessel, Text_UStSchluessel);
}

void TFrame_Buch_Ktoplan::Edit_VSt_SchluesselExit()
{
    buch_ktoplan_schluessel_detail::ustFeldVerlassen(Edit_VSt_Schluessel, Text_VSt_Schluessel);
}

void TFrame_Buch_Ktoplan::Edit_EUER_EinnExit()
{
    // The tax box is read at the moment the field is left. The save looks the line up again with
    // the state the box has then.
    buch_ktoplan_schluessel_detail::euerFeldVerlassen(Edit_EUER_Einn, Text_EUER_Einn, nichtAbzugsfaehig());
}

void TFrame_Buch_Ktoplan::Edit_EUER_AusgExit()
{
    buch_ktoplan_schluessel_detail::euerFeldVerlassen(Edit_EUER_Ausg, Text_EUER_Ausg, nichtAbzugsfaehig());
}
