// Loading stored text: defaults, migrations, the self birth event, open keys and bad input.
#include "core/model/normalizer.h"
#include "core/model/schema.h"
#include "core/model/serializer.h"

#include <gtest/gtest.h>

using namespace kh::model;

namespace {

// A fixed clock and a random source that always returns 1 make every stamp the loader writes
// repeatable; the birth event's createdAt below is this clock value formatted.
struct Loader {
    Stamps stamps{[] { return std::int64_t{1710236467215}; },
                  [] {
                      return std::uint64_t{1};
                  }};
    // load keeps only the document and drops the lostData flag. loadValue dumps first, so both
    // paths go through text parsing.
    Json load(const std::string& text) { return loadDocumentText(text, stamps).document; }
    Json loadValue(const Json& value) { return load(value.dump()); }
};

} // namespace

TEST(Normalize, EmptyOrNothingGivesANewDocument) {
    Loader l;
    // Empty text and the falsy values null, false, 0 and "" all count as no document. By contrast,
    // true, 42 and a non-empty string are flagged as lost data in the bad-input test.
    for (const char* text : {"", "  \n", "null", "false", "0", "\"\""}) {
        const Normalized n = loadDocumentText(text, l.stamps);
        EXPECT_EQ(n.document, newDocument()) << text;
        EXPECT_FALSE(n.lostData) << text;
    }
    EXPECT_EQ(l.load("")["settings"]["onboarded"], false);
}

// Unknown keys are placed at the top level, inside profile, its photo, self, settings, privacy and
// inside records, to show that each level merges defaults around them.
TEST(Normalize, MissingKeysTakeDefaultsAndUnknownKeysSurviveAtEveryLevel) {
    Loader l;
    const Json stored = Json::parse(R"({
        "zeta": {"keep": [1, 2]},
        "profile": {"givenName": "Ann", "favouriteColour": "green", "photo": {"path": "/p.jpg", "storageMode": "copy", "w": 3}},
        "self": {"diary": "x"},
        "settings": {"theme": "dark", "beta": true, "privacy": {"lockTimeout": "5m", "pin": "no"}},
        "people": [{"id": "per_1", "custom": {"deep": {"deeper": [null, {"a": 1}]}}}],
        "information": [{"id": "info_1", "type": "note", "extra": 1}],
        "notes": [{"id": "note_1", "title": "t", "colour": "red"}]
    })");
    const Json doc = l.loadValue(stored);
    EXPECT_EQ(doc["zeta"], stored["zeta"]);
    EXPECT_EQ(doc["profile"]["favouriteColour"], "green");
    EXPECT_EQ(doc["profile"]["photo"]["w"], 3);
    EXPECT_EQ(doc["profile"]["sex"], "unknown");
    EXPECT_EQ(doc["self"]["diary"], "x");
    EXPECT_EQ(doc["self"]["orphanage"], "");
    EXPECT_EQ(doc["settings"]["theme"], "dark");
    EXPECT_EQ(doc["settings"]["beta"], true);
    EXPECT_EQ(doc["settings"]["treeDesign"], "classic");
    // Missing privacy keys take their defaults, while the stored lockTimeout and the unknown pin
    // stay as they were.
    EXPECT_EQ(doc["settings"]["privacy"], Json::parse(R"({"requireAuth":false,"lockOnStart":false,
        "lockTimeout":"5m","lockOnSleep":false,"pin":"no"})"));
    // People records come back exactly as stored, with no defaults added to them.
    EXPECT_EQ(doc["people"], stored["people"]);
    EXPECT_EQ(doc["information"][0]["extra"], 1);
    EXPECT_EQ(doc["information"][0]["links"], Json::array());
    EXPECT_EQ(doc["information"][0]["localizedNames"], Json::array());
    EXPECT_EQ(doc["notes"][0]["imageDocIds"], Json::array());
    EXPECT_EQ(doc["notes"][0]["colour"], "red");
    EXPECT_EQ(doc["relationships"], Json::array());
    // Known keys in their written order, then the unknown ones.
    EXPECT_EQ(doc.begin().key(), "schemaVersion");
    EXPECT_EQ((--doc.end()).key(), "zeta");

    // And through a save and a second load nothing moves.
    const std::string saved = serialize(doc);
    // Loading the saved text gives the same document, and saving that again gives identical text,
    // so a second load neither adds nor reorders anything.
    EXPECT_EQ(l.load(saved), doc);
    EXPECT_EQ(serialize(l.load(saved)), saved);
}

