// Where the keyboard focus is after a message that refuses what was typed
// into the club creation, the confirmation of a deletion or the service
// tool: in the field the message names, its text selected, not on the
// button clicked with the mouse.

#include "test_verein_fixture.h"

#include "AlsNutzer.h"
#include "FokusImFeld.h"

#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_Servicetool.h"

#include <QMessageBox>

namespace {

class ShellFokus : public VereinTest {};

TEST_F(ShellFokus, TheClubAndPeriodSheetLeavesTheFocusInTheFirstRefusedField)
{
    // This club takes number 7654321, so the row "a registered club" collides with it although its
    // name and year are new. It is also the single row of vereinsstamm that the count after the
    // loop expects.
    neuerVereinAnlegen(QStringLiteral("7654321"), QStringLiteral("Altverein"), QStringLiteral("2024"), 1);
    // Takes away any panel the creation left open and hands back the opacity already set, so the
    // loop starts without an overlay.
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    const struct {
        const char* name;
        const char* nummer;
        const char* verein;
        const char* jahr;
        int plan;
        const char* meldung; // the beginning of the first message
        QWidget* feld;
    } faelle[] = {
        {"number too short", "12345", "Musterverein", "2024", 1, "Die eingegebene Vereinsnummer ist nicht korrekt",
         f()->EditVereinsnummer},
        {"name too short", "1234567", "TV", "2024", 1, "Der eingegebene Vereinsname ist nicht korrekt",
         f()->EditVereinsname},
        {"both: the number first", "12345", "TV", "2024", 1, "Die eingegebene Vereinsnummer ist nicht korrekt",
         f()->EditVereinsnummer},
        {"a registered club", "7654321", "Musterverein", "2025", 1, "Der Verein mit der Nummer 7654321 ist bereits",
         f()->EditVereinsnummer},
        {"no chart", "1234567", "Musterverein", "2024", 0, "Bitte wählen Sie im Feld Kontenplan einen gültigen",
         f()->ComboBoxKontenplan},
        {"year out of range", "1234567", "Musterverein", "1999", 1, "Das eingegebene Jahr ist ungültig.",
         f()->EditJahr},
    };
    // A row breaks just the field it names, apart from the row with two wrong fields. There
    // "12345" and "TV" are both refused, and the message about the number has to come first, with
    // the focus in the number's field.
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        f()->Bildschirmbereiten_Registrierung(ModusNeuerVereinOhneServer);
        RechteckSignalSenden(f()->Rect_Registrierung, 1.0);
        f()->ComboBoxKontenplan->setCurrentIndex(c.plan);
        // The sheet is reused from pass to pass, so a field is emptied before typing; what the row
        // before left there would otherwise mix with the new text.
        for (const auto& [feld, text] : {std::pair{f()->EditVereinsnummer, c.nummer},
                                         std::pair{f()->EditVereinsname, c.verein}, std::pair{f()->EditJahr, c.jahr}}) {
            feld->clear();
            alsNutzer::tippen(feld, QString::fromUtf8(text));
        }
        env->messages().texts.clear();
        alsNutzer::klicken(f()->CB_OK_2);
        // Fatal, because texts[0] is read next. Just the first message is compared, so a second
        // one after it would not fail the row.
        ASSERT_FALSE(env->messages().texts.isEmpty());
        EXPECT_TRUE(env->messages().texts[0].startsWith(QString::fromUtf8(c.meldung)))
            << env->messages().texts[0].toStdString();
        // A refusal must keep the sheet open, or there would be no field left to correct.
        EXPECT_EQ(overlayPanel(), f()->Rect_Registrierung);
        EXPECT_TRUE(fokusImFeld(c.feld));
    }
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm")), 1);
}

TEST_F(ShellFokus, AWrongConfirmationOfADeletionLeavesTheFocusInTheConfirmationField)
{
    neuerVereinAnlegen(QStringLiteral("1234567"), QStringLiteral("Musterverein"), QStringLiteral("2024"), 1);
    // With 2 the write buttons are enabled, the delete button among them; 1 would lock it.
    NurLesen = 2;
    OnlineModus = 2;
    TFrame_Sys_Vereine_Verwalten* v = Frame_Sys_Vereine_Verwalten;
    v->CB_loeschenClick(v->CB_loeschen);
    ASSERT_EQ(overlayPanel(), v->Rect_Buchungsjahr_loeschen);
    // The club was created for 2024, so 2023 cannot match the year to be confirmed.
    alsNutzer::tippen(v->Edit_Buchjahr, QStringLiteral("2023"));
    env->messages().texts.clear();
    alsNutzer::klicken(v->CB_OK_Buchungsjahr_loeschen);
    ASSERT_EQ(env->messages().texts.size(), 1);
    EXPECT_TRUE(env->messages().texts[0].startsWith(QStringLiteral("Die Bestätigungseingabe des zu löschenden "
                                                                    "Buchungsjahres ist nicht korrekt.")));
    EXPECT_TRUE(fokusImFeld(v->Edit_Buchjahr));
    // The club's row is still there: a refused confirmation deletes nothing.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm")), 1);
}

TEST_F(ShellFokus, TheServiceToolLeavesTheFocusInTheRefusedField)
{
    periodeOeffnen();
    TForm_Sys_Servicetool* tool = Form_Sys_Servicetool;
    tool->show();
    const struct {
        TTabItem* seite;
        TEdit* feld;
        const char* text;
        QAbstractButton* knopf;
        const char* meldung;
    } faelle[] = {
        {tool->TI_Mandantenname, tool->Edit_NeuerMandantenname, "X", tool->Button_Name_aendern,
         "Bitte geben Sie einen gültigen Vereinsnamen ein."},
        {tool->TabItem1, tool->Edit_Finkto, "1x0", tool->BT_CheckFinKto,
         "Bitte geben Sie als Finanzkonto eine Kontonummer ein (nur Ziffern)."},
        {tool->TabItem1, tool->Edit_Finkto, "110", tool->BT_CheckFinKto,
         "Auf dem angegebenen Konto sind keine Buchungen vorhanden."},
    };
    // The last two rows share page and field. "1x0" falls at the check for digits, while "110"
    // passes it and is refused because no booking uses that account.
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.meldung);
        alsNutzer::tabKlicken(tool->TabControl1, c.seite);
        c.feld->clear();
        alsNutzer::tippen(c.feld, QString::fromUtf8(c.text));
        env->messages().texts.clear();
        alsNutzer::klicken(c.knopf);
        ASSERT_EQ(env->messages().texts.size(), 1);
        EXPECT_TRUE(env->messages().texts[0].startsWith(QString::fromUtf8(c.meldung)));
        EXPECT_TRUE(fokusImFeld(c.feld));
    }
    // This test showed the tool itself, so it puts it away again before the fixture ends.
    tool->hide();
}

} // namespace
