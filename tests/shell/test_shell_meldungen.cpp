/*
 * Checks what the program tells the user: the processing list, the amount prompt, the document
 * buttons, the layout launcher, the notices about the operating system and check 195, and the
 * contact lines. The tests click real buttons and then read the overlay panel, the global state
 * and the lists in env->messages(), which record message texts and opened documents. Where a click
 * or call blocks in a modal window, a timer set up beforehand works that window from inside its
 * event loop. MeldungenTest runs on the program the fixture starts, while KontaktTest starts it
 * anew for each row with different settings.
 */
#include "ShellFixture.h"
#include "bookkeeping/Unit_Buch_Pruefungen.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/Settings.h"
#include "platform/report/ReportDesigner.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_Meldung_Form.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Verein_anlegen.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace {

class MeldungenTest : public ShellTest {};

// Each case a run of its own, on a settings file of its own.
class KontaktTest : public ShellTest {
protected:
    // Left empty so that the program does not start before the test body has chosen its settings;
    // the body calls starten itself, once per case.
    void SetUp() override {}
    // Puts the case's settings into the data folder and loads them, so that the program comes up
    // with them. A failing ASSERT_TRUE leaves just this function, not the test that called
    // starten.
    void vorDemStart() override
    {
        QFile f(env->dataFolder() + Settings::fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(einstellungen);
        // Closing writes out what QFile still buffers; the load below reads the same file from
        // disk.
        f.close();
        Settings::load(env->dataFolder());
    }
    // Content of the settings file for the next start. It has to be assigned before starten,
    // because vorDemStart writes it out.
    QByteArray einstellungen;
};

TEST_F(MeldungenTest, TheProcessingStatusListStartsAfreshAfterTwentyNineLines)
{
    TFrame_Sys_Meldungen* m = Frame_Sys_Meldungen;
    for (int i = 1; i <= 29; ++i)
        m->Verarbeitungsstatus_schreiben(QStringLiteral("Zeile %1").arg(i), false);
    EXPECT_EQ(m->Memo_Verarbeitungsstatus->lineCount(), 29);
    EXPECT_EQ(m->Memo_Verarbeitungsstatus->lines().first(), QStringLiteral("Zeile 1"));
    EXPECT_EQ(overlayPanel(), m->Rect_Verarbeitungsstatus);
    EXPECT_DOUBLE_EQ(Form_Master->Rect_Meldung_back->opacity(), 1.0);

    // The list holds 29 lines at most. The thirtieth call empties it first and then writes, so
    // "Zeile 30" stands alone instead of being appended.
    m->Verarbeitungsstatus_schreiben(QStringLiteral("Zeile 30"), false);
    EXPECT_EQ(m->Memo_Verarbeitungsstatus->lines(), QStringList{QStringLiteral("Zeile 30")});
    // Brings the list to two lines again, so that the true in the next call has something to throw
    // away. That flag starts the list afresh whatever its length.
    m->Verarbeitungsstatus_schreiben(QStringLiteral("Zeile 31"), false);
    m->Verarbeitungsstatus_schreiben(QStringLiteral("Neu"), true);
    EXPECT_EQ(m->Memo_Verarbeitungsstatus->lines(), QStringList{QStringLiteral("Neu")});
}

// An amount needs at least one digit, at most one comma and a minus only in front. So ",5" and
// "7," stay, while "1,2,3", "--1", "1-2" and a bare "," or "-" are emptied. An empty field stays
// empty without complaint.
TEST_F(MeldungenTest, ACostCentreAmountThatIsNoNumberIsEmptiedOnLeavingTheField)
{
    const struct {
        const char* eingabe;
        const char* bleibt;
    } faelle[] = {
        {"12,50", "12,50"}, {"-3", "-3"}, {",5", ",5"}, {"7,", "7,"}, {"", ""},
        {"1,2,3", ""},      {"--1", ""},  {",", ""},    {"-", ""},    {"1-2", ""},
    };
    TEdit* feld = Frame_Sys_Meldungen->Edit_Kst_Betrag;
    for (const auto& f : faelle) {
        feld->setText(QString::fromLatin1(f.eingabe));
        // The leave handler is called directly, so the check does not depend on the focus really
        // moving to another control.
        Frame_Sys_Meldungen->Edit_Kst_BetragExit(feld);
        EXPECT_EQ(feld->text(), QString::fromLatin1(f.bleibt)) << f.eingabe;
    }
    // Only digits, comma and minus can be typed at all.
    feld->clear();
    // The point and the x are swallowed as they are typed, which turns "1.000,5x" into "1000,5": a
    // thousands separator is dropped without changing the amount.
    QTest::keyClicks(feld, QStringLiteral("1.000,5x"));
    EXPECT_EQ(feld->text(), QStringLiteral("1000,5"));
}

TEST_F(MeldungenTest, CancellingTheAmountReturnsAnEmptyAmount)
{
    Frame_Sys_Meldungen->Edit_Kst_Betrag->setText(QStringLiteral("150,00"));
    Frame_Sys_Meldungen->CB_KST_Betrag_Abbrechen->click();
    EXPECT_TRUE(Frame_Sys_Meldungen->Edit_Kst_Betrag->text().isEmpty());
}

TEST_F(MeldungenTest, TheChartButtonsExplainAndOpenTheirDocuments)
{
    TFrame_Sys_Meldungen* m = Frame_Sys_Meldungen;
    const struct {
        TCornerButton* knopf;
        const char* dokument;
    } faelle[] = {
        {m->CB_Info_ktoplan, "Info_Kontenplan_KVR.pdf"},     {m->CB_KtoPlan_KVR_4, "Kontenplan_KVR_4_Bereiche.pdf"},
        {m->CB_KtoPlan_KVR_2, "Kontenplan_KVR_2_Bereiche.pdf"}, {m->CB_KtoPlan_SKR49, "Kontenplan_SKR49.pdf"},
        {m->CB_KtoPlan_SKR42, "Kontenplan_SKR42.pdf"},
    };
    for (const auto& f : faelle) {
        // An empty file is enough, since the opening is recorded as a path and the content is not
        // looked at.
        QFile dokument(env->dataFolder() + QStringLiteral("Hilfe/") + QString::fromLatin1(f.dokument));
        ASSERT_TRUE(dokument.open(QIODevice::WriteOnly));
        dokument.close();
        // Both lists are emptied for each button, so the count of one and the single path below
        // belong to this click alone.
        env->messages().texts.clear();
        env->messages().opened.clear();
        f.knopf->click();
        ASSERT_EQ(env->messages().texts.size(), 1);
        EXPECT_TRUE(env->messages().texts[0].startsWith(QStringLiteral("Im folgenden PDF-Dokument finden Sie alle "
                                                                       "Konten")));
        EXPECT_EQ(env->messages().opened,
                  QStringList{env->dataFolder() + QStringLiteral("Hilfe/") + QString::fromLatin1(f.dokument)});
    }
    // Cancelling the chart information leads back to the club registration, not to an empty
    // overlay.
    m->CB_Abbrechen_Kto_Info->click();
    EXPECT_EQ(overlayPanel(), Frame_Sys_Verein_anlegen->Rect_Registrierung);
}

TEST_F(MeldungenTest, TheLayoutLauncherClosesItselfAndHandsOverToTheDesigner)
{
    // The club's copy of a receipt layout is loaded, as the receipts screen leaves it.
    periodeOeffnen();
    const QString layout = env->dataFolder() + QStringLiteral("Reports_Anp/4711/Spenden_Sammel.fr3");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(layout).absolutePath()));
    QFile datei(layout);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write("<report name=\"Spenden_Sammel\"><page/></report>");
    datei.close();
    // Runs once without a loaded layout and once with it. The same click must end in a message the
    // first time and in the designer the second time.
    for (const bool geladen : {false, true}) {
        // Starts both passes from an empty report, so whether a layout is loaded depends on
        // geladen alone.
        Frame_Sys_Drucken_1->frxReport_Main.clear();
        if (geladen)
            Frame_Sys_Drucken_1->frxReport_Main.loadFromFile(layout);
        env->messages().messagesShown.clear();
        Frame_Spenden_Drucken->SB_Layout_bearbeiten->click();
        EXPECT_EQ(overlayPanel(), Frame_Sys_Meldungen->Rect_Layout_bearbeiten);
        EXPECT_DOUBLE_EQ(SignalDeckkraft, 0.5);
        // The busy indication lets events through before the designer opens.
        bool designer = false;
        QTimer schliessen;
        // Runs while CB_Designer's click is still blocked in the modal designer. Rejecting the
        // dialog is what lets click() return. Other modal widgets are left alone, because the cast
        // yields null for them.
        QObject::connect(&schliessen, &QTimer::timeout, [&] {
            if (auto* d = dynamic_cast<ReportDesigner*>(QApplication::activeModalWidget())) {
                designer = true;
                // Called through QDialog, where reject is public; a virtual override in the
                // designer would still run.
                static_cast<QDialog*>(d)->reject();
            }
        });
        // A repeating timer is needed. A single shot could fire during the busy indication, find
        // no designer yet and leave the test hanging in the dialog.
        schliessen.start(0);
        Frame_Sys_Meldungen->CB_Designer->click();
        schliessen.stop();
        // Without a layout of the club loaded the designer does not open and says why.
        EXPECT_EQ(designer, geladen);
        // Without a layout exactly one message explains the refusal; with one the designer opens
        // silently.
        EXPECT_EQ(env->messages().messagesShown.size(), geladen ? 0 : 1);
        EXPECT_EQ(overlayPanel(), nullptr);
        EXPECT_EQ(Befehlsname, QStringLiteral("Spenden_Layout_Bearbeiten_Aufrufen"));
        EXPECT_TRUE(Form_Master->Rect_Bitte_Geduld->isHidden());
    }

    Frame_Spenden_Drucken->SB_Layout_bearbeiten->click();
    Frame_Sys_Meldungen->CB_Video->click();
    // The list of openings was not emptied in this test, so a single entry also shows that the two
    // designer passes opened nothing outside the program.
    EXPECT_EQ(env->messages().opened, QStringList{QStringLiteral("https://www.kvr-software.de/schulungsvideos/")});
    EXPECT_EQ(overlayPanel(), nullptr);
}

