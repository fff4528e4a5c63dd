// The export drawing: what it draws for small trees, connectors between partners, name wrapping,
// the generation and direct-line filters, escaping and byte-for-byte repeatability.
#include "core/draw/raster_limits.h"
#include "core/draw/svg_text.h"
#include "core/draw/tree_drawing.h"

#include <QXmlStreamReader>

#include "core/util/json.h"
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

using Json = kh::Json;
using namespace kh::draw;

namespace {

// Builds a person object. Sex defaults to "unknown" and group to "birth".
Json person(const std::string& id, const std::string& given, const std::string& family,
            const std::string& label, const std::string& sex = "unknown",
            const std::string& group = "birth") {
    return {{"id", id},   {"givenName", given},           {"familyName", family},
            {"sex", sex}, {"displayRelationship", label}, {"group", group}};
}

// The id joins the two person ids after "rel_". Any key in `extra` is copied over the link, so a
// flag can overwrite a default field.
Json partner(const std::string& a, const std::string& b, Json extra = Json::object()) {
    Json link = {{"id", "rel_" + a + b}, {"fromPersonId", a}, {"toPersonId", b}, {"relationship", "partner"}};
    for (auto& [k, v] : extra.items())
        link[k] = v;
    return link;
}

// Overlapping matches count, because each search restarts one character after the last match. For
// example, "aaa" holds "aa" twice.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Every text node of the SVG, read back by an XML reader (which also proves it well formed).
std::vector<std::string> textsOf(const std::string& svg) {
    // Character nodes come back with entities decoded, so an escaped "&amp;" reads as "&".
    // Whitespace-only nodes are skipped.
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    std::vector<std::string> out;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters() && !xml.isWhitespace())
            out.push_back(xml.text().toString().toStdString());
    }
    // Any parse error fails the calling test, even when the texts it wanted were found.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

bool hasText(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// The profile has no id. Links refer to the user as "profile".
const Json kProfile = {{"givenName", "Ida"}, {"familyName", "Moss"}, {"displayName", "Ida Moss"}};
const Json kNoLinks = Json::array();

} // namespace

// With only the user, the title sets the width: 120 plus 16 per character of the title, rounded
// up.
TEST(TreeDrawing, OnlyTheUserIsOneCardCentredUnderAWiderTitle) {
    const Json people = Json::array();
    DrawingRequest request(kProfile, people, kNoLinks);
    request.title = "Ida Moss \u2014 Birth family and everyone else";
    const Drawing d = drawTree(request);

    EXPECT_EQ(d.width, int(std::ceil(120 + 16.0 * double(charCount(request.title)))));
    EXPECT_EQ(d.height, 152 + 120 + 86);
    const auto texts = textsOf(d.svg);
    EXPECT_TRUE(hasText(texts, "YOU"));
    EXPECT_TRUE(hasText(texts, "You")); // the user's relation label
    EXPECT_TRUE(hasText(texts, "Ida Moss"));
    EXPECT_EQ(count(d.svg, "fill=\"#B5BDC8\""), 1) << "the grey group dot";
    // The card's centre is the drawing's centre.
    std::smatch shift, card;
    ASSERT_TRUE(std::regex_search(d.svg, shift, std::regex("translate\\(([-0-9.]+) ([-0-9.]+)\\)")));
    ASSERT_TRUE(
        std::regex_search(d.svg, card, std::regex("<rect x=\"([-0-9.]+)\" y=\"[-0-9.]+\" width=\"170\"")));
    // The group's translate x, the card's rect x and half the 170-wide card must add up to half
    // the drawing width, within 0.01.
    EXPECT_NEAR(std::stod(shift[1]) + std::stod(card[1]) + 85, d.width / 2.0, 0.01);
}

// "divorced" wins over "married". Married false gives "Partners", married true gives the "Married"
// pill, and a link with no flags gets no pill. Dashed connectors use stroke width 2, solid ones
// width 3, and each case draws exactly one connector.
TEST(TreeDrawing, PartnerLinesAndPillsFollowTheLinksFlags) {
    struct Case {
        Json flags;
        const char* pill; // nullptr: no pill
        bool dashed;
    };
    const Case cases[] = {
        {{{"divorced", true}, {"married", true}}, "Divorced", true},
        {{{"married", false}}, "Partners", true},
        {{{"married", true}}, "\u26ad Married", false},
        {Json::object(), nullptr, false},
    };
    const Json people = Json::array({person("per_p", "Sam", "Moss", "Partner", "male", "birth")});
    for (const auto& c : cases) {
        const Json links = Json::array({partner("profile", "per_p", c.flags)});
        const Drawing d = drawTree(DrawingRequest(kProfile, people, links));
        const auto texts = textsOf(d.svg);
        for (const char* label : {"Divorced", "Partners", "\u26ad Married"})
            EXPECT_EQ(hasText(texts, label), c.pill && std::string(c.pill) == label)
                << c.flags.dump() << label;
        EXPECT_EQ(count(d.svg, "stroke-dasharray=\"5 5\""), c.dashed ? 1 : 0) << c.flags.dump();
        EXPECT_EQ(count(d.svg, "stroke=\"#A8966F\" stroke-width=\"" + std::string(c.dashed ? "2" : "3")), 1)
            << c.flags.dump();
    }
}

