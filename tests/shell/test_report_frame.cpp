// The report frame and the export picker, driven as the printing screens
// and the user drive them.

#include "LayoutCheck.h"
#include "ProgramEnvironment.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/report/ReportDesigner.h"
#include "services/Unit_Sys_Bericht_Exportieren.h"
#include "services/Unit_Sys_Drucken_1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Too large for 32 bits, hence the 64-bit literal. SetUp stores a vereinsstamm row under this id
// with vereinsnummer 4711, the number that also names the folder in kClubLayout; the id, the
// number and the folder have to change together.
constexpr qint64 kPeriode = Q_INT64_C(2401000004711);
// A layout the club adapts: its own copy in its folder of Reports_Anp.
const QString kClubLayout = QStringLiteral("Reports_Anp/4711/Spenden_Geldzuwendung.fr3");

// Several tests depend on details of this text. Memo_info comes before Memo_Kopf, so they are the
// first two texts of page one; the footer prints the page number and the total; and some tests
// swap the attribute name="Vereinsliste" by plain text replacement, which silently does nothing if
// its spelling here changes.
const char* const kListe = R"(<report name="Vereinsliste">
  <page>
    <reporttitle height="20"><text name="Memo_info" width="180" height="12">Zugang</text>
      <text name="Memo_Kopf" top="13" width="180" height="5">[Vereinsdaten.vereinsname]</text></reporttitle>
    <masterdata dataset="frei" height="6"><text name="Zeile" width="100" height="6">Zeile [frei.n]</text></masterdata>
    <pagefooter height="6"><text name="Seite" width="180" height="5" align="right">Seite [Page] von [TotalPages]</text></pagefooter>
  </page>
</report>)";

// Gives each test a shown frame and one club row, and plays the part of the main form: the
// handlers set in SetUp record the signals the frame sends through Form_DataCon and carry out the
// export command. A test usually fills and shows a report with runListe, presses a button, then
// compares commands, panels, routines and the answers and messages held by env.
class ReportFrameTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        // The base class has to go first, since the lines below already use env and the database.
        DataModuleTest::SetUp();
        env->db().exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, vereinsname) values (?, 4711, ?)"),
                       {kPeriode, QStringLiteral("TSV Musterstadt")});
        frame = std::make_unique<TFrame_Sys_Drucken_1>();
        frame->resize(900, 700);
        frame->show();
        // The command dispatcher of the main form, as far as reports need it.
        BefehlsverteilerAktiv = true;
        // The frame only names a command in Befehlsname and sets off this signal; the receiver
        // does the work. Recording comes before the export, so a command is listed even when its
        // export is then cancelled. For Bericht_Export the call goes back into the frame with the
        // format left in the global Exportformat, which must therefore be set before the signal.
        Form_DataCon->Rec_SubProzesse.setResizeHandler([this] {
            commands << Befehlsname;
            if (Befehlsname == QLatin1String("Bericht_Export"))
                frame->exportReport(Exportformat);
        });
        // Each signal appends the current SignalPanel: a widget means that it is to be shown as an
        // overlay, nullptr that the overlay is to be hidden.
        Form_DataCon->Rec_Call_Rectangle.setResizeHandler([this] { panels.push_back(SignalPanel); });
        Form_DataCon->Rec_SubRoutinen.setResizeHandler([this] { routines << Form_DataCon->Rec_SubRoutinen.tag(); });
        // Exportformat is global, so a format left by an earlier test could otherwise satisfy a
        // later check.
        Exportformat.clear();
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this also suits tests that never opened the
        // picker. The picker and the frame go before the base class takes down the environment
        // they work with.
        delete Frame_Sys_Bericht_Exportieren;
        frame.reset();
        DataModuleTest::TearDown();
    }

    QString writeTemplate(const QString& name, const QString& xml)
    {
        // A name with a slash is taken relative to the data folder, any other goes to Reports/:
        // "Liste.fr3" becomes Reports/Liste.fr3, while kClubLayout keeps its own folders. No
        // separator is added after dataFolder(), so that path has to end in a slash.
        const QString path = name.contains(u'/') ? env->dataFolder() + name
                                                 : env->dataFolder() + QStringLiteral("Reports/") + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        // An existing template is overwritten. The local QFile closes and flushes when the
        // function returns, so the caller can load the path at once.
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(xml.toUtf8());
        return path;
    }

    // A report run as the printing screens do it: close, fill, load, set memos, prepare, show.
    // `file` lies in Reports/ unless it names a folder of the data folder.
    void runListe(int rows, const QString& file = QStringLiteral("Liste.fr3"))
    {
        // The open period decides which club's layouts may be edited, so tests of the editor rely
        // on this assignment as well as on the report itself.
        AktVereinsstammID = kPeriode;
        frame->Qu_Druck_schliessen();
        Form_DataCon->TabOeffnen(frame->Qu_Druck_Vereinsstamm, QStringLiteral("select * from vereinsstamm where id = ?"),
                                 {kPeriode});
        // The recursive query makes its own rows: 3 gives n = 1, 2, 3, and so three "Zeile" lines.
        // The first select is unconditional, so even 0 would give one row. The row count is the
        // way tests choose how many pages they get.
        Form_DataCon->TabOeffnen(frame->Qu_frei,
                                 QStringLiteral("with recursive z(n) as (select 1 union all select n + 1 from z where n < ?) "
                                                "select n from z"),
                                 {rows});
        // The template is written anew on every run, so changes made by an earlier run or by the
        // designer are gone. Preparing has to follow loading and filling, because it is the step
        // that turns the template and the open queries into pages.
        frame->frxReport_Main.loadFromFile(writeTemplate(file, QString::fromUtf8(kListe)));
        frame->frxReport_Main.prepareReport();
        frame->frxReport_Main.showPreparedReport();
        frame->frxPreview_Main->first();
    }

    // Texts come in the order they were drawn. The page index counts from 0, whereas pageNo() of
    // the preview counts from 1 and is 0 when there is no page.
    QStringList pageTexts(int page) const
    {
        QStringList l;
        for (const DrawnObject& o : frame->frxPreview_Main->report()->pages[static_cast<size_t>(page)].objects)
            l << o.text;
        return l;
    }

    // Should a modal dialog stay open by mistake, the test fails instead of hanging.
    void closeStrayDialogLater()
    {
        // A modal dialog runs its own event loop, so the timer fires even while the test is
        // blocked inside it. If no dialog is open after the five seconds, the cast yields null and
        // nothing happens.
        QTimer::singleShot(5000, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a dialog stayed open";
                d->reject();
            }
        });
    }

    std::unique_ptr<TFrame_Sys_Drucken_1> frame;
    QStringList commands;
    std::vector<QWidget*> panels;
    QList<qint64> routines;
};

} // namespace

