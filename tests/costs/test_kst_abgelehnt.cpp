// The controls of the cost pages that read the data file, clicked while
// another program holds it: the one message, and every marker (the tab, the
// chosen cost centre, the option, the marked row) agrees with the page
// shown, which is there with its lists; no chooser or page stays empty. Once
// the lock is gone the same click works.

#include "AbgelehnteKlicks.h"
#include "AlsNutzer.h"
#include "FremdeSperre.h"
#include "KostenBildschirmFixture.h"

#include "costs/Unit_Kosten_Auswertungen.h"
#include "costs/Unit_Kosten_FinBuchung.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPreview.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Kosten_Menu.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTabBar>
#include <functional>

namespace {

// Clicks the controls of the cost pages while the data file is locked and compares text snapshots
// taken before and after. ausgabeStarten restarts the program with known centres and bookings, and
// the frame pointers are fetched only after it. zustand turns markers, lists and focus into one
// string list, so a single comparison covers them. The first test locks the file for a whole click
// and then repeats it, the second follows a refused choice through cancel and tab changes, and the
// last two let beiJederAnweisungAbgelehnt interrupt a click at one statement after another.
class KostenAbgelehnt : public KostenBildschirmTest {
protected:
    // The edition's club with cost centres 10, 11 and 99, a booking split
    // over 10 and 11, a booking not split, and a manual row of 10.
    void ausgabeStarten(const Ausgabe& a)
    {
        neuStarten(QString::fromLatin1(a.programm));
        Plan plan;
        plan.vereinsart = a.vereinsart;
        plan.finanzkonto = a.finanzkonto;
        periodeMitPlan(plan);
        finanzkontoOeffnen(a.finanzkonto);
        for (const auto& [nummer, name] : {std::pair{10, "Fußball"}, std::pair{11, "Tennis"},
                                           std::pair{99, "Abschreibungen und Abgänge"}})
            kostenstelle(nummer, QString::fromUtf8(name));
        // The editions are started with different club types, so the account is looked up instead
        // of fixed: the lowest number of a class with finanzkto 2 that can be posted by hand and
        // has no special function. Without a match toInt() gives 0, which the assertion below
        // catches.
        aufwand = db().scalar(QStringLiteral("select k.ktonummer from ktoplan k join kontenklassen c on "
                                                       "k.kontenklassen_id = c.id where k.vereinsstamm_id = ? and "
                                                       "c.finanzkto = 2 and k.manuel_bebuchbar = 1 and "
                                                       "k.sonderfunktion is null order by k.ktonummer limit 1"),
                                        {AktVereinsstammID})
                                  .toInt();
        ASSERT_GT(aufwand, 0);
        // 60 and 40 percent of -119 are -71.40 for centre 10 and -47.60 for centre 11. With the
        // manual row of -20.50 the ledger of centre 10 then has two rows, and the row counts in
        // the tests build on that.
        verteilteBuchung(1, -119, {{10, 60}, {11, 40}}, aufwand);
        verteilteBuchung(2, -50, {}, aufwand);
        kostenzeile(2, 10, -20.5, 9990001, QStringLiteral("2024-02-01"), aufwand);
        QDir().mkpath(Datenpfad + QStringLiteral("Reports"));
        for (const QString& n : QDir(QStringLiteral(":/kostenberichte")).entryList()) {
            // QFile::copy fails when the target exists, so a template left by an earlier start has
            // to go first or the assertion below would stop the setup.
            QFile::remove(Datenpfad + QStringLiteral("Reports/") + n);
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/kostenberichte/") + n, Datenpfad + QStringLiteral("Reports/") + n));
        }
        // Comes after neuStarten because it has to act on the connection of the restarted program.
        sperrenSofortMelden(db());
        // The tests count messages from an empty list, so anything reported during the setup is
        // dropped.
        meldungenLeeren();
    }

    // Account number for the current edition, 0 until ausgabeStarten has run. The cases read it
    // when they run, so they use the account of the edition just started.
    int aufwand = 0;
    // The report shown in the preview before the click. Holding it here keeps the old object
    // alive, so a new report cannot get the same address and pass for the old one in the pointer
    // comparison.
    std::shared_ptr<const PreparedReport> berichtVorher;

    // The cost ledger of the cost centre, as its choice opens it.
    static void kostenstelleZeigen(int nummer)
    {
        // Subroutine 1301 gets no centre as an argument, so the mode and AktKstID have to be set
        // before the call. GetKstID turns the visible number, such as 10, into the id that
        // AktKstID holds.
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        KstAuswahlModus = QStringLiteral("Aufruf Kostenstellenrechnung");
        AktKstID = Form_DataCon->GetKstID(nummer);
        Form_DataCon->CallSubroutine(1301);
    }

