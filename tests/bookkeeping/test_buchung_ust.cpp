// Contra account and VAT in booking entry: the contra account's defaults,
// key by sign, rate and VAT amount, forbidden pairs, the 2020 exchange and
// key 880.

#include "BuchungsFixture.h"

#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"

namespace {

// Compared in full against the message list, so the wording must match the program's text to the
// letter, umlauts included.
const QString kSchluesselUngueltig = QStringLiteral(
    "Der eingegebene Umsatzsteuerschlüssel ist ungültig. Bitte wiederholen Sie Ihre Eingabe oder wählen Sie einen "
    "Umsatzsteuerschlüssel über die Lupe hinter dem Eingabefeld aus.");
// The two carriage returns are part of the expected text. A plain line feed here would make the
// comparison with the message list fail.
const QString kGesperrt = QStringLiteral(
    "Sie können den ausgewählten Schlüssel nicht mit diesem Prozentsatz bebuchen. Für den eingegebenen Prozentsatz "
    "steht ein separater Schlüssel zur Verfügung.\r\rDer Schlüssel wird jetzt automatisch korrigiert.");

// Puts the booking screen into manual entry and lets the tests compare what the fields show after
// typed input. The expected values are the formatted texts, so "+19,00" and "19" count as
// different results.
class UStTest : public BuchungTest {
protected:
    // Manual entry with its date.
    void erfassen(const Plan& p = Plan(), const QString& datum = QStringLiteral("15.03.2024"))
    {
        // The screen has to be open before manual entry can start, and the date follows because
        // the 2020 keys and the forbidden pairs depend on it. The messages are emptied last, so a
        // later check sees just what the test itself caused.
        buchungsbildschirm(p);
        b->SB_Buch_ManClick(nullptr);
        tippen(b->EditDatum, datum);
        meldungenLeeren();
    }

    // The four area shares as the fields show them. The comparison goes by text, so "0" would not
    // equal "0,00".
    struct Anteile {
        QString i, v, w, z;
        bool operator==(const Anteile&) const = default;
    };
    Anteile anteile() const
    {
        // The values fill the struct by position, so this order must stay that of its members i,
        // v, w, z. A swap would still compile and would compare the wrong areas.
        return {b->EditIdeellAnteil->text(), b->EditVermoegenAnteil->text(), b->EditWirtschaftlichAnteil->text(),
                b->EditZweckAnteil->text()};
    }

