// Wall-print tables, options, poster composition, sharpness rating and the PDF font rewrite.
#include "core/draw/wall_print.h"

#include "core/draw/raster_limits.h"
#include "core/draw/svg_text.h"
#include "core/family/label_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kh::draw {

// Each entry holds an id, a label, the family name the poster uses, and its regular and bold font
// files. The table is built once on first use.
const std::vector<WallFont>& wallFonts() {
    static const std::vector<WallFont> all = {
        {"ptsans", "Modern", "PTSansWall", "PTSans-Regular.ttf", "PTSans-Bold.ttf"},
        {"montserrat", "Clean", "MontserratWall", "Montserrat-Regular.ttf", "Montserrat-Bold.ttf"},
        {"lora", "Classic", "LoraWall", "Lora-Regular.ttf", "Lora-Bold.ttf"},
        {"cormorant", "Refined", "CormorantWall", "Cormorant-Regular.ttf", "Cormorant-Bold.ttf"},
        {"playfair", "Elegant", "PlayfairWall", "PlayfairDisplay-Regular.ttf", "PlayfairDisplay-Bold.ttf"},
        {"dancing", "Handwritten", "DancingWall", "DancingScript-Regular.ttf", "DancingScript-Bold.ttf"},
    };
    return all;
}

// An unknown id gives the first entry, "ptsans".
const WallFont& wallFont(std::string_view id) {
    for (const auto& f : wallFonts())
        if (id == f.id)
            return f;
    return wallFonts().front();
}

// Quotes the family name and adds fallbacks; for "lora" the result is "'LoraWall', -apple-system,
// sans-serif".
std::string wallFontStack(const WallFont& font) {
    return std::string("'") + font.family + "', -apple-system, sans-serif";
}

const std::vector<Ink>& wallInks() {
    static const std::vector<Ink> all = {{"Ink", "#1f1d18"},
                                         {"Navy", "#1b2a4a"},
                                         {"Espresso", "#3a2b20"},
                                         {"Forest", "#22402f"},
                                         {"Wine", "#4a1f2a"}};
    return all;
}

const std::vector<WallBackground>& wallBackgrounds() {
    static const std::vector<WallBackground> all = {
        {"cream", "Plain cream", "Soft, simple and neutral."},
        {"parchment", "Parchment", "Warm aged paper."},
        {"sage", "Sage wash", "Watercolour green on cream."},
        {"navy", "Dark blue", "Deep navy \u2014 our signature."},
    };
    return all;
}

const std::vector<PaperSize>& paperSizes() {
    static const std::vector<PaperSize> all = {
        {"a4", "A4", 210, 297, "Small \u2014 good for a test print"},
        {"a3", "A3", 297, 420, "Desk / small frame"},
        {"a2", "A2", 420, 594, "Nice framed size"},
        {"a1", "A1", 594, 841, "Great wall size"},
        {"a0", "A0", 841, 1189, "Large statement poster"},
    };
    return all;
}

// An unknown id gives index 3, "a1", the same size wallPrintOptions uses by default.
const PaperSize& paperSize(std::string_view id) {
    for (const auto& p : paperSizes())
        if (id == p.id)
            return p;
    return paperSizes()[3];
}

// Rounds the long side and then the short side to whole centimetres.
std::string paperCentimetres(const PaperSize& size) {
    return std::to_string(int(std::lround(size.longMm / 10))) + " \u00d7 " +
           std::to_string(int(std::lround(size.shortMm / 10))) + " cm";
}

namespace {

// Returns the fallback when the key is missing or its value is not a string; an empty string is
// kept.
std::string textOr(const Json& o, const char* key, const std::string& fallback) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// A value outside `allowed` gives the fallback, which is itself not checked against the list.
std::string oneOf(const Json& o, const char* key, std::initializer_list<const char*> allowed,
                  const std::string& fallback) {
    const std::string value = textOr(o, key, fallback);
    for (const char* a : allowed)
        if (value == a)
            return value;
    return fallback;
}

// A missing or non-number value gives 1. Otherwise the value is clamped to 0.6–1.8 and rounded to
// steps of 0.05, so 1.234 becomes 1.25.
double scaleOr(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number())
        return 1;
    const double v = std::clamp(it->get<double>(), 0.6, 1.8);
    return std::round(v * 20) / 20;
}

