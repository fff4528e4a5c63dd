/*
 * Builds the gallery view of a document's records. GalleryIndex::of reads the profile, people and
 * notes once into lookup sets, and galleryOrder picks the photo records out of the documents array
 * and sorts them into a list of positions. shownPhotos, albumCount and reorderedPhotos then work
 * only on those positions, so the order and the index must come from the same document whose array
 * is passed in. Nothing here changes the JSON: reorderedPhotos returns the new order numbers for
 * the caller to store.
 */
#include "core/records/gallery_photos.h"

#include "core/family/relation_labels.h"
#include "core/model/json_access.h"
#include "core/model/schema.h"
#include "core/util/file_names.h"
#include "core/util/json.h"
#include "core/util/text_unicode.h"

#include <algorithm>

namespace kh::records {

using model::textField;

namespace {

// A record counts as a photo by its "ext" field alone, compared lower-cased, so "JPG" and "jpg"
// are treated alike.
bool isPhoto(const Json& record) {
    return record.is_object() && util::isImageExt(util::lowerCase(textField(record, "ext")));
}

// Returns a reference, so the function-local static empty string gives one that outlives the call
// when the holder has no photo object; callers test for an empty path rather than for null.
const Json::string_t& pathOfPhoto(const Json& holder) {
    static const Json::string_t none;
    const Json* photo = model::fieldOf(holder, "photo");
    return photo && photo->is_object() ? textField(*photo, "path") : none;
}

// A missing or non-array field and any non-string entries are skipped, so a malformed list acts
// like an empty one.
template <class Fn> void forEachText(const Json& record, std::string_view key, Fn fn) {
    const Json* list = model::fieldOf(record, key);
    if (!list || !list->is_array())
        return;
    for (const Json& value : *list)
        if (value.is_string())
            fn(value.get_ref<const kh::Json::string_t&>());
}

// Keeps scanning after a match; a repeated id makes no difference to the result.
bool inList(const Json& record, std::string_view key, const std::string& id) {
    bool found = false;
    forEachText(record, key, [&](const std::string& value) { found = found || value == id; });
    return found;
}

// The whole gallery order number, or nothing when the record has none.
std::optional<double> storedOrder(const Json& record) {
    // Any JSON number counts, fractions and negatives included; a numeric string such as "3" does
    // not.
    const Json* order = model::fieldOf(record, "galleryOrder");
    if (!order || !order->is_number())
        return std::nullopt;
    return order->get<double>();
}

// The names are tried in turn: a displayName of only spaces trims to empty, so the full name is
// tried next, then the relation label for the person's group, and only then "Unknown person".
std::string shownName(const Json& person, const family::LabelSettings& settings) {
    if (std::string name = model::trimmed(textField(person, "displayName")); !name.empty())
        return name;
    if (std::string name = model::fullName(person); !name.empty())
        return name;
    if (std::string label = family::displayRelationLabel(textField(person, "relationLabel"),
                                                         textField(person, "group"), settings);
        !label.empty())
        return label;
    return "Unknown person";
}

// The lower-cased text a search looks in.
std::string searchText(const Json& photo, const GalleryIndex& index) {
    // Each field is followed by a space so text from neighbouring fields cannot join into a false
    // match: title "Ann" then fileName "a.jpg" gives "ann a.jpg ", which a search for "anna" does
    // not find.
    std::string text;
    for (const char* key : {"description", "caption", "photoDate", "title", "fileName"})
        text += textField(photo, key) + ' ';
    forEachText(photo, "tags", [&](const std::string& tag) { text += tag + ' '; });
    // Linked people are searched by their shown name, and only people still in the index add
    // anything.
    forEachText(photo, "linkedPersonIds", [&](const std::string& id) {
        if (auto it = index.personNames.find(id); it != index.personNames.end())
            text += it->second + ' ';
    });
    return util::lowerCase(text);
}

} // namespace

GalleryIndex GalleryIndex::of(const Json& document) {
    GalleryIndex index;
    // Label settings come from the document's "settings" when present, else from an empty object.
    const family::LabelSettings settings = family::LabelSettings::fromJson(
        document.is_object() && document.contains("settings") ? document["settings"] : Json::object());
    if (document.is_object() && document.contains("profile"))
        if (const auto& path = pathOfPhoto(document["profile"]); !path.empty())
            index.profilePaths.insert(path);
    if (const Json* people = model::fieldOf(document, "people"); people && people->is_array())
        for (const Json& person : *people) {
            if (!person.is_object())
                continue;
            if (const auto& path = pathOfPhoto(person); !path.empty())
                index.profilePaths.insert(path);
            // emplace keeps the first name when two people share an id.
            index.personNames.emplace(textField(person, "id"), shownName(person, settings));
        }
    if (const Json* notes = model::fieldOf(document, "notes"); notes && notes->is_array())
        for (const Json& note : *notes)
            forEachText(note, "imageDocIds", [&](const std::string& id) {
                index.noteImageIds.insert(id);
                // The count includes every occurrence: two notes holding the same id add 2 here
                // while the set grows by 1.
                ++index.noteImageCount;
            });
    return index;
}

std::vector<std::size_t> galleryOrder(const Json& documents) {
    std::vector<std::size_t> ordered;
    std::vector<std::size_t> rest;
    if (!documents.is_array())
        return ordered;
    // Non-photos are dropped here, so every later function only sees positions of photo records.
    for (std::size_t i = 0; i < documents.size(); ++i) {
        if (!isPhoto(documents[i]))
            continue;
        (storedOrder(documents[i]) ? ordered : rest).push_back(i);
    }
    // The dereferences rely on every entry in ordered having a numeric order; stable_sort keeps
    // document order between equal numbers.
    std::stable_sort(ordered.begin(), ordered.end(), [&](std::size_t a, std::size_t b) {
        return *storedOrder(documents[a]) < *storedOrder(documents[b]);
    });
    // Newest first; timestamps compare as text.
    std::stable_sort(rest.begin(), rest.end(), [&](std::size_t a, std::size_t b) {
        // Compared as text in descending order, so records with no dateAdded compare as empty and
        // end up last.
        return textField(documents[a], "dateAdded") > textField(documents[b], "dateAdded");
    });
    // Numbered photos always come before unnumbered ones.
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    return ordered;
}

bool isProfilePhoto(const Json& photo, const GalleryIndex& index) {
    // An empty path never matches, even though the index would never hold one anyway.
    const auto& path = textField(photo, "path");
    return !path.empty() && index.profilePaths.count(path) > 0;
}

int taggedPeople(const Json& photo, const GalleryIndex& index) {
    int count = 0;
    forEachText(photo, "linkedPersonIds",
                [&](const std::string& id) { count += index.personNames.count(id) > 0 ? 1 : 0; });
    return count;
}

bool isNotePhoto(const Json& photo, const GalleryIndex& index) {
    return index.noteImageIds.count(textField(photo, "id")) > 0;
}

bool isGroupedPhoto(const Json& photo, const GalleryIndex& index) {
    return isProfilePhoto(photo, index) || taggedPeople(photo, index) > 0;
}

std::vector<std::size_t> shownPhotos(const Json& documents, const std::vector<std::size_t>& order,
                                     const GalleryIndex& index, const GalleryQuery& query) {
    // Trimmed and lower-cased once for the whole loop; a blank search leaves every photo in.
    const std::string needle = util::lowerCase(model::trimmed(query.search));
    std::vector<std::size_t> shown;
    for (std::size_t at : order) {
        const Json& photo = documents[at];
        bool pass = true;
        // The filters are exclusive: a group, an album id, or "all". hideGrouped acts only under
        // "all" with no person chosen, so picking a person still shows their profile photos and
        // tagged photos.
        if (query.filter == kGalleryProfile)
            pass = isProfilePhoto(photo, index);
        else if (query.filter == kGalleryPeople)
            pass = taggedPeople(photo, index) > 0;
        else if (query.filter == kGalleryNotes)
            pass = isNotePhoto(photo, index);
        else if (query.filter != kGalleryAll)
            pass = inList(photo, "albumIds", query.filter);
        else if (query.personId.empty() && query.hideGrouped)
            pass = !isGroupedPhoto(photo, index);
        // The person and search tests apply on top of whichever filter passed.
        if (pass && !query.personId.empty())
            pass = inList(photo, "linkedPersonIds", query.personId);
        if (pass && !needle.empty())
            pass = searchText(photo, index).find(needle) != std::string::npos;
        if (pass)
            shown.push_back(at);
    }
    return shown;
}

std::size_t albumCount(const Json& documents, const std::vector<std::size_t>& order,
                       const std::string& albumId) {
    // Counts over the order list, so only photo records are counted.
    return static_cast<std::size_t>(std::count_if(order.begin(), order.end(), [&](std::size_t at) {
        return inList(documents[at], "albumIds", albumId);
    }));
}

std::vector<std::pair<std::string, int>> reorderedPhotos(const Json& documents,
                                                         const std::vector<std::size_t>& order,
                                                         const std::string& draggedId,
                                                         const std::string& targetId) {
    std::vector<std::size_t> next = order;
    auto idAt = [&](std::size_t at) -> const Json::string_t& {
        return textField(documents[at], "id");
    };
    // Both photos are found by id in the current order; with duplicate ids the first wins.
    auto from = std::find_if(next.begin(), next.end(), [&](std::size_t at) { return idAt(at) == draggedId; });
    auto to = std::find_if(next.begin(), next.end(), [&](std::size_t at) { return idAt(at) == targetId; });
    // An unknown id, or dropping a photo on itself, gives no changes.
    if (from == next.end() || to == next.end() || from == to)
        return {};
    const auto fromIndex = static_cast<std::size_t>(from - next.begin());
    const auto toIndex = static_cast<std::size_t>(to - next.begin());
    const std::size_t moved = *from;
    // Erase then insert at the target's old index: moving b onto d in [a,b,c,d,e] gives [a,c,d,e]
    // then [a,c,d,b,e], so a forward drag lands after the target and a backward drag lands before
    // it.
    next.erase(next.begin() + static_cast<std::ptrdiff_t>(fromIndex));
    next.insert(next.begin() + static_cast<std::ptrdiff_t>(toIndex), moved);
    std::vector<std::pair<std::string, int>> changes;
    // Every photo is renumbered 0 to n-1 by its new position, and only those whose stored number
    // differs are reported, so photos without a stored order always appear in the changes.
    for (std::size_t position = 0; position < next.size(); ++position) {
        const std::optional<double> stored = storedOrder(documents[next[position]]);
        if (!stored || *stored != static_cast<double>(position))
            changes.emplace_back(idAt(next[position]), static_cast<int>(position));
    }
    return changes;
}

} // namespace kh::records