    // Gives the cells of one column and, as a last entry, the marked row, so the list is one
    // longer than the grid: three centres give four entries. Moving the mark alone is enough to
    // make two snapshots differ.
    static QStringList zeilen(const TStringGrid* g, int spalte)
    {
        QStringList z;
        for (int r = 0; r < g->rowCount(); ++r)
            z << g->cells(spalte, r);
        z << QStringLiteral("markiert %1").arg(g->selectedRow());
        return z;
    }

    // Every marker and every list of the cost pages, and the keyboard focus.
    static QStringList zustand()
    {
        TFrame_Kosten_Auswahl* a = Frame_Kosten_Auswahl;
        TFrame_Kosten_Manuell* m = Frame_Kosten_Manuell;
        TFrame_Kosten_FinBuchung* fb = Frame_Kosten_FinBuchung;
        TFrame_Kosten_Auswertungen* aw = Frame_Kosten_Auswertungen;
        QWidget* panel = overlayPanel();
        QStringList s = sichtbareFrames();
        // The index of the tab control and that of its tab bar are both noted, since a refused
        // change of page could reset one and leave the other on the new tab.
        s << (panel ? panel->objectName() : QStringLiteral("kein Panel"))
          << QStringLiteral("Reiter %1 %2")
                 .arg(Frame_Kosten_Menu->TabControl->tabIndex())
                 .arg(Frame_Kosten_Menu->TabControl->tabBar()->currentIndex())
          << QString::number(AktKstID) << KstAuswahlModus << KstBerichtsart << QString::number(SeitenmenueAktiv)
          << m->TextUeberschr->text() << m->TextSaldoIst->text();
        // The grids are read whether or not their page is showing, so a list emptied behind the
        // visible page is noticed too.
        s << zeilen(m->StringGrid_Kostenbuchungen, TFrame_Kosten_Manuell::S_Beleg)
          << zeilen(a->StringGridKostenstelle, 0) << zeilen(a->StringGridKstbearbeiten, 0)
          << zeilen(fb->StringGrid_KostenbuchungenFibu, 0) << zeilen(aw->StringGrid_KontenAuswahlKSt, 0)
          << zeilen(aw->StringGrid_KontenAuswahlKSt, 1);
        for (QAbstractButton* k : std::initializer_list<QAbstractButton*>{fb->Radio_keine, fb->Radio_nicht_100,
                                                                          fb->Radio_alle, aw->RB_Netto, aw->RB_Brutto})
            s << k->objectName() + (k->isChecked() ? QStringLiteral(" an") : QStringLiteral(" aus"));
        // isHidden() tells whether the widget itself was hidden, whatever its page does, so the
        // entry does not change just because another page is in front.
        for (QWidget* w : std::initializer_list<QWidget*>{aw->Rect_Finanzleft, aw->TextDetailsOPtionen, aw->RB_Netto,
                                                          aw->CornerButton_KSt_Summe, a->CB_KSt_verteilen,
                                                          a->Rect_Kst_bearb})
            s << w->objectName() + (w->isHidden() ? QStringLiteral(" verborgen") : QStringLiteral(" gezeigt"));
        s << aw->DateEdit_von->date().toString(Qt::ISODate) << aw->DateEdit_bis->date().toString(Qt::ISODate);
        // With no focus the name stays empty, so losing the focus also counts as a difference.
        s << QStringLiteral("Fokus ")
                 + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        return s;
    }

