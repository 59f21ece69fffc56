// The receipts screen of a club with 10,000 donations of 2,000 donors:
// opening the screen (donor keys recomputed, both lists filled, the first
// receipt prepared), the three CSV exports, and a collective receipt over
// one donor's 50 donations.

#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// One club is built on first use and shared by all the benchmarks, which call the receipt screen's
// own methods and click handlers. Substitutes for messages, file dialogs and the home folder let
// these handlers run to their end without a person and keep their files in a temporary folder. The
// screen fills Q_Spenden, and the print frame's report reads from that query, so the constructor
// creates both frames before it connects them. The counters show how much work a run did, which
// helps to spot one that ran on empty data.
constexpr qint64 kVerein = 4711;
constexpr qint64 kPeriode = Q_INT64_C(2401000004711);
constexpr int kSpender = 2000;
constexpr int kSpenden = 10000;

// A message here means the run failed; it is printed, never waited for.
class LauteMeldungen : public MessageService {
public:
    void showMessage(const QString& t) override
    {
        // The CSV exports announce themselves with this text on a normal run, so it is left out;
        // any other message goes to stderr.
        if (!t.startsWith(QStringLiteral("Diese Funktion erstellt eine CSV Datei")))
            std::fprintf(stderr, "Meldung: %s\n", qPrintable(t));
    }
    Button ask(const QString&, Kind, Buttons, Button d) override { return d; }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override { return {}; }
    bool openDocument(const QString&) override { return true; }
};

// Every save dialog answers with a file in the temporary folder.
class FesteDateien : public DialogService {
public:
    explicit FesteDateien(QString ordner) : m_ordner(std::move(ordner)) {}
    std::optional<QString> saveFileName(const QString&, const QString& vorschlag, const QString&) override
    {
        // Only the file name of the suggestion is kept and its folder dropped:
        // "/home/x/Spenderliste.csv" becomes "Spenderliste.csv" in the temporary folder.
        // BM_CsvExport finds its result again by that name.
        return m_ordner + u'/' + QFileInfo(vorschlag).fileName();
    }
    // An empty result stands for a cancelled dialog.
    std::optional<QString> openFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> existingFolder(const QString&, const QString&) override { return {}; }

private:
    QString m_ordner;
};

struct Verein {
    QTemporaryDir dir;
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();
    std::unique_ptr<TFrame_Sys_Drucken_1> druck;
    std::unique_ptr<TFrame_Spenden_Drucken> belege;

