// The checks of the ELSTER master data and the ELSTER tax number.

#include "tax/Unit_Buch_Elster_Stammdaten.h"

#include "platform/crypto/Crypto.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/MyCrypt.h"
#include "platform/ui/MessageService.h"
#include "tax/Unit_Elster_Eric.h"

#include <QFileInfo>

namespace elster_pruefung_detail {

// A text counts as filled from two characters on.
bool gefuellt(const QLineEdit* e)
{
    // The text is taken untrimmed, so two blanks count as filled here, while gewaehlt rejects a
    // blank entry.
    return e->text().size() > 1;
}

// Both halves are needed: index -1 means that nothing is selected, and a selected entry may still
// be blank.
bool gewaehlt(const QComboBox* c)
{
    return c->currentIndex() >= 0 && !c->currentText().trimmed().isEmpty();
}

// BasisPruefung returns an empty text when everything passes. Both callers put this sentence in
// its place so that the user still gets an answer.
const QString kOk = QStringLiteral("Die hinterlegten Elster Basisstammdaten sind in Ordnung.");

} // namespace elster_pruefung_detail

// The three tests run one after the other without else, and a later failure overwrites an earlier
// one. The tax office therefore wins over the state, and the state over the number: with all three
// empty, the message and the field name the tax office. Reordering the blocks changes which field
// the user is sent to.
QString TFrame_Buch_Elster_Stammdaten::CheckTaxNumberInput(QWidget** feld)
{
    namespace d = elster_pruefung_detail;
    QString meldung;
    QWidget* falsch = nullptr;
    // Just the length is tested here: "12" is refused, "123" goes on. Whether the number is well
    // formed is left to the library in BT_Steuernummer_ErstellenClick.
    if (ED_EL_NoSteuNum->text().size() <= 2) {
        meldung = QStringLiteral("Die hinterlegte Steuernummer ist falsch. Bitte korrigieren Sie Ihre Eingabe im Feld "
                                 "\"Steuernummer (normale)\".");
        falsch = ED_EL_NoSteuNum;
    }
    if (!d::gewaehlt(CB_EL_STAMM_BuLand)) {
        meldung = QStringLiteral("Bitte wählen Sie ein Bundesland aus.)");
        falsch = CB_EL_STAMM_BuLand;
    }
    if (!d::gewaehlt(CB_EL_STAMM_Finanzamt)) {
        meldung = QStringLiteral("Bitte wählen Sie den Namen Ihres Finanzamts aus.");
        falsch = CB_EL_STAMM_Finanzamt;
    }
    // Written even when no test fails, so the caller's pointer then becomes null instead of
    // keeping an old value.
    if (feld)
        *feld = falsch;
    return meldung;
}

// Input is checked before the library is loaded, so a missing entry is reported even on a machine
// without the library. The field for the ELSTER number changes after a conversion attempt, not on
// the two early returns.
void TFrame_Buch_Elster_Stammdaten::BT_Steuernummer_ErstellenClick()
{
    QWidget* feld = nullptr;
    const QString meldung = CheckTaxNumberInput(&feld);
    if (!meldung.isEmpty()) {
        showMessageFor(feld, meldung);
        return;
    }
    // On failure this call leaves the loader's reason in m_grund, which the message below quotes.
    if (!BibliothekPruefen()) {
        showMessage(QStringLiteral("Hinweis: Die Elster Steuernummer wird von der ELSTER-Schnittstelle gebildet. ")
                    + m_grund
                    + QStringLiteral("\r\rBitte tragen Sie die Elster Steuernummer selbst ein, wenn Sie sie kennen."));
        return;
    }
    eric::EricBibliothek& lib = eric::bibliothek();
    // The buffer belongs to the library and has to be handed back. There is no return between here
    // and rueckgabepufferFreigeben, and an early exit added in between would have to release it as
    // well.
    const eric::Puffer puffer = lib.rueckgabepufferErzeugen();
    // The keys are cut from the visible list texts: the first two characters of the state and the
    // first four of the tax office. A change to how the list entries begin changes what the
    // library receives.
    const int rc = lib.makeElsterStnr(ED_EL_NoSteuNum->text(), CB_EL_STAMM_BuLand->currentText().left(2),
                                      CB_EL_STAMM_Finanzamt->currentText().left(4), puffer);
    if (rc == 610001034 || rc == 610001035 || rc == 610001036) {
        showMessageFor(ED_EL_NoSteuNum,
                       QStringLiteral("Die eingegebene Steuernummer (Feld Steuernummer (normale)) ist nicht korrekt."
                                      "\r\rBitte geben Sie die Steuernummer genau so ein, wie diese auf Ihren "
                                      "Steuerbescheiden angegeben ist (inkl. eventueller Trennzeichen und "
                                      "Leerzeichen)."));
        // Clearing the field keeps a number from an earlier conversion from standing beside an
        // input that has just been refused.
        ED_EL_ElsterSteuNum->clear();
    } else {
        ED_EL_ElsterSteuNum->setText(ReadEricBuffer(puffer));
    }
    // The text has been copied out by ReadEricBuffer at this point; releasing the buffer before
    // that would read returned memory.
    lib.rueckgabepufferFreigeben(puffer);
}

