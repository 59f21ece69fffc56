// Change, copy, split and delete of the booking selected in the list. A
// posted booking is never edited in place: a change writes a new row and
// marks the old one deleted, a delete marks the row deleted; documents,
// donations and bank lines follow. Each change and each delete runs in one
// transaction: a failure leaves every row, the balance and the screen as
// they were.

#include "bookkeeping/Unit_Buch_Master.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "data/Eroeffnungsabgleich.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Master.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <optional>

namespace buch_master_aendern_detail {

// Answer code for yes, as frage() returns it. The ...Ausfuehren methods take this number instead
// of asking themselves.
constexpr int kJa = 6;
// Column of the booking list that holds the id in buchungen. An empty cell there means that no
// booking is selected.
constexpr int kSpalteId = 9;

// Special functions of the contra account in the chart of accounts. They decide which bookings the
// handlers below turn away or treat differently.
const QString kSaldenvortrag = QStringLiteral("SALDENVORTRAG");
const QString kAnlagenzugang = QStringLiteral("ANLAGENZUGANG");

// Asks with Yes as the default button. Any result other than Yes comes back as 7, so callers need
// to test for 6 only.
int frage(const QString& text)
{
    const auto antwort =
        messages().ask(text, MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return antwort == QMessageBox::Yes ? 6 : 7;
}

QString jetzt()
{
    return currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Marks a live row deleted; false when it is no longer live.
bool zeileLoeschen(Database& db, qint64 id)
{
    // In geloescht, 2 is a live row and 1 a deleted one. The condition on 2 keeps the time and
    // user of an earlier deletion: a second call for the same id changes no row and returns false.
    return db.exec(QStringLiteral("update buchungen set geloescht = 1, loesch_zeit = ?, loesch_user = ? where id = ? "
                                  "and geloescht = 2"),
                   {jetzt(), AktNutzer, id})
        == 1;
}

const QString kNichtMehrDa = QStringLiteral(
    "Die ausgewählte Buchung ist nicht mehr vorhanden. Bitte wählen Sie die Buchung in der Liste erneut aus. Es wurde "
    "nichts geändert.");

} // namespace buch_master_aendern_detail

QString TFrame_Buch_Master::SonderfunktionGegenkonto() const
{
    // Reads the contra account number from the entry field, not from the selected list row, so the
    // answer fits the selected booking only while the mask shows it. Text that is no number is
    // looked up as account 0.
    TForm_DataCon* dc = Form_DataCon;
    return dc->GetKtoPlanSonderfunktion(dc->GetKtoPlanID(EditGegenkonto->text().trimmed().toLongLong()));
}

// ---------------------------------------------------------------- change

void TFrame_Buch_Master::SB_Buch_aenderClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = buch_master_aendern_detail;
    const int zeile = StringGrid_Buchungen2->selectedRow();
    const QString id = StringGrid_Buchungen2->cells(d::kSpalteId, zeile);
    if (id.isEmpty())
        return; // no booking selected
    // The old value has to be kept before the assignment below, otherwise an error later in the
    // click would put back the new one. AenderungVerbuchen uses the remembered row to select the
    // same list position again.
    PutBackOnError::keep(GemerkteGridZeile);
    GemerkteGridZeile = zeile;
    PutBackOnError::keep(BuchungsErfassungsArt);
    BuchungsErfassungsArt = 1;
    const QString sonderfunktion = SonderfunktionGegenkonto();
    // The mask already shows the opening booking, so its values are handed over as text. The id
    // goes along in KorrekturBuchungsID, because the list selection means nothing on the other
    // screen.
    if (sonderfunktion == d::kSaldenvortrag) {
        // The opening booking is corrected on the chart-of-accounts screen.
        TFrame_Buch_Ktoplan* k = Frame_Buch_Ktoplan;
        TForm_DataCon* dc = Form_DataCon;
        k->KorrekturBuchungsID = id.toLongLong();
        k->Text_korr_eroeff_Ktobez->setText(dc->GetKtoBezeichnung(AktFinanzkontoID));
        k->Text_korr_eroeff_Ktonum->setText(QString::number(dc->GetKtoNummer(AktFinanzkontoID)));
        k->Edit_korr_eroeff_Saldo->setText(EditBetrag->text());
        k->Edit_korr_eroeff_Datum->setText(EditDatum->text());
        k->Edit_korr_eroeff_Beleg->setText(EditBeleg->text());
        RechteckSignalSenden(k->Rect_Eroeffn_korrigieren, 0.5);
        return;
    }
    if (sonderfunktion == d::kAnlagenzugang) {
        showMessage(QStringLiteral(
            "Bei der Buchung handelt es sich um eine Zugangsbuchung in das Anlagevermögen.\r\rDiese Art von Buchung "
            "kann nicht geändert werden.\r\rUm die Buchung zu ändern, sollten Sie die Buchung löschen und danach neu "
            "verbuchen. Auf diese Art und Weise werden auch die entsprechenden Änderungen im Anlagevermögen korrekt "
            "mitverbucht."));
        return;
    }
    // Only the start of the change happens here. The rows are written later by AenderungVerbuchen,
    // when the edited mask is posted.
    AenderungStartenAusfuehren(d::frage(QStringLiteral("Möchten Sie die markierte Buchung ändern?")));
}

void TFrame_Buch_Master::AenderungVerbuchen()
{
    namespace d = buch_master_aendern_detail;
    // Checked again because posting is a separate step from the click that opened the change.
    if (!SchreibrechtePruefen())
        return;
    TForm_DataCon* dc = Form_DataCon;
    Database& db = dc->FDConnection;
    // Taken before the split fields and the balance are touched. Both ways back use it: the catch
    // block below, and the put-back registered after it for errors while the screen is refreshed.
    const PostingSnapshot vorher = postingSnapshot();
    const qint64 altId = StringGrid_Buchungen2->cells(d::kSpalteId, StringGrid_Buchungen2->selectedRow()).toLongLong();
    // The list that shows the change is read before it counts, as for a new
    // booking.
    std::optional<Transaction> t(std::in_place, db);
    try {
        // Starts without a split, so that values left from an earlier one cannot attach the new
        // row to a foreign group.
        SplittRestbetrag = Money();
        SplittReferenz = 0;
        const QVariantList alt = db.firstRow(
            QStringLiteral("select splitt_referenz, finkto_referenz from buchungen where id = ? and geloescht = 2"),
            {altId});
        // The list may be older than the data: a row deleted in the meantime is not found as live,
        // and the change stops before anything is written.
        if (alt.isEmpty())
            throw AppError(d::kNichtMehrDa);
        if (!alt[0].isNull() && alt[0].toLongLong() != 0) {
            // The new row joins the split group of the old one.
            SplittReferenz = alt[0].toLongLong();
            // One unit is not the real remainder. It only makes the value nonzero, which marks a
            // split under way, and it is cleared again right after BuchungSpeichern.
            SplittRestbetrag = Money::fromUnits(1);
        }
        // Id of the counterpart row that belongs to this booking, or 0 if there is none. Both rows
        // are retired together, since a counterpart left live would keep its old amount.
        const qint64 spiegelId = alt[1].isNull() ? 0 : alt[1].toLongLong();
        // The old rows are marked before the new one is written; the
        // running balance is recomputed over the whole account afterwards.
        d::zeileLoeschen(db, altId);
        if (spiegelId > 0)
            d::zeileLoeschen(db, spiegelId);
        const qint64 neuId = BuchungSpeichern();
        // Cleared before the rest of the work, so that the next posting and the bank list do not
        // take the split for unfinished.
        SplittRestbetrag = Money();
        SplittReferenz = 0;
        dc->FloatFinKoTotBerechnenSetzen(AktFinanzkontoID, false);

        const QString neu = QString::number(neuId);
        // Receipts of both old rows move to the one new row. With old row 10, counterpart 11 and
        // new row 15, receipts filed under 10 or 11 end up under 15.
        if (Frame_Doku_Master) {
            Frame_Doku_Master->AlteModulIDErsetzen(QString::number(altId), neu);
            if (spiegelId > 0)
                Frame_Doku_Master->AlteModulIDErsetzen(QString::number(spiegelId), neu);
        }
        // The contra account is the one now in the mask, possibly changed by the user. If it is a
        // financial account, the donation loses its booking; otherwise it follows to the new row.
        const auto klasse = BookingWriter(db).klasseVon(EditGegenkonto->text().trimmed().toLongLong());
        if (klasse && klasse->finanzkto == 1)
            db.exec(QStringLiteral("update spenden set buchungen_id = null where buchungen_id = ?"), {altId});
        else
            db.exec(QStringLiteral("update spenden set buchungen_id = ? where buchungen_id = ?"), {neuId, altId});
        db.exec(QStringLiteral("update bankdaten set buchungen_id = ? where buchungen_id = ?"), {neuId, altId});
        // A bank line may have been booked through the counterpart row, so its link is moved as
        // well and does not keep pointing at a deleted row.
        if (spiegelId > 0)
            db.exec(QStringLiteral("update bankdaten set buchungen_id = ? where buchungen_id = ?"), {neuId, spiegelId});
    } catch (const AppError& fehler) {
        // The change stays open as it was, to be corrected or abandoned;
        // the data file is free again before the message shows.
        t.reset();
        restorePosting(vorher);
        // A failure of the data file (another program holds it) ends the
        // click, which puts the screen back as it was before it.
        if (dynamic_cast<const SqlError*>(&fehler))
            throw;
        showMessageFor(qobject_cast<QWidget*>(fehler.field()), fehler.text());
        return;
    }
    // Registered only now because the catch block restores the posting itself. From here on an
    // error leaves the method, the open transaction is rolled back as it goes out of scope, and
    // this puts the mask values back.
    postingBeiFehlerZuruecklegen(vorher);

    BildschirmBereitenErfassungBeenden();
    EingabefelderSperren(true);
    BuchungsGridfuellen();
    // Has to follow the refill of the list, which the selection refers to.
    ListenzeileWaehlen(GemerkteGridZeile);
    // The text is fetched inside the transaction but shown after the commit, so an open message
    // box does not hold the data file.
    const QString uebernahme = UebernommeneEroeffnungenHinweis(AktVereinsstammID);
    t->commit();
    UebernommeneEroeffnungenMelden(uebernahme);
}

// ---------------------------------------------------------------- copy

void TFrame_Buch_Master::SB_Buch_kopierenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = buch_master_aendern_detail;
    if (StringGrid_Buchungen2->cells(d::kSpalteId, StringGrid_Buchungen2->selectedRow()).isEmpty())
        return;
    // A second opening booking would count the starting balance of the account twice.
    if (SonderfunktionGegenkonto() == d::kSaldenvortrag) {
        showMessage(QStringLiteral("Die Eröffnungsbuchung kann nicht kopiert werden."));
        return;
    }
    // The question concerns only the receipt number, not whether to copy, so both answers are
    // passed on.
    KopieStartenAusfuehren(
        d::frage(QStringLiteral("Möchten Sie eine neue fortlaufende Belegnummer für die Kopie erzeugen lassen?")));
}

