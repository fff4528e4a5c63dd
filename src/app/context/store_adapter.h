// The data store in the window: the core store driven by Qt timers and the command bus. Views
// read the document through its typed readers, change it through its actions (which take Qt
// strings), and hear what changed through one signal carrying the changed collections and ids.
#pragma once

#include "app/context/json_read.h"
#include "core/model/scheduler.h"
#include "core/model/store.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace kh::app {

class CommandClient;
using model::Collection;
using model::Collections;
using model::StoreChange;

// Timers on the GUI event loop.
class QtScheduler final : public model::Scheduler {
public:
    ~QtScheduler() override;
    TimerId schedule(std::int64_t delayMs, std::function<void()> task) override;
    void cancel(TimerId id) override;

private:
    TimerId next_ = 1;
    QHash<TimerId, QTimer*> timers_;
};

// Commands through the bus; answers arrive on the GUI thread, in call order.
class BusCaller final : public model::CommandCaller {
public:
    BusCaller(CommandClient& client, QObject* receiver);
    ~BusCaller() override;
    void call(const std::string& name, library::Json args, Done done) override;
    void callPrepared(const std::string& name, library::Json args, Prepare prepare, Finished done) override;
    void runAside(std::function<void()> work, std::function<void()> done) override;
    CommandClient& client() { return client_; }

private:
    CommandClient& client_;
    QObject* receiver_;
    QThreadPool aside_; // one thread: work runs in call order
};

class StoreAdapter final : public QObject {
    Q_OBJECT
public:
    explicit StoreAdapter(CommandClient& commands, QObject* parent = nullptr);
    ~StoreAdapter() override;

    // The core store, for code that runs whole operations on it (GEDCOM import, tests).
    model::Store& model() { return *store_; }
    void start();

    // ---- State and typed reads
    bool isReady() const { return store_->ready(); }
    // "loading", "ok", "missing" or "none".
    QString libraryState() const { return QString::fromStdString(store_->libraryState()); }
    // The last library status object (path, name, label), or an empty object.
    const Json& libraryStatus() const;
    QString baseDir() const { return QString::fromStdString(store_->baseDir()); }
    const Json& document() const { return store_->data(); }
    const Json& profile() const { return objectOf(document(), "profile"); }
    const Json& self() const { return objectOf(document(), "self"); }
    const Json& settings() const { return objectOf(document(), "settings"); }
    const Json& list(Collection collection) const;
    QString setting(const char* key, const QString& fallback = QString()) const;
    bool settingFlag(const char* key, bool fallback) const { return flagOf(settings(), key, fallback); }
    int count(Collection collection) const { return static_cast<int>(list(collection).size()); }
    int documentCount() const; // documents that are not gallery photos

    bool hasUnsavedChanges() const { return store_->hasUnsavedChanges(); }
    // A save is reading the document now; a change made now would hold this thread until it is done.
    bool isSaveReading() const { return store_->isSaveReading(); }
    std::optional<QString> lastSaveError() const;
    // A message the user must see once (a library file that could not be read was kept aside).
    std::optional<QString> takeNotice();

