// The shell together with the report frame, the export picker and the data
// module's routines: commands, menus and the overlay driven as the user
// drives them in the started program.

#include "ShellFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "platform/report/ReportDesigner.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Bericht_Exportieren.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "services/Unit_Sys_Hilfe.h"
#include "shell/Unit_Anlage_Menu.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Kosten_Menu.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Spenden_Menu.h"
#include "shell/Unit_Sys_ChangeFonts.h"
#include "shell/Unit_Sys_Meldung_Form.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QFontMetrics>
#include <QTimer>
#include <QToolButton>

namespace {

// One masterdata band is printed for each row of the dataset "frei", so the number of rows decides
// the length. The report's name is what gezeigterBericht returns, which lets the tests tell this
// list from "Empty" and "Original".
const char* const kListe = R"(<report name="Liste">
  <page>
    <reporttitle height="12"><text name="Memo_Kopf" width="180" height="6">[Vereinsdaten.vereinsname]</text></reporttitle>
    <masterdata dataset="frei" height="8"><text name="Zeile" width="100" height="8">Zeile [frei.n]</text></masterdata>
  </page>
</report>)";

// The club's own copy of a donation receipt (club 4711 of the fixture's period).
const QString kVereinsLayout = QStringLiteral("Reports_Anp/4711/Spenden_Geldzuwendung.fr3");

// Gives each test a started program with an open period, the empty template in the data folder and
// no export format chosen. Reports are put on show with listeZeigen, and gezeigterBericht tells
// which one the preview holds afterwards.
class BerichtTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        periodeOeffnen();
        // The program's own empty template, as the installation lays it out.
        const QString empty = env->dataFolder() + QStringLiteral("Reports/Empty.fr3");
        // QFile::copy does not overwrite an existing file but returns false, so an Empty.fr3
        // already lying there has to go first.
        QFile::remove(empty);
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/reportframe/Empty.fr3"), empty));
        // Exportformat is a global and would otherwise carry the choice of an earlier test into
        // this one.
        Exportformat.clear();
    }

    // A report as a printing screen runs it: fill, load, prepare, show. The
    // template lies at `datei` in the data folder.
    void listeZeigen(int zeilen, const QString& datei = QStringLiteral("Reports/Liste.fr3"))
    {
        TFrame_Sys_Drucken_1* f = Frame_Sys_Drucken_1;
        // Queries left open by an earlier call are closed before the two that the template needs
        // are opened again.
        f->Qu_Druck_schliessen();
        Form_DataCon->TabOeffnen(f->Qu_Druck_Vereinsstamm, QStringLiteral("select * from vereinsstamm where id = ?"),
                                 {AktVereinsstammID});
        // The recursive query makes the rows 1 to `zeilen` without needing a table: with 3 it
        // starts at 1, adds 2 and 3, and stops because 3 < 3 is false. The starting row is not
        // filtered, so 0 would still give one row.
        Form_DataCon->TabOeffnen(f->Qu_frei,
                                 QStringLiteral("with recursive z(n) as (select 1 union all select n + 1 from z "
                                                "where n < ?) select n from z"),
                                 {zeilen});
        const QString pfad = env->dataFolder() + datei;
        // The folder of a club's copy, such as Reports_Anp/4711, may not exist yet, and opening a
        // file for writing does not create it.
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QFile vorlage(pfad);
        // A failing ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(vorlage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        vorlage.write(kListe);
        // Closing writes out the buffered text, so that loadFromFile on the next line reads the
        // whole template.
        vorlage.close();
        f->frxReport_Main.loadFromFile(pfad);
        f->frxReport_Main.prepareReport();
        f->frxReport_Main.showPreparedReport();
        f->frxPreview_Main->first();
    }

    static QString gezeigterBericht()
    {
        // With nothing in the preview the result is an empty string, which differs from every
        // report name the tests expect.
        const auto r = Frame_Sys_Drucken_1->frxPreview_Main->report();
        return r ? r->name : QString();
    }
};