// The border lies between 10.14 and 10.15 and counts for macOS alone: an unknown system with
// version 6.1 is numerically older and still gets no notice.
TEST_F(MeldungenTest, TheOperatingSystemNoticeNamesOnlyOldMacOsVersions)
{
    const struct {
        QOperatingSystemVersion version;
        bool zeigen;
    } faelle[] = {
        {QOperatingSystemVersion(QOperatingSystemVersion::MacOS, 10, 14), true},
        {QOperatingSystemVersion(QOperatingSystemVersion::MacOS, 10, 9), true},
        {QOperatingSystemVersion(QOperatingSystemVersion::MacOS, 10, 15), false},
        {QOperatingSystemVersion(QOperatingSystemVersion::MacOS, 11, 0), false},
        {QOperatingSystemVersion(QOperatingSystemVersion::MacOS, 13, 4), false},
        {QOperatingSystemVersion(QOperatingSystemVersion::Windows, 10, 0), false},
        {QOperatingSystemVersion(QOperatingSystemVersion::Unknown, 6, 1), false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.version.name().toStdString() + " " + f.version.version().toString().toStdString());
        // Emptied before each call, so a text found afterwards was written by this call and not by
        // the row before.
        Form_Sys_Meldungen->Text_BS_1->clear();
        EXPECT_EQ(Form_Sys_Meldungen->BetriebssystemTexteSetzen(f.version), f.zeigen);
        EXPECT_EQ(Form_Sys_Meldungen->Text_BS_1->text().isEmpty(), !f.zeigen);
    }
    // Sets the text once more, because the last row of the table left it empty.
    Form_Sys_Meldungen->BetriebssystemTexteSetzen(QOperatingSystemVersion(QOperatingSystemVersion::MacOS, 10, 14));
    EXPECT_TRUE(Form_Sys_Meldungen->Text_BS_1->text().startsWith(
        QStringLiteral("Sie setzen aktuell die MacOS Version 10.14 ein.\nUm die Produkte")));

    // Here the running system is no old macOS: nothing is shown.
    Form_Sys_Meldungen->Betriebssystemmeldung_aufrufen();
    // The page for the operating system is selected all the same; just the window stays closed.
    EXPECT_FALSE(Form_Sys_Meldungen->isVisible());
    EXPECT_EQ(Form_Sys_Meldungen->TabControl->activeTab(), Form_Sys_Meldungen->TabItem_Betriebssystem);
}

