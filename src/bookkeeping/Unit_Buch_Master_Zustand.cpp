// The booking screen's states: set-up for a financial account, idle, the
// starts of manual and bank-assisted entry, change, copy and split, the end
// of an entry, the buttons that open other screens and the layout rule.

#include "bookkeeping/Unit_Buch_Master.h"

#include "bookkeeping/BookingEntryMath.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Sortierung.h"
#include "bookkeeping/Unit_Buch_Verteilung.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Master.h"
#include "evaluation/Unit_Buch_Bank.h"
#include "platform/text/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Hilfe.h"
#include "platform/ui/PutBack.h"

#include <QSignalBlocker>

namespace buch_master_zustand_detail {

constexpr int kJa = 6;

// The handlers that act on an answer take a plain number instead of the button. Yes becomes 6,
// which is kJa, and every other button becomes 7.
int antwortCode(QMessageBox::StandardButton b)
{
    return b == QMessageBox::Yes ? 6 : 7;
}

QString tagText(const QDate& d)
{
    return formatDate(d, FormatDE);
}

// The date field shows "ddmm" while it has the focus and the whole date
// otherwise: the same entry either way.
QString datumKurz(const QString& t)
{
    // Only a text of ten characters with dots at positions 2 and 5 is shortened: "05.03.2024"
    // gives "0503". Whatever does not have this shape, such as "0503" itself or a date half typed,
    // comes back unchanged.
    return t.size() == 10 && t[2] == u'.' && t[5] == u'.' ? t.mid(0, 2) + t.mid(3, 2) : t;
}

} // namespace buch_master_zustand_detail

// ---------------------------------------------------------------- set-up

void TFrame_Buch_Master::Bildschirmbereiten()
{
    namespace d = buch_master_zustand_detail;
    EnterAlsTab = true;
    // A remainder other than zero marks a split as open, so it has to be gone before the fields
    // are set up; otherwise ErfassungBeenden would ask about a split of the account shown before.
    SplittRestbetrag = Money();
    Rect_Splitt->hide();
    EditDatum->setEnabled(true);
    EditBeleg->setEnabled(true);
    Text6->hide();

    BereicheNachModusEinrichten(AnzahlVerBereiche);
    if (!UStAktiv)
        UStFelderAusblenden();
    BereicheAnordnen();

    // A lowered panel stays lowered until the layout rule raises it again.
    const int hoehe = (AnzahlVerBereiche == 0 || AnzahlVerBereiche == 5) ? 140 : 255;
    // Modes 0 and 5 show no share fields and need less height. The compact layout takes off 24,
    // which Layout_BackBackResized adds again when it leaves that layout, so both places must use
    // the same number. Mode 2 in the compact layout with no extra height gives 255 - 24 = 231.
    RectTop->resize(RectTop->width(), hoehe - (KompaktesLayout ? 24 : 0) + m_direktZuschlag);
    Layout_Buch2->show();
    ZweiteZeileAnordnen();

    // The running balances written count only together with the list that
    // shows them.
    Transaction t(Form_DataCon->FDConnection);
    Form_DataCon->FloatFinKoTotBerechnenSetzen(AktFinanzkontoID, false);
    BuchungsGridfuellen();
    // Outside an entry the fields only display the selected booking. They stay read-only until one
    // of the entry starts unlocks them.
    EingabefelderSperren(true);

    TextBuchungsjahr->setText(QStringLiteral("Periode: ") + d::tagText(BeginnWJ) + QStringLiteral(" - ")
                              + d::tagText(EndeWJ));
    TextFinKto->setText(QStringLiteral("Finanzkonto: ") + QString::number(Form_DataCon->GetKtoNummer(AktFinanzkontoID))
                        + u' ' + Form_DataCon->GetKtoBezeichnung(AktFinanzkontoID));

    // The row count is read after the list has been filled. The last row is selected, and its
    // column 1 is kept as the last document number.
    const int letzte = StringGrid_Buchungen2->rowCount() - 1;
    ListenzeileWaehlen(letzte);
    LetzteBelegnummer = StringGrid_Buchungen2->cells(1, letzte);

    Rec_Bankinfos->hide();
    Layout_Suche->show();
    setMargins(RectGridBase, QMargins(0, 10, 0, 0));
    Layout_Buchhaltung->hide();
    RectBuchungen->show();
    SB_Buch_Speichern->setEnabled(true);
    SB_Bankpos_manuell->setEnabled(true);
    CornerButtonBelege->show();

    // A documents frame that already exists only reads its settings again. Otherwise one is made
    // here, announced by the signal for frames added later, and hidden until it is called for.
    if (Frame_Doku_Master) {
        Frame_Doku_Master->EinstellungenEinlesen();
    } else {
        Frame_Doku_Master = new TFrame_Doku_Master(this);
        ProzessSignalSenden(QStringLiteral("FixColor_NachtraeglicheFrameUndForms"));
        Frame_Doku_Master->hide();
    }
    Layout_BackBackResized(this);
    // The commit comes last, so a step that fails before it leaves the new balances uncommitted.
    t.commit();
}

