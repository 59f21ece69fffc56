/*
 * Lists the live bookings of the current period with their five cost-centre slots and lets the
 * user open one to change its split. Bildschirmbereiten first brings the stored percent totals up
 * to date, because two of the three radio filters read them, and then loads the list. A radio
 * button checks itself, runs the query again and selects the last row. The change button passes
 * the hidden booking id of the selected row to Frame_Kosten_Manuell, which loads the split into
 * the shared KstVerteilung, and then signals the distribution panel of Frame_Kosten_Auswahl.
 */
#include "costs/Unit_Kosten_FinBuchung.h"

#include "costs/KstAbleitung.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"
#include "platform/ui/FieldButton.h"
#include "platform/ui/PutBack.h"
#include "services/FrameTitle.h"
#include "services/Unit_Sys_Hilfe.h"

#include <QDate>
#include <QSignalBlocker>
#include <vector>

FrameZeiger<TFrame_Kosten_FinBuchung> Frame_Kosten_FinBuchung;

namespace kosten_finbuchung_detail {

// The gap between S_Kst1 and S_Gesamt holds five pairs of number and percent: slot k starts at
// S_Kst1 + 2 * (k - 1). Slot 3 takes columns 8 and 9, slot 5 takes 12 and 13.
enum Spalte { S_Beleg = 0, S_Datum = 1, S_Betrag = 2, S_Gegenkonto = 3, S_Kst1 = 4, S_Gesamt = 14, S_Name = 15,
              S_Bemerkung = 16, S_Id = 17 };

// Null gives an empty cell, so an unused slot can be told from a stored zero, which shows digits
// and a percent sign.
QString prozentText(const Field& f)
{
    return f.isNull() ? QString()
                      : formatFloat(QStringLiteral("#,##0.00;#,##0.00"), f.toMoney()) + QLatin1Char('%');
}

} // namespace kosten_finbuchung_detail

