// The statistics rebuild: rows per booking kind, the VAT fields of the
// bookings, the enrichment, the periods it visits and what a failure leaves.

#include "AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/AppError.h"

namespace {

// Checks the statistics rebuild by what it leaves in two tables: the derived VAT and balance
// fields of buchungen, and the rows of buchungen_statistik. A test sets up a period with
// periodeMitPlan, writes bookings with schreiben, runs the rebuild or one of its steps through
// rechnen(), and reads the result back with buchung() and statistik(). Which periods are processed
// depends on the global current period, AktVereinsstammID, so the tests that create several
// periods choose it with VariablenSetzen and check afterwards that it is unchanged. Several
// bookings carry deliberately wrong values beforehand, to tell a recomputed field from one left
// alone.
class StatistikTest : public AuswertungTest {
protected:
    // Hands out the global form object, so a counter set through one call is still there for the
    // next.
    TForm_Buch_Berechnung& rechnen() { return *Form_Buch_Berechnung; }
    // The column name is put into the SQL text because a placeholder can stand for a value but not
    // for a column; the id is bound.
    QVariant buchung(qint64 id, const char* spalte)
    {
        return wert(QStringLiteral("select %1 from buchungen where id = ?").arg(QLatin1String(spalte)), {id});
    }
    // Looks the short number up in the key table, so the expectations name the key by its id and
    // do not repeat the number stored for it.
    qint64 euerKurznr(qint64 id)
    {
        return wert(QStringLiteral("select kurznr from euerschluessel where id = ?"), {id}).toLongLong();
    }
};

// Eight bookings, differing in kind, key or deletion mark, go through one rebuild. The running
// balance checked at the end depends on all their amounts, so a changed or added booking changes
// those sums too.
TEST_F(StatistikTest, EveryKindOfBookingGetsItsRowInChartMode4)
{
    periodeMitPlan();
    // 119 gross with 19 tax leaves a base of 100. The whole amount lies in the fourth area, W, and
    // the fourth tick makes that area VAT-liable.
    const qint64 erloes = schreiben({.zaehler = 1, .betrag = 119, .gegen = 500, .schluessel = 53, .mwst = 19,
                                     .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    const qint64 kosten = schreiben({.zaehler = 2, .betrag = -119, .gegen = 600, .schluessel = 58, .mwst = -19,
                                     .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    // The same booking as the first but marked deleted: it still gets its VAT fields and a
    // statistics row, yet stays out of the running balance.
    const qint64 geloescht = schreiben({.zaehler = 3, .betrag = 119, .gegen = 500, .schluessel = 53, .mwst = 19,
                                        .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}, .geloescht = 1});
    const qint64 umbuchung =
        schreiben({.zaehler = 4, .art = QStringLiteral("Finanzkontenumbuchung"), .betrag = 250, .gegen = 110});
    // The tax amounts 5 and -8 are entered directly and no area is ticked as liable, so the 5 must
    // turn up among the non-liable columns.
    const qint64 direkt = schreiben({.zaehler = 5, .betrag = -50, .gegen = 600, .schluessel = 880,
                                     .prozent = {0, 0, 0, 100}, .ustSteuKz = 8102100, .ustSteuWert = 5,
                                     .vstKz = 6602100, .vstWert = -8});
    const qint64 ohne = schreiben({.zaehler = 6, .betrag = 30, .gegen = 200});
    // A kind the rebuild has no amount columns for: its row carries the accounts, while total and
    // transfer amount stay empty.
    const qint64 fremd = schreiben({.zaehler = 7, .art = QStringLiteral("Vormerkung"), .betrag = 12, .gegen = 200});
    const qint64 eroeffnung =
        schreiben({.zaehler = 8, .art = QStringLiteral("Finanzkonteneröffnung"), .betrag = 1000, .gegen = 991});
    // Wrong values on purpose: finding 100 and 1 after the rebuild shows that both fields were
    // computed again and not merely kept.
    db().exec(QStringLiteral("update buchungen set ust_bemess_wert = 999, multiplikator_ust = 7 where id = ?"),
              {erloes});

    rechnen().buchungen_statistik_aufbereiten();

    // the VAT fields of the bookings come from their keys again
    EXPECT_EQ(buchung(erloes, "ust_bemess_wert").toDouble(), 100);
    EXPECT_EQ(buchung(erloes, "ust_steuer_wert").toDouble(), 19);
    EXPECT_EQ(buchung(erloes, "vst_steuer_wert").toDouble(), 0);
    EXPECT_EQ(buchung(erloes, "multiplikator_ust").toInt(), 1);
    EXPECT_EQ(buchung(erloes, "ust_steuer_mwstkennzahlen_id").toLongLong(), 8102100);
    EXPECT_EQ(buchung(kosten, "vst_steuer_wert").toDouble(), -19);
    EXPECT_EQ(buchung(geloescht, "ust_bemess_wert").toDouble(), 100) << "deleted rows are completed too";
    EXPECT_EQ(buchung(direkt, "ust_steuer_wert").toDouble(), 5) << "key 880 keeps what the user entered";
    EXPECT_EQ(buchung(direkt, "vst_steuer_mwstlennzahlen_id").toLongLong(), 6602100);
    EXPECT_EQ(buchung(direkt, "brutto_netto").toInt(), 2);

    // The gross 119 splits into 100 net and 19 output VAT, and the income statement takes over the
    // same three figures. Its input tax is empty, not 0, because this key carries output tax
    // alone.
    QVariantMap s = statistik(erloes);
    EXPECT_EQ(s[QStringLiteral("buch_betr_ein_w")].toDouble(), 119);
    EXPECT_EQ(s[QStringLiteral("netto_ein_w")].toDouble(), 100);
    EXPECT_EQ(s[QStringLiteral("ust_steuer_wert_ber_w")].toDouble(), 19);
    EXPECT_EQ(s[QStringLiteral("euer_wert_brutto")].toDouble(), 119);
    EXPECT_EQ(s[QStringLiteral("euer_wert_netto")].toDouble(), 100);
    EXPECT_EQ(s[QStringLiteral("euer_ust")].toDouble(), 19);
    EXPECT_TRUE(s[QStringLiteral("euer_vst")].isNull());
    EXPECT_EQ(s[QStringLiteral("finkto_ktonummer")].toInt(), 100);
    EXPECT_EQ(s[QStringLiteral("gegenkto_ktonummer")].toInt(), 500);
    EXPECT_EQ(s[QStringLiteral("ust_schluessel_num")].toInt(), 53);
    EXPECT_EQ(s[QStringLiteral("ust_bem_kz_num")].toInt(), 81);
    EXPECT_EQ(s[QStringLiteral("ust_bem_vst_steu_num")].toString(), QStringLiteral("810"));
    // the split turnover key moves to the VAT-liable turnover: it carries W output VAT
    EXPECT_EQ(s[QStringLiteral("euerschluessel_ein_num")].toInt(), 99);
    EXPECT_EQ(s[QStringLiteral("euerschluessel_num")].toInt(), 112);
    EXPECT_EQ(statistik(geloescht)[QStringLiteral("netto_ein_w")].toDouble(), 100);

    s = statistik(kosten);
    EXPECT_EQ(s[QStringLiteral("buch_betr_aus_w")].toDouble(), -119);
    EXPECT_EQ(s[QStringLiteral("euer_vst")].toDouble(), -19);
    EXPECT_TRUE(s[QStringLiteral("euer_ust")].isNull());
    EXPECT_EQ(s[QStringLiteral("euerschluessel_num")].toLongLong(), euerKurznr(2510010));

    // A transfer between financial accounts is neither income nor expense, so its 250 appears in
    // the transfer column and the totals stay empty.
    s = statistik(umbuchung);
    EXPECT_EQ(s[QStringLiteral("betrag_umbuchung")].toDouble(), 250);
    EXPECT_TRUE(s[QStringLiteral("buch_betr_ges")].isNull());
    EXPECT_TRUE(s[QStringLiteral("netto_ges")].isNull());
    EXPECT_EQ(s[QStringLiteral("gegenkto_ktonummer")].toInt(), 110);

    // key 880 whose W area is not VAT-liable: nothing for the income statement
    s = statistik(direkt);
    EXPECT_EQ(s[QStringLiteral("ust_steuer_wert_nber_w")].toDouble(), 5);
    EXPECT_EQ(s[QStringLiteral("ust_steuer_wert_ber_w")], QVariant(0.0));
    EXPECT_EQ(s[QStringLiteral("vst_steuer_wert_ber_w")], QVariant(0.0));
    EXPECT_EQ(s[QStringLiteral("euer_ust")].toDouble(), 0);
    EXPECT_EQ(s[QStringLiteral("euer_vst")].toDouble(), 0);
    EXPECT_EQ(s[QStringLiteral("euer_wert_brutto")].toDouble(), 0);
    EXPECT_EQ(s[QStringLiteral("euer_wert_netto")].toDouble(), 0);
    EXPECT_EQ(s[QStringLiteral("euerschluessel_num")].toLongLong(), euerKurznr(2510010));

    // A booking without a key still gets a VAT label, that of id 0, but no key for the income
    // statement. With no shares given, its 30 lands in the first area, I.
    s = statistik(ohne);
    EXPECT_EQ(s[QStringLiteral("ust_bem_kz_id")].toInt(), 0);
    EXPECT_EQ(s[QStringLiteral("ust_bem_kz_num")].toInt(), 0);
    EXPECT_EQ(s[QStringLiteral("ust_bem_kz_bezeichnung")].toString(), QStringLiteral("Nicht steuerpflichtig"));
    EXPECT_EQ(s[QStringLiteral("buch_betr_ein_i")].toDouble(), 30);
    EXPECT_TRUE(s[QStringLiteral("euerschluessel_id")].isNull());

    s = statistik(fremd);
    EXPECT_TRUE(s[QStringLiteral("buch_betr_ges")].isNull());
    EXPECT_TRUE(s[QStringLiteral("betrag_umbuchung")].isNull());
    EXPECT_EQ(s[QStringLiteral("finkto_ktonummer")].toInt(), 100);

    EXPECT_EQ(statistik(eroeffnung)[QStringLiteral("betrag_eroeffnung")].toDouble(), 1000);
    // One row per booking, with the deleted one and the unknown kind included.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen_statistik")).toInt(), 8);
    // running balance of the financial account over its live lines of the
    // balance kinds, in date, document and id order
    EXPECT_EQ(buchung(ohne, "betrag_gesamt_linie").toDouble(), 119 - 119 + 250 - 50 + 30);
    EXPECT_EQ(buchung(eroeffnung, "betrag_gesamt_linie").toDouble(), 1230);
}

// In this mode the first share is a code that picks the area, not a percentage: 9 leads to the
// columns ending in s. No area is ticked as liable, yet the 19 of tax arrives in the liable column
// and the non-liable one is 0.
TEST_F(StatistikTest, ChartMode5FillsTheAreaOfTheCodeWithEveryShareLiable)
{
    Plan p;
    p.vereinsart = 40;
    periodeMitPlan(p);
    // Stops here if the period does not have five areas, since the columns checked below depend on
    // that.
    ASSERT_EQ(AnzahlVerBereiche, 5);
    const qint64 id = schreiben({.zaehler = 1, .betrag = 119, .fin = 16000, .gegen = 40000, .schluessel = 3,
                                 .mwst = 19, .prozent = {9, 0, 0, 0}});
    rechnen().buchungen_statistik_aufbereiten();
    const QVariantMap s = statistik(id);
    EXPECT_EQ(s[QStringLiteral("buch_betr_s")].toDouble(), 119);
    EXPECT_EQ(s[QStringLiteral("buch_betr_ein_s")].toDouble(), 119);
    EXPECT_EQ(s[QStringLiteral("buch_betr_i")].toDouble(), 0);
    EXPECT_EQ(s[QStringLiteral("ust_steuer_wert_ber_s")].toDouble(), 19);
    EXPECT_EQ(s[QStringLiteral("ust_steuer_wert_nber_s")].toDouble(), 0);
    EXPECT_EQ(s[QStringLiteral("netto_s")].toDouble(), 100);
    EXPECT_EQ(s[QStringLiteral("ust_bemess_wert_ber_gesamt")].toDouble(), 100);
}

TEST_F(StatistikTest, TheVatFieldsFollowTheKey)
{
    periodeMitPlan();
    // The income case takes the tax out of the gross amount, 119 - 19 = 100. The acquisition is
    // net, so its base is the full -100 and the -19 counts both as output and as input tax, with
    // multiplier -1. The expense key yields input tax and a base of 0.
    const struct {
        const char* fall;
        int schluessel;
        double betrag, mwst;
        double bemess, steuer, vorsteuer;
        int multiplikator, bereich100;
    } faelle[] = {
        {"income gross with base and output VAT", 53, 119, 19, 100, 19, 0, 1, 2},
        {"expense key with input tax only", 58, -119, -19, 0, 0, -19, 1, 2},
        {"intra-community acquisition, net", 113, -100, -19, -100, -19, -19, -1, 3},
        {"not taxable", 0, 50, 0, 0, 0, 0, 1, 1},
    };
    // The completion on its own and the one the rebuild runs with the
    // running balances give the same fields.
    const std::pair<const char*, void (TForm_Buch_Berechnung::*)()> wege[] = {
        {"alone", &TForm_Buch_Berechnung::BuchungenVervollstaendigen},
        {"with the balances", &TForm_Buch_Berechnung::BuchungenUndSaldenVervollstaendigen}};
    // Runs on through both rounds: the bookings of the first stay in the table, so starting again
    // at 1 would repeat their counters.
    int n = 0;
    // The second element is a pointer to a member function, so both ways into the completion face
    // exactly the same expectations.
    for (const auto& [weg, vervollstaendigen] : wege) {
        SCOPED_TRACE(weg);
        for (const auto& f : faelle) {
            // The three 77s match no expected result, so a field the completion skips shows up,
            // also where 0 is expected.
            const qint64 id = schreiben({.zaehler = ++n, .betrag = f.betrag, .gegen = 600, .schluessel = f.schluessel,
                                         .mwst = f.mwst, .ustBemWert = 77, .ustSteuWert = 77, .vstWert = 77});
            (rechnen().*vervollstaendigen)();
            SCOPED_TRACE(f.fall);
            EXPECT_EQ(buchung(id, "ust_bemess_wert").toDouble(), f.bemess);
            EXPECT_EQ(buchung(id, "ust_steuer_wert").toDouble(), f.steuer);
            EXPECT_EQ(buchung(id, "vst_steuer_wert").toDouble(), f.vorsteuer);
            EXPECT_EQ(buchung(id, "multiplikator_ust").toInt(), f.multiplikator);
            EXPECT_EQ(buchung(id, "ust_0_bereich_100").toInt(), f.bereich100);
        }
        // without a key, or with one that does not exist: values stay, attributes go
        const qint64 ohne = schreiben({.zaehler = ++n, .betrag = 5, .ustBemWert = 3});
        const qint64 falsch = schreiben({.zaehler = ++n, .betrag = 5, .ustBemWert = 3});
        // Key 42 does not exist. The multiplier is set to 1 first, so finding it empty later
        // proves that it was cleared and not just left unfilled.
        db().exec(QStringLiteral("update buchungen set mwstschluessel_id = 42, multiplikator_ust = 1 where id = ?"),
                  {falsch});
        (rechnen().*vervollstaendigen)();
        for (const qint64 id : {ohne, falsch}) {
            EXPECT_EQ(buchung(id, "ust_bemess_wert").toDouble(), 3);
            EXPECT_TRUE(buchung(id, "multiplikator_ust").isNull());
            EXPECT_TRUE(buchung(id, "mwst_einnahme_ausgabe").isNull());
        }
    }
}

// Bookings sharing a split number form one group, and each part carries the total of the group as
// text: -10 - 20 - 30 gives -60,00, and 1000 + 234.5 gives +1.234,50 with sign and thousands
// point.
TEST_F(StatistikTest, SplitBookingsAreMarkedWithTheTotalOfTheirLiveParts)
{
    periodeMitPlan();
    QList<qint64> teile;
    int n = 0;
    for (double betrag : {-10.0, -20.0, -30.0})
        teile << schreiben({.zaehler = ++n, .betrag = betrag, .gegen = 600, .splitt = 77});
    // The deleted part does not count towards the total, which would otherwise be -159,00, but it
    // is marked with the total of the live parts like the others.
    teile << schreiben({.zaehler = ++n, .betrag = -99, .gegen = 600, .geloescht = 1, .splitt = 77});
    const qint64 gross = schreiben({.zaehler = ++n, .betrag = 1000, .gegen = 200, .splitt = 78});
    schreiben({.zaehler = ++n, .betrag = 234.5, .gegen = 200, .splitt = 78});
    const qint64 einzeln = schreiben({.zaehler = ++n, .betrag = 5, .gegen = 200});
    rechnen().buchungen_statistik_aufbereiten();
    for (qint64 id : teile) {
        EXPECT_EQ(statistik(id)[QStringLiteral("splitt_text")].toString(), QStringLiteral("Gesamt: -60,00"));
        EXPECT_EQ(statistik(id)[QStringLiteral("splitt_kennzeichen")].toString(), QStringLiteral("S"));
    }
    EXPECT_EQ(statistik(gross)[QStringLiteral("splitt_text")].toString(), QStringLiteral("Gesamt: +1.234,50"));
    EXPECT_TRUE(statistik(einzeln)[QStringLiteral("splitt_text")].isNull());
}

// Depreciation bookings arrive with amounts in their share fields. Writing the statistics rows
// turns these into percentages of the booking: -300 and -700 of -1000 become 30 and 70.
TEST_F(StatistikTest, DepreciationRowsGetPercentagesAndTheShareOutsideWIsBookedBack)
{
    periodeMitPlan();
    const qint64 afa = schreiben({.zaehler = 1, .art = QStringLiteral("Abschreibungen"), .betrag = -1000, .fin = 199,
                                  .gegen = 723, .prozent = {-300, 0, 0, -700}});
    // With an amount of 0 there is nothing to divide by; the shares have to add up to 0 all the
    // same.
    const qint64 null = schreiben({.zaehler = 2, .art = QStringLiteral("Abschreibungen"), .betrag = 0, .fin = 199,
                                   .gegen = 723, .prozent = {0, 0, 0, 0}});
    // The steps are called one by one because the full rebuild removes generated bookings, these
    // two among them, as the end of the test shows.
    rechnen().StatistikZeilenSchreiben();
    EXPECT_EQ(buchung(afa, "prozent_i").toDouble(), 30);
    EXPECT_EQ(buchung(afa, "prozent_w").toDouble(), 70);
    EXPECT_EQ(buchung(null, "prozent_i").toDouble() + buchung(null, "prozent_w").toDouble(), 0);
    EXPECT_EQ(statistik(afa)[QStringLiteral("buch_betr_w")].toDouble(), -700);

    // Counters 1 and 2 are taken by the bookings above. The new booking gets the id belonging to
    // 3, and the counter then stands at 4 for the next one.
    rechnen().GenerierteBuchungenZaehler = 3;
    rechnen().AfaNichtAbzugsfaehigBuchen(AktVereinsstammID);
    const qint64 neu = Form_DataCon->GetTMPBuchungenID(3);
    EXPECT_EQ(rechnen().GenerierteBuchungenZaehler, 4);
    EXPECT_EQ(buchung(neu, "art").toString(), QStringLiteral("AnlagenEÜRNichtAbzugsfAfa"));
    // The 300 outside W with its sign turned: it takes back the part of the depreciation that W
    // may not deduct.
    EXPECT_EQ(buchung(neu, "betrag_eingabe").toDouble(), 300);
    EXPECT_EQ(buchung(neu, "datum").toString(), QStringLiteral("2024-12-31"));
    EXPECT_EQ(buchung(neu, "belegnummer").toInt(), 999099);
    EXPECT_EQ(buchung(neu, "finkto_ktoplan_id").toLongLong(), konto(997));
    EXPECT_EQ(buchung(neu, "gegenkto_ktoplan_id").toLongLong(), konto(996));
    EXPECT_EQ(buchung(neu, "prozent_w").toDouble(), 100);
    EXPECT_EQ(buchung(neu, "bemerkung").toString(), QStringLiteral("Nicht abzugsfähige AfA EÜR"));
    // An exact time can be expected only because the clock stands still in these tests.
    EXPECT_EQ(buchung(neu, "erstell_zeit").toString(), QStringLiteral("2024-06-15 09:05:00"));
    const QVariantMap s = statistik(neu);
    for (const char* spalte : {"buch_betr_w", "buch_betr_ges", "buch_betr_aus_w", "netto_aus_ges"})
        EXPECT_EQ(s[QLatin1String(spalte)].toDouble(), 300) << spalte;
    EXPECT_TRUE(s[QStringLiteral("buch_betr_i")].isNull());

    // a rebuild removes every generated kind and writes what the assets call for
    rechnen().buchungen_statistik_aufbereiten();
    // No assets were set up, so nothing is generated anew and the table ends up empty.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen")).toInt(), 0);
}

TEST_F(StatistikTest, TheNonDeductibleBookingFollowsTheDepreciationOutsideW)
{
    // An expected 0.0 and an expected QVariant() differ: the first asks for a booking with amount
    // zero, the second for no booking at all. In the second case the three shares outside W add up
    // to 300.
    const struct {
        int vereinsart;
        std::array<double, 4> anteile;
        QVariant erwartet;
    } faelle[] = {
        {10, {0, 0, 0, -400}, 0.0},          // only W: booked with 0.00
        {10, {-100, -100, -100, -100}, 300.0},
        {30, {0, 0, 0, 0}, QVariant()},      // chart mode 0: none
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.vereinsart);
        // The rounds share one period and reuse counter 1, and the query at the end looks for the
        // kind alone, so leftovers of the previous round have to go first.
        db().exec(QStringLiteral("delete from buchungen"));
        db().exec(QStringLiteral("delete from buchungen_statistik"));
        Plan p;
        p.vereinsart = f.vereinsart;
        // The first round creates the period; later ones change chart type and number of areas in
        // the existing row.
        if (AktVereinsstammID == 0)
            periodeMitPlan(p);
        else
            db().exec(QStringLiteral("update vereinsstamm set vereinsart_id = ?, anzahl_ver_bereiche = ? where id = ?"),
                      {f.vereinsart, f.vereinsart == 30 ? 0 : 4, AktVereinsstammID});
        // The update changes the table but not the globals, so they are loaded again before the
        // steps that work from them.
        Form_DataCon->VariablenSetzen(AktVereinsstammID, false);
        schreiben({.zaehler = 1, .art = QStringLiteral("Abschreibungen"), .betrag = -400, .fin = 199, .gegen = 723,
                   .prozent = f.anteile});
        rechnen().StatistikZeilenSchreiben();
        rechnen().AfaNichtAbzugsfaehigBuchen(AktVereinsstammID);
        EXPECT_EQ(wert(QStringLiteral("select betrag_eingabe from buchungen where art = 'AnlagenEÜRNichtAbzugsfAfa'")),
                  f.erwartet);
    }
    // a period without depreciation rows gets none
    db().exec(QStringLiteral("delete from buchungen"));
    // Leaves chart mode 0 of the last round, so that the missing depreciation rows, and not the
    // mode, are the reason why nothing is booked.
    db().exec(QStringLiteral("update vereinsstamm set anzahl_ver_bereiche = 4"));
    Form_DataCon->VariablenSetzen(AktVereinsstammID, false);
    rechnen().AfaNichtAbzugsfaehigBuchen(AktVereinsstammID);
    EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen")).toInt(), 0);
}

// A calendar year is processed with the year before it, and a later year is left out. A year from
// July 2022 to June 2023 shares 2022 with the period before and 2023 with the one after, and all
// three are processed, the current one first.
TEST_F(StatistikTest, ThePeriodsFollowTheShapeOfTheBookingYear)
{
    const struct {
        const char* fall;
        QList<QDate> beginne; // the periods of the club; the last one made current is `aktuell`
        int aktuell;
        QList<int> erwartet; // indexes into beginne, in the order processed
    } faelle[] = {
        {"calendar years", {QDate(2022, 1, 1), QDate(2023, 1, 1), QDate(2024, 1, 1)}, 1, {1, 0}},
        {"the first period", {QDate(2022, 1, 1), QDate(2023, 1, 1)}, 0, {0}},
        {"July to June", {QDate(2021, 7, 1), QDate(2022, 7, 1), QDate(2023, 7, 1)}, 1, {1, 0, 2}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        neuStarten();
        QList<qint64> ids;
        QList<qint64> buchungen;
        for (const QDate& beginn : f.beginne) {
            Plan p;
            p.begin = beginn;
            // One day short of a year later, so the periods adjoin without gap or overlap: 1 July
            // 2021 ends on 30 June 2022.
            p.ende = beginn.addYears(1).addDays(-1);
            // Creating a period makes it current, so the booking after it falls into it, and ids
            // and buchungen stay parallel by index.
            ids << periodeMitPlan(p);
            buchungen << schreiben({.zaehler = 1, .datum = beginn.toString(Qt::ISODate), .betrag = 10});
        }
        db().exec(QStringLiteral("insert into buchungen_statistik (buchungen_id) values (1)")); // another club's
        Form_DataCon->VariablenSetzen(ids[f.aktuell], false);

        QList<qint64> erwartet;
        for (int i : f.erwartet)
            erwartet << ids[i];
        // The order matters here: current period first, then the neighbours. The check on the
        // written rows below ignores it.
        EXPECT_EQ(rechnen().StatistikPerioden(), erwartet);
        rechnen().buchungen_statistik_aufbereiten();
        QStringList mit;
        for (int i = 0; i < ids.size(); ++i)
            if (!statistik(buchungen[i]).isEmpty())
                mit << QString::number(i);
        QStringList soll;
        for (int i : f.erwartet)
            soll << QString::number(i);
        // The rows found are gathered in ascending order, the expected indexes in processing
        // order, so these are sorted. As single digits they sort alike as text and as numbers.
        std::sort(soll.begin(), soll.end());
        EXPECT_EQ(mit, soll);
        // The stray row inserted above has to be gone as well: the rebuild empties the whole table
        // and not just the rows of the periods it visits.
        EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen_statistik")).toInt(), f.erwartet.size());
        // The rebuild works its way through other periods, so the one chosen before must be
        // current again, together with its start date.
        EXPECT_EQ(AktVereinsstammID, ids[f.aktuell]);
        EXPECT_EQ(BeginnWJ, f.beginne[f.aktuell]);
    }
}

// The current year is processed before the previous one, so a failure in 2023 comes after 2024 has
// been completed. Each period stands for itself: the failed one is undone, the finished one is
// kept.
TEST_F(StatistikTest, AFailedPeriodPassIsRolledBackAndThePeriodIsCurrentAgain)
{
    Plan vorjahr;
    vorjahr.begin = QDate(2023, 1, 1);
    vorjahr.ende = QDate(2023, 12, 31);
    const qint64 alt = periodeMitPlan(vorjahr);
    const qint64 altBuchung = schreiben({.zaehler = 1, .betrag = 119, .gegen = 500, .schluessel = 53, .mwst = 19});
    db().exec(QStringLiteral("update buchungen set ust_bemess_wert = 999 where id = ?"), {altBuchung});
    const qint64 aktuell = periodeMitPlan();
    const qint64 neuBuchung = schreiben({.zaehler = 1, .betrag = 119, .gegen = 500, .schluessel = 53, .mwst = 19});
    // Lets the insert fail for the booking of 2023 alone. The id is written into the text because
    // SQLite allows no bound parameters inside a trigger.
    db().exec(QStringLiteral("create trigger stoerung before insert on buchungen_statistik "
                             "when new.buchungen_id = %1 begin select raise(abort, 'gestört'); end")
                  .arg(altBuchung));

    EXPECT_THROW(rechnen().buchungen_statistik_aufbereiten(), SqlError);
    EXPECT_EQ(AktVereinsstammID, aktuell);
    EXPECT_EQ(BeginnWJ, QDate(2024, 1, 1));
    // The 999 set before is still there, so nothing the failed pass changed in the bookings
    // remains.
    EXPECT_EQ(buchung(altBuchung, "ust_bemess_wert").toDouble(), 999) << "the failed pass of " << alt;
    EXPECT_TRUE(statistik(altBuchung).isEmpty());
    EXPECT_EQ(buchung(neuBuchung, "ust_bemess_wert").toDouble(), 100) << "the pass before it stays";
    // A transaction left open here would enclose whatever the connection does next.
    EXPECT_EQ(db().transactionDepth(), 0);

    // With the obstacle gone, the same call completes the year that failed, without any repair in
    // between.
    db().exec(QStringLiteral("drop trigger stoerung"));
    rechnen().buchungen_statistik_aufbereiten();
    EXPECT_EQ(buchung(altBuchung, "ust_bemess_wert").toDouble(), 100);
}

// A rebuild must not build on its own earlier results. The bookings mix liable and non-liable
// areas, split parts and shares that do not come out in whole cents: 33.33 % of -33.33 is about
// -11.109, so repeated rounding would show.
TEST_F(StatistikTest, TwoRebuildsInARowGiveTheSameRows)
{
    periodeMitPlan();
    int n = 0;
    schreiben({.zaehler = ++n, .betrag = 119, .gegen = 500, .schluessel = 53, .mwst = 19, .prozent = {25, 25, 25, 25},
               .haken = {1, 0, 1, 0}});
    schreiben({.zaehler = ++n, .betrag = -33.33, .gegen = 600, .schluessel = 58, .mwst = -5.32,
               .prozent = {33.33, 33.33, 0, 33.34}, .haken = {0, 0, 0, 1}});
    schreiben({.zaehler = ++n, .betrag = -10, .gegen = 600, .splitt = 9});
    schreiben({.zaehler = ++n, .betrag = -20, .gegen = 600, .splitt = 9});
    rechnen().buchungen_statistik_aufbereiten();
    // The bookings are compared too, since the rebuild writes VAT fields, balances and split data
    // beyond the statistics table alone.
    const QStringList tabellen{QStringLiteral("buchungen"), QStringLiteral("buchungen_statistik")};
    const auto erst = abbild(tabellen);
    rechnen().buchungen_statistik_aufbereiten();
    EXPECT_EQ(abbild(tabellen), erst);
}

} // namespace

namespace {

// The statistics are emptied without zeroing their pages; the connection's
// own secure-delete setting is back afterwards, also when emptying fails.
TEST_F(StatistikTest, EmptyingTheStatisticsLeavesTheSecureDeleteSettingAsItWas)
{
    periodeMitPlan();
    // Inside this test the name hides the fixture's buchung() method.
    const qint64 buchung = schreiben({.zaehler = 1, .betrag = 119, .gegen = 500, .schluessel = 53, .mwst = 19});
    for (const char* vorher : {"0", "1", "fast"}) {
        SCOPED_TRACE(vorher);
        db().exec(QStringLiteral("pragma secure_delete = ") + QLatin1String(vorher));
        // The setting is read back instead of compared with the text, because SQLite reports fast
        // as 2.
        const QVariant gelesen = wert(QStringLiteral("pragma secure_delete"));
        rechnen().buchungen_statistik_aufbereiten();
        EXPECT_FALSE(statistik(buchung).isEmpty());
        EXPECT_EQ(wert(QStringLiteral("pragma secure_delete")), gelesen);
    }
    // The trigger fires per deleted row, so it needs the row the last round of the loop left
    // behind; with an empty table the rebuild would not fail.
    db().exec(QStringLiteral("create trigger stoerung before delete on buchungen_statistik "
                             "begin select raise(abort, 'gestört'); end"));
    EXPECT_THROW(rechnen().buchungen_statistik_aufbereiten(), SqlError);
    // The last round set fast, which reads as 2; the failure must not leave the connection with
    // the setting used for emptying.
    EXPECT_EQ(wert(QStringLiteral("pragma secure_delete")).toInt(), 2) << "fast, as set before";
    // The row from before the failed emptying is still there, so a failure at this point does not
    // cost the existing statistics.
    EXPECT_FALSE(statistik(buchung).isEmpty());
}

} // namespace
