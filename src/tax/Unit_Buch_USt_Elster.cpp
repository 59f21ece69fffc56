// The ELSTER check and transmission of the VAT advance return and of the
// special prepayment: master data, form, file, the driver, and the protocol
// the user keeps.

#include "tax/Unit_Buch_USt.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Seams.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Elster_Eric.h"
#include "tax/Unit_Elster_UStVA.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace buch_ust_elster_detail {

// The protocol name proposed for a mode: the end of the VAT period and today.
QString protokollName(int modus, const QDate& bis, const QDate& heute)
{
    // modus must lie between 1 and 4, because modus - 1 indexes this table directly; the entries
    // follow the mode order, check before send, return before prepayment. With mode 2, a period
    // ending in March 2024 and 10 April 2024 as today, the name becomes
    // "USt_VA_03_2024_vom_10_04_2024.pdf".
    static const char* const anfaenge[] = {"Pruefung_USt_VA_", "USt_VA_", "Pruefung_USt_SonderVZ_", "USt_SonderVZ_"};
    return QString::fromLatin1(anfaenge[modus - 1]) + bis.toString(QStringLiteral("MM_yyyy")) + QStringLiteral("_vom_")
           + heute.toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral(".pdf");
}

} // namespace buch_ust_elster_detail

QString TFrame_Buch_USt::ProtokollVorschlag(int modus) const
{
    // Depends on the shared period end, so UStZeitraumSetzen has to run before it, as RunUStElster
    // does.
    return buch_ust_elster_detail::protokollName(modus, UStBisDatum, currentDate());
}

void TFrame_Buch_USt::CB_UST_Voranmeld_SendenClick(QObject*)
{
    RunUStElster(2);
}

void TFrame_Buch_USt::CB_SondervorauszSendenClick(QObject*)
{
    RunUStElster(4);
}

// The stages run in a fixed order: master data, template, form, write rights, XML, transmission,
// protocol. A failing stage returns at once, so nothing after it happens. The form has to come
// before the XML because building it also rebuilds the VAT table and leaves the key-figure rows
// open for reading.
void TFrame_Buch_USt::RunUStElster(int modus)
{
    namespace d = buch_ust_elster_detail;
    TForm_DataCon& dc = *Form_DataCon;
    const bool vorauszahlung = modus == 3 || modus == 4;

    if (!Frame_Buch_Elster_Stammdaten || !Frame_Buch_Elster_Stammdaten->ElsterSTammDatenPruefen(false, true)) {
        showMessage(QStringLiteral("In Ihren Elster Stammdaten befinden sich Fehler.\r\r"
                                   "Bitte rufen Sie die Elster Stammdaten auf und klicken Sie dort auf den Button "
                                   "\"Daten prüfen (Ust. Voranm.)\" um eine Fehlerprüfung zu starten."));
        return;
    }
    Beschaeftigt beschaeftigt;
    UStZeitraumSetzen();
    const QString jahr = vorauszahlung ? ComboBox_Jahr_Sondervorausz->currentText()
                                       : UStBisDatum.toString(QStringLiteral("yyyy"));
    const QString vorlage = Datenpfad + QStringLiteral("Reports") + PfadTrenner
                            + (vorauszahlung ? QStringLiteral("Buch_UST_Vorauszahlung_")
                                             : QStringLiteral("Buch_UST_Voranmeldung_"))
                            + jahr + QStringLiteral(".fr3");
    // Tested here although the form methods test it too: those return nothing, so after their own
    // early return this run could not tell that no form was built.
    const bool vorlageDa = QFileInfo::exists(vorlage);
    if (!vorlageDa) {
        beschaeftigt.beenden();
        showMessage(QStringLiteral("Das Formular für das ausgewählte Jahr steht noch nicht zur Verfügung."));
    }
    if (!vorlageDa)
        return;
    if (!vorauszahlung) {
        // The form is built before the yearly choice is refused, so the user still sees the year's
        // figures and only the ELSTER part stops.
        CB_UST_Voranmeld_AktualisierenClick(nullptr);
        if (RB_Jaehrlich->isChecked()) {
            beschaeftigt.beenden();
            showMessage(QStringLiteral("Sie haben als Zeitraum \"Jährlich\" ausgewählt. Für diesen Zeitraum kann keine "
                                       "ELSTER Übertragung stattfinden.\r\r"
                                       "Elster Überprüfungen können nur für die Zeiträume \"Quartal\" oder "
                                       "\"Monatlich\" durchgeführt werden."));
            return;
        }
    } else {
        CB_SondervorauszAktualisierenClick(nullptr);
    }
    if (!SchreibrechtePruefen()) {
        beschaeftigt.beenden();
        showMessage(QStringLiteral("Die Funktion kann nicht durchgeführt werden, da Sie über keine Schreibrechte im "
                                   "Programm verfügen."));
        return;
    }
    const int berichtigt =
        (vorauszahlung ? CeckB_Berichtigte_Sondervorausz : CeckB_Berichtigte_Voranmeldung)->isChecked() ? 1 : 0;
    // The amount of key figure 38 is the one eleventh of the panel.
    if (vorauszahlung)
        Kz38Text = Edit1_11_Betrag->text();
    // Filled for the return only, from the rows the form build left open in Qu_Help; anything that
    // reuses that dataset in between would change what is sent. For a prepayment the list stays
    // empty, as its amount travels in Kz38Text.
    QList<UStKennzahlZeile> zeilen;
    if (!vorauszahlung)
        zeilen = UStKennzahlZeilenLesen(dc.Qu_Help);
    // The start of the VAT period picks the writer: a period starting in December 2020 takes the
    // V11 one, a period starting in January 2021 the other.
    if (UStVonDatum < QDate::fromString(QStringLiteral("01.01.2021"), QStringLiteral("dd.MM.yyyy")))
        WriteUStVAXmlV11(modus, berichtigt, zeilen);
    else
        WriteUStVAXml(modus, berichtigt, zeilen);
    // On false the send button is not enabled, no prepayment is stored and no protocol is offered.
    if (!ProcessElsterCase(modus))
        return;
    // Only a prepayment the tax office received becomes the stored one, and
    // its booking is made anew.
    if (modus == 4 && GroupBoxLetzteMeldung->isVisibleTo(this)) {
        Edit_LetzteMeldung->setText(Edit1_11_Betrag->text());
        LetzteMeldungSpeichern();
    }
    beschaeftigt.beenden();
    // A successful check is what enables the matching send button; SendenSperren is the
    // counterpart when an input changes.
    if (modus == 1 || modus == 3)
        (modus == 1 ? CB_UST_Voranmeld_Senden : CB_SondervorauszSenden)->setEnabled(true);
    ElsterProtokollSpeichern(SaveDialog, modus, modus == 1 || modus == 3, ProtokollVorschlag(modus));
}