TEST_F(ReportFrameTest, EveryQueryIsBoundToItsDatasetName)
{
    // These names are what templates write in dataset="..." and in [name.field], so a renamed or
    // wrongly bound entry would break stored layouts and not just this test.
    const std::vector<std::pair<const char*, Dataset*>> bound = {
        {"Vereinsdaten", &frame->Qu_Druck_Vereinsstamm}, {"Kontenplan", &frame->Qu_Druck_ktoplan},
        {"Anlagen", &frame->Qu_Druck_Anlagen},           {"buchungen", &frame->Qu_buchungen},
        {"buchungen_i", &frame->Qu_buchungen_I},         {"buchungen_v", &frame->Qu_buchungen_V},
        {"buchungen_z", &frame->Qu_buchungen_Z},         {"buchungen_w", &frame->Qu_buchungen_W},
        {"buchungen_s", &frame->Qu_buchungen_S},         {"buchungen_KZ_level", &frame->Qu_buchungen_KZ_level},
        {"Kto_Historie", &frame->Qu_kto_historie},       {"USt_Ust_Buchungen", &frame->Qu_Druck_Ust},
        {"USt_VST_Buchungen", &frame->Qu_Druck_Vst},     {"UST_ohneUSTundVSt", &frame->Qu_Druck_ohne_ust_vst},
        {"Ust_Salden", &frame->Qu_Ust_Salden},           {"Ust_Kennzahlen", &frame->Qu_Ust_Kennzahlen},
        {"EUER_Zahlen", &frame->QU_EUER},                {"frei", &frame->Qu_frei},
        {"frei_2", &frame->Qu_frei_2},                   {"frei_3", &frame->Qu_frei_3},
    };
    for (const auto& [name, query] : bound) {
        ReportDataset* ds = frame->frxReport_Main.dataset(QLatin1String(name));
        // An unknown name has to stop the test here, as the next line dereferences the result.
        ASSERT_TRUE(ds) << name;
        EXPECT_EQ(ds->dataSet(), query) << name;
    }
    // The table above has 20 pairs, one fewer than queries() returns. Qu_Druck_Anlagen_SKR42 is
    // not in the table; it is reached under the name "Anlagen" once setDataSet swaps it in, as the
    // lines below do.
    EXPECT_EQ(frame->queries().size(), 21);
    EXPECT_EQ(frame->frxDBDataset_Anlagen, frame->frxReport_Main.dataset(QStringLiteral("Anlagen")));
    // The frame's member and the report's lookup are the same object, so a swap made through one
    // must be seen through the other without registering the dataset again.
    frame->frxDBDataset_Anlagen->setDataSet(&frame->Qu_Druck_Anlagen_SKR42);
    EXPECT_EQ(frame->frxReport_Main.dataset(QStringLiteral("Anlagen"))->dataSet(), &frame->Qu_Druck_Anlagen_SKR42);
    EXPECT_EQ(frame->Qu_Druck_Vereinsstamm.sql(), QStringLiteral("select * from vereinsstamm"));
    EXPECT_TRUE(frame->Qu_buchungen.sql().contains(QLatin1String("inner join buchungen_statistik")));
}

TEST_F(ReportFrameTest, ClosingTheReportQueriesLeavesTheTwoRebuiltOnesAlone)
{
    // All queries are opened with a trivial statement first; otherwise a query that was never open
    // would look as if it had been closed.
    for (Dataset* q : frame->queries())
        Form_DataCon->TabOeffnen(*q, QStringLiteral("select 1 as n"));
    frame->Qu_Druck_schliessen();
    for (Dataset* q : frame->queries()) {
        // Qu_Druck_schliessen must leave these two open, so the expected state is "open" for
        // exactly them and "closed" for the rest. A query added to queries() is expected to be
        // closed unless it is named here.
        const bool rebuilt = q == &frame->Qu_buchungen_KZ_level || q == &frame->Qu_buchungen_S;
        EXPECT_EQ(q->isOpen(), rebuilt) << q->name().toStdString();
    }
}

