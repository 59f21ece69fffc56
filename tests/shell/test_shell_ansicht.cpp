/*
 * Grabs the shell's main window at fixed sizes and checks the pixels, geometry, tooltips and
 * palettes it finds there. Each test first calls starten and then works on the global forms and
 * frames, moving between screens with CallSubroutine codes and signal functions. For the colour
 * checks, aufnahme resizes Form_Master, lets pending events run and returns a picture, in which
 * pixelNahe counts the pixels near a given colour.
 */
#include "ShellFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_ChangeFonts.h"
#include "platform/sql/Database.h"
#include "shell/Unit_Sys_Start.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

// What the window looks like: the screens are painted in the edition's
// colours and fit the window. With KVR_SCREENSHOT_DIR set the pictures are
// kept there for a person to look at.

namespace {

// Pixels close to the colour (the anti-aliased edges of texts mix with white).
int pixelNahe(const QImage& bild, quint32 argb)
{
    const QColor soll = QColor::fromRgba(argb);
    int n = 0;
    // An empty picture counts 0, which would pass the test for the foreign colour but not the one
    // for more than 100 own pixels.
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            const QColor c = bild.pixelColor(x, y);
            // The three channel differences are added and alpha is ignored. Against BB3B3B (187,
            // 59, 59) a pixel (194, 67, 67) differs by 23 and counts; (195, 67, 67) differs by 24
            // and does not.
            if (std::abs(c.red() - soll.red()) + std::abs(c.green() - soll.green()) + std::abs(c.blue() - soll.blue()) < 24)
                ++n;
        }
    return n;
}

class AnsichtTest : public ShellTest {
protected:
    // Leaves out ShellTest::SetUp, so that a test can hand starten its own options, as the first
    // one does with the executable.
    void SetUp() override {}

    QImage aufnahme(const QString& name, QSize groesse)
    {
        Form_Master->resize(groesse);
        // A resize may take effect later, so the picture waits for it. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Form_Master->size() == groesse; }));
        QApplication::processEvents();
        const QImage bild = Form_Master->grab().toImage();
        const QString ordner = qEnvironmentVariable("KVR_SCREENSHOT_DIR");
        if (!ordner.isEmpty()) {
            QDir().mkpath(ordner);
            bild.save(QDir(ordner).filePath(QStringLiteral("%1_%2_%3x%4.png")
                                                .arg(executableName(), name)
                                                .arg(groesse.width())
                                                .arg(groesse.height())));
        }
        return bild;
    }
};

TEST_F(AnsichtTest, EveryScreenIsPaintedInTheEditionsColourAndFitsTheWindow)
{
    // The application font belongs to the whole process; it is kept here and put back at the end
    // so that later tests do not inherit a changed one.
    const QFont vorher = QApplication::font();
    SystemFontServiceRegistrieren();
    // Both rows hold the same two colours, swapped. They differ by 130 + 49 + 92 = 271, so no
    // pixel can count as near to both.
    const struct {
        const char* programm;
        quint32 eigen;
        quint32 fremd;
    } editionen[] = {{"KVRKasimo", 0xFFBB3B3B, 0xFF396C97}, {"KVRLumeno", 0xFF396C97, 0xFFBB3B3B}};
    for (const auto& e : editionen) {
        SCOPED_TRACE(e.programm);
        ProgramEnvironment::Options o;
        o.executable = QString::fromLatin1(e.programm);
        starten(o);
        periodeOeffnen();
        for (const QSize groesse : {QSize(1020, 620), QSize(1280, 800)}) {
            const QImage start = aufnahme(QStringLiteral("start"), groesse);
            EXPECT_GT(pixelNahe(start, e.eigen), 100);
            EXPECT_EQ(pixelNahe(start, e.fremd), 0);
            EXPECT_TRUE(Form_Master->rect().contains(Frame_Sys_Start->Rectangle_Background->geometry()));

            Form_DataCon->CallSubroutine(1901);
            aufnahme(QStringLiteral("seitenmenue"), groesse);
            // The side menu's buttons all lie inside the window.
            for (QWidget* k : {static_cast<QWidget*>(Frame_Menu->SB_Buchhaltung), static_cast<QWidget*>(Frame_Menu->SB_Close)})
                EXPECT_TRUE(Form_Master->rect().contains(QRect(k->mapTo(Form_Master, QPoint(0, 0)), k->size())));

            for (const auto& [code, name] : {std::pair{1101, "buchhaltung"}, std::pair{1201, "anlagen"},
                                             std::pair{1301, "kosten"}, std::pair{1401, "spenden"}}) {
                RechteckSignalSenden(nullptr, 1.0); // the chooser of the side menu has closed
                Form_DataCon->CallSubroutine(code);
                const QImage bild = aufnahme(QString::fromLatin1(name), groesse);
                EXPECT_GT(pixelNahe(bild, e.eigen), 100) << name;
                EXPECT_EQ(pixelNahe(bild, e.fremd), 0) << name;
            }
            Form_DataCon->CallSubroutine(1101);
            Form_Master->MultiView_Menu->showMaster();
            aufnahme(QStringLiteral("schublade"), groesse);
            Form_Master->MultiView_Menu->hideMaster();
            // The wait panel is up only for its picture. Afterwards the signal leads back to the
            // start screen, which the next size photographs first.
            Form_DataCon->CallSubroutine(1901);
            Form_DataCon->CallSubroutine(10001);
            aufnahme(QStringLiteral("bitte_geduld"), groesse);
            Form_DataCon->CallSubroutine(10000);
            ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        }
        // The forms go before the environment they ran in, and both before the next edition
        // starts.
        forms.free();
        env.reset();
    }
    QApplication::setFont(vorher);
}

