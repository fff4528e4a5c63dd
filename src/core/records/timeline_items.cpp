/*
 * Builds the timeline views from the document. timelineItems merges the "timeline" events with
 * "information" entries of type "timeline-event" into TimelineItem records, then orders them by
 * sort key through a locale-ranked stable sort. eventsInPrintOrder orders pointers into the
 * timeline array the same way, but keys each event on its date or approximate label. eventDate and
 * selfBirthProfilePatch turn what the editor picked into stored values. The eventKinds table
 * supplies labels and tones, and unknown kinds fall back to neutral values.
 */
#include "core/records/timeline_items.h"

#include "core/model/json_access.h"
#include "core/util/partial_date.h"
#include "core/util/text_unicode.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace kh::records {

using model::textField;

// The table is built once, on the first call; its order is the order the editor offers the kinds
// in.
const std::vector<EventKind>& eventKinds() {
    static const std::vector<EventKind> kinds = {
        {"birth", "Birth", "ok"},
        {"adoption", "Adoption", "accent"},
        {"foster", "Foster placement", "warn"},
        {"first-contact", "First contact", "info"},
        {"dna-test", "DNA test", "accent"},
        {"reunion", "Reunion", "ok"},
        {"search", "Search milestone", "info"},
        {"custom", "Custom event", "faint"},
    };
    return kinds;
}

namespace {

// Linear search. It gives nullptr for an unknown kind, which callers turn into an empty label, the
// title "Event" or the tone "faint".
const EventKind* findKind(std::string_view kind) {
    for (const EventKind& k : eventKinds())
        if (kind == k.value)
            return &k;
    return nullptr;
}

// Orders `keys` by the locale, keeping the given order among equal keys.
std::vector<std::size_t> stableLocaleOrder(const std::vector<std::string>& keys) {
    // Gives the permutation rather than sorted keys, so callers can reorder items or pointers that
    // go with the keys.
    const std::vector<std::size_t> ranks = util::localeRanks(keys);
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&ranks](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
    return order;
}

// A non-object document, or a key that is missing or not an array, yields the static empty array.
const Json& listAt(const Json& document, const char* key) {
    static const Json empty = Json::array();
    const Json* list = document.is_object() ? model::fieldOf(document, key) : nullptr;
    return list && list->is_array() ? *list : empty;
}

} // namespace

std::string eventKindLabel(std::string_view kind) {
    const EventKind* known = findKind(kind);
    return known ? known->label : "";
}

std::string eventWhen(const Json& event) {
    if (const auto& date = textField(event, "date"); !date.empty())
        return date;
    if (const auto& approx = textField(event, "approxLabel"); !approx.empty())
        return approx;
    return "Date unknown";
}

std::vector<TimelineItem> timelineItems(const Json& document) {
    std::vector<TimelineItem> items;
    // Non-object entries are skipped. An event whose kind is unknown gets the title "Event", no
    // meta and the tone "faint".
    for (const Json& event : listAt(document, "timeline")) {
        if (!event.is_object())
            continue;
        const auto& kind = textField(event, "kind");
        const EventKind* known = findKind(kind);
        TimelineItem item;
        item.id = textField(event, "id");
        const auto& date = textField(event, "date");
        // An undated entry sorts by the key "9999" rather than by an empty key.
        item.sortKey = date.empty() ? "9999" : date;
        item.when = eventWhen(event);
        item.title = textField(event, "title");
        if (item.title.empty())
            item.title = known ? known->label : "Event";
        item.meta = known ? known->label : "";
        item.tone = known ? known->tone : "faint";
        item.location = textField(event, "location");
        item.notes = textField(event, "notes");
        items.push_back(std::move(item));
    }
    // For research items the approximate date is not read, so an undated one shows "Date unknown".
    // The location comes from the item's "fields" object and the tone is always "info".
    for (const Json& info : listAt(document, "information")) {
        if (!info.is_object() || textField(info, "type") != "timeline-event")
            continue;
        TimelineItem item;
        item.id = textField(info, "id");
        item.fromResearch = true;
        const auto& date = textField(info, "date");
        item.sortKey = date.empty() ? "9999" : date;
        item.when = date.empty() ? "Date unknown" : date;
        item.title = textField(info, "title");
        if (item.title.empty())
            item.title = "Event";
        item.meta = "From My Research";
        item.tone = "info";
        const Json* fields = model::fieldOf(info, "fields");
        item.location = fields ? textField(*fields, "location") : std::string();
        item.notes = textField(info, "notes");
        items.push_back(std::move(item));
    }
    // Events were pushed before research items, so the stable order keeps events first among equal
    // keys.
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (const TimelineItem& item : items)
        keys.push_back(item.sortKey);
    std::vector<TimelineItem> sorted;
    sorted.reserve(items.size());
    for (std::size_t index : stableLocaleOrder(keys))
        sorted.push_back(std::move(items[index]));
    return sorted;
}