TEST_F(ReportFrameTest, SetzStringFillsAMemoLiterallyAndNamesAMissingOneOncePerCall)
{
    runListe(2);
    // Two things are pinned down by this value: each carriage return must come out as a line feed,
    // and the square brackets, which in a template mark an expression, must be printed as they
    // stand and not looked up.
    frame->SetzString(QStringLiteral("Memo_info"), QStringLiteral("4711\r\rKennwort: [geheim]"));
    frame->SetzString(QStringLiteral("Memo_info_mandant"), QStringLiteral("x"));
    frame->SetzString(QStringLiteral("Memo_info_mandant"), QStringLiteral("y"));
    // Two calls for the same missing memo give two messages: the notice is tied to the call and is
    // not suppressed once the name has been reported.
    EXPECT_EQ(env->messages().messagesShown,
              QStringList(2, QStringLiteral("Das Memofeld: Memo_info_mandant wurde nicht gefunden")));
    // SetzString changes the loaded report, not the pages already shown, so the new text appears
    // only after preparing and showing again.
    frame->frxReport_Main.prepareReport();
    frame->frxReport_Main.showPreparedReport();
    ASSERT_EQ(frame->frxPreview_Main->pageCount(), 1);
    EXPECT_EQ(pageTexts(0).front(), QStringLiteral("4711\n\nKennwort: [geheim]"));
    EXPECT_EQ(pageTexts(0).at(1), QStringLiteral("TSV Musterstadt"));
}

TEST_F(ReportFrameTest, AMissingTemplateGivesAnEmptyPreviewWithoutAMessage)
{
    // A good report is shown first, so that the count of 0 below proves the failed load cleared
    // the preview and is not just its initial state.
    runListe(3);
    ASSERT_EQ(frame->frxPreview_Main->pageCount(), 1);
    frame->frxReport_Main.loadFromFile(env->dataFolder() + QStringLiteral("Reports/Fehlt.fr3"));
    frame->frxReport_Main.prepareReport();
    frame->frxReport_Main.showPreparedReport();
    EXPECT_EQ(frame->frxPreview_Main->pageCount(), 0);
    EXPECT_TRUE(env->messages().texts.isEmpty());
    // The tool bar copes with no pages.
    frame->SB_Naechste_SeiteClick();
    frame->SB_Ganze_SeiteClick();
    EXPECT_EQ(frame->frxPreview_Main->pageNo(), 0);
}

