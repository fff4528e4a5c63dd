// The undo history of the library document: each user step keeps only the inverse of what it
// changed (the records it replaced, added or removed, with their positions, and the profile,
// About Myself or settings keys it set), so a step costs memory in proportion to its change.
// Applying a step swaps the document's state with the kept one: applying it again redoes it.
#pragma once

#include "core/model/json_access.h"
#include "core/model/store_change.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kh::model {

// One change to the document, stored as what applying it does next.
struct Edit {
    enum class Kind : std::uint8_t {
        TakeOut,     // the record at `index` of list `key` goes (into `value`)
        PutBack,     // `value` goes back in at `index` of list `key`
        TakeOutMany, // the records at `indices` (ascending, final positions) go, into `values`
        PutBackMany, // `values` go back in at `indices` (ascending, final positions)
        Swap,        // the record at `index` of list `key` and `value` change places
        SwapField,   // field `field` of object `key` and `value` change places (absent when !present)
        SwapWhole,   // the whole value under `key` and `value` change places
    };
    Edit(Kind kind, std::string key, std::size_t index = 0)
        : kind(kind)
        , key(std::move(key))
        , index(index) {}

    Kind kind;
    std::string key;
    std::size_t index = 0;
    std::string field;
    Json value;
    bool present = true;
    std::vector<std::size_t> indices;
    std::vector<Json> values;

    // Applies the edit to `doc`, names what it touched in `change`, and becomes its own inverse.
    void apply(Json& doc, StoreChange& change);
    bool sameTarget(const Edit& other) const;
};

// A copied file a step moved to the Recycle Bin or that undoing it moves there. `binPath` is
// filled when the bin answers (later, behind the window's command queue).
struct FileMove {
    std::string path;
    std::shared_ptr<std::optional<std::string>> binPath = std::make_shared<std::optional<std::string>>();
    bool recycledByStep = true; // the step itself recycled the file (a removal), else it added it
};

struct Step {
    std::uint64_t id = 0;
    std::string label;
    std::vector<Edit> edits;
    std::vector<FileMove> files;
    std::size_t bytes = 0;
    bool typing = false; // only typing into one text: later typing within a pause joins it
};

// A rough count of the memory a JSON value holds.
std::size_t jsonBytes(const Json& value);

// The undo and redo stacks, bounded by a count of steps and a total of bytes. The newest step is
// always kept, whatever its size, so the latest action (an import, say) can be undone.
class History {
public:
    static constexpr std::size_t kMaxSteps = 100;
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    void setLimits(std::size_t steps, std::size_t bytes);
    void clear();

    // Adds a finished step; forgets the steps that could be redone. A typing step joins the
    // newest step when `join` is true and that one is typing into the same text.
    void push(Step step, bool join);

    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    const Step* nextUndo() const { return done_.empty() ? nullptr : &done_.back(); }
    const Step* nextRedo() const { return undone_.empty() ? nullptr : &undone_.back(); }
    std::size_t size() const { return done_.size() + undone_.size(); }
    std::size_t bytes() const { return bytes_; }

    // Applies the newest step backwards (undo) or the latest undone step forwards (redo) to
    // `doc`, moves it to the other stack and answers it (nothing when there is none).
    const Step* undo(Json& doc, StoreChange& change);
    const Step* redo(Json& doc, StoreChange& change);

private:
    void trim();

    std::deque<Step> done_;
    std::vector<Step> undone_;
    std::size_t bytes_ = 0;
    std::size_t maxSteps_ = kMaxSteps;
    std::size_t maxBytes_ = kMaxBytes;
};

// "Removed a person …" → "Remove a person …": an activity message as the name of a step.
std::string stepLabel(const std::string& message);

} // namespace kh::model
