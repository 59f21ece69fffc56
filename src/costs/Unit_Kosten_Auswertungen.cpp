/*
 * Runs the cost-centre reports: the user picks a period, ticks centres in a list and gets a
 * journal, balances, a budget comparison or a previous-year comparison in the print preview. Each
 * of these report buttons goes through berichtsschirm, which fills the list, ticks the first
 * centre, stores the report kind in KstBerichtsart and at once runs the report through
 * CornerButton_KSt_SummeClick. That handler loads the bookings into Qu_frei of the print frame,
 * picks a template by report kind, and prepares and shows it. The list of centres skips the tick
 * and period steps for the plan report, while the export turns the same bookings into
 * tab-separated text for the clipboard.
 */
#include "costs/Unit_Kosten_Auswertungen.h"

#include <QStyledItemDelegate>

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "platform/sql/Database.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/FrameTitle.h"
#include "services/Unit_Sys_Drucken_1.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QHeaderView>
#include <QStyledItemDelegate>

FrameZeiger<TFrame_Kosten_Auswertungen> Frame_Kosten_Auswertungen;
// Kind of the report last opened, such as "KST_Salden". berichtsschirm sets it, and
// CornerButton_KSt_SummeClick reads it, because the two journal buttons do not themselves say
// which report they belong to. The value is compared literally, so its spelling must match in
// berichtsschirm, vorlagenName and the click handler.
QString KstBerichtsart;

namespace kosten_auswertungen_detail {

const QString kNichtsMarkiert = QStringLiteral(
    "Bitte markieren Sie eine oder mehrere Kostenstellen mit einem Häkchen und führen Sie die Funktion nochmals durch");

// The tick is stored as cell text, written as "TRUE" or "False". Lower-casing makes the test
// independent of that spelling; an empty cell counts as not ticked.
bool angehakt(const QString& text)
{
    return text.toLower() == QLatin1String("true");
}

// Year, month, day with leading zeros, so that comparing the texts gives the same order as
// comparing the dates.
QString datumSql(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Amounts of the export: rounded to cents, shortest form, decimal comma.
QString exportBetrag(const Field& f)
{
    // A missing amount becomes "0", so the cell in the spreadsheet still holds a number.
    if (f.isNull())
        return QStringLiteral("0");
    return DezimalRunden(f.toMoney(), 2).toSql().replace(u'.', u',');
}

class NurHaken : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning an empty text keeps "TRUE" and "False" from being painted, while the box itself is
    // still drawn from the item's check state.
    QString displayText(const QVariant&, const QLocale&) const override { return {}; }
};

} // namespace kosten_auswertungen_detail

