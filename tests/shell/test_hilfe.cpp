/*
 * Tests of the help page: where closing it leads, how the manual and the videos are opened, which
 * texts its tabs carry, and how an access code guards the service tool. The fixture hooks into the
 * resize handler of Form_DataCon, notes each routine code and hands the call on to Form_Master.
 * The access tests write a digest into the settings, queue an answer for the prompt, double-click
 * Text50 and let a timer look whether the tool came up.
 */
#include "ShellFixture.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Settings.h"
#include "platform/crypto/Components.h"
#include "services/Unit_Sys_Hilfe.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_Servicetool.h"
#include "shell/Unit_Sys_Start.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

class HilfeTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The code is noted before the call goes on, so it is already in the list while its
        // routine still runs, for instance with the service tool open.
        Form_DataCon->Rec_SubRoutinen.setResizeHandler([this] {
            codes << Form_DataCon->Rec_SubRoutinen.tag();
            Form_Master->MasterRoutinenResize(nullptr);
        });
    }

    // Runs the action; true when the service tool was shown meanwhile (it
    // is closed again at once).
    bool werkzeugOeffnetBei(const std::function<void()>& aktion)
    {
        // The timer has no delay but fires only from an event loop. It therefore looks while
        // aktion is still running and the open tool is processing events.
        bool offen = false;
        QTimer t;
        t.setSingleShot(true);
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (Form_Sys_Servicetool->isVisible()) {
                offen = true;
                // Written only when the tool is visible, so the value counts only after a call
                // that returned true.
                codeVorWerkzeug = codes.contains(10700);
                Form_Sys_Servicetool->reject();
            }
        });
        t.start(0);
        aktion();
        // An action that ran no event loop leaves the timer pending; once stopped it cannot fire,
        // and offen stays false.
        t.stop();
        return offen;
    }

    // Makes code the valid access code: its SHA3-512 digest, in lower-case hex, becomes the only
    // entry of the settings file, since opening with WriteOnly drops the old content.
    void zugangscode(const QString& code)
    {
        QFile f(env->dataFolder() + Settings::fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[Zugang]\nServicetool=%1\n")
                    .arg(Sha3Hash(Sha3Hash::Output::Hex, crypto::Sha3Bits::Bits512).hash(code).toLower())
                    .toUtf8());
        // Closing flushes the buffered text, so that the load below reads the new digest from
        // disk.
        f.close();
        Settings::load(env->dataFolder());
    }

    QList<qint64> codes;
    bool codeVorWerkzeug = false;
};

} // namespace

TEST_F(HilfeTest, ClosingReturnsToWhereTheHelpWasOpenedByItsOpacity)
{
    periodeOeffnen();
    // The opacity sent with the help page decides the way back. 0.989 still leads to the start
    // screen while 0.98 leaves no overlay at all (nullptr), so the limit lies between these two.
    const struct {
        double deckkraft;
        QWidget* ziel;
    } faelle[] = {
        {1.0, Frame_Menu->Rec_Base_Menu},
        {0.99, Frame_Sys_Start->Rectangle_Background},
        {0.989, Frame_Sys_Start->Rectangle_Background},
        {0.5, nullptr},
        {0.98, nullptr},
    };
    for (const auto& f : faelle) {
        RechteckSignalSenden(Frame_Sys_Hilfe->Rect_Hilfe, f.deckkraft);
        ASSERT_EQ(overlayPanel(), Frame_Sys_Hilfe->Rect_Hilfe);
        Frame_Sys_Hilfe->CornerButton7->click();
        EXPECT_EQ(overlayPanel(), f.ziel) << f.deckkraft;
    }
}

