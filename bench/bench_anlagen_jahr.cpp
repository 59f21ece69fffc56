// The asset year's heavy steps: 1,000 assets carried into a new booking
// year; the detailed asset schedule of 1,000 assets prepared and written as
// PDF; the area shares of 2,000 bookings rewritten.

#include "assets/Unit_Anlage_Auswertungen.h"
#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Uebertrag.h"
#include "bookkeeping/Unit_Buch_Verteilung.h"
#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Master.h"
#include "platform/report/ReportExport.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Measures three steps that work on a whole booking year at once. Each benchmark builds its own
// Jahr: a temporary database with two years, the assets and bookings of the first, and the global
// pointers and paths that the frames and asset functions rely on. After the rows are committed the
// old year is recalculated, so the benchmarks start from computed values. What a round needs, such
// as an empty new year or marked bookings, is prepared while the timer is paused, and the period
// globals decide which year a step works on.
constexpr int kAnlagen = 1000;
constexpr int kBuchungen = 2000;
// The leading digits are year and period, the trailing ones the club number 4711. Asset, booking
// and account ids below are derived from these two values, so they must agree with the rows in
// vereinsstamm.
constexpr qint64 kVorjahr = Q_INT64_C(2401000004711);
constexpr qint64 kNeuesJahr = Q_INT64_C(2501000004711);

class StilleMeldungen : public MessageService {
public:
    void showMessage(const QString&) override { ++anzahl; }
    Button ask(const QString&, Kind, Buttons, Button b) override { return b; }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override { return {}; }
    TextEntry askTextEntry(const QString&, const QString&, const QString&, bool) override { return {}; }
    bool openDocument(const QString&) override { return false; }
    // Shared by all instances and never reset: a benchmark's count also contains the messages of
    // those that ran before it in the process.
    static inline int anzahl = 0;
};

// The three globals belong together; changing just one would pair a period id with the dates of
// another year.
void periodeSetzen(qint64 periode, int jahr)
{
    AktVereinsstammID = periode;
    BeginnWJ = QDate(jahr, 1, 1);
    EndeWJ = QDate(jahr, 12, 31);
}

// Two booking years of a club; last year's 1,000 assets written and closed
// (every tenth with manual depreciation), 2,000 bookings on one account.
struct Jahr {
    QTemporaryDir dir;
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();
    std::unique_ptr<TFrame_Sys_Drucken_1> druck;

