// The controls of the main window, the side menu, the area menus and the
// booking-year panels that read the data file, clicked while another program
// holds it: the one message, and every marker (tab, panel over the window,
// marked row, the period and area worked on) agrees with the page shown,
// which is there with its lists. Once the lock is gone the same click works.

#include "AbgelehnteKlicks.h"
#include "AlsNutzer.h"
#include "FremdeSperre.h"
#include "test_verein_fixture.h"

#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Anlage_Menu.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Kosten_Menu.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Spenden_Menu.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Start.h"

#include <QApplication>
#include <QMessageBox>
#include <QTabBar>
#include <functional>

namespace {

// Starts an edition with a club in two years and describes the whole visible state as a list of
// strings, so that a test can compare it before and after a refused click and see the differing
// entry.
class ShellAbgelehnt : public VereinTest {
protected:
    // Reads the global at each call. The case tables are built before ausgabeStarten runs, so
    // their lambdas must fetch the frame when they click and not keep a pointer from earlier.
    TFrame_Sys_Vereine_Verwalten* v() { return Frame_Sys_Vereine_Verwalten; }

    // A fresh run of the edition with club 1234567 in 2023 and 2024, open
    // in 2024 on the side menu.
    void ausgabeStarten(const char* programm)
    {
        alsAusgabeStarten(QString::fromLatin1(programm));
        Form_DataCon->VorlageUebernommen = true;
        ReferenzdatenAktualisieren();
        // The club is created in 2023 and 2024 is added through the year sheets as a user would do
        // it, so both periods have the data that the program itself creates.
        neuerVereinAnlegen(QStringLiteral("1234567"), QStringLiteral("Musterverein"), QStringLiteral("2023"), 1);
        AktNutzer = QStringLiteral("Kassenwart");
        f()->Neues_Jahr_anlegen();
        f()->CB_OK_2->click();
        f()->CB_UST_OK->click();
        j23 = periodenId(QDate(2023, 1, 1), 1234567);
        // The new year must be the current one, since the cases switch away from 2024. A failing
        // ASSERT leaves only this function, not the calling test.
        ASSERT_EQ(AktVereinsstammID, periodenId(QDate(2024, 1, 1), 1234567));
        // Write rights and a club kept locally, so that no refusal for missing rights or from the
        // server mixes with the one about the locked file.
        NurLesen = 2;
        OnlineModus = 2;
        sperrenSofortMelden(db());
        Form_DataCon->CallSubroutine(1901);
        // Messages from the set-up are dropped at the end, because the tests count messages from
        // zero.
        meldungenLeeren();
    }

    void meldungenLeeren() { env->messages().clear(); }

    // Describes a grid by the first two columns of its rows and, as the last entry, the marked
    // row. An empty grid still gives that last entry, so a lost mark shows even where there are no
    // rows.
    static QStringList zeilen(const TStringGrid* g)
    {
        QStringList z;
        for (int r = 0; r < g->rowCount(); ++r)
            z << g->cells(0, r) + u' ' + g->cells(1, r);
        z << QStringLiteral("markiert %1").arg(g->selectedRow());
        return z;
    }

