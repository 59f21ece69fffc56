// The report engine on a long list: 20,000 accounts of the sample list
// "Kontensalden" (about 400 pages) prepared, prepared with a growing column,
// and prepared and written as PDF.
// Counters: pages, bytes the prepared pages hold, peak resident memory.

#include "ReportTestData.h"
#include "data/Schema.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/sql/Dataset.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Also the number of items counted per iteration, so the reported rate is accounts per second.
constexpr int kRows = 20000;

// Reads the high-water mark that Linux keeps for the process in kB: "VmHWM: 204800 kB" gives 200.
// It covers the whole process so far, so a later benchmark never shows less than an earlier one.
// Without /proc the result is 0.
double peakResidentMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// The datasets work on db and are released in the destructor body, while db is still open. As dir
// is declared first, its folder is removed last, after db has gone.
struct Fixture {
    QTemporaryDir dir;
    Database db;
    std::unique_ptr<Dataset> verein;
    std::unique_ptr<Dataset> frei;
    Report report;

    Fixture()
    {
        db.open(dir.filePath(QStringLiteral("r.db")), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        report_test::insertClub(db, report_test::makeKonten(kRows));
        verein = std::make_unique<Dataset>(db);
        frei = std::make_unique<Dataset>(db);
        verein->setSql(QStringLiteral("select * from vereinsstamm"));
        frei->setSql(report_test::kontensaldenSql());
        frei->setParams({report_test::kPeriode});
        report.addDataset(QStringLiteral("Vereinsdaten"), verein.get());
        report.addDataset(QStringLiteral("frei"), frei.get());
        report.loadFromFile(QStringLiteral(":/benchreports/Kontensalden.fr3"));
    }
    ~Fixture()
    {
        verein.reset();
        frei.reset();
    }
};

// Built once, on the first call, and shared by all benchmarks. They fetch it before their loop, so
// filling the database is not timed.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Called after the loop, so the values describe the pages of the last iteration.
void counters(benchmark::State& state, const PreparedReport& r)
{
    state.counters["pages"] = r.pageCount();
    state.counters["prepared_MiB"] = static_cast<double>(r.byteSize()) / (1024.0 * 1024.0);
    state.counters["peak_RSS_MiB"] = peakResidentMiB();
}

void BM_PrepareList(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.frei->close(); // the query runs again, as when a screen prints
        f.report.prepareReport();
        benchmark::DoNotOptimize(f.report.prepared()->pageCount());
    }
    counters(state, *f.report.prepared());
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PrepareList)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same list with the account names wrapping in a growing column, as the
// lists of the program print their free texts: every row is measured.
void BM_PrepareGrowingList(benchmark::State& state)
{
    Fixture& f = fixture();
    // A copy of the template as loaded. The report is shared, so it is put back after the loop;
    // otherwise the PDF benchmark would measure the growing column too.
    const ReportTemplate fest = f.report.reportTemplate();
    ReportTemplate wachsend = fest;
    // Points into the copy wachsend, so the changes reach the report only through setTemplate.
    ReportObject* name = wachsend.findObject(QStringLiteral("Memo_Bezeichnung"));
    name->grow = true;
    name->style.wordWrap = true;
    f.report.setTemplate(wachsend);
    for (auto _ : state) {
        f.frei->close();
        f.report.prepareReport();
        benchmark::DoNotOptimize(f.report.prepared()->pageCount());
    }
    counters(state, *f.report.prepared());
    state.SetItemsProcessed(state.iterations() * kRows);
    f.report.setTemplate(fest);
}
BENCHMARK(BM_PrepareGrowingList)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_PrepareAndPdf(benchmark::State& state)
{
    Fixture& f = fixture();
    // Each iteration writes to the same path, so pdf_MiB is the size of the last file.
    const QString pdf = f.dir.filePath(QStringLiteral("liste.pdf"));
    for (auto _ : state) {
        f.frei->close();
        f.report.prepareReport();
        // Preparing is timed along with the export; the difference to BM_PrepareList is roughly
        // the cost of the PDF.
        ReportExport::toPdf(*f.report.prepared(), pdf);
    }
    counters(state, *f.report.prepared());
    state.counters["pdf_MiB"] = static_cast<double>(QFile(pdf).size()) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PrepareAndPdf)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen in the environment is kept; otherwise the run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv); // fonts for the PDF
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
