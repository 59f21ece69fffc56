// Backup and restore of a club with 50,000 bookings in one period: writing
// the enciphered file, loading it (every line deciphered once) and
// restoring the period. The peak memory of the process is reported beside
// the times: the file is streamed, so it must not grow with the file.

#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// All three benchmarks work on one club that is built at the first call of verein() and kept until
// the process ends. BM_Sichern writes the backup file, laden() reads it into the global
// SicherungsZeilen, and the form's methods then show or restore the period. The loading and
// restoring benchmarks write the file themselves if it does not exist, so each can be run alone
// through a filter. Database, file and loaded lines carry over from one benchmark to the next.
constexpr int kBuchungen = 50000;
constexpr qint64 kVerein = 4711;
constexpr qint64 kPeriode = Q_INT64_C(2401000004711);

// A message here means the run failed; it is printed, never waited for.
class LauteMeldungen : public MessageService {
public:
    void showMessage(const QString& t) override { std::fprintf(stderr, "Meldung: %s\n", qPrintable(t)); }
    // Answers at once with the caller's default button, so the flow under test takes its default
    // path without a person.
    Button ask(const QString&, Kind, Buttons, Button d) override { return d; }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override { return {}; }
    bool openDocument(const QString&) override { return true; }
};

// Peak resident memory of the process in MiB.
double spitzenspeicherMiB()
{
    // VmHWM is the kernel's high-water mark of resident memory. A line such as "VmHWM: 204800 kB"
    // loses its six-character label, is trimmed and split at the blank, and 204800 / 1024 gives
    // 200 MiB. Where the file cannot be opened or the entry is absent, the result is 0, which
    // means unknown and not small.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith("VmHWM:"))
            return z.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Owns the forms, while the program reaches them through global raw pointers. The constructor sets
// those pointers and the destructor clears them, so only one object may exist at a time; verein()
// sees to that.
struct Verein {
    QTemporaryDir dir;
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();
    std::unique_ptr<TForm_Verschl_XQ> verschl = std::make_unique<TForm_Verschl_XQ>();
    std::unique_ptr<TFrame_Sys_Datensicherung> maske;
    QString datei;
    QString passwort;

    Verein()
    {
        Form_DataCon = dc.get();
        Form_Verschl_XQ = verschl.get();
        // Built here and not in a member initialiser, so that the globals for the data form and
        // the cipher form are already set when its constructor runs.
        maske = std::make_unique<TFrame_Sys_Datensicherung>();
        Frame_Sys_Datensicherung = maske.get();
        Programmversion = 30100;
        setMessageService(std::make_unique<LauteMeldungen>());
        datei = dir.filePath(QStringLiteral("verein.kvrb"));
        // Writing and loading must use the same password, so it is derived once from the club
        // number and kept.
        passwort = verschl->GK_PASS_OFFLINE(QString::number(kVerein));
        Database& db = dc->FDConnection;
        db.open(dir.filePath(QStringLiteral("sicherung.db")), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        Transaction t(db);
        db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, ende_wj, "
                               "vereinsart_id, anzahl_ver_bereiche, ust_an_aus) values (?, ?, 202401, "
                               "'Turn- und Sportverein Grün-Weiß e.V.', '2024-01-01', '2024-12-31', 10, 4, 1)"),
                {kPeriode, kVerein});
        // Accounts get the numbers 1000 to 1299 and the ids kPeriode * 1000 + 0 to 299. The
        // bookings below compute their account ids by the same formula, so both places must change
        // together.
        for (int k = 0; k < 300; ++k)
            db.exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, "
                                   "gesperrt, aenderbar, manuel_bebuchbar, prozent_i, prozent_v, prozent_z, prozent_w, "
                                   "datev_kennz, erstell_zeit, erstell_user) values (?, ?, ?, ?, 1, 2, 1, 1, 100, 0, 0, "
                                   "0, 'S', '2024-01-01 08:00:00', 'Kassenwart')"),
                    {kPeriode, 1000 + k, kPeriode * 1000 + k, QStringLiteral("Konto Nummer %1 für Übungsleiter").arg(k)});
        const QString sql = QStringLiteral(
            "insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, betrag_eingabe, "
            "finkto_ktoplan_id, gegenkto_ktoplan_id, bemerkung, prozent_i, prozent_v, prozent_z, prozent_w, "
            "mwst_beruecks_i, mwst_beruecks_v, mwst_beruecks_z, mwst_beruecks_w, mwst_prozent, mwst_betrag, "
            "bank_man_uebern, betrag_gesamt_linie, kst_zuordnung_prozent, erstell_zeit, erstell_user, geloescht, "
            "brutto_netto, multiplikator_ust, haupt_sort_kennz, art) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 100, 0, 0, 0, "
            "2, 2, 2, 2, 19, ?, 1, ?, 0, '2024-03-01 10:15:00', 'Kassenwart', 2, 1, 1, 10, 'Sachkontenbuchung')");
        for (int i = 1; i <= kBuchungen; ++i) {
            // The modulo does not wrap with 50,000 bookings: i = 49,999 gives 499.99 and i =
            // 50,000 gives -500.00.
            const double betrag = (i % 2 ? 1 : -1) * (i % 100000) / 100.0;
            // The financial account is one of the offsets 0 to 4 and the contra account one of 5
            // to 294, so the two sides never meet in one account and both always exist among the
            // 300.
            db.exec(sql, {kPeriode, i, kPeriode * 1000000 + i, i,
                          QDate(2024, 1, 1).addDays(i % 366).toString(QStringLiteral("yyyy-MM-dd")), betrag,
                          kPeriode * 1000 + (i % 5), kPeriode * 1000 + 5 + (i % 290),
                          QStringLiteral("Beitrag Mitglied %1, Abteilung Fußball – Überweisung").arg(i),
                          betrag * 0.19, betrag});
        }
        for (int s = 1; s <= 2000; ++s)
            db.exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, nachname, vorname, strasse, "
                                   "plz, ort) values (?, ?, ?, ?, 'Jörg', 'Hauptstraße 12', '12345', 'Musterstadt')"),
                    {kVerein * 1000000 + s, s, kVerein, QStringLiteral("Müller-%1").arg(s)});
        t.commit();
    }
    ~Verein()
    {
        // The loaded lines are global and would otherwise outlive the club they were read for.
        SicherungsZeilen.reset();
        Frame_Sys_Datensicherung = nullptr;
        maske.reset();
        Form_Verschl_XQ = nullptr;
        Form_DataCon = nullptr;
    }

    void laden()
    {
        AesStringCipher c;
        c.setKey(passwort);
        SicherungsZeilen = BackupLines::fromFile(datei, &c);
    }
};

