// The help documents: every one a screen opens is shipped, laid out by the
// install step, and a missing one is said instead of failing silently.

#include "ShellFixture.h"

#include "data/Unit_DataVar.h"
#include "services/HelpDocuments.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_Meldung_Form.h"
#include "shell/Unit_Sys_Verein_anlegen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Where the build puts the help documents of the club edition.
QString gebauteHilfe(const char* edition = "KVR_KS_Data")
{
    // The path starts at the folder of the test program, so it holds only while that folder and
    // share lie side by side in the build tree.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kvr/StartUp/")
        + QLatin1String(edition) + QStringLiteral("/Hilfe");
}

// Besides the signature the file must have more than 5000 bytes: a stub of just "%PDF-1.4" and a
// line break, 9 bytes long, is refused.
bool istPdf(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-" && f.size() > 5000;
}

class HilfedokumenteTest : public ShellTest {
protected:
    // Every button that opens a help document, with the document.
    struct Knopf {
        QString dokument;
        std::function<void()> druecken;
    };
    // The widgets are looked up when this runs, so it must be called from a test body, after
    // SetUp.
    std::vector<Knopf> knoepfe()
    {
        // The inner lambda keeps a copy of the button pointer, so it stays usable after klick has
        // returned.
        auto klick = [](QAbstractButton* b) { return [b] { b->click(); }; };
        return {
            {QStringLiteral("Info_Kontenplan_KVR.pdf"), klick(Frame_Sys_Meldungen->CB_Info_ktoplan)},
            {QStringLiteral("Kontenplan_KVR_4_Bereiche.pdf"), klick(Frame_Sys_Meldungen->CB_KtoPlan_KVR_4)},
            {QStringLiteral("Kontenplan_KVR_2_Bereiche.pdf"), klick(Frame_Sys_Meldungen->CB_KtoPlan_KVR_2)},
            {QStringLiteral("Kontenplan_SKR49.pdf"), klick(Frame_Sys_Meldungen->CB_KtoPlan_SKR49)},
            {QStringLiteral("Kontenplan_SKR42.pdf"), klick(Frame_Sys_Meldungen->CB_KtoPlan_SKR42)},
            {QStringLiteral("Info_Afa_Verteilung.pdf"), klick(Form_Sys_Meldungen->SB_195_Info)},
            {QStringLiteral("Umstellung_SKR49_SKR42.pdf"), klick(Frame_Sys_Verein_anlegen->CB_Info_SKR49_SKR42)},
            {QStringLiteral("KVR_CoronaPaket.pdf"), klick(Frame_Menu->CB_Info_UST)},
            // The user manual of the help page.
            {QStringLiteral("HandbuchKVRKasimo.pdf"), [] { openHelpDocument(QStringLiteral("HandbuchKVRKasimo.pdf")); }},
        };
    }
};

} // namespace

