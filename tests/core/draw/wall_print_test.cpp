// The wall-print poster: page proportions and margins, where the title block and the foot line
// go, the sharpness rating, the stored options and the PDF's one-family-per-text rewrite.
#include "core/draw/wall_print.h"

#include "core/util/json.h"
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

using Json = kh::Json;
using namespace kh::draw;

namespace {

// A stand-in drawing of a given size: one background rectangle, one title and one card.
Drawing fakeDrawing(int w, int h) {
    // Builds the text `W" height="H` so that one `width="…"` attribute gives both width and
    // height; for 2000 × 1000 it is `2000" height="1000`, and it is used on the root and on the
    // background rectangle.
    const std::string size = std::to_string(w) + "\" height=\"" + std::to_string(h);
    // Returns the SVG, then the width and height. The drawing has its own background fill #f6f3ec,
    // a title text at 60,50 and one 170 × 152 card, so tests can check that the poster keeps the
    // card but drops the background and the title.
    return {
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" viewBox=\"0 0 " +
            std::to_string(w) + " " + std::to_string(h) +
            "\" font-family=\"&#39;PTSansWall&#39;, sans-serif\">\n<rect x=\"0\" y=\"0\" width=\"" + size +
            "\" fill=\"#f6f3ec\"/>\n<text x=\"60\" y=\"50\" font-size=\"30\" font-weight=\"700\">T</text>\n"
            "<rect x=\"0\" y=\"0\" width=\"170\" height=\"152\"/>\n</svg>\n",
        w, h};
}

// One poster text as parsed back from the output: its class, anchor and body, with x, y and font
// size as numbers so that positions can be compared with tolerances.
struct TextTag {
    std::string cls, anchor, body;
    double x = 0, y = 0, size = 0;
};

// Returns the poster's texts in document order. Only text elements whose attributes come in
// exactly the order class, x, y, text-anchor, font-size match, so the drawing's own `<text x="60"
// …>` (no class) is never picked up.
std::vector<TextTag> posterTexts(const std::string& svg) {
    std::vector<TextTag> out;
    // The regex is static, so it is compiled once for all calls. Its groups are 1 class, 2 x, 3 y,
    // 4 anchor, 5 size and 6 body, and the body cannot contain '<', so nested markup is not
    // matched.
    static const std::regex tag(
        "<text class=\"([a-z-]+)\" x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" text-anchor=\"([a-z]+)\" "
        "font-size=\"([0-9.]+)\"[^>]*>([^<]*)</text>");
    // A default-constructed sregex_iterator is the end sentinel.
    for (std::sregex_iterator it(svg.begin(), svg.end(), tag), end; it != end; ++it)
        out.push_back(
            {(*it)[1], (*it)[4], (*it)[6], std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[5])});
    return out;
}

// Finds the translate of the group that wraps the embedded drawing, recognised by its first child
// being a rect at x 0, and returns that offset in poster units. If nothing matches, the match
// groups are empty and std::stod throws std::invalid_argument, which fails the test.
std::pair<double, double> contentOffset(const std::string& svg) {
    std::smatch m;
    std::regex_search(svg, m,
                      std::regex("<g transform=\"translate\\(([-0-9.]+) ([-0-9.]+)\\)\">\n<rect x=\"0\""));
    return {std::stod(m[1]), std::stod(m[2])};
}

// Fixes the side to "birth" and the fallback name to empty, so a title appears only when a test's
// JSON sets "name".
WallPrintOptions options(const Json& o) {
    return wallPrintOptions(o, "birth", "");
}

} // namespace

// Runs one wide shape (2000 × 1000) and one tall shape (800 × 1200) on A2 landscape.
TEST(WallPrint, WithoutTitleOrFootTheTreeIsCentredWithASixPercentMargin) {
    // A wide tree: the width is the tight side. A tall one: the height.
    for (auto [w, h] : {std::pair{2000, 1000}, std::pair{800, 1200}}) {
        const Drawing d = fakeDrawing(w, h);
        // A subtitle is given but no name, so the title block must not appear at all.
        const Poster p = composePoster(d, options({{"subtitle", "Only a subtitle"}, {"sizeId", "a2"}}));
        EXPECT_TRUE(posterTexts(p.svg).empty()) << "a subtitle without a name prints nothing";
        // A2 is 594 × 420 mm, so the pixel page must keep that ratio. The tolerance allows for the
        // integer width and height.
        EXPECT_NEAR(double(p.width) / p.height, 594.0 / 420, 0.002);
        const auto [bx, by] = contentOffset(p.svg);
        // The 2000 × 1000 tree (ratio 2) is wider than the page (about 1.414), so width limits it
        // and the horizontal margin is 6%. The 800 × 1200 tree is limited by height, so the
        // vertical margin is 6%.
        if (w > h) {
            EXPECT_NEAR(bx, p.width * 0.06, 1);
        } else {
            EXPECT_NEAR(by, p.height * 0.06, 1);
        }
        // The tree is centred on both axes; the half-unit tolerance covers rounding of the offset.
        EXPECT_NEAR(bx, (p.width - w) / 2.0, 0.5);
        EXPECT_NEAR(by, (p.height - h) / 2.0, 0.5) << "no band above the tree";
        // The drawing's own background and title are left out.
        EXPECT_EQ(p.svg.find("<text x=\"60\" y=\"50\""), std::string::npos);
        // find equals rfind only if the background colour occurs once or not at all, so a second
        // background would fail here.
        EXPECT_EQ(p.svg.find("#f6f3ec"), p.svg.rfind("#f6f3ec")) << "one background";
    }
}

