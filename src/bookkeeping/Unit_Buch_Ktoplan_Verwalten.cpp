// Chart management: the account list with the settings of the selected
// account, its view and edit modes, search, change, delete, the number entry
// of a new account and the way back.

#include "bookkeeping/ChartRules.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Ktoplan_Intern.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace buch_ktoplan_verwalten_detail {

// The account number in the number field; none while no account is shown.
std::optional<qint64> angezeigteNummer(const TEdit* feld)
{
    // An empty field fails the conversion, and the handlers for change, delete and save then stop
    // without a message.
    bool ok = false;
    const qint64 n = feld->text().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Fills an account list from the rows open in Qu_Help.
void kontenlisteFuellen(TStringGrid* g, bool mitEigenem, std::initializer_list<int> breiten)
{
    // Setting rows and the current cell would otherwise raise the grid's signals. The selection
    // handler reopens Qu_Help, the dataset this loop is reading. Callers that need the settings
    // shown must call that handler themselves.
    const QSignalBlocker ohneAuswahlhandler(g);
    Dataset& q = Form_DataCon->Qu_Help;
    g->setUpdatesEnabled(false);
    Form_DataCon->ClearGrid(g);
    // Going to the last row first lets the record count cover the whole result; first() then
    // returns to the start for the loop.
    q.last();
    const int anzahl = q.isEmpty() ? 0 : q.recordCount();
    q.first();
    g->setRowCount(anzahl);
    int spalte = 0;
    for (const int b : breiten)
        g->setColumnWidth(spalte++, b);
    // Two limits: the count keeps the loop inside the grid's rows, the end test inside the
    // dataset.
    for (int r = 0; r < anzahl && !q.eof(); ++r, q.next()) {
        g->setCells(0, r, q.fieldByName(QStringLiteral("ktonummer")).toString());
        g->setCells(1, r, q.fieldByName(QStringLiteral("ktobezeichnung")).toString());
        g->setCells(2, r, chartrules::areaStatusText(q.fieldByName(QStringLiteral("status_finkto")).toString(),
                                                     q.fieldByName(QStringLiteral("klasse_bez1")).toString(),
                                                     q.fieldByName(QStringLiteral("klasse_bez2")).toString()));
        // Column eigener_plan is read only on request, so the statement for a list without the
        // mark need not select it.
        if (mitEigenem)
            g->setCells(3, r, q.fieldByName(QStringLiteral("eigener_plan")).toInt() == 1 ? QStringLiteral("E") : QString());
    }
    g->setUpdatesEnabled(true);
    // An empty list gets no current cell.
    if (anzahl > 0)
        g->setCurrentCell(0, 0);
}

// The proposed key of one column of the account: the key field and its
// description, both empty without a key.
void schluesselZeigen(const Field& spalte, const QString& sql, const QString& schluesselFeld, TEdit* feld,
                      TText* text)
{
    // Emptied first: an account without a key, or whose key is not found, must not show that of
    // the account selected before.
    feld->clear();
    text->clear();
    if (spalte.isNull())
        return;
    // Qu_Help may be reopened here because the account's own row is held in Qu_ktoplan. Unlike
    // with the defaults of a new account there is no test of validity dates: a stored key is shown
    // as stored.
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, sql, {spalte.toInt64()});
    if (!q.eof()) {
        feld->setText(q.fieldByName(schluesselFeld).toString());
        text->setText(q.fieldByName(QStringLiteral("bezeichnung")).toString());
    }
    q.close();
}

} // namespace buch_ktoplan_verwalten_detail

// ---------------------------------------------------------------- the panel

