// New documents, ids, timestamps and the name rules.
#include "core/model/schema.h"
#include "core/model/stamps.h"
#include "core/model/vocabulary.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

using namespace kh::model;

// Collects the keys by walking the object in order, so the check below tests their order as well
// as which keys are present.
TEST(Schema, NewDocumentHasEveryKeyInOrderWithDefaults) {
    const Json doc = newDocument();
    std::vector<std::string> keys;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"schemaVersion", "profile", "self", "people", "relationships",
                                              "timeline", "information", "documents", "albums", "docFolders",
                                              "researchFolders", "dna", "locations", "activity", "notes",
                                              "noteFolders", "settings"}));
    EXPECT_EQ(doc["schemaVersion"], 1);
    EXPECT_EQ(doc["profile"]["id"], "profile");
    EXPECT_EQ(doc["profile"]["headerGradient"], "linear-gradient(135deg,#D9C17A 0%,#F9F5E8 100%)");
    EXPECT_EQ(doc["profile"]["sex"], "unknown");
    // Optional profile keys are absent from a new document, not present as null or empty.
    EXPECT_FALSE(doc["profile"].contains("adoptionYear"));
    EXPECT_FALSE(doc["profile"].contains("themeColor"));
    EXPECT_EQ(doc["self"], Json::parse(R"({"orphanage":"","notes":""})"));
    EXPECT_EQ(doc["settings"], Json::parse(R"({"theme":"system","defaultTreeView":"birth",
        "enabledTreeSides":["birth"],"treeOnboarded":false,"treeDesign":"classic","onboarded":false,
        "storageMode":"managed","privacy":{"requireAuth":false,"lockOnStart":false,"lockTimeout":"never",
        "lockOnSleep":false},"researchEnabled":true})"));
}

TEST(Schema, NewResearchItemHasKindDefaultsAndEmptyStamps) {
    // newResearchItem does not stamp: id and createdAt stay empty strings, and only the kind
    // argument ends up in "type".
    const Json item = newResearchItem("social");
    EXPECT_EQ(item["type"], "social");
    EXPECT_EQ(item["id"], "");
    EXPECT_EQ(item["createdAt"], "");
    EXPECT_EQ(item["confidence"], "possible");
    EXPECT_EQ(item["status"], "active");
    EXPECT_TRUE(item["fields"].is_object() && item["fields"].empty());
    // Each list key is checked on its own, and the key name is streamed into the message so a
    // failure says which one broke.
    for (const char* list :
         {"tags", "relatedInfoIds", "relatedPersonIds", "relatedDocumentIds", "relatedLocationIds",
          "relatedEventIds", "attachments", "links", "localizedNames"})
        EXPECT_EQ(item[list], Json::array()) << list;
}

TEST(Stamps, RecordIdIsPrefixTimeInBase36AndEightRandomCharacters) {
    // Both sources are fixed, with the clock at 1700000000000 ms and the random source always 0,
    // so the eight random characters are all '0' and the whole id is predictable.
    Stamps stamps([] { return std::int64_t{1700000000000}; }, [] { return std::uint64_t{0}; });
    EXPECT_EQ(stamps.recordId("per_"), "per_" + toBase36(1700000000000) + "00000000");
    // The time part is these eight base-36 digits; the regex further down depends on exactly this
    // text.
    EXPECT_EQ(toBase36(1700000000000), "loyw3v28");
    EXPECT_EQ(toBase36(35), "z");
    // Zero gives "0", not an empty string.
    EXPECT_EQ(toBase36(0), "0");

    // A seeded engine keeps the run repeatable, and the clock is held still, so all 1000 ids share
    // one millisecond and only the random suffix can tell them apart.
    std::mt19937_64 engine(7);
    Stamps real([] { return std::int64_t{1700000000000}; }, [&] { return engine(); });
    const std::regex shape("nfolder_loyw3v28[0-9a-z]{8}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = real.recordId("nfolder_");
        EXPECT_TRUE(std::regex_match(id, shape)) << id;
        seen.insert(id);
    }
    // A set of 1000 entries from 1000 ids means no id repeated.
    EXPECT_EQ(seen.size(), 1000u) << "ids made in the same millisecond must differ";
}

TEST(Stamps, TimestampsAreUtcWithMilliseconds) {
    // The cases cover the epoch, the leap day of 2000, the last millisecond of year 9999 and a
    // negative time. -1 ms must round down into the previous second, so it reads as 23:59:59.999
    // on the day before the epoch.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1710236467215, "2024-03-12T09:41:07.215Z"},
        {951782400000, "2000-02-29T00:00:00.000Z"},
        {253402300799999, "9999-12-31T23:59:59.999Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(timestampAt(ms), text) << ms;
    // The real clock's value cannot be known, so only the shape of its text is matched.
    EXPECT_TRUE(
        std::regex_match(Stamps().timestamp(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
}

TEST(Schema, NameRulesTrimAndSkipEmptyParts) {
    // Each part is trimmed and empty parts are dropped before the rest are joined by single
    // spaces, so "  Anna ", "" and "Petrova" give "Anna Petrova".
    EXPECT_EQ(fullName(Json{{"givenName", "  Anna "}, {"middleName", ""}, {"familyName", "Petrova"}}),
              "Anna Petrova");
    EXPECT_EQ(fullName(Json{{"givenName", " "}, {"familyName", "Lee"}}), "Lee");
    // A part that is not a string counts as empty.
    EXPECT_EQ(fullName(Json{{"givenName", 5}}), "");
    // birthName reads only the birth* keys and ignores givenName. The leading no-break space
    // (U+00A0) is trimmed as well, so trimming goes beyond ASCII blanks.
    EXPECT_EQ(birthName(Json{{"givenName", "X"},
                             {"birthGivenName", "Ольга"},
                             {"birthMiddleName", "Ивановна"},
                             {"birthFamilyName", "\u00a0Смирнова"}}),
              "Ольга Ивановна Смирнова");
}

TEST(Vocabulary, LabelsAndColoursComeFromOneTable) {
    EXPECT_EQ(labelOf(familyGroups(), "dna-match"), "DNA match");
    EXPECT_EQ(colourOf(familyGroups(), "foster"), "#C88A45");
    // An unknown key yields the default passed in.
    EXPECT_EQ(colourOf(familyGroups(), "nonsense", "#000000"), "#000000");
    EXPECT_EQ(labelOf(researchStatuses(), "waiting"), "Waiting on reply");
    EXPECT_EQ(labelOf(confidences(), "na"), "Not relevant");
    EXPECT_EQ(labelOf(placeKinds(), "reunion"), "Reunion location");
    EXPECT_EQ(labelOf(timelineKinds(), "someday"), "someday"); // unknown values read as themselves
    EXPECT_EQ(languages().front(), "Russian");
    EXPECT_EQ(languages().back(), "Other");
    EXPECT_TRUE(allowsPatronymic("Georgian"));
    EXPECT_FALSE(allowsPatronymic("Polish"));
    // The number of field keys depends on the research kind, and "note" has none.
    EXPECT_EQ(researchFieldKeys("location").size(), 3u);
    EXPECT_TRUE(researchFieldKeys("note").empty());
}
