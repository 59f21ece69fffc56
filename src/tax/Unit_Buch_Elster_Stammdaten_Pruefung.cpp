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
    return e->text().size() > 1;
}

bool gewaehlt(const QComboBox* c)
{
    return c->currentIndex() >= 0 && !c->currentText().trimmed().isEmpty();
}

const QString kOk = QStringLiteral("Die hinterlegten Elster Basisstammdaten sind in Ordnung.");

} // namespace elster_pruefung_detail

QString TFrame_Buch_Elster_Stammdaten::CheckTaxNumberInput()
{
    namespace d = elster_pruefung_detail;
    QString meldung;
    if (ED_EL_NoSteuNum->text().size() <= 2)
        meldung = QStringLiteral("Die hinterlegte Steuernummer ist falsch. Bitte korrigieren Sie Ihre Eingabe im Feld "
                                 "\"Steuernummer (normale)\".");
    if (!d::gewaehlt(CB_EL_STAMM_BuLand))
        meldung = QStringLiteral("Bitte wählen Sie ein Bundesland aus.)");
    if (!d::gewaehlt(CB_EL_STAMM_Finanzamt))
        meldung = QStringLiteral("Bitte wählen Sie den Namen Ihres Finanzamts aus.");
    return meldung;
}

void TFrame_Buch_Elster_Stammdaten::BT_Steuernummer_ErstellenClick()
{
    const QString meldung = CheckTaxNumberInput();
    if (!meldung.isEmpty()) {
        showMessage(meldung);
        return;
    }
    if (!BibliothekPruefen()) {
        showMessage(QStringLiteral("Hinweis: Die Elster Steuernummer wird von der ELSTER-Schnittstelle gebildet. ")
                    + m_grund
                    + QStringLiteral("\r\rBitte tragen Sie die Elster Steuernummer selbst ein, wenn Sie sie kennen."));
        return;
    }
    eric::EricBibliothek& lib = eric::bibliothek();
    const eric::Puffer puffer = lib.rueckgabepufferErzeugen();
    const int rc = lib.makeElsterStnr(ED_EL_NoSteuNum->text(), CB_EL_STAMM_BuLand->currentText().left(2),
                                      CB_EL_STAMM_Finanzamt->currentText().left(4), puffer);
    if (rc == 610001034 || rc == 610001035 || rc == 610001036) {
        showMessage(QStringLiteral("Die eingegebene Steuernummer (Feld Steuernummer (normale)) ist nicht korrekt.\r\r"
                                   "Bitte geben Sie die Steuernummer genau so ein, wie diese auf Ihren Steuerbescheiden "
                                   "angegeben ist (inkl. eventueller Trennzeichen und Leerzeichen)."));
        ED_EL_ElsterSteuNum->clear();
    } else {
        ED_EL_ElsterSteuNum->setText(ReadEricBuffer(puffer));
    }
    lib.rueckgabepufferFreigeben(puffer);
}

