// The store's document actions: what each changes, what it logs, what it leaves alone.
#include "core/model/scheduler.h"
#include "core/model/store.h"
#include "fake_library.h"

#include <gtest/gtest.h>

using namespace kh::model;
using kh::test::FakeLibrary;
using kh::test::FakeTime;
using kh::test::RecordingCaller;

namespace {

// Runs a Store over a FakeLibrary through a RecordingCaller, with a ManualScheduler and FakeTime
// stamps, and records every StoreChange the store reports.
class StoreActions : public ::testing::Test {
protected:
    // The fields are built in declaration order (lib, time, scheduler, caller, store), so caller
    // and store receive objects that already exist. Moving store above them would hand it
    // unconstructed members.
    StoreActions()
        : caller(lib.table())
        , store(caller, scheduler, time.stamps()) {
        store.start();
        // Set after start(), so changes collects what each test's own actions report.
        store.setListener([this](const StoreChange& change) { changes.push_back(change); });
    }
    // Lists the activity messages in stored order, which puts the newest first.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& entry : store.data()["activity"])
            out.push_back(textOf(entry["message"]));
        return out;
    }

    FakeLibrary lib;
    FakeTime time;
    ManualScheduler scheduler;
    RecordingCaller caller;
    Store store;
    std::vector<StoreChange> changes;
};

} // namespace

TEST_F(StoreActions, AddActionsMakeIdsStampsAndLogTheirMessages) {
    // The caller's "id" of "x" is not kept; the store makes its own id with the "per_" prefix.
    const Json person =
        store.addPerson(Json{{"givenName", "Ann"}, {"displayRelationship", "Birth Mother"}, {"id", "x"}});
    EXPECT_EQ(person["id"].get<std::string>().rfind("per_", 0), 0u);
    EXPECT_NE(person["id"], "x");
    // Every add in this test gets the same stamp, because the fake time moves only when a test
    // changes time.ms.
    EXPECT_EQ(person["createdAt"], "2023-11-14T22:13:20.000Z");
    EXPECT_EQ(store.data()["people"].back(), person);
    store.addPerson(Json{{"givenName", "Bo"}});
    store.addRelationship(
        Json{{"fromPersonId", "profile"}, {"toPersonId", person["id"]}, {"relationship", "parent"}});
    store.addEvent(Json{{"title", "Met Ann"}});
    const Json doc = store.addDocument(Json{{"title", "Birth certificate"}});
    // Unlike people and albums, an added document carries no createdAt.
    EXPECT_FALSE(doc.contains("createdAt"));
    store.addAlbum("  Summer ");
    // A blank album name falls back to "Untitled album" in the log, and an empty folder name to
    // "Untitled folder".
    store.addAlbum(" ");
    store.addDocFolder("");
    store.addDna(Json{{"matchName", "J. Smith"}, {"cM", 850}});
    store.addLocation(Json{{"name", "Omsk"}});
    // An empty title is logged as "untitled", and the type key is shown by its label, so
    // "timeline-event" reads as "timeline event".
    store.addInformation(Json{{"type", "timeline-event"}, {"title", ""}});
    store.addInformation(Json{{"type", "dna-match"}, {"title", "Kit"}});
    store.log("Exported a GEDCOM file");
    // The list runs newest first, so it is the calls in reverse. A person with displayRelationship
    // is logged by that name, and one without it gets the generic message.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Exported a GEDCOM file",
                              "Added dna match: Kit",
                              "Added timeline event: untitled",
                              "Added location: Omsk",
                              "Recorded DNA match: J. Smith",
                              "Created folder: Untitled folder",
                              "Created album: Untitled album",
                              "Created album: Summer",
                              "Added document: Birth certificate",
                              "Added timeline event: Met Ann",
                              "Added a family relationship",
                              "Added a person to the family tree",
                              "Added Birth Mother to the family tree",
                          }));
    // An album holds exactly these four keys, with the name trimmed from "  Summer ".
    EXPECT_EQ(store.data()["albums"][0],
              Json::parse(R"({"id":")" + textOf(store.data()["albums"][0]["id"]) +
                          R"(","name":"Summer","description":"","createdAt":"2023-11-14T22:13:20.000Z"})"));
    const Json& entry = store.data()["activity"][0];
    EXPECT_EQ(textOf(entry["id"]).rfind("act_", 0), 0u);
    EXPECT_EQ(entry["at"], "2023-11-14T22:13:20.000Z");
}

