// The timeline as the user sees it: the life events merged with research items of kind
// "timeline-event", in one order, and the events of the printed timeline in theirs.
#pragma once

#include "core/util/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kh::records {

using Json = kh::Json;

struct EventKind {
    const char* value;
    const char* label;
    const char* tone; // the dot's theme colour: "ok", "accent", "warn", "info" or "faint"
};

// The kinds an event can have, in the order the editor offers them.
const std::vector<EventKind>& eventKinds();
// The label of a kind; "" for a kind not in the list.
std::string eventKindLabel(std::string_view kind);

struct TimelineItem {
    std::string id;
    bool fromResearch = false;
    std::string sortKey; // the date, or "9999" when there is none
    std::string when;    // the date, else the approximate date, else "Date unknown"
    std::string title;
    std::string meta; // the kind's label, or "From My Research"
    std::string tone; // see EventKind::tone
    std::string location;
    std::string notes;
};

// Every event, then every research timeline item, sorted by their sort keys in the user's
// locale order; equal keys keep that order (events before research items).
std::vector<TimelineItem> timelineItems(const Json& document);

// The text an event's date shows as: its date, else its approximate date, else "Date unknown".
std::string eventWhen(const Json& event);

// The events of the printed timeline: sorted by date, or the approximate date when there is no
// date, in the user's locale order (events with neither first; equal keys keep stored order).
std::vector<const Json*> eventsInPrintOrder(const Json& timeline);

// The stored date of an event for a date picked as day, month and year (0 or "" when not set):
// year-month-day as far as it is known ("1985", "1985-03", "1985-03-12"), so that text order is
// date order. Without a year: the text the picker itself writes for it ("March"), or "".
std::string eventDate(int day, int month, const std::string& year);

// The profile fields that follow an edit of the self birth event made on the timeline: the new
// birth date (in the profile's own form) when given, and the new place split at its last ", "
// into birth city and country when given and different from the profile's.
Json selfBirthProfilePatch(const Json& profile, const std::optional<std::string>& birthDate,
                           const std::optional<std::string>& place);

} // namespace kh::records
