// Direct entry of VAT-return key figures with VAT key 880: the base, output
// tax and input tax key figures with their amounts, looked up at the
// booking date.

#include "bookkeeping/BookingEntryMath.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

namespace buch_master_direkt_detail {

// The key figure of a field as it was on entering it; -99 for none.
int kennzahlImFeld(const TEdit* feld)
{
    // Key figures are compared as numbers, so "81" and "081" count as unchanged. An empty field
    // gives -99, which keeps it apart from a typed 0.
    return feld->text().isEmpty() ? -99 : feld->text().toInt();
}

// Rewrites a filled amount field in the program's amount form; a text that
// is no amount stays after the formatter's message.
void betragFormatiert(TEdit* feld)
{
    if (feld->text().isEmpty())
        return;
    const QString f = BetragFormatieren(feld->text());
    if (!f.isEmpty())
        feld->setText(f);
}

// Takes the day twice and then the key figure, in that order. Both ends of the validity range
// count as valid. The text ends inside the where clause, so that callers can append a further
// condition on art.
const QString kKennzahlAmTag =
    QStringLiteral("select kennzahl, bezeichnung, bem_ust_zuordnung, automatik_prozent from mwstkennzahlen where "
                   "gueltig_ab <= ? and gueltig_bis >= ? and kennzahl = ?");

} // namespace buch_master_direkt_detail

// The two key figure fields need a pair of handlers: entering stores the old number, leaving
// compares with it. Amount fields only need the exit. Edit_MWSTUstKZ gets no handler here, because
// DirectUStBemErgaenzen fills it.
void TFrame_Buch_Master::DirektBlockVerbinden()
{
    Edit_MWSTBemUstKZ->onEnter = [this] { Edit_MWSTBemUstKZEnter(); };
    Edit_MWSTBemUstKZ->onExit = [this] { Edit_MWSTBemUstKZExit(); };
    Edit_MWSTBemUstBetrag->onExit = [this] { Edit_MWSTBemUstBetragExit(); };
    Edit_MWSTUstBetrag->onExit = [this] { Edit_MWSTUstBetragExit(); };
    Edit_MWSTVstKZ->onEnter = [this] { Edit_MWSTVstKZEnter(); };
    Edit_MWSTVstKZ->onExit = [this] { Edit_MWSTVstKZExit(); };
    Edit_MWSTVstBetrag->onExit = [this] { Edit_MWSTVstBetragExit(); };
    onUserClick(SearchUSTKZ_Bem, this, [this] { SearchUSTKZ_BemClick(SearchUSTKZ_Bem); });
    onUserClick(SearchEditButton_USKZVorsteuer, this, [this] { SearchEditButton_USKZVorsteuerClick(SearchEditButton_USKZVorsteuer); });
}