TEST_F(StoreActions, ActivityKeepsTheNewestFortyNewestFirst) {
    // 41 entries go in; the first one must fall off the 40-entry log.
    for (int i = 1; i <= 41; ++i)
        store.log("entry " + std::to_string(i));
    const Json& activity = store.data()["activity"];
    ASSERT_EQ(activity.size(), 40u);
    EXPECT_EQ(activity.front()["message"], "entry 41");
    EXPECT_EQ(activity.back()["message"], "entry 2");
}

TEST_F(StoreActions, UpdatesCopyKeysOverAndKeepTheRest) {
    // "future" is a key the schema does not list; the update below must keep it.
    const Json person = store.addPerson(Json{{"givenName", "Ann"}, {"customLabel", "Mum"}, {"future", 1}});
    const std::string id = person["id"];
    // Setting a key to undefinedValue() removes it, while keys that are not named are left as they
    // were.
    store.updatePerson(id, Json{{"familyName", "Lee"}, {"customLabel", undefinedValue()}});
    const Json& now = store.data()["people"][0];
    EXPECT_EQ(now["givenName"], "Ann");
    EXPECT_EQ(now["familyName"], "Lee");
    EXPECT_EQ(now["future"], 1);
    EXPECT_FALSE(now.contains("customLabel"));
    // An unknown id is a no-op and must not add a record.
    store.updatePerson("per_missing", Json{{"givenName", "X"}});
    EXPECT_EQ(store.data()["people"].size(), 1u);

    // Settings merge one level deep: "privacy" is replaced whole, so its other keys such as
    // lockOnStart are gone afterwards.
    store.updateSettings(Json{{"theme", "dark"}, {"privacy", Json{{"requireAuth", true}}}});
    EXPECT_EQ(store.data()["settings"]["theme"], "dark");
    EXPECT_EQ(store.data()["settings"]["privacy"], (Json{{"requireAuth", true}})); // replaced whole
    EXPECT_EQ(store.data()["settings"]["treeDesign"], "classic");

    store.updateSelf(Json{{"orphanage", "No. 3"}});
    EXPECT_EQ(store.data()["self"]["notes"], "");
    EXPECT_EQ(store.data()["self"]["orphanage"], "No. 3");
}

TEST_F(StoreActions, UpdateProfileKeepsTheSelfBirthEventOnlyWhenBirthKeysAreNamed) {
    // No birth key is named, so the timeline is left alone and the change does not mention
    // Timeline.
    store.updateProfile(Json{{"currentCountry", "UK"}});
    EXPECT_TRUE(store.data()["timeline"].empty());
    EXPECT_FALSE(changes.back().touches(Collection::Timeline));
    // The first birth key creates the self birth event, with its location taken from the city.
    store.updateProfile(Json{{"birthCity", "Omsk"}});
    ASSERT_EQ(store.data()["timeline"].size(), 1u);
    EXPECT_EQ(store.data()["timeline"][0]["location"], "Omsk");
    EXPECT_TRUE(changes.back().touches(Collection::Timeline));
    // City and country are joined with ", ", so "Omsk" and "Russia" give "Omsk, Russia". The one
    // event is updated, not duplicated.
    store.updateProfile(Json{{"birthDate", "1985"}, {"birthCountry", "Russia"}});
    ASSERT_EQ(store.data()["timeline"].size(), 1u);
    EXPECT_EQ(store.data()["timeline"][0]["date"], "1985");
    EXPECT_EQ(store.data()["timeline"][0]["location"], "Omsk, Russia");
    store.updateProfile(Json{{"birthCity", ""}, {"birthCountry", ""}, {"birthDate", ""}});
    EXPECT_EQ(store.data()["timeline"].size(), 1u); // the event stays, emptied
}

