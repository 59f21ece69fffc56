// Every screen, panel and dialog of both editions at the window's first
// size (1020x620) and at 1280x800: no text is cut or lies over another, no control lies outside
// the window, no printed heading is cut. With KVR_ANSICHT_ORDNER set, the
// pictures of the walk are kept there for a person to look at (see
// scripts/ansicht.sh).

#include "AnsichtRundgang.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "assets/Unit_Anlage_Auswertungen.h"
#include "costs/Unit_Kosten_Auswertungen.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "donations/Unit_Spenden_Master.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "tax/Unit_Buch_EUER.h"
#include "tax/Unit_Buch_USt.h"
#include "shell/Unit_Anlage_Menu.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Kosten_Menu.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Spenden_Menu.h"
#include "shell/Unit_Sys_Meldung_Form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <iostream>

namespace {

TEST_P(Rundgang, NoTextIsCutAndEveryControlLiesInsideTheWindow)
{
    halt(QStringLiteral("start"));
    vereinAnlegen();

    Form_DataCon->CallSubroutine(1901);
    halt(QStringLiteral("seitenmenue"));

    // Bookkeeping: the financial account chooser of the side menu, then the booking screen.
    klicken("SB_Buchhaltung");
    halt(QStringLiteral("finanzkonto_auswahl"));
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    Form_DataCon->CallSubroutine(1101);
    halt(QStringLiteral("buchungen"));
    jahr2024();
    bereichsmenue(Frame_Buch_Menu->TabControl, QStringLiteral("buchhaltung"));
    // The report screens of bookkeeping, each report in turn.
    const auto reiter = [](TTabControl* t, int i) {
        t->tabBar()->setCurrentIndex(i);
        QApplication::processEvents();
    };
    reiter(Frame_Buch_Menu->TabControl, 1);
    berichtsbildschirm(Frame_Buch_Journale, QStringLiteral("journale"));
    reiter(Frame_Buch_Menu->TabControl, 2);
    berichtsbildschirm(Frame_Buch_USt, QStringLiteral("ust"));
    reiter(Frame_Buch_Menu->TabControl, 3);
    berichtsbildschirm(Frame_Buch_EUER, QStringLiteral("euer"));

    // Assets, costs, donations from the side menu.
    Form_DataCon->CallSubroutine(1901);
    klicken("SB_Anlagen");
    halt(QStringLiteral("anlagen_auswahl"));
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    Form_DataCon->CallSubroutine(1201);
    bereichsmenue(Frame_Anlage_Menu->TabControl, QStringLiteral("anlagen"));
    reiter(Frame_Anlage_Menu->TabControl, 1);
    berichtsbildschirm(Frame_Anlage_Auswertungen, QStringLiteral("anlagen_auswertungen"));

    Form_DataCon->CallSubroutine(1901);
    klicken("SK_Kosten");
    halt(QStringLiteral("kosten_auswahl"));
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    Form_DataCon->CallSubroutine(1301);
    bereichsmenue(Frame_Kosten_Menu->TabControl, QStringLiteral("kosten"));
    reiter(Frame_Kosten_Menu->TabControl, 2);
    berichtsbildschirm(Frame_Kosten_Auswertungen, QStringLiteral("kosten_auswertungen"));
    // Every variant of the cost reports with all cost centres marked: net
    // and gross, per cost centre and their sum. The choices and buttons are
    // at hand without scrolling.
    TFrame_Kosten_Auswertungen* kosten = Frame_Kosten_Auswertungen;
    for (const char* art : {"SB_KST_JOURNAL", "SB_KST_SALDEN", "SB_KST_BUDGET", "SB_KST_VORJAHR"})
        for (TRadioButton* wert : {kosten->RB_Netto, kosten->RB_Brutto}) {
            klicken(art);
            QList<QWidget*> wahl = {kosten->DateEdit_von, kosten->DateEdit_bis, kosten->CornerButton_Alle_Markieren,
                                    kosten->CornerButton_Alle_Markierungen_Entfernen, kosten->CornerButton_KSt_Summe,
                                    kosten->CornerButton_KSt_einzel};
            // The journal has no net or gross choice.
            if (!wert->isVisible() && wert != kosten->RB_Netto)
                continue;
            if (wert->isVisible()) {
                wahl << kosten->RB_Netto << kosten->RB_Brutto;
                wert->click();
            }
            ohneBlaettern(wahl, QStringLiteral("kosten_") + QLatin1String(art));
            klicken("CornerButton_Alle_Markieren");
            for (const char* druck : {"CornerButton_KSt_einzel", "CornerButton_KSt_Summe"}) {
                klicken(druck);
                berichtHalt(QStringLiteral("kosten_alle_%1_%2_%3").arg(QLatin1String(art), wert->objectName(),
                                                                      QLatin1String(druck)));
            }
        }

    Form_DataCon->CallSubroutine(1901);
    klicken("SB_Spenden");
    bereichsmenue(Frame_Spenden_Menu->TabControl, QStringLiteral("spenden"));
    // A donation taken from its booking, the donor register, the receipt data.
    reiter(Frame_Spenden_Menu->TabControl, 0);
    // The list below the donation's mask shows a few rows at every window size.
    Form_DataCon->CallSubroutine(1401);
    halt(QStringLiteral("spenden_liste"));
    if (const TStringGrid* liste = Frame_Spenden_Master->G_Spenden;
        liste->viewport()->height() < 3 * liste->verticalHeader()->defaultSectionSize())
        fehler << QStringLiteral("spenden: the list shows fewer than three rows (%1 px)").arg(liste->viewport()->height());
    for (const char* knopf : {"BT_Konto", "BT_Insert", "SB_STammdaten"}) {
        Form_DataCon->CallSubroutine(1401);
        klicken(knopf);
        halt(QStringLiteral("spenden_") + QLatin1String(knopf));
        RechteckSignalSenden(nullptr, SignalDeckkraft);
    }
    Form_DataCon->CallSubroutine(1401);
    reiter(Frame_Spenden_Menu->TabControl, 1);
    // The receipts of the donor's donation.
    Frame_Spenden_Drucken->LV_Spender->setCurrentRow(0);
    Frame_Spenden_Drucken->LV_Spender->OnChange();
    Frame_Spenden_Drucken->LV_Spenden->setCurrentRow(0);
    Frame_Spenden_Drucken->LV_Spenden->OnChange();
    berichtsbildschirm(Frame_Spenden_Drucken, QStringLiteral("spenden_belege"));
    // The receipt of each of the donor's donations, of money and of goods.
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    for (int i = 0; i < Frame_Spenden_Drucken->LV_Spenden->count(); ++i) {
        Frame_Spenden_Drucken->LV_Spenden->setCurrentRow(i);
        Frame_Spenden_Drucken->LV_Spenden->OnChange();
        klicken("SB_Spiegel_Uebersicht");
        berichtHalt(QStringLiteral("spenden_beleg_%1").arg(i + 1));
    }

    // The side menu's own panels.
    for (const char* knopf : {"SB_Buchungsjahre", "SB_Datensicherung", "SB_Hilfe"}) {
        Form_DataCon->CallSubroutine(1901);
        klicken(knopf);
        halt(QString::fromLatin1(knopf));
        if (SignalPanel)
            reiterDurchgehen(SignalPanel, QString::fromLatin1(knopf));
        RechteckSignalSenden(nullptr, SignalDeckkraft);
    }

    // The message pages of the program's message window.
    modalWaechter->stop();
    TForm_Sys_Meldungen* meldungen = Form_Sys_Meldungen;
    for (TTabItem* seite : meldungen->TabControl->tabs()) {
        meldungen->TabControl->setActiveTab(seite);
        meldungen->show();
        fensterHalt(meldungen, QStringLiteral("meldung_") + seite->objectName());
        meldungen->hide();
    }
    modalWaechter->start();

    // The documents of a booking: the store's settings on first use.
    Form_DataCon->CallSubroutine(1901);
    Form_DataCon->CallSubroutine(1101);
    klicken("CornerButtonBelege");
    halt(QStringLiteral("belege"));
    if (SignalPanel)
        reiterDurchgehen(SignalPanel, QStringLiteral("belege"));
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    // The store's server with another key than the one confirmed.
    neuerSchluessel();

    uebrigePanels();

    // Back at the start screen: a new club.
    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    halt(QStringLiteral("start_zurueck"));
    klicken("CornerButton_Start_Neuen_Verein");
    halt(QStringLiteral("neuer_verein"));
    // The chart choice opened: its long names stay inside the window.
    if (auto* c = Form_Master->findChild<QComboBox*>(QStringLiteral("ComboBoxKontenplan")); c && c->isVisible()) {
        c->showPopup();
        QApplication::processEvents();
        const QRect fenster(Form_Master->mapToGlobal(QPoint(0, 0)), Form_Master->size());
        if (!fenster.contains(c->view()->window()->geometry()))
            fehler << QStringLiteral("neuer_verein: the chart list reaches beyond the window");
        if (!ordner.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(ordner + QStringLiteral("/999_kontenplan_liste.png"));
        c->hidePopup();
    }

    if (!bekannt.isEmpty())
        std::cout << bekannt.size() << " faults of screens mended elsewhere:\n"
                  << bekannt.join(u'\n').toStdString() << std::endl;
    EXPECT_TRUE(fehler.isEmpty()) << fehler.size() << " faults:\n" << fehler.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fenster, Rundgang,
                         ::testing::Values(Ansicht{"KVRKasimo", QSize(1020, 620)}, Ansicht{"KVRKasimo", QSize(1280, 800)},
                                           Ansicht{"KVRLumeno", QSize(1020, 620)}, Ansicht{"KVRLumeno", QSize(1280, 800)}),
                         [](const ::testing::TestParamInfo<Ansicht>& i) { return i.param.name(); });

} // namespace
