/*
 * Carries out the commands that screens send to one another, mostly by moving values between the
 * global frame objects or by calling a method of the target frame. Chooser commands read the
 * selected grid row, write its value into the booking or cost form and start the follow-up work
 * there. Sender and routine share state only through globals such as AktVereinsstammID,
 * AktAnlageID and KstGridZeile and through the shared queries of Form_DataCon, so these must be
 * set before the command runs. The two cost centre changes write to the database in a transaction
 * that is committed last, after the list has been refilled.
 */
#include "shell/Unit_Sub_Routinen.h"

#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Master.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "costs/Unit_Kosten_FinBuchung.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Spender.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Bericht_Exportieren.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Verein_anlegen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sub_befehle_detail {

// The cell of a chooser grid: column 0 (or the given one) of the selected row.
QString zelle(const TStringGrid* grid, int spalte = 0)
{
    // The grid takes the column before the row. The text is returned unchecked, so callers that
    // need a booking id pass it through buchungsId.
    return grid->cells(spalte, grid->selectedRow());
}

// A booking id from a grid cell; none when the cell holds no id.
std::optional<qint64> buchungsId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    // The whole trimmed text must be a positive number: " 42 " gives 42, while "", "4a", "0" and
    // "-3" give none.
    if (!ok || id <= 0)
        return std::nullopt;
    return id;
}

// The name of an account of the current period given by the number in a
// chooser cell; a cell without a number finds no account.
QString kontoName(const QString& nummer)
{
    // toLongLong yields 0 for a text that is no number, so an empty cell asks for account number 0
    // instead of failing here.
    return Form_DataCon->GetKtoBezeichnung(Form_DataCon->GetKtoPlanID(nummer.trimmed().toLongLong()));
}

// One donor search: bedingung is appended to a where clause, werte fill its question marks in the
// same order, and name is the text put into the donor list's search when the query finds a row.
// Number and order of werte must match the placeholders.
struct Versuch {
    QString bedingung;
    QVariantList werte;
    QString name;
};

// The donor searches of a booking remark, in the order they are tried.
std::vector<Versuch> spenderVersuche(const QStringList& w)
{
    std::vector<Versuch> v;
    const qsizetype n = w.size();
    // Two words may stand in either order. "A B" is tried as first name A with last name B,
    // proposed as "B, A", and then the other way round, proposed as "A, B".
    if (n == 2) {
        v.push_back({QStringLiteral(" and vorname = ? and nachname = ?"), {w[0], w[1]}, w[1] + QStringLiteral(", ") + w[0]});
        v.push_back({QStringLiteral(" and vorname = ? and nachname = ?"), {w[1], w[0]}, w[0] + QStringLiteral(", ") + w[1]});
    }
    // With three words one of the names is a double name. "A B C" is tried as first name A with
    // last name "B C", then as first name "A B" with last name C; the proposals are "B C, A" and
    // "C, A B".
    if (n == 3) {
        v.push_back({QStringLiteral(" and vorname = ? and nachname = ?"),
                     {w[0], w[1] + u' ' + w[2]},
                     w[1] + u' ' + w[2] + QStringLiteral(", ") + w[0]});
        v.push_back({QStringLiteral(" and vorname = ? and nachname = ?"),
                     {w[0] + u' ' + w[1], w[2]},
                     w[2] + QStringLiteral(", ") + w[0] + u' ' + w[1]});
    }
    // Last names alone come after the full names, so a more exact hit wins. The words are taken
    // from the end, at most three: of "A B C D E" the tries are E, D and C, while a single word
    // gives one try.
    for (qsizetype k = 1; k <= 3 && k <= n; ++k)
        v.push_back({QStringLiteral(" and nachname = ?"), {w[n - k]}, w[n - k]});
    return v;
}

} // namespace sub_befehle_detail

using sub_befehle_detail::zelle;

