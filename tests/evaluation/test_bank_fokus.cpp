// Bank lines pasted for import and refused: after the message the cursor is
// in the grid, on the marked row, not on the button clicked with the mouse.

#include "AlsNutzer.h"
#include "AuswertungFixture.h"
#include "FokusImFeld.h"

#include "bookkeeping/Unit_Buch_Master.h"
#include "data/Unit_DataCon.h"
#include "evaluation/Unit_Buch_Bank.h"
#include "shell/Unit_Master.h"

namespace {

class BankFokus : public AuswertungTest {};

TEST_F(BankFokus, ARefusedPasteLeavesTheFocusOnTheMarkedRowOfTheGrid)
{
    buchungsbildschirm();
    TFrame_Buch_Bank* bank = Frame_Buch_Bank;
    // Date, amount, name and purpose.
    bank->SpaltenProfilSpeichern(QStringLiteral("01040203"));
    const struct {
        const char* fall;
        const char* zeilen;
        const char* meldung;
        int zeile;
    } faelle[] = {
        {"invalid date", "01.05.2024\t1,00\tA\tB\r\n31.02.2024\t1,00\tA\tB",
         "Die markierte Zeile beinhaltet ein ungültiges Datum.", 1},
        {"invalid amount", "01.05.2024\t1,0x\tA\tB", "Die markierte Zeile beinhaltet einen ungültigen Wert.", 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        RechteckSignalSenden(nullptr, 0);
        // The import opened as the booking screen's button opens it.
        b->SB_Bank_Umsatz->click();
        alsNutzer::klicken(bank->CB_CSV_Datei);
        bank->TextEinfuegen(QString::fromUtf8(f.zeilen));
        meldungenLeeren();
        alsNutzer::klicken(bank->CB_CSV_Uebernehmen);
        ASSERT_EQ(meldungen().size(), 1);
        EXPECT_TRUE(meldungen()[0].startsWith(QString::fromUtf8(f.meldung))) << meldungen()[0].toStdString();
        EXPECT_TRUE(fokusImFeld(bank->StringGrid_Bank));
        EXPECT_EQ(bank->StringGrid_Bank->currentIndex().row(), f.zeile);
    }
}

} // namespace
