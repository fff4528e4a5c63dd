// Everything goes through the store's actions so that the activity log, autosave and change
// notifications see the import like any other edit.
#include "core/gedcom/import_apply.h"

#include "core/model/store.h"

#include <algorithm>
#include <unordered_map>

namespace kh::gedcom {

namespace {

// A missing key and a non-string value both give an empty string.
std::string textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Sides already enabled (when the tree was set up) followed by the sides found, without repeats.
Json treeSettingsPatch(const Json& settings, const std::vector<std::string>& found) {
    // Only a boolean true counts as set up. When the tree was not set up, the previously enabled
    // sides are ignored and only the found sides are kept.
    const auto onboarded = settings.find("treeOnboarded");
    const bool wasSetUp = onboarded != settings.end() && onboarded->is_boolean() && onboarded->get<bool>();
    std::vector<std::string> sides;
    const auto add = [&](const std::string& side) {
        if (std::find(sides.begin(), sides.end(), side) == sides.end())
            sides.push_back(side);
    };
    if (wasSetUp) {
        const auto enabled = settings.find("enabledTreeSides");
        if (enabled != settings.end() && enabled->is_array())
            for (const auto& side : *enabled)
                if (side.is_string())
                    add(side.get<std::string>());
    }
    // Found sides come after the kept ones, and any duplicate across the two lists is dropped. For
    // example, enabled ["birth"] with found ["adoptive", "birth"] gives ["birth", "adoptive"].
    for (const auto& side : found)
        add(side);
    Json patch = {{"treeOnboarded", true}, {"enabledTreeSides", sides}};
    // The default view is set only on first setup, to the side of the first imported person.
    if (!wasSetUp && !found.empty())
        patch["defaultTreeView"] = found.front();
    return patch;
}

} // namespace

bool profileUpdateTickedByDefault(const Json& profile) {
    return textOf(profile, "givenName").empty() && textOf(profile, "displayName").empty();
}

PreparedImport prepareImport(const ImportPlan& plan, model::Stamps stamps) {
    PreparedImport out;
    // hasHome is false when the plan names no home individual, and applyInBatch then skips the
    // profile update.
    out.hasHome = plan.home.has_value();
    out.homeProfile = plan.homeProfile;
    std::unordered_map<std::string, std::string> idOf;
    idOf.reserve(plan.people.size() + 1);
    // The home individual maps to the fixed id "profile" instead of getting a new person record,
    // so their links point at the profile.
    if (plan.home)
        idOf[*plan.home] = "profile";
    out.people.reserve(plan.people.size());
    for (const auto& planned : plan.people) {
        // Each record gets its id here from stamps. The tag-to-id map is filled straight after so
        // that the links made below can resolve tags. A repeated tag keeps the id of the last
        // record made for it.
        out.people.push_back(model::newRecord(stamps, "per_", planned.person.toJson(), true));
        idOf[planned.tag] = textOf(out.people.back(), "id");
        const std::string& group = planned.person.group;
        if (std::find(out.sidesFound.begin(), out.sidesFound.end(), group) == out.sidesFound.end())
            out.sidesFound.push_back(group);
    }

    out.links.reserve(plan.partners.size() + plan.parentChild.size());
    const auto link = [&](const std::string& fromTag, const std::string& toTag, Json fields) {
        const auto from = idOf.find(fromTag);
        const auto to = idOf.find(toTag);
        // A link is dropped when either tag has no id, or when both tags map to the same id.
        if (from == idOf.end() || to == idOf.end() || from->second == to->second)
            return;
        Json record = {{"fromPersonId", from->second}, {"toPersonId", to->second}};
        // The relationship fields are merged into the record that holds the two person ids.
        record.update(fields);
        out.links.push_back(model::newRecord(stamps, "rel_", std::move(record), true));
    };
    for (const auto& pair : plan.partners) {
        Json fields = {{"relationship", "partner"}, {"status", "confirmed"}, {"notes", ""}};
        // "married" is written only when it is true, while "divorced" is written in both cases.
        if (pair.married)
            fields["married"] = true;
        fields["divorced"] = pair.divorced;
        if (pair.marriageDate)
            fields["marriageDate"] = *pair.marriageDate;
        if (pair.divorceDate)
            fields["divorceDate"] = *pair.divorceDate;
        link(pair.husband, pair.wife, std::move(fields));
    }
    for (const auto& pair : plan.parentChild)
        link(pair.parent, pair.child, {{"relationship", "parent"}, {"status", "confirmed"}, {"notes", ""}});
    return out;
}

namespace {

std::vector<std::string> idsOf(const std::vector<Json>& records) {
    std::vector<std::string> ids;
    ids.reserve(records.size());
    for (const Json& record : records)
        ids.push_back(textOf(record, "id"));
    return ids;
}

// Runs inside the caller's batch. The profile update comes first and happens even when no people
// are imported. In that case the early return adds no links, changes no settings and leaves
// outcome.undo empty.
void applyInBatch(model::Store& store, PreparedImport& prepared, bool updateProfile, ImportOutcome& outcome) {
    if (updateProfile && prepared.hasHome && !prepared.homeProfile.empty())
        store.updateProfile(prepared.homeProfile);
    if (prepared.people.empty()) {
        outcome.notice = "That person had no relatives to import.";
        return;
    }

    ImportUndo undo;
    // Ids are read here, before the records are moved into the store below.
    undo.personIds = idsOf(prepared.people);
    undo.linkIds = idsOf(prepared.links);
    outcome.created = prepared.people.size();
    store.addRecords(model::Collection::People, std::move(prepared.people), model::addedPersonMessage);
    store.addRecords(model::Collection::Relationships, std::move(prepared.links),
                     [](const Json&) { return std::string("Added a family relationship"); });

    const auto settings = store.data().find("settings");
    // A missing settings entry, or one that is not an object, is read as an empty object.
    store.updateSettings(treeSettingsPatch(
        settings != store.data().end() && settings->is_object() ? *settings : Json::object(),
        prepared.sidesFound));
    store.log("Imported " + std::to_string(outcome.created) + " people from GEDCOM");
    outcome.notice = "Imported " + std::to_string(outcome.created) +
                     " people. Birth and adoptive sides were set from the file \xE2\x80\x94 open any card to "
                     "fine-tune.";
    outcome.undo = std::move(undo);
}

} // namespace

ImportOutcome applyImport(model::Store& store, PreparedImport prepared, bool updateProfile) {
    ImportOutcome outcome;
    {
        // The batch ends at the closing brace, so the step read below is the one it produced.
        model::Store::Batch batch(store); // one notification, one save and one undo step
        applyInBatch(store, prepared, updateProfile, outcome);
    }
    // When an outer batch is still open, this import has no step of its own, so step stays 0.
    if (outcome.undo && !store.inBatch())
        outcome.undo->step = store.latestStep();
    return outcome;
}

ImportOutcome applyImport(model::Store& store, const ImportPlan& plan, bool updateProfile) {
    // The records are prepared on the calling thread before they are applied.
    return applyImport(store, prepareImport(plan, store.stampsForAnotherThread()), updateProfile);
}

std::string undoImport(model::Store& store, const ImportUndo& undo) {
    // When the recorded step can't be undone, a new batch removes the import's links and then its
    // people.
    if (!store.undoStep(undo.step)) {
        model::Store::Batch batch(store, "Undo import");
        store.removeRelationships(undo.linkIds);
        store.removePeople(undo.personIds);
    }
    return "Import undone \xE2\x80\x94 those people were removed.";
}

Json undoToJson(const ImportUndo& undo) {
    return {{"personIds", undo.personIds}, {"linkIds", undo.linkIds}};
}

} // namespace kh::gedcom
