/*
 * Tests applying an import plan to a model Store. planImport turns a parsed file and a chosen home
 * tag into a plan. applyImport writes that plan's people, links, settings, activity entry and
 * optionally the profile into the store, and returns an outcome carrying a notice and, when anyone
 * was created, an undo record. undoImport takes such a record back out. Each test builds its own
 * Library, so no store state is shared between tests. The checks cover record order and ids,
 * merging with an existing tree, a file with no relatives, undoing only the latest batch, equality
 * with adding records one at a time, and one change event per action.
 */
#include "core/gedcom/import_apply.h"
#include "core/gedcom/parser.h"
#include "core/library/commands.h"
#include "core/model/store.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kh::gedcom;

namespace {

// From @ME@ this gives three people in file order (Kari, Ola, Jane) and four links. The divorced
// F1 couple gives one partner pair with both dates. Ola and Kari of F1 and Jane of the adoptive F2
// give three parent links to the home person.
const char* const kFile =
    "0 @ME@ INDI\n1 NAME Ida /Moss/\n1 SEX F\n1 BIRT\n2 DATE 3 MAY 1990\n2 PLAC Bergen, Norway\n"
    "1 FAMC @F1@\n1 FAMC @F2@\n2 PEDI adopted\n"
    "0 @BM@ INDI\n1 NAME Kari /Moss/\n1 SEX F\n"
    "0 @BF@ INDI\n1 NAME Ola /Dahl/\n1 SEX M\n"
    "0 @AM@ INDI\n1 NAME Jane /Reed/\n1 SEX F\n"
    "0 @F1@ FAM\n1 HUSB @BF@\n1 WIFE @BM@\n1 MARR\n2 DATE 1989\n1 DIV\n2 DATE 1992\n"
    "0 @F2@ FAM\n1 WIFE @AM@\n";

// Members are built in declaration order, so the caller and the manual scheduler exist before the
// store that is constructed from them.
struct Library {
    kh::model::TableCaller caller{kh::library::makeCommandTable()};
    kh::model::ManualScheduler scheduler;
    kh::model::Store store{caller, scheduler};
};

// Keeps list order, so comparing against the undo id lists checks order as well as content.
std::vector<std::string> ids(const Json& list) {
    std::vector<std::string> out;
    for (const auto& r : list)
        out.push_back(r["id"].get<std::string>());
    return out;
}

} // namespace

TEST(GedcomApply, CreatesPeopleLinksSettingsAndActivity) {
    Library lib;
    const ImportPlan plan = planImport(parseGedcom(kFile), "@ME@");
    // A fresh store's profile asks for the profile update by default. The second test shows that a
    // profile with a given name does not.
    EXPECT_TRUE(profileUpdateTickedByDefault(lib.store.data()["profile"]));
    // Passing true lets the plan's home profile fill the user profile, as the last checks show.
    // The second test passes false, and its given name stays.
    const ImportOutcome out = applyImport(lib.store, plan, true);
    const Json& doc = lib.store.data();

    ASSERT_TRUE(out.undo);
    EXPECT_EQ(out.created, 3u);
    EXPECT_EQ(out.notice, "Imported 3 people. Birth and adoptive sides were set from the file \xE2\x80\x94 "
                          "open any card to fine-tune.");
    // The undo record lists ids in the same order as the records sit in the store.
    EXPECT_EQ(ids(doc["people"]), out.undo->personIds);
    EXPECT_EQ(ids(doc["relationships"]), out.undo->linkIds);
    // Index 0 is Kari, the first relative in file order. Index 2 is Jane, who comes from the
    // adoptive family.
    EXPECT_EQ(doc["people"][0]["displayRelationship"], "Birth Mother");
    EXPECT_EQ(doc["people"][2]["group"], "adoptive");

    // The partner link first (husband to wife), then parent links; the user is "profile".
    ASSERT_EQ(doc["relationships"].size(), 4u);
    const Json& partner = doc["relationships"][0];
    // From husband @BF@ (people[1]) to wife @BM@ (people[0]).
    EXPECT_EQ(partner["fromPersonId"], doc["people"][1]["id"]);
    EXPECT_EQ(partner["toPersonId"], doc["people"][0]["id"]);
    EXPECT_EQ(partner["relationship"], "partner");
    EXPECT_EQ(partner["status"], "confirmed");
    EXPECT_EQ(partner["married"], true);
    EXPECT_EQ(partner["divorced"], true);
    EXPECT_EQ(partner["marriageDate"], "1989");
    EXPECT_EQ(partner["divorceDate"], "1992");
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(doc["relationships"][i]["relationship"], "parent");
        // The home person is not created as a person: every parent link points at the fixed id
        // "profile".
        EXPECT_EQ(doc["relationships"][i]["toPersonId"], "profile");
    }

    EXPECT_EQ(doc["settings"]["treeOnboarded"], true);
    // Both sides are enabled because the plan held birth and adoptive people, and birth becomes
    // the default view on this fresh tree.
    EXPECT_EQ(doc["settings"]["enabledTreeSides"], (Json{"birth", "adoptive"}));
    EXPECT_EQ(doc["settings"]["defaultTreeView"], "birth");
    EXPECT_EQ(doc["activity"][0]["message"], "Imported 3 people from GEDCOM");

    EXPECT_EQ(doc["profile"]["givenName"], "Ida");
    EXPECT_EQ(doc["profile"]["displayName"], "Ida Moss");
    EXPECT_EQ(doc["profile"]["sex"], "female");
    EXPECT_EQ(doc["profile"]["birthDate"], "3 MAY 1990");
    EXPECT_EQ(doc["profile"]["birthCountry"], "Bergen, Norway");
}

