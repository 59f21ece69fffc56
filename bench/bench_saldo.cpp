// Running balance of one financial account with 20,000 bookings: recomputed
// after every posting, so it must stay well below what a user notices.

#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Each of the three timings builds its own database in a temporary folder, seeds one account and
// then times FloatFinKoTotBerechnenSetzen on it. Umgebung hands the data form and the settings to
// the program through globals, and the resulting balance is read back from the global
// FinKontoSaldo, so two Umgebung objects must not exist at the same time. Bookings are altered
// while the clock is paused, which keeps the cost of the updates out of the figures.
constexpr int kZeilen = 20000;
constexpr qint64 kPeriode = Q_INT64_C(2401000004711);
// An account id is the period times 10,000 plus the account number, here 2401000004711 * 10000 +
// 1000. The constructor relies on this when it gets ktonummer back with konto % 10000.
constexpr qint64 kKasse = Q_INT64_C(24010000047111000);
constexpr qint64 kErloes = Q_INT64_C(24010000047114000);

struct Umgebung {
    // Declared before dc so that it is destroyed after it: the database file lies in this folder.
    QTemporaryDir dir;
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();

    Umgebung()
    {
        Form_DataCon = dc.get();
        Database& db = dc->FDConnection;
        db.open(dir.filePath(QStringLiteral("saldo.db")), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, begin_wj, ende_wj) "
                               "values (?, 4711, 202401, '2024-01-01', '2024-12-31')"),
                {kPeriode});
        for (qint64 konto : {kKasse, kErloes})
            db.exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, "
                                   "eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, erstell_zeit, erstell_user) "
                                   "values (?, ?, ?, 'Konto', 2, 2, 1, 1, '2024-01-01 00:00:00', 'bench')"),
                    {kPeriode, konto % 10000, konto});
        Transaction t(db);
        const QString sql = QStringLiteral(
            "insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, betrag_eingabe, "
            "finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, erstell_zeit, erstell_user, geloescht, "
            "haupt_sort_kennz, art) values (?, ?, ?, ?, ?, ?, ?, ?, 1, '2024-01-01 10:00:00', 'bench', ?, 10, "
            "'Sachkontenbuchung')");
        for (int i = 1; i <= kZeilen; ++i) {
            const QString datum = QDate(2024, 1, 1).addDays(i % 366).toString(QStringLiteral("yyyy-MM-dd"));
            // Odd bookings are positive and even ones negative: i = 1 gives 0.01, i = 2 gives
            // -0.02, i = 1000 gives 0. Every 50th row, 400 in all, gets 1 in geloescht, the others
            // 2.
            db.exec(sql, {kPeriode, i, kPeriode * 1000000 + i, i, datum, (i % 2 ? 1 : -1) * (i % 1000) / 100.0,
                          kKasse, kErloes, i % 50 == 0 ? 1 : 2});
        }
        t.commit();
        AktVereinsstammID = kPeriode;
        SortFinkto = 1;
    }
    ~Umgebung()
    {
        dc.reset();
        Form_DataCon = nullptr;
    }
};

// Every line's balance changes: the first line's amount alternates.
void BM_SaldoAlleZeilenNeu(benchmark::State& state)
{
    Umgebung u;
    Database& db = u.dc->FDConnection;
    int runde = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // This booking is seeded with 0.01, so the first pass must write 1000.01 to change
        // anything; later passes flip between the two amounts.
        db.exec(QStringLiteral("update buchungen set betrag_eingabe = ? where zaehler_verein_per = 1"),
                {++runde % 2 ? 1000.01 : 0.01});
        state.ResumeTiming();
        u.dc->FloatFinKoTotBerechnenSetzen(kKasse, false);
    }
    state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_SaldoAlleZeilenNeu)->Unit(benchmark::kMillisecond);

// A posting at the end of the list: only its own line changes.
void BM_SaldoNeueLetzteZeile(benchmark::State& state)
{
    Umgebung u;
    Database& db = u.dc->FDConnection;
    u.dc->FloatFinKoTotBerechnenSetzen(kKasse, false);
    int runde = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Booking 19,999 is taken because 20,000 is divisible by 50 and has the other geloescht
        // value. Its seeded 9.99 differs from both 5.0 and 7.0.
        db.exec(QStringLiteral("update buchungen set betrag_eingabe = ?, datum = '2024-12-31' "
                               "where zaehler_verein_per = ?"),
                {++runde % 2 ? 5.0 : 7.0, kZeilen - 1});
        state.ResumeTiming();
        u.dc->FloatFinKoTotBerechnenSetzen(kKasse, false);
    }
    state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_SaldoNeueLetzteZeile)->Unit(benchmark::kMillisecond);

// The booking screen's conditional call when the stored balance agrees.
void BM_SaldoPruefungOhneAenderung(benchmark::State& state)
{
    Umgebung u;
    u.dc->FloatFinKoTotBerechnenSetzen(kKasse, false);
    const Money saldo = FinKontoSaldo;
    for (auto _ : state) {
        // Put back before each call so that the conditional call starts from the agreeing balance
        // every time.
        FinKontoSaldo = saldo;
        u.dc->FloatFinKoTotBerechnenSetzen(kKasse, true);
    }
    state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_SaldoPruefungOhneAenderung)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
