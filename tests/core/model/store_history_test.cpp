// Undo and redo on a real store over a real temporary library: every kind of action comes back
// exactly, files return from the Recycle Bin, the history stays bounded and typing is one step
// per pause.
#include "../library/library_fixture.h"
#include "core/gedcom/import_apply.h"
#include "core/gedcom/import_plan.h"
#include "core/gedcom/parser.h"
#include "core/model/scheduler.h"
#include "core/model/serializer.h"
#include "core/model/store.h"
#include "core/util/file_io.h"
#include "support/temp_dir.h"

#include <functional>

namespace fs = std::filesystem;
using namespace kh::model;
using kh::test::readFile;
using kh::test::writeFile;

namespace {

// Runs a real Store over a temporary library folder that the fixture makes. Its members are public
// because the Case lambdas below reach them through the fixture.
class Undo : public kh::test::LibraryTest {
public: // the case table below reaches the records by name
    // Declared first, so the library exists before the caller and the store are built from it.
    fs::path folder = makeLibrary();
    TableCaller caller{table};
    ManualScheduler scheduler;
    Store store{caller, scheduler};
    std::vector<StoreChange> changes;
    std::vector<std::string> told;

    Undo() {
        store.start();
        store.setListener([this](const StoreChange& change) { changes.push_back(change); });
        // Receives notices meant for the user, such as a file that could not be brought back from
        // the Recycle Bin.
        store.setMessageListener([this](const std::string& message) { told.push_back(message); });
    }

    // The document as saved, without the activity log (which undo adds to, not rewinds).
    std::string body() const {
        // Undo and redo append "Undid:" and "Redid:" entries, so a comparison that kept the
        // activity log could never match the state before.
        Json copy = store.data();
        copy.erase("activity");
        return serialize(copy);
    }
    std::string lastMessage() const { return textOf(store.data()["activity"][0]["message"]); }
    std::string idOf(const Json& record) const { return textOf(record["id"]); }
    // The saved document is read straight from library.db in the library folder.
    std::string savedText() const { return readFile(folder / "library.db"); }

    // A library with something in every collection, linked the way the views link them.
    void seed() {
        // Builds the whole seed inside one batch, so listeners hear it as a single change.
        Store::Batch batch(store);
        store.updateProfile({{"givenName", "Ida"}, {"birthCity", "Bergen"}});
        store.updateSelf({{"story", "Found in 1990"}});
        store.updateSettings({{"treeOnboarded", true}});
        ann = idOf(store.addPerson({{"givenName", "Ann"}, {"displayRelationship", "Birth Mother"}}));
        bo = idOf(store.addPerson({{"givenName", "Bo"}}));
        link = idOf(store.addRelationship({{"fromPersonId", ann}, {"toPersonId", "profile"}}));
        store.addRelationship({{"fromPersonId", bo}, {"toPersonId", ann}});
        event = idOf(store.addEvent({{"title", "Met Ann"}, {"linkedPersonIds", {ann, bo}}}));
        album = idOf(store.addAlbum("Summer"));
        docFolder = idOf(store.addDocFolder("Letters"));
        doc = idOf(store.addDocument({{"title", "Letter"},
                                      {"linkedPersonIds", {"profile", ann}},
                                      {"albumIds", {album}},
                                      {"folderId", docFolder}}));
        store.addDocument({{"title", "Photo"}, {"linkedPersonIds", {bo}}});
        store.addResearchFolder("Birth family");
        info = idOf(store.addInformation(
            {{"type", "timeline-event"}, {"title", "Court"}, {"folder", "Birth family"}}));
        info2 = idOf(store.addInformation({{"type", "note"}, {"title", "Call"}, {"relatedInfoIds", {info}}}));
        // The back-link is added by hand, because updateInformation does not keep related items
        // two-way.
        store.updateInformation(info, {{"relatedInfoIds", {info2}}});
        dna = idOf(store.addDna({{"matchName", "J. Smith"}}));
        place = idOf(store.addLocation({{"name", "Bergen"}}));
        noteFolder = idOf(store.addNoteFolder("Drafts"));
        note = idOf(store.addNote(noteFolder));
        // The note edit is typing; callers run endTyping() next so the first test step is not
        // merged into it.
        store.updateNote(note, {{"body", "first"}});
    }

    std::string ann, bo, link, event, album, docFolder, doc, info, info2, dna, place, noteFolder, note;
};

struct Case {
    const char* name;
    std::function<void(Undo&)> act;
    std::string label; // "" for one that names a count the case cannot know
};

} // namespace