TEST_F(StoreActions, RemovePersonClearsLinksInDocumentsAndEventsButNotRelationships) {
    const std::string ann = store.addPerson(Json{{"givenName", "Ann"}})["id"];
    const std::string bo = store.addPerson(Json{{"givenName", "Bo"}})["id"];
    store.addRelationship(Json{{"fromPersonId", ann}, {"toPersonId", bo}, {"relationship", "sibling"}});
    // ann appears twice here; the removal must strip both copies and leave only bo.
    store.addDocument(Json{{"title", "d"}, {"linkedPersonIds", {ann, bo, ann}}});
    store.addDocument(Json{{"title", "no links"}});
    store.addEvent(Json{{"title", "e"}, {"linkedPersonIds", {bo, ann}}});
    const Json before = store.data();
    store.removePerson(ann);
    const Json& doc = store.data();
    ASSERT_EQ(doc["people"].size(), 1u);
    EXPECT_EQ(doc["documents"][0]["linkedPersonIds"], Json::array({bo}));
    // A document that never had linkedPersonIds does not gain the key.
    EXPECT_FALSE(doc["documents"][1].contains("linkedPersonIds"));
    EXPECT_EQ(doc["timeline"][0]["linkedPersonIds"], Json::array({bo}));
    // Relationships are kept, including the one that still names the removed person.
    EXPECT_EQ(doc["relationships"], before["relationships"]);
    EXPECT_EQ(doc["activity"][0]["message"], "Removed a person from the family tree");
    // The change names the records it touched: the person, and the document and event unlinked.
    EXPECT_EQ(changes.back().idsOf(Collection::People), std::vector<std::string>{ann});
    EXPECT_EQ(changes.back().idsOf(Collection::Documents),
              std::vector<std::string>{textOf(doc["documents"][0]["id"])});
    EXPECT_EQ(changes.back().idsOf(Collection::Timeline),
              std::vector<std::string>{textOf(doc["timeline"][0]["id"])});
}

TEST_F(StoreActions, ABatchIsOneChangeAndOneSave) {
    // Lets any save already scheduled run first, so savesBefore is a settled baseline.
    scheduler.advance(250);
    const int savesBefore = lib.saveCalls;
    changes.clear();
    std::string ann;
    {
        // Changes made while a Batch is alive are held back; they reach the listener as one change
        // when the outermost batch ends.
        Store::Batch batch(store);
        ann = textOf(store.addPerson(Json{{"givenName", "Ann"}})["id"]);
        {
            Store::Batch inner(store); // batches nest: still nothing heard
            store.updateSettings(Json{{"theme", "dark"}});
        }
        EXPECT_TRUE(changes.empty());
        store.log("Imported");
    }
    ASSERT_EQ(changes.size(), 1u);
    // The change lists the union of the collections touched: People from addPerson, Settings from
    // updateSettings, and Activity from the logged messages.
    EXPECT_EQ(changes[0].collections,
              (Collections{Collection::People, Collection::Activity, Collection::Settings}));
    EXPECT_EQ(changes[0].idsOf(Collection::People), std::vector<std::string>{ann});
    // The whole batch causes one save, once the 250 ms delay has passed.
    scheduler.advance(250);
    EXPECT_EQ(lib.saveCalls, savesBefore + 1);

    // A batch in which nothing changed says nothing and saves nothing.
    {
        Store::Batch empty(store);
        // Removing a missing person changes nothing, so the batch ends silently.
        store.removePerson("per_missing");
    }
    EXPECT_EQ(changes.size(), 1u);
    scheduler.advance(250);
    EXPECT_EQ(lib.saveCalls, savesBefore + 1);
}

