// The VAT table: the VAT period from the screen's choice, the period text,
// the four passes over the club's bookings and the key-figure rows.

#include "../evaluation/AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_USt.h"

namespace {

// Follows club bookings from their entry to the rows of ust_tabelle and the queries that reports
// read. The tests that need bookings write them with schreiben, have Form_Buch_Berechnung condense
// them into buchungen_statistik, and choose a period on the shared Frame_Buch_USt before they
// start the build. That order matters, because the build reads the statistics and not the bookings
// themselves. Results come back through the table, through the globals UStVonDatum and
// UStBisDatum, or through datasets such as Qu_Help that the frame leaves open.
class UStTabelleTest : public AuswertungTest {
protected:
    TFrame_Buch_USt& ust() { return *Frame_Buch_USt; }
    // The index counts from 0 within the chosen kind: quarter 0 starts in January, month 11 is
    // December. The default -1 stands for no choice and suits the whole year.
    void waehlen(const char* jahr, TRadioButton* art, int index = -1)
    {
        ust().CB_Jahr->clear();
        ust().CB_Jahr->addItem(QString::fromLatin1(jahr));
        art->setChecked(true);
        // The list that does not belong to art goes back to -1, so a quarter or month chosen by an
        // earlier case of a loop cannot carry over into the next one.
        ust().CB_Quartal->setCurrentIndex(art == ust().RB_Quartal ? index : -1);
        ust().CB_Monat->setCurrentIndex(art == ust().RB_Monat ? index : -1);
    }
    // The default condition 1 is true for every row. Both texts go in with a single arg call, so a
    // percent sign in the column list, as in printf('%.4f', ...), is not taken for a placeholder.
    // In the result the columns are joined by | and null shows as N.
    QStringList zeilen(const QString& spalten, const QString& bedingung = QStringLiteral("1"))
    {
        return abbildVon(QStringLiteral("select %1 from ust_tabelle where %2").arg(spalten, bedingung));
    }
};

TEST_F(UStTabelleTest, ThePeriodChoiceGivesTheFirstAndLastDay)
{
    periodeMitPlan();
    const struct {
        const char* fall;
        // A pointer to member keeps the table free of the frame instance; ust().*(f.art) finds the
        // actual button when the case runs.
        TRadioButton* TFrame_Buch_USt::*art;
        int index;
        QDate von, bis;
    } faelle[] = {
        {"year", &TFrame_Buch_USt::RB_Jaehrlich, -1, QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {"first quarter", &TFrame_Buch_USt::RB_Quartal, 0, QDate(2024, 1, 1), QDate(2024, 3, 31)},
        {"second quarter", &TFrame_Buch_USt::RB_Quartal, 1, QDate(2024, 4, 1), QDate(2024, 6, 30)},
        {"fourth quarter", &TFrame_Buch_USt::RB_Quartal, 3, QDate(2024, 10, 1), QDate(2024, 12, 31)},
        {"January", &TFrame_Buch_USt::RB_Monat, 0, QDate(2024, 1, 1), QDate(2024, 1, 31)},
        {"February of a leap year", &TFrame_Buch_USt::RB_Monat, 1, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {"December", &TFrame_Buch_USt::RB_Monat, 11, QDate(2024, 12, 1), QDate(2024, 12, 31)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        waehlen("2024", ust().*(f.art), f.index);
        ust().UStZeitraumSetzen();
        EXPECT_EQ(UStVonDatum, f.von);
        EXPECT_EQ(UStBisDatum, f.bis);
    }
    // a quarter without its choice keeps the dates
    waehlen("2023", ust().RB_Quartal, -1);
    ust().UStZeitraumSetzen();
    // These dates come from December, the last case of the loop. The year 2023 chosen since then
    // does not reach them either, so the period stays whole instead of mixing a new year with old
    // months.
    EXPECT_EQ(UStVonDatum, QDate(2024, 12, 1));
    EXPECT_EQ(UStBisDatum, QDate(2024, 12, 31));
}

TEST_F(UStTabelleTest, ThePeriodTextHeadsTheReports)
{
    periodeMitPlan();
    waehlen("2024", ust().RB_Quartal, 0);
    ust().UStZeitraumSetzen();
    ust().DatumInfoSchreiben();
    EXPECT_EQ(wert(QStringLiteral("select datum_info_von_bis from vereinsstamm where id = ?"), {AktVereinsstammID}),
              QStringLiteral("01.01.2024 - 31.03.2024"));
    // The report dataset is checked apart from the stored row, because an open dataset can go on
    // showing the values it read before the update.
    Dataset& kopf = Frame_Sys_Drucken_1->Qu_Druck_Vereinsstamm;
    ASSERT_TRUE(kopf.isOpen());
    EXPECT_EQ(kopf.fieldByName(QStringLiteral("datum_info_von_bis")).toString(),
              QStringLiteral("01.01.2024 - 31.03.2024"));
}

TEST_F(UStTabelleTest, FourPassesGiveAccountTaxAndKeyFigureRows)
{
    periodeMitPlan();
    // 19 % income in W, liable; an expense with input tax; a booking without key
    schreiben({.zaehler = 1, .datum = QStringLiteral("2024-02-01"), .betrag = 119, .gegen = 500, .schluessel = 53,
               .mwst = 19, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    // Same account and key as the first booking, so the two must merge: gross 119 + 238 = 357,
    // base 100 + 200 = 300, tax 19 + 38 = 57.
    schreiben({.zaehler = 2, .datum = QStringLiteral("2024-02-02"), .betrag = 238, .gegen = 500, .schluessel = 53,
               .mwst = 38, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    schreiben({.zaehler = 3, .datum = QStringLiteral("2024-02-03"), .betrag = -119, .gegen = 600, .schluessel = 58,
               .mwst = -19, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    // With no key and no percentages this booking adds nothing to W, yet both tax passes still
    // give its account a row under key figure 0.
    schreiben({.zaehler = 4, .datum = QStringLiteral("2024-02-04"), .betrag = 30, .gegen = 200});
    // outside the VAT period, and deleted
    schreiben({.zaehler = 5, .datum = QStringLiteral("2024-04-01"), .betrag = 119, .gegen = 500, .schluessel = 53,
               .mwst = 19, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    // The date lies inside the quarter, so the deletion mark alone has to keep this booking out;
    // otherwise account 500 would show 476 instead of 357.
    schreiben({.zaehler = 6, .datum = QStringLiteral("2024-02-05"), .betrag = 119, .gegen = 500, .schluessel = 53,
               .mwst = 19, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}, .geloescht = 1});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    waehlen("2024", ust().RB_Quartal, 0);
    ust().UstKennzahlenOeffnen();

    // Each kind of row fills its own columns and leaves those of the others null. The null checks
    // in the conditions therefore tell which pass wrote a row, and account 0 marks the key-figure
    // rows.
    EXPECT_EQ(zeilen(QStringLiteral("gegenkto_ktonummer, buch_betr_ges, buch_betr_ein_ges, buch_betr_aus_ges, "
                                    "buch_betr_w, mwst_bem_steu_kz_num, ust_steuer_wert_ber_gesamt"),
                     QStringLiteral("buch_betr_ges is not null")),
              (QStringList{"200|30|30|0|0|N|N", "500|357|357|0|357|N|N", "600|-119|0|-119|-119|N|N"}));
    // output-tax rows: one per account and base key figure, key figure 0 included
    EXPECT_EQ(zeilen(QStringLiteral("gegenkto_ktonummer, mwst_bem_steu_kz_num, ust_bemess_wert_ber_gesamt, "
                                    "mwst_steuer_wert_ber_gesamt, vst_steu_kz_num"),
                     QStringLiteral("ust_bem_kz_num is not null and gegenkto_ktonummer <> 0")),
              (QStringList{"200|0|0|0|N", "500|81|300|57|N", "600|0|0|0|N"}));
    // input-tax rows
    EXPECT_EQ(zeilen(QStringLiteral("gegenkto_ktonummer, mwst_bem_steu_kz_num, vst_steuer_wert_ber_gesamt, "
                                    "mwst_steuer_wert_ber_gesamt, ust_bem_kz_num"),
                     QStringLiteral("vst_steu_kz_num is not null and gegenkto_ktonummer <> 0")),
              (QStringList{"200|0|0|0|N", "500|0|0|0|N", "600|66|-19|-19|N"}));
    // key-figure rows: only key figures above 0, the base in whole euros
    EXPECT_EQ(zeilen(QStringLiteral("mwst_bem_steu_kz_num, mwst_bemess_wert_gerundet, mwst_steuer_wert_gerundet, "
                                    "ust_bemess_wert_ber_gesamt, gegenkto_ktobezeichnung"),
                     QStringLiteral("gegenkto_ktonummer = 0")),
              (QStringList{"66|N|-19|N|N", "81|300|57|N|N"}));
    // The total of 11 proves that no pass wrote a row which the four conditions above would
    // overlook.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from ust_tabelle")).toInt(), 3 + 3 + 3 + 2);

    // the key-figure query: one row per key figure, highest first
    Dataset& q = Form_DataCon->Qu_Help;
    QStringList kennzahlen;
    // The loop does not call first(), so it also relies on the query standing on its first row
    // after UstKennzahlenOeffnen.
    for (; !q.eof(); q.next())
        kennzahlen << q.fieldByName(QStringLiteral("mwst_bem_steu_kz_num")).toString();
    EXPECT_EQ(kennzahlen, (QStringList{"81", "66"}));
}

TEST_F(UStTabelleTest, TheGeneratedSpecialPrepaymentCountsOnlyOutsideTheBookingPeriod)
{
    periodeMitPlan();
    // The creator text is what sets this booking apart: the second one has the same date and
    // account and counts in every case.
    schreiben({.zaehler = 1, .datum = QStringLiteral("2024-02-01"), .betrag = -500, .gegen = 600,
               .erstellUser = QStringLiteral("automatisch generiert (Basis USt.S.VZ)")});
    schreiben({.zaehler = 2, .datum = QStringLiteral("2024-02-01"), .betrag = -100, .gegen = 600});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    const struct {
        const char* fall;
        TRadioButton* TFrame_Buch_USt::*art;
        int index;
        double summe;
    } faelle[] = {
        {"the booking period", &TFrame_Buch_USt::RB_Jaehrlich, -1, -100},
        {"a quarter", &TFrame_Buch_USt::RB_Quartal, 0, -600},
        {"a month", &TFrame_Buch_USt::RB_Monat, 1, -600},
    };
    // The statistics are built once for all three cases, so the choice to leave out the generated
    // -500 is made while the VAT table is built: -100 for the whole year, -600 for a quarter or
    // month.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        waehlen("2024", ust().*(f.art), f.index);
        ust().UstKennzahlenOeffnen();
        // Account 600 also has tax rows in the table; the null check picks the one row that
        // carries the booked sum.
        EXPECT_EQ(wert(QStringLiteral("select buch_betr_ges from ust_tabelle where gegenkto_ktonummer = 600 and "
                                      "buch_betr_ges is not null"))
                      .toDouble(),
                  f.summe);
    }
}

TEST_F(UStTabelleTest, AnAutomaticRateTaxesTheExactBaseFrom2020AndTheWholeEuroBaseBefore)
{
    periodeMitPlan();
    waehlen("2024", ust().RB_Jaehrlich);
    ust().UStZeitraumSetzen();
    // This run provides the table with its columns, so that rows can then be inserted by hand and
    // the key-figure step tried alone.
    ust().BuildUstTabelle();
    for (const int jahr : {2019, 2020}) {
        SCOPED_TRACE(jahr);
        // Without this, the key-figure rows of the first year would still be there in the second
        // pass.
        db().exec(QStringLiteral("delete from ust_tabelle"));
        // an output-tax row at 7 % and one of a key figure without rate
        db().exec(QStringLiteral("insert into ust_tabelle (gegenkto_ktonummer, mwst_bem_steu_kz_num, "
                                 "ust_bemess_wert_ber_gesamt, ust_steuer_wert_ber_gesamt, mwst_steuer_wert_ber_gesamt, "
                                 "ust_auto_prozent) values (500, 86, 1234.56, 86.4, 86.4, 7), "
                                 "(510, 35, 100, 12.345, 12.345, null)"));
        // The start of the financial year decides the rule. From 2020 the exact base is taxed:
        // 1234.56 at 7 % is 86.4192, rounded to 86.42. Before that the rounded base counts: 1235
        // at 7 % is 86.45. The inserted tax of 86.4 is replaced in both cases.
        BeginnWJ = QDate(jahr, 1, 1);
        db().exec(QStringLiteral("drop table if exists tmp_tabelle_1"));
        ust().UstTabelleKennzahlzeilen();
        // Four decimals show that the tax of key figure 35, which has no rate, is taken over as
        // 12.345 and not rounded to cents.
        EXPECT_EQ(zeilen(QStringLiteral("mwst_bem_steu_kz_num, mwst_bemess_wert_gerundet, "
                                        "printf('%.4f', mwst_steuer_wert_gerundet)"),
                         QStringLiteral("gegenkto_ktonummer = 0")),
                  (QStringList{"35|100|12.3450", jahr >= 2020 ? "86|1235|86.4200" : "86|1235|86.4500"}));
    }
}

TEST_F(UStTabelleTest, WithoutBookingsTheTableHasItsColumnsAndNoRows)
{
    periodeMitPlan();
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    waehlen("2024", ust().RB_Monat, 5);
    ust().UstKennzahlenOeffnen();
    EXPECT_EQ(wert(QStringLiteral("select count(*) from pragma_table_info('ust_tabelle')")).toInt(), 24);
    // A SQL sum without grouping gives one row of nulls even for no input, so zero rows is a
    // result worth checking for every pass.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from ust_tabelle")).toInt(), 0);
    EXPECT_TRUE(Form_DataCon->Qu_Help.eof());
}

TEST_F(UStTabelleTest, AFailedBuildLeavesTheLastTable)
{
    periodeMitPlan();
    schreiben({.zaehler = 1, .datum = QStringLiteral("2024-02-01"), .betrag = 30, .gegen = 200});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    waehlen("2024", ust().RB_Jaehrlich);
    ust().UstKennzahlenOeffnen();
    // The copy takes in every column, so even a partly rebuilt table would differ from it.
    const QStringList vorher = abbildVon(QStringLiteral("select * from ust_tabelle"));
    // the build fails: the statistics it reads are gone
    db().exec(QStringLiteral("drop table buchungen_statistik"));
    // The error has to reach the caller, and the rows of the last good build must outlive it.
    EXPECT_ANY_THROW(ust().BuildUstTabelle());
    EXPECT_EQ(abbildVon(QStringLiteral("select * from ust_tabelle")), vorher);
}

TEST_F(UStTabelleTest, TheJournalListsSplitByKeyFigure)
{
    periodeMitPlan();
    // schreiben returns the id of the new booking, which the lists below show as buchungen_id.
    const qint64 erloes = schreiben({.zaehler = 1, .datum = QStringLiteral("2024-02-01"), .betrag = 119, .gegen = 500,
                                     .schluessel = 53, .mwst = 19, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    const qint64 kosten = schreiben({.zaehler = 2, .datum = QStringLiteral("2024-02-02"), .betrag = -119, .gegen = 600,
                                     .schluessel = 58, .mwst = -19, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    const qint64 ohne = schreiben({.zaehler = 3, .datum = QStringLiteral("2024-02-03"), .betrag = 30, .gegen = 200});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    waehlen("2024", ust().RB_Jaehrlich);
    // The dates are set by hand here, since this test does not go through UstKennzahlenOeffnen,
    // which takes the period from the screen itself.
    ust().UStZeitraumSetzen();
    ust().KennzahlenJournalOeffnen();
    auto ids = [](Dataset& q) {
        QList<qint64> r;
        for (q.first(); !q.eof(); q.next())
            r << q.fieldByName(QStringLiteral("buchungen_id")).toInt64();
        return r;
    };
    // Comparing whole lists also proves that no booking turns up twice: key 53 leads to the
    // output-tax list, key 58 to the input-tax list, and no key to the third.
    EXPECT_EQ(ids(Frame_Sys_Drucken_1->Qu_Druck_Ust), QList<qint64>{erloes});
    EXPECT_EQ(ids(Frame_Sys_Drucken_1->Qu_Druck_Vst), QList<qint64>{kosten});
    EXPECT_EQ(ids(Frame_Sys_Drucken_1->Qu_Druck_ohne_ust_vst), QList<qint64>{ohne});
}

} // namespace