TEST_F(BerichtTest, TheExportButtonShowsThePickerOverTheWindowAndAFormatExportsTheShownReport)
{
    Form_DataCon->CallSubroutine(1102); // the journals give the report frame its place
    listeZeigen(3);
    TFrame_Sys_Bericht_Exportieren* picker = Frame_Sys_Bericht_Exportieren;
    // The picker is dereferenced from here on, so a missing one has to end the test at once.
    ASSERT_TRUE(picker);
    Frame_Sys_Drucken_1->T_Export->setText(QStringLiteral("export"));
    Frame_Sys_Drucken_1->SB_Exportieren->click();
    EXPECT_EQ(Frame_Sys_Bericht_Exportieren, picker); // the picker of the run, not a new one
    EXPECT_EQ(overlayPanel(), picker->Rect_Berichtsexport);
    EXPECT_DOUBLE_EQ(Form_Master->Rect_Meldung_back->opacity(), 0.5);
    // ASSERT, because front() on an empty list would be undefined.
    ASSERT_EQ(env->messages().messagesShown.size(), 1);
    EXPECT_TRUE(env->messages().messagesShown.front().startsWith(QStringLiteral("Hinweis: \r")));

    // Any other panel hides the picker's.
    RechteckSignalSenden(Frame_Sys_Hilfe->Rect_Hilfe, 1.0);
    EXPECT_EQ(overlayPanel(), Frame_Sys_Hilfe->Rect_Hilfe);
    EXPECT_TRUE(picker->Rect_Berichtsexport->isHidden());

    Frame_Sys_Drucken_1->SB_Exportieren->click();
    const QString ziel = env->home() + QStringLiteral("/Liste.csv");
    // The answer has to be queued before the click, since the click runs the whole export, file
    // question included, before it returns.
    env->dialogs().answers.push_back(ziel);
    picker->CornerButtonAbbrechen->click(); // the CSV button
    EXPECT_EQ(Exportformat, QStringLiteral("CSV"));
    EXPECT_EQ(overlayPanel(), nullptr);
    QFile csv(ziel);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString inhalt = QString::fromUtf8(csv.readAll());
    // The club's name comes from the title band and "Zeile 3" from the last of the three rows, so
    // both datasets must have reached the file.
    EXPECT_TRUE(inhalt.contains(QStringLiteral("TSV Musterstadt 1920 e.V."))) << inhalt.toStdString();
    EXPECT_TRUE(inhalt.contains(QStringLiteral("Zeile 3"))) << inhalt.toStdString();

    // Cancel only hides the panel.
    Frame_Sys_Drucken_1->SB_Exportieren->click();
    picker->CornerButton_Abbrechen_Geb->click();
    EXPECT_EQ(overlayPanel(), nullptr);
    // The one queued path was used up by the CSV export, and cancelling asked for no other.
    EXPECT_TRUE(env->dialogs().answers.empty());
}

TEST_F(BerichtTest, TheExportCommandWritesOnlyTheEightFormats)
{
    listeZeigen(2);
    // The formats are compared exactly: "PDF" exports while "pdf" does not. Refused cases use the
    // name b, so a file written by an accepted case, such as a.txt, cannot be mistaken for theirs.
    const struct {
        const char* format;
        const char* datei;
        bool geschrieben;
    } faelle[] = {
        {"PDF", "/a.pdf", true}, {"HTML", "/a.html", true}, {"TXT", "/a.txt", true},
        {"", "/b.txt", false},   {"DOC", "/b.doc", false},  {"pdf", "/b.pdf", false},
    };
    QStringList hinweise;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.format);
        // A refused format leaves its path unused in the queue; without clearing, the next case
        // would get the old path.
        env->dialogs().answers.clear();
        const QString ziel = env->home() + QString::fromLatin1(f.datei);
        env->dialogs().answers.push_back(ziel);
        Exportformat = QString::fromLatin1(f.format);
        ProzessSignalSenden(QStringLiteral("Bericht_Export"));
        EXPECT_EQ(QFile::exists(ziel), f.geschrieben);
        // An unknown format does not even ask for a file.
        EXPECT_EQ(env->dialogs().answers.empty(), f.geschrieben);
        if (f.geschrieben)
            hinweise << QStringLiteral("Der Bericht wurde exportiert.\r\rSpeicherort:\r") + ziel;
    }
    // Three accepted formats give exactly three notices, in the order of the table; the refused
    // ones add none.
    EXPECT_EQ(env->messages().messagesShown, hinweise);
}