    // Every marker and every list of the main window's pages.
    QStringList zustand()
    {
        // The result is compared entry by entry with an earlier one, so a missing panel and a
        // closed drawer get a text of their own instead of being left out.
        QWidget* panel = overlayPanel();
        QStringList s = sichtbareFrames();
        s << (panel ? panel->objectName() : QStringLiteral("kein Panel"))
          << (Form_Master->MultiView_Menu->isShowed() ? QStringLiteral("Schublade offen")
                                                      : QStringLiteral("Schublade zu"));
        // The control's own index and that of its tab bar are recorded separately: a refused tab
        // click can leave the bar on the new tab while the page is still the old one. A control
        // without a bar gives -1.
        for (TTabControl* t : {Form_Master->TabControl, Frame_Buch_Menu->TabControl, Frame_Anlage_Menu->TabControl,
                               Frame_Kosten_Menu->TabControl, Frame_Spenden_Menu->TabControl,
                               Frame_Buch_Ktoplan->TabControl_Ktoplan})
            s << QStringLiteral("Reiter %1 %2").arg(t->tabIndex()).arg(t->tabBar() ? t->tabBar()->currentIndex() : -1);
        // The globals for the period, asset, cost centre and mode belong to the state as much as
        // the widgets do. If a refused click left one of them changed, the next action would work
        // on something other than what the page shows.
        s << QString::number(AktVereinsstammID) << BeginnWJ.toString(Qt::ISODate) << QString::number(AktAnlageID)
          << UebersichtModus << QString::number(AktKstID) << KstAuswahlModus << QString::number(SeitenmenueAktiv)
          << QString::number(AusSeitenmenue) << Frame_Menu->TextName->text() << Frame_Menu->TextBuchgsperiode->text()
          << v()->CB_USt_Einstell->text();
        s << zeilen(v()->StringGridPerioden) << zeilen(v()->StringGrid_Vereine)
          << zeilen(Frame_Buch_Ktoplan->StringGridFinanzktos2) << zeilen(Frame_Anlage_Uebersicht->StringGridAnlagen)
          << zeilen(Frame_Kosten_Auswahl->StringGridKostenstelle);
        return s;
    }

