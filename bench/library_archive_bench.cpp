// Library archive export and import against Info-ZIP on the same generated library, in one run:
// `zip -6 -r -X` beside export_library_zip's writer, `unzip` beside import's unpacking. Prints the
// median of each and the ratios. Size: KH_BENCH_MB (default 1024); runs: KH_BENCH_RUNS (default 3).
#include "core/library/library_archive.h"
#include "core/library/library_folder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Wall time on the steady clock, so clock adjustments do not distort the result.
double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts a copy and takes the upper middle value. It expects at least one run.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs a program in `folder` without a shell and waits for it.
void runIn(const fs::path& folder, std::vector<std::string> args) {
    // In the child, a failed chdir or exec exits with 127. The parent then reports the program as
    // failed and stops the whole bench with exit code 1.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0)
            ::_exit(127);
        // `args` is taken by value, so its strings give writable `char*` buffers for execvp.
        // execvp searches PATH for `argv[0]`.
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0].c_str());
        std::exit(1);
    }
}

// Photos of random bytes (incompressible, like JPEG data) of 1-6 MB, and many small text files.
std::uint64_t generateLibrary(const fs::path& lib, std::uint64_t targetBytes) {
    if (!kh::library::initialiseLibrary(lib.string(), "Bench").ok())
        std::exit(1);
    std::mt19937_64 random(42);
    std::uint64_t written = 0;
    // 6 << 17 words of 8 bytes is 6 MiB, the largest photo, so one buffer serves every size.
    std::vector<std::uint64_t> block(6 << 17);
    // Photos are written until 90% of the target is reached. Sizes are 1 to 6 MiB, filled with
    // fresh random words each time. The last photo may overshoot.
    for (int i = 0; written < targetBytes * 9 / 10; ++i) {
        const std::size_t size = (1 + random() % 6) << 20;
        for (std::size_t w = 0; w < size / 8; ++w)
            block[w] = random();
        std::ofstream(lib / "Photos" / ("IMG_" + std::to_string(i) + ".jpg"), std::ios::binary)
            .write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(size));
        written += size;
    }
    // Text files fill the rest, 100 per "case N" folder, each 400 numbered lines. If the photos
    // already passed the target, this loop does not run.
    for (int i = 0; written < targetBytes; ++i) {
        const fs::path folder = lib / "Documents" / ("case " + std::to_string(i / 100));
        fs::create_directories(folder);
        std::string text;
        for (int line = 0; line < 400; ++line)
            text += "Letter " + std::to_string(i) + ", line " + std::to_string(line) +
                    ": records of the family.\n";
        std::ofstream(folder / ("note " + std::to_string(i) + ".txt"), std::ios::binary) << text;
        written += text.size();
    }
    // The actual total, which can exceed the target.
    return written;
}

} // namespace

int main() {
    // An unset variable gives the default. Text that is not a number makes `stoull`/`stoi` throw.
    const std::uint64_t megabytes =
        std::getenv("KH_BENCH_MB") ? std::stoull(std::getenv("KH_BENCH_MB")) : 1024;
    const int runs = std::getenv("KH_BENCH_RUNS") ? std::stoi(std::getenv("KH_BENCH_RUNS")) : 3;
    // The process id in the folder name keeps simultaneous runs apart.
    const fs::path work =
        fs::temp_directory_path() / ("kinhaven-archive-bench-" + std::to_string(::getpid()));
    const fs::path lib = work / "Library";
    // Megabytes are converted to bytes with `<< 20`: 1024 gives 1073741824.
    const std::uint64_t bytes = generateLibrary(lib, megabytes << 20);
    std::printf("library: %.0f MB in %s\n", static_cast<double>(bytes) / (1 << 20), lib.c_str());

    std::vector<double> ours, infoZip, oursImport, unzipTimes;
    for (int run = 0; run < runs; ++run) {
        const fs::path a = work / "ours.zip", b = work / "infozip.zip";
        // Old archives are removed, because zip adds to an existing archive instead of starting a
        // new one.
        fs::remove(a);
        fs::remove(b);
        ours.push_back(seconds([&] {
            if (auto done = kh::library::writeLibraryArchive(lib.string(), a.string()); !done) {
                std::fprintf(stderr, "export: %s\n", done.error().c_str());
                std::exit(1);
            }
        }));
        // Run inside the library with "." so stored paths are relative. `-6` is the compression
        // level, `-X` leaves out extra file attributes and `-q` silences output.
        infoZip.push_back(seconds([&] { runIn(lib, {"zip", "-6", "-r", "-X", "-q", b.string(), "."}); }));
        // Both output folders are cleared so every unpack starts empty.
        fs::remove_all(work / "in-ours");
        fs::remove_all(work / "in-unzip");
        oursImport.push_back(seconds([&] {
            if (auto done = kh::library::unpackLibraryArchive(a.string(), (work / "in-ours").string());
                !done) {
                std::fprintf(stderr, "import: %s\n", done.error().c_str());
                std::exit(1);
            }
        }));
        unzipTimes.push_back(seconds([&] {
            // unzip reads our own archive (`a`), so both importers unpack the same file.
            runIn(work, {"unzip", "-q", a.string(), "-d", (work / "in-unzip").string()});
        }));
        std::printf("run %d: export %.2f s, zip %.2f s, import %.2f s, unzip %.2f s\n", run + 1, ours.back(),
                    infoZip.back(), oursImport.back(), unzipTimes.back());
        std::printf("        archive sizes: ours %ju, zip %ju bytes\n",
                    static_cast<std::uintmax_t>(fs::file_size(a)),
                    static_cast<std::uintmax_t>(fs::file_size(b)));
    }
    // Measured after all runs, so it covers the peak of every export and import. On Linux
    // `ru_maxrss` is in kilobytes, hence the division by 1024.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("median export %.2f s vs zip -6 -r -X %.2f s: ratio %.3f\n", median(ours), median(infoZip),
                median(ours) / median(infoZip));
    std::printf("median import %.2f s vs unzip %.2f s: ratio %.3f\n", median(oursImport), median(unzipTimes),
                median(oursImport) / median(unzipTimes));
    std::printf("peak resident memory of this process: %ld MB (largest file 6 MB)\n", usage.ru_maxrss / 1024);
    // Removes the library, the archives and both unpacked copies.
    fs::remove_all(work);
}
