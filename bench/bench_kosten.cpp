// Rebuild of the derived cost rows for two periods of 50,000 bookings each,
// 60 % of them distributed over one to five cost centres, against a raw
// prepared insert of the very rows the rebuild writes; the coverage column
// of the coverage list over 50,000 bookings.

#include "costs/KstAbleitung.h"
#include "costs/Unit_Kosten_FinBuchung.h"
#include "data/Schema.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Measures how derived cost rows are rebuilt and how the coverage column is filled, on two periods
// of synthetic bookings. All benchmarks share one database that is built on first use, so each
// sees what the previous one left behind and sets up what it depends on. The raw insert first runs
// the rebuild, copies its rows into memory and then writes them back without the calculation,
// which gives the figure to compare the rebuild with.
constexpr qint64 kP2024 = Q_INT64_C(2401000004711);
constexpr qint64 kP2023 = Q_INT64_C(2301000004711);
constexpr int kBuchungen = 50000;

// Puts two digits behind the period, so cost centre 10 of 2024 becomes 240100000471110. Numbers
// must stay below 100, or they would run into the period's digits.
qint64 kst(qint64 periode, int nummer)
{
    return periode * 100 + nummer;
}

struct KostenUmgebung {
    QTemporaryDir dir;
    Database db;

    KostenUmgebung()
    {
        db.open(dir.filePath(QStringLiteral("kosten.db")), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        Transaction tx(db);
        for (qint64 p : {kP2023, kP2024}) {
            db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode) values (?, 4711, ?)"),
                    {p, p == kP2024 ? 202401 : 202301});
            db.exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, "
                                   "gesperrt, aenderbar, manuel_bebuchbar, erstell_zeit, erstell_user) "
                                   "values (?, 1000, ?, 'Bank', 2, 2, 1, 1, '2024-01-01 00:00:00', 'bench'), "
                                   "(?, 4000, ?, 'Aufwand', 2, 2, 1, 1, '2024-01-01 00:00:00', 'bench')"),
                    {p, p * 10000 + 1000, p, p * 10000 + 4000});
            for (int n = 10; n <= 14; ++n)
                db.exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer) values (?, ?, ?)"),
                        {p, kst(p, n), n});
            const char* jahr = p == kP2024 ? "2024" : "2023";
            for (int i = 0; i < kBuchungen; ++i) {
                // Six digits are left for i, so ids of the two periods cannot meet as long as
                // kBuchungen stays below a million.
                const qint64 id = p * 1000000 + i;
                // i = 0 gives -100.00 and i = 1 gives 101.37. The VAT is taken out of the gross
                // amount and rounded to cents: -100.00 yields -15.97.
                const double betrag = (i % 2 ? 1 : -1) * (100 + (i % 997) * 1.37);
                db.exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, "
                                       "datum, betrag_eingabe, mwst_betrag, finkto_ktoplan_id, gegenkto_ktoplan_id, "
                                       "bank_man_uebern, erstell_zeit, erstell_user, geloescht, art, bemerkung) "
                                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, '2024-01-01 00:00:00', 'bench', 2, "
                                       "'Sachkontenbuchung', 'Buchung')"),
                        {p, i, id, i, QStringLiteral("%1-03-01").arg(QLatin1String(jahr)), betrag,
                         std::round(betrag * 19.0 / 1.19) / 100.0, p * 10000 + 1000, p * 10000 + 4000});
                if (i % 5 >= 3)
                    continue; // 60 % distributed
                // Only remainders 0 to 2 get here, so the result lies between 1 and 5. For i = 7
                // it is 1 + 2 + 1 = 4.
                const int anzahl = 1 + i % 5 + (i / 5) % 3;
                // The limit matches the five cost centres, 10 to 14, created for each period.
                const int stellen = anzahl > 5 ? 5 : anzahl;
                for (int k = 0; k < stellen; ++k) {
                    // The last centre takes what the others leave. Each share is then rounded to
                    // two decimals: two centres store 50 each, three store 33.33 each.
                    const double prozent = k + 1 < stellen ? 100.0 / stellen : 100.0 - (stellen - 1) * (100.0 / stellen);
                    // The column names count from 1, hence k + 1: the first pass fills kst1_id and
                    // kst1proz with cost centre 10.
                    db.exec(QStringLiteral("update buchungen set kst%1_id = ?, kst%1proz = ? where id = ?").arg(k + 1),
                            {kst(p, 10 + k), std::round(prozent * 100) / 100, id});
                }
            }
        }
        tx.commit();
    }
};

