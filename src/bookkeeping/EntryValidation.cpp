/*
 * Decides whether a typed booking may be saved, telling the user what is wrong or asking for
 * confirmation. BuchungEingabenPruefen runs the steps in a fixed order and stops at the first that
 * returns false. The steps share the entry e and also write to it: they record the field to focus,
 * fill the VAT fields when VAT is off and clear keys the data module rejects. Which steps apply
 * depends on the program-wide chart mode AnzahlVerBereiche and the VAT switch UStAktiv. Two
 * lookups run through the data module's shared helper dataset, which is closed again after its
 * values are read.
 */
#include "bookkeeping/EntryValidation.h"

#include "bookkeeping/BookingEntryMath.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"

using F = EntryField;

namespace entry_validation_detail {

// Middle part of the confirmation questions, placed between the hint and the sentence on how the
// reports show the booking. The line breaks at both ends separate it from its neighbours.
const QString kFrageSpeichern = QStringLiteral(
    "\r\rIn den Auswertungen zum Jahresabschluss finden Sie unter anderem Berichte, in denen das Ergebnis getrennt "
    "nach Einnahmen und Ausgaben aufgeschlüsselt wird.\r\r");

} // namespace entry_validation_detail

// Returns true when the booking may go on, which includes the case that the direct key-figure
// block is not shown. It takes its values as arguments instead of reading the entry, so it can be
// called without an EntryValidation object.
bool Schluessel880BereichPruefen(bool direktSichtbar, int chartMode, const std::array<QString, 4>& shares)
{
    if (!direktSichtbar || entrymath::sharesSuitKey880(chartMode, shares))
        return true;
    showMessage(QStringLiteral(
        "Sie haben den Umsatzsteuerschlüssel 880 ausgewählt. Eine Buchung mit diesem Schlüssel kann nicht auf "
        "mehrere Vereinsbereiche zugeteilt werden.\r\rBitte teilen Sie die Buchung zu 100% einem bestimmten "
        "Vereinsbereich zu.\r\rFalls Sie die Buchung verschiedenen Bereichen zuordnen möchten, müssen Sie die "
        "Buchung in mehrere Einzelbuchungen splitten (Funktion Splittbuchung)"));
    return false;
}

// The date on which VAT keys and key figures are looked up. Text that does not parse as a German
// date gives BeginnWJ, so the lookups have a date in either case.
QDate EntryValidation::buchungsdatum() const
{
    const auto d = parseDate(e[F::Datum], FormatDE);
    return d ? *d : BeginnWJ;
}

// The position in the array tells which area a share belongs to, so the order I, V, W, Z must stay
// as it is: swapping two entries would check one area's share as another's.
std::array<QString, 4> EntryValidation::anteile() const
{
    return {e[F::AnteilI], e[F::AnteilV], e[F::AnteilW], e[F::AnteilZ]};
}

// Returns 1 for a revenue key, 2 for an input-tax key and 0 when the chart has no such key. With
// 0, neither the asset account check nor the two direction warnings apply.
int EntryValidation::richtungDesSchluessels() const
{
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    Form_DataCon->TabOeffnen(q,
                             QStringLiteral("select einnahme_ausgabe from mwstschluessel where schluessel = ? and "
                                            "vereinsart_id = ?"),
                             {e[F::UStSchluessel].toLongLong(), Vereinsart});
    const int richtung = q.eof() ? 0 : q.fieldByName(QStringLiteral("einnahme_ausgabe")).toInt();
    // The value is copied out before the close because the dataset is shared with other lookups.
    q.close();
    return richtung;
}

// Returns false so that a check can report, set the focus field and fail in a single return
// statement. Steps that call showMessage directly leave the focus field at Keins.
bool EntryValidation::fehler(const QString& meldung, EntryField fokus)
{
    showMessage(meldung);
    e.fokus = fokus;
    return false;
}

// The answer is compared with No, not with Yes, so any other result lets the save go on. Yes is
// also the preselected button.
bool EntryValidation::frage(const QString& text)
{
    return messages().ask(text, MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::Yes)
        != QMessageBox::No;
}

