// The store's document actions: each changes the current document, logs its activity entry
// and announces which top-level collections it touched.
#include "core/model/normalizer.h"
#include "core/model/schema.h"
#include "core/model/store.h"

#include <algorithm>
#include <unordered_set>

namespace kh::model {

namespace {

// "{type}" of a research item in messages: its first hyphen read as a blank.
std::string typeWords(const Json& item) {
    // Only the first hyphen is replaced: "birth-record-scan" becomes "birth record-scan".
    std::string type = textField(item, "type");
    if (auto dash = type.find('-'); dash != std::string::npos)
        type[dash] = ' ';
    return type;
}

std::string titleOrUntitled(const Json& item) {
    const auto& title = textField(item, "title");
    return title.empty() ? "untitled" : title;
}

// Anything that is not a list holds nothing, and only string elements are compared.
bool containsText(const Json& list, const std::string& value) {
    if (!list.is_array())
        return false;
    return std::any_of(list.begin(), list.end(),
                       [&](const Json& v) { return v.is_string() && textOf(v) == value; });
}

// Whether `record[key]` is a list holding `value`.
bool listHas(const Json& record, const char* key, const std::string& value) {
    // A record without the key, or with a non-list under it, does not hold the value.
    const Json* list = fieldOf(record, key);
    return list && containsText(*list, value);
}

// Removes every occurrence of `value` from `record[key]` when that is a list; true when any went.
bool removeText(Json& record, const char* key, const std::string& value) {
    // For example, ["a","b","a"] with value "a" becomes ["b"] and the answer is true; a missing
    // key or a non-list answers false and changes nothing.
    if (!record.is_object())
        return false;
    auto it = record.find(key);
    if (it == record.end() || !it->is_array())
        return false;
    auto& items = it->get_ref<Json::array_t&>();
    const auto before = items.size();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const Json& v) { return v.is_string() && textOf(v) == value; }),
                items.end());
    return items.size() != before;
}

// A name that is blank after trimming, such as "   ", takes the fallback.
std::string trimmedOr(const std::string& name, const char* fallback) {
    std::string clean = trimmed(name);
    return clean.empty() ? fallback : clean;
}

} // namespace

// ---- Shared steps

Json& Store::collection(const char* key) {
    // data_[key] creates a missing key as null. A value that is not a list is recorded whole for
    // undo before it is replaced, so undoing the action brings the old value back.
    if (Json& list = data_[key]; !list.is_array()) {
        noteWhole(key);
        list = Json::array();
    }
    return data_[key];
}

// A non-object target is recorded whole; otherwise each key in the patch is recorded as a field
// before the keys are copied. A non-object patch on an object target records nothing.
void Store::patchObject(const char* key, const Json& patch) {
    if (!data_[key].is_object())
        noteWhole(key);
    else if (patch.is_object())
        for (auto it = patch.begin(); it != patch.end(); ++it)
            noteField(key, it.key());
    assignKeys(data_[key], patch);
}

void Store::addActivity(const std::string& message) {
    // While undo or redo replays a step, its "Undid"/"Redid" entry does not become the step's
    // message.
    if (!replaying_)
        stepMessage_ = message;
    // The newest entry goes first and the list is cut back to kActivityCap (40), so the oldest
    // entries fall off the end.
    auto& entries = collection("activity").get_ref<Json::array_t&>();
    entries.insert(entries.begin(),
                   Json{{"id", stamps_.recordId("act_")}, {"at", stamps_.timestamp()}, {"message", message}});
    if (entries.size() > kActivityCap)
        entries.resize(kActivityCap);
}