// Loads no data; the grid gets its rows from Bildschirmbereiten or a radio click.
TFrame_Kosten_FinBuchung::TFrame_Kosten_FinBuchung(QWidget* parent) : TFrame(parent)
{
    namespace d = kosten_finbuchung_detail;
    setObjectName(QStringLiteral("Frame_Kosten_FinBuchung"));
    makeFrameTitle(this, QStringLiteral("Kostenstellenrelevante Sachkontenbuchungen"));
    GroupBoxAnsicht = makeControl<TGroupBox>(this, "GroupBoxAnsicht",
                                             QStringLiteral("Anzeigeoptionen für die Buchungsdarstellung"));
    GroupBoxAnsicht->setGeometry(7, 56, 560, 100);
    Radio_keine = makeControl<TRadioButton>(GroupBoxAnsicht, "Radio_keine",
                                            QStringLiteral("Alle Buchungen ohne Kostenstellenzuordnung"));
    Radio_keine->setGeometry(12, 24, 540, 22);
    Radio_nicht_100 = makeControl<TRadioButton>(
        GroupBoxAnsicht, "Radio_nicht_100",
        QStringLiteral("Alle Buchungen die nicht zu 100% einer Kostenstelle zugeordnet sind"));
    Radio_nicht_100->setGeometry(12, 48, 540, 22);
    Radio_alle = makeControl<TRadioButton>(GroupBoxAnsicht, "Radio_alle", QStringLiteral("Alle Sachkontenbuchungen"));
    Radio_alle->setGeometry(12, 72, 540, 22);
    Radio_nicht_100->setChecked(true);
    SB_KstBuch_aendern = makeControl<TSpeedButton>(this, "SB_KstBuch_aendern", QStringLiteral("Buchung    ändern"));
    SB_KstBuch_aendern->setGeometry(584, 64, 180, 36);
    SB_Kst_Verwalten = makeControl<TSpeedButton>(this, "SB_Kst_Verwalten", QStringLiteral("Hilfe"));
    SB_Kst_Verwalten->setGeometry(772, 64, 100, 36);
    TextUeberschr = makeControl<TText>(this, "TextUeberschr", QStringLiteral("Kostenstellenrelevante Sachkontenbuchungen"));
    TextUeberschr->setFontColor(Farbe::Dunkelrot);
    TextUeberschr->setGeometry(0, 164, 520, 28);
    Edit_Such_Kto = makeControl<TEdit>(this, "Edit_Such_Kto");
    Edit_Such_Kto->setPlaceholderText(QStringLiteral("Konto, Betrag, Datum oder Bemerkung suchen"));
    // Wide enough, at this size, for the prompt beside the magnifier.
    QFont suchSchrift = Edit_Such_Kto->font();
    suchSchrift.setPointSizeF(10);
    Edit_Such_Kto->setFont(suchSchrift);
    Edit_Such_Kto->setGeometry(900, 162, 320, 30);
    SearchEditButton_Such_kto =
        makeFieldButton(Edit_Such_Kto, "SearchEditButton_Such_kto", QStringLiteral("⌕"), QStringLiteral("Suchen"));
    Layout_Grid = makeControl<TLayout>(this, "Layout_Grid");
    setMargins(Layout_Grid, QMargins(0, 148, 0, 8));
    setAlign(Layout_Grid, TAlignLayout::Client);
    StringGrid_KostenbuchungenFibu = makeControl<TStringGrid>(Layout_Grid, "StringGrid_KostenbuchungenFibu", 18);
    StringGrid_KostenbuchungenFibu->resize(1466, 300);
    setAlign(StringGrid_KostenbuchungenFibu, TAlignLayout::Left);
    TStringGrid* g = StringGrid_KostenbuchungenFibu;
    QStringList koepfe{QStringLiteral("Belegnummer"), QStringLiteral("Datum"), QStringLiteral("Betrag"),
                       QStringLiteral("Gegenkonto")};
    // Four headings, five pairs and four more make the 18 columns the grid was created with.
    for (int k = 1; k <= 5; ++k)
        koepfe << QStringLiteral("   KSt %1").arg(k) << QStringLiteral("  in %");
    koepfe << QStringLiteral("Gesamtverteilung") << QStringLiteral("Gegenkontenbezeichnung")
           << QStringLiteral("Bemerkung") << QStringLiteral("ID");
    g->setHorizontalHeaderLabels(koepfe);
    // One width per column; a new column also needs its heading, its place in Spalte and the
    // higher count in the loop and in makeControl.
    const int breiten[] = {100, 96, 110, 90, 56, 76, 56, 76, 56, 76, 56, 76, 56, 76, 120, 220, 260, 0};
    for (int i = 0; i < 18; ++i)
        g->setColumnWidth(i, breiten[i]);
    // Hidden, but still read by SB_KstBuch_aendernClick to find the booking.
    g->setColumnHidden(d::S_Id, true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);

    onUserClick(Radio_keine, this, [this] { Radio_keineClick(Radio_keine); });
    onUserClick(Radio_nicht_100, this, [this] { Radio_nicht_100Click(Radio_nicht_100); });
    onUserClick(Radio_alle, this, [this] { Radio_alleClick(Radio_alle); });
    onUserClick(SB_KstBuch_aendern, this, [this] { SB_KstBuch_aendernClick(SB_KstBuch_aendern); });
    onUserClick(SB_Kst_Verwalten, this, [this] { SB_Kst_VerwaltenClick(SB_Kst_Verwalten); });
    onUserClick(SearchEditButton_Such_kto, this, [this] { SearchEditButton_Such_ktoClick(SearchEditButton_Such_kto); });
    Edit_Such_Kto->onEnter = [this] { Edit_Such_KtoEnter(); };
    Edit_Such_Kto->onKeyDown = [this](int key) { Edit_Such_KtoKeyDown(key); };
}

// Totals come first: the filter applied by the radio click compares kst_zuordnung_prozent, and
// stale values would hide or list the wrong bookings. The view starts with the incompletely
// distributed bookings, whatever was chosen before.
void TFrame_Kosten_FinBuchung::Bildschirmbereiten()
{
    Edit_Such_Kto->clear();
    VerteilungErgaenzen();
    Radio_nicht_100Click(Radio_nicht_100);
}

// Null slots add nothing, so a booking without any percent gets 0 and not null; the filter for
// bookings without a cost centre relies on that.
void distributedPercentOfPeriod(Database& db, qint64 periode)
{
    // One statement over the period: the sum is computed in fixed point
    // inside the database, and only rows whose value differs are written.
    db.addRealFunction(QStringLiteral("kvr_kst_zuordnung"), 5, [](const std::vector<std::optional<double>>& p) {
        // Each slot is turned into Money before adding. 33.33, 33.33 and 33.34 thus give exactly
        // 100.00, whereas a sum of doubles could end just below 100 and keep the booking in the
        // incomplete list.
        Money summe;
        for (const std::optional<double>& w : p) {
            if (w)
                summe += moneyFromReal(*w);
        }
        return std::optional<double>(summe.rounded(2, Rounding::HalfToEven).toDouble());
    });
    Transaction tx(db);
    // "is not" also holds when the stored value is null; with <> the comparison would yield null
    // and such a row would never be filled.
    db.exec(QStringLiteral("update buchungen set kst_zuordnung_prozent = "
                           "kvr_kst_zuordnung(kst1proz, kst2proz, kst3proz, kst4proz, kst5proz) "
                           "where vereinsstamm_id = ? and geloescht = 2 and kst_zuordnung_prozent is not "
                           "kvr_kst_zuordnung(kst1proz, kst2proz, kst3proz, kst4proz, kst5proz)"),
            {periode});
    tx.commit();
}

