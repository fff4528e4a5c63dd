// Load (read + parse + normalise) and save (serialise) of big library documents: libraries
// imported from realistic trees of 10,000 to 100,000 people, and one with every kind of record.
// Targets at 50,000 people: load ≤ 400 ms, serialise ≤ 200 ms.
#include "core/model/normalizer.h"
#include "core/model/serializer.h"
#include "core/util/packed_text.h"
#include "library_generator.h"
#include "tree_cache.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

using kh::model::Json;

// Arg 0 is the library with every kind of record; others are imported trees of that many people.
const std::string& libraryText(int people) {
    static std::map<int, std::string> made;
    auto it = made.find(people);
    if (it == made.end())
        it = made.emplace(people, kh::model::serialize(people == 0 ? kh::bench::generateLibrary({})
                                                                   : kh::bench::importedLibraryOf(people)))
                 .first;
    return it->second;
}

void perPerson(benchmark::State& state, const std::string& text) {
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    if (state.range(0) > 0)
        state.counters["per_person"] =
            benchmark::Counter(double(state.range(0)),
                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void loadLibrary(benchmark::State& state) {
    const std::string& text = libraryText(int(state.range(0)));
    kh::model::Stamps stamps;
    for (auto _ : state) {
        auto loaded = kh::model::loadDocumentText(text, stamps);
        benchmark::DoNotOptimize(loaded.document);
        // Freeing the document is not part of loading it (the window keeps it until the next load).
        state.PauseTiming();
        loaded.document = Json();
        state.ResumeTiming();
    }
    perPerson(state, text);
}

// As the window loads: the text read from disk is given up while it is read.
void loadLibraryOnce(benchmark::State& state) {
    const std::string& text = libraryText(int(state.range(0)));
    kh::model::Stamps stamps;
    for (auto _ : state) {
        state.PauseTiming();
        std::string read = text;
        state.ResumeTiming();
        auto loaded = kh::model::loadDocumentTextOnce(std::move(read), stamps);
        benchmark::DoNotOptimize(loaded.document);
        state.PauseTiming();
        loaded.document = Json();
        state.ResumeTiming();
    }
    perPerson(state, text);
}

// The general-purpose parser on the same text, for comparison.
void parseReference(benchmark::State& state) {
    const std::string& text = libraryText(int(state.range(0)));
    for (auto _ : state) {
        Json doc = Json::parse(text);
        benchmark::DoNotOptimize(doc);
        state.PauseTiming();
        doc = Json();
        state.ResumeTiming();
    }
}

void serializeLibrary(benchmark::State& state) {
    kh::model::Stamps stamps;
    const Json doc = kh::model::loadDocumentText(libraryText(int(state.range(0))), stamps).document;
    std::string text;
    for (auto _ : state) {
        text = kh::model::serialize(doc);
        benchmark::DoNotOptimize(text);
    }
    perPerson(state, text);
}

// As the window saves, for as long as the document is held: the text made a piece at a time and
// packed as it comes.
void packLibrary(benchmark::State& state) {
    kh::model::Stamps stamps;
    const Json doc = kh::model::loadDocumentText(libraryText(int(state.range(0))), stamps).document;
    std::size_t packedBytes = 0;
    for (auto _ : state) {
        kh::util::TextPacker packer;
        kh::model::serialize(doc, [&](std::string_view piece) { packer.add(piece); });
        const kh::util::PackedText packed = packer.finish();
        packedBytes = 0;
        for (const auto& block : packed)
            packedBytes += block.size();
        benchmark::DoNotOptimize(packedBytes);
    }
    state.counters["packed_MB"] = double(packedBytes) / 1e6;
    perPerson(state, libraryText(int(state.range(0))));
}

void copyDocument(benchmark::State& state) {
    // What handing a snapshot of the document to another thread would cost.
    kh::model::Stamps stamps;
    const Json doc = kh::model::loadDocumentText(libraryText(int(state.range(0))), stamps).document;
    for (auto _ : state) {
        Json copy = doc;
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        copy = Json();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(loadLibrary)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(loadLibraryOnce)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(parseReference)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(serializeLibrary)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(packLibrary)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(copyDocument)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