    qint64 j23 = 0;
};

// Each screen is made at its first use, which may be a click that another
// program's lock refuses: the screen made then is as the start makes it,
// every page and panel it hides hidden, and stays so once the click is put
// back (a club once found the donor register with both rows of buttons shown
// over each other until the program was started again).
TEST_F(ShellAbgelehnt, AScreenMadeInARefusedClickIsAsTheStartMakesIt)
{
    // Every screen and every panel shown over the window made.
    const auto allesMachen = [] {
        (void)sichtbareFrames();
        (void)Form_Master->overlayPanels();
    };
    // Each named widget of the program by its path, shown or hidden, usable or not.
    const auto bild = [] {
        // Events still queued are delivered first, so that the picture shows the widgets after
        // pending work and not halfway through it.
        QApplication::sendPostedEvents();
        QStringList b;
        for (QWidget* w : QApplication::allWidgets()) {
            // Unnamed widgets and Qt's own helper widgets have no name by which two starts could
            // be compared.
            if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // The path from the top window down keeps widgets of the same name on different
            // screens apart. A parent without a name leaves an empty part between two slashes.
            QString pfad = w->objectName();
            for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
                pfad.prepend(p->objectName() + u'/');
            // isHidden is true only for a widget that is itself hidden, so the children of a
            // hidden panel still count as shown and their own state remains comparable. isEnabled
            // differs here: it is also false when a parent is disabled.
            b << pfad + (w->isHidden() ? QStringLiteral(" verborgen") : QStringLiteral(" gezeigt"))
                    + (w->isEnabled() ? QString() : QStringLiteral(" gesperrt"));
        }
        // allWidgets promises no order, so the list is sorted to make two pictures comparable.
        b.sort();
        return b;
    };
    for (const char* programm : {"KVRKasimo", "KVRLumeno"}) {
        SCOPED_TRACE(programm);
        alsAusgabeStarten(QString::fromLatin1(programm));
        allesMachen();
        // The expected picture comes from a start where the screens are made with the data file
        // free. The second start below has to begin afresh, or the screens would already exist
        // before the refused click.
        const QStringList erwartet = bild();

        alsAusgabeStarten(QString::fromLatin1(programm));
        sperrenSofortMelden(db());
        meldungenLeeren();
        {
            // The lock lasts for this block only. The picture is compared after it, once the
            // refused click has been put back.
            FremdeSperre sperre(env->databaseFile());
            ASSERT_TRUE(sperre.gehalten());
            // A click that needs every screen before it reads the data file.
            runAsUserAction([&] {
                // The order matters: the screens are made first and the read fails afterwards, so
                // putting the click back meets screens that did not exist when it began.
                allesMachen();
                Form_DataCon->TabOeffnen(Form_DataCon->Qu_Help, QStringLiteral("select * from vereine"));
            });
        }
        // One message for the whole click, even though it made many screens before it failed.
        ASSERT_EQ(env->messages().messagesShown.size(), 1);
        EXPECT_TRUE(env->messages().messagesShown[0].startsWith(gesperrtMeldung()));
        EXPECT_EQ(abweichung(erwartet, bild()), QString());
    }
}

TEST_F(ShellAbgelehnt, EveryControlThatReadsTheDataFileLeavesItsMarkersWithThePageShown)
{
    const auto hauptmenue = [] {
        Form_DataCon->CallSubroutine(1901);
        // The asset and the cost centre worked on last.
        AktAnlageID = 77;
        AktKstID = 5;
    };
    const auto jahre = [&] {
        hauptmenue();
        Frame_Menu->SB_Buchungsjahre->click();
    };
    const auto waehler = [&] {
        jahre();
        v()->CB_wechseln->click();
        // Row 1 is the second row of the list and holds 2023, the year that jahr23 expects once
        // the click has worked.
        v()->StringGridPerioden->selectRow(1);
    };
    const auto bereich = [&](int code) {
        // code is captured by value because the returned function outlives the call of bereich; a
        // reference to the parameter would be dangling when the case runs.
        return [this, code] {
            // The bookkeeping opens on the period's first financial account.
            AktFinanzkontoID = db().scalar(QStringLiteral("select k.id from ktoplan k join kontenklassen c on "
                                                          "k.kontenklassen_id = c.id where k.vereinsstamm_id = ? and "
                                                          "c.finanzkto = 1 order by k.ktonummer limit 1"),
                                           {AktVereinsstammID})
                                   .toLongLong();
            RechteckSignalSenden(nullptr, 1.0);
            Form_DataCon->CallSubroutine(code);
        };
    };
    const auto anlagenBerichte = [] {
        RechteckSignalSenden(nullptr, 1.0);
        Form_DataCon->CallSubroutine(1201);
        // Leaves the asset area on its second tab. Cases that start here check that a refused
        // click returns to that tab and not simply to the first.
        Frame_Anlage_Menu->TabControl->tabBar()->setCurrentIndex(1);
    };
    // The drawer opened with its button, as the user does before choosing an area in it.
    const auto schublade = [&] {
        anlagenBerichte();
        alsNutzer::klicken(Frame_Anlage_Menu->SB_Menu);
        ASSERT_TRUE(Form_Master->MultiView_Menu->isShowed());
    };
    // Takes a function and not a pointer, since the frames are looked up only when the check runs,
    // long after the case table was built.
    const auto panel = [](const std::function<QWidget*()>& erwartet) {
        return [erwartet] { EXPECT_EQ(overlayPanel(), erwartet()); };
    };
    const auto seite = [](const char* frame) {
        return [frame] { EXPECT_TRUE(sichtbareFrames().contains(QString::fromLatin1(frame))) << frame; };
    };
    const auto anlagenwahl = [] {
        // Either panel is right: one is the list of assets, the other stands in its place when
        // there are none yet.
        EXPECT_TRUE(overlayPanel() == Frame_Anlage_Uebersicht->Rect_Anlagenliste
                    || overlayPanel() == Frame_Anlage_Uebersicht->Rect_NochKeineAnlageVorhanden);
    };
    const auto reiter = [](const std::function<TTabControl*()>& tabs, int nummer) {
        return [tabs, nummer] { alsNutzer::tabKlicken(tabs()->tabBar(), nummer); };
    };
    const auto neinAntworten = [&](const std::function<QAbstractButton*()>& knopf) {
        return [this, knopf] {
            // The answer is added inside the click, so it is there for the refused run and again
            // for the run after it. No keeps the case from changing data that later cases of the
            // same edition still use.
            env->messages().answers.push_back(QMessageBox::No);
            alsNutzer::klicken(knopf());
        };
    };
    // Counts the second run alone, because the messages are cleared between the two. The refused
    // run must not get as far as asking.
    const auto gefragt = [&] { EXPECT_EQ(env->messages().questions.size(), 1u); };
    const auto jahr23 = [&] {
        EXPECT_EQ(AktVereinsstammID, j23);
        EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);
    };
    // A case runs in three steps: vorher brings the program to a page with the file free, klick is
    // made twice, first refused and then allowed, and danach tells where the second click must
    // have led.
    struct Fall {
        const char* name;
        std::function<void()> vorher;
        std::function<void()> klick;
        std::function<void()> danach; // once the lock is gone
        bool spenden = false;         // donations are offered below club type 60 only
    };
    // The cases go through the side menu, the year panels, the tabs of the areas and the drawer.
    // Several begin on a page other than the first one, so that going back to a default page would
    // not pass for going back to where the click began.
    const std::vector<Fall> faelle{
        {"Seitenmenü Buchhaltung", hauptmenue, [] { alsNutzer::klicken(Frame_Menu->SB_Buchhaltung); },
         panel([] { return Frame_Buch_Ktoplan->Rect_FinktoAUswahl; })},
        {"Seitenmenü Anlagen", hauptmenue, [] { alsNutzer::klicken(Frame_Menu->SB_Anlagen); }, anlagenwahl},
        {"Seitenmenü Kosten", hauptmenue, [] { alsNutzer::klicken(Frame_Menu->SK_Kosten); },
         panel([] { return Frame_Kosten_Auswahl->Rect_Kst_Auswaehlen; })},
        {"Seitenmenü Spenden", hauptmenue, [] { alsNutzer::klicken(Frame_Menu->SB_Spenden); }, seite("Frame_Spenden_Master"),
         true},
        {"Seitenmenü Buchungsjahre", hauptmenue, [] { alsNutzer::klicken(Frame_Menu->SB_Buchungsjahre); },
         panel([] { return Frame_Sys_Vereine_Verwalten->Rect_Jahre_verwalten; })},
        {"Buchungsjahr wechseln", jahre, [&] { alsNutzer::klicken(v()->CB_wechseln); },
         panel([] { return Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln; })},
        {"Umsatzsteuerfunktion", jahre, neinAntworten([&] { return v()->CB_USt_Einstell; }), gefragt},
        {"Daten aus dem Vorjahr aktualisieren", jahre, neinAntworten([&] { return v()->CB_aktualisieren; }), gefragt},
        {"Buchungsjahr löschen", jahre, [&] { alsNutzer::klicken(v()->CB_loeschen); },
         panel([] { return Frame_Sys_Vereine_Verwalten->Rect_Buchungsjahr_loeschen; })},
        {"Mandanten löschen", jahre, [&] { alsNutzer::klicken(v()->CB_Verein_loeschen); },
         panel([] { return Frame_Sys_Vereine_Verwalten->Rect_Verein_loesch_ausw; })},
        {"Buchungsjahre verwalten abbrechen", jahre, [&] { alsNutzer::klicken(v()->CB_Abbrechen_Jahreverwalten); },
         panel([] { return Frame_Menu->Rec_Base_Menu; })},
        {"Buchungsjahr aufrufen", waehler, [&] { alsNutzer::klicken(v()->CB_BuchungsjahrWechseln_OK); }, jahr23},
        {"Doppelklick auf das Buchungsjahr", waehler, [&] { alsNutzer::zeileDoppelklicken(v()->StringGridPerioden, 1); },
         jahr23},
        {"Buchungsjahr wechseln abbrechen", waehler, [&] { alsNutzer::klicken(v()->CB_BuchungsjahrWechseln_Abbrechen); },
         panel([] { return Frame_Menu->Rec_Base_Menu; })},
        {"Reiter Journale / Berichte", bereich(1101), reiter([] { return Frame_Buch_Menu->TabControl; }, 1),
         seite("Frame_Buch_Journale")},
        {"Reiter Umsatzsteuer", bereich(1101), reiter([] { return Frame_Buch_Menu->TabControl; }, 2),
         seite("Frame_Buch_USt")},
        {"Reiter Buchungen durchführen", bereich(1102), reiter([] { return Frame_Buch_Menu->TabControl; }, 0),
         seite("Frame_Buch_Master")},
        {"Reiter Beenden (Buchhaltung)", bereich(1101), reiter([] { return Frame_Buch_Menu->TabControl; }, 4),
         seite("Frame_Menu")},
        {"Reiter Anlagespiegel", bereich(1201), reiter([] { return Frame_Anlage_Menu->TabControl; }, 1),
         seite("Frame_Anlage_Auswertungen")},
        {"Reiter Anlagen verwalten", anlagenBerichte, reiter([] { return Frame_Anlage_Menu->TabControl; }, 0),
         seite("Frame_Anlage_Master")},
        {"Reiter Beenden (Anlagen)", bereich(1201), reiter([] { return Frame_Anlage_Menu->TabControl; }, 2),
         seite("Frame_Menu")},
        {"Reiter Belege drucken", bereich(1401), reiter([] { return Frame_Spenden_Menu->TabControl; }, 1),
         seite("Frame_Spenden_Drucken"), true},
        {"Reiter Beenden (Spenden)", bereich(1401), reiter([] { return Frame_Spenden_Menu->TabControl; }, 2),
         seite("Frame_Menu"), true},
        {"Schublade Buchhaltung", schublade, [] { alsNutzer::klicken(Form_Master->SB_Buchhaltung); },
         panel([] { return Frame_Buch_Ktoplan->Rect_FinktoAUswahl; })},
        {"Schublade Anlagen", schublade, [] { alsNutzer::klicken(Form_Master->SB_Anlagen); }, anlagenwahl},
        {"Schublade Kosten", schublade, [] { alsNutzer::klicken(Form_Master->SK_Kosten); },
         panel([] { return Frame_Kosten_Auswahl->Rect_Kst_Auswaehlen; })},
        {"Schublade Spenden", schublade, [] { alsNutzer::klicken(Form_Master->SB_Spenden); }, seite("Frame_Spenden_Master"),
         true},
    };
    for (const char* programm : {"KVRKasimo", "KVRLumeno"}) {
        SCOPED_TRACE(programm);
        // One start serves all cases of an edition, which works because each vorher goes to its
        // own page and the clicks do not write lasting changes.
        ausgabeStarten(programm);
        for (const Fall& f : faelle) {
            // Checked here and not when the table is built, since Vereinsart is known only once
            // the club is open.
            if (f.spenden && Vereinsart >= 60)
                continue;
            SCOPED_TRACE(f.name);
            f.vorher();
            meldungenLeeren();
            const QStringList vorher = zustand();
            // The report in the preview is not part of zustand, so it is kept separately: a
            // refused click must not swap or drop it.
            const auto bericht = Frame_Sys_Drucken_1->frxPreview_Main->report();
            {
                FremdeSperre sperre(env->databaseFile());
                ASSERT_TRUE(sperre.gehalten());
                runAsUserAction(f.klick);
                // Stops the test when there is no message or more than one, and prints what was
                // shown, because the checks below only make sense for a click that was refused
                // exactly once.
                ASSERT_EQ(env->messages().texts.size(), 1) << env->messages().texts.join(u'|').toStdString();
                // value(0) gives an empty string when only a question was shown, so the check
                // fails with a readable text instead of reading past the end of the list.
                EXPECT_TRUE(env->messages().messagesShown.value(0).startsWith(gesperrtMeldung()))
                    << env->messages().texts[0].toStdString();
                EXPECT_EQ(zustand(), vorher);
                EXPECT_EQ(Frame_Sys_Drucken_1->frxPreview_Main->report(), bericht);
                // The sign asking for patience must be gone as well; left standing, it would cover
                // a page that is otherwise put back correctly.
                EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isVisible());
            }
            meldungenLeeren();
            // The same click with the file free. Other messages are allowed here, only the one
            // about the lock is not, which shows that the refusal left nothing behind that blocks
            // the next attempt.
            runAsUserAction(f.klick);
            for (const QString& text : env->messages().texts)
                EXPECT_FALSE(text.startsWith(gesperrtMeldung()));
            f.danach();
            meldungenLeeren();
            // The year chooser's cases end in the other year.
            if (AktVereinsstammID == j23)
                Form_DataCon->VariablenSetzen(periodenId(QDate(2024, 1, 1), 1234567), true);
        }
    }
}

