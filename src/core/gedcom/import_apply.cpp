// Everything goes through the store's actions so that the activity log, autosave and change
// notifications see the import like any other edit.
#include "core/gedcom/import_apply.h"

#include "core/model/store.h"

#include <algorithm>
#include <unordered_map>

namespace kh::gedcom {

namespace {

std::string textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Sides already enabled (when the tree was set up) followed by the sides found, without repeats.
Json treeSettingsPatch(const Json& settings, const std::vector<std::string>& found) {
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
    for (const auto& side : found)
        add(side);
    Json patch = {{"treeOnboarded", true}, {"enabledTreeSides", sides}};
    if (!wasSetUp && !found.empty())
        patch["defaultTreeView"] = found.front();
    return patch;
}

} // namespace

bool profileUpdateTickedByDefault(const Json& profile) {
    return textOf(profile, "givenName").empty() && textOf(profile, "displayName").empty();
}

namespace {

void applyInBatch(model::Store& store, const ImportPlan& plan, bool updateProfile, ImportOutcome& outcome) {
    if (updateProfile && plan.home && !plan.homeProfile.empty())
        store.updateProfile(plan.homeProfile);
    if (plan.people.empty()) {
        outcome.notice = "That person had no relatives to import.";
        return;
    }

    ImportUndo undo;
    std::unordered_map<std::string, std::string> idOf;
    idOf.reserve(plan.people.size() + 1);
    if (plan.home)
        idOf[*plan.home] = "profile";
    std::vector<std::string> sidesFound;
    for (const auto& planned : plan.people) {
        const Json person = store.addPerson(planned.person.toJson());
        const std::string id = textOf(person, "id");
        idOf[planned.tag] = id;
        undo.personIds.push_back(id);
        const std::string& group = planned.person.group;
        if (std::find(sidesFound.begin(), sidesFound.end(), group) == sidesFound.end())
            sidesFound.push_back(group);
    }

    const auto link = [&](const std::string& fromTag, const std::string& toTag, Json fields) {
        const auto from = idOf.find(fromTag);
        const auto to = idOf.find(toTag);
        if (from == idOf.end() || to == idOf.end() || from->second == to->second)
            return;
        Json record = {{"fromPersonId", from->second}, {"toPersonId", to->second}};
        record.update(fields);
        undo.linkIds.push_back(textOf(store.addRelationship(record), "id"));
    };
    for (const auto& pair : plan.partners) {
        Json fields = {{"relationship", "partner"}, {"status", "confirmed"}, {"notes", ""}};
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

    const auto settings = store.data().find("settings");
    store.updateSettings(treeSettingsPatch(
        settings != store.data().end() && settings->is_object() ? *settings : Json::object(), sidesFound));
    outcome.created = plan.people.size();
    store.log("Imported " + std::to_string(outcome.created) + " people from GEDCOM");
    outcome.notice = "Imported " + std::to_string(outcome.created) +
                     " people. Birth and adoptive sides were set from the file \xE2\x80\x94 open any card to "
                     "fine-tune.";
    outcome.undo = std::move(undo);
}

} // namespace

ImportOutcome applyImport(model::Store& store, const ImportPlan& plan, bool updateProfile) {
    ImportOutcome outcome;
    {
        model::Store::Batch batch(store); // one notification, one save and one undo step
        applyInBatch(store, plan, updateProfile, outcome);
    }
    if (outcome.undo && !store.inBatch())
        outcome.undo->step = store.latestStep();
    return outcome;
}

std::string undoImport(model::Store& store, const ImportUndo& undo) {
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