TEST_F(BerichtTest, TheHelpOfThePickerShowsOrHidesItsTexts)
{
    TFrame_Sys_Bericht_Exportieren* picker = Frame_Sys_Bericht_Exportieren;
    ASSERT_TRUE(picker);
    // HilfeUmschalten only applies the value of HilfeAn and does not change it. The order matters:
    // the loop ends with true, so the click below has to bring it to false.
    for (bool an : {false, true}) {
        SCOPED_TRACE(an);
        HilfeAn = an;
        HilfeUmschalten(picker->SpeedButtonH1);
        EXPECT_EQ(picker->Text_Hilfe_Titel->isHidden(), !an);
        EXPECT_EQ(picker->Text_Hilfe->isHidden(), !an);
        EXPECT_FALSE(picker->CornerButton7->isHidden()); // the format buttons stay
        EXPECT_EQ(picker->SpeedButtonH1->text(),
                  an ? QStringLiteral("         Hilfe ausblenden") : QStringLiteral("         Hilfe einblenden"));
    }
    // The help button itself flips the switch first.
    picker->SpeedButtonH1->click();
    EXPECT_FALSE(HilfeAn);
    EXPECT_TRUE(picker->Text_Hilfe->isHidden());
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(BerichtTest, EditingTheDonationLayoutOpensTheDesignerAndShowsTheReportAgainFromItsFirstPage)
{
    // Sixty rows fill more than one page. The preview is then moved to the last one, since the
    // check for page 1 at the end would mean nothing if it had never left it.
    listeZeigen(60, kVereinsLayout);
    Frame_Sys_Drucken_1->frxPreview_Main->last();
    ASSERT_GT(Frame_Sys_Drucken_1->frxPreview_Main->pageNo(), 1);
    QString entwurf;
    QTimer schliessen;
    // The designer is modal and keeps the signal call below from returning, so it has to be closed
    // from inside its own event loop. The timer fires there, notes which file is being edited and
    // rejects the dialog. As long as no designer is active the cast gives null and nothing
    // happens.
    QObject::connect(&schliessen, &QTimer::timeout, [&] {
        if (auto* d = dynamic_cast<ReportDesigner*>(QApplication::activeModalWidget())) {
            entwurf = Frame_Sys_Drucken_1->frxReport_Main.fileName();
            static_cast<QDialog*>(d)->reject();
        }
    });
    schliessen.start(0);
    ProzessSignalSenden(QStringLiteral("Spenden_Layout_Bearbeiten_Aufrufen"));
    schliessen.stop();
    // If the designer never opened, entwurf is still empty and this fails.
    EXPECT_EQ(entwurf, env->dataFolder() + kVereinsLayout);
    EXPECT_EQ(Frame_Sys_Drucken_1->frxPreview_Main->pageNo(), 1);
    EXPECT_EQ(gezeigterBericht(), QStringLiteral("Liste"));
}

TEST_F(BerichtTest, StandardLayoutPutsTheProgramsLayoutBackIntoTheClubsFolder)
{
    const QString original = env->dataFolder() + QStringLiteral("Reports_Anp/Spenden_Geldzuwendung.fr3");
    const QString kopie = env->dataFolder() + kVereinsLayout;
    // The same template under another name: the bytes tell the two files apart on disk, and the
    // report name tells them apart in the preview.
    const QByteArray originalLayout = QByteArray(kListe).replace("name=\"Liste\"", "name=\"Original\"");
    // A file that cannot be opened reads as empty, so a lost copy shows up as a difference from
    // kListe.
    auto lesen = [](const QString& pfad) {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The file is closed when the lambda ends, so its content is on disk before the button is
    // clicked.
    auto schreiben = [](const QString& pfad, const QByteArray& inhalt) {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
    };
    const QString frage = QStringLiteral("Möchten Sie das aktuelle Layout durch das Originallayout ersetzen?");
    TFrame_Spenden_Drucken* drucken = Frame_Spenden_Drucken;

    // A program template is never replaced and no question is asked.
    listeZeigen(3);
    drucken->SB_Standard_Layout->click();
    ASSERT_EQ(env->messages().messagesShown.size(), 1);
    EXPECT_TRUE(env->messages().messagesShown.front().startsWith(QStringLiteral("Das Layout „Liste.fr3“ ist eine Vorlage")));
    EXPECT_TRUE(env->messages().questions.empty());

    // Without the original: said why, and the club's copy stays.
    listeZeigen(3, kVereinsLayout);
    env->messages().messagesShown.clear();
    env->messages().answers.push_back(QMessageBox::Yes);
    drucken->SB_Standard_Layout->click();
    ASSERT_EQ(env->messages().questions.size(), 1u);
    EXPECT_EQ(env->messages().questions.front().text, frage);
    // With No as the default, a hasty Enter does not overwrite the club's own layout.
    EXPECT_EQ(env->messages().questions.front().defaultButton, QMessageBox::No);
    ASSERT_EQ(env->messages().messagesShown.size(), 1);
    EXPECT_TRUE(env->messages().messagesShown.front().startsWith(
        QStringLiteral("Das Originallayout „Spenden_Geldzuwendung.fr3“ ist im Ordner")));
    EXPECT_EQ(lesen(kopie), QByteArray(kListe));

    // A broken original does not replace it either.
    schreiben(original, "<report><page><chart/></page></report>");
    env->messages().messagesShown.clear();
    env->messages().answers.push_back(QMessageBox::Yes);
    drucken->SB_Standard_Layout->click();
    ASSERT_EQ(env->messages().messagesShown.size(), 1);
    // The message has to name the element that the report could not be loaded with, and the copy
    // is compared byte for byte to show that the failed attempt did not touch it.
    EXPECT_TRUE(env->messages().messagesShown.front().contains(QStringLiteral("„chart“")));
    EXPECT_TRUE(env->messages().messagesShown.front().endsWith(QStringLiteral("Das Layout Ihres Vereins bleibt unverändert.")));
    EXPECT_EQ(lesen(kopie), QByteArray(kListe));

    // No keeps the club's copy; Yes puts the original there and shows it.
    schreiben(original, originalLayout);
    env->messages().messagesShown.clear();
    // The original is valid now, so only the answer No can be what keeps the copy.
    env->messages().answers.push_back(QMessageBox::No);
    drucken->SB_Standard_Layout->click();
    EXPECT_EQ(lesen(kopie), QByteArray(kListe));
    Frame_Sys_Drucken_1->frxPreview_Main->last();
    env->messages().answers.push_back(QMessageBox::Yes);
    drucken->SB_Standard_Layout->click();
    EXPECT_TRUE(env->messages().messagesShown.isEmpty());
    EXPECT_EQ(lesen(kopie), originalLayout);
    // The original is copied and not moved, so the layout can be put back again another time.
    EXPECT_EQ(lesen(original), originalLayout);
    // The report is loaded from the club's copy and not from the original, although both hold the
    // same bytes by now.
    EXPECT_EQ(Frame_Sys_Drucken_1->frxReport_Main.fileName(), kopie);
    EXPECT_EQ(gezeigterBericht(), QStringLiteral("Original"));
    EXPECT_EQ(Frame_Sys_Drucken_1->frxPreview_Main->pageNo(), 1);
}

TEST_F(BerichtTest, TheAreaMenusEmptyThePreviewBeforeTheNextScreen)
{
    // "Liste" as the expected name means that the preview was left alone, "Empty" that it was
    // cleared. The first two rows differ in whether the report frame is visible, and the two
    // Kosten rows in the tab chosen.
    const struct {
        const char* fall;
        int code;           // the screen open when the tab changes
        TTabControl* tabs;
        int tab;            // another tab than the active one
        const char* bericht; // what the preview shows afterwards
    } faelle[] = {
        // The bookkeeping menu only while the report frame is visible.
        {"Buchungen -> Hauptmenue", 1101, Frame_Buch_Menu->TabControl, 4, "Liste"},
        {"Journale -> Buchungen", 1102, Frame_Buch_Menu->TabControl, 0, "Empty"},
        // The asset menu empties the preview and prints the schedule at once.
        {"Anlagen -> Auswertungen", 1201, Frame_Anlage_Menu->TabControl, 1, "Anlagenspiegel_Uebersicht"},
        {"Kosten -> Auswertungen", 1301, Frame_Kosten_Menu->TabControl, 2, "Empty"},
        {"Kosten -> Finanzbuchungen", 1301, Frame_Kosten_Menu->TabControl, 1, "Liste"},
        {"Spenden -> Belege", 1401, Frame_Spenden_Menu->TabControl, 1, "Empty"},
    };
    // The tab change does not return while the notice is open, so a timer running in the notice's
    // event loop closes it. Other modal windows are left alone.
    QTimer hinweis; // the notice of the income-statement tab is modal
    QObject::connect(&hinweis, &QTimer::timeout, [] {
        if (QApplication::activeModalWidget() == Form_Sys_Meldungen)
            Form_Sys_Meldungen->close();
    });
    hinweis.start(0);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        Form_DataCon->CallSubroutine(f.code);
        // Shown anew for each case, because the one before may have emptied the preview, and after
        // CallSubroutine, because navigation closes the datasets the report reads.
        listeZeigen(2);
        // A tab bar reports only a real change of index; choosing the active tab again would
        // trigger nothing.
        f.tabs->tabBar()->setCurrentIndex(f.tab);
        EXPECT_EQ(gezeigterBericht(), QString::fromLatin1(f.bericht));
    }

    // The drawer buttons too, while the report frame is visible.
    Form_DataCon->CallSubroutine(1102);
    listeZeigen(2);
    Form_Master->SB_Spenden->click();
    EXPECT_EQ(gezeigterBericht(), QStringLiteral("Empty"));
}

TEST_F(BerichtTest, ClosingAllDatabasesClosesTheReportFramesQueriesToo)
{
    listeZeigen(2);
    Form_DataCon->TabOeffnen(Frame_Sys_Drucken_1->Qu_buchungen_S, QStringLiteral("select * from vereinsstamm"));
    // Makes sure that something is open beforehand, or the loop below would pass without any
    // closing.
    ASSERT_TRUE(Frame_Sys_Drucken_1->Qu_frei.isOpen());
    Form_DataCon->CallSubroutine(1901); // every navigation closes all datasets
    for (Dataset* q : Frame_Sys_Drucken_1->queries())
        EXPECT_FALSE(q->isOpen()) << q->name().toStdString();
}

// Writes assets, accounts and postings straight into the tables, starts the program's routines
// through menus or signals, and reads the tables again to see what they changed.
class PeriodenRoutinenTest : public BerichtTest {
protected:
    // The id is built from club and number: club 7 and asset 3 give 7000003. klasse() builds the
    // same id to find the row again, so the two formulas have to stay alike.
    void anlage(qint64 nummer, qint64 klasse, const char* afaBeginn)
    {
        env->db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                      "anlagenklasser_id, bezeichnung1, datum_afa_begin, abgang_ja_nein, geloescht_satz) "
                                      "values (?, ?, ?, ?, 'Sammelposten', ?, 2, 2)"),
                       {AktVereinsstammID, AktVereinsstammID * 1000000 + nummer, nummer, klasse,
                        QString::fromLatin1(afaBeginn)});
    }
    qint64 klasse(qint64 nummer)
    {
        return env->db()
            .scalar(QStringLiteral("select anlagenklasser_id from anlagenstammsatz where id = ?"),
                    {AktVereinsstammID * 1000000 + nummer})
            .toLongLong();
    }
};