    static void uStAuswaehlen(const QString& schluessel)
    {
        // Plays the choice of a key from the selection list: the key goes into column 0 of row 1,
        // that row is selected, and the signal makes the booking screen take it over. This way
        // also works while the key field itself is hidden, as it is under key 880.
        TStringGrid* g = Frame_Buch_Ktoplan->StringGrid_USt;
        g->setRowCount(3);
        g->setCells(0, 1, schluessel);
        g->selectRow(1);
        ProzessSignalSenden(QStringLiteral("Buch_UStInBuchungsBildschirmUebernehen"));
    }
};

// Types three contra accounts into one entry, so each case starts from what the one before left.
// 550 stands before 600 on purpose: the 100,00 of the first must give way to the 0,00 of the
// second.
TEST_F(UStTest, TheContraAccountsClassDecidesTheAreaFields)
{
    erfassen();
    finanzkontoOeffnen(110);
    // Sets the account being booked to 100, so that 110 is a different account and can serve as
    // contra account. The account being booked is refused as its own contra account.
    AktFinanzkontoID = Form_DataCon->GetKtoPlanID(100);
    const struct {
        const char* konto;
        bool blockFrei;
        bool anteileFrei;
        Anteile anteile;
    } faelle[] = {
        // 500-599: the account's split, fixed.
        {"550", true, false, {"0,00", "0,00", "100,00", "0,00"}},
        // 600-649: the account's split, changeable.
        {"600", true, true, {"0,00", "0,00", "0,00", "0,00"}},
        // a financial account: no split.
        {"110", false, false, {"0,00", "0,00", "0,00", "0,00"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.konto);
        // Ticked anew before each account, so that the empty box expected after 110 comes from the
        // account change and not from the box's starting state.
        b->CheckB_USt_I->setChecked(true);
        tippen(b->EditGegenkonto, QString::fromLatin1(f.konto));
        EXPECT_EQ(b->Rec_Bereich_Base->isEnabled(), f.blockFrei);
        EXPECT_EQ(b->EditWirtschaftlichAnteil->isEnabled(), f.anteileFrei);
        EXPECT_EQ(anteile(), f.anteile);
        if (!f.blockFrei) {
            EXPECT_FALSE(b->CheckB_USt_I->isChecked());
            EXPECT_EQ(b->TextWirtschaftlichBetrag2->text(), QStringLiteral("0,00"));
        }
    }
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

// First lets account 550 fill key, rate and VAT amount, then changes to the financial account 110.
// Without the first step the fields might be empty for no other reason than that nothing had
// filled them.
TEST_F(UStTest, AnAccountWithoutVatEmptiesKeyRateAmountAndTheCostCentres)
{
    erfassen();
    finanzkontoOeffnen(110);
    AktFinanzkontoID = Form_DataCon->GetKtoPlanID(100);
    tippen(b->EditBetrag, QStringLiteral("119"));
    tippen(b->EditGegenkonto, QStringLiteral("550"));
    EXPECT_EQ(b->Edit_UStSchluessel->text(), QStringLiteral("53"));
    b->EditKst->setText(QStringLiteral("10"));
    // The cost centre split lives in this global record as well as in the field. Both are filled
    // here, because clearing the text alone would leave the old split behind for the booking.
    KstVerteilung.KstNr1 = 10;
    KstVerteilung.KstProz1 = Money::fromUnits(100);

    tippen(b->EditGegenkonto, QStringLiteral("110"));
    for (TEdit* e : {b->Edit_UStSchluessel, b->Edit_UStSatz, b->EditUStBetrag, b->EditKst}) {
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
        EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    }
    EXPECT_EQ(KstVerteilung.KstNr1, 0);
    EXPECT_TRUE(KstVerteilung.KstProz1.isZero());
    // The account itself is accepted and named; it is just the VAT and cost centre fields that are
    // emptied and closed.
    EXPECT_EQ(b->Text_Gegenkonto->text(), QStringLiteral("Bankkonto 1"));
}

// Leaving account 990 opens the remark again but does not bring back the text "Drucker". The test
// checks the emptied field while 990 is still entered.
TEST_F(UStTest, TheAssetAdditionAccountTakesTheRemarkAway)
{
    erfassen();
    b->EditBemerkung->setText(QStringLiteral("Drucker"));
    tippen(b->EditGegenkonto, QStringLiteral("990"));
    EXPECT_TRUE(b->EditBemerkung->text().isEmpty());
    EXPECT_FALSE(b->EditBemerkung->isEnabled());
    tippen(b->EditGegenkonto, QStringLiteral("600"));
    EXPECT_TRUE(b->EditBemerkung->isEnabled());
}

TEST_F(UStTest, TheDefaultKeyFollowsTheSignOfTheAmount)
{
    erfassen();
    // Account 210: key 0 for receipts, 870 for payments.
    tippen(b->EditGegenkonto, QStringLiteral("210"));
    // The steps build on each other, because the key depends on the amount before as well as on
    // the new one. After 0 the amount 5 keeps 870 although it is a receipt: a change from 0 is no
    // change of sign. Reordering the rows changes the expected keys.
    const struct {
        const char* betrag;
        const char* schluessel;
    } schritte[] = {
        {"100", "0"},     // the first amount loads the key
        {"-100", "870"},  // the sign changed
        {"0", "870"},     // a change to 0 does not count
        {"5", "870"},     // nor one from 0
        {"-5,00", "870"}, // the sign changed again: the payment key once more
    };
    for (const auto& s : schritte) {
        SCOPED_TRACE(s.betrag);
        tippen(b->EditBetrag, QString::fromLatin1(s.betrag));
        EXPECT_EQ(b->Edit_UStSchluessel->text(), QString::fromLatin1(s.schluessel));
    }
    // A minus typed at the end moves to the front.
    tippen(b->EditBetrag, QStringLiteral("100-"));
    EXPECT_EQ(b->EditBetrag->text(), QStringLiteral("-100,00"));
    tippen(b->EditBetrag, QStringLiteral("100"));
    EXPECT_EQ(b->Edit_UStSchluessel->text(), QStringLiteral("0"));

    // A key typed by hand stays while the amount keeps its sign, and a field
    // left unchanged recomputes nothing.
    b->Edit_UStSchluessel->setText(QStringLiteral("53"));
    // From 100 to 200 the sign stays, so key 53 is kept although account 210 has 0 as its receipt
    // key.
    tippen(b->EditBetrag, QStringLiteral("200"));
    EXPECT_EQ(b->Edit_UStSchluessel->text(), QStringLiteral("53"));
    // A value no calculation would give: at 19 % within 200 gross the VAT is 200 * 19 / 119 =
    // 31,93. If entering and leaving the amount recomputed anything, 99,99 would be gone.
    b->EditUStBetrag->setText(QStringLiteral("+99,99"));
    betreten(b->EditBetrag);
    verlassen(b->EditBetrag);
    EXPECT_EQ(b->EditUStBetrag->text(), QStringLiteral("+99,99"));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

// Works in both directions on a gross amount of -119. The rate 19 gives 119 * 19 / 119 = 19,00,
// with the sign of the amount.
TEST_F(UStTest, RateAndVatAmountDeriveFromEachOther)
{
    erfassen();
    tippen(b->EditGegenkonto, QStringLiteral("600"));
    tippen(b->EditBetrag, QStringLiteral("-119"));
    // Key 58: input tax, gross, rate changeable.
    EXPECT_EQ(b->Edit_UStSchluessel->text(), QStringLiteral("58"));
    EXPECT_TRUE(b->Edit_UStSatz->isEnabled());
    tippen(b->Edit_UStSatz, QStringLiteral("19"));
    EXPECT_EQ(b->Edit_UStSatz->text(), QStringLiteral("+19,00"));
    EXPECT_EQ(b->EditUStBetrag->text(), QStringLiteral("-19,00"));
    // The way back divides by the net amount: 119 - 7,79 = 111,21, and 7,79 / 111,21 is 7,00 %
    // after rounding.
    tippen(b->EditUStBetrag, QStringLiteral("-7,79"));
    EXPECT_EQ(b->Edit_UStSatz->text(), QStringLiteral("+7,00"));
    // VAT equal to the gross amount leaves a net of 0, which cannot be divided by. The rate is
    // then set to 100,00, and typing 100 yields the whole amount as VAT, not the 59,50 the gross
    // formula would give.
    tippen(b->EditUStBetrag, QStringLiteral("-119"));
    EXPECT_EQ(b->Edit_UStSatz->text(), QStringLiteral("100,00"));
    tippen(b->Edit_UStSatz, QStringLiteral("100"));
    EXPECT_EQ(b->EditUStBetrag->text(), QStringLiteral("-119,00"));
    // Not a number: the formatter says so and the field keeps its text.
    tippen(b->Edit_UStSatz, QStringLiteral("1,2,3"));
    EXPECT_EQ(b->Edit_UStSatz->text(), QStringLiteral("1,2,3"));
    // The list was last emptied in erfassen, so this count also covers the valid inputs above: a
    // message from one of them would break it.
    EXPECT_EQ(meldungen().size(), 2);
}

// With a net key the rate would be the VAT amount divided by the booking amount, here 5 / 0. The
// typed VAT amount is kept and the rate stays at 16, without a message.
TEST_F(UStTest, AZeroDivisorLeavesTheRate)
{
    erfassen();
    tippen(b->EditGegenkonto, QStringLiteral("600"));
    tippen(b->EditBetrag, QStringLiteral("0"));
    // Key 115: net, rate changeable; the rate cannot follow a VAT amount of 0.
    tippen(b->Edit_UStSchluessel, QStringLiteral("115"));
    tippen(b->Edit_UStSatz, QStringLiteral("16"));
    tippen(b->EditUStBetrag, QStringLiteral("5"));
    EXPECT_EQ(b->Edit_UStSatz->text(), QStringLiteral("+16,00"));
    EXPECT_EQ(b->EditUStBetrag->text(), QStringLiteral("+5,00"));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

// Both fields are closed to the user, so the wrong rate is set from code. The recalculation must
// put back the key's 19 % and compute 119 * 19 / 119 = 19,00 from that, not from the 7 found in
// the field.
TEST_F(UStTest, AKeyWithAFixedRateAlwaysShowsItsOwnRate)
{
    erfassen();
    tippen(b->EditGegenkonto, QStringLiteral("550"));
    tippen(b->EditBetrag, QStringLiteral("119"));
    EXPECT_EQ(b->Edit_UStSchluessel->text(), QStringLiteral("53"));
    EXPECT_FALSE(b->Edit_UStSatz->isEnabled());
    EXPECT_FALSE(b->EditUStBetrag->isEnabled());
    b->Edit_UStSatz->setText(QStringLiteral("+7,00"));
    b->FillUStWertUndProz(1, false);
    EXPECT_EQ(b->Edit_UStSatz->text(), QStringLiteral("+19,00"));
    EXPECT_EQ(b->EditUStBetrag->text(), QStringLiteral("+19,00"));
    EXPECT_EQ(b->Text_UStSchluessel->text(), QStringLiteral("KZ81 Erlöse 19 % USt"));
}

// Key 59 is entered first, so there is a valid key to go back to when 999 is refused.
TEST_F(UStTest, AnInvalidKeyGivesBackTheKeyBefore)
{
    Plan p;
    p.vereinsart = 30;
    p.finanzkonto = 921;
    erfassen(p);
    tippen(b->EditGegenkonto, QStringLiteral("8000"));
    tippen(b->Edit_UStSchluessel, QStringLiteral("59"));
    EXPECT_EQ(b->Edit_UStSatz->text(), QStringLiteral("+19,00"));
    tippen(b->Edit_UStSchluessel, QStringLiteral("999"));
    EXPECT_EQ(b->Edit_UStSchluessel->text(), QStringLiteral("59"));
    EXPECT_EQ(meldungen(), QStringList{kSchluesselUngueltig});

    // Without a valid key before, the field is emptied with rate and amount.
    b->Edit_UStSchluessel->clear();
    // The field was emptied by code just before, so this time there is no earlier key to restore.
    // The rate field ends up open for input.
    tippen(b->Edit_UStSchluessel, QStringLiteral("999"));
    EXPECT_TRUE(b->Edit_UStSchluessel->text().isEmpty());
    EXPECT_TRUE(b->Edit_UStSatz->text().isEmpty());
    EXPECT_TRUE(b->Edit_UStSatz->isEnabled());
}

// The key is replaced but the typed rate survives: 54 with 19 % becomes 53 with 19 %, and the VAT
// amount is worked out again as 19,00 of 119.
TEST_F(UStTest, AForbiddenPairIsCorrectedAndKeepsItsRate)
{
    erfassen();
    tippen(b->EditGegenkonto, QStringLiteral("550"));
    tippen(b->EditBetrag, QStringLiteral("119"));
    tippen(b->Edit_UStSchluessel, QStringLiteral("54"));
    meldungenLeeren();
    tippen(b->Edit_UStSatz, QStringLiteral("19"));
    EXPECT_EQ(meldungen(), QStringList{kGesperrt});
    EXPECT_EQ(b->Edit_UStSchluessel->text(), QStringLiteral("53"));
    EXPECT_EQ(b->Text_UStSchluessel->text(), QStringLiteral("KZ81 Erlöse 19 % USt"));
    EXPECT_EQ(b->Edit_UStSatz->text(), QStringLiteral("+19,00"));
    EXPECT_EQ(b->EditUStBetrag->text(), QStringLiteral("+19,00"));
}

// Opens the screen once and starts a new entry per date, since the added row must hold for all
// four cases. The dates are the first and last day of its validity and the days next to them; 2024
// is a leap year, hence 29 February.
TEST_F(UStTest, BothBoundsOfAForbiddenPairCount)
{
    buchungsbildschirm();
    env->db().exec(QStringLiteral("insert into mwstsperrungen (vereinsart_id, schluessel_auswahl, prozent_nicht_erlaubt, "
                                  "schluessel_berichtigt, gueltig_ab, gueltig_bis) "
                                  "values (10, 54, 5.5, 52, '2024-03-01', '2024-03-31')"));
    const struct {
        const char* datum;
        const char* schluessel;
    } faelle[] = {{"29.02.2024", "54"}, {"01.03.2024", "52"}, {"31.03.2024", "52"}, {"01.04.2024", "54"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datum);
        b->SB_Buch_ManClick(nullptr);
        tippen(b->EditDatum, QString::fromLatin1(f.datum));
        tippen(b->EditGegenkonto, QStringLiteral("550"));
        tippen(b->Edit_UStSchluessel, QStringLiteral("54"));
        tippen(b->Edit_UStSatz, QStringLiteral("5,5"));
        EXPECT_EQ(b->Edit_UStSchluessel->text(), QString::fromLatin1(f.schluessel));
        // The rate is the same with and without a correction, as it is the key alone that gets
        // exchanged.
        EXPECT_EQ(b->Edit_UStSatz->text(), QStringLiteral("+5,50"));
    }
}

// Germany's reduced rates ran from 1 July to 31 December 2020, so the cases are the last day with
// them and the last day before. At 16 % the VAT in 119 gross is 119 * 16 / 116 = 16,41.
TEST_F(UStTest, TheReducedRatesOf2020AreExchangedAndMarked)
{
    const struct {
        const char* datum;
        const char* schluessel;
        const char* satz;
        const char* ust;
        bool markiert;
    } faelle[] = {
        {"31.12.2020", "110", "16", "+16,41", true},
        {"30.06.2020", "53", "+19,00", "+19,00", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datum);
        // Each case opens the screen with a plan of its own, so the state of the case before is
        // dropped first. The plan's period is the year 2020, which holds both dates.
        neuStarten();
        Plan p;
        p.vereinsart = 30;
        p.finanzkonto = 921;
        p.begin = QDate(2020, 1, 1);
        p.ende = QDate(2020, 12, 31);
        erfassen(p, QString::fromLatin1(f.datum));
        tippen(b->EditGegenkonto, QStringLiteral("8000"));
        tippen(b->EditBetrag, QStringLiteral("119"));
        EXPECT_EQ(b->Edit_UStSchluessel->text(), QString::fromLatin1(f.schluessel));
        EXPECT_EQ(b->Edit_UStSatz->text(), QString::fromLatin1(f.satz));
        EXPECT_EQ(b->EditUStBetrag->text(), QString::fromLatin1(f.ust));
        const QString stil = f.markiert ? QStringLiteral("KVR_EditStyle") : QStringLiteral("Edit1Style1");
        EXPECT_EQ(b->Edit_UStSchluessel->styleLookup(), stil);
        EXPECT_EQ(b->Edit_UStSatz->styleLookup(), stil);
        // Another key clears the mark.
        b->Edit_UStSchluessel->clear();
        tippen(b->Edit_UStSchluessel, QStringLiteral("52"));
        EXPECT_EQ(b->Edit_UStSchluessel->styleLookup(), QStringLiteral("Edit1Style1"));
    }
}

// Key 880 replaces the contra account 600 with 995, sets the amount -50 to 0 and locks both, while
// the direct VAT panel takes the place of key and rate.
TEST_F(UStTest, KeyEightEightyBooksOnTheManualVatAccountUntilAnotherKeyIsChosen)
{
    erfassen();
    tippen(b->EditGegenkonto, QStringLiteral("600"));
    tippen(b->EditBetrag, QStringLiteral("-50"));
    b->Edit_UStSchluessel->clear();
    tippen(b->Edit_UStSchluessel, QStringLiteral("880"));
    EXPECT_EQ(b->EditGegenkonto->text(), QStringLiteral("995"));
    EXPECT_EQ(b->Text_Gegenkonto->text(), QStringLiteral("Manuelle UST Buchungen"));
    EXPECT_EQ(b->EditBetrag->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(b->EditGegenkonto->isEnabled());
    EXPECT_FALSE(b->EditBetrag->isEnabled());
    EXPECT_FALSE(b->RectUStDirekt->isHidden());
    EXPECT_TRUE(b->Edit_UStSchluessel->isHidden());
    EXPECT_TRUE(b->Edit_UStSatz->isHidden());
    EXPECT_TRUE(b->CheckB_USt_I->isHidden());
    EXPECT_EQ(b->Text_UStSchluessel->text(), QStringLiteral("USt/VSt direkt auf Positionen erfassen"));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();

    // The key field is hidden now, so the way out is the selection list. The contra account comes
    // back empty, not as the 600 entered before, and must be chosen again.
    uStAuswaehlen(QStringLiteral("0"));
    EXPECT_TRUE(b->EditGegenkonto->text().isEmpty());
    EXPECT_TRUE(b->EditGegenkonto->isEnabled());
    EXPECT_TRUE(b->EditBetrag->isEnabled());
    EXPECT_TRUE(b->RectUStDirekt->isHidden());
    EXPECT_FALSE(b->Edit_UStSchluessel->isHidden());
}

// Uses account 600 because its shares can be changed by hand. The list is emptied after the shares
// are typed, so the one message counted belongs to the key.
TEST_F(UStTest, KeyEightEightyWithSplitSharesResetsThem)
{
    erfassen();
    tippen(b->EditGegenkonto, QStringLiteral("600"));
    tippen(b->EditIdeellAnteil, QStringLiteral("50"));
    tippen(b->EditWirtschaftlichAnteil, QStringLiteral("50"));
    meldungenLeeren();
    tippen(b->Edit_UStSchluessel, QStringLiteral("880"));
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Sie haben den Umsatzsteuerschlüssel 880 ausgewählt.")));
    EXPECT_EQ(anteile(), (Anteile{QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral("0,00"),
                                  QStringLiteral("0,00")}));
}

TEST_F(UStTest, KeyEightEightyIsRefusedWhileABankLineIsBooked)
{
    erfassen();
    // Showing the bank panel is enough to make the program treat the entry as the booking of a
    // bank line; no bank data is needed.
    b->Rec_Bankinfos->show();
    tippen(b->Edit_UStSchluessel, QStringLiteral("880"));
    EXPECT_TRUE(b->Edit_UStSchluessel->text().isEmpty());
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Dieser Umsatzsteuerschlüssel kann nur in der Funktion "
                                                      "\"Buchung manuell erfassen\" bebucht werden.")});
    EXPECT_TRUE(b->RectUStDirekt->isHidden());
}

// The amount stands before the account is picked, so the defaults can be worked out at once: 550
// puts 100 % into W, which gives 119,00 there and its whole VAT of 19,00.
TEST_F(UStTest, APickedContraAccountLoadsItsDefaults)
{
    erfassen();
    tippen(b->EditBetrag, QStringLiteral("119"));
    TStringGrid* g = Frame_Buch_Ktoplan->StringGridGegenkto;
    g->setRowCount(3);
    g->setCells(0, 1, QStringLiteral("550"));
    g->selectRow(1);
    ProzessSignalSenden(QStringLiteral("Buch_GegenKontoInBuchungsBildschirmUebernehmen"));
    EXPECT_EQ(b->EditGegenkonto->text(), QStringLiteral("550"));
    EXPECT_EQ(b->Text_Gegenkonto->text(), QStringLiteral("Erlöse Wertstoffsammlungen"));
    EXPECT_EQ(b->EditWirtschaftlichAnteil->text(), QStringLiteral("100,00"));
    EXPECT_EQ(b->TextWirtschaftlichBetrag2->text(), QStringLiteral("+119,00"));
    EXPECT_EQ(b->Edit_UStSchluessel->text(), QStringLiteral("53"));
    EXPECT_EQ(b->EditUStBetrag->text(), QStringLiteral("+19,00"));
    EXPECT_EQ(b->Text_USt_W->text(), QStringLiteral("+19,00"));
    // The default ticks of the period: W and Z.
    EXPECT_TRUE(b->CheckB_USt_W->isChecked());
    EXPECT_TRUE(b->CheckB_USt_Z->isChecked());
    EXPECT_FALSE(b->CheckB_USt_I->isChecked());
}

TEST_F(UStTest, ARefusedContraAccountIsEmptied)
{
    erfassen();
    // An old account name is put in first, to show that a refusal clears the name along with the
    // number.
    b->Text_Gegenkonto->setText(QStringLiteral("alt"));
    tippen(b->EditGegenkonto, QStringLiteral("100"));
    EXPECT_TRUE(b->EditGegenkonto->text().isEmpty());
    EXPECT_TRUE(b->Text_Gegenkonto->text().isEmpty());
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Das ausgewählte Gegenkonto ist das selbe wie das Finanzkonto "
                                                      "auf dem Sie eben buchen. Bitte wählen Sie ein anderes "
                                                      "Gegenkonto aus.")});
}

} // namespace
