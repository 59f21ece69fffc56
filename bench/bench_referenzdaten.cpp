// The yearly reference-data reload, as the club edition runs it at every
// start: all reference tables with the chart-of-accounts templates rewritten
// and a period of 160 accounts and a few pooled assets brought in line.

#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/sql/Database.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kPeriode = Q_INT64_C(2401000004711);

void prepare(const QString& path)
{
    Form_DataCon = new TForm_DataCon();
    Database& db = Form_DataCon->FDConnection;
    db.open(path, Database::OpenMode::CreateIfMissing);
    Schema::create(db);
    // The asset area's table, with the columns the reload touches, where
    // that area's schema is not part of the build.
    db.exec(QStringLiteral("create table if not exists anlagenstammsatz (id integer primary key, "
                           "vereinsstamm_id integer, anlagenklasser_id integer, datum_afa_begin text)"));
    db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, begin_wj, ende_wj, vereinsart_id) "
                           "values (?, 4711, 202401, '2024-01-01', '2024-12-31', 10)"),
            {kPeriode});
    Form_DataCon->VorlageUebernommen = true;
    ReferenzdatenAktualisieren();

    db.exec(QStringLiteral(
                "insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, gesperrt, "
                "aenderbar, manuel_bebuchbar, ust_mwstschluessel_id, vst_mwstschluessel_id, einn_euerschluessel_id, "
                "ausg_euerschluessel_id, sonderfunktion, erstell_zeit, erstell_user) "
                "select ?, ktonummer, ? * 100000 + ktonummer, ktobezeichnung, 2, gesperrt, aenderbar, "
                "manuel_bebuchbar, ust_mwstschluessel_id, vst_mwstschluessel_id, einn_euerschluessel_id, "
                "ausg_euerschluessel_id, sonderfunktion, '2024-01-01 00:00:00', 'bench' from ktoplan_vorlage "
                "where vereinsart_id = 10 and gueltig_ab <= '2024-01-01' and gueltig_bis >= '2024-01-01'"),
            {kPeriode, kPeriode});
    for (int i = 1; i <= 20; ++i)
        db.exec(QStringLiteral("insert into anlagenstammsatz (id, vereinsstamm_id, anlagenklasser_id, "
                               "datum_afa_begin) values (?, ?, ?, ?)"),
                {i, kPeriode, i % 2 ? 9911990 : 9910410, QStringLiteral("%1-03-01").arg(2018 + i % 7)});

    AktVereinsstammID = kPeriode;
    Vereinsart = 10;
    BeginnWJ = QDate(2024, 1, 1);
    EndeWJ = QDate(2024, 12, 31);
}

void BM_ReferenzdatenAktualisieren(benchmark::State& state)
{
    QTemporaryDir dir;
    prepare(dir.filePath(QStringLiteral("r.db")));
    for (auto _ : state)
        ReferenzdatenAktualisieren();
    delete Form_DataCon;
    Form_DataCon = nullptr;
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
