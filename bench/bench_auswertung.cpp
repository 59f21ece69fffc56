// Evaluations of a period with 100,000 bookings from a rebuilt statistics
// table: the ledger journal query read through as the report frame reads
// it, the totals per account, and the Anlage EÜR line values; the journals
// screen's runner up to the prepared pages; statement files of 10,000
// movements into bankdaten; and the bank import of 9,999 pasted rows.

#include "AuswertungDaten.h"
#include "RecordingServices.h"
#include "Seitentext.h"

#include "BankDateien.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Bank.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "platform/report/PreparedReport.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_EUER.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Runs evaluations and bank imports against one shared environment with 100,000 bookings, built
// when a benchmark first asks for it. The benchmarks drive the frames through their handlers and
// leave their traces there: the loaded template, the report choice, the bank rows. main installs a
// recording message service and either runs the benchmarks or, if an output file is named in the
// environment, writes checksums of the reports and ends. This pointer merely observes the service,
// which setMessageService takes over; its messages gather over the whole process.
RecordingMessageService* meldungen = nullptr;

constexpr int kBuchungen = 100000;
using auswertung_daten::kPeriode;

// Built from the bottom up: database, period variables, calculation form, statistics, then the
// frames. Each object is published through its global pointer as soon as it exists, so those built
// later can find it.
struct Umgebung {
    QTemporaryDir dir;
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();
    std::unique_ptr<TForm_Buch_Berechnung> rechnen;
    std::unique_ptr<TFrame_Sys_Drucken_1> druck;
    std::unique_ptr<TFrame_Buch_EUER> euer;
    std::unique_ptr<TFrame_Buch_Bank> bank;
    std::unique_ptr<TFrame_Buch_Journale> journale;

    explicit Umgebung(int buchungen)
    {
        Form_DataCon = dc.get();
        Database& db = dc->FDConnection;
        db.open(dir.filePath(QStringLiteral("auswertung.db")), Database::OpenMode::CreateIfMissing);
        auswertung_daten::anlegen(db, buchungen);
        dc->VariablenSetzen(kPeriode, false);
        AktFinanzkontoID = auswertung_daten::konto(1000);
        rechnen = std::make_unique<TForm_Buch_Berechnung>();
        Form_Buch_Berechnung = rechnen.get();
        // Run once after the bookings are stored; the evaluations join the bookings with this
        // derived table.
        rechnen->buchungen_statistik_aufbereiten();
        druck = std::make_unique<TFrame_Sys_Drucken_1>();
        Frame_Sys_Drucken_1 = druck.get();
        euer = std::make_unique<TFrame_Buch_EUER>();
        Frame_Buch_EUER = euer.get();
        bank = std::make_unique<TFrame_Buch_Bank>();
        Frame_Buch_Bank = bank.get();
        // Path and templates are in place before the journals frame is built. The path ends with a
        // slash because names are appended to it.
        Datenpfad = dir.path() + u'/';
        PfadTrenner = QStringLiteral("/");
        const QDir vorlagen(QStringLiteral(KVR_VORLAGEN));
        QDir().mkpath(Datenpfad + QStringLiteral("Reports"));
        // The copies keep their names, since reports are looked up by file name under Reports.
        for (const QString& v : vorlagen.entryList({QStringLiteral("Buch_*.fr3")}))
            QFile::copy(vorlagen.filePath(v), Datenpfad + QStringLiteral("Reports/") + v);
        journale = std::make_unique<TFrame_Buch_Journale>();
        Frame_Buch_Journale = journale.get();
        journale->DateEdit_von->setDate(QDate(2024, 1, 1));
        journale->DateEdit_bis->setDate(QDate(2024, 12, 31));
    }
    ~Umgebung()
    {
        // The objects go in the reverse order of their construction. The data module is last
        // because the frames were built on its connection.
        Frame_Buch_Journale = nullptr;
        journale.reset();
        Frame_Buch_Bank = nullptr;
        Frame_Buch_EUER = nullptr;
        Frame_Sys_Drucken_1 = nullptr;
        Form_Buch_Berechnung = nullptr;
        bank.reset();
        euer.reset();
        druck.reset();
        rechnen.reset();
        dc.reset();
        Form_DataCon = nullptr;
    }
};