void TFrame_Buch_Ktoplan::BildschirmVerwaltenBereiten()
{
    // Builds the account list afresh and shows the panel in view mode. It also serves as the
    // refresh after a save, a deletion or a change of the marker; those callers already have a
    // transaction open when they come here.
    TabControl_Ktoplan->setActiveTab(TI_Kto_verwalten);
    BildschirmModusSetzen(0);
    Form_DataCon->GridsucheStartzeile = 0;
    buch_ktoplan_intern::suchfeldBereiten(Edit_KtoVerwalt_Suche);
    // The markers brought up to date count only together with the list that
    // shows them.
    Transaction t(Form_DataCon->FDConnection);
    // Has to run before the list is read: the query joins the class by the id in the account row,
    // and an account without a matching class would drop out of the list.
    KontenklassenIDNachtragen();
    // The status text it brings up to date is part of what the list shows, so it too must precede
    // the query.
    Form_DataCon->StatusFinanzKonto_nachtragen();
    // Locked accounts are left out. The sorting by number is what lets verwaltenMitAuswahl find an
    // edited account again by its row.
    Form_DataCon->TabOeffnen(
        Form_DataCon->Qu_Help,
        QStringLiteral("select ktoplan.ktonummer, ktoplan.ktobezeichnung, ktoplan.status_finkto, ktoplan.eigener_plan, "
                       "kontenklassen.klasse_bez1, kontenklassen.klasse_bez2 from ktoplan inner join kontenklassen on "
                       "ktoplan.kontenklassen_id = kontenklassen.id where ktoplan.vereinsstamm_id = ? and "
                       "ktoplan.gesperrt = 2 order by ktoplan.ktonummer"),
        {AktVereinsstammID});
    KontenGridFuellen();
    Form_DataCon->Qu_Help.close();
    // Called by hand because the list was filled with its signals blocked. Qu_Help must be closed
    // by now, since the handler opens it for its own lookups.
    StringGrid_KontenVerwaltenSelChanged();
    t.commit();
    HilfeEinAus(SB_Help_Kto_Aendern);
}

void TFrame_Buch_Ktoplan::KontenGridFuellen()
{
    // Reads the rows already open in Qu_Help, with the mark for the own chart in the fourth
    // column. The three widths apply to the columns from the left.
    buch_ktoplan_verwalten_detail::kontenlisteFuellen(StringGrid_KontenVerwalten, true, {90, 230, 375});
}

void TFrame_Buch_Ktoplan::GegenkontenGridFuellen()
{
    // The same filling without the fourth column, so the rows open in Qu_Help need no
    // eigener_plan.
    buch_ktoplan_verwalten_detail::kontenlisteFuellen(StringGridGegenkto, false, {88, 239, 360});
}