// The order matters: the required fields come first because later steps convert amount and account
// without testing them for empty text again. The VAT details are completed before rate and amount
// are compared. The confirmation questions come last, so the user is only asked about an entry
// that has passed the checks that refuse it outright.
bool EntryValidation::BuchungEingabenPruefen()
{
    // Clears the field recorded by an earlier run, since not every failing step sets a new one.
    e.fokus = F::Keins;
    if (!PflichtfelderPruefen())
        return false;
    if (AnzahlVerBereiche == 5 && e.bereichAktiv && !BereichSphaerePruefen())
        return false;
    if (!UStAngabenPruefen())
        return false;
    // Chart mode 5 works with one area code instead of shares, so it takes the step above and
    // skips this one.
    if (AnzahlVerBereiche >= 1 && AnzahlVerBereiche <= 4 && e.bereichsblockAktiv && !BereichssummePruefen())
        return false;
    if ((AnzahlVerBereiche == 2 || AnzahlVerBereiche == 4) && !WBereichZulaessigPruefen())
        return false;
    if (!UStSatzBetragPruefen())
        return false;
    if (!Schluessel880Pruefen())
        return false;
    if (!AnlagenkontoAenderungPruefen())
        return false;
    return CheckEinnahmenAusgabenWarnung();
}

// Besides empty and unreadable fields, this refuses bookings on the asset addition account that
// carry a revenue key or a positive amount.
bool EntryValidation::PflichtfelderPruefen()
{
    if (e[F::Beleg].isEmpty())
        return fehler(QStringLiteral("Bitte geben Sie eine gültige Belegnummer ein."), F::Beleg);
    // An amount that cannot be read, or not stored exactly, is refused here
    // rather than read as another value.
    const QString ungueltigerBetrag = QStringLiteral("Bitte geben Sie einen gültigen Betrag ein.");
    if (e[F::Betrag].isEmpty() || !entrymath::readDecimal(e[F::Betrag]))
        return fehler(amountRefusedMessage(ungueltigerBetrag, e[F::Betrag]), F::Betrag);
    // These amounts are optional at this point: empty text passes, and only text that is present
    // but unreadable is refused. Whether one of them is required depends on the VAT key and is
    // decided in UStAngabenPruefen.
    for (const F f : {F::UStBetrag, F::BemBetrag, F::UstBetrag, F::VstBetrag})
        if (!e[f].isEmpty() && !entrymath::readDecimal(e[f]))
            return fehler(amountRefusedMessage(ungueltigerBetrag, e[f]), f);
    if (e[F::Datum].isEmpty())
        return fehler(QStringLiteral("Bitte geben Sie ein gültiges Datum ein."), F::Datum);
    if (e[F::Gegenkonto].isEmpty() || e[F::Gegenkonto] == QLatin1String("0"))
        return fehler(QStringLiteral("Bitte geben Sie ein gültiges Gegenkonto ein."), F::Gegenkonto);

    TForm_DataCon* dc = Form_DataCon;
    const qint64 konto = dc->CheckKontonummer(e[F::Gegenkonto].toLongLong(), false);
    // The rest of the method concerns only the account with this special function; a booking on
    // another account is finished here.
    if (dc->GetKtoPlanSonderfunktion(konto) != QLatin1String("ANLAGENZUGANG"))
        return true;

    // Only direction 1 is refused. An input-tax key (2), a key that is not found (0) and an empty
    // key field go on to the amount check.
    if (UStAktiv && !e[F::UStSchluessel].isEmpty() && richtungDesSchluessels() == 1) {
        showMessage(QStringLiteral(
            "Sie buchen mit einem Umsatzsteuerschlüssel (Schlüssel für Erträge) auf das Anlagenzugangskonto.\r\r"
            "Auf dem Anlagenzugangskonto können nur Ausgaben mit einem Vorsteuerschlüssel oder dem Steuerschlüssel "
            "0 verbucht werden.\r\rBitte legen Sie als Steuerschlüssel einen Vorsteuerschlüssel fest."));
        return false;
    }
    // This account takes expenses only, so 500 is refused while -500 and 0 pass. The period's
    // accounts for asset sales are then read so that the message can name them.
    if (entrymath::number(e[F::Betrag]) > 0) {
        QStringList nummern;
        Dataset& q = dc->Qu_Help_kurzoeffnen;
        dc->TabOeffnen(q,
                       QStringLiteral("select ktonummer from ktoplan where vereinsstamm_id = ? and sonderfunktion = "
                                      "'ANL_VERKAUF'"),
                       {AktVereinsstammID});
        for (; !q.eof(); q.next())
            nummern << q.fieldByName(QStringLiteral("ktonummer")).toString();
        // The numbers are already copied into nummern, so the shared dataset is closed before the
        // message is shown.
        q.close();
        const QString anfang = QStringLiteral(
            "Sie haben das Anlagenzugangskonto ausgewählt und einen positiven Betrag eingegeben.\r\rAuf diesem Konto "
            "können nur Ausgaben gebucht werden. \r\r");
        // One account found gives the wording in the singular with its number; any other count
        // gives the plural wording with the numbers joined by commas.
        if (nummern.size() == 1)
            return fehler(anfang
                              + QStringLiteral("Wenn Sie einen Anlagenverkauf buchen möchten, sollten Sie das Konto "
                                               "\"Erlöse aus Verkauf von Anlagevermögen\" auswählen.\r\rDieses Konto "
                                               "hat die Kontonummer: ")
                              + nummern.front(),
                          F::Gegenkonto);
        return fehler(anfang
                          + QStringLiteral("Wenn Sie einen Anlagenverkauf buchen möchten, sollten Sie eines der Konten "
                                           "\"Erlöse aus Verkauf von Anlagevermögen\" auswählen.\r\rSie finden die "
                                           "\"Erlöse aus Verkauf von Anlagevermögen\" in den einzelnen "
                                           "Vereinsbereichen. Hier die entsprechenden Kontonummern: ")
                          + nummern.join(QStringLiteral(", ")),
                      F::Gegenkonto);
    }
    return true;
}