TEST_F(ReportFrameTest, EmptyingThePreviewShowsTheBlankPageOfEmptyFr3)
{
    // The blank page is a template read from the data folder, so it is put there from the Qt
    // resources first. QFile::copy does not overwrite an existing file.
    QFile::copy(QStringLiteral(":/reportframe/Empty.fr3"), env->dataFolder() + QStringLiteral("Reports/Empty.fr3"));
    runListe(80);
    ASSERT_GT(frame->frxPreview_Main->pageCount(), 1);
    // Standing on the last page makes the later check of page 1 meaningful: emptyPreview has to
    // move the position as well as replace the pages. The result is one page without objects,
    // unlike a missing template, which leaves no page at all.
    frame->frxPreview_Main->last();
    frame->emptyPreview();
    ASSERT_EQ(frame->frxPreview_Main->pageCount(), 1);
    EXPECT_EQ(frame->frxPreview_Main->pageNo(), 1);
    EXPECT_TRUE(frame->frxPreview_Main->report()->pages[0].objects.empty());
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(ReportFrameTest, PagingAndZoomStayWithinTheReport)
{
    runListe(100);
    ReportPreview* p = frame->frxPreview_Main;
    const int pages = p->pageCount();
    // With fewer than three pages the step to page 2 would already reach the end, and the checks
    // for "next" and "last" could not be told apart.
    ASSERT_GE(pages, 3);
    EXPECT_EQ(p->pageNo(), 1);
    // Moving back from the first page and on from the last one must leave the number unchanged; it
    // neither wraps round nor leaves the range 1 to pages.
    frame->SB_Vorherige_SeiteClick();
    EXPECT_EQ(p->pageNo(), 1);
    frame->SB_Naechste_SeiteClick();
    EXPECT_EQ(p->pageNo(), 2);
    frame->SB_Letzte_SeiteClick();
    EXPECT_EQ(p->pageNo(), pages);
    frame->SB_Naechste_SeiteClick();
    EXPECT_EQ(p->pageNo(), pages);
    frame->SB_Erste_SeiteClick();
    EXPECT_EQ(p->pageNo(), 1);
    EXPECT_TRUE(pageTexts(0).contains(QStringLiteral("Seite 1 von %1").arg(pages)));

    std::vector<double> zooms;
    // Each click takes 0.25 off, starting at 1.0, until 0.25 is reached. The last two clicks stay
    // there, so the zoom never falls to 0.
    for (int i = 0; i < 5; ++i) {
        frame->SB_VerkleinernClick();
        zooms.push_back(p->zoom());
    }
    EXPECT_EQ(zooms, (std::vector<double>{0.75, 0.5, 0.25, 0.25, 0.25}));
    frame->SB_VergroessernClick();
    EXPECT_EQ(p->zoom(), 0.5);
    frame->SB_Seiten_BreiteClick();
    const double width = p->zoom();
    const QImage page = p->pageImage();
    // The page is fitted to the viewport less 16 pixels; the tolerance of 2 absorbs rounding when
    // the zoom factor is turned back into whole pixels.
    EXPECT_NEAR(page.width(), p->viewport()->width() - 16, 2);
    frame->SB_Ganze_SeiteClick();
    const double whole = p->zoom();
    EXPECT_LE(whole, width);
    EXPECT_LE(p->pageImage().height(), p->viewport()->height());
    frame->SB_VergroessernClick();
    // Zooming in after a fit starts from the fitted factor and not from the nearest step: a fit of
    // 0.4 would give 0.65, capped at MaxZoom. It also ends the fitting mode, which is why the mode
    // is checked next.
    EXPECT_DOUBLE_EQ(p->zoom(), std::min(ReportPreview::MaxZoom, whole + 0.25));
    EXPECT_EQ(p->zoomMode(), ReportPreview::ZoomMode::Manual);
}

TEST_F(ReportFrameTest, ExportButtonExportsAPdfDirectlyOnlyWhenItsCaptionIsPdf2)
{
    struct Case {
        QString caption;
        bool direct;
    };
    // The caption of T_Export is what selects the path, and it is compared as a whole: "PDF" and
    // "PDF 1" still open the picker, and only "PDF 2" exports without it.
    for (const Case& c : {Case{QStringLiteral("PDF 2"), true}, Case{QStringLiteral("PDF"), false},
                          Case{QStringLiteral("export"), false}, Case{QStringLiteral("PDF 1"), false}}) {
        // Every round starts from emptied records and a removed target file, so that each check
        // speaks for its own caption only.
        runListe(3);
        env->messages().texts.clear();
        env->messages().messagesShown.clear();
        env->messages().opened.clear();
        commands.clear();
        panels.clear();
        const QString target = env->home() + QStringLiteral("/Zugang.pdf");
        QFile::remove(target);
        // This queues the answer of the file dialog. Only the direct export asks for a file; on
        // the picker path the answer stays unused and is cleared at the end of the round, or the
        // next one would find two.
        env->dialogs().answers.push_back(target);
        frame->T_Export->setText(c.caption);
        frame->SB_Exportieren->click();
        if (c.direct) {
            EXPECT_EQ(env->messages().texts,
                      QStringList{QStringLiteral("Der Bericht wurde exportiert.\r\rSpeicherort:\r") + target});
            EXPECT_TRUE(panels.empty());
            EXPECT_EQ(Exportformat, QStringLiteral("PDF"));
            EXPECT_EQ(commands, QStringList{QStringLiteral("Bericht_Export")});
            EXPECT_TRUE(QFile::exists(target));
            EXPECT_EQ(env->messages().opened, QStringList{target});
            env->dialogs().answers.clear();
            continue;
        }
        ASSERT_EQ(env->messages().messagesShown.size(), 1) << c.caption.toStdString();
        EXPECT_TRUE(env->messages().messagesShown.front().startsWith(QStringLiteral("Hinweis: \rSofern Sie beabsichtigen")));
        ASSERT_TRUE(Frame_Sys_Bericht_Exportieren);
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(panels.front(), Frame_Sys_Bericht_Exportieren->Rect_Berichtsexport);
        EXPECT_EQ(SignalDeckkraft, 0.5);
        // Opening the picker sends the help command and not an export; the button the help belongs
        // to is passed in the global HilfeButton.
        EXPECT_EQ(commands, QStringList{QStringLiteral("HilfeEinAus")});
        EXPECT_EQ(HilfeButton, Frame_Sys_Bericht_Exportieren->SpeedButtonH1);
        EXPECT_FALSE(QFile::exists(target));
        env->dialogs().answers.clear();
    }
}

TEST_F(ReportFrameTest, EachPickerButtonExportsItsFormatAndHidesThePanel)
{
    runListe(60);
    frame->T_Export->setText(QStringLiteral("export"));
    frame->SB_Exportieren->click();
    TFrame_Sys_Bericht_Exportieren* picker = Frame_Sys_Bericht_Exportieren;
    ASSERT_TRUE(picker);
    struct Case {
        QPushButton* button;
        const char* format;
        const char* file;
        QStringList written;
    };
    // Each row holds the button, the format it must leave in Exportformat, the file name answered
    // in the dialog and the files then expected. CornerButtonAbbrechen exports CSV in spite of its
    // name; the button that cancels is CornerButton_Abbrechen_Geb. Image formats write one file
    // per page, so l.jpg becomes l_01.jpg and l_02.jpg.
    const std::vector<Case> cases = {
        {picker->CornerButtonAbbrechen, "CSV", "l.csv", {"l.csv"}},
        {picker->CornerButton1, "XML", "l.xml", {"l.xml"}},
        {picker->CornerButton3, "RTF", "l.rtf", {"l.rtf"}},
        {picker->CornerButton4, "TXT", "l", {"l.txt"}},  // the suffix is added
        {picker->CornerButton2, "JPG", "l.jpg", {"l_01.jpg", "l_02.jpg"}},
        {picker->CornerButton5, "BMP", "l.bmp", {"l_01.bmp", "l_02.bmp"}},
        {picker->CornerButton6, "HTML", "l.html", {"l.html"}},
        {picker->CornerButton7, "PDF", "l.pdf", {"l.pdf"}},
    };
    // The expected image files assume exactly two pages. If a change of layout alters the page
    // count for 60 rows, this stops the test before the misleading file comparisons.
    ASSERT_EQ(frame->frxPreview_Main->pageCount(), 2);
    for (const Case& c : cases) {
        // Each format gets a folder of its own, so the listing shows exactly what that one export
        // wrote, including any unwanted extra file.
        QDir out(env->home() + QStringLiteral("/export_") + QLatin1String(c.format));
        ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
        env->dialogs().answers.push_back(out.filePath(QLatin1String(c.file)));
        panels.clear();
        commands.clear();
        c.button->click();
        EXPECT_EQ(Exportformat, QLatin1String(c.format));
        EXPECT_EQ(commands, QStringList{QStringLiteral("Bericht_Export")});
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(panels.front(), nullptr); // the overlay is hidden after the export
        QStringList files = out.entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(files, c.written) << c.format;
    }
    // The first chooser starts in the data folder, the next where the first file went.
    EXPECT_EQ(env->dialogs().proposals.front(), env->dataFolder() + QStringLiteral("Vereinsliste.csv"));
    // The second proposal shows two rules at once: the folder follows the previous export, and XML
    // is offered under the fixed name KVR_Export instead of the report's name.
    EXPECT_EQ(env->dialogs().proposals.at(1), env->home() + QStringLiteral("/export_CSV/KVR_Export.xml"));
    // Cancel only hides the panel; a cancelled file dialog writes nothing.
    panels.clear();
    commands.clear();
    picker->CornerButton_Abbrechen_Geb->click();
    EXPECT_TRUE(commands.isEmpty());
    EXPECT_EQ(panels, std::vector<QWidget*>{nullptr});
    // nullopt stands for a cancelled file dialog, and the PDF call uses it up. The empty and the
    // unknown format after it have no answer queued for them.
    env->dialogs().answers.push_back(std::nullopt);
    frame->exportReport(QStringLiteral("PDF"));
    frame->exportReport(QString());
    frame->exportReport(QStringLiteral("DOCX"));
    EXPECT_EQ(env->dialogs().answers.size(), 0u);
}

TEST_F(ReportFrameTest, PdfButtonExportsAPdfUnderTheReportsTitle)
{
    const QString xml = QString::fromUtf8(kListe).replace(
        QStringLiteral("name=\"Vereinsliste\""), QStringLiteral("name=\"Vereinsliste\" title=\"Zugangsdaten des Vereins\""));
    frame->frxReport_Main.loadFromFile(writeTemplate(QStringLiteral("Liste.fr3"), xml));
    frame->frxReport_Main.prepareReport();
    frame->frxReport_Main.showPreparedReport();
    const QString target = env->home() + QStringLiteral("/gewaehlt.pdf");
    env->dialogs().answers.push_back(target);
    frame->SB_PDF->click();
    EXPECT_EQ(env->messages().messagesShown,
              QStringList{QStringLiteral("Der Bericht wurde exportiert.\r\rSpeicherort:\r") + target});
    EXPECT_TRUE(panels.empty());
    EXPECT_EQ(Exportformat, QStringLiteral("PDF"));
    EXPECT_EQ(commands, QStringList{QStringLiteral("Bericht_Export")});
    // The title, not the template's file name, is proposed and is the PDF's title.
    EXPECT_EQ(env->dialogs().proposals,
              QStringList{env->dataFolder() + QStringLiteral("Zugangsdaten des Vereins.pdf")});
    QFile pdf(target);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QString title = QStringLiteral("Zugangsdaten des Vereins");
    // The PDF holds its title as UTF-16 with the high byte first, so the search pattern is built
    // that way: "Z", U+005A, becomes the bytes 00 5A. A search for the UTF-8 text would not match.
    QByteArray utf16be;
    for (const QChar c : title)
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    EXPECT_TRUE(pdf.readAll().contains(utf16be));
    EXPECT_EQ(env->messages().opened, QStringList{target});

    // Without a title the template's name stands, and without both "Bericht";
    // umlauts of a title stay as they are.
    for (const auto& [xmlName, proposed] :
         {std::pair{QStringLiteral("name=\"Vereinsliste\""), QStringLiteral("/Vereinsliste.pdf")},
          std::pair{QStringLiteral(""), QStringLiteral("/Bericht.pdf")},
          std::pair{QStringLiteral("title=\"Einnahmen-Überschuss-Rechnung\""),
                    QStringLiteral("/Einnahmen-Überschuss-Rechnung.pdf")}}) {
        // Each round replaces the name attribute: the first keeps it, the second removes it so
        // that neither name nor title is left, and the third puts a title in its place.
        frame->frxReport_Main.loadFromFile(writeTemplate(
            QStringLiteral("Liste.fr3"), QString::fromUtf8(kListe).replace(QStringLiteral("name=\"Vereinsliste\""), xmlName)));
        frame->frxReport_Main.prepareReport();
        frame->frxReport_Main.showPreparedReport();
        env->dialogs().proposals.clear();
        // Cancelling keeps these rounds free of side effects. The folder proposed stays the home
        // folder, where the export above put its file, which is why the expected path starts with
        // env->home() and no longer with the data folder.
        env->dialogs().answers.push_back(std::nullopt);
        frame->SB_PDF->click();
        EXPECT_EQ(env->dialogs().proposals, QStringList{env->home() + proposed});
    }
}

TEST_F(ReportFrameTest, TheEditorOpensOnlyTheClubsOwnLayouts)
{
    const QString empty = writeTemplate(QStringLiteral("Empty.fr3"),
                                        QStringLiteral("<report name=\"Empty\"><page/></report>"));
    writeTemplate(QStringLiteral("Reports_Anp/4712/Spenden_Geldzuwendung.fr3"), QString::fromUtf8(kListe));
    writeTemplate(QStringLiteral("Reports_Anp/Spenden_Geldzuwendung.fr3"), QString::fromUtf8(kListe));
    struct Case {
        const char* loaded;   // relative to the data folder; nullptr: nothing loaded
        const char* refusal;  // nullptr: the designer opens
    };
    // Only a file in the folder of the open period's own club may be edited. The row with "../.."
    // begins like such a path but leads to Reports/Liste.fr3, so the folder has to be judged after
    // the path is resolved, not by its beginning. A missing file counts as no layout at all and
    // gets the other message.
    const std::vector<Case> cases = {
        {"Reports/Empty.fr3", "Das Layout „Empty.fr3“ ist eine Vorlage des Programms"},
        {"Reports/Liste.fr3", "Das Layout „Liste.fr3“ ist eine Vorlage des Programms"},
        {"Reports_Anp/Spenden_Geldzuwendung.fr3", "ist eine Vorlage des Programms"},   // the original
        {"Reports_Anp/4712/Spenden_Geldzuwendung.fr3", "ist eine Vorlage des Programms"}, // another club's copy
        {"Reports_Anp/4711/../../Reports/Liste.fr3", "Das Layout „Liste.fr3“ ist eine Vorlage des Programms"},
        {"Reports_Anp/4711/Fehlt.fr3", "Es ist kein anpassbares Layout geladen."},
        {nullptr, "Es ist kein anpassbares Layout geladen."},
        {"Reports_Anp/4711/Spenden_Geldzuwendung.fr3", nullptr},
    };
    // These two runs also create Reports/Liste.fr3 and the club's layout, which the table above
    // refers to, and set the open period.
    runListe(2);
    runListe(2, kClubLayout);
    QFile emptyFile(empty);
    ASSERT_TRUE(emptyFile.open(QIODevice::ReadOnly));
    // Kept to show at the end that none of the attempts changed the program's own template.
    const QByteArray emptyBefore = emptyFile.readAll();
    for (const Case& c : cases) {
        if (c.loaded)
            frame->frxReport_Main.loadFromFile(env->dataFolder() + QLatin1String(c.loaded));
        else
            frame->frxReport_Main.clear();
        // The editor can be reached directly and through the prompt for the access code. Both ways
        // must apply the same rule, so a correct code does not unlock a program template.
        for (const bool prompt : {false, true}) {
            env->messages().messagesShown.clear();
            if (!c.refusal)
                closeStrayDialogLater();
            bool opened = false;
            // The timer is set before the call because the designer blocks in its own event loop,
            // where it then fires. When the layout is refused no such loop runs, and processEvents
            // below delivers the timer while the captured variable still exists.
            QTimer::singleShot(0, [&] {
                if (auto* d = dynamic_cast<ReportDesigner*>(QApplication::activeModalWidget())) {
                    opened = true;
                    static_cast<QDialog*>(d)->reject();
                }
            });
            if (prompt) {
                env->messages().textAnswers.push_back(QStringLiteral("entwurf"));
                frame->SB_DruckenMouseDown(Qt::RightButton, Qt::ControlModifier | Qt::AltModifier);
            } else {
                frame->editLayout();
            }
            QCoreApplication::processEvents();
            const std::string what = std::string(c.loaded ? c.loaded : "nichts") + (prompt ? " (Passwort)" : "");
            EXPECT_EQ(opened, c.refusal == nullptr) << what;
            if (c.refusal) {
                ASSERT_EQ(env->messages().messagesShown.size(), 1) << what;
                EXPECT_TRUE(env->messages().messagesShown.front().contains(QString::fromUtf8(c.refusal)))
                    << env->messages().messagesShown.front().toStdString();
            } else {
                EXPECT_TRUE(env->messages().messagesShown.isEmpty()) << what;
            }
        }
    }
    // Without an open period no layout belongs to a club.
    AktVereinsstammID = 0;
    frame->frxReport_Main.loadFromFile(env->dataFolder() + kClubLayout);
    env->messages().messagesShown.clear();
    frame->editLayout();
    EXPECT_EQ(env->messages().messagesShown.size(), 1);
    emptyFile.seek(0);
    EXPECT_EQ(emptyFile.readAll(), emptyBefore);
}

TEST_F(ReportFrameTest, PrintingGoesThroughThePrintDialogBetweenBusyOnAndOff)
{
    runListe(100);
    const int pages = frame->frxPreview_Main->pageCount();
    const QString target = env->home() + QStringLiteral("/druck.pdf");
    bool lockedWhilePrinting = false;
    // Replaces the system dialog and sets the printer as a user would: into a PDF file, pages 2 to
    // 3. Returning true means the dialog was accepted. The preview's state is read here because
    // the lock has to be in place before the dialog appears.
    frame->printDialog = [&](QPrinter& printer, int pageCount) {
        EXPECT_EQ(pageCount, pages);
        lockedWhilePrinting = !frame->frxPreview_Main->isEnabled();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    // Filling the report may have sent routine signals already; only those of the print run are to
    // be compared: 10001 before it and 10000 after it.
    routines.clear();
    frame->SB_DruckenClick();
    EXPECT_TRUE(lockedWhilePrinting);
    EXPECT_TRUE(frame->frxPreview_Main->isEnabled());
    EXPECT_EQ(routines, (QList<qint64>{10001, 10000}));
    QProcess info;
    // The page range is checked in the file itself, by reading its text back. This needs the
    // program pdftotext in the search path; if it cannot be started, the wait returns false and
    // the test stops.
    info.start(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_FALSE(text.contains(QStringLiteral("Seite 1 von")));
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 2 von %1").arg(pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 3 von %1").arg(pages)));

    // A cancelled dialog prints nothing, and the busy indication still ends.
    QFile::remove(target);
    routines.clear();
    frame->printDialog = [](QPrinter&, int) { return false; };
    frame->SB_DruckenClick();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(routines, (QList<qint64>{10001, 10000}));
}

