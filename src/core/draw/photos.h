// Photos for the export drawing: each person's (and the user's) photo file read as an image data
// URL. A photo that cannot be read is left out, and that person gets initials.
#pragma once

#include "core/util/json.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>

namespace kh::draw {

// Person id ("profile" for the user) → "data:image/…;base64,…".
std::map<std::string, std::string> photoDataUrls(const kh::Json& profile, const kh::Json& people);

// The data URL of one image file's bytes, typed by the file's extension; "" for a file that is
// not a PNG, JPEG, GIF or WebP image.
std::string imageDataUrl(const std::string& path, const std::string& bytes);

} // namespace kh::draw