// An unchanged account number skips both the name lookup and GegenKontoAktualisieren; the chooser
// grid is cleared in either case, after its value has been copied to konto.
void TForm_Sub_Routinen::Buch_GegenKontoInBuchungsBildschirmUebernehmen()
{
    TStringGrid* g = Frame_Buch_Ktoplan->StringGridGegenkto;
    const QString konto = zelle(g);
    if (konto != Frame_Buch_Master->EditGegenkonto->text()) {
        Frame_Buch_Master->EditGegenkonto->setText(konto);
        Frame_Buch_Master->Text_Gegenkonto->setText(sub_befehle_detail::kontoName(konto));
        Frame_Buch_Master->GegenKontoAktualisieren(1);
    }
    Form_DataCon->ClearGrid(g);
}

// FillUStWertUndProz runs in every case; its second argument tells it whether the key differs from
// the one already in the field.
void TForm_Sub_Routinen::Buch_UStInBuchungsBildschirmUebernehen()
{
    TStringGrid* g = Frame_Buch_Ktoplan->StringGrid_USt;
    TFrame_Buch_Master* b = Frame_Buch_Master;
    const QString schluessel = zelle(g);
    if (schluessel != b->Edit_UStSchluessel->text()) {
        b->Edit_UStSchluessel->setText(schluessel);
        // Key 880 is refused while the bank details are showing: the field is emptied, and the
        // values are then filled for the emptied field. isHidden() asks for the widget's own
        // state, whereas isVisible() would also be false under a hidden parent.
        if (b->Edit_UStSchluessel->text() == QLatin1String("880") && !b->Rec_Bankinfos->isHidden()) {
            b->Edit_UStSchluessel->clear();
            showMessage(QStringLiteral("Dieser Umsatzsteuerschlüssel kann nur in der Funktion \"Buchung manuell "
                                       "erfassen\" bebucht werden."));
        }
        b->FillUStWertUndProz(1, true);
    } else {
        b->FillUStWertUndProz(1, false);
    }
    Form_DataCon->ClearGrid(g);
}

// Cancelling writes nothing to the booking form; it empties the chooser and swaps the two frames.
void TForm_Sub_Routinen::Buch_GegenKontoInBuchungsBildschirmUebernehmen_Abbrechen()
{
    Form_DataCon->ClearGrid(Frame_Buch_Ktoplan->StringGridGegenkto);
    Frame_Buch_Ktoplan->hide();
    Frame_Buch_Master->show();
}

// This command and Buch_VSTKZSteuerInBuchhaltungUebernehmen read the same grid; the command that
// was sent decides which field gets the value. The grid is not cleared here, and an unchanged
// value triggers no completion.
void TForm_Sub_Routinen::Buch_USTKZBemessungInBuchhaltungUebernehmen()
{
    const QString kennzahl = zelle(Frame_Buch_Ktoplan->StringGridUSTKZ);
    if (kennzahl != Frame_Buch_Master->Edit_MWSTBemUstKZ->text()) {
        Frame_Buch_Master->Edit_MWSTBemUstKZ->setText(kennzahl);
        Frame_Buch_Master->DirectUStBemErgaenzen();
    }
}

void TForm_Sub_Routinen::Buch_VSTKZSteuerInBuchhaltungUebernehmen()
{
    const QString kennzahl = zelle(Frame_Buch_Ktoplan->StringGridUSTKZ);
    if (kennzahl != Frame_Buch_Master->Edit_MWSTVstKZ->text()) {
        Frame_Buch_Master->Edit_MWSTVstKZ->setText(kennzahl);
        Frame_Buch_Master->DirectVorsteuerErgaenzen();
    }
}

void TForm_Sub_Routinen::Buch_KontoEroeffnungAendern()
{
    Form_DataCon->FloatFinKoTotBerechnenSetzen(AktFinanzkontoID, false);
    Frame_Buch_Master->BuchungsGridfuellen();
    // Refilling the grid can lose the selection, so the remembered row is set again afterwards.
    // The selection handler is then called directly, so that it runs even when the current cell
    // did not change.
    Frame_Buch_Master->StringGrid_Buchungen2->setCurrentCell(GemerkteGridZeile, 0);
    Frame_Buch_Master->StringGrid_Buchungen2SelChanged(nullptr);
}