// Only a JSON true counts; strings and numbers read as false.
bool flagOr(const Json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_boolean() && it->get<bool>();
}

// Accepts exactly "#" followed by six hex digits.
bool isColour(const std::string& s) {
    return s.size() == 7 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

std::string trimmed(const std::string& s) {
    return std::string(family::trimBlanks(s));
}

} // namespace

// A non-object input is read as an empty object, so every field takes its default. Font ids pass
// through wallFont, so unknown ids become "ptsans". sizeId and bgId are not checked here;
// paperSize and background fall back later.
WallPrintOptions wallPrintOptions(const Json& object, const std::string& defaultSide,
                                  const std::string& defaultName) {
    static const Json empty = Json::object();
    const Json& o = object.is_object() ? object : empty;
    WallPrintOptions w;
    w.renderStyle = oneOf(o, "renderStyle", {"cards", "names"}, "cards");
    w.side = oneOf(o, "side", {"birth", "adoptive", "foster", "both"}, defaultSide);
    // Only integers are read here: 1 to 4 and 99 are kept, and any other integer becomes 99. An
    // absent or non-integer value leaves the field as initialised.
    if (auto it = o.find("maxGen"); it != o.end() && it->is_number_integer()) {
        const int n = it->get<int>();
        w.maxGen = (n >= 1 && n <= 4) || n == 99 ? n : 99;
    }
    w.directLine = flagOr(o, "directLine");
    w.name = textOr(o, "name", defaultName);
    w.subtitle = textOr(o, "subtitle", "");
    w.subtitle2 = textOr(o, "subtitle2", "");
    w.titleFont = wallFont(textOr(o, "titleFont", "ptsans")).id;
    w.titleScale = scaleOr(o, "titleScale");
    w.subFont = wallFont(textOr(o, "subFont", "ptsans")).id;
    w.subScale = scaleOr(o, "subScale");
    w.includePhotos = flagOr(o, "includePhotos");
    w.titleAlign = oneOf(o, "titleAlign", {"left", "center", "right"}, "center");
    const std::string ink = textOr(o, "titleColor", "#1f1d18");
    w.titleColor = isColour(ink) ? ink : "#1f1d18";
    w.footer = textOr(o, "footer", "");
    w.footerAlign = oneOf(o, "footerAlign", {"left", "center", "right"}, "center");
    w.sizeId = textOr(o, "sizeId", "a1");
    w.bgId = textOr(o, "bgId", "cream");
    w.format = oneOf(o, "format", {"pdf", "png"}, "pdf");
    return w;
}

// Writes every field back under the same keys that wallPrintOptions reads.
Json wallPrintOptionsJson(const WallPrintOptions& w) {
    return Json{{"renderStyle", w.renderStyle},
                {"side", w.side},
                {"maxGen", w.maxGen},
                {"directLine", w.directLine},
                {"name", w.name},
                {"subtitle", w.subtitle},
                {"subtitle2", w.subtitle2},
                {"titleFont", w.titleFont},
                {"titleScale", w.titleScale},
                {"subFont", w.subFont},
                {"subScale", w.subScale},
                {"includePhotos", w.includePhotos},
                {"titleAlign", w.titleAlign},
                {"titleColor", w.titleColor},
                {"footer", w.footer},
                {"footerAlign", w.footerAlign},
                {"sizeId", w.sizeId},
                {"bgId", w.bgId},
                {"format", w.format}};
}

// Maps poster options onto the drawing request. A maxGen of 99 or more means no generation limit,
// and directLine hides cousins.
void applyWallPrintChoices(DrawingRequest& request, const WallPrintOptions& options) {
    request.side = options.side;
    request.maxGenerations = options.maxGen >= 99 ? std::nullopt : std::optional<int>(options.maxGen);
    request.showCousins = !options.directLine;
    request.style = options.renderStyle == "names" ? "names" : "cards";
    // The poster draws its own title, so the drawing's title is hidden and cleared.
    request.hideTitle = true;
    request.title.clear();
    // The body font is fixed to the "ptsans" stack here; withPosterFonts later replaces fonts on
    // every text tag.
    request.design.font = wallFontStack(wallFont("ptsans"));
    // Names-style ink is chosen to read on the navy background or on the light ones.
    if (request.style == "names") {
        const bool navy = options.bgId == "navy";
        request.design.nameColour = navy ? "#f4f1e8" : "#2c2a24";
        request.design.subColour = navy ? "#c7d0e0" : "#6f6656";
    }
    // Photos are kept only when requested and only for cards, since names style never draws them.
    if (!options.includePhotos || request.style != "cards")
        request.photos.clear();
}

