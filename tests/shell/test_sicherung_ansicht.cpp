// The backup screen in the smallest window the program supports: both
// pages lie inside it and no help text is cut off.

#include "RecordingServices.h"
#include "ShellFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_ChangeFonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixture for measurements of real layouts. Text widths and heights depend on the font, so the
// program's font service is registered before the program starts, and the test process gets its
// former font back at the end.
class SicherungAnsichtTest : public ShellTest {
protected:
    // In the program's own font, as the program runs.
    void SetUp() override
    {
        // The application font belongs to the whole process. It has to be saved before the font
        // service is registered, or the wrong font would be restored and later tests would measure
        // with it. The base SetUp is not called; starten() brings the program up here instead.
        m_schrift = QApplication::font();
        SystemFontServiceRegistrieren();
        starten();
    }
    void TearDown() override
    {
        // The program is taken down first, so its widgets do not go through another font change
        // while they still exist.
        ShellTest::TearDown();
        QApplication::setFont(m_schrift);
    }

    // Grabs the main window and stores the picture only if the environment variable names a
    // folder. For a name N at 1020 by 620 the file is sicherung_N_1020x620.png, so the sizes do
    // not overwrite each other.
    QImage aufnahme(const QString& name)
    {
        // Pending layout and paint events have to be handled first. The caller's checks of sizes
        // and positions profit from this as well, even when no picture is saved.
        QApplication::processEvents();
        const QImage bild = Form_Master->grab().toImage();
        const QString ordner = qEnvironmentVariable("KVR_SCREENSHOT_DIR");
        if (!ordner.isEmpty()) {
            QDir().mkpath(ordner);
            bild.save(QDir(ordner).filePath(QStringLiteral("sicherung_%1_%2x%3.png")
                                                .arg(name)
                                                .arg(Form_Master->width())
                                                .arg(Form_Master->height())));
        }
        return bild;
    }

    QFont m_schrift;
};

TEST_F(SicherungAnsichtTest, BothPagesFitTheSmallestWindowWithEveryTextWhole)
{
    periodeOeffnen();
    for (const QSize groesse : {QSize(1020, 620), QSize(1280, 800)}) {
        SCOPED_TRACE(groesse.width());
        Form_Master->resize(groesse);
        // A resize may take effect later, after the window system has answered. The test stops if
        // the size is not reached, for instance because the minimum size is larger, as the checks
        // below would then measure another window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form_Master->size() == groesse; }));
        TFrame_Sys_Datensicherung* m = Frame_Sys_Datensicherung;
        for (TRectangle* seite : {m->Rect_Background_Auswahl, m->Rect_Back_Ruecksich}) {
            SCOPED_TRACE(seite->objectName().toStdString());
            // Set again for each page before the screen is prepared, so the page is laid out with
            // its help texts, the longest texts it has to hold.
            HilfeAn = true;
            m->Bildschirmbereiten();
            RechteckSignalSenden(seite, 1.0);
            aufnahme(seite->objectName());
            // The page's corner is converted to coordinates of the main window, because the page
            // may lie deeper in the widget tree and its own geometry refers to its parent.
            EXPECT_TRUE(Form_Master->rect().contains(QRect(seite->mapTo(Form_Master, QPoint(0, 0)), seite->size())));
            for (TText* t : seite->findChildren<TText*>()) {
                // Visibility is asked relative to the page, so a text hidden within it is left
                // out. Texts without word wrap do not grow in height when they get narrower, and
                // the next check would say nothing about them.
                if (!t->isVisibleTo(seite) || !t->wordWrap())
                    continue;
                SCOPED_TRACE(t->text().left(40).toStdString());
                // The height the wrapped text needs at its present width must not exceed the
                // height it has; otherwise its last lines are cut off.
                EXPECT_LE(t->heightForWidth(t->width()), t->height());
                EXPECT_TRUE(t->parentWidget()->rect().contains(t->geometry()));
            }
        }
    }
}