void TForm_Sub_Routinen::KST_inBuchhaltungUebernehmen()
{
    Frame_Buch_Master->KStAusfuellen();
}

void TForm_Sub_Routinen::KST_BuchungenNeuBerechnen()
{
    Frame_Kosten_Manuell->FibuKStBuchungenAUfbereiten();
    Frame_Kosten_Manuell->BuchungsGridfuellen();
    // With KstBuchungRowID at 999999 no row is selected again; with other values the selection
    // returns to row KstGridZeile once the grid has been refilled.
    if (KstBuchungRowID != 999999)
        Frame_Kosten_Manuell->StringGrid_Kostenbuchungen->selectRow(KstGridZeile);
}

void TForm_Sub_Routinen::KST_Gridbefuellen()
{
    Frame_Kosten_Manuell->BuchungsGridfuellen();
}

// The cost screen borrows the contra account chooser of the bookkeeping frame. This command only
// prepares and signals it; the answer comes back through KST_GegenKtoAuswaehlen_bestaetigen or
// KST_GegenKtoAuswaehlen_abbrechen, which both signal the budget area again.
void TForm_Sub_Routinen::KST_GegenKtoAuswaehlen()
{
    Frame_Buch_Ktoplan->BildschirmGegenktoBereiten(false);
    RechteckSignalSenden(Frame_Buch_Ktoplan->Rect_GegenKontoAuswahl, SignalDeckkraft);
}

// Number and name are written without comparing them to the old value, unlike in the booking
// form's version of this command.
void TForm_Sub_Routinen::KST_GegenKtoAuswaehlen_bestaetigen()
{
    const QString konto = zelle(Frame_Buch_Ktoplan->StringGridGegenkto);
    Frame_Kosten_Auswahl->Edit_Kst_Man_Kto->setText(konto);
    Frame_Kosten_Auswahl->Text_Kst_Man_Kto->setText(sub_befehle_detail::kontoName(konto));
    RechteckSignalSenden(Frame_Kosten_Auswahl->Rect_Kst_Budget_Erfassen, SignalDeckkraft);
}

void TForm_Sub_Routinen::KST_GegenKtoAuswaehlen_abbrechen()
{
    RechteckSignalSenden(Frame_Kosten_Auswahl->Rect_Kst_Budget_Erfassen, SignalDeckkraft);
}

// Writes a changed split back to its booking and builds that booking's cost rows anew. The order
// matters: the split is written first, the old rows are deleted, and only then are both tables
// read for KstBuchungenAusFibuErzeugen, so it starts from the new state. Column 8 of the grid must
// hold the booking id.
void TForm_Sub_Routinen::KST_Kostenstellenaenderung_Buchhaltungsbuchung()
{
    TStringGrid* g = Frame_Kosten_Manuell->StringGrid_Kostenbuchungen;
    const std::optional<qint64> t = sub_befehle_detail::buchungsId(zelle(g, 8));
    if (!t)
        return; // no booking row selected
    // The changed split and the cost rows derived from it belong together.
    Transaction tx(Form_DataCon->FDConnection);
    Frame_Kosten_Manuell->KostenstellenDatenAufBuchungstabelleZurueckschreiben(*t);
    Dataset& qu = Form_DataCon->Qu_Help;
    qu.close();
    qu.clearSql();
    qu.setSql(QStringLiteral("delete from kstbuchungen where buchungen_id = ?"));
    qu.setParams({*t});
    qu.exec();
    // Qu_Help is used twice: the delete has to be finished before the same query is opened on the
    // cost rows. It and Qu_Help2 must then stay untouched until Tabschreiben has run for both.
    Form_DataCon->TabOeffnen(qu, QStringLiteral("select * from kstbuchungen where buch_man_budget = 1"));
    Form_DataCon->TabOeffnen(Form_DataCon->Qu_Help2, QStringLiteral("select * from buchungen where id = ?"), {*t});
    KstBuchungenAusFibuErzeugen(AktVereinsstammID);
    Form_DataCon->Tabschreiben(qu, true);
    Form_DataCon->Tabschreiben(Form_DataCon->Qu_Help2, true);
    // The list shows the change before it counts.
    Frame_Kosten_Manuell->BuchungsGridfuellen();
    g->selectRow(KstGridZeile);
    // The commit is the last step, so an exception in any step above, refilling the list included,
    // leaves the method before it.
    tx.commit();
}

