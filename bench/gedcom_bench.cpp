// GEDCOM import (read, chooser list, plan) of 100,000 individuals and export of a 50,000-person
// library.
#include "core/gedcom/candidates.h"
#include "core/gedcom/import_plan.h"
#include "core/gedcom/parser.h"
#include "core/gedcom/writer.h"
#include "gedcom_generator.h"
#include "library_generator.h"

#include <benchmark/benchmark.h>

namespace {

const std::string& bigFile() {
    static const std::string text = kh::bench::generateGedcom({100000, 7});
    return text;
}

// An adopted individual deep in the tree, as a user would pick.
std::string homeOf(const kh::gedcom::ParsedFile& file) {
    for (std::size_t i = file.individuals.size() / 2; i < file.individuals.size(); ++i)
        if (!file.individuals[i].adoptiveChildOf.empty())
            return file.individuals[i].tag;
    return file.individuals.front().tag;
}

void parseCandidatesPlan(benchmark::State& state) {
    const std::string& text = bigFile();
    for (auto _ : state) {
        const auto file = kh::gedcom::parseGedcomBytes(text);
        const auto candidates = kh::gedcom::listCandidates(file, "Anna Maria Berg");
        const auto plan = kh::gedcom::planImport(file, homeOf(file));
        benchmark::DoNotOptimize(candidates.data());
        benchmark::DoNotOptimize(plan.people.data());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}

void parseOnly(benchmark::State& state) {
    for (auto _ : state) {
        const auto file = kh::gedcom::parseGedcomBytes(bigFile());
        benchmark::DoNotOptimize(file.individuals.data());
    }
}

void candidatesOnly(benchmark::State& state) {
    const auto file = kh::gedcom::parseGedcomBytes(bigFile());
    for (auto _ : state) {
        const auto candidates = kh::gedcom::listCandidates(file, "Anna Maria Berg");
        benchmark::DoNotOptimize(candidates.data());
    }
}

void planOnly(benchmark::State& state) {
    const auto file = kh::gedcom::parseGedcomBytes(bigFile());
    const std::string home = homeOf(file);
    for (auto _ : state) {
        const auto plan = kh::gedcom::planImport(file, home);
        benchmark::DoNotOptimize(plan.people.data());
    }
}

void exportLibrary(benchmark::State& state) {
    kh::bench::LibraryShape shape;
    shape.people = 50000;
    shape.links = 100000;
    static const auto document = kh::bench::generateLibrary(shape);
    for (auto _ : state) {
        const std::string text = kh::gedcom::buildGedcom(document, {"both", true});
        benchmark::DoNotOptimize(text.data());
    }
}

} // namespace

BENCHMARK(parseCandidatesPlan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(parseOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(candidatesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(planOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(exportLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
