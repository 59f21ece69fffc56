// The layout editor: change, move, add and delete objects, save, load again.

#include "ProgramEnvironment.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test its own writable template file and a report loaded from it. The designer edits
// this report, and saving writes to the loaded file, so a test can compare the two. Members are
// destroyed in reverse order, which keeps the environment alive longest.
class ReportDesignerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<ProgramEnvironment>();
        file = dir.filePath(QStringLiteral("Spenden_Geldzuwendung.fr3"));
        QFile::copy(QStringLiteral(":/testreports/Kontensalden.fr3"), file);
        // A file copied out of the Qt resources is read-only, so without this step the designer
        // could not save over it.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(report.loadFromFile(file));
    }

    // Returns the first selected item of the layout scene, or null when nothing is selected. The
    // view is found by its object name.
    QGraphicsItem* selectedItem(ReportDesigner& d)
    {
        const auto items = d.findChild<QGraphicsView*>(QStringLiteral("View_Layout"))->scene()->selectedItems();
        return items.isEmpty() ? nullptr : items.front();
    }

    std::unique_ptr<ProgramEnvironment> env;
    QTemporaryDir dir;
    QString file;
    Report report;
};

} // namespace

TEST_F(ReportDesignerTest, AChangedTextObjectIsSavedAndLoadsAgain)
{
    ReportDesigner d(report);
    // The edit fields act on the selected object, so each change has to be preceded by a
    // selection.
    ASSERT_TRUE(d.selectObject(QStringLiteral("Memo_Titel")));
    d.findChild<QPlainTextEdit*>(QStringLiteral("Edit_Inhalt"))
        ->setPlainText(QStringLiteral("Zuwendungsbestätigung für [Vereinsdaten.vereinsname]"));
    d.findChild<QDoubleSpinBox*>(QStringLiteral("Spin_Breite"))->setValue(150);

    // Dragging moves on the half-millimetre grid and stays inside the band.
    ASSERT_TRUE(d.selectObject(QStringLiteral("Memo_Stand")));
    QGraphicsItem* item = selectedItem(d);
    ASSERT_TRUE(item);
    // setPos stands in for a mouse drag. The odd offsets land off the grid on purpose; multiples
    // of 0.5 are exact in a double, so the results can be compared with EXPECT_EQ.
    item->setPos(item->pos() + QPointF(-20.2, 1.26));
    EXPECT_EQ(d.selectedObject()->left, 100);
    EXPECT_EQ(d.selectedObject()->top, 16.5);
    item->setPos(item->pos() + QPointF(500, 500));
    EXPECT_EQ(d.selectedObject()->left, 120);  // 180 mm band, 60 mm wide
    EXPECT_EQ(d.selectedObject()->top, 20);    // 25 mm band, 5 mm high
    // The position field follows a move made in the scene.
    EXPECT_EQ(d.findChild<QDoubleSpinBox*>(QStringLiteral("Spin_Links"))->value(), 120);

    // A new text object in the band of the selected one; another one deleted.
    d.findChild<QPushButton*>(QStringLiteral("Btn_Text_hinzufuegen"))->click();
    // Adding an object also selects it, so the text set below goes to Text1 without another
    // selectObject() call.
    ASSERT_TRUE(d.selectedObject());
    EXPECT_EQ(d.selectedObject()->name, QStringLiteral("Text1"));
    d.findChild<QPlainTextEdit*>(QStringLiteral("Edit_Inhalt"))->setPlainText(QStringLiteral("Ort, Datum"));
    ASSERT_TRUE(d.selectObject(QStringLiteral("Memo_Zeitraum")));
    d.findChild<QPushButton*>(QStringLiteral("Btn_Objekt_loeschen"))->click();

    // Nothing reaches the file or the report before saving.
    EXPECT_EQ(report.findObject(QStringLiteral("Memo_Titel"))->text, QStringLiteral("Kontensalden nach Kontenklassen"));
    d.findChild<QPushButton*>(QStringLiteral("Btn_Speichern"))->click();
    EXPECT_TRUE(d.wasSaved());
    EXPECT_TRUE(env->messages().texts.isEmpty()) << env->messages().texts.join(u'\n').toStdString();

    // A second report reads the file from disk, so the checks do not depend on what the designer
    // or the first report hold in memory.
    Report again;
    ASSERT_TRUE(again.loadFromFile(file));
    const ReportObject* title = again.findObject(QStringLiteral("Memo_Titel"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, QStringLiteral("Zuwendungsbestätigung für [Vereinsdaten.vereinsname]"));
    EXPECT_EQ(title->width, 150);
    // The font size was never edited and must survive the save.
    EXPECT_EQ(title->style.fontSize, 16);
    EXPECT_EQ(again.findObject(QStringLiteral("Memo_Stand"))->left, 120);
    ASSERT_TRUE(again.findObject(QStringLiteral("Text1")));
    EXPECT_EQ(again.findObject(QStringLiteral("Text1"))->text, QStringLiteral("Ort, Datum"));
    EXPECT_FALSE(again.findObject(QStringLiteral("Memo_Zeitraum")));
    EXPECT_EQ(report.findObject(QStringLiteral("Memo_Titel"))->text, title->text);
}

TEST_F(ReportDesignerTest, AWrongFieldIsNotSavedAndTheFileStaysAsItWas)
{
    // Reading inside a lambda closes the file before the designer tries to save.
    const QByteArray before = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ReportDesigner d(report);
    ASSERT_TRUE(d.selectObject(QStringLiteral("Memo_Verein")));
    // The closing bracket is missing, which makes the field expression invalid.
    d.findChild<QPlainTextEdit*>(QStringLiteral("Edit_Inhalt"))->setPlainText(QStringLiteral("[Vereinsdaten.vereinsname"));
    EXPECT_FALSE(d.save());
    ASSERT_EQ(env->messages().messagesShown.size(), 1);
    EXPECT_TRUE(env->messages().messagesShown.front().contains(QLatin1String("Memo_Verein")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ReportDesignerTest, ClosingAsksAboutUnsavedChanges)
{
    struct Case {
        QMessageBox::StandardButton answer;
        bool closes;
        bool saved;
    };
    // Yes has to come last: it writes "Kto." into the shared file, and the earlier rounds expect
    // that text to be absent.
    for (const Case& c : {Case{QMessageBox::Cancel, false, false}, Case{QMessageBox::No, true, false},
                          Case{QMessageBox::Yes, true, true}}) {
        ASSERT_TRUE(report.loadFromFile(file));
        ReportDesigner d(report);
        d.show();
        ASSERT_TRUE(d.selectObject(QStringLiteral("Kopf_Konto")));
        d.findChild<QPlainTextEdit*>(QStringLiteral("Edit_Inhalt"))->setPlainText(QStringLiteral("Kto."));
        // The answer is queued before the click because the question is asked while the click is
        // being handled.
        env->messages().answers.push_back(c.answer);
        d.findChild<QPushButton*>(QStringLiteral("Btn_Schliessen"))->click();
        EXPECT_EQ(d.isVisible(), !c.closes);
        EXPECT_EQ(d.wasSaved(), c.saved);
        Report again;
        again.loadFromFile(file);
        EXPECT_EQ(again.findObject(QStringLiteral("Kopf_Konto"))->text == QLatin1String("Kto."), c.saved);
    }
}