TEST_F(Undo, EveryActionUndoesAndRedoesExactly) {
    seed();
    // Closes the typing step left open by seed(), so the first case's undo takes back only that
    // case's action.
    store.endTyping();
    const std::vector<Case> cases = {
        {"add person",
         [](Undo& t) {
             // The undo label uses displayRelationship, giving "Add Aunt to the family tree".
             t.store.addPerson({{"displayRelationship", "Aunt"}});
         },
         "Add Aunt to the family tree"},
        {"update person",
         [](Undo& t) {
             t.store.updatePerson(t.ann, {{"givenName", "Anne"}, {"nick", "A"}});
         },
         "Edit a person"},
        {"remove person with links", [](Undo& t) { t.store.removePerson(t.ann); },
         "Remove a person from the family tree"},
        {"add link",
         [](Undo& t) {
             t.store.addRelationship({{"fromPersonId", t.bo}, {"toPersonId", "profile"}});
         },
         "Add a family relationship"},
        {"update link",
         [](Undo& t) {
             t.store.updateRelationship(t.link, {{"status", "possible"}});
         },
         "Edit a family relationship"},
        {"remove link", [](Undo& t) { t.store.removeRelationship(t.link); }, "Remove a family relationship"},
        {"add event",
         [](Undo& t) {
             t.store.addEvent({{"title", "Reunion"}});
         },
         "Add timeline event: Reunion"},
        {"update event",
         [](Undo& t) {
             t.store.updateEvent(t.event, {{"title", "Met"}});
         },
         "Edit a timeline event"},
        {"remove event", [](Undo& t) { t.store.removeEvent(t.event); }, "Remove a timeline event"},
        {"save item with new links",
         [](Undo& t) {
             t.store.saveInformation({{"id", t.info},
                                      {"type", "timeline-event"},
                                      {"title", "Court"},
                                      {"relatedInfoIds", Json::array()}});
         },
         "Update timeline event: Court"},
        {"remove item", [](Undo& t) { t.store.removeInformation(t.info); }, "Remove an information item"},
        {"update document",
         [](Undo& t) {
             t.store.updateDocument(t.doc, {{"title", "Old letter"}});
         },
         "Edit a document"},
        {"remove document", [](Undo& t) { t.store.removeDocument(t.doc); }, "Remove a document record"},
        {"remove album", [](Undo& t) { t.store.removeAlbum(t.album); }, "Remove an album"},
        {"remove document folder", [](Undo& t) { t.store.removeDocFolder(t.docFolder); }, "Remove a folder"},
        {"rename research folder", [](Undo& t) { t.store.renameResearchFolder("Birth family", "Mother"); },
         "Rename a research folder"},
        {"remove research folder", [](Undo& t) { t.store.removeResearchFolder("Birth family"); },
         "Remove a research folder"},
        {"update DNA match",
         [](Undo& t) {
             t.store.updateDna(t.dna, {{"cM", 850}});
         },
         "Edit a DNA match"},
        {"remove DNA match", [](Undo& t) { t.store.removeDna(t.dna); }, "Remove a DNA match"},
        {"add place",
         [](Undo& t) {
             t.store.addLocation({{"name", "Oslo"}});
         },
         "Add location: Oslo"},
        {"remove place", [](Undo& t) { t.store.removeLocation(t.place); }, "Remove a location"},
        {"add note", [](Undo& t) { t.store.addNote(std::nullopt); }, "Add a note"},
        {"remove note", [](Undo& t) { t.store.removeNote(t.note); }, "Remove a note"},
        {"rename note folder", [](Undo& t) { t.store.renameNoteFolder(t.noteFolder, "Book"); },
         "Rename a note folder"},
        {"remove note folder", [](Undo& t) { t.store.removeNoteFolder(t.noteFolder); },
         "Remove a note folder"},
        {"profile birth place",
         [](Undo& t) {
             t.store.updateProfile({{"birthCity", "Oslo"}, {"birthDate", "1990-05-03"}});
         },
         "Edit your profile"},
        {"profile key removed and put back",
         [](Undo& t) {
             // undefinedValue() removes the key; undo must put back both the key and its value.
             t.store.updateProfile({{"givenName", undefinedValue()}});
         },
         "Edit your profile"},
        {"settings",
         [](Undo& t) {
             t.store.updateSettings({{"theme", "dark"}, {"treeOnboarded", false}});
         },
         "Change settings"},
        {"delete family tree",
         [](Undo& t) {
             // Three calls inside one batch make a single step, labelled "Delete the family tree".
             Store::Batch batch(t.store);
             std::vector<std::string> links, people;
             for (const auto& r : t.store.data()["relationships"])
                 links.push_back(textOf(r["id"]));
             for (const auto& p : t.store.data()["people"])
                 people.push_back(textOf(p["id"]));
             t.store.removeRelationships(links);
             t.store.removePeople(people);
             t.store.log("Family tree deleted from Settings");
         },
         "Delete the family tree"},
    };
    // Each case ends with an undo back to `before`, so every case starts from the seeded state,
    // not from the previous case's result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = body();
        c.act(*this);
        const std::string after = body();
        // An action that changes nothing would leave no step to undo, so the later checks would
        // test the wrong step.
        ASSERT_NE(before, after);
        EXPECT_EQ(store.undoLabel(), c.label);
        EXPECT_EQ(store.undo(), c.label);
        EXPECT_EQ(body(), before);
        EXPECT_EQ(lastMessage(), "Undid: " + c.label);
        EXPECT_EQ(store.redoLabel(), c.label);
        EXPECT_EQ(store.redo(), c.label);
        EXPECT_EQ(body(), after);
        EXPECT_EQ(lastMessage(), "Redid: " + c.label);
        store.undo();
        ASSERT_EQ(body(), before);
    }
    // Autosave wrote what undo left.
    scheduler.advance(300);
    Json saved = Json::parse(savedText());
    saved.erase("activity");
    EXPECT_EQ(serialize(saved), body());
}

