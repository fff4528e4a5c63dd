// Kinds of saved places, and the places the user's profile and timeline suggest adding.
#pragma once

#include "core/util/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace kh::records {

using Json = kh::Json;

struct PlaceKind {
    const char* value;
    const char* label;
    const char* colour; // "#rrggbb"
};

// The kinds a place can have, in the order the editor offers them.
const std::vector<PlaceKind>& placeKinds();
// The label of a kind; a kind not in the list is shown by its own value.
std::string placeKindLabel(std::string_view kind);
// The colour of a kind's pin; a kind not in the list takes the colour of "other".
std::string placeKindColour(std::string_view kind);

struct LocationSuggestion {
    std::string key; // "profile", or the id of the event it comes from
    std::string kind;
    std::string name;
    std::string reason;
};

// The birthplace of the profile, then the place of every event, leaving out names already saved
// or already suggested (compared trimmed and without regard to letter case).
std::vector<LocationSuggestion> locationSuggestions(const Json& document);

// The fields of the place that adding `suggestion` saves.
Json placeFromSuggestion(const LocationSuggestion& suggestion);

} // namespace kh::records