// The help of the start screen once left an empty window behind.
TEST_F(HilfeTest, TheStartScreensHelpGoesBackToTheStartScreen)
{
    // A widget gets the keyboard focus only in the active window, which the Escape case below
    // needs for its setFocus.
    QApplication::setActiveWindow(Form_Master);
    RechteckSignalSenden(Frame_Sys_Start->Rectangle_Background, 1.0);
    for (const auto& schliessen : {std::function<void()>([] { Frame_Sys_Hilfe->CornerButton7->click(); }),
                                  std::function<void()>([] {
                                      Frame_Sys_Hilfe->CB_Versionsinfo->setFocus();
                                      QTest::keyClick(Frame_Sys_Hilfe->CB_Versionsinfo, Qt::Key_Escape);
                                  })}) {
        Frame_Sys_Start->CornerButton_Start_Hilfe->click();
        ASSERT_EQ(overlayPanel(), Frame_Sys_Hilfe->Rect_Hilfe);
        schliessen();
        EXPECT_EQ(overlayPanel(), Frame_Sys_Start->Rectangle_Background);
        EXPECT_TRUE(Frame_Sys_Start->Rectangle_Background->isVisible());
    }
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(HilfeTest, ManualAndVideosOpenThroughTheOpenServiceAndAMissingManualIsNamed)
{
    const QString handbuch = env->dataFolder() + QStringLiteral("Hilfe/HandbuchKVRKasimo.pdf");
    QFile::remove(handbuch);
    Frame_Sys_Hilfe->CornerButton5->click();
    // The lists are not cleared in this test: the one text noted here must still be the only one
    // after the manual has opened.
    ASSERT_EQ(env->messages().texts.size(), 1);
    EXPECT_TRUE(env->messages().texts.first().contains(QStringLiteral("HandbuchKVRKasimo.pdf")));
    EXPECT_TRUE(env->messages().opened.isEmpty());

    QFile f(handbuch);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    Frame_Sys_Hilfe->CornerButton5->click();
    Frame_Sys_Hilfe->CB_Video_1->click();
    EXPECT_EQ(env->messages().opened,
              (QStringList{handbuch, QStringLiteral("https://www.kvr-software.de/schulungsvideos/")}));
    EXPECT_EQ(env->messages().texts.size(), 1);
}

TEST_F(HilfeTest, EveryTopicHasItsTextAndTheHistoryIsNewestFirst)
{
    // The tab of the versions is left out because its content is in Memo_Versionen, checked
    // further down.
    for (TTabItem* seite : Frame_Sys_Hilfe->TabControl_Hilfe->tabs()) {
        if (seite != Frame_Sys_Hilfe->TI_Versionen) {
            EXPECT_FALSE(Hilfetext(seite->objectName()).isEmpty()) << seite->objectName().toStdString();
        }
    }
    Frame_Sys_Hilfe->CB_Versionsinfo->click();
    EXPECT_EQ(Frame_Sys_Hilfe->TabControl_Hilfe->activeTab(), Frame_Sys_Hilfe->TI_Versionen);
    const QStringList zeilen = Frame_Sys_Hilfe->Memo_Versionen->lines();
    ASSERT_GE(zeilen.size(), 3);
    EXPECT_EQ(zeilen.first(), QStringLiteral("Version 30.100"));
    EXPECT_TRUE(zeilen[1].startsWith(QStringLiteral("- ")));
    EXPECT_TRUE(zeilen.last().isEmpty() || zeilen.last().startsWith(QStringLiteral("- ")));
    EXPECT_TRUE(Frame_Sys_Hilfe->Memo_Versionen->isReadOnly());
}

TEST_F(HilfeTest, TheAccessCodeIsAskedOnlyWithAnOpenPeriod)
{
    // No period has been opened in this test, so the double-click must end in the message and not
    // reach the prompt.
    QTest::mouseDClick(Frame_Sys_Hilfe->Text50, Qt::LeftButton);
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Rufen Sie zuerst einen Mandanten auf, um diese Funktion auszuführen.")});
    EXPECT_TRUE(env->messages().prompts.isEmpty());
}

TEST_F(HilfeTest, OnlyTheRightCodeOpensTheServiceToolWhicheverButtonClosedThePrompt)
{
    // Without an open period the double-click would stop at a message before asking for the code.
    periodeOeffnen();
    zugangscode(QStringLiteral("Probe-Zugang-7"));
    using E = MessageService::TextEntry;
    // The last two cases differ only in the flag of the entry, and both must open the tool. The
    // lower-case spelling must fail, as it gives another digest.
    const struct {
        E eingabe;
        bool offen;
    } faelle[] = {
        {E{QString(), true}, false},
        {E{QStringLiteral("falsch"), true}, false},
        {E{QStringLiteral("probe-zugang-7"), true}, false},
        {E{QStringLiteral("Probe-Zugang-7"), true}, true},
        {E{QStringLiteral("Probe-Zugang-7"), false}, true},
    };
    for (const auto& f : faelle) {
        env->messages().textEntries = {f.eingabe};
        // Emptied for each case, so that a 10700 left from an earlier opening cannot satisfy
        // codeVorWerkzeug.
        codes.clear();
        EXPECT_EQ(werkzeugOeffnetBei([] { QTest::mouseDClick(Frame_Sys_Hilfe->Text50, Qt::LeftButton); }), f.offen)
            << f.eingabe.text.toStdString();
        if (f.offen) {
            EXPECT_TRUE(codeVorWerkzeug);
        }
    }
    EXPECT_EQ(env->messages().texts.size(), 5); // the five prompts, no message
    EXPECT_EQ(env->messages().promptCaptions.first(), QStringLiteral("Passwortabfrage"));
    EXPECT_EQ(env->messages().prompts.first(), QStringLiteral("Passwort:"));
    EXPECT_TRUE(env->messages().promptMasked.front());

    // Another digest in the settings, another code.
    zugangscode(QStringLiteral("Neu-8"));
    // Called directly, the check needs no prompt entry. The code that was right before must now be
    // refused.
    EXPECT_FALSE(werkzeugOeffnetBei([] { Frame_Sys_Hilfe->ServicetoolZugangPruefen(QStringLiteral("Probe-Zugang-7")); }));
    EXPECT_TRUE(werkzeugOeffnetBei([] { Frame_Sys_Hilfe->ServicetoolZugangPruefen(QStringLiteral("Neu-8")); }));
}
