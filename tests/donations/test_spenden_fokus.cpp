// A donation saved with a field missing or wrong: after the message the
// cursor is in that field, its text selected, not on the save button.

#include "AlsNutzer.h"
#include "FokusImFeld.h"
#include "SpendenFixture.h"

#include "data/Unit_DataCon.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Spender.h"

namespace {

// Drives the donation form with simulated clicks and typing, and checks that each refused save
// puts the focus on the field its message complains about. SetUp adds one donor and loads the
// donations screen; the test then opens a new entry, takes that donor and arrives on the save tab.
// The cases share this one unsaved entry and set only the inputs listed for them, so their order
// matters. The final step types into the field the last case left focused and saves successfully.
class SpendenFokus : public SpendenTest {
protected:
    void SetUp() override
    {
        SpendenTest::SetUp();
        m = Frame_Spenden_Master;
        spender(QStringLiteral("Müller"), QStringLiteral("Anna"));
        Form_DataCon->CallSubroutine(1401);
    }

    TFrame_Spenden_Master* m = nullptr;
};

TEST_F(SpendenFokus, ARefusedDonationLeavesTheFocusInTheFieldItsMessageNames)
{
    alsNutzer::klicken(m->BT_Insert);
    alsNutzer::klicken(Frame_Spenden_Spender->BT_Spender_select);
    // Both checks stop the test early: the cases below only make sense once the register has
    // closed and the save tab is open.
    ASSERT_EQ(m->TabButton->activeTab(), m->TabButton_Save);
    ASSERT_EQ(overlayPanel(), nullptr);
    const struct {
        const char* name;
        int art;
        const char* betrag;
        bool ohneWorte;
        const char* sache;
        bool sachHaken;
        const char* meldung; // its beginning
        QWidget* feld;
    } faelle[] = {
        {"no amount", 0, "", false, "", false, "Das Feld Betrag darf nicht leer sein.", m->E_betrag},
        // A zero amount writes no words.
        {"no amount in words", 0, "0", true, "", false, "Das Feld Betrag in Buchstaben darf nicht leer sein.",
         m->E_betraginbuchstaben},
        {"goods without designation", SachzuwendungIndex, "25", false, "", false,
         "Sachbezeichnung darf nicht leer sein.", m->E_sach_bezeichnung},
        {"goods without origin", SachzuwendungIndex, "25", false, "Fahrrad", false,
         "\rEines der Auswahlfelder zu Sachzuwendungen muss ausgewählt sein.", m->CB_sach_betriebsv_nein_ja},
        {"goods without amount", SachzuwendungIndex, "", false, "Fahrrad", true,
         "Das Feld Betrag darf nicht leer sein.", m->E_betrag},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The three goods cases share one type, so only the first of them has to change the
        // selection.
        if (m->CB_Art->currentIndex() != f.art)
            alsNutzer::eintragWaehlen(m->CB_Art, f.art);
        m->E_betrag->clear();
        if (*f.betrag)
            alsNutzer::tippen(m->E_betrag, QString::fromUtf8(f.betrag));
        // Has to come after the typing, so that the words are empty when save is clicked, whatever
        // was there before.
        if (f.ohneWorte)
            m->E_betraginbuchstaben->clear();
        if (f.art == SachzuwendungIndex) {
            m->E_sach_bezeichnung->clear();
            if (*f.sache)
                alsNutzer::tippen(m->E_sach_bezeichnung, QString::fromUtf8(f.sache));
            // A click toggles the box, so it is clicked only when its state differs from the one
            // wanted.
            if (m->CB_sach_betriebsv_nein_ja->isChecked() != f.sachHaken)
                alsNutzer::klicken(m->CB_sach_betriebsv_nein_ja);
        }
        // Without this the count of one below would include messages of earlier cases.
        meldungenLeeren();
        alsNutzer::klicken(m->BT_save);
        ASSERT_EQ(meldungen().size(), 1);
        EXPECT_TRUE(meldungen()[0].startsWith(QString::fromUtf8(f.meldung))) << meldungen()[0].toStdString();
        EXPECT_EQ(m->TabButton->activeTab(), m->TabButton_Save);
        EXPECT_TRUE(fokusImFeld(f.feld));
    }
    // The next keys go into the amount field, and the donation is saved.
    alsNutzer::tippen(QApplication::focusWidget(), QStringLiteral("40"));
    meldungenLeeren();
    alsNutzer::klicken(m->BT_save);
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spenden where betrag = 40")), 1);
}

} // namespace
