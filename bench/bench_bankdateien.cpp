// Bank statement files of 10,000 movements read into the import rows, and
// the DATEV booking batch and the tax-office file of 100,000 bookings.

#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "BankDateien.h"
#include "evaluation/Unit_Buch_Bank_Formate.h"
#include "evaluation/Unit_Buch_DATEV.h"
#include "evaluation/Unit_Buch_Exports.h"
#include "platform/sql/Database.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using bank_dateien_bench::camtDatei;
using bank_dateien_bench::mt940Datei;

// The file is built once before the loop, so a round times the parsing alone. DoNotOptimize uses
// the row count, which keeps the compiler from dropping the call.
void BM_CamtLesen(benchmark::State& state)
{
    const QByteArray d = camtDatei();
    for (auto _ : state) {
        const BankDateiErgebnis e = BankCamtLesen(d, BankDatumArt::Buchungstag);
        benchmark::DoNotOptimize(e.zeilen.size());
    }
}
BENCHMARK(BM_CamtLesen)->Unit(benchmark::kMillisecond);

// The anchor: Qt's XML reader alone through the same file, every token read.
void BM_CamtNurXmlLeser(benchmark::State& state)
{
    const QByteArray d = camtDatei();
    for (auto _ : state) {
        // The conversion from UTF-8 to QString sits inside the loop, so it counts towards the
        // anchor's time as well.
        QXmlStreamReader xml(QString::fromUtf8(d));
        qsizetype n = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            // text() is empty for tokens that carry none, so n ends as the total text length; it
            // mainly gives the loop a result that must be computed.
            n += xml.text().size();
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_CamtNurXmlLeser)->Unit(benchmark::kMillisecond);

// The same movements with end tags written "</Ntry >", as XML allows.
void BM_CamtEndTagMitLeerzeichen(benchmark::State& state)
{
    // The pattern includes the closing bracket, so only the end tags of the entries change; a
    // longer name such as "</NtryDtls>" would not match.
    const QByteArray d = camtDatei().replace("</Ntry>", "</Ntry >");
    for (auto _ : state) {
        const BankDateiErgebnis e = BankCamtLesen(d, BankDatumArt::Buchungstag);
        benchmark::DoNotOptimize(e.zeilen.size());
    }
}
BENCHMARK(BM_CamtEndTagMitLeerzeichen)->Unit(benchmark::kMillisecond);

// A megabyte of entry starts without ends: refused.
void BM_CamtNurEintragsanfaenge(benchmark::State& state)
{
    // "<Ntry>" is 6 bytes long: 1048576 / 6 gives 174762 copies, or 1048572 bytes after the short
    // opening.
    const QByteArray d = "<Document><BkToCstmrStmt><Stmt>" + QByteArray("<Ntry>").repeated((1 << 20) / 6);
    for (auto _ : state) {
        const BankDateiErgebnis e = BankCamtLesen(d, BankDatumArt::Buchungstag);
        // A refused file is judged by its error text, so that is the result kept alive here
        // instead of the rows.
        benchmark::DoNotOptimize(e.fehler.size());
    }
}
BENCHMARK(BM_CamtNurEintragsanfaenge)->Unit(benchmark::kMillisecond);

void BM_Mt940Lesen(benchmark::State& state)
{
    const QByteArray d = mt940Datei();
    for (auto _ : state) {
        const BankDateiErgebnis e = BankMt940Lesen(d, BankDatumArt::Buchungstag);
        benchmark::DoNotOptimize(e.zeilen.size());
    }
}
BENCHMARK(BM_Mt940Lesen)->Unit(benchmark::kMillisecond);

// The value does not fit into 32 bits, hence the 64-bit literal. The bookings are stored under it
// and AktVereinsstammID is set to it, so both must stay the same.
constexpr qint64 kPeriode = Q_INT64_C(2401000004711);

// The line of one booking alone, 100,000 times, into a file.
void BM_DatevZeilen(benchmark::State& state)
{
    DatevBuchung b;
    b.betrag = QStringLiteral("-1234.5");
    b.datum = QDate(2024, 3, 1);
    b.belegnummer = QStringLiteral("4711");
    b.bemerkung = QStringLiteral("Mitgliedsbeitrag Januar");
    b.bereich = QStringLiteral("100");
    b.mwstProzent = QStringLiteral("19");
    b.finktoNummer = QStringLiteral("1200");
    b.gegenktoNummer = QStringLiteral("4000");
    b.ustSchluesselNum = QStringLiteral("10");
    b.ustSchluesselDatev = QStringLiteral("3");
    QTemporaryDir dir;
    for (auto _ : state) {
        // Opening the file and schreiben() both belong to the measured round. The name is the same
        // in each round, so the temporary directory does not fill up with copies.
        ExportTextDatei datei(dir.filePath(QStringLiteral("EXTF.csv")));
        for (int i = 0; i < 100000; ++i)
            datei.zeile(DatevBuchungszeile(b, QDate(2024, 1, 1), 4));
        datei.schreiben();
    }
}
BENCHMARK(BM_DatevZeilen)->Unit(benchmark::kMillisecond);

// Formats the lines but only adds up their lengths, so no file is touched within the timing.
void BM_DatevZeilenOhneDatei(benchmark::State& state)
{
    DatevBuchung b;
    b.betrag = QStringLiteral("-1234.5");
    b.datum = QDate(2024, 3, 1);
    b.belegnummer = QStringLiteral("4711");
    b.bemerkung = QStringLiteral("Mitgliedsbeitrag Januar");
    b.finktoNummer = QStringLiteral("1200");
    b.gegenktoNummer = QStringLiteral("4000");
    b.ustSchluesselNum = QStringLiteral("10");
    b.ustSchluesselDatev = QStringLiteral("3");
    for (auto _ : state) {
        qsizetype n = 0;
        for (int i = 0; i < 100000; ++i)
            n += DatevBuchungszeile(b, QDate(2024, 1, 1), 4).size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_DatevZeilenOhneDatei)->Unit(benchmark::kMillisecond);

// A club period of 100,000 bookings with their statistics rows.
struct Buchungsbestand {
    // Members are destroyed in reverse order, so dir must stay above dc: the database connection
    // goes first, and only then is the directory with its file removed.
    QTemporaryDir dir;
    std::unique_ptr<TForm_DataCon> dc;

    Buchungsbestand()
    {
        dc = std::make_unique<TForm_DataCon>();
        Form_DataCon = dc.get();
        Database& db = dc->FDConnection;
        db.open(dir.filePath(QStringLiteral("datev.db")), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        // SQLite ignores a change of the foreign key setting inside a transaction, so this guard
        // has to stand before the Transaction. Being declared first, it also ends after it. The
        // bookings name accounts 1 and 2 without this constructor inserting them.
        ForeignKeysOff aus(db);
        Transaction t(db);
        for (int i = 1; i <= 100000; ++i) {
            // 2024 has 366 days, so the remainder 0 to 365 stays within the year: i = 1 gives 2
            // January, i = 365 gives 31 December and i = 366 is back at 1 January.
            const QString datum = QDate(2024, 1, 1).addDays(i % 366).toString(QStringLiteral("yyyy-MM-dd"));
            // Odd numbers give positive amounts, even ones negative: i = 1 is 0.01, i = 2 is
            // -0.02, i = 999 is 9.99, and each multiple of 1000 is 0. The counter i serves as id,
            // running number and receipt number alike.
            db.exec(QStringLiteral(
                        "insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, betrag_eingabe,"
                        " finkto_ktoplan_id, gegenkto_ktoplan_id, bemerkung, prozent_i, mwst_prozent, bank_man_uebern,"
                        " erstell_zeit, erstell_user, geloescht, haupt_sort_kennz, art)"
                        " values (?, ?, ?, ?, ?, ?, 1, 2, 'Mitgliedsbeitrag Januar', 100, 19, 1, '2024-01-01', 'b', 2, 10,"
                        " 'Sachkontenbuchung')"),
                    {kPeriode, i, i, i, datum, (i % 2 ? 1 : -1) * (i % 1000) / 100.0});
            // The statistics row points to its booking through the same i and repeats the amount
            // formula, so a change to one statement must be made in the other too.
            db.exec(QStringLiteral("insert into buchungen_statistik (buchungen_id, finkto_ktonummer, gegenkto_ktonummer,"
                                   " ust_schluessel_num, ust_schluessel_datev, buch_betr_ges, buch_betr_i) values (?, "
                                   "1200, 4000, 10, 3, ?, ?)"),
                    {i, (i % 2 ? 1 : -1) * (i % 1000) / 100.0, (i % 2 ? 1 : -1) * (i % 1000) / 100.0});
        }
        t.commit();
        // These are globals, not members, and they outlive the fixture. The business year spans
        // the dates generated above, and BeginnWJ is later handed to the export as its first day.
        AktVereinsstammID = kPeriode;
        BeginnWJ = QDate(2024, 1, 1);
        EndeWJ = QDate(2024, 12, 31);
        Edition = QStringLiteral("V");
        AnzahlVerBereiche = 4;
    }
    // The body of a destructor runs before the members are destroyed, so the global pointer is
    // cleared while the object still exists and is not left dangling for the next benchmark.
    ~Buchungsbestand() { Form_DataCon = nullptr; }
};

// The DATEV file of the export run: header, titles, one line per booking,
// streamed into the target file.
void BM_DatevBuchungsstapel(benchmark::State& state)
{
    // Filling the database takes 200,000 inserts and stays outside the loop, so it is not part of
    // the measured time.
    Buchungsbestand bestand;
    for (auto _ : state) {
        ExportTextDatei datei(bestand.dir.filePath(QStringLiteral("EXTF.csv")));
        // The three calls write into the same file object one after the other, so their order is
        // the order of the parts in the file.
        DATEV_KopfzeileSchreiben(datei, QStringLiteral("1"), QStringLiteral("2"), BeginnWJ, QDate(2024, 12, 31));
        DATEV_SpaltenueberschriftSchreiben(datei);
        DATEV_BuchungszeilenSchreiben(datei, BeginnWJ, QDate(2024, 12, 31));
        datei.schreiben();
    }
}
// With a fixed number of iterations the library does not call the function repeatedly to find a
// suitable count, so the costly fixture is built once per run.
BENCHMARK(BM_DatevBuchungsstapel)->Unit(benchmark::kMillisecond)->Iterations(3);

// The tax-office file of the same bookings (areas I, V, Z, W).
void BM_GdpduDatei(benchmark::State& state)
{
    Buchungsbestand bestand;
    for (auto _ : state) {
        ExportTextDatei datei(bestand.dir.filePath(QStringLiteral("Export.csv")));
        // The area count matches AnzahlVerBereiche as set by the fixture.
        GDPDU_DateiFuellen(datei, 4);
        datei.schreiben();
    }
}
BENCHMARK(BM_GdpduDatei)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