// Works in three stages, and the first failure decides the message: entries the screen can judge
// itself, then the library's tests, then the names and addresses. At the end the message is turned
// into the two flags. Nothing is shown here; the callers display the text and the field.
QString TFrame_Buch_Elster_Stammdaten::BasisPruefung(bool& bestanden, bool& nurBibliothek, QWidget** feld)
{
    namespace d = elster_pruefung_detail;
    // The flag is the result of the last BibliothekPruefen, which this method does not call.
    // Callers run it first, otherwise the tests follow an outdated state.
    const bool bibliothek = m_bibliothekDa;
    const QString pfad = ED_EL_ZERT_PFAD->text();
    // The stored PIN is still encrypted here. It serves as a fallback for an empty PIN field and
    // is decrypted further down, right before it is needed.
    const QString gespeichertePin =
        Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QStringLiteral("EL_ZERT_PIN"));
    // Used twice below: a nameless advisor is an error when the advisor transmits the data, and
    // otherwise at most a hint.
    const bool beraterOhneName = !d::gefuellt(ED_EL_B_Bezeichnung) && !d::gefuellt(ED_EL_B_Nachname);
    QString meldung;
    // The field the failing test names; for the ELSTER tax number the field
    // it is made from.
    QWidget* falsch = nullptr;
    if (!d::gewaehlt(CB_EL_STAMM_BuLand)) {
        meldung = QStringLiteral("Bitte hinterlegen Sie im Feld \"Bundesland\" eine gültige Eingabe.");
        falsch = CB_EL_STAMM_BuLand;
    } else if (!d::gewaehlt(CB_EL_STAMM_Finanzamt)) {
        meldung = QStringLiteral("Bitte hinterlegen Sie im Feld \"Name des Finanzamts\" eine gültige Eingabe.");
        falsch = CB_EL_STAMM_Finanzamt;
    } else if (!d::gefuellt(ED_EL_ZERT_PFAD) || !QFileInfo(pfad).isFile()) {
        // The file must exist at this moment; a path to a folder fails too, since isFile is false
        // for it.
        meldung = QStringLiteral("Bitte wählen Sie im Feld \"Zertifikatsdatei\" eine gültige Datei aus.");
        falsch = ED_EL_ZERT_PFAD;
    } else if (ED_EL_ZERT_PIN->text().isEmpty() && gespeichertePin.isEmpty()) {
        // Reached when the field and the stored setting are both empty; either one alone is
        // enough.
        meldung = QStringLiteral("Bitte hinterlegen Sie im Feld \"PIN für Zertifikat\" eine gültige Eingabe.");
        falsch = ED_EL_ZERT_PIN;
    } else if (!d::gefuellt(ED_EL_ElsterSteuNum)) {
        meldung = QStringLiteral("Das Feld \"Elster Steuernummer\" enthält keine gültige Angabe.\r\rGehen Sie bitte wie "
                                 "folgt vor: Hinterlegen Sie im Feld \"Steuernummer (normal)\" die Steuernummer, die Sie "
                                 "auf Ihren Bescheiden des Finanzamts finden und klicken dann auf dem Button "
                                 "\"Erstellen\", um die \"Elster Steuernummer\" zu generieren.");
        falsch = ED_EL_NoSteuNum;
    }
    // The library is asked once the local tests have passed, so it gets a filled tax number, an
    // existing file and a PIN from one of the two sources.
    if (meldung.isEmpty() && bibliothek) {
        const int rc = eric::bibliothek().pruefeSteuernummer(ED_EL_ElsterSteuNum->text());
        if (rc > 0) {
            meldung = QStringLiteral("Bei der Prüfung der Steuernummer ist folgender Fehler aufgetreten: ")
                      + EricErrorText(rc);
            falsch = ED_EL_NoSteuNum;
        } else {
            // A PIN typed on the screen takes precedence over the stored one, so a new PIN can be
            // tested before it is saved.
            QString pin = ED_EL_ZERT_PIN->text();
            if (pin.isEmpty())
                pin = TMyCryptAES::PasswoerterEntschluesseln(gespeichertePin);
            const int rcPin = eric::bibliothek().pruefeZertifikatPin(pfad, pin, 0);
            // The plain PIN is wiped before the result is looked at, so that both outcomes are
            // covered.
            crypto::wipe(pin);
            if (rcPin > 0) {
                meldung = QStringLiteral("Bei der Prüfung des Zertifikats und der dazugehörenden Pin ist folgender "
                                         "Fehler aufgetreten: ")
                          + EricErrorText(rcPin);
                falsch = ED_EL_ZERT_PIN;
            }
        }
    }
    // The empty branch keeps a message found above; without it the address tests would overwrite
    // the earlier failure.
    if (!meldung.isEmpty()) {
    } else if (!d::gefuellt(ED_EL_U_Bezeichnung) && !d::gefuellt(ED_EL_U_Nachname)) {
        meldung = QStringLiteral("Bei den Angaben zum Unternehmer sind die Felder \"Bezeichnung des Unternehmens\" und "
                                 "\"Nachname\" leer. \r\rMindestens eines der beiden Felder muss einen gültigen Eintrag "
                                 "haben.");
        falsch = ED_EL_U_Bezeichnung;
    } else if (!d::gefuellt(ED_EL_U_Strasse)) {
        meldung = QStringLiteral("Bei den Angaben zum Unternehmer ist das Feld \"Strasse\" leer. Bitte ergänzen Sie "
                                 "diese Angabe.");
        falsch = ED_EL_U_Strasse;
    } else if (!d::gefuellt(ED_EL_U_Plz)) {
        meldung = QStringLiteral("Bei den Angaben zum Unternehmer ist das Feld \"PLZ\" leer. Bitte ergänzen Sie diese "
                                 "Angabe.");
        falsch = ED_EL_U_Plz;
    } else if (!d::gefuellt(ED_EL_U_Ort)) {
        meldung = QStringLiteral("Bei den Angaben zum Unternehmer ist das Feld \"Ort\" leer. Bitte ergänzen Sie diese "
                                 "Angabe.");
        falsch = ED_EL_U_Ort;
    } else if (beraterOhneName && RB_EL_Ubermittel_B->isChecked()) {
        meldung = QStringLiteral("Der Punkt \"Daten werden vom Berater übermittelt\" ist ausgewählt und bei den Angaben "
                                 "zum Berater sind in den Feldern \"Bezeichnung des Beraters\" und \"Nachname\" keine "
                                 "Werte eingetragen.\r\rBitte wählen Sie entweder den Punkt \"Daten werden vom "
                                 "Unternehmer übermittelt\" oder ergänzen Sie die entsprechenden Angaben beim Berater.");
        falsch = ED_EL_B_Bezeichnung;
    } else if (beraterOhneName && (d::gefuellt(ED_EL_B_Vorname) || d::gefuellt(ED_EL_B_Strasse)
                                   || d::gefuellt(ED_EL_B_Telefon) || d::gefuellt(ED_EL_B_Email))) {
        // No field is set here, because this text is a hint and does not stop the check.
        meldung = QStringLiteral("Hinweis: Bei den Angaben zum Berater sind einige Felder ausgefüllt, obwohl die Felder "
                                 "\"Bezeichnung des Beraters\" und \"Nachname\" keine Werte enthalten.\r\rDie "
                                 "ausgefüllten Angaben zum Berater werden ignoriert, da die Felder \"Bezeichnung des "
                                 "Beraters\" oder \"Nachname\" leer sind (mindestens eines der beiden Felder muss eine "
                                 "Angabe enthalten).");
    }
    // The opening word decides: a text that begins with "Hinweis:" passes. Rewording the advisor
    // hint without that prefix would turn it into a failure.
    bestanden = meldung.isEmpty() || meldung.startsWith(QStringLiteral("Hinweis:"));
    if (feld)
        *feld = bestanden ? nullptr : falsch;
    // The field was set before bestanden can be lowered below, so a missing library alone points
    // to no field.
    nurBibliothek = false;
    if (bestanden && !bibliothek) {
        // What only the library can test is left open: no ELSTER run on these data.
        nurBibliothek = true;
        bestanden = false;
        // A hint found above is kept and the library's part is appended; with no hint, a sentence
        // about the remaining data leads. The message is therefore not empty here, and kOk does
        // not replace it.
        meldung = (meldung.isEmpty() ? QStringLiteral("Die übrigen hinterlegten Elster Basisstammdaten sind in Ordnung.")
                                     : meldung)
                  + QStringLiteral("\r\rHinweis: Die Elster Steuernummer und das Zertifikat mit seiner PIN können nur "
                                   "mit der ELSTER-Schnittstelle geprüft werden. ")
                  + m_grund;
    }
    return meldung;
}

