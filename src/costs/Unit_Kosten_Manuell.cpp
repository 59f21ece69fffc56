/*
 * Shows the cost rows of the chosen cost centre with their actual and budget totals, and starts
 * entry, change and deletion. A row's kind decides its path: manual and budget rows are handled by
 * rowid, rows derived from a booking only through that booking's split. The split travels in the
 * shared KstVerteilung, which is read from buchungen for the selection frame and written back from
 * there. Derived rows are built from a booking's slots. Click handlers set the shared mode
 * variables first, then prepare the target screen and signal its panel last.
 */
#include "costs/Unit_Kosten_Manuell.h"

#include "costs/KstAbleitung.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "platform/sql/Database.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/AppError.h"
#include "platform/text/Formats.h"
#include "platform/ui/FieldButton.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/FrameTitle.h"
#include "services/Unit_Sys_Hilfe.h"

#include <QDate>
#include <QHeaderView>
#include <QSignalBlocker>
#include <optional>

FrameZeiger<TFrame_Kosten_Manuell> Frame_Kosten_Manuell;

namespace kosten_manuell_detail {

// Null stays an empty cell, so a row without a budget value does not look like a budget of zero.
QString geldText(const Field& f)
{
    return f.isNull() ? QString() : formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"), f.toMoney());
}

// These words are more than display text: the change and delete handlers read them back from the
// grid to decide what a row is, so a new wording must be carried into their comparisons. An
// unknown kind gives an empty text, which the change handler ignores.
QString artText(int art)
{
    switch (art) {
    case 1:
        return QStringLiteral("Buchhaltung");
    case 2:
        return QStringLiteral("Manuell");
    case 3:
        return QStringLiteral("Budget");
    default:
        return QString();
    }
}

// An id taken from a grid cell; none when the cell holds no whole number.
std::optional<qint64> zellId(const QString& text)
{
    // Without ok, an empty cell would pass as id 0, since toLongLong returns 0 on failure.
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace kosten_manuell_detail

TFrame_Kosten_Manuell::TFrame_Kosten_Manuell(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Kosten_Manuell"));
    makeFrameTitle(this, QStringLiteral("Übersicht Kostenstellen"));
    Layout_Buttons = makeControl<TLayout>(this, "Layout_Buttons");
    Layout_Buttons->resize(100, 40);
    setMargins(Layout_Buttons, QMargins(16, 0, 16, 0));
    setAlign(Layout_Buttons, TAlignLayout::Top);
    // Each entry holds the address of the member, so the loop can store the new button in the
    // field the rest of the class uses.
    const struct { TSpeedButton** knopf; const char* name; const char* text; } knoepfe[] = {
        {&SB_Kst_Manuell, "SB_Kst_Manuell", "Manuelle Kostenbuchung"},
        {&SB_Kst_Budget, "SB_Kst_Budget", "Budgetwert erfassen"},
        {&SB_Kst_Wechseln, "SB_Kst_Wechseln", "Kostenstelle wechseln"},
        {&SB_KstBuch_aendern, "SB_KstBuch_aendern", "Buchung ändern"},
        {&SB_KstBuch_loeschen, "SB_KstBuch_loeschen", "Buchung  löschen"},
        {&SB_Kst_Verwalten, "SB_Kst_Verwalten", "Kostenstellen verwalten"},
        {&SB_Hilfe, "SB_Hilfe", "Hilfe"},
    };
    for (const auto& k : knoepfe) {
        *k.knopf = makeControl<TSpeedButton>(Layout_Buttons, k.name, QString::fromUtf8(k.text));
        (*k.knopf)->resize((*k.knopf)->sizeHint().width() + 12, 36);
        setAlign(*k.knopf, TAlignLayout::Left);
    }
    // Called after the loop, when all buttons have their width.
    fitButtonRow(Layout_Buttons);
    TextUeberschr = makeControl<TText>(this, "TextUeberschr", QStringLiteral("Buchungen auf der Kostenstelle: "));
    TextUeberschr->setFontColor(Farbe::Dunkelrot);
    TextUeberschr->setGeometry(0, 100, 640, 28);
    RectSaldeninfo = makeControl<TRectangle>(this, "RectSaldeninfo");
    RectSaldeninfo->setGeometry(0, 128, 640, 24);
    TextSaldoIst = makeControl<TText>(RectSaldeninfo, "TextSaldoIst", QStringLiteral("Saldo Kostenstelle Ist- Wert: "));
    TextSaldoIst->setGeometry(0, 0, 310, 24);
    TextSaldoBudget = makeControl<TText>(RectSaldeninfo, "TextSaldoBudget",
                                         QStringLiteral("Saldo Kostenstelle Budgetwert: "));
    TextSaldoBudget->setGeometry(320, 0, 320, 24);
    Edit_Such_Kto = makeControl<TEdit>(this, "Edit_Such_Kto");
    Edit_Such_Kto->setPlaceholderText(QStringLiteral("Konto, Betrag, Datum oder Bemerkung suchen"));
    // Wide enough, at this size, for the prompt beside the magnifier.
    QFont suchSchrift = Edit_Such_Kto->font();
    suchSchrift.setPointSizeF(10);
    Edit_Such_Kto->setFont(suchSchrift);
    Edit_Such_Kto->setGeometry(900, 112, 320, 30);
    SearchEditButton_Such_kto =
        makeFieldButton(Edit_Such_Kto, "SearchEditButton_Such_kto", QStringLiteral("⌕"), QStringLiteral("Suchen"));
    Layout_Grid = makeControl<TLayout>(this, "Layout_Grid");
    setMargins(Layout_Grid, QMargins(0, 112, 0, 8));
    setAlign(Layout_Grid, TAlignLayout::Client);
    StringGrid_Kostenbuchungen = makeControl<TStringGrid>(Layout_Grid, "StringGrid_Kostenbuchungen", 10);
    StringGrid_Kostenbuchungen->resize(1180, 300);
    setAlign(StringGrid_Kostenbuchungen, TAlignLayout::Left);
    TStringGrid* g = StringGrid_Kostenbuchungen;
    g->setHorizontalHeaderLabels({QStringLiteral(" Belegart"), QStringLiteral(" Datum"), QStringLiteral("Betrag Ist"),
                                  QStringLiteral("Betrag Budget"), QStringLiteral("Konto"),
                                  QStringLiteral(" Kontenbezeichnung"), QStringLiteral(" Bemerkung"),
                                  QStringLiteral(" Belegnummer"), QStringLiteral("Buchungs_id"), QString()});
    // The two zero widths belong to the id columns, which are hidden below.
    const int breiten[] = {130, 100, 120, 120, 70, 250, 250, 110, 0, 0};
    for (int i = 0; i < 10; ++i)
        g->setColumnWidth(i, breiten[i]);
    // Both ids stay readable while hidden: the booking id leads to the split of a derived row, the
    // rowid to a manual or budget row.
    g->setColumnHidden(S_BuchungId, true);
    g->setColumnHidden(S_RowId, true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setAlternatingRowColors(true);
    // Covers the eight visible columns only; the loop below must not run further than this array.
    const Qt::Alignment kopf[] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignHCenter,
                                  Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft};
    for (int i = 0; i < 8; ++i) {
        if (QTableWidgetItem* it = g->horizontalHeaderItem(i))
            it->setTextAlignment(kopf[i] | Qt::AlignVCenter);
    }

    // Built after the controls exist, because the table copies the button pointers.
    // SB_Kst_Wechseln and SB_Kst_Verwalten share one handler, which tells them apart by the
    // sender.
    const std::pair<TSpeedButton*, void (TFrame_Kosten_Manuell::*)(QObject*)> handler[] = {
        {SB_Kst_Manuell, &TFrame_Kosten_Manuell::SB_Kst_ManuellClick},
        {SB_Kst_Budget, &TFrame_Kosten_Manuell::SB_Kst_BudgetClick},
        {SB_Kst_Wechseln, &TFrame_Kosten_Manuell::SB_Kst_WechselnClick},
        {SB_Kst_Verwalten, &TFrame_Kosten_Manuell::SB_Kst_WechselnClick},
        {SB_KstBuch_aendern, &TFrame_Kosten_Manuell::SB_KstBuch_aendernClick},
        {SB_KstBuch_loeschen, &TFrame_Kosten_Manuell::SB_KstBuch_loeschenClick},
        {SB_Hilfe, &TFrame_Kosten_Manuell::SB_HilfeClick},
        {SearchEditButton_Such_kto, &TFrame_Kosten_Manuell::SearchEditButton_Such_ktoClick},
    };
    // Button and method are captured as copies: the table is local and gone by the time a click
    // arrives, so a reference into it would dangle.
    for (const auto& [knopf, h] : handler)
        onUserClick(knopf, this, [this, k = knopf, f = h] { (this->*f)(k); });
    Edit_Such_Kto->onEnter = [this] { Edit_Such_KtoEnter(); };
    Edit_Such_Kto->onKeyDown = [this](int key) { Edit_Such_KtoKeyDown(key); };
}

// Renews the derived rows in the database but not the grid; the list keeps its old content until
// BuchungsGridfuellen runs. When Form_Buch_Berechnung does not exist, the statistics step is left
// out and the rebuild still takes place.
void TFrame_Kosten_Manuell::FibuKStBuchungenAUfbereiten()
{
    // The derivation reads the VAT columns the statistics rebuild completes.
    if (Form_Buch_Berechnung)
        Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    rebuildDerivedCostRows(Form_DataCon->FDConnection, AktVereinsstammID,
                           Form_DataCon->GetVorperioden_ID_Vereinstamm(AktVereinsstammID), AnzahlVerBereiche);
    Edit_Such_Kto->clear();
    Edit_Such_Kto->setPlaceholderText(QStringLiteral("Konto, Betrag, Datum oder Bemerkung suchen"));
}

// Fills the list for AktKstID and adds up both totals in the same pass. The heading and totals are
// written only after the cost centre has been looked up, so an early exit leaves them as they were
// while the grid is already refilled.
void TFrame_Kosten_Manuell::BuchungsGridfuellen()
{
    namespace d = kosten_manuell_detail;
    Dataset& q = Form_DataCon->Qu_Help;
    // In SQLite the implicit rowid is not part of *, so it is named; change and deletion address a
    // row by it. The inner joins leave out rows whose account or cost centre does not exist.
    Form_DataCon->TabOeffnen(
        q, QStringLiteral("select kstbuchungen.*, kstbuchungen.rowid, kstplan.kstnummer, kstplan.kstbezeichnung, "
                          "ktoplan.ktonummer, ktoplan.ktobezeichnung from kstbuchungen "
                          "inner join ktoplan on kstbuchungen.kto_ktoplan_id = ktoplan.id "
                          "inner join kstplan on kstbuchungen.kst_kstplan_id = kstplan.id "
                          "where kstbuchungen.kst_kstplan_id = ? "
                          "order by kstbuchungen.kto_ktoplan_id, kstbuchungen.datum, kstbuchungen.belegnummer"),
        {AktKstID});
    TStringGrid* g = StringGrid_Kostenbuchungen;
    // Header in the edition's colour, white text.
    g->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: white; border: 0px; padding: 2px; }")
            .arg(argb(Edition == QLatin1String("V") ? Farbe::KVRRot : 0xFF396C97).name()));
    Money ist, budget;
    g->setUpdatesEnabled(false);
    {
        const QSignalBlocker stumm(g);
        Form_DataCon->ClearGrid(g);
        g->setRowCount(q.recordCount());
        int zeile = 0;
        auto zelle = [&](int spalte, const QString& text, Qt::Alignment a) {
            g->setCells(spalte, zeile, text);
            g->item(zeile, spalte)->setTextAlignment(a | Qt::AlignVCenter);
        };
        auto text = [&q](const char* spalte) {
            const Field f = q.fieldByName(QString::fromLatin1(spalte));
            return f.isNull() ? QString() : f.toString();
        };
        for (q.first(); !q.eof(); q.next(), ++zeile) {
            // The actual column and its total use the gross value; the net value is stored beside
            // it but not shown here.
            const Field wertIst = q.fieldByName(QStringLiteral("wert_ist_brutto"));
            const Field wertBudget = q.fieldByName(QStringLiteral("wert_budget"));
            const QDate datum = QDate::fromString(text("datum"), QStringLiteral("yyyy-MM-dd"));
            // The leading space is only for looks; handlers that compare this cell trim it first.
            zelle(S_Art, QLatin1Char(' ') + d::artText(q.fieldByName(QStringLiteral("buch_man_budget")).toInt()),
                  Qt::AlignLeft);
            zelle(S_Datum, QLatin1Char(' ') + datum.toString(QStringLiteral("dd.MM.yyyy")), Qt::AlignLeft);
            zelle(S_Ist, d::geldText(wertIst), Qt::AlignRight);
            zelle(S_Budget, d::geldText(wertBudget), Qt::AlignRight);
            zelle(S_Konto, text("ktonummer"), Qt::AlignHCenter);
            zelle(S_KontoName, QLatin1Char(' ') + text("ktobezeichnung"), Qt::AlignLeft);
            zelle(S_Bemerkung, QLatin1Char(' ') + text("bemerkung"), Qt::AlignLeft);
            zelle(S_Beleg, text("belegnummer"), Qt::AlignHCenter);
            zelle(S_BuchungId, text("buchungen_id"), Qt::AlignLeft);
            zelle(S_RowId, text("rowid"), Qt::AlignLeft);
            // Each value counts in whole cents, halves to the even cent.
            if (!wertIst.isNull())
                ist += wertIst.toMoney().rounded(2, Rounding::HalfToEven);
            // A null adds nothing to the total. Rounding happens per row: two budgets of 0.125
            // count as 0.12 each and give 0.24, not 0.25.
            if (!wertBudget.isNull())
                budget += wertBudget.toMoney().rounded(2, Rounding::HalfToEven);
        }
    }
    g->setUpdatesEnabled(true);
    q.close();
    QString ueberschrift;
    try {
        ueberschrift = QStringLiteral("Buchungen auf der Kostenstelle: ")
                       + QString::number(Form_DataCon->GetKstNum(AktKstID)) + QLatin1Char(' ')
                       + Form_DataCon->GetKstbezeichnung(AktKstID);
    } catch (const SqlError&) {
        // Handlers are tried in order, so a database error is caught here and passed on before the
        // general case below could turn it into a message. SB_KstBuch_loeschenClick depends on
        // this, because the exception keeps it from reaching its commit.
        throw;
    } catch (const AppError& e) {
        // No cost centre chosen: the area opens with an empty list and
        // keeps the heading and totals it had; a list read again inside a
        // write tells so once the write is committed.
        showMessageAfterCommit(Form_DataCon->FDConnection, e.text());
        return;
    }
    // Reached only when both lookups succeeded, so heading and totals change together.
    TextUeberschr->setText(ueberschrift);
    TextSaldoIst->setText(QStringLiteral("Saldo Kostenstelle Ist- Wert: ")
                          + formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"), ist));
    TextSaldoBudget->setText(QStringLiteral("Saldo Kostenstelle Budgetwert: ")
                             + formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"), budget));
    if (g->rowCount() > 0) {
        g->selectRow(g->rowCount() - 1);
        g->scrollToItem(g->item(g->rowCount() - 1, 0));
    }
}

// Opens the entry screen for a new manual row. KstBuchungsModus tells the uses of that screen
// apart: 1 new manual, 2 change manual, 3 new budget, 4 change budget.
void TFrame_Kosten_Manuell::SB_Kst_ManuellClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    // Kept before the assignments below, so that a failure while the screen is prepared does not
    // leave a mode behind that fits no open screen.
    PutBackOnError::keep(KstBuchungsModus);
    PutBackOnError::keep(KstBuchungRowID);
    KstBuchungsModus = 1;
    // Both handlers for new rows set this same value, where a change sets the rowid of the
    // selected row.
    KstBuchungRowID = 999999;
    // The call takes no arguments, so mode and row id have to be in place beforehand.
    Frame_Kosten_Auswahl->BildschirmBereiten_ManuelleKStBuchung();
    RechteckSignalSenden(Frame_Kosten_Auswahl->Rect_Kst_Budget_Erfassen, 0.5);
}

// Takes the same path and panel as the manual entry; only mode 3 makes it a budget row.
void TFrame_Kosten_Manuell::SB_Kst_BudgetClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    PutBackOnError::keep(KstBuchungsModus);
    PutBackOnError::keep(KstBuchungRowID);
    KstBuchungsModus = 3;
    KstBuchungRowID = 999999;
    Frame_Kosten_Auswahl->BildschirmBereiten_ManuelleKStBuchung();
    RechteckSignalSenden(Frame_Kosten_Auswahl->Rect_Kst_Budget_Erfassen, 0.5);
}

