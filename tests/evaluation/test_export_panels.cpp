// The export panels of the journals screen: the DATEV panel with its
// settings, file, report and message; the tax-audit file; the clipboard
// export's two buttons.

#include "AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "platform/report/PreparedReport.h"
#include "platform/text/Codepage.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Gives each test one period with two bookings that the exports treat differently: 119 on key 53
// at 19 per cent, and -50 on key 880. The DATEV file carries just the first, while the tax-audit
// file carries both.
class ExportPanelTest : public AuswertungTest {
protected:
    TFrame_Buch_Journale& j() { return *Frame_Buch_Journale; }
    void SetUp() override
    {
        AuswertungTest::SetUp();
        periodeMitPlan();
        journalVorlagenAuslegen();
        schreiben({.zaehler = 1, .betrag = 119, .gegen = 500, .schluessel = 53, .mwst = 19});
        schreiben({.zaehler = 2, .betrag = -50, .gegen = 600, .schluessel = 880});
        // Has to come after the bookings are written, because it prepares the statistics from what
        // is stored by then.
        Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    }
    // Name of the template in the report preview, without its folder. It is empty after the
    // preview has been cleared, which is how the tests see that no report was loaded.
    QString geladen() { return QFileInfo(Frame_Sys_Drucken_1->frxReport_Main.fileName()).fileName(); }
    // Empty lines are dropped, so the final line feed does not count as a line. A file that cannot
    // be opened is recorded as a failure, but the test goes on with an empty list, so callers
    // check the size before they index.
    QStringList dateiZeilen(const QString& pfad)
    {
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList z = Codepage::fromWindows1252(f.readAll()).split(u'\n');
        z.removeAll(QString());
        return z;
    }
    // Reads the setting back from the stored data, not from the input field, so it shows what was
    // really saved.
    QString einstellung(const char* schluessel)
    {
        return Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(schluessel));
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ExportPanelTest, TheDatevPanelOffersTheStoredNumbersAndThePeriodAndStoresWhatIsLeft)
{
    // The numbers have to be stored before the panel is opened, since the test expects opening it
    // to fill the fields from them.
    Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QStringLiteral("DATEV_BERATER"), QString(),
                                             QStringLiteral("55003"));
    Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QStringLiteral("DATEV_MANDANT"), QString(),
                                             QStringLiteral("63021"));
    // Opening the export panel first means that the DATEV button has a visible panel to replace;
    // otherwise the check that Rect_Export is hidden would prove little.
    j().SB_Export->click();
    j().SB_Datev_1->click();
    EXPECT_FALSE(j().Rect_DATEV->isHidden());
    for (TRectangle* r : {j().Rect_Hauptbuch, j().Rect_Finanzleft, j().Rect_Kontenplan, j().Rect_Export})
        EXPECT_TRUE(r->isHidden()) << r->objectName().toStdString();
    EXPECT_EQ(j().Edit_Berater->text(), QStringLiteral("55003"));
    EXPECT_EQ(j().Edit_Mandant->text(), QStringLiteral("63021"));
    EXPECT_EQ(j().DateEdit_Datev_start->date(), QDate(2024, 1, 1));
    EXPECT_EQ(j().DateEdit_Datev_Ende->date(), QDate(2024, 12, 31));

    j().Edit_Berater->setText(QStringLiteral("12a34"));
    // setText() moves no focus, so the exit handler that stores the value is called directly.
    // "12a34" is saved as 1234, and the emptied client field leaves the earlier 63021 in place.
    j().Edit_BeraterExit(nullptr);
    j().Edit_Mandant->setText(QString());
    j().Edit_MandantExit(nullptr);
    EXPECT_EQ(einstellung("DATEV_BERATER"), QStringLiteral("1234")) << "digits only";
    EXPECT_EQ(einstellung("DATEV_MANDANT"), QStringLiteral("63021")) << "an empty field stores nothing";
}

