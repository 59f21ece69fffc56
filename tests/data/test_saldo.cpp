/*
 * Checks how running balances and account marks are computed from stored bookings. The fixture
 * opens a period with two financial accounts and one revenue account; a test writes bookings,
 * calls a Form_DataCon method and reads the stored result back by booking counter. The methods for
 * a single account also leave their final balance in the global FinKontoSaldo, and one of them
 * reads that global as the expected balance when its check flag is set. SortFinkto is a second
 * global that steers the order of the lines, so a test sets these values before the call that
 * depends on them.
 */
#include "PeriodenFixture.h"

#include <gtest/gtest.h>

namespace {

// Holds the ids of the accounts, not their numbers: bookings and the Form_DataCon calls take the
// id that kontoAnlegen returns, while 1000, 1200 and 4000 are only the account numbers.
class SaldoTest : public PeriodenTest {
protected:
    void SetUp() override
    {
        PeriodenTest::SetUp();
        kasse = kontoAnlegen(1000);
        bank = kontoAnlegen(1200);
        erloes = kontoAnlegen(4000);
    }

    // Stored running balance of the booking with that counter.
    QVariant saldo(qint64 zaehler)
    {
        // The counter is looked up together with the period, so a booking written for another
        // period is not found here. The result stays a QVariant, which keeps a null balance apart
        // from 0.
        return wert(QStringLiteral("select betrag_gesamt_linie from buchungen where vereinsstamm_id = ? and "
                                   "zaehler_verein_per = ?"),
                    {kPeriode, zaehler});
    }

    // Builds the expected amount from text, so that no binary rounding enters before it is
    // compared with FinKontoSaldo.
    Money geld(const char* text) { return Money::fromSql(QString::fromLatin1(text), Rounding::HalfAwayFromZero); }

    qint64 kasse = 0, bank = 0, erloes = 0;
};

} // namespace

TEST_F(SaldoTest, RunningBalanceInListOrderLeavesOtherLinesAlone)
{
    buchen({.zaehler = 1, .finkto = kasse, .gegenkto = erloes, .betrag = 100.00, .datum = QStringLiteral("2024-01-05")});
    buchen({.zaehler = 2, .finkto = kasse, .gegenkto = erloes, .betrag = 0.25, .datum = QStringLiteral("2024-03-01")});
    buchen({.zaehler = 3, .finkto = kasse, .gegenkto = erloes, .betrag = -30.50, .datum = QStringLiteral("2024-02-01")});
    buchen({.zaehler = 4, .finkto = kasse, .gegenkto = erloes, .betrag = 500, .datum = QStringLiteral("2024-01-20"),
            .geloescht = 1, .saldo = 999.99});
    buchen({.zaehler = 5, .finkto = kasse, .gegenkto = erloes, .betrag = -40, .datum = QStringLiteral("2024-01-21"),
            .art = QStringLiteral("Abschreibungen"), .saldo = 7});
    buchen({.zaehler = 6, .finkto = bank, .gegenkto = erloes, .betrag = 12, .saldo = 3});

    Form_DataCon->FloatFinKoTotBerechnenSetzen(kasse, false);

    EXPECT_EQ(FinKontoSaldo, geld("69.75"));
    EXPECT_DOUBLE_EQ(saldo(1).toDouble(), 100.00);
    EXPECT_DOUBLE_EQ(saldo(3).toDouble(), 69.50);
    EXPECT_DOUBLE_EQ(saldo(2).toDouble(), 69.75);
    EXPECT_DOUBLE_EQ(saldo(4).toDouble(), 999.99) << "deleted line keeps its balance";
    EXPECT_DOUBLE_EQ(saldo(5).toDouble(), 7) << "generated kinds are not counted here";
    EXPECT_DOUBLE_EQ(saldo(6).toDouble(), 3) << "other account untouched";

    // by date, with the generated kinds: -40 on 21.01. comes before -30.50
    Form_DataCon->FloatFinKoTotBerechnenSetzenNachDatum(kasse);
    EXPECT_EQ(FinKontoSaldo, geld("29.75"));
    EXPECT_DOUBLE_EQ(saldo(5).toDouble(), 60.00);
    EXPECT_DOUBLE_EQ(saldo(3).toDouble(), 29.50);
    EXPECT_DOUBLE_EQ(saldo(4).toDouble(), 999.99);
}