void TForm_Sub_Routinen::Anl_KeineAnlageVorhanden_AlteAnlageAnlegen()
{
    // Zero stands for no asset, the value that Anl_Anlage_Auswaehlen ignores. It is set before the
    // screen is prepared, so that no earlier selection is still in force by then.
    AktAnlageID = 0;
    Frame_Anlage_Buchungen->BildschirmbereitenAlteAnlage();
    RechteckSignalSenden(Frame_Anlage_Buchungen->Rect_Alte_Anlage, SignalDeckkraft);
}

void TForm_Sub_Routinen::Anl_Anlage_Auswaehlen()
{
    if (AktAnlageID > 0) {
        Frame_Anlage_Master->AnlageDatenEintragen(AktAnlageID);
        Frame_Anlage_Master->PrepareGrid_Anlage(AktAnlageID);
    }
}

// Signals the same area as the command for an old asset, but neither resets AktAnlageID nor
// prepares the screen, so the state set up earlier is kept.
void TForm_Sub_Routinen::Anl_Neue_Anlage_aus_Buchhalung_anlegen()
{
    RechteckSignalSenden(Frame_Anlage_Buchungen->Rect_Alte_Anlage, SignalDeckkraft);
}

void TForm_Sub_Routinen::Buch_Sub_BuchungVerbuchenGGfInklAnlagenReferenz()
{
    Frame_Buch_Master->BuchungVerbuchenGGfInklAnlagenReferenz();
}

// The booking id is in column 17 of this grid, not in column 8 as in the manual cost list. The
// split is written back through Frame_Kosten_Manuell although the list belongs to
// Frame_Kosten_FinBuchung, and no cost rows are rebuilt here.
void TForm_Sub_Routinen::KST_Kostenstellenaenderung_Kosten_FinBuchung()
{
    TStringGrid* g = Frame_Kosten_FinBuchung->StringGrid_KostenbuchungenFibu;
    const std::optional<qint64> t = sub_befehle_detail::buchungsId(zelle(g, 17));
    if (!t)
        return; // no booking row selected
    // The changed split counts only together with the list that shows it.
    Transaction tx(Form_DataCon->FDConnection);
    Frame_Kosten_Manuell->KostenstellenDatenAufBuchungstabelleZurueckschreiben(*t);
    Frame_Kosten_FinBuchung->BuchungsGridfuellen();
    g->selectRow(KstGridZeile);
    tx.commit();
}

void TForm_Sub_Routinen::Menu_Name_Periode_fuellen()
{
    // The line is built from AktVereinsstammID, BeginnWJ and EndeWJ alone, so all three must
    // already hold the new club and period when the command is sent.
    Frame_Menu->showClubAndPeriod(Form_DataCon->GetVereinsName(AktVereinsstammID),
                                  QStringLiteral("Periode: ") + BeginnWJ.toString(QStringLiteral("dd.MM.yyyy"))
                                      + QStringLiteral(" - ") + EndeWJ.toString(QStringLiteral("dd.MM.yyyy")));
    Frame_Menu->Rect_Message->hide();
}

