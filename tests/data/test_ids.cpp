/*
 * Checks how the data module composes record ids and finds the next free counter. An id is a
 * string of digits, the period id or the club number followed by a counter, and has to fit into a
 * signed 64-bit integer. A counter is the greatest stored value plus one and reserves nothing, so
 * a row must be stored before the next number is asked for. The fixture adds a later period of the
 * same club and a period of another club, which shows whether a number counts per period or per
 * club.
 */
#include "PeriodenFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using perioden_fixture::fehlerVon;

constexpr qint64 kAnderePeriode = Q_INT64_C(2501000004711);  // same club, next year
// Shares the leading 2401 with the open period, so the club part alone tells the two apart.
constexpr qint64 kFremdePeriode = Q_INT64_C(2401000000815);  // another club

// Accounts 1000 and 4000 exist in both periods of club 4711, so bookings in the later period have
// accounts to refer to.
class IdsTest : public PeriodenTest {
protected:
    void SetUp() override
    {
        PeriodenTest::SetUp();
        periodeAnlegen(kAnderePeriode, 4711, 202501, QStringLiteral("TSV"), QStringLiteral("2025-01-01"),
                       QStringLiteral("2025-12-31"));
        periodeAnlegen(kFremdePeriode, 815, 202401, QStringLiteral("SV"), QStringLiteral("2024-01-01"),
                       QStringLiteral("2024-12-31"));
        // The members keep the full account ids returned here, not the account numbers, because
        // bookings refer to accounts by id.
        kasse = kontoAnlegen(1000);
        erloes = kontoAnlegen(4000);
        kontoAnlegen(1000, QString(), 2, 1, kAnderePeriode);
        kontoAnlegen(4000, QString(), 2, 1, kAnderePeriode);
    }

    // Stores an asset that is neither deleted nor disposed of and returns its id for use in asset
    // bookings. The id comes from GetAnlagenID, so number 100000 in the later period becomes
    // 2501000004711100000, and a number of seven digits would be refused.
    qint64 anlageAnlegen(qint64 periode, qint64 nummer)
    {
        const qint64 id = Form_DataCon->GetAnlagenID(nummer, periode);
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, bezeichnung1, "
                                 "geloescht_satz, abgang_ja_nein) values (?, ?, ?, 'Anlage', 2, 2)"),
                  {periode, id, nummer});
        return id;
    }

    qint64 kasse = 0;
    qint64 erloes = 0;
};

} // namespace

TEST_F(IdsTest, IdsArePrefixAndPaddedNumber)
{
    struct Fall {
        const char* was;
        std::function<qint64()> aufruf;
        qint64 id;
    };
    // Widths differ by kind. Booking 1 is padded to 000001, cost centre 7 to 007 and user 3 to
    // 00000003, while accounts and generated bookings are appended as they are, so 12 adds just
    // two digits. A donor number is padded to six digits but may be longer: 1234567 follows 4711
    // in full. Cost centres keep three digits, which gives 1234 the id of 123.
    const Fall faelle[] = {
        {"erste Buchung", [] { return Form_DataCon->GetBuchungenID(1); }, Q_INT64_C(2401000004711000001)},
        {"Spende", [] { return Form_DataCon->GetSpendenID(42); }, Q_INT64_C(2401000004711000042)},
        {"sechsstelliger Zähler", [] { return Form_DataCon->GetBuchungenID(999999); },
         Q_INT64_C(2401000004711999999)},
        {"Anlage anderer Periode", [] { return Form_DataCon->GetAnlagenID(100000, kAnderePeriode); },
         Q_INT64_C(2501000004711100000)},
        {"Konto", [] { return Form_DataCon->GetKtoPlanID(1200); }, Q_INT64_C(24010000047111200)},
        {"Konto fünfstellig", [] { return Form_DataCon->GetKtoPlanID(42100); }, Q_INT64_C(240100000471142100)},
        {"Kostenstelle 7", [] { return Form_DataCon->GetKstID(7); }, Q_INT64_C(2401000004711007)},
        {"Kostenstelle 99", [] { return Form_DataCon->GetKstID(99); }, Q_INT64_C(2401000004711099)},
        {"Kostenstelle 1234 wie 123", [] { return Form_DataCon->GetKstID(1234); }, Q_INT64_C(2401000004711123)},
        {"Nutzer", [] { return Form_DataCon->GetNutzerID(4711, 3); }, Q_INT64_C(471100000003)},
        {"Spender", [] { return Form_DataCon->GetSpenderID(5); }, Q_INT64_C(4711000005)},
        {"Spender siebenstellig", [] { return Form_DataCon->GetSpenderID(1234567); }, Q_INT64_C(47111234567)},
        {"erzeugte Buchung", [] { return Form_DataCon->GetTMPBuchungenID(12); }, Q_INT64_C(240100000471112)},
        {"erste erzeugte Buchung", [] { return Form_DataCon->GetTMPBuchungenID(0); }, Q_INT64_C(24010000047110)},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.aufruf(), f.id) << f.was;
}