// Builds the button row, the selection panel and the report area, then connects the handlers. The
// controls must exist before the handler table is set up, because that table copies the pointers
// held at that moment.
TFrame_Kosten_Auswertungen::TFrame_Kosten_Auswertungen(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Kosten_Auswertungen"));
    makeFrameTitle(this, QStringLiteral("Auswertungen in der Kostenrechnung"));
    Layout_Buttons = makeControl<TLayout>(this, "Layout_Buttons");
    Layout_Buttons->resize(100, 44);
    setMargins(Layout_Buttons, QMargins(16, 0, 16, 0));
    setAlign(Layout_Buttons, TAlignLayout::Top);
    // The table holds the addresses of the member pointers, not their values, so the loop below
    // can store each new button in its member.
    const struct { TSpeedButton** knopf; const char* name; const char* text; } knoepfe[] = {
        {&SB_KST_JOURNAL, "SB_KST_JOURNAL", "Kostenstellen - Journal"},
        {&SB_KST_SALDEN, "SB_KST_SALDEN", "Kostenstellen Salden"},
        {&SB_KST_BUDGET, "SB_KST_BUDGET", "Budget Vergleich"},
        {&SB_KST_VORJAHR, "SB_KST_VORJAHR", "Vorjahres- vergleich"},
        {&SB_KST_PLAN, "SB_KST_PLAN", "Kostenstellen- plan"},
        {&SB_KST_EXPORT, "SB_KST_EXPORT", "Datenexport"},
    };
    for (const auto& k : knoepfe) {
        *k.knopf = makeControl<TSpeedButton>(Layout_Buttons, k.name, QString::fromUtf8(k.text));
        (*k.knopf)->resize((*k.knopf)->sizeHint().width() + 16, 40);
        setAlign(*k.knopf, TAlignLayout::Left);
    }
    fitButtonRow(Layout_Buttons);

    Rect_Finanzleft = makeControl<TRectangle>(this, "Rect_Finanzleft");
    // As wide as its headings need on one line, so that the choices stay in view at the smallest window.
    Rect_Finanzleft->resize(360, 600);
    setMargins(Rect_Finanzleft, QMargins(16, 8, 0, 16));
    setAlign(Rect_Finanzleft, TAlignLayout::Left);
    QWidget* l = Rect_Finanzleft;
    TextZeitraumTopic = makeControl<TText>(l, "TextZeitraumTopic", QStringLiteral("Zeitraum für den Bericht festlegen"));
    TextZeitraumTopic->setFontColor(Farbe::Dunkelrot);
    TextZeitraumTopic->setGeometry(8, 4, 344, 22);
    makeControl<TText>(l, "Text_von", QStringLiteral("Buchungen vom:"))->setGeometry(8, 32, 120, 22);
    DateEdit_von = makeControl<TDateEdit>(l, "DateEdit_von");
    DateEdit_von->setGeometry(140, 30, 140, 28);
    makeControl<TText>(l, "Text_bis", QStringLiteral("Buchungen bis:"))->setGeometry(8, 66, 120, 22);
    DateEdit_bis = makeControl<TDateEdit>(l, "DateEdit_bis");
    DateEdit_bis->setGeometry(140, 64, 140, 28);
    TextKontenAuswahlTopic = makeControl<TText>(l, "TextKontenAuswahlTopic", QStringLiteral("Kostenstellenauswahl"));
    TextKontenAuswahlTopic->setFontColor(Farbe::Dunkelrot);
    TextKontenAuswahlTopic->setGeometry(8, 104, 344, 22);
    StringGrid_KontenAuswahlKSt = makeControl<TStringGrid>(l, "StringGrid_KontenAuswahlKSt", 3);
    StringGrid_KontenAuswahlKSt->setGeometry(8, 130, 344, 220);
    // The headings stand in row 0 of the grid instead of in a header. This is why each loop over
    // the centres starts at row 1.
    StringGrid_KontenAuswahlKSt->horizontalHeader()->hide();
    StringGrid_KontenAuswahlKSt->setColumnWidth(Col_Checkbox, 30);
    StringGrid_KontenAuswahlKSt->setColumnWidth(Col_KstNum, 44);
    StringGrid_KontenAuswahlKSt->setColumnWidth(Col_KSt_Bezeichnung, 250);
    // Cell texts decide which centres enter the query, so typing into them must not be possible;
    // ticks change through clicks and the two mark buttons.
    StringGrid_KontenAuswahlKSt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CornerButton_Alle_Markieren = makeControl<TCornerButton>(l, "CornerButton_Alle_Markieren",
                                                             QStringLiteral("Alles markieren"));
    CornerButton_Alle_Markieren->setGeometry(8, 356, 167, 32);
    CornerButton_Alle_Markierungen_Entfernen = makeControl<TCornerButton>(l, "CornerButton_Alle_Markierungen_Entfernen",
                                                                          QStringLiteral("Alle entfernen"));
    CornerButton_Alle_Markierungen_Entfernen->setGeometry(185, 356, 167, 32);
    CornerButton_KSt_Summe = makeControl<TCornerButton>(l, "CornerButton_KSt_Summe",
                                                        QStringLiteral("Summenjournal zu den markierten Zeilen"));
    CornerButton_KSt_Summe->setGeometry(8, 396, 344, 32);
    CornerButton_KSt_einzel = makeControl<TCornerButton>(l, "CornerButton_KSt_einzel",
                                                         QStringLiteral("Journal je Kostenstelle zu den markierten Zeilen"));
    CornerButton_KSt_einzel->setGeometry(8, 434, 344, 32);
    TextDetailsOPtionen = makeControl<TText>(l, "TextDetailsOPtionen",
                                             QStringLiteral("Anzeigeoptionen für Positionen aus Buchhaltung"));
    TextDetailsOPtionen->setFontColor(Farbe::Dunkelrot);
    TextDetailsOPtionen->setGeometry(8, 478, 344, 22);
    RB_Netto = makeControl<TRadioButton>(l, "RB_Netto", QStringLiteral("Nettowerte"));
    RB_Netto->setGeometry(8, 504, 140, 24);
    RB_Brutto = makeControl<TRadioButton>(l, "RB_Brutto", QStringLiteral("Bruttowerte"));
    RB_Brutto->setGeometry(185, 504, 140, 24);
    // The tick column shows the tick only; its text is the tick's value.
    StringGrid_KontenAuswahlKSt->setItemDelegateForColumn(Col_Checkbox,
                                                          new kosten_auswertungen_detail::NurHaken(this));
    stackAsColumn(Rect_Finanzleft, StringGrid_KontenAuswahlKSt);

    Rect_Print_Back = makeControl<TRectangle>(this, "Rect_Print_Back");
    Rect_Print_Back->setFillColor(0xFFF2F2F2);
    setMargins(Rect_Print_Back, QMargins(16, 8, 16, 16));
    setAlign(Rect_Print_Back, TAlignLayout::Client);

    // Both journal buttons share one handler, which tells them apart by the sender it is given.
    const std::pair<QAbstractButton*, void (TFrame_Kosten_Auswertungen::*)(QObject*)> handler[] = {
        {SB_KST_JOURNAL, &TFrame_Kosten_Auswertungen::SB_KST_JOURNALClick},
        {SB_KST_SALDEN, &TFrame_Kosten_Auswertungen::SB_KST_SALDENClick},
        {SB_KST_BUDGET, &TFrame_Kosten_Auswertungen::SB_KST_BUDGETClick},
        {SB_KST_VORJAHR, &TFrame_Kosten_Auswertungen::SB_KST_VORJAHRClick},
        {SB_KST_PLAN, &TFrame_Kosten_Auswertungen::SB_KST_PLANClick},
        {SB_KST_EXPORT, &TFrame_Kosten_Auswertungen::SB_KST_EXPORTClick},
        {CornerButton_KSt_Summe, &TFrame_Kosten_Auswertungen::CornerButton_KSt_SummeClick},
        {CornerButton_KSt_einzel, &TFrame_Kosten_Auswertungen::CornerButton_KSt_SummeClick},
        {CornerButton_Alle_Markieren, &TFrame_Kosten_Auswertungen::CornerButton_Alle_MarkierenClick},
        {CornerButton_Alle_Markierungen_Entfernen,
         &TFrame_Kosten_Auswertungen::CornerButton_Alle_Markierungen_EntfernenClick},
    };
    // The button is captured along with its handler and passed on as the sender. The copies k and
    // f are needed because the loop variables are gone by the time a click arrives.
    for (const auto& [knopf, h] : handler)
        onUserClick(knopf, this, [this, k = knopf, f = h] { (this->*f)(k); });
    // Both date fields use the same check; the argument tells it which one was left.
    DateEdit_von->onExit = [this] { DateEdit_vonExit(DateEdit_von); };
    DateEdit_bis->onExit = [this] { DateEdit_vonExit(DateEdit_bis); };
    // A click on the tick column ticks or unticks the row.
    onUserSignal(StringGrid_KontenAuswahlKSt, &QTableWidget::cellClicked, this, [this](int row, int col) {
        // Row 0 holds the headings and must not become tickable; clicks on number or name leave
        // the tick alone.
        if (row < 1 || col != Col_Checkbox)
            return;
        TStringGrid* g = StringGrid_KontenAuswahlKSt;
        g->setCells(Col_Checkbox, row,
                    kosten_auswertungen_detail::angehakt(g->cells(Col_Checkbox, row)) ? QStringLiteral("False")
                                                                                     : QStringLiteral("TRUE"));
        // The box is set from the text just written rather than flipped, so text and box agree
        // even if Qt has already toggled the box during the same click.
        g->item(row, Col_Checkbox)->setCheckState(
            kosten_auswertungen_detail::angehakt(g->cells(Col_Checkbox, row)) ? Qt::Checked : Qt::Unchecked);
    });
}