namespace {

struct PageFit {
    int width, height;
};
// A landscape page of the paper's proportions with a 6 % margin on the tight side.
PageFit pageFor(double contentW, double contentH, const PaperSize& paper) {
    // The height must hold the content height at 88 % and the width at 88 % of the landscape
    // width. For example, A4 with 2000 × 800 content gives h ≈ 1607 from the width term and a page
    // of about 2273 × 1607.
    const double ratio = paper.longMm / paper.shortMm;
    const double h = std::max(contentW / (ratio * 0.88), contentH / 0.88);
    return {int(std::lround(ratio * h)), int(std::lround(h))};
}

// Returns any gradient definitions followed by full-page rectangles painted in order. An unknown
// id gets the plain cream fill.
std::string background(const std::string& id, int w, int h) {
    const std::string rect = "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(w) + "\" height=\"" +
                             std::to_string(h) + "\" fill=\"";
    auto stop = [](const char* offset, const char* colour, const char* opacity = nullptr) {
        std::string s = std::string("<stop offset=\"") + offset + "\" stop-color=\"" + colour + "\"";
        if (opacity)
            s += std::string(" stop-opacity=\"") + opacity + "\"";
        return s + "/>";
    };
    if (id == "parchment")
        return "<defs><radialGradient id=\"wpParch\" cx=\"42%\" cy=\"32%\" r=\"90%\">" +
               stop("0%", "#f7f0de") + stop("55%", "#ede1c6") + stop("100%", "#d8c8a3") +
               "</radialGradient><linearGradient id=\"wpParchStreak\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">" +
               stop("0%", "#ffffff", "0.1") + stop("100%", "#7c6a45", "0.06") + "</linearGradient></defs>\n" +
               rect + "url(#wpParch)\"/>\n" + rect + "url(#wpParchStreak)\"/>\n";
    if (id == "sage") {
        auto wash = [&](const char* gid, const char* at, const char* o1, const char* o2) {
            return std::string("<radialGradient id=\"") + gid + "\" cx=\"" + at + "\" cy=\"" + at +
                   "\" r=\"75%\">" + stop("0%", "#b7c3ac", o1) + stop("55%", "#cdd5c4", o2) +
                   stop("100%", "#eef0ea", "0") + "</radialGradient>";
        };
        return "<defs>" + wash("wpSageTL", "0%", "0.6", "0.18") + wash("wpSageBR", "100%", "0.55", "0.16") +
               "</defs>\n" + rect + "#eef0ea\"/>\n" + rect + "url(#wpSageTL)\"/>\n" + rect +
               "url(#wpSageBR)\"/>\n";
    }
    if (id == "navy")
        return "<defs><radialGradient id=\"wpNavy\" cx=\"50%\" cy=\"38%\" r=\"85%\">" +
               stop("0%", "#294269") + stop("100%", "#141f38") + "</radialGradient></defs>\n" + rect +
               "url(#wpNavy)\"/>\n";
    return rect + "#f6f3ec\"/>\n";
}

// A text of n characters fitted to a largest size: no wider than the tree unless 16 forces it.
double fitted(const std::string& text, double largest, double treeWidth) {
    const double n = double(charCount(text));
    return std::max(16.0, double(std::lround(std::min(largest, treeWidth / std::max(0.6 * n, 1.0)))));
}

// "left" and "right" anchor to the box edges, and anything else centres on the box. Apostrophes
// stay literal because the font stacks quote their family with them. The class is read later by
// withPosterFonts.
std::string anchoredText(const std::string& align, int bx, int w, long baseline, double size,
                         const char* weight, const std::string& fontStack, const std::string& colour,
                         const char* cls, const std::string& body) {
    std::string anchor = "middle";
    double x = bx + w / 2.0;
    if (align == "left") {
        anchor = "start";
        x = bx;
    } else if (align == "right") {
        anchor = "end";
        x = bx + w;
    }
    return "<text class=\"" + std::string(cls) + "\" x=\"" + num(x) + "\" y=\"" + std::to_string(baseline) +
           "\" text-anchor=\"" + anchor + "\" font-size=\"" + num(size) + "\" font-weight=\"" + weight +
           "\" font-family=\"" + escapeXml(fontStack, false) + "\" fill=\"" + colour + "\">" +
           escapeXml(body, false) + "</text>\n";
}

} // namespace

