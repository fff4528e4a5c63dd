/*
 * Maps each Collection to its document key and back, and folds one StoreChange into another so
 * several notifications can be sent as one. The key table follows the enum order, with Other last.
 */
#include "core/model/store_change.h"

#include <iterator>

namespace kh::model {

namespace {

constexpr std::array<std::string_view, kCollectionCount> kKeys = {
    "profile",     "self",     "settings",   "people",          "relationships", "timeline",  "information",
    "documents",   "albums",   "docFolders", "researchFolders", "dna",           "locations", "notes",
    "noteFolders", "activity", "",
};

} // namespace

std::string_view keyOf(Collection collection) {
    return kKeys[static_cast<std::size_t>(collection)];
}

Collection collectionOf(std::string_view key) {
    // The last slot belongs to Other and is skipped, so only the sixteen named keys can match.
    for (std::size_t i = 0; i + 1 < kCollectionCount; ++i)
        if (kKeys[i] == key)
            return static_cast<Collection>(i);
    return Collection::Other;
}

void StoreChange::merge(StoreChange&& other) {
    collections |= other.collections;
    state = state || other.state;
    for (std::size_t i = 0; i < kCollectionCount; ++i) {
        auto& mine = ids[i];
        auto& theirs = other.ids[i];
        // An empty list takes the other list whole instead of copying it element by element. Ids
        // are appended as they come, so the same id can appear twice.
        if (mine.empty())
            mine = std::move(theirs);
        else
            mine.insert(mine.end(), std::make_move_iterator(theirs.begin()),
                        std::make_move_iterator(theirs.end()));
    }
}

} // namespace kh::model
