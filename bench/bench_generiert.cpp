// The statistics rebuild of a period with 50,000 bookings and 2,000 assets
// with monthly depreciation (the generated bookings written anew), beside a
// raw bulk insert of the same statistics rows; and the plausibility check
// over 100,000 bookings with VAT.

#include "bookkeeping/Unit_Buch_Pruefungen.h"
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

// Measures the statistics rebuild and the plausibility check on a synthetic accounting period.
// Umgebung creates the period, its accounts, asset classes, bookings and assets in a temporary
// database, then loads the period's variables and constructs the calculation objects. The
// benchmarks differ in the size of that period and in what they time: the rebuild itself, a plain
// insert of the rows it produced, or the check that runs after one untimed rebuild. Bookings and
// assets are derived from loop counters, so each run works on the same data.
constexpr qint64 kPeriode = Q_INT64_C(2401000004711);

// Builds the account id by putting four digits behind the period: 100 becomes 24010000047110100.
// The chart of accounts and the bookings both use it, so their ids agree. A number of 10000 or
// more would run into the period's digits.
qint64 konto(int nummer)
{
    return kPeriode * 10000 + nummer;
}

// Owns the database and the objects working on it, and registers them in global pointers. Because
// those globals hold one object each, only one Umgebung may exist at a time.
struct Umgebung {
    QTemporaryDir dir;
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();
    std::unique_ptr<TForm_Buch_Berechnung> rechnen;
    std::unique_ptr<TForm_Buch_Pruefungen> pruefungen;