void TFrame_Kosten_FinBuchung::VerteilungErgaenzen()
{
    distributedPercentOfPeriod(Form_DataCon->FDConnection, AktVereinsstammID);
}

// Needs current percent totals, as VerteilungErgaenzen writes them; the radio buttons are read
// here and must be set before the call.
void TFrame_Kosten_FinBuchung::BuchungsGridfuellen()
{
    namespace d = kosten_finbuchung_detail;
    QString bedingung;
    // The choices overlap: a booking at 0 percent appears under all three, one at 60 under
    // Radio_nicht_100 and Radio_alle, one at 100 under Radio_alle alone.
    if (Radio_keine->isChecked())
        bedingung = QStringLiteral(" and kontenklassen.finanzkto = 2 and buchungen.kst_zuordnung_prozent = 0");
    else if (Radio_alle->isChecked())
        bedingung = QStringLiteral(" and kontenklassen.finanzkto = 2");
    else
        bedingung = QStringLiteral(" and kontenklassen.finanzkto = 2 and buchungen.kst_zuordnung_prozent < 100");
    Dataset& q = Form_DataCon->Qu_Help;
    // The inner joins leave out a booking without a matching contra account or account class. The
    // booking id as last sort key keeps the order fixed among equal vouchers.
    Form_DataCon->TabOeffnen(
        q, QStringLiteral("select buchungen.*, ktoplan.ktobezeichnung, ktoplan.ktonummer from buchungen "
                          "inner join ktoplan on buchungen.gegenkto_ktoplan_id = ktoplan.id "
                          "inner join kontenklassen on ktoplan.kontenklassen_id = kontenklassen.id "
                          "where buchungen.geloescht = 2 and buchungen.vereinsstamm_id = ?")
               + bedingung
               + QStringLiteral(" and ktoplan.manuel_bebuchbar = 1 "
                                "order by gegenkto_ktoplan_id, datum, belegnummer, buchungen.id"),
        {AktVereinsstammID});
    TStringGrid* g = StringGrid_KostenbuchungenFibu;
    g->setUpdatesEnabled(false);
    {
        const QSignalBlocker stumm(g);
        Form_DataCon->ClearGrid(g);
        g->setRowCount(q.recordCount());
        int zeile = 0;
        // The text has to be set first: item() returns null for a cell that has no item, and the
        // alignment is set through that pointer without a check.
        auto zelle = [&](int spalte, const QString& text, Qt::Alignment a) {
            g->setCells(spalte, zeile, text);
            g->item(zeile, spalte)->setTextAlignment(a | Qt::AlignVCenter);
        };
        auto text = [&q](const QString& spalte) {
            const Field f = q.fieldByName(spalte);
            return f.isNull() ? QString() : f.toString();
        };
        for (q.first(); !q.eof(); q.next(), ++zeile) {
            // Dates are stored as ISO text, so 2024-03-05 is shown as 05.03.2024. A null date
            // parses to an invalid QDate, and the cell keeps just its leading space.
            const QDate datum = QDate::fromString(text(QStringLiteral("datum")), QStringLiteral("yyyy-MM-dd"));
            zelle(d::S_Beleg, QLatin1Char(' ') + text(QStringLiteral("belegnummer")), Qt::AlignLeft);
            zelle(d::S_Datum, QLatin1Char(' ') + datum.toString(QStringLiteral("dd.MM.yyyy")), Qt::AlignLeft);
            zelle(d::S_Betrag,
                  formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"),
                              q.fieldByName(QStringLiteral("betrag_eingabe")).toMoney()),
                  Qt::AlignRight);
            zelle(d::S_Gegenkonto, text(QStringLiteral("ktonummer")), Qt::AlignRight);
            for (int k = 1; k <= 5; ++k) {
                // The id ends with the cost-centre number.
                zelle(d::S_Kst1 + 2 * (k - 1), text(QStringLiteral("kst%1_id").arg(k)).right(2), Qt::AlignRight);
                zelle(d::S_Kst1 + 2 * (k - 1) + 1, d::prozentText(q.fieldByName(QStringLiteral("kst%1proz").arg(k))),
                      Qt::AlignRight);
            }
            zelle(d::S_Gesamt, d::prozentText(q.fieldByName(QStringLiteral("kst_zuordnung_prozent"))),
                  Qt::AlignHCenter);
            zelle(d::S_Name, QLatin1Char(' ') + text(QStringLiteral("ktobezeichnung")), Qt::AlignLeft);
            zelle(d::S_Bemerkung, QLatin1Char(' ') + text(QStringLiteral("bemerkung")), Qt::AlignLeft);
            zelle(d::S_Id, text(QStringLiteral("id")), Qt::AlignLeft);
        }
    }
    g->setUpdatesEnabled(true);
    // Qu_Help is a shared dataset that Frame_Kosten_Manuell opens for its own queries too, so it
    // is released once the rows are copied.
    q.close();
}