TEST_F(MeldungenTest, SwitchingCheck195OffClosesTheNoticeAndOnAgainKeepsItOpen)
{
    // The switch belongs to the club of the open period.
    periodeOeffnen();
    TForm_Sys_Meldungen* f = Form_Sys_Meldungen;
    bool offenNachDoppelklick = false;
    // ShowModal below does not return while the notice is open, so the clicks are queued first and
    // run inside its event loop. Checks that need the state in between store it in
    // offenNachDoppelklick.
    QTimer::singleShot(0, [&] {
        // The double click switches the check on again and must leave the notice open. It comes
        // first, which is why the reactivation message heads the expected list.
        QTest::mouseDClick(f->Text1, Qt::LeftButton);
        offenNachDoppelklick = f->isVisible();
        f->SB_195_deaktivieren->click();
        EXPECT_EQ(f->TabControl->activeTab(), f->TabItem_195_2);
        // Goes back from the confirmation page without switching anything off: no message belongs
        // to this step in the list below.
        f->CornerButton2->click();
        EXPECT_EQ(f->TabControl->activeTab(), f->TabItem_195);
        f->SB_195_deaktivieren->click();
        // This confirmation switches the check off and closes the notice, which ends ShowModal.
        // Without it the test would wait there for good.
        f->CB_195_deaktivieren->click();
    });
    f->ShowModal(f->TabItem_195);
    EXPECT_TRUE(offenNachDoppelklick);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(env->messages().texts, (QStringList{QStringLiteral("Die Prüfung des Fehlercodes 195 wurde wieder aktiviert"),
                                                  QStringLiteral("Die Prüfung des Plausibilitätscodes 195 wurde "
                                                                 "deaktiviert")}));
    // The switch is also read back from the checks themselves, not just from the message; 1 is the
    // argument under which this check is asked for.
    EXPECT_FALSE(Form_Buch_Pruefungen->GetPruefungAn(1));
}