TEST(GedcomApply, EnabledSidesJoinAnExistingTree) {
    Library lib;
    lib.store.updateSettings(
        {{"treeOnboarded", true}, {"enabledTreeSides", {"foster"}}, {"defaultTreeView", "foster"}});
    lib.store.updateProfile({{"givenName", "Kept"}});
    EXPECT_FALSE(profileUpdateTickedByDefault(lib.store.data()["profile"]));
    // The import's sides are appended after the side already enabled, and the existing default
    // view is kept. The false argument leaves the given name that was set.
    applyImport(lib.store, planImport(parseGedcom(kFile), "@ME@"), false);
    const Json& settings = lib.store.data()["settings"];
    EXPECT_EQ(settings["enabledTreeSides"], (Json{"foster", "birth", "adoptive"}));
    EXPECT_EQ(settings["defaultTreeView"], "foster");
    EXPECT_EQ(lib.store.data()["profile"]["givenName"], "Kept");
}

TEST(GedcomApply, NoRelativesUpdatesOnlyTheProfile) {
    Library lib;
    const Json settingsBefore = lib.store.data()["settings"];
    const ImportOutcome out =
        applyImport(lib.store, planImport(parseGedcom("0 @I1@ INDI\n1 NAME Solo /One/\n"), "@I1@"), true);
    // A plan with no people gives no undo record and leaves settings as they were. The profile is
    // still filled because true was passed.
    EXPECT_FALSE(out.undo);
    EXPECT_EQ(out.notice, "That person had no relatives to import.");
    EXPECT_EQ(lib.store.data()["profile"]["displayName"], "Solo One");
    EXPECT_TRUE(lib.store.data()["people"].empty());
    EXPECT_EQ(lib.store.data()["settings"], settingsBefore);
}

TEST(GedcomApply, UndoRemovesOnlyTheLatestBatch) {
    Library lib;
    const ImportPlan plan = planImport(parseGedcom(kFile), "@ME@");
    const ImportOutcome first = applyImport(lib.store, plan, false);
    // The same plan applied twice creates three new people each time, six in all, with nothing
    // merged.
    const ImportOutcome second = applyImport(lib.store, plan, false);
    ASSERT_EQ(lib.store.data()["people"].size(), 6u);
    EXPECT_EQ(undoImport(lib.store, *second.undo), "Import undone \xE2\x80\x94 those people were removed.");
    // Only the second batch's people and links go, and the first batch's ids remain in their
    // order.
    EXPECT_EQ(ids(lib.store.data()["people"]), first.undo->personIds);
    EXPECT_EQ(ids(lib.store.data()["relationships"]), first.undo->linkIds);
    EXPECT_EQ(lib.store.data()["settings"]["treeOnboarded"], true); // settings stay
}