// The code must match one of these texts exactly, so an empty field and 0 are both refused. Runs
// only in chart mode 5 while the area field is enabled.
bool EntryValidation::BereichSphaerePruefen()
{
    static const QStringList gueltig = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                        QStringLiteral("4"), QStringLiteral("9")};
    if (gueltig.contains(e[F::Bereich]))
        return true;
    showMessage(QStringLiteral("Bitte korrigieren Sie die Angabe im Feld \"Bereich / Sphäre\"."));
    return false;
}

// Checks that the VAT details are complete; whether rate and amount agree is left to
// UStSatzBetragPruefen. With VAT switched off it refuses nothing and fills the fields itself.
bool EntryValidation::UStAngabenPruefen()
{
    if (!UStAktiv) {
        const bool finanzkonto = Form_DataCon->CheckObFinanzkonto(e[F::Gegenkonto].toLongLong());
        // Overwrites whatever was typed: a financial account as contra account gets empty VAT
        // fields, another account gets "0" in all three. The VAT steps that follow return at once
        // when VAT is off.
        for (const F f : {F::UStSchluessel, F::UStSatz, F::UStBetrag})
            e[f] = finanzkonto ? QString() : QStringLiteral("0");
        return true;
    }
    if (e.schluesselAktiv) {
        if (e[F::UStSchluessel].isEmpty())
            return fehler(QStringLiteral("Bitte geben Sie einen gültigen Umsatzschlüssel ein."), F::UStSchluessel);
        // Rate and amount are required only while the direct block is hidden; with the block
        // shown, its own fields are checked further down.
        if (!e.direktSichtbar) {
            const QString& satz = e[F::UStSatz];
            // The rate is compared as text. Both spellings with two decimals are refused, while a
            // plain "100" passes here and later skips the comparison in UStSatzBetragPruefen.
            if (satz.isEmpty() || satz == QLatin1String("+100,00") || satz == QLatin1String("100,00"))
                return fehler(QStringLiteral("Bitte hinterlegen Sie im Feld \"USt/VSt in %\" einen gültigen Eintrag."),
                              F::UStSatz);
            if (e[F::UStBetrag].isEmpty())
                return fehler(QStringLiteral("Bitte hinterlegen Sie im Feld \"USt/VSt Betrag\" einen gültigen "
                                             "Eintrag."),
                              F::UStBetrag);
        }
    }
    if (e.direktSichtbar) {
        if (!Schluessel880BereichPruefen(true, AnzahlVerBereiche, anteile()))
            return false;
        // One of the two key figures is enough. A key figure in the sales tax row alone is not,
        // since UstKZ is not looked at here.
        if (e[F::BemKZ].isEmpty() && e[F::VstKZ].isEmpty())
            return fehler(QStringLiteral("Sie haben den Umsatzsteuerschlüssel 880 gewählt aber keine Kennziffern für "
                                         "die Verbuchung festgelegt. Bitte vervollständigen Sie Ihre Angaben oder "
                                         "wählen Sie einen anderen Umsatzsteuerschlüssel."),
                          F::BemKZ);
        if (!e[F::BemKZ].isEmpty() && e[F::BemBetrag].isEmpty())
            return fehler(QStringLiteral("Sie haben eine Kennzahl für die Bemessungsgrundlage gewählt, aber keinen "
                                         "Wert für diese Kennzahl festgelegt. Bitte vervollständigen Sie Ihre Angaben."),
                          F::BemBetrag);
        // Depends on whether the amount field is enabled, whereas the rows before and after depend
        // on whether a key figure was chosen.
        if (e.ustBetragDirektAktiv && e[F::UstBetrag].isEmpty())
            return fehler(QStringLiteral("Im Betrag der Zeile \"Umsatzsteuer\" wurde kein Wert eingegeben. Bitte "
                                         "vervollständigen Sie Ihre Angaben."),
                          F::UstBetrag);
        if (!e[F::VstKZ].isEmpty() && e[F::VstBetrag].isEmpty())
            return fehler(QStringLiteral("Sie haben eine Kennzahl in der Zeile \"Vorsteuer und Sonstiges\" gewählt, "
                                         "aber keinen Wert für diese Kennzahl festgelegt. Bitte vervollständigen Sie "
                                         "Ihre Angaben."),
                          F::VstBetrag);
    }
    return true;
}

