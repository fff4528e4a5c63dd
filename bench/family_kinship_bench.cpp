// Kinship labels for every person of a generated library (target: 50,000 people within 300 ms).
#include "family_generator.h"

#include "core/family/kinship.h"
#include "core/family/relation_labels.h"

#include <benchmark/benchmark.h>

static void kinshipLabels(benchmark::State& state) {
    const auto doc = kh::bench::generateFamily(int(state.range(0)));
    const auto self = kh::family::selfPerson(doc["profile"]);
    for (auto _ : state) {
        auto labels = kh::family::kinshipLabelsForSelf(self, doc["people"], doc["relationships"]);
        benchmark::DoNotOptimize(labels);
    }
    state.counters["people"] = double(doc["people"].size());
}
BENCHMARK(kinshipLabels)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

static void kinshipAncestorChain(benchmark::State& state) {
    const auto doc = kh::bench::generateAncestorChain(int(state.range(0)));
    const auto self = kh::family::selfPerson(doc["profile"]);
    for (auto _ : state) {
        auto labels = kh::family::kinshipLabelsForSelf(self, doc["people"], doc["relationships"]);
        benchmark::DoNotOptimize(labels);
    }
}
BENCHMARK(kinshipAncestorChain)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
