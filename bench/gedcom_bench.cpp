// GEDCOM import of a realistic tree of 100,000 individuals (read, chooser list, plan, and applying
// the plan to a library through the store) and export of a 50,000-person library imported the
// same way. Targets: read + candidates + plan ≤ 1.5 s, apply ≤ 1 s, export ≤ 400 ms.
#include "core/gedcom/candidates.h"
#include "core/gedcom/import_apply.h"
#include "core/gedcom/import_plan.h"
#include "core/gedcom/parser.h"
#include "core/gedcom/writer.h"
#include "core/model/scheduler.h"
#include "core/model/store.h"
#include "tree_cache.h"

#include <benchmark/benchmark.h>

#include <map>
#include <optional>

namespace {

// The function-local static map generates each size's text once, with seed 7, and every later
// benchmark at that size reuses it. The returned reference stays valid because map entries never
// move. Generation happens before any timed loop.
const std::string& fileOf(int individuals) {
    static std::map<int, std::string> made;
    auto it = made.find(individuals);
    if (it == made.end())
        it = made.emplace(individuals, kh::bench::treeToGedcom(kh::bench::generateTree({individuals, 7}), 7))
                 .first;
    return it->second;
}

// The user as the generated file has them: @I1@, an adoptee of the youngest generation.
const std::string kHome = "@I1@";

// Adds the people count and a time-per-person figure. With kIsIterationInvariantRate and kInvert,
// 1.5 s over 100,000 individuals reports 15 µs.
void perPerson(benchmark::State& state, double people) {
    state.counters["people"] = people;
    state.counters["per_person"] = benchmark::Counter(people, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

// The whole chooser path runs in each iteration: parsing the bytes, listing candidates matching a
// name, and planning the import with @I1@ as home.
void parseCandidatesPlan(benchmark::State& state) {
    const std::string& text = fileOf(int(state.range(0)));
    for (auto _ : state) {
        const auto file = kh::gedcom::parseGedcomBytes(text);
        const auto candidates = kh::gedcom::listCandidates(file, "Anna Maria Berg");
        const auto plan = kh::gedcom::planImport(file, kHome);
        benchmark::DoNotOptimize(candidates.data());
        benchmark::DoNotOptimize(plan.people.data());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    perPerson(state, double(state.range(0)));
}

void parseOnly(benchmark::State& state) {
    const std::string& text = fileOf(int(state.range(0)));
    for (auto _ : state) {
        const auto file = kh::gedcom::parseGedcomBytes(text);
        benchmark::DoNotOptimize(file.individuals.data());
    }
    perPerson(state, double(state.range(0)));
}

// Parsing happens once before the loop, so only the candidate search is timed.
void candidatesOnly(benchmark::State& state) {
    const auto file = kh::gedcom::parseGedcomBytes(fileOf(int(state.range(0))));
    for (auto _ : state) {
        const auto candidates = kh::gedcom::listCandidates(file, "Anna Maria Berg");
        benchmark::DoNotOptimize(candidates.data());
    }
    perPerson(state, double(state.range(0)));
}

// As with candidatesOnly, only planning is timed; the parsed file is shared by all iterations.
void planOnly(benchmark::State& state) {
    const auto file = kh::gedcom::parseGedcomBytes(fileOf(int(state.range(0))));
    for (auto _ : state) {
        const auto plan = kh::gedcom::planImport(file, kHome);
        benchmark::DoNotOptimize(plan.people.data());
    }
    perPerson(state, double(state.range(0)));
}

// Applying the plan: the whole of it, or only the part the window's thread waits for (the
// records made beforehand, as a worker makes them).
void apply(benchmark::State& state, bool prepared) {
    const auto file = kh::gedcom::parseGedcomBytes(fileOf(int(state.range(0))));
    const auto plan = kh::gedcom::planImport(file, kHome);
    for (auto _ : state) {
        // Timing is paused while a fresh store is built on each iteration, so every apply starts
        // from an empty library. When prepared is true, the records made for the worker are built
        // here too and are not counted.
        state.PauseTiming();
        kh::bench::NoDisk disk;
        kh::model::ManualScheduler scheduler;
        auto store = std::make_unique<kh::model::Store>(disk, scheduler);
        std::optional<kh::gedcom::PreparedImport> made;
        if (prepared)
            made = kh::gedcom::prepareImport(plan, store->stampsForAnotherThread());
        state.ResumeTiming();
        // The prepared records are moved into applyImport. That is why a new PreparedImport has to
        // be made each iteration.
        const auto outcome = made ? kh::gedcom::applyImport(*store, std::move(*made), true)
                                  : kh::gedcom::applyImport(*store, plan, true);
        benchmark::DoNotOptimize(outcome.created);
        // Destroying the store, with everything just imported, is kept out of the timing as well.
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    // The per-person figure divides by the people in the plan, not by the individuals in the file.
    perPerson(state, double(plan.people.size()));
}
void applyPlan(benchmark::State& state) {
    apply(state, false);
}
void applyPrepared(benchmark::State& state) {
    apply(state, true);
}

// Exports the imported library with the options {"both", true}. The library comes from the same
// source as the chart and kinship benchmarks.
void exportLibrary(benchmark::State& state) {
    const auto& document = kh::bench::importedLibraryOf(int(state.range(0)));
    for (auto _ : state) {
        const std::string text = kh::gedcom::buildGedcom(document, {"both", true});
        benchmark::DoNotOptimize(text.data());
    }
    perPerson(state, double(document["people"].size()));
}

} // namespace

// All stages run at 10,000 and 100,000 individuals and report wall-clock milliseconds.
BENCHMARK(parseCandidatesPlan)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(parseOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(candidatesOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(planOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(applyPlan)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(applyPrepared)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Export also runs at 50,000, the size the file's export target names.
BENCHMARK(exportLibrary)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