TEST_F(IdsTest, IdsBeyondNineteenDigitsOrTheIntegerRangeAreRefused)
{
    struct Fall {
        const char* was;
        qint64 periode;
        std::function<void()> aufruf;
    };
    // Followed by 000001 this makes 9901000004711000001, which has the permitted 19 digits but
    // exceeds the greatest qint64, 9223372036854775807.
    const qint64 spaet = Q_INT64_C(9901000004711);  // a period of 2099
    // Two limits are covered. A counter of seven digits after the 13 of the period makes 20
    // digits. The club number of eleven digits with eight for the user stays at 19 but is too
    // large as a number, like the two cases in the late period.
    const Fall faelle[] = {
        {"Buchungszähler siebenstellig", kPeriode, [] { Form_DataCon->GetBuchungenID(1234567); }},
        {"Spendenzähler siebenstellig", kPeriode, [] { Form_DataCon->GetSpendenID(1234567); }},
        {"Anlagennummer siebenstellig", kPeriode, [] { Form_DataCon->GetAnlagenID(1234567, kPeriode); }},
        {"erzeugte Buchung siebenstellig", kPeriode, [] { Form_DataCon->GetTMPBuchungenID(1234567); }},
        {"Nutzer mit elfstelliger Vereinsnummer", kPeriode,
         [] { Form_DataCon->GetNutzerID(Q_INT64_C(99999999999), 1); }},
        {"19 Stellen über dem Höchstwert", spaet, [] { Form_DataCon->GetBuchungenID(1); }},
        {"Splittnummer über dem Höchstwert", spaet, [] { Form_DataCon->GetSplittID(); }},
    };
    for (const Fall& f : faelle) {
        // Has to be set before the call, since most of these functions take the period from this
        // global and not from an argument.
        AktVereinsstammID = f.periode;
        const QString fehler = fehlerVon(f.aufruf);
        // Just the start and the assurance that nothing was saved are checked; the wording between
        // them may change.
        EXPECT_TRUE(fehler.startsWith(QStringLiteral("Die neue Datensatznummer"))) << f.was;
        EXPECT_TRUE(fehler.contains(QStringLiteral("Es wurde nichts gespeichert."))) << f.was;
    }
    // The greatest value is still accepted and one more is refused.
    EXPECT_EQ(TForm_DataCon::idFromDigits(QStringLiteral("9223372036854775807")),
              std::numeric_limits<qint64>::max());
    EXPECT_FALSE(fehlerVon([] { TForm_DataCon::idFromDigits(QStringLiteral("9223372036854775808")); }).isEmpty());
    // Its value is 1, but it has 20 digits: the length counts even with leading zeros.
    EXPECT_FALSE(fehlerVon([] { TForm_DataCon::idFromDigits(QStringLiteral("00000000000000000001")); }).isEmpty());
    EXPECT_FALSE(fehlerVon([] { TForm_DataCon::idFromDigits(QStringLiteral("2401-1")); }).isEmpty());
}

TEST_F(IdsTest, BookingCounterCountsDeletedRowsOfThePeriodOnly)
{
    // An empty period starts at 1, not at 0.
    EXPECT_EQ(Form_DataCon->GetZaehlerBuchung(), 1);
    buchen({.zaehler = 1, .finkto = kasse, .gegenkto = erloes, .betrag = 10});
    // The deleted booking holds the greatest counter and still counts, so the next one is 4. Using
    // 3 again would produce an id that already exists.
    buchen({.zaehler = 3, .finkto = kasse, .gegenkto = erloes, .betrag = 10, .geloescht = 1});
    buchen({.zaehler = 2, .finkto = kasse, .gegenkto = erloes, .betrag = 10});
    const qint64 fremdeKasse = kontoAnlegen(1000, QString(), 2, 1, kFremdePeriode);
    // The other club has a single account here, so it stands on both sides of the booking.
    buchen({.zaehler = 50, .finkto = fremdeKasse, .gegenkto = fremdeKasse, .periode = kFremdePeriode});
    EXPECT_EQ(Form_DataCon->GetZaehlerBuchung(), 4);
    EXPECT_EQ(Form_DataCon->GetZaehlerBuchung(), 4) << "nothing is reserved";
    EXPECT_EQ(Form_DataCon->GetBuchungenID(Form_DataCon->GetZaehlerBuchung()), Q_INT64_C(2401000004711000004));
}

