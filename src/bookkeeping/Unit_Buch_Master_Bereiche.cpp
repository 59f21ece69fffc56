// The area split in booking entry: the share fields, the amount and VAT of
// each area, the full-share buttons and the area code of chart mode 5.

#include "bookkeeping/Unit_Buch_Master.h"

#include "bookkeeping/BookingEntryMath.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

namespace buch_master_bereiche_detail {

// The widgets of the area split, side by side: index i means the same area in all three arrays, so
// a loop over i never mixes areas. The pointers are borrowed from the frame. felder collects them,
// lesen copies their texts into an AreaTexts, an entrymath function works on that copy, and
// schreiben puts the results back.
struct Bereichsfelder {
    std::array<TEdit*, 4> anteil;
    std::array<TText*, 4> betrag;
    std::array<TText*, 4> ust;
};

// Each of the three lists must keep the same order. Swapping two entries in one list only would
// show one area's amount beside another area's share.
Bereichsfelder felder(const TFrame_Buch_Master* f)
{
    // In the order of entrymath::Area: I, V, W, Z.
    return {{f->EditIdeellAnteil, f->EditVermoegenAnteil, f->EditWirtschaftlichAnteil, f->EditZweckAnteil},
            {f->TextIdeellBetrag2, f->TextVermogenBetrag2, f->TextWirtschaftlichBetrag2, f->TextZweckBetrag2},
            {f->Text_USt_I, f->Text_USt_V, f->Text_USt_W, f->Text_USt_Z}};
}

// Fills the shares, amounts and VAT texts only. The remainder fields of AreaTexts are left to the
// caller, as BereichsbetraegeBerechnen does.
entrymath::AreaTexts lesen(const Bereichsfelder& b)
{
    entrymath::AreaTexts a;
    for (int i = 0; i < 4; ++i) {
        a.share[i] = b.anteil[i]->text();
        a.part[i] = b.betrag[i]->text();
        a.vat[i] = b.ust[i]->text();
    }
    return a;
}

// The shares are not written back, so a calculation leaves the share fields as the user typed
// them.
void schreiben(const Bereichsfelder& b, const entrymath::AreaTexts& a)
{
    for (int i = 0; i < 4; ++i) {
        b.betrag[i]->setText(a.part[i]);
        b.ust[i]->setText(a.vat[i]);
    }
}

} // namespace buch_master_bereiche_detail

void TFrame_Buch_Master::BereichsbetraegeBerechnen()
{
    namespace d = buch_master_bereiche_detail;
    // Without an amount, or in a chart mode other than two or four areas, the displayed amounts
    // stay as they are.
    if (EditBetrag->text().isEmpty() || (AnzahlVerBereiche != 2 && AnzahlVerBereiche != 4))
        return;
    const d::Bereichsfelder b = d::felder(this);
    entrymath::AreaTexts a = d::lesen(b);
    // The remainder line goes in and comes back out: its visibility and text are passed with the
    // shares, and areaAmounts may change both.
    a.remainderVisible = !TextVerteilung->isHidden();
    a.remainder = TextVerteilung->text();
    entrymath::areaAmounts(a, EditBetrag->text(), EditUStBetrag->text(), Edit_UStSchluessel->text(),
                           AnzahlVerBereiche, UStAktiv);
    d::schreiben(b, a);
    TextVerteilung->setVisible(a.remainderVisible);
    TextVerteilung->setText(a.remainder);
}

// Spreads only the VAT amount and leaves the remainder line alone. The shares, the VAT amount and
// the VAT key must be in their fields first, since they are read from there.
void TFrame_Buch_Master::UStAufBereicheVerteilen()
{
    namespace d = buch_master_bereiche_detail;
    const d::Bereichsfelder b = d::felder(this);
    entrymath::AreaTexts a = d::lesen(b);
    entrymath::areaVat(a, EditUStBetrag->text(), Edit_UStSchluessel->text(), AnzahlVerBereiche);
    d::schreiben(b, a);
}

namespace buch_master_bereiche_detail {

// Common end of the four share exit handlers. A read-only or empty field starts no calculation.
void anteilVerlassen(TFrame_Buch_Master* f, TEdit* feld)
{
    if (feld->isReadOnly() || feld->text().isEmpty())
        return;
    const QString neu = BetragFormatieren(feld->text());
    if (neu.isEmpty())
        return; // no number: the field keeps what was typed
    // The formatted text must be in the field before the calculation, which reads the shares from
    // the screen and not from a parameter.
    feld->setText(neu);
    f->BereichsbetraegeBerechnen();
}

} // namespace buch_master_bereiche_detail

void TFrame_Buch_Master::EditIdeellAnteilExit()
{
    buch_master_bereiche_detail::anteilVerlassen(this, EditIdeellAnteil);
}

