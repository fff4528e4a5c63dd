// Import a real file, export the library, read the export back: no person, fact or family link is
// lost on the way.
#include "core/gedcom/candidates.h"
#include "core/gedcom/import_apply.h"
#include "core/gedcom/parser.h"
#include "core/gedcom/writer.h"
#include "core/library/commands.h"
#include "core/model/store.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace kh::gedcom;

namespace {

using Pair = std::pair<std::string, std::string>;

struct PlanLinks {
    std::set<Pair> parents;  // (parent, child)
    std::set<Pair> partners; // unordered, smaller first
};

Pair unordered(const std::string& a, const std::string& b) {
    return a < b ? Pair{a, b} : Pair{b, a};
}

PlanLinks linksOf(const ImportPlan& plan) {
    PlanLinks out;
    for (const auto& p : plan.parentChild)
        out.parents.insert({p.parent, p.child});
    for (const auto& p : plan.partners)
        out.partners.insert(unordered(p.husband, p.wife));
    return out;
}

} // namespace

TEST(GedcomRoundTrip, RealFilesKeepPeopleFactsAndLinks) {
    const std::filesystem::path dir = std::filesystem::path(KH_FIXTURES_DIR) / "gedcom";
    if (!std::filesystem::exists(dir))
        GTEST_SKIP() << "No GEDCOM fixtures at " << dir;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".ged")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const ParsedFile original = parseGedcomBytes(kh::test::readFile(entry.path()));
        const auto home = bestGuess(listCandidates(original, ""));
        ASSERT_TRUE(home);

        kh::model::TableCaller caller{kh::library::makeCommandTable()};
        kh::model::ManualScheduler scheduler;
        kh::model::Store store{caller, scheduler};
        applyImport(store, planImport(original, *home), true);
        const Json& doc = store.data();
        const Json& people = doc["people"];

        // Exported individuals are the user (@I1@) and then every person in library order.
        std::map<std::string, std::string> refOf = {{"profile", "@I1@"}};
        for (std::size_t i = 0; i < people.size(); ++i)
            refOf[people[i]["id"].get<std::string>()] = "@I" + std::to_string(i + 2) + "@";

        const std::string text = buildGedcom(doc, ExportOptions{"both", true});
        EXPECT_EQ(buildGedcom(doc, ExportOptions{"both", true}), text);
        const ParsedFile back = parseGedcom(text);
        ASSERT_EQ(back.individuals.size(), people.size() + 1);

        const ImportPlan again = planImport(back, "@I1@");
        ASSERT_EQ(again.people.size(), people.size());
        for (std::size_t i = 0; i < people.size(); ++i) {
            const Json& before = people[i];
            const Json after = again.people[i].person.toJson();
            EXPECT_EQ(after["sex"], before["sex"]) << i;
            // A person without given names is written as "Unknown", as other programs expect.
            EXPECT_EQ(after["givenName"], before["givenName"] == "" ? Json("Unknown") : before["givenName"])
                << i;
            EXPECT_EQ(after["familyName"], before["familyName"]) << i;
            EXPECT_EQ(after["birthDate"], convertDate(before["birthDate"].get<std::string>())) << i;
            EXPECT_EQ(after["deathDate"], convertDate(before["deathDate"].get<std::string>())) << i;
        }

        const PlanLinks kept = linksOf(again);
        std::size_t parentLinks = 0, partnerLinks = 0;
        for (const auto& link : doc["relationships"]) {
            const std::string from = refOf.at(link["fromPersonId"].get<std::string>());
            const std::string to = refOf.at(link["toPersonId"].get<std::string>());
            if (link["relationship"] == "parent") {
                EXPECT_TRUE(kept.parents.count({from, to})) << from << " parent of " << to;
                ++parentLinks;
            } else {
                EXPECT_TRUE(kept.partners.count(unordered(from, to))) << from << " partner of " << to;
                ++partnerLinks;
            }
        }
        EXPECT_GT(parentLinks + partnerLinks, 0u);
    }
}
