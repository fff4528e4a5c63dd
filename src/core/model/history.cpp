/*
 * Implements the undo history. Each Edit, when applied, changes the document and turns itself into
 * the edit that reverses it, so one stored Step serves for both undo and redo. History keeps done
 * steps in a deque and undone steps in a vector, and bytes_ counts the steps on both stacks. Undo
 * applies a step's edits from last to first, redo from first to last, and push drops every
 * redoable step before adding its own. Trimming only ever drops the oldest done steps.
 */
#include "core/model/history.h"
#include "core/util/json.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kh::model {

namespace {

// Replaces whatever is under `key` with an empty array when it is not an array, including a key
// that operator[] has just created as null, so the list edits can index into it.
Json::array_t& listAt(Json& doc, const std::string& key) {
    Json& list = doc[key];
    if (!list.is_array())
        list = Json::array();
    return list.get_ref<Json::array_t&>();
}

// Records the touched record's id in `change`; a record that is not an object is named with an
// empty id.
void name(StoreChange& change, const std::string& key, const Json& record) {
    change.add(collectionOf(key), record.is_object() ? std::string_view(textField(record, "id")) : "");
}

// Puts `value` under `field` of `object` as its `position`-th key (the end when past it).
void placeField(Json& object, const std::string& field, Json value, std::size_t position) {
    // Past the end it is a plain append. Otherwise the object is rebuilt, relying on its keys
    // iterating in insertion order: with keys a, b, c and position 1 the result is a, field, b, c.
    // The caller removes any earlier `field` first.
    if (position >= object.size()) {
        object[field] = std::move(value);
        return;
    }
    Json rebuilt = Json::object();
    std::size_t at = 0;
    for (auto it = object.begin(); it != object.end(); ++it, ++at) {
        if (at == position)
            rebuilt[field] = std::move(value);
        rebuilt[it.key()] = std::move(it.value());
    }
    object = std::move(rebuilt);
}

} // namespace

void Edit::apply(Json& doc, StoreChange& change) {
    switch (kind) {
    // Requires index < list size. The removed record is kept in `value` and the kind flips, so the
    // next apply puts it back at the same index.
    case Kind::TakeOut: {
        auto& list = listAt(doc, key);
        value = std::move(list[index]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        name(change, key, value);
        kind = Kind::PutBack;
        return;
    }
    // Requires index <= list size. `value` is emptied after the move so the edit holds nothing
    // while the record sits in the document; the record is named from the list because `value` was
    // moved.
    case Kind::PutBack: {
        auto& list = listAt(doc, key);
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
        value = Json();
        name(change, key, list[index]);
        kind = Kind::TakeOut;
        return;
    }
    // One pass splits the list: records whose position matches the next ascending index go to
    // `values` in order, and the rest go to `kept`. With list a, b, c, d and indices 1, 3, values
    // become b, d and the list becomes a, c. The min keeps the reserve from wrapping when there
    // are more indices than records.
    case Kind::TakeOutMany: {
        auto& list = listAt(doc, key);
        Json::array_t kept;
        kept.reserve(list.size() - std::min(list.size(), indices.size()));
        values.reserve(indices.size());
        std::size_t next = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (next < indices.size() && indices[next] == i) {
                name(change, key, list[i]);
                values.push_back(std::move(list[i]));
                ++next;
            } else {
                kept.push_back(std::move(list[i]));
            }
        }
        list = std::move(kept);
        kind = Kind::PutBackMany;
        return;
    }
    // Merges by final position: a kept value goes in when its index equals the merged length so
    // far, or when the old records have run out. With list a, c, values b, d and indices 1, 3 the
    // merged list is a, b, c, d. The indices stay, so the next TakeOutMany can use them.
    case Kind::PutBackMany: {
        auto& list = listAt(doc, key);
        Json::array_t merged;
        merged.reserve(list.size() + values.size());
        std::size_t next = 0;
        std::size_t old = 0;
        while (next < values.size() || old < list.size()) {
            if (next < values.size() && (indices[next] == merged.size() || old == list.size())) {
                name(change, key, values[next]);
                merged.push_back(std::move(values[next++]));
            } else {
                merged.push_back(std::move(list[old++]));
            }
        }
        list = std::move(merged);
        values.clear();
        kind = Kind::TakeOutMany;
        return;
    }
    // Swapping is its own inverse, so the kind stays.
    case Kind::Swap: {
        auto& list = listAt(doc, key);
        std::swap(list[index], value);
        name(change, key, list[index]);
        return;
    }
    // The current field and its position are taken out, and the new value is reinserted at
    // `index`. Afterwards present, value and index describe the state before the call, so the edit
    // reverses itself. An absent field's position is the object's old size, which is its end.
    case Kind::SwapField: {
        Json& object = doc[key];
        if (!object.is_object())
            object = Json::object();
        std::optional<Json> current;
        std::size_t position = object.size();
        std::size_t at = 0;
        for (auto it = object.begin(); it != object.end(); ++it, ++at)
            if (it.key() == field) {
                current = std::move(it.value());
                position = at;
                break;
            }
        // Same key at the same position: overwrite in place and skip the rebuild.
        if (current && present && position == index)
            object[field] = std::move(value);
        else {
            if (current)
                object.erase(field);
            if (present)
                placeField(object, field, std::move(value), index);
        }
        present = current.has_value();
        value = current ? std::move(*current) : Json();
        index = position;
        change.add(collectionOf(key));
        return;
    }
    // When `present` is false the key is removed from the document rather than set to null; the
    // edit then records whether the key existed and what it held.
    case Kind::SwapWhole: {
        std::optional<Json> current;
        if (auto it = doc.find(key); it != doc.end())
            current = std::move(*it);
        if (present)
            doc[key] = std::move(value);
        else
            doc.erase(key);
        present = current.has_value();
        value = current ? std::move(*current) : Json();
        change.add(collectionOf(key));
        return;
    }
    }
}

