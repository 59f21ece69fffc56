// Writes pictures of the journals screen (income statement in chart modes 4
// and 5), the bank paste panel after a paste and the column editor, and PDF
// files of a financial journal, the ledger balances and the area results.
// Run with the folder for the pictures as KVR_ANSICHT_ORDNER; without it
// nothing is written.

#include "AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Bank.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "platform/report/ReportExport.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_Drucken_1.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"

#include <QApplication>
#include <QDir>

namespace {

class AuswertungAnsicht : public AuswertungTest {
protected:
    void bild(const QString& name)
    {
        QApplication::processEvents();
        Form_Master->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
    }
    void pdf(const QString& name)
    {
        ReportExport::toPdf(*Frame_Sys_Drucken_1->frxReport_Main.prepared(), ordner + u'/' + name + QStringLiteral(".pdf"));
    }
    void buchungen()
    {
        const struct {
            const char* datum;
            double betrag;
            int gegen;
            int schluessel;
            double mwst;
            std::array<double, 4> prozent;
            const char* text;
        } zeilen[] = {
            {"2024-01-15", 1200, 200, -1, 0, {100, 0, 0, 0}, "Mitgliedsbeiträge Januar"},
            {"2024-02-03", 595, 500, 53, 95, {0, 0, 0, 100}, "Sommerfest Getränke"},
            {"2024-02-20", -238, 600, 58, -38, {0, 0, 0, 100}, "Einkauf Getränke"},
            {"2024-03-11", -150, 200, -1, 0, {50, 0, 50, 0}, "Übungsleiter März"},
            {"2024-04-30", 850, 200, -1, 0, {100, 0, 0, 0}, "Spenden April"},
            {"2024-05-18", -89.9, 600, 58, -14.35, {0, 0, 0, 100}, "Reinigung Vereinsheim"},
        };
        int n = 0;
        for (const auto& z : zeilen)
            schreiben({.zaehler = ++n, .datum = QString::fromLatin1(z.datum), .betrag = z.betrag, .gegen = z.gegen,
                       .schluessel = z.schluessel, .mwst = z.mwst, .prozent = z.prozent, .haken = {0, 0, 0, 1},
                       .beleg = n, .bemerkung = QString::fromUtf8(z.text)});
    }
    QString ordner;
};

TEST_F(AuswertungAnsicht, Bilder)
{
    ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    if (ordner.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(ordner);
    Form_Master->resize(1280, 800);
    Form_Master->show();

    for (const int art : {10, 40}) {
        neuStarten();
        Plan p;
        p.vereinsart = art;
        periodeMitPlan(p);
        journalVorlagenAuslegen();
        buchungen();
        Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
        Form_DataCon->CallSubroutine(1102);
        bild(QStringLiteral("journale_euer_modus_%1").arg(AnzahlVerBereiche));
        if (art == 10) {
            Frame_Buch_Journale->SB_FinanzKtoJournalClick(nullptr);
            Frame_Buch_Journale->RadioButtonMitDetail->setChecked(true);
            Frame_Buch_Journale->CornerButtonAlleKonten_journalClick(Frame_Buch_Journale->CornerButtonAlleKonten_journal);
            bild(QStringLiteral("journale_finanzjournal"));
            pdf(QStringLiteral("finanzjournal"));
            Frame_Buch_Journale->SB_Sach_SaldenClick(nullptr);
            pdf(QStringLiteral("sachkonten_salden"));
            Frame_Buch_Journale->SpeedButtonGuVClick(nullptr);
            pdf(QStringLiteral("bereichsergebnisse"));
            Frame_Buch_Journale->SB_EUER2Click(nullptr);
            pdf(QStringLiteral("euer2"));

            AktFinanzkontoID = konto(100);
            TFrame_Buch_Bank& bank = *Frame_Buch_Bank;
            bank.Bildschirmbereiten_Start();
            bank.CB_CSV_DateiClick(nullptr);
            bank.TextEinfuegen(QStringLiteral(
                "x\t01.06.2024\tx\tStadtwerke Musterstadt\tx\tx\tx\tx\tAbschlag Strom Juni\tx\tx\t-45,10\tS\r\n"
                "x\t03.06.2024\tx\tAnna Müller\tx\tx\tx\tx\tMitgliedsbeitrag 2024\tx\tx\t60,00\tH\r\n"
                "x\t05.06.2024\tx\tGetränke Schulz\tx\tx\tx\tx\tRechnung 2024-117\tx\tx\t238,00\tS\r\n"));
            bild(QStringLiteral("bank_einfuegen"));
            bank.CB_SpaltenClick(nullptr);
            bild(QStringLiteral("bank_spalten"));
            RechteckSignalSenden(nullptr, 0.5);
            RechteckSignalSenden(bank.Rect_Bank_Import_start, 0.5);
            bild(QStringLiteral("bank_start"));
            RechteckSignalSenden(nullptr, 0.5);
            bank.CB_VolksbankClick(nullptr);
            bank.TextEinfuegen(QStringLiteral(
                "x\t01.06.2024\tx\tStadtwerke Musterstadt\tx\tx\tx\tx\tAbschlag Strom Juni\tx\tx\t-45,10\tS\r\n"
                "x\t03.06.2024\tx\tAnna Müller\tx\tx\tx\tx\tMitgliedsbeitrag 2024\tx\tx\t60,00\tH\r\n"));
            bank.CB_CSV_UebernehmenClick(nullptr);
            RechteckSignalSenden(nullptr, 0.5);
            bank.Bildschirmbereiten_Bank_Loeschen();
            RechteckSignalSenden(bank.Rect_Bank_loesch, 0.5);
            bild(QStringLiteral("bank_loeschen"));
            RechteckSignalSenden(nullptr, 0.5);
            Form_DataCon->FDConnection.exec(QStringLiteral("delete from bankdaten"));

            // one booking whose VAT went to key figures, for the report's third page
            schreiben({.zaehler = 20, .datum = QStringLiteral("2024-06-10"), .betrag = -50, .gegen = 600,
                       .schluessel = 880, .beleg = 20, .bemerkung = QStringLiteral("Vorsteuer direkt")});
            Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
            Form_DataCon->CallSubroutine(1102);
            Frame_Buch_Journale->SB_Datev_1Click(nullptr);
            Frame_Buch_Journale->Edit_Berater->setText(QStringLiteral("55003"));
            Frame_Buch_Journale->Edit_Mandant->setText(QStringLiteral("63021"));
            env->dialogs().answers.push_back(ordner + QStringLiteral("/datev.csv"));
            Frame_Buch_Journale->CB_DATEV_BuchungenClick(nullptr);
            bild(QStringLiteral("journale_datev"));
            pdf(QStringLiteral("datev_bericht"));
            Frame_Buch_Journale->SB_ExportClick(nullptr);
            bild(QStringLiteral("journale_export"));

            for (const auto& [k, w] : {std::pair{"EL_STAMM_BuLand", "28 Baden-Württemberg"},
                                       {"EL_STAMM_Finanzamt", "2804 Bühl"}, {"EL_NoSteuNum", "36/081/50815"},
                                       {"EL_U_Bezeichnung", "Turnverein Musterstadt e.V."},
                                       {"EL_U_Strasse", "Hauptstr."}, {"EL_U_Hausnr", "12"}, {"EL_U_Plz", "77815"},
                                       {"EL_U_Ort", "Bühl"}, {"EL_Daltenlieferent", "U"}})
                Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(k), QString(),
                                                         QString::fromUtf8(w));
            Frame_Buch_Elster_Stammdaten->Bildschirmbereiten_ElsterStamm();
            bild(QStringLiteral("elster_stammdaten"));
            RechteckSignalSenden(nullptr, 0.5);
        }
    }
}

} // namespace
