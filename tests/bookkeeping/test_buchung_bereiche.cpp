// The area split on the booking screen: shares, their amounts and VAT, the
// full-share buttons, Enter in the W share and the area code of mode 5.

#include "BuchungsFixture.h"

#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "shell/Unit_Master.h"

namespace {

// The tests type shares in percent and compare the amounts the screen derives from them, after
// manual entry has been started.
class BereicheTest : public BuchungTest {
protected:
    // Manual entry must be started after the screen is built. Messages raised on the way are
    // dropped, so a test sees only its own.
    void erfassen(const Plan& p = Plan())
    {
        buchungsbildschirm(p);
        b->SB_Buch_ManClick(nullptr);
        meldungenLeeren();
    }

    // The order is I, V, W, Z, the same as in ust(), and the expected lists follow it whatever
    // order the shares were typed in.
    QStringList betraege() const
    {
        return {b->TextIdeellBetrag2->text(), b->TextVermogenBetrag2->text(), b->TextWirtschaftlichBetrag2->text(),
                b->TextZweckBetrag2->text()};
    }
    QStringList ust() const
    {
        return {b->Text_USt_I->text(), b->Text_USt_V->text(), b->Text_USt_W->text(), b->Text_USt_Z->text()};
    }
};

TEST_F(BereicheTest, FourSharesShowTheirAmountsVatAndRemainder)
{
    erfassen();
    tippen(b->EditGegenkonto, QStringLiteral("600"));
    tippen(b->EditBetrag, QStringLiteral("-10"));
    tippen(b->Edit_UStSatz, QStringLiteral("19"));
    // The VAT is contained in the amount: 10 * 19 / 119 = 1.597, rounded to 1.60 with the sign of
    // the amount.
    EXPECT_EQ(b->EditUStBetrag->text(), QStringLiteral("-1,60"));
    tippen(b->EditIdeellAnteil, QStringLiteral("33,33"));
    tippen(b->EditWirtschaftlichAnteil, QStringLiteral("33,33"));
    EXPECT_EQ(b->TextVerteilung->text(), QStringLiteral("noch zu verteilen: 33,34% "));
    tippen(b->EditZweckAnteil, QStringLiteral("33,34"));
    EXPECT_EQ(b->EditZweckAnteil->text(), QStringLiteral("33,34"));
    // Rounded singly, the three shares of 10.00 give 3.33 each, 9.99 in all. The missing cent goes
    // to the first area, hence -3.34.
    EXPECT_EQ(betraege(), (QStringList{QStringLiteral("-3,34"), QStringLiteral("+0,00"), QStringLiteral("-3,33"),
                                       QStringLiteral("-3,33")}));
    // The VAT is settled the same way: 0.53 three times makes 1.59, so the first area takes 0.54
    // to reach 1.60.
    EXPECT_EQ(ust(), (QStringList{QStringLiteral("-0,54"), QStringLiteral("+0,00"), QStringLiteral("-0,53"),
                                  QStringLiteral("-0,53")}));
    EXPECT_FALSE(b->TextVerteilung->isHidden());
    EXPECT_EQ(b->TextVerteilung->text(), QStringLiteral("noch zu verteilen: 0% "));

    // An emptied share hides the remainder and leaves its amount.
    tippen(b->EditVermoegenAnteil, QString());
    // Calculated again by a direct call, to show that the empty field is tolerated.
    b->BereichsbetraegeBerechnen();
    EXPECT_TRUE(b->TextVerteilung->isHidden());
    EXPECT_EQ(b->TextVermogenBetrag2->text(), QStringLiteral("+0,00"));
}

TEST_F(BereicheTest, TheFullShareButtonGivesItsAreaAHundred)
{
    erfassen();
    tippen(b->EditGegenkonto, QStringLiteral("600"));
    tippen(b->EditBetrag, QStringLiteral("-10"));
    // A share typed beforehand shows that the button resets the other areas and does not just fill
    // its own.
    tippen(b->EditIdeellAnteil, QStringLiteral("40"));
    b->EB_V100->click();
    EXPECT_EQ(b->EditVermoegenAnteil->text(), QStringLiteral("100,00"));
    for (TEdit* e : {b->EditIdeellAnteil, b->EditWirtschaftlichAnteil, b->EditZweckAnteil})
        EXPECT_EQ(e->text(), QStringLiteral("0")) << e->objectName().toStdString();
    EXPECT_EQ(betraege(), (QStringList{QStringLiteral("+0,00"), QStringLiteral("-10,00"), QStringLiteral("+0,00"),
                                       QStringLiteral("+0,00")}));
    EXPECT_EQ(b->TextVerteilung->text(), QStringLiteral("noch zu verteilen: 0% "));

    // A locked share does nothing.
    b->EditIdeellAnteil->setReadOnly(true);
    // The lock sits on the first area and the button belongs to another: one read-only share is
    // enough to stop it.
    b->EB_W100->click();
    EXPECT_EQ(b->EditVermoegenAnteil->text(), QStringLiteral("100,00"));
}

TEST_F(BereicheTest, TwoAreasCorrectTheRoundingOnTheLargerPart)
{
    Plan p;
    // With this value only the first area and W are shown, so the split has just two parts.
    p.vereinsart = 20;
    erfassen(p);
    EXPECT_TRUE(b->RectVermoegen->isHidden());
    EXPECT_TRUE(b->EditZweckAnteil->isHidden());
    tippen(b->EditGegenkonto, QStringLiteral("600"));
    tippen(b->EditBetrag, QStringLiteral("-100,01"));
    tippen(b->EditIdeellAnteil, QStringLiteral("50"));
    tippen(b->EditWirtschaftlichAnteil, QStringLiteral("50"));
    // Half of 100.01 is 50.005. One part is shown as 50.01 and the other as 50.00, so that
    // together they give the full amount again.
    EXPECT_EQ(b->TextIdeellBetrag2->text(), QStringLiteral("-50,01"));
    EXPECT_EQ(b->TextWirtschaftlichBetrag2->text(), QStringLiteral("-50,00"));
    EXPECT_EQ(b->TextVerteilung->text(), QStringLiteral("noch zu verteilen: 0% "));
    // A share that is no number: the handler stops, the field keeps it.
    tippen(b->EditIdeellAnteil, QStringLiteral("1,2,3"));
    EXPECT_EQ(b->EditIdeellAnteil->text(), QStringLiteral("1,2,3"));
    EXPECT_EQ(b->TextIdeellBetrag2->text(), QStringLiteral("-50,01"));
}

TEST_F(BereicheTest, EnterInTheLastShareShownAsksToSave)
{
    // Four areas: Z is last, W moves on.
    erfassen();
    b->EditGegenkonto->clear();
    // Key code 13 is Enter. With four areas W is not the last field, so no question may appear.
    b->EditWirtschaftlichAnteil->onKeyDown(13);
    EXPECT_TRUE(meldungen().isEmpty());
    env->messages().answers.push_back(QMessageBox::No);
    b->EditZweckAnteil->onKeyDown(13);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Möchten Sie die Buchung speichern?")});
    ASSERT_EQ(env->messages().questions.size(), 1u);
    EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::Yes);

