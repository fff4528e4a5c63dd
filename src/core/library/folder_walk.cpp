/*
 * Walks the tree with a recursive directory iterator, summing regular files and their sizes. An
 * error from opening or advancing the iterator ends the loop, and the tally gathered so far is
 * returned.
 */
#include "core/library/folder_walk.h"

#include <filesystem>

namespace kh::library {

FileTally tallyFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    FileTally tally;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError))
            continue;
        ++tally.count;
        const auto size = it->file_size(entryError);
        if (!entryError)
            tally.bytes += size;
    }
    return tally;
}

} // namespace kh::library
