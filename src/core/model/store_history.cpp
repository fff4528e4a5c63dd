// The store's undo history: recording what each action changes into the open step, closing the
// step at the end of the outermost batch, and applying steps back and forth through the store.
#include "core/model/store.h"

#include <algorithm>

namespace kh::model {

namespace {

// What a step changed, for a step that logged nothing and was not named.
std::string describe(const Edit& edit) {
    // The settings, profile and self keys get fixed labels. Every other key gets a verb chosen by
    // the edit kind and a noun from the table.
    const std::string_view key = edit.key;
    if (key == "settings")
        return "Change settings";
    if (key == "profile")
        return "Edit your profile";
    if (key == "self")
        return "Edit About Myself";
    static const std::pair<std::string_view, const char*> kNouns[] = {
        {"people", "a person"},
        {"relationships", "a family relationship"},
        {"timeline", "a timeline event"},
        {"information", "a research item"},
        {"documents", "a document"},
        {"albums", "an album"},
        {"docFolders", "a folder"},
        {"researchFolders", "a research folder"},
        {"dna", "a DNA match"},
        {"locations", "a location"},
        {"notes", "a note"},
        {"noteFolders", "a note folder"},
    };
    // Used for any key missing from the table.
    std::string noun = "the library";
    for (const auto& [list, words] : kNouns)
        if (list == key)
            noun = words;
    // The kind names what undo will do. TakeOut takes out a record the step inserted, so a step
    // whose first edit is TakeOut on "people" reads "Add a person". PutBack restores records the
    // step removed.
    switch (edit.kind) {
    case Edit::Kind::TakeOut:
    case Edit::Kind::TakeOutMany:
        return "Add " + noun;
    case Edit::Kind::PutBack:
    case Edit::Kind::PutBackMany:
        return "Remove " + noun;
    default:
        return "Edit " + noun;
    }
}

// Only '/' is treated as a separator: "a/b.txt" gives "b.txt", and a path with no slash comes back
// unchanged.
std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// ---- Recording

bool Store::recording(std::string_view key) const {
    // The activity log is not a step's: undo adds "Undid …" rather than rewinding it.
    return !replaying_ && key != "activity";
}

// Adds a rough memory size for the edit to the open step's running total.
void Store::noteEdit(Edit edit, std::size_t bytes) {
    open_.bytes += bytes + sizeof(Edit) + edit.key.size() + edit.field.size();
    open_.edits.push_back(std::move(edit));
}

// Call after the record is in place, since its size is read from data_[key][index]. Undo takes it
// out again.
void Store::noteInsert(const char* key, std::size_t index) {
    if (!recording(key))
        return;
    const std::size_t bytes = jsonBytes(data_[key][index]);
    noteEdit(Edit{Edit::Kind::TakeOut, key, index}, bytes);
}

// Call before the record is modified, because the current value is copied as the one undo will
// swap back.
void Store::noteReplace(const char* key, std::size_t index) {
    if (!recording(key))
        return;
    Edit edit{Edit::Kind::Swap, key, index};
    edit.value = data_[key][index];
    const std::size_t bytes = jsonBytes(edit.value);
    noteEdit(std::move(edit), bytes);
}

// Stores the field's position among the object's members. If the field is missing, present is
// false and index is the member count, so on an object with three members it is 3.
void Store::noteField(const char* key, const std::string& field) {
    if (!recording(key))
        return;
    Edit edit{Edit::Kind::SwapField, key};
    edit.field = field;
    edit.present = false;
    const Json& object = data_[key];
    edit.index = object.size();
    std::size_t at = 0;
    for (auto it = object.begin(); it != object.end(); ++it, ++at)
        if (it.key() == field) {
            edit.value = it.value();
            edit.present = true;
            edit.index = at;
            break;
        }
    const std::size_t bytes = jsonBytes(edit.value);
    noteEdit(std::move(edit), bytes);
}

// Copies the whole top-level value. When the key is absent, only present = false is recorded.
void Store::noteWhole(const char* key) {
    if (!recording(key))
        return;
    Edit edit{Edit::Kind::SwapWhole, key};
    const Json& doc = data_.get();
    if (auto it = doc.find(key); it != doc.end())
        edit.value = *it;
    else
        edit.present = false;
    const std::size_t bytes = jsonBytes(edit.value);
    noteEdit(std::move(edit), bytes);
}

// Splits the list into kept and removed records in one pass. Original indices are stored in
// ascending order, so [a,b,c] with b gone records index 1 and leaves [a,c]. Records are removed
// even when not recording. No edit is logged when nothing matched.
std::size_t Store::eraseWhere(const char* key, const std::function<bool(const Json&)>& gone) {
    auto& list = collection(key).get_ref<Json::array_t&>();
    Edit edit{Edit::Kind::PutBackMany, key};
    std::size_t bytes = 0;
    Json::array_t kept;
    kept.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (gone(list[i])) {
            edit.indices.push_back(i);
            bytes += jsonBytes(list[i]) + sizeof(std::size_t);
            edit.values.push_back(std::move(list[i]));
        } else {
            kept.push_back(std::move(list[i]));
        }
    }
    const std::size_t removed = edit.indices.size();
    list = std::move(kept);
    if (removed > 0 && recording(key))
        noteEdit(std::move(edit), bytes);
    return removed;
}

// Each matching record is noted before the callback changes it, so its old value is kept.
void Store::editWhere(const char* key, const std::function<bool(const Json&)>& changes,
                      const std::function<void(Json&)>& edit) {
    auto& list = collection(key);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (changes(list[i])) {
            noteReplace(key, i);
            edit(list[i]);
        }
}

// The slot is cleared first and filled only when the recycle answer is a string. A failed call
// leaves it empty, which moveFiles reports as a file no longer in the Recycle Bin. The FileMove
// shares the slot, so the late answer lands in the step.
void Store::recycle(const std::string& path, const std::shared_ptr<std::optional<std::string>>& binPath) {
    binPath->reset();
    commands_.call("recycle_file", Json{{"path", path}, {"answerBinPath", true}},
                   [binPath](const library::Answer& answer) { // a failure is ignored
                       if (answer && answer->is_string())
                           *binPath = answer->get<std::string>();
                   });
}

// A file the step itself recycles is sent to the bin now. Otherwise it is only recorded for undo
// to move.
void Store::noteFile(const std::string& path, bool recycledByStep) {
    FileMove file{path};
    file.recycledByStep = recycledByStep;
    if (recycledByStep)
        recycle(path, file.binPath);
    open_.bytes += sizeof(FileMove) + path.size();
    open_.files.push_back(std::move(file));
}

// The open step and all three pending labels are reset even when the step is dropped for being
// empty. The label comes from the batch name first, then the step message, then the action label,
// then the first edit.
void Store::closeStep() {
    Step step = std::exchange(open_, Step());
    auto message = std::exchange(stepMessage_, std::nullopt);
    auto named = std::exchange(batchLabel_, std::nullopt);
    auto fallback = std::exchange(actionLabel_, std::nullopt);
    if (step.edits.empty() && step.files.empty())
        return;
    step.id = nextStep_++;
    step.label = named      ? *named
                 : message  ? stepLabel(*message)
                 : fallback ? *fallback
                            : describe(step.edits[0]);
    // A step counts as typing only if every edit is a Swap or SwapField.
    step.typing = step.typing && std::all_of(step.edits.begin(), step.edits.end(), [](const Edit& edit) {
                      return edit.kind == Edit::Kind::Swap || edit.kind == Edit::Kind::SwapField;
                  });
    const bool typing = step.typing;
    // typingOpen_ still holds the previous step's typing state here.
    history_.push(std::move(step), typingOpen_);
    if (typingTimer_)
        scheduler_.cancel(*std::exchange(typingTimer_, std::nullopt));
    typingOpen_ = typing;
    if (typing) {
        std::weak_ptr<Store*> weak = self_;
        // After the pause, the next step no longer joins this one. The weak pointer keeps the
        // timer from reaching a Store that is gone.
        typingTimer_ = scheduler_.schedule(kTypingPauseMs, [weak] {
            if (auto self = weak.lock(); self && *self) {
                (*self)->typingTimer_.reset();
                (*self)->typingOpen_ = false;
            }
        });
    }
}

// ---- Undo and redo

std::string Store::undoLabel() const {
    const Step* step = history_.nextUndo();
    return step ? step->label : std::string();
}

std::string Store::redoLabel() const {
    const Step* step = history_.nextRedo();
    return step ? step->label : std::string();
}

// Returns 0 when there is nothing to undo, which undoStep rejects.
std::uint64_t Store::latestStep() const {
    const Step* step = history_.nextUndo();
    return step ? step->id : 0;
}

void Store::endTyping() {
    typingOpen_ = false;
    if (typingTimer_)
        scheduler_.cancel(*std::exchange(typingTimer_, std::nullopt));
}

// Any edits gathered in the open step are discarded along with the history.
void Store::clearHistory() {
    endTyping();
    history_.clear();
    open_ = Step();
}

// Refused inside a batch. The label is read before applyStep, which moves the history position.
std::optional<std::string> Store::undo() {
    if (batchDepth_ > 0 || !history_.canUndo())
        return std::nullopt;
    const std::string label = undoLabel();
    applyStep(false);
    return label;
}

std::optional<std::string> Store::redo() {
    if (batchDepth_ > 0 || !history_.canRedo())
        return std::nullopt;
    const std::string label = redoLabel();
    applyStep(true);
    return label;
}

// Succeeds only for the newest undoable step, so an older or already-undone id returns false.
bool Store::undoStep(std::uint64_t step) {
    if (step == 0 || step != latestStep())
        return false;
    return undo().has_value();
}

// replaying_ keeps the edits made while applying, and the activity entry, out of the history.
// Activity is added to the change by hand because addActivity writes that collection.
void Store::applyStep(bool forward) {
    endTyping();
    Batch batch(*this); // the step, its files' messages and its activity entry: one change
    StoreChange change;
    replaying_ = true;
    const Step* step = forward ? history_.redo(data_.edit(), change) : history_.undo(data_.edit(), change);
    moveFiles(*step, forward);
    addActivity((forward ? "Redid: " : "Undid: ") + step->label);
    replaying_ = false;
    change.add(Collection::Activity);
    changed(std::move(change));
}

void Store::moveFiles(const Step& step, bool forward) {
    for (const FileMove& file : step.files) {
        // True when redoing a step that recycled the file, or undoing one that did not. Either
        // way, the file goes back to the bin.
        if (forward == file.recycledByStep) {
            recycle(file.path, file.binPath);
            continue;
        }
        const std::string name = fileNameOf(file.path);
        // No bin path means the recycle answer never came back with one, or the file was already
        // restored.
        if (!*file.binPath) {
            tell("\xE2\x80\x9C" + name +
                 "\xE2\x80\x9D is no longer in the Recycle Bin, so only its record came back.");
            continue;
        }
        std::weak_ptr<Store*> weak = self_;
        auto slot = file.binPath;
        commands_.call("restore_recycled_file", Json{{"binPath", **slot}, {"path", file.path}},
                       [weak, slot, name](const library::Answer& answer) {
                           // The file has left the bin, so the slot is cleared whether or not the
                           // restore worked.
                           slot->reset();
                           auto self = weak.lock();
                           if (!answer && self && *self)
                               (*self)->tell("Couldn't bring back \xE2\x80\x9C" + name +
                                             "\xE2\x80\x9D: " + answer.error());
                       });
    }
}

void Store::tell(const std::string& message) {
    // The earlier flag is restored rather than cleared, so a message sent during applyStep does
    // not end the replay.
    const bool replaying = std::exchange(replaying_, true); // the message is not a step's name
    log(message);
    replaying_ = replaying;
    if (messageListener_)
        messageListener_(message);
}

} // namespace kh::model