// Takes back what LayoutManuelleErfassung did: the start buttons replace the end button, the
// button group returns to its narrow width and the list can be used again. It touches the screen
// and the kind of entry only; locking the fields and refilling the list are left to
// ErfassungBeenden.
void TFrame_Buch_Master::BildschirmBereitenErfassungBeenden()
{
    Rec_Buch_Erfass->show();
    Rec_Buch_beenden->hide();
    Rect_right_Base->show();
    Layout_Suche->show();
    Rec_Bankinfos->hide();
    setAlign(RectGridBase, TAlignLayout::Client);
    Layout_Buchhaltung->hide();
    setMargins(RectGridBase, QMargins(0, 0, 0, 0));
    linkeKnopfgruppe(207);
    StringGrid_Buchungen2->setEnabled(true);
    Text6->hide();
    RectBuchungen->show();
    SB_Buch_Speichern->setEnabled(true);
    SB_Bankpos_manuell->setEnabled(true);
    UStWarnung(false);
    // The old value is handed over before it is overwritten, because it is the one to be put back
    // after an error. The same pair of lines recurs wherever a state variable changes; keep its
    // order. Kind 1 is manual entry, 2 is entry from bank lines.
    PutBackOnError::keep(BuchungsErfassungsArt);
    BuchungsErfassungsArt = 1;
}

// Sets the width of the panel around the start buttons and leaves its height alone. It is 207
// while idle and 265 during an entry.
void TFrame_Buch_Master::linkeKnopfgruppe(int breite)
{
    QWidget* gruppe = Rec_Buch_Erfass->parentWidget();
    gruppe->resize(breite, gruppe->height());
}

void TFrame_Buch_Master::BereicheNachModusEinrichten(int modus)
{
    // Everything is shown first and then hidden by mode, so the result does not depend on the mode
    // set before. Without this step, going from mode 0 to mode 2 would leave the Ideell and
    // Wirtschaftlich shares hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{RectIdeell, RectVermoegen, RectWirtschaftlich, RectZweck,
                                                      EditIdeellAnteil, EditVermoegenAnteil, EditWirtschaftlichAnteil,
                                                      EditZweckAnteil, Rec_Bereich_Base, TextVerteilung})
        w->show();
    Edit_Bereich->hide();
    // Modes 0 and 5 work without shares, and 5 offers the single field Edit_Bereich in their
    // place. Mode 2 keeps only Ideell and Wirtschaftlich; the remaining modes keep all four areas.
    if (modus == 0 || modus == 5) {
        for (QWidget* w : std::initializer_list<QWidget*>{Rec_Bereich_Base, TextVerteilung, EditIdeellAnteil,
                                                          EditVermoegenAnteil, EditWirtschaftlichAnteil,
                                                          EditZweckAnteil})
            w->hide();
    } else if (modus == 2) {
        for (QWidget* w : std::initializer_list<QWidget*>{RectVermoegen, RectZweck, EditVermoegenAnteil, EditZweckAnteil})
            w->hide();
    }
    if (modus == 5)
        Edit_Bereich->show();
    // The arrangement follows the visibility, so it runs only after the last show or hide.
    BereicheAnordnen();
    ZweiteZeileAnordnen();
}

// Hides both forms of tax entry, the key fields with their ticks and the direct block.
// UStBlockUmschalten leaves their visibility alone while UStAktiv is off, so they do not come back
// with the next entry.
void TFrame_Buch_Master::UStFelderAusblenden()
{
    for (QWidget* w : std::initializer_list<QWidget*>{RectUStDirekt, Edit_UStSchluessel, Edit_UStSatz, EditUStBetrag,
                                                      CheckB_USt_I, CheckB_USt_V, CheckB_USt_W, CheckB_USt_Z})
        w->hide();
    for (TText* t : {Text_USt_I, Text_USt_V, Text_USt_W, Text_USt_Z})
        t->hide();
    BereicheAnordnen();
    ZweiteZeileAnordnen();
}