// Serves two buttons. Both open the selection of cost centres; SB_Kst_Verwalten then also triggers
// the edit button there, after the selection has been prepared.
void TFrame_Kosten_Manuell::SB_Kst_WechselnClick(QObject* sender)
{
    PutBackOnError::keep(KstAuswahlModus);
    KstAuswahlModus = QStringLiteral("Aufruf Kostenstellenrechnung");
    Frame_Kosten_Auswahl->BildschirmKStAuswahl(0);
    RechteckSignalSenden(Frame_Kosten_Auswahl->Rect_Kst_Auswaehlen, 0.5);
    if (sender == SB_Kst_Verwalten)
        Frame_Kosten_Auswahl->CB_KSt_bearbeitenClick(Frame_Kosten_Auswahl->CB_KSt_bearbeiten);
}

// Branches on the kind shown in the grid. Manual and budget rows open the entry screen, derived
// rows open the split of their booking, since their amounts follow from it. Without write
// permission, a selected row or a readable id nothing is opened.
void TFrame_Kosten_Manuell::SB_KstBuch_aendernClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = kosten_manuell_detail;
    TStringGrid* g = StringGrid_Kostenbuchungen;
    const int zeile = g->selectedRow();
    if (zeile < 0)
        return;
    // All shared values either branch may change are registered before the first assignment;
    // KstVerteilung follows separately because it is not an int.
    for (int* wert : {&KstGridZeile, &KstBuchungsModus, &KstBuchungRowID, &KstVerteilungAufrufer})
        PutBackOnError::keep(*wert);
    PutBackOnError::keep(KstVerteilung);
    KstGridZeile = zeile;
    const QString art = g->cells(S_Art, zeile).trimmed();
    if (art == QLatin1String("Manuell") || art == QLatin1String("Budget")) {
        const std::optional<qint64> rowId = d::zellId(g->cells(S_RowId, zeile));
        if (!rowId)
            return;
        // A selected manual row gives 2 and a budget row 4, the change modes beside 1 and 3 for
        // new rows.
        KstBuchungsModus = art == QLatin1String("Manuell") ? 2 : 4;
        KstBuchungRowID = static_cast<int>(*rowId);
        Frame_Kosten_Auswahl->BildschirmBereiten_ManuelleKStBuchung();
        RechteckSignalSenden(Frame_Kosten_Auswahl->Rect_Kst_Budget_Erfassen, 0.5);
    } else if (art == QLatin1String("Buchhaltung")) {
        const std::optional<qint64> id = d::zellId(g->cells(S_BuchungId, zeile));
        if (!id)
            return;
        // 2 marks this list as the caller of the distribution panel; the coverage list sets 3.
        KstVerteilungAufrufer = 2;
        BuchungHeraussuchenUndKStBearbeitungVorbereiten(*id);
        RechteckSignalSenden(Frame_Kosten_Auswahl->Rect_Kst_Verteilen, 0.5);
    }
}

