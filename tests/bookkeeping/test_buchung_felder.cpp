// The entry fields of the booking screen: characters and lengths, the date
// field, the proposals of document number and date, clearing and loading.

#include "BuchungsFixture.h"

#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QTest>

namespace {

class FelderTest : public BuchungTest {
protected:
    // Manual entry in a period of its own.
    void neuStartenFuerPlan(const QDate& begin, const QDate& ende)
    {
        // The order matters: the restart first, then the plan with its period, then the entry. The
        // messages are dropped last, so that a test sees just its own.
        neuStarten();
        Plan p;
        p.begin = begin;
        p.ende = ende;
        buchungsbildschirm(p);
        b->SB_Buch_ManClick(nullptr);
        meldungenLeeren();
    }
    // A payment of 12 on account 205 saved with the proposed number.
    void mitVorschlagSpeichern(const char* vorschlag)
    {
        // Needs a started entry and an empty message list. The number field is compared but not
        // touched, so the booking is stored under the proposal, and the save then prepares the
        // next entry, which lets calls follow each other.
        SCOPED_TRACE(vorschlag);
        EXPECT_EQ(b->EditBeleg->text(), QString::fromLatin1(vorschlag));
        tippen(b->EditBetrag, QStringLiteral("12"));
        tippen(b->EditGegenkonto, QStringLiteral("205"));
        b->SB_Buch_Speichern->click();
        EXPECT_EQ(meldungen(), QStringList());
    }
};

TEST_F(FelderTest, FieldsKeepOnlyTheirCharactersAndLengthAlsoWhenTheProgramSetsThem)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    // Points vanish where a comma follows, so +1.234,56 becomes +1234,56, while the single point
    // in 33.33 turns into a comma. Foreign characters go first and the length is cut afterwards:
    // 12a3456789012 loses its letter and then keeps nine digits, 12-34567 loses the minus and
    // keeps six. The area field refuses 5 but takes the 9 of 91.
    const struct {
        TEdit* feld;
        const char* gesetzt;
        const char* ergebnis;
    } faelle[] = {
        {b->EditBetrag, "+1.234,56", "+1234,56"},
        // An amount is never cut to a length: its reader refuses what is too long.
        {b->EditBetrag, "1234567890123456789", "1234567890123456789"},
        {b->EditBeleg, "12a3456789012", "123456789"},
        {b->EditGegenkonto, "12-34567", "123456"},
        {b->EditDatum, "05.04.2024x", "05.04.2024"},
        {b->EditKst, "123", "12"},
        {b->Edit_Bereich, "5", ""},
        {b->Edit_Bereich, "91", "9"},
        {b->EditIdeellAnteil, "+50,00", "50,00"},
        {b->EditIdeellAnteil, "33.33", "33,33"},
        {b->EditBetrag, "19.99", "19,99"},
        {b->Edit_UStSatz, "+19,00 %", "+19,00"},
        {b->Edit_MWSTBemUstBetrag, "+1234567,89", "+1234567,89"},
        {b->Edit_MWSTVstKZ, "6x6", "66"},
        {b->EditBemerkung, "Tab\tApostroph' bleiben", "Tab\tApostroph' bleiben"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.feld->objectName().toStdString() + " " + f.gesetzt);
        // setText is the way the program fills a field, and Qt applies no validator to it, so the
        // filter has to work here as well as on keys.
        f.feld->setText(QString::fromUtf8(f.gesetzt));
        EXPECT_EQ(f.feld->text(), QString::fromUtf8(f.ergebnis));
    }
    const QString lang(50, u'x');
    b->EditBemerkung->setText(lang);
    EXPECT_EQ(b->EditBemerkung->text(), lang.left(45));
    // Cut between characters, never inside an emoji.
    b->EditBemerkung->setText(QString(44, u'x') + QStringLiteral("😀"));
    EXPECT_EQ(b->EditBemerkung->text(), QString(44, u'x'));
}

TEST_F(FelderTest, ATypedCharacterOutsideTheSetIsDroppedWhereTheCursorIs)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    b->EditBeleg->setText(QStringLiteral("1234"));
    // The cursor stands between 2 and 3. The letter is dropped without moving it, the 9 goes in
    // there, and the cursor ends at 3. If the filter moved the cursor to the end, the text would
    // read 12349.
    b->EditBeleg->setCursorPosition(2);
    QTest::keyClicks(b->EditBeleg, QStringLiteral("a9"));
    EXPECT_EQ(b->EditBeleg->text(), QStringLiteral("12934"));
    EXPECT_EQ(b->EditBeleg->cursorPosition(), 3);
}

