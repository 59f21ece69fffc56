// The reading side of an evaluation as one process from its start: the
// ledger journal read as the report frame opens it for its template, the
// totals per account from its rows (as the balance list adds them up) and
// the Anlage EÜR values of a period with 100,000 bookings, side by side with a plain-text ledger tool's balance report of
// the same transactions (`ledger -f … bal`, each run alternating with ours,
// both from process start to exit). And the Anlage EÜR values alone at
// 100,000 and 999,999 bookings, to show they grow in line with the rows.
//
// The child process is this program: bench_lesen --auswerten <database> <data folder>

#include "AuswertungDaten.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_EUER.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <array>
#include <map>
#include <memory>

namespace {

using auswertung_daten::kPeriode;

// A shown message goes to stderr: nothing may wait for a person.
class MeldungenNachStderr : public MessageService {
public:
    void showMessage(const QString& text) override { QTextStream(stderr) << text << '\n'; }
    Button ask(const QString&, Kind, Buttons, Button d) override { return d; }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override { return {}; }
    bool openDocument(const QString&) override { return true; }
};

// The program's data module and the frames an evaluation reads through, on
// a period's database file.
struct Programm {
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();
    std::unique_ptr<TFrame_Sys_Drucken_1> druck;
    std::unique_ptr<TFrame_Buch_EUER> euer;
    std::unique_ptr<TFrame_Buch_Journale> journale;

    Programm(const QString& datenbank, const QString& datenordner)
    {
        Form_DataCon = dc.get();
        dc->FDConnection.open(datenbank, Database::OpenMode::ExistingFile);
        dc->VariablenSetzen(kPeriode, false);
        Datenpfad = datenordner + u'/';
        PfadTrenner = QStringLiteral("/");
        druck = std::make_unique<TFrame_Sys_Drucken_1>();
        Frame_Sys_Drucken_1 = druck.get();
        euer = std::make_unique<TFrame_Buch_EUER>();
        Frame_Buch_EUER = euer.get();
        journale = std::make_unique<TFrame_Buch_Journale>();
        Frame_Buch_Journale = journale.get();
        journale->DateEdit_von->setDate(BeginnWJ);
        journale->DateEdit_bis->setDate(EndeWJ);
    }
    ~Programm()
    {
        Frame_Buch_Journale = nullptr;
        Frame_Buch_EUER = nullptr;
        Frame_Sys_Drucken_1 = nullptr;
        journale.reset();
        euer.reset();
        druck.reset();
        dc.reset();
        Form_DataCon = nullptr;
    }

    QString vorlage(const char* name) const { return Datenpfad + QStringLiteral("Reports/") + QLatin1String(name); }

    // The Anlage EÜR values into the yearly form and EuerLineValues, as
    // the income-statement screen computes them.
    void euerWerte()
    {
        druck->frxReport_Main.loadFromFile(vorlage("EUER_2024.fr3"));
        EuerLineValues = std::make_unique<QStringList>();
        euer->FillEuerLineValues();
        euer->FillEuerSumLines();
    }