TEST_F(Undo, ARealImportIsOneStepAndComesBackExactly) {
    const fs::path file = fs::path(KH_FIXTURES_DIR) / "gedcom" / "gramps512-export-adoptions-utf8.ged";
    // The fixture file may be missing, in which case the test skips instead of failing.
    if (!fs::exists(file))
        GTEST_SKIP() << "No GEDCOM fixture at " << file;
    seed();
    store.endTyping();
    const auto bytes = kh::util::readFileBytes(file.string());
    ASSERT_TRUE(bytes.ok());
    const auto plan = kh::gedcom::planImport(kh::gedcom::parseGedcomBytes(*bytes), "@I0019@");
    const std::string before = body();
    changes.clear();
    // However many people it creates, the import must come back as one history step labelled with
    // its count.
    const auto outcome = kh::gedcom::applyImport(store, plan, true);
    ASSERT_GT(outcome.created, 10u);
    const std::string after = body();
    EXPECT_EQ(store.undoLabel(), "Import " + std::to_string(outcome.created) + " people from GEDCOM");

    // "Undo import" is the same step: people, links, profile and settings all go back.
    EXPECT_EQ(kh::gedcom::undoImport(store, *outcome.undo),
              "Import undone \xE2\x80\x94 those people were removed.");
    EXPECT_EQ(body(), before);
    ASSERT_EQ(changes.size(), 2u); // one change for the import, one for its undo
    EXPECT_EQ(changes[1].idsOf(Collection::People).size(), outcome.created);
    EXPECT_TRUE(changes[1].touches(Collection::Profile));
    store.redo();
    EXPECT_EQ(body(), after);
}

// Once something else has been done, "Undo import" removes only what the import made, as a
// step of its own, and the later change stays.
TEST_F(Undo, UndoImportAfterLaterChangesRemovesOnlyTheImport) {
    // A small inline GEDCOM text: @ME@ (Ida) is the child of family @F1@, whose wife is @M@
    // (Kari); @ME@ is passed as the root.
    const auto plan = kh::gedcom::planImport(
        kh::gedcom::parseGedcom(
            "0 @ME@ INDI\n1 NAME Ida /Moss/\n1 FAMC @F1@\n0 @M@ INDI\n1 NAME Kari /Moss/\n"
            "0 @F1@ FAM\n1 WIFE @M@\n1 CHIL @ME@\n"),
        "@ME@");
    const auto outcome = kh::gedcom::applyImport(store, plan, false);
    ASSERT_TRUE(outcome.undo);
    const std::string later = idOf(store.addPerson({{"givenName", "Later"}}));
    // A later step is now on top, so this cannot rewind history; it removes the imported records
    // as a new step.
    kh::gedcom::undoImport(store, *outcome.undo);
    ASSERT_EQ(store.data()["people"].size(), 1u);
    EXPECT_EQ(idOf(store.data()["people"][0]), later);
    EXPECT_TRUE(store.data()["relationships"].empty());
    // The removal is a new step labelled "Undo import", and the later person stays.
    EXPECT_EQ(store.undoLabel(), "Undo import");
}