TEST_F(FelderTest, TypedAmountsKeepTheirValue)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    // One point without a comma is a decimal sign (12.5 gives 12,50). A point before a comma, or
    // more than one point, separates thousands: 1.234.567 gives 1234567,00.
    const struct {
        const char* getippt;
        const char* betrag;
    } faelle[] = {
        {"1234.56", "+1234,56"}, {"12.5", "+12,50"}, {"1.234,56", "+1234,56"}, {"19,99", "+19,99"},
        {"-3.5", "-3,50"},       {"19.99", "+19,99"}, {"1.234.567", "+1234567,00"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.getippt);
        b->EditBetrag->clear();
        betreten(b->EditBetrag);
        // The keys arrive one by one. When the point of 1.234,56 is typed nothing tells it from a
        // decimal sign yet, but the value must still come out right. Sign and two decimals are
        // expected once the field is left.
        QTest::keyClicks(b->EditBetrag, QString::fromLatin1(f.getippt));
        verlassen(b->EditBetrag);
        EXPECT_EQ(b->EditBetrag->text(), QString::fromLatin1(f.betrag));
    }
    // Pasted with its thousands point.
    b->EditBetrag->clear();
    // insert brings in the whole text at once, as pasting does, so point and comma are seen
    // together.
    b->EditBetrag->insert(QStringLiteral("1.234,56"));
    verlassen(b->EditBetrag);
    EXPECT_EQ(b->EditBetrag->text(), QStringLiteral("+1234,56"));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

TEST_F(FelderTest, AnAmountBeyondWhatIsStoredExactlyIsRefusedWhenTheFieldIsLeft)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    meldungenLeeren();
    // Ten to the power of 13. The field takes the digits without cutting them; it is the exit that
    // refuses the amount.
    tippen(b->EditBetrag, QStringLiteral("10000000000000"));
    // One message leaves two entries, its text and the input it refers to. The limit comes from
    // Money, so the expectation follows the type. The outer brackets keep the commas of the list
    // from splitting the macro's arguments.
    EXPECT_EQ(meldungen(), (QStringList{QStringLiteral("Der eingegebene Betrag ist ungültig, bitte geben Sie eine "
                                                       "gültige Zahl ein.\r\r")
                                            + Money::storableLimitText(),
                                        QStringLiteral("10000000000000")}));
    // The refused amount stays in the field to be corrected, unlike a refused date, which is
    // emptied.
    EXPECT_EQ(b->EditBetrag->text(), QStringLiteral("10000000000000"));
}

TEST_F(FelderTest, ShortDatesLandInThePeriod)
{
    // Without a year, the date takes the one that puts it inside the period. From 01.07.2023 to
    // 30.06.2024, 0101 can just be 2024 and 0107 just 2023.
    const struct {
        const char* fall;
        QDate begin;
        QDate ende;
        const char* eingabe;
        const char* ergebnis;
    } faelle[] = {
        {"Kalenderjahr", QDate(2024, 1, 1), QDate(2024, 12, 31), "3112", "31.12.2024"},
        {"Kalenderjahr, volles Datum", QDate(2024, 1, 1), QDate(2024, 12, 31), "1.2.2024", "01.02.2024"},
        {"über den Jahreswechsel, Januar", QDate(2023, 7, 1), QDate(2024, 6, 30), "0101", "01.01.2024"},
        {"über den Jahreswechsel, Juli", QDate(2023, 7, 1), QDate(2024, 6, 30), "0107", "01.07.2023"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        neuStartenFuerPlan(f.begin, f.ende);
        tippen(b->EditDatum, QString::fromUtf8(f.eingabe));
        EXPECT_EQ(b->EditDatum->text(), QString::fromUtf8(f.ergebnis));
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    }
}

TEST_F(FelderTest, DatesOutsideThePeriodOrBeyondTheReferenceDataAreRefused)
{
    // Both texts are compared in full, including their carriage returns and the blanks before
    // them.
    const QString ausserhalb = QStringLiteral("Das eingegebene Datum liegt außerhalb der Buchungsperiode. \r\rBitte "
                                              "wiederholen Sie die Datumseingabe. ");
    const QString update = QStringLiteral(
        "In dem von Ihnen ausgewählten Kalenderjahr kann noch nicht gebucht werden. \r\rBitte installieren Sie vorab "
        "ein Update. \r\rUpdates für neue Kalenderjahre werden in der Regel gegen Ende Dezember ausgeliefert "
        "(nachdem das Finanzamt die neuen umsatzsteuerlichen Änderungen für das Folgejahr veröffentlicht hat).");
    // Two separate checks are at work. The third date, 15.01.2025, lies inside its period of
    // 01.07.2024 to 30.06.2025, so what stops it is the missing reference data of the year, and
    // the other message is due.
    const struct {
        const char* fall;
        QDate begin;
        QDate ende;
        const char* eingabe;
        QString meldung;
    } faelle[] = {
        {"nach dem Ende", QDate(2024, 1, 1), QDate(2024, 6, 30), "01.07.2024", ausserhalb},
        {"vor dem Beginn", QDate(2024, 1, 1), QDate(2024, 6, 30), "31.12.2023", ausserhalb},
        {"nach den Kennzahlen", QDate(2024, 7, 1), QDate(2025, 6, 30), "15.01.2025", update},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        neuStartenFuerPlan(f.begin, f.ende);
        tippen(b->EditDatum, QString::fromUtf8(f.eingabe));
        // A refused date leaves an empty field, so it cannot be saved by accident.
        EXPECT_TRUE(b->EditDatum->text().isEmpty());
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
    }
}

TEST_F(FelderTest, TheDateShowsDayAndMonthOnEntryAndTheArrowsMoveOneDay)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    b->EditDatum->setText(QStringLiteral("05.04.2024"));
    // On entry the full date shrinks to day and month, the form in which it is typed; the year
    // comes back when the field is left.
    betreten(b->EditDatum);
    EXPECT_EQ(b->EditDatum->text(), QStringLiteral("0504"));

    b->EditDatum->setText(QStringLiteral("3112"));
    // Up means one day later, with the year carried along unseen: the 31st of December becomes
    // 0101.
    b->EditDatum->onKeyDown(Qt::Key_Up);
    EXPECT_EQ(b->EditDatum->text(), QStringLiteral("0101"));
    // Leaving puts the next day back into the period, not into 2025.
    verlassen(b->EditDatum);
    EXPECT_EQ(b->EditDatum->text(), QStringLiteral("01.01.2024"));

    b->EditDatum->setText(QStringLiteral("0101"));
    // Down goes one day back and over the start of the year, from 0101 to 3112.
    b->EditDatum->onKeyDown(Qt::Key_Down);
    EXPECT_EQ(b->EditDatum->text(), QStringLiteral("3112"));
    // Left belongs to the cursor and must not change the day.
    b->EditDatum->onKeyDown(Qt::Key_Left);
    EXPECT_EQ(b->EditDatum->text(), QStringLiteral("3112"));
    b->EditDatum->clear();
    // Without a date there is no day to count from, so the field stays empty and no message comes.
    b->EditDatum->onKeyDown(Qt::Key_Up);
    EXPECT_TRUE(b->EditDatum->text().isEmpty());
    EXPECT_TRUE(meldungen().isEmpty());

    // A locked field shows the booking and does nothing.
    b->EditDatum->setText(QStringLiteral("05.04.2024"));
    // Read-only also stops the shortening on entry, so the full date of a shown booking stays as
    // it is.
    b->EditDatum->setReadOnly(true);
    betreten(b->EditDatum);
    b->EditDatum->onKeyDown(Qt::Key_Up);
    EXPECT_EQ(b->EditDatum->text(), QStringLiteral("05.04.2024"));
}