// The id comes first, then createdAt, then the given fields. For example, with withCreatedAt
// false, {"id":"x","createdAt":"t","title":"A"} gives {"id":<new>,"createdAt":"t","title":"A"};
// with it true, the given createdAt is replaced by a new one.
Json newRecord(Stamps& stamps, std::string_view prefix, Json fields, bool withCreatedAt) {
    Json record = Json::object();
    auto& out = record.get_ref<Json::object_t&>();
    // Two extra slots hold the id and createdAt.
    out.reserve((fields.is_object() ? fields.size() : 0) + 2);
    // The keys of `fields` are distinct and none is "id" or "createdAt" once filtered, so they
    // are appended without the search that inserting by key makes.
    out.Container::emplace_back("id", stamps.recordId(prefix));
    if (withCreatedAt)
        out.Container::emplace_back("createdAt", stamps.timestamp());
    if (fields.is_object())
        for (auto& [key, value] : fields.get_ref<Json::object_t&>())
            if (key != "id" && (key != "createdAt" || !withCreatedAt) && !isUndefined(value))
                out.Container::emplace_back(key, std::move(value));
    return record;
}

std::string addedPersonMessage(const Json& person) {
    // For example, "Grandmother" gives "Added Grandmother to the family tree"; an empty label
    // gives "Added a person to the family tree".
    const auto& label = textField(person, "displayRelationship");
    return "Added " + (label.empty() ? std::string("a person") : label) + " to the family tree";
}

Json Store::appendRecord(const char* key, const char* prefix, const Json& fields, bool withCreatedAt) {
    Json& list = collection(key);
    // The insert is recorded after the push because, for undo, an insert is noted once it exists
    // at its index.
    list.push_back(newRecord(stamps_, prefix, fields, withCreatedAt));
    noteInsert(key, list.size() - 1);
    // A copy is answered, so later changes to the list do not reach the caller's record.
    return list.back();
}

void Store::addRecords(Collection c, std::vector<Json> records,
                       const std::function<std::string(const Json&)>& message) {
    // An empty batch adds nothing, writes no activity entry and announces nothing.
    if (records.empty())
        return;
    const std::string key(keyOf(c));
    auto& list = collection(key.c_str()).get_ref<Json::array_t&>();
    const std::size_t first = list.size();
    StoreChange change;
    change.add(c);
    change.add(Collection::Activity);
    // The id list for the record's collection, indexed by the collection's number.
    auto& ids = change.ids[static_cast<std::size_t>(c)];
    ids.reserve(records.size());
    // One undo edit lists every appended index, instead of one insert per record.
    Edit edit{Edit::Kind::TakeOutMany, key};
    edit.indices.reserve(records.size());
    std::size_t bytes = 0;
    // Capacity is reserved up front, so moving the records in does not reallocate the list partway
    // through.
    list.reserve(first + records.size());
    for (Json& record : records) {
        // The id is read before the record is moved out.
        ids.push_back(textField(record, "id"));
        edit.indices.push_back(list.size());
        // The byte estimate given to the undo history counts each record plus the stored index.
        bytes += jsonBytes(record) + sizeof(std::size_t);
        list.push_back(std::move(record));
    }
    if (recording(key))
        noteEdit(std::move(edit), bytes);
    // Entries the log would drop at once are not made.
    for (std::size_t i = list.size() - std::min(records.size(), kActivityCap); i < list.size(); ++i)
        addActivity(message(list[i]));
    changed(std::move(change));
}

void Store::patchRecord(const char* key, const std::string& id, const Json& patch) {
    Json& list = collection(key);
    if (Json* record = findById(list, id)) {
        // The record's index is its offset from the start of the list's storage.
        noteReplace(key, static_cast<std::size_t>(record - list.get_ref<Json::array_t&>().data()));
        assignKeys(*record, patch);
        // An unknown id changes nothing, records nothing and announces nothing.
        changed({collectionOf(key)}, id);
    }
}

void Store::removeRecord(const char* key, const std::string& recordId) {
    // Nothing is announced when no record had the id; no activity entry is written.
    const std::string id = recordId; // the caller's text may live in the record removed below
    if (eraseWhere(
            key, [&](const Json& record) { return record.is_object() && textField(record, "id") == id; }) > 0)
        changed({collectionOf(key)}, id);
}

// ---- Profile, About Myself, settings, log

void Store::log(const std::string& message) {
    addActivity(message);
    changed({Collection::Activity});
}