// ---------------------------------------------------------------- split

void TFrame_Buch_Master::SB_Betrag_SplittenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = buch_master_aendern_detail;
    const QString betrag = EditBetrag->text();
    // The amount is compared as text, in the plain form and in the signed display form of zero. An
    // empty amount is not zero here; it counts as missing below.
    const bool nullBetrag = betrag == QLatin1String("0") || betrag == QLatin1String("+0,00");
    const bool leer = EditBeleg->text().isEmpty() || EditDatum->text().isEmpty() || betrag.isEmpty();
    if (!leer && !nullBetrag) {
        SplittStartAusfuehren(d::frage(QStringLiteral("Möchten Sie den Betrag ") + betrag
                                       + QStringLiteral(" als Gesamtsumme der Splittbuchungen übernehmen?")));
        return;
    }
    // The two messages do not exclude each other: a missing receipt number together with "+0,00"
    // shows both, one after the other.
    if (leer)
        showMessage(QStringLiteral(
            "Um eine Splittbuchung zu starten, müssen folgende Angaben hinterlegt werden: \r\r   - Belegnummer\r   - "
            "Datum\r   - im Feld \"Betrag\" muss der Gesamtbetrag der aufzusplittenden Buchung hinterlegt werden.\r\r"
            "Bitte vervollständigen Sie Ihre Angaben."));
    if (nullBetrag)
        showMessage(QStringLiteral(
            "Ein Buchungsbetrag von 0,00 € kann nicht als Splittbuchung hinterlegt werden. \r\rBitte erfassen Sie ggf. "
            "mehrere separate Buchungen für den Vorgang. \rBei Bedarf können Sie auch die Belegnummern der einzelnen "
            "Buchungen anpassen, so dass die manuell erfassten Buchungen die selbe Belegnummer haben."));
}