    Umgebung(int buchungen, int anlagen)
    {
        // The global has to point to the data module before the calculation objects are made at
        // the end of this constructor.
        Form_DataCon = dc.get();
        Database& db = dc->FDConnection;
        db.open(dir.filePath(QStringLiteral("generiert.db")), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, begin_wj, ende_wj, "
                               "anzahl_ver_bereiche, vereinsart_id, vorschl_pflicht_w, vorschl_pflicht_z) values "
                               "(?, 4711, 202401, '2024-01-01', '2024-12-31', 4, 10, 1, 1)"),
                {kPeriode});
        db.exec(QStringLiteral("insert into mwstschluessel (schluessel, vereinsart_id, version, id, bezeichnung, "
                               "brutto_netto, multiplikator_ust, ust_proz, gueltig_ab, gueltig_bis) values "
                               "(53, 10, 10, 1010053, 'Erlöse 19 %', 1, 1, 19, '2018-01-01', '2024-12-31')"));
        db.exec(QStringLiteral("insert into euerschluessel_av (id, euer_bezeichnung_1) values (10041010, 'Büro')"));
        const struct {
            qint64 id;
            const char* code;
        } klassen[] = {{9910410, "ANL_AFA_N_BEWEGLICH"}, {9911990, "SAMMELPOSTEN_TMP"}, {9911992, "GWG"},
                       {9910600, "ANL_ABGANG_UMLAUFVERM"}};
        // The class number is the last four digits of the id: 9910410 gives 410 and 9911990 gives
        // 1990.
        for (const auto& k : klassen)
            db.exec(QStringLiteral("insert into anlagenklassen (klassennummer, vereinsart_id, version, id, "
                                   "anzeigen_ja_nein, klasse_bezeichnung1, euerschlussel_av_id, sonderfunktion, "
                                   "gueltig_ab, gueltig_bis) values (?, 99, 10, ?, 1, 'Klasse', 10041010, ?, "
                                   "'2018-01-01', '2199-12-31')"),
                    {k.id % 10000, k.id, QString::fromLatin1(k.code)});
        const struct {
            int nummer;
            const char* sonder;
        } konten[] = {{100, nullptr},
                      {500, nullptr},
                      {600, nullptr},
                      {199, "ANLAGENKONTO"},
                      {991, "SALDENVORTRAG"},
                      {992, "SALDENANLZUGANG"},
                      {629, "ANL_ABGANG_UMLAUFVERM"},
                      {723, "ANL_AFA_N_BEWEGLICH"},
                      {724, "ANL_AFA_GWG"},
                      {725, "ANL_AFA_SAMMEL"},
                      {726, "ANL_AFA_SONDER"},
                      {727, "ANL_AFA_ABGANG"},
                      {779, "ANL_VST"},
                      {993, "ANL_VST_GEGEN"},
                      {995, "UST_MANUELL"},
                      {996, "ANL_NICHT_ABZF_AFA_AUS"},
                      {997, "ANL_NICHT_ABZF_AFA_ERT"}};
        // Accounts without a special function get a null in that column, not an empty text. These
        // are 100, 500 and 600, the ones the bookings below use.
        for (const auto& k : konten)
            db.exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, "
                                   "eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, sonderfunktion, erstell_zeit, "
                                   "erstell_user) values (?, ?, ?, 'Konto', 2, 2, 1, 1, ?, '2024-01-01 00:00:00', "
                                   "'bench')"),
                    {kPeriode, k.nummer, konto(k.nummer),
                     k.sonder ? QVariant(QString::fromLatin1(k.sonder)) : QVariant()});

        // Covers bookings, assets and asset rows together, so the whole fill is committed once.
        Transaction t(db);
        PreparedStatement buchung(
            db, QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, "
                               "betrag_eingabe, finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, erstell_zeit, "
                               "erstell_user, geloescht, haupt_sort_kennz, art, prozent_i, prozent_v, prozent_z, "
                               "prozent_w, mwst_beruecks_w, mwstschluessel_id, mwst_prozent, mwst_betrag) values "
                               "(?, ?, ?, ?, ?, ?, ?, ?, 1, '2024-01-01 10:00:00', 'bench', 2, 10, "
                               "'Sachkontenbuchung', ?, 0, 0, ?, 1, ?, ?, ?)"));
        for (int i = 1; i <= buchungen; ++i) {
            // Ranges from 1.19 to 1190.00, which is a whole net amount plus 19 %.
            const double brutto = (i % 1000 + 1) * 1.19;
            // Odd numbers are positive and go against account 500, even ones are negative and go
            // against 600.
            const bool ein = i % 2;
            // Gives 0, 25 or 50 percent to the first area. The last area gets the rest, so the
            // four shares always add up to 100.
            const int anteil = (i % 3) * 25;
            // Every fourth booking carries VAT. For i = 4 the gross is 5.95 and the net 5.00, so
            // the tax is 95 cents, stored as -0.95 because i is even. The others leave key, rate
            // and amount null.
            const bool ust = i % 4 == 0;
            // The order must match the 13 placeholders of the statement. The date stays inside the
            // year because 2024 has 366 days: i = 365 falls on 31 December and i = 366 on 1
            // January again.
            const QVariant werte[] = {kPeriode, i, kPeriode * 1000000 + i, i,
                                      QDate(2024, 1, 1).addDays(i % 366).toString(QStringLiteral("yyyy-MM-dd")),
                                      ein ? brutto : -brutto, konto(100), konto(ein ? 500 : 600), anteil,
                                      100 - anteil, ust ? QVariant(1010053) : QVariant(), ust ? QVariant(19) : QVariant(),
                                      ust ? QVariant((ein ? 1 : -1) * qRound(brutto / 1.19 * 19) / 100.0) : QVariant()};
            // Parameters count from 1, the array from 0.
            for (int p = 0; p < 13; ++p)
                buchung.bind(p + 1, werte[p]);
            buchung.exec();
        }
        PreparedStatement anlage(db, QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                                    "anlagenklasser_id, bezeichnung1, nutzung_proz_i, nutzung_proz_v, "
                                                    "nutzung_proz_z, nutzung_proz_w, abgang_ja_nein, geloescht_satz) "
                                                    "values (?, ?, ?, ?, 'Anlage', 50, 10, 15, 25, 2, 2)"));
        PreparedStatement zeile(db, QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, "
                                                   "buchungsart, buchungsdatum, wert_wj_begin, wert_wj_ende, "
                                                   "wert_afa_normal, wert_abgang, reihenfolge, geloescht) values "
                                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, 2)"));
        // Assets take these classes in turn. The first one is listed twice, so two of five assets
        // belong to it, and the fifth entry is the class that also gets a disposal row below.
        const qint64 klassenIds[] = {9910410, 9910410, 9911990, 9911992, 9910600};
        for (int a = 0; a < anlagen; ++a) {
            const qint64 id = kPeriode * 1000000 + 100000 + a;
            const QVariant stamm[] = {kPeriode, id, 100000 + a, klassenIds[a % 5]};
            for (int p = 0; p < 4; ++p)
                anlage.bind(p + 1, stamm[p]);
            anlage.exec();
            // Depreciation is negative, from -1.37 to -132.89 a month. Twelve months take at most
            // 1594.68, so the opening value of 2000 is never used up.
            const double monat = -(a % 97 + 1) * 1.37;
            for (int m = 1; m <= 12; ++m) {
                // The first of the next month minus one day is the last day of this month,
                // whatever its length: m = 2 gives 29 February 2024.
                const QDate tag = QDate(2024, m, 1).addMonths(1).addDays(-1);
                // The last value is the sort position, 21 to 32 for the months. With 35 for a
                // disposal and 99 for the closing row, the rows of an asset stay in the order of
                // the year.
                const QVariant w[] = {kPeriode, id, QStringLiteral("Abschreibung automatisch"),
                                      tag.toString(QStringLiteral("yyyy-MM-dd")), QVariant(), QVariant(), monat,
                                      QVariant(), 20 + m};
                for (int p = 0; p < 9; ++p)
                    zeile.bind(p + 1, w[p]);
                zeile.exec();
            }
            // Matches the fifth entry of klassenIds, so only assets of class 9910600 are disposed
            // of.
            if (a % 5 == 4) {
                const QVariant w[] = {kPeriode, id, QStringLiteral("Abgang"), QStringLiteral("2024-12-31"), QVariant(),
                                      QVariant(), QVariant(), -10.0, 35};
                for (int p = 0; p < 9; ++p)
                    zeile.bind(p + 1, w[p]);
                zeile.exec();
            }
            // The closing value is the opening value plus twelve negative months: for a = 0 that
            // is 2000 - 16.44 = 1983.56.
            const QVariant w[] = {kPeriode, id, QStringLiteral("Periodenabschluss"), QStringLiteral("2024-12-31"),
                                  2000.0, 2000.0 + 12 * monat, QVariant(), QVariant(), 99};
            for (int p = 0; p < 9; ++p)
                zeile.bind(p + 1, w[p]);
            zeile.exec();
        }
        t.commit();
        // Runs after the commit, when the period it is given is complete, and before the
        // calculation objects are constructed.
        dc->VariablenSetzen(kPeriode, false);
        rechnen = std::make_unique<TForm_Buch_Berechnung>();
        Form_Buch_Berechnung = rechnen.get();
        pruefungen = std::make_unique<TForm_Buch_Pruefungen>();
        Form_Buch_Pruefungen = pruefungen.get();
    }
    ~Umgebung()
    {
        // Objects go in reverse order of their creation. Form_DataCon stays set until the data
        // module itself is destroyed, so destructors that run earlier still find it.
        Form_Buch_Pruefungen = nullptr;
        Form_Buch_Berechnung = nullptr;
        pruefungen.reset();
        rechnen.reset();
        dc.reset();
        Form_DataCon = nullptr;
    }
};