void TFrame_Buch_Ktoplan::StringGrid_KontenVerwaltenSelChanged()
{
    namespace d = buch_ktoplan_verwalten_detail;
    // Loads the selected account into the fields and then decides which blocks are shown. The
    // visibility set here also matters at the save: KontoSpeichern takes the keys of a hidden
    // block from the class and skips hidden shares.
    TStringGrid* g = StringGrid_KontenVerwalten;
    // Fewer than three rows: the settings shown stay as they are.
    if (g->rowCount() < 3 || g->selectedRow() < 0)
        return;
    bool ok = false;
    const qint64 nummer = g->cells(0, g->selectedRow()).toLongLong(&ok);
    if (!ok)
        return;
    TForm_DataCon* dc = Form_DataCon;
    Dataset& k = dc->Qu_ktoplan;
    // The row stays open in Qu_ktoplan through most of the method, because the key lookups and the
    // class query in between reopen Qu_Help.
    dc->TabOeffnen(k, QStringLiteral("select * from ktoplan where id = ?"), {dc->GetKtoPlanID(nummer)});
    // An account no longer in the table leaves the fields as they are.
    if (k.eof())
        return;
    const int ivwz = dc->GetIVWZAenderbar(nummer);
    const auto feld = [&k](const char* name) { return k.fieldByName(QString::fromLatin1(name)); };

    Editktonummer->setText(feld("ktonummer").toString());
    Edit_Kontenbezeichnung->setText(feld("ktobezeichnung").toString());
    CheckBox_eigener->setChecked(feld("eigener_plan").toInt() == 1);
    // This one column has three uses: a share, the code of a single area, or the tax flag. It is
    // therefore put into both kinds of field, and further down compared with 1 for the box.
    const double prozentI = feld("prozent_i").toDouble();
    const QString bereich = chartrules::numberText(prozentI);
    Edit_Vorschl_Bereich->setText(bereich);
    Text_Vorschl_Bereich->setText(BereichsBezeichnungen(bereich));
    Edit_vorschl_i->setText(bereich);
    Edit_vorschl_v->setText(chartrules::numberText(feld("prozent_v").toDouble()));
    Edit_vorschl_w->setText(chartrules::numberText(feld("prozent_w").toDouble()));
    Edit_vorschl_z->setText(chartrules::numberText(feld("prozent_z").toDouble()));

    const QString mwst = QStringLiteral("select schluessel, bezeichnung from mwstschluessel where id = ?");
    const QString euer = QStringLiteral("select langnr, bezeichnung from euerschluessel where id = ?");
    // The four key columns hold ids. Each lookup turns one into the number and description the
    // user sees.
    d::schluesselZeigen(feld("ust_mwstschluessel_id"), mwst, QStringLiteral("schluessel"), Edit_UStSchluessel,
                        Text_UStSchluessel);
    d::schluesselZeigen(feld("vst_mwstschluessel_id"), mwst, QStringLiteral("schluessel"), Edit_VSt_Schluessel,
                        Text_VSt_Schluessel);
    d::schluesselZeigen(feld("einn_euerschluessel_id"), euer, QStringLiteral("langnr"), Edit_EUER_Einn,
                        Text_EUER_Einn);
    d::schluesselZeigen(feld("ausg_euerschluessel_id"), euer, QStringLiteral("langnr"), Edit_EUER_Ausg,
                        Text_EUER_Ausg);

    Dataset& q = dc->Qu_Help;
    // The class is taken by the id stored with the account, not searched by number as for a new
    // account.
    dc->TabOeffnen(q, QStringLiteral("select mwst_kto_ja_nein, euer_ja_nein from kontenklassen where id = ?"),
                   {feld("kontenklassen_id").value()});
    // Without a class row both flags become 0, which hides both key blocks.
    const int mitUSt = q.eof() ? 0 : q.fieldByName(QStringLiteral("mwst_kto_ja_nein")).toInt();
    const int mitEuer = q.eof() ? 0 : q.fieldByName(QStringLiteral("euer_ja_nein")).toInt();
    q.close();

    // Later lines may undo earlier ones.
    Layout_Bereiche->setVisible(ivwz == 1 || ivwz == 3);
    // Needs both conditions: a chart with five areas, and an account for which the area may be
    // chosen.
    Layout_Bereich_SKR42->setVisible(AnzahlVerBereiche == 5 && ivwz == 4);
    // Only a flag of exactly 1 shows the block, so 0 and 2 both hide it.
    Layout_USt->setVisible(mitUSt == 1);
    Layout_EUER->setVisible(mitEuer == 1);
    // Overrides the class: with VAT switched off the block stays hidden even if its flag is 1.
    if (!UStAktiv)
        Layout_USt->hide();
    if (AnzahlVerBereiche == 0)
        Layout_Bereiche->hide();
    // With two areas only the first and third share remain. The hidden fourth field is also the
    // sign by which the checks and the save recognise this case.
    Edit_vorschl_v->setVisible(AnzahlVerBereiche != 2);
    Edit_vorschl_z->setVisible(AnzahlVerBereiche != 2);
    // Reset before the test, so neither the box nor its tick carries over from the account shown
    // before.
    Layout_StreuerPflichtig->hide();
    CheckBox_Steuerpflichtig->setChecked(false);
    if (Vereinsart >= 51 && mitEuer == 1) {
        Layout_StreuerPflichtig->show();
        // Comparing a floating-point value exactly is enough here, since KontoSpeichern writes a
        // plain 1 or 0 in these chart types.
        CheckBox_Steuerpflichtig->setChecked(prozentI == 1);
    }
    // After the lines that show or hide the share fields, because the captions follow them.
    anteileAnordnen();
    k.close();
}

void TFrame_Buch_Ktoplan::anteileAnordnen()
{
    // Each caption is found by name: the field Edit_vorschl_i needs a text called
    // Text_Cap_Edit_vorschl_i inside the block. The result is used at once without a null test, so
    // renaming a field means renaming its caption too.
    for (TEdit* e : {Edit_vorschl_i, Edit_vorschl_v, Edit_vorschl_w, Edit_vorschl_z})
        Layout_Bereiche->findChild<TText*>(QStringLiteral("Text_Cap_") + e->objectName())->setVisible(!e->isHidden());
}

