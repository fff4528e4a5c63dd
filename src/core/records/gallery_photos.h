// The gallery's photos: which document records are photos, their order, the automatic groups
// (profile photos, photos of tree people, photos used in notes), which photos a filter shows,
// and the new order numbers a drag-to-reorder gives.
#pragma once

#include "core/util/json.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kh::records {

using Json = kh::Json;

// Filter values besides album ids.
inline constexpr const char* kGalleryAll = "all";
inline constexpr const char* kGalleryProfile = "__profile__";
inline constexpr const char* kGalleryPeople = "__people__";
inline constexpr const char* kGalleryNotes = "__notes__";

// What the groups are made of, read once per document change.
struct GalleryIndex {
    std::unordered_set<std::string> profilePaths;             // the user's and every person's photo
    std::unordered_map<std::string, std::string> personNames; // existing people: id → shown name
    std::unordered_set<std::string> noteImageIds;             // ids held by notes
    std::size_t noteImageCount = 0;                           // every id notes hold, repeats included
    static GalleryIndex of(const Json& document);
};

// Positions in `documents` of every jpg, jpeg or png record (whatever its gallery flag): first
// those with a gallery order, by that number; then the others, most recently added first.
std::vector<std::size_t> galleryOrder(const Json& documents);

bool isProfilePhoto(const Json& photo, const GalleryIndex& index);
// Tagged people who still exist.
int taggedPeople(const Json& photo, const GalleryIndex& index);
bool isNotePhoto(const Json& photo, const GalleryIndex& index);
// Profile photos and photos of tree people are "grouped": kept out of "All" while hidden.
bool isGroupedPhoto(const Json& photo, const GalleryIndex& index);

struct GalleryQuery {
    std::string filter = kGalleryAll; // "all", a group value or an album id
    std::string personId;             // empty: no person filter
    bool hideGrouped = true;
    std::string search;
};

// The photos a query shows, as positions in `documents`, in gallery order.
std::vector<std::size_t> shownPhotos(const Json& documents, const std::vector<std::size_t>& order,
                                     const GalleryIndex& index, const GalleryQuery& query);

// Photos in an album (by position), and the count "all" shows without a person filter.
std::size_t albumCount(const Json& documents, const std::vector<std::size_t>& order,
                       const std::string& albumId);

// Moving photo `draggedId` to the place of `targetId` in the full order: the new gallery order of
// every photo whose position differs from its stored order (empty when nothing moves).
std::vector<std::pair<std::string, int>> reorderedPhotos(const Json& documents,
                                                         const std::vector<std::size_t>& order,
                                                         const std::string& draggedId,
                                                         const std::string& targetId);

} // namespace kh::records
