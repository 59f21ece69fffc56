// The cost centres of the entry: the split held for the booking under
// entry and how the cost-centre field shows it.

#include "bookkeeping/Unit_Buch_Master.h"

#include "bookkeeping/BookingEntryMath.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

namespace buch_master_kst_detail {

// A second cost centre in use means the booking is split.
bool verteilt()
{
    // Only the second slot is looked at, so a booking posted wholly to KstNr1 does not count as
    // split.
    return KstVerteilung.KstNr2 > 0;
}

} // namespace buch_master_kst_detail

// EingabenAbschliessen also calls this when the field still has the focus at saving, so
// KstVerteilung is up to date before the entry is read from it.
void TFrame_Buch_Master::EditKstExit()
{
    namespace d = buch_master_kst_detail;
    if (EditKst->isReadOnly())
        return;
    // A split changes only through the split dialog.
    if (!EditKst->text().isEmpty() && d::verteilt())
        EditKst->clear();
    if (!EditKst->text().isEmpty()) {
        // CheckKst turns the typed number into an id, or -1 if it finds none. Text that is no
        // number arrives as 0 and goes through the same check.
        const qint64 id = Form_DataCon->CheckKst(EditKst->text().toLongLong());
        if (id == -1) {
            // Emptying the field makes the last test below apply as well, so an unknown number
            // ends like an empty field.
            EditKst->clear();
        } else {
            // The split holds the cost-centre number as typed; the id from CheckKst serves only to
            // fetch the name.
            KstVerteilung.KstNr1 = EditKst->text().toInt();
            KstVerteilung.KstProz1 = Money::fromUnits(100);
            Text_Kst->setText(Form_DataCon->GetKstbezeichnung(id));
        }
    }
    // Tested afresh instead of in an else, because the field may have been emptied above. Under a
    // split an empty field is the normal state, so the text and the slots stay.
    if (EditKst->text().isEmpty() && !d::verteilt()) {
        Text_Kst->clear();
        KstVerteilung.KstNr1 = 0;
    }
}

void TFrame_Buch_Master::EditKstKeyDown(int key)
{
    if (EditKst->isReadOnly())
        return;
    if (key == 13) {
        const bool bereicheGesperrt =
            Rec_Bereich_Base->isHidden() || !Rec_Bereich_Base->isEnabled() || !EditIdeellAnteil->isEnabled();
        if (!bereicheGesperrt)
            return;
        SpeichernFragen();
        return;
    }
    // Typing is refused; moving through the fields is not typing.
    const bool tippt = key < Qt::Key_Escape || key == Qt::Key_Backspace || key == Qt::Key_Delete;
    // Qt's character keys lie below Key_Escape. Backspace and Delete lie above it and are named
    // one by one, while Tab and the arrow keys pass without the message.
    if (tippt && buch_master_kst_detail::verteilt()) {
        showMessage(QStringLiteral(
            "Die Buchung ist bereits auf mehrere Kostenstellen aufgeteilt. Sie können daher an dieser Stelle keine "
            "Kostenstelle eintragen.\r\rKlicken Sie auf den Button mit den drei Punkten (im Eingabefeld der "
            "Kostenstelle), um die Kostenstellenverteilung anzupassen."));
        EditKst->clear();
    }
}

void TFrame_Buch_Master::SearchEditButton2Click(QObject*)
{
    if (EditKst->isReadOnly())
        return;
    // The old value has to be recorded before the assignment, or a failure would put back the new
    // one.
    PutBackOnError::keep(KstVerteilungAufrufer);
    KstVerteilungAufrufer = 1;
    if (buch_master_kst_detail::verteilt()) {
        EllipsesEditButtonKstverteilenClick(EllipsesEditButtonKstverteilen);
        return;
    }
    PutBackOnError::keep(KstAuswahlModus);
    KstAuswahlModus = QStringLiteral("KST aus Buchhaltung");
    Frame_Kosten_Auswahl->BildschirmKStVerteilung(EditBeleg->text(), EditBetrag->text(), EditDatum->text(),
                                                  EditGegenkonto->text());
    Frame_Kosten_Auswahl->BildschirmKStAuswahl(1);
    RechteckSignalSenden(Frame_Kosten_Auswahl->Rect_Kst_Auswaehlen, 0.5);
}

void TFrame_Buch_Master::EllipsesEditButtonKstverteilenClick(QObject*)
{
    if (EditKst->isReadOnly())
        return;
    PutBackOnError::keep(KstAuswahlModus);
    KstAuswahlModus = QStringLiteral("KST aus Buchhaltung");
    Frame_Kosten_Auswahl->BildschirmKStVerteilung(EditBeleg->text(), EditBetrag->text(), EditDatum->text(),
                                                  EditGegenkonto->text());
    PutBackOnError::keep(KstVerteilungAufrufer);
    KstVerteilungAufrufer = 1;
    RechteckSignalSenden(Frame_Kosten_Auswahl->Rect_Kst_Verteilen, 0.5);
}

void TFrame_Buch_Master::KStVerteilungLeeren()
{
    // Replacing the whole value leaves no share of an old split behind. The field and Text_Kst
    // keep their contents until KStAusfuellen runs.
    KstVerteilung = TKstVerteilung();
}

void TFrame_Buch_Master::KStAusfuellen()
{
    const TKstVerteilung& v = KstVerteilung;
    const Money hundert = Money::fromUnits(100);
    // The first share decides the display: 0 means no cost centre, 100 a single one, anything else
    // a split.
    if (v.KstProz1.isZero()) {
        EditKst->clear();
        Text_Kst->clear();
    } else if (v.KstProz1 == hundert) {
        EditKst->setText(QString::number(v.KstNr1));
        Text_Kst->setText(Form_DataCon->GetKstbezeichnung(Form_DataCon->CheckKst(v.KstNr1)));
    } else {
        EditKst->clear();
        QString text = QStringLiteral("Verteilung: ") + entrymath::shortText(v.KstProz1) + QStringLiteral("% KSt ")
            + QString::number(v.KstNr1);
        const std::pair<qint32, Money> weitere[] = {
            {v.KstNr2, v.KstProz2}, {v.KstNr3, v.KstProz3}, {v.KstNr4, v.KstProz4}, {v.KstNr5, v.KstProz5}};
        // Slots without a number are skipped. With 60 for cost centre 10 and 40 for cost centre
        // 20, the text names 10 first and then appends 20 after a comma.
        for (const auto& [nummer, anteil] : weitere)
            if (nummer > 0)
                text += QStringLiteral(", ") + entrymath::shortText(anteil) + QStringLiteral("% KSt ")
                    + QString::number(nummer);
        Text_Kst->setText(text);
    }
}