    // Goes through the tab bar, where a click moves the current tab before the program's handler
    // runs. A refused change therefore has to put the tab back for zustand to match.
    static void reiterKlicken(int reiter)
    {
        alsNutzer::tabKlicken(Frame_Kosten_Menu->TabControl->tabBar(), reiter);
    }
};

// Each case runs its preparation, takes the snapshot, clicks under the lock, compares, and then
// makes the same click without the lock. The setup runs once per edition, not per case, so a case
// that changes the data has to restore what later ones rely on.
TEST_F(KostenAbgelehnt, EveryControlThatReadsTheDataFileLeavesItsMarkersWithThePageShown)
{
    // Filled after each ausgabeStarten. The lambdas below capture these pointers by reference and
    // so reach the frames of the edition now running.
    TFrame_Kosten_Auswahl* a = nullptr;
    TFrame_Kosten_Manuell* m = nullptr;
    TFrame_Kosten_FinBuchung* fb = nullptr;
    TFrame_Kosten_Auswertungen* aw = nullptr;
    const auto ledger = [&] { kostenstelleZeigen(10); };
    // The chooser with the second centre clicked.
    const auto waehler = [&] {
        // The ledger is opened for centre 10 and row 1 of the chooser is centre 11, so taking over
        // the choice really changes the page.
        ledger();
        m->SB_Kst_Wechseln->click();
        alsNutzer::zeileKlicken(a->StringGridKostenstelle, 1);
    };
    const auto zeile = [&](const QString& art) {
        // art is copied because the returned lambda outlives the parameter. If several rows are of
        // this kind, the last one ends up marked.
        return [&, art] {
            ledger();
            TStringGrid* g = m->StringGrid_Kostenbuchungen;
            for (int r = 0; r < g->rowCount(); ++r)
                if (g->cells(TFrame_Kosten_Manuell::S_Art, r).trimmed() == art)
                    g->selectRow(r);
        };
    };
    const auto abdeckung = [&] {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        Form_DataCon->CallSubroutine(1302);
        // The button that changes a booking works on the marked row, so the preparation marks one.
        fb->StringGrid_KostenbuchungenFibu->selectRow(0);
    };
    const auto berichte = [&] {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        Form_DataCon->CallSubroutine(1303);
    };
    // The expected panel is copied when the case list is built, not when the check runs.
    const auto panel = [](QWidget* erwartet) { return [erwartet] { EXPECT_EQ(overlayPanel(), erwartet); }; };
    // Reads berichtVorher only when the check runs, by which time the loop has stored the report
    // shown before this case's click.
    const auto neuerBericht = [this] { EXPECT_NE(Frame_Sys_Drucken_1->frxPreview_Main->report(), berichtVorher); };
    const auto seite = [](const char* frame) {
        return [frame] { EXPECT_TRUE(sichtbareFrames().contains(QString::fromLatin1(frame))); };
    };
    using Fall = AbgelehnterKlick;
    // A function rather than a fixed list, because entries such as panel(a->Rect_Kst_Verteilen)
    // read the frame pointers while the list is built. It must be called only after the pointers
    // are set, and again for each edition.
    const auto faelle = [&] {
        return std::vector<Fall>{
            {"Kostenstelle wechseln", ledger, [&] { alsNutzer::klicken(m->SB_Kst_Wechseln); }, panel(a->Rect_Kst_Auswaehlen)},
            {"Kostenstellen verwalten", ledger, [&] { alsNutzer::klicken(m->SB_Kst_Verwalten); }, panel(a->Rect_Kst_Anpassen)},
            {"Kostenstelle auswählen", waehler, [&] { alsNutzer::klicken(a->CB_Kst_Uebernehmen); },
             [&] {
                 EXPECT_EQ(overlayPanel(), nullptr);
                 EXPECT_TRUE(m->TextUeberschr->text().endsWith(QStringLiteral("11 Tennis")));
             }},
            {"Doppelklick auf die Kostenstelle", waehler,
             [&] { alsNutzer::zeileDoppelklicken(a->StringGridKostenstelle, 1); },
             [&] { EXPECT_TRUE(m->TextUeberschr->text().endsWith(QStringLiteral("11 Tennis"))); }},
            {"Manuelle Kostenbuchung", ledger, [&] { alsNutzer::klicken(m->SB_Kst_Manuell); },
             panel(a->Rect_Kst_Budget_Erfassen)},
            {"Budgetwert erfassen", ledger, [&] { alsNutzer::klicken(m->SB_Kst_Budget); }, panel(a->Rect_Kst_Budget_Erfassen)},
            {"Buchung ändern (aus der Buchhaltung)", zeile(QStringLiteral("Buchhaltung")),
             [&] { alsNutzer::klicken(m->SB_KstBuch_aendern); }, panel(a->Rect_Kst_Verteilen)},
            {"Buchung ändern (manuell)", zeile(QStringLiteral("Manuell")), [&] { alsNutzer::klicken(m->SB_KstBuch_aendern); },
             panel(a->Rect_Kst_Budget_Erfassen)},
            {"Buchung löschen", zeile(QStringLiteral("Manuell")),
             [&] {
                 // The answer is queued within the click because the click runs twice, once under
                 // the lock and once without it.
                 env->messages().answers.push_back(QMessageBox::Yes);
                 alsNutzer::klicken(m->SB_KstBuch_loeschen);
             },
             [&] {
                 EXPECT_EQ(m->StringGrid_Kostenbuchungen->rowCount(), 1);
                 // Puts the deleted manual row back with the values of the setup, since the cases
                 // after this one use the same data. The single row counted above is the share of
                 // the split booking.
                 kostenzeile(2, 10, -20.5, 9990001, QStringLiteral("2024-02-01"), aufwand);
             }},
            {"Reiter Übersicht Finanzbuchungen", ledger, [] { reiterKlicken(1); }, seite("Frame_Kosten_FinBuchung")},
            {"Reiter Auswertungen", ledger, [] { reiterKlicken(2); }, seite("Frame_Kosten_Auswertungen")},
            {"Anzeigeoption ohne Kostenstellenzuordnung", abdeckung, [&] { alsNutzer::klicken(fb->Radio_keine); },
             [&] { EXPECT_TRUE(fb->Radio_keine->isChecked()); }},
            {"Anzeigeoption alle Sachkontenbuchungen", abdeckung, [&] { alsNutzer::klicken(fb->Radio_alle); },
             [&] { EXPECT_EQ(fb->StringGrid_KostenbuchungenFibu->rowCount(), 2); }},
            {"Buchung ändern (Übersicht Finanzbuchungen)", abdeckung, [&] { alsNutzer::klicken(fb->SB_KstBuch_aendern); },
             panel(a->Rect_Kst_Verteilen)},
            {"Kostenstellen - Journal", berichte, [&] { alsNutzer::klicken(aw->SB_KST_JOURNAL); },
             [&] { EXPECT_EQ(KstBerichtsart, QStringLiteral("KST_Journal")); }},
            {"Kostenstellen Salden", berichte, [&] { alsNutzer::klicken(aw->SB_KST_SALDEN); },
             [&] { EXPECT_EQ(KstBerichtsart, QStringLiteral("KST_Salden")); }},
            {"Kostenstellenplan", berichte, [&] { alsNutzer::klicken(aw->SB_KST_PLAN); },
             [&] { EXPECT_TRUE(aw->Rect_Finanzleft->isHidden()); }},
            {"Summenjournal zu den markierten Zeilen", berichte, [&] { alsNutzer::klicken(aw->CornerButton_KSt_Summe); },
             neuerBericht},
            {"Journal je Kostenstelle", berichte, [&] { alsNutzer::klicken(aw->CornerButton_KSt_einzel); }, neuerBericht},
        };
    };
    for (const Ausgabe& ausgabe : {Ausgabe{"KVRKasimo", 10, 100}, Ausgabe{"KVRLumeno", 60, 1601}}) {
        SCOPED_TRACE(ausgabe.programm);
        ausgabeStarten(ausgabe);
        a = Frame_Kosten_Auswahl;
        m = Frame_Kosten_Manuell;
        fb = Frame_Kosten_FinBuchung;
        aw = Frame_Kosten_Auswertungen;
        for (const Fall& f : faelle()) {
            SCOPED_TRACE(f.name);
            f.vorher();
            // A message from the preparation would spoil the count of exactly one after the
            // refused click.
            ASSERT_EQ(env->messages().messagesShown, QStringList{});
            const QStringList vorher = zustand();
            const auto bericht = Frame_Sys_Drucken_1->frxPreview_Main->report();
            berichtVorher = bericht;
            {
                // The lock is held for this block only, so the repeated click below meets a free
                // file.
                FremdeSperre sperre(env->databaseFile());
                // If the lock was not obtained the click would simply succeed, and the comparisons
                // would say nothing about a refusal.
                ASSERT_TRUE(sperre.gehalten());
                f.klick();
                ASSERT_EQ(env->messages().messagesShown.size(), 1)
                    << env->messages().messagesShown.join(u'|').toStdString();
                EXPECT_TRUE(env->messages().messagesShown[0].startsWith(gesperrtMeldung()))
                    << env->messages().messagesShown[0].toStdString();
                // Compares everything at once: frames, panel, tab, centre, lists with their marks,
                // options, dates and focus.
                EXPECT_EQ(zustand(), vorher);
                EXPECT_EQ(Frame_Sys_Drucken_1->frxPreview_Main->report(), bericht);
                // The waiting notice must be gone after a refusal as well, not only after a click
                // that runs through.
                EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isVisible());
            }
            meldungenLeeren();
            // A click refused before its question leaves the queued answer unused. Clearing it
            // means the second click finds only the answer it queues itself.
            env->messages().answers.clear();
            // The very same action as under the lock, started from the state the refusal left,
            // without running the preparation again.
            f.klick();
            EXPECT_EQ(env->messages().messagesShown, QStringList{});
            f.danach();
            meldungenLeeren();
        }
    }
}

