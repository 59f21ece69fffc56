// Entering, changing, deleting and saving donations on the donations screen.

#include "donations/Unit_Spenden_Master.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "donations/Unit_Spenden_Spender.h"
#include "donations/Unit_Spenden_Stammdaten.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Tools.h"

namespace spenden_erfassung_detail {

// Reads from the row the query currently stands on, so the query must be open on vereinsstamm
// before the call.
QString stammText(Dataset& q, const char* spalte)
{
    return q.fieldByName(QString::fromLatin1(spalte)).toString();
}

// Opens the shared query on the current period's row of vereinsstamm.
Dataset& vereinsstammOeffnen()
{
    // Qu_Help is shared, so opening it here replaces whatever result it held before. The reference
    // stays good until the next user of Qu_Help; ErfassungBeginnen closes the query again, while
    // SpendenDatenReset and BT_saveClick leave it open.
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, QStringLiteral("Select * from vereinsstamm where id = ?"), {AktVereinsstammID});
    return q;
}

} // namespace spenden_erfassung_detail

// The page follows the kind chosen: SachzuwendungIndex shows the page for goods, any other index
// the one for money.
void TFrame_Spenden_Master::CB_ArtChange()
{
    TabArt->setActiveTab(CB_Art->currentIndex() == SachzuwendungIndex ? TabArt_Sachzuwendung : TabArt_Geldzuwendung);
}

// Does not open the query itself: the caller must have put Qu_Help on the vereinsstamm row. What
// counts as complete also depends on RadioButton1, so the same issuer data can pass with one
// exemption statement and fail with the other.
bool TFrame_Spenden_Master::CheckStammdaten()
{
    return SpendenStammdaten::lesen(Form_DataCon->Qu_Help).vollstaendig(RadioButton1->isChecked());
}

// A new donation, typed or taken from a booking, needs the issuer data
// first and starts from empty fields.
bool TFrame_Spenden_Master::ErfassungBeginnen()
{
    spenden_erfassung_detail::vereinsstammOeffnen();
    if (!CheckStammdaten()) {
        // Refusing here comes before any field, tab or booking is touched, so the screen stays as
        // it was and the caller only has to stop.
        Form_DataCon->Qu_Help.close();
        TMytoolsDialog::ShowMessage(QStringLiteral("Ihre Stammdaten sind nicht vollständig gepflegt.\rBitte legen Sie "
                                                   "diese zuerst im Reiter Stammdaten zu den Spenden an."),
                                    TMsgDlgType::mtInformation);
        return false;
    }
    Form_DataCon->Qu_Help.close();
    SpendenDatenReset();
    // Both values are handed over before they are overwritten below; afterwards the old ones would
    // be gone.
    PutBackOnError::keep(m_ersetzt);
    PutBackOnError::keep(ErfassungBuchungenID);
    // An id left from an earlier change would make the save replace that donation instead of
    // adding a new one.
    m_ersetzt.reset();
    TabButton->setActiveTab(TabButton_Save);
    // eingabe() passes this value on with the donation, so a typed donation would otherwise carry
    // the booking of the entry before.
    ErfassungBuchungenID = 0;
    return true;
}

// The entry is emptied before the donor panel opens, because SpendenDatenReset sets L_Spender back
// and would wipe out a donor taken earlier. Without write permission or complete issuer data the
// panel does not open.
void TFrame_Spenden_Master::BT_InsertClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    if (!ErfassungBeginnen())
        return;
    TFrame_Spenden_Spender* r = Frame_Spenden_Spender;
    // Bildschirmbereiten shows the row of buttons but not this button itself, so it is shown here.
    r->BT_Spender_select->show();
    PutBackOnError::recordShown({r->BT_Spender_Cancle});
    r->BT_Spender_Cancle->setText(QStringLiteral("Abbrechen"));
    r->Bildschirmbereiten();
    RechteckSignalSenden(r->Rect_Spender_Back, 0.5);
}

