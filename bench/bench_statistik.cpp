// The statistics rebuild of a period with 50,000 bookings, beside a raw bulk
// insert of the same statistics rows (one transaction, one prepared
// statement): the rebuild should stay within three times the raw insert.

#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kZeilen = 50000;
constexpr qint64 kPeriode = Q_INT64_C(2401000004711);

qint64 konto(int nummer)
{
    return kPeriode * 10000 + nummer;
}

struct Umgebung {
    QTemporaryDir dir;
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();
    std::unique_ptr<TForm_Buch_Berechnung> rechnen;

    Umgebung()
    {
        Form_DataCon = dc.get();
        Database& db = dc->FDConnection;
        db.open(dir.filePath(QStringLiteral("statistik.db")), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, begin_wj, ende_wj, "
                               "anzahl_ver_bereiche, vereinsart_id) values (?, 4711, 202401, '2024-01-01', "
                               "'2024-12-31', 4, 10)"),
                {kPeriode});
        const struct {
            int nummer;
            const char* sonder;
        } konten[] = {{1000, nullptr}, {4000, nullptr}, {6000, nullptr}, {990, "ANLAGENKONTO"}};
        for (const auto& k : konten)
            db.exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, "
                                   "eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, sonderfunktion, erstell_zeit, "
                                   "erstell_user) values (?, ?, ?, 'Konto', 2, 2, 1, 1, ?, '2024-01-01 00:00:00', "
                                   "'bench')"),
                    {kPeriode, k.nummer, konto(k.nummer), k.sonder ? QVariant(QString::fromLatin1(k.sonder)) : QVariant()});
        Transaction t(db);
        PreparedStatement einfuegen(
            db, QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, "
                               "betrag_eingabe, finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, erstell_zeit, "
                               "erstell_user, geloescht, haupt_sort_kennz, art, prozent_i, prozent_v, prozent_z, "
                               "prozent_w, mwst_beruecks_w) values (?, ?, ?, ?, ?, ?, ?, ?, 1, '2024-01-01 10:00:00', "
                               "'bench', ?, 10, 'Sachkontenbuchung', ?, 0, 0, ?, 1)"));
        for (int i = 1; i <= kZeilen; ++i) {
            const double betrag = (i % 2 ? 1 : -1) * (i % 1000) / 100.0;
            const int anteil = (i % 3) * 25;
            const QVariant werte[] = {kPeriode, i, kPeriode * 1000000 + i, i,
                                      QDate(2024, 1, 1).addDays(i % 366).toString(QStringLiteral("yyyy-MM-dd")),
                                      betrag, konto(1000), konto(betrag >= 0 ? 4000 : 6000), i % 50 == 0 ? 1 : 2,
                                      anteil, 100 - anteil};
            for (int p = 0; p < 11; ++p)
                einfuegen.bind(p + 1, werte[p]);
            einfuegen.exec();
        }
        t.commit();
        // The input-tax accounts of asset purchases, which every rebuild looks up.
        for (const auto& [nummer, sonder] : {std::pair{993, "ANL_VST_GEGEN"}, std::pair{779, "ANL_VST"}})
            db.exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, "
                                   "eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, sonderfunktion, erstell_zeit, "
                                   "erstell_user) values (?, ?, ?, 'Konto', 2, 2, 1, 2, ?, '2024-01-01 00:00:00', "
                                   "'bench')"),
                    {kPeriode, nummer, konto(nummer), QString::fromLatin1(sonder)});
        dc->VariablenSetzen(kPeriode, false);
        rechnen = std::make_unique<TForm_Buch_Berechnung>();
        Form_Buch_Berechnung = rechnen.get();
    }
    ~Umgebung()
    {
        Form_Buch_Berechnung = nullptr;
        rechnen.reset();
        dc.reset();
        Form_DataCon = nullptr;
    }
};

void BM_StatistikNeuAufbauen(benchmark::State& state)
{
    Umgebung u;
    for (auto _ : state)
        u.rechnen->buchungen_statistik_aufbereiten();
    state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_StatistikNeuAufbauen)->Unit(benchmark::kMillisecond);

// The rows the rebuild wrote, inserted again as they are.
void BM_StatistikRohEinfuegen(benchmark::State& state)
{
    Umgebung u;
    u.rechnen->buchungen_statistik_aufbereiten();
    Database& db = u.dc->FDConnection;
    Dataset q(db);
    q.setSql(QStringLiteral("select * from buchungen_statistik"));
    q.open();
    const int spalten = q.fieldCount();
    std::vector<QVariantList> zeilen;
    for (q.first(); !q.eof(); q.next()) {
        QVariantList z;
        for (int i = 0; i < spalten; ++i)
            z << q.field(i).value();
        zeilen.push_back(z);
    }
    q.close();
    QStringList platz;
    for (int i = 0; i < spalten; ++i)
        platz << QStringLiteral("?");
    const QString sql =
        QStringLiteral("insert into buchungen_statistik values (%1)").arg(platz.join(QStringLiteral(", ")));
    for (auto _ : state) {
        db.exec(QStringLiteral("delete from buchungen_statistik"));
        Transaction t(db);
        PreparedStatement einfuegen(db, sql);
        for (const QVariantList& z : zeilen) {
            for (int i = 0; i < spalten; ++i)
                einfuegen.bind(i + 1, z[i]);
            einfuegen.exec();
        }
        t.commit();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<qint64>(zeilen.size()));
}
BENCHMARK(BM_StatistikRohEinfuegen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