// Subtitles appear only under a name, and `titled` false drops both the title and the footer. The
// base size is 4.5 % of the drawing width clamped to 30–96, so a width of 1200 allows a title of
// up to 54 at scale 1.
Poster composePoster(const Drawing& drawing, const WallPrintOptions& options, bool titled) {
    const double W = drawing.width, Hd = drawing.height;
    const std::string name = titled ? trimmed(options.name) : "";
    const std::string sub = name.empty() ? "" : trimmed(options.subtitle);
    const std::string sub2 = name.empty() ? "" : trimmed(options.subtitle2);
    const std::string foot = titled ? trimmed(options.footer) : "";

    const double base = std::clamp(W * 0.045, 30.0, 96.0);
    const double f = fitted(name, base * options.titleScale, W);
    const double m = fitted(sub, base * 0.55 * options.subScale, W);
    const double p = fitted(sub2, base * 0.46 * options.subScale, W);
    double titleBlock = 0, gap = 0;
    if (!name.empty()) {
        // The title line takes 1.15 × its size and each subtitle 1.55 × its size; a gap of 1.5 ×
        // the title size separates the block from the tree.
        titleBlock = f * 1.15 + (sub.empty() ? 0 : m * 1.55) + (sub2.empty() ? 0 : p * 1.55);
        gap = f * 1.5;
    }
    // The footer size is 2.2 % of the drawing width clamped to 16–44 and rounded; its gap and line
    // scale from that size.
    const double b = double(std::lround(std::clamp(W * 0.022, 16.0, 44.0)));
    const double footGap = foot.empty() ? 0 : b * 1.6, footLine = foot.empty() ? 0 : b * 1.3;
    const double contentH = titleBlock + gap + Hd + footGap + footLine;

    const PaperSize& paper = paperSize(options.sizeId);
    const PageFit page = pageFor(W, contentH, paper);
    // Centres the stacked content on the page.
    const int bx = int(std::lround((page.width - W) / 2));
    const int by = int(std::lround((page.height - contentH) / 2));

    const bool navy = options.bgId == "navy";
    // The navy background forces light inks and ignores the chosen title colour.
    const std::string ink = navy ? "#f4f1e8" : options.titleColor;
    const std::string subInk = navy ? "#c7d0e0" : "#6f6656";
    const std::string titleStack = wallFontStack(wallFont(options.titleFont));
    const std::string subStack = wallFontStack(wallFont(options.subFont));
    const int w = drawing.width;

    Poster poster{{}, page.width, page.height};
    std::string& svg = poster.svg;
    const std::string size = std::to_string(page.width) + "\" height=\"" + std::to_string(page.height);
    // The outer font-family is copied, already escaped, from the drawing so tree text without its
    // own font inherits it.
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
           size + "\" viewBox=\"0 0 " + std::to_string(page.width) + " " + std::to_string(page.height) +
           "\" font-family=\"" + drawingFont(drawing) + "\">\n";
    svg += background(options.bgId, page.width, page.height);
    if (!name.empty()) {
        // The title baseline sits one title size below the top of the content; each subtitle
        // follows 1.55 of its own size lower.
        double line = by + f;
        svg += anchoredText(options.titleAlign, bx, w, std::lround(line), f, "700", titleStack, ink,
                            "wp-title", name);
        if (!sub.empty()) {
            line += m * 1.55;
            svg += anchoredText(options.titleAlign, bx, w, std::lround(line), m, "400", subStack, subInk,
                                "wp-sub", sub);
        }
        if (!sub2.empty()) {
            line += p * 1.55;
            svg += anchoredText(options.titleAlign, bx, w, std::lround(line), p, "400", subStack, subInk,
                                "wp-sub", sub2);
        }
    }
    // The footer baseline sits 0.3 × footer size above the bottom of the content.
    if (!foot.empty())
        svg += anchoredText(options.footerAlign, bx, w, std::lround(by + contentH - b * 1.3 + b), b, "400",
                            titleStack, ink, "wp-title", foot);
    // The tree goes below the title block and gap, with its own background and title stripped by
    // drawingContent.
    svg += "<g transform=\"translate(" + num(bx) + " " + num(by + titleBlock + gap) + ")\">\n";
    svg += drawingContent(drawing);
    svg += "</g>\n</svg>\n";
    return poster;
}