// Starts like BT_InsertClick, but goes on to the bookings instead of the donors. If
// FinKtoUebernBildschirm returns false, no panel is requested and the emptied entry stays open on
// the save page.
void TFrame_Spenden_Master::BT_KontoClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    if (!ErfassungBeginnen())
        return;
    if (Frame_Spenden_Stammdaten->FinKtoUebernBildschirm())
        RechteckSignalSenden(Frame_Spenden_Stammdaten->Rect_Spenden_Aus_Fibu, 0.5);
}

// Exchanges the donor within the running entry: unlike BT_InsertClick it does not call
// ErfassungBeginnen, so amount, date, booking and m_ersetzt are kept. Write permission is asked
// when saving.
void TFrame_Spenden_Master::SP_Spender_AendernClick(QObject*)
{
    TFrame_Spenden_Spender* r = Frame_Spenden_Spender;
    r->BT_Spender_select->show();
    PutBackOnError::recordShown({r->BT_Spender_Cancle});
    r->BT_Spender_Cancle->setText(QStringLiteral("Abbrechen"));
    r->Bildschirmbereiten();
    RechteckSignalSenden(r->Rect_Spender_Back, 0.5);
}

void TFrame_Spenden_Master::SpendenDatenFill()
{
    // The donor is the row Q_Spender stands on, which the donor panel places when a list item is
    // selected.
    Dataset& q = Frame_Spenden_Spender->Q_Spender;
    const auto wert = [&q](const char* spalte) { return q.fieldByName(QString::fromLatin1(spalte)).toString(); };
    // The order here is that of the members of SpenderAdresse: organisation, surname, first name,
    // street, postcode, town. BT_UpdateClick fills the same struct in the same order.
    ErfassungSpender = {wert("organisation"), wert("nachname"), wert("vorname"),
                        wert("strasse"),      wert("plz"),      wert("ort")};
    QString text = ErfassungSpender.vorname + u' ' + ErfassungSpender.nachname + QStringLiteral(", ")
        + ErfassungSpender.strasse + u' ' + ErfassungSpender.plz + u' ' + ErfassungSpender.ort;
    // With organisation "TSV" the line reads "TSV, Anna Berg, Ringweg 3 12345 Ulm"; without one it
    // starts at "Anna".
    if (!ErfassungSpender.organisation.isEmpty())
        text = ErfassungSpender.organisation + QStringLiteral(", ") + text;
    PutBackOnError::recordShown({L_Spender});
    L_Spender->setText(text);
}

void TFrame_Spenden_Master::SpendenDatenReset()
{
    using spenden_erfassung_detail::stammText;
    // Opened again because ErfassungBeginnen has closed it after its check. The stammText calls
    // below all read this row, so nothing between them may use Qu_Help.
    Dataset& stamm = spenden_erfassung_detail::vereinsstammOeffnen();
    PutBackOnError::recordShown({L_Spender, Text_Aus_Stamm});
    L_Spender->setText(KeinSpenderAusgewaehlt);
    RB_Nein->setChecked(true);
    CB_Art->setCurrentIndex(0);
    E_betrag->clear();
    E_betraginbuchstaben->clear();
    // The first day of the period lies on the bound that DE_DatumExit still accepts, so an
    // untouched date is not refused there.
    DE_Datum->setDate(BeginnWJ);
    E_Bestaetigungstext->setText(stammText(stamm, "sp_bestaetigung_text"));
    Text_Aus_Stamm->setText(
        QStringLiteral("Aussteller: ") + stammText(stamm, "sp_aussteller_organisation") + u' '
        + stammText(stamm, "sp_aussteller_name") + u' ' + stammText(stamm, "sp_aussteller_strasse") + u' '
        + stammText(stamm, "sp_aussteller_plz") + u' ' + stammText(stamm, "sp_aussteller_ort")
        + QStringLiteral(" Finanzamt: ") + stammText(stamm, "sp_finanzamt") + QStringLiteral(" Steuernummer: ")
        + stammText(stamm, "sp_steuernummer") + QStringLiteral(" Datum: ") + stammText(stamm, "sp_datum_beschein")
        + QStringLiteral(" Veranlagungszeitraum: ") + stammText(stamm, "sp_veranlagungszeitraum")
        + QStringLiteral(" Fördergrund: ") + stammText(stamm, "sp_foerdergrund_text"));
    CB_nicht_mitgl_beitrag_nein_ja->setChecked(true);
    E_sach_bezeichnung->clear();
    for (TCheckBox* c : {CB_sach_betriebsv_nein_ja, CB_sach_privatv_nein_ja, CB_sach_keine_angabe_herk_nein_ja,
                         CB_sach_unterl_liegen_vor_nein_ja})
        c->setChecked(false);
    // The exemption statement of the donation listed first is proposed.
    if (Q_Spenden.isOpen() && !Q_Spenden.isEmpty()) {
        // This moves the list's query away from the selected donation. Code that needs the
        // selected row has to locate AktSpendenID again, as changing, deleting and cancelling do.
        Q_Spenden.first();
        RadioButton1->setChecked(Q_Spenden.fieldByName(QStringLiteral("foerdergrund1_nein_ja")).toInt64() == 1);
        RadioButton2->setChecked(Q_Spenden.fieldByName(QStringLiteral("foerdergrund2_nein_ja")).toInt64() == 1);
    } else {
        RadioButton1->setChecked(true);
    }
    RB_JA->setChecked(false);
    RB_Nein->setChecked(true);
    CB_nicht_mitgl_beitrag_nein_ja->setChecked(true);
}