// Maps report kind, scope and net or gross to the template's file name, which must match a file in
// the Reports folder. The position of "komplett" differs by kind: a net total gives
// "KST_Salden_komplett_Netto.fr3" for balances but "KST_Budget_Ist_Netto_komplett.fr3" for the
// budget comparison. The journal ignores netto, and an unknown kind gives an empty name.
QString TFrame_Kosten_Auswertungen::vorlagenName(const QString& art, bool summe, bool netto)
{
    const QString nb = netto ? QStringLiteral("Netto") : QStringLiteral("Brutto");
    if (art == QLatin1String("KST_Journal"))
        return summe ? QStringLiteral("Kst_Jounal_komplett.fr3") : QStringLiteral("Kst_Jounal.fr3");
    if (art == QLatin1String("KST_Salden"))
        return summe ? QStringLiteral("KST_Salden_komplett_%1.fr3").arg(nb) : QStringLiteral("KST_Salden_%1.fr3").arg(nb);
    if (art == QLatin1String("KST_Budget_Ist"))
        return summe ? QStringLiteral("KST_Budget_Ist_%1_komplett.fr3").arg(nb)
                     : QStringLiteral("KST_Budget_Ist_%1.fr3").arg(nb);
    if (art == QLatin1String("KST_VJ_Ist"))
        return summe ? QStringLiteral("KST_VJ_Ist_%1_komplett.fr3").arg(nb) : QStringLiteral("KST_VJ_Ist_%1.fr3").arg(nb);
    return QString();
}