Verein& verein()
{
    // Built on the first call, which each benchmark makes before its loop, so the long seeding is
    // not timed.
    static Verein v;
    return v;
}

void BM_Sichern(benchmark::State& state)
{
    Verein& v = verein();
    for (auto _ : state)
        if (!v.maske->SicherungSchreiben(v.datei, v.passwort, 0, kVerein, 1))
            state.SkipWithError("Sicherung fehlgeschlagen");
    state.counters["Datei_MiB"] = static_cast<double>(QFileInfo(v.datei).size()) / (1024.0 * 1024.0);
    // The mark covers the whole process, seeding included, and does not fall when memory is freed.
    // A later benchmark therefore reports at least the peak of those before it.
    state.counters["Spitze_MiB"] = spitzenspeicherMiB();
}
BENCHMARK(BM_Sichern)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Laden(benchmark::State& state)
{
    Verein& v = verein();
    if (!QFile::exists(v.datei))
        v.maske->SicherungSchreiben(v.datei, v.passwort, 0, kVerein, 1);
    for (auto _ : state) {
        // Each pass reads and deciphers the file anew; the time also includes PeriodenAnzeigen.
        v.laden();
        v.maske->PeriodenAnzeigen(QString::number(kVerein));
    }
    state.counters["Spitze_MiB"] = spitzenspeicherMiB();
}
BENCHMARK(BM_Laden)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Zuruecksichern(benchmark::State& state)
{
    Verein& v = verein();
    if (!QFile::exists(v.datei))
        v.maske->SicherungSchreiben(v.datei, v.passwort, 0, kVerein, 1);
    // Loaded once outside the loop, so the time is that of the restore alone. The period is
    // already in the database, so each pass restores over existing data.
    v.laden();
    for (auto _ : state)
        if (!v.maske->DatenZuruecksichern(QString::number(kVerein), QString::number(kPeriode), 1, 1))
            state.SkipWithError("Rücksicherung fehlgeschlagen");
    state.counters["Spitze_MiB"] = spitzenspeicherMiB();
}
BENCHMARK(BM_Zuruecksichern)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is created, so this must come first. A
    // value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
