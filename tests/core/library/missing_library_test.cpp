// Every library command with the drive unplugged and with no library at all: the fixed answers
// and messages, and nothing written anywhere.
#include "library_fixture.h"

#include <set>

namespace fs = std::filesystem;
using kh::library::Json;
using kh::test::writeFile;

namespace {

// The message that base_dir, save_data and import_document return when the registered library is
// missing.
const std::string kUnreachable =
    "Your library can't be reached right now. Please reconnect the drive it's stored on.";

// One row of a table: a command, its arguments, and either the expected answer or the expected
// failure text. The answer is left empty when a failure is given.
struct Expectation {
    const char* command;
    Json args;
    std::optional<Json> answer; // the answer, parsed when it is JSON text
    std::optional<std::string> failure;
};

class MissingLibrary : public kh::test::LibraryTest {
protected:
    // Every path under the home folder with its size, to show that nothing was written. The
    // settings folder is made by the first look at the registry and does not count.
    std::set<std::string> snapshot() const {
        std::set<std::string> entries;
        // Regular files are keyed with their size, so a file rewritten with a different length
        // also shows as a change. Folders count by path alone.
        for (const auto& entry : fs::recursive_directory_iterator(home.path()))
            if (!entry.path().string().starts_with((home.path() / ".local").string()))
                entries.insert(entry.path().string() +
                               (entry.is_regular_file() ? std::to_string(entry.file_size()) : ""));
        return entries;
    }
    void check(const std::vector<Expectation>& table) {
        const auto before = snapshot();
        for (const auto& e : table) {
            auto answer = call(e.command, e.args);
            if (e.failure) {
                ASSERT_FALSE(answer.ok()) << e.command << " answered " << answer->dump();
                EXPECT_EQ(answer.error(), *e.failure) << e.command;
                continue;
            }
            ASSERT_TRUE(answer.ok()) << e.command << ": " << answer.error();
            // Some commands answer JSON text inside a string. When the expected answer is an
            // object, that string is parsed before comparing; any other answer is compared as it
            // is.
            const bool jsonText = answer->is_string() && e.answer->is_object();
            EXPECT_EQ(jsonText ? Json::parse(answer->get<std::string>()) : *answer, *e.answer) << e.command;
        }
        // The whole table runs before this single comparison, so a write by any command fails the
        // test.
        EXPECT_EQ(snapshot(), before);
    }
};

// Removing the marker makes the library missing while its files remain, so reads by absolute path
// still find them.
TEST_F(MissingLibrary, UnpluggedDrive) {
    const fs::path library = makeLibrary(home.path() / "Drive" / "Family");
    writeFile(library / "library.db", "{\"people\": []}");
    writeFile(library / "Photos" / "a.jpg", "x");
    writeFile(library / "Recycle Bin" / "0__old.pdf", "x");
    fs::remove(library / "Library.hearth");
    const std::string photo = (library / "Photos" / "a.jpg").string();
    // paths_exist and read_file_base64 still answer for the photo. recycle_file answers null and
    // moves nothing, which the unchanged snapshot confirms.
    check({
        {"library_status",
         {},
         Json{{"state", "missing"}, {"path", library.string()}, {"label", "Family"}},
         {}},
        {"library_info", {}, Json{{"present", false}}, {}},
        {"verify_library", {}, {}, "No library is currently open."},
        {"base_dir", {}, {}, kUnreachable},
        {"set_active_library",
         {{"path", library.string()}},
         {},
         "That folder isn't a Kinhaven library — no Library.hearth file was found inside it."},
        {"load_data", {}, Json(""), {}},
        {"save_data", {{"json", "{}"}}, {}, kUnreachable},
        {"import_document", {{"sourcePath", photo}, {"category", "Photos"}}, {}, kUnreachable},
        {"list_library_photos", {}, Json("[]"), {}},
        {"paths_exist", {{"paths", {photo}}}, Json::array({true}), {}},
        {"read_file_base64", {{"path", photo}}, Json("eA=="), {}},
        {"recycle_file", {{"path", photo}}, Json(nullptr), {}},
        {"restore_recycled_file", {{"binPath", photo}, {"path", photo}}, {}, "No library is currently open."},
        {"purge_recycle_bin", {{"maxAgeDays", 0}}, Json(0), {}},
        {"empty_recycle_bin", {}, {}, "No library is currently open."},
        {"recycle_bin_info", {}, Json{{"count", 0}, {"bytes", 0}}, {}},
    });
}

// With nothing registered, save_data answers null and still writes nothing under home, whereas a
// missing library makes it fail.
TEST_F(MissingLibrary, NothingRegistered) {
    check({
        {"library_status", {}, Json{{"state", "none"}}, {}},
        {"library_info", {}, Json{{"present", false}}, {}},
        {"verify_library", {}, {}, "No library is currently open."},
        {"load_data", {}, Json(""), {}},
        {"save_data", {{"json", "{}"}}, Json(nullptr), {}},
        {"list_library_photos", {}, Json("[]"), {}},
        {"recycle_file", {{"path", home.path().string()}}, Json(nullptr), {}},
        {"restore_recycled_file", {{"binPath", "/a"}, {"path", "/b"}}, {}, "No library is currently open."},
        {"purge_recycle_bin", {{"maxAgeDays", 0}}, Json(0), {}},
        {"empty_recycle_bin", {}, {}, "No library is currently open."},
        {"recycle_bin_info", {}, Json{{"count", 0}, {"bytes", 0}}, {}},
    });
}

} // namespace