// The choice of another cost centre that the lock refuses: the chooser keeps
// its rows and the centre marked, "Abbrechen" shows the page of the centre
// chosen before under its tab, and another tab and back show that centre.
TEST_F(KostenAbgelehnt, ARefusedChoiceOfACostCentreLeavesThePageOfTheCentreChosenBefore)
{
    for (const Ausgabe& ausgabe : {Ausgabe{"KVRKasimo", 10, 100}, Ausgabe{"KVRLumeno", 60, 1601}}) {
        SCOPED_TRACE(ausgabe.programm);
        ausgabeStarten(ausgabe);
        TFrame_Kosten_Auswahl* a = Frame_Kosten_Auswahl;
        TFrame_Kosten_Manuell* m = Frame_Kosten_Manuell;
        kostenstelleZeigen(10);
        // Heading and rows of centre 10, kept to compare with after the cancel and after the
        // change of tabs.
        const QString ueberschrift = m->TextUeberschr->text();
        const QStringList buchungen = zeilen(m->StringGrid_Kostenbuchungen, TFrame_Kosten_Manuell::S_Beleg);
        m->SB_Kst_Wechseln->click();
        alsNutzer::zeileKlicken(a->StringGridKostenstelle, 1);
        {
            // Only the click on the take-over button meets the lock; the cancel and the tab
            // changes below run with the file free.
            FremdeSperre sperre(env->databaseFile());
            alsNutzer::klicken(a->CB_Kst_Uebernehmen);
        }
        EXPECT_EQ(overlayPanel(), a->Rect_Kst_Auswaehlen);
        // "markiert 1" is the second row counted from 0, so centre 11 is still marked after the
        // refusal and the user could try again at once.
        EXPECT_EQ(zeilen(a->StringGridKostenstelle, 0),
                  QStringList({QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("99"),
                               QStringLiteral("markiert 1")}));
        alsNutzer::klicken(a->CB_Kst_Abbrechen);
        EXPECT_EQ(overlayPanel(), nullptr);
        EXPECT_EQ(sichtbareFrames(),
                  QStringList({QStringLiteral("Frame_Kosten_Manuell"), QStringLiteral("Frame_Kosten_Menu")}));
        EXPECT_EQ(Frame_Kosten_Menu->TabControl->tabIndex(), 0);
        EXPECT_EQ(m->TextUeberschr->text(), ueberschrift);
        EXPECT_EQ(zeilen(m->StringGrid_Kostenbuchungen, TFrame_Kosten_Manuell::S_Beleg), buchungen);
        // Going to another tab and back shows which centre the program now holds as chosen. Had
        // the refused click already switched to centre 11, its heading would appear here.
        reiterKlicken(1);
        reiterKlicken(0);
        EXPECT_EQ(m->TextUeberschr->text(), ueberschrift);
        // The one message belongs to the refused click, so neither the cancel nor the tab changes
        // reported anything.
        EXPECT_EQ(env->messages().messagesShown.size(), 1);
    }
}