// Writes one row and keeps the tick's text and its box in step. Changing a tick through this
// method avoids a row that looks ticked but is left out of the query, or the reverse.
void TFrame_Kosten_Auswertungen::KstAuswahlZeileFuellen(int zeile, const QString& haken, const QString& nummer,
                                                        const QString& bezeichnung)
{
    TStringGrid* g = StringGrid_KontenAuswahlKSt;
    // The text goes in before item() is used: after clearContents a cell has no item, and item()
    // would return null.
    g->setCells(Col_Checkbox, zeile, haken);
    g->item(zeile, Col_Checkbox)->setCheckState(kosten_auswertungen_detail::angehakt(haken) ? Qt::Checked : Qt::Unchecked);
    g->setCells(Col_KstNum, zeile, nummer);
    g->setCells(Col_KSt_Bezeichnung, zeile, bezeichnung);
}

// Common entry of the four report buttons. It resets the period, fills the list with the centres
// that have bookings, remembers the report kind and runs the report for the first centre.
void TFrame_Kosten_Auswertungen::berichtsschirm(const QString& art)
{
    // The export hides this button, so it has to be brought back here.
    CornerButton_KSt_Summe->show();
    const bool vorjahr = art == QLatin1String("KST_VJ_Ist");
    const qint64 vorperiode = Form_DataCon->GetVorperioden_ID_Vereinstamm(AktVereinsstammID);
    // A previous period of -1 means there is none. Leaving here keeps the list, the dates and
    // KstBerichtsart of the report opened before.
    if (vorjahr && vorperiode == -1) {
        showMessage(QStringLiteral("Es sind keine Vorjahreswerte vorhanden, der Bericht kann daher nicht aufgerufen "
                                   "werden"));
        return;
    }
    Rect_Finanzleft->show();
    TextKontenAuswahlTopic->show();
    TextZeitraumTopic->show();
    // The journal templates do not differ by net and gross, so the choice is offered for the other
    // kinds only.
    TextDetailsOPtionen->setVisible(art != QLatin1String("KST_Journal"));
    RB_Netto->setVisible(art != QLatin1String("KST_Journal"));
    RB_Brutto->setVisible(art != QLatin1String("KST_Journal"));
    // Opening a report discards a period typed earlier and starts again with the whole booking
    // year.
    DateEdit_von->setDate(BeginnWJ);
    DateEdit_bis->setDate(EndeWJ);
    Dataset& q = Form_DataCon->Qu_Help;
    // The comparison takes centres from both periods, so one with bookings in just one of the two
    // years is listed too. The id is not selected here, since distinct would then keep apart two
    // plan entries with the same number and name.
    if (vorjahr)
        Form_DataCon->TabOeffnen(
            q, QStringLiteral("select distinct kstplan.kstnummer, kstplan.kstbezeichnung from kstplan "
                              "inner join tmp_kstbuchungen_vorjahre on kstplan.id = tmp_kstbuchungen_vorjahre.kst_kstplan_id "
                              "where (tmp_kstbuchungen_vorjahre.vereinsstamm_id = ? or "
                              "tmp_kstbuchungen_vorjahre.vereinsstamm_id = ?) order by kstplan.kstnummer"),
            {AktVereinsstammID, vorperiode});
    else
        Form_DataCon->TabOeffnen(
            q, QStringLiteral("select distinct kstplan.id, kstplan.kstnummer, kstplan.kstbezeichnung from kstplan "
                              "inner join kstbuchungen on kstplan.id = kstbuchungen.kst_kstplan_id "
                              "where kstbuchungen.vereinsstamm_id = ? order by kstplan.kstnummer"),
            {AktVereinsstammID});
    TStringGrid* g = StringGrid_KontenAuswahlKSt;
    // Removes the old cells together with their ticks, so no selection carries over from the
    // previous report.
    g->clearContents();
    if (q.isEmpty()) {
        q.close();
        g->setRowCount(0);
        showMessage(QStringLiteral("Der Bericht kann nicht aufgerufen werden, da noch keine "
                                   "Kostenstelleninformationen vorhanden sind."));
        return;
    }
    // One row more than the records, for the headings. This is an upper bound, as the loop may
    // skip records.
    g->setRowCount(q.recordCount() + 1);
    KstAuswahlZeileFuellen(0, QString(), QStringLiteral("Nr."), QStringLiteral("Kostenstellenbezeichnung"));
    g->item(0, Col_Checkbox)->setFlags(Qt::NoItemFlags);
    int zeile = 1;
    QString vorige;
    for (q.first(); !q.eof(); q.next()) {
        // Works because the query sorts by number, which puts equal numbers next to each other.
        const QString nummer = q.fieldByName(QStringLiteral("kstnummer")).toString();
        // A number whose name differs between the two years is listed once.
        if (vorjahr && nummer == vorige)
            continue;
        vorige = nummer;
        // Only the first centre starts ticked, so the report run at the end of this method has a
        // selection without printing every centre.
        KstAuswahlZeileFuellen(zeile, zeile == 1 ? QStringLiteral("TRUE") : QStringLiteral("False"), nummer,
                               q.fieldByName(QStringLiteral("kstbezeichnung")).toString());
        ++zeile;
    }
    // Cuts off rows left over from skipped numbers. With records 100, 100 and 200 the grid was
    // given 4 rows; zeile ends at 3, leaving the headings and two centres.
    g->setRowCount(zeile);
    q.close();
    // This must come before the assignment, while KstBerichtsart still holds the former kind.
    PutBackOnError::keep(KstBerichtsart);
    KstBerichtsart = art;
    // The sender stands for the button "Journal je Kostenstelle", so the report comes up per
    // centre and not as a total.
    CornerButton_KSt_SummeClick(CornerButton_KSt_einzel);
}

