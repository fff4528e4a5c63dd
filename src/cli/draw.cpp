// `kinhaven-cli draw` and `kinhaven-cli wallprint`: the tree picture and the wall-print poster of a
// library document, written as SVG, PNG, JPEG or PDF — the same bytes the window's exports write.
#include "cli/document_source.h"
#include "cli/subcommand.h"
#include "core/draw/photos.h"
#include "core/draw/picture_export.h"
#include "core/draw/tree_drawing.h"
#include "core/draw/wall_print.h"
#include "core/family/family_json.h"
#include "core/model/json_reader.h"
#include "core/util/file_io.h"
#include "core/util/json.h"
#include "render/svg_render.h"

#include <iostream>

namespace kh::cli {

namespace {

using Json = kh::Json;

// Returns a reference into doc, or to fallback when the key is absent. The fallback must outlive
// the result, which is why Source passes function-local statics.
const Json& member(const Json& doc, const char* key, const Json& fallback) {
    auto it = doc.find(key);
    return it == doc.end() ? fallback : *it;
}

// Returns the text after the last dot, lowercased, with jpeg folded into jpg. It is empty when
// there is no dot, or when the last dot is in a directory name: "Out.JPEG" gives "jpg", while
// "dir.v2/out" gives "".
std::string extensionOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == "jpeg" ? "jpg" : ext;
}

// A failed render and a failed write are both reported on stderr as ExitFailed; ExitOk only
// follows a write that succeeded.
int write(Io& io, const std::string& path, const Result<std::string>& bytes) {
    if (!bytes) {
        io.err << bytes.error() << "\n";
        return ExitFailed;
    }
    if (auto written = util::writeFileWhole(path, *bytes); !written) {
        io.err << written.error() << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

// The request every export starts from: the document's people and links and the user's design.
struct Source {
    // The loaded document, moved in by the callers.
    Json doc;
    const Json& profile() const { return member(doc, "profile", emptyObject()); }
    const Json& people() const { return member(doc, "people", emptyList()); }
    const Json& links() const { return member(doc, "relationships", emptyList()); }
    // The design is read from the treeDesign text in settings; a document without settings reads
    // from an empty object.
    draw::DrawingRequest request() const {
        draw::DrawingRequest r(profile(), people(), links());
        r.design = family::chartDesign(family::text(member(doc, "settings", emptyObject()), "treeDesign"));
        return r;
    }
    // The statics live for the whole program, so references handed out through member stay valid.
    static const Json& emptyObject() {
        static const Json o = Json::object();
        return o;
    }
    static const Json& emptyList() {
        static const Json a = Json::array();
        return a;
    }
};

} // namespace

int runDraw(const std::vector<std::string>& args, Io& io) {
    static const char* usage =
        "usage: kinhaven-cli draw [FILE] --side birth|adoptive|foster|both [--max-gen N] "
        "[--no-cousins] [--style cards|names] [--photos] [--page full|a4] "
        "-o FILE.svg|.png|.jpg|.pdf\n";
    std::string path, side, out, style = "cards", page = "full";
    std::optional<int> maxGen;
    bool cousins = true, photos = false;
    // An option that takes a value needs a following argument; without one it falls through to the
    // last branch and prints usage. The first argument not starting with "-" is the document path,
    // and any second one is an error.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--side" && hasValue) {
            side = args[++i];
        } else if (a == "--max-gen" && hasValue) {
            const std::string& v = args[++i];
            const auto n = wholeNumber(v);
            if (!n) {
                io.err << "--max-gen needs a whole number of 0 or more, not '" << v << "'\n";
                return ExitBadArguments;
            }
            // A value of 99 or more leaves maxGen empty, as if the option were not given:
            // --max-gen 120 and no option draw the same.
            if (*n < 99)
                maxGen = n;
        } else if (a == "--no-cousins") {
            cousins = false;
        } else if (a == "--style" && hasValue) {
            style = args[++i];
        } else if (a == "--photos") {
            photos = true;
        } else if (a == "--page" && hasValue) {
            page = args[++i];
        } else if (a == "-o" && hasValue) {
            out = args[++i];
        } else if (a.rfind("-", 0) != 0 && path.empty()) {
            path = a;
        } else {
            io.err << usage;
            return ExitBadArguments;
        }
    }
    const std::string ext = extensionOf(out);
    // An empty side or output fails these checks, so --side and -o are required, and -o must end
    // in one of the four extensions.
    if ((side != "birth" && side != "adoptive" && side != "foster" && side != "both") ||
        (style != "cards" && style != "names") || (page != "full" && page != "a4") ||
        (ext != "svg" && ext != "png" && ext != "jpg" && ext != "pdf")) {
        io.err << usage;
        return ExitBadArguments;
    }
    // An empty path loads the active library's document.
    auto doc = loadDocument(path);
    if (!doc) {
        io.err << doc.error() << "\n";
        return ExitFailed;
    }
    const Source source{std::move(*doc)};
    draw::DrawingRequest request = source.request();
    request.side = side;
    request.title = draw::pictureTitle(source.profile(), side);
    request.maxGenerations = maxGen;
    request.showCousins = cousins;
    request.style = style;
    // Photo data is gathered only when --photos asks for it.
    if (photos)
        request.photos = draw::photoDataUrls(source.profile(), source.people());
    const draw::Drawing drawing = draw::drawTree(request);