// Locks through the read-only flag, not through the enabled state, which carries the rules of the
// chosen account. Other methods rely on that flag: NeueBuchungInErfassung reads it on the amount,
// and the search buttons read it on their own fields. Only the tick boxes are switched by
// enabling.
void TFrame_Buch_Master::EingabefelderSperren(bool nurLesen)
{
    // Fields that the last account had disabled are enabled again before they become read-only, so
    // that its rules do not outlast the entry.
    if (nurLesen)
        UStFelderFreigeben();
    for (TEdit* e : {EditBeleg, EditBetrag, EditDatum, EditGegenkonto, EditBemerkung, Edit_Bereich, Edit_UStSchluessel,
                     Edit_UStSatz, EditUStBetrag, EditKst, EditIdeellAnteil, EditVermoegenAnteil,
                     EditWirtschaftlichAnteil, EditZweckAnteil, Edit_MWSTBemUstBetrag, Edit_MWSTBemUstKZ,
                     Edit_MWSTUstBetrag, Edit_MWSTVstBetrag, Edit_MWSTVstKZ})
        e->setReadOnly(nurLesen);
    for (TCheckBox* c : {CheckB_USt_I, CheckB_USt_V, CheckB_USt_W, CheckB_USt_Z})
        c->setEnabled(!nurLesen);
}

// Switches between the two forms of tax entry: the direct block with key figures and amounts, or
// key, rate, amount and ticks. Exactly one of them is visible afterwards, provided UStAktiv is
// set.
void TFrame_Buch_Master::UStBlockUmschalten(bool direkt)
{
    if (UStAktiv) {
        Edit_UStSchluessel->setVisible(!direkt);
        Edit_UStSatz->setVisible(!direkt);
        EditUStBetrag->setVisible(!direkt);
        for (QWidget* w : std::initializer_list<QWidget*>{CheckB_USt_I, CheckB_USt_V, CheckB_USt_W, CheckB_USt_Z,
                                                          Text_USt_I, Text_USt_V, Text_USt_W, Text_USt_Z})
            w->setVisible(!direkt);
        RectUStDirekt->setVisible(direkt);
        // The form that disappears loses its values, so that no hidden amount stays behind. Going
        // to the direct block clears rate and amount, but the text of Edit_UStSchluessel stays.
        if (direkt) {
            Edit_UStSatz->clear();
            EditUStBetrag->clear();
        } else {
            for (TEdit* e : {Edit_MWSTBemUstKZ, Edit_MWSTBemUstBetrag, Edit_MWSTUstKZ, Edit_MWSTUstBetrag,
                             Edit_MWSTVstKZ, Edit_MWSTVstBetrag})
                e->clear();
            for (TText* t : {Text_MWSTBemUstKZ, Text_MWSTUstKZ, Text_MWSTVstKZ})
                t->clear();
        }
        ZweiteZeileAnordnen();
    }
    Layout_BackBackResized(this);
}

// Changes only whether the area fields can be used, not whether they are seen; visibility belongs
// to BereicheNachModusEinrichten.
void TFrame_Buch_Master::BereichsfelderFreigeben(bool frei)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Rec_Bereich_Base, TextVerteilung, EditIdeellAnteil,
                                                      EditVermoegenAnteil, EditWirtschaftlichAnteil, EditZweckAnteil})
        w->setEnabled(frei);
}

// Also opens cost centre and area, not just the tax fields. Amount, account and remark are not
// touched, so a caller that has disabled those must enable them itself.
void TFrame_Buch_Master::UStFelderFreigeben()
{
    for (TEdit* e : {Edit_UStSchluessel, Edit_UStSatz, EditUStBetrag, EditKst, Edit_Bereich})
        e->setEnabled(true);
    BereichsfelderFreigeben(true);
}

// Lifts the locks of the previous account. FelderNachGegenkontoFreigeben therefore calls it first
// and then applies the restrictions of the new one; in the reverse order those restrictions would
// be lost.
void TFrame_Buch_Master::FelderFuerEingabeFreigeben()
{
    // A split keeps date and document number for all its parts.
    const bool splitt = !SplittRestbetrag.isZero();
    EditBeleg->setEnabled(!splitt);
    EditDatum->setEnabled(!splitt);
    for (TEdit* e : {EditBetrag, EditGegenkonto, EditBemerkung, Edit_MWSTBemUstKZ, Edit_MWSTBemUstBetrag,
                     Edit_MWSTVstKZ, Edit_MWSTVstBetrag})
        e->setEnabled(true);
    UStFelderFreigeben();
    // The tax of the direct block opens only where its base key figure asks
    // for it (DirectUStBemErgaenzen).
    if (Edit_MWSTBemUstKZ->text().isEmpty())
        Edit_MWSTUstBetrag->setEnabled(false);
}

// ---------------------------------------------------------------- entries