void Store::updateProfile(const Json& patch) {
    patchObject("profile", patch);
    // A change to any birth field rebuilds the self birth event from the patched profile.
    if (hasKey(patch, "birthDate") || hasKey(patch, "birthCity") || hasKey(patch, "birthCountry")) {
        Json& timeline = collection("timeline");
        const std::size_t before = timeline.size();
        // An existing birth event is recorded before it is replaced; if the timeline grew, the new
        // event is recorded as inserted at the end.
        if (const Json* event = findById(timeline, kSelfBirthEventId))
            noteReplace("timeline",
                        static_cast<std::size_t>(event - timeline.get_ref<Json::array_t&>().data()));
        timeline = keepSelfBirthEvent(std::move(timeline), data_["profile"], stamps_);
        if (timeline.size() > before)
            noteInsert("timeline", timeline.size() - 1);
        changed({Collection::Profile, Collection::Timeline});
        return;
    }
    changed({Collection::Profile});
}

void Store::updateSelf(const Json& patch) {
    patchObject("self", patch);
    // Marking the open step as typing lets later edits join it until the typing pause closes it.
    open_.typing = true;
    changed({Collection::Self});
}

void Store::updateSettings(const Json& patch) {
    patchObject("settings", patch);
    changed({Collection::Settings});
}

// ---- People, links, events

Json Store::addPerson(const Json& fields) {
    // People get a createdAt, and the message is built from the stored record.
    Json person = appendRecord("people", "per_", fields, true);
    addActivity(addedPersonMessage(person));
    changed({Collection::People, Collection::Activity}, textField(person, "id"));
    return person;
}

void Store::updatePerson(const std::string& id, const Json& patch) {
    patchRecord("people", id, patch);
}

void Store::unlinkPeople(const std::vector<std::string>& ids, StoreChange& change) {
    // The set holds views into ids, which stays alive for the whole call.
    const std::unordered_set<std::string_view> gone(ids.begin(), ids.end());
    const auto isGone = [&](const Json& v) {
        return v.is_string() && gone.count(textOf(v)) > 0;
    };
    const auto unlink = [&](const char* key, Collection collection) {
        editWhere(
            key,
            [&](const Json& record) {
                const Json* linked = record.is_object() ? fieldOf(record, "linkedPersonIds") : nullptr;
                return linked && linked->is_array() && std::any_of(linked->begin(), linked->end(), isGone);
            },
            [&](Json& record) {
                // Every gone id is removed from the list, and each edited record is named in the
                // change under its own collection.
                std::erase_if(record["linkedPersonIds"].get_ref<Json::array_t&>(), isGone);
                change.add(collection, textField(record, "id"));
            });
    };
    unlink("documents", Collection::Documents);
    unlink("timeline", Collection::Timeline);
}

// Links in `relationships` stay: views skip links whose other end no longer exists.
void Store::removePerson(const std::string& id) {
    // Removing one person goes through the batch path, so links and activity are handled the same
    // way.
    removePeople({id});
}

void Store::removePeople(const std::vector<std::string>& ids) {
    const std::unordered_set<std::string_view> wanted(ids.begin(), ids.end());
    StoreChange change;
    std::vector<std::string> removed;
    std::unordered_set<std::string> seen;
    // Every record with a wanted id is erased, but each id enters removed only once. For example,
    // ids {"p1","p1","p9"} with no p9 stored gives removed = ["p1"] and one activity entry.
    eraseWhere("people", [&](const Json& person) {
        if (!person.is_object() || wanted.count(textField(person, "id")) == 0)
            return false;
        if (seen.insert(textField(person, "id")).second)
            removed.push_back(textField(person, "id"));
        return true;
    });
    // When nothing matched, nothing is unlinked, logged or announced.
    if (removed.empty())
        return;
    unlinkPeople(removed, change);
    for (const auto& id : removed) {
        change.add(Collection::People, id);
        addActivity("Removed a person from the family tree");
    }
    change.add(Collection::Activity);
    changed(std::move(change));
}

