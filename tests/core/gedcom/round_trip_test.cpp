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

// The links of a plan as sets, so a lookup does not depend on the order the plan lists them in.
struct PlanLinks {
    std::set<Pair> parents;  // (parent, child)
    std::set<Pair> partners; // unordered, smaller first
};

// Puts the smaller string first, so ("b","a") and ("a","b") both give ("a","b") and a partner pair
// matches whichever side it was stored on.
Pair unordered(const std::string& a, const std::string& b) {
    return a < b ? Pair{a, b} : Pair{b, a};
}

// Parent-child pairs keep their direction, while husband and wife are stored unordered, so a
// partner check ignores which role each side was written in.
PlanLinks linksOf(const ImportPlan& plan) {
    PlanLinks out;
    for (const auto& p : plan.parentChild)
        out.parents.insert({p.parent, p.child});
    for (const auto& p : plan.partners)
        out.partners.insert(unordered(p.husband, p.wife));
    return out;
}

} // namespace

// For each fixture: import into a fresh store, export, parse the export and plan again from @I1@.
// Then every person field is compared, and each library relationship must appear among the
// re-planned links.
TEST(GedcomRoundTrip, RealFilesKeepPeopleFactsAndLinks) {
    const std::filesystem::path dir = std::filesystem::path(KH_FIXTURES_DIR) / "gedcom";
    if (!std::filesystem::exists(dir))
        GTEST_SKIP() << "No GEDCOM fixtures at " << dir;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".ged")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const ParsedFile original = parseGedcomBytes(kh::test::readFile(entry.path()));
        // An empty name is given to the chooser, and bestGuess picks the home person from the
        // list; without one this file stops here.
        const auto home = bestGuess(listCandidates(original, ""));
        ASSERT_TRUE(home);

        // A new store on the real command table for each fixture, so people from earlier files do
        // not mix in.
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
        // Two builds from the same document must give identical text.
        EXPECT_EQ(buildGedcom(doc, ExportOptions{"both", true}), text);
        const ParsedFile back = parseGedcom(text);
        // One more individual than library people: the user record @I1@.
        ASSERT_EQ(back.individuals.size(), people.size() + 1);

        // Planning from the user gives back everyone else, and the loop below compares them by
        // index, so they must come back in library order.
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
            EXPECT_EQ(after["alternativeNames"], before["alternativeNames"]) << i;
            EXPECT_EQ(after["location"], before["location"]) << i;
            // Dates are compared through convertDate because the export writes them converted,
            // e.g. "12 March 1950" comes back as "12 MAR 1950".
            EXPECT_EQ(after["birthDate"], convertDate(before["birthDate"].get<std::string>())) << i;
            EXPECT_EQ(after["deathDate"], convertDate(before["deathDate"].get<std::string>())) << i;
        }

        const PlanLinks kept = linksOf(again);
        std::size_t parentLinks = 0, partnerLinks = 0;
        for (const auto& link : doc["relationships"]) {
            // at() throws for an id that has no exported reference, so an unknown id fails the
            // test instead of adding an empty entry.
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
        // A fixture that yields no links at all would otherwise pass without checking anything.
        EXPECT_GT(parentLinks + partnerLinks, 0u);
    }
}