void TFrame_Buch_Master::EditVermoegenAnteilExit()
{
    buch_master_bereiche_detail::anteilVerlassen(this, EditVermoegenAnteil);
}

void TFrame_Buch_Master::EditWirtschaftlichAnteilExit()
{
    buch_master_bereiche_detail::anteilVerlassen(this, EditWirtschaftlichAnteil);
}

void TFrame_Buch_Master::EditZweckAnteilExit()
{
    buch_master_bereiche_detail::anteilVerlassen(this, EditZweckAnteil);
}

void TFrame_Buch_Master::EditIdeellAnteilEnter()
{
    EditIdeellAnteil->selectAll();
}

// One handler serves all four full-share buttons and tells them apart by sender. With four areas,
// a click on EB_W100 first sets I, W, Z and V to 0, then W to 100, and the exit action of W
// follows.
void TFrame_Buch_Master::EB_I100Click(QObject* sender)
{
    if (EditIdeellAnteil->isReadOnly())
        return;
    EditIdeellAnteil->setText(QStringLiteral("0"));
    EditWirtschaftlichAnteil->setText(QStringLiteral("0"));
    if (AnzahlVerBereiche == 4) {
        EditZweckAnteil->setText(QStringLiteral("0"));
        EditVermoegenAnteil->setText(QStringLiteral("0"));
    }
    const std::pair<QObject*, TEdit*> knoepfe[] = {
        {EB_I100, EditIdeellAnteil}, {EB_V100, EditVermoegenAnteil}, {EB_Z100, EditZweckAnteil},
        {EB_W100, EditWirtschaftlichAnteil}};
    for (const auto& [knopf, feld] : knoepfe) {
        if (knopf != sender)
            continue;
        feld->setText(QStringLiteral("100"));
        // Setting a text from code does not leave the field, so its exit action is run by hand. It
        // comes after the zeros because the calculation behind the exit handlers reads all four
        // shares at once.
        feld->onExit();
    }
}

// Enter walks the shares in the order the screen shows them (I, V, W, Z);
// in the last one shown it asks to save: W with two areas, Z with four.
void TFrame_Buch_Master::EditWirtschaftlichAnteilKeyDown(int key)
{
    // Key 13 is Enter. A visible Z field means that this is not the last share, so nothing is
    // asked here.
    if (EditWirtschaftlichAnteil->isReadOnly() || key != 13 || !EditZweckAnteil->isHidden())
        return;
    SpeichernFragen();
}

void TFrame_Buch_Master::EditZweckAnteilKeyDown(int key)
{
    if (EditZweckAnteil->isReadOnly() || key != 13 || EditZweckAnteil->isHidden())
        return;
    SpeichernFragen();
}

void TFrame_Buch_Master::SpeichernFragen()
{
    // The Enter that asked goes no further: after a No the field keeps the
    // focus, after a save the focus stays where the save put it.
    EnterUnterdruecken = true;
    const auto antwort = messages().ask(QStringLiteral("Möchten Sie die Buchung speichern?"),
                                        MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::Yes);
    // Yes is passed on as 6, and any other answer counts as 7.
    SpeichernNachRueckfrage(antwort == QMessageBox::Yes ? 6 : 7);
}

void TFrame_Buch_Master::Edit_BereichExit()
{
    if (Edit_Bereich->isReadOnly())
        return;
    Text_Bereich->setText(BereichsBezeichnungen(Edit_Bereich->text()));
}

// Opens the area selection for the code field. AuswahlAufrufer records who asked, and the code
// typed so far is handed to the selection before the signal is sent.
void TFrame_Buch_Master::SearchEditButtonBereichClick(QObject*)
{
    if (Edit_Bereich->isReadOnly())
        return;
    Edit_Bereich->setFocus();
    // Must come before the assignment, while AuswahlAufrufer still holds its former value.
    PutBackOnError::keep(AuswahlAufrufer);
    AuswahlAufrufer = QStringLiteral("Bereich aus Buchhaltung");
    Frame_Buch_Ktoplan->SteuerbereichSetzen(Edit_Bereich->text());
    RechteckSignalSenden(Frame_Buch_Ktoplan->Rect__Bereich_SKR42, 0.5);
}

bool TFrame_Buch_Master::Schluessel880BereichPruefen()
{
    // The leading :: picks the free function. Without it the name would find this member first.
    // The shares go in the order I, V, W, Z, and a direct block that is not hidden is passed as
    // true.
    return ::Schluessel880BereichPruefen(!RectUStDirekt->isHidden(), AnzahlVerBereiche,
                                         {EditIdeellAnteil->text(), EditVermoegenAnteil->text(),
                                          EditWirtschaftlichAnteil->text(), EditZweckAnteil->text()});
}
