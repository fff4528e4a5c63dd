// The chart pipeline (members → layout → edges, kinship included) on one side of a generated
// library (target: 10,000 people within 300 ms), and the combined layout of all sides.
#include "family_generator.h"

#include "core/family/chart.h"

#include <benchmark/benchmark.h>

static void chartOneSide(benchmark::State& state) {
    const auto doc = kh::bench::generateFamily(int(state.range(0)));
    for (auto _ : state) {
        kh::family::ChartInput input(doc["profile"], doc["people"], doc["relationships"]);
        input.side = "birth";
        auto chart = kh::family::buildChart(input);
        benchmark::DoNotOptimize(chart.nodes.data());
    }
    state.counters["people"] = double(doc["people"].size());
}
BENCHMARK(chartOneSide)->Arg(10000)->Unit(benchmark::kMillisecond);

static void chartBothSides(benchmark::State& state) {
    const auto doc = kh::bench::generateFamily(int(state.range(0)));
    for (auto _ : state) {
        kh::family::ChartInput input(doc["profile"], doc["people"], doc["relationships"]);
        input.side = "both";
        auto chart = kh::family::buildChart(input);
        benchmark::DoNotOptimize(chart.nodes.data());
    }
}
BENCHMARK(chartBothSides)->Arg(10000)->Unit(benchmark::kMillisecond);

static void chartAncestorChain(benchmark::State& state) {
    const auto doc = kh::bench::generateAncestorChain(int(state.range(0)));
    for (auto _ : state) {
        kh::family::ChartInput input(doc["profile"], doc["people"], doc["relationships"]);
        auto chart = kh::family::buildChart(input);
        benchmark::DoNotOptimize(chart.nodes.data());
    }
}
BENCHMARK(chartAncestorChain)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
