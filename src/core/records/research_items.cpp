/*
 * Derives the research workspace's views from the document's information array: folder lists,
 * status counters, per-kind counts, tags in use, and a ResearchIndex that prepares each item once
 * so that filter only compares strings. Folder names are trimmed before they are compared. Locale
 * order comes from util::localeRanks through a stable sort, so equal names keep their first-seen
 * order. The index keeps each item's position, so results map back to the original array. The
 * remaining functions are small text helpers for cards, dialogs and person items.
 */
#include "core/records/research_items.h"

#include "core/model/json_access.h"
#include "core/model/vocabulary.h"
#include "core/util/text_unicode.h"
#include "core/util/utf8.h"

#include <algorithm>
#include <map>
#include <set>

namespace kh::records {

using model::textField;
using model::textOf;
using model::trimmed;

namespace {

// Gives the array at key, or a shared empty array when the field is missing or not an array, so
// callers can loop without checks; being static, the empty array outlives the call that returns a
// reference to it.
const Json& listOf(const Json& item, const char* key) {
    static const Json empty = Json::array();
    const Json* list = model::fieldOf(item, key);
    return list && list->is_array() ? *list : empty;
}

// Names in locale order (equal ones in their first order).
void sortByLocale(std::vector<std::string>& names) {
    // Sorts indices by locale rank with stable_sort, so equal names keep their incoming order; for
    // example, ranks {1,0,1} give the order {1,0,2}.
    const std::vector<std::size_t> ranks = util::localeRanks(names);
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    // Moving out of names is harmless because names is replaced by sorted right after.
    for (std::size_t i : order)
        sorted.push_back(std::move(names[i]));
    names = std::move(sorted);
}

// Empty values add nothing, not even a blank line.
void appendSearchText(std::string& out, const std::string& text) {
    if (text.empty())
        return;
    out += text;
    out += '\n'; // a search never spans two values
}

} // namespace

std::string folderOf(const Json& item) {
    return trimmed(textField(item, "folder"));
}

// Stored names keep the user's order, and only the tail of item folders not already stored is
// locale-sorted. The shared seen set makes a folder that is both stored and used appear once, in
// its stored position.
std::vector<std::string> researchFolders(const Json& storedFolders, const Json& information) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    if (storedFolders.is_array())
        for (const auto& folder : storedFolders) {
            std::string name = trimmed(textOf(folder));
            if (!name.empty() && seen.insert(name).second)
                out.push_back(std::move(name));
        }
    std::vector<std::string> used;
    if (information.is_array())
        for (const auto& item : information) {
            std::string name = folderOf(item);
            if (!name.empty() && seen.insert(name).second)
                used.push_back(std::move(name));
        }
    sortByLocale(used);
    out.insert(out.end(), used.begin(), used.end());
    return out;
}

// Unlike researchFolders, the whole list is locale-sorted, stored names included.
std::vector<std::string> folderSuggestions(const Json& storedFolders, const Json& information) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    const auto add = [&](const std::string& text) {
        std::string name = trimmed(text);
        if (!name.empty() && seen.insert(name).second)
            names.push_back(std::move(name));
    };
    if (storedFolders.is_array())
        for (const auto& folder : storedFolders)
            add(textOf(folder));
    if (information.is_array())
        for (const auto& item : information)
            add(textField(item, "folder"));
    sortByLocale(names);
    return names;
}

// Every array element counts as saved. The boolean comparisons add 0 or 1. Confidence is counted
// apart from status, so one item can count as both confirmed and resolved.
ResearchCounters researchCounters(const Json& information) {
    ResearchCounters counters;
    if (!information.is_array())
        return counters;
    for (const auto& item : information) {
        const auto& status = textField(item, "status");
        ++counters.saved;
        counters.inProgress += status == "active" || status == "researching";
        counters.awaiting += status == "waiting";
        counters.resolved += status == "resolved";
        counters.confirmed += textField(item, "confidence") == "confirmed";
    }
    return counters;
}

// counts[kind]++ == 0 holds only the first time a kind is seen, so each unlisted kind is recorded
// once, in first-appearance order. Listed kinds come out in researchKinds order and only if they
// have items; unlisted ones follow.
std::vector<std::pair<std::string, int>> kindCounts(const Json& information) {
    std::map<std::string, int> counts;
    std::vector<std::string> unlisted;
    if (information.is_array())
        for (const auto& item : information) {
            const auto& kind = textField(item, "type");
            if (counts[kind]++ == 0 && !model::findChoice(model::researchKinds(), kind))
                unlisted.push_back(kind);
        }
    std::vector<std::pair<std::string, int>> out;
    for (const auto& choice : model::researchKinds())
        if (auto it = counts.find(std::string(choice.value)); it != counts.end())
            out.emplace_back(it->first, it->second);
    for (const auto& kind : unlisted)
        out.emplace_back(kind, counts[kind]);
    return out;
}

// std::set removes duplicates and orders tags by byte value, not by locale; empty tags are
// skipped.
std::vector<std::string> tagsInUse(const Json& information) {
    std::set<std::string> tags;
    if (information.is_array())
        for (const auto& item : information)
            for (const auto& tag : listOf(item, "tags"))
                if (!textOf(tag).empty())
                    tags.insert(textOf(tag));
    return {tags.begin(), tags.end()};
}