// Looks up the base key figure at the booking date and sets up the tax side from it. An unknown
// number empties the block, an assigned tax key figure opens the tax amount for typing, and a rate
// has the tax computed. It runs after a changed key figure, after a new base for a computed tax,
// and while a stored booking is loaded.
void TFrame_Buch_Master::DirectUStBemErgaenzen()
{
    namespace d = buch_master_direkt_detail;
    TForm_DataCon* dc = Form_DataCon;
    const QString tag = Buchungsdatum().toString(QStringLiteral("yyyy-MM-dd"));
    Dataset& q = dc->Qu_Help_kurzoeffnen;
    dc->TabOeffnen(q, d::kKennzahlAmTag + QStringLiteral(" and art like '%Bemessung%'"),
                   {tag, tag, Edit_MWSTBemUstKZ->text()});
    // The tax side is reset before the result is known, so nothing from the previous key figure
    // survives. This also discards a typed tax amount, which is why callers avoid needless runs.
    Edit_MWSTUstBetrag->setEnabled(false);
    Edit_MWSTUstBetrag->clear();
    Edit_MWSTUstKZ->clear();
    Text_MWSTUstKZ->clear();
    if (q.eof()) {
        q.close();
        showMessage(QStringLiteral("Die eingegebene Umsatzsteuerkennzahl existiert als Bemessungsgrundlage nicht."));
        Edit_MWSTBemUstKZ->clear();
        Edit_MWSTBemUstBetrag->clear();
        Text_MWSTBemUstKZ->clear();
        return;
    }
    Text_MWSTBemUstKZ->setText(q.fieldByName(QStringLiteral("bezeichnung")).toString());
    const qint64 zuordnung = q.fieldByName(QStringLiteral("bem_ust_zuordnung")).toInt64();
    const double prozent = q.fieldByName(QStringLiteral("automatik_prozent")).toDouble();
    const QString kennzahl = q.fieldByName(QStringLiteral("kennzahl")).toString();
    // The values needed later have been copied to locals by now, so the query can be closed before
    // the second lookup.
    q.close();
    if (zuordnung > 1) {
        // The tax goes to a key figure of its own, typed by the user.
        Edit_MWSTUstKZ->setText(QString::number(zuordnung));
        Edit_MWSTUstBetrag->setEnabled(true);
        Dataset& steuer = dc->Qu_Help2;
        // Searches without a condition on art, unlike the lookup of the base. If the assigned key
        // figure is not valid on that day, its number stays but no name is shown.
        dc->TabOeffnen(steuer, d::kKennzahlAmTag, {tag, tag, zuordnung});
        if (!steuer.eof())
            Text_MWSTUstKZ->setText(steuer.fieldByName(QStringLiteral("bezeichnung")).toString());
        steuer.close();
    }
    // The rate is a percentage and not a factor: a base of 200 at 19 gives 200 * 19 / 100 = 38. A
    // base that is empty or no number leaves the tax amount empty.
    if (prozent > 1) {
        // The tax is computed from the base at the key figure's rate.
        Edit_MWSTUstKZ->setText(kennzahl);
        const auto basis = entrymath::readNumber(Edit_MWSTBemUstBetrag->text());
        if (Edit_MWSTBemUstBetrag->text().isEmpty() || !basis)
            Edit_MWSTUstBetrag->clear();
        else
            Edit_MWSTUstBetrag->setText(entrymath::amountText(*basis * static_cast<long double>(prozent) / 100));
    }
}

// Counterpart for input tax, restricted to key figures of that kind. Only the name is filled in,
// the amount is never computed. An unknown number empties the key figure, its amount and its name.
void TFrame_Buch_Master::DirectVorsteuerErgaenzen()
{
    TForm_DataCon* dc = Form_DataCon;
    const QString tag = Buchungsdatum().toString(QStringLiteral("yyyy-MM-dd"));
    Dataset& q = dc->Qu_Help_kurzoeffnen;
    dc->TabOeffnen(q, buch_master_direkt_detail::kKennzahlAmTag + QStringLiteral(" and art like '%Vorsteuer%'"),
                   {tag, tag, Edit_MWSTVstKZ->text()});
    if (q.eof()) {
        showMessage(QStringLiteral("Die eingegebene Umsatzsteuerkennzahl existiert als Bemessungsgrundlage nicht."));
        Edit_MWSTVstKZ->clear();
        Edit_MWSTVstBetrag->clear();
        Text_MWSTVstKZ->clear();
    } else {
        Text_MWSTVstKZ->setText(q.fieldByName(QStringLiteral("bezeichnung")).toString());
    }
    // Closes the query on both paths, since neither branch does it.
    q.close();
}

// KennzahlBeimBetreten is shared with the input tax key figure. One value is enough because the
// focus is in one field at a time, and entering the other field overwrites it.
void TFrame_Buch_Master::Edit_MWSTBemUstKZEnter()
{
    if (!Edit_MWSTBemUstKZ->isReadOnly())
        KennzahlBeimBetreten = buch_master_direkt_detail::kennzahlImFeld(Edit_MWSTBemUstKZ);
}