TEST_F(ExportPanelTest, ADatevRunWritesTheFileShowsTheReportForTheChartModeAndSaysSo)
{
    j().SB_Datev_1Click(nullptr);
    j().Edit_Berater->setText(QStringLiteral("55003"));
    j().Edit_Mandant->setText(QStringLiteral("63021"));
    // The chart mode selects the report template. Both modes run in one test, so the second pass
    // also shows that the template of the first is replaced.
    const struct {
        int modus;
        const char* vorlage;
    } faelle[] = {{4, "Buch_DATEV.fr3"}, {5, "Buch_DATEV_SKR42.fr3"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.modus);
        AnzahlVerBereiche = f.modus;
        env->messages().texts.clear();
        const QString pfad = m_dir.filePath(QStringLiteral("datev%1.csv").arg(f.modus));
        // Queues the path that the file chooser will return. It must be in place before the click,
        // because a chooser without a queued answer counts as cancelled.
        env->dialogs().answers.push_back(pfad);
        j().CB_DATEV_Buchungen->click();
        // The name contains the current time, so only its shape is checked: a four-digit year
        // followed by six two-digit groups.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^EXTF_\\d{4}(_\\d\\d){6}\\.csv$"))
                        .match(QFileInfo(env->dialogs().proposals.last()).fileName())
                        .hasMatch())
            << env->dialogs().proposals.last().toStdString();
        const QStringList zeilen = dateiZeilen(pfad);
        ASSERT_EQ(zeilen.size(), 3) << "header, titles and the one booking not on key 880";
        EXPECT_TRUE(zeilen[0].startsWith(QStringLiteral("\"EXTF\";510;21;\"Buchungsstapel\";7;")));
        EXPECT_TRUE(zeilen[0].contains(QStringLiteral(";55003;63021;20240101;")));
        EXPECT_EQ(geladen(), QString::fromLatin1(f.vorlage));
        ASSERT_TRUE(Frame_Sys_Drucken_1->frxReport_Main.prepared());
        EXPECT_GE(Frame_Sys_Drucken_1->frxReport_Main.prepared()->pageCount(), 3);
        // The booking on key 880 is missing from the file but turns up in this list of the report.
        EXPECT_EQ(Frame_Sys_Drucken_1->Qu_frei_3.recordCount(), 1);
        EXPECT_EQ(env->messages().texts,
                  QStringList{QStringLiteral("Die DATEV Datei wurde erstellt.\r\rSpeicherort:\r") + pfad
                              + QStringLiteral("\r\rEs wird nun ein Bericht mit wichtigen Informationen zur DATEV Datei "
                                               "ausgedruckt.\r\rSie sollten beides, die Datei und den Bericht, an Ihren "
                                               "Steuerberater geben.")});
    }
}

TEST_F(ExportPanelTest, ACancelledOrFailedDatevRunShowsNoReport)
{
    j().SB_Datev_1Click(nullptr);
    // Empties the preview first, so that an empty geladen() below can only mean that this run
    // loaded nothing.
    Frame_Sys_Drucken_1->frxReport_Main.clear();
    // No answer is queued, so the chooser is cancelled and the run ends without file, message or
    // report.
    j().CB_DATEV_BuchungenClick(nullptr);
    EXPECT_EQ(env->messages().texts, QStringList());
    EXPECT_EQ(geladen(), QString());

    // a folder that cannot exist: its parent is a file
    QFile datei(m_dir.filePath(QStringLiteral("datei")));
    // Creates an ordinary file where the target path needs a folder, so the write fails even if
    // the program tries to create missing folders.
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    env->dialogs().answers.push_back(m_dir.filePath(QStringLiteral("datei/x.csv")));
    j().CB_DATEV_BuchungenClick(nullptr);
    ASSERT_EQ(env->messages().texts.size(), 1);
    // The wording of the error is left open; what counts is that exactly one message appears and
    // that it does not report success.
    EXPECT_FALSE(env->messages().texts[0].startsWith(QStringLiteral("Die DATEV Datei wurde erstellt.")));
    EXPECT_EQ(geladen(), QString());
}

TEST_F(ExportPanelTest, TheTaxAuditFileIsWrittenUnderTheProposedName)
{
    j().CB_GDPDUClick(nullptr);
    EXPECT_EQ(env->messages().texts, QStringList()) << "cancelled";
    const QString pfad = m_dir.filePath(QStringLiteral("gdpdu.csv"));
    env->dialogs().answers.push_back(pfad);
    j().CB_GDPDU->click();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Export_4711_\\d{4}(_\\d\\d){6}\\.csv$"))
                    .match(QFileInfo(env->dialogs().proposals.last()).fileName())
                    .hasMatch());
    const QStringList zeilen = dateiZeilen(pfad);
    // Title line plus both bookings: unlike the DATEV file, this one keeps the booking on key 880.
    // Its columns are separated by tabs despite the .csv ending.
    ASSERT_EQ(zeilen.size(), 3);
    EXPECT_TRUE(zeilen[0].startsWith(QStringLiteral("Buchungszaehler\tBelegnummer\tDatum\t")));
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Die CSV Datei wurde erstellt.\r\rSpeicherort:\r") + pfad});
}

TEST_F(ExportPanelTest, TheTwoClipboardButtonsCopyTheShortAndTheDetailedForm)
{
    // Starts from the DATEV panel to show that switching works in this direction too and hides it
    // again.
    j().SB_Datev_1Click(nullptr);
    j().SB_Export->click();
    EXPECT_FALSE(j().Rect_Export->isHidden());
    EXPECT_TRUE(j().Rect_DATEV->isHidden());
    // Drops waits recorded earlier, so that the list below holds just the pause of 1000 from each
    // of the two buttons.
    env->waits.clear();
    j().CB_Export->click();
    const QStringList kurz = QGuiApplication::clipboard()->text().split(u'\n');
    j().CB_Export_Detail->click();
    const QStringList lang = QGuiApplication::clipboard()->text().split(u'\n');
    EXPECT_EQ(env->waits, std::vector<int>({1000, 1000}));
    // Fifteen tabs mean sixteen columns in the short form. The detailed form has more columns but
    // the same number of lines, so it widens the rows without adding any.
    EXPECT_EQ(kurz[0].count(u'\t'), 15);
    EXPECT_GT(lang[0].count(u'\t'), 15);
    EXPECT_EQ(kurz.size(), lang.size());
    EXPECT_EQ(env->messages().texts.size(), 2);
}