TEST_F(StoreActions, SaveInformationKeepsRelatedItemsTwoWayWithoutTouchingTheirStamps) {
    Json a = store.saveInformation(Json{{"type", "person"}, {"title", "A"}});
    time.ms += 1000;
    // b names a, so saving b adds b's id to a's relatedInfoIds.
    Json b = store.saveInformation(Json{{"type", "website"}, {"title", "B"}, {"relatedInfoIds", {a["id"]}}});
    Json c = store.saveInformation(Json{{"type", "note"}, {"title", "C"}, {"relatedInfoIds", Json::array()}});
    auto item = [&](const Json& which) {
        return *findById(store.data()["information"], textOf(which["id"]));
    };
    EXPECT_EQ(item(a)["relatedInfoIds"], Json::array({b["id"]}));
    const Json aStamp = item(a)["updatedAt"];
    // a keeps its own creation time; gaining a back-reference does not restamp it.
    EXPECT_EQ(aStamp, "2023-11-14T22:13:20.000Z");

    // B now points at C instead of A: A loses its back-reference, C gains one.
    time.ms += 1000;
    b["relatedInfoIds"] = Json::array({c["id"]});
    const Json saved = store.saveInformation(b);
    // createdAt is kept from the first save at 22:13:21, while updatedAt moves to the new time,
    // 22:13:22.
    EXPECT_EQ(saved["createdAt"], "2023-11-14T22:13:21.000Z");
    EXPECT_EQ(saved["updatedAt"], "2023-11-14T22:13:22.000Z");
    EXPECT_EQ(item(a)["relatedInfoIds"], Json::array());
    EXPECT_EQ(item(c)["relatedInfoIds"], Json::array({b["id"]}));
    EXPECT_EQ(item(a)["updatedAt"], aStamp);
    EXPECT_EQ(store.data()["information"].size(), 3u);
    // An existing id is replaced at its index, not appended, and its log entry says "Updated"
    // rather than "Added".
    EXPECT_EQ(store.data()["information"][1]["id"], b["id"]); // replaced in place
    EXPECT_EQ(store.data()["activity"][0]["message"], "Updated website: B");

    // updateInformation leaves the others alone; removeInformation clears references.
    store.updateInformation(textOf(c["id"]), Json{{"relatedInfoIds", {a["id"]}}});
    // updateInformation copies keys only and does not keep the back-references in step, so a still
    // lists nothing.
    EXPECT_EQ(item(a)["relatedInfoIds"], Json::array());
    store.removeInformation(textOf(b["id"]));
    // Removing b strips its id from c's list and leaves a's id there.
    EXPECT_EQ(item(c)["relatedInfoIds"], Json::array({a["id"]}));
    EXPECT_EQ(store.data()["activity"][0]["message"], "Removed an information item");
}

TEST_F(StoreActions, ResearchFoldersAreUniqueIgnoringCaseAndRenameTheirItems) {
    // Names are trimmed and compared without case, Cyrillic included. The blank name is skipped,
    // so only two folders are made and only two messages are logged.
    store.addResearchFolder(" letters ");
    store.addResearchFolder("Letters");
    store.addResearchFolder("ПИСЬМА");
    store.addResearchFolder("письма");
    store.addResearchFolder("   ");
    EXPECT_EQ(store.data()["researchFolders"], Json::array({"letters", "ПИСЬМА"}));
    EXPECT_EQ(messages().size(), 2u);

    store.addInformation(Json{{"type", "note"}, {"folder", "letters"}});
    store.addInformation(Json{{"type", "note"}, {"folder", "other"}});
    // Items filed under the old name follow the rename, and the new name is trimmed; items in
    // other folders are untouched.
    store.renameResearchFolder("letters", "  Post ");
    EXPECT_EQ(store.data()["researchFolders"][0], "Post");
    EXPECT_EQ(store.data()["information"][0]["folder"], "Post");
    EXPECT_EQ(store.data()["information"][1]["folder"], "other");
    // A blank new name is ignored.
    store.renameResearchFolder("Post", " ");
    EXPECT_EQ(store.data()["researchFolders"][0], "Post");

    // Removing a folder leaves its items in place with an empty folder name.
    store.removeResearchFolder("Post");
    EXPECT_EQ(store.data()["researchFolders"], Json::array({"ПИСЬМА"}));
    EXPECT_EQ(store.data()["information"][0]["folder"], "");
    const auto logged = messages().size();
    // A folder that does not exist logs nothing.
    store.removeResearchFolder("no such folder");
    EXPECT_EQ(messages().size(), logged);
}

// A folder typed in the editor is not in the list, yet it is a folder: renaming and deleting it
// reach its items (whose names may carry blanks), and nothing else.
TEST_F(StoreActions, FoldersOnlyItemsUseAreRenamedAndRemovedToo) {
    store.addInformation(Json{{"type", "note"}, {"folder", " Typed "}});
    store.addInformation(Json{{"type", "note"}, {"folder", "Other"}});
    // The item's " Typed " matches "Typed" after trimming, and the list stays empty because the
    // rename only reached the item.
    store.renameResearchFolder("Typed", "Agency");
    EXPECT_EQ(store.data()["information"][0]["folder"], "Agency");
    EXPECT_TRUE(store.data()["researchFolders"].empty());
    store.removeResearchFolder("Agency");
    EXPECT_EQ(store.data()["information"][0]["folder"], "");
    EXPECT_EQ(store.data()["information"][1]["folder"], "Other");
    // The removal is logged even though the folder was never in the list.
    EXPECT_EQ(messages().front(), "Removed a research folder");
}

