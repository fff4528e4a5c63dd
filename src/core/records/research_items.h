// The research workspace's reading of the document: folders, counters, kind counts, tags, the
// filter and search over many items, and the small texts cards and dialogs derive from an item.
#pragma once

#include "core/util/json.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kh::records {

using Json = kh::Json;

// The folder filter value for items in no folder.
inline constexpr std::string_view kUnfiled = "__none__";
inline constexpr std::string_view kAll = "all";

// An item's folder, trimmed ("" when unfiled).
std::string folderOf(const Json& item);

// The folders shown: the stored names in stored order (blank and repeated ones left out), then
// every other folder an item uses, in locale order.
std::vector<std::string> researchFolders(const Json& storedFolders, const Json& information);

// What the editor suggests for the folder: the stored names and every item's folder, trimmed,
// without duplicates, in locale order.
std::vector<std::string> folderSuggestions(const Json& storedFolders, const Json& information);

struct ResearchCounters {
    int saved = 0;
    int inProgress = 0; // active or researching
    int awaiting = 0;   // waiting
    int confirmed = 0;  // confidence confirmed
    int resolved = 0;
};
ResearchCounters researchCounters(const Json& information);

// Every kind that has items, in kind order (unlisted kinds after), with its count.
std::vector<std::pair<std::string, int>> kindCounts(const Json& information);

// Every tag in use, sorted.
std::vector<std::string> tagsInUse(const Json& information);

struct ResearchFilter {
    std::string kind{kAll};
    std::string confidence{kAll};
    std::string tag{kAll};
    std::string folder{kAll}; // a folder name, kAll or kUnfiled
    std::string search{};     // as typed
};

// The items prepared for filtering: the text searched is lower-cased once per item, so each
// keystroke only compares.
class ResearchIndex {
public:
    ResearchIndex() = default;
    explicit ResearchIndex(const Json& information);

    // Positions in `information` of the items that pass, newest update first.
    std::vector<std::size_t> filter(const ResearchFilter& filter) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::size_t position;
        std::string kind, confidence, folder, updatedAt;
        std::vector<std::string> tags;
        std::string haystack; // lower-cased joined text
    };
    std::vector<Entry> entries_; // newest update first
};

// The description of a card: at most `max` characters, then "…".
std::string shortDescription(std::string_view text, std::size_t max = 150);

// How an item is named in a question: its title, else its kind's label, else "item".
std::string itemName(const Json& item);

// A person item's title split into first and last name: the last word is the last name and the
// rest the first name (a single word is all first name).
std::pair<std::string, std::string> splitPersonTitle(std::string_view title);

// The title a person item takes from its name parts: the trimmed parts joined by single blanks.
std::string personTitle(std::string_view first, std::string_view middle, std::string_view last);

// The confidence a card and the item view show: for a person item linked to a tree person, that
// person's status; else the item's own.
std::string shownConfidence(const Json& item, const Json& people);

// The first three names joined by ", " and "+N" for the rest ("" for none).
std::string namesLine(const std::vector<std::string>& names);

} // namespace kh::records