TEST_F(IdsTest, EveryCounterIsTheGreatestStoredValuePlusOne)
{
    struct Fall {
        const char* was;
        std::function<qint64()> zaehler;
        QString daten;  // rows of this period (a deleted one), of another period or club
        qint64 erwartet;
    };
    // Asset bookings name an asset, so one is created in each period before the scripts run.
    const qint64 a1 = anlageAnlegen(kPeriode, 100000);
    const qint64 a2 = anlageAnlegen(kAnderePeriode, 100000);
    // In the donation case the deleted row has 7 and the live one 5, so 8 is expected; the 90
    // belongs to the other period. Donors and users are counted by club number and not by period.
    // Chained arg calls fill the lowest placeholder first, so %1 to %4 receive the values in call
    // order, although %3 appears before %2 in the text.
    const Fall faelle[] = {
        {"Spenden", [] { return Form_DataCon->GetZaehlerSpenden(); },
         QStringLiteral("insert into spenden (vereinsstamm_id, zahler_verein_per, id, geloescht_ja_nein) values "
                        "(%1, 7, 1, 1), (%1, 5, 2, 2), (%2, 90, 3, 2)")
             .arg(kPeriode)
             .arg(kAnderePeriode),
         8},
        {"manuelle Anlagenbuchungen", [] { return Form_DataCon->GetZaehlerAnlagenManuellBuchung(); },
         QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, "
                        "manuell_zaehler_verein_per, geloescht) values (%1, %3, 4, 1), (%1, %3, 2, 2), "
                        "(%2, %4, 30, 2)")
             .arg(kPeriode)
             .arg(kAnderePeriode)
             .arg(a1)
             .arg(a2),
         5},
        {"Umbuchungen", [] { return Form_DataCon->GetAnlagenUmbuchungsID(); },
         QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, umbuchungs_id, "
                        "geloescht) values (%1, %3, 6, 1), (%1, %3, 6, 10), (%2, %4, 30, 2)")
             .arg(kPeriode)
             .arg(kAnderePeriode)
             .arg(a1)
             .arg(a2),
         7},
        {"Bankzeilen", [] { return Form_DataCon->GetZaehlerBankdaten(); },
         QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id) values "
                        "(1, 12, %1), (2, 11, %1), (3, 99, %2)")
             .arg(kPeriode)
             .arg(kAnderePeriode),
         13},
        {"Spender des Vereins über alle Jahre", [] { return Form_DataCon->GetZaehlerSpender(); },
         QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer) values "
                        "(4711000009, 9, 4711), (815000040, 40, 815)"),
         10},
        {"Nutzer", [] { return Form_DataCon->GetZaehlerNutzer(QStringLiteral("4711")); },
         QStringLiteral("insert into nutzer (id, zaehler, vereinsnummer, nutzer) values "
                        "(471100000002, 2, 4711, 'Kassenwart'), (81500000005, 5, 815, 'Admin')"),
         3},
    };
    for (const Fall& f : faelle) {
        // Runs before the rows of this case exist, but after those of earlier cases. The transfer
        // counter thus still gives 1 although manual asset bookings are already in the same table.
        EXPECT_EQ(f.zaehler(), 1) << f.was << " ohne Zeilen";
        db().execScript(f.daten);
        EXPECT_EQ(f.zaehler(), f.erwartet) << f.was;
    }
    // A club without users starts at 1, whatever other clubs have stored.
    EXPECT_EQ(Form_DataCon->GetZaehlerNutzer(QStringLiteral("1234")), 1);
}