// Creating a club or a booking year, interrupted by another program that
// takes the data file before the click's first statement, its second, and
// so on: each time the one message, the sheet the click began on, and the
// data file as it was: no club, period, chart or user left behind half made
// or made behind the refusal. Once the click runs whole, the club or year is
// there once.
TEST_F(ShellAbgelehnt, CreatingAClubOrAYearThatIsInterruptedLeavesNothingBehind)
{
    // Set again after each start, when the user frame of that run is known. The lambdas below
    // capture the variable by reference and so see the current frame.
    TFrame_Sys_Nutzer* n = nullptr;
    // Every table's rows in short, the clubs, periods and users in full.
    const auto daten = [this] {
        // The tables are taken from the schema, so a table added later is watched without a change
        // here.
        QStringList d;
        Dataset t(db());
        t.setSql(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
        t.open();
        QStringList tabellen;
        for (t.first(); !t.eof(); t.next())
            tabellen << t.field(0).toString();
        // The list of tables is complete at this point, so the cursor is closed before the queries
        // on the single tables begin.
        t.close();
        // Row count and sum of the rowids show added, removed and replaced rows: ids 1, 2 and 3
        // give "3 6.0". total is used because it returns 0.0 for an empty table, where sum would
        // give NULL and turn the whole joined text into NULL. Changed values within a row do not
        // show, which is why some tables are also listed in full.
        for (const QString& tabelle : tabellen)
            d << tabelle + u' '
                     + db().scalar(QStringLiteral("select count(*) || ' ' || total(rowid) from %1")
                                       .arg(Database::quoted(tabelle)))
                           .toString();
        for (const char* sql : {"select vereinsnummer, offline_online from vereine order by vereinsnummer",
                                "select id, vereinsnummer, vereinsname, begin_wj, ende_wj, ust_an_aus from vereinsstamm "
                                "order by id",
                                "select id, vereinsnummer, nutzer from nutzer order by id"})
            d << datenzeilen(db(), QString::fromLatin1(sql));
        return d;
    };
    // Adds the user sheet, the year sheet and the logged-in user to the common state, since the
    // clicks of this test start on those sheets and a refusal must keep what was typed or ticked
    // there.
    const auto stand = [&] {
        QStringList z = zustand();
        z << zeilen(n->StringGrid_Nutzer_Offline) << n->Edit_Offline_Nutzername->text()
          << QString::number(n->StringGrid_Nutzer_Offline->isEnabled()) << f()->EditJahr->text()
          << QString::number(f()->CheckBox_USt->isChecked()) << NutzerModus << NutzerVereinsnummer << AktNutzer;
        return z;
    };
    const auto perioden = [this](qint64 nummer) {
        return db().scalar(QStringLiteral("select count(*) from vereinsstamm where vereinsnummer = ?"), {nummer}).toInt();
    };
    // The sheets of a new local club filled in up to its user
    // administration, with one user saved.
    const auto neuerVerein = [&] {
        // The open period is closed first, so that the new club starts from no club at all and not
        // from 1234567.
        Form_Master->closePeriod();
        neuerVereinVorbereiten(QStringLiteral("7654321"), QStringLiteral("Neuer Verein"), QStringLiteral("2024"), 1);
        RechteckSignalSenden(f()->Rect_Registrierung, 1.0);
        alsNutzer::klicken(f()->CB_OK_2);
        alsNutzer::klicken(f()->CB_UST_OK);
        // Confirming the VAT sheet must lead to the user administration; otherwise the typing
        // below would go to a sheet that is not shown.
        ASSERT_EQ(overlayPanel(), n->Rect_Nutzerbearbeiten_offline);
        alsNutzer::tippen(n->Edit_Offline_Nutzername, QStringLiteral("Kassenwart"));
        alsNutzer::klicken(n->CornerButton_Benutzerverwaltung_Offline_OK);
    };
    using Fall = AbgelehnterKlick;
    const std::vector<Fall> faelle{
        {"Neues Buchungsjahr anlegen",
         [&] {
             // A club in 2023 only: the reference data reach to 2024.
             neuerVereinAnlegen(QStringLiteral("7777777"), QStringLiteral("Chor"), QStringLiteral("2023"), 1);
             AktNutzer = QStringLiteral("Kassenwart");
             Form_DataCon->CallSubroutine(1901);
             alsNutzer::klicken(Frame_Menu->SB_Buchungsjahre);
             alsNutzer::klicken(v()->CB_Neues_Jahr);
             alsNutzer::klicken(f()->CB_OK_2);
         },
         [&] { alsNutzer::klicken(f()->CB_UST_OK); },
         [&] {
             // Exactly two periods: the repeated attempts before the successful one must not have
             // added a year each. The new year is also the one that is open afterwards.
             EXPECT_EQ(perioden(7777777), 2);
             EXPECT_EQ(AktVereinsstammID, periodenId(QDate(2024, 1, 1), 7777777));
         }},
        {"Umsatzsteuer bestätigen (neuer Mandant)",
         [&] {
             Form_Master->closePeriod();
             neuerVereinVorbereiten(QStringLiteral("7654321"), QStringLiteral("Neuer Verein"), QStringLiteral("2024"), 1);
             // A user left by a registration given up before.
             db().exec(QStringLiteral("insert into nutzer (id, vereinsnummer, zaehler, nutzer, passwort) "
                                      "values (76543210001, 7654321, 1, 'Alt', '')"));
             // The old user is inserted before the sheets are walked through. The interrupted
             // clicks must leave it in place, as the full list of users would show, and only the
             // click that runs whole removes it.
             RechteckSignalSenden(f()->Rect_Registrierung, 1.0);
             alsNutzer::klicken(f()->CB_OK_2);
         },
         [&] { alsNutzer::klicken(f()->CB_UST_OK); },
         [&] {
             EXPECT_EQ(overlayPanel(), n->Rect_Nutzerbearbeiten_offline);
             EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from nutzer where vereinsnummer = 7654321")).toInt(),
                       0);
         }},
        {"Neuen Mandanten anlegen (Nutzerverwaltung beenden)", neuerVerein,
         [&] { alsNutzer::klicken(n->CornerButton_Benutzerverwalten_offline_Beenden); },
         [&] {
             // One period and one user in spite of all the interrupted attempts, and the program
             // is back on its start panel.
             EXPECT_EQ(perioden(7654321), 1);
             EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from nutzer where vereinsnummer = 7654321")).toInt(),
                       1);
             EXPECT_EQ(overlayPanel(), Frame_Sys_Start->Rectangle_Background);
         }},
    };
    for (const char* programm : {"KVRKasimo", "KVRLumeno"}) {
        SCOPED_TRACE(programm);
        for (const Fall& fall : faelle) {
            SCOPED_TRACE(fall.name);
            // Each case gets a fresh start, unlike the clicks that only read: these create clubs
            // and years, and a leftover would change the counts of the next case.
            ausgabeStarten(programm);
            n = Frame_Sys_Nutzer;
            fall.vorher();
            meldungenLeeren();
            // The click is repeated until it runs whole. daten and stand are the two pictures that
            // have to match after each refusal, one for the file and one for the screen.
            beiJederAnweisungAbgelehnt(*env, fall.klick, {.daten = daten, .zustand = stand, .keineFrage = true});
            // Once it has run whole, the click has shown no message at all, neither a late refusal
            // nor a question.
            EXPECT_EQ(env->messages().texts, QStringList{});
            fall.danach();
            meldungenLeeren();
        }
    }
}

