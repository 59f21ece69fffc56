// Writes pictures of the journals screen (income statement in chart modes 4
// and 5, area results in chart mode 5, the smallest window), the bank paste
// panel after a paste and the column editor, and PDF files of a financial
// journal, the ledger balances and the area results (chart modes 4 and 5).
// Run with the folder for the pictures as KVR_ANSICHT_ORDNER; without it
// nothing is written.

#include "AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Bank.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "platform/report/ReportExport.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"

#include <QApplication>
#include <QDir>

namespace {

// Holds the output folder and the movements for the pictures. The test must set ordner before the
// first picture or PDF, as both helpers build their paths from it.
class AuswertungAnsicht : public AuswertungTest {
protected:
    void bild(const QString& name)
    {
        // Pending paint and layout events have to run first, or the grab could show the window as
        // it was before the last click.
        QApplication::processEvents();
        Form_Master->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
    }
    void pdf(const QString& name)
    {
        // Exports whatever report the shared print frame prepared last, so each call has to follow
        // the click that builds its report, before another click replaces it.
        ReportExport::toPdf(*Frame_Sys_Drucken_1->frxReport_Main.prepared(), ordner + u'/' + name + QStringLiteral(".pdf"));
    }
    // The same six movements in either chart: area shares in chart mode 4,
    // area codes (1 I, 2 V, 3 Z, 4 W, 9 S) and the chart's own accounts and
    // VAT keys in chart mode 5.
    void buchungen(bool modus5)
    {
        // Each row carries both variants side by side, and modus5 picks one when the booking is
        // written. The amounts are gross with the VAT inside: 595 is 500 net plus 95 VAT at 19
        // percent, and -238 is -200 plus -38.
        const struct {
            const char* datum;
            double betrag;
            int gegen, gegen5;
            int schluessel, schluessel5;
            double mwst;
            std::array<double, 4> prozent;
            int code;
            const char* text;
        } zeilen[] = {
            {"2024-01-15", 1200, 200, 40000, -1, -1, 0, {100, 0, 0, 0}, 1, "Mitgliedsbeiträge Januar"},
            {"2024-02-03", 595, 500, 42000, 53, 3, 95, {0, 0, 0, 100}, 4, "Sommerfest Getränke"},
            {"2024-02-20", -238, 600, 50080, 58, 9, -38, {0, 0, 0, 100}, 4, "Einkauf Getränke"},
            {"2024-03-11", -150, 200, 60040, -1, -1, 0, {50, 0, 50, 0}, 3, "Übungsleiter März"},
            {"2024-04-30", 850, 200, 40500, -1, -1, 0, {100, 0, 0, 0}, 1, "Spenden April"},
            {"2024-05-18", -89.9, 600, 63200, 58, 9, -14.35, {0, 0, 0, 100}, 9, "Reinigung Vereinsheim"},
        };
        int n = 0;
        // The running number serves as counter and as receipt number, so the six bookings take 1
        // to 6 and a later booking needs a higher counter. In chart mode 5 the first share holds
        // the area code instead of a percentage: code 4 gives {4, 0, 0, 0}, where mode 4 stores
        // {0, 0, 0, 100}.
        for (const auto& z : zeilen)
            schreiben({.zaehler = ++n, .datum = QString::fromLatin1(z.datum), .betrag = z.betrag,
                       .fin = modus5 ? 16000 : 100, .gegen = modus5 ? z.gegen5 : z.gegen,
                       .schluessel = modus5 ? z.schluessel5 : z.schluessel, .mwst = z.mwst,
                       .prozent = modus5 ? std::array<double, 4>{double(z.code), 0, 0, 0} : z.prozent,
                       .haken = {0, 0, 0, 1}, .beleg = n, .bemerkung = QString::fromUtf8(z.text)});
    }
    QString ordner;
};

TEST_F(AuswertungAnsicht, Bilder)
{
    ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    // The test is skipped before anything is shown or written, so a normal run of the suite is not
    // affected.
    if (ordner.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(ordner);
    Form_Master->resize(1280, 800);
    Form_Master->show();

    // One pass for each chart mode. Each starts with neuStarten and a period of its own, so the
    // bookings of the first pass do not mix with those of the second.
    for (const int art : {10, 40}) {
        neuStarten();
        Form_Master->resize(1280, 800);
        Form_Master->show();
        Plan p;
        p.vereinsart = art;
        if (art == 40)
            p.finanzkonto = 16000;
        periodeMitPlan(p);
        journalVorlagenAuslegen();
        // The mode is read from the program after periodeMitPlan has run, not taken from art, so
        // the movements fit the chart that is in force. The first picture's name uses the same
        // value.
        buchungen(AnzahlVerBereiche == 5);
        // The statistics are prepared after the bookings are stored and before the journals are
        // opened; bookings written later need another run, as further down.
        Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
        Form_DataCon->CallSubroutine(1102);
        bild(QStringLiteral("journale_euer_modus_%1").arg(AnzahlVerBereiche));
        if (art == 40) {
            Frame_Buch_Journale->SpeedButtonGuVClick(nullptr);
            bild(QStringLiteral("journale_bereiche_modus_5"));
            pdf(QStringLiteral("bereichsergebnisse_modus_5"));
            Frame_Buch_Journale->SB_EUER2Click(nullptr);
            pdf(QStringLiteral("euer2_modus_5"));
            // the smallest window the program allows
            Form_Master->resize(Form_Master->minimumSize());
            bild(QStringLiteral("journale_mindestgroesse"));
            // Back to the common size, so that the small window stays limited to the one picture.
            Form_Master->resize(1280, 800);
        }
        if (art == 10) {
            Frame_Buch_Journale->SB_FinanzKtoJournalClick(nullptr);
            // The detail option has to be set before the click that builds the journal, since the
            // PDF below takes the report as that click left it.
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

            // The bank panel works on this program-wide account, so it is set before the panel is
            // prepared.
            AktFinanzkontoID = konto(100);
            TFrame_Buch_Bank& bank = *Frame_Buch_Bank;
            bank.Bildschirmbereiten_Start();
            bank.CB_CSV_DateiClick(nullptr);
            // Each line has thirteen cells, as many as the cooperative bank layout has columns;
            // the x cells land in its placeholders. The S in the last cell marks a debit, so
            // 238,00 with S would be taken over as -238, while -45,10 keeps its sign.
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
            // Stores the cooperative bank profile for the account, which the next paste is laid
            // out by. That paste is then taken over, so that the panel for deleting has bank lines
            // to show.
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
            // Removes the lines taken over above, so the steps that follow start without bank
            // lines.
            Form_DataCon->FDConnection.exec(QStringLiteral("delete from bankdaten"));

            // one booking whose VAT went to key figures, for the report's third page
            schreiben({.zaehler = 20, .datum = QStringLiteral("2024-06-10"), .betrag = -50, .gegen = 600,
                       .schluessel = 880, .beleg = 20, .bemerkung = QStringLiteral("Vorsteuer direkt")});
            // The booking with counter 20 came after the first run, so the statistics are prepared
            // again before the DATEV report is built.
            Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
            Form_DataCon->CallSubroutine(1102);
            Frame_Buch_Journale->SB_Datev_1Click(nullptr);
            Frame_Buch_Journale->Edit_Berater->setText(QStringLiteral("55003"));
            Frame_Buch_Journale->Edit_Mandant->setText(QStringLiteral("63021"));
            // The answer for the file dialog must be waiting before the click, because nobody is
            // there to choose a file.
            env->dialogs().answers.push_back(ordner + QStringLiteral("/datev.csv"));
            Frame_Buch_Journale->CB_DATEV_BuchungenClick(nullptr);
            bild(QStringLiteral("journale_datev"));
            pdf(QStringLiteral("datev_bericht"));
            Frame_Buch_Journale->SB_ExportClick(nullptr);
            bild(QStringLiteral("journale_export"));

            // The first element names std::pair and so fixes the type for the plain braces after
            // it. The values go through fromUtf8 because some hold umlauts; the keys are plain
            // ASCII.
            for (const auto& [k, w] : {std::pair{"EL_STAMM_BuLand", "28 Baden-Württemberg"},
                                       {"EL_STAMM_Finanzamt", "2804 Bühl"}, {"EL_NoSteuNum", "36/081/50815"},
                                       {"EL_U_Bezeichnung", "Turnverein Musterstadt e.V."},
                                       {"EL_U_Strasse", "Hauptstr."}, {"EL_U_Hausnr", "12"}, {"EL_U_Plz", "77815"},
                                       {"EL_U_Ort", "Bühl"}, {"EL_Daltenlieferent", "U"}})
                Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(k), QString(),
                                                         QString::fromUtf8(w));
            // The entries are stored before the form is prepared, so that the picture can show
            // them.
            Frame_Buch_Elster_Stammdaten->Bildschirmbereiten_ElsterStamm();
            bild(QStringLiteral("elster_stammdaten"));
            RechteckSignalSenden(nullptr, 0.5);
        }
    }
}

} // namespace