TEST_F(HilfedokumenteTest, EveryDocumentAScreenOpensIsShippedAsAPdf)
{
    const QDir gebaut(gebauteHilfe());
    ASSERT_TRUE(gebaut.exists()) << gebaut.path().toStdString();
    // QFile::copy does not overwrite and returns false if the target exists, so this also fails
    // when the data folder already holds a document of that name.
    for (const QString& name : gebaut.entryList({QStringLiteral("*.pdf")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(gebaut.filePath(name), env->dataFolder() + QStringLiteral("Hilfe/") + name));
    for (const Knopf& k : knoepfe()) {
        env->messages().opened.clear();
        env->messages().messagesShown.clear();
        k.druecken();
        // Exactly one document per button, so front() below is the one this button opened.
        ASSERT_EQ(env->messages().opened.size(), 1) << k.dokument.toStdString();
        const QString pfad = env->messages().opened.front();
        EXPECT_EQ(QFileInfo(pfad).fileName(), k.dokument);
        // Both sides are made absolute, so a different spelling of the folder does not count as a
        // difference.
        EXPECT_EQ(QFileInfo(pfad).absolutePath(), QFileInfo(env->dataFolder() + QStringLiteral("Hilfe")).absoluteFilePath());
        EXPECT_TRUE(istPdf(pfad)) << pfad.toStdString();
        // A button may show other messages, but none that speaks of a help document.
        for (const QString& text : env->messages().messagesShown)
            EXPECT_FALSE(text.contains(QStringLiteral("Hilfedokument"))) << text.toStdString();
    }
    // Both editions ship the same documents.
    EXPECT_EQ(QDir(gebauteHilfe("KVR_LM_Data")).entryList(QDir::Files), gebaut.entryList(QDir::Files));
}

TEST_F(HilfedokumenteTest, AMissingOrUnopenableDocumentIsSaid)
{
    // Nothing was copied into the data folder here, so each button must find its document missing.
    for (const Knopf& k : knoepfe()) {
        env->messages().opened.clear();
        env->messages().messagesShown.clear();
        k.druecken();
        EXPECT_TRUE(env->messages().opened.isEmpty()) << k.dokument.toStdString();
        ASSERT_FALSE(env->messages().messagesShown.isEmpty()) << k.dokument.toStdString();
        // Only the last message is compared, since a button may show others before it.
        EXPECT_TRUE(env->messages().messagesShown.back().startsWith(
            QStringLiteral("Das Hilfedokument „%1“ ist nicht vorhanden.").arg(k.dokument)))
            << env->messages().messagesShown.back().toStdString();
    }
    // With the file in place the check for a missing document passes, and openSucceeds = false
    // makes the opening itself fail. That must give the other message and the result false.
    QFile datei(helpDocumentPath(QStringLiteral("HandbuchKVRKasimo.pdf")));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write("%PDF-1.4\n");
    datei.close();
    env->messages().openSucceeds = false;
    env->messages().messagesShown.clear();
    EXPECT_FALSE(openHelpDocument(QStringLiteral("HandbuchKVRKasimo.pdf")));
    ASSERT_EQ(env->messages().messagesShown.size(), 1);
    EXPECT_TRUE(env->messages().messagesShown.front().startsWith(
        QStringLiteral("Das Hilfedokument „HandbuchKVRKasimo.pdf“ konnte nicht geöffnet werden.")));
}

// The install step lays the documents out in the start-up folders of a
// prefix and in both data folders, and leaves an unchanged one alone.
TEST(Installation, LaysOutTheHelpDocumentsInBothDataFolders)
{
    QTemporaryDir ziel;
    const QString programm = QCoreApplication::applicationDirPath() + QStringLiteral("/kvr_install");
    ASSERT_TRUE(QFileInfo(programm).isExecutable());
    const QStringList argumente = {QStringLiteral("--prefix"), ziel.filePath(QStringLiteral("prefix")),
                                   QStringLiteral("--home"), ziel.filePath(QStringLiteral("home"))};
    // execute waits for the program to end and returns its exit code, so the folders are complete
    // when they are read below.
    ASSERT_EQ(QProcess::execute(programm, argumente), 0);
    const QStringList erwartet = QDir(gebauteHilfe()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    // The buttons above name nine documents. Without this lower limit an empty build folder would
    // match four empty target folders and the test would pass.
    ASSERT_GE(erwartet.size(), 9);
    for (const char* ordner : {"prefix/share/kvr/StartUp/KVR_KS_Data/Hilfe", "prefix/share/kvr/StartUp/KVR_LM_Data/Hilfe",
                               "home/KVR_KS_Data/Hilfe", "home/KVR_LM_Data/Hilfe"}) {
        const QDir d(ziel.filePath(QLatin1String(ordner)));
        // entryList sorts by name by default, so the lists can be compared directly; a surplus PDF
        // fails as well as a missing one.
        EXPECT_EQ(d.entryList({QStringLiteral("*.pdf")}, QDir::Files), erwartet) << ordner;
    }
    const QString handbuch = ziel.filePath(QStringLiteral("home/KVR_KS_Data/Hilfe/HandbuchKVRKasimo.pdf"));
    EXPECT_TRUE(istPdf(handbuch));
    // Taken after the first run and compared after a second one with the same arguments: an equal
    // time shows that the manual was not written again.
    const QDateTime vorher = QFileInfo(handbuch).lastModified();
    ASSERT_EQ(QProcess::execute(programm, argumente), 0);
    EXPECT_EQ(QFileInfo(handbuch).lastModified(), vorher);
}