TEST_F(FelderTest, AutomaticNumbersFollowTheLiveNumbersWithTheAccountsPrefix)
{
    buchungsbildschirm();
    // The opening booking carries 1000001.
    EXPECT_EQ(b->NaechsteBelegnummer(), 1000002);
    // Three bookings, of which one counts: 1000005 is live and in the series, 1000050 is marked
    // deleted by the last argument, and 77 lies outside the account's prefix. The next number is
    // therefore 1000006.
    buchungSchreiben(10, 1000005, QStringLiteral("2024-02-01"), 10, 600);
    buchungSchreiben(11, 1000050, QStringLiteral("2024-03-01"), 10, 600, 1);
    buchungSchreiben(12, 77, QStringLiteral("2024-04-01"), 10, 600);
    // A deleted number counts only when no live number has the prefix.
    EXPECT_EQ(b->NaechsteBelegnummer(), 1000006);
    // Now the whole series is deleted, so its highest deleted number counts after all, and 1000050
    // leads to 1000051 rather than to a fresh start at 1000001.
    env->db().exec(QStringLiteral("update buchungen set geloescht = 1 where belegnummer between 1000000 and 1009999"));
    EXPECT_EQ(b->NaechsteBelegnummer(), 1000051);

    // An account without bookings starts with its number and 0001.
    AktFinanzkontoID = Form_DataCon->GetKtoPlanID(101);
    EXPECT_EQ(b->NaechsteBelegnummer(), 1010001);
}

TEST_F(FelderTest, ManualNumberingProposesTheLastNumberAgain)
{
    Plan p;
    // The value 2 turns the automatic numbering off.
    p.belegnrAuto = 2;
    buchungsbildschirm(p);
    // The last number comes back unchanged, 42 and not 43, as counting up is left to the user
    // here.
    b->LetzteBelegnummer = QStringLiteral("42");
    EXPECT_EQ(b->NaechsteBelegnummer(), 42);
    // Without a last number the result is 0, which the entry shows as an empty field and not as a
    // zero.
    b->LetzteBelegnummer.clear();
    EXPECT_EQ(b->NaechsteBelegnummer(), 0);
    b->SB_Buch_ManClick(nullptr);
    EXPECT_TRUE(b->EditBeleg->text().isEmpty());
}

TEST_F(FelderTest, TheProposedDateIsThatOfTheHighestNumber)
{
    buchungsbildschirm();
    EXPECT_EQ(b->LetztesBelegdatumErmitteln(), QDate(2024, 1, 1)); // the opening booking
    // The number decides and not the date: 1000007 of May wins over 1000003 of September. The
    // later 5000000 lies outside the series and does not count as long as the series has a live
    // booking.
    buchungSchreiben(10, 1000007, QStringLiteral("2024-05-03"), 10, 600);
    buchungSchreiben(11, 1000003, QStringLiteral("2024-09-30"), 10, 600);
    buchungSchreiben(12, 5000000, QStringLiteral("2024-11-11"), 10, 600);
    EXPECT_EQ(b->LetztesBelegdatumErmitteln(), QDate(2024, 5, 3));
    // With the series deleted, the date comes from the live booking outside it. The number behaves
    // differently and goes on from the deleted ones.
    env->db().exec(QStringLiteral("update buchungen set geloescht = 1 where belegnummer between 1000000 and 1009999"));
    EXPECT_EQ(b->LetztesBelegdatumErmitteln(), QDate(2024, 11, 11));
    // With no live booking left, the start of the financial year is proposed.
    env->db().exec(QStringLiteral("update buchungen set geloescht = 1"));
    EXPECT_EQ(b->LetztesBelegdatumErmitteln(), BeginnWJ);
}

