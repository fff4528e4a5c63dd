// The platform layer on macOS: Application Support, volumes under /Volumes, the `open` program
// and the volume's capacity for important use (which counts purgeable space, as Finder does).
#include "core/platform/platform.h"

#include "core/util/utf8.h"

#import <Foundation/Foundation.h>

#include <cerrno>
#include <crt_externs.h>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string_view>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>

namespace kh::platform {

Result<std::string> settingsFolder() {
    auto home = homeFolder();
    if (!home)
        return home;
    return (std::filesystem::path(*home) / "Library" / "Application Support" / kAppId).string();
}

std::optional<std::string> externalVolumeName(const std::string& path) {
    constexpr std::string_view prefix = "/Volumes/";
    if (!std::string_view(path).starts_with(prefix))
        return std::nullopt;
    std::string_view rest = std::string_view(path).substr(prefix.size());
    const std::string_view name = rest.substr(0, rest.find('/'));
    if (name.empty())
        return std::nullopt;
    return std::string(name);
}

Status openWithSystem(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    std::string program = "/usr/bin/open";
    std::string argument = path;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, *_NSGetEnviron());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return fail(util::osError(error));
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return okStatus();
}

std::optional<std::uint64_t> freeBytes(const std::string& path) {
    @autoreleasepool {
        NSString* text = [[NSFileManager defaultManager] stringWithFileSystemRepresentation:path.c_str()
                                                                                     length:path.size()];
        if (text != nil) {
            NSURL* url = [NSURL fileURLWithPath:text];
            NSError* error = nil;
            NSDictionary<NSURLResourceKey, id>* values =
                [url resourceValuesForKeys:@[ NSURLVolumeAvailableCapacityForImportantUsageKey ]
                                     error:&error];
            NSNumber* capacity = values[NSURLVolumeAvailableCapacityForImportantUsageKey];
            if (capacity != nil && capacity.longLongValue > 0)
                return static_cast<std::uint64_t>(capacity.longLongValue);
        }
    }
    // Older systems and some network volumes do not report that key; statfs always answers.
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_bsize);
}

} // namespace kh::platform
