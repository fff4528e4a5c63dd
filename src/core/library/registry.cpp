/*
 * Keeps the active library's folder and its location label in registry.json under the platform
 * settings folder, stored as one JSON object with the keys activeLibrary and label. readRegistry
 * and writeRegistry both go through registryPath, which locates and creates that folder and adopts
 * a registry from the previous settings folder when ours is missing. Reading never fails: anything
 * missing or malformed yields an empty Registry. Writing first asks the DiskSteps hook and then
 * replaces the whole file atomically.
 */
#include "core/library/registry.h"

#include "core/library/file_names.h"
#include "core/platform/platform.h"
#include "core/util/atomic_file.h"
#include "core/util/file_io.h"
#include "core/util/utf8.h"

#include "core/util/json.h"
#include <filesystem>

namespace kh::library {

namespace {

constexpr const char* kRegistryFile = "registry.json";

// An absent value becomes JSON null, so both keys are written every time.
kh::Json textOrNull(const std::optional<std::string>& value) {
    return value ? kh::Json(util::toValidUtf8(*value)) : kh::Json(nullptr);
}

// A value that is missing or not a string reads as nothing.
std::optional<std::string> readText(const nlohmann::json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace

std::string serializeRegistry(const Registry& registry) {
    kh::Json json;
    json["activeLibrary"] = textOrNull(registry.activeLibrary);
    json["label"] = textOrNull(registry.label);
    // With the replace handler, invalid UTF-8 bytes are substituted rather than making dump throw.
    return json.dump(2, ' ', false, kh::Json::error_handler_t::replace);
}

Result<std::string> registryPath() {
    auto folder = platform::settingsFolder();
    if (!folder)
        return fail("Could not locate the application settings folder: " + folder.error());
    if (auto made = util::createFolders(*folder); !made)
        return made.failure();
    const std::string path = joinPath(*folder, kRegistryFile);
    // The copy happens only when our file is missing; its failure is ignored and the path is
    // answered anyway, so a later read simply finds no registry.
    if (!util::pathExists(path)) {
        // The earlier application kept its registry beside ours; its libraries stay known.
        if (auto previous = platform::previousSettingsFolder()) {
            const std::string old = joinPath(*previous, kRegistryFile);
            if (util::isRegularFile(old))
                (void)util::copyFileContents(old, path);
        }
    }
    return path;
}

Registry readRegistry() {
    auto path = registryPath();
    if (!path)
        return {};
    auto bytes = util::readFileBytes(*path);
    if (!bytes)
        return {};
    // Parsing with exceptions off yields a discarded value on bad input, which the object check
    // then rejects.
    const auto json = nlohmann::json::parse(*bytes, nullptr, false);
    if (!json.is_object())
        return {};
    // A key of the wrong type reads as absent, so a hand-damaged file never blocks the application.
    const auto active = json.find("activeLibrary");
    const auto label = json.find("label");
    // Either key holding a number, boolean, array or object empties both values; keys that are
    // null or absent read as nothing.
    if ((active != json.end() && !active->is_string() && !active->is_null()) ||
        (label != json.end() && !label->is_string() && !label->is_null()))
        return {};
    return Registry{readText(json, "activeLibrary"), readText(json, "label")};
}

Status writeRegistry(const Registry& registry, const util::DiskSteps& steps) {
    auto path = registryPath();
    if (!path)
        return path.failure();
    // The hook sees the Register step and the folder, or an empty string when forgetting; if it
    // refuses, the file is not touched.
    if (auto allowed = steps.before(util::DiskStep::Register, registry.activeLibrary.value_or("")); !allowed)
        return allowed;
    return util::replaceFileAtomically(*path, serializeRegistry(registry), {}, steps);
}

Status registerLibrary(const std::string& folder, const util::DiskSteps& steps) {
    // The label is taken from the folder at the moment of registering.
    return writeRegistry(Registry{folder, platform::locationLabel(folder)}, steps);
}

// The registry file stays in place with both keys null rather than being deleted.
Status forgetActiveLibrary(const util::DiskSteps& steps) {
    return writeRegistry(Registry{}, steps);
}

} // namespace kh::library