void TFrame_Buch_Master::Edit_MWSTBemUstKZExit()
{
    if (Edit_MWSTBemUstKZ->isReadOnly())
        return;
    if (Edit_MWSTBemUstKZ->text().isEmpty()) {
        // Without a base key figure there is no tax to enter, so both tax fields are emptied and
        // locked.
        for (TEdit* e : {Edit_MWSTUstBetrag, Edit_MWSTUstKZ}) {
            e->clear();
            e->setEnabled(false);
        }
        return;
    }
    // Looks up only after a real change. Entering with 81 and leaving with 81 does nothing, so a
    // typed tax amount survives tabbing through. Entering empty stores -99, so any number typed
    // then is looked up.
    if (buch_master_direkt_detail::kennzahlImFeld(Edit_MWSTBemUstKZ) != KennzahlBeimBetreten)
        DirectUStBemErgaenzen();
}

// Formats first, because the lookup reads the base from the field. An enabled tax amount belongs
// to the user, and the lookup would clear it, so it runs only while that field is disabled.
void TFrame_Buch_Master::Edit_MWSTBemUstBetragExit()
{
    if (Edit_MWSTBemUstBetrag->isReadOnly())
        return;
    buch_master_direkt_detail::betragFormatiert(Edit_MWSTBemUstBetrag);
    // A computed tax follows its base.
    if (!Edit_MWSTBemUstKZ->text().isEmpty() && !Edit_MWSTUstBetrag->isEnabled())
        DirectUStBemErgaenzen();
}

void TFrame_Buch_Master::Edit_MWSTUstBetragExit()
{
    if (!Edit_MWSTUstBetrag->isReadOnly())
        buch_master_direkt_detail::betragFormatiert(Edit_MWSTUstBetrag);
}

void TFrame_Buch_Master::Edit_MWSTVstKZEnter()
{
    if (!Edit_MWSTVstKZ->isReadOnly())
        KennzahlBeimBetreten = buch_master_direkt_detail::kennzahlImFeld(Edit_MWSTVstKZ);
}

// An empty field ends here without a lookup, so leaving it blank brings up no message.
void TFrame_Buch_Master::Edit_MWSTVstKZExit()
{
    if (Edit_MWSTVstKZ->isReadOnly() || Edit_MWSTVstKZ->text().isEmpty())
        return;
    if (buch_master_direkt_detail::kennzahlImFeld(Edit_MWSTVstKZ) != KennzahlBeimBetreten)
        DirectVorsteuerErgaenzen();
}

void TFrame_Buch_Master::Edit_MWSTVstBetragExit()
{
    if (Edit_MWSTVstBetrag->isReadOnly())
        return;
    buch_master_direkt_detail::betragFormatiert(Edit_MWSTVstBetrag);
    // Input tax is entered with the sign reversed: a positive amount
    // lowers it; the hint says so and the amount stays.
    const auto wert = entrymath::readNumber(Edit_MWSTVstBetrag->text());
    // Zero, a negative amount and a text that is no number pass without the hint.
    if (wert && *wert > 0)
        SB_Help_UST2Click(Edit_MWSTVstBetrag);
}

// Lists the base key figures for the booking date. Nothing is written to the field here;
// AuswahlAufrufer only notes that the base field asked.
void TFrame_Buch_Master::SearchUSTKZ_BemClick(QObject*)
{
    if (Edit_MWSTBemUstKZ->isReadOnly())
        return;
    PutBackOnError::keep(AuswahlAufrufer);
    AuswahlAufrufer = QStringLiteral("BemessungsKZ");
    Frame_Buch_Ktoplan->BildschirmUSTKZ(QStringLiteral("Bemessung"), Buchungsdatum());
    RechteckSignalSenden(Frame_Buch_Ktoplan->Rect_USt_Kennz_auswahl, 0.5);
}

void TFrame_Buch_Master::SearchEditButton_USKZVorsteuerClick(QObject*)
{
    if (Edit_MWSTVstKZ->isReadOnly())
        return;
    PutBackOnError::keep(AuswahlAufrufer);
    // Both key figure searches signal the same rectangle, so this text is what tells an input tax
    // choice from a base choice.
    AuswahlAufrufer = QStringLiteral("VorsteuerKZ");
    Frame_Buch_Ktoplan->BildschirmUSTKZ(QStringLiteral("Vorsteuer"), Buchungsdatum());
    RechteckSignalSenden(Frame_Buch_Ktoplan->Rect_USt_Kennz_auswahl, 0.5);
}
