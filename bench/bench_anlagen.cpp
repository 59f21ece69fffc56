// Recalculation of every asset of a period, as after each reference-data
// reload: 1,000 assets in a database that holds ten booking years of their
// rows (each year an opening row, twelve automatic rows and a closing row,
// some additions, transfers, manual depreciation and disposals).

#include "assets/Unit_Anlage_Berechnung.h"
#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Times the recalculation of one booking year inside a table that also holds nine older ones.
// AnlagenUmgebung builds a temporary database, fills it in a single transaction and points the
// global period variables at 2024, the last year. The benchmark then installs a counting message
// service, recalculates once outside the timing and repeats the call on the same rows, so each
// timed round starts from the result of the one before. The counters show whether messages came up
// and how many rows the table holds.
constexpr int kAnlagen = 1000;
constexpr int kJahre = 10;

// Counts what would be shown: a refused asset would show its message.
class ZaehlendeMeldungen : public MessageService {
public:
    void showMessage(const QString&) override { ++anzahl; }
    // Questions are answered with the default button handed in, so a run never waits for input.
    Button ask(const QString&, Kind, Buttons, Button b) override { return b; }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override { return {}; }
    TextEntry askTextEntry(const QString&, const QString&, const QString&, bool) override { return {}; }
    bool openDocument(const QString&) override { return false; }
    // Static, because the object itself is handed over to setMessageService and the benchmark
    // still has to read the count.
    static inline int anzahl = 0;
};

// Year, period 01 and club number in one id: 2024 gives 2401 * 1000000000 + 4711 = 2401000004711.
// The cast comes first because the product does not fit into 32 bits.
qint64 periodeVon(int jahr)
{
    return (qint64(jahr % 100) * 100 + 1) * 1000000000LL + 4711;
}

struct AnlagenUmgebung {
    QTemporaryDir dir;
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();

