// The yearly reference-data reload, as the club edition runs it at every
// start: all reference tables with the chart-of-accounts templates rewritten
// and a period of 160 accounts and a few pooled assets brought in line.
// Runs repeatedly (--benchmark_repetitions=3), each time on a new database.

#include "assets/Unit_Anlage_Berechnung.h"
#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/sql/Database.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <exception>
#include <memory>

namespace {

constexpr qint64 kPeriode = Q_INT64_C(2401000004711);

// The club's database with reference data, a period of 160 accounts and
// 20 assets; the data module it opens is current until the guard ends, also
// when a step fails.
struct Umgebung {
    QTemporaryDir dir;
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();

    Umgebung()
    {
        Form_DataCon = dc.get();
        registerAssetRecalculation();
        Database& db = dc->FDConnection;
        db.open(dir.filePath(QStringLiteral("r.db")), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, begin_wj, ende_wj, "
                               "vereinsart_id) values (?, 4711, 202401, '2024-01-01', '2024-12-31', 10)"),
                {kPeriode});
        AktVereinsstammID = kPeriode;
        Vereinsart = 10;
        BeginnWJ = QDate(2024, 1, 1);
        EndeWJ = QDate(2024, 12, 31);
        dc->VorlageUebernommen = true;
        ReferenzdatenAktualisieren();

        db.exec(QStringLiteral(
                    "insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, gesperrt, "
                    "aenderbar, manuel_bebuchbar, ust_mwstschluessel_id, vst_mwstschluessel_id, "
                    "einn_euerschluessel_id, ausg_euerschluessel_id, sonderfunktion, erstell_zeit, erstell_user) "
                    "select ?, ktonummer, ? * 100000 + ktonummer, ktobezeichnung, 2, gesperrt, aenderbar, "
                    "manuel_bebuchbar, ust_mwstschluessel_id, vst_mwstschluessel_id, einn_euerschluessel_id, "
                    "ausg_euerschluessel_id, sonderfunktion, '2024-01-01 00:00:00', 'bench' from ktoplan_vorlage "
                    "where vereinsart_id = 10 and gueltig_ab <= '2024-01-01' and gueltig_bis >= '2024-01-01'"),
                {kPeriode, kPeriode});
        for (int i = 1; i <= 20; ++i)
            db.exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                   "anlagenklasser_id, bezeichnung1, datum_afa_begin, geloescht_satz) values "
                                   "(?, ?, ?, ?, 'Anlage', ?, 2)"),
                    {kPeriode, kPeriode * 1000000 + i, i, i % 2 ? 9911990 : 9910410,
                     QStringLiteral("%1-03-01").arg(2018 + i % 7)});
    }
    ~Umgebung()
    {
        dc.reset();
        Form_DataCon = nullptr;
    }
    Umgebung(const Umgebung&) = delete;
    Umgebung& operator=(const Umgebung&) = delete;
};

// Every repetition starts from a database of its own and removes it.
void BM_ReferenzdatenAktualisieren(benchmark::State& state)
{
    try {
        Umgebung u;
        for (auto _ : state)
            ReferenzdatenAktualisieren();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_ReferenzdatenAktualisieren)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
