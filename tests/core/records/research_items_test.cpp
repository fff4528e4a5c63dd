// The research workspace's reading of items: folder order, the filter and search, counters and the
// small derived texts.
#include "core/records/research_items.h"

#include <gtest/gtest.h>

using namespace kh::records;

namespace {

// Builds an item with the fields every test item carries. Keys in extra overwrite these defaults,
// so {"confidence", "likely"} replaces "possible".
Json item(const char* id, const char* type, const char* updatedAt, Json extra = Json::object()) {
    Json out{{"id", id},           {"type", type},          {"title", ""}, {"confidence", "possible"},
             {"status", "active"}, {"updatedAt", updatedAt}};
    for (const auto& [key, value] : extra.items())
        out[key] = value;
    return out;
}

// Maps the positions the index returns back to item ids, keeping their order, so an expected order
// can be written as ids.
std::vector<std::string> ids(const Json& information, const std::vector<std::size_t>& positions) {
    std::vector<std::string> out;
    for (std::size_t p : positions)
        out.push_back(information[p]["id"]);
    return out;
}

} // namespace

// Stored names come first, in stored order, trimmed, with blank ones and repeats dropped: "  "
// goes and the second "Birth mother" goes. Names used only by items follow, sorted: " Zoe " trims
// to "Zoe" and comes after "Hospital", while "Agency" and "Birth mother" are already present.
TEST(ResearchItems, FoldersAreStoredOnesThenUsedOnesInLocaleOrderWithoutRepeats) {
    const Json stored{"Birth mother", "  ", "Agency", "Birth mother", "agency "};
    const Json information{
        item("a", "note", "1", {{"folder", " Zoe "}}), item("b", "note", "1", {{"folder", "Agency"}}),
        item("c", "note", "1", {{"folder", "Hospital"}}), item("d", "note", "1", {{"folder", "   "}}),
        item("e", "note", "1", {{"folder", "Birth mother"}})};
    // "agency " trims to a name of its own: folders match names exactly, letter case included.
    EXPECT_EQ(researchFolders(stored, information),
              (std::vector<std::string>{"Birth mother", "Agency", "agency", "Hospital", "Zoe"}));
    // Here stored and used names come out as one sorted list, so "Zoe" goes last although it was
    // stored first, and " Agency" trims onto the used "Agency".
    EXPECT_EQ(folderSuggestions(Json{"Zoe", " Agency"}, information),
              (std::vector<std::string>{"Agency", "Birth mother", "Hospital", "Zoe"}));
}

TEST(ResearchItems, FilterBySelectionsAndSearchNewestFirst) {
    const Json information{
        item("old", "person", "2024-01-01T00:00:00.000Z",
             {{"title", "Maria Ortiz"}, {"tags", {"mother"}}, {"folder", "Agency"}}),
        item(
            "new", "social", "2025-06-01T00:00:00.000Z",
            {{"links", {{{"label", "Profile"}, {"url", "https://VK.com/maria"}}}}, {"confidence", "likely"}}),
        item("mid", "contact", "2024-09-01T00:00:00.000Z",
             {{"fields", {{"phone", "+47 555"}, {"outcome", "Call BACK Tuesday"}}}, {"folder", " "}}),
    };
    // The index is built once over the array, and each filter call returns positions into that
    // same array.
    const ResearchIndex index(information);
    const auto run = [&](ResearchFilter filter) {
        return ids(information, index.filter(filter));
    };
    using V = std::vector<std::string>;
    // An empty filter keeps every item, ordered by updatedAt with the newest first: 2025-06 "new",
    // then 2024-09 "mid", then 2024-01 "old".
    EXPECT_EQ(run({}), (V{"new", "mid", "old"}));
    EXPECT_EQ(run({.kind = "person"}), V{"old"});
    EXPECT_EQ(run({.confidence = "likely"}), V{"new"});
    EXPECT_EQ(run({.tag = "mother"}), V{"old"});
    EXPECT_EQ(run({.folder = "Agency"}), V{"old"});
    // Unfiled covers an item with no folder key ("new") and one whose folder is blank ("mid").
    EXPECT_EQ(run({.folder = std::string(kUnfiled)}), (V{"new", "mid"}));
    EXPECT_EQ(run({.search = "  vk.COM "}), V{"new"});
    // A search with a space matches as one phrase inside a single field value, here "Call BACK
    // Tuesday".
    EXPECT_EQ(run({.search = "back tues"}), V{"mid"});
    EXPECT_EQ(run({.search = "mother"}), V{"old"}); // tags are searched
    // Every set condition must hold: the only person item has no "vk" anywhere.
    EXPECT_EQ(run({.kind = "person", .search = "vk"}), V{});
    // A search never matches across two values.
    EXPECT_EQ(run({.search = "ortizmother"}), V{});
}

