// The transfer of a value from one asset to another: two rows with one
// transfer number, written only after both sides passed their test, all in
// one transaction.

#include "assets/Unit_Anlage_Uebersicht.h"

#include "assets/AnlagenEingabeRegeln.h"
#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Maske.h"
#include "bookkeeping/BookingEntryMath.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

namespace anlage_umbuchung_detail {

// Both texts serve twice: as the bold captions in umbuchungLayout and, quoted, in the refusals of
// UmbuchungPruefen. A new wording here keeps caption and message the same.
const QString kAbgangFeld = QStringLiteral("Anlagennummer der zu entlastenden Anlage (Abgang)");
const QString kZugangFeld = QStringLiteral("Anlagennummer der zu belastenden Anlage (Zugang)");

// Shows the message for the given field and returns false in every case, so a check can refuse
// with a single return statement.
bool abgelehnt(QWidget* fokus, const QString& meldung)
{
    showMessageFor(fokus, meldung);
    return false;
}

} // namespace anlage_umbuchung_detail

// Builds the panel and fills the member pointers that the handlers below use without a null test,
// so it must run before any of them. Entries sit in the left part: a number field from x 24 with
// width 130 ends at 154, and its name text runs from 166 to 586. The help column starts at 612, so
// a wider text would run into it.
void TFrame_Anlage_Uebersicht::umbuchungLayout()
{
    namespace d = anlage_umbuchung_detail;
    namespace m = anlage_maske;
    Rect_Umbuchung = m::panel(TabControl, "TI_Umbuchung", "Rect_Umbuchung", QStringLiteral("Umbuchung zwischen Anlagen"),
                              900, 440);
    QWidget* p = Rect_Umbuchung;
    DateEdit_Umbuch = m::datumsfeld(p, "DateEdit_Umbuch", QStringLiteral("Buchungsdatum"), 24, 60, 200);
    m::beschriftung(p, "Text_Cap_Abgang", d::kAbgangFeld, QRect(24, 104, 560, 22), 9, true);
    Edit_Umbuch_Anl_Abgang = m::feld(p, "Edit_Umbuch_Anl_Abgang", QString(), 24, 128, 0, 130,
                                     QStringLiteral("0123456789"), 10);
    BT_Such_Umbuch_Anl_Abgang = m::lupe(Edit_Umbuch_Anl_Abgang, "BT_Such_Umbuch_Anl_Abgang");
    Text_Umbuch_Anl_Abgang = m::beschriftung(p, "Text_Umbuch_Anl_Abgang", QString(), QRect(166, 128, 420, 28), 9);
    m::beschriftung(p, "Text_Cap_Zugang", d::kZugangFeld, QRect(24, 172, 560, 22), 9, true);
    Edit_Umbuch_Anl_Zugang = m::feld(p, "Edit_Umbuch_Anl_Zugang", QString(), 24, 196, 0, 130,
                                     QStringLiteral("0123456789"), 10);
    BT_Such_Umbuch_Anl_Zugang = m::lupe(Edit_Umbuch_Anl_Zugang, "BT_Such_Umbuch_Anl_Zugang");
    Text_Umbuch_Anl_Zugang = m::beschriftung(p, "Text_Umbuch_Anl_Zugang", QString(), QRect(166, 196, 420, 28), 9);
    Edit_Umbuch_Wert =
        m::feld(p, "Edit_Umbuch_Wert", QStringLiteral("Wert der Umbuchung"), 24, 244, 200, 140, m::kBetragZeichen, 12);
    CB_umbuch_OK = m::knopf(p, "CB_umbuch_OK", QStringLiteral("OK (Speichern)"), QRect(24, 376, 150, 40));
    CB_umbuch_Abbrechen = m::knopf(p, "CB_umbuch_Abbrechen", QStringLiteral("Abbrechen"), QRect(186, 376, 120, 40));
    m::hilfespalte(p, "Rect_Hilfe_Umbuchung", QStringLiteral("Umbuchung erfassen"), "SB_Anl_Umbuchung",
                   &SB_Anl_Umbuchung, QRect(612, 16, 272, 408),
                   {QStringLiteral("Mit einer Umbuchung übertragen Sie einen Wert von einer Anlage auf eine andere, "
                                   "z.B. wenn eine Anlage im Bau fertiggestellt wird."),
                    QStringLiteral("Die abgebende Anlage wird um den Wert entlastet, die aufnehmende Anlage um denselben "
                                   "Wert belastet. Der Wert ist positiv einzugeben."),
                    QStringLiteral("Als Datum ist ein Monatsanfang oder das Ende der Buchungsperiode zulässig. Keine der "
                                   "beiden Anlagen darf dadurch einen negativen Wert erhalten.")});
}