// Deletes a manual or budget row after a question. A row derived from a booking is refused with a
// hint to change the booking's split instead.
void TFrame_Kosten_Manuell::SB_KstBuch_loeschenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = kosten_manuell_detail;
    TStringGrid* g = StringGrid_Kostenbuchungen;
    const int zeile = g->selectedRow();
    if (zeile < 0)
        return;
    if (g->cells(S_Art, zeile).trimmed() == QLatin1String("Buchhaltung")) {
        showMessage(QStringLiteral(
            "Diese Kostenstellenbuchung kann nicht gelöscht werden, da sie auf einer Finanzbuchung basiert.\r\r"
            "Wenn Sie die Buchung der aufgerufenen Kostenstelle nicht mehr zuordnen möchten, klicken Sie auf den "
            "Button \"Buchung ändern\" und korrigieren Sie anschließend die entsprechende Zuordnung der "
            "Finanzbuchung auf die Kostenstelle."));
        return;
    }
    const std::optional<qint64> rowId = d::zellId(g->cells(S_RowId, zeile));
    if (!rowId)
        return;
    // No is the default button, so a hasty Enter does not delete; any answer but Yes ends here.
    if (messages().ask(QStringLiteral("Möchten Sie die ausgewählte Buchung löschen?"), MessageService::Kind::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Ends any result set still open in the shared dataset before the write starts on the same
    // connection.
    Form_DataCon->Qu_Help.close();
    // The deletion counts only together with the list without the row.
    Transaction t(Form_DataCon->FDConnection);
    // Derived rows go only with their booking's distribution.
    Form_DataCon->FDConnection.exec(
        QStringLiteral("delete from kstbuchungen where rowid = ? and buch_man_budget <> 1"), {*rowId});
    // Read inside the transaction, the list already lacks the deleted row. If the reload throws,
    // the commit below is not reached.
    BuchungsGridfuellen();
    t.commit();
}

void TFrame_Kosten_Manuell::SB_HilfeClick(QObject*)
{
    Frame_Sys_Hilfe->TabControl_Hilfe->setActiveTab(Frame_Sys_Hilfe->TI_Kostenrechnunung);
    RechteckSignalSenden(Frame_Sys_Hilfe->Rect_Hilfe, 0.5);
}

void TFrame_Kosten_Manuell::Edit_Such_KtoEnter()
{
    // The start row belongs to Form_DataCon and also serves the coverage list, so it is reset
    // whenever this field is entered.
    Form_DataCon->GridsucheStartzeile = 0;
}

void TFrame_Kosten_Manuell::Edit_Such_KtoKeyDown(int key)
{
    // 13 is the plain carriage return code, which differs from both Qt key constants.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == 13)
        SearchEditButton_Such_ktoClick(SearchEditButton_Such_kto);
}

void TFrame_Kosten_Manuell::SearchEditButton_Such_ktoClick(QObject*)
{
    // Read in order as grid columns, the flags are true for date through voucher number, columns 1
    // to 7, and false for the kind and the two hidden ids.
    Form_DataCon->Gridsuche(StringGrid_Kostenbuchungen, Edit_Such_Kto->text(), false, true, true, true, true, true,
                            true, true, false, false, false, false, false, false, false, false, false, false);
}

// Loads the split of a booking into KstVerteilung and hands voucher, amount, date and contra
// account to the distribution screen. The coverage list calls it too. It does not signal the
// panel; that is left to the caller, as is keeping the old KstVerteilung for the error case. An
// unknown id leaves KstVerteilung and the screen untouched.
void TFrame_Kosten_Manuell::BuchungHeraussuchenUndKStBearbeitungVorbereiten(qint64 buchungId)
{
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from buchungen where id = ?"), {buchungId});
    if (q.eof()) {
        q.close();
        return;
    }
    // The booking stores the id of the cost centre, while the split works with its number. A null
    // slot becomes 0, which the write-back treats as empty.
    auto nummer = [&q](int k) -> qint32 {
        const Field f = q.fieldByName(QStringLiteral("kst%1_id").arg(k));
        return f.isNull() ? 0 : static_cast<qint32>(Form_DataCon->GetKstNum(f.toInt64()));
    };
    // A null percent becomes a zero amount, so after loading it can no longer be told from a
    // stored 0.
    auto prozent = [&q](int k) {
        const Field f = q.fieldByName(QStringLiteral("kst%1proz").arg(k));
        return f.isNull() ? Money() : f.toMoney();
    };
    // Filled locally and assigned in one step, so a failing lookup in the middle does not leave a
    // mixture of two bookings in the shared split.
    TKstVerteilung v;
    v.KstNr1 = nummer(1);
    v.KstNr2 = nummer(2);
    v.KstNr3 = nummer(3);
    v.KstNr4 = nummer(4);
    v.KstNr5 = nummer(5);
    v.KstProz1 = prozent(1);
    v.KstProz2 = prozent(2);
    v.KstProz3 = prozent(3);
    v.KstProz4 = prozent(4);
    v.KstProz5 = prozent(5);
    KstVerteilung = v;
    const QDate datum = QDate::fromString(q.fieldByName(QStringLiteral("datum")).toString(), QStringLiteral("yyyy-MM-dd"));
    const QString beleg = q.fieldByName(QStringLiteral("belegnummer")).toString();
    // toSql writes a decimal point, which is turned into a comma before formatting: 1234.50
    // becomes 1234,50.
    const QString betrag =
        BetragFormatieren(q.fieldByName(QStringLiteral("betrag_eingabe")).toMoney().toSql().replace(u'.', u','));
    // Like the other values, taken before the dataset is closed; the account number is looked up
    // afterwards.
    const qint64 gegenkto = q.fieldByName(QStringLiteral("gegenkto_ktoplan_id")).toInt64();
    q.close();
    Frame_Kosten_Auswahl->BildschirmKStVerteilung(beleg, betrag, datum.toString(QStringLiteral("dd.MM.yyyy")),
                                                  QString::number(Form_DataCon->GetKtoNummer(gegenkto)));
}
// The way back: stores KstVerteilung in the five slots of the booking and renews its percent
// total. KstVerteilung must hold the split of this very booking. An unknown id changes nothing.
void TFrame_Kosten_Manuell::KostenstellenDatenAufBuchungstabelleZurueckschreiben(qint64 buchungId)
{
    Dataset& q = Form_DataCon->Qu_buchungen;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from buchungen where id = ?"), {buchungId});
    if (q.eof()) {
        q.close();
        return;
    }
    const TKstVerteilung& v = KstVerteilung;
    // The position in this array is the slot number less one; slots keep their place, so an empty
    // second slot stays a gap and the third does not move up.
    const std::pair<qint32, Money> stellen[] = {{v.KstNr1, v.KstProz1}, {v.KstNr2, v.KstProz2}, {v.KstNr3, v.KstProz3},
                                                {v.KstNr4, v.KstProz4}, {v.KstNr5, v.KstProz5}};
    q.edit();
    QVariantList prozente;
    for (int k = 0; k < 5; ++k) {
        const Field id = q.fieldByName(QStringLiteral("kst%1_id").arg(k + 1));
        const Field proz = q.fieldByName(QStringLiteral("kst%1proz").arg(k + 1));
        // Both fields are set to null before any check, so a slot skipped below ends up empty and
        // does not keep its former cost centre or percent.
        id.setValue(QVariant());
        proz.setValue(QVariant());
        const auto [nummer, prozent] = stellen[k];
        if (nummer <= 0)
            continue;
        // Reported once the write is committed; the slot stays empty.
        const qint64 kstId = Form_DataCon->CheckKst(nummer, LookupMessage::AfterCommit);
        // A number without a cost centre leaves its slot empty, and its percent stays out of the
        // total.
        if (kstId < 0)
            continue;
        id.setValue(kstId);
        proz.setValue(prozent.toDouble());
        prozente << prozent.toDouble();
    }
    // Only slots really written count. With 60, 25.5 and a third slot whose number is unknown,
    // 85.50 is stored and the booking stays in the list of incomplete ones.
    q.fieldByName(QStringLiteral("kst_zuordnung_prozent")).setValue(distributedPercent(prozente).toDouble());
    q.post();
    Form_DataCon->Tabschreiben(q, true);
}

// Follows the same steps as the SQL function in distributedPercentOfPeriod: nulls are skipped,
// each percent becomes Money before adding, and the sum is rounded to hundredths with ties to
// even. Three times 33.33 gives 99.99, an empty list 0. A change here belongs there too, or the
// coverage list would rewrite the totals saved by this way.
Money distributedPercent(const QVariantList& prozente)
{
    Money summe;
    for (const QVariant& p : prozente) {
        if (!p.isNull())
            summe += Money::fromDouble(p.toDouble(), Rounding::HalfToEven);
    }
    return summe.rounded(2, Rounding::HalfToEven);
}

// Creates the derived cost rows of one booking. Qu_Help2 must stand on that booking and Qu_Help
// must be open for appending cost rows; neither is opened, moved or closed here. Existing rows are
// not looked for, so a second call for the same booking appends a second set.
void KstBuchungenAusFibuErzeugen(qint64 vereinsstammId)
{
    Dataset& buchung = Form_DataCon->Qu_Help2;
    Dataset& kst = Form_DataCon->Qu_Help;
    // Values and shares for all slots are worked out once, before either dataset is written, and
    // the loop just picks them by slot.
    const CostBookingValues b = costBookingValuesOf(buchung);
    const CostShares s = deriveCostShares(b, AnzahlVerBereiche);
    buchung.edit();
    // Keeps the total in the booking in step with the shares from which the rows below are made.
    buchung.fieldByName(QStringLiteral("kst_zuordnung_prozent")).setValue(s.summeProzent.toDouble());
    buchung.post();
    for (int k = 0; k < 5; ++k) {
        // One row per occupied slot: cost centres in slots 1 and 3 give two rows.
        if (!b.kstId[k])
            continue;
        kst.append();
        auto setze = [&kst](const char* spalte, const QVariant& wert) {
            kst.fieldByName(QString::fromLatin1(spalte)).setValue(wert);
        };
        setze("vereinsstamm_id", vereinsstammId);
        setze("datum", buchung.fieldByName(QStringLiteral("datum")).value());
        // 1 marks the row as derived: the list shows it as Buchhaltung and its deletion is
        // refused.
        setze("buch_man_budget", 1);
        // The link back to the booking, through which the change button finds the split to edit.
        setze("buchungen_id", buchung.fieldByName(QStringLiteral("id")).value());
        setze("kto_ktoplan_id", buchung.fieldByName(QStringLiteral("gegenkto_ktoplan_id")).value());
        setze("bemerkung", buchung.fieldByName(QStringLiteral("bemerkung")).value());
        setze("belegnummer", buchung.fieldByName(QStringLiteral("belegnummer")).value());
        // Taken from the booking as a whole, so all its rows carry the same value.
        setze("einnahme_ausgabe", s.einnahmeAusgabe());
        // The percent is that of this slot, not the booking's total; gross and net shares below
        // use the same index and must stay matched to it.
        setze("prozent_aus_buchh", b.kstProzent[k].toDouble());
        setze("wert_ist_brutto", s.bruttoAnteil[k].toDouble());
        setze("wert_ist_netto", s.nettoAnteil[k].toDouble());
        setze("kst_kstplan_id", *b.kstId[k]);
        kst.post();
    }
}