namespace kosten_finbuchung_detail {

// Also reached without a click, from Bildschirmbereiten, so the button is checked here, before
// BuchungsGridfuellen reads it.
void optionWaehlen(TFrame_Kosten_FinBuchung* f, TRadioButton* knopf)
{
    knopf->setChecked(true);
    f->BuchungsGridfuellen();
    TStringGrid* g = f->StringGrid_KostenbuchungenFibu;
    // With 12 rows index 11 is selected; an empty list has no row to select or scroll to.
    if (g->rowCount() > 0) {
        g->selectRow(g->rowCount() - 1);
        g->scrollToItem(g->item(g->rowCount() - 1, 0));
    }
}

} // namespace kosten_finbuchung_detail

void TFrame_Kosten_FinBuchung::Radio_keineClick(QObject*)
{
    kosten_finbuchung_detail::optionWaehlen(this, Radio_keine);
}

void TFrame_Kosten_FinBuchung::Radio_nicht_100Click(QObject*)
{
    kosten_finbuchung_detail::optionWaehlen(this, Radio_nicht_100);
}

void TFrame_Kosten_FinBuchung::Radio_alleClick(QObject*)
{
    kosten_finbuchung_detail::optionWaehlen(this, Radio_alle);
}

void TFrame_Kosten_FinBuchung::SB_KstBuch_aendernClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = kosten_finbuchung_detail;
    TStringGrid* g = StringGrid_KostenbuchungenFibu;
    const int zeile = g->selectedRow();
    if (zeile < 0)
        return;
    bool ok = false;
    // ok tells a real id from unreadable text, for which toLongLong returns 0.
    const qint64 id = g->cells(d::S_Id, zeile).trimmed().toLongLong(&ok);
    if (!ok)
        return;
    // The old values are registered before anything is assigned, so that an error while the
    // booking is loaded does not leave the shared state half changed.
    for (int* wert : {&KstGridZeile, &KstVerteilungAufrufer})
        PutBackOnError::keep(*wert);
    PutBackOnError::keep(KstVerteilung);
    KstGridZeile = zeile;
    Frame_Kosten_Manuell->BuchungHeraussuchenUndKStBearbeitungVorbereiten(id);
    // 3 names this list as the caller; Frame_Kosten_Manuell sets 2 when it opens the same panel.
    KstVerteilungAufrufer = 3;
    RechteckSignalSenden(Frame_Kosten_Auswahl->Rect_Kst_Verteilen, 0.5);
}

void TFrame_Kosten_FinBuchung::SB_Kst_VerwaltenClick(QObject*)
{
    Frame_Sys_Hilfe->TabControl_Hilfe->setActiveTab(Frame_Sys_Hilfe->TI_Kostenrechnunung);
    RechteckSignalSenden(Frame_Sys_Hilfe->Rect_Hilfe, 0.5);
}

void TFrame_Kosten_FinBuchung::Edit_Such_KtoEnter()
{
    // Both booking lists share this start row, so a position reached in the other grid must not
    // carry over into this one.
    Form_DataCon->GridsucheStartzeile = 0;
}

void TFrame_Kosten_FinBuchung::Edit_Such_KtoKeyDown(int key)
{
    // Besides Qt's two key codes, the plain carriage return code 13 is accepted.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == 13)
        SearchEditButton_Such_ktoClick(SearchEditButton_Such_kto);
}

void TFrame_Kosten_FinBuchung::SearchEditButton_Such_ktoClick(QObject*)
{
    // Read in order as columns 0 to 17, the flags are true for voucher, date, amount, contra
    // account, account name and remark, and false for the slots, the total and the id.
    Form_DataCon->Gridsuche(StringGrid_KostenbuchungenFibu, Edit_Such_Kto->text(), true, true, true, true, false,
                            false, false, false, false, false, false, false, false, false, false, true, true, false);
}