void TFrame_Buch_Ktoplan::BildschirmModusSetzen(int modus)
{
    // Mode 1 is editing, another value is viewing. While editing, the list is locked so that the
    // selection cannot move and load another account over the unsaved entries.
    const bool bearbeiten = modus == 1;
    Text_Noch_zu_verteilen->hide();
    StringGrid_KontenVerwalten->setEnabled(!bearbeiten);
    // The search moves the list's selection: not while an account is edited.
    Edit_KtoVerwalt_Suche->setEnabled(!bearbeiten);
    Layout_Btn_Ktoplan_veralten_Normal->setVisible(!bearbeiten);
    Layout_Btn_Ktoplan_veralten_Speichern->setVisible(bearbeiten);
    // The number is fixed in both modes. It identifies the row to be saved, and a new one comes
    // from the number entry.
    Editktonummer->setEnabled(false);
    // Disabling a layout also disables the fields inside it, which is why the exit checks of the
    // keys do nothing in view mode.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit_Kontenbezeichnung, CheckBox_eigener, Layout_USt, Layout_EUER,
                                                      Layout_Bereiche, Layout_Bereich_SKR42, Layout_StreuerPflichtig})
        w->setEnabled(bearbeiten);
    TStringGrid* g = StringGrid_KontenVerwalten;
    bool ok = false;
    const qint64 nummer = g->cells(0, g->selectedRow()).toLongLong(&ok);
    // For such an account the shares are shown but stay fixed even while editing. This must follow
    // the loop above, which has just enabled the block. The account meant is the one selected in
    // the list.
    if (ok && Form_DataCon->GetIVWZAenderbar(nummer) == 3)
        Layout_Bereiche->setEnabled(false);
    Form_DataCon->Qu_Help_kurzoeffnen.close();
}

// ---------------------------------------------------------------- search

void TFrame_Buch_Ktoplan::Edit_KtoVerwalt_SucheEnter()
{
    buch_ktoplan_intern::suchfeldBetreten(Edit_KtoVerwalt_Suche);
}

void TFrame_Buch_Ktoplan::Edit_KtoVerwalt_SucheKeyDown(int key)
{
    if (key == 13)
        ButtonKtoVerwalt_SucheClick(Edit_KtoVerwalt_Suche);
}

void TFrame_Buch_Ktoplan::ButtonKtoVerwalt_SucheClick(QObject*)
{
    suchen(StringGrid_KontenVerwalten, Edit_KtoVerwalt_Suche);
}

void TFrame_Buch_Ktoplan::suchen(TStringGrid* grid, TEdit* suchfeld)
{
    // The lists of accounts, VAT keys and income-statement lines share this one set of switches,
    // so a change here alters all three searches.
    Form_DataCon->Gridsuche(grid, suchfeld->text(), true, true, false, false, false, false, false, false, false, false,
                            false, false, false, false, false, false, false, false);
}

// ---------------------------------------------------------------- change

void TFrame_Buch_Ktoplan::CornerButtonKontoAendernClick(QObject*)
{
    // An account marked as changeable goes into edit mode. For one that is not, the only thing
    // offered is to switch its mark for the own chart, after a question.
    const auto nummer = buch_ktoplan_verwalten_detail::angezeigteNummer(Editktonummer);
    if (!nummer || !SchreibrechtePruefen())
        return;
    TForm_DataCon* dc = Form_DataCon;
    Dataset& q = dc->Qu_Help2;
    // Read afresh from the table, so the decision does not rest on what the panel happens to show.
    dc->TabOeffnen(q, QStringLiteral("select aenderbar, eigener_plan from ktoplan where id = ?"),
                   {dc->GetKtoPlanID(*nummer)});
    if (q.eof()) {
        q.close();
        return;
    }
    const int aenderbar = q.fieldByName(QStringLiteral("aenderbar")).toInt();
    const bool eigen = q.fieldByName(QStringLiteral("eigener_plan")).toInt() == 1;
    q.close();
    if (aenderbar == 1) {
        BildschirmModusSetzen(1);
        // The label is more than a caption: the save handler compares it to tell a change from a
        // new account. Both places must keep the same wording.
        CB_Aenderung_speichern->setText(QStringLiteral("Änderung speichern"));
        // Remembered for the save, which writes history and a new stamp only if the name differs
        // from this one.
        AlteKontenbezeichnung = Edit_Kontenbezeichnung->text();
        return;
    }
    QString frage = QStringLiteral("Bei dem ausgewählten Konto handelt es sich um ein nicht änderbares Konto bei dem "
                                   "eine automatische Funktion im Programm hinterlegt ist.\r\rSie können das Konto mit "
                                   "dem Kennzeichen \"Eigener Kontenplan\" versehen, andere Angaben können Sie jedoch "
                                   "nicht ändern.\r\r");
    frage += eigen ? QStringLiteral("Soll das Kennzeichen \"Eigener Kontenplan\" beim ausgewählten Konto entfernt "
                                    "werden?")
                   : QStringLiteral("Möchten Sie das Kennzeichen \"Eigener Kontenplan\" beim ausgewählten Konto jetzt "
                                    "setzen?");
    // The answer is passed on as it is; the method called decides whether it means yes.
    EigenerKontenplanUmschalten(buch_ktoplan_intern::fragen(frage));
}