// Once the four digits after the account number run out, the proposal goes
// on above the account's highest number: it is never a number a live
// booking of the account carries, and it fits the field's nine digits. The
// date is that of the booking the number goes on from.
TEST_F(FelderTest, PastTheLastFourDigitsTheProposalGoesOnAboveTheHighestNumber)
{
    buchungsbildschirm();
    // Kept because the loop below switches the current account from row to row.
    const qint64 kasse = AktFinanzkontoID;
    // Financial accounts of four and five digits.
    const auto konto = [this](int nummer) {
        // The accounts 1890 and 18900 occur twice in the table, so the second insert has to be
        // ignored. The ID is the club's ID with the account number appended: ID 3 and account 1890
        // give 31890.
        env->db().exec(QStringLiteral("insert or ignore into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, "
                                      "eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, erstell_zeit, erstell_user) "
                                      "values (?, ?, ?, 'Bank', 2, 2, 1, 1, '2024-01-01 10:00:00', 'Test')"),
                       {AktVereinsstammID, nummer,
                        QString::number(AktVereinsstammID).append(QString::number(nummer)).toLongLong()});
        return Form_DataCon->GetKtoPlanID(nummer);
    };
    // While the series is open, numbers above it are ignored: 1000005 and 5000000 give 1000006.
    // Once 1009999 is used, the highest number counts: 5000000 gives 5000001. With 999999999 there
    // is no room above in nine digits, so the first free number after the series is taken,
    // 1010002, while the date still comes from 999999999.
    const struct {
        const char* fall;
        int konto;
        std::vector<int> belege; // live numbers, dated one day apart from 01.02.2024
        int vorschlag;
        int datumVon; // the number whose date is proposed
    } faelle[] = {
        {"100 bis 1009999", 100, {1009998, 1009999}, 1010000, 1009999},
        {"100, 1010000 vergeben", 100, {1009999, 1010000}, 1010001, 1010000},
        {"100, 1010000 und 1010001 vergeben", 100, {1009999, 1010001, 1010000}, 1010002, 1010001},
        {"100, darüber von Hand", 100, {1009999, 1010000, 5000000}, 5000001, 5000000},
        {"100, von Hand darüber, Serie offen", 100, {1000005, 5000000}, 1000006, 1000005},
        {"100, höchste Nummer mit neun Stellen", 100, {1009999, 1010000, 1010001, 999999999}, 1010002, 999999999},
        {"1890 bis 18909999", 1890, {18909999}, 18910000, 18909999},
        {"1890, 18910000 vergeben", 1890, {18909999, 18910000}, 18910001, 18910000},
        {"18900 bis 189009999", 18900, {189009999}, 189010000, 189009999},
        {"18900, 189010000 vergeben, neun Neunen", 18900, {189009999, 189010000, 999999999}, 189010001, 999999999},
    };
    // Runs on over all rows, so that a counter is not used twice.
    qint64 zaehler = 10;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Removes the bookings of the row before. Counters below 10 stay, and with them the
        // opening booking.
        env->db().exec(QStringLiteral("delete from buchungen where zaehler_verein_per >= 10"));
        AktFinanzkontoID = f.konto == 100 ? kasse : konto(f.konto);
        QDate datum(2024, 2, 1), erwartet;
        for (const int beleg : f.belege) {
            buchungSchreiben(zaehler++, beleg, datum.toString(Qt::ISODate), 10, 600);
            // Dates follow the order in the list, not the size of the numbers. In the third row
            // 1010001 is written second and so gets 02.02.2024, the date expected although 1010000
            // is dated later.
            if (beleg == f.datumVon)
                erwartet = datum;
            datum = datum.addDays(1);
        }
        const qint64 vorschlag = b->NaechsteBelegnummer();
        EXPECT_EQ(vorschlag, f.vorschlag);
        // A second check that does not rely on the table: whatever is proposed, no live booking of
        // the account may carry it. The value 2 in geloescht means live, 1 means deleted.
        EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen where belegnummer = ? and finkto_ktoplan_id = ? "
                                      "and geloescht = 2"),
                       {vorschlag, AktFinanzkontoID})
                      .toInt(),
                  0);
        // Compared as ISO text, so that a failure prints readable dates.
        EXPECT_EQ(b->LetztesBelegdatumErmitteln().toString(Qt::ISODate), erwartet.toString(Qt::ISODate));
    }
}