void TFrame_Spenden_Master::E_betragChange(QObject*)
{
    if (E_betrag->text().isEmpty()) {
        // Words belonging to an earlier amount must not remain beside an empty amount.
        E_betraginbuchstaben->clear();
        return;
    }
    // A text that cannot be read stays as typed; saving says why it is refused.
    const std::optional<Money> gelesen = spendenBetragLesen(E_betrag->text());
    if (!gelesen)
        return;
    // The normalised text goes back into the field and is then read again, so the words are made
    // from the amount as shown, not as typed.
    E_betrag->setText(BetragFormatieren(E_betrag->text()));
    const std::optional<Money> betrag = spendenBetragLesen(E_betrag->text());
    if (betrag && !betrag->isZero())
        E_betraginbuchstaben->setText(Form_DataCon->BetragInWortenErmitteln(betrag->toDouble()));
}

// Both ends of the period are valid. The day after EndeWJ or the day before BeginnWJ gives the
// message and falls back to BeginnWJ. EingabenPruefen passes the same bounds on when saving.
void TFrame_Spenden_Master::DE_DatumExit()
{
    if (DE_Datum->date() > EndeWJ || DE_Datum->date() < BeginnWJ) {
        TMytoolsDialog::ShowMessage(
            QStringLiteral("Das Datum ist ungültig. Es muss innerhalb des Buchungszeitraums liegen."),
            TMsgDlgType::mtInformation);
        DE_Datum->setDate(BeginnWJ);
    }
}

void TFrame_Spenden_Master::BT_UpdateClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    // The query may stand on another row, for instance the first one after SpendenDatenReset.
    // Without locating, donor and booking of the wrong donation would be taken.
    if (!Q_Spenden.isOpen() || AktSpendenID.isEmpty() || !Q_Spenden.locate(QStringLiteral("id"), AktSpendenID))
        return;
    const auto wert = [this](const char* spalte) { return Q_Spenden.fieldByName(QString::fromLatin1(spalte)).toString(); };
    // Taken from the columns stored with the donation, not from the donor register, so a change
    // leaves the address as it was unless another donor is chosen.
    ErfassungSpender = {wert("spender_organisation"), wert("spender_nachname"), wert("spender_vorname"),
                        wert("spender_strasse"),      wert("spender_plz"),      wert("spender_ort")};
    ErfassungBuchungenID = Q_Spenden.fieldByName(QStringLiteral("buchungen_id")).toInt64();
    TabButton->setActiveTab(TabButton_Save);
    // From here on saving replaces this donation. The row itself is not put into edit state;
    // spendeSchreiben gets the id and does the writing.
    m_ersetzt = Q_Spenden.fieldByName(QStringLiteral("id")).toInt64();
}

