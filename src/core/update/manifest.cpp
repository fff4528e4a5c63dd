/*
 * Turns the update endpoint's JSON text into a ReleaseManifest: the version, the notes and the one
 * package listed under the given platform key, which platformKey builds from the compile target. A
 * missing or wrongly typed string field reads as empty. The checks then run in order (valid
 * version, platform entry, url and size, Base64 signature), so the first one that fails picks the
 * message.
 */
#include "core/update/manifest.h"

#include "core/update/minisign.h"
#include "core/update/version.h"

#include <nlohmann/json.hpp>

namespace kh::update {

// Only the system and the processor family are told apart. Any target that is not macOS or Windows
// counts as linux, and any that is not 64-bit ARM counts as x86_64; an ARM Mac gives
// "darwin-aarch64".
std::string platformKey() {
#if defined(__APPLE__)
    const std::string os = "darwin";
#elif defined(_WIN32)
    const std::string os = "windows";
#else
    const std::string os = "linux";
#endif
#if defined(__aarch64__) || defined(_M_ARM64)
    return os + "-aarch64";
#else
    return os + "-x86_64";
#endif
}

Result<ReleaseManifest> parseManifest(std::string_view text, const std::string& platform) {
    // This is the non-throwing parse: malformed text yields a discarded value instead of an
    // exception.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return fail("The update information could not be read.");
    const auto text_of = [](const nlohmann::json& object, const char* key) -> std::string {
        const auto it = object.find(key);
        return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    ReleaseManifest manifest;
    manifest.version = text_of(json, "version");
    manifest.notes = text_of(json, "notes");
    if (!Version::parse(manifest.version))
        return fail("The update information names no valid version.");
    const auto platforms = json.find("platforms");
    if (platforms == json.end() || !platforms->is_object() || !platforms->contains(platform) ||
        !(*platforms)[platform].is_object())
        return fail("No update is published for this computer.");
    const auto& entry = (*platforms)[platform];
    manifest.package.url = text_of(entry, "url");
    const auto size = entry.find("size");
    // A negative, fractional or quoted size is ignored, so size stays 0 and the package check
    // below fails.
    if (size != entry.end() && size->is_number_unsigned())
        manifest.package.size = size->get<std::uint64_t>();
    const auto signature = decodeBase64(text_of(entry, "signature"));
    if (manifest.package.url.empty() || manifest.package.size == 0)
        return fail("The update information names no package for this computer.");
    if (!signature || signature->empty())
        return fail("The update's signature is missing or malformed.");
    manifest.package.signature = *signature;
    return manifest;
}

} // namespace kh::update