// Bookings saved one after the other with the proposed number after
// 1009999 each get a number of their own; a bank line proposes the same.
TEST_F(FelderTest, BookingsPastTheLastFourDigitsNeverShareANumber)
{
    buchungsbildschirm();
    buchungSchreiben(10, 1009999, QStringLiteral("2024-02-01"), 10, 600);
    // Started once: each save prepares the next entry by itself, and that is where the following
    // proposal comes from.
    b->SB_Buch_ManClick(nullptr);
    for (const char* erwartet : {"1010000", "1010001", "1010002"})
        mitVorschlagSpeichern(erwartet);
    EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen where finkto_ktoplan_id = ? and geloescht = 2 and "
                                  "belegnummer > 1009999"),
                   {AktFinanzkontoID})
                  .toInt(),
              3);
    // The count of different numbers equals the count of bookings just when no number occurs
    // twice. The comparison then gives 1. It takes in the opening booking too.
    EXPECT_EQ(wert(QStringLiteral("select count(distinct belegnummer) = count(*) from buchungen where "
                                  "finkto_ktoplan_id = ? and geloescht = 2"),
                   {AktFinanzkontoID})
                  .toInt(),
              1);
    EXPECT_EQ(b->EditBeleg->text(), QStringLiteral("1010003"));
    // The field has the focus and shows the date as it is typed.
    EXPECT_EQ(DatumKurzeingabe(b->EditDatum->text()), QStringLiteral("01.02.2024"));

    // The manual entry is left before the bank entry starts. Nothing is saved in between, so the
    // number 1010003 is still free and has to come again.
    b->SB_Erfass_BeendenClick(nullptr);
    env->db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, datum, "
                                  "betrag, empfaenger, verwendungszweck, status) values (1, 1, ?, ?, '2024-02-05', "
                                  "-8, 'Bäcker', 'Brot', 'offen')"),
                   {AktVereinsstammID, AktFinanzkontoID});
    b->SB_Buch_BankClick(nullptr);
    EXPECT_EQ(b->EditBeleg->text(), QStringLiteral("1010003"));
}

// Bank account 110 booked 1109999 by hand and went on with the proposals
// into the series of bank account 111. Whatever the program then makes on
// its own (the greyed number of the opening, the proposals on both
// accounts, a bank line's) is a number no live booking carries; where
// an account's own number is free, it keeps it.
TEST_F(FelderTest, NumbersThatRanIntoAnotherAccountsSeriesAreNeverMadeAgain)
{
    Plan p;
    p.finanzkonto = 110;
    buchungsbildschirm(p);
    const qint64 bank1 = AktFinanzkontoID;
    // Account 111 is still unopened at this point, so no booking of its own shows that its numbers
    // are being used up.
    const qint64 bank2 = Form_DataCon->GetKtoPlanID(111);
    // The last number of account 110's own series. The next one, 1110000, already has the prefix
    // of 111.
    buchungSchreiben(10, 1109999, QStringLiteral("2024-02-01"), 10, 600);
    b->SB_Buch_ManClick(nullptr);
    mitVorschlagSpeichern("1110000");
    mitVorschlagSpeichern("1110001");
    b->SB_Erfass_BeendenClick(nullptr);

    // "Konto eröffnen" on 111: its own 1110001 is taken.
    TFrame_Buch_Ktoplan* k = Frame_Buch_Ktoplan;
    // Set before the opening form is prepared, since the form is shared by several callers.
    EroeffnungAufrufer = QStringLiteral("Finkto_Auswahl");
    k->Bildschirm_FinktoEroeffnenBereiten(111);
    // The usual first number of 111 would be 1110001, which account 110 has just used, so the
    // opening moves on to 1110002. The field is locked, so the user could not correct a duplicate
    // here.
    EXPECT_EQ(k->EditBelegnummer->text(), QStringLiteral("1110002"));
    EXPECT_FALSE(k->EditBelegnummer->isEnabled());
    k->CB_Eroeffnen_durchfuehrenClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(wert(QStringLiteral("select belegnummer from buchungen where finkto_ktoplan_id = ? and art = "
                                  "'Finanzkonteneröffnung' and geloescht = 2"),
                   {bank2})
                  .toLongLong(),
              1110002);
    // The next free account keeps its own number.
    k->Bildschirm_FinktoEroeffnenBereiten(112);
    EXPECT_EQ(k->EditBelegnummer->text(), QStringLiteral("1120001"));

    // Bookings on both accounts in turn, each with the proposal.
    const struct {
        qint64 konto;
        const char* vorschlag;
    } folge[] = {{bank2, "1110003"}, {bank1, "1110004"}, {bank1, "1110005"}, {bank2, "1110006"}};
    for (const auto& f : folge) {
        // The account is switched first, then the screen is set up for it, then the entry starts.
        // The entry is ended at the bottom of the loop, so the next switch happens in idle.
        AktFinanzkontoID = f.konto;
        Form_DataCon->CallSubroutine(1101);
        b->SB_Buch_ManClick(nullptr);
        mitVorschlagSpeichern(f.vorschlag);
        b->SB_Erfass_BeendenClick(nullptr);
    }

    // A bank line on 110 proposes the next free number as well.
    AktFinanzkontoID = bank1;
    // Written with the current account set, hence the switching to and fro. Account 110 ends at
    // 1110007 and 1110008 belongs to 111, so the bank line has to skip it and take 1110009.
    buchungSchreiben(20, 1110007, QStringLiteral("2024-03-01"), 10, 600);
    AktFinanzkontoID = bank2;
    buchungSchreiben(21, 1110008, QStringLiteral("2024-03-01"), 10, 600);
    AktFinanzkontoID = bank1;
    Form_DataCon->CallSubroutine(1101);
    env->db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, datum, "
                                  "betrag, empfaenger, verwendungszweck, status) values (1, 1, ?, ?, '2024-03-05', "
                                  "-8, 'Bäcker', 'Brot', 'offen')"),
                   {AktVereinsstammID, bank1});
    b->SB_Buch_BankClick(nullptr);
    EXPECT_EQ(b->EditBeleg->text(), QStringLiteral("1110009"));
    b->SB_Erfass_BeendenClick(nullptr);
    // The abandoned bank entry has used nothing up, so the same number is proposed once more.
    EXPECT_EQ(b->NaechsteBelegnummer(), 1110009);

    // Groups over the whole club and not per account, because a number shared by two accounts is
    // the very case to be ruled out. The result counts the numbers that occur more than once.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from (select belegnummer from buchungen where vereinsstamm_id = ? "
                                  "and geloescht = 2 group by belegnummer having count(*) > 1)"),
                   {AktVereinsstammID})
                  .toInt(),
              0);
}