void Store::removeRelationships(const std::vector<std::string>& ids) {
    const std::unordered_set<std::string_view> wanted(ids.begin(), ids.end());
    StoreChange change;
    // Each removed link is named in the change. No activity entry is written, and nothing is
    // announced when none matched.
    eraseWhere("relationships", [&](const Json& link) {
        if (!link.is_object() || wanted.count(textField(link, "id")) == 0)
            return false;
        change.add(Collection::Relationships, textField(link, "id"));
        return true;
    });
    if (!change.empty())
        changed(std::move(change));
}

Json Store::addRelationship(const Json& fields) {
    Json link = appendRecord("relationships", "rel_", fields, true);
    addActivity("Added a family relationship");
    changed({Collection::Relationships, Collection::Activity}, textField(link, "id"));
    return link;
}

void Store::updateRelationship(const std::string& id, const Json& patch) {
    patchRecord("relationships", id, patch);
}

void Store::removeRelationship(const std::string& id) {
    removeRecord("relationships", id);
}

Json Store::addEvent(const Json& fields) {
    Json event = appendRecord("timeline", "evt_", fields, true);
    // An event without a title still gets the entry, with nothing after the colon.
    addActivity("Added timeline event: " + textField(event, "title"));
    changed({Collection::Timeline, Collection::Activity}, textField(event, "id"));
    return event;
}

void Store::updateEvent(const std::string& id, const Json& patch) {
    patchRecord("timeline", id, patch);
}

void Store::removeEvent(const std::string& id) {
    removeRecord("timeline", id);
}

// ---- Research items

namespace {

// Gives a research item its id (kept when set), createdAt (kept when set) and a new updatedAt.
Json stampedItem(const Json& item, Stamps& stamps) {
    // A non-object item becomes an empty object. For example, an item with an id but no createdAt
    // keeps its id, gets a new createdAt, and always gets a new updatedAt.
    Json saved = item.is_object() ? item : Json::object();
    if (textField(saved, "id").empty())
        saved["id"] = stamps.recordId("info_");
    if (textField(saved, "createdAt").empty())
        saved["createdAt"] = stamps.timestamp();
    saved["updatedAt"] = stamps.timestamp();
    return saved;
}

} // namespace

// The stamped item is appended even when its own id already exists in the list; saveInformation is
// the path that replaces.
Json Store::addInformation(const Json& item) {
    Json saved = stampedItem(item, stamps_);
    Json& list = collection("information");
    list.push_back(saved);
    noteInsert("information", list.size() - 1);
    addActivity("Added " + typeWords(saved) + ": " + titleOrUntitled(saved));
    changed({Collection::Information, Collection::Activity}, textField(saved, "id"));
    return saved;
}

Json Store::saveInformation(const Json& item) {
    Json saved = stampedItem(item, stamps_);
    const std::string id = textField(saved, "id");
    Json& list = collection("information");
    Json* existing = findById(list, id);
    const bool existed = existing != nullptr;
    // An item with a known id is replaced in place; otherwise it is appended.
    if (existed) {
        noteReplace("information",
                    static_cast<std::size_t>(existing - list.get_ref<Json::array_t&>().data()));
        *existing = saved;
    } else {
        list.push_back(saved);
        noteInsert("information", list.size() - 1);
    }

    // Related items stay two-way; the other items' own timestamps do not move.
    const Json* relatedList = fieldOf(saved, "relatedInfoIds");
    const Json related = relatedList ? *relatedList : Json();
    const auto isOther = [&](const Json& other) {
        return other.is_object() && textField(other, "id") != id;
    };
    // Only the other items whose back link disagrees are edited. For example, if A now lists B and
    // B lacks A, then A is added to B; if C lists A but A no longer lists C, then A is removed
    // from C.
    editWhere(
        "information",
        [&](const Json& other) {
            if (!isOther(other))
                return false;
            const bool backLinked = listHas(other, "relatedInfoIds", id);
            return containsText(related, textField(other, "id")) ? !backLinked : backLinked;
        },
        [&](Json& other) {
            if (!containsText(related, textField(other, "id"))) {
                removeText(other, "relatedInfoIds", id);
                return;
            }
            // A missing or non-list value is replaced by a new list before the id is added.
            Json& back = other["relatedInfoIds"];
            if (!back.is_array())
                back = Json::array();
            back.push_back(id);
        });
    addActivity((existed ? "Updated " : "Added ") + typeWords(saved) + ": " + titleOrUntitled(saved));
    changed({Collection::Information, Collection::Activity}, textField(saved, "id"));
    return saved;
}

