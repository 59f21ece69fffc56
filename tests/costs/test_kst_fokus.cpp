// Where the keyboard focus is after a message that refuses what was typed
// into a dialog of the cost centres: in the field the message sends the
// user to, its text selected, not on the button that was clicked.

#include "AlsNutzer.h"
#include "FokusImFeld.h"
#include "KostenBildschirmFixture.h"

#include "costs/Unit_Kosten_Manuell.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Master.h"

#include <array>

namespace {

// Drives the cost centre dialogs as a user would, with clicks and typed text, and after each
// refused save checks the message and which input holds the focus. The split tests share one path:
// booking entry is started, the split dialog is opened over it, the rows are filled and the save
// is tried. The plan and manual row dialogs are reached from the ledger of cost centre 10 instead.
// Messages collect in the fixture, so they are emptied just before the click under test, and only
// what that click reports is compared.
class KstFokus : public KostenBildschirmTest {
protected:
    TFrame_Kosten_Auswahl* f() { return Frame_Kosten_Auswahl; }

    // Booking entry started, the split dialog opened with its button.
    void verteilungOeffnen()
    {
        Form_DataCon->CallSubroutine(1101);
        alsNutzer::klicken(b->SB_Buch_Man);
        // This amount is what the split is measured against: 150 for a single row is later refused
        // because of it.
        alsNutzer::tippen(b->EditBetrag, QStringLiteral("-100"));
        alsNutzer::klicken(b->EllipsesEditButtonKstverteilen);
        // A failure here leaves only this helper, as a fatal assertion returns from the function
        // it stands in. The calling test goes on.
        ASSERT_EQ(overlayPanel(), f()->Rect_Kst_Verteilen);
        meldungenLeeren();
    }

    // Clears the dialog's rows and types the filled ones as the user does.
    void zeilenTippen(const std::array<const char*, 5>& kst, const std::array<const char*, 5>& proz)
    {
        // All ten fields are emptied before the first one is typed, so no row of the previous case
        // is still standing further down while the new rows go in.
        for (int i = 0; i < 5; ++i) {
            f()->EditKst_[i]->clear();
            f()->EditProz_[i]->clear();
        }
        for (int i = 0; i < 5; ++i) {
            // An empty string means that the field is not touched at all: no typing, so it stays
            // as cleared above.
            if (*kst[i])
                alsNutzer::tippen(f()->EditKst_[i], QString::fromUtf8(kst[i]));
            if (*proz[i])
                alsNutzer::tippen(f()->EditProz_[i], QString::fromUtf8(proz[i]));
        }
    }
};

TEST_F(KstFokus, EachRefusalOfTheSplitLeavesTheFocusInTheFieldToCorrect)
{
    struct Fall {
        const char* name;
        std::array<const char*, 5> kst;
        std::array<const char*, 5> proz;
        const char* meldung; // its beginning
        bool prozent;        // the percent field, else the cost-centre field
        // Counted from 0, like EditKst_ and EditProz_: 2 is the third row of the dialog.
        int zeile;
    };
    // The expected row is the one to fill in, not always the one the message names. With rows 1
    // and 4 filled the message speaks of the fourth row, but the focus belongs in row index 1, the
    // first empty one. With rows 1, 2 and 4 filled it is index 2. For 60 + 50 = 110 it is the
    // first percent field.
    const Fall faelle[] = {
        {"percent without cost centre in row 1", {"", "", "", "", ""}, {"50", "", "", "", ""},
         "Die Kostenstelle in der ersten Zeile hat keinen Eintrag aber einen Prozentsatz.", false, 0},
        {"row 1 without percent", {"10", "", "", "", ""}, {"", "", "", "", ""},
         "In der ersten Zeile fehlt der Prozentsatz", true, 0},
        {"a gap before row 4", {"10", "11", "", "10", ""}, {"10", "10", "", "10", ""},
         "In der vierten Zeile wurde eine Kostenstelle hinterlegt. Die Zeile davor ist allerdings leer.", false, 2},
        {"a gap of two rows", {"10", "", "", "11", ""}, {"10", "", "", "10", ""},
         "In der vierten Zeile wurde eine Kostenstelle hinterlegt. Die Zeile davor ist allerdings leer.", false, 1},
        {"row 2 filled, row 1 empty", {"", "11", "", "", ""}, {"", "50", "", "", ""},
         "In der zweiten Zeile wurde eine Kostenstelle hinterlegt, die erste Zeile ist aber leer.", false, 0},
        {"percent without cost centre in row 3", {"10", "11", "", "", ""}, {"10", "10", "5", "", ""},
         "In der dritten Zeile wurde ein Prozentsatz (Spalte \"Zuordnung in %\") eingegeben, aber keine Kostenstelle",
         false, 2},
        {"row 5 without percent", {"10", "11", "10", "11", "10"}, {"10", "10", "10", "10", ""},
         "In der fünften Zeile fehlt der Prozentsatz", true, 4},
        {"sum above hundred", {"10", "11", "", "", ""}, {"60", "50", "", "", ""},
         "Die Summe der Prozenteingaben ist größer als 100.", true, 0},
    };
    // Opened once for the whole table. Each case types into the dialog the previous refusal left
    // open, which is why the loop also checks the overlay panel.
    verteilungOeffnen();
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        zeilenTippen(c.kst, c.proz);
        meldungenLeeren();
        alsNutzer::klicken(f()->CB_VerteilungSpeichern);
        // Fatal, because the next line reads the first message and there must be one.
        ASSERT_EQ(env->messages().texts.size(), 1);
        EXPECT_TRUE(env->messages().texts[0].startsWith(QString::fromUtf8(c.meldung)))
            << env->messages().texts[0].toStdString();
        EXPECT_EQ(overlayPanel(), f()->Rect_Kst_Verteilen);
        EXPECT_TRUE(fokusImFeld(c.prozent ? f()->EditProz_[c.zeile] : f()->EditKst_[c.zeile]));
    }
    // The next keys correct the field: 50 replaces the 60 of the first row.
    alsNutzer::taste(Qt::Key_5);
    // This relies on the 60/50 case being the last of the table, as its rows are still in the
    // dialog. The two digits replace the selected 60, so the sum is 50 + 50 = 100 and the save
    // passes. Without the selection they would be added to the 60, and the sum would stay above
    // 100.
    alsNutzer::taste(Qt::Key_0);
    meldungenLeeren();
    alsNutzer::klicken(f()->CB_VerteilungSpeichern);
    EXPECT_EQ(meldungen(), QStringList());
    // An accepted split ends up in the global KstVerteilung, so the values are read there and not
    // from the fields.
    EXPECT_EQ(KstVerteilung.KstProz1, Money::fromUnits(50));
    EXPECT_EQ(KstVerteilung.KstProz2, Money::fromUnits(50));
}