void TFrame_Buch_Ktoplan::EigenerKontenplanUmschalten(int antwort)
{
    // Only the answer 6, the "yes" of the message box, goes on. The right to write is tested again
    // because the question stood open in between.
    if (antwort != 6 || !SchreibrechtePruefen())
        return;
    const auto nummer = buch_ktoplan_verwalten_detail::angezeigteNummer(Editktonummer);
    if (!nummer)
        return;
    // The marker counts only together with the list that shows it.
    Transaction t(Form_DataCon->FDConnection);
    // Switches within the statement, without reading first: 1 becomes 2, and another value becomes
    // 1. That includes the 0 that KontoSpeichern stores for an unticked box, and null.
    Form_DataCon->FDConnection.exec(
        QStringLiteral("update ktoplan set eigener_plan = case when eigener_plan = 1 then 2 else 1 end where id = ?"),
        {Form_DataCon->GetKtoPlanID(*nummer)});
    verwaltenMitAuswahl();
    t.commit();
}

void TFrame_Buch_Ktoplan::verwaltenMitAuswahl()
{
    TStringGrid* g = StringGrid_KontenVerwalten;
    // Remembered before the rebuild, because filling the list puts the selection on row 0. It is a
    // position, not an account number, so it fits only while the same accounts stay in the list. A
    // new name does no harm, as the sorting is by number.
    const int r = g->selectedRow();
    BildschirmVerwaltenBereiten();
    if (g->selectedRow() != r) {
        g->selectRow(r);
        // The list may have become shorter; a row outside it is not scrolled to.
        if (r >= 0 && r < g->rowCount())
            g->scrollTo(g->model()->index(r, 0));
    }
    g->setCurrentCell(r, 0);
}

void TFrame_Buch_Ktoplan::CB_Aenderung_speichernClick(QObject*)
{
    // Everything that can refuse the save, namely rights, entries and the keys of the class, is
    // tested before the transaction opens, so a refusal leaves the form open and the data
    // untouched.
    if (!SchreibrechtePruefen())
        return;
    QWidget* feld = nullptr;
    if (!KontoEingabenPruefen(&feld)) {
        // KontoEingabenPruefen hands back the field at fault, and the request appears there,
        // possibly after a more exact message of its own.
        showMessageFor(feld, QStringLiteral("Bitte vervollständigen Sie Ihre Angaben"));
        return;
    }
    const auto nummer = buch_ktoplan_verwalten_detail::angezeigteNummer(Editktonummer);
    if (!nummer || !KlassenSchluesselPruefen(*nummer))
        return;
    TForm_DataCon* dc = Form_DataCon;
    // The account is read back into the list before it is committed: another
    // program that takes the data file in between cannot leave a saved
    // account behind a form still open, which a second save would refuse or
    // save twice. History, new stamp and the row: all of it or nothing.
    Transaction tx(dc->FDConnection);
    // The button's label carries the mode, set by the change handler or by the one for a new
    // account. A label that matches neither saves nothing.
    if (CB_Aenderung_speichern->text() == QStringLiteral("Änderung speichern")) {
        if (Edit_Kontenbezeichnung->text() != AlteKontenbezeichnung) {
            const qint64 id = dc->GetKtoPlanID(*nummer);
            // Only an account that other rows refer to gets a history entry. It must be written
            // before the stamp and the row, since it copies the former name, time and user out of
            // the table.
            if (ForeignKeyExist(QStringLiteral("ktoplan"), QString::number(id)))
                KontoHistorieSchreiben(*nummer);
            // The stamp moves only with the name; a change of keys or shares alone keeps the
            // former time and user.
            dc->FDConnection.exec(QStringLiteral("update ktoplan set erstell_zeit = ?, erstell_user = ? where id = ?"),
                                  {buch_ktoplan_intern::jetzt(), AktNutzer, id});
        }
        KontoSpeichern(2, *nummer);
        // Reads the list again and returns to the same row, while the transaction is still open.
        verwaltenMitAuswahl();
    } else if (CB_Aenderung_speichern->text() == QLatin1String("Neues Konto speichern")) {
        // GetKtoPlanID gives the id for the new number, so no id is passed. The list afterwards
        // goes to its first row, not to the new account.
        KontoSpeichern(1, *nummer);
        BildschirmVerwaltenBereiten();
        StringGrid_KontenVerwalten->setCurrentCell(0, 0);
    }
    BildschirmModusSetzen(0);
    tx.commit();
}

