// What a user action costs that may have to put the screen back: a list of
// 5,000 rows and 18 columns cleared and filled again as the cost pages fill
// their lists, and a grid view of 50,000 rows replaced, each outside any
// action and inside one (which keeps the rows it found once).

#include "platform/ui/Controls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PutBack.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

constexpr int kZeilen = 5000;
constexpr int kSpalten = 18;

void fuellen(TStringGrid& g, int runde)
{
    g.setUpdatesEnabled(false);
    g.clearContents();
    g.setRowCount(2);
    g.setRowCount(kZeilen);
    for (int r = 0; r < kZeilen; ++r)
        for (int c = 0; c < kSpalten; ++c)
            g.setItem(r, c, new QTableWidgetItem(QStringLiteral("%1 %2 %3").arg(runde).arg(r).arg(c)));
    g.setUpdatesEnabled(true);
}

void BM_ListeNeuFuellen(benchmark::State& state)
{
    const bool inAktion = state.range(0) != 0;
    TStringGrid g(nullptr, kSpalten);
    fuellen(g, 0);
    int runde = 0;
    for (auto _ : state) {
        std::optional<UserAction> aktion;
        if (inAktion)
            aktion.emplace();
        fuellen(g, ++runde);
    }
    state.SetLabel(inAktion ? "in a user action" : "outside any action");
}
BENCHMARK(BM_ListeNeuFuellen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GridViewErsetzen(benchmark::State& state)
{
    const bool inAktion = state.range(0) != 0;
    constexpr int zeilen = 50000;
    constexpr int spalten = 10;
    TGridView g(nullptr, spalten);
    int runde = 0;
    for (auto _ : state) {
        std::optional<UserAction> aktion;
        if (inAktion)
            aktion.emplace();
        QList<QString> zellen;
        zellen.reserve(zeilen * spalten);
        for (int i = 0; i < zeilen * spalten; ++i)
            zellen.append(QString::number(runde + i));
        ++runde;
        g.gridModel()->replaceRows(std::move(zellen));
    }
    state.SetLabel(inAktion ? "in a user action" : "outside any action");
}
BENCHMARK(BM_GridViewErsetzen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