// The question before a period restore, with a colleague's many later
// bookings and receipts with long file names: the list is limited, the box
// stays on the screen with its buttons, and no name is cut.
TEST_F(SicherungAnsichtTest, ThePeriodRestoresQuestionWithALongListFitsWithEveryNameWhole)
{
    const qint64 p = periodeOeffnen();
    Database& db = env->db();
    // The account id is the period id with the account number written behind it, joined as text: a
    // period 12 and the account 1790 would give 121790.
    const auto kontoId = [p](int nummer) { return (QString::number(p) + QString::number(nummer)).toLongLong(); };
    const auto buchung = [&](int n, int konto, const QString& datum) {
        db.exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, datum, betrag_eingabe, "
                               "finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, erstell_zeit, erstell_user, "
                               "geloescht, art) values (?, ?, ?, ?, 10, ?, ?, 2, '2024-01-01 10:00:00', 'Test', 2, 'B')"),
                {p, n, p * 1000 + n, datum, kontoId(konto), kontoId(9950)});
    };
    // This booking exists before the backup is written. The ones added afterwards are missing from
    // the backup, and that is what makes the question list them.
    buchung(1, 1790, QStringLiteral("2024-01-05"));
    const QString datei = env->dataFolder() + QStringLiteral("Tmp/ansicht.kvrb");
    QDir().mkpath(env->dataFolder() + QStringLiteral("Tmp"));
    ASSERT_TRUE(Frame_Sys_Datensicherung->SicherungSchreiben(datei, Form_Verschl_XQ->GK_PASS_OFFLINE(QStringLiteral("4711")),
                                                             0, 4711, 1));
    // Adds 39 bookings spread over three accounts: 2 goes to 779, 3 to 990, 4 to 1790 and so on.
    // The day is n % 28 + 1, so 27 gives 28, 28 gives 01 and 40 gives 13, and no date leaves
    // March.
    for (int n = 2; n <= 40; ++n)
        buchung(n, n % 3 == 0 ? 990 : n % 3 == 1 ? 1790 : 779,
                QStringLiteral("2024-03-%1").arg(n % 28 + 1, 2, 10, QChar(u'0')));
    for (int n = 1; n <= 25; ++n)
        db.exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, version, dateiname, "
                               "dateiname_server, modul_id) values (?, 'I', ?, ?, 1, ?, ?, ?)"),
                {p * 1000000 + n, p, n, QStringLiteral("Rechnung_Hallenmiete_Sporthalle_Nord_Maerz_2024_Teil_%1.pdf").arg(n),
                 QStringLiteral("R_%1_%2_1.pdf").arg(p).arg(n), QString::number(p * 1000 + n)});
    // The file dialog and the question are answered from queues, so an answer has to be waiting
    // before the click that asks for it.
    env->dialogs().answers.push_back(datei);
    Frame_Sys_Datensicherung->CornerButtonHerstellenClick(Frame_Sys_Datensicherung->CornerButtonHerstellen);
    env->messages().answers.push_back(QMessageBox::No);
    Frame_Sys_Datensicherung->CB_Buchungsperiode_ladenClick(Frame_Sys_Datensicherung->CB_Buchungsperiode_laden);
    // The answer No ends the attempt after the question, whose text is all the test needs. The
    // count is asserted because the next line reads the first entry.
    ASSERT_EQ(env->messages().questions.size(), 1u);
    const QString frage = env->messages().questions[0].text;
    ASSERT_TRUE(frage.contains(QStringLiteral("… und 16 weitere"))) << frage.toStdString();
    for (const QSize groesse : {QSize(1020, 620), QSize(1280, 800)}) {
        SCOPED_TRACE(groesse.width());
        Form_Master->resize(groesse);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form_Master->size() == groesse; }));
        // Built from the recorded text, so the box measured is the one for the question the
        // program really asked. Each window size gets a new box.
        const auto box = messageBox(frage, MessageService::Kind::Question,
                                    MessageService::Buttons(QMessageBox::Yes | QMessageBox::No), QMessageBox::No, true);
        // The flags have to be passed along. setParent with a parent alone resets them, and the
        // box would become a child inside the window instead of a dialog of its own.
        box->setParent(Form_Master, box->windowFlags());
        // Shown without its own event loop, so the test goes on and can measure the open box.
        box->show();
        QApplication::processEvents();
        const QString ordner = qEnvironmentVariable("KVR_SCREENSHOT_DIR");
        if (!ordner.isEmpty())
            fensterMitDialog(Form_Master, box.get())
                .save(QDir(ordner).filePath(
                    QStringLiteral("sicherung_frage_%1x%2.png").arg(groesse.width()).arg(groesse.height())));
        EXPECT_LE(box->frameGeometry().width(), groesse.width());
        // The width is limited by the window but the height by the free area of the screen, so the
        // box may be higher than the small window as long as its buttons can be reached.
        EXPECT_LE(box->frameGeometry().height(), Form_Master->screen()->availableGeometry().height());
        for (QAbstractButton* b : box->buttons())
            EXPECT_TRUE(box->rect().contains(QRect(b->mapTo(box.get(), QPoint(0, 0)), b->size())));
        // The text, scrolling or not, is as wide as its longest word needs.
        for (const QLabel* text : box->findChildren<QLabel*>()) {
            if (text->isVisible() && text->wordWrap()) {
                EXPECT_LE(text->minimumSizeHint().width(), text->width()) << text->objectName().toStdString();
            }
        }
        box->hide();
    }
}

} // namespace
