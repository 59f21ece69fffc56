// The booking screen's side of the validation: completing the field being
// edited, taking the snapshot of the fields, running the checks and writing
// back what they changed.

#include "bookkeeping/Unit_Buch_Master.h"

#include "data/Unit_DataVar.h"
#include "platform/ui/MessageService.h"

#include <QApplication>

// Reading and writing back both go through this mapping, so a text returns to the field it came
// from. Keins has no field and yields nullptr.
TEdit* TFrame_Buch_Master::feldVon(EntryField feld) const
{
    switch (feld) {
    case EntryField::Beleg: return EditBeleg;
    case EntryField::Datum: return EditDatum;
    case EntryField::Betrag: return EditBetrag;
    case EntryField::Gegenkonto: return EditGegenkonto;
    case EntryField::Bemerkung: return EditBemerkung;
    case EntryField::UStSchluessel: return Edit_UStSchluessel;
    case EntryField::UStSatz: return Edit_UStSatz;
    case EntryField::UStBetrag: return EditUStBetrag;
    case EntryField::Kst: return EditKst;
    case EntryField::Bereich: return Edit_Bereich;
    case EntryField::AnteilI: return EditIdeellAnteil;
    case EntryField::AnteilV: return EditVermoegenAnteil;
    case EntryField::AnteilW: return EditWirtschaftlichAnteil;
    case EntryField::AnteilZ: return EditZweckAnteil;
    case EntryField::BemKZ: return Edit_MWSTBemUstKZ;
    case EntryField::BemBetrag: return Edit_MWSTBemUstBetrag;
    case EntryField::UstKZ: return Edit_MWSTUstKZ;
    case EntryField::UstBetrag: return Edit_MWSTUstBetrag;
    case EntryField::VstKZ: return Edit_MWSTVstKZ;
    case EntryField::VstBetrag: return Edit_MWSTVstBetrag;
    case EntryField::Keins: break;
    }
    return nullptr;
}

EntrySnapshot TFrame_Buch_Master::EingabeLesen() const
{
    EntrySnapshot e;
    // The result is used unchecked, so each value below kEntryFieldCount needs a field in feldVon,
    // and Keins must lie outside that range.
    for (int i = 0; i < kEntryFieldCount; ++i)
        e.texte[i] = feldVon(static_cast<EntryField>(i))->text();
    e.bereichAktiv = Edit_Bereich->isEnabled();
    e.schluesselAktiv = Edit_UStSchluessel->isEnabled();
    // isHidden reports only the block's own state. It stays false when merely a parent is not
    // shown, which isVisible would not tell apart.
    e.direktSichtbar = !RectUStDirekt->isHidden();
    e.bereichsblockAktiv = Rec_Bereich_Base->isEnabled();
    e.ustBetragDirektAktiv = Edit_MWSTUstBetrag->isEnabled();
    e.gegenkontoAktiv = EditGegenkonto->isEnabled();
    e.bearbeitungsmodus = Bearbeitungsmodus;
    return e;
}

void TFrame_Buch_Master::EingabeZurueckschreiben(const EntrySnapshot& eingabe)
{
    for (int i = 0; i < kEntryFieldCount; ++i) {
        TEdit* feld = feldVon(static_cast<EntryField>(i));
        // Unchanged fields are left alone, which keeps their cursor position and sends no needless
        // change signals.
        if (feld->text() != eingabe.texte[i])
            feld->setText(eingabe.texte[i]);
    }
    // EingabeLesen does not set fokus, so a field named here was chosen during the checks.
    focusField(feldVon(eingabe.fokus));
}

void TFrame_Buch_Master::EingabenAbschliessen()
{
    // A field that still has the focus has not run its exit handler, so its text may be incomplete
    // or not yet carried over. Fields missing from this table, such as EditBeleg, are left as they
    // are.
    const std::pair<TEdit*, void (TFrame_Buch_Master::*)()> felder[] = {
        {EditDatum, &TFrame_Buch_Master::EditDatumExit},
        {EditKst, &TFrame_Buch_Master::EditKstExit},
        {Edit_UStSatz, &TFrame_Buch_Master::Edit_UStSatzExit},
        {EditBetrag, &TFrame_Buch_Master::EditBetragExit},
        {EditGegenkonto, &TFrame_Buch_Master::EditGegenkontoExit},
        {Edit_UStSchluessel, &TFrame_Buch_Master::Edit_UStSchluesselExit},
        {EditIdeellAnteil, &TFrame_Buch_Master::EditIdeellAnteilExit},
        {EditVermoegenAnteil, &TFrame_Buch_Master::EditVermoegenAnteilExit},
        {EditZweckAnteil, &TFrame_Buch_Master::EditZweckAnteilExit},
        {EditWirtschaftlichAnteil, &TFrame_Buch_Master::EditWirtschaftlichAnteilExit},
        {Edit_MWSTBemUstBetrag, &TFrame_Buch_Master::Edit_MWSTBemUstBetragExit},
        {Edit_MWSTBemUstKZ, &TFrame_Buch_Master::Edit_MWSTBemUstKZExit},
        {Edit_MWSTUstBetrag, &TFrame_Buch_Master::Edit_MWSTUstBetragExit},
        {Edit_MWSTVstKZ, &TFrame_Buch_Master::Edit_MWSTVstKZExit},
    };
    // Read once before the loop, because a handler may move the focus and a second handler would
    // then run too. Each field is listed once, so at most one handler is called.
    QWidget* fokus = QApplication::focusWidget();
    for (const auto& [feld, handler] : felder)
        if (feld == fokus)
            (this->*handler)();
}

bool TFrame_Buch_Master::BuchungEingabenPruefen()
{
    EntrySnapshot e = EingabeLesen();
    const bool ok = EntryValidation(e).BuchungEingabenPruefen();
    // Written back even when the checks fail, so that completed texts appear and the cursor goes
    // to the field named in the snapshot.
    EingabeZurueckschreiben(e);
    return ok;
}

bool TFrame_Buch_Master::CheckEinnahmenAusgabenWarnung()
{
    // This snapshot is dropped after the check, so neither the texts nor the focus change on the
    // screen.
    EntrySnapshot e = EingabeLesen();
    return EntryValidation(e).CheckEinnahmenAusgabenWarnung();
}