TEST_F(MeldungenTest, TheInformationButtonOfCheck195OpensItsDocument)
{
    QFile dokument(env->dataFolder() + QStringLiteral("Hilfe/Info_Afa_Verteilung.pdf"));
    ASSERT_TRUE(dokument.open(QIODevice::WriteOnly));
    dokument.close();
    Form_Sys_Meldungen->SB_195_Info->click();
    EXPECT_EQ(env->messages().opened, QStringList{env->dataFolder() + QStringLiteral("Hilfe/Info_Afa_Verteilung.pdf")});
}

} // namespace

namespace {

// A contact way whose setting is empty gets no line: not in message 145,
// the side menu, the start screen or the notice of check 195.
TEST_F(KontaktTest, ContactLinesWithoutAValueAreLeftOut)
{
    // The fixed part of message 145. A contact text of its own is appended per row, or nothing at
    // all when no contact way is set.
    const QString hotline = QStringLiteral("Bei den Plausibilitätsprüfungen Ihrer Buchhaltung wurden Abweichungen "
                                           "festgestellt (Fehlercode: 145).\r\rBitte kontaktieren Sie die Hotline der "
                                           "KVR Software.");
    // A key missing from the file differs from a key left empty. With an empty file the web and
    // mail lines still appear, but no telephone. With an empty web address the mail line moves up
    // into menue2 and menue3 stays blank. In the Lumeno row the empty Lumeno_EMail removes the
    // mail from the side menu, while message 145 and the notice of check 195 still name one.
    const struct {
        const char* programm;
        const char* einstellungen;
        const char* kontakt145;
        const char* menue2;
        const char* menue3;
        const char* support195;  // the offer to write, or nothing
        const char* startText;   // the income-statement edition's start screen
    } faelle[] = {
        {"KVRKasimo", "Hersteller_Telefon=0761 123456\n", " \r(Telefon: 0761 123456 oder E-Mail: support@kvr-software.de)",
         "Internet: www.kvr-software.de", "E-Mail: support@kvr-software.de", "E-Mail an support@kvr-software.de.",
         nullptr},
        {"KVRKasimo", "", " \r(E-Mail: support@kvr-software.de)", "Internet: www.kvr-software.de",
         "E-Mail: support@kvr-software.de", "E-Mail an support@kvr-software.de.", nullptr},
        {"KVRKasimo", "Hersteller_Internet=\nHersteller_EMail=\n", "", "", "", nullptr, nullptr},
        {"KVRKasimo", "Hersteller_Internet=\n", " \r(E-Mail: support@kvr-software.de)",
         "E-Mail: support@kvr-software.de", "", "E-Mail an support@kvr-software.de.", nullptr},
        {"KVRLumeno", "Lumeno_EMail=\nLumeno_Telefon=0761 98765\n", " \r(E-Mail: support@kvr-software.de)",
         "Internet: www.kvr-software.de", "", "E-Mail an support@kvr-software.de.",
         "Für weitere Fragen,... \n\nInternet: www.kvr-software.de\nTelefon: 0761 98765"},
    };
    for (const auto& f : faelle) {
        // Has to come before starten, which reaches the settings file through vorDemStart.
        einstellungen = f.einstellungen;
        ProgramEnvironment::Options o;
        o.executable = QString::fromLatin1(f.programm);
        starten(o);
        const std::string fall = std::string(f.programm) + " / " + f.einstellungen;
        // With just this flag set, message 145 gives its general text that sends the user to the
        // hotline.
        Plausibilitaetsbefund befund;
        befund.sonstige = true;
        EXPECT_EQ(Meldung145(befund), hotline + QString::fromUtf8(f.kontakt145)) << fall;
        EXPECT_EQ(Frame_Menu->Text_menu_2->text(), QString::fromUtf8(f.menue2)) << fall;
        EXPECT_EQ(Frame_Menu->Text_menu_3->text(), QString::fromUtf8(f.menue3)) << fall;
        const QString text195 = Form_Sys_Meldungen->findChild<TText*>(QStringLiteral("Text2"))->text();
        // A null pointer means that no offer to write may appear, so the whole text is searched
        // for "E-Mail" instead of being skipped.
        if (f.support195) {
            EXPECT_TRUE(text195.contains(QString::fromUtf8(f.support195))) << fall << ": " << text195.toStdString();
        } else {
            EXPECT_FALSE(text195.contains(QStringLiteral("E-Mail"))) << fall << ": " << text195.toStdString();
        }
        if (f.startText) {
            EXPECT_EQ(Frame_Sys_Start->Text_start->text(), QString::fromUtf8(f.startText)) << fall;
        }
        // Ends this row's program so the next one can start with other settings. The framework
        // calls TearDown once more after the body, when nothing is running any longer.
        TearDown();
    }
}

} // namespace
