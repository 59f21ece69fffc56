// Writes pictures of the cost screens (picker, plan maintenance,
// distribution dialog, manual entry, ledger, coverage list, reports screen)
// and the first page of each cost report as PDF. Run with the folder for
// the pictures as KVR_ANSICHT_ORDNER; without it nothing is written.

#include "KostenBildschirmFixture.h"

#include "costs/Unit_Kosten_Auswertungen.h"
#include "costs/Unit_Kosten_FinBuchung.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "platform/report/ReportExport.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

// Walks the cost pages through one fixed set of bookings and grabs the main window after the steps
// worth a picture, then exports the cost reports as PDF. The single test first fills the data and
// then calls the click handlers directly, so each picture builds on the page, row and panel the
// steps before it left behind. Both helpers write into ordner, which the test therefore sets
// before anything else.
class KostenAnsicht : public KostenBildschirmTest {
protected:
    void bild(const QString& name)
    {
        // Pending layout and paint events run first, so the grab shows the result of the last
        // handler.
        QApplication::processEvents();
        Form_Master->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
    }
    void pdf(const QString& name)
    {
        ReportExport::toPdf(*Frame_Sys_Drucken_1->frxReport_Main.prepared(), ordner + u'/' + name + QStringLiteral(".pdf"));
    }
    QString ordner;
};

TEST_F(KostenAnsicht, Bilder)
{
    ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    if (ordner.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(ordner);
    QDir().mkpath(Datenpfad + QStringLiteral("Reports"));
    // The report templates come from the program's resources. QFile::copy does not overwrite, so a
    // template already in the Reports folder stays as it is.
    for (const QString& n : QDir(QStringLiteral(":/kostenberichte")).entryList())
        QFile::copy(QStringLiteral(":/kostenberichte/") + n, Datenpfad + QStringLiteral("Reports/") + n);
    Form_Master->resize(1280, 800);
    bereicheSetzen(0);
    kostenstelle(12, QStringLiteral("Jugendabteilung"));
    const qint64 b1 = verteilteBuchung(1, -119, {{10, 60}, {12, 40}});
    db().exec(QStringLiteral("update buchungen set mwst_betrag = -19, bemerkung = 'Trikots Jugend' where id = ?"), {b1});
    verteilteBuchung(2, -45.9, {{10, 100}});
    // Only 50 percent of this booking is assigned and the next one has no split, so the data holds
    // a partly split and an unsplit booking besides the full ones.
    verteilteBuchung(3, 250, {{11, 50}}, 550);
    verteilteBuchung(4, -80, {});
    kostenzeile(2, 10, -300, 9990001, QStringLiteral("2024-01-15"));
    kostenzeile(3, 10, -1500, 9990002, QStringLiteral("2024-01-01"));
    kostenzeile(3, 10, 400, 9990003, QStringLiteral("2024-01-01"), 550);

    KstAuswahlModus = QStringLiteral("Aufruf Kostenstellenrechnung");
    Frame_Kosten_Auswahl->BildschirmKStAuswahl(0);
    RechteckSignalSenden(Frame_Kosten_Auswahl->Rect_Kst_Auswaehlen, 0.5);
    bild(QStringLiteral("kosten_auswahl"));
    Frame_Kosten_Auswahl->CB_Kst_UebernehmenClick(Frame_Kosten_Auswahl->CB_Kst_Uebernehmen);
    bild(QStringLiteral("kosten_buchungen"));
    Frame_Kosten_Manuell->SB_Kst_WechselnClick(Frame_Kosten_Manuell->SB_Kst_Verwalten);
    Frame_Kosten_Auswahl->StringGridKstbearbeiten->selectRow(2);
    Frame_Kosten_Auswahl->CB_KST_aendernClick(Frame_Kosten_Auswahl->CB_KST_aendern);
    bild(QStringLiteral("kosten_plan"));
    // Rows count from 0, so the last one is rowCount() - 1.
    Frame_Kosten_Manuell->StringGrid_Kostenbuchungen->selectRow(
        Frame_Kosten_Manuell->StringGrid_Kostenbuchungen->rowCount() - 1);
    Frame_Kosten_Manuell->SB_KstBuch_aendernClick(Frame_Kosten_Manuell->SB_KstBuch_aendern);
    bild(QStringLiteral("kosten_verteilung"));
    Frame_Kosten_Manuell->SB_Kst_BudgetClick(Frame_Kosten_Manuell->SB_Kst_Budget);
    bild(QStringLiteral("kosten_budget"));
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    Form_DataCon->CallSubroutine(1302);
    bild(QStringLiteral("kosten_abdeckung"));
    Form_DataCon->CallSubroutine(1303);
    bild(QStringLiteral("kosten_berichte"));
    const struct {
        const char* art;
        bool summe;
    } berichte[] = {{"KST_Journal", false}, {"KST_Journal", true}, {"KST_Salden", false}, {"KST_Salden", true},
                    {"KST_Budget_Ist", false}, {"KST_Budget_Ist", true}};
    TFrame_Kosten_Auswertungen* f = Frame_Kosten_Auswertungen;
    // The kind of report is set before the click that prepares it, because pdf() exports whatever
    // is prepared at that moment. KST_Salden, for example, gives KST_Salden.pdf and
    // KST_Salden_komplett.pdf.
    for (const auto& ber : berichte) {
        KstBerichtsart = QString::fromLatin1(ber.art);
        f->CornerButton_Alle_MarkierenClick(f->CornerButton_Alle_Markieren);
        f->CornerButton_KSt_SummeClick(ber.summe ? f->CornerButton_KSt_Summe : f->CornerButton_KSt_einzel);
        pdf(KstBerichtsart + (ber.summe ? QStringLiteral("_komplett") : QString()));
    }
    // The plan has its own button and needs neither KstBerichtsart nor the choice between sum and
    // single.
    f->SB_KST_PLANClick(f->SB_KST_PLAN);
    pdf(QStringLiteral("Kst_plan"));
}

} // namespace