void TFrame_Buch_Ktoplan::CB_Aenderung_AbbrechenClick(QObject*)
{
    const int ziel = StringGrid_KontenVerwalten->selectedRow() > 0 ? 0 : 1;
    // Rebuilding the panel is what discards the entries: it returns to view mode and, in a list of
    // at least three rows, loads the stored values over those typed.
    BildschirmVerwaltenBereiten();
    StringGrid_KontenVerwalten->setCurrentCell(ziel, 0);
}

// ---------------------------------------------------------------- delete

void TFrame_Buch_Ktoplan::CornerButtonKontoloeschenClick(QObject*)
{
    // Decides whether the account may be deleted at all, in this order: it exists, it is
    // changeable, no row refers to it. Only then is the user asked, and KontoLoeschenAusfuehren
    // acts on the answer.
    const auto nummer = buch_ktoplan_verwalten_detail::angezeigteNummer(Editktonummer);
    if (!nummer || !SchreibrechtePruefen())
        return;
    TForm_DataCon* dc = Form_DataCon;
    const qint64 id = dc->GetKtoPlanID(*nummer);
    Dataset& q = dc->Qu_Help2;
    dc->TabOeffnen(q, QStringLiteral("select aenderbar from ktoplan where id = ?"), {id});
    // Both values are taken before the dataset closes. An account that has meanwhile gone ends the
    // handler without a message.
    const bool vorhanden = !q.eof();
    const int aenderbar = vorhanden ? q.fieldByName(QStringLiteral("aenderbar")).toInt() : 0;
    q.close();
    if (!vorhanden)
        return;
    if (aenderbar != 1) {
        showMessage(QStringLiteral("Bei dem ausgewählten Konto handelt es sich um ein Konto bei dem eine automatische "
                                   "Funktion im Programm hinterlegt ist.\r\rDas Konto kann daher nicht gelöscht "
                                   "werden."));
        return;
    }
    // Looks through every table with a declared foreign key to the chart, so a table added later
    // is covered as soon as it declares one.
    if (ForeignKeyExist(QStringLiteral("ktoplan"), QString::number(id))) {
        showMessage(QStringLiteral("Das ausgewählte Konto kann nicht gelöscht werden, da es im aktuellen Buchungsjahr "
                                   "bereits bebucht wurde."));
        return;
    }
    KontoLoeschenAusfuehren(buch_ktoplan_intern::fragen(QStringLiteral("Möchten Sie das Konto \"")
                                                        + Edit_Kontenbezeichnung->text()
                                                        + QStringLiteral("\" löschen?")));
}

void TFrame_Buch_Ktoplan::KontoLoeschenAusfuehren(int antwort)
{
    // As with the own-chart mark, 6 means yes and the right to write is tested once more after the
    // question.
    if (antwort != 6 || !SchreibrechtePruefen())
        return;
    const auto nummer = buch_ktoplan_verwalten_detail::angezeigteNummer(Editktonummer);
    if (!nummer)
        return;
    // Taken before the rebuild, which moves the selection to the first row.
    int r = StringGrid_KontenVerwalten->selectedRow();
    Form_DataCon->Qu_Help.close();
    // The deletion counts only together with the list that no longer shows it.
    Transaction t(Form_DataCon->FDConnection);
    Form_DataCon->FDConnection.exec(QStringLiteral("delete from ktoplan where id = ?"),
                                    {Form_DataCon->GetKtoPlanID(*nummer)});
    BildschirmVerwaltenBereiten();
    // The selection goes to the row above the deleted one: after deleting row 5 it is row 4.
    // Deleting row 0 leaves 0, now held by the account that followed.
    if (r > 0)
        --r;
    StringGrid_KontenVerwalten->setCurrentCell(r, 0);
    t.commit();
}

