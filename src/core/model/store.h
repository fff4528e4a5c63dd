// The one owner of the library document in the window: start-up, the named actions every view
// calls, the activity log, autosave and the library-level operations.
#pragma once

#include "core/model/autosave.h"
#include "core/model/command_caller.h"
#include "core/model/history.h"
#include "core/model/json_access.h"
#include "core/model/stamps.h"
#include "core/model/store_change.h"
#include "core/util/packed_text.h"
#include "core/util/result.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kh::model {

// The store's document, read freely and changed on the store's own thread. A save serialises it
// beside that thread without copying it: while the save reads, a change waits for it to finish
// (no copy of the whole document is made, and a change is never half-saved).
class SharedDocument {
public:
    explicit SharedDocument(Json document)
        : document_(std::move(document)) {}
    ~SharedDocument() { waitForReaders(); }
    SharedDocument(const SharedDocument&) = delete;
    SharedDocument& operator=(const SharedDocument&) = delete;

    const Json& get() const { return document_; }
    operator const Json&() const { return document_; }

    // Access for a change: waits while a save reads the document.
    Json& edit() {
        waitForReaders();
        return document_;
    }
    Json& operator[](const char* key) { return edit()[key]; }
    Json& operator[](const std::string& key) { return edit()[key]; }
    SharedDocument& operator=(Json document) {
        edit() = std::move(document);
        return *this;
    }

    // Whether a save is reading it now (a change would wait).
    bool isBeingRead() const {
        std::lock_guard lock(mutex_);
        return readers_ > 0;
    }

    // A save starts reading (on the store's thread, between changes) and stops (on any thread).
    void beginRead() {
        std::lock_guard lock(mutex_);
        ++readers_;
    }
    void endRead() {
        {
            std::lock_guard lock(mutex_);
            --readers_;
        }
        idle_.notify_all();
    }

private:
    void waitForReaders() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return readers_ == 0; });
    }

    Json document_;
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    int readers_ = 0;
};

// A new record as the store adds it: a fresh id (and creation time), then the fields given,
// without their own "id" (nor "createdAt" when one is made) and without undefined values.
Json newRecord(Stamps& stamps, std::string_view prefix, Json fields, bool withCreatedAt);

// The activity entry of adding a person.
std::string addedPersonMessage(const Json& person);

class Store {
public:
    static constexpr std::size_t kActivityCap = 40;
    static constexpr std::uint64_t kPurgeAgeDays = 30;

    // The text of the notice shown once after a library file that could not be read.
    static const char* const kUnreadableNotice;

    Store(CommandCaller& commands, Scheduler& scheduler, Stamps stamps = Stamps());
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // ---- State
    const Json& data() const { return data_; }
    bool ready() const { return ready_; }
    const std::string& baseDir() const { return baseDir_; }
    const std::string& libraryState() const { return libraryState_; }
    const std::optional<Json>& library() const { return library_; }
    // Ids and times for records made on another thread (see `addRecords`).
    Stamps stampsForAnotherThread() { return stamps_.forAnotherThread(); }

    using Listener = std::function<void(const StoreChange&)>;
    void setListener(Listener listener) { listener_ = std::move(listener); }

    // Groups the notifications of one user action (an import, an undo, a save with its activity
    // entry): listeners hear one merged change when the outermost batch ends, and the autosave
    // timer starts once. Batches nest.
    //
    // The outermost batch is also one undo step. A label names the step (else the last activity
    // message of the step does, else what it changed).
    class Batch {
    public:
        explicit Batch(Store& store);
        Batch(Store& store, std::string label);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Store& store_;
    };

    bool inBatch() const { return batchDepth_ > 0; }

    // ---- Start-up: status, load, base_dir, purge of old recycled files; `done` when ready.
    void start(std::function<void()> done = {}, bool purgeRecycleBin = true);

    // ---- Library operations; each answers the new library status (or the command's failure).
    using StatusDone = std::function<void(const Result<Json>&)>;
    void refreshLibrary(StatusDone done = {});
    // `pickFolder` shows a folder picker with the given title; nothing means cancelled, and then
    // `done` gets nothing and nothing changes.
    using FolderPicker = std::function<std::optional<std::string>(const std::string& title)>;
    void locateLibrary(const FolderPicker& pickFolder,
                       std::function<void(const Result<std::optional<Json>>&)> done);
    void createNewLibrary(const std::string& name, std::optional<std::string> parentDir,
                          StatusDone done = {});
    void importLibraryArchive(const std::string& zipPath, std::optional<std::string> destParent,
                              std::optional<std::string> name, StatusDone done = {});
    void reloadData(std::function<void(const Status&)> done = {});