KostenUmgebung& umgebung()
{
    // Built on the first call, so the cost of filling it falls before the timed loop of whichever
    // benchmark runs first.
    static KostenUmgebung u;
    return u;
}

void BM_KostenNeuaufbauZweiPerioden(benchmark::State& state)
{
    KostenUmgebung& u = umgebung();
    for (auto _ : state)
        rebuildDerivedCostRows(u.db, kP2024, kP2023, 4);
    // Counted after the loop and over the whole table, so it covers both periods.
    state.counters["Zeilen"] = u.db.scalar(QStringLiteral("select count(*) from kstbuchungen")).toDouble();
}
BENCHMARK(BM_KostenNeuaufbauZweiPerioden)->Unit(benchmark::kMillisecond);

// The same rows, read back once and inserted again by a bare prepared
// statement in one transaction.
void BM_KostenzeilenRohEinfuegen(benchmark::State& state)
{
    KostenUmgebung& u = umgebung();
    // Makes the rows exist even when this benchmark is run alone.
    rebuildDerivedCostRows(u.db, kP2024, kP2023, 4);
    std::vector<QVariantList> zeilen;
    {
        // The block ends the dataset before the loop deletes from the table it was reading.
        Dataset q(u.db);
        // These twelve columns must stay in the same order as in the insert below, because values
        // are passed by position.
        q.setSql(QStringLiteral("select vereinsstamm_id, datum, buch_man_budget, buchungen_id, kto_ktoplan_id, "
                                "bemerkung, belegnummer, einnahme_ausgabe, prozent_aus_buchh, wert_ist_brutto, "
                                "wert_ist_netto, kst_kstplan_id from kstbuchungen"));
        for (q.open(); !q.eof(); q.next()) {
            QVariantList z;
            for (int i = 0; i < q.fieldCount(); ++i)
                z << q.field(i).value();
            zeilen.push_back(z);
        }
    }
    const QString sql = QStringLiteral(
        "insert into kstbuchungen (vereinsstamm_id, datum, buch_man_budget, buchungen_id, kto_ktoplan_id, "
        "bemerkung, belegnummer, einnahme_ausgabe, prozent_aus_buchh, wert_ist_brutto, wert_ist_netto, "
        "kst_kstplan_id) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (auto _ : state) {
        Transaction tx(u.db);
        // Delete and inserts share one transaction and are both timed, so each pass replaces the
        // full set of rows.
        u.db.exec(QStringLiteral("delete from kstbuchungen"));
        for (const QVariantList& z : zeilen)
            u.db.exec(sql, z);
        tx.commit();
    }
    state.counters["Zeilen"] = static_cast<double>(zeilen.size());
}
BENCHMARK(BM_KostenzeilenRohEinfuegen)->Unit(benchmark::kMillisecond);

// The coverage column of 50,000 bookings, every one of them to be written
// (as when the list opens for the first time), and once more with nothing
// to change.
void BM_VerteilungErgaenzen(benchmark::State& state)
{
    KostenUmgebung& u = umgebung();
    // Argument 1 clears the column before every pass. It is registered ahead of 0, so in a full
    // run the second variant starts with the column already filled.
    const bool alleNeu = state.range(0) == 1;
    for (auto _ : state) {
        if (alleNeu) {
            // Resetting the column is preparation and stays out of the measured time.
            state.PauseTiming();
            u.db.exec(QStringLiteral("update buchungen set kst_zuordnung_prozent = null where vereinsstamm_id = ?"),
                      {kP2024});
            state.ResumeTiming();
        }
        distributedPercentOfPeriod(u.db, kP2024);
    }
}
BENCHMARK(BM_VerteilungErgaenzen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