TEST_F(PeriodenRoutinenTest, TheMenusMovePooledAssetsBetweenTheirYearClassesAndTheWorkingClass)
{
    anlage(1, 9911990, "2023-03-01"); // pooled in 2023, in the working class
    anlage(2, 9911990, "2019-07-01"); // older than four years
    anlage(3, 9910400, "2023-03-01"); // a vehicle: never a pool
    QTimer hinweis;
    QObject::connect(&hinweis, &QTimer::timeout, [] {
        if (QApplication::activeModalWidget() == Form_Sys_Meldungen)
            Form_Sys_Meldungen->close();
    });
    hinweis.start(0);
    // The cases run on the same three assets and depend on their order. The first moves the pools
    // from 9911990 to 9910994 and 9910997, the second brings both back, and the third has to move
    // them out again from there. Without the second case the third would find its result already
    // in place.
    const struct {
        const char* fall;
        int code;
        TTabControl* tabs;
        int tab;
        qint64 klasse1, klasse2;
    } faelle[] = {
        {"Anlagespiegel", 1201, Frame_Anlage_Menu->TabControl, 1, 9910994, 9910997},
        {"Anlagen verwalten", 1202, Frame_Anlage_Menu->TabControl, 0, 9911990, 9911990},
        {"Anlage EUER", 1101, Frame_Buch_Menu->TabControl, 3, 9910994, 9910997},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        Form_DataCon->CallSubroutine(f.code);
        f.tabs->tabBar()->setCurrentIndex(f.tab);
        EXPECT_EQ(klasse(1), f.klasse1);
        EXPECT_EQ(klasse(2), f.klasse2);
        // The vehicle has the same start date as the first asset, so only its class can be what
        // keeps it out of the moves.
        EXPECT_EQ(klasse(3), 9910400);
    }
}