// The clicks of the booking-year management that write, interrupted by
// another program that takes the data file before their first statement,
// their second, and so on: each time the one message, the panel and the
// data file as they were; once the click runs whole, it has done its work
// once.
TEST_F(ShellAbgelehnt, TheYearManagementsWritesThatAreInterruptedLeaveTheDataAsItWas)
{
    // Only the tables that these clicks are about: accounts, periods and bookings, row by row, so
    // that a changed name, amount or deletion mark shows and not just a missing row.
    const auto daten = [this] {
        QStringList d;
        for (const char* sql : {"select vereinsstamm_id, ktonummer, ktobezeichnung from ktoplan "
                                "order by vereinsstamm_id, ktonummer",
                                "select id, vereinsnummer from vereinsstamm order by id",
                                "select vereinsstamm_id, zaehler_verein_per, betrag_eingabe, finkto_ktoplan_id, geloescht "
                                "from buchungen order by id"})
            d << datenzeilen(db(), QString::fromLatin1(sql));
        return d;
    };
    const auto jahre = [&] {
        // Goes back to the side menu first, so that the year panel is opened from the same place
        // in each case.
        RechteckSignalSenden(Frame_Menu->Rec_Base_Menu, 1.0);
        alsNutzer::klicken(Frame_Menu->SB_Buchungsjahre);
    };
    using Fall = AbgelehnterKlick;
    const std::vector<Fall> faelle{
        {"Daten aus dem Vorjahr aktualisieren",
         [&] {
             // An account of the club's own added in the year before.
             db().exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, "
                                      "eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, erstell_zeit, erstell_user) "
                                      "values (?, 115, ?, 'Bankkonto Förderverein', 1, 2, 1, 1, "
                                      "'2023-02-01 10:00:00', 'Kassenwart')"),
                       {j23, QString::number(j23) + QStringLiteral("115")});
             // The account was added to 2023 after 2024 had been created, so 2024 lacks it and the
             // update has something to carry over.
             jahre();
         },
         [&] { alsNutzer::klicken(v()->CB_aktualisieren); },
         [&] {
             // Exactly one account 115 in 2024: none would mean that nothing was carried over, two
             // that an interrupted attempt had left its copy behind.
             EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ktoplan where vereinsstamm_id = ? and "
                                                  "ktonummer = 115"),
                                   {AktVereinsstammID})
                           .toInt(),
                       1);
         },
         true},
        {"Buchungsjahr löschen",
         [&] {
             jahre();
             alsNutzer::klicken(v()->CB_loeschen);
             // The year to delete has to be typed in as confirmation. With 2023 and 2024 present,
             // deleting 2024 leaves one period of the club.
             alsNutzer::tippen(v()->Edit_Buchjahr, QStringLiteral("2024"));
         },
         [&] { alsNutzer::klicken(v()->CB_OK_Buchungsjahr_loeschen); },
         [&] {
             EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from vereinsstamm where vereinsnummer = 1234567"))
                           .toInt(),
                       1);
         }},
        {"Mandanten löschen",
         [&] {
             jahre();
             alsNutzer::klicken(v()->CB_Verein_loeschen);
             alsNutzer::klicken(v()->CB_ausgew_Verein_loeschen);
             // Deleting a whole club takes two panels and its number typed as confirmation;
             // afterwards neither of its two periods is left.
             alsNutzer::tippen(v()->Edit_loeschen_2_Vereinbestaetigung, QStringLiteral("1234567"));
         },
         [&] { alsNutzer::klicken(v()->CB_Verein_komplett_loeschen); },
         [&] {
             EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from vereinsstamm where vereinsnummer = 1234567"))
                           .toInt(),
                       0);
         }},
    };
    for (const char* programm : {"KVRKasimo", "KVRLumeno"}) {
        SCOPED_TRACE(programm);
        for (const Fall& fall : faelle) {
            SCOPED_TRACE(fall.name);
            ausgabeStarten(programm);
            fall.vorher();
            meldungenLeeren();
            // Wraps the click so that each attempt brings its own Yes where the case asks a
            // question. An attempt refused before the question leaves its answer unused, and
            // clearing the answers keeps it from being taken by the next attempt.
            const auto klick = [&] {
                if (fall.frage)
                    env->messages().answers.push_back(QMessageBox::Yes);
                runAsUserAction(fall.klick);
                env->messages().answers.clear();
            };
            beiJederAnweisungAbgelehnt(*env, klick,
                                       {.daten = daten, .zustand = [this] { return zustand(); }});
            // Messages about the finished work are allowed after the whole run, but none of them
            // may be the one about the locked file.
            for (const QString& text : env->messages().messagesShown)
                EXPECT_FALSE(text.contains(gesperrtMeldung()));
            fall.danach();
            meldungenLeeren();
        }
    }
}

} // namespace