void Store::updateInformation(const std::string& id, const Json& patch) {
    Json& list = collection("information");
    if (Json* item = findById(list, id)) {
        noteReplace("information", static_cast<std::size_t>(item - list.get_ref<Json::array_t&>().data()));
        // The patch is applied as it is and updatedAt is refreshed; related items are not kept
        // two-way here, and no activity entry is written.
        assignKeys(*item, patch);
        (*item)["updatedAt"] = stamps_.timestamp();
        changed({Collection::Information}, id);
    }
}

void Store::removeInformation(const std::string& recordId) {
    const std::string id = recordId; // the caller's text may live in the record removed below
    if (eraseWhere("information",
                   [&](const Json& item) { return item.is_object() && textField(item, "id") == id; }) == 0)
        return;
    // After a removal, every other item's link to the removed item is dropped.
    editWhere(
        "information",
        [&](const Json& other) { return other.is_object() && listHas(other, "relatedInfoIds", id); },
        [&](Json& other) { removeText(other, "relatedInfoIds", id); });
    addActivity("Removed an information item");
    changed({Collection::Information, Collection::Activity}, id);
}

// ---- Documents, albums, document folders

Json Store::addDocument(const Json& fields) {
    Json document = appendRecord("documents", "doc_", fields, false);
    // Undoing the add of a copied file moves the copy to the Recycle Bin.
    if (textField(document, "storageMode") == "copy" && !textField(document, "path").empty())
        noteFile(textField(document, "path"), false);
    addActivity("Added document: " + textField(document, "title"));
    changed({Collection::Documents, Collection::Activity}, textField(document, "id"));
    return document;
}

void Store::updateDocument(const std::string& id, const Json& patch) {
    patchRecord("documents", id, patch);
}

void Store::removeDocument(const std::string& recordId) {
    const std::string id = recordId; // the caller's text may live in the record removed below
    // The record is looked up first because its path must be read before the record is erased.
    const Json* document = findById(collection("documents"), id);
    if (!document)
        return;
    if (textField(*document, "storageMode") == "copy" && !textField(*document, "path").empty())
        noteFile(textField(*document, "path"), true); // to the bin now; a failure is ignored
    eraseWhere("documents",
               [&](const Json& record) { return record.is_object() && textField(record, "id") == id; });
    addActivity("Removed a document record");
    changed({Collection::Documents, Collection::Activity}, id);
}

Json Store::addAlbum(const std::string& name) {
    Json album{{"id", stamps_.recordId("alb_")},
               {"name", trimmedOr(name, "Untitled album")},
               {"description", ""},
               {"createdAt", stamps_.timestamp()}};
    collection("albums").push_back(album);
    // The list is looked up again; the new album is its last element.
    noteInsert("albums", collection("albums").size() - 1);
    addActivity("Created album: " + textField(album, "name"));
    changed({Collection::Albums, Collection::Activity}, textField(album, "id"));
    return album;
}

void Store::updateAlbum(const std::string& id, const Json& patch) {
    patchRecord("albums", id, patch);
}

void Store::removeAlbum(const std::string& recordId) {
    const std::string id = recordId; // the caller's text may live in the record removed below
    if (eraseWhere("albums",
                   [&](const Json& album) { return album.is_object() && textField(album, "id") == id; }) == 0)
        return;
    // Documents drop the removed album from their albumIds.
    editWhere(
        "documents",
        [&](const Json& document) { return document.is_object() && listHas(document, "albumIds", id); },
        [&](Json& document) { removeText(document, "albumIds", id); });
    addActivity("Removed an album");
    changed({Collection::Albums, Collection::Documents, Collection::Activity}, id);
}