TEST_F(StoreActions, RemovingFoldersAndAlbumsUnfilesWithoutRemovingDocuments) {
    const std::string folder = store.addDocFolder("Court")["id"];
    const std::string keep = store.addAlbum("Keep")["id"];
    const std::string drop = store.addAlbum("Drop")["id"];
    store.addDocument(
        Json{{"title", "a"}, {"folderId", folder}, {"albumIds", {keep, drop}}, {"gallery", true}});
    store.addDocument(Json{{"title", "b"}, {"folderId", "fld_other"}});
    // The folderId key is erased rather than set to null, and a document in another folder keeps
    // its own.
    store.removeDocFolder(folder);
    // The dropped album is filtered out of albumIds; the documents themselves remain.
    store.removeAlbum(drop);
    const Json& docs = store.data()["documents"];
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_FALSE(docs[0].contains("folderId"));
    EXPECT_EQ(docs[1]["folderId"], "fld_other");
    EXPECT_EQ(docs[0]["albumIds"], Json::array({keep}));
    EXPECT_EQ(store.data()["albums"].size(), 1u);
    EXPECT_EQ(messages()[0], "Removed an album");
    EXPECT_EQ(messages()[1], "Removed a folder");
}

TEST_F(StoreActions, RemoveDocumentRecyclesCopiedFilesAndIgnoresTheFailure) {
    // Only the document stored as "copy" has its file sent to recycling; the "link" document's
    // path is not recycled.
    store.addDocument(Json{{"title", "copy"}, {"path", "/lib/Documents/a.pdf"}, {"storageMode", "copy"}});
    store.addDocument(Json{{"title", "link"}, {"path", "/home/a.pdf"}, {"storageMode", "link"}});
    store.removeDocument(textOf(store.data()["documents"][0]["id"]));
    // Index 0 again, because the first removal moved the second document to the front.
    store.removeDocument(textOf(store.data()["documents"][0]["id"]));
    EXPECT_EQ(lib.recycled, std::vector<std::string>{"/lib/Documents/a.pdf"});
    EXPECT_TRUE(store.data()["documents"].empty());
    EXPECT_EQ(messages()[0], "Removed a document record");
}

TEST_F(StoreActions, NotesGoFirstAndFoldersFallBackToNull) {
    // A blank name becomes "New folder"; a blank rename is ignored, and other names are trimmed.
    const std::string folder = store.addNoteFolder("  ")["id"];
    EXPECT_EQ(store.data()["noteFolders"][0]["name"], "New folder");
    store.renameNoteFolder(folder, " ");
    EXPECT_EQ(store.data()["noteFolders"][0]["name"], "New folder");
    store.renameNoteFolder(folder, " Drafts ");
    EXPECT_EQ(store.data()["noteFolders"][0]["name"], "Drafts");

    const Json first = store.addNote(folder);
    // std::nullopt stores a null folderId, and each new note goes to the front of the list.
    const Json second = store.addNote(std::nullopt);
    EXPECT_EQ(store.data()["notes"][0]["id"], second["id"]);
    EXPECT_TRUE(second["folderId"].is_null());
    EXPECT_EQ(first["createdAt"], first["updatedAt"]);
    time.ms += 5;
    store.updateNote(first["id"], Json{{"title", "Hello"}});
    // Five milliseconds after the fixed clock, so only the fraction moves, to .005.
    EXPECT_EQ(store.data()["notes"][1]["updatedAt"], "2023-11-14T22:13:20.005Z");
    store.removeNoteFolder(folder);
    // Removing a note folder keeps its notes and sets their folderId to null.
    EXPECT_TRUE(store.data()["notes"][1]["folderId"].is_null());
    EXPECT_TRUE(store.data()["noteFolders"].empty());
    EXPECT_TRUE(store.data()["activity"].empty()); // notes log nothing
}