Quality rateQuality(int drawingWidth, int drawingHeight, const PaperSize& paper) {
    const PageFit page = pageFor(drawingWidth, drawingHeight, paper);
    const RasterEstimate e = rasterEstimate(page.width, page.height);
    Quality q;
    q.dpi = int(std::lround(std::max(e.pixelWidth, e.pixelHeight) / (paper.longMm / 25.4)));
    struct Level {
        int from;
        const char *label, *tone, *colour;
    };
    static const Level levels[] = {
        {250, "Gallery quality", "good", "#2f7d4f"},
        {180, "Crisp", "good", "#2f7d4f"},
        {130, "Good", "ok", "#8a6d1f"},
        {90, "A little soft at this size", "warn", "#a5552e"},
        {0, "Low \u2014 try a smaller size or fewer generations", "warn", "#a5552e"},
    };
    // Levels run from highest to lowest, and the first whose threshold the dpi reaches wins; the 0
    // level catches every non-negative dpi.
    for (const auto& level : levels)
        if (q.dpi >= level.from) {
            q.label = level.label;
            q.tone = level.tone;
            q.colour = level.colour;
            break;
        }
    return q;
}

namespace {

// Removes ` name="…"` from a tag, returning the value (empty when absent).
std::string takeAttribute(std::string& tag, std::string_view name) {
    // The key needs a leading space, so only a whole attribute name matches, and only its first
    // occurrence. The erase also removes the closing quote.
    const std::string key = " " + std::string(name) + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos)
        return "";
    const size_t from = at + key.size(), end = tag.find('"', from);
    std::string value = tag.substr(from, end - from);
    tag.erase(at, end + 1 - at);
    return value;
}

} // namespace

// Rewrites the opening tag of every "<text" element; tspans are left alone. Font family, weight,
// style and class are removed, then the class, a family chosen by class ("wp-title", "wp-sub", or
// the ptsans body font) and a weight of bold or normal are written back.
std::string withPosterFonts(const std::string& svg, const WallPrintOptions& options) {
    const std::string title = wallFont(options.titleFont).family;
    const std::string sub = wallFont(options.subFont).family;
    const std::string body = wallFont("ptsans").family;
    std::string out;
    out.reserve(svg.size() + svg.size() / 8);
    size_t at = 0;
    while (true) {
        const size_t start = svg.find("<text", at);
        if (start == std::string::npos)
            break;
        const size_t end = svg.find('>', start);
        out.append(svg, at, start - at);
        // The tag is taken without its closing '>', which is copied with the next chunk because
        // `at` is set to `end`.
        std::string tag = svg.substr(start, end - start);
        const std::string weight = takeAttribute(tag, "font-weight");
        takeAttribute(tag, "font-family");
        takeAttribute(tag, "font-style");
        const std::string cls = takeAttribute(tag, "class");
        // Weights 600 and above, or "bold", become bold; anything else, including no weight,
        // becomes normal.
        const bool bold =
            weight == "600" || weight == "700" || weight == "800" || weight == "900" || weight == "bold";
        const std::string& family = cls == "wp-title" ? title : cls == "wp-sub" ? sub : body;
        if (!cls.empty())
            tag += " class=\"" + cls + "\"";
        tag += " font-family=\"" + family + "\" font-weight=\"" + (bold ? "bold" : "normal") + "\"";
        out += tag;
        at = end;
    }
    // Copies whatever follows the last text tag.
    out.append(svg, at, std::string::npos);
    return out;
}

} // namespace kh::draw
