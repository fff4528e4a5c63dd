// Applying an import plan to the library through the store's actions, and undoing it.
#pragma once

#include "core/gedcom/import_plan.h"

#include "core/model/stamps.h"

#include <optional>
#include <string>
#include <vector>

namespace kh::model {
class Store;
}

namespace kh::gedcom {

// The people and links the latest import created, and its step in the store's undo history.
struct ImportUndo {
    std::vector<std::string> personIds;
    std::vector<std::string> linkIds;
    std::uint64_t step = 0; // 0 when the import was part of a larger step
};

struct ImportOutcome {
    std::size_t created = 0;
    std::string notice;             // the family view's notice
    std::optional<ImportUndo> undo; // none when nothing was created
};

// Whether the "Update my profile" box starts ticked: the profile has neither a given name nor a
// display name.
bool profileUpdateTickedByDefault(const Json& profile);

// The records an import adds, made before the store sees them (on a worker thread, so a big
// import holds the window only while the records are moved into the document): the people and
// links with their ids and creation times, in the order they are added.
struct PreparedImport {
    bool hasHome = false;
    Json homeProfile = Json::object();
    std::vector<Json> people, links;
    std::vector<std::string> sidesFound; // the people's sides, first seen first
};
PreparedImport prepareImport(const ImportPlan& plan, model::Stamps stamps);

// Updates the profile first when asked, then adds the people and links, sets the tree settings
// and logs the import, as one store action.
ImportOutcome applyImport(model::Store& store, PreparedImport prepared, bool updateProfile);
ImportOutcome applyImport(model::Store& store, const ImportPlan& plan, bool updateProfile);

// Undoes the import's step when it is still the newest one (people, links, the profile update
// and the tree settings go back as they were; Edit > Redo brings them back). Later changes have
// been made: removes the recorded links, then the recorded people, as a step of its own.
// Returns the notice.
std::string undoImport(model::Store& store, const ImportUndo& undo);

Json undoToJson(const ImportUndo& undo);

} // namespace kh::gedcom
