// Base line of the dataset class: 100,000 booking rows written in one
// transaction with one prepared statement, and read back.

#include "data/Schema.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times the dataset layer on a temporary database, once for writing and once for reading. prepare
// creates the schema, the period and the two accounts that the bookings name; insertRows then adds
// the bookings. The insert benchmark starts each iteration on a new database and keeps prepare out
// of the timing, while the read benchmark fills one database before its loop and adds up one
// column per pass.
constexpr int kRows = 100000;
constexpr qint64 kPeriode = Q_INT64_C(2401000004711);

void prepare(Database& db, const QString& path)
{
    db.open(path, Database::OpenMode::CreateIfMissing);
    Schema::create(db);
    db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode) values (?, 4711, 202401)"),
            {kPeriode});
    for (qint64 konto : {1200, 4000})
        db.exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, "
                               "eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, erstell_zeit, erstell_user) "
                               "values (?, ?, ?, 'Konto', 2, 2, 1, 1, '2024-01-01 00:00:00', 'bench')"),
                {kPeriode, konto, kPeriode * 10000 + konto});
}

void insertRows(Database& db)
{
    // All rows share this transaction, so the measured time holds a single commit, the one after
    // the loop.
    Transaction t(db);
    const QString sql = QStringLiteral(
        "insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, betrag_eingabe, "
        "finkto_ktoplan_id, gegenkto_ktoplan_id, bemerkung, prozent_i, prozent_v, prozent_z, prozent_w, "
        "bank_man_uebern, erstell_zeit, erstell_user, geloescht, art) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 100, 0, 0, 0, 1, '2024-01-01 10:00:00', 'bench', 2, 'Buchung')");
    for (int i = 1; i <= kRows; ++i) {
        // The amount follows from i: 1 gives 0.01, 2 gives -0.02 and 1000 gives 0. Ids put i
        // behind the period, which leaves room for six digits.
        db.exec(sql, {kPeriode, i, kPeriode * 1000000 + i, i, QStringLiteral("2024-03-15"),
                      (i % 2 ? 1 : -1) * (i % 1000) / 100.0, kPeriode * 10000 + 1200, kPeriode * 10000 + 4000,
                      QStringLiteral("Mitgliedsbeitrag")});
    }
    t.commit();
}

void BM_InsertBuchungen(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before db, so the database object is destroyed before its folder is removed.
        QTemporaryDir dir;
        Database db;
        prepare(db, dir.filePath(QStringLiteral("b.db")));
        state.ResumeTiming();
        insertRows(db);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertBuchungen)->Unit(benchmark::kMillisecond);

void BM_ReadBuchungen(benchmark::State& state)
{
    QTemporaryDir dir;
    Database db;
    prepare(db, dir.filePath(QStringLiteral("b.db")));
    insertRows(db);
    // Argument 0 reads with an ordinary dataset, argument 1 with a unidirectional one.
    const bool unidirectional = state.range(0) != 0;
    for (auto _ : state) {
        Dataset q(db);
        q.setUnidirectional(unidirectional);
        q.setSql(QStringLiteral("select * from buchungen order by id"));
        q.open();
        double sum = 0;
        for (; !q.eof(); q.next())
            sum += q.fieldByName(QStringLiteral("betrag_eingabe")).toDouble();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadBuchungen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
