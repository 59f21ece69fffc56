// Deletion of imported bank lines of the open financial account: the list
// of its lines, the deletion of the selected one and of a date range.

#include "evaluation/Unit_Buch_Bank.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"

// Fills a grid with the imported bank lines of the current account and deletes them singly or by
// date range. Both deletions run in a transaction that also refills the grid through this method
// and commits only after that, so an error while reading leaves the deletion uncommitted. Each
// refill puts the two date fields back to BeginnWJ and EndeWJ, so a range chosen by the user has
// to be read before it. The id in column C_LID ties a grid row to its database record.
void TFrame_Buch_Bank::Bildschirmbereiten_Bank_Loeschen()
{
    TForm_DataCon& dc = *Form_DataCon;
    Bildschirmbereiten_Start();
    DateEdit_von->setDate(BeginnWJ);
    DateEdit_bis->setDate(EndeWJ);
    Dataset q(dc.FDConnection);
    dc.TabOeffnen(q,
                  QStringLiteral("select * from bankdaten where vereinsstamm_id = ? and fin_kto_id = ? order by datum, id"),
                  {AktVereinsstammID, AktFinanzkontoID});
    StringGrid_loesch->setUpdatesEnabled(false);
    dc.ClearGrid(StringGrid_loesch);
    QList<QStringList> zeilen;
    for (; !q.eof(); q.next()) {
        const QString status = q.fieldByName(QStringLiteral("status")).toString();
        // The values stand in grid column order. The loop below copies index 0 to C_LID and the
        // single deletion reads the id back from C_LID, so the id must stay at that index.
        zeilen.append({status, q.fieldByName(QStringLiteral("datum")).toDate().toString(QStringLiteral("dd.MM.yyyy")),
                       formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"),
                                   q.fieldByName(QStringLiteral("betrag")).toMoney()),
                       q.fieldByName(QStringLiteral("auftraggeber")).toString(),
                       q.fieldByName(QStringLiteral("empfaenger")).toString(),
                       q.fieldByName(QStringLiteral("verwendungszweck")).toString(),
                       q.fieldByName(QStringLiteral("id")).toString()});
    }
    q.close();
    StringGrid_loesch->setRowCount(static_cast<int>(zeilen.size()));
    for (int z = 0; z < zeilen.size(); ++z)
        for (int s = 0; s <= C_LID; ++s)
            StringGrid_loesch->setCells(s, z, zeilen[z][s]);
    StringGrid_loesch->setUpdatesEnabled(true);
}

void TFrame_Buch_Bank::CB_Bank_LoeschClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    int r = StringGrid_loesch->selectedRow();
    const QString id = StringGrid_loesch->cells(C_LID, r);
    if (r < 0 || id.isEmpty())
        return;
    // The list that no longer shows the line is read before the deletion
    // counts.
    Transaction t(Form_DataCon->FDConnection);
    Form_DataCon->FDConnection.exec(QStringLiteral("delete from bankdaten where id = ?"), {id.toLongLong()});
    Bildschirmbereiten_Bank_Loeschen();
    t.commit();
    // Moves the selection to the row above the deleted one: after row 5 it is row 4. Rows 0 and 1
    // both give r = 2 and so select row 1; if only one line is left, the second branch selects row
    // 0.
    if (r <= 1)
        r = 2;
    if (r - 1 < StringGrid_loesch->rowCount()) {
        StringGrid_loesch->selectRow(r - 1);
        StringGrid_loesch->scrollToItem(StringGrid_loesch->item(r - 1, C_LDatum));
    } else if (StringGrid_loesch->rowCount() > 0) {
        StringGrid_loesch->selectRow(StringGrid_loesch->rowCount() - 1);
    }
}

void TFrame_Buch_Bank::CornerButton1Click(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    const MessageService::Button antwort = messages().ask(
        QStringLiteral("Sind Sie sicher, dass Sie die Bankbewegungen im ausgewählten Zeitraum löschen möchten?"),
        MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (antwort == QMessageBox::Yes)
        Bank_Zeitraum_Loeschen();
}

void TFrame_Buch_Bank::Bank_Zeitraum_Loeschen()
{
    Transaction t(Form_DataCon->FDConnection);
    // Both ends of the range are included. The dates are bound as year-month-day text, and the
    // statement must run before the refill, which resets both date fields.
    Form_DataCon->FDConnection.exec(
        QStringLiteral("delete from bankdaten where vereinsstamm_id = ? and fin_kto_id = ? and datum >= ? and datum <= ?"),
        {AktVereinsstammID, AktFinanzkontoID, DateEdit_von->date().toString(QStringLiteral("yyyy-MM-dd")),
         DateEdit_bis->date().toString(QStringLiteral("yyyy-MM-dd"))});
    Bildschirmbereiten_Bank_Loeschen();
    t.commit();
    // An empty list has no row to select.
    const int letzte = StringGrid_loesch->rowCount() - 1;
    if (letzte >= 0) {
        StringGrid_loesch->selectRow(letzte);
        StringGrid_loesch->scrollToItem(StringGrid_loesch->item(letzte, C_LDatum));
    }
}
