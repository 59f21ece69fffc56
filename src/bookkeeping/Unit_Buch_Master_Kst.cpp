// The cost centres of the entry: the split held for the booking under
// entry and how the cost-centre field shows it.

#include "bookkeeping/Unit_Buch_Master.h"

#include "bookkeeping/BookingEntryMath.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"

void TFrame_Buch_Master::EditKstExit() {}

void TFrame_Buch_Master::KStVerteilungLeeren()
{
    KstVerteilung = TKstVerteilung();
}

void TFrame_Buch_Master::KStAusfuellen()
{
    const TKstVerteilung& v = KstVerteilung;
    const Money hundert = Money::fromUnits(100);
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
        for (const auto& [nummer, anteil] : weitere)
            if (nummer > 0)
                text += QStringLiteral(", ") + entrymath::shortText(anteil) + QStringLiteral("% KSt ")
                    + QString::number(nummer);
        Text_Kst->setText(text);
    }
}