Json Store::addDocFolder(const std::string& name) {
    Json folder{{"id", stamps_.recordId("fld_")},
                {"name", trimmedOr(name, "Untitled folder")},
                {"createdAt", stamps_.timestamp()}};
    collection("docFolders").push_back(folder);
    noteInsert("docFolders", collection("docFolders").size() - 1);
    addActivity("Created folder: " + textField(folder, "name"));
    changed({Collection::DocFolders, Collection::Activity}, textField(folder, "id"));
    return folder;
}

void Store::removeDocFolder(const std::string& recordId) {
    const std::string id = recordId; // the caller's text may live in the record removed below
    if (eraseWhere("docFolders", [&](const Json& folder) {
            return folder.is_object() && textField(folder, "id") == id;
        }) == 0)
        return;
    // Documents in the removed folder lose the folderId key entirely, unlike notes, whose folderId
    // is set to null.
    editWhere(
        "documents",
        [&](const Json& document) { return document.is_object() && textField(document, "folderId") == id; },
        [](Json& document) { document.erase("folderId"); });
    addActivity("Removed a folder");
    changed({Collection::DocFolders, Collection::Documents, Collection::Activity}, id);
}

// ---- Research folders (names, unique without regard to case)

void Store::addResearchFolder(const std::string& name) {
    const std::string clean = trimmed(name);
    if (clean.empty())
        return;
    Json& folders = collection("researchFolders");
    // A name equal to a listed folder apart from case, such as "census" beside "Census", adds
    // nothing.
    for (const auto& folder : folders)
        if (equalsIgnoringCase(textOf(folder), clean))
            return;
    folders.push_back(clean);
    noteInsert("researchFolders", folders.size() - 1);
    addActivity("Created research folder: " + clean);
    changed({Collection::ResearchFolders, Collection::Activity});
}

// An item is in a folder when its folder, trimmed, is the folder's name; a folder that only items
// use (typed in the editor) is renamed and removed like a listed one.
void Store::renameResearchFolder(const std::string& oldName, const std::string& newName) {
    // The new name is trimmed and the old one is compared exactly, so renaming to the same name
    // does nothing.
    const std::string clean = trimmed(newName);
    if (clean.empty() || clean == oldName)
        return;
    const auto inFolder = [&](const Json& item) {
        return item.is_object() && trimmed(textField(item, "folder")) == oldName;
    };
    const bool listed =
        std::any_of(collection("researchFolders").begin(), collection("researchFolders").end(),
                    [&](const Json& folder) { return folder.is_string() && textOf(folder) == oldName; });
    const bool used =
        std::any_of(collection("information").begin(), collection("information").end(), inFolder);
    // A name that is neither listed nor used by any item is left alone and no step is labelled.
    if (!listed && !used)
        return;
    // This label names the undo step; renaming writes no activity entry.
    actionLabel_ = "Rename a research folder";
    editWhere(
        "researchFolders",
        [&](const Json& folder) { return folder.is_string() && textOf(folder) == oldName; },
        [&](Json& folder) { folder = clean; });
    editWhere("information", inFolder, [&](Json& item) { item["folder"] = clean; });
    changed({Collection::ResearchFolders, Collection::Information});
}

void Store::removeResearchFolder(const std::string& name) {
    const auto inFolder = [&](const Json& item) {
        return item.is_object() && trimmed(textField(item, "folder")) == name;
    };
    const bool used =
        std::any_of(collection("information").begin(), collection("information").end(), inFolder);
    // Removal goes ahead when a listed name was erased or items still use the name; those items
    // are left with an empty folder.
    if (eraseWhere("researchFolders",
                   [&](const Json& folder) { return folder.is_string() && textOf(folder) == name; }) == 0 &&
        !used)
        return;
    editWhere("information", inFolder, [](Json& item) { item["folder"] = ""; });
    addActivity("Removed a research folder");
    changed({Collection::ResearchFolders, Collection::Information, Collection::Activity});
}