void TFrame_Kosten_Auswertungen::SB_KST_JOURNALClick(QObject*)
{
    berichtsschirm(QStringLiteral("KST_Journal"));
}

void TFrame_Kosten_Auswertungen::SB_KST_SALDENClick(QObject*)
{
    berichtsschirm(QStringLiteral("KST_Salden"));
}

void TFrame_Kosten_Auswertungen::SB_KST_BUDGETClick(QObject*)
{
    berichtsschirm(QStringLiteral("KST_Budget_Ist"));
}

void TFrame_Kosten_Auswertungen::SB_KST_VORJAHRClick(QObject*)
{
    berichtsschirm(QStringLiteral("KST_VJ_Ist"));
}

// Collects the numbers of the ticked centres. A row whose number is not an integer is left out
// even when ticked; with no rows or no ticks the list is empty, and the caller has to handle that.
QList<int> TFrame_Kosten_Auswertungen::KstNummernBedingung()
{
    TStringGrid* g = StringGrid_KontenAuswahlKSt;
    QList<int> nummern;
    for (int r = 1; r < g->rowCount(); ++r) {
        bool ok = false;
        const int n = g->cells(Col_KstNum, r).toInt(&ok);
        if (ok && kosten_auswertungen_detail::angehakt(g->cells(Col_Checkbox, r)))
            nummern << n;
    }
    return nummern;
}

// Opens Qu_frei with the bookings of the ticked centres in the chosen period. quelle 1 reads the
// table with both years, other values the current bookings; ordnung picks the sorting. It returns
// false, after a message and with Qu_frei untouched, if nothing is ticked.
bool TFrame_Kosten_Auswertungen::KstBerichtsdatenLaden(int quelle, int ordnung)
{
    namespace d = kosten_auswertungen_detail;
    const QList<int> nummern = KstNummernBedingung();
    if (nummern.isEmpty()) {
        showMessage(d::kNichtsMarkiert);
        return false;
    }
    const QDate von = DateEdit_von->date();
    const QDate bis = DateEdit_bis->date();
    // Only as text for the comparison: 29 February stays 29 February.
    const QString vjVon = QString::number(von.year() - 1) + von.toString(QStringLiteral("-MM-dd"));
    const QString vjBis = QString::number(bis.year() - 1) + bis.toString(QStringLiteral("-MM-dd"));
    const QString t = quelle == 1 ? QStringLiteral("tmp_kstbuchungen_vorjahre") : QStringLiteral("kstbuchungen");
    QStringList platz;
    QVariantList werte;
    // The deviations are calculated in the query. coalesce counts a missing value as 0, as a
    // difference with null would itself be null: an actual value of 120 without a budget gives
    // 120.
    QString sql = QStringLiteral("select %1.*, kstplan.*, ktoplan.*, "
                                 "coalesce(%1.wert_ist_netto, 0) - coalesce(%1.wert_budget, 0) as abw_netto_budget, "
                                 "coalesce(%1.wert_ist_brutto, 0) - coalesce(%1.wert_budget, 0) as abw_brutto_budget, "
                                 "coalesce(%1.wert_ist_netto, 0) - coalesce(%1.wert_ist_netto_vj, 0) as abw_netto_vj, "
                                 "coalesce(%1.wert_ist_brutto, 0) - coalesce(%1.wert_ist_brutto_vj, 0) as abw_brutto_vj "
                                 "from %1 inner join kstplan on %1.kst_kstplan_id = kstplan.id "
                                 "inner join ktoplan on %1.kto_ktoplan_id = ktoplan.id where ")
                      .arg(t);
    // Each year is paired with its own date range. Rows with buch_man_budget 3, which the export
    // labels as budget values, are left out of this comparison.
    if (quelle == 1) {
        sql += QStringLiteral("((%1.vereinsstamm_id = ? and datum >= ? and datum <= ?) or (%1.vereinsstamm_id = ? "
                              "and datum >= ? and datum <= ?)) and buch_man_budget < 3 ")
                   .arg(t);
        // The values must follow the order of the question marks: current year with its range,
        // previous year with its range, then the centre numbers added below.
        werte << AktVereinsstammID << d::datumSql(von) << d::datumSql(bis)
              << Form_DataCon->GetVorperioden_ID_Vereinstamm(AktVereinsstammID) << vjVon << vjBis;
    } else {
        sql += QStringLiteral("%1.vereinsstamm_id = ? and datum >= ? and datum <= ? ").arg(t);
        werte << AktVereinsstammID << d::datumSql(von) << d::datumSql(bis);
    }
    // One placeholder per number; three ticked centres give "in (?, ?, ?)". The list is never
    // empty here, because that case has returned above.
    for (int n : nummern) {
        platz << QStringLiteral("?");
        werte << n;
    }
    sql += QStringLiteral(" and kstplan.kstnummer in (%1) ").arg(platz.join(QStringLiteral(", ")));
    switch (ordnung) {
    case 2:
        sql += QStringLiteral("order by kstplan.kstnummer, ktoplan.ktonummer, %1.datum").arg(t);
        break;
    case 5:
        sql += QStringLiteral("order by %1.datum, ktoplan.ktonummer").arg(t);
        break;
    case 6:
        sql += QStringLiteral("order by ktoplan.ktonummer, %1.datum").arg(t);
        break;
    default:
        // Also serves ordnung 1, used by the journal and the export: by centre, then date, then
        // account.
        sql += QStringLiteral("order by kstplan.kstnummer, %1.datum, ktoplan.ktonummer").arg(t);
        break;
    }
    Dataset& frei = Frame_Sys_Drucken_1->Qu_frei;
    frei.close();
    frei.clearSql();
    frei.setSql(sql);
    frei.setParams(werte);
    frei.open();
    return true;
}