void TFrame_Buch_Master::LayoutManuelleErfassung()
{
    // This layout serves change and copy as well as a new manual entry. Hiding Rec_Buch_Erfass is
    // more than looks: NeueBuchungInErfassung takes it as the sign that an entry is running.
    linkeKnopfgruppe(265);
    SB_Betrag_Splitten->show();
    SB_Betrag_Splitten->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{Layout_Suche, Rec_Buch_Erfass, Rect_right_Base, SB_Bank_Umsatz,
                                                      Layout_Bemerkung, Layout_Bank_Grind, Line_Bank, SB_Bank_loeschen,
                                                      SB_Bankpos_manuell})
        w->hide();
    Rec_Buch_beenden->show();
}

void TFrame_Buch_Master::ListeOhneAuswahl()
{
    StringGrid_Buchungen2->setEnabled(false);
    // Clearing the selection would otherwise send the grid's signals, and the handlers connected
    // to them would run in the middle of starting an entry. The blocker holds until the method
    // returns.
    const QSignalBlocker ohneAuswahlhandler(StringGrid_Buchungen2);
    StringGrid_Buchungen2->setCurrentCell(-1, -1);
    StringGrid_Buchungen2->clearSelection();
}

// Starts an empty booking. The write rights are checked before anything changes, so a refusal
// leaves screen and state as they were.
void TFrame_Buch_Master::SB_Buch_ManClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    PutBackOnError::keep(BuchungsErfassungsArt);
    BuchungsErfassungsArt = 1;
    PutBackOnError::keep(Bearbeitungsmodus);
    // Mode 1 is a new booking, including a copy; mode 2 is the change of an existing one.
    Bearbeitungsmodus = 1;
    LayoutManuelleErfassung();
    EingabefelderLeeren();
    UStBlockUmschalten(false);
    EingabefelderSperren(false);
    TextBeenden->setText(QStringLiteral("Erfassung abbrechen"));
    EditDatum->setFocus();
    EditDatum->selectAll();
    ListeOhneAuswahl();
    SpeichernBinden();
    // Has to come after the fields have been emptied and preset, since what they hold now is the
    // state against which EingabeGetippt later decides whether something was typed.
    EingabeMerken();
}

void TFrame_Buch_Master::SB_Buch_BankClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    // The lines reconciled count only together with the list that shows them.
    bool leer = false;
    {
        Transaction t(Form_DataCon->FDConnection);
        Frame_Buch_Bank->Bank_Finkto_Aktualisieren();
        PutBackOnError::keep(Bearbeitungsmodus);
        Bearbeitungsmodus = 1;
        PutBackOnError::keep(BuchungsErfassungsArt);
        BuchungsErfassungsArt = 2;
        // False means that there are no bank data. The transaction is committed in that case too,
        // and the message waits until the block has ended, so no open transaction sits behind a
        // dialog.
        leer = !BildschirmBereitenStartBank();
        t.commit();
    }
    if (leer)
        KeineBankdatenMelden();
}

void TFrame_Buch_Master::SB_Erfass_BeendenClick(QObject*)
{
    ErfassungBeenden();
}

