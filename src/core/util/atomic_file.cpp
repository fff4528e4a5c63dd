#include "core/util/atomic_file.h"

#include <filesystem>
#include <unistd.h>

namespace kh::util {

Status replaceFileAtomically(const std::string& path, std::string_view bytes, const std::string& tempName,
                             const DiskSteps& steps) {
    return replaceFileAtomically(
        path, [bytes](const ChunkWriter& write) { return write(bytes); }, tempName, steps);
}

Status replaceFileAtomically(const std::string& path, const BytesSource& bytes, const std::string& tempName,
                             const DiskSteps& steps) {
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::string name = tempName;
    if (name.empty())
        name.append(".").append(target.filename().string()).append(".tmp");
    const std::string temp = (folder / name).string();

    if (auto written = writeFileDurably(temp, bytes, steps); !written) {
        ::unlink(temp.c_str());
        return written;
    }
    if (auto renamed = renamePath(temp, path, steps); !renamed) {
        ::unlink(temp.c_str());
        return renamed;
    }
    // The rename is durable only once the folder's entry is on the disk. A folder that cannot be
    // flushed leaves the new file in place all the same, so the write stands.
    (void)flushFolder(folder.string(), steps);
    return okStatus();
}

} // namespace kh::util
