// Every <case>.<variant>.ged under fixtures-own/gedcom/export is the exact file expected from
// <case>.library.json with the options its variant names.
#include "core/gedcom/writer.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

using namespace kh::gedcom;

// The part of a .ged name after its last dot picks the export options, and the part before it
// picks the library JSON. The file must equal the writer's output for that pair byte for byte.
TEST(GedcomWriterGolden, EveryExpectedFileMatchesByteForByte) {
    // The text chooses which parent links are written, and the flag chooses whether adoption is
    // marked; "both-unmarked" differs from "both" only in the flag.
    const std::map<std::string, ExportOptions> variants = {
        {"both", {"both", true}},         {"both-unmarked", {"both", false}}, {"birth", {"birth", true}},
        {"adoptive", {"adoptive", true}}, {"foster", {"foster", true}},
    };
    const std::filesystem::path dir = std::filesystem::path(KH_OWN_FIXTURES_DIR) / "gedcom" / "export";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".ged")
            continue;
        const std::string stem = entry.path().stem().string(); // case.variant
        // rfind splits at the last dot only, so "two.kids.birth" gives case "two.kids" and variant
        // "birth".
        const auto dot = stem.rfind('.');
        ASSERT_NE(dot, std::string::npos) << name;
        const auto variant = variants.find(stem.substr(dot + 1));
        ASSERT_NE(variant, variants.end()) << name;
        const Json library = Json::parse(kh::test::readFile(dir / (stem.substr(0, dot) + ".library.json")));
        const std::string written = buildGedcom(library, variant->second);
        EXPECT_EQ(written, kh::test::readFile(entry.path())) << name;
        // A second build must give the same bytes, so the output cannot depend on hidden state.
        EXPECT_EQ(buildGedcom(library, variant->second), written) << name << ": not the same twice";
        ++checked;
    }
    // Fails when the directory holds no .ged file, so an empty fixture set cannot pass silently.
    EXPECT_GT(checked, 0);
}
