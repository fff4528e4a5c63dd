// Load (parse + normalise) and save (serialise) of a big library document.
#include "core/model/normalizer.h"
#include "core/model/serializer.h"
#include "library_generator.h"

#include <benchmark/benchmark.h>

namespace {

using kh::model::Json;

const std::string& bigLibraryText() {
    static const std::string text = kh::model::serialize(kh::bench::generateLibrary({}));
    return text;
}

const Json& bigLibrary() {
    static const Json doc = [] {
        kh::model::Stamps stamps;
        return kh::model::loadDocumentText(bigLibraryText(), stamps).document;
    }();
    return doc;
}

void loadLibrary(benchmark::State& state) {
    const std::string& text = bigLibraryText();
    kh::model::Stamps stamps;
    for (auto _ : state) {
        auto loaded = kh::model::loadDocumentText(text, stamps);
        benchmark::DoNotOptimize(loaded.document);
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void parseOnly(benchmark::State& state) {
    const std::string& text = bigLibraryText();
    for (auto _ : state) {
        Json doc = Json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
}

void serializeLibrary(benchmark::State& state) {
    const Json& doc = bigLibrary();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = kh::model::serialize(doc);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["MB"] = static_cast<double>(size) / 1e6;
}

void copyDocument(benchmark::State& state) {
    // What handing a snapshot of the document to another thread would cost.
    const Json& doc = bigLibrary();
    for (auto _ : state) {
        Json copy = doc;
        benchmark::DoNotOptimize(copy);
    }
}

} // namespace

BENCHMARK(loadLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(parseOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(serializeLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(copyDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
