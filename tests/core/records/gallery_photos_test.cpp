// The gallery's photos: which records count, their order, the groups that "Hide grouped" keeps
// out of All, the person, album and search filters, and the order numbers a reorder writes.
#include "core/records/gallery_photos.h"

#include <gtest/gtest.h>

using namespace kh::records;

namespace {

Json photo(const char* id, const char* ext, const char* added, Json extra = Json::object()) {
    Json p{{"id", id},
           {"ext", ext},
           {"path", std::string("/lib/Photos/") + id + "." + ext},
           {"dateAdded", added}};
    for (auto& [key, value] : extra.items())
        p[key] = value;
    return p;
}

std::vector<std::string> ids(const Json& documents, const std::vector<std::size_t>& positions) {
    std::vector<std::string> out;
    for (std::size_t at : positions)
        out.push_back(documents[at]["id"]);
    return out;
}

// A library with a profile photo, a photo of a tree person, one tagged only with a removed person,
// a note photo, an album photo and a PDF.
Json library() {
    return {
        {"profile", {{"photo", {{"path", "/lib/Photos/me.jpg"}}}}},
        {"people", {{{"id", "per_ann"}, {"givenName", "Ann"}, {"familyName", "Berg"}}}},
        {"notes", {{{"id", "note_1"}, {"imageDocIds", {"doc_note"}}}}},
        {"documents",
         {photo("me", "jpg", "2024-01-05T00:00:00.000Z"),
          photo("doc_ann", "png", "2024-01-04T00:00:00.000Z", {{"linkedPersonIds", {"per_ann"}}}),
          photo("doc_gone", "jpeg", "2024-01-03T00:00:00.000Z", {{"linkedPersonIds", {"per_removed"}}}),
          photo("doc_note", "JPG", "2024-01-02T00:00:00.000Z", {{"caption", "Harbour at dusk"}}),
          photo("doc_album", "jpg", "2024-01-01T00:00:00.000Z",
                {{"albumIds", {"alb_1"}}, {"gallery", false}}),
          {{"id", "doc_pdf"},
           {"ext", "pdf"},
           {"path", "/lib/Documents/a.pdf"},
           {"dateAdded", "2024-02-01T00:00:00.000Z"}}}},
    };
}

} // namespace

TEST(GalleryPhotos, ImagesOnlyOrderedByGalleryOrderThenNewestFirst) {
    const Json docs{
        photo("a", "jpg", "2024-01-01T00:00:00.000Z"), photo("b", "png", "2024-03-01T00:00:00.000Z"),
        photo("c", "jpg", "2024-02-01T00:00:00.000Z", {{"galleryOrder", 1}}),
        photo("d", "pdf", "2024-05-01T00:00:00.000Z"),
        photo("e", "jpeg", "2024-01-01T00:00:00.000Z", {{"galleryOrder", 0}, {"gallery", false}})};
    EXPECT_EQ(ids(docs, galleryOrder(docs)), (std::vector<std::string>{"e", "c", "b", "a"}));
}

TEST(GalleryPhotos, GroupsAndTheHideGroupedChoice) {
    const Json doc = library();
    const Json& docs = doc["documents"];
    const GalleryIndex index = GalleryIndex::of(doc);
    const auto order = galleryOrder(docs);
    struct Case {
        const char* filter;
        bool hideGrouped;
        std::vector<std::string> shown;
    } cases[] = {
        // The profile photo and the photo of Ann stay out of All; the photo of a removed person does not.
        {kGalleryAll, true, {"doc_gone", "doc_note", "doc_album"}},
        {kGalleryAll, false, {"me", "doc_ann", "doc_gone", "doc_note", "doc_album"}},
        {kGalleryProfile, true, {"me"}},
        {kGalleryPeople, true, {"doc_ann"}},
        {kGalleryNotes, true, {"doc_note"}},
        {"alb_1", true, {"doc_album"}},
    };
    for (const Case& c : cases) {
        GalleryQuery query;
        query.filter = c.filter;
        query.hideGrouped = c.hideGrouped;
        EXPECT_EQ(ids(docs, shownPhotos(docs, order, index, query)), c.shown)
            << c.filter << " " << c.hideGrouped;
    }
    EXPECT_EQ(taggedPeople(docs[2], index), 0); // tagged only with someone removed
    EXPECT_FALSE(isGroupedPhoto(docs[2], index));
    EXPECT_EQ(albumCount(docs, order, "alb_1"), 1u);
}

TEST(GalleryPhotos, PersonFilterShowsGroupedPhotosAndSearchReadsTaggedNames) {
    const Json doc = library();
    const Json& docs = doc["documents"];
    const GalleryIndex index = GalleryIndex::of(doc);
    const auto order = galleryOrder(docs);
    GalleryQuery query;
    query.personId = "per_ann"; // hidden from All, yet shown for the person
    EXPECT_EQ(ids(docs, shownPhotos(docs, order, index, query)), std::vector<std::string>{"doc_ann"});
    query = {};
    query.hideGrouped = false;
    query.search = "  BERG ";
    EXPECT_EQ(ids(docs, shownPhotos(docs, order, index, query)), std::vector<std::string>{"doc_ann"});
    query.search = "harbour";
    EXPECT_EQ(ids(docs, shownPhotos(docs, order, index, query)), std::vector<std::string>{"doc_note"});
}

TEST(GalleryPhotos, ReorderMovesWithinTheFullOrderAndNumbersEveryPhotoTheFirstTime) {
    Json docs{photo("a", "jpg", "2024-04-01T00:00:00.000Z"), photo("b", "jpg", "2024-03-01T00:00:00.000Z"),
              photo("c", "jpg", "2024-02-01T00:00:00.000Z"), photo("d", "jpg", "2024-01-01T00:00:00.000Z")};
    // Full order a b c d; drop d on b (as if only b and d were shown under a filter).
    auto changes = reorderedPhotos(docs, galleryOrder(docs), "d", "b");
    std::vector<std::pair<std::string, int>> expected{{"a", 0}, {"d", 1}, {"b", 2}, {"c", 3}};
    EXPECT_EQ(changes, expected);
    for (auto& [id, position] : changes)
        for (Json& d : docs)
            if (d["id"] == id)
                d["galleryOrder"] = position;
    EXPECT_EQ(ids(docs, galleryOrder(docs)), (std::vector<std::string>{"a", "d", "b", "c"}));
    // Later moves renumber only the photos whose place changed; a drop on itself changes nothing.
    expected = {{"d", 0}, {"a", 1}};
    EXPECT_EQ(reorderedPhotos(docs, galleryOrder(docs), "a", "d"), expected);
    EXPECT_TRUE(reorderedPhotos(docs, galleryOrder(docs), "b", "b").empty());
    EXPECT_TRUE(reorderedPhotos(docs, galleryOrder(docs), "b", "missing").empty());
}