// Returns true when the entry has really ended. With an open split, the answer yes leads through
// SplittAbbrechenAusfuehren and the end button back into this method, which then finds no
// remainder and takes the second path.
bool TFrame_Buch_Master::ErfassungBeenden()
{
    namespace d = buch_master_zustand_detail;
    if (!SplittRestbetrag.isZero()) {
        const auto antwort = messages().ask(
            QStringLiteral("Achtung: die Splittbuchung wurde nicht zuende gebucht. Es ist noch ein Restbetrag offen. "
                           "Möchten Sie die Erfassung dennoch beenden?"),
            MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        SplittAbbrechenAusfuehren(d::antwortCode(antwort));
        // After yes the remainder is zero and the nested call has done the work. After no, a
        // remainder of 40.00 is still 40.00, so the caller learns that the entry goes on.
        return SplittRestbetrag.isZero();
    }
    // BuchungZurBearbeitungVorbereiten disables these two for the manual tax account. Neither
    // EingabefelderSperren nor UStFelderFreigeben enables them again, so without these lines they
    // would stay disabled after the entry.
    EditBetrag->setEnabled(true);
    EditGegenkonto->setEnabled(true);
    PutBackOnError::keep(BuchungsErfassungsArt);
    BuchungsErfassungsArt = 1;
    // A split group cleared up counts only together with the list read
    // after it, and with the documents of the abandoned entry, which are
    // not kept for the next booking (their files go once it counts).
    Transaction t(Form_DataCon->FDConnection);
    if (Frame_Doku_Master)
        Frame_Doku_Master->TempModulIDLoeschen(false);
    // Clears the split data before the list is read below, so the list already shows the cleared
    // state.
    Form_DataCon->SplittInfobereinigen();
    BildschirmBereitenErfassungBeenden();
    EingabefelderSperren(true);
    BuchungsGridfuellen();
    const int letzte = StringGrid_Buchungen2->rowCount() - 1;
    ListenzeileWaehlen(letzte);
    StringGrid_Buchungen2->setEnabled(true);
    t.commit();
    return true;
}

// True only while a new booking, typed or copied, can be filled in: the start buttons are hidden,
// the mode is not a change and the amount accepts input.
bool TFrame_Buch_Master::NeueBuchungInErfassung() const
{
    // The kind of entry (manual or bank line) does not matter; fields that
    // are locked (a bank account without lines) take no booking.
    return Rec_Buch_Erfass->isHidden() && Bearbeitungsmodus == 1 && !EditBetrag->isReadOnly();
}

void TFrame_Buch_Master::EingabeMerken()
{
    m_eingabeBeimStart = EingabeLesen();
}

// Compares the fields with the state kept by EingabeMerken. A text typed and then restored
// therefore counts as untouched, while a document attached for the time being counts as input even
// if no field differs.
bool TFrame_Buch_Master::EingabeGetippt() const
{
    namespace d = buch_master_zustand_detail;
    const EntrySnapshot jetzt = EingabeLesen();
    for (int i = 0; i < kEntryFieldCount; ++i) {
        const bool datum = static_cast<EntryField>(i) == EntryField::Datum;
        const QString& vorher = m_eingabeBeimStart.texte[i];
        // The date changes its form when the focus comes or goes. Comparing short forms makes
        // "05.03.2024" and "0503" equal, so merely entering the field is not taken for typing.
        if (datum ? d::datumKurz(jetzt.texte[i]) != d::datumKurz(vorher) : jetzt.texte[i] != vorher)
            return true;
    }
    return Frame_Doku_Master && Frame_Doku_Master->TempDokumenteVorhanden();
}

// True means that the entry may be dropped. The question comes only when there is something to
// lose, and every answer except yes keeps the entry.
bool TFrame_Buch_Master::EingabeVerwerfenBestaetigt()
{
    if (!EingabeGetippt())
        return true;
    const bool aenderung = Bearbeitungsmodus == 2;
    const auto antwort = messages().ask(
        aenderung ? QStringLiteral("Die Änderungen an dieser Buchung wurden noch nicht gespeichert.\r\r"
                                   "Möchten Sie die Änderung abbrechen? Ihre Eingaben gehen dann verloren.")
                  : QStringLiteral("Diese Buchung wurde noch nicht gespeichert.\r\r"
                                   "Möchten Sie die Erfassung abbrechen? Ihre Eingaben gehen dann verloren."),
        MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return antwort == QMessageBox::Yes;
}

void TFrame_Buch_Master::ErfassungMitEscapeBeenden()
{
    // Escape is soon pressed by mistake; the button says what it does. An
    // open split asks its own question.
    if (SplittRestbetrag.isZero() && !EingabeVerwerfenBestaetigt())
        return;
    // Goes through the button's handler, so Escape ends an entry in the same way as a click,
    // including the question about an open split.
    SB_Erfass_BeendenClick(SB_Erfass_Beenden);
}

void TFrame_Buch_Master::SplittAbbrechenAusfuehren(int antwort)
{
    if (antwort != buch_master_zustand_detail::kJa)
        return;
    // An end that fails leaves the split open with its remainder, as the
    // screen put back shows it.
    PutBackOnError::keep(SplittRestbetrag);
    PutBackOnError::keep(SplittReferenz);
    // The remainder must be zero before the end button is triggered below. Otherwise
    // ErfassungBeenden would find the split still open, ask again and come back here.
    SplittRestbetrag = Money();
    SplittReferenz = 0;
    Rect_Splitt->hide();
    SB_Erfass_BeendenClick(SB_Erfass_Beenden);
}

// Turns the amount typed so far into the total to be split and leaves the amount field empty for
// the first part. An answer other than yes changes nothing.
void TFrame_Buch_Master::SplittStartAusfuehren(int antwort)
{
    if (antwort != buch_master_zustand_detail::kJa)
        return;
    Rect_Splitt->show();
    TextSplittbetrag->show();
    TextSplittbetrag->setText(EditBetrag->text());
    // Read before the amount field is cleared below. Half a cent goes to the even neighbour:
    // 10.125 becomes 10.12 and 10.135 becomes 10.14. From here on FelderFuerEingabeFreigeben sees
    // the remainder and keeps date and document number locked.
    SplittRestbetrag = entrymath::decimal(EditBetrag->text()).rounded(2, Rounding::HalfToEven);
    SplittReferenz = Form_DataCon->GetSplittID();
    SB_Betrag_Splitten->setEnabled(false);
    EditDatum->setEnabled(false);
    EditBeleg->setEnabled(false);
    EditGegenkontoEnter();
    EditBetrag->clear();
    EditGegenkontoExit();
    EditBetrag->setFocus();
}

// Opens all fields for input and then narrows them to what the account in EditGegenkonto permits.
// An empty or unreadable account number is looked up as 0.
void TFrame_Buch_Master::FelderNachGegenkontoFreigeben()
{
    TForm_DataCon* dc = Form_DataCon;
    const qint64 nummer = EditGegenkonto->text().toLongLong();
    FelderFuerEingabeFreigeben();
    if (dc->CheckObFinanzkonto(nummer))
        GegenKontoAktualisieren(1);
    // 2 locks the whole area block and 1 opens it. 3 opens the block but locks the four shares, so
    // they can be seen and not changed. Any other result leaves the fields as
    // FelderFuerEingabeFreigeben opened them.
    switch (dc->Checkivwz_aenderbarAenderbar(static_cast<int>(nummer))) {
    case 2:
        BereichsfelderFreigeben(false);
        break;
    case 1:
        BereichsfelderFreigeben(true);
        break;
    case 3:
        BereichsfelderFreigeben(true);
        for (TEdit* e : {EditIdeellAnteil, EditVermoegenAnteil, EditWirtschaftlichAnteil, EditZweckAnteil})
            e->setEnabled(false);
        break;
    default:
        break;
    }
    const bool anlagenzugang =
        dc->GetKtoPlanSonderfunktion(dc->GetKtoPlanID(nummer)) == QLatin1String("ANLAGENZUGANG");
    // An account with this special function takes no remark, so a text already there is removed
    // before the field is locked.
    if (anlagenzugang)
        EditBemerkung->clear();
    EditBemerkung->setEnabled(!anlagenzugang);
}

// Shared by change and copy. It needs the booking still selected in the list, because column 9 of
// that row gives its id, and it expects FelderNachGegenkontoFreigeben to have run before, as that
// would undo the locks set at its end.
void TFrame_Buch_Master::BuchungZurBearbeitungVorbereiten()
{
    TForm_DataCon* dc = Form_DataCon;
    const int zeile = StringGrid_Buchungen2->selectedRow();
    const QString id = StringGrid_Buchungen2->cells(9, zeile);
    Dataset& q = dc->Qu_Help;
    dc->TabOeffnen(q, QStringLiteral("select * from buchungen where id = ?"), {id.toLongLong()});
    // Emptied before the row is examined, so a booking that is not found leaves no cost centre
    // split of an earlier one.
    KStVerteilungLeeren();
    if (!q.eof()) {
        qint32* nummern[] = {&KstVerteilung.KstNr1, &KstVerteilung.KstNr2, &KstVerteilung.KstNr3,
                             &KstVerteilung.KstNr4, &KstVerteilung.KstNr5};
        Money* anteile[] = {&KstVerteilung.KstProz1, &KstVerteilung.KstProz2, &KstVerteilung.KstProz3,
                            &KstVerteilung.KstProz4, &KstVerteilung.KstProz5};
        // The row holds ids, while KstVerteilung wants cost centre numbers. All five ids are
        // collected first and looked up only after the dataset is closed, so no look-up runs while
        // the row is being read. A null id becomes 0 and then number 0 without a look-up.
        QList<qint64> kstIds;
        for (int k = 1; k <= 5; ++k) {
            const Field kst = q.fieldByName(QStringLiteral("kst%1_id").arg(k));
            kstIds << (kst.isNull() ? 0 : kst.toInt64());
            *anteile[k - 1] = q.fieldByName(QStringLiteral("kst%1proz").arg(k)).toMoney();
        }
        q.close();
        for (int k = 0; k < 5; ++k)
            *nummern[k] = kstIds[k] == 0 ? 0 : static_cast<qint32>(dc->GetKstNum(kstIds[k]));
    }
    q.close();
    LayoutManuelleErfassung();
    // Must follow LayoutManuelleErfassung, which shows the button: an existing or copied booking
    // cannot be split from here.
    SB_Betrag_Splitten->hide();
    EingabefelderSperren(false);
    const qint64 konto = dc->GetKtoPlanID(EditGegenkonto->text().toLongLong());
    // For the manual tax account, account and amount are fixed: both fields are disabled and the
    // account shown is the one GetUStManuellkonto names.
    if (dc->GetKtoPlanSonderfunktion(konto) == QLatin1String("UST_MANUELL")) {
        EditGegenkonto->setEnabled(false);
        EditBetrag->setEnabled(false);
        const qint64 manuell = dc->GetUStManuellkonto();
        EditGegenkonto->setText(QString::number(dc->GetKtoNummer(manuell)));
        Text_Gegenkonto->setText(dc->GetKtoBezeichnung(manuell));
    }
    SpeichernBinden();
}

// Starts the change of the selected booking. The list is disabled but keeps its selection, which
// BuchungZurBearbeitungVorbereiten needs; the fields are recorded last, as the starting point for
// the question on leaving.
void TFrame_Buch_Master::AenderungStartenAusfuehren(int antwort)
{
    if (antwort != buch_master_zustand_detail::kJa)
        return;
    PutBackOnError::keep(Bearbeitungsmodus);
    Bearbeitungsmodus = 2;
    FelderNachGegenkontoFreigeben();
    TextBeenden->setText(QStringLiteral("Änderung abbrechen"));
    StringGrid_Buchungen2->setEnabled(false);
    BuchungZurBearbeitungVorbereiten();
    ersteEingabeFokussieren();
    EingabeMerken();
}

void TFrame_Buch_Master::ersteEingabeFokussieren()
{
    if (QWidget* erstes = keyboard::firstField(RectBuchungen))
        erstes->setFocus(Qt::OtherFocusReason);
}

// The copy starts whatever the answer is. Yes only gives it the next document number; otherwise it
// keeps the number of the booking it was made from.
void TFrame_Buch_Master::KopieStartenAusfuehren(int antwort)
{
    PutBackOnError::keep(Bearbeitungsmodus);
    Bearbeitungsmodus = 1;
    PutBackOnError::keep(BuchungsErfassungsArt);
    BuchungsErfassungsArt = 1;
    FelderNachGegenkontoFreigeben();
    TextBeenden->setText(QStringLiteral("Erfassung abbrechen"));
    BuchungZurBearbeitungVorbereiten();
    // Only now may the selection go, since the preparation above has read the id from the selected
    // row.
    ListeOhneAuswahl();
    if (antwort == buch_master_zustand_detail::kJa)
        EditBeleg->setText(QString::number(NaechsteBelegnummer()));
    ersteEingabeFokussieren();
    // Recorded after the new document number is set, so that this number does not count as typed
    // by the user.
    EingabeMerken();
}

void TFrame_Buch_Master::SpeichernNachRueckfrage(int antwort)
{
    if (antwort == buch_master_zustand_detail::kJa)
        SB_Buch_SpeichernClick(SB_Buch_Speichern);
}

// Enter in the remark offers to save only when no further field follows, that is when both the
// area shares and the cost centre are hidden or disabled. If one of them is open, nothing happens
// here.
void TFrame_Buch_Master::EditBemerkungKeyDown(int key)
{
    if (EditBemerkung->isReadOnly() || key != 13)
        return;
    const bool bereicheGesperrt =
        Rec_Bereich_Base->isHidden() || !Rec_Bereich_Base->isEnabled() || !EditIdeellAnteil->isEnabled();
    const bool kstGesperrt = Layout_Buch2->isHidden() || !EditKst->isEnabled() || EditKst->isHidden();
    if (!bereicheGesperrt || !kstGesperrt)
        return;
    SpeichernFragen();
}

void TFrame_Buch_Master::IV1Click(QObject*) {}

// ---------------------------------------------------------------- other screens

void TFrame_Buch_Master::SB_Finkto_WechselClick(QObject*)
{
    PutBackOnError::keep(EroeffnungAufrufer);
    // The caller's name is set before the chart frame is prepared, so it is in place by the time
    // that frame's screens are built.
    EroeffnungAufrufer = QStringLiteral("Master");
    Frame_Buch_Ktoplan->BildschirmFinKtoBereiten();
    Frame_Buch_Ktoplan->BildschirmGegenktoBereiten(true);
    RechteckSignalSenden(Frame_Buch_Ktoplan->Rect_FinktoAUswahl, 0.5);
}

void TFrame_Buch_Master::SB_Konten_AnpassenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    PutBackOnError::keep(EroeffnungAufrufer);
    EroeffnungAufrufer = QStringLiteral("Master");
    // "Beenden" of the chart panel leads back here.
    KontenplanAufrufer.clear();
    Frame_Buch_Ktoplan->BildschirmVerwaltenBereiten();
    RechteckSignalSenden(Frame_Buch_Ktoplan->Rect_KontoAnpassen, 0.5);
}

void TFrame_Buch_Master::BT_Such_GegenKtoClick(QObject*)
{
    // Read-only means that no entry is running, so there is no field to receive a chosen account.
    if (EditGegenkonto->isReadOnly())
        return;
    EditGegenkonto->setFocus();
    Frame_Buch_Ktoplan->BildschirmGegenktoBereiten(true);
    RechteckSignalSenden(Frame_Buch_Ktoplan->Rect_GegenKontoAuswahl, 0.5);
}

void TFrame_Buch_Master::SearchEditButtonUStClick(QObject*)
{
    if (Edit_UStSchluessel->isReadOnly())
        return;
    Edit_UStSchluessel->setFocus();
    PutBackOnError::keep(AuswahlAufrufer);
    AuswahlAufrufer = QStringLiteral("UST aus Buchhaltung");
    UStWarnung(false);
    Frame_Buch_Ktoplan->BildschirmUST(Buchungsdatum());
    RechteckSignalSenden(Frame_Buch_Ktoplan->Rect_USt_Ausw, 0.5);
}

void TFrame_Buch_Master::SB_SortierenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    Frame_Buch_Sortierung->Bildschirmbereiten_Sortieren();
    RechteckSignalSenden(Frame_Buch_Sortierung->Rect_Buch_Einstellungen, 0.5);
}

