// The VAT advance return of a year with 100,000 bookings: the VAT table,
// the key-figure memos and sums of the yearly form, and the prepared form.
// The statistics rows are those the rebuild writes for the club in
// Vereinsdaten.h, every column filled as the rebuild fills it.

#include "RecordingServices.h"
#include "Vereinsdaten.h"

#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_USt.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kBuchungen = 100000;

struct UstUmgebung {
    QTemporaryDir dir;
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();
    std::unique_ptr<TForm_Buch_Berechnung> rechnen;
    std::unique_ptr<TFrame_Sys_Drucken_1> druck;
    std::unique_ptr<TFrame_Buch_USt> ust;

    UstUmgebung()
    {
        vereinsdaten::stammdatenAnlegen(*dc, dir.filePath(QStringLiteral("ust.db")));
        vereinsdaten::allesPosten(*dc, kBuchungen);
        vereinsdaten::einigeLoeschen(dc->FDConnection);
        rechnen = std::make_unique<TForm_Buch_Berechnung>();
        Form_Buch_Berechnung = rechnen.get();
        rechnen->buchungen_statistik_aufbereiten();
        druck = std::make_unique<TFrame_Sys_Drucken_1>();
        Frame_Sys_Drucken_1 = druck.get();
        ust = std::make_unique<TFrame_Buch_USt>();
        Frame_Buch_USt = ust.get();
        ust->CB_Jahr->addItem(QStringLiteral("2024"));
        ust->RB_Jaehrlich->setChecked(true);
    }
    ~UstUmgebung()
    {
        Frame_Buch_USt = nullptr;
        Frame_Sys_Drucken_1 = nullptr;
        Form_Buch_Berechnung = nullptr;
        ust.reset();
        druck.reset();
        rechnen.reset();
        dc.reset();
        Form_DataCon = nullptr;
    }
};

// Table, memos and the prepared form, as "Schritt 1" builds them.
void BM_UStVoranmeldungJahr(benchmark::State& state)
{
    UstUmgebung u;
    Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    const QString vorlage = QStringLiteral(KVR_VORLAGEN "/Buch_UST_Voranmeldung_2024.fr3");
    for (auto _ : state) {
        bericht.loadFromFile(vorlage);
        u.ust->UstKennzahlenOeffnen();
        u.ust->FormularKennzahlenSetzen();
        u.ust->FormularSummenSetzen();
        u.ust->FormularZeitraumSetzen();
        u.ust->FormularStammdatenSetzen(false);
        bericht.prepareReport();
        benchmark::DoNotOptimize(bericht.prepared());
    }
    state.counters["Statistikspalten"] = static_cast<double>(
        u.dc->FDConnection.columnNames(QStringLiteral("buchungen_statistik")).size());
    state.SetItemsProcessed(state.iterations() * kBuchungen);
}
BENCHMARK(BM_UStVoranmeldungJahr)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    auto alt = setMessageService(std::make_unique<RecordingMessageService>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
