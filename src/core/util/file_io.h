// Whole-file reads and writes with the system's own error texts ("... (os error N)"), for the
// commands that move bytes between the user and the disk.
#pragma once

#include "core/util/json_string.h"
#include "core/util/result.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kh::util {

// Reads the whole file. A folder fails with "Is a directory (os error 21)".
Result<std::string> readFileBytes(const std::string& path);
// The same read into the document's text type, for a text that becomes a JSON value whole.
Result<JsonString> readFileJsonText(const std::string& path);

// Runs on a written file's descriptor before it is closed (to flush it, say).
using BeforeClose = std::function<Status(int fd)>;

// Bytes made piece by piece: the source hands each piece to the writer it is given and stops at
// the writer's first failure, answering it.
using ChunkWriter = std::function<Status(std::string_view piece)>;
using BytesSource = std::function<Status(const ChunkWriter& write)>;

// Creates or truncates the file (mode 0666 before umask) and writes every byte, continuing
// partial writes and retrying interrupted ones.
Status writeFileWhole(const std::string& path, std::string_view bytes, const BeforeClose& finish = {});
Status writeFileWhole(const std::string& path, const BytesSource& bytes, const BeforeClose& finish = {});

// Copies the bytes of a regular file to `dest` (created or truncated). The source is opened
// first, so a missing or unreadable source creates nothing.
Status copyFileContents(const std::string& source, const std::string& dest, const BeforeClose& finish = {});

// Creates a folder and any missing parents (mode 0777 before umask). An existing folder is fine;
// an existing entry of another kind fails with "File exists (os error 17)".
Status createFolders(const std::string& path);

// The names in a folder (not "." and ".."), in the order the system lists them.
Result<std::vector<std::string>> listFolder(const std::string& path);

// Writes all of `bytes` to an open descriptor.
Status writeAll(int fd, std::string_view bytes);

// Metadata tests that follow links, as the commands' "exists" and "is a file" questions do.
bool pathExists(const std::string& path);
bool isRegularFile(const std::string& path);
bool isDirectory(const std::string& path);

} // namespace kh::util