    // ---- Document actions
    void log(const QString& message) { store_->log(utf8(message)); }
    void updateProfile(const Json& patch) { store_->updateProfile(patch); }
    void updateSelf(const Json& patch) { store_->updateSelf(patch); }
    void updateSettings(const Json& patch) { store_->updateSettings(patch); }
    Json addPerson(const Json& fields) { return store_->addPerson(fields); }
    void updatePerson(const QString& id, const Json& patch) { store_->updatePerson(utf8(id), patch); }
    void removePerson(const QString& id) { store_->removePerson(utf8(id)); }
    Json addRelationship(const Json& fields) { return store_->addRelationship(fields); }
    void updateRelationship(const QString& id, const Json& patch) {
        store_->updateRelationship(utf8(id), patch);
    }
    void removeRelationship(const QString& id) { store_->removeRelationship(utf8(id)); }
    Json addEvent(const Json& fields) { return store_->addEvent(fields); }
    void updateEvent(const QString& id, const Json& patch) { store_->updateEvent(utf8(id), patch); }
    void removeEvent(const QString& id) { store_->removeEvent(utf8(id)); }
    Json addInformation(const Json& item) { return store_->addInformation(item); }
    Json saveInformation(const Json& item) { return store_->saveInformation(item); }
    void updateInformation(const QString& id, const Json& patch) {
        store_->updateInformation(utf8(id), patch);
    }
    void removeInformation(const QString& id) { store_->removeInformation(utf8(id)); }
    Json addDocument(const Json& fields) { return store_->addDocument(fields); }
    void updateDocument(const QString& id, const Json& patch) { store_->updateDocument(utf8(id), patch); }
    void removeDocument(const QString& id) { store_->removeDocument(utf8(id)); }
    Json addAlbum(const QString& name) { return store_->addAlbum(utf8(name)); }
    void updateAlbum(const QString& id, const Json& patch) { store_->updateAlbum(utf8(id), patch); }
    void removeAlbum(const QString& id) { store_->removeAlbum(utf8(id)); }
    Json addDocFolder(const QString& name) { return store_->addDocFolder(utf8(name)); }
    void removeDocFolder(const QString& id) { store_->removeDocFolder(utf8(id)); }
    void addResearchFolder(const QString& name) { store_->addResearchFolder(utf8(name)); }
    void renameResearchFolder(const QString& from, const QString& to) {
        store_->renameResearchFolder(utf8(from), utf8(to));
    }
    void removeResearchFolder(const QString& name) { store_->removeResearchFolder(utf8(name)); }
    Json addDna(const Json& fields) { return store_->addDna(fields); }
    void updateDna(const QString& id, const Json& patch) { store_->updateDna(utf8(id), patch); }
    void removeDna(const QString& id) { store_->removeDna(utf8(id)); }
    Json addLocation(const Json& fields) { return store_->addLocation(fields); }
    void updateLocation(const QString& id, const Json& patch) { store_->updateLocation(utf8(id), patch); }
    void removeLocation(const QString& id) { store_->removeLocation(utf8(id)); }
    Json addNote(const std::optional<QString>& folderId) {
        return store_->addNote(folderId ? std::optional<std::string>(utf8(*folderId)) : std::nullopt);
    }
    void updateNote(const QString& id, const Json& patch) { store_->updateNote(utf8(id), patch); }
    void removeNote(const QString& id) { store_->removeNote(utf8(id)); }
    Json addNoteFolder(const QString& name) { return store_->addNoteFolder(utf8(name)); }
    void renameNoteFolder(const QString& id, const QString& name) {
        store_->renameNoteFolder(utf8(id), utf8(name));
    }
    void removeNoteFolder(const QString& id) { store_->removeNoteFolder(utf8(id)); }

    // Groups the actions of one user action into one change event, one save and one undo step
    // (named by `label` when given, else by its activity message).
    [[nodiscard]] model::Store::Batch batch() { return model::Store::Batch(*store_); }
    [[nodiscard]] model::Store::Batch batch(const QString& label) {
        return model::Store::Batch(*store_, utf8(label));
    }

    // ---- Undo and redo of library steps (Edit menu). An undo toast keeps latestStep() after its
    // action and calls undoStep() with it: that step is undone only while it is the newest.
    bool canUndo() const { return store_->canUndo(); }
    bool canRedo() const { return store_->canRedo(); }
    QString undoLabel() const { return QString::fromStdString(store_->undoLabel()); }
    QString redoLabel() const { return QString::fromStdString(store_->redoLabel()); }
    void undo() { store_->undo(); }
    void redo() { store_->redo(); }
    std::uint64_t latestStep() const { return store_->latestStep(); }
    bool undoStep(std::uint64_t step) { return store_->undoStep(step); }

    // ---- Library operations: each answers the new status object or the command's message.
    using StatusDone = std::function<void(const Result<Json>&)>;
    void refreshLibrary(StatusDone done);
    // Nothing (and no change) when the picker is cancelled.
    void locateLibrary(const std::function<std::optional<QString>(const QString& title)>& pickFolder,
                       std::function<void(const Result<std::optional<Json>>&)> done);
    void createNewLibrary(const QString& name, StatusDone done);
    // Unpacks into `destParent`, or into the Documents folder when it is empty; `progress` hears
    // how far the unpacking is.
    // Reads the active library's document again (after a reset there is none).
    void reloadData(std::function<void(const Status&)> done = {}) { store_->reloadData(std::move(done)); }
    void importLibraryArchive(const QString& zipPath, StatusDone done, const QString& destParent = {},
                              std::function<void(quint64 done, quint64 total)> progress = {});

    // ---- Saving
    void flush() { store_->flush(); }
    // Saves a waiting change now and waits up to `timeoutMs` for it to reach the library.
    // Returns whether everything is saved.
    bool flushAndWait(int timeoutMs);

Q_SIGNALS:
    void changed(const kh::model::StoreChange& change);
    // A save reached the library (ok) or failed; hasUnsavedChanges() and lastSaveError() tell the rest.
    void saveFinished(bool ok);
    // What undo or redo could not do with a file (it is no longer in the Recycle Bin …).
    void historyMessage(const QString& text);

private:
    QtScheduler scheduler_;
    BusCaller caller_;
    std::unique_ptr<model::Store> store_;
};

} // namespace kh::app