// A big import is added in one move: its records and the activity log come out as adding every
// person and link one action at a time would make them (the log keeps only its newest entries).
TEST(GedcomApply, ABigImportMatchesAddingOneRecordAtATime) {
    // Home @ME@ has both parents in F1 and 45 siblings. Planning gives 47 people: the two parents
    // plus the siblings.
    std::string file =
        "0 @ME@ INDI\n1 NAME Ida /Moss/\n1 FAMC @F1@\n0 @M@ INDI\n1 NAME Kari /Moss/\n1 SEX F\n"
        "0 @D@ INDI\n1 NAME Ola /Dahl/\n1 SEX M\n0 @F1@ FAM\n1 HUSB @D@\n1 WIFE @M@\n1 CHIL @ME@\n";
    for (int i = 0; i < 45; ++i) {
        file += "0 @S" + std::to_string(i) + "@ INDI\n1 NAME Sib" + std::to_string(i) + " /Moss/\n";
        file += "1 FAMC @F1@\n";
        // Each sibling's CHIL line is inserted just before "1 CHIL @ME@", so F1 lists S0 to S44
        // and then @ME@.
        file.insert(file.find("1 CHIL @ME@\n"), "1 CHIL @S" + std::to_string(i) + "@\n");
    }
    const ImportPlan plan = planImport(parseGedcom(file), "@ME@");
    ASSERT_EQ(plan.people.size(), 47u);

    Library bulk;
    const ImportOutcome out = applyImport(bulk.store, plan, false);

    Library single;
    {
        // Builds the same result by hand inside one Store::Batch: every planned person, then each
        // link bulk made, then the settings flag and the log entry.
        kh::model::Store::Batch batch(single.store);
        std::vector<std::string> made;
        for (const auto& planned : plan.people)
            made.push_back(single.store.addPerson(planned.person.toJson())["id"].get<std::string>());
        const auto& people = bulk.store.data()["people"];
        for (Json link : bulk.store.data()["relationships"]) {
            // The k-th bulk person maps to made[k], which relies on both stores holding people in
            // plan order. The loop variable is a copy, so bulk's data is not touched.
            for (const char* end : {"fromPersonId", "toPersonId"})
                for (std::size_t k = 0; k < people.size(); ++k)
                    if (link[end] == people[k]["id"])
                        link[end] = made[k];
            // The store assigns its own id and creation stamp to the added link.
            link.erase("id");
            link.erase("createdAt");
            single.store.addRelationship(link);
        }
        single.store.updateSettings({{"treeOnboarded", true}});
        single.store.log("Imported 47 people from GEDCOM");
    }

    // Drops ids and time stamps and replaces every endpoint except "profile" with one placeholder,
    // so only content and order are compared.
    const auto withoutStamps = [](Json list) {
        for (auto& record : list) {
            record.erase("id");
            record.erase("createdAt");
            record.erase("at");
            for (const char* end : {"fromPersonId", "toPersonId"})
                if (record.contains(end) && record[end] != "profile")
                    record[end] = "someone";
        }
        return list;
    };
    for (const char* key : {"people", "relationships", "activity"})
        EXPECT_EQ(withoutStamps(bulk.store.data()[key]), withoutStamps(single.store.data()[key])) << key;
    // The log must be full, so its oldest entries have been dropped in both stores alike.
    ASSERT_EQ(bulk.store.data()["activity"].size(), kh::model::Store::kActivityCap);
    // Entry 0 is the import message. Entry 1 is the last link added, which shows that per-record
    // entries were logged under it.
    EXPECT_EQ(bulk.store.data()["activity"][1]["message"], "Added a family relationship");

    // One undo step takes every record out, redo puts them back.
    ASSERT_TRUE(bulk.store.undoStep(out.undo->step));
    EXPECT_TRUE(bulk.store.data()["people"].empty());
    EXPECT_TRUE(bulk.store.data()["relationships"].empty());
    // Redo brings back the same ids in the same order.
    bulk.store.redo();
    EXPECT_EQ(ids(bulk.store.data()["people"]), out.undo->personIds);
    EXPECT_EQ(ids(bulk.store.data()["relationships"]), out.undo->linkIds);
}

// An import and its undo are one user action each: one change event naming every record, one save.
TEST(GedcomApply, ImportAndUndoAreOneChangeEachAndOneSave) {
    Library lib;
    lib.store.start();
    // The listener is installed only after start and a 250-unit advance of the manual scheduler,
    // so seen holds only events raised by the import and the undo.
    lib.scheduler.advance(250);
    std::vector<kh::model::StoreChange> seen;
    lib.store.setListener([&](const kh::model::StoreChange& change) { seen.push_back(change); });
    const ImportOutcome out = applyImport(lib.store, planImport(parseGedcom(kFile), "@ME@"), true);
    ASSERT_EQ(seen.size(), 1u);
    using kh::model::Collection;
    // One event names all six collections in this order.
    EXPECT_EQ(seen[0].collections, (kh::model::Collections{Collection::Profile, Collection::Timeline,
                                                           Collection::People, Collection::Activity,
                                                           Collection::Relationships, Collection::Settings}));
    EXPECT_EQ(seen[0].idsOf(Collection::People), out.undo->personIds);
    EXPECT_EQ(seen[0].idsOf(Collection::Relationships), out.undo->linkIds);

    undoImport(lib.store, *out.undo);
    ASSERT_EQ(seen.size(), 2u);
    // The undo event may list ids in another order, so both sides are sorted before comparing.
    const auto sorted = [](std::vector<std::string> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(sorted(seen[1].idsOf(Collection::People)), sorted(out.undo->personIds));
    EXPECT_EQ(sorted(seen[1].idsOf(Collection::Relationships)), sorted(out.undo->linkIds));
    EXPECT_TRUE(lib.store.data()["people"].empty());
    EXPECT_TRUE(lib.store.data()["relationships"].empty());
    // The import was one undo step: the profile it filled in goes back too.
    EXPECT_EQ(lib.store.data()["profile"]["displayName"], "");
    // The undo logs its own entry at the top, naming the import step.
    EXPECT_EQ(lib.store.data()["activity"][0]["message"], "Undid: Import 3 people from GEDCOM");
}
