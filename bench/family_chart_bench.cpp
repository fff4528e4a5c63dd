// The chart pipeline (members → layout → edges, kinship included) on one side of a library
// imported from a realistic tree (targets: 10,000 people within 80 ms, 50,000 within 300 ms),
// and the combined layout of all sides.
#include "family_generator.h"
#include "tree_cache.h"

#include "core/family/chart.h"

#include <benchmark/benchmark.h>

// Each iteration makes a fresh ChartInput for the given side and builds the whole chart, so
// nothing carries over between iterations. The node count kept is the last build's. The per_person
// counter is the people count times iterations divided by elapsed time, and kInvert flips it into
// time per person: a 10,000-person build taking 80 ms reports 8 µs.
static void chart(benchmark::State& state, const char* side) {
    const auto& doc = kh::bench::importedLibraryOf(int(state.range(0)));
    std::size_t nodes = 0;
    for (auto _ : state) {
        kh::family::ChartInput input(doc["profile"], doc["people"], doc["relationships"]);
        input.side = side;
        auto built = kh::family::buildChart(input);
        nodes = built.nodes.size();
        // Taking the node array's address keeps the compiler from dropping the build as unused.
        benchmark::DoNotOptimize(built.nodes.data());
    }
    state.counters["people"] = double(doc["people"].size());
    state.counters["nodes"] = double(nodes);
    state.counters["per_person"] =
        benchmark::Counter(double(doc["people"].size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
static void chartBirthSide(benchmark::State& state) {
    chart(state, "birth");
}
static void chartBothSides(benchmark::State& state) {
    chart(state, "both");
}
// Wall-clock time is reported, not CPU time. Only the birth side also runs at 100,000 people.
BENCHMARK(chartBirthSide)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(chartBothSides)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A single chain of parent links, one generation per person, tests how the pipeline copes with
// depth rather than breadth. No side is set, so ChartInput's default side applies.
static void chartAncestorChain(benchmark::State& state) {
    const auto doc = kh::bench::generateAncestorChain(int(state.range(0)));
    for (auto _ : state) {
        kh::family::ChartInput input(doc["profile"], doc["people"], doc["relationships"]);
        auto built = kh::family::buildChart(input);
        benchmark::DoNotOptimize(built.nodes.data());
    }
}
BENCHMARK(chartAncestorChain)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
