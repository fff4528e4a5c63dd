/*
 * Creates a uniquely named folder under the system temporary directory and deletes it with its
 * contents on destruction. ScopedHome points HOME at such a folder and unsets XDG_DATA_HOME,
 * saving both first and restoring them when destroyed; its folder goes only after that restore.
 * readFile and writeFile move whole files as raw bytes.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace kh::test {

TempDir::TempDir() {
    // mkdtemp fills the six X's in place and creates the folder, so pattern then holds its real
    // path.
    std::string pattern = (std::filesystem::temp_directory_path() / "kinhaven-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable so they can go.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Symlinks are skipped so no permissions change outside the tree; errors land in ec, so
        // the destructor never throws.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
}

ScopedHome::ScopedHome() {
    if (const char* home = std::getenv("HOME")) {
        hadHome_ = true;
        oldHome_ = home;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) {
        hadXdg_ = true;
        oldXdg_ = xdg;
    }
    ::setenv("HOME", dir_.path().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
}

ScopedHome::~ScopedHome() {
    if (hadHome_)
        ::setenv("HOME", oldHome_.c_str(), 1);
    else
        ::unsetenv("HOME");
    // An XDG_DATA_HOME that was unset before stays unset.
    if (hadXdg_)
        ::setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace kh::test