// The choice of another cost centre met by the lock at any of its statements
// (the rebuild before the page, the page's rows, its heading): each time the
// one message and the page of the centre chosen before; then the page of the
// new centre.
TEST_F(KostenAbgelehnt, AChoiceOfACostCentreInterruptedAtAnyStatementLeavesThePageAsItWas)
{
    ausgabeStarten(kAusgaben[0]);
    TFrame_Kosten_Auswahl* a = Frame_Kosten_Auswahl;
    TFrame_Kosten_Manuell* m = Frame_Kosten_Manuell;
    kostenstelleZeigen(10);
    alsNutzer::klicken(m->SB_Kst_Wechseln);
    // Centre 10 is open and row 1 is centre 11, so a page changed halfway would differ from the
    // snapshot in its heading or rows.
    alsNutzer::zeileKlicken(a->StringGridKostenstelle, 1);
    meldungenLeeren();
    // The data list is empty here, so the comparison rests on the markers from zustand alone.
    beiJederAnweisungAbgelehnt(*env, [&] { alsNutzer::klicken(a->CB_Kst_Uebernehmen); },
                               {.daten = [] { return QStringList(); }, .zustand = zustand});
    EXPECT_EQ(env->messages().messagesShown, QStringList{});
    // After the interrupted tries the click has run whole: the page shows the new centre and no
    // message is left over.
    EXPECT_EQ(m->TextUeberschr->text(), QStringLiteral("Buchungen auf der Kostenstelle: 11 Tennis"));
}