Umgebung& umgebung()
{
    // The benchmark library may call a function several times to find its number of rounds; the
    // static object keeps the costly setup from being repeated.
    static Umgebung u(kBuchungen);
    return u;
}

// The ledger journal's rows (with detail, chart mode 4) as the runner's
// query reads them for its template, every read field of every row.
void BM_SachkontenJournalLesen(benchmark::State& state)
{
    Umgebung& u = umgebung();
    Report& bericht = u.druck->frxReport_Main;
    // Loaded before the loop, because the column choice below follows the template that is
    // currently loaded.
    bericht.loadFromFile(Datenpfad + QStringLiteral("Reports/Buch_Sach_Journal_KVR_4.fr3"));
    Dataset& q = u.druck->Qu_buchungen;
    for (auto _ : state) {
        // Switched on for this one query and off again afterwards: the frame is shared, and later
        // benchmarks should find it in its usual state.
        u.journale->SpaltenNachVorlage(true);
        u.journale->SachkontenbuchungenOhneEroeffnungOhneGeloeschte(QStringLiteral("0"), true);
        u.journale->SpaltenNachVorlage(false);
        qint64 zeichen = 0;
        for (q.first(); !q.eof(); q.next())
            for (int i = 0; i < q.fieldCount(); ++i)
                zeichen += q.field(i).toString().size();
        benchmark::DoNotOptimize(zeichen);
    }
    state.counters["Spalten"] = q.fieldCount();
    state.SetItemsProcessed(state.iterations() * kBuchungen);
}
BENCHMARK(BM_SachkontenJournalLesen)->Unit(benchmark::kMillisecond);