// Stores the period as text, such as "01.01.2024 - 31.12.2024", in the association's record. The
// query is closed before the update and opened again afterwards, so the report reads the new text.
void TFrame_Kosten_Auswertungen::KstBerichtszeitraumSetzen()
{
    TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
    druck->Qu_Druck_Vereinsstamm.close();
    Form_DataCon->FDConnection.exec(
        QStringLiteral("update vereinsstamm set datum_info_von_bis = ? where id = ?"),
        {DateEdit_von->date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
             + DateEdit_bis->date().toString(QStringLiteral("dd.MM.yyyy")),
         AktVereinsstammID});
    druck->Qu_Druck_Vereinsstamm.setSql(QStringLiteral("select * from vereinsstamm where id = ?"));
    druck->Qu_Druck_Vereinsstamm.setParams({AktVereinsstammID});
    druck->Qu_Druck_Vereinsstamm.open();
}

// Lists the ticked centres for the heading of a total, for example "Kostenstellen: 100 Verwaltung,
// 200 Jugend"; a single one gets the singular "Kostenstelle: ".
QString TFrame_Kosten_Auswertungen::KstAuswahlText()
{
    TStringGrid* g = StringGrid_KontenAuswahlKSt;
    QStringList teile;
    for (int r = 1; r < g->rowCount(); ++r) {
        if (kosten_auswertungen_detail::angehakt(g->cells(Col_Checkbox, r)))
            teile << g->cells(Col_KstNum, r) + QLatin1Char(' ') + g->cells(Col_KSt_Bezeichnung, r);
    }
    return (teile.size() < 2 ? QStringLiteral("Kostenstelle: ") : QStringLiteral("Kostenstellen: "))
           + teile.join(QStringLiteral(", "));
}

void TFrame_Kosten_Auswertungen::KstAuswahlInBericht()
{
    Frame_Sys_Drucken_1->SetzString(QStringLiteral("Memo_KSt_Uebergabe"), KstAuswahlText());
}

