// The platform layer on Linux: XDG data folder, removable media under /media and /run/media,
// xdg-open and statvfs.
#include "core/platform/platform.h"

#include "core/util/utf8.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string_view>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace kh::platform {

namespace {

// The component after `prefix` plus `skip` further components, when the path starts with prefix.
std::optional<std::string> componentAfter(std::string_view path, std::string_view prefix, int skip) {
    if (!path.starts_with(prefix))
        return std::nullopt;
    std::string_view rest = path.substr(prefix.size());
    for (int i = 0; i < skip; ++i) {
        const auto slash = rest.find('/');
        if (slash == std::string_view::npos || slash == 0)
            return std::nullopt;
        rest = rest.substr(slash + 1);
    }
    const std::string_view name = rest.substr(0, rest.find('/'));
    if (name.empty())
        return std::nullopt;
    return std::string(name);
}

} // namespace

Result<std::string> settingsFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return (std::filesystem::path(xdg) / kAppId).string();
    auto home = homeFolder();
    if (!home)
        return home;
    return (std::filesystem::path(*home) / ".local" / "share" / kAppId).string();
}

std::optional<std::string> externalVolumeName(const std::string& path) {
    if (auto name = componentAfter(path, "/Volumes/", 0))
        return name;
    if (auto name = componentAfter(path, "/media/", 1))
        return name;
    return componentAfter(path, "/run/media/", 1);
}

Status openWithSystem(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not write into our output or read our input (the CLI's stdout is an answer).
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session, so closing the application does not take the opened program with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    std::string program = "xdg-open";
    std::string argument = path;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return fail(util::osError(error));
    // Not waited for; a thread reaps it when it ends so it does not linger as a zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return okStatus();
}

std::optional<std::uint64_t> freeBytes(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

} // namespace kh::platform