TEST(Normalize, StoredRecordsAreKeptAsTheyAre) {
    Loader l;
    const Json stored =
        Json::parse(R"({"information": [{"id": "i", "links": [{"id": "lnk_1"}], "localizedNames": null}],
        "notes": [{"id": "n", "imageDocIds": ["doc_1"]}], "people": [3, "odd", {"id": "p"}], "dna": null})");
    // Keys that are present are never overwritten, even with null, and people items that are not
    // objects survive. A null top-level collection such as dna becomes an empty array.
    const Json doc = l.loadValue(stored);
    EXPECT_EQ(doc["information"][0]["links"], stored["information"][0]["links"]);
    EXPECT_TRUE(doc["information"][0]["localizedNames"].is_null()); // present, so not replaced
    EXPECT_EQ(doc["notes"][0]["imageDocIds"], Json::array({"doc_1"}));
    EXPECT_EQ(doc["people"], stored["people"]);
    EXPECT_EQ(doc["dna"], Json::array());
}

// When the key is absent, onboarded becomes true if the profile has a givenName or displayName, or
// if people is non-empty; a familyName alone or an empty people list is not enough. A stored false
// or null is kept whatever the data suggests.
TEST(Normalize, OnboardedIsInferredOnlyWhenTheKeyIsAbsent) {
    struct Case {
        const char* stored;
        bool onboarded;
    };
    const std::vector<Case> cases = {
        {R"({"profile": {"givenName": "Ann"}})", true},
        {R"({"profile": {"displayName": "Ann Lee"}})", true},
        {R"({"people": [{"id": "per_1"}]})", true},
        {R"({"people": [], "profile": {"familyName": "Lee"}})", false},
        {R"({"settings": {"theme": "dark"}})", false},
        {R"({"settings": {"onboarded": false}, "profile": {"givenName": "Ann"}, "people": [{}]})", false},
        {R"({"settings": {"onboarded": true}})", true},
        {R"({"settings": {"onboarded": null}, "profile": {"givenName": "Ann"}})", false}, // present, kept
    };
    Loader l;
    for (const auto& c : cases) {
        const Json doc = l.load(c.stored);
        // Only the inferred cases are checked for equality with true; the others only need to be
        // not true, since a kept null stays null.
        if (c.onboarded)
            EXPECT_EQ(doc["settings"]["onboarded"], true) << c.stored;
        else
            EXPECT_NE(doc["settings"]["onboarded"], true) << c.stored;
    }
}

// The self fields birthName, birthDate and birthLocation fill the profile's birthGivenName,
// birthDate and birthCity. A profile birthName blocks the name, a profile birthCountry blocks the
// location, values already in the profile win, and values that are not strings are ignored.
TEST(Normalize, OlderAboutMyselfFieldsMoveIntoTheProfileUnlessAlreadySet) {
    struct Case {
        const char* stored;
        const char* givenName;
        const char* date;
        const char* city;
    };
    const std::vector<Case> cases = {
        {R"({"self": {"birthName": "Olga", "birthDate": "1985", "birthLocation": "Omsk"}})", "Olga", "1985",
         "Omsk"},
        {R"({"profile": {"birthName": "Olya"}, "self": {"birthName": "Olga"}})", "Olya", "", ""},
        {R"({"profile": {"birthGivenName": "Anna", "birthDate": "1990", "birthCity": "Kyiv"},
            "self": {"birthName": "Olga", "birthDate": "1985", "birthLocation": "Omsk"}})",
         "Anna", "1990", "Kyiv"},
        {R"({"profile": {"birthCountry": "Russia"}, "self": {"birthLocation": "Omsk"}})", "", "", ""},
        {R"({"self": {"birthName": 7, "birthDate": ["x"], "birthLocation": null}})", "", "", ""},
    };
    Loader l;
    for (const auto& c : cases) {
        const Json doc = l.load(c.stored);
        EXPECT_EQ(doc["profile"]["birthGivenName"], c.givenName) << c.stored;
        EXPECT_EQ(doc["profile"]["birthDate"], c.date) << c.stored;
        EXPECT_EQ(doc["profile"]["birthCity"], c.city) << c.stored;
    }
    // The older keys stay where they were.
    const Json doc = l.load(
        R"({"profile": {"birthName": "Olya"}, "self": {"birthName": "Olga", "birthLocation": "Omsk"}})");
    EXPECT_EQ(doc["profile"]["birthName"], "Olya");
    EXPECT_EQ(doc["self"]["birthLocation"], "Omsk");
}