TEST_F(SaldoTest, SortSettingDecidesBetweenDateAndDocumentNumber)
{
    // counter, first sort key, date, document number, amount
    buchen({.zaehler = 1, .finkto = kasse, .gegenkto = erloes, .betrag = 1, .datum = QStringLiteral("2024-01-20"),
            .beleg = 1});
    buchen({.zaehler = 2, .finkto = kasse, .gegenkto = erloes, .betrag = 10, .datum = QStringLiteral("2024-01-10"),
            .beleg = 2});
    buchen({.zaehler = 3, .finkto = kasse, .gegenkto = erloes, .betrag = 100, .datum = QStringLiteral("2024-01-10"),
            .beleg = 2});
    // The smaller sort key puts this line first under both settings, although it has the latest
    // date and the highest document number.
    buchen({.zaehler = 4, .finkto = kasse, .gegenkto = erloes, .betrag = 1000, .datum = QStringLiteral("2024-12-31"),
            .beleg = 9, .sortKennz = 5});
    buchen({.zaehler = 5, .finkto = kasse, .gegenkto = erloes, .betrag = 10000, .datum = QStringLiteral("2024-01-05"),
            .beleg = 2});

    // One sort setting with the balance each line must then hold. The amounts are distinct powers
    // of ten, so the digits of a balance tell which lines were added before it.
    struct Fall {
        int sortierung;
        QList<double> salden; // of the counters 1 to 5
    };
    const Fall faelle[] = {
        {1, {11111, 11010, 11110, 1000, 11000}}, // 4, 5, 2, 3, 1
        {2, {1001, 11011, 11111, 1000, 11001}},  // 4, 1, 5, 2, 3
    };
    for (const Fall& f : faelle) {
        SortFinkto = f.sortierung;
        Form_DataCon->FloatFinKoTotBerechnenSetzen(kasse, false);
        for (int z = 1; z <= 5; ++z)
            EXPECT_DOUBLE_EQ(saldo(z).toDouble(), f.salden[z - 1]) << "Sortierung " << f.sortierung << " Zeile " << z;
        // The order changes only the balances in between; the final sum is the same under both
        // settings.
        EXPECT_EQ(FinKontoSaldo, geld("11111"));
    }

    // the full recomputation keeps date order whatever the setting
    SortFinkto = 2;
    Form_DataCon->FloatFinKoTotBerechnenSetzenNachDatum(kasse);
    EXPECT_DOUBLE_EQ(saldo(1).toDouble(), 11111);
    EXPECT_DOUBLE_EQ(saldo(5).toDouble(), 11000);
}

TEST_F(SaldoTest, CheckFlagWritesNothingWhenTheBalanceAlreadyAgrees)
{
    buchen({.zaehler = 1, .finkto = kasse, .gegenkto = erloes, .betrag = 50, .saldo = 50});
    // a wrong balance in the middle shows whether anything was rewritten
    buchen({.zaehler = 2, .finkto = kasse, .gegenkto = erloes, .betrag = 20, .datum = QStringLiteral("2024-02-01"),
            .saldo = 0});
    buchen({.zaehler = 3, .finkto = kasse, .gegenkto = erloes, .betrag = -5, .datum = QStringLiteral("2024-03-01"),
            .saldo = 65});

    FinKontoSaldo = geld("65");
    Form_DataCon->FloatFinKoTotBerechnenSetzen(kasse, true);
    EXPECT_DOUBLE_EQ(saldo(2).toDouble(), 0);
    EXPECT_EQ(FinKontoSaldo, geld("65"));

    // the booking screen expects another balance: everything is recomputed
    FinKontoSaldo = geld("80");
    // The expected 80 disagrees with the stored 65, so the lines are written anew as 50, 70 and
    // 65, and the global is replaced by the computed sum rather than kept at 80.
    Form_DataCon->FloatFinKoTotBerechnenSetzen(kasse, true);
    EXPECT_DOUBLE_EQ(saldo(2).toDouble(), 70);
    EXPECT_EQ(FinKontoSaldo, geld("65"));

    // an account without lines
    FinKontoSaldo = geld("12.34");
    // With no line to compare against, the old value must not linger in the global: it becomes
    // zero even though the check flag is set.
    Form_DataCon->FloatFinKoTotBerechnenSetzen(bank, true);
    EXPECT_TRUE(FinKontoSaldo.isZero());
}

