// The strict document reader beside simdjson on the text of a 50,000-person library imported from
// a realistic tree: simdjson's parse alone, and its parse with the document built as
// a `Json` value (what loading needs). The conversion skips the duplicate-key check the reader
// does, so it is a lower bound for a reader built on simdjson.
#include "core/model/json_reader.h"
#include "core/model/serializer.h"
#include "tree_cache.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

namespace {

using kh::model::Json;

// Built on the first call, which happens before any timed loop, and shared so all three benchmarks
// read identical text.
const std::string& libraryText() {
    static const std::string text = kh::model::serialize(kh::bench::importedLibraryOf(50000));
    return text;
}

void handWritten(benchmark::State& state) {
    const std::string& text = libraryText();
    for (auto _ : state) {
        // Reads with the document depth limit that loading uses.
        auto doc = kh::model::readJson(text, kh::model::kMaxDocumentDepth);
        benchmark::DoNotOptimize(doc);
        // Freeing the parsed tree is paused, so only parsing is timed.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    // Size of the text in millions of bytes, not MiB.
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void simdjsonParseOnly(benchmark::State& state) {
    // `padded_string` copies the text with the padding simdjson needs. The copy is made once, and
    // the parser is reused so its buffers are allocated only once.
    const simdjson::padded_string text(libraryText());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        // The error and root are kept alive so the parse cannot be optimised away.
        auto error = parser.parse(text).get(root);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(root);
    }
}

// Converts recursively. Object members are appended in document order, each value is built in
// place in its slot, and array items are handled the same way.
void convert(simdjson::dom::element element, Json& out) {
    switch (element.type()) {
    case simdjson::dom::element_type::OBJECT: {
        out = Json::object();
        // Appends directly to the object's underlying container instead of inserting by key.
        auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
        for (auto [key, value] : simdjson::dom::object(element)) {
            members.emplace_back(std::string(key), Json());
            convert(value, members.back().second);
        }
        break;
    }
    case simdjson::dom::element_type::ARRAY: {
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        for (auto value : simdjson::dom::array(element)) {
            items.emplace_back();
            convert(value, items.back());
        }
        break;
    }
    case simdjson::dom::element_type::STRING:
        // The view into simdjson's buffer is copied into an owned string, since the buffer is
        // reused by the next parse.
        out = std::string(std::string_view(element));
        break;
    // Signed and unsigned integers are kept apart, so values above the signed range stay exact.
    case simdjson::dom::element_type::INT64:
        out = std::int64_t(element);
        break;
    case simdjson::dom::element_type::UINT64:
        out = std::uint64_t(element);
        break;
    case simdjson::dom::element_type::DOUBLE:
        out = double(element);
        break;
    case simdjson::dom::element_type::BOOL:
        out = bool(element);
        break;
    case simdjson::dom::element_type::NULL_VALUE:
        out = nullptr;
        break;
    }
}

void simdjsonToDocument(benchmark::State& state) {
    const simdjson::padded_string text(libraryText());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        // A parse failure ends this benchmark with an error rather than timing a partial document.
        if (parser.parse(text).get(root)) {
            state.SkipWithError("simdjson refused the document");
            return;
        }
        Json doc;
        convert(root, doc);
        benchmark::DoNotOptimize(doc);
        state.PauseTiming();
        // Replacing the document frees the old tree while timing is paused.
        doc = Json();
        state.ResumeTiming();
    }
}

} // namespace

// Real time is measured, so work done off the calling thread would also count.
BENCHMARK(handWritten)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(simdjsonParseOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(simdjsonToDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
