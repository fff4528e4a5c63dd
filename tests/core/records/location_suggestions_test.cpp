// Places suggested from the profile and the timeline: never a saved or already offered name.
#include "core/records/location_suggestions.h"

#include <gtest/gtest.h>

using kh::records::Json;
using kh::records::locationSuggestions;

namespace {

// Builds a timeline event holding just an id, a kind, a title and a location.
Json event(const char* id, const char* kind, const char* title, const char* location) {
    return {{"id", id}, {"kind", kind}, {"title", title}, {"location", location}};
}

// Keeps only the suggested names, for tests where the names and their order are all that matters.
std::vector<std::string> names(const Json& doc) {
    std::vector<std::string> out;
    for (const auto& s : locationSuggestions(doc))
        out.push_back(s.name);
    return out;
}

} // namespace

// The birth city and country are joined with ", " to give "Leeds, England". This equals the birth
// event's location, so only the profile entry remains, with the key "profile".
TEST(LocationSuggestions, ProfileBirthplaceComesFirstAndAbsorbsTheSamePlaceOnTheTimeline) {
    const Json doc{{"profile", {{"birthCity", "Leeds"}, {"birthCountry", "England"}}},
                   {"timeline", {event("evt_self_birth", "birth", "Born", "Leeds, England")}}};
    const auto suggestions = locationSuggestions(doc);
    ASSERT_EQ(suggestions.size(), 1u);
    EXPECT_EQ(suggestions[0].key, "profile");
    EXPECT_EQ(suggestions[0].kind, "birthplace");
    EXPECT_EQ(suggestions[0].name, "Leeds, England");
    EXPECT_EQ(suggestions[0].reason, "Where you were born");
}

// Saved names match after trimming and ignoring case, including the accented É. " leeds, england "
// hides the profile birthplace, and "CAFÉ SOL" hides the padded event location.
TEST(LocationSuggestions, SavedNamesHideSuggestionsWhateverTheirCaseAndSpaces) {
    Json doc{{"profile", {{"birthCity", "Leeds"}, {"birthCountry", "England"}}},
             {"timeline", {event("e1", "reunion", "", "  Café Sol  ")}},
             {"locations", {{{"name", " leeds, england "}}, {{"name", "CAFÉ SOL"}}}}};
    EXPECT_TRUE(locationSuggestions(doc).empty());
    doc["locations"] = Json::array({Json{{"name", "   "}}}); // a blank saved name hides nothing
    // With nothing matched, both places come back, and the event's location is trimmed to "Café
    // Sol".
    EXPECT_EQ(names(doc), (std::vector<std::string>{"Leeds, England", "Café Sol"}));
}

// e2's "bergen" repeats e1's place apart from case, so e1 alone speaks for it: adoption maps to
// family-home with its own reason. Reunion keeps its kind and reason. The custom event with an
// empty title becomes other, with the generic timeline reason. The dna-test event becomes other,
// with its title as the reason. The birth event becomes a birthplace with its title. e7's blank
// location is skipped.
TEST(LocationSuggestions, OneSuggestionPerPlaceWithKindAndReasonFromTheFirstEvent) {
    const Json doc{
        {"profile", Json::object()},
        {"timeline",
         {event("e1", "adoption", "Adopted", "Bergen"), event("e2", "foster", "Foster home", "bergen"),
          event("e3", "reunion", "Met Kari", "Oslo"), event("e4", "custom", "", "Tromsø"),
          event("e5", "dna-test", "Sent the kit", "Lab, Leeds"), event("e6", "birth", "Born", "Haukeland"),
          event("e7", "search", "No place", "  ")}}};
    const auto suggestions = locationSuggestions(doc);
    std::vector<std::tuple<std::string, std::string, std::string, std::string>> got;
    for (const auto& s : suggestions)
        got.emplace_back(s.key, s.kind, s.name, s.reason);
    using T = std::tuple<std::string, std::string, std::string, std::string>;
    EXPECT_EQ(got, (std::vector<T>{{"e1", "family-home", "Bergen", "Where you were adopted"},
                                   {"e3", "reunion", "Oslo", "A reunion"},
                                   {"e4", "other", "Tromsø", "From your timeline"},
                                   {"e5", "other", "Lab, Leeds", "Sent the kit"},
                                   {"e6", "birthplace", "Haukeland", "Born"}}));
}

TEST(LocationSuggestions, AddedPlaceCarriesTheReasonAsNotes) {
    // The suggestion's reason becomes the place's notes. The address starts empty and the
    // coordinates null.
    const auto place = kh::records::placeFromSuggestion({"e3", "reunion", "Oslo", "A reunion"});
    EXPECT_EQ(place, (Json{{"kind", "reunion"},
                           {"name", "Oslo"},
                           {"address", ""},
                           {"lat", nullptr},
                           {"lng", nullptr},
                           {"notes", "A reunion"}}));
    // An unknown kind is labelled with its own name and given the fallback colour.
    EXPECT_EQ(kh::records::placeKindLabel("castle"), "castle");
    EXPECT_EQ(kh::records::placeKindColour("castle"), "#6b7785");
}