// The connector from Bea to Ann has to pass the user's card between them. It is drawn as the only
// path element, with its own "5 4" dash pattern.
TEST(TreeDrawing, APartnerBeyondAnotherCardIsJoinedOverTheTop) {
    const Json people = Json::array({person("per_a", "Ann", "Lee", "Partner", "female"),
                                     person("per_b", "Bea", "Roe", "Partner", "female")});
    // The user and Ann are a couple; Bea, the user's earlier partner, stands on the user's other
    // side, so the line between Bea and Ann runs over the user's card.
    const Json links =
        Json::array({partner("profile", "per_a", {{"married", true}}), partner("profile", "per_b"),
                     partner("per_b", "per_a", {{"divorced", true}})});
    const Drawing d = drawTree(DrawingRequest(kProfile, people, links));
    EXPECT_EQ(count(d.svg, "<path d=\"M"), 1) << d.svg;
    EXPECT_NE(d.svg.find("stroke-dasharray=\"5 4\""), std::string::npos);
    const auto texts = textsOf(d.svg);
    EXPECT_TRUE(hasText(texts, "Divorced"));
    EXPECT_TRUE(hasText(texts, "\u26ad Married"));
    // Two partner links between the same two people still draw one connector.
    Json twice = links;
    // The reversed duplicate link between the user and Ann must not add another stroke of the
    // partner colour.
    twice.push_back(partner("per_a", "profile"));
    EXPECT_EQ(count(drawTree(DrawingRequest(kProfile, people, twice)).svg, "stroke=\"#A8966F\""),
              count(d.svg, "stroke=\"#A8966F\""));
}

