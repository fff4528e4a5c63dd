#include "core/library/zip_writer.h"

#include "core/util/file_io.h"
#include "core/util/utf8.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace kh::library {

namespace {

Failure zipFailure(zip_error_t* error) {
    // libzip appends the system's text to its own ("Read error: ..."); ours carry the error number.
    const std::string text = zip_error_strerror(error);
    const int system = zip_error_code_system(error);
    if (zip_error_system_type(error) == ZIP_ET_SYS && system != 0)
        return fail(text.substr(0, text.find(':')) + ": " + util::osError(system));
    return fail(text);
}

void progressTrampoline(zip_t*, double done, void* state) {
    (*static_cast<const std::function<void(double)>*>(state))(done);
}

} // namespace

Result<std::unique_ptr<ZipWriter>> ZipWriter::create(const std::string& path) {
    // Create or truncate it ourselves first, so a bad destination fails now with the system's
    // own text rather than when the archive is closed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(util::osError(errno));
    ::close(fd);
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        Failure failure = zipFailure(&error);
        zip_error_fini(&error);
        return failure;
    }
    return std::unique_ptr<ZipWriter>(new ZipWriter(archive, path));
}

ZipWriter::~ZipWriter() {
    if (archive_)
        zip_discard(archive_);
}

Status ZipWriter::archiveError() const {
    return zipFailure(zip_get_error(archive_));
}

Status ZipWriter::applySettings(std::int64_t index, std::uint32_t mode, bool compress) {
    const auto i = static_cast<zip_uint64_t>(index);
    if (compress && zip_set_file_compression(archive_, i, ZIP_CM_DEFLATE, kZipDeflateLevel) != 0)
        return archiveError();
    if (zip_file_set_dostime(archive_, i, kZipDosTime, kZipDosDate, 0) != 0)
        return archiveError();
    if (zip_file_set_external_attributes(archive_, i, 0, ZIP_OPSYS_UNIX, mode << 16) != 0)
        return archiveError();
    return okStatus();
}

Status ZipWriter::addBytes(const std::string& name, std::string_view bytes) {
    // libzip reads the data when the archive is closed, so it gets its own copy to free.
    void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!copy)
        return fail(util::osError(ENOMEM));
    if (!bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    zip_source_t* source = zip_source_buffer(archive_, copy, bytes.size(), 1);
    if (!source) {
        std::free(copy);
        return archiveError();
    }
    const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return archiveError();
    }
    return applySettings(index, kZipFileMode, true);
}

Status ZipWriter::addFile(const std::string& name, const std::string& sourcePath) {
    // Opening it now reports an unreadable file with the system's text, naming no ZIP detail.
    const int fd = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(util::osError(errno));
    ::close(fd);
    zip_source_t* source = zip_source_file(archive_, sourcePath.c_str(), 0, -1);
    if (!source)
        return archiveError();
    const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return archiveError();
    }
    return applySettings(index, kZipFileMode, true);
}

Status ZipWriter::addFolder(const std::string& name) {
    const zip_int64_t index = zip_dir_add(archive_, name.c_str(), ZIP_FL_ENC_UTF_8);
    if (index < 0)
        return archiveError();
    return applySettings(index, kZipFolderMode, false);
}

Status ZipWriter::close(const std::function<void(double)>& progress) {
    if (progress)
        zip_register_progress_callback_with_state(archive_, 0.01, progressTrampoline, nullptr,
                                                  const_cast<std::function<void(double)>*>(&progress));
    if (zip_get_num_entries(archive_, 0) == 0) {
        // libzip removes an archive without entries; an empty archive is still an archive.
        zip_discard(archive_);
        archive_ = nullptr;
        static constexpr char emptyArchive[22] = {'P', 'K', 5, 6};
        return util::writeFileWhole(path_, std::string_view(emptyArchive, sizeof emptyArchive));
    }
    if (zip_close(archive_) != 0)
        return archiveError();
    archive_ = nullptr;
    return okStatus();
}

} // namespace kh::library