// Takes a bookkeeping entry over into the donation form and proposes a donor from its remark.
// Form_DataCon->Qu_Help2 must stand on the chosen booking when the command is sent, since amount,
// date, id and remark come from its current row. The donor searches use Qu_Help_Top.
void TForm_Sub_Routinen::Spenden_FibuAusgewaehlt_uebernehmen()
{
    Dataset& buchung = Form_DataCon->Qu_Help2;
    TFrame_Spenden_Master* s = Frame_Spenden_Master;
    // Without thousands separators: the amount field reads none.
    s->E_betrag->setText(formatFloat(QStringLiteral("+####0.00;-####0.00"),
                                     buchung.fieldByName(QStringLiteral("betrag_eingabe")).toMoney()));
    const QString bdatum = buchung.fieldByName(QStringLiteral("bdatum")).toString();
    const std::optional<QDate> datum = parseIsoDate(bdatum);
    // An unreadable date ends the command here, before ErfassungBuchungenID is set to this booking
    // and before the donor register is prepared.
    if (!datum)
        throw AppError(QStringLiteral("Das Buchungsdatum \"%1\" ist kein gültiges Datum.").arg(bdatum));
    s->DE_Datum->setDate(*datum);
    s->E_betragChange(nullptr);
    ErfassungBuchungenID = buchung.fieldByName(QStringLiteral("buchungsid")).toInt64();
    const QString bemerkung = buchung.fieldByName(QStringLiteral("bemerkung")).toString();

    TFrame_Spenden_Spender* register_ = Frame_Spenden_Spender;
    register_->BT_Spender_select->show();
    register_->BT_Spender_Cancle->setText(QStringLiteral("Abbrechen"));
    register_->Bildschirmbereiten();

    Dataset& top = Form_DataCon->Qu_Help_Top;
    top.close();
    top.clearSql();
    const QStringList woerter = SpenderSuchwoerter(bemerkung);
    QString vorschlag;
    // Without words there is nothing to search for, and the register opens without a proposal.
    if (!woerter.isEmpty()) {
        const qint64 vereinsnummer = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
        // The first search with a hit ends the loop. The club number is always the first value, as
        // its question mark comes first. For the remark "A B" with only a last name B on file, the
        // two full name searches find nothing, the third runs with the club number and B, and the
        // proposal is "B".
        for (const auto& versuch : sub_befehle_detail::spenderVersuche(woerter)) {
            QVariantList werte{vereinsnummer};
            werte << versuch.werte;
            Form_DataCon->TabOeffnen(top,
                                     QStringLiteral("select nachname from spender where vereinsnummer = ?")
                                         + versuch.bedingung,
                                     werte);
            // The result is noted before the query is closed, because the next search reuses the
            // same query.
            const bool gefunden = !top.eof();
            top.close();
            if (gefunden) {
                vorschlag = versuch.name;
                break;
            }
        }
    }
    if (!vorschlag.isEmpty()) {
        TListView* lv = register_->LV_Spender;
        // An older filter is dropped first. The proposal goes into the search box where there is
        // one, so the user sees what narrows the list; otherwise it becomes the filter directly.
        lv->setFilter(QString());
        if (lv->searchBox())
            lv->searchBox()->setText(vorschlag);
        else
            lv->setFilter(vorschlag);
        // The list may show no entry for the proposal, and then nothing is selected. Setting the
        // current item does not count as a click, so the click handler is called by hand.
        if (QListWidgetItem* erster = lv->visibleItem(0)) {
            lv->setCurrentItem(erster);
            register_->LV_SpenderItemClick(lv, erster);
        }
    }
    RechteckSignalSenden(register_->Rect_Spender_Back, 0.5);
}

void TForm_Sub_Routinen::Buch_Steuerbereich_in_Buchhaltung_uebernemen()
{
    const TFrame_Buch_Ktoplan* k = Frame_Buch_Ktoplan;
    const std::pair<const TRadioButton*, const char*> bereiche[] = {
        {k->RadioButton_Bereich_1, "1"}, {k->RadioButton_Bereich_2, "2"}, {k->RadioButton_Bereich_3, "3"},
        {k->RadioButton_Bereich_4, "4"}, {k->RadioButton_Bereich_9, "9"},
    };
    // When no button is checked, Edit_Bereich keeps its text. The label is derived from the field
    // afterwards, so number and description agree in both cases.
    for (const auto& [knopf, code] : bereiche) {
        if (knopf->isChecked()) {
            Frame_Buch_Master->Edit_Bereich->setText(QString::fromLatin1(code));
            break;
        }
    }
    Frame_Buch_Master->Text_Bereich->setText(BereichsBezeichnungen(Frame_Buch_Master->Edit_Bereich->text()));
}

