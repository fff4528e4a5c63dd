// Random GEDCOM-like input through reading, the chooser list, the plan and the writer: nothing
// may crash or hang (the libFuzzer target in tests/fuzz goes much further).
#include "core/gedcom/candidates.h"
#include "core/gedcom/import_plan.h"
#include "core/gedcom/parser.h"
#include "core/gedcom/writer.h"

#include <gtest/gtest.h>
#include <random>

using namespace kh::gedcom;

// Builds 3000 texts from random pieces: level numbers, pointers, tags, line endings, stray
// at-signs and raw byte sequences. Each text goes through parsing, candidate listing, planning for
// every candidate, and writing. The only check is that every written file starts with the HEAD
// line, so any crash or endless loop fails the run.
TEST(GedcomRandomInput, SurvivesShuffledRecordsAndBytes) {
    static const char* const kPieces[] = {
        "0 ",    "1 ",         "2 ",           "3 ",       "@I1@ ",        "@I2@ ", "@F1@ ", "@F2@ ",
        "INDI",  "FAM",        "NAME ",        "/Smith/ ", "SEX M",        "FAMC ", "FAMS ", "HUSB ",
        "WIFE ", "CHIL ",      "PEDI adopted", "NOTE ",    "CONT ",        "CONC ", "BIRT",  "DATE 1950",
        "\n",    "\r",         "\r\n",         "\xC2\x85", "\xEF\xBB\xBF", "\xFF",  "\xE2",  "@",
        " ",     "CHAR ANSEL", "CHAR ANSI",    "\0"};
    // The fixed seed makes every run build the same 3000 texts, so a failing round can be
    // reproduced.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // rng() % 200 gives 0 to 199, so each text has between 1 and 200 pieces.
        const int pieces = 1 + static_cast<int>(rng() % 200);
        for (int i = 0; i < pieces; ++i)
            text += kPieces[rng() % std::size(kPieces)];
        const ParsedFile file = parseGedcomBytes(text);
        const auto candidates = listCandidates(file, "John Smith");
        for (const auto& c : candidates) {
            const ImportPlan plan = planImport(file, c.tag);
            Json people = Json::array();
            Json links = Json::array();
            for (const auto& p : plan.people) {
                Json person = p.person.toJson();
                // Each planned person takes its tag as id, and the links below name parents and
                // children by those same tags, so the writer gets ids that match up.
                person["id"] = p.tag;
                people.push_back(std::move(person));
            }
            for (const auto& p : plan.parentChild)
                links.push_back(
                    {{"fromPersonId", p.parent}, {"toPersonId", p.child}, {"relationship", "parent"}});
            // The library object is left empty; only the people and links gathered from the plan
            // are written.
            const std::string out = buildGedcom(Json::object(), people, links, {"both", true});
            ASSERT_EQ(out.substr(0, 7), "0 HEAD\n");
        }
    }
}