TEST_F(IdsTest, NewAssetNumbersStartAt100000AndFollowTheWholeClub)
{
    EXPECT_EQ(Form_DataCon->GetNeueAnlagennummer(), 100000);
    // Numbers below 100000 do not move the start value, so the next result is unchanged.
    anlageAnlegen(kPeriode, 4711);
    EXPECT_EQ(Form_DataCon->GetNeueAnlagennummer(), 100000);
    anlageAnlegen(kAnderePeriode, 100005);  // a later year of the same club
    anlageAnlegen(kFremdePeriode, 200000);  // another club
    // 100005 from the later year is followed by 100006, although the current period has no such
    // number; the 200000 of the other club is ignored.
    EXPECT_EQ(Form_DataCon->GetNeueAnlagennummer(), 100006);
}

TEST_F(IdsTest, SplitIdsStartAtThePeriodIdTimesAMillion)
{
    // The references 0 and 1 lie below the range of the period, so the first id is still
    // 2401000004711 times 1000000.
    buchen({.zaehler = 1, .finkto = kasse, .gegenkto = erloes, .splitt = 0});
    buchen({.zaehler = 2, .finkto = kasse, .gegenkto = erloes, .splitt = 1});
    EXPECT_EQ(Form_DataCon->GetSplittID(), Q_INT64_C(2401000004711000000));

    // A deleted booking keeps its split id taken, so 3 leads to 4. The 9 in the later period has
    // no effect.
    buchen({.zaehler = 3, .finkto = kasse, .gegenkto = erloes, .geloescht = 1,
            .splitt = Q_INT64_C(2401000004711000003)});
    buchen({.zaehler = 1, .finkto = Q_INT64_C(25010000047111000), .gegenkto = Q_INT64_C(25010000047114000),
            .splitt = Q_INT64_C(2501000004711000009), .periode = kAnderePeriode});
    EXPECT_EQ(Form_DataCon->GetSplittID(), Q_INT64_C(2401000004711000004));
}

TEST_F(IdsTest, ASplitGroupLeftWithOneBookingLosesItsReference)
{
    // The first group has one booking, the second has two, one of them deleted.
    const qint64 allein = Q_INT64_C(2401000004711000001), paar = Q_INT64_C(2401000004711000002);
    buchen({.zaehler = 1, .finkto = kasse, .gegenkto = erloes, .splitt = allein});
    buchen({.zaehler = 2, .finkto = kasse, .gegenkto = erloes, .splitt = paar});
    buchen({.zaehler = 3, .finkto = kasse, .gegenkto = erloes, .geloescht = 1, .splitt = paar});
    buchen({.zaehler = 4, .finkto = kasse, .gegenkto = erloes});
    buchen({.zaehler = 1, .finkto = Q_INT64_C(25010000047111000), .gegenkto = Q_INT64_C(25010000047114000),
            .splitt = Q_INT64_C(2501000004711000001), .periode = kAnderePeriode});

    Form_DataCon->SplittInfobereinigen();

    // Reads the reference by period and counter and returns the raw value, so that null can be
    // told from 0.
    auto splitt = [&](qint64 periode, int zaehler) {
        return wert(QStringLiteral("select splitt_referenz from buchungen where vereinsstamm_id = ? and "
                                   "zaehler_verein_per = ?"),
                    {periode, zaehler});
    };
    EXPECT_TRUE(splitt(kPeriode, 1).isNull());
    EXPECT_EQ(splitt(kPeriode, 2).toLongLong(), paar) << "a deleted member still counts";
    EXPECT_EQ(splitt(kPeriode, 3).toLongLong(), paar);
    EXPECT_EQ(splitt(kAnderePeriode, 1).toLongLong(), Q_INT64_C(2501000004711000001)) << "other period untouched";
}

TEST_F(IdsTest, ClubCountersNeedAnOpenPeriod)
{
    // With no period open there is no club number to derive, so the club-wide functions must fail
    // instead of counting over a wrong club.
    AktVereinsstammID = 0;
    // Each lambda has its own type, so the element type has to be spelled out.
    for (const auto& aufruf : std::initializer_list<std::function<void()>>{
             [] { Form_DataCon->GetSpenderID(1); }, [] { Form_DataCon->GetZaehlerSpender(); },
             [] { Form_DataCon->GetNeueAnlagennummer(); }})
        EXPECT_EQ(fehlerVon(aufruf), QStringLiteral("Vereinsnummer nicht gefunden"));
    // Needs no club number: it finds no rows for period 0 and starts at 1.
    EXPECT_EQ(Form_DataCon->GetZaehlerBuchung(), 1);
}