    Verein()
    {
        Form_DataCon = dc.get();
        setMessageService(std::make_unique<LauteMeldungen>());
        setDialogService(std::make_unique<FesteDateien>(dir.path()));
        Seams s = Seams::real();
        const QString h = dir.path();
        // Only the home folder is replaced, the other seams stay real. The path is captured by
        // value because the function is called after this constructor has ended.
        s.homeFolder = [h] { return h; };
        setSeams(s);
        // The closing slash is needed, as the paths below are formed by plain concatenation.
        Datenpfad = dir.path() + u'/';
        PfadTrenner = QStringLiteral("/");
        // QFile::copy does not create folders, so the target must exist before the report
        // templates are copied out of the Qt resources.
        QDir().mkpath(Datenpfad + QStringLiteral("Reports_Anp/4711"));
        for (const char* name : {"Spenden_Geldzuwendung.fr3", "Spenden_Sachzuwendung.fr3", "Spenden_Sammel.fr3"})
            QFile::copy(QStringLiteral(":/benchspenden/") + QLatin1String(name),
                        Datenpfad + QStringLiteral("Reports_Anp/4711/") + QLatin1String(name));
        Database& db = dc->FDConnection;
        db.open(dir.filePath(QStringLiteral("spenden.db")), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        AktVereinsstammID = kPeriode;
        Transaction t(db);
        db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, ende_wj, "
                               "vereinsart_id, anzahl_ver_bereiche, ust_an_aus) values (?, ?, 202401, "
                               "'Turn- und Sportverein Grün-Weiß e.V.', '2024-01-01', '2024-12-31', 10, 4, 1)"),
                {kPeriode, kVerein});
        // Names are padded to four digits, "Spenderin 0007", so that sorting them as text gives
        // the order of the numbers. The street number is not padded.
        for (int k = 0; k < kSpender; ++k)
            db.exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, nachname, vorname, strasse, "
                                   "plz, ort, email) values (?, ?, 4711, ?, 'Anna', ?, '12345', 'Musterstadt', "
                                   "'anna@example.org')"),
                    {kVerein * 1000000 + k + 1, k + 1, QStringLiteral("Spenderin %1").arg(k, 4, 10, QChar(u'0')),
                     QStringLiteral("Hauptstraße %1").arg(k)});
        // Donor 0 gives 50 times, the others share the rest.
        for (int i = 0; i < kSpenden; ++i) {
            // The first 50 donations go to donor 0. The other 9,950 go round donors 1 to 1,999: i
            // = 50 gives donor 1, i = 2048 donor 1,999 and i = 2049 donor 1 again. Donors 1 to
            // 1,954 thus get five donations each and the last 45 get four.
            const int spender = i < 50 ? 0 : 1 + (i - 50) % (kSpender - 1);
            // Starts at i = 56, the first value from 50 on with remainder 5. All donations of
            // donor 0 are therefore gifts of money.
            const bool sache = i >= 50 && i % 17 == 5;
            // A donation row holds no donor id, just the donor's name and address. The patterns
            // for name and street must therefore stay the same as in the spender rows above.
            // Amounts run from 12.50 to 111.50, and donor 0's 50 donations add up to 1,850.00.
            db.exec(QStringLiteral(
                        "insert into spenden (vereinsstamm_id, zahler_verein_per, id, art, betrag, betrag_in_worten, "
                        "datum, aufwandsverzicht_nein_ja, nicht_mitgl_beitrag_nein_ja, foerdergrund1_nein_ja, "
                        "foerdergrund2_nein_ja, foerdergrund1_text, foerdergrund1_finanzamt, foerdergrund1_steuernummer, "
                        "foerdergrund1_datum, foerdergrund1_veranlzeitraum, Bestaetigung_text, aussteller_organisation, "
                        "aussteller_strasse, aussteller_plz, aussteller_ort, spender_organisation, spender_nachname, "
                        "spender_vorname, spender_strasse, spender_plz, spender_ort, erstell_zeit, erstell_user, "
                        "geloescht_ja_nein) values (?, ?, ?, ?, ?, 'eins zwei Komma fünf null ', ?, 2, 1, 1, 2, "
                        "'des Sports', 'Musterstadt', '12/345/67890', '2023-05-10', '2021', 'des Jugendsports', "
                        "'TSV', 'Sportplatzweg 3', '12345', 'Musterstadt', '', ?, 'Anna', ?, '12345', 'Musterstadt', "
                        "'2024-01-01 10:00:00', 'Kassenwart', 2)"),
                    {kPeriode, i + 1, kPeriode * 1000000 + i + 1,
                     sache ? QStringLiteral("Sachzuwendung") : QStringLiteral("Geldzuwendung"), 12.5 + i % 100,
                     QDate(2024, 1, 1).addDays(i % 366).toString(Qt::ISODate),
                     QStringLiteral("Spenderin %1").arg(spender, 4, 10, QChar(u'0')),
                     QStringLiteral("Hauptstraße %1").arg(spender)});
        }
        t.commit();
        druck = std::make_unique<TFrame_Sys_Drucken_1>();
        Frame_Sys_Drucken_1 = druck.get();
        belege = std::make_unique<TFrame_Spenden_Drucken>();
        Frame_Spenden_Drucken = belege.get();
        // Connects the report to the query of the receipt screen, so both frames must exist by
        // now.
        druck->frxDBDataset_Spenden->setDataSet(&belege->Q_Spenden);
    }
};

Verein& verein()
{
    static Verein v;
    return v;
}

void BM_BelegeOeffnen(benchmark::State& state)
{
    Verein& v = verein();
    // Each pass repeats the whole opening on the same frame; creating the frame is not part of the
    // time.
    for (auto _ : state)
        v.belege->Bildschirmbereiten();
    state.counters["Spender"] = v.belege->LV_Spender->count();
}
BENCHMARK(BM_BelegeOeffnen)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CsvExport(benchmark::State& state)
{
    Verein& v = verein();
    // The benchmark argument is the index into this table, so a new entry also needs a wider
    // DenseRange below. The names must match those the handlers suggest, since QFileInfo reports
    // size 0 for a file that does not exist.
    const std::pair<const char*, void (TFrame_Spenden_Drucken::*)(QObject*)> exporte[] = {
        {"Spenderliste.csv", &TFrame_Spenden_Drucken::SB_Exp_Alle_SpenderClick},
        {"Spendernamenliste.csv", &TFrame_Spenden_Drucken::SB_Exp_Alle_NamenClick},
        {"Einzelspenden.csv", &TFrame_Spenden_Drucken::SB_Exp_Alle_SpendenClick},
    };
    const auto& [name, handler] = exporte[state.range(0)];
    state.SetLabel(name);
    for (auto _ : state)
        (v.belege.get()->*handler)(nullptr);
    state.counters["Bytes"] = static_cast<double>(QFileInfo(v.dir.filePath(QLatin1String(name))).size());
}
BENCHMARK(BM_CsvExport)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Sammelbestaetigung(benchmark::State& state)
{
    Verein& v = verein();
    // Opening the screen and choosing the donor happen once before the loop, so the time covers
    // the collective receipt alone.
    v.belege->Bildschirmbereiten();
    // The donor of the 50 donations comes first by its key.
    v.belege->LV_Spender->setCurrentRow(0);
    for (auto _ : state)
        v.belege->SB_SammelbestaetigungClick(nullptr);
    // Both counters describe the last pass: the pages of the prepared report and the rows in the
    // query behind it.
    state.counters["Seiten"] = v.druck->frxReport_Main.prepared()->pageCount();
    state.counters["Zeilen"] = v.belege->Q_Spenden.recordCount();
}
BENCHMARK(BM_Sammelbestaetigung)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // Must run before the application object is created, because Qt chooses its platform there. A
    // platform already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
