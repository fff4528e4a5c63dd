// Names of files as the views show and sort them: extension, base name, whether it is a picture.
#pragma once

#include <string>
#include <string_view>

namespace kh::util {

// The lower-case run of letters a-z and digits after the final dot when the path ends in one; else "".
std::string extOf(std::string_view path);
// The text after the last "/" or "\"; the whole path when there is none.
std::string fileNameOf(std::string_view path);
// jpg, jpeg or png.
bool isImageExt(std::string_view ext);
bool isImagePath(std::string_view path);
// The media type a preview of the file is read as.
std::string previewMimeType(std::string_view path);

} // namespace kh::util
