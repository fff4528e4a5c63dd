// Reads library archives with libzip: standard and Zip64 archives, stored and Deflate entries,
// CRC-checked, with entry names judged safe or unsafe before anything is written.
#pragma once

#include "core/util/result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct zip zip_t;

namespace kh::library {

// The relative path an entry may be written to: "\" read as "/", "." and empty components
// dropped, ".." resolved. Nothing for a name holding NUL, an absolute name, or one whose ".."
// climbs above the archive's root. A folder entry keeps its trailing "/".
std::optional<std::string> safeEntryName(const std::string& rawName);

class ZipReader {
public:
    // Fails with "Couldn't open that ZIP: …" or "That file isn't a readable ZIP archive: …".
    static Result<std::unique_ptr<ZipReader>> open(const std::string& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    std::uint64_t entryCount() const;

    struct Entry {
        std::string name; // raw name as stored, NUL bytes included
        std::uint64_t size = 0;
    };
    // The entry's header; fails for an encrypted entry or a method other than stored and Deflate.
    Result<Entry> entry(std::uint64_t index) const;

    // Streams the entry's uncompressed bytes to `sink` in pieces; the CRC is checked at the end.
    Status read(std::uint64_t index, const std::function<Status(const char*, std::size_t)>& sink) const;

private:
    explicit ZipReader(zip_t* archive)
        : archive_(archive) {}
    zip_t* archive_;
};

} // namespace kh::library