void TFrame_Buch_Master::SB_VerteilungClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    // The panel opens only if its preparation reports success.
    if (Frame_Buch_Verteilung->Bildschirmbereiten_Sachkonten())
        RechteckSignalSenden(Frame_Buch_Verteilung->Rect_SachAuswahl, 0.5);
}

void TFrame_Buch_Master::SB_HilfeClick(QObject*)
{
    Frame_Sys_Hilfe->TabControl_Hilfe->setActiveTab(Frame_Sys_Hilfe->TI_Buchhaltung);
    RechteckSignalSenden(Frame_Sys_Hilfe->Rect_Hilfe, 0.5);
}

void TFrame_Buch_Master::CornerButtonBelegeClick(QObject*)
{
    // Relies on Bildschirmbereiten having run, which creates the documents frame. Both selected
    // rows are passed, that of the bank list and that of the bookings.
    Frame_Doku_Master->Init(StringGrid_Bank->selectedRow(), StringGrid_Buchungen2->selectedRow());
    RechteckSignalSenden(Frame_Doku_Master->RectangleDialog, 0.5);
}

void TFrame_Buch_Master::StringGrid_Buchungen2CellDblClick(int, int)
{
    // A double click opens the documents only where the button for them is visible, and not while
    // the bank panel is shown.
    if (!CornerButtonBelege->isHidden() && Rec_Bankinfos->isHidden())
        CornerButtonBelegeClick(CornerButtonBelege);
}