TEST(ResearchItems, CountersKindsAndTags) {
    const Json information{item("a", "note", "1", {{"status", "waiting"}, {"tags", {"b", "a"}}}),
                           item("b", "person", "1", {{"confidence", "confirmed"}, {"status", "resolved"}}),
                           item("c", "person", "1", {{"status", "researching"}, {"tags", {"a"}}}),
                           item("d", "dna-match", "1"), item("e", "mystery", "1")};
    const ResearchCounters counters = researchCounters(information);
    EXPECT_EQ(counters.saved, 5);
    // Three items are in progress: c, which is researching, and d and e, which keep the default
    // status "active". Item a counts as awaiting, and b counts both as confirmed and as resolved.
    EXPECT_EQ(counters.inProgress, 3);
    EXPECT_EQ(counters.awaiting, 1);
    EXPECT_EQ(counters.confirmed, 1);
    EXPECT_EQ(counters.resolved, 1);
    using P = std::pair<std::string, int>;
    // Kinds are ordered by count, highest first. Kinds with equal counts keep the order of first
    // appearance, so note, dna-match and mystery stay in item order rather than alphabetical
    // order.
    EXPECT_EQ(kindCounts(information),
              (std::vector<P>{{"person", 2}, {"note", 1}, {"dna-match", 1}, {"mystery", 1}}));
    // Each tag is listed once and sorted: a's {"b", "a"} and c's {"a"} give {"a", "b"}.
    EXPECT_EQ(tagsInUse(information), (std::vector<std::string>{"a", "b"}));
}

TEST(ResearchItems, DerivedTexts) {
    // The last word becomes the surname and every word before it the given names.
    EXPECT_EQ(splitPersonTitle("Maria del Carmen Ortiz"),
              std::make_pair(std::string("Maria del Carmen"), std::string("Ortiz")));
    EXPECT_EQ(splitPersonTitle("  Cher "), std::make_pair(std::string("Cher"), std::string()));
    // Each part is trimmed, empty parts are skipped and the rest are joined with single spaces.
    EXPECT_EQ(personTitle(" Ann ", "", "  Lee"), "Ann Lee");
    EXPECT_EQ(shortDescription(std::string(150, 'x')), std::string(150, 'x'));
    // The limit counts whole characters: 149 'x' followed by "éé" is 151 characters, so one é is
    // kept whole before the ellipsis.
    EXPECT_EQ(shortDescription(std::string(149, 'x') + "éé"), std::string(149, 'x') + "é\u2026");
    EXPECT_EQ(itemName(item("a", "contact", "1")), "Contact / call");
    // An empty type falls back to the word "item".
    EXPECT_EQ(itemName(item("a", "", "1")), "item");
    // At most three names are shown, and the rest become a count: 5 names give "+2".
    EXPECT_EQ(namesLine({"A", "B", "C", "D", "E"}), "A, B, C +2");
    EXPECT_EQ(namesLine({"A"}), "A");

    // A person item linked to a tree person shows the person's status, not its own confidence.
    const Json people{{{"id", "per_1"}, {"status", "unknown"}}};
    EXPECT_EQ(
        shownConfidence(item("a", "person", "1", {{"confidence", "likely"}, {"relatedPersonIds", {"per_1"}}}),
                        people),
        "unknown");
    // A related id that matches no tree person falls back to the item's own confidence.
    EXPECT_EQ(
        shownConfidence(item("a", "person", "1", {{"confidence", "likely"}, {"relatedPersonIds", {"gone"}}}),
                        people),
        "likely");
    // Only person items take the tree person's status; a note keeps its own confidence.
    EXPECT_EQ(
        shownConfidence(item("a", "note", "1", {{"confidence", "likely"}, {"relatedPersonIds", {"per_1"}}}),
                        people),
        "likely");
}