    // ---- Saving
    // The window is closing or hiding: save a waiting change now.
    void flush();
    // Some change is not known to be on disk yet (waiting, being saved, or its save failed).
    bool hasUnsavedChanges() const { return autosave_.hasUnsavedChanges(); }
    // A save is serialising the document right now: a change made now waits until it has read it.
    bool isSaveReading() const { return data_.isBeingRead(); }
    // The failure message of the last save, nothing once a save succeeds.
    const std::optional<std::string>& lastSaveError() const { return lastSaveError_; }
    // Told after every save attempt, whether it reached the library.
    void setSaveListener(std::function<void(bool ok)> listener) { saveListener_ = std::move(listener); }
    // The notice for a library file that could not be read, given once.
    std::optional<std::string> takeNotice();

    // ---- Undo and redo. Every action, or every outermost batch of actions, is one step; typing
    // into a note or About Myself is one step per pause. Undo and redo go through the store:
    // listeners hear the change, autosave saves it, and the activity log says "Undid …"/"Redid …".
    static constexpr std::int64_t kTypingPauseMs = 1000;
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    // The names of the steps undo and redo would apply ("Remove a person from the family tree"),
    // empty when there is none.
    std::string undoLabel() const;
    std::string redoLabel() const;
    // Each answers the name of the step applied, nothing when there was none (or a batch is open).
    std::optional<std::string> undo();
    std::optional<std::string> redo();
    // The newest step that undo would apply (0 when none): an undo button of its own (a toast,
    // "Undo import") keeps it after its action and passes it to undoStep, which undoes that step
    // only while it is still the newest one, and answers whether it did.
    std::uint64_t latestStep() const;
    bool undoStep(std::uint64_t step);
    // Typing stops joining the newest step (a script does this after each action).
    void endTyping();
    // Forgets every step (a library switch, an archive import, a reset, a reload).
    void clearHistory();
    const History& history() const { return history_; }
    void setHistoryLimits(std::size_t steps, std::size_t bytes) { history_.setLimits(steps, bytes); }
    // Told what undo or redo could not do with a file (it is no longer in the Recycle Bin …).
    void setMessageListener(std::function<void(const std::string&)> listener) {
        messageListener_ = std::move(listener);
    }

    // ---- Document actions (applied at once, in call order)
    void log(const std::string& message);
    void updateProfile(const Json& patch);
    void updateSelf(const Json& patch);
    void updateSettings(const Json& patch);

    Json addPerson(const Json& fields);
    void updatePerson(const std::string& id, const Json& patch);
    void removePerson(const std::string& id);
    // Removes many people (or links) in one pass over the document, as removing each in turn
    // would, with one activity entry per person removed.
    void removePeople(const std::vector<std::string>& ids);
    void removeRelationships(const std::vector<std::string>& ids);
    Json addRelationship(const Json& fields);
    // Records made ahead with `newRecord` (on another thread, say) go to the end of a list as one
    // action, moved in without copies: one undo edit, every id named in the change, and only the
    // activity entries the log keeps (`message` gives a record's entry).
    void addRecords(Collection collection, std::vector<Json> records,
                    const std::function<std::string(const Json&)>& message);
    void updateRelationship(const std::string& id, const Json& patch);
    void removeRelationship(const std::string& id);
    Json addEvent(const Json& fields);
    void updateEvent(const std::string& id, const Json& patch);
    void removeEvent(const std::string& id);

    Json addInformation(const Json& item);
    Json saveInformation(const Json& item);
    void updateInformation(const std::string& id, const Json& patch);
    void removeInformation(const std::string& id);

    Json addDocument(const Json& fields);
    void updateDocument(const std::string& id, const Json& patch);
    void removeDocument(const std::string& id);
    Json addAlbum(const std::string& name);
    void updateAlbum(const std::string& id, const Json& patch);
    void removeAlbum(const std::string& id);
    Json addDocFolder(const std::string& name);
    void removeDocFolder(const std::string& id);