    Jahr()
    {
        Form_DataCon = dc.get();
        // Installed before the data is built, so messages raised during the setup are counted and
        // not shown.
        setMessageService(std::make_unique<StilleMeldungen>());
        // Ends with a slash because file names are appended to it directly.
        Datenpfad = dir.path() + u'/';
        PfadTrenner = QStringLiteral("/");
        QDir().mkpath(Datenpfad + QStringLiteral("Reports"));
        // The one report template needed here, the one for the detailed schedule.
        QFile::copy(QStringLiteral(KVR_VORLAGEN "/Anlagenspiegel_Dateil.fr3"),
                    Datenpfad + QStringLiteral("Reports/Anlagenspiegel_Dateil.fr3"));
        Database& db = dc->FDConnection;
        db.open(dir.filePath(QStringLiteral("jahr.db")), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        // The chart of accounts and the financial account are left out: the
        // bookings only need their account ids.
        db.setForeignKeys(false);
        AktNutzer = QStringLiteral("bench");
        // Ends before the recalculation below, which then works on committed rows.
        Transaction t(db);
        db.exec(QStringLiteral("insert into euerschluessel_av (id, euer_bezeichnung_1, kf_s_normalafa, kf_s_sonderafa, "
                               "kf_s_abgang) values (10041010, 'Büroausstattung', 1, 1, 1)"));
        db.exec(QStringLiteral("insert into anlagenklassen (klassennummer, vereinsart_id, version, id, anzeigen_ja_nein, "
                               "klasse_bezeichnung1, euerschlussel_av_id, klassen_reihenf, gueltig_ab, gueltig_bis) "
                               "values (410, 99, 10, 9910410, 1, 'Büroausstattung', 10041010, 1, '2018-01-01', "
                               "'2199-12-31')"));
        // Both years must exist before the carry-over; 2024 is stored as period 202401.
        for (const auto& [id, jahr] : {std::pair{kVorjahr, 2024}, std::pair{kNeuesJahr, 2025}})
            db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, ende_wj, "
                                   "anzahl_ver_bereiche) values (?, 4711, ?, 'TSV Musterstadt', ?, ?, 4)"),
                    {id, jahr * 100 + 1, QStringLiteral("%1-01-01").arg(jahr), QStringLiteral("%1-12-31").arg(jahr)});
        for (int n = 0; n < kAnlagen; ++n) {
            // The carry-over benchmark rebuilds these ids from the same formula, so both places
            // have to change together.
            const qint64 id = kVorjahr * 1000000 + 100000 + n;
            const bool manuell = n % 10 == 9;
            db.exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                                   "bezeichnung1, bezeichnung2, datum_afa_begin, afa_jahre, afa_man_auto_keine, "
                                   "nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, nutzung_proz_w, abgang_ja_nein, "
                                   "geloescht_satz, erstell_zeit, erstell_user) values (?, ?, ?, 9910410, 'Anlage ' || "
                                   "?, 'Bench', '2022-01-01', ?, ?, 100, 0, 0, 0, 2, 2, '2024-01-01 10:00:00', 'bench')"),
                    {kVorjahr, id, 100000 + n, n, 8 + n % 15, manuell ? 1 : 2});
            // Acquisition value and value at the start of the year differ by 3,000: asset 5 starts
            // with 12,005 and 9,005.
            db.exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                                   "buchungsart, reihenfolge, wert_anschaffung, wert_wj_begin, geloescht) values (?, ?, "
                                   "'2024-01-01', 'Periodeneröffnung', 1, ?, ?, 2)"),
                    {kVorjahr, id, 12000.0 + n, 9000.0 + n});
            if (manuell)
                db.exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, "
                                       "buchungsdatum, buchungsart, reihenfolge, wert_afa_normal, geloescht) values "
                                       "(?, ?, '2024-06-01', 'Abschreibung manuell', 20, -1000, 2)"),
                        {kVorjahr, id});
        }
        // The dates run through all 366 days of 2024 and then start again. All bookings share one
        // contra account and begin with 100 percent in the first area.
        for (int b = 0; b < kBuchungen; ++b)
            db.exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, "
                                   "betrag_eingabe, finkto_ktoplan_id, gegenkto_ktoplan_id, prozent_i, prozent_v, "
                                   "prozent_z, prozent_w, bemerkung, bank_man_uebern, erstell_zeit, erstell_user, geloescht, art) "
                                   "values (?, ?, ?, ?, ?, -25.5, ?, ?, 100, 0, 0, 0, 'Miete', 1, '2024-01-01 10:00:00', "
                                   "'bench', 2, 'Sachkontenbuchung')"),
                    {kVorjahr, b + 1, kVorjahr * 1000000 + b + 1, b + 1,
                     QDate(2024, 1, 1).addDays(b % 366).toString(Qt::ISODate), kVorjahr * 10000 + 1000,
                     kVorjahr * 10000 + 4100});
        t.commit();
        periodeSetzen(kVorjahr, 2024);
        // The period globals are set to the same year first, so the parameter and the current
        // period agree.
        AlleAnlagenNeuBerechnen(kVorjahr);
        druck = std::make_unique<TFrame_Sys_Drucken_1>();
        Frame_Sys_Drucken_1 = druck.get();
    }
    ~Jahr()
    {
        // The pointer is cleared before its object goes, and the report frame goes before the data
        // module it was built on.
        Frame_Sys_Drucken_1 = nullptr;
        druck.reset();
        dc.reset();
        Form_DataCon = nullptr;
    }
};

