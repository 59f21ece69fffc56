// Writes pictures of the chart-of-accounts screen's panels (chooser, chart
// panel in view and edit mode in two chart modes, number entry, opening and
// correction, the pickers) and the two chart reports as PDF. Run with the
// folder for them as KVR_ANSICHT_ORDNER; without it nothing is written.

#include "KtoplanFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/report/ReportExport.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

namespace {

// Walks through the panels in one run, closing each picker before the next step. The numbers at
// the front of the names keep the pictures in the order of the walk.
class KtoplanAnsicht : public KtoplanTest {
protected:
    QString ordner;
    void bild(const QString& name)
    {
        QApplication::processEvents();
        Form_Master->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
    }
    // For panels that are shown directly and not through their button: the panel goes over the
    // window with the opacity currently held in SignalDeckkraft.
    void zeigen(QWidget* panel, const QString& name)
    {
        RechteckSignalSenden(panel, SignalDeckkraft);
        bild(name);
    }
};

TEST_F(KtoplanAnsicht, Bilder)
{
    ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    if (ordner.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(ordner);
    Form_Master->resize(1020, 620);
    periodeMitPlan();
    // Two accounts are opened with different balances so that the chooser has both opened and
    // unopened accounts to show.
    finanzkontoOeffnen(100, 1250);
    finanzkontoOeffnen(110, 8734.12);
    HilfeAn = true;

    k()->BildschirmFinKtoBereiten();
    RechteckSignalSenden(k()->Rect_FinktoAUswahl, 1.0);
    bild(QStringLiteral("01_Finanzkonto_Auswahl"));
    // 120 has not been opened above, which is what the opening panel is for.
    k()->StringGridFinanzktos2->selectRow(zeile(k()->StringGridFinanzktos2, 120));
    k()->CB_Finkto_EroeffnenClick(nullptr);
    k()->Edit_EroeffBetrag->setText(QStringLiteral("2500,00"));
    bild(QStringLiteral("02_Finanzkonto_eroeffnen"));
    // The correction panel is put up without its button, so its fields are filled by hand with
    // what account 100 really has: balance 1250,00 and opening document 1000001, the account
    // number followed by 0001.
    k()->Text_korr_eroeff_Ktonum->setText(QStringLiteral("100"));
    k()->Text_korr_eroeff_Ktobez->setText(QStringLiteral("Hauptkasse"));
    k()->Edit_korr_eroeff_Saldo->setText(QStringLiteral("1250,00"));
    k()->Edit_korr_eroeff_Datum->setText(QStringLiteral("01.01.2024"));
    k()->Edit_korr_eroeff_Beleg->setText(QStringLiteral("1000001"));
    zeigen(k()->Rect_Eroeffn_korrigieren, QStringLiteral("03_Eroeffnung_korrigieren"));

    verwalten();
    auswaehlen(605);
    bild(QStringLiteral("04_Kontenplan_Ansicht"));
    k()->CornerButtonKontoAendernClick(nullptr);
    k()->Edit_vorschl_i->setText(QStringLiteral("40"));
    k()->Edit_vorschl_w->setText(QStringLiteral("35"));
    // Setting a text does not move the focus, so the exit handler is called by hand to react to
    // the changed shares.
    k()->Edit_vorschl_iExit();
    bild(QStringLiteral("05_Kontenplan_Bearbeiten"));
    k()->SearchEditButton_VStClick(nullptr);
    bild(QStringLiteral("06_USt_Schluessel_Auswahl"));
    k()->CB_UST_AbbrechenClick(nullptr);
    k()->SearchEditButton2Click(nullptr);
    bild(QStringLiteral("07_EUER_Auswahl"));
    k()->CB_EUER_AbbrechenClick(nullptr);
    // Edit mode is left before a new account is begun, so the shares typed above are dropped.
    k()->CB_Aenderung_AbbrechenClick(nullptr);
    k()->CornerButtonKtoNeuesKontoClick(nullptr);
    // The sixth top-level group is opened to show accounts inside the tree.
    k()->TV_kto->topLevelItem(5)->setExpanded(true);
    k()->Edit_Neue_ktonummer->setText(QStringLiteral("606"));
    bild(QStringLiteral("08_Neues_Konto"));
    k()->CornerButton_Neu_AbbrechenClick(nullptr);

    k()->BildschirmGegenktoBereiten(1);
    zeigen(k()->Rect_GegenKontoAuswahl, QStringLiteral("09_Gegenkonto_Auswahl"));
    k()->BildschirmUSTKZ(QStringLiteral("Bemessung"), QDate(2024, 3, 1));
    zeigen(k()->Rect_USt_Kennz_auswahl, QStringLiteral("10_Kennzahl_Auswahl"));

    // The chart reports, whole and the own plan.
    QFile::remove(Datenpfad + QStringLiteral("Reports/V_Kontenplan.fr3"));
    QFile::copy(QStringLiteral(":/testreports/V_Kontenplan.fr3"), Datenpfad + QStringLiteral("Reports/V_Kontenplan.fr3"));
    // Ten accounts are marked, which makes the own plan visibly shorter than the whole chart.
    env->db().exec(QStringLiteral("update ktoplan set eigener_plan = 1 where ktonummer in (100, 110, 205, 215, 510, "
                                  "512, 605, 609, 650, 800) and vereinsstamm_id = ?"),
                   {AktVereinsstammID});
    TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
    // The dialog is replaced by one that declines, so the run neither waits for a person nor
    // prints.
    druck->printDialog = [](QPrinter&, int) { return false; };
    // One handler serves both reports and tells them apart by the button passed in. Each report is
    // exported before the next click, because both use the same preview.
    k()->CB_Kto_Gesamt_PDFClick(k()->CB_Kto_Gesamt_PDF);
    ReportExport::toPdf(*druck->frxPreview_Main->report(), ordner + QStringLiteral("/Kontenplan_gesamt.pdf"));
    k()->CB_Kto_Gesamt_PDFClick(k()->CB_Kto_Eigen_PDF);
    ReportExport::toPdf(*druck->frxPreview_Main->report(), ordner + QStringLiteral("/Kontenplan_eigen.pdf"));

    // Chart mode 5: the area code in view and edit mode, its picker.
    periode(40, 2022);
    // The panel is prepared again because its list still belongs to the period used before.
    verwalten();
    auswaehlen(40000);
    bild(QStringLiteral("11_Kontenplan_SKR42_Ansicht"));
    k()->CornerButtonKontoAendernClick(nullptr);
    bild(QStringLiteral("12_Kontenplan_SKR42_Bearbeiten"));
    k()->SearchEditButton_BereichClick(nullptr);
    bild(QStringLiteral("13_Steuerbereich_Auswahl"));
}

} // namespace