bool EntryValidation::BereichssummePruefen()
{
    // arg replaces only %1; the single percent sign before it is ordinary text and stays.
    const QString ungueltig = QStringLiteral("Bitte geben Sie im Feld \"Anteil in %\" %1 einen gültigen Wert ein.");
    if (e[F::AnteilI].isEmpty())
        return fehler(ungueltig.arg(QStringLiteral("im ideellen Bereich")), F::AnteilI);
    if (e[F::AnteilW].isEmpty())
        return fehler(ungueltig.arg(QStringLiteral("im wirtschaftlichen Bereich")), F::AnteilW);
    if (AnzahlVerBereiche == 4) {
        if (e[F::AnteilZ].isEmpty())
            return fehler(ungueltig.arg(QStringLiteral("im Zweckbetrieb")), F::AnteilZ);
        if (e[F::AnteilV].isEmpty())
            return fehler(ungueltig.arg(QStringLiteral("in der Vermögensverwaltung")), F::AnteilV);
        // A wrong sum cannot be pinned on one field, so the focus goes to the first share.
        if (!entrymath::sharesMakeHundred(4, anteile()))
            return fehler(QStringLiteral("Die Summe der Bereichsverteilung ergibt nicht 100%. Bitte korrigieren Sie "
                                         "die Anteile in den vier Vereinsbereichen."),
                          F::AnteilI);
    }
    if (AnzahlVerBereiche == 2 && !entrymath::sharesMakeHundred(2, anteile()))
        return fehler(QStringLiteral("Die Summe der Bereichsverteilung ergibt nicht 100%. Bitte korrigieren Sie die "
                                     "Anteile in den beiden Vereinsbereichen."),
                      F::AnteilI);
    return true;
}

// Shows every message that entrymath returns, one after the other, not just the first. An empty
// list means the W share is allowed for this account.
bool EntryValidation::WBereichZulaessigPruefen()
{
    const QStringList meldungen = entrymath::wRangeMessages(AnzahlVerBereiche, e[F::Gegenkonto], e[F::AnteilW]);
    for (const QString& m : meldungen)
        showMessage(m);
    return meldungen.isEmpty();
}

