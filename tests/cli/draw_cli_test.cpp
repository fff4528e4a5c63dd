// `kinhaven-cli draw` and `kinhaven-cli wallprint` checked as a user would: the files open, have
// the expected pixel and page sizes, PDFs pass qpdf and carry only embedded fonts, the chosen
// poster fonts among them, and every name comes back out of the PDF as text.
#include "support/run_process.h"
#include "support/temp_dir.h"

#include "core/util/json.h"
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using kh::test::runProcess;
using Json = kh::Json;

namespace {

// The names as drawn: each person's given and family name plus the profile's display name. They
// cover diacritics, Cyrillic, Chinese characters and an ampersand.
const std::vector<std::string> kNames = {"Mia Åkesson", "Олег Петров", "小明 王", "Tom & Jerry Lee",
                                         "Ida Moss"};

// A profile with four birth-family relatives, two of them parents of the profile and partnered
// with each other, marked divorced.
Json library() {
    auto person = [](const char* id, const char* given, const char* family, const char* label,
                     const char* sex) {
        return Json{{"id", id},           {"givenName", given},           {"familyName", family},
                    {"sex", sex},         {"displayRelationship", label}, {"group", "birth"},
                    {"birthDate", "1960"}};
    };
    return {
        {"profile", {{"displayName", "Ida Moss"}, {"givenName", "Ida"}, {"familyName", "Moss"}}},
        {"people",
         {person("per_m", "Mia", "Åkesson", "Birth Mother", "female"),
          person("per_f", "Олег", "Петров", "Birth Father", "male"),
          person("per_s", "小明", "王", "Birth Brother", "male"),
          person("per_t", "Tom & Jerry", "Lee", "Birth Uncle", "male")}},
        {"relationships",
         {{{"id", "rel_1"}, {"fromPersonId", "per_m"}, {"toPersonId", "profile"}, {"relationship", "parent"}},
          {{"id", "rel_2"}, {"fromPersonId", "per_f"}, {"toPersonId", "profile"}, {"relationship", "parent"}},
          {{"id", "rel_3"},
           {"fromPersonId", "per_m"},
           {"toPersonId", "per_f"},
           {"relationship", "partner"},
           {"divorced", true}}}}};
}

struct Fixture {
    kh::test::TempDir home;
    std::string doc = (home.path() / "library.json").string();
    // The library is written once when the fixture is built, into its own temporary home.
    Fixture() { std::ofstream(doc) << library().dump(); }
    std::string out(const std::string& name) const { return (home.path() / name).string(); }
    kh::test::ProcessResult cli(const std::vector<std::string>& args,
                                std::map<std::string, std::string> env = {}) const {
        // env is taken by value, so HOME is set here without changing the caller's map, and it
        // replaces any HOME the caller passed.
        env["HOME"] = home.path().string();
        return runProcess(KH_CLI_PATH, args, env);
    }
};

// Checks that depend on an external tool run only when the file exists, so a machine without the
// tool skips them instead of failing.
bool haveTool(const char* path) {
    return std::filesystem::exists(path);
}

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& bytes) {
    auto be = [&](size_t at) {
        return int((unsigned char)bytes[at]) << 24 | int((unsigned char)bytes[at + 1]) << 16 |
               int((unsigned char)bytes[at + 2]) << 8 | int((unsigned char)bytes[at + 3]);
    };
    // Answers {0, 0} for data that is too short or is not a PNG, so a wrong file shows up as a
    // failed comparison instead of a bad read.
    return bytes.size() > 24 && bytes.compare(1, 3, "PNG") == 0 ? std::pair{be(16), be(20)} : std::pair{0, 0};
}

// Width and height from a baseline JPEG's frame header.
std::pair<int, int> jpegSize(const std::string& bytes) {
    // Starts after the 2-byte start marker and steps from segment to segment. Each segment is FF,
    // a marker byte and a big-endian length that counts the length bytes themselves, so a segment
    // at offset 2 with length 16 leads to offset 20. The bound at + 9 keeps reads up to at + 8
    // inside the data.
    for (size_t at = 2; at + 9 < bytes.size();) {
        // Anything other than 0xFF where a segment should start means the data cannot be followed,
        // so it answers {0, 0}.
        if ((unsigned char)bytes[at] != 0xFF)
            return {0, 0};
        const unsigned char marker = bytes[at + 1];
        const int length = (unsigned char)bytes[at + 2] << 8 | (unsigned char)bytes[at + 3];
        // In a start-of-frame segment the height sits at offsets +5 and +6 and the width at +7 and
        // +8. Here the width is returned first.
        if (marker == 0xC0 || marker == 0xC2)
            return {(unsigned char)bytes[at + 7] << 8 | (unsigned char)bytes[at + 8],
                    (unsigned char)bytes[at + 5] << 8 | (unsigned char)bytes[at + 6]};
        at += 2 + length;
    }
    return {0, 0};
}