// A click of the cost pages that writes, interrupted by another program that
// takes the data file before its first statement, its second, and so on:
// each time the one message, the pages and the cost data as they were (no
// centre, row, budget or split saved behind the refusal); once the click
// runs whole, what it saves is there once.
TEST_F(KostenAbgelehnt, AClickThatWritesAndIsInterruptedLeavesThePagesAndTheCostDataAsTheyWere)
{
    TFrame_Kosten_Auswahl* a = nullptr;
    TFrame_Kosten_Manuell* m = nullptr;
    TFrame_Kosten_FinBuchung* fb = nullptr;
    TFrame_Kosten_Auswertungen* aw = nullptr;
    // Everything the cost pages write: the plan, the manual and budget rows,
    // the rows derived from bookings, the bookings' splits and the period a
    // report names.
    const auto daten = [this] {
        QStringList d;
        // Each statement takes the club id as its one parameter, and a statement added here has to
        // do the same. The order by clauses keep the text comparable between two calls. The rows
        // of kstbuchungen are read without their own id, so rows deleted and rebuilt with the same
        // content count as unchanged.
        for (const char* sql :
             {"select kstnummer, kstbezeichnung from kstplan where vereinsstamm_id = ? order by kstnummer",
              "select buch_man_budget, belegnummer, datum, wert_ist_brutto, wert_ist_netto, wert_budget, "
              "kst_kstplan_id, kto_ktoplan_id, ifnull(buchungen_id, 0) from kstbuchungen where vereinsstamm_id = ? "
              "order by buch_man_budget, belegnummer, kst_kstplan_id, buchungen_id, wert_ist_brutto, wert_budget",
              "select id, kst1_id, kst1proz, kst2_id, kst2proz, kst3_id, kst3proz, kst_zuordnung_prozent from buchungen "
              "where vereinsstamm_id = ? order by id",
              "select datum_info_von_bis from vereinsstamm where id = ?"}) {
            Dataset q(db());
            q.setSql(QString::fromUtf8(sql));
            q.setParams({AktVereinsstammID});
            for (q.open(); !q.eof(); q.next()) {
                QStringList z;
                // Null is written out as a word, so a field that changes from null to empty text
                // still shows as a difference.
                for (int i = 0; i < q.fieldCount(); ++i)
                    z << (q.field(i).isNull() ? QStringLiteral("null") : q.field(i).toString());
                d << z.join(u'|');
            }
        }
        return d;
    };
    const auto ledger = [&] { kostenstelleZeigen(10); };
    const auto verwalten = [&] {
        ledger();
        alsNutzer::klicken(m->SB_Kst_Verwalten);
    };
    // Marks the row by a mouse click, as a user would. With several rows of the kind the last one
    // stays marked.
    const auto zeile = [&](const QString& art) {
        ledger();
        TStringGrid* g = m->StringGrid_Kostenbuchungen;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->cells(TFrame_Kosten_Manuell::S_Art, r).trimmed() == art)
                alsNutzer::zeileKlicken(g, r);
    };
    // Serves both the manual row and the budget value, as both buttons open the same entry panel;
    // knopf alone decides which kind is saved. The account is the one found for the current
    // edition.
    const auto manuell = [&](QWidget* knopf) {
        ledger();
        alsNutzer::klicken(knopf);
        alsNutzer::ersetzen(a->Edit_Kst_Man_Betrag, QStringLiteral("-30"));
        alsNutzer::ersetzen(a->Edit_Kst_Man_Kto, QString::number(aufwand));
        alsNutzer::ersetzen(a->Edit_Kst_Man_Bemerkung, QStringLiteral("Trikots"));
    };
    const auto verteilen = [&](const char* kst1, const char* proz1, const char* kst2, const char* proz2) {
        alsNutzer::ersetzen(a->EditKst_[0], QString::fromLatin1(kst1));
        alsNutzer::ersetzen(a->EditProz_[0], QString::fromLatin1(proz1));
        alsNutzer::ersetzen(a->EditKst_[1], QString::fromLatin1(kst2));
        alsNutzer::ersetzen(a->EditProz_[1], QString::fromLatin1(proz2));
        // No further entry takes the focus from the last percentage field, so it is left
        // explicitly before the save is clicked.
        alsNutzer::feldVerlassen();
    };
    // The statement passed in must have exactly one placeholder, which gets the club id.
    const auto anzahl = [this](const QString& sql) { return db().scalar(sql, {AktVereinsstammID}).toInt(); };
    using Fall = AbgelehnterKlick;
    // This list can be built once, while the frame pointers are still null, because its entries
    // use them only inside lambdas that run after the start of an edition.
    const std::vector<Fall> faelle{
        {"Kostenstelle anlegen",
         [&] {
             verwalten();
             alsNutzer::klicken(a->CB_KSt_anlegen);
             alsNutzer::tippen(a->EditKst, QStringLiteral("12"));
             alsNutzer::tippen(a->KstBezeichnung, QStringLiteral("Jugend"));
         },
         [&] { alsNutzer::klicken(a->CB_Kst_bearb_Speichern); },
         [&] {
             EXPECT_EQ(anzahl(QStringLiteral("select count(*) from kstplan where vereinsstamm_id = ? and "
                                             "kstnummer = 12 and kstbezeichnung = 'Jugend'")),
                       1);
             // Four centres and the entry for the marked row make five.
             EXPECT_EQ(zeilen(a->StringGridKstbearbeiten, 0).size(), 5);
         }},
        {"Kostenstelle ändern",
         [&] {
             verwalten();
             alsNutzer::zeileKlicken(a->StringGridKstbearbeiten, 1);
             alsNutzer::klicken(a->CB_KST_aendern);
             alsNutzer::ersetzen(a->KstBezeichnung, QStringLiteral("Tennis und Padel"));
         },
         [&] { alsNutzer::klicken(a->CB_Kst_bearb_Speichern); },
         [&] {
             EXPECT_EQ(anzahl(QStringLiteral("select count(*) from kstplan where vereinsstamm_id = ? and "
                                             "kstbezeichnung = 'Tennis und Padel'")),
                       1);
         }},
        {"Kostenstelle löschen",
         [&] {
             // An extra centre that no booking uses. In the order 10, 11, 12, 99 it is row 2,
             // which the preparation then marks.
             kostenstelle(12, QStringLiteral("Jugend"));
             verwalten();
             alsNutzer::zeileKlicken(a->StringGridKstbearbeiten, 2);
         },
         [&] { alsNutzer::klicken(a->CB_kst_loeschen); },
         [&] {
             EXPECT_EQ(anzahl(QStringLiteral("select count(*) from kstplan where vereinsstamm_id = ? and kstnummer = 12")),
                       0);
             // Centres 10, 11 and 99 are left, plus the entry for the marked row.
             EXPECT_EQ(zeilen(a->StringGridKstbearbeiten, 0).size(), 4);
         },
         true},
        {"Manuelle Kostenbuchung speichern", [&] { manuell(m->SB_Kst_Manuell); },
         [&] { alsNutzer::klicken(a->CB_Manuell_SPeichern); },
         [&] {
             // The value 2 in buch_man_budget stands for manual rows: one comes from the setup and
             // one from this click. A row saved during an interrupted try as well would make it
             // three.
             EXPECT_EQ(anzahl(QStringLiteral("select count(*) from kstbuchungen where vereinsstamm_id = ? and "
                                             "buch_man_budget = 2")),
                       2);
             // The share of the split booking, the manual row of the setup and the new one.
             EXPECT_EQ(m->StringGrid_Kostenbuchungen->rowCount(), 3);
         }},
        {"Budgetwert speichern", [&] { manuell(m->SB_Kst_Budget); }, [&] { alsNutzer::klicken(a->CB_Manuell_SPeichern); },
         [&] {
             // The setup makes no budget row, so exactly one shows that the repeated tries did not
             // save it twice.
             EXPECT_EQ(anzahl(QStringLiteral("select count(*) from kstbuchungen where vereinsstamm_id = ? and "
                                             "buch_man_budget = 3")),
                       1);
         }},
        {"Manuelle Kostenbuchung ändern",
         [&] {
             zeile(QStringLiteral("Manuell"));
             alsNutzer::klicken(m->SB_KstBuch_aendern);
             alsNutzer::ersetzen(a->Edit_Kst_Man_Betrag, QStringLiteral("-25"));
         },
         [&] { alsNutzer::klicken(a->CB_Manuell_SPeichern); },
         [&] {
             // The setup's row of -20.50 now carries -25, and no other manual row has that amount.
             EXPECT_EQ(anzahl(QStringLiteral("select count(*) from kstbuchungen where vereinsstamm_id = ? and "
                                             "buch_man_budget = 2 and wert_ist_brutto = -25")),
                       1);
         }},
        {"Manuelle Kostenbuchung löschen", [&] { zeile(QStringLiteral("Manuell")); },
         [&] { alsNutzer::klicken(m->SB_KstBuch_loeschen); },
         [&] {
             EXPECT_EQ(anzahl(QStringLiteral("select count(*) from kstbuchungen where vereinsstamm_id = ? and "
                                             "buch_man_budget = 2")),
                       0);
             // Only the row derived from the split booking remains in the ledger of centre 10.
             EXPECT_EQ(m->StringGrid_Kostenbuchungen->rowCount(), 1);
         },
         true},
        {"Verteilung einer Finanzbuchung ändern",
         [&] {
             zeile(QStringLiteral("Buchhaltung"));
             alsNutzer::klicken(m->SB_KstBuch_aendern);
             // Changes 60 and 40 to 70 and 30, which moves the shares of -119 from -71.40 and
             // -47.60 to -83.30 and -35.70.
             verteilen("10", "70", "11", "30");
         },
         [&] { alsNutzer::klicken(a->CB_VerteilungSpeichern); },
         [&] {
             EXPECT_EQ(anzahl(QStringLiteral("select count(*) from buchungen where vereinsstamm_id = ? and "
                                             "kst1proz = 70 and kst2proz = 30")),
                       1);
         }},
        {"Verteilung in der Übersicht Finanzbuchungen ändern",
         [&] {
             RechteckSignalSenden(nullptr, SignalDeckkraft);
             Form_DataCon->CallSubroutine(1302);
             alsNutzer::zeileKlicken(fb->StringGrid_KostenbuchungenFibu, 0);
             alsNutzer::klicken(fb->SB_KstBuch_aendern);
             verteilen("10", "50", "11", "50");
         },
         [&] { alsNutzer::klicken(a->CB_VerteilungSpeichern); },
         [&] {
             // No booking of the setup is split 50 to 50, so the one found here was saved by this
             // click.
             EXPECT_EQ(anzahl(QStringLiteral("select count(*) from buchungen where vereinsstamm_id = ? and "
                                             "kst1proz = 50 and kst2proz = 50")),
                       1);
         }},
        {"Summenjournal zu den markierten Zeilen",
         [&] {
             RechteckSignalSenden(nullptr, SignalDeckkraft);
             Form_DataCon->CallSubroutine(1303);
             // The period of an earlier report is gone, as in a new period.
             db().exec(QStringLiteral("update vereinsstamm set datum_info_von_bis = null where id = ?"),
                       {AktVereinsstammID});
         },
         [&] { alsNutzer::klicken(aw->CornerButton_KSt_Summe); },
         [&] {
             // The preparation set the field to null, so a value in it can only come from the
             // report click.
             EXPECT_EQ(anzahl(QStringLiteral("select count(*) from vereinsstamm where id = ? and "
                                             "datum_info_von_bis is not null")),
                       1);
         }},
    };
    for (const Ausgabe& ausgabe : kAusgaben) {
        SCOPED_TRACE(ausgabe.programm);
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            // Here each case gets a fresh start, because the clicks save data and the counts in
            // the checks assume the rows of the setup.
            ausgabeStarten(ausgabe);
            a = Frame_Kosten_Auswahl;
            m = Frame_Kosten_Manuell;
            fb = Frame_Kosten_FinBuchung;
            aw = Frame_Kosten_Auswertungen;
            f.vorher();
            ASSERT_EQ(env->messages().messagesShown, QStringList{});
            // Read after the preparation, so rows the preparation itself adds, such as centre 12,
            // belong to the state to be kept.
            const QStringList datenVorher = daten();
            const auto klick = [&] {
                // The click is tried many times, so each try queues its own answer and drops it
                // afterwards; a try stopped before the question would otherwise leave one behind
                // for the next.
                if (f.frage)
                    env->messages().answers.push_back(QMessageBox::Yes);
                f.klick();
                env->messages().answers.clear();
            };
            // After each interrupted try the cost data, the markers and the report in the preview
            // are all to be as before.
            beiJederAnweisungAbgelehnt(*env, klick,
                                       {.daten = daten,
                                        .zustand = zustand,
                                        .bericht = [] { return Frame_Sys_Drucken_1->frxPreview_Main->report(); }});
            EXPECT_EQ(env->messages().messagesShown, QStringList{});
            // Shows that the completed click did write something. Without this check, a click that
            // does nothing would also leave the data as it was at every interruption.
            EXPECT_NE(daten(), datenVorher);
            f.danach();
            meldungenLeeren();
        }
    }
}

} // namespace
