// The family view at 10,000 people on the shown side, offscreen: how long the chart takes to build,
// and how long after that (the chart data being ready) the view has made its first paint: the
// canvas taking the chart, the layout, and rendering the whole window once (target: 300 ms).
#include "tree_cache.h"
#include "view_library.h"

#include "app/context/command_client.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/tree/chart_canvas.h"
#include "app/tree/family_view.h"
#include "app/ui/theme.h"
#include "core/library/commands.h"
#include "core/util/json.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

using Json = kh::Json;

void familyViewFirstPaint(benchmark::State& state) {
    Json doc = kh::bench::importedLibraryOf(int(state.range(0)));
    doc["settings"]["treeOnboarded"] = true;
    kh::bench::ViewLibrary library(std::move(doc));
    double buildMs = 0, shownNodes = 0, makeMs = 0, paintMs = 0;
    for (auto _ : state) {
        QWidget window;
        window.resize(1480, 940);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        QElapsedTimer clock;
        clock.start();
        auto* view = new kh::app::FamilyView(*library.context);
        column->addWidget(view);
        makeMs = double(clock.nsecsElapsed()) / 1e6; // the view made: chart built and handed to the canvas
        window.show();
        QCoreApplication::processEvents();
        const QPixmap frame = window.grab();
        const double totalMs = double(clock.nsecsElapsed()) / 1e6;
        paintMs = totalMs - makeMs;
        benchmark::DoNotOptimize(frame.cacheKey());
        buildMs = view->lastChartBuildMs();
        shownNodes = double(view->chart().nodes.size());
        // The time after the chart data was ready.
        state.SetIterationTime((totalMs - buildMs) / 1000.0);
    }
    state.counters["build_ms"] = buildMs;
    state.counters["nodes"] = shownNodes;
    state.counters["make_ms"] = makeMs;   // of the last iteration
    state.counters["paint_ms"] = paintMs; // show, layout and the first rendering of the window
}
BENCHMARK(familyViewFirstPaint)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// Add mode on and off around the user's card, the view already open: the ghost cards come and go.
void addModeInAndOut(benchmark::State& state) {
    Json doc = kh::bench::importedLibraryOf(int(state.range(0)));
    doc["settings"]["treeOnboarded"] = true;
    kh::bench::ViewLibrary library(std::move(doc));
    QWidget window;
    window.resize(1480, 940);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* view = new kh::app::FamilyView(*library.context);
    column->addWidget(view);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        view->enterAddMode(QStringLiteral("profile"));
        QCoreApplication::processEvents();
        view->leaveAddMode();
        QCoreApplication::processEvents();
    }
    state.counters["cards"] = double(view->chart().nodes.size());
}
BENCHMARK(addModeInAndOut)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(7);

// The canvas alone taking the same chart (a new canvas each time, as when the view opens).
void canvasTakesChart(benchmark::State& state) {
    const Json& doc = kh::bench::importedLibraryOf(int(state.range(0)));
    kh::family::ChartInput input(doc["profile"], doc["people"], doc["relationships"]);
    const kh::family::Chart chart = kh::family::buildChart(input);
    for (auto _ : state) {
        kh::app::ChartCanvas canvas;
        canvas.resize(1174, 731);
        canvas.setChart(chart, {});
        benchmark::DoNotOptimize(canvas.zoom());
    }
    state.counters["nodes"] = double(chart.nodes.size());
}
BENCHMARK(canvasTakesChart)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setStyleSheet(kh::app::styleSheetFor(kh::app::ThemeTokens::light()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