TEST_F(AnsichtTest, EveryPanelFitsTheSmallestWindowAndLongNamesStayReadable)
{
    starten();
    Periode p;
    p.name = QStringLiteral("Turn- und Sportverein Musterstadt-Obereichenbach von 1920 e.V., Abteilung Tischtennis und "
                            "Badminton, Förderverein der Jugendabteilung");
    periodeOeffnen(p);
    EXPECT_EQ(Form_Master->minimumSize(), QSize(1020, 620));
    for (QWidget* panel : Form_Master->overlayPanels())
        EXPECT_TRUE(panel->width() <= 1020 && panel->height() <= 620)
            << panel->objectName().toStdString() << " " << panel->width() << "x" << panel->height();

    // the side menu: the name wraps, and a name too long for three lines
    // ends in an ellipsis with the whole name as tooltip; the period stays
    // below it
    for (const QString& name : {QStringLiteral("TSV Musterstadt"), p.name}) {
        SCOPED_TRACE(name.toStdString());
        // Written straight to the table; the call of 1901 after it makes the menu take up the new
        // name.
        env->db().exec(QStringLiteral("update vereinsstamm set vereinsname = ?"), {name});
        Form_DataCon->CallSubroutine(1901);
        TText* t = Frame_Menu->TextName;
        if (t->text() == name) {
            EXPECT_TRUE(t->toolTip().isEmpty());
        } else {
            EXPECT_TRUE(t->text().endsWith(QStringLiteral("…"))) << t->text().toStdString();
            EXPECT_EQ(t->toolTip(), name);
        }
        EXPECT_GE(t->height(), t->heightForWidth(t->width()));
        // QRect::bottom() is y + height - 1: a name at y 10 with height 30 ends at 39.
        EXPECT_GE(Frame_Menu->TextBuchgsperiode->y(), t->geometry().bottom());
        EXPECT_LE(t->geometry().right(), Frame_Menu->Rec_Base_Menu->width());
    }
    // The loop accepts either branch; this makes sure that the long name really was shortened.
    EXPECT_NE(Frame_Menu->TextName->text(), p.name);

    // a choice too wide for its box: whole as tooltip
    TComboBox box(Form_Master);
    // Qt holds back resize events of hidden widgets, so the box is shown before its width matters.
    box.show();
    box.resize(200, 30);
    box.addItem(QStringLiteral("kurz"));
    box.addItem(p.name);
    EXPECT_TRUE(box.toolTip().isEmpty());
    box.setCurrentIndex(1);
    EXPECT_EQ(box.toolTip(), p.name);
    // The selection stays the same here, so the tooltip has to follow the width too.
    box.resize(3000, 30);
    EXPECT_TRUE(box.toolTip().isEmpty());
}

TEST_F(AnsichtTest, ReadOnlyFieldsLookReadOnly)
{
    starten();
    TEdit feld(Form_Master);
    TDateEdit datum(Form_Master);
    TMemo memo(Form_Master);
    const QList<QWidget*> felder = {&feld, &datum, &memo};
    const auto setzen = [&](bool nurLesen) {
        feld.setReadOnly(nurLesen);
        datum.setReadOnly(nurLesen);
        memo.setReadOnly(nurLesen);
    };
    const QColor beschreibbar = feld.palette().color(QPalette::Base);
    setzen(true);
    for (QWidget* w : felder) {
        EXPECT_EQ(w->palette().color(QPalette::Base), readOnlyFieldBase()) << w->metaObject()->className();
        EXPECT_EQ(w->palette().color(QPalette::Text), readOnlyFieldText()) << w->metaObject()->className();
    }
    // Were both colours equal, the checks before and after would prove nothing.
    EXPECT_NE(beschreibbar, readOnlyFieldBase());
    setzen(false);
    for (QWidget* w : felder)
        EXPECT_EQ(w->palette().color(QPalette::Base), beschreibbar) << w->metaObject()->className();
}

} // namespace