// Starts a fresh transfer. The value "0" is one that UmbuchungPruefen refuses, so the user has to
// enter an amount before OK goes through. Any call discards what was entered, which is why the two
// search buttons open the list without coming through here.
void TFrame_Anlage_Uebersicht::Bildschirmbereiten_Umbuchung()
{
    Edit_Umbuch_Wert->setText(QStringLiteral("0"));
    DateEdit_Umbuch->setDate(BeginnWJ);
    for (TEdit* e : {Edit_Umbuch_Anl_Abgang, Edit_Umbuch_Anl_Zugang})
        e->clear();
    Text_Umbuch_Anl_Abgang->clear();
    Text_Umbuch_Anl_Zugang->clear();
    HilfeUmschalten(SB_Anl_Umbuchung);
}

// Opens the asset list for the giving side. The mode must be set before
// BildschirmBereitenUebersicht, which fills the list for it, and keep must come before the
// assignment, while the variable still holds the old mode.
void TFrame_Anlage_Uebersicht::BT_Such_Umbuch_Anl_AbgangClick(QObject*)
{
    PutBackOnError::keep(UebersichtModus);
    UebersichtModus = QStringLiteral("Umbuchung1");
    BildschirmBereitenUebersicht();
    RechteckSignalSenden(Rect_Anlagenliste, SignalDeckkraft);
}

// The counterpart for the receiving side; "Umbuchung2" in place of "Umbuchung1" is what tells the
// two searches apart.
void TFrame_Anlage_Uebersicht::BT_Such_Umbuch_Anl_ZugangClick(QObject*)
{
    PutBackOnError::keep(UebersichtModus);
    UebersichtModus = QStringLiteral("Umbuchung2");
    BildschirmBereitenUebersicht();
    RechteckSignalSenden(Rect_Anlagenliste, SignalDeckkraft);
}

// Notes the number on entry so that Edit_Umbuch_AnlExit can see whether it changed. Both number
// fields share the one variable, which works because only one of them has the focus at a time.
void TFrame_Anlage_Uebersicht::Edit_Umbuch_AnlEnter(QObject* sender)
{
    if (auto* feld = dynamic_cast<TEdit*>(sender))
        UmbuchFeldAlt = feld->text();
}

// Tests the typed number and looks up the name that goes with it. Entering with "12" and leaving
// with "12" runs the test again but leaves the name alone; leaving with "15" fetches the name
// anew.
void TFrame_Anlage_Uebersicht::Edit_Umbuch_AnlExit(QObject* sender)
{
    auto* feld = dynamic_cast<TEdit*>(sender);
    if (!feld)
        return;
    // Any sender other than the giving field counts as the receiving one, so only these two fields
    // may be connected to this handler.
    TText* name = feld == Edit_Umbuch_Anl_Abgang ? Text_Umbuch_Anl_Abgang : Text_Umbuch_Anl_Zugang;
    qint64 id = -1;
    if (!feld->text().isEmpty()) {
        id = Form_DataCon->CheckAnlage(feld->text().toLongLong());
        if (id < 0) {
            feld->clear();
            name->clear();
        }
    }
    // An unknown number has been cleared above, so a field that still holds text here has passed
    // CheckAnlage and id is not negative. The -1 it starts with never reaches the name lookup.
    if (!feld->text().isEmpty() && feld->text() != UmbuchFeldAlt)
        name->setText(Form_DataCon->GetAnlagenBezeichnung(id));
}

// An empty result from BetragFormatieren leaves the typed text in place, so the user can correct
// it; the refusal itself comes from UmbuchungPruefen on OK.
void TFrame_Anlage_Uebersicht::Edit_Umbuch_WertExit(QObject*)
{
    if (Edit_Umbuch_Wert->text().isEmpty())
        return;
    const QString f = BetragFormatieren(Edit_Umbuch_Wert->text());
    if (!f.isEmpty())
        Edit_Umbuch_Wert->setText(f);
}

// The rule is given the chosen date and both ends of the booking year, and returns a date together
// with its messages. The messages appear while the field still shows the user's own date, and the
// field is set only if the returned date differs.
void TFrame_Anlage_Uebersicht::DateEdit_UmbuchExit(QObject*)
{
    const anlagen_regeln::Datumskorrektur k = anlagen_regeln::umbuchungsDatum(DateEdit_Umbuch->date(), BeginnWJ, EndeWJ);
    for (const QString& m : k.meldungen)
        messages().showMessage(m);
    if (k.datum != DateEdit_Umbuch->date())
        DateEdit_Umbuch->setDate(k.datum);
}

// Sends the same signal with nullptr as a completed transfer does, but touches neither the data
// nor the entries.
void TFrame_Anlage_Uebersicht::CB_umbuch_AbbrechenClick(QObject*)
{
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}