// ---------------------------------------------------------------- delete

void TFrame_Buch_Master::SB_Buch_loeschenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = buch_master_aendern_detail;
    const QString id = StringGrid_Buchungen2->cells(d::kSpalteId, StringGrid_Buchungen2->selectedRow());
    if (id.isEmpty())
        return;
    if (SonderfunktionGegenkonto() == d::kSaldenvortrag) {
        showMessage(QStringLiteral(
            "Bei der ausgewählten Buchung handelt es sich um die Eröffnungsbuchung des Kontos. \r\rDiese Buchung kann "
            "nicht gelöscht werden.\r\rAlternativ hierzu können Sie den Anfangsbestand des Kontos durch einen Klick "
            "auf den Button \"Buchung ändern\" anpassen."));
        return;
    }
    TForm_DataCon* dc = Form_DataCon;
    // The row is loaded before the question and stays open in Qu_Help_Top.
    // BuchungLoeschenAusfuehren and AnlagenReferenzPruefen both take the booking from there, not
    // from the list.
    dc->TabOeffnen(dc->Qu_Help_Top, QStringLiteral("select * from buchungen where id = ?"), {id.toLongLong()});
    BuchungLoeschenAusfuehren(d::frage(QStringLiteral("Möchten Sie die ausgewählte Buchung löschen?")));
}