// An amount for a row larger than the booking: the row's share is emptied
// and typed again, the cursor in it.
TEST_F(KstFokus, AnAmountAboveTheBookingLeavesTheFocusInTheRowsShare)
{
    verteilungOeffnen();
    // Row 2 gets a cost centre but no percentage, since its share is to come from the amount
    // entered next.
    zeilenTippen({"10", "11", "", "", ""}, {"50", "", "", "", ""});
    alsNutzer::klicken(f()->EB_B[1]);
    // The amount is asked for in a panel of another frame, which takes the place of the split
    // dialog on the overlay until it is confirmed.
    ASSERT_EQ(overlayPanel(), Frame_Sys_Meldungen->Rect_Kostenstellenbetrag);
    Frame_Sys_Meldungen->Edit_Kst_Betrag->clear();
    alsNutzer::tippen(Frame_Sys_Meldungen->Edit_Kst_Betrag, QStringLiteral("150"));
    meldungenLeeren();
    alsNutzer::klicken(Frame_Sys_Meldungen->CB_Kst_Betrag_OK);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Der eingegebene Betrag ist höher als der gesamte Buchungsbetrag")});
    // The refusal leads back to the split dialog, not to the amount panel where 150 was typed.
    EXPECT_EQ(overlayPanel(), f()->Rect_Kst_Verteilen);
    EXPECT_TRUE(f()->EditProz_[1]->text().isEmpty());
    EXPECT_TRUE(fokusImFeld(f()->EditProz_[1]));
}