// Looks up the VAT key for the booking date, then tests that rate and VAT amount agree with the
// booking amount. A key that is not accepted is removed from the entry, so the user has to choose
// again.
bool EntryValidation::UStSatzBetragPruefen()
{
    if (!UStAktiv)
        return true;
    qint64 schluesselId = -1;
    if (!e[F::UStSchluessel].isEmpty()) {
        schluesselId = Form_DataCon->CheckUstSchluessel(e[F::UStSchluessel].toLongLong(), buchungsdatum(), true);
        if (schluesselId == -1) {
            e[F::UStSchluessel].clear();
            return false;
        }
    }
    // Without a key or a rate there is nothing to compare. Past this line schluesselId holds an id
    // that was found and no longer the starting value -1, which the gross/net lookup below relies
    // on.
    if (e[F::UStSchluessel].isEmpty() || e[F::UStSatz].isEmpty())
        return true;
    if (entrymath::number(e[F::UStSatz]) < 0) {
        showMessage(QStringLiteral("Ein negativer Umsatzsteuersatz ist nicht zulässig. Bitte korrigieren Sie Ihre "
                                   "Eingabe."));
        return false;
    }
    // Key 880 carries its values in the direct block and is checked in Schluessel880Pruefen. The
    // rate "100" is matched as text and also skips the comparison.
    if (e[F::UStSchluessel] == QLatin1String("880") || e[F::UStSatz] == QLatin1String("100"))
        return true;
    // The key decides how the amount relates to the tax, so this mode has to be passed on to the
    // comparison.
    const int bruttoNetto = Form_DataCon->Check1Brutto2Netto(schluesselId);
    if (entrymath::vatFits(e[F::Betrag], e[F::UStSatz], e[F::UStBetrag], bruttoNetto))
        return true;
    showMessage(QStringLiteral("Der Umsatzsteuer Prozentsatz und der Umsatzsteuerbetrag passen nicht "
                               "zueinander.\r\rBitte korrigieren Sie Ihre Eingabe."));
    return false;
}

// Applies to key 880 only: the key figures must be accepted for the booking date, the booking
// amount must be 0, and key figure 39 may not be booked in the input-tax row.
bool EntryValidation::Schluessel880Pruefen()
{
    if (!UStAktiv || e[F::UStSchluessel] != QLatin1String("880"))
        return true;
    for (const F f : {F::BemKZ, F::UstKZ, F::VstKZ}) {
        // Empty or non-numeric key figures are skipped; -1 from the lookup clears the field and
        // stops the save.
        if (!entrymath::readNumber(e[f]))
            continue;
        if (Form_DataCon->CheckMWSTKZ(e[f].toLongLong(), buchungsdatum()) == -1) {
            e[f].clear();
            return false;
        }
    }
    // Key 880 only feeds values into the advance VAT return, so an amount such as 50 is refused.
    // The accompanying expense or income needs a booking of its own.
    if (entrymath::number(e[F::Betrag]) != 0) {
        showMessage(QStringLiteral(
            "Bei der Buchung wurde der Umsatzsteuerschlüssel 880 ausgewählt. \rWenn Sie diesen "
            "Umsatzsteuerverschlüssel verwenden, muss der Buchungsbetrag (Feld Betrag) \"0\" sein.\r\rDer "
            "Buchungsschlüssel 880 dient ausschließlich dazu, individuelle Werte in die Umsatzsteuervoranmeldung "
            "aufzunehmen.\rSofern Sie parallel zur Erfassung der Umsatz-/Vorsteuerbeträge über den "
            "Umsatzsteuerschlüssel 880 auch einen Ergebniseffekt buchen möchten, sollten Sie für die entsprechende "
            "Aufwands- oder Ertragsbuchung einen zweiten Buchungssatz anlegen (ggf. mit Umsatzsteuerschlüssel "
            "0).\r\rBitte korrigieren Sie die Eingabe im Feld \"Betrag\" auf \"0\" oder ändern Sie den "
            "Umsatzsteuerschlüssel."));
        return false;
    }
    if (e[F::VstKZ] == QLatin1String("39")) {
        showMessage(QStringLiteral(
            "Werte auf die Umsatzsteuerkennziffer 39 können nicht direkt gebucht werden. \r\rBitte verwenden Sie die "
            "Funktion \"USt. Sondervorauszahlung\" im Reiter \"Umsatzsteuer/Voranmeldung\" um die entsprechenden "
            "Werte zu erfassen."));
        return false;
    }
    return true;
}