void TFrame_Buch_Master::BuchungLoeschenAusfuehren(int antwort)
{
    namespace d = buch_master_aendern_detail;
    if (antwort != d::kJa)
        return;
    if (!SchreibrechtePruefen())
        return;
    TForm_DataCon* dc = Form_DataCon;
    Database& db = dc->FDConnection;
    Dataset& q = dc->Qu_Help_Top;
    // Without a loaded row there is nothing to delete, for example when the id was no longer
    // found.
    if (!q.isOpen() || q.eof())
        return;
    const qint64 id = q.fieldByName(QStringLiteral("id")).toInt64();
    const Field spiegel = q.fieldByName(QStringLiteral("finkto_referenz"));
    const qint64 spiegelId = spiegel.isNull() ? 0 : spiegel.toInt64();
    const Field splitt = q.fieldByName(QStringLiteral("splitt_referenz"));
    const qint64 splittRef = splitt.isNull() ? 0 : splitt.toInt64();

    // The balance is a value in memory that a rollback does not reach, so it is kept here and put
    // back by hand.
    const Money saldoVorher = FinKontoSaldo;
    bool verweigert = false;
    bool belegeVorhanden = false;
    // The list that no longer shows the booking is read before the deletion
    // counts: a deletion refused by another program is not made behind the
    // list that still shows the booking.
    std::optional<Transaction> t(std::in_place, db);
    try {
        // Trial run before the booking is touched. A refusal is no error: the deletion is skipped,
        // the method runs on to its end, and the reason is shown after the commit.
        if (!AnlagenReferenzPruefen(1)) {
            verweigert = true;
        } else {
            const QString periode = QString::number(AktVereinsstammID);
            const QVariantList module{QString::number(id), QString::number(spiegelId)};
            // Counted before the update below, which takes the booking's id out of these rows. The
            // result also decides on the notice at the end.
            belegeVorhanden = db.scalar(QStringLiteral("select count(*) from dokumente where actionflag <> 'D' and "
                                                       "vereinsstamm_id = ? and (modul_id = ? or modul_id = ?)"),
                                        {AktVereinsstammID, module[0], module[1]})
                                  .toLongLong()
                > 0;
            // Receipts are kept and filed as unassigned under the period: for period id 12 the new
            // modul_id is "12KEINEZUORDNUNG".
            if (belegeVorhanden)
                db.exec(QStringLiteral("update dokumente set actionflag = 'U', modul_id = ? where actionflag <> 'D' and "
                                       "vereinsstamm_id = ? and (modul_id = ? or modul_id = ?)"),
                        {periode + QStringLiteral("KEINEZUORDNUNG"), AktVereinsstammID, module[0], module[1]});
            db.exec(QStringLiteral("update spenden set buchungen_id = null where buchungen_id = ?"), {id});
            // Throwing here also takes back the changes to receipts and donations made just above.
            if (!d::zeileLoeschen(db, id))
                throw AppError(d::kNichtMehrDa);
            // Second pass, now with the booking marked deleted: it makes the asset change final.
            // If the value turns out negative after all, the exception undoes the whole deletion.
            if (!AnlagenReferenzPruefen(2))
                throw AppError(QStringLiteral("Die Buchung wurde nicht gelöscht, da sich im Anlagevermögen ein "
                                              "negativer Anlagenwert ergeben würde."));
            // The result is ignored on purpose of the rule that only the selected row must be
            // live; a counterpart already deleted does not stop the deletion.
            if (spiegelId > 0)
                d::zeileLoeschen(db, spiegelId);
            if (splittRef > 0) {
                const qint64 lebend = db.scalar(QStringLiteral("select count(*) from buchungen where geloescht = 2 "
                                                               "and splitt_referenz = ?"),
                                                {splittRef})
                                          .toLongLong();
                // A split with one part left is an ordinary booking again. Of two live parts one
                // is deleted, 1 remains and the group is dissolved; of three, 2 remain and it
                // stays. The update has no condition on geloescht, so deleted parts lose the
                // reference too.
                if (lebend <= 1)
                    db.exec(QStringLiteral("update buchungen set splitt_referenz = null, splitt_reihenfolge = null "
                                           "where splitt_referenz = ?"),
                            {splittRef});
            }
        }
        dc->FloatFinKoTotBerechnenSetzen(AktFinanzkontoID, false);
    } catch (const AppError& fehler) {
        // The balance is put back and the query closed before the rollback, and the message comes
        // last, so nothing is held open while the user reads it.
        FinKontoSaldo = saldoVorher;
        q.close();
        t.reset();
        messages().showMessage(fehler.text());
        return;
    }
    q.close();
    // Covers errors from here to the commit, such as a failed read of the list. The catch block
    // above no longer applies to them.
    if (PutBackOnError::recording())
        PutBackOnError::record([saldoVorher] { FinKontoSaldo = saldoVorher; });
    BuchungsGridfuellen();
    const QString uebernahme = UebernommeneEroeffnungenHinweis(AktVereinsstammID);
    t->commit();

    // A refusal never looked for receipts, so the two notices cannot both be due.
    if (verweigert)
        showMessage(QStringLiteral(
            "Diese Buchung verweist auf einen Anlagenzugang in der Anlagenbuchung.\r\rIn der Anlagenbuchhaltung kann "
            "dieser Anlagenzugang nicht gelöscht werden, da sich durch die Löschung ein negativer Anlagenwert ergeben "
            "würde.\r\rBitte prüfen Sie zuerst die betroffene Anlage in der Anlagenbuchhaltung und löschen Sie dort "
            "Buchungen wie z.B. Sonderabschreibungen oder Umbuchungen, damit die Anlage nach dem Löschen der "
            "Zugangsbuchung keinen negativen Anlagewert ausweist."));
    else if (belegeVorhanden)
        showMessage(QStringLiteral(
            "Achtung - Zu dieser Buchung existieren Belege. Diese bleiben ohne Buchungszuordnung in der Belegablage "
            "vorhanden.\nSofern Sie die Dokumente nicht benötigen, sollten Sie diese über die Belegablage löschen."));
    UebernommeneEroeffnungenMelden(uebernahme);
}