// Runs the report named by KstBerichtsart with the current ticks and dates. The sender decides
// between one total over the centres and a report per centre.
void TFrame_Kosten_Auswertungen::CornerButton_KSt_SummeClick(QObject* sender)
{
    const bool summe = sender == CornerButton_KSt_Summe;
    // With neither option chosen this is false, and the gross template is used.
    const bool netto = RB_Netto->isChecked();
    const bool vorjahr = KstBerichtsart == QLatin1String("KST_VJ_Ist");
    const bool journal = KstBerichtsart == QLatin1String("KST_Journal");
    const Beschaeftigt beschaeftigt;
    // The period written for the report's heading counts only with the
    // report that shows it. It is written after the data are chosen and the
    // template is given the centres chosen: a choice refused with a message,
    // or a template without their field, holds no lock on the data file
    // while the message shows.
    Transaction t(Form_DataCon->FDConnection);
    // A total sorts by account first, so that bookings of different centres on one account come
    // together. Reports per centre sort by centre first, then account; the journal goes by date
    // within each centre.
    const int ordnung = journal ? 1 : (summe ? 6 : 2);
    if (!KstBerichtsdatenLaden(vorjahr ? 1 : 0, ordnung))
        return;
    TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
    // The template has to be loaded before KstAuswahlInBericht, which fills a field inside it.
    druck->frxReport_Main.loadFromFile(Datenpfad + QStringLiteral("Reports") + PfadTrenner
                                       + vorlagenName(KstBerichtsart, summe, netto));
    if (summe)
        KstAuswahlInBericht();
    KstBerichtszeitraumSetzen();
    // Prepared before the commit: if this throws, the commit is not reached and the new period is
    // not made permanent.
    druck->frxReport_Main.prepareReport();
    t.commit();
    druck->frxReport_Main.showPreparedReport();
    druck->frxPreview_Main->first();
}

void TFrame_Kosten_Auswertungen::SB_KST_PLANClick(QObject*)
{
    // The plan lists the centres themselves, so neither period nor ticks apply and the selection
    // panel is hidden. The next report button shows it again.
    Rect_Finanzleft->hide();
    TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
    Dataset& frei = druck->Qu_frei;
    frei.close();
    frei.clearSql();
    frei.setSql(QStringLiteral("select * from kstplan where vereinsstamm_id = ? order by kstnummer"));
    frei.setParams({AktVereinsstammID});
    druck->Qu_Druck_Vereinsstamm.close();
    druck->Qu_Druck_Vereinsstamm.setSql(QStringLiteral("select * from vereinsstamm where id = ?"));
    druck->Qu_Druck_Vereinsstamm.setParams({AktVereinsstammID});
    druck->frxReport_Main.loadFromFile(Datenpfad + QStringLiteral("Reports") + PfadTrenner + QStringLiteral("Kst_plan.fr3"));
    druck->frxReport_Main.prepareReport();
    druck->frxReport_Main.showPreparedReport();
    druck->frxPreview_Main->first();
}

// Changes the ticks only; the report on screen stays as it is until one of the two journal buttons
// is pressed. Number and name are read from the row and written back unchanged.
void TFrame_Kosten_Auswertungen::CornerButton_Alle_MarkierenClick(QObject*)
{
    TStringGrid* g = StringGrid_KontenAuswahlKSt;
    for (int r = 1; r < g->rowCount(); ++r)
        KstAuswahlZeileFuellen(r, QStringLiteral("TRUE"), g->cells(Col_KstNum, r), g->cells(Col_KSt_Bezeichnung, r));
}

void TFrame_Kosten_Auswertungen::CornerButton_Alle_Markierungen_EntfernenClick(QObject*)
{
    TStringGrid* g = StringGrid_KontenAuswahlKSt;
    for (int r = 1; r < g->rowCount(); ++r)
        KstAuswahlZeileFuellen(r, QStringLiteral("False"), g->cells(Col_KstNum, r), g->cells(Col_KSt_Bezeichnung, r));
}

// Checks the field just left against the booking year, both end days included. An outside date is
// replaced by the matching limit: in a year ending on 31.12.2024, an end date of 15.01.2025 goes
// back to 31.12.2024.
void TFrame_Kosten_Auswertungen::DateEdit_vonExit(QObject* sender)
{
    TDateEdit* feld = sender == DateEdit_bis ? DateEdit_bis : DateEdit_von;
    const QDate d = feld->date();
    if (d < BeginnWJ || d > EndeWJ) {
        showMessage(QStringLiteral("Das Datum muss im Zeitraum des aktuellen Buchungsjahres liegen."));
        feld->setDate(feld == DateEdit_von ? BeginnWJ : EndeWJ);
    }
}

