// The backup screen in the smallest window the program supports: both
// pages lie inside it and no help text is cut off.

#include "ShellFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_ChangeFonts.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SicherungAnsichtTest : public ShellTest {
protected:
    // In the program's own font, as the program runs.
    void SetUp() override
    {
        m_schrift = QApplication::font();
        SystemFontServiceRegistrieren();
        starten();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        QApplication::setFont(m_schrift);
    }

    QImage aufnahme(const QString& name)
    {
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form_Master->size() == groesse; }));
        TFrame_Sys_Datensicherung* m = Frame_Sys_Datensicherung;
        for (TRectangle* seite : {m->Rect_Background_Auswahl, m->Rect_Back_Ruecksich}) {
            SCOPED_TRACE(seite->objectName().toStdString());
            HilfeAn = true;
            m->Bildschirmbereiten();
            RechteckSignalSenden(seite, 1.0);
            aufnahme(seite->objectName());
            EXPECT_TRUE(Form_Master->rect().contains(QRect(seite->mapTo(Form_Master, QPoint(0, 0)), seite->size())));
            for (TText* t : seite->findChildren<TText*>()) {
                if (!t->isVisibleTo(seite) || !t->wordWrap())
                    continue;
                SCOPED_TRACE(t->text().left(40).toStdString());
                EXPECT_LE(t->heightForWidth(t->width()), t->height());
                EXPECT_TRUE(t->parentWidget()->rect().contains(t->geometry()));
            }
        }
    }
}

} // namespace