TEST_F(SaldoTest, AmountsAddUpInFixedPoint)
{
    // 0.1 + 0.2 in binary floating point is not 0.3
    buchen({.zaehler = 1, .finkto = kasse, .gegenkto = erloes, .betrag = 0.1});
    buchen({.zaehler = 2, .finkto = kasse, .gegenkto = erloes, .betrag = 0.2, .datum = QStringLiteral("2024-02-01")});
    Form_DataCon->FloatFinKoTotBerechnenSetzen(kasse, false);
    EXPECT_EQ(FinKontoSaldo, geld("0.3"));
    // EXPECT_EQ is meant here: EXPECT_DOUBLE_EQ tolerates 4 units in the last place and would
    // accept 0.30000000000000004, the result of adding the two doubles.
    EXPECT_EQ(saldo(2).toDouble(), 0.3);
}

TEST_F(SaldoTest, AllAccountsOfThePeriodInOneStatement)
{
    const qint64 giro = kontoAnlegen(1300);
    buchen({.zaehler = 1, .finkto = kasse, .gegenkto = erloes, .betrag = 10});
    buchen({.zaehler = 2, .finkto = bank, .gegenkto = erloes, .betrag = 200});
    buchen({.zaehler = 3, .finkto = bank, .gegenkto = erloes, .betrag = -40, .art = QStringLiteral("Anlagenzugang")});
    buchen({.zaehler = 4, .finkto = giro, .gegenkto = erloes, .betrag = 7, .geloescht = 1, .saldo = 7});
    buchen({.zaehler = 5, .finkto = kasse, .gegenkto = erloes, .betrag = 0.1, .datum = QStringLiteral("2024-02-01")});
    buchen({.zaehler = 6, .finkto = kasse, .gegenkto = erloes, .betrag = 0.2, .datum = QStringLiteral("2024-02-02")});
    buchen({.zaehler = 7, .finkto = kasse, .gegenkto = erloes, .betrag = -10.3, .datum = QStringLiteral("2024-02-03")});

    // A value that is no account's balance, so that a write to the global by the run over the
    // whole period would show.
    FinKontoSaldo = geld("99");
    Form_DataCon->FloatFinKoTotBerechnenSetzenGesamt();
    EXPECT_DOUBLE_EQ(saldo(1).toDouble(), 10);
    EXPECT_DOUBLE_EQ(saldo(3).toDouble(), 160);
    EXPECT_DOUBLE_EQ(saldo(4).toDouble(), 7) << "a deleted line keeps what it had";
    EXPECT_EQ(saldo(6).toDouble(), 10.3) << "added up in fixed point";
    EXPECT_EQ(saldo(7).toDouble(), 0.0);
    EXPECT_EQ(FinKontoSaldo, geld("99")) << "the balance of the account open for booking stays";

    // the same balances as the account-by-account computation
    const QVariant vorher = wert(QStringLiteral("select group_concat(betrag_gesamt_linie) from buchungen"));
    // giro needs no run of its own, since its only line is deleted and keeps its balance either
    // way.
    Form_DataCon->FloatFinKoTotBerechnenSetzenNachDatum(kasse);
    Form_DataCon->FloatFinKoTotBerechnenSetzenNachDatum(bank);
    EXPECT_EQ(wert(QStringLiteral("select group_concat(betrag_gesamt_linie) from buchungen")), vorher);
}