bool TFrame_Buch_Elster_Stammdaten::ElsterSTammDatenPruefen(bool meldungZeigen, bool neuLaden)
{
    namespace d = elster_pruefung_detail;
    // The return value is not needed: BasisPruefung reads m_bibliothekDa and m_grund, which this
    // call refreshes.
    BibliothekPruefen();
    // With neuLaden the fields are loaded before the check; without it the entries are judged as
    // they stand on the screen, including unsaved ones.
    if (neuLaden) {
        ReadElsterStates();
        SelectStoredElsterChoices();
        LoadElsterFields();
    }
    bool bestanden = false;
    bool nurBibliothek = false;
    QWidget* feld = nullptr;
    QString meldung = BasisPruefung(bestanden, nurBibliothek, &feld);
    if (meldung.isEmpty())
        meldung = d::kOk;
    if (meldungZeigen)
        showMessageFor(feld, meldung);
    return bestanden;
}

// Needs no library. The first missing entry is reported, and success stays silent, unlike the
// base-data check.
bool TFrame_Buch_Elster_Stammdaten::ElsterEUERStammdatenPruefen(bool meldungZeigen)
{
    QString meldung;
    QWidget* feld = nullptr;
    // One character is enough here, whereas the base-data check asks for two.
    if (Edit_Art_Betrieb->text().isEmpty()) {
        meldung = QStringLiteral("Bitte geben Sie im Feld \"Art des Betriebs\" eine gültige Eingabe ein.");
        feld = Edit_Art_Betrieb;
    } else if (CB_Rechtsform->currentIndex() < 0) {
        meldung = QStringLiteral("Bitte hinterlegen Sie im Feld \"Rechtsform des Betriebs\" einen gültigen Wert.");
        feld = CB_Rechtsform;
    } else if (CB_Einkunftsart->currentIndex() < 0) {
        meldung = QStringLiteral("Bitte hinterlegen Sie im Feld \"Einkunftsart\" einen gültigen Wert.");
        feld = CB_Einkunftsart;
    } else if (CB_Betriebsinhaber->currentIndex() < 0) {
        meldung = QStringLiteral("Bitte hinterlegen Sie im Feld \"Betriebsinhaber\" einen gültigen Wert.");
        feld = CB_Betriebsinhaber;
    }
    if (meldung.isEmpty())
        return true;
    if (meldungZeigen)
        showMessageFor(feld, QStringLiteral("Bei der Prüfung der Elster EÜR Daten ist folgender Fehler aufgetreten: "
                                            "\r\r")
                                 + meldung);
    return false;
}

void TFrame_Buch_Elster_Stammdaten::CB_STamm_CheckClick()
{
    ElsterSTammDatenPruefen(true, false);
}

void TFrame_Buch_Elster_Stammdaten::CB_EUER_PruefenClick()
{
    namespace d = elster_pruefung_detail;
    BibliothekPruefen();
    bool bestanden = false;
    bool nurBibliothek = false;
    QWidget* feld = nullptr;
    const QString meldung = BasisPruefung(bestanden, nurBibliothek, &feld);
    // This message comes first; the EÜR check may follow with a second one.
    showMessageFor(feld, meldung.isEmpty() ? d::kOk : meldung);
    // The EÜR facts are checked too when only the library's tests were left open.
    if (bestanden || nurBibliothek)
        ElsterEUERStammdatenPruefen(true);
}
