// Writes PDF files of the tax forms and pictures of the tax screens for a
// person to look at. Run with the folder as KVR_ANSICHT_ORDNER; without it
// nothing is written.

#include "../evaluation/AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/report/ReportExport.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_Drucken_1.h"
#include "tax/Unit_Buch_EUER.h"
#include "tax/Unit_Buch_USt.h"

#include <QApplication>
#include <QDir>

namespace {

class SteuerAnsicht : public AuswertungTest {
protected:
    void bild(const QString& name)
    {
        QApplication::processEvents();
        Form_Master->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
    }
    void pdf(const QString& name)
    {
        ReportExport::toPdf(*Frame_Sys_Drucken_1->frxReport_Main.prepared(),
                            ordner + u'/' + name + QStringLiteral(".pdf"));
    }
    void einstellung(const char* schluessel, const char* wert)
    {
        Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(schluessel), QString(),
                                                 QString::fromUtf8(wert));
    }
    QString ordner;
};

TEST_F(SteuerAnsicht, Bilder)
{
    ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    if (ordner.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(ordner);
    Form_Master->resize(1280, 800);
    Form_Master->show();
    periodeMitPlan();
    journalVorlagenAuslegen();
    einstellung("EL_NoSteuNum", "22/123/45678");
    einstellung("EL_STAMM_Finanzamt", "2722Finanzamt Musterstadt\nPostfach 10 20 30\n12345 Musterstadt");
    einstellung("EL_U_Bezeichnung", "TSV Musterdorf 1904 e.V.");
    einstellung("EL_U_Vorname", "Erika");
    einstellung("EL_U_Nachname", "Muster");
    einstellung("EL_U_Strasse", "Sportplatzweg");
    einstellung("EL_U_Hausnr", "7");
    einstellung("EL_U_Plz", "12345");
    einstellung("EL_U_Ort", "Musterdorf");
    const struct {
        const char* datum;
        double betrag;
        int gegen;
        int schluessel;
        double mwst;
        const char* text;
    } zeilen[] = {
        {"2024-01-15", 1190, 500, 53, 190, "Sommerfest Eintritt"},
        {"2024-02-03", 595, 500, 53, 95, "Getränkeverkauf"},
        {"2024-02-20", -238, 600, 58, -38, "Einkauf Getränke"},
        {"2024-03-11", 107, 500, 52, 7, "Speisen"},
        {"2024-05-18", -89.9, 600, 58, -14.35, "Reinigung Vereinsheim"},
    };
    int n = 0;
    for (const auto& z : zeilen)
        schreiben({.zaehler = ++n, .datum = QString::fromLatin1(z.datum), .betrag = z.betrag, .gegen = z.gegen,
                   .schluessel = z.schluessel, .mwst = z.mwst, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1},
                   .beleg = n, .bemerkung = QString::fromUtf8(z.text)});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();

    Form_DataCon->CallSubroutine(1103);
    bild(QStringLiteral("ust_voranmeldung_jahr"));
    Frame_Buch_USt->RB_Quartal->setChecked(true);
    Frame_Buch_USt->CB_Quartal->setCurrentIndex(0);
    Frame_Buch_USt->CB_UST_Voranmeld_AktualisierenClick(nullptr);
    pdf(QStringLiteral("ust_voranmeldung_2024_q1"));
    Frame_Buch_USt->CB_Jahr->setItemText(0, QStringLiteral("2020"));
    Frame_Buch_USt->CB_UST_Voranmeld_AktualisierenClick(nullptr);
    pdf(QStringLiteral("ust_voranmeldung_2020_q1"));
    Frame_Buch_USt->EditUStBetrag->setText(QStringLiteral("13200"));
    Frame_Buch_USt->EditUStBetragExit(nullptr);
    Frame_Buch_USt->SB_SondervorauszClick(nullptr);
    bild(QStringLiteral("ust_sondervorauszahlung"));
    pdf(QStringLiteral("ust_sondervorauszahlung_2024"));

    if (Frame_Buch_EUER) {
        Form_DataCon->CallSubroutine(1104);
        bild(QStringLiteral("euer_salden"));
    }
}

} // namespace