// ---------------------------------------------------------------- asset purchase

bool TFrame_Buch_Master::AnlagenReferenzPruefen(int modus)
{
    // Mode 1 only tries whether the asset could do without this purchase and leaves no change
    // behind; mode 2 carries it out. True means no objection, which includes bookings that have
    // nothing to do with assets. The caller must have the booking open in Qu_Help_Top and a
    // transaction running.
    TForm_DataCon* dc = Form_DataCon;
    Database& db = dc->FDConnection;
    Dataset& q = dc->Qu_Help_Top;
    if (!q.isOpen() || q.eof())
        return true;
    const qint64 buchung = q.fieldByName(QStringLiteral("id")).toInt64();
    // Taken from the stored row, so the check does not depend on what the entry field shows.
    const qint64 gegenkonto = q.fieldByName(QStringLiteral("gegenkto_ktoplan_id")).toInt64();
    if (dc->GetKtoPlanSonderfunktion(gegenkonto) != buch_master_aendern_detail::kAnlagenzugang)
        return true;
    // A purchase whose addition is gone (or was never linked) leaves the
    // assets alone.
    const QVariant anlageWert = db.scalar(
        QStringLiteral("select anlagenstammsatz_id from anlagenbuchungen where geloescht = 2 and buchungen_id = ? "
                       "and vereinsstamm_id = ? order by rowid limit 1"),
        {buchung, AktVereinsstammID});
    if (!anlageWert.isValid() || anlageWert.isNull())
        return true;
    const qint64 anlage = anlageWert.toLongLong();

    // Clears provisional marks first, so that the trial counts only the additions of this booking.
    AnlagenbuchungenVerwerfen();
    // 20 is a provisional mark, neither live (2) nor deleted (1). It takes the addition out of the
    // calculation until it is confirmed or discarded below.
    db.exec(QStringLiteral("update anlagenbuchungen set geloescht = 20 where geloescht = 2 and buchungen_id = ? and "
                           "vereinsstamm_id = ?"),
            {buchung, AktVereinsstammID});
    // Zero is allowed, only a negative value refuses. If the asset has this addition of 1,000 and
    // a write-off of 300, the remaining value would be -300 and the result is false.
    bool ergebnis = AnlageNeuBerechnen(anlage, 0, 0) >= Money();
    if (modus == 2 && ergebnis) {
        // Confirmed only after the trial has passed. The asset is then calculated once more on the
        // final rows, and that result replaces the one of the trial.
        AnlagenbuchungenBestaetigen();
        ergebnis = AnlageNeuBerechnen(anlage, 1, 1) >= Money();
    }
    // Reached with either result, so a trial or a refusal does not leave the addition
    // provisionally marked.
    AnlagenbuchungenVerwerfen();
    return ergebnis;
}