// The buttons keep their captions wherever the bar has room for them (the
// report area beside a side panel at the window's first size), and drop
// them only where it has not; captions shown are never cut.
TEST_F(ReportFrameTest, TheButtonsKeepTheirCaptionsWhereTheBarHasRoom)
{
    // Placed in a window as a screen places it: at the width it is given.
    QWidget fenster;
    frame->setParent(&fenster);
    fenster.resize(2100, 500);
    fenster.show();
    // The arrangement is adjusted while events are handled, so the visibility of the caption can
    // be read only after processEvents.
    const auto mitText = [this](int breite) {
        frame->setGeometry(0, 0, breite, 500);
        QApplication::processEvents();
        return frame->T_PDF->isVisible();
    };
    // The room the bar takes with its captions, as laid out.
    ASSERT_TRUE(mitText(2000));
    // Finds the right edge of the outermost button group. QRect::right() is left + width - 1, so a
    // group at 10 with width 100 reports 109 and needs 110, hence the + 1. The captions must still
    // show at exactly this width and be gone 40 pixels below it.
    int bedarf = 0;
    for (QGroupBox* g : frame->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        bedarf = std::max(bedarf, g->geometry().right() + 1);
    EXPECT_TRUE(mitText(bedarf));
    const QStringList fehler = LayoutCheck().faults(&fenster);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
    EXPECT_FALSE(mitText(bedarf - 40));
    // The window would delete its child when it goes out of scope, but the fixture's unique_ptr
    // owns the frame. Detaching it here prevents a second deletion.
    frame->setParent(nullptr);
}

// The print dialog names the file it would print to after the document
// (Qt's "print to file" proposes it): the report's title, umlauts kept.
TEST_F(ReportFrameTest, ThePrintDialogGetsTheTitleWithItsUmlauts)
{
    frame->frxReport_Main.loadFromFile(writeTemplate(
        QStringLiteral("Liste.fr3"), QString::fromUtf8(kListe).replace(QStringLiteral("name=\"Vereinsliste\""),
                                                                       QStringLiteral("title=\"Einnahmen-Überschuss-Rechnung\""))));
    frame->frxReport_Main.prepareReport();
    frame->frxReport_Main.showPreparedReport();
    QString dokument;
    frame->printDialog = [&](QPrinter& printer, int) {
        // The name is read inside the dialog callback because it must be set before the dialog
        // opens; returning false then ends the run without printing.
        dokument = printer.docName();
        return false;
    };
    frame->SB_DruckenClick();
    EXPECT_EQ(dokument, QStringLiteral("Einnahmen-Überschuss-Rechnung"));
}

TEST_F(ReportFrameTest, TheDesignerPromptWantsRightClickWithCtrlAndAltAndTheAccessCode)
{
    runListe(2, kClubLayout);
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        bool prompts;
    };
    // The modifiers must match exactly: adding Shift to Ctrl and Alt is refused just as leaving
    // out Alt is.
    const std::vector<Case> cases = {
        {Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, true},
        {Qt::RightButton, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, false},
        {Qt::RightButton, Qt::ControlModifier, false},
        {Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, false},
    };
    for (const Case& c : cases) {
        env->messages().prompts.clear();
        // A wrong code is queued so that a prompt can be counted without opening the designer. It
        // is cleared after each round because the combinations that do not prompt leave it unused.
        env->messages().textAnswers.push_back(QStringLiteral("falsch"));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), c.button, c.button, c.modifiers);
        QCoreApplication::sendEvent(frame->SB_Drucken, &press);
        EXPECT_EQ(env->messages().prompts.size(), c.prompts ? 1 : 0);
        env->messages().textAnswers.clear();
    }
    // A wrong code does nothing; the code of the settings opens the designer.
    EXPECT_TRUE(env->messages().messagesShown.isEmpty());
    QFile ini(env->dataFolder() + Settings::fileName());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Zugang]\nBerichtsdesigner=anderes\n");
    // Closing writes the buffered text to disk; Settings::load on the next line would otherwise
    // read an incomplete file.
    ini.close();
    Settings::load(env->dataFolder());
    // Once the settings name a code, only that one counts: the first code, which is accepted while
    // the settings name none, must no longer open the designer.
    for (const QString& code : {QStringLiteral("entwurf"), QStringLiteral("anderes")}) {
        closeStrayDialogLater();
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = dynamic_cast<ReportDesigner*>(d) != nullptr;
                d->reject();
            }
        });
        env->messages().textAnswers.push_back(code);
        frame->SB_DruckenMouseDown(Qt::RightButton, Qt::ControlModifier | Qt::AltModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(opened, code == QLatin1String("anderes")) << code.toStdString();
    }
}