TEST_F(FelderTest, ClearingProposesNumberAndDateOrKeepsThemDuringASplit)
{
    buchungsbildschirm();
    buchungSchreiben(10, 1000004, QStringLiteral("2024-03-15"), 10, 600);
    b->SB_Buch_ManClick(nullptr);
    // One above the 1000004 just written; the date comes from the same booking.
    EXPECT_EQ(b->EditBeleg->text(), QStringLiteral("1000005"));
    // The field has the focus and shows the date as it is typed.
    EXPECT_EQ(DatumKurzeingabe(b->EditDatum->text()), QStringLiteral("15.03.2024"));
    EXPECT_TRUE(b->EditBeleg->isEnabled());
    EXPECT_TRUE(b->Rect_Splitt->isHidden());
    EXPECT_EQ(b->EditIdeellAnteil->text(), QStringLiteral("0,00"));
    EXPECT_EQ(b->TextVerteilung->text(), QStringLiteral("noch zu verteilen: 100%"));
    EXPECT_FALSE(b->Edit_MWSTUstBetrag->isEnabled());

    // The cost centre split is filled beforehand, so that the zeros at the end come from the
    // clearing.
    KstVerteilung.KstNr1 = 10;
    KstVerteilung.KstProz1 = Money::fromUnits(100);
    b->EditBeleg->setText(QStringLiteral("777"));
    b->EditDatum->setText(QStringLiteral("20.03.2024"));
    b->EditBetrag->setText(QStringLiteral("+50,00"));
    b->EditGegenkonto->setText(QStringLiteral("600"));
    // A rest other than zero is what marks an open split. It is set directly here, without going
    // through the start of a split.
    b->SplittRestbetrag = Money::fromUnits(50);
    // Set to false so that the true expected below can just come from the call.
    EnterUnterdruecken = false;
    // During a split, number and date survive and are locked, since the next part shares them.
    // Amount, account and cost centres belong to a single part and are cleared.
    b->EingabefelderLeeren();
    EXPECT_EQ(b->EditBeleg->text(), QStringLiteral("777"));
    EXPECT_EQ(b->EditDatum->text(), QStringLiteral("20.03.2024"));
    EXPECT_FALSE(b->EditBeleg->isEnabled());
    EXPECT_FALSE(b->EditDatum->isEnabled());
    EXPECT_TRUE(EnterUnterdruecken);
    EXPECT_FALSE(b->Rect_Splitt->isHidden());
    EXPECT_TRUE(b->EditBetrag->text().isEmpty());
    EXPECT_TRUE(b->EditGegenkonto->text().isEmpty());
    EXPECT_EQ(KstVerteilung.KstNr1, 0);
    EXPECT_TRUE(KstVerteilung.KstProz1.isZero());
}

TEST_F(FelderTest, ClearingInChartModeFiveProposesAreaCodeZero)
{
    Plan p;
    p.vereinsart = 40;
    p.finanzkonto = 16000;
    buchungsbildschirm(p);
    // Old values are put in first, so that the test shows them being replaced: the code falls back
    // to 0 and not to an empty field, while its text is emptied.
    b->Edit_Bereich->setText(QStringLiteral("4"));
    b->Text_Bereich->setText(QStringLiteral("alt"));
    b->SB_Buch_ManClick(nullptr);
    EXPECT_EQ(b->Edit_Bereich->text(), QStringLiteral("0"));
    EXPECT_TRUE(b->Text_Bereich->text().isEmpty());
}