TEST_F(Undo, UndoAndRedoAreOneChangeNamingTheRecordsAndOneSave) {
    seed();
    // Lets the seed's save finish so the file holds a settled state before the removal.
    scheduler.advance(300);
    store.removePerson(ann);
    scheduler.advance(300);
    changes.clear();
    const std::string savedBefore = savedText();
    store.undo();
    ASSERT_EQ(changes.size(), 1u);
    // The undo's one change names the person restored and the document and event whose links came
    // back.
    EXPECT_EQ(changes[0].idsOf(Collection::People), std::vector<std::string>{ann});
    EXPECT_EQ(changes[0].idsOf(Collection::Documents), std::vector<std::string>{doc});
    EXPECT_EQ(changes[0].idsOf(Collection::Timeline), std::vector<std::string>{event});
    EXPECT_TRUE(changes[0].touches(Collection::Activity));
    EXPECT_EQ(savedText(), savedBefore); // not yet: autosave waits its quarter second
    scheduler.advance(300);
    EXPECT_EQ(Json::parse(savedText())["people"][0]["givenName"], "Ann");
}

TEST_F(Undo, RemovedCopiedFilesComeBackFromTheRecycleBin) {
    // The file sits inside the library's own Documents folder, which is the case where removal
    // recycles it.
    const fs::path path = folder / "Documents" / "letter.pdf";
    writeFile(path, "scan");
    const std::string id =
        idOf(store.addDocument({{"title", "Letter"}, {"storageMode", "copy"}, {"path", path.string()}}));
    store.removeDocument(id);
    ASSERT_FALSE(fs::exists(path));
    // The binned name ends in "__letter.pdf"; whatever comes before the underscores is not
    // checked.
    ASSERT_TRUE(fs::directory_iterator(folder / "Recycle Bin")->path().string().ends_with("__letter.pdf"));

    store.undo(); // the removal
    EXPECT_EQ(readFile(path), "scan");
    EXPECT_TRUE(fs::is_empty(folder / "Recycle Bin"));
    store.redo();
    EXPECT_FALSE(fs::exists(path));
    store.undo();
    EXPECT_EQ(readFile(path), "scan");

    // Undoing the add also recycles the copy, so the file stays recoverable.
    store.undo(); // the add: the copy goes to the bin, never deleted
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::is_empty(folder / "Recycle Bin"));
    store.redo();
    EXPECT_EQ(readFile(path), "scan");
    // No notices were sent, because every restore found its file.
    EXPECT_TRUE(told.empty());
}

TEST_F(Undo, AFileTheBinNoLongerHasIsSaidAndTheRecordStillReturns) {
    const fs::path path = folder / "Photos" / "p.jpg";
    writeFile(path, "jpg");
    const std::string id =
        idOf(store.addDocument({{"title", "P"}, {"storageMode", "copy"}, {"path", path.string()}}));
    store.removeDocument(id);
    ASSERT_EQ(value("empty_recycle_bin"), Json(1));
    store.undo();
    EXPECT_EQ(store.data()["documents"].size(), 1u);
    // The record returns even though its file could not.
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(
        told[0],
        "Couldn't bring back \xE2\x80\x9Cp.jpg\xE2\x80\x9D: That file is no longer in the Recycle Bin.");
    // The notice is also written to the activity log, just below the newest entry.
    EXPECT_EQ(textOf(store.data()["activity"][1]["message"]), told[0]);

    // A file in the way is never overwritten: the recycled one stays in the bin.
    store.redo();
    // Sets up a clash: Q's file "old" goes to the bin, then "new" is written at the same path
    // before the undo.
    writeFile(path, "old");
    store.addDocument({{"title", "Q"}, {"storageMode", "copy"}, {"path", path.string()}});
    store.removeDocument(textOf(store.data()["documents"][0]["id"]));
    writeFile(path, "new");
    store.undo();
    EXPECT_EQ(readFile(path), "new");
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[1].find("Another file is already at"), std::string::npos) << told[1];
    EXPECT_EQ(value("empty_recycle_bin"), Json(1));
}

