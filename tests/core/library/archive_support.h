// Helpers for archive tests: listing an archive with the reader, running Info-ZIP's tools, and
// hand-made archives with names and kinds no well-behaved writer produces.
#pragma once

#include "core/library/zip_reader.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <zip.h>

namespace kh::test {

inline std::vector<std::string> entryNames(const std::filesystem::path& zipPath) {
    std::vector<std::string> names;
    auto reader = library::ZipReader::open(zipPath.string());
    EXPECT_TRUE(reader.ok()) << (reader.ok() ? "" : reader.error());
    if (!reader)
        return names;
    for (std::uint64_t i = 0; i < (*reader)->entryCount(); ++i)
        if (auto entry = (*reader)->entry(i))
            names.push_back(entry->name);
    return names;
}

// Info-ZIP's program `name` as found on PATH by the shell, or "" when it is not installed.
inline std::string infoZipTool(const std::string& name) {
    const auto found = runProcess("/bin/sh", {"-c", "command -v \"$0\"", name});
    if (found.status != 0 || found.out.empty())
        return {};
    return found.out.substr(0, found.out.find('\n'));
}

struct RawEntry {
    std::string name;
    std::string bytes;
    std::uint32_t unixMode = 0100644;
};

// An archive written with libzip as given: names are not checked, modes are taken as they are.
inline void writeRawArchive(const std::filesystem::path& dest, const std::vector<RawEntry>& entries) {
    int code = 0;
    zip_t* zip = zip_open(dest.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const auto& entry : entries) {
        zip_source_t* source = zip_source_buffer(zip, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = entry.name.ends_with("/")
                                      ? zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_RAW)
                                      : zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        if (entry.name.ends_with("/"))
            zip_source_free(source);
        ASSERT_GE(index, 0) << entry.name << ": " << zip_strerror(zip);
        zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         entry.unixMode << 16);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

// Replaces every occurrence of `from` by `to` (same length) in a file's bytes: the way to put a
// NUL into a stored name, or to damage stored data, behind the writer's back.
inline void patchBytes(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::string bytes = readFile(file);
    ASSERT_EQ(from.size(), to.size());
    std::size_t at = 0;
    int patched = 0;
    while ((at = bytes.find(from, at)) != std::string::npos) {
        bytes.replace(at, from.size(), to);
        ++patched;
    }
    ASSERT_GT(patched, 0) << "nothing to patch";
    writeFile(file, bytes);
}

} // namespace kh::test
