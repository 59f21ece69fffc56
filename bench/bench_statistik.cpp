// The statistics rebuild of the club in Vereinsdaten.h (100,000 bookings
// of 2024 and 10,000 of 2023, posted through the booking writer, with 400
// assets): as it runs before every evaluation, again over the same data,
// and as the first run after posting, each round on a fresh copy of the
// just-posted database. Beside them the anchors: plain SQLite (C API, one
// prepared insert, foreign keys on, default page cache) inserting the
// statistics rows that rebuild wrote, in one transaction, into the emptied
// table of the same copy; and, for the first run after posting, doing so
// and writing the booking rows that run wrote as well, in the same
// transaction.

#include "SqliteAnker.h"
#include "Vereinsdaten.h"

#include "evaluation/Unit_Buch_Berechnung.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kBuchungen = 100000;

struct Vorlage {
    QTemporaryDir dir;
    QString gebucht = dir.filePath(QStringLiteral("gebucht.db"));
    QString runde = dir.filePath(QStringLiteral("runde.db"));
    sqlite_anker::Zeilen statistik;
    sqlite_anker::Aenderungen buchungen; // what the first run wrote to the bookings

    Vorlage()
    {
        {
            TForm_DataCon dc;
            vereinsdaten::stammdatenAnlegen(dc, gebucht);
            vereinsdaten::allesPosten(dc, kBuchungen);
            vereinsdaten::einigeLoeschen(dc.FDConnection);
        }
        Form_DataCon = nullptr;
        const QString neu = dir.filePath(QStringLiteral("neu.db"));
        sqlite_anker::kopieren(gebucht, neu);
        {
            TForm_DataCon dc;
            Form_DataCon = &dc;
            dc.FDConnection.open(neu, Database::OpenMode::ExistingFile);
            dc.VariablenSetzen(vereinsdaten::kPeriode, false);
            TForm_Buch_Berechnung rechnen;
            Form_Buch_Berechnung = &rechnen;
            rechnen.buchungen_statistik_aufbereiten();
            Form_Buch_Berechnung = nullptr;
        }
        Form_DataCon = nullptr;
        statistik = sqlite_anker::lesen(neu, "buchungen_statistik");
        buchungen = sqlite_anker::unterschied(gebucht, neu, "buchungen");
    }
};

Vorlage& vorlage()
{
    static Vorlage v;
    return v;
}

// The club on a fresh copy of the just-posted database, ready to rebuild.
struct Runde {
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();
    std::unique_ptr<TForm_Buch_Berechnung> rechnen;

    explicit Runde(Vorlage& v)
    {
        sqlite_anker::kopieren(v.gebucht, v.runde);
        Form_DataCon = dc.get();
        dc->FDConnection.open(v.runde, Database::OpenMode::ExistingFile);
        dc->VariablenSetzen(vereinsdaten::kPeriode, false);
        rechnen = std::make_unique<TForm_Buch_Berechnung>();
        Form_Buch_Berechnung = rechnen.get();
    }
    ~Runde()
    {
        Form_Buch_Berechnung = nullptr;
        rechnen.reset();
        dc.reset();
        Form_DataCon = nullptr;
    }
};

void zeilenZaehlen(benchmark::State& state, const Vorlage& v)
{
    state.counters["Zeilen"] = static_cast<double>(v.statistik.zeilen.size());
    state.SetItemsProcessed(state.iterations() * static_cast<qint64>(v.statistik.zeilen.size()));
}

// The rebuild as every evaluation runs it: on the data of the last one.
void BM_StatistikNeuAufbauen(benchmark::State& state)
{
    Vorlage& v = vorlage();
    Runde r(v);
    r.rechnen->buchungen_statistik_aufbereiten();
    for (auto _ : state)
        r.rechnen->buchungen_statistik_aufbereiten();
    zeilenZaehlen(state, v);
}
BENCHMARK(BM_StatistikNeuAufbauen)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first rebuild after posting: every booking gets its VAT fields and
// its running balance.
void BM_StatistikNachDemBuchen(benchmark::State& state)
{
    Vorlage& v = vorlage();
    for (auto _ : state) {
        state.PauseTiming();
        auto r = std::make_unique<Runde>(v);
        state.ResumeTiming();
        r->rechnen->buchungen_statistik_aufbereiten();
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
    zeilenZaehlen(state, v);
}
BENCHMARK(BM_StatistikNachDemBuchen)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each round of an anchor: `schreiben` timed on a fresh copy of the
// just-posted database with its statistics emptied.
template <class Schreiben>
void ankerRunden(benchmark::State& state, Vorlage& v, Schreiben schreiben)
{
    for (auto _ : state) {
        state.PauseTiming();
        sqlite_anker::kopieren(v.gebucht, v.runde);
        sqlite3* db = sqlite_anker::oeffnen(v.runde);
        sqlite_anker::ausfuehren(db, "delete from buchungen_statistik");
        state.ResumeTiming();
        schreiben(db);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    zeilenZaehlen(state, v);
}

void BM_SQLiteStatistikEinfuegen(benchmark::State& state)
{
    Vorlage& v = vorlage();
    ankerRunden(state, v, [&v](sqlite3* db) { sqlite_anker::einfuegen(db, v.statistik); });
}
BENCHMARK(BM_SQLiteStatistikEinfuegen)->Unit(benchmark::kMillisecond)->Iterations(3);

// The anchor of the first run after posting: the statistics rows inserted
// and the bookings that run completed written with the values it gave them.
void BM_SQLiteStatistikUndBuchungen(benchmark::State& state)
{
    Vorlage& v = vorlage();
    ankerRunden(state, v, [&v](sqlite3* db) {
        sqlite_anker::ausfuehren(db, "begin");
        sqlite_anker::einfuegenOhneTransaktion(db, v.statistik);
        sqlite_anker::anwenden(db, v.buchungen);
        sqlite_anker::ausfuehren(db, "commit");
    });
    state.counters["Buchungen"] = static_cast<double>(v.buchungen.geaendert + v.buchungen.neu.zeilen.size()
                                                      + v.buchungen.weg.size());
}
BENCHMARK(BM_SQLiteStatistikUndBuchungen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
