// Store start-up, library operations and saving. The document actions are in store_actions.cpp.
#include "core/model/store.h"

#include "core/model/normalizer.h"
#include "core/model/schema.h"
#include "core/model/serializer.h"
#include "core/util/memory_pages.h"
#include "core/util/packed_text.h"

namespace kh::model {

// The notice set by load when the normalised document reports lost data; takeNotice hands it out
// once, and setStatus can replace it with a left-behind-folders notice.
const char* const Store::kUnreadableNotice =
    "Kinhaven couldn't read your library file, so it opened an empty library. A copy of the file "
    "it couldn't read is kept in your library's Backups folder.";

namespace {

// The status object of a command that answers JSON text.
Result<Json> statusOf(const library::Answer& answer) {
    // A failed command passes its own failure through unchanged, so callers see the library's
    // message rather than the generic one below.
    if (!answer)
        return answer.failure();
    // Parsed with exceptions turned off: bad text comes back as a discarded value instead of
    // throwing, and is then reported as a failure.
    Json status = Json::parse(textOf(*answer), nullptr, false);
    // Valid JSON that is not an object, such as a bare string or array, is refused as well,
    // because callers read named fields from the status.
    if (status.is_discarded() || !status.is_object())
        return fail("The library answered with a status that could not be read.");
    return status;
}

// An absent value is sent as JSON null, so the key is always present in the command's arguments.
Json optionalArg(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

} // namespace

// The autosave policy saves through this store's save. self_ is a shared cell holding this
// pointer; every asynchronous callback keeps only a weak pointer to it and checks both the lock
// and the pointee before touching the store.
Store::Store(CommandCaller& commands, Scheduler& scheduler, Stamps stamps)
    : commands_(commands)
    , stamps_(std::move(stamps))
    , data_(newDocument())
    , autosave_(scheduler, [this](std::function<void(bool)> done) { save(std::move(done)); })
    , scheduler_(scheduler)
    , self_(std::make_shared<Store*>(this)) {}

// Clearing the cell first makes any callback that arrives later find a null pointee and return
// without touching the destroyed store; the pending typing timer is cancelled for the same reason.
Store::~Store() {
    *self_ = nullptr;
    if (typingTimer_)
        scheduler_.cancel(*typingTimer_);
}

// ---- Notifications

Store::Batch::Batch(Store& store)
    : store_(store) {
    // An unlabelled batch only deepens the nesting and leaves any label set by an outer batch in
    // place.
    ++store_.batchDepth_;
}

Store::Batch::Batch(Store& store, std::string label)
    : store_(store) {
    // The old depth is compared, so only the outermost batch's label is kept; labels passed to
    // nested batches are dropped.
    if (store_.batchDepth_++ == 0)
        store_.batchLabel_ = std::move(label);
}

// Only the end of the outermost batch announces, so every change made inside reaches listeners as
// one merged change.
Store::Batch::~Batch() {
    if (--store_.batchDepth_ == 0)
        store_.announce();
}

// The id is attached to the first collection only. For example, changed({People, Activity},
// "per_x") names per_x under People and adds Activity with no id.
void Store::changed(std::initializer_list<Collection> collections, std::string_view id) {
    StoreChange change;
    bool first = true;
    for (Collection c : collections) {
        change.add(c, first ? id : std::string_view());
        first = false;
    }
    // Merged into the pending change, so inside a batch nothing is announced yet.
    changed(std::move(change));
}

void Store::changed(StoreChange change) {
    // Changes accumulate until announced; outside a batch the merge is followed by an immediate
    // announce.
    pending_.merge(std::move(change));
    if (batchDepth_ == 0)
        announce();
}

void Store::stateChanged() {
    // Only the state flag is set and no collection is added, so announce tells listeners but does
    // not start autosave.
    pending_.state = true;
    if (batchDepth_ == 0)
        announce();
}

void Store::announce() {
    // The open undo step is closed on every announce, even when nothing is pending, so each
    // unbatched action or outermost batch ends as one step.
    closeStep();
    if (pending_.empty())
        return;
    // The pending change is emptied before the listener runs, so a listener that changes the store
    // again starts a fresh pending change instead of adding to this one.
    StoreChange change = std::exchange(pending_, StoreChange());
    // Autosave starts only once the store is ready and a collection changed; state-only changes
    // and the full announcement made while loading are not saved from here.
    if (ready_ && !change.collections.empty())
        autosave_.changed();
    if (listener_)
        listener_(change);
}

// ---- Start-up and library operations

void Store::setStatus(const Json& status) {
    library_ = status;
    // Callers compare this with "ok" and "none"; a missing field gives an empty state, which start
    // treats like any other state.
    libraryState_ = textField(status, "state");
    // Folders an interrupted move or import could not remove: the user is told where, once.
    if (const Json* left = fieldOf(status, "leftBehind"); left && left->is_array() && !left->empty()) {
        // String paths are joined with ", " and other entries are skipped; when none are strings
        // no notice is set. A notice that is set replaces any earlier one that has not yet been
        // taken.
        std::string places;
        for (const Json& path : *left)
            if (path.is_string())
                places += (places.empty() ? "" : ", ") + textOf(path);
        if (!places.empty())
            notice_ =
                "An old copy of your library couldn't be removed after it was moved or imported: " + places +
                ". Your library is complete where it is now; you can delete that copy yourself.";
    }
}

void Store::load(std::function<void(const Status&)> done) {
    std::weak_ptr<Store*> weak = self_;
    // The text is read and normalised where the command ran (behind the loading screen in the
    // window); only the finished document comes back.
    // Large pages from the reading of the file to the end of normalising (see util::LargePages).
    auto loaded = std::make_shared<Normalized>();
    // The prepare step owns this handle and resets it when normalising ends, so the large pages
    // are released there rather than whenever the closure happens to be destroyed.
    auto largePages = std::make_shared<util::LargePages>();
    // The stamps are copied into the closure, so ids and times made while normalising come from
    // the copy rather than from the store's own member.
    auto prepare = [loaded, largePages, stamps = stamps_](library::Answer& answer) mutable {
        // The answer's text is moved out rather than copied. A successful answer that is not a
        // string is normalised from empty text; a failed answer leaves the default Normalized.
        if (answer && answer->is_string())
            *loaded = loadDocumentTextOnce(std::move(answer->get_ref<Json::string_t&>()), stamps);
        else if (answer)
            *loaded = loadDocumentText(std::string_view(), stamps);
        largePages.reset();
    };
    commands_.callPrepared("load_data", Json::object(), std::move(prepare),
                           [weak, done, loaded](const Status& ok) {
                               auto self = weak.lock();
                               // A store destroyed meanwhile gets nothing, and done is not called.
                               if (!self || !*self)
                                   return;
                               Store& store = **self;
                               // On failure the current document and history stay as they were.
                               if (!ok) {
                                   if (done)
                                       done(ok);
                                   return;
                               }
                               // Set from this load, so the first save afterwards asks the library
                               // to keep the unreadable file aside; sendSave clears it after a
                               // save succeeds.
                               store.keepPrevious_ = loaded->lostData;
                               if (loaded->lostData)
                                   store.notice_ = kUnreadableNotice;
                               // Assigning through SharedDocument waits until any save still
                               // reading the old document has finished.
                               store.data_ = std::move(loaded->document);
                               // Undo steps describe the replaced document, so all of them are
                               // dropped.
                               store.clearHistory();
                               // Every collection is announced so all views redraw. During start
                               // ready_ is still false at this point, so this announcement does
                               // not start autosave.
                               StoreChange everything;
                               everything.collections = Collections::all();
                               store.changed(std::move(everything));
                               if (done)
                                   done(okStatus());
                           });
}

// The base directory is asked for only after a successful load. A failed base_dir answer leaves it
// empty and still reports success.
void Store::loadWithBaseDir(std::function<void(const Status&)> done) {
    std::weak_ptr<Store*> weak = self_;
    load([weak, done](const Status& loaded) {
        auto self = weak.lock();
        if (!self || !*self)
            return;
        if (!loaded) {
            if (done)
                done(loaded);
            return;
        }
        (*self)->commands_.call("base_dir", Json::object(), [weak, done](const library::Answer& answer) {
            auto self = weak.lock();
            if (!self || !*self)
                return;
            (*self)->baseDir_ = answer ? textOf(*answer) : std::string();
            (*self)->stateChanged();
            if (done)
                done(okStatus());
        });
    });
}

void Store::start(std::function<void()> done, bool purgeRecycleBin) {
    // Until loading finishes, views see a new empty document with no undo history.
    data_ = newDocument();
    clearHistory();
    ready_ = false;
    libraryState_ = "loading";
    std::weak_ptr<Store*> weak = self_;
    // Whatever happened, the store is ready afterwards; a document that was loaded is saved
    // back once. A library that cannot be reached is not written to.
    auto finish = [weak, done](bool loaded) {
        auto self = weak.lock();
        if (!self || !*self)
            return;
        Store& store = **self;
        store.ready_ = true;
        if (loaded)
            store.autosave_.changed();
        store.stateChanged();
        if (done)
            done();
    };
    // A status that cannot be read or a failed load is treated as having no library: nothing is
    // loaded and nothing is saved.
    auto fallBack = [weak, finish] {
        auto self = weak.lock();
        if (!self || !*self)
            return;
        (*self)->setStatus(Json{{"state", "none"}});
        finish(false);
    };
    // The lambda captures by value, so weak, done, finish, fallBack and purgeRecycleBin all
    // outlive this call.
    commands_.call("library_status", Json::object(), [=](const library::Answer& answer) {
        auto self = weak.lock();
        if (!self || !*self)
            return;
        Store& store = **self;
        Result<Json> status = statusOf(answer);
        if (!status)
            return fallBack();
        store.setStatus(*status);
        // For an "ok" library the document and base directory are loaded, then the Recycle Bin
        // purge (30 days) is sent with no answer handler, so its result is not awaited.
        if (store.libraryState_ == "ok") {
            store.loadWithBaseDir([=](const Status& loaded) {
                if (!loaded)
                    return fallBack();
                auto self = weak.lock();
                // The purge is skipped when the store was destroyed meanwhile, but finish still
                // runs and returns early on its own check.
                if (self && *self && purgeRecycleBin)
                    (*self)->commands_.call("purge_recycle_bin", Json{{"maxAgeDays", kPurgeAgeDays}}, {});
                finish(true);
            });
        } else if (store.libraryState_ == "none") {
            // For "none" the document is loaded without asking for the base directory.
            store.load([=](const Status& loaded) {
                if (!loaded)
                    return fallBack();
                finish(true);
            });
        } else {
            // Any other state, including an empty one, becomes ready with the empty new document
            // and is not saved.
            finish(false);
        }
    });
}

// Runs the same way for every library operation. For example, createNewLibrary passes (false,
// true) and always reloads, while refresh, locate and import pass (true, false) and reload only
// when the new state is "ok".
void Store::afterStatusCall(const library::Answer& answer, bool loadWhenOk, bool loadAlways,
                            StatusDone done) {
    Result<Json> status = statusOf(answer);
    if (!status) {
        if (done)
            done(status);
        return;
    }
    // The new status is stored and announced before any reload, so views see the library state
    // change right away.
    setStatus(*status);
    stateChanged();
    if (!(loadAlways || (loadWhenOk && libraryState_ == "ok"))) {
        if (done)
            done(status);
        return;
    }
    // A reload failure is reported instead of the status; on success the status object is
    // reported.
    loadWithBaseDir([status, done](const Status& loaded) {
        if (!done)
            return;
        if (!loaded)
            done(loaded.failure());
        else
            done(status);
    });
}

void Store::refreshLibrary(StatusDone done) {
    std::weak_ptr<Store*> weak = self_;
    commands_.call("library_status", Json::object(), [weak, done](const library::Answer& answer) {
        auto self = weak.lock();
        if (self && *self)
            (*self)->afterStatusCall(answer, true, false, done);
    });
}

void Store::locateLibrary(const FolderPicker& pickFolder,
                          std::function<void(const Result<std::optional<Json>>&)> done) {
    // The picker runs synchronously, before any command is sent.
    std::optional<std::string> path = pickFolder("Choose your Kinhaven library folder");
    // On cancel, done gets an empty optional (not a failure), and no command is sent.
    if (!path) {
        if (done)
            done(std::optional<Json>());
        return;
    }
    std::weak_ptr<Store*> weak = self_;
    commands_.call("set_active_library", Json{{"path", *path}}, [weak, done](const library::Answer& answer) {
        auto self = weak.lock();
        if (!self || !*self)
            return;
        (*self)->afterStatusCall(answer, true, false, [done](const Result<Json>& status) {
            if (!done)
                return;
            if (!status)
                done(status.failure());
            else
                done(std::optional<Json>(*status));
        });
    });
}

void Store::createNewLibrary(const std::string& name, std::optional<std::string> parentDir, StatusDone done) {
    std::weak_ptr<Store*> weak = self_;
    // A missing parent directory is sent as null.
    commands_.call("create_library", Json{{"name", name}, {"parentDir", optionalArg(parentDir)}},
                   [weak, done](const library::Answer& answer) {
                       auto self = weak.lock();
                       if (self && *self)
                           (*self)->afterStatusCall(answer, false, true, done);
                   });
}

void Store::importLibraryArchive(const std::string& zipPath, std::optional<std::string> destParent,
                                 std::optional<std::string> name, StatusDone done) {
    std::weak_ptr<Store*> weak = self_;
    commands_.call(
        "import_library",
        Json{{"zipPath", zipPath}, {"destParent", optionalArg(destParent)}, {"name", optionalArg(name)}},
        [weak, done](const library::Answer& answer) {
            auto self = weak.lock();
            if (self && *self)
                (*self)->afterStatusCall(answer, true, false, done);
        });
}

void Store::reloadData(std::function<void(const Status&)> done) {
    // Only the document is reloaded: the status, base directory and ready_ stay as they are.
    load(std::move(done));
}

// ---- Saving

void Store::flush() {
    autosave_.flush();
}

std::optional<std::string> Store::takeNotice() {
    // Moving out of an optional leaves it holding a moved-from string, so it is reset to make the
    // next call answer nothing.
    auto notice = std::move(notice_);
    notice_.reset();
    return notice;
}

void Store::save(std::function<void(bool ok)> done) {
    // Serialised aside, without a copy: the document counts as read until the text is made, and a
    // change made meanwhile waits for it (and is saved by the next save). The text is packed as
    // it is made, so a big library's text (three times smaller than the document, fifteen times
    // bigger than the packed text) never sits whole beside the document. The texts are handed to
    // the library in the order the saves started.
    auto packed = std::make_shared<util::PackedText>();
    // The aside task keeps a raw pointer to the document. That pointer stays valid because
    // ~SharedDocument waits for every reader, so destroying the store blocks until this read has
    // ended.
    SharedDocument* document = &data_;
    // Reading begins on the store's thread before the task is queued, so a change made right after
    // save returns already waits for it.
    document->beginRead();
    std::weak_ptr<Store*> weak = self_;
    commands_.runAside(
        [document, packed] {
            util::TextPacker packer;
            {
                // The guard ends the read even if serialize throws, and its scope ends the read
                // before the packer finishes, so changes can proceed while the last block is
                // packed.
                struct EndRead {
                    SharedDocument* document;
                    ~EndRead() { document->endRead(); }
                } reading{document};
                serialize(document->get(), [&packer](std::string_view piece) { packer.add(piece); });
            }
            *packed = packer.finish();
        },
        [weak, packed, done] {
            // When the store is gone by now, no save is sent and done is not called.
            auto self = weak.lock();
            if (self && *self)
                (*self)->sendSave(std::move(*packed), done);
        });
}

void Store::sendSave(util::PackedText packedText, std::function<void(bool ok)> done) {
    Json args = Json::object();
    Json& blocks = args["json"] = Json::array();
    // Each packed block becomes one binary JSON value in the "json" list.
    for (auto& block : packedText)
        blocks.push_back(Json::binary(std::move(block)));
    // The library keeps the file it could not read aside before this save replaces it.
    if (keepPrevious_)
        args["keepPrevious"] = true;
    std::weak_ptr<Store*> weak = self_;
    commands_.call("save_data", std::move(args), [weak, done](const library::Answer& answer) {
        if (auto self = weak.lock(); self && *self) {
            // Only a successful save clears keepPrevious_; after a failure the next save asks the
            // library to keep the unreadable file aside again.
            if (answer) {
                (*self)->lastSaveError_.reset();
                (*self)->keepPrevious_ = false;
            } else {
                (*self)->lastSaveError_ = answer.error();
            }
        }
        // done is called even when the store was destroyed while the command ran, so the autosave
        // side always learns the outcome.
        done(answer.ok());
        // The store is locked again because done may have changed or destroyed it.
        if (auto self = weak.lock(); self && *self && (*self)->saveListener_)
            (*self)->saveListener_(answer.ok());
    });
}

} // namespace kh::model