TEST(WallPrint, TitleBlockAndFootLineSitWhereTheirAlignmentSays) {
    const Drawing d = fakeDrawing(2000, 1000);
    struct Case {
        const char* align;
        const char* anchor;
        double x; // relative to the content's left edge
    };
    // The three alignments map to SVG text-anchors start, middle and end, placed at the content's
    // left edge, its centre (1000) and its right edge (2000).
    for (const Case c :
         {Case{"left", "start", 0}, Case{"center", "middle", 1000}, Case{"right", "end", 2000}}) {
        // The padded name must come out trimmed (checked below), and the '&' in the subtitle must
        // come out escaped as &amp;.
        const Poster p = composePoster(d, options({{"name", "  The Moss Family  "},
                                                   {"subtitle", "Oslo & Bergen"},
                                                   {"subtitle2", "1900 \u2013 2024"},
                                                   {"footer", "Made by Ida"},
                                                   {"titleAlign", c.align},
                                                   {"footerAlign", "right"}}));
        const auto texts = posterTexts(p.svg);
        // Four texts are expected, in this order: name, first subtitle, second subtitle, foot
        // line.
        ASSERT_EQ(texts.size(), 4u) << p.svg;
        const auto [bx, top] = contentOffset(p.svg);
        const double base = 2000 * 0.045; // 90
        // The sizes are 90, 50 and 41: round(90 × 0.55) = round(49.5) = 50, because std::round
        // takes halves away from zero, and round(90 × 0.46) = round(41.4) = 41.
        const double f = 90, m = std::round(base * 0.55), q = std::round(base * 0.46);
        EXPECT_EQ(texts[0].body, "The Moss Family");
        EXPECT_EQ(texts[0].cls, "wp-title");
        EXPECT_EQ(texts[0].size, f);
        EXPECT_EQ(texts[1].body, "Oslo &amp; Bergen");
        EXPECT_EQ(texts[1].cls, "wp-sub");
        EXPECT_EQ(texts[1].size, m);
        EXPECT_EQ(texts[2].size, q);
        // Only the three title-block texts follow titleAlign; the foot line has its own alignment
        // and is checked after the loop.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(texts[k].anchor, c.anchor) << c.align;
            EXPECT_EQ(texts[k].x, bx + c.x) << c.align;
        }
        // Baselines: the name one size below the block's top, each subtitle 1.55 of its size lower,
        // and the tree after the block and a gap of 1.5 title sizes.
        const double blockTop = top - (f * 1.15 + m * 1.55 + q * 1.55) - f * 1.5;
        EXPECT_NEAR(texts[0].y, blockTop + f, 0.5);
        EXPECT_NEAR(texts[1].y, blockTop + f + m * 1.55, 1);
        EXPECT_NEAR(texts[2].y, blockTop + f + m * 1.55 + q * 1.55, 1);
        // The foot line: size 44 (the cap), right-aligned, its baseline b above the content's end
        // less 1.3 b.
        const double b = 44;
        EXPECT_EQ(texts[3].body, "Made by Ida");
        EXPECT_EQ(texts[3].size, b);
        EXPECT_EQ(texts[3].anchor, "end");
        EXPECT_EQ(texts[3].x, bx + 2000);
        // Going by this expression, the foot baseline lies 1.6 b + b = 114.4 below the content's
        // bottom edge (top + 1000).
        EXPECT_NEAR(texts[3].y, top + 1000 + b * 1.6 + b, 1);
    }
}