// The values are ignored: two edits match when they would touch the same place, which is what
// joining typing steps needs.
bool Edit::sameTarget(const Edit& other) const {
    return kind == other.kind && key == other.key && index == other.index && field == other.field;
}

// An estimate: each node counts sizeof(Json), strings add their capacity, and object members add a
// key string and its capacity. An array of two nulls counts three times sizeof(Json).
std::size_t jsonBytes(const Json& value) {
    std::size_t bytes = sizeof(Json);
    switch (value.type()) {
    case Json::value_t::string:
        bytes += value.get_ref<const Json::string_t&>().capacity();
        break;
    case Json::value_t::object:
        for (auto it = value.begin(); it != value.end(); ++it)
            bytes += sizeof(Json::string_t) + it.key().capacity() + jsonBytes(it.value());
        break;
    case Json::value_t::array:
        for (const auto& item : value)
            bytes += jsonBytes(item);
        break;
    case Json::value_t::binary:
        bytes += value.get_binary().size();
        break;
    default:
        break;
    }
    return bytes;
}

// At least one step is always allowed, and the new limits take effect at once.
void History::setLimits(std::size_t steps, std::size_t bytes) {
    maxSteps_ = std::max<std::size_t>(1, steps);
    maxBytes_ = bytes;
    trim();
}

void History::clear() {
    done_.clear();
    undone_.clear();
    bytes_ = 0;
}

void History::push(Step step, bool join) {
    // bytes_ covers both stacks, so the dropped redo steps are subtracted.
    for (const Step& gone : undone_)
        bytes_ -= gone.bytes;
    undone_.clear();
    if (join && step.typing && !done_.empty() && done_.back().typing) {
        // Typing on into the same text: the values the earlier keystrokes kept are the ones
        // undo must bring back, so the new step adds nothing.
        const auto& earlier = done_.back().edits;
        // Every edit of the new step must hit a target that some edit of the newest step already
        // holds; a single new target makes it a step of its own. A joined step is neither counted
        // nor trimmed.
        const bool sameText = std::all_of(step.edits.begin(), step.edits.end(), [&](const Edit& edit) {
            return std::any_of(earlier.begin(), earlier.end(),
                               [&](const Edit& old) { return old.sameTarget(edit); });
        });
        if (sameText)
            return;
    }
    bytes_ += step.bytes;
    done_.push_back(std::move(step));
    trim();
}

void History::trim() {
    // The newest done step is kept even when it is over the limits. Undone steps count toward the
    // step limit but are never dropped here.
    while (done_.size() > 1 && (done_.size() + undone_.size() > maxSteps_ || bytes_ > maxBytes_)) {
        bytes_ -= done_.front().bytes;
        done_.pop_front();
    }
}

const Step* History::undo(Json& doc, StoreChange& change) {
    if (done_.empty())
        return nullptr;
    // The step's size stays counted, since bytes_ covers the undone stack too.
    Step step = std::move(done_.back());
    done_.pop_back();
    // Backwards, because each edit was recorded against the document as the earlier edits had left
    // it.
    for (auto it = step.edits.rbegin(); it != step.edits.rend(); ++it)
        it->apply(doc, change);
    undone_.push_back(std::move(step));
    // The pointer is into undone_ and holds only until that stack next changes.
    return &undone_.back();
}

const Step* History::redo(Json& doc, StoreChange& change) {
    if (undone_.empty())
        return nullptr;
    Step step = std::move(undone_.back());
    undone_.pop_back();
    // Forward order repeats the original sequence; each edit was flipped back when it was undone.
    for (auto& edit : step.edits)
        edit.apply(doc, change);
    done_.push_back(std::move(step));
    return &done_.back();
}

std::string stepLabel(const std::string& message) {
    // Each past-tense prefix, trailing space included, maps to its imperative. The first match
    // wins, so "Moved 3 photos" becomes "Move 3 photos".
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kVerbs = {{
        {"Added ", "Add "},
        {"Removed ", "Remove "},
        {"Created ", "Create "},
        {"Recorded ", "Record "},
        {"Imported ", "Import "},
        {"Updated ", "Update "},
        {"Organised ", "Organise "},
        {"Renamed ", "Rename "},
        {"Moved ", "Move "},
        {"Filed ", "File "},
    }};
    for (const auto& [past, present] : kVerbs)
        if (message.starts_with(past))
            return std::string(present) + message.substr(past.size());
    // One whole message with no leading verb is reworded; any other message is returned unchanged.
    if (message == "Family tree deleted from Settings")
        return "Delete the family tree";
    return message;
}

} // namespace kh::model