// A snapshot of the fields at the moment of the call. Saving takes two: one for the check and a
// second, after the texts are cleaned, for writing.
SpendenEingabe TFrame_Spenden_Master::eingabe() const
{
    SpendenEingabe e;
    e.art = CB_Art->currentIndex();
    e.betrag = E_betrag->text();
    e.betragInWorten = E_betraginbuchstaben->text();
    e.datum = DE_Datum->date();
    e.aufwandsverzicht = RB_JA->isChecked();
    e.bescheid1 = RadioButton1->isChecked();
    e.bestaetigung = E_Bestaetigungstext->text();
    e.nichtMitgliedsbeitrag = CB_nicht_mitgl_beitrag_nein_ja->isChecked();
    e.sachBezeichnung = E_sach_bezeichnung->text();
    e.sach = {CB_sach_betriebsv_nein_ja->isChecked(), CB_sach_privatv_nein_ja->isChecked(),
              CB_sach_keine_angabe_herk_nein_ja->isChecked(), CB_sach_unterl_liegen_vor_nein_ja->isChecked()};
    // The label's text is the mark for a chosen donor, so resetting must write exactly
    // KeinSpenderAusgewaehlt. The flag matters because ErfassungSpender is not emptied by the
    // reset and may still hold the donor of an earlier entry.
    e.spenderGewaehlt = L_Spender->text() != KeinSpenderAusgewaehlt;
    e.spender = ErfassungSpender;
    e.buchungenId = ErfassungBuchungenID;
    return e;
}

bool TFrame_Spenden_Master::EingabenPruefen()
{
    SpendenFeld feld = SpendenFeld::Keins;
    // An empty text means no problem; otherwise feld names the field that gets the focus after the
    // message.
    const QString fehler = spendenEingabeFehler(eingabe(), BeginnWJ, EndeWJ, &feld);
    if (fehler.isEmpty())
        return true;
    TMytoolsDialog::ShowMessage(fehler, TMsgDlgType::mtInformation);
    // The user corrects the entry where the message sends them.
    switch (feld) {
    case SpendenFeld::SachBezeichnung: focusField(E_sach_bezeichnung); break;
    case SpendenFeld::SachAuswahl: focusField(CB_sach_betriebsv_nein_ja); break;
    case SpendenFeld::Betrag: focusField(E_betrag); break;
    case SpendenFeld::BetragInWorten: focusField(E_betraginbuchstaben); break;
    case SpendenFeld::Datum: focusField(DE_Datum); break;
    // The problem belongs to none of these fields, so the focus is left where it is.
    case SpendenFeld::Keins: break;
    }
    return false;
}

// Runs in a fixed order: permission, issuer data, amount, check, cleaning of texts, writing, then
// showing the result. A failed check leaves the entry open for correction; incomplete issuer data
// closes it.
void TFrame_Spenden_Master::BT_saveClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    Dataset& stamm = spenden_erfassung_detail::vereinsstammOeffnen();
    if (!CheckStammdaten()) {
        Q_Spenden.cancel();
        TabButton->setActiveTab(TabButton_Insert);
        TMytoolsDialog::ShowMessage(QStringLiteral("Ihre Stammdaten sind nicht vollständig gepflegt.\rBitte prüfen Sie "
                                                   "die Angaben im Reiter Stammdaten zu den Spenden."),
                                    TMsgDlgType::mtInformation);
        return;
    }
    // Copied out of the shared query now, so that the later steps do not depend on Qu_Help staying
    // on this row.
    const SpendenStammdaten stammdaten = SpendenStammdaten::lesen(stamm);
    // An amount still being typed is completed first.
    if (E_betrag->hasFocus() || E_betrag->isModified()) {
        // Has to happen before the check, which would otherwise judge the new amount together with
        // the words of the previous one.
        E_betrag->setModified(false);
        E_betragChange(E_betrag);
    }
    if (!EingabenPruefen())
        return;
    // The cleaned texts are put back into the fields because spendeSchreiben is given a fresh
    // eingabe() that reads them there.
    E_betraginbuchstaben->setText(Form_DataCon->AlleSonderzeichenEntfernen(E_betraginbuchstaben->text()));
    E_Bestaetigungstext->setText(Form_DataCon->AlleSonderzeichenEntfernen(E_Bestaetigungstext->text()));
    E_sach_bezeichnung->setText(Form_DataCon->AlleSonderzeichenEntfernen(E_sach_bezeichnung->text()));
    qint64 id = 0;
    {
        // The list is read again before the donation is committed: another
        // program that takes the data file in between cannot leave a saved
        // donation behind an entry still open, which a second save would
        // save twice.
        Transaction t(Form_DataCon->FDConnection);
        // With m_ersetzt empty a new donation is written, with an id that one is replaced. The id
        // returned is needed after the block to select the donation.
        id = spendeSchreiben(Form_DataCon->FDConnection, eingabe(), stammdaten, m_ersetzt, currentDateTime(),
                             AktNutzer);
        listeOeffnen();
        t.commit();
    }
    AktSpendenIDSetzen(QString::number(id));
    // Cleared after the commit: if writing fails, the id is still there and a second attempt
    // replaces the same donation.
    m_ersetzt.reset();
    SpendenFill();
    TabButton->setActiveTab(TabButton_Insert);
    if (G_Spenden->rowCount() > 0) {
        // Selecting the row would otherwise send the grid's signals; the detail is filled
        // explicitly below instead.
        const QSignalBlocker stumm(G_Spenden);
        G_Spenden->selectRow(0);
    }
    if (Q_Spenden.isOpen() && !Q_Spenden.eof() && Q_Spenden.recNo() >= 0) {
        AusgewaehlteSpendeID = Q_Spenden.fieldByName(QStringLiteral("id")).toString();
        SpendenFillSelected();
    }
}