    AnlagenUmgebung()
    {
        // The recalculation is given a period id and no database, so the data module has to be
        // reachable through its global pointer.
        Form_DataCon = dc.get();
        Database& db = dc->FDConnection;
        db.open(dir.filePath(QStringLiteral("anlagen.db")), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        // Reference rows come before the rows that name them: the key, then the class using it,
        // then the assets.
        db.exec(QStringLiteral("insert into euerschluessel_av (id, euer_bezeichnung_1, kf_s_normalafa, kf_s_sonderafa, "
                               "kf_s_abgang) values (10041010, 'Büroausstattung', 1, 1, 1)"));
        db.exec(QStringLiteral("insert into anlagenklassen (klassennummer, vereinsart_id, version, id, anzeigen_ja_nein, "
                               "klasse_bezeichnung1, euerschlussel_av_id, gueltig_ab, gueltig_bis) values "
                               "(410, 99, 10, 9910410, 1, 'Büroausstattung', 10041010, '2018-01-01', '2199-12-31')"));
        // One transaction for about 131,000 booking rows; a commit per row would make the setup
        // far slower.
        Transaction t(db);
        // One statement for all kinds of rows: the 15 values are positional, and an empty QVariant
        // leaves a column null. The constant 2 in geloescht marks a row that is not deleted.
        const QString zeile = QStringLiteral(
            "insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, buchungsart, "
            "reihenfolge, wert_anschaffung, wert_wj_begin, wert_zugang, wert_umbuchung, wert_afa_normal, "
            "wert_afa_normal_ungerundet, wert_afa_sonder, wert_abgang, wert_wj_ende, umbuchungs_id, erstell_zeit, "
            "erstell_user, geloescht) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2015-01-01 10:00:00', "
            "'bench', 2)");
        for (int j = 0; j < kJahre; ++j) {
            const int jahr = 2015 + j;
            const qint64 periode = periodeVon(jahr);
            db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, begin_wj, ende_wj) "
                                   "values (?, 4711, ?, ?, ?)"),
                    {periode, jahr * 100 + 1, QStringLiteral("%1-01-01").arg(jahr), QStringLiteral("%1-12-31").arg(jahr)});
            const QString erster = QStringLiteral("%1-01-01").arg(jahr);
            for (int n = 0; n < kAnlagen; ++n) {
                // The asset id contains the period, so the same asset has another id in each year:
                // number 0 of 2024 is 2401000004711100000, which still fits into 64 bits.
                const qint64 id = periode * 1000000 + 100000 + n;
                // The first test wins: 29 gets method 1 although 29 % 3 is 2, while 5 gets 4 and 4
                // gets 2. Method 1 gets a manual row below, the others monthly automatic ones.
                const int methode = n % 10 == 9 ? 1 : (n % 3 == 2 ? 4 : 2);
                db.exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                       "anlagenklasser_id, bezeichnung1, bezeichnung2, datum_afa_begin, afa_jahre, "
                                       "afa_prozent, afa_man_auto_keine, abgang_ja_nein, geloescht_satz) "
                                       "values (?, ?, ?, 9910410, 'Anlage ' || ?, 'Bench', '2015-01-01', ?, 20, ?, 2, 2)"),
                        {periode, id, 100000 + n, n, 8 + n % 15, methode});
                const double wert = 50000.0 + n;
                db.exec(zeile, {periode, id, erster, QStringLiteral("Periodeneröffnung"), 1, wert, wert, QVariant(),
                                QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
                if (n % 7 == 0)
                    db.exec(zeile, {periode, id, erster, QStringLiteral("Zugang"), 5, 1200.0, QVariant(), 1200.0,
                                    QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
                // 20 pairs per year. Both rows carry n as their common transfer id and their
                // amounts cancel out. n is at least 2, so the asset before it exists and was
                // inserted in the previous round.
                if (n % 50 == 2) {
                    // a transfer pair: this asset gives to the one before
                    const QString datum = QStringLiteral("%1-05-10").arg(jahr);
                    db.exec(zeile, {periode, id, datum, QStringLiteral("Umbuchung"), 10, QVariant(), QVariant(),
                                    QVariant(), -300.0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), n});
                    db.exec(zeile, {periode, id - 1, datum, QStringLiteral("Umbuchung"), 10, QVariant(), QVariant(),
                                    QVariant(), 300.0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), n});
                }
                if (methode == 1)
                    db.exec(zeile, {periode, id, QStringLiteral("%1-12-31").arg(jahr),
                                    QStringLiteral("Abschreibung manuell"), 20, QVariant(), QVariant(), QVariant(),
                                    QVariant(), -2000.0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
                if (n % 100 == 50)
                    db.exec(zeile, {periode, id, QStringLiteral("%1-09-15").arg(jahr), QStringLiteral("Abgang"), 35,
                                    QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                    QVariant(), -1000.0, QVariant(), QVariant()});
                if (methode != 1) {
                    // The last day of each month, found as the first of the next month less one
                    // day: February 2024 gives the 29th.
                    for (int m = 1; m <= 12; ++m)
                        db.exec(zeile, {periode, id, QDate(jahr, m, 1).addMonths(1).addDays(-1).toString(Qt::ISODate),
                                        QStringLiteral("Abschreibung automatisch"), 25, QVariant(), QVariant(),
                                        QVariant(), QVariant(), -400.0, -400.0, QVariant(), QVariant(), QVariant(),
                                        QVariant()});
                }
                // 4800 is the sum of the twelve monthly rows of 400. A year has 13,093 rows: 1,000
                // opening, 1,000 closing, 10,800 automatic, 143 additions, 40 transfers, 100
                // manual and 10 disposals.
                db.exec(zeile, {periode, id, QStringLiteral("%1-12-31").arg(jahr), QStringLiteral("Periodenabschluss"),
                                50, wert, wert, QVariant(), QVariant(), -4800.0, -4800.0, QVariant(), QVariant(),
                                wert - 4800, QVariant()});
            }
        }
        t.commit();
        // These globals must describe the same year. The other nine years only make the table
        // larger.
        AktVereinsstammID = periodeVon(2015 + kJahre - 1);
        BeginnWJ = QDate(2015 + kJahre - 1, 1, 1);
        EndeWJ = QDate(2015 + kJahre - 1, 12, 31);
        AktNutzer = QStringLiteral("bench");
    }
    ~AnlagenUmgebung()
    {
        // The data module goes first, so that the database is closed before the temporary folder
        // is removed with the members.
        dc.reset();
        Form_DataCon = nullptr;
    }
};

void BM_AlleAnlagenNeuBerechnen(benchmark::State& state)
{
    AnlagenUmgebung u;
    setMessageService(std::make_unique<ZaehlendeMeldungen>());
    AlleAnlagenNeuBerechnen(AktVereinsstammID);  // brings the rows to their steady state
    for (auto _ : state)
        AlleAnlagenNeuBerechnen(AktVereinsstammID);
    // Counts assets rather than rounds, so the reported rate is assets per second.
    state.SetItemsProcessed(state.iterations() * kAnlagen);
    // The count includes the untimed first run and keeps growing if the benchmark library calls
    // this function again.
    state.counters["Meldungen"] = ZaehlendeMeldungen::anzahl;
    state.counters["Zeilen"] = static_cast<double>(
        u.dc->FDConnection.scalar(QStringLiteral("select count(*) from anlagenbuchungen")).toLongLong());
}
BENCHMARK(BM_AlleAnlagenNeuBerechnen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