    // Journal, totals per account and Anlage EÜR values; what a balance
    // report shows goes to the stream.
    void auswerten(QTextStream& out)
    {
        // The ledger journal with detail (chart mode 4) as the report frame
        // opens it for its template; every field of every row is read as the
        // report engine reads it (its value, before any print format).
        druck->frxReport_Main.loadFromFile(vorlage("Buch_Sach_Journal_KVR_4.fr3"));
        journale->SpaltenNachVorlage(true);
        journale->SachkontenbuchungenOhneEroeffnungOhneGeloeschte(QStringLiteral("0"), true);
        journale->SpaltenNachVorlage(false);
        Dataset& q = druck->Qu_buchungen;
        // The totals per account and area come from the same rows, as the
        // balance list adds them up in its group footers.
        const int konto = q.fieldIndex(QStringLiteral("gegenkto_ktoplan_id"));
        const int betraege[] = {q.fieldIndex(QStringLiteral("betrag_eingabe")), q.fieldIndex(QStringLiteral("buch_betr_i")),
                                q.fieldIndex(QStringLiteral("buch_betr_v")), q.fieldIndex(QStringLiteral("buch_betr_z")),
                                q.fieldIndex(QStringLiteral("buch_betr_w"))};
        std::map<qint64, std::array<Money, 5>> summen;
        qint64 gelesen = 0;
        for (q.first(); !q.eof(); q.next()) {
            for (int i = 0; i < q.fieldCount(); ++i)
                gelesen += q.field(i).value().isValid();
            std::array<Money, 5>& s = summen[q.field(konto).toInt64()];
            for (size_t b = 0; b < s.size(); ++b)
                s[b] += q.field(betraege[b]).toMoney();
        }
        out << "Journal " << q.recordCount() << " Zeilen, " << gelesen << " Werte\n";
        q.close();
        for (const auto& [k, s] : summen) {
            out << k;
            for (const Money& m : s)
                out << ' ' << m.toSql();
            out << '\n';
        }

        euerWerte();
        out << EuerLineValues->join(u' ') << '\n';
    }
};

int auswertenAlsKind(const QString& datenbank, const QString& datenordner)
{
    setMessageService(std::make_unique<MeldungenNachStderr>());
    Programm p(datenbank, datenordner);
    QTextStream out(stdout);
    p.auswerten(out);
    return 0;
}

// A period of n bookings with its statistics rebuilt by the program, the
// templates the reading uses, and the same bookings as a ledger journal.
struct Periode {
    QString datenbank, ledger;
};

// A temporary folder, or the folder KVR_BENCH_ORDNER names, whose periods
// are kept and reused by later runs.
QDir ordner()
{
    static QTemporaryDir temp;
    const QString fest = qEnvironmentVariable("KVR_BENCH_ORDNER");
    if (fest.isEmpty())
        return QDir(temp.path());
    QDir().mkpath(fest);
    return QDir(fest);
}

const Periode& periode(int buchungen)
{
    static std::map<int, Periode> perioden;
    auto it = perioden.find(buchungen);
    if (it != perioden.end())
        return it->second;
    const QString basis = ordner().filePath(QStringLiteral("periode_%1").arg(buchungen));
    Periode p{basis + QStringLiteral(".db"), basis + QStringLiteral(".ledger")};
    if (QFile::exists(p.ledger))
        return perioden.emplace(buchungen, p).first->second;
    QFile::remove(p.datenbank);
    {
        TForm_DataCon dc;
        Form_DataCon = &dc;
        dc.FDConnection.open(p.datenbank, Database::OpenMode::CreateIfMissing);
        auswertung_daten::anlegen(dc.FDConnection, buchungen);
        dc.VariablenSetzen(kPeriode, false);
        TForm_Buch_Berechnung rechnen;
        Form_Buch_Berechnung = &rechnen;
        rechnen.buchungen_statistik_aufbereiten();
        Form_Buch_Berechnung = nullptr;
        Form_DataCon = nullptr;
    }
    const QString berichte = ordner().filePath(QStringLiteral("Reports"));
    QDir().mkpath(berichte);
    for (const char* v : {"Buch_Sach_Journal_KVR_4.fr3", "EUER_2024.fr3"})
        QFile::copy(QStringLiteral(KVR_VORLAGEN "/") + QLatin1String(v), berichte + u'/' + QLatin1String(v));
    // written last: a period whose ledger journal is there is complete
    auswertung_daten::alsLedgerJournal(p.ledger, buchungen);
    return perioden.emplace(buchungen, p).first->second;
}

// Wall time of a process from its start to its exit, in seconds; negative
// when it failed.
double prozessZeit(const QString& programm, const QStringList& argumente)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer uhr;
    uhr.start();
    p.start(programm, argumente);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return uhr.nsecsElapsed() / 1e9;
}

void BM_AuswertungAlsProzessNebenLedger(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const QString ledger = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    if (ledger.isEmpty()) {
        state.SkipWithError("ledger fehlt (Debian-Paket ledger)");
        return;
    }
    const Periode& p = periode(n);
    const QStringList unsere = {QStringLiteral("--auswerten"), p.datenbank, ordner().path()};
    const QStringList ihre = {QStringLiteral("-f"), p.ledger, QStringLiteral("bal")};
    double summeLedger = 0, summeWir = 0;
    for (auto _ : state) {
        const double l = prozessZeit(ledger, ihre);
        const double w = prozessZeit(QCoreApplication::applicationFilePath(), unsere);
        if (l < 0 || w < 0) {
            state.SkipWithError("Ein Prozess ist gescheitert.");
            return;
        }
        summeLedger += l;
        summeWir += w;
        state.SetIterationTime(w);
    }
    state.counters["ledger_ms"] = benchmark::Counter(summeLedger * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["wir_zu_ledger"] = summeWir / summeLedger;
}
BENCHMARK(BM_AuswertungAlsProzessNebenLedger)
    ->Arg(100000)
    ->ArgName("buchungen")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The Anlage EÜR values alone, in this process, on a prepared period.
void BM_EuerWerte(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Periode& periode_ = periode(n);
    auto meldungen = setMessageService(std::make_unique<MeldungenNachStderr>());
    {
        Programm p(periode_.datenbank, ordner().path());
        for (auto _ : state)
            p.euerWerte();
    }
    setMessageService(std::move(meldungen));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EuerWerte)->Arg(100000)->Arg(999999)->ArgName("buchungen")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--auswerten")
        return auswertenAlsKind(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