void TForm_Sub_Routinen::Spenden_Abbrechen()
{
    TFrame_Spenden_Master* s = Frame_Spenden_Master;
    s->SpendenDatenReset();
    if (s->Q_Spenden.isOpen())
        s->Q_Spenden.cancel();
    // Switch the button bar to its insert page; when it is there already,
    // its change handler still runs once for that page.
    if (s->TabButton->activeTab() != s->TabButton_Insert)
        s->TabButton->setActiveTab(s->TabButton_Insert);
    else if (s->TabButton->onChange)
        s->TabButton->onChange();
    // Asked again because the change handler of the button bar has run in between and may have
    // changed the state of the query.
    if (s->Q_Spenden.isOpen())
        s->Q_Spenden.first();
}

void TForm_Sub_Routinen::HilfeEinAus()
{
    HilfeTexteZeigen(HilfeButton);
}

void TForm_Sub_Routinen::Buch_Master_Bankdaten_aktualisieren()
{
    if (!Frame_Buch_Master->BankGridfuellen())
        Frame_Buch_Master->KeineBankdatenMelden();
}

// Takes the donor selected in the register over into the donation form. No current item, a closed
// query or an id that is not found all count as no donor; the donation is then cancelled only if
// the form still shows KeinSpenderAusgewaehlt, so a donor taken over earlier stays.
void TForm_Sub_Routinen::Spenden_Spender_uebernehmen()
{
    TFrame_Spenden_Spender* r = Frame_Spenden_Spender;
    bool gefunden = false;
    // The list item carries the donor's id as its tag. locate moves Q_Spender to that row, which
    // has to happen before SpendenDatenFill, as that gets no argument.
    if (const QListWidgetItem* item = r->LV_Spender->currentItem(); item && r->Q_Spender.isOpen())
        gefunden = r->Q_Spender.locate(QStringLiteral("id"), TListView::tagString(item));
    if (gefunden)
        Frame_Spenden_Master->SpendenDatenFill();
    else if (Frame_Spenden_Master->L_Spender->text() == KeinSpenderAusgewaehlt)
        Spenden_Abbrechen();
}

void TForm_Sub_Routinen::Spenden_Layout_Bearbeiten_Aufrufen()
{
    Frame_Sys_Drucken_1->editLayout();
}

void TForm_Sub_Routinen::Start_zurueck_zu_start()
{
    // A club creation left on the way keeps no key or password in memory.
    NutzerZugangsdatenLoeschen();
    Frame_Sys_Start->Edit_Start_Anwednungspasswort->clear();
    Frame_Sys_Start->Gridbereiten();
    RechteckSignalSenden(Frame_Sys_Start->Rectangle_Background, 1.0);
}

void TForm_Sub_Routinen::Verein_Periode_anlegen_aus_nutzerverwaltzung()
{
    Frame_Sys_Verein_anlegen->Verein_Periode_anlegen(true);
}

void TForm_Sub_Routinen::BildschirmBereitenStartBank()
{
    // Sent by the bank import once it has taken a file over.
    Frame_Buch_Master->BildschirmBereitenStartBank();
}

void TForm_Sub_Routinen::KStBetrag_Beenden()
{
    Frame_Kosten_Auswahl->KStBetrag_Beenden();
}

void TForm_Sub_Routinen::Neues_Jahr_anlegen()
{
    Frame_Sys_Verein_anlegen->Neues_Jahr_anlegen();
}