TEST_F(Undo, HistoryIsBoundedByCountAndBytesAndKeepsTheNewestStep) {
    // Only three steps are kept, so five adds leave three undoable and two people behind.
    store.setHistoryLimits(3, std::size_t{1} << 30);
    for (int i = 0; i < 5; ++i)
        store.addPerson({{"givenName", "P" + std::to_string(i)}});
    int undone = 0;
    while (store.undo())
        ++undone;
    EXPECT_EQ(undone, 3);
    EXPECT_EQ(store.data()["people"].size(), 2u);

    // A step costs what it changed, not the library's size.
    store.setHistoryLimits(History::kMaxSteps, History::kMaxBytes);
    Json many = Json::array();
    {
        Store::Batch batch(store);
        // 2000 adds inside one batch make one step, which must cost more than their 2000 × 200
        // bytes of notes.
        for (int i = 0; i < 2000; ++i)
            store.addPerson({{"givenName", "Person " + std::to_string(i)}, {"notes", std::string(200, 'x')}});
    }
    const std::size_t bigStep = store.history().bytes();
    EXPECT_GT(bigStep, 2000u * 200u);
    store.updatePerson(textOf(store.data()["people"][5]["id"]), {{"givenName", "Five"}});
    // A one-field edit adds less than 4096 bytes, however large the library has grown.
    EXPECT_LT(store.history().bytes() - bigStep, 4096u);

    // Over the byte cap the older steps go, but the newest stays undoable however big it is.
    store.setHistoryLimits(100, bigStep / 2);
    EXPECT_EQ(store.history().size(), 1u);
    EXPECT_EQ(store.undoLabel(), "Edit a person");
    {
        Store::Batch batch(store);
        // The new step alone is bigger than the cap, yet it stays as the sole step and can still
        // be undone.
        for (int i = 0; i < 2000; ++i)
            store.addPerson({{"notes", std::string(200, 'y')}});
    }
    EXPECT_EQ(store.history().size(), 1u);
    EXPECT_TRUE(store.undo().has_value());
}

TEST_F(Undo, TypingIsOneStepPerPauseAndANewActionDropsRedo) {
    const std::string id = idOf(store.addNote(std::nullopt));
    const std::string afterAdd = body();
    for (const char* text : {"H", "He", "Hel", "Hell", "Hello"}) {
        // Keystrokes 300 ms apart stay in one typing step.
        store.updateNote(id, {{"body", text}});
        scheduler.advance(300);
    }
    // Waiting out the pause ends the step, so "Hello!" starts a new one.
    scheduler.advance(Store::kTypingPauseMs);
    store.updateNote(id, {{"body", "Hello!"}});
    store.updateSelf({{"story", "x"}}); // typing elsewhere is a step of its own
    EXPECT_EQ(store.undo(), "Edit About Myself");
    EXPECT_EQ(store.undo(), "Edit a note");
    EXPECT_EQ(textOf(findById(store.data()["notes"], id)->at("body")), "Hello");
    // The third undo takes the note from "Hello" back to its empty state after the add.
    EXPECT_EQ(store.undo(), "Edit a note");
    EXPECT_EQ(body(), afterAdd);

    store.addPerson(Json::object());
    // Any new action discards the redo list.
    EXPECT_FALSE(store.canRedo());
}

TEST_F(Undo, ANamedStepUndoesOnlyWhileItIsTheNewest) {
    store.addResearchFolder("Letters");
    // A handle to the step that made the folder.
    const auto step = store.latestStep();
    store.addPerson(Json::object());
    // The step is refused while a newer step sits above it.
    EXPECT_FALSE(store.undoStep(step));
    store.undo();
    // Once the newer step is undone, the named step is the newest again and can be undone.
    EXPECT_TRUE(store.undoStep(step));
    EXPECT_TRUE(store.data()["researchFolders"].empty());
    // A step that has already been undone cannot be undone again through its handle.
    EXPECT_FALSE(store.undoStep(step));
}

TEST_F(Undo, ReloadingOrSwitchingTheLibraryForgetsTheHistory) {
    store.addPerson(Json::object());
    ASSERT_TRUE(store.canUndo());
    // Reloading the data clears the undo history.
    store.reloadData();
    EXPECT_FALSE(store.canUndo());
    store.addPerson(Json::object());
    store.undo();
    ASSERT_TRUE(store.canRedo());
    // Switching to a new library clears the redo list, and nothing is left to undo.
    store.createNewLibrary("Other", home.path().string());
    EXPECT_FALSE(store.canRedo());
    EXPECT_FALSE(store.undo().has_value());
}