// A non-array input leaves the index empty. Each entry keeps its position i, so the sort below
// does not lose the link to information.
ResearchIndex::ResearchIndex(const Json& information) {
    if (!information.is_array())
        return;
    entries_.reserve(information.size());
    for (std::size_t i = 0; i < information.size(); ++i) {
        const Json& item = information[i];
        Entry entry{i,
                    textField(item, "type"),
                    textField(item, "confidence"),
                    folderOf(item),
                    textField(item, "updatedAt"),
                    {},
                    {}};
        std::string text;
        // The haystack holds title, description, notes, tags, link labels and URLs, and field
        // values, one value per line, lower-cased once at the end.
        for (const char* key : {"title", "description", "notes"})
            appendSearchText(text, textField(item, key));
        for (const auto& tag : listOf(item, "tags")) {
            entry.tags.push_back(textOf(tag));
            appendSearchText(text, textOf(tag));
        }
        for (const auto& link : listOf(item, "links")) {
            appendSearchText(text, textField(link, "label"));
            appendSearchText(text, textField(link, "url"));
        }
        // Only field values are searched, not their keys.
        if (const Json* fields = model::fieldOf(item, "fields"); fields && fields->is_object())
            for (const auto& [key, value] : fields->items())
                appendSearchText(text, textOf(value));
        entry.haystack = util::lowerCase(text);
        entries_.push_back(std::move(entry));
    }
    // Compares updatedAt as text, largest first; the stable sort keeps stored order among equal or
    // empty timestamps.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.updatedAt > b.updatedAt; });
}

// Each criterion left at kAll is skipped. The folder value kUnfiled matches items whose trimmed
// folder is empty. The search is trimmed and lower-cased like the haystack and matched as a
// substring. Results keep the index's newest-first order.
std::vector<std::size_t> ResearchIndex::filter(const ResearchFilter& filter) const {
    const std::string search = util::lowerCase(trimmed(filter.search));
    const bool anyKind = filter.kind == kAll;
    const bool anyConfidence = filter.confidence == kAll;
    const bool anyTag = filter.tag == kAll;
    const bool anyFolder = filter.folder == kAll;
    const bool unfiled = filter.folder == kUnfiled;
    std::vector<std::size_t> out;
    for (const Entry& entry : entries_) {
        if (!anyKind && entry.kind != filter.kind)
            continue;
        if (!anyConfidence && entry.confidence != filter.confidence)
            continue;
        // A tag must match an entry tag exactly; tags are stored as read, without trimming.
        if (!anyTag && std::find(entry.tags.begin(), entry.tags.end(), filter.tag) == entry.tags.end())
            continue;
        if (!anyFolder && (unfiled ? !entry.folder.empty() : entry.folder != filter.folder))
            continue;
        if (!search.empty() && entry.haystack.find(search) == std::string::npos)
            continue;
        out.push_back(entry.position);
    }
    return out;
}

// Steps through whole UTF-8 sequences, advancing at least one byte so a bad lead byte cannot stall
// the loop. Reaching the end returns the text whole, without an ellipsis: with max 3, "abc" stays
// "abc" and "abcd" becomes "abc…".
std::string shortDescription(std::string_view text, std::size_t max) {
    std::size_t at = 0;
    for (std::size_t count = 0; at < text.size() && count < max; ++count)
        at += std::max<std::size_t>(1, util::utf8SequenceLength(text, at));
    if (at >= text.size())
        return std::string(text);
    return std::string(text.substr(0, at)) + "\u2026";
}

std::string itemName(const Json& item) {
    if (const auto& title = textField(item, "title"); !title.empty())
        return title;
    const auto& kind = textField(item, "type");
    if (kind.empty())
        return "item";
    return std::string(model::labelOf(model::researchKinds(), kind));
}

// Splits on space, tab, newline and carriage return, and collapses runs of blanks. "Mary Ann
// Smith" gives {"Mary Ann", "Smith"}, "Cher" gives {"Cher", ""}, and blank text gives {"", ""}.
std::pair<std::string, std::string> splitPersonTitle(std::string_view title) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : title) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    if (words.empty())
        return {};
    if (words.size() == 1)
        return {words[0], ""};
    std::string first;
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        first += (i ? " " : "") + words[i];
    return {first, words.back()};
}

// Blank parts are skipped, so no double blanks appear: ("Ann", "  ", "Lee") gives "Ann Lee".
std::string personTitle(std::string_view first, std::string_view middle, std::string_view last) {
    std::string out;
    for (const std::string_view part : {first, middle, last}) {
        const std::string clean = trimmed(part);
        if (clean.empty())
            continue;
        if (!out.empty())
            out += ' ';
        out += clean;
    }
    return out;
}

// Only the first related id that resolves to a person is used. A person item with no resolvable
// link falls back to its own confidence.
std::string shownConfidence(const Json& item, const Json& people) {
    if (textField(item, "type") == "person")
        for (const auto& personId : listOf(item, "relatedPersonIds"))
            if (const Json* person = model::findById(people, textOf(personId)))
                return textField(*person, "status");
    return textField(item, "confidence");
}

// {"A","B","C","D","E"} gives "A, B, C +2"; three or fewer names get no suffix.
std::string namesLine(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < 3; ++i)
        out += (i ? ", " : "") + names[i];
    if (names.size() > 3)
        out += " +" + std::to_string(names.size() - 3);
    return out;
}

} // namespace kh::records