TEST_F(ReportFrameTest, EditingTheLayoutSavesItAndShowsTheReportAgain)
{
    runListe(2, kClubLayout);
    closeStrayDialogLater();
    // Runs inside the designer's event loop while editLayout waits below. A failing ASSERT_TRUE
    // leaves only this lambda, not the test; the dialog would then stay open until
    // closeStrayDialogLater rejects it.
    QTimer::singleShot(0, [] {
        auto* d = dynamic_cast<ReportDesigner*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        ASSERT_TRUE(d->selectObject(QStringLiteral("Memo_info")));
        d->findChild<QPlainTextEdit*>(QStringLiteral("Edit_Inhalt"))->setPlainText(QStringLiteral("Zugangsdaten für [Vereinsdaten.vereinsname]"));
        ASSERT_TRUE(d->save());
        d->accept();
    });
    frame->frxPreview_Main->last();
    frame->editLayout();
    EXPECT_EQ(frame->frxPreview_Main->pageNo(), 1);
    // The shown page has the expression replaced by the club's name, while the file read again
    // below must still hold the bracketed expression. Saving the evaluated text would tie the
    // layout to one club's data.
    EXPECT_EQ(pageTexts(0).front(), QStringLiteral("Zugangsdaten für TSV Musterstadt"));
    Report again;
    ASSERT_TRUE(again.loadFromFile(env->dataFolder() + kClubLayout));
    EXPECT_EQ(again.findObject(QStringLiteral("Memo_info"))->text, QStringLiteral("Zugangsdaten für [Vereinsdaten.vereinsname]"));
}