// Refuses moving an existing booking onto the asset addition account. Mode 2 is the change of a
// booking. If the contra account field is disabled the account cannot have been changed, so the
// step passes.
bool EntryValidation::AnlagenkontoAenderungPruefen()
{
    if (e.bearbeitungsmodus != 2 || !e.gegenkontoAktiv)
        return true;
    const qint64 konto = Form_DataCon->CheckKontonummer(e[F::Gegenkonto].toLongLong(), true);
    // An account that is not found (-1) passes as well, since this step only looks for the asset
    // addition account.
    if (konto == -1 || Form_DataCon->GetKtoPlanSonderfunktion(konto) != QLatin1String("ANLAGENZUGANG"))
        return true;
    showMessage(QStringLiteral(
        "Sie beabsichtigen, eine bestehende Buchung zu ändern und als neues Gegenkonto wurde das "
        "Anlagenzugangskonto gewählt.\r\rDiese Änderung kann im Programm nicht durchgeführt werden. \r\rAnstatt der "
        "Änderung sollten Sie wie folgt vorgehen: Bitte löschen Sie die ursprüngliche Buchung (Button \"Buchung "
        "löschen\") und geben Sie die Buchung mit dem Anlagezugangskonto dann als neue Buchung ein."));
    return false;
}

// Asks when the sign of the amount and the direction of the key disagree, for example 100 with an
// input-tax key or -100 with a revenue key. Answering No returns false and stops the save. An
// amount of 0 triggers neither of these two questions.
bool EntryValidation::CheckEinnahmenAusgabenWarnung()
{
    namespace d = entry_validation_detail;
    if (!UStAktiv || e[F::UStSchluessel].isEmpty())
        return true;
    const long double betrag = entrymath::number(e[F::Betrag]);
    const int richtung = richtungDesSchluessels();
    if (betrag > 0 && richtung == 2
        && !frage(QStringLiteral("Hinweis: Sie buchen eine Einnahme mit einem Vorsteuerschlüssel.") + d::kFrageSpeichern
                  + QStringLiteral("In diesen Berichten wird diese Buchung nicht in der Spalte Einnahme, sondern als "
                                   "negativer Wert in der Spalte Ausgaben dargestellt (Ergebniseffekt ist der selbe). "
                                   "\r\rMöchten Sie die Buchung dennoch speichern?")))
        return false;
    if (betrag < 0 && richtung == 1
        && !frage(QStringLiteral("Hinweis: Sie buchen eine Ausgabe mit einem Umsatzsteuerschlüssel.")
                  + d::kFrageSpeichern
                  + QStringLiteral("In diesen Berichten wird diese Buchung nicht in der Spalte Ausgabe, sondern als "
                                   "negativer Wert in der Spalte Einnahme dargestellt (Ergebniseffekt ist der selbe). "
                                   "\r\rMöchten Sie die Buchung dennoch speichern?")))
        return false;
    // Key 870 is asked about whatever the sign, and an amount of 0 gets the wording for positive
    // values. This is a separate test, so a negative amount can bring up two questions if the key
    // is stored with direction 1.
    if (e[F::UStSchluessel] == QLatin1String("870")) {
        const QString text = betrag < 0
            ? QStringLiteral("Sie buchen einen negativen Wert mit dem Umsatzsteuerschlüssel 870.") + d::kFrageSpeichern
                + QStringLiteral("In diesen Berichten wird diese Buchung nicht in der Spalte Ausgaben, sondern als "
                                 "negativer Wert in der Spalte Einnahmen dargestellt (Ergebniseffekt ist der "
                                 "selbe).\r\rMöchten Sie die Buchung dennoch speichern?")
            : QStringLiteral("Sie buchen einen positiven Wert mit dem Umsatzsteuerschlüssel 870.") + d::kFrageSpeichern
                + QStringLiteral("In diesen Berichten wird diese Buchung nicht in der Spalte Einnahmen, sondern als "
                                 "negativer Wert in der Spalte Ausgaben dargestellt (Ergebniseffekt ist der "
                                 "selbe).\r\rMöchten Sie die Buchung dennoch speichern?");
        if (!frage(text))
            return false;
    }
    return true;
}
