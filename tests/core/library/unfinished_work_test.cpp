// Settling work a crash cut short: what is removed depends on what the registry names now, and a
// place that cannot be removed is reported once.
#include "library_fixture.h"

#include "core/library/unfinished_work.h"

namespace fs = std::filesystem;
using kh::library::Json;
using kh::library::UnfinishedWork;

namespace {

class UnfinishedWorkTest : public kh::test::LibraryTest {
protected:
    kh::test::TempDir work;
};

// A record can outlive its work (taking it out of the journal failed). A whole imported library
// is undone only while the registry still names what it named before the import.
TEST_F(UnfinishedWorkTest, AnImportIsUndoneOnlyWhileTheRegistryIsAsBefore) {
    const fs::path before = makeLibrary(work.path() / "Before", "Before");
    const fs::path other = work.path() / "Other";
    ASSERT_TRUE(kh::library::initialiseLibrary(other.string(), "Other").ok());
    const fs::path imported = work.path() / "Imported";
    for (const auto& [registered, removed] : std::vector<std::pair<fs::path, bool>>{
             {before, true}, {imported / "Old Library", false}, {other, false}}) {
        SCOPED_TRACE(registered.string());
        ASSERT_TRUE(kh::library::initialiseLibrary((imported / "Old Library").string(), "Imported").ok());
        ASSERT_TRUE(kh::library::registerLibrary(before.string()).ok());
        UnfinishedWork record = kh::library::newWork(UnfinishedWork::Kind::Import);
        record.temp = kh::library::hiddenSibling(imported.string(), "import"); // renamed into place
        record.target = imported.string();
        ASSERT_TRUE(kh::library::recordWork(record, kh::util::systemDisk()).ok());
        ASSERT_TRUE(kh::library::registerLibrary(registered.string()).ok());

        EXPECT_EQ(jsonValue("library_status")["path"], registered.string());
        EXPECT_EQ(fs::exists(imported), !removed);
        EXPECT_TRUE(fs::exists(before / "Library.hearth"));
        EXPECT_TRUE(fs::exists(other / "Library.hearth"));
        EXPECT_FALSE(fs::exists(settingsFolder() / "unfinished.json"));
    }
}

// Fails every deletion of the chosen place.
class UndeletablePlace : public kh::util::DiskSteps {
public:
    std::string place;
    kh::Status before(kh::util::DiskStep step, const std::string& path) const override {
        if (step == kh::util::DiskStep::DeleteEntry && path.starts_with(place))
            return kh::fail("Device or resource busy (os error 16)");
        return kh::okStatus();
    }
};

TEST_F(UnfinishedWorkTest, APlaceThatCannotBeRemovedIsReportedOnce) {
    const fs::path moved = makeLibrary(work.path() / "New" / "Family", "Family");
    UnfinishedWork record = kh::library::newWork(UnfinishedWork::Kind::Move);
    record.old = (work.path() / "Family").string();
    record.target = moved.string();
    record.trash = (work.path() / ".kinhaven-old-abc").string(); // half deleted when it stopped
    kh::test::writeFile(fs::path(record.trash) / "Photos" / "a.jpg", "a");
    ASSERT_TRUE(kh::library::recordWork(record, kh::util::systemDisk()).ok());

    auto stubborn = std::make_shared<UndeletablePlace>();
    stubborn->place = record.trash;
    const auto gated = kh::library::makeCommandTable(stubborn);
    const auto first = gated->call("library_status", Json::object());
    ASSERT_TRUE(first.ok());
    const Json status = Json::parse(first->get<std::string>());
    EXPECT_EQ(status["path"], moved.string());
    EXPECT_EQ(status["leftBehind"], Json::array({record.trash}));
    EXPECT_FALSE(jsonValue("library_status").contains("leftBehind")) << "reported once";
    EXPECT_TRUE(fs::exists(record.trash));
}

} // namespace