TEST(WallPrint, LongNamesShrinkToTheTreeButNotBelowSixteen) {
    // Sixty characters are long enough to force the size below the 90 that a 2000-wide tree would
    // otherwise give.
    const std::string longName(60, 'M');
    // 2000 wide: 2000 / (0.6 × 60) = 55.6 → 56. 300 wide: 8.3, held at 16 and wider than the tree.
    EXPECT_EQ(posterTexts(composePoster(fakeDrawing(2000, 900), options({{"name", longName}})).svg)[0].size,
              56);
    // The floor of 16 wins over fitting, so on a 300-wide tree the name may overrun the tree.
    EXPECT_EQ(posterTexts(composePoster(fakeDrawing(300, 300), options({{"name", longName}})).svg)[0].size,
              16);
    // The size factor scales the fitted size for a short name: 90 × 1.5.
    EXPECT_EQ(
        posterTexts(
            composePoster(fakeDrawing(2000, 900), options({{"name", "Moss"}, {"titleScale", 1.5}})).svg)[0]
            .size,
        135);
}

TEST(WallPrint, NavyBackgroundOverridesTheInk) {
    const Drawing d = fakeDrawing(1000, 600);
    // A custom title colour is set, so the test can show that the navy background replaces it.
    const Json o = {{"name", "Moss"}, {"subtitle", "Oslo"}, {"titleColor", "#4a1f2a"}};
    Json navy = o;
    navy["bgId"] = "navy";
    const std::string plain = composePoster(d, options(o)).svg, dark = composePoster(d, options(navy)).svg;
    // On the default background the name uses the chosen titleColor and the subtitle uses #6f6656.
    EXPECT_NE(plain.find("fill=\"#4a1f2a\">Moss<"), std::string::npos);
    EXPECT_NE(plain.find("fill=\"#6f6656\">Oslo<"), std::string::npos);
    // On navy both colours are swapped for light ones, whatever titleColor says.
    EXPECT_NE(dark.find("fill=\"#f4f1e8\">Moss<"), std::string::npos);
    EXPECT_NE(dark.find("fill=\"#c7d0e0\">Oslo<"), std::string::npos);
    // Each background adds its own element with a fixed id: wpNavy here, and wpSageBR or
    // wpParchStreak for the two below.
    EXPECT_NE(dark.find("id=\"wpNavy\""), std::string::npos);
    for (const char* bg : {"parchment", "sage"}) {
        Json withBg = o;
        withBg["bgId"] = bg;
        const std::string svg = composePoster(d, options(withBg)).svg;
        EXPECT_NE(svg.find(std::string(bg) == "sage" ? "id=\"wpSageBR\"" : "id=\"wpParchStreak\""),
                  std::string::npos);
    }
}

TEST(WallPrint, SharpnessIsRatedPerPaperSize) {
    struct Case {
        const char* size;
        int dpi;
        const char* label;
    };
    for (const Case c : {Case{"a4", 389, "Gallery quality"}, Case{"a1", 137, "Good"},
                         Case{"a0", 97, "A little soft at this size"}}) {
        // The same 2000 × 1000 image is rated against three papers, so the dpi falls as the paper
        // grows and the label follows the dpi.
        const Quality q = rateQuality(2000, 1000, paperSize(c.size));
        EXPECT_EQ(q.dpi, c.dpi) << c.size;
        EXPECT_STREQ(q.label, c.label) << c.size;
    }
    // Centimetres are given long side first and rounded to whole numbers: A4 297 × 210 mm gives 30
    // × 21, and A0 1189 × 841 gives 119 × 84.
    EXPECT_EQ(paperCentimetres(paperSize("a4")), "30 \u00d7 21 cm");
    EXPECT_EQ(paperCentimetres(paperSize("a0")), "119 \u00d7 84 cm");
    // An unknown size id falls back to a1, the same as the default sizeId.
    EXPECT_STREQ(paperSize("b5").id, "a1");
}