TEST_F(PeriodenRoutinenTest, AChangedOpeningBalanceRecomputesTheAccountsRunningBalance)
{
    // Account ids follow club * 10000 + account number: for club 7 the bank account 1200 becomes
    // 71200. The postings below refer to the account by this id.
    const qint64 bank = AktVereinsstammID * 10000 + 1200;
    env->db().exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, "
                                  "gesperrt, aenderbar, manuel_bebuchbar, erstell_zeit, erstell_user) "
                                  "values (?, 1200, ?, 'Bank', 2, 2, 1, 1, '2024-01-01 10:00:00', 'Test')"),
                   {AktVereinsstammID, bank});
    // The stored balances still belong to an opening of 100.00: 100.00 - 120.50 = -20.50, and
    // -20.50 + 75.25 = 54.75. The opening amount is already 500.00, so the routine has to arrive
    // at 500, 379.5 and 454.75.
    const struct {
        int zaehler;
        const char* datum;
        const char* betrag;
        // Holds an umlaut in the first row and is therefore read as UTF-8, while the dates and
        // amounts are plain ASCII.
        const char* art;
        const char* gespeichert; // the stale running balance before the change
    } buchungen[] = {
        {1, "2024-01-01", "500.00", "Finanzkonteneröffnung", "100.00"},
        {2, "2024-02-01", "-120.50", "Sachkontenbuchung", "-20.50"},
        {3, "2024-03-01", "75.25", "Sachkontenbuchung", "54.75"},
    };
    for (const auto& b : buchungen)
        env->db().exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, datum, "
                                      "betrag_eingabe, betrag_gesamt_linie, finkto_ktoplan_id, gegenkto_ktoplan_id, "
                                      "bemerkung, bank_man_uebern, erstell_zeit, erstell_user, geloescht, art) "
                                      "values (?, ?, ?, ?, ?, ?, ?, ?, '', 1, '2024-01-01 10:00:00', 'Test', 2, ?)"),
                       {AktVereinsstammID, b.zaehler, AktVereinsstammID * 1000000 + b.zaehler,
                        QString::fromLatin1(b.datum), QString::fromLatin1(b.betrag),
                        QString::fromLatin1(b.gespeichert), bank, bank, QString::fromUtf8(b.art)});
    // The signal carries no account; the routine finds it in this global, which has to be set
    // first.
    AktFinanzkontoID = bank;
    ProzessSignalSenden(QStringLiteral("Buch_KontoEroeffnungAendern"));
    QStringList salden;
    Dataset q(env->db(), QStringLiteral("q"));
    // Sorted by date, because a running balance makes sense only in the order of the postings.
    q.setSql(QStringLiteral("select betrag_gesamt_linie from buchungen where finkto_ktoplan_id = ? order by datum"));
    q.setParams({bank});
    for (q.open(); !q.eof(); q.next())
        salden << q.fieldByName(QStringLiteral("betrag_gesamt_linie")).toMoney().toSql();
    // toSql drops trailing zeros, hence "379.5" and not "379.50".
    EXPECT_EQ(salden, (QStringList{QStringLiteral("500"), QStringLiteral("379.5"), QStringLiteral("454.75")}));
    // The balance kept for the account has to equal that of its last posting.
    EXPECT_EQ(FinKontoSaldo.toSql(), QStringLiteral("454.75"));
}

} // namespace