// Adapts menus and screens to the current club from Vereinsart and UStAktiv. For example,
// Vereinsart 30 shows the Datev button and donations but hides the distribution button, while 60
// shows none of the three.
void TForm_Sub_Routinen::VereinEinrichten()
{
    Frame_Buch_Journale->SB_Datev_1->setVisible(Vereinsart == 30 || Vereinsart == 40);
    Frame_Buch_Master->SB_Verteilung->setVisible(Vereinsart < 30);
    TTabControl* tc = Frame_Buch_Menu->TabControl;
    // The width follows the number of tabs: 800 with TI_3, 640 without it. Both branches set the
    // tab's visibility, so a second run for another club undoes the first.
    int breite = 800;
    if (!UStAktiv) {
        tc->setTabVisible(Frame_Buch_Menu->TI_3, false);
        breite -= 160;
    } else {
        tc->setTabVisible(Frame_Buch_Menu->TI_3, true);
    }
    tc->resize(breite, tc->height());
    realign(tc->parentWidget());
    tc->setTabVisible(Frame_Buch_Menu->TI_4, true);

    // Every chart type with donations gets the receipt layouts; a layout the
    // club has already is never replaced.
    if (Vereinsart < 60) {
        const QString anp = Datenpfad + QStringLiteral("Reports_Anp") + PfadTrenner;
        const QString ordner = anp + QString::number(Form_DataCon->GetVereinsNummer(AktVereinsstammID));
        // mkdir also returns false for a folder that exists, hence the isDir test first. It
        // creates just the last level, so Reports_Anp itself must already be there.
        if (!QFileInfo(ordner).isDir() && !QDir().mkdir(ordner))
            throw AppError(QStringLiteral("Der Ordner \"%1\" für die Belegvorlagen des Vereins kann nicht "
                                          "angelegt werden.")
                               .arg(ordner));
        for (const char* layout : {"Spenden_Geldzuwendung.fr3", "Spenden_Sachzuwendung.fr3", "Spenden_Sammel.fr3"}) {
            const QString name = QString::fromLatin1(layout);
            if (!QFileInfo::exists(ordner + PfadTrenner + name))
                QFile::copy(anp + name, ordner + PfadTrenner + name);
        }
    }
    // The limit of 60 is the same as for the receipt layouts above; the two have to change
    // together.
    Frame_Menu->SB_Spenden->setVisible(Vereinsart < 60);
}

void TForm_Sub_Routinen::DegressiveAfa()
{
    Frame_Anlage_Master->DegressiveAfa();
}

void TForm_Sub_Routinen::CoronaHilfeButton()
{
    Frame_Menu->CoronaHilfeButton();
}

void TForm_Sub_Routinen::Kontenplan_Info_beenden()
{
    RechteckSignalSenden(Frame_Sys_Verein_anlegen->Rect_Registrierung, 1.0);
}

void TForm_Sub_Routinen::Bericht_Export()
{
    // Exportformat is a global that the sender has to set before sending the command.
    Frame_Sys_Drucken_1->exportReport(Exportformat);
}

void TForm_Sub_Routinen::Bankimport_BankZeileAktualisieren_NeueBuchung()
{
    Frame_Buch_Master->Bankimport_BankZeileAktualisieren_NeueBuchung();
}

// A command is sent by name and carries no argument, so each value of mitOptionen has a method of
// its own.
void TForm_Sub_Routinen::AlleDatenbankenSchliessen_True()
{
    AlleDatenbankenSchliessen(true);
}

void TForm_Sub_Routinen::AlleDatenbankenSchliessen_False()
{
    AlleDatenbankenSchliessen(false);
}

void TForm_Sub_Routinen::AlleFramesAusblenden_Befehl()
{
    AlleFramesAusblenden();
}

void TForm_Sub_Routinen::FixColor_NachtraeglicheFrameUndForms()
{
    Form_Master->FixColor_NachtraeglicheFrameUndForms();
}

void TForm_Sub_Routinen::Close_Application()
{
    Form_Master->close();
}