TEST(Normalize, SchemaVersionAlwaysLoadsAsOne) {
    Loader l;
    // The stored version is replaced by 1 whether it is lower, higher, absent or not a number.
    for (const char* text :
         {R"({"schemaVersion": 0})", R"({"schemaVersion": 2})", R"({})", R"({"schemaVersion": "x"})"})
        EXPECT_EQ(l.load(text)["schemaVersion"], 1) << text;
}

TEST(SelfBirthEvent, IsCreatedOnceUpdatedInPlaceAndAddedBackWhenDeleted) {
    Loader l;
    // The event takes the profile date with its spaces trimmed, the fixed id evt_self_birth and a
    // link to "profile".
    Json doc = l.load(R"({"profile": {"birthDate": " 12 March 1985 "}})");
    ASSERT_EQ(doc["timeline"].size(), 1u);
    EXPECT_EQ(doc["timeline"][0], Json::parse(R"({"id":"evt_self_birth","kind":"birth","title":"Born",
        "date":"12 March 1985","approxLabel":"","location":"","notes":"","linkedPersonIds":["profile"],
        "createdAt":"2024-03-12T09:41:07.215Z"})"));
    // Loading again changes nothing: no second event.
    EXPECT_EQ(l.load(serialize(doc)), doc);

    // An existing event is updated where it stands; its other fields stay.
    doc["timeline"] = Json::parse(
        R"([{"id":"evt_a"},{"id":"evt_self_birth","title":"My birth","notes":"n","date":"x"},{"id":"evt_b"}])");
    doc["profile"]["birthDate"] = "";
    doc["profile"]["birthCity"] = "Omsk";
    doc["profile"]["birthCountry"] = "Russia";
    // The event keeps its position at index 1, its own title and notes, and takes the emptied
    // date. Its location joins city and country with ", ".
    Json again = l.loadValue(doc);
    ASSERT_EQ(again["timeline"].size(), 3u);
    EXPECT_EQ(again["timeline"][1]["title"], "My birth");
    EXPECT_EQ(again["timeline"][1]["notes"], "n");
    EXPECT_EQ(again["timeline"][1]["date"], "");
    EXPECT_EQ(again["timeline"][1]["location"], "Omsk, Russia");

    // Deleted from the timeline while the profile still has a place: back at the next load.
    again["timeline"] = Json::array();
    again["profile"]["birthCity"] = "";
    // With the city now empty, the recreated event's location is just the country, with no leading
    // comma.
    EXPECT_EQ(l.loadValue(again)["timeline"][0]["location"], "Russia");

    // Nothing to record and no event: the timeline is left alone; an event with nothing stays.
    EXPECT_EQ(l.load(R"({"timeline": [{"id": "evt_x"}]})")["timeline"].size(), 1u);
    const Json emptied =
        l.load(R"({"timeline": [{"id": "evt_self_birth", "date": "1985", "location": "Omsk"}]})");
    EXPECT_EQ(emptied["timeline"][0]["date"], "");
    EXPECT_EQ(emptied["timeline"][0]["location"], "");
}

TEST(Normalize, BadInputLoadsAsDefaultsAndIsFlaggedSoTheBytesAreKept) {
    Loader l;
    // 100000 levels at the top and 5001 levels inside a key, counting the outer object, are both
    // refused as too deep.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepInKey = R"({"x": )" + std::string(5000, '[') + std::string(5000, ']') + "}";
    const std::vector<std::string> texts = {
        "{not json",
        "[1, 2, 3]",
        "42",
        "\"a string\"",
        "true",
        deep,
        deepInKey,
        "{\"a\": 1} trailing",
        R"({"profile": "Ann"})",
        R"({"people": {"per_1": {}}})",
        R"({"settings": {"privacy": []}})",
        "\xff\xfe{}",
    };
    // Each bad text is flagged as lost data, yet still gives a usable document whose core parts
    // have the right types.
    for (const auto& text : texts) {
        const Normalized n = loadDocumentText(text, l.stamps);
        EXPECT_TRUE(n.lostData) << text.substr(0, 40);
        EXPECT_TRUE(n.document.is_object());
        EXPECT_EQ(n.document["schemaVersion"], 1);
        EXPECT_TRUE(n.document["people"].is_array());
        EXPECT_TRUE(n.document["settings"]["privacy"].is_object());
    }
    // What could be kept is kept around the part that could not.
    const Json partial = l.load(R"({"profile": {"givenName": "Ann"}, "people": {"x": 1}})");
    EXPECT_EQ(partial["profile"]["givenName"], "Ann");
    EXPECT_EQ(partial["people"], Json::array());
}