// The pointers point into timeline and stay valid only while that array is unchanged. An event
// with neither date nor approximate label is keyed on empty text.
std::vector<const Json*> eventsInPrintOrder(const Json& timeline) {
    std::vector<const Json*> events;
    std::vector<std::string> keys;
    if (timeline.is_array())
        for (const Json& event : timeline) {
            if (!event.is_object())
                continue;
            events.push_back(&event);
            const auto& date = textField(event, "date");
            keys.push_back(date.empty() ? textField(event, "approxLabel") : date);
        }
    std::vector<const Json*> sorted;
    sorted.reserve(events.size());
    for (std::size_t index : stableLocaleOrder(keys))
        sorted.push_back(events[index]);
    return sorted;
}

// Pads the year to four digits so that text order follows date order: "985", 3, 12 gives
// "0985-03-12". A month outside 1–12 drops both month and day; a day outside 1–31 drops only the
// day.
std::string eventDate(int day, int month, const std::string& year) {
    if (year.empty()) {
        util::PartialDate partial;
        partial.day = day;
        partial.month = month;
        return util::formatPartialDate(partial);
    }
    std::string text = std::string(year.size() < 4 ? 4 - year.size() : 0, '0') + year;
    // Holds "-", two digits and the terminator; the range checks keep each value to two digits.
    char part[8];
    if (month >= 1 && month <= 12) {
        std::snprintf(part, sizeof part, "-%02d", month);
        text += part;
        if (day >= 1 && day <= 31) {
            std::snprintf(part, sizeof part, "-%02d", day);
            text += part;
        }
    }
    return text;
}

// Only inputs that are present appear in the patch, so an empty object changes nothing. current
// joins city and country with ", " only when both are set, so an unchanged place writes nothing.
// Splitting at the last ", " turns "Leeds, West Yorkshire, England" into city "Leeds, West
// Yorkshire" and country "England".
Json selfBirthProfilePatch(const Json& profile, const std::optional<std::string>& birthDate,
                           const std::optional<std::string>& place) {
    Json patch = Json::object();
    if (birthDate)
        patch["birthDate"] = *birthDate;
    if (place) {
        const auto& city = textField(profile, "birthCity");
        const auto& country = textField(profile, "birthCountry");
        const std::string current =
            city.empty() || country.empty() ? city.str() + country.str() : city + ", " + country;
        const std::string wanted = model::trimmed(*place);
        if (wanted != current) {
            const std::size_t comma = wanted.rfind(", ");
            // Without a comma, substr(0, npos) keeps the whole text as the city and the country is
            // set to "".
            patch["birthCity"] = model::trimmed(wanted.substr(0, comma));
            patch["birthCountry"] =
                comma == std::string::npos ? "" : model::trimmed(wanted.substr(comma + 2));
        }
    }
    return patch;
}

} // namespace kh::records