std::pair<int, int> svgSize(const std::string& svg) {
    std::smatch m;
    // Only matches a width attribute that comes before a height attribute inside the opening svg
    // tag.
    std::regex_search(svg, m, std::regex("<svg [^>]*width=\"(\\d+)\" height=\"(\\d+)\""));
    return {std::stoi(m[1]), std::stoi(m[2])};
}

// Every font pdffonts lists, with whether it is embedded.
std::vector<std::pair<std::string, bool>> pdfFonts(const std::string& pdf) {
    const auto r = runProcess("/usr/bin/pdffonts", {pdf});
    std::vector<std::pair<std::string, bool>> out;
    std::istringstream lines(r.out);
    std::string line;
    // The first two lines of pdffonts output are the column heading and its underline, so both are
    // skipped.
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, word;
        words >> name;
        std::vector<std::string> rest;
        while (words >> word)
            rest.push_back(word);
        // name type [encoding] emb sub uni object ID: emb is the fifth field from the end.
        if (rest.size() >= 5)
            out.emplace_back(name, rest[rest.size() - 5] == "yes");
    }
    return out;
}

void expectSoundPdf(const std::string& pdf, const std::vector<std::string>& texts) {
    // Each check runs only when its tool is installed. Together they test the file structure,
    // embedded fonts and that each text can be extracted.
    if (haveTool("/usr/bin/qpdf")) {
        const auto check = runProcess("/usr/bin/qpdf", {"--check", pdf});
        EXPECT_EQ(check.status, 0) << check.out << check.err;
    }
    if (haveTool("/usr/bin/pdffonts")) {
        const auto fonts = pdfFonts(pdf);
        EXPECT_FALSE(fonts.empty());
        for (const auto& [name, embedded] : fonts)
            EXPECT_TRUE(embedded) << name;
    }
    if (haveTool("/usr/bin/pdftotext")) {
        const auto text = runProcess("/usr/bin/pdftotext", {pdf, "-"});
        for (const auto& t : texts)
            EXPECT_NE(text.out.find(t), std::string::npos) << t << "\n" << text.out;
    }
}

} // namespace

TEST(CliDraw, EveryFormatOfThePictureOpensAtItsSize) {
    Fixture f;
    ASSERT_EQ(f.cli({"draw", f.doc, "--side", "birth", "-o", f.out("tree.svg")}).status, 0);
    const std::string svg = kh::test::readFile(f.out("tree.svg"));
    // The ampersand must appear escaped in the SVG markup.
    EXPECT_NE(svg.find("Tom &amp; Jerry Lee"), std::string::npos);
    EXPECT_NE(svg.find("Ida Moss \u2014 Birth family"), std::string::npos);
    // The SVG's own width and height are the base: PNG and JPEG are expected at exactly 2w × 2h
    // pixels.
    const auto [w, h] = svgSize(svg);
    // Small trees rasterise at twice their size.
    for (const char* name : {"tree.png", "tree.jpg"}) {
        const auto r = f.cli({"draw", f.doc, "--side", "birth", "-o", f.out(name)});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string bytes = kh::test::readFile(f.out(name));
        // The pair is wrapped in parentheses so its comma does not split the macro's arguments.
        EXPECT_EQ(std::string(name).ends_with("png") ? pngSize(bytes) : jpegSize(bytes),
                  (std::pair{2 * w, 2 * h}))
            << name;
    }
    auto r = f.cli({"draw", f.doc, "--side", "birth", "-o", f.out("tree.pdf")});
    ASSERT_EQ(r.status, 0) << r.err;
    expectSoundPdf(f.out("tree.pdf"), kNames);
    // The same library gives the same bytes.
    ASSERT_EQ(f.cli({"draw", f.doc, "--side", "birth", "-o", f.out("again.pdf")}).status, 0);
    // EXPECT_TRUE on == rather than EXPECT_EQ, so a mismatch does not print two binary PDFs.
    EXPECT_TRUE(kh::test::readFile(f.out("again.pdf")) == kh::test::readFile(f.out("tree.pdf")));
    ASSERT_EQ(f.cli({"draw", f.doc, "--side", "birth", "-o", f.out("again.svg")}).status, 0);
    EXPECT_EQ(kh::test::readFile(f.out("again.svg")), svg);
    if (haveTool("/usr/bin/pdfinfo")) {
        const auto info = runProcess("/usr/bin/pdfinfo", {f.out("tree.pdf")});
        // The PDF page must measure the SVG's width and height, in points.
        EXPECT_NE(info.out.find("Page size:       " + std::to_string(w) + " x " + std::to_string(h) + " pts"),
                  std::string::npos)
            << info.out;
    }
}