// ---- DNA matches and places

Json Store::addDna(const Json& fields) {
    Json match = appendRecord("dna", "dna_", fields, true);
    addActivity("Recorded DNA match: " + textField(match, "matchName"));
    changed({Collection::Dna, Collection::Activity}, textField(match, "id"));
    return match;
}

void Store::updateDna(const std::string& id, const Json& patch) {
    patchRecord("dna", id, patch);
}

void Store::removeDna(const std::string& id) {
    removeRecord("dna", id);
}

Json Store::addLocation(const Json& fields) {
    Json place = appendRecord("locations", "loc_", fields, true);
    addActivity("Added location: " + textField(place, "name"));
    changed({Collection::Locations, Collection::Activity}, textField(place, "id"));
    return place;
}

void Store::updateLocation(const std::string& id, const Json& patch) {
    patchRecord("locations", id, patch);
}

void Store::removeLocation(const std::string& id) {
    removeRecord("locations", id);
}

// ---- Notes and note folders

Json Store::addNote(const std::optional<std::string>& folderId) {
    // One timestamp serves both createdAt and updatedAt, so a new note starts with them equal.
    const std::string now = stamps_.timestamp();
    Json note{{"id", stamps_.recordId("note_")},
              {"title", ""},
              {"body", ""},
              {"folderId", folderId ? Json(*folderId) : Json(nullptr)},
              {"pinned", false},
              {"imageDocIds", Json::array()},
              {"createdAt", now},
              {"updatedAt", now}};
    auto& notes = collection("notes").get_ref<Json::array_t&>();
    // New notes go first, so the insert is recorded at index 0; adding a note writes no activity
    // entry.
    notes.insert(notes.begin(), note);
    noteInsert("notes", 0);
    changed({Collection::Notes}, textField(note, "id"));
    return note;
}

void Store::updateNote(const std::string& id, const Json& patch) {
    Json& list = collection("notes");
    if (Json* note = findById(list, id)) {
        noteReplace("notes", static_cast<std::size_t>(note - list.get_ref<Json::array_t&>().data()));
        // Edits to a note join the open typing step until the pause.
        open_.typing = true;
        assignKeys(*note, patch);
        (*note)["updatedAt"] = stamps_.timestamp();
        changed({Collection::Notes}, id);
    }
}

void Store::removeNote(const std::string& id) {
    removeRecord("notes", id);
}

Json Store::addNoteFolder(const std::string& name) {
    Json folder{{"id", stamps_.recordId("nfolder_")},
                {"name", trimmedOr(name, "New folder")},
                {"createdAt", stamps_.timestamp()}};
    collection("noteFolders").push_back(folder);
    noteInsert("noteFolders", collection("noteFolders").size() - 1);
    changed({Collection::NoteFolders}, textField(folder, "id"));
    return folder;
}

void Store::renameNoteFolder(const std::string& id, const std::string& name) {
    const std::string clean = trimmed(name);
    Json& list = collection("noteFolders");
    Json* folder = findById(list, id);
    // An unknown id or a blank name changes nothing; a name equal to the current one is still
    // recorded and announced.
    if (!folder || clean.empty())
        return;
    actionLabel_ = "Rename a note folder";
    noteReplace("noteFolders", static_cast<std::size_t>(folder - list.get_ref<Json::array_t&>().data()));
    (*folder)["name"] = clean;
    changed({Collection::NoteFolders}, id);
}

void Store::removeNoteFolder(const std::string& recordId) {
    const std::string id = recordId; // the caller's text may live in the record removed below
    if (eraseWhere("noteFolders", [&](const Json& folder) {
            return folder.is_object() && textField(folder, "id") == id;
        }) == 0)
        return;
    // Notes in the removed folder keep the folderId key, set to null.
    editWhere(
        "notes", [&](const Json& note) { return note.is_object() && textField(note, "folderId") == id; },
        [](Json& note) { note["folderId"] = nullptr; });
    changed({Collection::NoteFolders, Collection::Notes}, id);
}

} // namespace kh::model