// Turns the rows into tab-separated text with a heading line, one line per booking. The 17 values
// of a line must stay in the order of the 17 headings. It moves the cursor of the dataset it is
// given to the end and leaves it open.
QString costRowsClipboardText(Dataset& rows)
{
    namespace d = kosten_auswertungen_detail;
    QString text = QStringLiteral(
        "Buchungsart\tBelegnr.\tDatum\tKostenstellennummer\tKostenstellenbezeichnung\tKontennummer\tKontenbezeichnung\t"
        "Bemerkung\tIst Wert Brutto\tIstwert Netto\tBudgetwert\tIst Einnahme Brutto\tIst Ausgabe Brutto\t"
        "Ist Einnahme Netto\tIst Ausgabe Netto\tBudget Einnahme\tBudget Ausgabe\n");
    // A null field gives an empty cell.
    auto feld = [&rows](const char* name) {
        const Field f = rows.fieldByName(QString::fromLatin1(name));
        return f.isNull() ? QString() : f.toString();
    };
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList z;
        switch (rows.fieldByName(QStringLiteral("buch_man_budget")).toInt()) {
        case 1:
            z << QStringLiteral("Aus Finanzbuchhaltung");
            break;
        case 2:
            z << QStringLiteral("Manuelle Kostenstellenbuchung");
            break;
        case 3:
            z << QStringLiteral("Buchgetwert");
            break;
        // An unknown kind still adds an empty cell, since a missing one would shift the rest of
        // the line to the left.
        default:
            z << QString();
        }
        const Field beleg = rows.fieldByName(QStringLiteral("belegnummer"));
        // Written as a whole number; a missing one stays empty instead of turning into 0.
        z << (beleg.isNull() ? QString() : QString::number(beleg.toInt64()));
        const QString datum = feld("datum");
        // Turns 2024-03-05 into 05.03.2024. A text in another form gives an invalid date and with
        // it an empty cell.
        z << (datum.isEmpty() ? QString()
                              : QDate::fromString(datum, QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("dd.MM.yyyy")));
        z << feld("kstnummer") << feld("kstbezeichnung") << feld("ktonummer") << feld("ktobezeichnung")
          << feld("bemerkung");
        const Field brutto = rows.fieldByName(QStringLiteral("wert_ist_brutto"));
        const Field netto = rows.fieldByName(QStringLiteral("wert_ist_netto"));
        const Field budget = rows.fieldByName(QStringLiteral("wert_budget"));
        z << d::exportBetrag(brutto) << d::exportBetrag(netto) << d::exportBetrag(budget);
        const bool einnahme = rows.fieldByName(QStringLiteral("einnahme_ausgabe")).toInt() == 1;
        // Fills the last six columns, a pair of income and expense for each of gross, net and
        // budget. An expense with 80 net puts "0" under "Ist Einnahme Netto" and "80" under "Ist
        // Ausgabe Netto".
        for (const Field* f : {&brutto, &netto, &budget}) {
            const QString w = d::exportBetrag(*f);
            if (f->isNull())
                z << QStringLiteral("0") << QStringLiteral("0");
            else if (einnahme)
                z << w << QStringLiteral("0");
            else
                z << QStringLiteral("0") << w;
        }
        for (const QString& s : z)
            text += s + QLatin1Char('\t');
        text += QLatin1Char('\n');
    }
    return text;
}

// Copies the bookings of all centres in the list for the whole booking year to the clipboard, then
// switches to the budget comparison. It works on the rows that a report screen has already put
// into the list.
void TFrame_Kosten_Auswertungen::SB_KST_EXPORTClick(QObject*)
{
    CornerButton_KSt_Summe->hide();
    TextDetailsOPtionen->hide();
    Rect_Finanzleft->show();
    TextKontenAuswahlTopic->show();
    TextZeitraumTopic->show();
    // Dates and ticks are set before loading, because KstBerichtsdatenLaden reads both from the
    // controls.
    DateEdit_von->setDate(BeginnWJ);
    DateEdit_bis->setDate(EndeWJ);
    CornerButton_Alle_MarkierenClick(CornerButton_Alle_Markieren);
    // The current bookings are read without a filter on buch_man_budget, so budget rows are
    // exported too. If loading is refused, the message has already been shown there.
    if (!KstBerichtsdatenLaden(0, 1))
        return;
    Dataset& frei = Frame_Sys_Drucken_1->Qu_frei;
    // The text must be complete before the query is closed, and the budget report below loads its
    // own rows into the same Qu_frei.
    const QString text = costRowsClipboardText(frei);
    frei.close();
    if (QClipboard* c = QApplication::clipboard())
        c->setText(text);
    // Brings back the controls hidden above and leaves a report on screen with only the first
    // centre ticked. The message comes after it, once the clipboard has been dealt with.
    SB_KST_BUDGETClick(SB_KST_BUDGET);
    showMessage(QStringLiteral("Die Daten der Kostenstellenrechnung (Istwerte und Budgetwerte) des aktuellen "
                               "Buchungsjahres wurden erfolgreich in die Zwischenablage kopiert.\r\rBitte wechseln Sie "
                               "in Ihr Tabellenkalkulationsprogramm und wählen Sie dort den Befehl \"Einfügen\", um "
                               "die Daten zu übernehmen."));
}