void TFrame_Buch_Master::SB_Help_UST2Click(QObject*)
{
    showMessage(QStringLiteral(
        "Hinweis zur Erfassung der Vorsteuer und der sonstigen Angaben auf Ihrer Umsatzsteuervoranmeldung (betrifft "
        "nicht die Erfassung der Umsatzsteuerpositionen):\r\rVorsteuerbeträge und sonstige Angaben auf Ihrer "
        "Umsatzsteuererklärung werden mit umgekehrten Vorzeichen erfasst.\r\rWenn Sie z.B. die Vorsteuer in Ihrer "
        "Voranmeldung um 100 € erhöhen möchten, sollten Sie \"-100\" erfassen.\r\rWenn Sie \"+100\" erfassen, wird "
        "die Vorsteuer in Ihrer Umsatzsteuervoranmeldung um 100 € gekürzt."));
}

// ---------------------------------------------------------------- layout rule

void TFrame_Buch_Master::Layout_BackBackResized(QObject*)
{
    const int h = height();
    if (h < 600) {
        setMargins(Layout_Buch2, QMargins(marginsOf(Layout_Buch2).left(), 0, 0, 0));
        setMargins(Layout_Buch3, QMargins(marginsOf(Layout_Buch3).left(), marginsOf(Layout_Buch3).top(), 0,
                                          marginsOf(Layout_Buch3).bottom()));
        // The flag makes sure the 24 are taken off once, not at every resize. A top panel of 255
        // becomes 231 at height 590, stays 231 at 580 and returns to 255 at 600.
        if (!KompaktesLayout) {
            KompaktesLayout = true;
            RectTop->resize(RectTop->width(), RectTop->height() - 24);
        }
    } else {
        setMargins(Layout_Buch2, QMargins(marginsOf(Layout_Buch2).left(), 0, 12, 0));
        setMargins(Layout_Buch3, QMargins(marginsOf(Layout_Buch3).left(), marginsOf(Layout_Buch3).top(), 12,
                                          marginsOf(Layout_Buch3).bottom()));
        if (KompaktesLayout) {
            RectTop->resize(RectTop->width(), RectTop->height() + 24);
            KompaktesLayout = false;
        }
    }
    // With the bank panel open, the booking list is only a strip whose height follows the window
    // in steps: 720 gives 140, 650 gives 110. The limits are exclusive, so exactly 600 still gives
    // 85.
    if (!Rec_Bankinfos->isHidden()) {
        int streifen = 85;
        if (h > 750)
            streifen = 175;
        else if (h > 700)
            streifen = 140;
        else if (h > 600)
            streifen = 110;
        RectGridBase->resize(RectGridBase->width(), streifen);
    }
}
