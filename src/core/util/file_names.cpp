/*
 * Derives extensions and base names from path text by scanning its characters, and maps an
 * extension to whether it is a picture and to the media type a preview is read as.
 */
#include "core/util/file_names.h"

namespace kh::util {

std::string extOf(std::string_view path) {
    std::string ext;
    std::size_t i = path.size();
    // Scans back from the end over letters and digits, lowering upper case on the way, so
    // "photo.JPG" yields "jpg" and "archive.tar.gz" yields "gz".
    while (i > 0) {
        char c = path[i - 1];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            break;
        ext.insert(ext.begin(), c);
        --i;
    }
    // A run that reaches the start, has no dot before it, or is empty gives "": both "README" and
    // "file." give nothing.
    if (i == 0 || path[i - 1] != '.' || ext.empty())
        return {};
    return ext;
}

std::string fileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool isImageExt(std::string_view ext) {
    return ext == "jpg" || ext == "jpeg" || ext == "png";
}

bool isImagePath(std::string_view path) {
    return isImageExt(extOf(path));
}

std::string previewMimeType(std::string_view path) {
    const std::string ext = extOf(path);
    if (ext == "pdf")
        return "application/pdf";
    if (ext == "png")
        return "image/png";
    // Every other extension, "" included, is read as JPEG.
    return "image/jpeg";
}

} // namespace kh::util
