// Binds the library core's commands (registry and state, document storage, files, recycle bin).
#pragma once

#include "core/library/command_table.h"

namespace kh::library {

void bindLibraryStateCommands(CommandTable& table, const SharedDiskSteps& steps);
void bindDocumentStorageCommands(CommandTable& table, const SharedDiskSteps& steps);
void bindLibraryFileCommands(CommandTable& table);
void bindRecycleBinCommands(CommandTable& table, const SharedDiskSteps& steps);

inline void bindLibraryCoreCommands(CommandTable& table, const SharedDiskSteps& steps) {
    bindLibraryStateCommands(table, steps);
    bindDocumentStorageCommands(table, steps);
    bindLibraryFileCommands(table);
    bindRecycleBinCommands(table, steps);
}

// A JSON text answer: the value written out as a JSON string.
inline Json jsonText(const Json& value) {
    return Json(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace kh::library