QString TFrame_Buch_Elster_Stammdaten::BasisPruefung(bool& bestanden, bool& nurBibliothek)
{
    namespace d = elster_pruefung_detail;
    const bool bibliothek = m_bibliothekDa;
    const QString pfad = ED_EL_ZERT_PFAD->text();
    const QString gespeichertePin =
        Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QStringLiteral("EL_ZERT_PIN"));
    const bool beraterOhneName = !d::gefuellt(ED_EL_B_Bezeichnung) && !d::gefuellt(ED_EL_B_Nachname);
    QString meldung;
    if (!d::gewaehlt(CB_EL_STAMM_BuLand))
        meldung = QStringLiteral("Bitte hinterlegen Sie im Feld \"Bundesland\" eine gültige Eingabe.");
    else if (!d::gewaehlt(CB_EL_STAMM_Finanzamt))
        meldung = QStringLiteral("Bitte hinterlegen Sie im Feld \"Name des Finanzamts\" eine gültige Eingabe.");
    else if (!d::gefuellt(ED_EL_ZERT_PFAD) || !QFileInfo(pfad).isFile())
        meldung = QStringLiteral("Bitte wählen Sie im Feld \"Zertifikatsdatei\" eine gültige Datei aus.");
    else if (ED_EL_ZERT_PIN->text().isEmpty() && gespeichertePin.isEmpty())
        meldung = QStringLiteral("Bitte hinterlegen Sie im Feld \"PIN für Zertifikat\" eine gültige Eingabe.");
    else if (!d::gefuellt(ED_EL_ElsterSteuNum))
        meldung = QStringLiteral("Das Feld \"Elster Steuernummer\" enthält keine gültige Angabe.\r\rGehen Sie bitte wie "
                                 "folgt vor: Hinterlegen Sie im Feld \"Steuernummer (normal)\" die Steuernummer, die Sie "
                                 "auf Ihren Bescheiden des Finanzamts finden und klicken dann auf dem Button "
                                 "\"Erstellen\", um die \"Elster Steuernummer\" zu generieren.");
    if (meldung.isEmpty() && bibliothek) {
        const int rc = eric::bibliothek().pruefeSteuernummer(ED_EL_ElsterSteuNum->text());
        if (rc > 0) {
            meldung = QStringLiteral("Bei der Prüfung der Steuernummer ist folgender Fehler aufgetreten: ")
                      + EricErrorText(rc);
        } else {
            QString pin = ED_EL_ZERT_PIN->text();
            if (pin.isEmpty())
                pin = TMyCryptAES::PasswoerterEntschluesseln(gespeichertePin);
            const int rcPin = eric::bibliothek().pruefeZertifikatPin(pfad, pin, 0);
            crypto::wipe(pin);
            if (rcPin > 0)
                meldung = QStringLiteral("Bei der Prüfung des Zertifikats und der dazugehörenden Pin ist folgender "
                                         "Fehler aufgetreten: ")
                          + EricErrorText(rcPin);
        }
    }
    if (!meldung.isEmpty()) {
    } else if (!d::gefuellt(ED_EL_U_Bezeichnung) && !d::gefuellt(ED_EL_U_Nachname)) {
        meldung = QStringLiteral("Bei den Angaben zum Unternehmer sind die Felder \"Bezeichnung des Unternehmens\" und "
                                 "\"Nachname\" leer. \r\rMindestens eines der beiden Felder muss einen gültigen Eintrag "
                                 "haben.");
    } else if (!d::gefuellt(ED_EL_U_Strasse)) {
        meldung = QStringLiteral("Bei den Angaben zum Unternehmer ist das Feld \"Strasse\" leer. Bitte ergänzen Sie "
                                 "diese Angabe.");
    } else if (!d::gefuellt(ED_EL_U_Plz)) {
        meldung = QStringLiteral("Bei den Angaben zum Unternehmer ist das Feld \"PLZ\" leer. Bitte ergänzen Sie diese "
                                 "Angabe.");
    } else if (!d::gefuellt(ED_EL_U_Ort)) {
        meldung = QStringLiteral("Bei den Angaben zum Unternehmer ist das Feld \"Ort\" leer. Bitte ergänzen Sie diese "
                                 "Angabe.");
    } else if (beraterOhneName && RB_EL_Ubermittel_B->isChecked()) {
        meldung = QStringLiteral("Der Punkt \"Daten werden vom Berater übermittelt\" ist ausgewählt und bei den Angaben "
                                 "zum Berater sind in den Feldern \"Bezeichnung des Beraters\" und \"Nachname\" keine "
                                 "Werte eingetragen.\r\rBitte wählen Sie entweder den Punkt \"Daten werden vom "
                                 "Unternehmer übermittelt\" oder ergänzen Sie die entsprechenden Angaben beim Berater.");
    } else if (beraterOhneName && (d::gefuellt(ED_EL_B_Vorname) || d::gefuellt(ED_EL_B_Strasse)
                                   || d::gefuellt(ED_EL_B_Telefon) || d::gefuellt(ED_EL_B_Email))) {
        meldung = QStringLiteral("Hinweis: Bei den Angaben zum Berater sind einige Felder ausgefüllt, obwohl die Felder "
                                 "\"Bezeichnung des Beraters\" und \"Nachname\" keine Werte enthalten.\r\rDie "
                                 "ausgefüllten Angaben zum Berater werden ignoriert, da die Felder \"Bezeichnung des "
                                 "Beraters\" oder \"Nachname\" leer sind (mindestens eines der beiden Felder muss eine "
                                 "Angabe enthalten).");
    }
    bestanden = meldung.isEmpty() || meldung.startsWith(QStringLiteral("Hinweis:"));
    nurBibliothek = false;
    if (bestanden && !bibliothek) {
        // What only the library can test is left open: no ELSTER run on these data.
        nurBibliothek = true;
        bestanden = false;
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
    BibliothekPruefen();
    if (neuLaden) {
        ReadElsterStates();
        SelectStoredElsterChoices();
        LoadElsterFields();
    }
    bool bestanden = false;
    bool nurBibliothek = false;
    QString meldung = BasisPruefung(bestanden, nurBibliothek);
    if (meldung.isEmpty())
        meldung = d::kOk;
    if (meldungZeigen)
        showMessage(meldung);
    return bestanden;
}

bool TFrame_Buch_Elster_Stammdaten::ElsterEUERStammdatenPruefen(bool meldungZeigen)
{
    QString meldung;
    if (Edit_Art_Betrieb->text().isEmpty())
        meldung = QStringLiteral("Bitte geben Sie im Feld \"Art des Betriebs\" eine gültige Eingabe ein.");
    else if (CB_Rechtsform->currentIndex() < 0)
        meldung = QStringLiteral("Bitte hinterlegen Sie im Feld \"Rechtsform des Betriebs\" einen gültigen Wert.");
    else if (CB_Einkunftsart->currentIndex() < 0)
        meldung = QStringLiteral("Bitte hinterlegen Sie im Feld \"Einkunftsart\" einen gültigen Wert.");
    else if (CB_Betriebsinhaber->currentIndex() < 0)
        meldung = QStringLiteral("Bitte hinterlegen Sie im Feld \"Betriebsinhaber\" einen gültigen Wert.");
    if (meldung.isEmpty())
        return true;
    if (meldungZeigen)
        showMessage(QStringLiteral("Bei der Prüfung der Elster EÜR Daten ist folgender Fehler aufgetreten: \r\r") + meldung);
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
    const QString meldung = BasisPruefung(bestanden, nurBibliothek);
    showMessage(meldung.isEmpty() ? d::kOk : meldung);
    // The EÜR facts are checked too when only the library's tests were left open.
    if (bestanden || nurBibliothek)
        ElsterEUERStammdatenPruefen(true);
}
