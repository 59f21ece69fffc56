// The booking choice: an account of the period's chart and its live
// bookings beside the donations already made from them; "Spende erstellen"
// hands the chosen booking to the shell, which prefills a new donation.

#include "donations/Unit_Spenden_Stammdaten.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Spender.h"
#include "platform/ui/PutBack.h"
#include "services/FelderMerken.h"
#include "platform/text/Formats.h"
#include "services/Unit_Tools.h"

namespace spenden_fibu_detail {

// Text that does not parse as an ISO date, an empty one included, gives an empty string, so the
// grid cell stays blank.
QString datumText(const QString& iso)
{
    const std::optional<QDate> d = parseIsoDate(iso);
    return d ? d->toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The format has a section of its own for negative values, so amounts carry their sign on both
// sides of zero. The value is read as Money.
QString betragText(Dataset& q, const char* spalte)
{
    return formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"), q.fieldByName(QString::fromLatin1(spalte)).toMoney());
}

} // namespace spenden_fibu_detail

// Offers the accounts that occur as contra account in the period's bookings, each once through the
// group by, preselects one and fills the booking grid for it. Accounts that carry a status_finkto
// or are not manually bookable are left out.
bool TFrame_Spenden_Stammdaten::FinKtoUebernBildschirm()
{
    HilfeUmschalten(SB_Help2);
    // Stays false while the list is rebuilt and turns true only after the first grid fill. On the
    // early return for an empty list it remains false.
    m_kontenWechselAktiv = false;
    Dataset& q = Form_DataCon->Qu_Help2;
    Form_DataCon->TabOeffnen(q,
                             QStringLiteral("select ktonummer, ktobezeichnung, sonderfunktion from buchungen "
                                            "inner join ktoplan on buchungen.gegenkto_ktoplan_id = ktoplan.id "
                                            "where buchungen.vereinsstamm_id = ? and ktoplan.status_finkto = '' "
                                            "and ktoplan.manuel_bebuchbar = 1 group by ktoplan.id "
                                            "order by ktoplan.ktonummer"),
                             {AktVereinsstammID});
    ComboBox_Konten->clear();
    if (q.eof()) {
        TMytoolsDialog::ShowMessage(QStringLiteral("Es sind noch keine Sachkontenbuchungen vorhanden"),
                                    TMsgDlgType::mtInformation);
        // The list is already cleared here, while the booking grid keeps what it showed before.
        return false;
    }
    int spendenkonto = -1;
    for (; !q.eof(); q.next()) {
        // The count before addItem is the position the coming entry will get. The search runs only
        // while nothing has been chosen yet; if several accounts carry the mark, the last one
        // wins.
        if (SpendenkontoIndex == 9999998
            && q.fieldByName(QStringLiteral("sonderfunktion")).toString() == QLatin1String("SPENDENKONTO"))
            spendenkonto = ComboBox_Konten->count();
        // The number must come first, followed by a space: BuchungenSpendenkontoFuellen cuts the
        // text at the first space to get the number back.
        ComboBox_Konten->addItem(q.fieldByName(QStringLiteral("ktonummer")).toString() + u' '
                                 + q.fieldByName(QStringLiteral("ktobezeichnung")).toString());
    }
    // Without a donation account spendenkonto is still -1, and max turns that into the first
    // entry.
    int auswahl = SpendenkontoIndex == 9999998 ? std::max(spendenkonto, 0) : SpendenkontoIndex;
    // A position remembered in a period with more accounts starts at the first one.
    if (auswahl < 0 || auswahl >= ComboBox_Konten->count())
        auswahl = 0;
    ComboBox_Konten->setCurrentIndex(auswahl);
    // The fill closes Qu_Help2 and opens it with the bookings, so it may run only after the loop
    // over the accounts has ended.
    BuchungenSpendenkontoFuellen();
    m_kontenWechselAktiv = true;
    return true;
}

void TFrame_Spenden_Stammdaten::ComboBox_KontenChange()
{
    BuchungenSpendenkontoFuellen();
}

// Shows the bookings of the selected account with the donor, date and amount of the donation made
// from each, and selects the first booking that has none. It leaves Qu_Help2 open on the same rows
// in the same order, which CB_Spende_ErstellenClick depends on.
void TFrame_Spenden_Stammdaten::BuchungenSpendenkontoFuellen()
{
    using namespace spenden_fibu_detail;
    // For an entry "4000 Spenden" this gives 4000. An empty selection gives 0.
    const qint64 kontonummer = ComboBox_Konten->currentText().section(u' ', 0, 0).toLongLong();
    const qint64 kontoId = Form_DataCon->GetKtoPlanID(kontonummer);
    Dataset& q = Form_DataCon->Qu_Help2;
    q.close();
    q.clearSql();
    // Deleted donations give their bookings free for a new donation.
    Form_DataCon->FDConnection.exec(
        QStringLiteral("update spenden set buchungen_id = null where geloescht_ja_nein = 1 and vereinsstamm_id = ?"),
        {AktVereinsstammID});
    // The left join keeps bookings without a donation; their donation columns come back NULL. It
    // runs after the update above, so the donations just detached no longer join. A booking with
    // two linked donations would fill two rows.
    Form_DataCon->TabOeffnen(
        q,
        QStringLiteral("select belegnummer, buchungen.datum as bdatum, betrag_eingabe, bemerkung, spender_organisation, "
                       "spender_vorname, spender_nachname, spender_strasse, spender_plz, spender_ort, betrag, "
                       "spenden.datum as sdatum, spenden.geloescht_ja_nein as s_geloescht, buchungen.id as buchungsid "
                       "from buchungen left join spenden on spenden.buchungen_id = buchungen.id "
                       "where gegenkto_ktoplan_id = ? and buchungen.geloescht = 2 "
                       "order by buchungen.datum, belegnummer"),
        {kontoId});
    TStringGrid* g = StringGrid_Sp_Buch;
    g->setUpdatesEnabled(false);
    Form_DataCon->ClearGrid(g);
    g->setRowCount(q.recordCount());
    int ersteOhneSpende = -1;
    int zeile = 0;
    // Grid row and dataset position run in step from 0. Skipping or sorting rows in the grid alone
    // would make a later moveTo(zeile) land on another booking.
    for (q.first(); !q.eof(); q.next(), ++zeile) {
        g->setCells(0, zeile, datumText(q.fieldByName(QStringLiteral("bdatum")).toString()));
        g->setCells(1, zeile, q.fieldByName(QStringLiteral("belegnummer")).toString());
        g->setCells(2, zeile, betragText(q, "betrag_eingabe"));
        g->setCells(3, zeile, q.fieldByName(QStringLiteral("bemerkung")).toString());
        // A NULL amount means that no donation joined. The second test also treats a joined
        // donation marked as deleted as none, for instance one of another period, which the update
        // above does not reach.
        if (q.fieldByName(QStringLiteral("betrag")).isNull() || q.fieldByName(QStringLiteral("s_geloescht")).toInt64() == 1) {
            g->setCells(4, zeile, KeineSpendeAngelegt);
            if (ersteOhneSpende < 0)
                ersteOhneSpende = zeile;
        } else {
            QString spender = q.fieldByName(QStringLiteral("spender_vorname")).toString() + u' '
                + q.fieldByName(QStringLiteral("spender_nachname")).toString() + QStringLiteral(", ")
                + q.fieldByName(QStringLiteral("spender_strasse")).toString() + u' '
                + q.fieldByName(QStringLiteral("spender_plz")).toString() + u' '
                + q.fieldByName(QStringLiteral("spender_ort")).toString();
            const QString organisation = q.fieldByName(QStringLiteral("spender_organisation")).toString();
            // For an organisation its name goes in front of the person and the address.
            if (!organisation.isEmpty())
                spender = organisation + QStringLiteral(", ") + spender;
            g->setCells(4, zeile, spender);
            g->setCells(5, zeile, datumText(q.fieldByName(QStringLiteral("sdatum")).toString()));
            g->setCells(6, zeile, betragText(q, "betrag"));
        }
    }
    g->setUpdatesEnabled(true);
    if (g->rowCount() == 0)
        return;
    // If every booking already has a donation, the first row is selected.
    const int auswahl = ersteOhneSpende < 0 ? 0 : ersteOhneSpende;
    // With row 5 selected, row 4 becomes the top row, so the booking before it remains visible as
    // context.
    g->selectRow(auswahl);
    // From the third row on, the row above it is the top row.
    if (auswahl >= 2)
        g->scrollTo(g->model()->index(auswahl - 1, 0), QAbstractItemView::PositionAtTop);
    else
        g->scrollToTop();
}

void TFrame_Spenden_Stammdaten::CB_Spende_ErstellenClick(QObject*)
{
    TStringGrid* g = StringGrid_Sp_Buch;
    const int zeile = g->selectedRow();
    if (zeile < 0)
        return;
    // The marker text written by the fill is the test for a free booking, so both places must use
    // the same constant.
    if (g->cells(4, zeile) != KeineSpendeAngelegt) {
        TMytoolsDialog::ShowMessage(
            QStringLiteral("Dieser Buchungszeile ist bereits eine Spende zugeordnet. Es kann daher keine zweite Spende "
                           "hierfür angelegt werden. \r\rSie können aber ggf. eine manuelle Spende ohne Zuordnung auf "
                           "eine Buchung anlegen (Button: \"Neue Spende manuell\")."),
            TMsgDlgType::mtInformation);
        return;
    }
    Dataset& q = Form_DataCon->Qu_Help2;
    // Puts Qu_Help2 on the chosen booking before the signal goes out. This needs the dataset still
    // open as the fill left it.
    if (!q.moveTo(zeile))
        return;
    // The booking's amount and date go into the donation's fields before the
    // donors are read: a refused read leaves the fields and the booking
    // worked on as they were.
    TFrame_Spenden_Master* m = Frame_Spenden_Master;
    texteMerken({m->E_betrag, m->E_betraginbuchstaben});
    PutBackOnError::keep(ErfassungBuchungenID);
    // Must come before the assignment below, otherwise the new position would be the one kept.
    PutBackOnError::keep(SpendenkontoIndex);
    PutBackOnError::recordShown({Frame_Spenden_Spender->BT_Spender_Cancle});
    // From now on the remembered position replaces the search for the donation account the next
    // time the choice is opened.
    SpendenkontoIndex = ComboBox_Konten->currentIndex();
    ProzessSignalSenden(QStringLiteral("Spenden_FibuAusgewaehlt_uebernehmen"));
}