namespace {

// Lines of a caption that do not fit the width its widget gives them.
QStringList abgeschnitten(const QString& text, const QFont& font, int breite)
{
    // Only the line breaks written in the caption count. Each line is measured without its
    // surrounding blanks, and one exactly as wide as `breite` still fits. An empty result means
    // that the whole caption can be read.
    QStringList l;
    for (const QString& zeile : text.split(u'\n'))
        if (QFontMetrics(font).horizontalAdvance(zeile.trimmed()) > breite)
            l << zeile;
    return l;
}

QRect imFenster(const QWidget* w)
{
    // Brings widgets with different parents into the window's coordinates, so that their
    // rectangles can be compared. mapTo requires Form_Master to be an ancestor of the widget.
    return QRect(w->mapTo(Form_Master, QPoint(0, 0)), w->size());
}

} // namespace

TEST_F(BerichtTest, TheToolBarAndTheExportPickerShowTheirCaptionsWholeInSmallAndLargeWindows)
{
    const QFont vorher = QApplication::font();
    SystemFontServiceRegistrieren();
    Form_DataCon->CallSubroutine(1102); // the journals, whose report area is the narrowest
    listeZeigen(60);
    TFrame_Sys_Drucken_1* f = Frame_Sys_Drucken_1;
    // The order matters: below, each button is compared only with the one before it in this list,
    // so neighbours on the tool bar should be neighbours here.
    const QList<QToolButton*> knoepfe = {f->SB_Drucken, f->SB_PDF, f->SB_Exportieren, f->SB_Erste_Seite,
                                         f->SB_Naechste_Seite, f->SB_Vorherige_Seite, f->SB_Letzte_Seite,
                                         f->SB_Ganze_Seite, f->SB_Seiten_Breite, f->SB_Vergroessern,
                                         f->SB_Verkleinern};
    for (const QSize groesse : {QSize(1020, 620), QSize(1280, 800)}) {
        SCOPED_TRACE(groesse.width());
        Form_Master->resize(groesse);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form_Master->size() == groesse; }));
        // Lets the layouts settle at the new size before positions are read.
        QApplication::processEvents();
        for (int i = 0; i < knoepfe.size(); ++i) {
            QToolButton* k = knoepfe[i];
            const QRect r = imFenster(k);
            EXPECT_TRUE(imFenster(f).contains(r)) << k->objectName().toStdString();
            if (i > 0) {
                EXPECT_FALSE(r.intersects(imFenster(knoepfe[i - 1]))) << k->objectName().toStdString();
            }
            // The captions are labels inside the buttons, so each is measured in its own font
            // against the width left within its margins.
            for (QLabel* text : k->findChildren<QLabel*>()) {
                EXPECT_EQ(abgeschnitten(text->text(), text->font(), text->contentsRect().width()), QStringList())
                    << k->objectName().toStdString();
            }
        }
        const QString ordner = qEnvironmentVariable("KVR_SCREENSHOT_DIR");
        if (!ordner.isEmpty())
            Form_Master->grab().save(QStringLiteral("%1/bericht_%2.png").arg(ordner).arg(groesse.width()));

        f->T_Export->setText(QStringLiteral("export"));
        f->SB_Exportieren->click();
        // The picker's layout has to be done before its panel and buttons are measured.
        QApplication::processEvents();
        TFrame_Sys_Bericht_Exportieren* picker = Frame_Sys_Bericht_Exportieren;
        ASSERT_TRUE(picker);
        EXPECT_TRUE(Form_Master->rect().contains(imFenster(picker->Rect_Berichtsexport)));
        // A button narrower than its size hint cuts its caption.
        for (QPushButton* k : picker->Rect_Berichtsexport->findChildren<QPushButton*>())
            EXPECT_GE(k->width(), k->sizeHint().width()) << k->objectName().toStdString() << " "
                                                         << picker->Rect_Berichtsexport->width();
        if (!ordner.isEmpty())
            Form_Master->grab().save(QStringLiteral("%1/exportwahl_%2.png").arg(ordner).arg(groesse.width()));
        // Closes the panel again, so that the next size starts with a free window and opens the
        // picker anew.
        picker->CornerButton_Abbrechen_Geb->click();
    }
    // Puts back the font of the process for the tests that follow.
    QApplication::setFont(vorher);
}
