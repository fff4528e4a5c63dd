// Reads people's photos for the export drawing.
#include "core/draw/photos.h"

#include "core/family/family_json.h"
#include "core/family/relation_labels.h"
#include "core/util/base64.h"
#include "core/util/file_io.h"
#include "core/util/json.h"

#include <algorithm>

namespace kh::draw {

namespace {

// Returns "" when there is no "photo" member or it is not an object.
std::string photoPath(const kh::Json& record) {
    auto it = record.find("photo");
    if (it == record.end() || !it->is_object())
        return "";
    return family::text(*it, "path");
}

} // namespace

std::string imageDataUrl(const std::string& path, const std::string& bytes) {
    // The extension is whatever follows the last dot anywhere in the path, lowercased. "Face.JPG"
    // gives "jpg" and image/jpeg. "dir.v2/photo" gives "v2/photo", which matches no type and
    // returns "".
    std::string ext =
        path.substr(path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.') + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const char* type = ext == "png"                    ? "image/png"
                       : ext == "jpg" || ext == "jpeg" ? "image/jpeg"
                       : ext == "gif"                  ? "image/gif"
                       : ext == "webp"                 ? "image/webp"
                                                       : nullptr;
    if (!type || bytes.empty())
        return "";
    return std::string("data:") + type + ";base64," + util::encodeBase64(bytes);
}

std::map<std::string, std::string> photoDataUrls(const kh::Json& profile, const kh::Json& people) {
    std::map<std::string, std::string> out;
    // The first entry for an id wins: a later duplicate returns before its file is read. Ids or
    // paths that are empty, and files that cannot be read, are skipped without error.
    auto add = [&](const std::string& id, const std::string& path) {
        if (id.empty() || path.empty() || out.count(id))
            return;
        auto bytes = util::readFileBytes(path);
        if (!bytes)
            return;
        if (std::string url = imageDataUrl(path, *bytes); !url.empty())
            out.emplace(id, std::move(url));
    };
    if (profile.is_object())
        add(std::string(family::kProfileId), photoPath(profile));
    if (people.is_array())
        for (const auto& p : people)
            if (p.is_object())
                add(family::text(p, "id"), photoPath(p));
    return out;
}

} // namespace kh::draw
