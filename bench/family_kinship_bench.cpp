// Kinship labels for every person of a library imported from a realistic tree (target: 50,000
// people within 250 ms, and the same time per person at 100,000 as at 10,000).
#include "family_generator.h"
#include "tree_cache.h"

#include "core/family/kinship.h"
#include "core/family/relation_labels.h"

#include <benchmark/benchmark.h>

// The counter reports time per person, so sizes can be compared directly. For example, 250 ms at
// 50,000 people is 5 µs per person.
static void kinshipLabels(benchmark::State& state) {
    const auto& doc = kh::bench::importedLibraryOf(int(state.range(0)));
    const auto self = kh::family::selfPerson(doc["profile"]);
    for (auto _ : state) {
        auto labels = kh::family::kinshipLabelsForSelf(self, doc["people"], doc["relationships"]);
        // Passing the labels to DoNotOptimize keeps the whole computation from being discarded as
        // unused.
        benchmark::DoNotOptimize(labels);
    }
    state.counters["people"] = double(doc["people"].size());
    state.counters["per_person"] =
        benchmark::Counter(double(doc["people"].size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(kinshipLabels)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The deepest relation the labels must name here is 10,000 generations above the user, with a
// single person at each level.
static void kinshipAncestorChain(benchmark::State& state) {
    const auto doc = kh::bench::generateAncestorChain(int(state.range(0)));
    const auto self = kh::family::selfPerson(doc["profile"]);
    for (auto _ : state) {
        auto labels = kh::family::kinshipLabelsForSelf(self, doc["people"], doc["relationships"]);
        benchmark::DoNotOptimize(labels);
    }
}
BENCHMARK(kinshipAncestorChain)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
