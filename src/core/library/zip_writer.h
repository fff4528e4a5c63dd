// Writes ZIP archives with the entry settings every archive of this application uses: Deflate
// level 6, the date 1980-01-01 00:00:00, Unix modes 0100644 for files and 040755 for folders,
// UTF-8 names as given, no encryption. Shared by zip_files and the library archive export.
#pragma once

#include "core/util/result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

typedef struct zip zip_t;

namespace kh::library {

inline constexpr std::uint32_t kZipFileMode = 0100644;   // 33188
inline constexpr std::uint32_t kZipFolderMode = 0040755; // 16877
inline constexpr std::uint16_t kZipDosDate = 0x0021;     // 1980-01-01
inline constexpr std::uint16_t kZipDosTime = 0;          // 00:00:00
inline constexpr int kZipDeflateLevel = 6;

class ZipWriter {
public:
    // Creates or truncates the archive at `path`; fails with the system's error text.
    static Result<std::unique_ptr<ZipWriter>> create(const std::string& path);
    ~ZipWriter(); // an archive that was not closed is discarded
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // An entry holding `bytes` (copied).
    Status addBytes(const std::string& name, std::string_view bytes);
    // An entry holding the file at `sourcePath`, read when the archive is written.
    Status addFile(const std::string& name, const std::string& sourcePath);
    // A folder entry; `name` should end in "/".
    Status addFolder(const std::string& name);

    // Compresses everything and writes the central directory. `progress` (0.0 to 1.0) may be empty.
    Status close(const std::function<void(double)>& progress = {});

private:
    ZipWriter(zip_t* archive, std::string path)
        : archive_(archive)
        , path_(std::move(path)) {}
    Status applySettings(std::int64_t index, std::uint32_t mode, bool compress);
    Status archiveError() const;
    zip_t* archive_;
    std::string path_;
};

} // namespace kh::library
