#include "core/library/file_names.h"

#include <filesystem>
#include <sys/stat.h>

namespace kh::library {

namespace fs = std::filesystem;

std::optional<std::string> lastComponent(const std::string& path) {
    std::string_view text(path);
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    // "a/b/." names b, like a path library's file name would.
    while (text.size() >= 2 && text.ends_with("/.")) {
        text.remove_suffix(2);
        while (!text.empty() && text.back() == '/')
            text.remove_suffix(1);
    }
    const auto slash = text.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? text : text.substr(slash + 1);
    if (last.empty() || last == ".." || last == ".")
        return std::nullopt;
    return std::string(last);
}

StemAndExtension splitExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {name, std::nullopt};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

std::string freeFileName(const std::string& folder, const std::string& wished) {
    const auto taken = [&](const std::string& name) {
        struct stat st {};
        return ::lstat(joinPath(folder, name).c_str(), &st) == 0;
    };
    if (!taken(wished))
        return wished;
    auto [stem, extension] = splitExtension(wished);
    if (stem.empty())
        stem = "file";
    for (unsigned long long n = 1;; ++n) {
        std::string candidate = stem + " (" + std::to_string(n) + ")";
        if (extension)
            candidate += "." + *extension;
        if (!taken(candidate))
            return candidate;
    }
}

bool isInside(const std::string& path, const std::string& folder) {
    std::error_code ec;
    const fs::path a = fs::absolute(path, ec).lexically_normal();
    const fs::path b = fs::absolute(folder, ec).lexically_normal();
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi) {
        // A trailing slash leaves an empty last component; it names no extra level.
        if (bi->empty() && std::next(bi) == b.end())
            break;
        if (ai == a.end() || *ai != *bi)
            return false;
        ++ai;
    }
    return true;
}

} // namespace kh::library