TEST_F(ReportFrameTest, TheAreaBookingDatasetsKeepTheirOlderFieldList)
{
    // The three inserts build on each other: the account names class 1, and the booking names
    // account 1 on both sides. The booking leaves bank_iban unset, which the table below relies
    // on.
    env->db().exec(QStringLiteral("insert into kontenklassen (id) values (1)"));
    env->db().exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, kontenklassen_id, "
                                  "eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, erstell_zeit, erstell_user) "
                                  "values (?, 1200, 1, 'Bank', 1, 2, 2, 1, 1, '2024-01-01 10:00:00', 'test')"),
                   {kPeriode});
    env->db().exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, datum, betrag_eingabe, "
                                  "finkto_ktoplan_id, gegenkto_ktoplan_id, bemerkung, bank_man_uebern, erstell_zeit, "
                                  "erstell_user, geloescht, art) values (?, 1, 7, '2024-03-01', 12.5, 1, 1, 'Beitrag', 1, "
                                  "'2024-03-01 10:00:00', 'test', 2, 'Buchung')"),
                   {kPeriode});
    struct Case {
        const char* dataset;
        const char* field;
        const char* printed; // nullptr: refused
    };
    // Three outcomes are told apart: a text that is printed, an empty string for a field that is
    // known but has no value, and nullptr for a field the dataset refuses.
    const std::vector<Case> cases = {
        {"buchungen_i", "bemerkung", "Beitrag"}, {"buchungen_i", "bank_iban", ""}, {"buchungen_i", "art", nullptr},
        {"buchungen_w", "haupt_sort_kennz", nullptr}, {"buchungen", "art", "Buchung"}, {"buchungen", "bank_iban", nullptr},
    };
    for (const Case& c : cases) {
        // All three queries get the same statement, so a field refused by one dataset and printed
        // by another is decided by the dataset's field list and not by the columns of the query.
        for (Dataset* q : {&frame->Qu_buchungen, &frame->Qu_buchungen_I, &frame->Qu_buchungen_W})
            Form_DataCon->TabOeffnen(*q, QStringLiteral("select * from buchungen"));
        frame->frxReport_Main.setTemplate(readReportTemplate(
            QStringLiteral("<report><page><masterdata dataset='%1' height='5'><text name='F' width='50' height='5'>"
                           "[%1.%2]</text></masterdata></page></report>")
                .arg(QLatin1String(c.dataset), QLatin1String(c.field))
                .toUtf8(),
            QStringLiteral("t.fr3"), QString()));
        try {
            // A refused field shows up as an AppError thrown here. The line after it is reached
            // only if the field was accepted, and fails when the table expected a refusal.
            frame->frxReport_Main.prepareReport();
            ASSERT_TRUE(c.printed) << c.dataset << "." << c.field << " was read";
            const auto& objects = frame->frxReport_Main.prepared()->pages[0].objects;
            // A memo without text may leave no drawn object at all, so an empty page counts as an
            // empty string here.
            EXPECT_EQ(objects.empty() ? QString() : objects.front().text, QString::fromUtf8(c.printed));
        } catch (const AppError& e) {
            EXPECT_FALSE(c.printed) << e.text().toStdString();
        }
    }
}
