// The tree exports on one side of a library imported from a realistic tree: the SVG drawing, the
// picture as vector PDF and PNG (2,000 people; target under 5 s for the PDF), and an A0 wall-print
// poster (500 people; target under 10 s).
#include "tree_cache.h"

#include "core/draw/picture_export.h"
#include "core/draw/tree_drawing.h"
#include "core/draw/wall_print.h"
#include "core/util/json.h"
#include "render/svg_render.h"

#include <benchmark/benchmark.h>

namespace {

// Every benchmark draws the birth side of the imported document with the same title, so the
// exports differ only in the steps after drawTree.
kh::draw::DrawingRequest request(const kh::Json& doc) {
    kh::draw::DrawingRequest r(doc["profile"], doc["people"], doc["relationships"]);
    r.side = "birth";
    r.title = "Family \u2014 Birth family";
    return r;
}

// Reports the drawing's size and the output in MB as bytes / 1,048,576; for example, 5,242,880
// bytes shows as 5.
void count(benchmark::State& state, const kh::draw::Drawing& d, std::size_t bytes) {
    state.counters["width"] = d.width;
    state.counters["height"] = d.height;
    state.counters["MB"] = double(bytes) / 1048576.0;
}

} // namespace

static void drawingSvg(benchmark::State& state) {
    // importedLibraryOf builds the library outside the timed loop, and the benchmarks that ask for
    // the same size reuse it.
    const auto& doc = kh::bench::importedLibraryOf(int(state.range(0)));
    kh::draw::Drawing d;
    for (auto _ : state)
        d = kh::draw::drawTree(request(doc));
    // `d` lives outside the loop so the counters describe the drawing from the last iteration.
    count(state, d, d.svg.size());
}

static void picturePdf(benchmark::State& state) {
    const auto& doc = kh::bench::importedLibraryOf(int(state.range(0)));
    kh::draw::Drawing d;
    std::size_t bytes = 0;
    for (auto _ : state) {
        d = kh::draw::drawTree(request(doc));
        // The page size comes from the drawing with the "full" choice, and its margin is passed on
        // to svgToPdf.
        const auto page = kh::draw::picturePage(d.width, d.height, "full");
        auto pdf = kh::render::svgToPdf(d.svg, page.width, page.height, page.margin);
        // A failed conversion marks the run as skipped with the renderer's message, and 0 bytes
        // are recorded.
        if (!pdf)
            state.SkipWithError(pdf.error().c_str());
        bytes = pdf ? pdf->size() : 0;
    }
    count(state, d, bytes);
}

static void picturePng(benchmark::State& state) {
    const auto& doc = kh::bench::importedLibraryOf(int(state.range(0)));
    kh::draw::Drawing d;
    std::size_t bytes = 0;
    for (auto _ : state) {
        d = kh::draw::drawTree(request(doc));
        auto png = kh::render::rasterizeSvg(d.svg, d.width, d.height, "png");
        if (!png)
            state.SkipWithError(png.error().c_str());
        bytes = png ? png->size() : 0;
    }
    count(state, d, bytes);
}

static void posterA0Pdf(benchmark::State& state) {
    const auto& doc = kh::bench::importedLibraryOf(int(state.range(0)));
    // The options are built once outside the loop, so only applying them, drawing, composing and
    // converting are timed.
    const auto options = kh::draw::wallPrintOptions({{"sizeId", "a0"},
                                                     {"name", "The Family"},
                                                     {"subtitle", "Since 1700"},
                                                     {"titleFont", "playfair"},
                                                     {"bgId", "parchment"},
                                                     {"footer", "Made with Kinhaven"}},
                                                    "birth", "");
    kh::draw::Drawing d;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto r = request(doc);
        // The wall-print choices change the request before drawing, so drawTree already lays out
        // the tree with them.
        kh::draw::applyWallPrintChoices(r, options);
        d = kh::draw::drawTree(r);
        const auto poster = kh::draw::composePoster(d, options);
        const auto& paper = kh::draw::paperSize("a0");
        const auto page = kh::draw::paperPage(paper.shortMm, paper.longMm);
        // The poster's SVG gets its fonts from the options before conversion onto an A0 page sized
        // from the short and long sides in millimetres; no margin is passed here.
        auto pdf =
            kh::render::svgToPdf(kh::draw::withPosterFonts(poster.svg, options), page.width, page.height);
        if (!pdf)
            state.SkipWithError(pdf.error().c_str());
        bytes = pdf ? pdf->size() : 0;
    }
    count(state, d, bytes);
}

BENCHMARK(drawingSvg)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
// The slower exports run a single iteration each, and all four benchmarks measure wall-clock time
// rather than the CPU time of the benchmark thread.
BENCHMARK(picturePdf)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(picturePng)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(posterA0Pdf)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