// The cost centre plan and a manual cost row, reached from the ledger of
// cost centre 10 with its buttons.
TEST_F(KstFokus, APlanEntryOrAManualRowRefusedLeavesTheFocusInItsField)
{
    // Used twice in this test, the second time after the plan dialog has been open. The mode and
    // the cost centre are globals and are set before subroutine 1301 is called.
    const auto ledger = [] {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        KstAuswahlModus = QStringLiteral("Aufruf Kostenstellenrechnung");
        AktKstID = Form_DataCon->GetKstID(10);
        Form_DataCon->CallSubroutine(1301);
    };
    TFrame_Kosten_Manuell* m = Frame_Kosten_Manuell;

    ledger();
    alsNutzer::klicken(m->SB_Kst_Verwalten);
    ASSERT_EQ(overlayPanel(), f()->Rect_Kst_Anpassen);
    // Each entry breaks one rule: 5 is no valid number, 12 has no designation, and 11 is already
    // taken.
    const struct {
        const char* nummer;
        const char* text;
        const char* meldung;
        QLineEdit* feld;
    } plan[] = {
        {"5", "Jugend", "Die eingegebene Kostenstellennummer ist nicht gültig.", f()->EditKst},
        {"12", "", "Bitte geben Sie eine Bezeichnung der Kostenstelle ein.", f()->KstBezeichnung},
        {"11", "Jugend", "Die eingegebene Kostenstelle existiert bereits", f()->EditKst},
    };
    for (const auto& c : plan) {
        SCOPED_TRACE(c.meldung);
        // The fields are not cleared by the test. The second case types no designation and expects
        // it to be reported missing, although the first one typed \"Jugend\", so this button has
        // to bring up empty fields.
        alsNutzer::klicken(f()->CB_KSt_anlegen);
        if (*c.nummer)
            alsNutzer::tippen(f()->EditKst, QString::fromLatin1(c.nummer));
        if (*c.text)
            alsNutzer::tippen(f()->KstBezeichnung, QString::fromUtf8(c.text));
        meldungenLeeren();
        alsNutzer::klicken(f()->CB_Kst_bearb_Speichern);
        ASSERT_EQ(meldungen().size(), 1);
        EXPECT_TRUE(meldungen()[0].startsWith(QString::fromUtf8(c.meldung))) << meldungen()[0].toStdString();
        EXPECT_TRUE(fokusImFeld(c.feld));
    }

    // A manual row: each field left empty in turn, the others filled.
    ledger();
    alsNutzer::klicken(m->SB_Kst_Manuell);
    ASSERT_EQ(overlayPanel(), f()->Rect_Kst_Budget_Erfassen);
    const struct {
        QLineEdit* feld;
        const char* meldung;
    } manuell[] = {
        {f()->Edit_Kst_Man_Beleg, "Bitte geben Sie eine gültige Belegnummer ein."},
        {f()->Edit_Kst_Man_Betrag, "Bitte geben Sie einen gültigen Betrag ein."},
        {f()->Edit_Kst_Man_Datum, "Bitte geben Sie ein gültiges Datum ein."},
        {f()->Edit_Kst_Man_Kto, "Bitte geben Sie ein gültiges Gegenkonto ein."},
    };
    // Entries that pass when all four are present, so a refusal can only come from the one left
    // out.
    const std::pair<QLineEdit*, QString> eingaben[] = {{f()->Edit_Kst_Man_Beleg, QStringLiteral("9990001")},
                                                      {f()->Edit_Kst_Man_Betrag, QStringLiteral("-25")},
                                                      {f()->Edit_Kst_Man_Datum, QStringLiteral("01.02.2024")},
                                                      {f()->Edit_Kst_Man_Kto, QStringLiteral("600")}};
    for (const auto& c : manuell) {
        SCOPED_TRACE(c.meldung);
        for (const auto& [feld, text] : eingaben) {
            // The field under test is cleared too, because the round before has filled it. In the
            // second round the document number is typed again and the amount stays empty.
            feld->clear();
            if (feld != c.feld)
                alsNutzer::tippen(feld, text);
        }
        meldungenLeeren();
        alsNutzer::klicken(f()->CB_Manuell_SPeichern);
        // Comparing the whole list also proves that one empty field gives exactly one message.
        EXPECT_EQ(meldungen(), QStringList{QString::fromUtf8(c.meldung)});
        EXPECT_TRUE(fokusImFeld(c.feld));
    }
    // None of the four refused saves may have left a cost row behind.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from kstbuchungen")).toInt(), 0);
}

} // namespace
