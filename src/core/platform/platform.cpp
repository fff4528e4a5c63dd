// The parts of the platform layer that are the same everywhere.
#include "core/platform/platform.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace kh::platform {

Result<std::string> homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return std::string(found->pw_dir);
    return fail("the home folder could not be found");
}

Result<std::string> documentsFolder() {
    auto home = homeFolder();
    if (!home)
        return home;
    return (std::filesystem::path(*home) / "Documents").string();
}

Result<std::string> previousSettingsFolder() {
    auto current = settingsFolder();
    if (!current)
        return current;
    return (std::filesystem::path(*current).parent_path() / kPreviousAppId).string();
}

std::string locationLabel(const std::string& path) {
    if (auto volume = externalVolumeName(path))
        return *volume;
    // The last component, as a path library would name it: trailing slashes do not count, and a
    // path that ends in ".." or is only a root has none.
    std::string_view text(path);
    while (text.size() > 1 && text.back() == '/')
        text.remove_suffix(1);
    const auto slash = text.rfind('/');
    std::string_view last = slash == std::string_view::npos ? text : text.substr(slash + 1);
    if (last.empty() || last == ".." || last == "." || last == "/")
        return path;
    return std::string(last);
}

} // namespace kh::platform