// Checks the form without asking the database: first the value, then the giving and receiving
// fields, last whether both are the same. The first failure ends the test, so the user sees one
// message at a time.
bool TFrame_Anlage_Uebersicht::UmbuchungPruefen()
{
    namespace d = anlage_umbuchung_detail;
    const auto wert = entrymath::readDecimal(Edit_Umbuch_Wert->text());
    if (!wert || wert->isZero())
        return d::abgelehnt(Edit_Umbuch_Wert, QStringLiteral("Der eingegebene Wert der Umbuchung ist nicht gültig, bitte "
                                                             "korrigieren Sie Ihre Angabe."));
    if (Edit_Umbuch_Anl_Abgang->text().isEmpty())
        return d::abgelehnt(Edit_Umbuch_Anl_Abgang,
                            QStringLiteral("Bitte legen Sie eine Anlage im Feld \"%1\" fest.").arg(d::kAbgangFeld));
    if (Edit_Umbuch_Anl_Zugang->text().isEmpty())
        return d::abgelehnt(Edit_Umbuch_Anl_Zugang,
                            QStringLiteral("Bitte legen Sie eine Anlage im Feld \"%1\" fest.").arg(d::kZugangFeld));
    if (Edit_Umbuch_Anl_Abgang->text() == Edit_Umbuch_Anl_Zugang->text())
        return d::abgelehnt(Edit_Umbuch_Anl_Zugang,
                            QStringLiteral("Sie haben in den Feldern \"%1\" und \"%2\" die gleiche Anlage hinterlegt.\r\r"
                                           "Bitte korrigieren Sie Ihre Angabe.")
                                .arg(d::kAbgangFeld, d::kZugangFeld));
    return true;
}

// Write permission and form come first, then the asset numbers, then the transaction. Each early
// return, and any error thrown on the way, skips the last line, so the panel stays open with its
// entries.
void TFrame_Anlage_Uebersicht::CB_umbuch_OKClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    if (!UmbuchungPruefen())
        return;
    Database& db = Form_DataCon->FDConnection;
    {
        // Fetched once and given to both rows; this shared number is what ties the two halves of
        // the transfer together.
        const qint64 umbuchung = Form_DataCon->GetAnlagenUmbuchungsID();
        const qint64 a = Form_DataCon->CheckAnlage(Edit_Umbuch_Anl_Abgang->text().toLongLong());
        if (a < 0)
            return;
        const qint64 b = Form_DataCon->CheckAnlage(Edit_Umbuch_Anl_Zugang->text().toLongLong());
        if (b < 0)
            return;
        const QDate datum = DateEdit_Umbuch->date();
        const Money wert = entrymath::decimal(Edit_Umbuch_Wert->text());
        // The same amount with opposite signs: an entry of 250 books -250.00 on asset a and 250.00
        // on asset b.
        const Money abgang = DezimalRunden(-wert, 2);
        const Money zugang = DezimalRunden(wert, 2);
        // Each row names the asset on the other side.
        const QString text = QStringLiteral("Umbuchung auf Anlagennummer: ");
        // For a transfer from 12 to 15 the row of asset 12 ends in "15" and the row of asset 15
        // ends in "12".
        const QString bemerkungA = text + Edit_Umbuch_Anl_Zugang->text();
        const QString bemerkungB = text + Edit_Umbuch_Anl_Abgang->text();

        // Both tests and both writes stand or fall together: a refusal ends
        // the click, and nothing of the transfer remains.
        Transaction t(db);
        // The calls ending in 0 are the tests, those ending in 1 the writes. Both assets are
        // tested before either is written, and each recalculation has its own staging call just
        // before it, with the same values in test and write.
        UmbuchungVormerken(a, bemerkungA, umbuchung, datum, abgang);
        AnlageNeuBerechnenOderAblehnen(a, 0);
        UmbuchungVormerken(b, bemerkungB, umbuchung, datum, zugang);
        AnlageNeuBerechnenOderAblehnen(b, 0);
        UmbuchungVormerken(a, bemerkungA, umbuchung, datum, abgang);
        AnlageNeuBerechnenOderAblehnen(a, 1);
        UmbuchungVormerken(b, bemerkungB, umbuchung, datum, zugang);
        AnlageNeuBerechnenOderAblehnen(b, 1);
        // The ledger shows the transfer before it counts: another program
        // that takes the data file in between cannot leave a booked transfer
        // behind a dialog still open, which a second OK would book twice.
        PutBackOnError::keep(AktAnlageID);
        AktAnlageID = a;
        ProzessSignalSenden(QStringLiteral("Anl_Anlage_Auswaehlen"));
        t.commit();
    }
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}