// The new-year screen's carry-over: all master records, then each asset.
void BM_Uebertrag1000Anlagen(benchmark::State& state)
{
    Jahr j;
    Database& db = j.dc->FDConnection;
    for (auto _ : state) {
        // Removes the result of the round before, bookings ahead of the master records they refer
        // to, so that each round writes into an empty year.
        state.PauseTiming();
        db.exec(QStringLiteral("delete from anlagenbuchungen where vereinsstamm_id = ?"), {kNeuesJahr});
        db.exec(QStringLiteral("delete from anlagenstammsatz where vereinsstamm_id = ?"), {kNeuesJahr});
        // None of the calls below names the new year; it has to be the current period.
        periodeSetzen(kNeuesJahr, 2025);
        QList<qint64> quellen;
        for (int n = 0; n < kAnlagen; ++n)
            quellen << kVorjahr * 1000000 + 100000 + n;
        state.ResumeTiming();
        // Opened and committed inside the timing, so the cost of the commit is part of the result.
        Transaction t(db);
        for (const qint64 id : quellen)
            AnlagenstammsatzInNachperiodeSchreiben(id, kVorjahr, false);
        for (const qint64 id : quellen)
            AnlageInNachperiodeUebertragen(id);
        t.commit();
    }
    state.SetItemsProcessed(state.iterations() * kAnlagen);
    // The new year is emptied before each round, so this is the number of rows one round creates.
    state.counters["Zeilen"] = static_cast<double>(
        db.scalar(QStringLiteral("select count(*) from anlagenbuchungen where vereinsstamm_id = ?"), {kNeuesJahr})
            .toLongLong());
    state.counters["Meldungen"] = StilleMeldungen::anzahl;
}
// A fixed number of rounds keeps the library from calling the function repeatedly to find one,
// which would build the whole database each time.
BENCHMARK(BM_Uebertrag1000Anlagen)->Unit(benchmark::kMillisecond)->Iterations(5);

// The detailed schedule: query, preparation and the PDF file.
void BM_Anlagenspiegel1000AlsPdf(benchmark::State& state)
{
    Jahr j;
    periodeSetzen(kVorjahr, 2024);
    // Declared after the database environment, so it is destroyed first.
    TFrame_Anlage_Auswertungen a;
    const QString pdf = j.dir.filePath(QStringLiteral("spiegel.pdf"));
    int seiten = 0;
    for (auto _ : state) {
        a.SB_Spiegel_DetailiertClick(nullptr);
        const auto p = Frame_Sys_Drucken_1->frxReport_Main.prepared();
        seiten = p->pageCount();
        // Each round overwrites the same file; the size reported below is that of the last one.
        ReportExport::toPdf(*p, pdf);
    }
    state.counters["Seiten"] = seiten;
    // Whole kilobytes, rounded down.
    state.counters["PDF_KB"] = static_cast<double>(QFileInfo(pdf).size() / 1024);
}
BENCHMARK(BM_Anlagenspiegel1000AlsPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

// All 2,000 bookings of an account marked and rewritten in one go.
void BM_Verteilung2000Buchungen(benchmark::State& state)
{
    Jahr j;
    periodeSetzen(kVorjahr, 2024);
    // Declared before the distribution frame, so it outlives it. The global pointer refers to a
    // local object and is cleared before that goes out of scope.
    TFrame_Doku_Master doku;
    Frame_Doku_Master = &doku;
    TFrame_Buch_Verteilung v;
    const qint64 konto = kVorjahr * 10000 + 4100;
    for (auto _ : state) {
        state.PauseTiming();
        // Loading, marking and filling in the shares are repeated for each round but not timed;
        // the measurement covers just the confirmation.
        v.Bildschirmbereiten_Verteilen(konto);
        v.CornerButton_Alle_markierenClick(nullptr);
        // The shares are entered as text with a decimal comma and add up to 100: 60 + 0 + 12.5 +
        // 27.5. The database is not reset, so later rounds write the same shares again.
        v.EditIdeellAnteil->setText(QStringLiteral("60"));
        v.EditVermAnteil->setText(QStringLiteral("0"));
        v.EditZweckAnteil->setText(QStringLiteral("12,5"));
        v.EditWirtschAnteil->setText(QStringLiteral("27,5"));
        state.ResumeTiming();
        v.NeueVerteilungBestaetigt(6);
    }
    Frame_Doku_Master = nullptr;
    state.SetItemsProcessed(state.iterations() * kBuchungen);
    state.counters["Meldungen"] = StilleMeldungen::anzahl;
}
BENCHMARK(BM_Verteilung2000Buchungen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is created. A platform already chosen in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Comes before the benchmarks because they create frames, and widgets need an application
    // object.
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
