// The timeline's order, texts and stored dates, and the profile fields an edit of the user's own
// birth event carries over.
#include "core/records/timeline_items.h"

#include <gtest/gtest.h>

using kh::records::Json;

namespace {

// Builds a stored timeline event. The kind defaults to "custom", and the title and approximate
// label default to empty.
Json event(const char* id, const char* date, const char* approx = "", const char* kind = "custom",
           const char* title = "") {
    return {{"id", id}, {"kind", kind}, {"title", title}, {"date", date}, {"approxLabel", approx}};
}

// Builds a research item of the type the timeline reads, with a location field that the merged
// entry shows.
Json research(const char* id, const char* date) {
    return {{"id", id},
            {"type", "timeline-event"},
            {"title", ""},
            {"date", date},
            {"fields", {{"location", "Oslo"}}}};
}

// Events and research items in one stored order, to be merged and sorted.
Json mixedDocument() {
    // Note n1 has a date, but it is not of type timeline-event, so it never reaches the timeline.
    return {{"timeline",
             {event("e1", "2015-03-14", "", "search", "Found the certificate"),
              event("e2", "", "Summer 1995", "adoption"), event("e3", "1990-01-01", "", "wedding"),
              event("e4", ""), event("e5", "2015-03-14")}},
            {"information",
             {research("r1", "2015-03-14"), research("r2", ""),
              Json{{"id", "n1"}, {"type", "note"}, {"date", "1"}}}}};
}

} // namespace

TEST(TimelineItems, MergeSortsByDateTextKeepingStoredOrderAmongEqualKeys) {
    const auto items = kh::records::timelineItems(mixedDocument());
    std::vector<std::string> ids;
    for (const auto& item : items)
        ids.push_back(item.id);
    // Same date: events in stored order, then the research item. Approximate-only dates sort with
    // the undated ("9999"), events before research items.
    EXPECT_EQ(ids, (std::vector<std::string>{"e3", "e1", "e5", "r1", "e2", "e4", "r2"}));
}

TEST(TimelineItems, TextsOfEventsAndResearchItems) {
    const auto items = kh::records::timelineItems(mixedDocument());
    // Every id asked for must be among the items, because the found iterator is dereferenced
    // without a check.
    auto find = [&items](const std::string& id) {
        return *std::find_if(items.begin(), items.end(), [&id](const auto& i) { return i.id == id; });
    };
    EXPECT_EQ(find("e2").when, "Summer 1995");
    EXPECT_EQ(find("e2").title, "Adoption"); // empty title: the kind's label
    // The tone follows the kind: the adoption event is "accent", and research items are "info".
    EXPECT_EQ(find("e2").tone, "accent");
    EXPECT_EQ(find("e4").when, "Date unknown");
    EXPECT_EQ(find("e3").title, "Event"); // unknown kind, no title
    EXPECT_EQ(find("e3").meta, "");
    EXPECT_EQ(find("e1").title, "Found the certificate");
    // The meta line comes from the kind: "search" gives "Search milestone", and "wedding" gives
    // nothing.
    EXPECT_EQ(find("e1").meta, "Search milestone");
    EXPECT_FALSE(find("e1").fromResearch);
    EXPECT_TRUE(find("r2").fromResearch);
    EXPECT_EQ(find("r2").when, "Date unknown");
    EXPECT_EQ(find("r2").title, "Event");
    EXPECT_EQ(find("r2").meta, "From My Research");
    EXPECT_EQ(find("r2").location, "Oslo");
    EXPECT_EQ(find("r2").tone, "info");
}

TEST(TimelineItems, PrintOrderSortsApproximateDatesByTheirText) {
    const Json doc = mixedDocument();
    std::vector<std::string> ids;
    for (const Json* e : kh::records::eventsInPrintOrder(doc["timeline"]))
        ids.push_back(e->at("id").get<std::string>());
    // Neither date nor approximate date first; "Summer 1995" after the digits.
    EXPECT_EQ(ids, (std::vector<std::string>{"e4", "e3", "e1", "e5", "e2"}));
}

TEST(TimelineItems, MalformedDocumentGivesNoItems) {
    EXPECT_TRUE(kh::records::timelineItems(Json::object()).empty());
    // A timeline that is not an array, and information entries that are not objects, are skipped
    // rather than rejected.
    EXPECT_TRUE(kh::records::timelineItems(Json{{"timeline", "x"}, {"information", {1, 2}}}).empty());
    EXPECT_TRUE(kh::records::eventsInPrintOrder(Json(nullptr)).empty());
}

TEST(TimelineItems, StoredDateOfAPickedDate) {
    struct Case {
        int day, month;
        const char* year;
        const char* stored;
    };
    const Case cases[] = {
        {12, 3, "1985", "1985-03-12"}, {0, 3, "1985", "1985-03"},  {0, 0, "1985", "1985"},
        {12, 0, "1985", "1985"},       {5, 1, "85", "0085-01-05"}, {0, 0, "", ""},
        {12, 3, "", "March"}, // as the picker writes a date without a year
    };
    for (const Case& c : cases)
        EXPECT_EQ(kh::records::eventDate(c.day, c.month, c.year), c.stored)
            << c.day << " " << c.month << " " << c.year;
}

// The patch holds only the fields that differ from the profile. The place is split at its last
// comma: the part before it is the city and the part after it is the country.
TEST(TimelineItems, SelfBirthEditCarriesDateAndChangedPlaceToTheProfile) {
    const Json profile{{"birthCity", "Leeds"}, {"birthCountry", "England"}, {"birthDate", "12 March 1985"}};
    using kh::records::selfBirthProfilePatch;
    // No new date and the same place as stored give an empty patch.
    EXPECT_EQ(selfBirthProfilePatch(profile, std::nullopt, "Leeds, England"), Json::object());
    EXPECT_EQ(selfBirthProfilePatch(profile, "1 May 1986", "Leeds, England"),
              (Json{{"birthDate", "1 May 1986"}}));
    EXPECT_EQ(selfBirthProfilePatch(profile, std::nullopt, " York, North Yorkshire, England "),
              (Json{{"birthCity", "York, North Yorkshire"}, {"birthCountry", "England"}}));
    // A place without a comma becomes the city alone and clears the stored country.
    EXPECT_EQ(selfBirthProfilePatch(profile, std::nullopt, "Bergen"),
              (Json{{"birthCity", "Bergen"}, {"birthCountry", ""}}));
    // A place that is just the stored country changes nothing.
    EXPECT_EQ(selfBirthProfilePatch(Json{{"birthCountry", "Norway"}}, std::nullopt, "Norway"),
              Json::object());
}