// Tells whether a row in another table, or in the same one, refers to the value. It works in two
// steps: first the schema is asked which columns point to the table, then each is searched. The
// result both blocks a deletion and decides whether a changed name gets history.
bool TFrame_Buch_Ktoplan::ForeignKeyExist(const QString& tabelle, const QString& wert)
{
    // Every column that a declared foreign key points from to the table;
    // the names come from the schema and enter the statements quoted.
    Database& db = Form_DataCon->FDConnection;
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    Form_DataCon->TabOeffnen(q,
                             QStringLiteral("select m.name as tabelle, f.\"from\" as spalte from sqlite_master m join "
                                            "pragma_foreign_key_list(m.name) f where m.type = 'table' and "
                                            "lower(f.\"table\") = lower(?)"),
                             {tabelle});
    // Collected first, so the schema query is closed before the searches begin.
    QList<std::pair<QString, QString>> verweise;
    for (; !q.eof(); q.next())
        verweise.append({q.fieldByName(QStringLiteral("tabelle")).toString(),
                         q.fieldByName(QStringLiteral("spalte")).toString()});
    q.close();
    for (const auto& [t, c] : verweise) {
        // Names cannot be bound as parameters and are therefore built into the text; only the
        // value uses a placeholder. It arrives as text, which SQLite compares as a number with a
        // column declared as integer. One hit is enough, hence the limit.
        const QVariant treffer =
            db.scalar(QStringLiteral("select 1 from ") + chartrules::quotedIdentifier(t) + QStringLiteral(" where ")
                          + chartrules::quotedIdentifier(c) + QStringLiteral(" = ? limit 1"),
                      {wert});
        if (treffer.isValid())
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- new account

void TFrame_Buch_Ktoplan::CornerButtonKtoNeuesKontoClick(QObject*)
{
    // Shows the existing accounts grouped by class and asks for a number. Nothing is written here;
    // the row is created only when the form is saved.
    if (!SchreibrechtePruefen())
        return;
    TForm_DataCon* dc = Form_DataCon;
    Dataset& q = dc->Qu_Help;
    // Read before the panel changes: a refused read leaves it as it was.
    dc->TabOeffnen(q,
                   QStringLiteral("select ktoplan.ktonummer, ktoplan.ktobezeichnung, kontenklassen.klasse_bez1, "
                                  "kontenklassen.klasse_bez2, kontenklassen.von_kto, kontenklassen.bis_kto from ktoplan "
                                  "inner join kontenklassen on ktoplan.kontenklassen_id = kontenklassen.id where "
                                  "ktoplan.vereinsstamm_id = ? and ktoplan.gesperrt = 2 order by ktonummer "),
                   {AktVereinsstammID});
    // Tells the later save to insert. CornerButton_Neu_OkClick does not touch the label and relies
    // on this line.
    CB_Aenderung_speichern->setText(QStringLiteral("Neues Konto speichern"));
    Edit_Neue_ktonummer->clear();
    TV_kto->clear();
    QString letzteKlasse;
    QTreeWidgetItem* klasse = nullptr;
    for (; !q.eof(); q.next()) {
        const auto text = [&q](const char* feld) { return q.fieldByName(QString::fromLatin1(feld)).toString(); };
        const QString bereich = text("von_kto") + QStringLiteral(" - ") + text("bis_kto");
        // Range and both names together identify a class here, so two classes with the same range
        // but different names stay apart.
        const QString schluessel = bereich + u' ' + text("klasse_bez1") + u' ' + text("klasse_bez2");
        // A new node starts where the class differs from that of the previous row. Accounts 1000,
        // 1010 and 2000, with the last in another class, give two nodes holding two and one
        // entries. This relies on the rows of a class being neighbours in the sorting by number.
        if (!klasse || schluessel != letzteKlasse) {
            // Giving the tree as parent adds the node and hands over ownership; clear() above has
            // deleted the nodes of an earlier visit. The accounts below hang on their class node
            // in the same way.
            klasse = new QTreeWidgetItem(TV_kto, {bereich + u' ' + text("klasse_bez1") + QStringLiteral(" - ")
                                                  + text("klasse_bez2")});
            letzteKlasse = schluessel;
        }
        new QTreeWidgetItem(klasse, {text("ktonummer") + QStringLiteral(" - ") + text("ktobezeichnung")});
    }
    q.close();
    TabControl_Ktoplan->setActiveTab(TI_Neues_kto);
    HilfeEinAus(SB_Help_Neues);
    RechteckSignalSenden(Rect_NeuesKto, SignalDeckkraft);
}

void TFrame_Buch_Ktoplan::CornerButton_Neu_OkClick(QObject*)
{
    // After success Qu_Help stands on the class row of the new number. Nothing may reopen it until
    // the three default setters have run.
    if (!NeueKontonummerPruefen())
        return;
    // Needs no further test after the check, and no trimming either: the conversion skips spaces
    // around the number.
    const qint64 nummer = Edit_Neue_ktonummer->text().toLongLong();
    // Fetched now because the dataset is closed before the tax box is dealt with.
    const int mitEuer = Form_DataCon->Qu_Help.fieldByName(QStringLiteral("euer_ja_nein")).toInt();
    // Before the defaults, because this call judges the share block by the account selected in the
    // list; BereichsVorgabenSetzen then puts it right for the new number.
    BildschirmModusSetzen(1);
    Editktonummer->setText(QString::number(nummer));
    Edit_Kontenbezeichnung->clear();
    CheckBox_eigener->setChecked(true);
    // These three read their defaults from the class row, and the dataset is closed only after the
    // last. Their order among themselves also has the captions arranged at the very end.
    UStVorgabenSetzen();
    EuerVorgabenSetzen();
    BereichsVorgabenSetzen(nummer);
    Form_DataCon->Qu_Help.close();
    // Starts hidden and unticked for a new account, then appears under the same condition as for a
    // stored one.
    Layout_StreuerPflichtig->hide();
    CheckBox_Steuerpflichtig->setChecked(false);
    if (Vereinsart >= 51 && mitEuer == 1)
        Layout_StreuerPflichtig->show();
    TabControl_Ktoplan->setActiveTab(TI_Kto_verwalten);
    RechteckSignalSenden(Rect_KontoAnpassen, SignalDeckkraft);
}

void TFrame_Buch_Ktoplan::CornerButton_Neu_AbbrechenClick(QObject*)
{
    // Returns to the list in view mode; the number typed is dropped, since nothing has been stored
    // for it.
    BildschirmVerwaltenBereiten();
    RechteckSignalSenden(Rect_KontoAnpassen, SignalDeckkraft);
}

// ---------------------------------------------------------------- share fields

void TFrame_Buch_Ktoplan::Edit_vorschl_iExit()
{
    // Passes all four texts to the rule for shares, which gives back the texts to show and the
    // remainder still to be distributed. With two areas the hidden fields are passed as well, and
    // the flag tells the rule so.
    const bool vier = !Edit_vorschl_z->isHidden();
    const chartrules::ShareExit r = chartrules::sharesOnExit(
        vier, {Edit_vorschl_i->text(), Edit_vorschl_v->text(), Edit_vorschl_w->text(), Edit_vorschl_z->text()});
    // The order must match that of the values passed in and of r.shares, since both are addressed
    // by the same index.
    TEdit* const felder[] = {Edit_vorschl_i, Edit_vorschl_v, Edit_vorschl_w, Edit_vorschl_z};
    // A text is set only where it differs, so a field the rule left alone is not touched.
    for (int k = 0; k < 4; ++k)
        if (felder[k]->text() != r.shares[k])
            felder[k]->setText(r.shares[k]);
    Text_Noch_zu_verteilen->setText(r.remainder);
    Text_Noch_zu_verteilen->setVisible(r.remainderVisible);
}

// ---------------------------------------------------------------- way back

void TFrame_Buch_Ktoplan::CornerButtonAbbrechenClick(QObject*)
{
    // The list is emptied before leaving. KontenplanAufrufer then names the screen that opened the
    // chart, and a name matching none of the three leads back to the booking screen.
    Form_DataCon->ClearGrid(StringGrid_KontenVerwalten);
    if (KontenplanAufrufer == QLatin1String("Gegenkto_Auswahl")) {
        RechteckSignalSenden(Rect_GegenKontoAuswahl, SignalDeckkraft);
        // The argument is the only difference between the two ways into the offset-account list: 1
        // here, 0 for the branch below that ends in "aus_Kst".
        BildschirmGegenktoBereiten(1);
    } else if (KontenplanAufrufer == QLatin1String("Finkto_Auswahl")) {
        RechteckSignalSenden(Rect_FinktoAUswahl, SignalDeckkraft);
        BildschirmFinKtoBereiten();
    } else if (KontenplanAufrufer == QLatin1String("Gegenkto_Auswahl_aus_Kst")) {
        RechteckSignalSenden(Rect_GegenKontoAuswahl, SignalDeckkraft);
        BildschirmGegenktoBereiten(0);
    } else {
        // Opened from the booking screen: back to it.
        RechteckSignalSenden(nullptr, 1.0);
        Form_DataCon->CallSubroutine(1101);
    }
}