TEST(TreeDrawing, NamesWrapIntoAtMostThreeLines) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    // A single word longer than 20 characters is cut to 19 followed by an ellipsis, as with
    // "Wolfeschlegelsteinh…". Longer names break only between words, into at most three lines, and
    // the third line is cut with an ellipsis. The Cyrillic case checks the line limits on a name
    // written in non-Latin script.
    const Case cases[] = {
        {"Annabelle Rose Moss", {"Annabelle Rose Moss"}},
        {"Annabelle Rosie Moss", {"Annabelle Rosie Moss"}}, // exactly 20
        {"Wolfeschlegelsteinhau", {"Wolfeschlegelsteinh\u2026"}},
        {"Wolfeschlegelsteinhausen", {"Wolfeschlegelsteinh\u2026"}},
        {"Mary Catherine Elizabeth", {"Mary Catherine", "Elizabeth"}},
        {"Ann Bo Cy Dee Eve Fay Gus Hal Ida Jo Kay", {"Ann Bo Cy Dee", "Eve Fay Gus Hal", "Ida Jo Kay"}},
        {"Maximilianus Bartholomew Constantinus Fitzgerald-Smythe Jr",
         {"Maximilianus", "Bartholomew", "Constantinus Fitz\u2026"}},
        {"\u0410\u043d\u043d\u0430 \u041c\u0430\u0440\u0438\u044f \u0418\u0432\u0430\u043d\u043e\u0432\u0430 "
         "\u041f\u0435\u0442\u0440\u043e\u0432\u0430",
         {"\u0410\u043d\u043d\u0430 \u041c\u0430\u0440\u0438\u044f",
          "\u0418\u0432\u0430\u043d\u043e\u0432\u0430 \u041f\u0435\u0442\u0440\u043e\u0432\u0430"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameLines(c.name), c.lines) << c.name;
}

TEST(TreeDrawing, GenerationLimitAndDirectLineChooseWhoIsDrawn) {
    // No links are passed, so each person's place comes only from their person record.
    const Json people = Json::array({
        person("per_m", "Mia", "Moss", "Birth Mother", "female"),
        person("per_s", "Sol", "Moss", "Birth Brother", "male"),
        person("per_g", "Gus", "Moss", "Birth Grandfather", "male"),
        person("per_u", "Una", "Moss", "Birth Aunt", "female"),
        person("per_c", "Cal", "Moss", "Birth Cousin", "male"),
        person("per_i", "Ivo", "Moss", "Brother-in-law", "male"),
    });
    struct Case {
        std::optional<int> maxGen;
        bool cousins;
        std::vector<std::string> shown, hidden;
    };
    // A limit of one generation drops the grandfather but keeps the aunt and cousin. Turning
    // cousins off drops the aunt, cousin and brother-in-law but keeps the grandfather.
    const Case cases[] = {
        {std::nullopt, true, {"Mia Moss", "Sol Moss", "Gus Moss", "Una Moss", "Cal Moss", "Ivo Moss"}, {}},
        {1, true, {"Mia Moss", "Sol Moss", "Una Moss", "Cal Moss"}, {"Gus Moss"}},
        {std::nullopt, false, {"Mia Moss", "Sol Moss", "Gus Moss"}, {"Una Moss", "Cal Moss", "Ivo Moss"}},
    };
    for (const auto& c : cases) {
        DrawingRequest request(kProfile, people, kNoLinks);
        request.maxGenerations = c.maxGen;
        request.showCousins = c.cousins;
        const auto texts = textsOf(drawTree(request).svg);
        for (const auto& name : c.shown)
            EXPECT_TRUE(hasText(texts, name)) << name;
        for (const auto& name : c.hidden)
            EXPECT_FALSE(hasText(texts, name)) << name;
    }
}

TEST(TreeDrawing, TextIsEscapedAndTheDrawingRepeatsByteForByte) {
    // The quotes, ampersand, apostrophe and angle brackets in the name and title must survive
    // escaping and read back unchanged.
    const Json people = Json::array({person("per_x", "Tom & \"Bo\"", "<O'Neil>", "Birth Father", "male")});
    DrawingRequest request(kProfile, people, kNoLinks);
    request.title = "R&D <\"family\">";
    request.photos["per_x"] = "data:image/png;base64,iVBORw0KGgo=";
    const Drawing d = drawTree(request);
    const auto texts = textsOf(d.svg);
    EXPECT_TRUE(hasText(texts, "R&D <\"family\">"));
    EXPECT_TRUE(hasText(texts, "Tom & \"Bo\" <O'Neil>"));
    // The photo replaces the initials and is clipped to its circle.
    EXPECT_NE(d.svg.find("<clipPath id=\"phperx\">"), std::string::npos);
    EXPECT_NE(d.svg.find("clip-path=\"url(#phperx)\" href=\"data:image/png;base64,iVBORw0KGgo=\""),
              std::string::npos);
    EXPECT_FALSE(hasText(texts, "T<")); // no initials for him
    // A second drawing from the same request must match byte for byte.
    EXPECT_EQ(drawTree(request).svg, d.svg);
}

// The "names" style draws no 170-wide cards and no "YOU" badge, and it comes out wider than the
// card style for the same people.
TEST(TreeDrawing, NamesStyleDrawsLineArtSpreadWider) {
    const Json people = Json::array({person("per_m", "Mia", "Moss", "Birth Mother", "female"),
                                     person("per_f", "Finn", "Moss", "Birth Father", "male")});
    DrawingRequest cards(kProfile, people, kNoLinks), names(kProfile, people, kNoLinks);
    names.style = "names";
    const Drawing c = drawTree(cards), n = drawTree(names);
    EXPECT_EQ(count(n.svg, "width=\"170\""), 0) << "no cards";
    EXPECT_EQ(count(n.svg, "YOU"), 0);
    EXPECT_GT(n.width, c.width);
    const auto texts = textsOf(n.svg);
    EXPECT_TRUE(hasText(texts, "Mia Moss"));
    EXPECT_TRUE(hasText(texts, "Finn Moss"));
}

TEST(RasterLimits, ScaleStaysWithinTheLimits) {
    struct Case {
        double w, h;
        double scale;
        int pw, ph;
        bool downscaled, tooBig;
    };
    // The pixel size is the drawing size times the scale. For example, 10000 × 3000 at 0.8 gives
    // 8000 × 2400. The small 500 × 400 drawing keeps a scale of 2. Every case with a lower scale
    // is marked downscaled, including 6000 × 6000 at about 1.1547, which is still above 1. Only
    // the 100000-wide drawing is too big.
    const Case cases[] = {
        {500, 400, 2, 1000, 800, false, false},
        {10000, 3000, 0.8, 8000, 2400, true, false},
        {6000, 6000, 1.1547, 6929, 6929, true, false},
        {100000, 2000, 0.35, 35000, 700, true, true},
    };
    for (const auto& c : cases) {
        const RasterEstimate e = rasterEstimate(c.w, c.h);
        EXPECT_NEAR(e.scale, c.scale, 1e-4) << c.w;
        EXPECT_NEAR(e.pixelWidth, c.pw, 1) << c.w;
        EXPECT_NEAR(e.pixelHeight, c.ph, 1) << c.w;
        EXPECT_EQ(e.downscaled, c.downscaled) << c.w;
        EXPECT_EQ(e.tooBig(), c.tooBig) << c.w;
    }
    // The megabyte estimate is tied to the 8000 × 2400 pixel count of the second case, divided by
    // 1048576.
    EXPECT_NEAR(rasterEstimate(10000, 3000).megabytes, 8000 * 2400 * 0.35 / 1048576, 1e-9);
}