class LadenTest : public BuchungTest {
protected:
    // Opens the booking as the selection of the list does and loads it.
    void laden(qint64 id)
    {
        // The query has to be open while the fields are loaded, because BuchungInMaskeLaden gets
        // no argument and reads the row from Qu_Help. The outer join on the VAT key keeps bookings
        // without a key in the result; the contra account is required.
        Form_DataCon->TabOeffnen(
            Form_DataCon->Qu_Help,
            QStringLiteral("select *, ktoplan.ktobezeichnung, ktoplan.ktonummer, mwstschluessel.schluessel, "
                           "mwstschluessel.bezeichnung from buchungen inner join ktoplan on "
                           "buchungen.gegenkto_ktoplan_id = ktoplan.id left outer join mwstschluessel on "
                           "buchungen.mwstschluessel_id = mwstschluessel.id where buchungen.id = ?"),
            {id});
        b->BuchungInMaskeLaden();
        Form_DataCon->Qu_Help.close();
    }

    qint64 schluesselId(int schluessel)
    {
        // Keys are looked up by number and chart type together, since the ID belongs to the pair.
        return wert(QStringLiteral("select id from mwstschluessel where schluessel = ? and vereinsart_id = ?"),
                    {schluessel, Vereinsart})
            .toLongLong();
    }
};

TEST_F(LadenTest, ABookingWithANormalKeyFillsKeyRateVatAndShares)
{
    buchungsbildschirm();
    const qint64 id = buchungSchreiben(10, 1000002, QStringLiteral("2024-03-15"), 1234.5, 550);
    // V has a share of 0 but its VAT tick set, so ticks and shares must be loaded independently of
    // each other.
    env->db().exec(QStringLiteral("update buchungen set bemerkung = 'Flohmarkt', prozent_i = 33.33, prozent_v = 0, "
                                  "prozent_w = 66.67, prozent_z = 0, mwst_beruecks_i = 0, mwst_beruecks_w = 1, "
                                  "mwst_beruecks_v = 1, mwst_beruecks_z = 0, mwstschluessel_id = ?, "
                                  "mwst_prozent = 19, mwst_betrag = 197.1 where id = ?"),
                   {schluesselId(53), id});
    // The direct block is opened on purpose, so that loading a booking with a normal key has to
    // close it.
    b->UStBlockUmschalten(true);
    laden(id);
    EXPECT_EQ(b->EditBeleg->text(), QStringLiteral("1000002"));
    EXPECT_EQ(b->EditDatum->text(), QStringLiteral("15.03.2024"));
    EXPECT_EQ(b->EditBetrag->text(), QStringLiteral("+1234,50"));
    EXPECT_EQ(b->EditGegenkonto->text(), QStringLiteral("550"));
    EXPECT_EQ(b->Text_Gegenkonto->text(), QStringLiteral("Erlöse Wertstoffsammlungen"));
    EXPECT_EQ(b->EditBemerkung->text(), QStringLiteral("Flohmarkt"));
    EXPECT_EQ(b->EditIdeellAnteil->text(), QStringLiteral("33,33"));
    EXPECT_EQ(b->EditWirtschaftlichAnteil->text(), QStringLiteral("66,67"));
    // A loaded zero share reads 0, while clearing the fields writes 0,00.
    EXPECT_EQ(b->EditVermoegenAnteil->text(), QStringLiteral("0"));
    EXPECT_TRUE(b->RectUStDirekt->isHidden());
    EXPECT_FALSE(b->Edit_UStSchluessel->isHidden());
    EXPECT_EQ(b->Edit_UStSchluessel->text(), QStringLiteral("53"));
    EXPECT_EQ(b->Text_UStSchluessel->text(), QStringLiteral("KZ81 Erlöse 19 % USt"));
    EXPECT_EQ(b->Edit_UStSatz->text(), QStringLiteral("+19,00"));
    // The stored tax is shown and not worked out again: 19 % contained in 1234,50 would round to
    // 197,11.
    EXPECT_EQ(b->EditUStBetrag->text(), QStringLiteral("+197,10"));
    EXPECT_FALSE(b->CheckB_USt_I->isChecked());
    EXPECT_TRUE(b->CheckB_USt_W->isChecked());
    EXPECT_TRUE(b->CheckB_USt_V->isChecked());
    // The parts shown are recomputed with the rounding correction.
    EXPECT_EQ(b->TextIdeellBetrag2->text(), QStringLiteral("+411,46"));
    EXPECT_EQ(b->TextWirtschaftlichBetrag2->text(), QStringLiteral("+823,04"));
    EXPECT_EQ(b->Text_USt_W->text(), QStringLiteral("+131,41"));
}