    // Yes saves: the validation speaks.
    meldungenLeeren();
    // The amount is still empty, so the message about it proves that Yes really started the save.
    env->messages().answers.push_back(QMessageBox::Yes);
    b->EditZweckAnteil->onKeyDown(13);
    EXPECT_EQ(meldungen(), (QStringList{QStringLiteral("Möchten Sie die Buchung speichern?"),
                                        QStringLiteral("Bitte geben Sie einen gültigen Betrag ein.")}));

    meldungenLeeren();
    // Neither another key nor Enter in a read-only field may ask, so the message list stays empty
    // after both.
    b->EditZweckAnteil->onKeyDown(Qt::Key_A);
    b->EditZweckAnteil->setReadOnly(true);
    b->EditZweckAnteil->onKeyDown(13);
    EXPECT_TRUE(meldungen().isEmpty());

    // Two areas: W is last.
    neuStarten();
    Plan zwei;
    zwei.vereinsart = 20;
    erfassen(zwei);
    env->messages().answers.push_back(QMessageBox::No);
    b->EditWirtschaftlichAnteil->onKeyDown(13);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Möchten Sie die Buchung speichern?")});
}

TEST_F(BereicheTest, ChartModeFiveTakesAnAreaCode)
{
    Plan p;
    p.vereinsart = 40;
    p.finanzkonto = 16000;
    erfassen(p);
    // Opens a second financial account for use as counter account further down. The current
    // account is then set to 16000, so the two differ.
    finanzkontoOeffnen(16020);
    AktFinanzkontoID = Form_DataCon->GetKtoPlanID(16000);
    EXPECT_FALSE(b->Edit_Bereich->isHidden());
    EXPECT_TRUE(b->Rec_Bereich_Base->isHidden());
    EXPECT_EQ(b->Edit_Bereich->text(), QStringLiteral("0"));

    // The counter account brings its area code along, here 4. It is only a default, as the 9 typed
    // next replaces it and its label.
    tippen(b->EditGegenkonto, QStringLiteral("42020"));
    EXPECT_EQ(b->Edit_Bereich->text(), QStringLiteral("4"));
    EXPECT_EQ(b->Text_Bereich->text(), QStringLiteral("wirtschaftl. Betrieb"));
    tippen(b->Edit_Bereich, QStringLiteral("9"));
    EXPECT_EQ(b->Text_Bereich->text(), QStringLiteral("Sammel- posten"));

    // A financial account carries no area.
    tippen(b->EditGegenkonto, QStringLiteral("16020"));
    EXPECT_TRUE(b->Edit_Bereich->text().isEmpty());
    EXPECT_TRUE(b->Text_Bereich->text().isEmpty());
    EXPECT_FALSE(b->Edit_Bereich->isEnabled());

    // The picker opens preselected with the field's code.
    tippen(b->EditGegenkonto, QStringLiteral("42020"));
    b->SearchEditButtonBereich->click();
    // The picker is shared, and this variable names the field that called it.
    EXPECT_EQ(AuswahlAufrufer, QStringLiteral("Bereich aus Buchhaltung"));
    EXPECT_EQ(overlayPanel(), Frame_Buch_Ktoplan->Rect__Bereich_SKR42);
}

} // namespace