void BM_NeuaufbauMitAnlagen(benchmark::State& state)
{
    // 2,000 assets bring 26,400 asset rows: twelve months and one closing row each, plus 400
    // disposals.
    Umgebung u(50000, 2000);
    for (auto _ : state)
        u.rechnen->buchungen_statistik_aufbereiten();
    // Counted once after the timed loop. The bookings inserted by Umgebung carry the user 'bench'
    // and are therefore not included.
    state.counters["generiert"] = u.dc->FDConnection
                                      .scalar(QStringLiteral("select count(*) from buchungen where erstell_user like "
                                                             "'automatisch%'"))
                                      .toDouble();
}
BENCHMARK(BM_NeuaufbauMitAnlagen)->Unit(benchmark::kMillisecond);

// The rows the rebuild wrote, inserted again as they are.
void BM_NeuaufbauRohEinfuegen(benchmark::State& state)
{
    Umgebung u(50000, 2000);
    u.rechnen->buchungen_statistik_aufbereiten();
    Database& db = u.dc->FDConnection;
    Dataset q(db);
    q.setSql(QStringLiteral("select * from buchungen_statistik"));
    q.open();
    const int spalten = q.fieldCount();
    std::vector<QVariantList> zeilen;
    // The rows are copied into memory first, so the timed loop contains no reading.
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
    // The insert names no columns. It relies on select * having returned them in table order, with
    // one placeholder per column.
    const QString sql =
        QStringLiteral("insert into buchungen_statistik values (%1)").arg(platz.join(QStringLiteral(", ")));
    for (auto _ : state) {
        // Empties the table so that every pass inserts into the same state. The delete is part of
        // the measured time, as the loop is never paused.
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
}
BENCHMARK(BM_NeuaufbauRohEinfuegen)->Unit(benchmark::kMillisecond);

void BM_Plausibilitaet(benchmark::State& state)
{
    Umgebung u(100000, 0);
    // Fills the statistics once, outside the timing, before the check is repeated on them.
    u.rechnen->buchungen_statistik_aufbereiten();
    for (auto _ : state)
        benchmark::DoNotOptimize(u.rechnen->differenzen_pruefen(false));
}
BENCHMARK(BM_Plausibilitaet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