// Totals per account and area, as the balance lists print them.
void BM_Kontensalden(benchmark::State& state)
{
    Umgebung& u = umgebung();
    for (auto _ : state) {
        Dataset q(u.dc->FDConnection);
        // Amounts are scaled by 10,000 and rounded to integers before they are summed, so -25.5
        // counts as -255000 and no floating-point error builds up. The inner join leaves out
        // bookings without a statistics row, and deleted ones are filtered out.
        q.setSql(QStringLiteral(
            "select buchungen.gegenkto_ktoplan_id, sum(cast(round(buchungen.betrag_eingabe * 10000) as integer)), "
            "sum(cast(round(buch_betr_i * 10000) as integer)), sum(cast(round(buch_betr_w * 10000) as integer)) "
            "from buchungen inner join buchungen_statistik on buchungen.id = buchungen_statistik.buchungen_id "
            "where buchungen.vereinsstamm_id = ? and buchungen.geloescht = 2 group by buchungen.gegenkto_ktoplan_id"));
        q.setParams({kPeriode});
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
}
BENCHMARK(BM_Kontensalden)->Unit(benchmark::kMillisecond);

// The journals screen's runner from the button to the prepared pages: the
// queries of the report choice, its template and the report preparation.
void berichtLaufen(benchmark::State& state, const char* bericht, bool mitDetail)
{
    Umgebung& u = umgebung();
    // The runner takes the report from this global, so setting it replaces the press of the
    // report's own button.
    BerichtAuswahl = QString::fromUtf8(bericht);
    (mitDetail ? u.journale->RadioButtonMitDetail : u.journale->RadioButtonOhneDetail)->setChecked(true);
    for (auto _ : state) {
        u.journale->CornerButtonAlleKonten_journalClick(u.journale->CornerButtonAlleKonten_journal);
        benchmark::DoNotOptimize(u.druck->frxReport_Main.prepared()->pages.size());
    }
    state.counters["Seiten"] = static_cast<double>(u.druck->frxReport_Main.prepared()->pages.size());
    // Static, so the text still exists after this function has returned.
    static std::string fehler;
    // A report that raised a message may not have been built completely, so its time is not
    // reported. The list is not emptied between benchmarks and may hold older messages too.
    if (!meldungen->texts.isEmpty()) {
        fehler = meldungen->texts.join(u' ').toStdString();
        state.SkipWithError(fehler.c_str());
    }
}
void BM_SachkontenJournalBericht(benchmark::State& state)
{
    berichtLaufen(state, "Sachkontenjournal", true);
}
BENCHMARK(BM_SachkontenJournalBericht)->Unit(benchmark::kMillisecond);
void BM_SachkontenSaldenBericht(benchmark::State& state)
{
    berichtLaufen(state, "Sachkontensalden", false);
}
BENCHMARK(BM_SachkontenSaldenBericht)->Unit(benchmark::kMillisecond);
void BM_EuerBericht(benchmark::State& state)
{
    berichtLaufen(state, "EÜR", true);
}
BENCHMARK(BM_EuerBericht)->Unit(benchmark::kMillisecond);
void BM_Euer2Bericht(benchmark::State& state)
{
    berichtLaufen(state, "EÜR2", true);
}
BENCHMARK(BM_Euer2Bericht)->Unit(benchmark::kMillisecond);

void BM_EuerZeilenwerte(benchmark::State& state)
{
    Umgebung& u = umgebung();
    for (auto _ : state) {
        // Each round starts from a new, empty list, and the totals are filled in after the single
        // values.
        EuerLineValues = std::make_unique<QStringList>();
        u.euer->FillEuerLineValues();
        u.euer->FillEuerSumLines();
    }
}
BENCHMARK(BM_EuerZeilenwerte)->Unit(benchmark::kMillisecond);

// 9,999 pasted rows from the paste to the reconciled lines.
void BM_BankImport9999(benchmark::State& state)
{
    Umgebung& u = umgebung();
    QString text;
    // Tab-separated rows with German dates and decimal commas. The cents are padded to two digits:
    // row 7 is dated 08.01.2024 with -243,07. The whole part runs from -250 to 249.
    for (int i = 0; i < 9999; ++i)
        text += QStringLiteral("%1\t%2,%3\tEmpfänger %4\tVerwendungszweck %4\r\n")
                    .arg(QDate(2024, 1, 1).addDays(i % 366).toString(QStringLiteral("dd.MM.yyyy")))
                    .arg(i % 500 - 250)
                    .arg(i % 100, 2, 10, QChar(u'0'))
                    .arg(i);
    // The column profile is stored and applied once before the loop and then holds for every
    // paste.
    u.bank->SpaltenProfilSpeichern(QStringLiteral("01040203"));
    u.bank->SpaltenAusProfilAufbauen();
    for (auto _ : state) {
        // Emptying the table is not timed; without it a round would meet the rows imported by the
        // one before.
        state.PauseTiming();
        u.dc->FDConnection.exec(QStringLiteral("delete from bankdaten"));
        state.ResumeTiming();
        u.bank->TextEinfuegen(text);
        u.bank->CB_CSV_UebernehmenClick(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * 9999);
}
BENCHMARK(BM_BankImport9999)->Unit(benchmark::kMillisecond);

// A statement file of 10,000 movements from its bytes to the reconciled
// lines: read, profile stored, grid filled, checked, stored, reconciled.
void bankDateiImport(benchmark::State& state, const QByteArray& datei,
                     BankDateiErgebnis (*lesen)(const QByteArray&, BankDatumArt))
{
    Umgebung& u = umgebung();
    for (auto _ : state) {
        state.PauseTiming();
        u.dc->FDConnection.exec(QStringLiteral("delete from bankdaten"));
        state.ResumeTiming();
        // The reader runs inside the timing. The file's bytes were made by the caller before the
        // loop and do not count.
        u.bank->DateiErgebnisUebernehmen(lesen(datei, BankDatumArt::Buchungstag));
    }
    state.SetItemsProcessed(state.iterations() * bank_dateien_bench::kBewegungen);
}

void BM_BankDateiCamt10000(benchmark::State& state)
{
    bankDateiImport(state, bank_dateien_bench::camtDatei(), &BankCamtLesen);
}
BENCHMARK(BM_BankDateiCamt10000)->Unit(benchmark::kMillisecond);

void BM_BankDateiMt940_10000(benchmark::State& state)
{
    bankDateiImport(state, bank_dateien_bench::mt940Datei(), &BankMt940Lesen);
}
BENCHMARK(BM_BankDateiMt940_10000)->Unit(benchmark::kMillisecond);

// Every report choice with and without detail in every chart mode, each as a
// checksum of its prepared pages, for comparing the output before and after
// a change (KVR_BENCH_AUSGABE=<file>; the benchmarks are not run then).
void ausgabenVergleichen(const QString& datei)
{
    // Uses the same environment as the benchmarks, so the checksums cover the data that is also
    // measured.
    Umgebung& u = umgebung();
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const char* berichte[] = {"Finanzkontenjournal", "Sachkontenjournal",  "Sachkontensalden",    "EÜR",
                              "EÜR2",                "Bereichsergebnisse", "Deckblatt2",          "Finanzkontensalden",
                              "Vermögensaufstellung"};
    // Changed in the loop below and put back at the end, because it is a program-wide setting.
    const int alterModus = AnzahlVerBereiche;
    // The bookings and their statistics stay the same in all four modes; just the mode seen by the
    // report runner changes.
    for (const int modus : {0, 2, 4, 5}) {
        AnzahlVerBereiche = modus;
        for (const char* bericht : berichte) {
            for (const bool mit : {false, true}) {
                BerichtAuswahl = QString::fromUtf8(bericht);
                (mit ? u.journale->RadioButtonMitDetail : u.journale->RadioButtonOhneDetail)->setChecked(true);
                // The exception's text takes the place of the checksum line, so one failing report
                // neither stops the comparison nor goes unnoticed.
                try {
                    u.journale->CornerButtonAlleKonten_journalClick(u.journale->CornerButtonAlleKonten_journal);
                } catch (const std::exception& e) {
                    f.write(QByteArray(e.what()) + '\n');
                    continue;
                }
                const auto bericht_ = u.druck->frxReport_Main.prepared();
                const QByteArray summe = QCryptographicHash::hash(seitenText(*bericht_), QCryptographicHash::Sha1);
                // Mode, report, detail, template, pages and checksum. The template's name shows
                // whether a difference comes from another choice of template.
                f.write(QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                            .arg(modus)
                            .arg(QString::fromUtf8(bericht), mit ? QStringLiteral("mit") : QStringLiteral("ohne"),
                                 QFileInfo(u.druck->frxReport_Main.fileName()).fileName())
                            .arg(bericht_->pages.size())
                            .arg(QString::fromLatin1(summe.toHex()))
                            .toUtf8());
            }
        }
    }
    // The messages of all reports follow in one block at the end, not beside the report that
    // raised them.
    f.write(meldungen->texts.join(u'\n').toUtf8());
    AnzahlVerBereiche = alterModus;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application object is created, and here regardless of the caller's
    // environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    auto dienst = std::make_unique<RecordingMessageService>();
    // The pointer is taken before the service is moved away, since afterwards dienst is empty.
    meldungen = dienst.get();
    // Holds on to the service that was installed before until main ends.
    auto alt = setMessageService(std::move(dienst));
    // Checked before the benchmark library is started, so this mode ignores its command-line
    // options.
    if (qEnvironmentVariableIsSet("KVR_BENCH_AUSGABE")) {
        ausgabenVergleichen(qEnvironmentVariable("KVR_BENCH_AUSGABE"));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