    void addResearchFolder(const std::string& name);
    void renameResearchFolder(const std::string& oldName, const std::string& newName);
    void removeResearchFolder(const std::string& name);

    Json addDna(const Json& fields);
    void updateDna(const std::string& id, const Json& patch);
    void removeDna(const std::string& id);
    Json addLocation(const Json& fields);
    void updateLocation(const std::string& id, const Json& patch);
    void removeLocation(const std::string& id);

    Json addNote(const std::optional<std::string>& folderId);
    void updateNote(const std::string& id, const Json& patch);
    void removeNote(const std::string& id);
    Json addNoteFolder(const std::string& name);
    void renameNoteFolder(const std::string& id, const std::string& name);
    void removeNoteFolder(const std::string& id);

private:
    // One action's bookkeeping: what it touched is announced and autosaved together (at the end
    // of the batch, inside one). `id` is the record the action was about, in the first collection.
    void changed(std::initializer_list<Collection> collections, std::string_view id = {});
    void changed(StoreChange change);
    void stateChanged();
    void announce();
    void addActivity(const std::string& message);
    // The list under a top-level key (made a list if something else is there).
    Json& collection(const char* key);
    Json appendRecord(const char* key, const char* prefix, const Json& fields, bool withCreatedAt);
    void patchRecord(const char* key, const std::string& id, const Json& patch);
    void removeRecord(const char* key, const std::string& id);
    // Removes `ids` from the `linkedPersonIds` of documents and events; names the records changed.
    void unlinkPeople(const std::vector<std::string>& ids, StoreChange& change);
    // Copies keys of `patch` over the object under `key`.
    void patchObject(const char* key, const Json& patch);

    // ---- Recording the open undo step (history_store.cpp). Each is called around the change it
    // names: an insert after it, the others before.
    bool recording(std::string_view key) const;
    void noteInsert(const char* key, std::size_t index);
    void noteReplace(const char* key, std::size_t index);
    void noteField(const char* key, const std::string& field);
    void noteWhole(const char* key);
    void noteEdit(Edit edit, std::size_t bytes);
    // Removes the records `gone` picks (called once per record, in order); answers how many went.
    std::size_t eraseWhere(const char* key, const std::function<bool(const Json&)>& gone);
    // Calls `edit` on each record `changes` picks, recording it first.
    void editWhere(const char* key, const std::function<bool(const Json&)>& changes,
                   const std::function<void(Json&)>& edit);
    // A copied file the open step removes (and recycles now) or adds.
    void noteFile(const std::string& path, bool recycledByStep);
    void recycle(const std::string& path, const std::shared_ptr<std::optional<std::string>>& binPath);
    void closeStep();
    void applyStep(bool forward);
    void moveFiles(const Step& step, bool forward);
    void tell(const std::string& message);

    void setStatus(const Json& status);
    void load(std::function<void(const Status&)> done);
    void loadWithBaseDir(std::function<void(const Status&)> done);
    void afterStatusCall(const library::Answer& answer, bool loadWhenOk, bool loadAlways, StatusDone done);
    void save(std::function<void(bool ok)> done);
    void sendSave(util::PackedText packedText, std::function<void(bool ok)> done);

    CommandCaller& commands_;
    Stamps stamps_;
    SharedDocument data_;
    bool ready_ = false;
    std::string baseDir_;
    std::string libraryState_ = "loading";
    std::optional<Json> library_;
    Listener listener_;
    std::function<void(bool ok)> saveListener_;
    StoreChange pending_;
    int batchDepth_ = 0;
    // The stored file could not be read (whole or in part): the library keeps it aside before
    // the first save replaces it.
    bool keepPrevious_ = false;
    std::optional<std::string> notice_;
    std::optional<std::string> lastSaveError_;
    AutosavePolicy autosave_;
    Scheduler& scheduler_;
    History history_;
    Step open_; // the step being recorded
    std::optional<std::string> stepMessage_, batchLabel_, actionLabel_;
    bool replaying_ = false; // undo or redo is applying a step: nothing is recorded
    bool typingOpen_ = false;
    std::optional<Scheduler::TimerId> typingTimer_;
    std::uint64_t nextStep_ = 1;
    std::function<void(const std::string&)> messageListener_;
    std::shared_ptr<Store*> self_;
};

} // namespace kh::model
