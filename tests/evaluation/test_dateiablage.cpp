// Where the file choosers start and what the program says after writing a
// file: every export and backup starts in the data folder (backups in its
// "Backup" folder), then where the user last chose a file of that kind, and
// names the written file afterwards.

#include "AuswertungFixture.h"

#include "data/FileFolders.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

namespace {

class DateiablageTest : public AuswertungTest {
protected:
    void SetUp() override
    {
        AuswertungTest::SetUp();
        periodeMitPlan();
        journalVorlagenAuslegen();
        schreiben({.zaehler = 1, .betrag = 119, .gegen = 500, .schluessel = 53, .mwst = 19});
        Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    }
    QString daten() const { return env->dataFolder().chopped(1); }
    QTemporaryDir m_dir;
};

struct Exportweg {
    const char* name;
    std::function<void()> ausfuehren;
    FileKind art;
    const char* unterordner;   // of the data folder where the chooser starts; "" for the data folder itself
    const char* endung;        // what the written file ends in
    const char* meldungAnfang; // the first sentence of the notice
};

} // namespace

TEST_F(DateiablageTest, EveryExportStartsInTheDataFolderThenInTheLastFolderOfItsKindAndNamesTheWrittenFile)
{
    const Exportweg wege[] = {
        {"DATEV", [] { Frame_Buch_Journale->CB_DATEV_BuchungenClick(nullptr); }, FileKind::Export, "", ".csv",
         "Die DATEV Datei wurde erstellt."},
        {"tax audit file", [] { Frame_Buch_Journale->CB_GDPDUClick(nullptr); }, FileKind::Export, "", ".csv",
         "Die CSV Datei wurde erstellt."},
        {"report as CSV", [] { Frame_Sys_Drucken_1->exportReport(QStringLiteral("CSV")); }, FileKind::Export, "",
         ".csv", "Der Bericht wurde exportiert."},
        {"donor totals", [] { Frame_Spenden_Drucken->SB_Exp_Alle_SpenderClick(nullptr); }, FileKind::Export, "",
         ".csv", "Die CSV Datei wurde erstellt."},
        {"backup", [] { Frame_Sys_Datensicherung->CornerButtonSichernClick(nullptr); }, FileKind::Backup, "/Backup",
         ".kvrb", "Die Daten des aufgerufenen Mandanten wurden erfolgreich gespeichert."},
    };
    for (const Exportweg& weg : wege) {
        SCOPED_TRACE(weg.name);
        // The report export needs a report in the preview: the DATEV run leaves one there.
        env->dialogs().answers.push_back(m_dir.filePath(QStringLiteral("vorlauf.csv")));
        Frame_Buch_Journale->CB_DATEV_BuchungenClick(nullptr);
        forgetFileFolders();

        for (const char* ordner : {"erste", "zweite"}) {
            SCOPED_TRACE(ordner);
            const QString zielordner = m_dir.filePath(QString::fromLatin1(weg.name) + u'_' + QLatin1String(ordner));
            ASSERT_TRUE(QDir().mkpath(zielordner));
            // The user types a bare name; the program adds the ending.
            const QString ziel = zielordner + QStringLiteral("/datei");
            env->messages().texts.clear();
            env->dialogs().answers.push_back(ziel);
            weg.ausfuehren();

            const QString erwarteterStart = QLatin1String(ordner) == QLatin1String("erste")
                ? daten() + QLatin1String(weg.unterordner)
                : m_dir.filePath(QString::fromLatin1(weg.name) + QStringLiteral("_erste"));
            EXPECT_EQ(QFileInfo(env->dialogs().proposals.last()).absolutePath(), erwarteterStart);
            const QString geschrieben = ziel + QLatin1String(weg.endung);
            EXPECT_TRUE(QFileInfo::exists(geschrieben)) << geschrieben.toStdString();
            ASSERT_FALSE(env->messages().texts.isEmpty());
            EXPECT_TRUE(env->messages().texts.last().startsWith(
                fileWrittenNotice(geschrieben, QString::fromUtf8(weg.meldungAnfang))))
                << env->messages().texts.last().toStdString();
            EXPECT_EQ(fileStartFolder(weg.art), zielordner);
        }
    }
}

TEST_F(DateiablageTest, EachKindRemembersItsOwnFolder)
{
    const QString bank = m_dir.filePath(QStringLiteral("kontoauszuege"));
    ASSERT_TRUE(QDir().mkpath(bank));
    rememberFileFolder(FileKind::BankStatement, bank + QStringLiteral("/auszug.sta"));
    const struct {
        FileKind art;
        QString start;
    } faelle[] = {
        {FileKind::BankStatement, bank},
        {FileKind::Export, daten()},
        {FileKind::Backup, daten() + QStringLiteral("/Backup")},
        {FileKind::Import, daten()},
        {FileKind::Layout, daten()},
        {FileKind::Document, daten()},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(fileStartFolder(f.art), f.start) << static_cast<int>(f.art);

    // A remembered folder that is gone, or a data folder that is not there,
    // gives the next place that exists.
    ASSERT_TRUE(QDir(bank).removeRecursively());
    EXPECT_EQ(fileStartFolder(FileKind::BankStatement), daten());
    ASSERT_TRUE(QDir(daten() + QStringLiteral("/Backup")).removeRecursively());
    EXPECT_EQ(fileStartFolder(FileKind::Backup), daten());
    const QString bisher = Datenpfad;
    Datenpfad = m_dir.filePath(QStringLiteral("fehlt/"));
    EXPECT_EQ(fileStartFolder(FileKind::Export), env->home());
    Datenpfad = bisher;
}

TEST_F(DateiablageTest, ACancelledChooserRemembersNothing)
{
    env->dialogs().answers.push_back(std::nullopt);
    Frame_Buch_Journale->CB_GDPDUClick(nullptr);
    EXPECT_EQ(fileStartFolder(FileKind::Export), daten());
    EXPECT_TRUE(env->messages().texts.isEmpty());
}