// The balances of the period are those of the engine's window sum over the
// amounts in ten-thousandths, also for halves of a ten-thousandth, amounts
// a double does not hold exactly, and an amount stored as text that the
// engine reads as a number.
TEST_F(SaldoTest, PeriodBalancesAreTheEnginesRunningSums)
{
    const qint64 giro = kontoAnlegen(1300);
    const double betraege[] = {0.00005, -0.00005, 1234.56785, -0.00015, 0.1, 0.2, -1e9 / 3, 123456789.12345};
    qint64 zaehler = 0;
    for (const double b : betraege) {
        ++zaehler;
        buchen({.zaehler = zaehler, .finkto = zaehler % 2 ? kasse : giro, .gegenkto = erloes, .betrag = b,
                .datum = QStringLiteral("2024-01-%1").arg(10 + zaehler), .saldo = zaehler % 3 ? QVariant() : 1.0});
    }
    // The expected sums come from the amounts alone, never from stored balances. An amount of 0.1
    // enters as the integer 1000, and dividing by 10000.0 at the end gives the double to be
    // stored; 17 significant digits make two different doubles print differently.
    const QString summen = QStringLiteral(
        "select group_concat(printf('%.17g', x.saldo), ';') from (select sum(cast(round(betrag_eingabe * 10000) as integer)) over "
        "(partition by finkto_ktoplan_id order by haupt_sort_kennz, datum, belegnummer, id rows unbounded "
        "preceding) / 10000.0 as saldo from buchungen order by rowid) x");
    const QString gespeichert =
        QStringLiteral("select group_concat(printf('%.17g', betrag_gesamt_linie), ';') from (select "
                       "betrag_gesamt_linie from buchungen order by rowid)");

    for (const char* text : {static_cast<const char*>(nullptr), "12.5abc"}) {
        if (text)
            db().exec(QStringLiteral("update buchungen set betrag_eingabe = ?, betrag_gesamt_linie = null "
                                     "where zaehler_verein_per = 3"),
                      {QString::fromLatin1(text)});
        const QString erwartet = wert(summen).toString();
        Form_DataCon->FloatFinKoTotBerechnenSetzenGesamt();
        EXPECT_EQ(wert(gespeichert).toString(), erwartet) << (text ? text : "Zahlen");
    }
}

TEST_F(SaldoTest, OpeningStatusOfTheFinancialAccounts)
{
    const qint64 giro = kontoAnlegen(1300);
    buchen({.zaehler = 1, .finkto = kasse, .gegenkto = erloes, .betrag = 10});
    buchen({.zaehler = 2, .finkto = giro, .gegenkto = erloes, .betrag = 10, .geloescht = 1});
    // Both accounts start with a status they should not have, so the test also shows that a wrong
    // one is corrected and not just an empty one filled.
    db().exec(QStringLiteral("update ktoplan set status_finkto = 'eröffnet' where id in (?, ?)"), {bank, erloes});
    // the same account number in the year before stays as it is
    periodeAnlegen(Q_INT64_C(2301000004711), 4711, 202301, QStringLiteral("TSV"), QStringLiteral("2023-01-01"),
                   QStringLiteral("2023-12-31"));
    const qint64 alt = kontoAnlegen(1200, QString(), 2, 1, Q_INT64_C(2301000004711));
    db().exec(QStringLiteral("update ktoplan set status_finkto = 'alt' where id = ?"), {alt});

    Form_DataCon->StatusFinanzKonto_nachtragen();

    auto status = [&](qint64 id) {
        return wert(QStringLiteral("select status_finkto from ktoplan where id = ?"), {id}).toString();
    };
    // kasse has a live booking and giro only a deleted one, yet both count as opened. bank has
    // none and is set back, while erloes, which is no financial account, loses its status.
    EXPECT_EQ(status(kasse), QStringLiteral("eröffnet"));
    EXPECT_EQ(status(giro), QStringLiteral("eröffnet"));
    EXPECT_EQ(status(bank), QStringLiteral("nicht eröffnet"));
    EXPECT_EQ(status(erloes), QString());
    EXPECT_EQ(status(alt), QStringLiteral("alt"));
}

TEST_F(SaldoTest, UsedAccountsAreMarkedOnBothSides)
{
    const qint64 porto = kontoAnlegen(4910);
    const qint64 spende = kontoAnlegen(4100);
    kontoAnlegen(4200);
    // bank appears only as the contra account and porto only in a deleted booking; both must still
    // be marked.
    buchen({.zaehler = 1, .finkto = kasse, .gegenkto = bank, .betrag = 10, .art = QStringLiteral("Finanzkontenumbuchung")});
    buchen({.zaehler = 2, .finkto = kasse, .gegenkto = porto, .betrag = -3, .geloescht = 1});
    buchen({.zaehler = 3, .finkto = kasse, .gegenkto = spende, .betrag = 50});

    Form_DataCon->EigenerKtoPlanNachtragen();

    const QVariant markiert = wert(QStringLiteral("select group_concat(ktonummer) from (select ktonummer from ktoplan "
                                                  "where eigener_plan = 1 order by ktonummer)"));
    // 4000 and 4200 exist without a booking and therefore stay out of the list.
    EXPECT_EQ(markiert.toString(), QStringLiteral("1000,1200,4100,4910"));
}