TEST(WallPrint, OptionsTakeDefaultsForWhatIsMissingOrWrong) {
    // Starting from an empty object, the side and name passed in become the stored side and name;
    // every other key takes its fixed default.
    const WallPrintOptions d = wallPrintOptions(Json::object(), "adoptive", "Ida Moss");
    EXPECT_EQ(wallPrintOptionsJson(d), (Json{{"renderStyle", "cards"},
                                             {"side", "adoptive"},
                                             {"maxGen", 99},
                                             {"directLine", false},
                                             {"name", "Ida Moss"},
                                             {"subtitle", ""},
                                             {"subtitle2", ""},
                                             {"titleFont", "ptsans"},
                                             {"titleScale", 1.0},
                                             {"subFont", "ptsans"},
                                             {"subScale", 1.0},
                                             {"includePhotos", false},
                                             {"titleAlign", "center"},
                                             {"titleColor", "#1f1d18"},
                                             {"footer", ""},
                                             {"footerAlign", "center"},
                                             {"sizeId", "a1"},
                                             {"bgId", "cream"},
                                             {"format", "pdf"}}));
    // Each value here is unknown or out of range except the empty name and the "names" style,
    // which are kept.
    const WallPrintOptions w = wallPrintOptions({{"titleFont", "comic"},
                                                 {"titleScale", 3},
                                                 {"subScale", 0.72},
                                                 {"maxGen", 7},
                                                 {"side", "cousins"},
                                                 {"name", ""},
                                                 {"titleColor", "red"},
                                                 {"titleAlign", "justify"},
                                                 {"renderStyle", "names"}},
                                                "birth", "Ida Moss");
    EXPECT_EQ(w.titleFont, "ptsans");
    // A title scale of 3 becomes 1.8, and a sub scale of 0.72 becomes 0.7.
    EXPECT_EQ(w.titleScale, 1.8);
    EXPECT_NEAR(w.subScale, 0.7, 1e-9);
    // A maxGen of 7 is not kept and falls back to 99, while 2 is kept in the next test.
    EXPECT_EQ(w.maxGen, 99);
    // An unknown side falls back to the side passed in, not to a fixed value.
    EXPECT_EQ(w.side, "birth");
    EXPECT_EQ(w.name, "") << "a name cleared on purpose stays cleared";
    // "red" is replaced by the default hex colour.
    EXPECT_EQ(w.titleColor, "#1f1d18");
    EXPECT_EQ(w.titleAlign, "center");
    EXPECT_EQ(w.renderStyle, "names");
    // Stored and read back, the options are the same.
    EXPECT_EQ(wallPrintOptionsJson(wallPrintOptions(wallPrintOptionsJson(w), "foster", "X")),
              wallPrintOptionsJson(w));
}

TEST(WallPrint, DrawingChoicesKeepPhotosForCardsOnly) {
    // An empty profile with no people and no links is enough to build the request.
    const Json none = Json::array(), profile = Json::object();
    for (const char* style : {"cards", "names"}) {
        DrawingRequest request(profile, none, none);
        // One photo is put in before the choices are applied, so the test can see whether it
        // survives.
        request.photos["profile"] = "data:image/png;base64,AA==";
        applyWallPrintChoices(
            request,
            options({{"renderStyle", style}, {"includePhotos", true}, {"bgId", "navy"}, {"maxGen", 2}}));
        // includePhotos is true in both runs, yet photos stay only for the cards style; the names
        // style empties them.
        EXPECT_EQ(request.photos.size(), std::string(style) == "cards" ? 1u : 0u) << style;
        // The drawing's title is always hidden, because the poster prints its own title block.
        EXPECT_TRUE(request.hideTitle);
        EXPECT_EQ(request.maxGenerations, 2);
        EXPECT_EQ(request.design.font, "'PTSansWall', -apple-system, sans-serif");
        // With the names style on navy, the drawing's name and subtitle colours match the poster's
        // navy text colours (#f4f1e8 and #c7d0e0).
        if (std::string(style) == "names") {
            EXPECT_EQ(request.design.nameColour, "#f4f1e8");
            EXPECT_EQ(request.design.subColour, "#c7d0e0");
        }
    }
}

TEST(WallPrint, PdfTextsUseExactlyTheChosenFamilies) {
    // The four texts are: a title with another family and weight 700, a subtitle with weight 400
    // and a family, an italic text with weight 800, and a text with no font attributes.
    const std::string svg = "<svg font-family=\"x\"><text class=\"wp-title\" x=\"1\" font-weight=\"700\" "
                            "font-family=\"&#39;LoraWall&#39;, sans-serif\">A</text>"
                            "<text class=\"wp-sub\" font-weight=\"400\" font-family=\"y\">B</text>"
                            "<text x=\"2\" font-weight=\"800\" font-style=\"italic\">YOU</text>"
                            "<text x=\"3\">C</text></svg>";
    const std::string out =
        withPosterFonts(svg, options({{"titleFont", "playfair"}, {"subFont", "dancing"}}));
    // Each text ends up with exactly one font-family and a bold or normal weight. wp-title gets
    // the title font, wp-sub gets the sub font, and every other text gets PTSansWall. Weights 700
    // and 800 become bold; 400 or none becomes normal. font-style is dropped, the title's other
    // attributes move ahead of its new ones, and the root's font-family is left alone.
    EXPECT_EQ(out, "<svg font-family=\"x\"><text x=\"1\" class=\"wp-title\" font-family=\"PlayfairWall\" "
                   "font-weight=\"bold\">A</text>"
                   "<text class=\"wp-sub\" font-family=\"DancingWall\" font-weight=\"normal\">B</text>"
                   "<text x=\"2\" font-family=\"PTSansWall\" font-weight=\"bold\">YOU</text>"
                   "<text x=\"3\" font-family=\"PTSansWall\" font-weight=\"normal\">C</text></svg>");
}