void TFrame_Spenden_Master::BT_DeleteClick(QObject*)
{
    if (G_Spenden->rowCount() == 0) {
        TMytoolsDialog::ShowMessage(QStringLiteral("Es sind keine Spenden zum löschen vorhanden."),
                                    TMsgDlgType::mtInformation);
        return;
    }
    if (!SchreibrechtePruefen())
        return;
    // The question is kept apart from the deletion: SpendeLoeschenAusfuehren takes the answer and
    // does nothing unless it is Yes.
    SpendeLoeschenAusfuehren(messages().ask(QStringLiteral("Wollen Sie diese Spende wirklich löschen?"),
                                            MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No,
                                            QMessageBox::Yes));
}

void TFrame_Spenden_Master::SpendeLoeschenAusfuehren(MessageService::Button answer)
{
    if (answer != QMessageBox::Yes)
        return;
    // Puts the query on the selected donation first; the id to delete is read from that row, so a
    // wrong position would delete another donation.
    if (!Q_Spenden.isOpen() || AktSpendenID.isEmpty() || !Q_Spenden.locate(QStringLiteral("id"), AktSpendenID))
        return;
    {
        // As when saving: the list that no longer shows it is read before
        // the deletion counts.
        Transaction t(Form_DataCon->FDConnection);
        spendeLoeschen(Form_DataCon->FDConnection, Q_Spenden.fieldByName(QStringLiteral("id")).toInt64(),
                       currentDateTime(), AktNutzer);
        listeOeffnen();
        t.commit();
    }
    SpendenFill();
}

// Leaves the entry without writing. m_ersetzt is not cleared here; ErfassungBeginnen and
// BT_UpdateClick set it anew when the next entry starts.
void TFrame_Spenden_Master::BT_CancleClick(QObject*)
{
    Q_Spenden.cancel();
    TabButton->setActiveTab(TabButton_Insert);
    if (!Q_Spenden.isOpen())
        return;
    // Back to the donation the list shows selected.
    if (!AktSpendenID.isEmpty())
        Q_Spenden.locate(QStringLiteral("id"), AktSpendenID);
    // With an empty list there is no row to read, and the fields keep what the entry left in them.
    if (!Q_Spenden.eof() && Q_Spenden.recNo() >= 0) {
        const QString id = Q_Spenden.fieldByName(QStringLiteral("id")).toString();
        if (!id.isEmpty()) {
            // Both ids are taken from the row actually reached, so they agree with the query even
            // when AktSpendenID was empty.
            AktSpendenIDSetzen(id);
            AusgewaehlteSpendeID = id;
            SpendenFillSelected();
        }
    }
}
