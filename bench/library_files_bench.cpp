// read_file_base64 on a 50 MB photo-sized file, and save_data of a large document, through the
// command table as the window calls them. Run with --benchmark_repetitions=7 for medians.
#include "core/library/commands.h"
#include "core/library/library_folder.h"
#include "core/library/registry.h"
#include "core/util/base64.h"
#include "core/util/json.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// A temporary HOME holding one registered library, removed at exit.
struct Scratch {
    fs::path root;
    fs::path library;
    // `mkdtemp` replaces XXXXXX to make a fresh folder. XDG_DATA_HOME is unset so data lookups
    // fall back under the new HOME, where the library is created and registered.
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "kinhaven-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        ::setenv("HOME", root.c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        library = root / "Library";
        (void)kh::library::initialiseLibrary(library.string(), "Bench");
        (void)kh::library::registerLibrary(library.string());
    }
    ~Scratch() { fs::remove_all(root); }
};

// Created on first use and destroyed at program exit, which removes the scratch folder.
Scratch& scratch() {
    static Scratch instance;
    return instance;
}

// Seed 42 gives the same bytes every time. Only whole 8-byte words are filled, so a shorter tail
// stays zero; MiB sizes leave no tail.
std::string randomBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::mt19937_64 random(42);
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const auto word = random();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    return bytes;
}

void readFileBase64(benchmark::State& state) {
    // The argument is in MiB: 50 gives 52428800 bytes.
    const auto size = static_cast<std::size_t>(state.range(0)) << 20;
    const fs::path file = scratch().root / "photo.jpg";
    // The file is written once, outside the timed loop.
    std::ofstream(file, std::ios::binary) << randomBytes(size);
    auto table = kh::library::makeCommandTable();
    const kh::library::Json args = {{"path", file.string()}};
    for (auto _ : state) {
        auto answer = table->call("read_file_base64", args);
        if (!answer.ok())
            state.SkipWithError(answer.error().c_str());
        benchmark::DoNotOptimize(answer);
    }
    // Counts raw file bytes, not the longer base64 output, so throughput matches encodeOnly's
    // measure.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(readFileBase64)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void encodeOnly(benchmark::State& state) {
    const std::string bytes = randomBytes(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(kh::util::encodeBase64(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(encodeOnly)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// libsodium's constant-time encoder, the peer the encoder above is measured against.
void encodeWithSodium(benchmark::State& state) {
    const std::string bytes = randomBytes(static_cast<std::size_t>(state.range(0)) << 20);
    // The standard alphabet with padding. ENCODED_LEN includes the terminating NUL, so the string
    // holds one byte more than the text.
    constexpr int variant = sodium_base64_VARIANT_ORIGINAL;
    for (auto _ : state) {
        // The buffer is allocated inside the loop, so allocation is timed as it is for the other
        // encoder's returned string.
        std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
        sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                          bytes.size(), variant);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(encodeWithSodium)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// A document of about the given megabytes, shaped like the store writes it (two-space indent).
std::string document(std::size_t megabytes) {
    // Person objects are appended until the text reaches the target size. The final empty object
    // closes the array without a trailing comma.
    std::string text = "{\n  \"people\": [\n";
    for (int i = 0; text.size() < (megabytes << 20); ++i)
        text += "    {\n      \"id\": \"per_" + std::to_string(i) +
                "\",\n      \"firstName\": \"Ann\",\n      \"lastName\": \"Example\",\n      \"notes\": \"" +
                std::string(200, 'n') + "\"\n    },\n";
    text += "    {}\n  ]\n}";
    return text;
}

// Each save replaces library.db durably and first checks the previous document is readable.
void saveData(benchmark::State& state) {
    (void)scratch();
    // `scratch()` has already set HOME to the registered library before this table is made.
    auto table = kh::library::makeCommandTable();
    const kh::library::Json args = {{"json", document(static_cast<std::size_t>(state.range(0)))}};
    (void)table->call("save_data", args);
    // The first save happens outside the loop, so every timed save replaces an existing
    // library.db.
    for (auto _ : state) {
        auto answer = table->call("save_data", args);
        if (!answer.ok())
            state.SkipWithError(answer.error().c_str());
    }
    // Bytes are counted from the JSON string sent, not the file on disk.
    state.SetBytesProcessed(static_cast<std::int64_t>(
        state.iterations() * args["json"].get_ref<const kh::Json::string_t&>().size()));
}
// A small and a large document, in MB.
BENCHMARK(saveData)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
