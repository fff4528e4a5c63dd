/*
 * Keeps the list of place kinds with their labels and pin colours, and proposes places to add from
 * the profile's birthplace and from the timeline events. A suggestion is made only for a name not
 * already saved and not already suggested, comparing trimmed, lower-cased names.
 * placeFromSuggestion turns one accepted suggestion into the fields of a new place.
 */
#include "core/records/location_suggestions.h"

#include "core/model/json_access.h"
#include "core/util/text_unicode.h"

#include <unordered_set>

namespace kh::records {

using model::textField;
using model::trimmed;

const std::vector<PlaceKind>& placeKinds() {
    // Built once on first use; the entry for "other" must stay last because placeKindColour falls
    // back to back().
    static const std::vector<PlaceKind> kinds = {
        {"birthplace", "Birthplace", "#2f7e9c"},    {"orphanage", "Orphanage", "#b4690e"},
        {"hospital", "Hospital", "#3a7d44"},        {"family-home", "Family home", "#7a5cad"},
        {"reunion", "Reunion location", "#c2476b"}, {"other", "Other", "#6b7785"},
    };
    return kinds;
}

std::string placeKindLabel(std::string_view kind) {
    for (const PlaceKind& k : placeKinds())
        if (kind == k.value)
            return k.label;
    return std::string(kind);
}

std::string placeKindColour(std::string_view kind) {
    for (const PlaceKind& k : placeKinds())
        if (kind == k.value)
            return k.colour;
    // An unknown kind takes the colour of the last entry.
    return placeKinds().back().colour;
}

namespace {

// Event kinds not listed here become "other".
std::string suggestedKind(const std::string& eventKind) {
    if (eventKind == "birth")
        return "birthplace";
    if (eventKind == "reunion")
        return "reunion";
    if (eventKind == "foster" || eventKind == "adoption")
        return "family-home";
    return "other";
}

std::string suggestedReason(const Json& event) {
    const auto& kind = textField(event, "kind");
    if (kind == "adoption")
        return "Where you were adopted";
    if (kind == "reunion")
        return "A reunion";
    const auto& title = textField(event, "title");
    return title.empty() ? "From your timeline" : title;
}

} // namespace

std::vector<LocationSuggestion> locationSuggestions(const Json& document) {
    // Holds lower-cased trimmed names already taken; offer adds each accepted name too, so "Leeds
    // " from one event and "leeds" from another give one suggestion.
    std::unordered_set<std::string> known;
    const Json* places = model::fieldOf(document, "locations");
    if (places && places->is_array())
        for (const Json& place : *places)
            if (std::string name = trimmed(textField(place, "name")); !name.empty())
                known.insert(util::lowerCase(name));

    std::vector<LocationSuggestion> suggestions;
    auto offer = [&](std::string key, std::string kind, std::string_view name, std::string reason) {
        std::string clean = trimmed(name);
        // insert reports false when the name was already taken, which drops the suggestion; empty
        // names are dropped first.
        if (clean.empty() || !known.insert(util::lowerCase(clean)).second)
            return;
        suggestions.push_back({std::move(key), std::move(kind), std::move(clean), std::move(reason)});
    };

    static const Json emptyObject = Json::object();
    const Json* profile = model::fieldOf(document, "profile");
    // A missing or non-object profile reads as an empty object, so its fields give empty text.
    const Json& p = profile && profile->is_object() ? *profile : emptyObject;
    std::string birthplace;
    // Gives "City, Country", or either part alone when the other is empty. The profile is offered
    // before any event, so it wins when an event names the same place.
    for (const char* key : {"birthCity", "birthCountry"})
        if (const auto& part = textField(p, key); !part.empty())
            birthplace += (birthplace.empty() ? "" : ", ") + part;
    offer("profile", "birthplace", birthplace, "Where you were born");

    const Json* timeline = model::fieldOf(document, "timeline");
    if (timeline && timeline->is_array())
        for (const Json& event : *timeline)
            offer(textField(event, "id"), suggestedKind(textField(event, "kind")),
                  textField(event, "location"), suggestedReason(event));
    return suggestions;
}

Json placeFromSuggestion(const LocationSuggestion& suggestion) {
    return Json{{"kind", suggestion.kind}, {"name", suggestion.name}, {"address", ""},
                {"lat", nullptr},          {"lng", nullptr},          {"notes", suggestion.reason}};
}

} // namespace kh::records