// A file with several names, several birth and death claims, a slash in a given name and at-signs:
// the import takes one name and one event of each kind, and an export read back gives the same.
TEST(GedcomRoundTrip, NamesOtherNamesAndEventsSurviveExportAndImport) {
    // Hanna is the home person, Carter is her father through @F1@, and Ralph is Carter's father
    // through @F2@.
    const char* const file =
        "0 @H@ INDI\n1 NAME Hanna /Home/\n1 FAMC @F1@\n"
        "0 @A@ INDI\n1 NAME James Earl /Carter/ III\n1 NAME Chip //\n2 TYPE aka\n"
        "1 NAME Jimmy /Carter/\n2 GIVN Jimmy\n1 SEX M\n"
        "1 BIRT\n2 PLAC Plains\n1 BIRT\n2 DATE 1 OCT 1924\n2 PLAC Plains, Georgia\n"
        "1 BIRT\n2 DATE 1925\n1 DEAT\n2 DATE 29 DEC 2024\n1 DEAT\n2 DATE 2025\n"
        "1 NOTE mail jimmy@@example.org\n1 FAMS @F1@\n"
        "0 @B@ INDI\n1 NAME Ralph (5th/7th Lord of) /GREYSTOKE/\n1 NAME Ralph /Greystoke/\n"
        "1 SEX M\n1 BIRT\n2 DATE ABT 1340\n1 FAMS @F2@\n"
        "0 @F1@ FAM\n1 HUSB @A@\n1 CHIL @H@\n0 @F2@ FAM\n1 HUSB @B@\n1 CHIL @A@\n";
    // Hanna is the starting point and is not among the planned people, which leaves Carter first
    // and Ralph second.
    const ImportPlan plan = planImport(parseGedcom(file), "@H@");
    ASSERT_EQ(plan.people.size(), 2u);
    const NewPerson& carter = plan.people[0].person;
    EXPECT_EQ(carter.givenName, "James");
    EXPECT_EQ(carter.middleName, "Earl");
    EXPECT_EQ(carter.familyName, "Carter");
    // The second and third NAME records become alternative names joined by "; ": "Chip" with its
    // empty surname, and "Jimmy Carter".
    EXPECT_EQ(carter.alternativeNames, "Chip; Jimmy Carter");
    // Of the three BIRT events, the first has no date, and the expected values take date and place
    // from the dated second one; the third is dropped. Of the two DEAT events, the first one's
    // date is expected.
    EXPECT_EQ(carter.birthDate, "1 OCT 1924");
    EXPECT_EQ(carter.location, "Plains, Georgia");
    EXPECT_EQ(carter.deathDate, "29 DEC 2024");
    // The doubled at-sign in the NOTE is read back as a single one.
    EXPECT_EQ(carter.notes, "mail jimmy@example.org");
    const NewPerson& ralph = plan.people[1].person;
    // The bracketed part lands in the middle name even though it contains a slash, and the surname
    // keeps its upper case.
    EXPECT_EQ(ralph.middleName, "(5th/7th Lord of)");
    EXPECT_EQ(ralph.familyName, "GREYSTOKE");
    EXPECT_EQ(ralph.alternativeNames, "Ralph Greystoke");

    kh::model::TableCaller caller{kh::library::makeCommandTable()};
    kh::model::ManualScheduler scheduler;
    kh::model::Store store{caller, scheduler};
    applyImport(store, plan, true);
    const ImportPlan again =
        planImport(parseGedcom(buildGedcom(store.data(), ExportOptions{"both", true})), "@I1@");
    ASSERT_EQ(again.people.size(), plan.people.size());
    for (std::size_t i = 0; i < plan.people.size(); ++i) {
        const NewPerson& before = plan.people[i].person;
        const NewPerson& after = again.people[i].person;
        SCOPED_TRACE(before.givenName);
        EXPECT_EQ(after.givenName, before.givenName);
        EXPECT_EQ(after.middleName, before.middleName);
        EXPECT_EQ(after.familyName, before.familyName);
        EXPECT_EQ(after.alternativeNames, before.alternativeNames);
        EXPECT_EQ(after.sex, before.sex);
        // Only the birth date goes through convertDate, since Ralph's "ABT 1340" is expected to
        // change on export, as "ABT 1950" becomes "1950" in the writer's date cases.
        EXPECT_EQ(after.birthDate, convertDate(before.birthDate));
        EXPECT_EQ(after.location, before.location);
        EXPECT_EQ(after.deathDate, before.deathDate);
        EXPECT_EQ(after.notes, before.notes);
    }
}