TEST_F(LadenTest, ABookingWithKeyEightEightyOpensTheDirectBlock)
{
    buchungsbildschirm();
    const qint64 id = buchungSchreiben(10, 1000002, QStringLiteral("2024-03-15"), 0, 995);
    // The amount is 0, as such a booking carries its values in three pairs of a key figure and an
    // amount: the taxable base, the VAT and the input tax.
    env->db().exec(QStringLiteral("update buchungen set mwstschluessel_id = ?, ust_bemess_mwstkennzahlen_id = ?, "
                                  "ust_bemess_wert = 1000, ust_steuer_mwstkennzahlen_id = ?, ust_steuer_wert = 190, "
                                  "vst_steuer_mwstlennzahlen_id = ?, vst_steuer_wert = -50.5 where id = ?"),
                   {schluesselId(880), 8101100, 8102100, 6602100, id});
    laden(id);
    EXPECT_FALSE(b->RectUStDirekt->isHidden());
    EXPECT_TRUE(b->Edit_UStSchluessel->isHidden());
    // The key field is hidden but still holds 880, so code that reads the key finds it there.
    EXPECT_EQ(b->Edit_UStSchluessel->text(), QStringLiteral("880"));
    EXPECT_EQ(b->Edit_MWSTBemUstKZ->text(), QStringLiteral("81"));
    EXPECT_EQ(b->Edit_MWSTBemUstBetrag->text(), QStringLiteral("+1000,00"));
    EXPECT_EQ(b->Edit_MWSTUstKZ->text(), QStringLiteral("81"));
    EXPECT_EQ(b->Edit_MWSTUstBetrag->text(), QStringLiteral("+190,00"));
    EXPECT_EQ(b->Edit_MWSTVstKZ->text(), QStringLiteral("66"));
    EXPECT_EQ(b->Edit_MWSTVstBetrag->text(), QStringLiteral("-50,50"));

    // The next booking with a normal key closes the block again.
    const qint64 normal = buchungSchreiben(11, 1000003, QStringLiteral("2024-03-16"), -10, 600);
    env->db().exec(QStringLiteral("update buchungen set mwstschluessel_id = ?, mwst_prozent = 0, mwst_betrag = 0 "
                                  "where id = ?"),
                   {schluesselId(58), normal});
    laden(normal);
    EXPECT_TRUE(b->RectUStDirekt->isHidden());
    EXPECT_FALSE(b->Edit_UStSchluessel->isHidden());
    EXPECT_EQ(b->Edit_UStSchluessel->text(), QStringLiteral("58"));
    // The block is emptied as well as hidden, so no key figure of the first booking stays behind.
    EXPECT_TRUE(b->Edit_MWSTBemUstKZ->text().isEmpty());
}

TEST_F(LadenTest, AContraAccountWithoutVatShowsNoKeyAndChartModeFiveItsCode)
{
    Plan p;
    p.vereinsart = 40;
    p.finanzkonto = 16000;
    buchungsbildschirm(p);
    finanzkontoOeffnen(16020);
    // Account 16020 is opened to serve as contra account, and the current account is then set to
    // 16000, so that the booking is written there.
    AktFinanzkontoID = Form_DataCon->GetKtoPlanID(16000);
    const qint64 id = buchungSchreiben(10, 160000002, QStringLiteral("2024-03-15"), 10, 16020);
    // In this chart mode prozent_i does not hold a percentage but the area code, so the 9 has to
    // appear in the code field. Key 0 has to leave the VAT key field empty instead of showing a
    // zero.
    env->db().exec(QStringLiteral("update buchungen set prozent_i = 9, mwstschluessel_id = ? where id = ?"),
                   {schluesselId(0), id});
    laden(id);
    EXPECT_TRUE(b->Edit_UStSchluessel->text().isEmpty());
    EXPECT_EQ(b->Edit_Bereich->text(), QStringLiteral("9"));
    EXPECT_EQ(b->Text_Bereich->text(), QStringLiteral("Sammel- posten"));
}

TEST_F(LadenTest, LoadingShowsTheCostCentreOrTheSplit)
{
    buchungsbildschirm();
    // Bookings store the IDs of the cost centres, so both must exist in kstplan before number and
    // name can be shown.
    for (const int nummer : {10, 20})
        env->db().exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer, kstbezeichnung) "
                                      "values (?, ?, ?, ?)"),
                       {AktVereinsstammID, Form_DataCon->GetKstID(nummer), nummer,
                        QStringLiteral("Kostenstelle %1").arg(nummer)});
    // A single cost centre with 100 % goes into the number field, with its name beside it.
    const qint64 einzeln = buchungSchreiben(10, 1000002, QStringLiteral("2024-03-15"), -10, 600);
    env->db().exec(QStringLiteral("update buchungen set kst1_id = ?, kst1proz = 100 where id = ?"),
                   {Form_DataCon->GetKstID(10), einzeln});
    laden(einzeln);
    EXPECT_EQ(b->EditKst->text(), QStringLiteral("10"));
    EXPECT_EQ(b->Text_Kst->text(), QStringLiteral("Kostenstelle 10"));

    // With two cost centres the number field has to lose the 10 left by the booking before, and
    // the text lists both shares instead.
    const qint64 geteilt = buchungSchreiben(11, 1000003, QStringLiteral("2024-03-15"), -10, 600);
    env->db().exec(QStringLiteral("update buchungen set kst1_id = ?, kst1proz = 66.67, kst2_id = ?, kst2proz = 33.33 "
                                  "where id = ?"),
                   {Form_DataCon->GetKstID(10), Form_DataCon->GetKstID(20), geteilt});
    laden(geteilt);
    EXPECT_TRUE(b->EditKst->text().isEmpty());
    EXPECT_EQ(b->Text_Kst->text(), QStringLiteral("Verteilung: 66,67% KSt 10, 33,33% KSt 20"));
    // The split must also be in the global KstVerteilung, not just in the text, as that is where
    // the screen keeps its numbers and percentages.
    EXPECT_EQ(KstVerteilung.KstNr2, 20);
}

} // namespace