    if (ext == "svg")
        return write(io, out, drawing.svg);
    if (ext == "pdf") {
        // The PDF page is sized from the drawing and the --page choice; --page affects only PDF
        // output.
        const auto pdfPage = draw::picturePage(drawing.width, drawing.height, page);
        return write(io, out, render::svgToPdf(drawing.svg, pdfPage.width, pdfPage.height, pdfPage.margin));
    }
    // PNG and JPEG are rasterised at the drawing's own size; jpg is passed to the renderer as
    // "jpeg".
    return write(
        io, out,
        render::rasterizeSvg(drawing.svg, drawing.width, drawing.height, ext == "jpg" ? "jpeg" : "png"));
}

int runWallPrint(const std::vector<std::string>& args, Io& io) {
    static const char* usage = "usage: kinhaven-cli wallprint [FILE] [--options JSON] -o FILE.pdf|.png\n";
    std::string path, out, optionsText = "{}";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--options" && hasValue) {
            optionsText = args[++i];
        } else if (a == "-o" && hasValue) {
            out = args[++i];
        } else if (a.rfind("-", 0) != 0 && path.empty()) {
            path = a;
        } else {
            io.err << usage;
            return ExitBadArguments;
        }
    }
    const std::string ext = extensionOf(out);
    // With no --options the text is "{}", which gives an empty options object.
    const auto optionsJson = model::readJson(optionsText, 16);
    if ((ext != "pdf" && ext != "png") || !optionsJson || !optionsJson->is_object()) {
        // A bad options text gets its own message; otherwise the fault was the extension, and
        // usage is printed.
        io.err << (optionsJson && optionsJson->is_object() ? usage : "--options needs a JSON object\n");
        return ExitBadArguments;
    }
    auto doc = loadDocument(path);
    if (!doc) {
        io.err << doc.error() << "\n";
        return ExitFailed;
    }
    const Source source{std::move(*doc)};
    const std::string displayName(family::text(source.profile(), "displayName"));
    // The options are read with "birth" and the profile's display name; format is then set from
    // the output extension, whatever the options held.
    draw::WallPrintOptions options = draw::wallPrintOptions(*optionsJson, "birth", displayName);
    options.format = ext;

    draw::DrawingRequest request = source.request();
    // Photos are added to the request before the wall-print choices are applied to it.
    if (options.includePhotos)
        request.photos = draw::photoDataUrls(source.profile(), source.people());
    draw::applyWallPrintChoices(request, options);
    const draw::Drawing drawing = draw::drawTree(request);
    const draw::Poster poster = draw::composePoster(drawing, options);
    // A PNG is rasterised at the poster's size. A PDF uses the paper size chosen in the options,
    // and the poster's fonts are added to the SVG first.
    if (ext == "png")
        return write(io, out, render::rasterizeSvg(poster.svg, poster.width, poster.height, "png"));
    const auto& paper = draw::paperSize(options.sizeId);
    const auto page = draw::paperPage(paper.shortMm, paper.longMm);
    return write(io, out,
                 render::svgToPdf(draw::withPosterFonts(poster.svg, options), page.width, page.height));
}

} // namespace kh::cli