TEST(CliDraw, WallPrintPdfEmbedsTheChosenFonts) {
    Fixture f;
    const Json options = {
        {"side", "birth"},         {"sizeId", "a2"},          {"name", "The Moss & Åkesson Family"},
        {"subtitle", "Oslo"},      {"titleFont", "playfair"}, {"subFont", "dancing"},
        {"footer", "Made by Ida"}, {"bgId", "parchment"}};
    auto r = f.cli({"wallprint", f.doc, "--options", options.dump(), "-o", f.out("poster.pdf")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> texts = kNames;
    // The poster must also carry its title, subtitle and footer as extractable text.
    texts.insert(texts.end(), {"The Moss & Åkesson Family", "Oslo", "Made by Ida"});
    expectSoundPdf(f.out("poster.pdf"), texts);
    if (haveTool("/usr/bin/pdffonts")) {
        std::string names;
        for (const auto& [name, embedded] : pdfFonts(f.out("poster.pdf")))
            names += name + " ";
        EXPECT_NE(names.find("PlayfairDisplay-Bold"), std::string::npos) << names;
        EXPECT_NE(names.find("DancingScript-Regular"), std::string::npos) << names;
        EXPECT_NE(names.find("PTSans-Bold"), std::string::npos) << names;
    }
    if (haveTool("/usr/bin/pdfinfo")) {
        const auto info = runProcess("/usr/bin/pdfinfo", {f.out("poster.pdf")});
        // A2 is 594 × 420 mm. Since 594 / 25.4 × 72 ≈ 1683.78 and 420 / 25.4 × 72 ≈ 1190.55, the
        // page is landscape.
        EXPECT_NE(info.out.find("1683.78 x 1190.55 pts"), std::string::npos) << info.out; // A2 landscape
    }
    r = f.cli({"wallprint", f.doc, "--options", options.dump(), "-o", f.out("poster.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto [pw, ph] = pngSize(kh::test::readFile(f.out("poster.png")));
    // The PNG keeps A2's proportions, 594 / 420 ≈ 1.414, to within 0.01.
    EXPECT_NEAR(double(pw) / ph, 594.0 / 420, 0.01);
    // The longer side of the raster poster must not exceed 8001 pixels.
    EXPECT_LE(std::max(pw, ph), 8001);
}

TEST(CliDraw, FailuresSayWhatWentWrong) {
    Fixture f;
    // A font file that cannot be loaded.
    kh::test::TempDir fonts;
    // Copies every bundled font into a temporary folder and overwrites one copy with plain text.
    // KINHAVEN_FONTS_DIR then points the CLI at that folder.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KH_FONTS_DIR)))
        std::filesystem::copy_file(entry.path(), fonts.path() / entry.path().filename());
    const std::string broken = (fonts.path() / "Lora-Bold.ttf").string();
    std::ofstream(broken, std::ios::trunc) << "not a font";
    auto r =
        f.cli({"wallprint", f.doc, "-o", f.out("p.pdf")}, {{"KINHAVEN_FONTS_DIR", fonts.path().string()}});
    EXPECT_EQ(r.status, 1);
    // Status 1 and a single line naming the unreadable file. No partial PDF may be left behind.
    EXPECT_EQ(r.err, "Could not load font " + broken + "\n");
    EXPECT_FALSE(std::filesystem::exists(f.out("p.pdf")));

    // A raster beyond the limits even at the smallest scale is refused before it is attempted.
    Json wide = library();
    // 1200 extra birth sisters make the tree very wide.
    for (int k = 0; k < 1200; ++k)
        wide["people"].push_back({{"id", "per_x" + std::to_string(k)},
                                  {"givenName", "Sister " + std::to_string(k)},
                                  {"displayRelationship", "Birth Sister"},
                                  {"group", "birth"}});
    const std::string wideDoc = f.out("wide.json");
    std::ofstream(wideDoc) << wide.dump();
    r = f.cli({"draw", wideDoc, "--side", "birth", "-o", f.out("wide.png")});
    EXPECT_EQ(r.status, 1);
    // The raster is refused with status 1 and a fixed message, and no file is created.
    EXPECT_EQ(r.err, "Canvas not supported\n");
    EXPECT_FALSE(std::filesystem::exists(f.out("wide.png")));
    // The vector PDF of the same tree is fine.
    r = f.cli({"draw", wideDoc, "--side", "birth", "-o", f.out("wide.pdf")});
    EXPECT_EQ(r.status, 0) << r.err;

    // Each of these is refused as a usage error, with status 2: a .gif output, the side "cousins",
    // options given as a JSON array, and a wallprint to .jpg, although the wallprint PNG above
    // succeeds.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"draw", f.doc, "--side", "birth", "-o", f.out("x.gif")},
          {"draw", f.doc, "--side", "cousins", "-o", f.out("x.svg")},
          {"wallprint", f.doc, "--options", "[1]", "-o", f.out("x.pdf")},
          {"wallprint", f.doc, "-o", f.out("x.jpg")}})
        EXPECT_EQ(f.cli(args).status, 2) << args[1] << " " << args.back();
}
