// Store start-up, library operations, autosave timing and keeping unsaved or unreadable data.
#include "core/model/scheduler.h"
#include "core/model/schema.h"
#include "core/model/serializer.h"
#include "core/model/store.h"
#include "fake_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace kh::model;
using kh::test::FakeLibrary;
using kh::test::FakeTime;
using kh::test::RecordingCaller;

namespace {

class StoreLifecycle : public ::testing::Test {
protected:
    StoreLifecycle()
        : caller(lib.table()) {}
    Store& started() {
        store = std::make_unique<Store>(caller, scheduler, time.stamps());
        store->start();
        return *store;
    }

    FakeLibrary lib;
    FakeTime time;
    ManualScheduler scheduler;
    RecordingCaller caller;
    std::unique_ptr<Store> store;
};

} // namespace

TEST_F(StoreLifecycle, StartUpLoadsReadsBaseDirPurgesAndSavesOnce) {
    lib.stored = R"({"profile": {"givenName": "Ann"}})";
    Store& s = started();
    EXPECT_TRUE(s.ready());
    EXPECT_EQ(s.libraryState(), "ok");
    EXPECT_EQ(s.baseDir(), "/lib");
    EXPECT_EQ(s.data()["profile"]["givenName"], "Ann");
    EXPECT_EQ(lib.purges, std::vector<std::uint64_t>{30});
    EXPECT_EQ(lib.calls,
              (std::vector<std::string>{"library_status", "load_data", "base_dir", "purge_recycle_bin"}));
    EXPECT_TRUE(s.hasUnsavedChanges());
    scheduler.advance(249);
    EXPECT_EQ(lib.saveCalls, 0);
    scheduler.advance(1);
    ASSERT_EQ(lib.saves.size(), 1u);
    EXPECT_EQ(lib.saves[0], serialize(s.data()));
    EXPECT_FALSE(s.hasUnsavedChanges());
    scheduler.advance(60000);
    EXPECT_EQ(lib.saveCalls, 1);
}

TEST_F(StoreLifecycle, StartUpStatesAndFallBacks) {
    struct Case {
        const char* name;
        std::function<void(FakeLibrary&)> setUp;
        const char* state;
        std::vector<std::string> calls;
        bool saves;
    };
    const std::vector<Case> cases = {
        {"none loads defaults",
         [](FakeLibrary& l) {
             l.status = Json{{"state", "none"}};
         },
         "none",
         {"library_status", "load_data"},
         true},
        {"missing loads nothing",
         [](FakeLibrary& l) {
             l.status = Json{{"state", "missing"}};
         },
         "missing",
         {"library_status"},
         false},
        {"status fails", [](FakeLibrary& l) { l.failStatus = "boom"; }, "none", {"library_status"}, false},
        {"load fails",
         [](FakeLibrary& l) { l.failLoad = "Permission denied (os error 13)"; },
         "none",
         {"library_status", "load_data"},
         false},
        {"base_dir fails",
         [](FakeLibrary& l) { l.failBaseDir = "gone"; },
         "ok",
         {"library_status", "load_data", "base_dir", "purge_recycle_bin"},
         true},
    };
    for (const auto& c : cases) {
        FakeLibrary l;
        l.stored = R"({"people": [{"id": "per_1"}]})";
        c.setUp(l);
        RecordingCaller calls(l.table());
        ManualScheduler timers;
        Store s(calls, timers, time.stamps());
        bool done = false;
        s.start([&] { done = true; });
        EXPECT_TRUE(done && s.ready()) << c.name;
        EXPECT_EQ(s.libraryState(), c.state) << c.name;
        EXPECT_EQ(textField(*s.library(), "state"), c.state) << c.name;
        EXPECT_EQ(l.calls, c.calls) << c.name;
        EXPECT_EQ(s.baseDir(), c.state == std::string("ok") && !l.failBaseDir ? "/lib" : "") << c.name;
        timers.advance(1000);
        EXPECT_EQ(l.saveCalls, c.saves ? 1 : 0) << c.name;
    }
}

TEST_F(StoreLifecycle, ABurstOfChangesMakesOneSaveAQuarterSecondAfterTheLast) {
    Store& s = started();
    scheduler.advance(1000);
    const int before = lib.saveCalls;
    for (int i = 0; i < 10; ++i) {
        s.log("change " + std::to_string(i));
        scheduler.advance(20); // ten changes within 200 ms
    }
    EXPECT_EQ(lib.saveCalls, before);
    scheduler.advance(229); // 249 ms after the last change
    EXPECT_EQ(lib.saveCalls, before);
    scheduler.advance(1);
    EXPECT_EQ(lib.saveCalls, before + 1);
    EXPECT_NE(lib.saves.back().find("change 9"), std::string::npos);
    scheduler.advance(10000);
    EXPECT_EQ(lib.saveCalls, before + 1);
}

TEST_F(StoreLifecycle, ClosingSoonAfterAChangeSavesItAtOnce) {
    Store& s = started();
    scheduler.advance(1000);
    const int before = lib.saveCalls;
    s.addPerson(Json{{"givenName", "Late"}});
    scheduler.advance(100);
    s.flush();
    EXPECT_EQ(lib.saveCalls, before + 1);
    EXPECT_NE(lib.saves.back().find("Late"), std::string::npos);
    scheduler.advance(1000); // the cancelled timer does not save again
    EXPECT_EQ(lib.saveCalls, before + 1);
    s.flush(); // nothing waiting: nothing saved
    EXPECT_EQ(lib.saveCalls, before + 1);
}

TEST_F(StoreLifecycle, SavesDoNotWaitForTheAnswer) {
    Store& s = started();
    scheduler.advance(1000);
    caller.deferred = true;
    s.log("one");
    scheduler.advance(250);
    EXPECT_EQ(caller.waiting(), 1u); // the save is queued, the store goes on
    EXPECT_TRUE(s.hasUnsavedChanges());
    s.log("two");
    EXPECT_TRUE(s.hasUnsavedChanges());
    caller.deliver();
    EXPECT_TRUE(s.hasUnsavedChanges()); // "two" is not saved yet
    scheduler.advance(250);
    caller.deliver();
    EXPECT_FALSE(s.hasUnsavedChanges());
}

namespace {

// Runs serialising on threads of its own, as the window does, each held until the gate opens;
// finish() joins them and hands their results back in order, as the window's event loop would.
class AsideCaller : public RecordingCaller {
public:
    using RecordingCaller::RecordingCaller;
    ~AsideCaller() override { finish(); }
    void runAside(std::function<void()> work, std::function<void()> done) override {
        threads_.emplace_back([this, work = std::move(work)] {
            opened_.wait();
            work();
            ++worked;
        });
        dones_.push_back(std::move(done));
    }
    void open() { gate_.set_value(); }
    void finish() {
        for (auto& t : threads_)
            t.join();
        threads_.clear();
        auto dones = std::exchange(dones_, {});
        for (auto& done : dones)
            done();
    }
    std::atomic<int> worked = 0;

private:
    std::promise<void> gate_;
    std::shared_future<void> opened_ = gate_.get_future().share();
    std::vector<std::thread> threads_;
    std::vector<std::function<void()>> dones_;
};

} // namespace

TEST_F(StoreLifecycle, AChangeWhileASaveSerialisesWaitsForItAndIsSavedNext) {
    FakeLibrary library;
    library.stored = R"({"profile": {"givenName": "Ann"}})";
    AsideCaller aside(library.table());
    Store s(aside, scheduler, time.stamps());
    s.start();
    s.updateProfile(Json{{"givenName", "Bea"}});
    scheduler.advance(250); // the save starts serialising beside the store, held at the gate
    ASSERT_EQ(aside.worked, 0);
    EXPECT_TRUE(s.isSaveReading()); // what an editor asks before a write that could wait
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        aside.open();
    });
    s.updateProfile(Json{{"givenName", "Cy"}}); // waits until the text of the save is made
    EXPECT_FALSE(s.isSaveReading());
    // The serialising thread counts its work just after the store may go on: wait for the count
    // (the text saved below shows that the change waited).
    for (int waited = 0; aside.worked == 0 && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(aside.worked, 1);
    opener.join();
    aside.finish();
    ASSERT_EQ(library.saves.size(), 1u);
    EXPECT_NE(library.saves[0].find("Bea"), std::string::npos);
    EXPECT_EQ(library.saves[0].find("Cy"), std::string::npos);
    EXPECT_TRUE(s.hasUnsavedChanges());

    scheduler.advance(250);
    aside.finish();
    ASSERT_EQ(library.saves.size(), 2u);
    EXPECT_EQ(library.saves[1], serialize(s.data()));
    EXPECT_FALSE(s.hasUnsavedChanges());
}

TEST_F(StoreLifecycle, AFailedSaveIsRetriedUntilOneSucceeds) {
    Store& s = started();
    scheduler.advance(1000);
    lib.failSave = "Your library can't be reached right now. Please reconnect the drive it's stored on.";
    s.addPerson(Json{{"givenName", "Kept"}});
    scheduler.advance(250);
    EXPECT_EQ(lib.saveCalls, 2);
    EXPECT_TRUE(s.hasUnsavedChanges());
    scheduler.advance(AutosavePolicy::kRetryMs);
    EXPECT_EQ(lib.saveCalls, 3);
    lib.failSave.reset();
    scheduler.advance(AutosavePolicy::kRetryMs);
    EXPECT_EQ(lib.saveCalls, 4);
    EXPECT_NE(lib.saves.back().find("Kept"), std::string::npos);
    EXPECT_FALSE(s.hasUnsavedChanges());
    scheduler.advance(60000);
    EXPECT_EQ(lib.saveCalls, 4);

    // A failure followed by a change: the change saves the whole document again.
    lib.failSave = "disk full";
    s.log("a");
    scheduler.advance(250);
    lib.failSave.reset();
    s.log("b");
    scheduler.advance(250);
    EXPECT_FALSE(s.hasUnsavedChanges());
    EXPECT_NE(lib.saves.back().find("\"a\""), std::string::npos);
    // Closing with a failed save still waiting tries once more at once.
    lib.failSave = "gone";
    s.log("c");
    scheduler.advance(250);
    lib.failSave.reset();
    const int before = lib.saveCalls;
    s.flush();
    EXPECT_EQ(lib.saveCalls, before + 1);
    EXPECT_FALSE(s.hasUnsavedChanges());
}

// The store knows what it could not read; the library keeps the file aside. Only the saves up to
// the first one that succeeds ask for it, so exactly one copy is made.
TEST_F(StoreLifecycle, AFileThatCouldNotBeReadIsKeptAsideByTheFirstSaveThatSucceeds) {
    for (const char* stored : {"{\"profile\": {\"givenName\": \"Ann\"", R"({"people": 5})"}) {
        FakeLibrary lib;
        lib.stored = stored;
        RecordingCaller calls(lib.table());
        ManualScheduler timers;
        Store s(calls, timers, time.stamps());
        s.start();
        EXPECT_EQ(s.takeNotice(), std::optional<std::string>(Store::kUnreadableNotice)) << stored;
        EXPECT_FALSE(s.takeNotice()); // told once
        lib.failSave = "Input/output error (os error 5)";
        timers.advance(250);
        lib.failSave.reset();
        timers.advance(AutosavePolicy::kRetryMs);
        s.log("x");
        timers.advance(250);
        EXPECT_EQ(lib.keptPrevious, (std::vector<bool>{true, true, false})) << stored;
    }
    // A file that was read whole asks for nothing.
    lib.stored = R"({"profile": {"givenName": "Ann"}})";
    Store& s = started();
    EXPECT_FALSE(s.takeNotice());
    scheduler.advance(250);
    EXPECT_EQ(lib.keptPrevious, std::vector<bool>{false});
}

TEST_F(StoreLifecycle, LibraryOperationsSetTheStatusAndLoad) {
    lib.status = Json{{"state", "none"}};
    Store& s = started();
    std::vector<std::string> keysSeen;
    s.setListener([&](const StoreChange& change) {
        if (change.touches(Collection::People))
            keysSeen.push_back("people");
    });

    // Cancelled picker: nothing happens.
    bool answered = false;
    s.locateLibrary(
        [](const std::string& title) {
            EXPECT_EQ(title, "Choose your Kinhaven library folder");
            return std::optional<std::string>();
        },
        [&](const kh::Result<std::optional<Json>>& r) { answered = r.ok() && !r.value(); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(caller.lastArgsOf("set_active_library"), nullptr);

    lib.nextStatus = Json{{"state", "ok"}, {"path", "/elsewhere"}};
    lib.stored = R"({"people": [{"id": "per_9"}]})";
    lib.baseDir = "/elsewhere";
    s.locateLibrary([](const std::string&) { return std::optional<std::string>("/elsewhere"); },
                    [&](const kh::Result<std::optional<Json>>& r) { answered = r.ok() && r.value(); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(*caller.lastArgsOf("set_active_library"), (Json{{"path", "/elsewhere"}}));
    EXPECT_EQ(s.libraryState(), "ok");
    EXPECT_EQ(s.baseDir(), "/elsewhere");
    EXPECT_EQ(s.data()["people"][0]["id"], "per_9");
    EXPECT_EQ(keysSeen.size(), 1u);

    // create_library loads whatever the state; optional arguments travel as null.
    lib.nextStatus = Json{{"state", "missing"}};
    s.createNewLibrary("Family", std::nullopt, {});
    EXPECT_EQ(*caller.lastArgsOf("create_library"), (Json{{"name", "Family"}, {"parentDir", nullptr}}));
    EXPECT_EQ(s.libraryState(), "missing");
    EXPECT_EQ(lib.calls.back(), "base_dir");

    // import_library loads only when ok.
    const auto callsBefore = lib.calls.size();
    s.importLibraryArchive("/a.zip", std::string("/dest"), std::nullopt, {});
    EXPECT_EQ(*caller.lastArgsOf("import_library"),
              (Json{{"zipPath", "/a.zip"}, {"destParent", "/dest"}, {"name", nullptr}}));
    EXPECT_EQ(lib.calls.size(), callsBefore + 1);

    // refresh asks for the status; reloadData loads without it and keeps baseDir.
    lib.status = Json{{"state", "ok"}};
    s.refreshLibrary([&](const kh::Result<Json>& r) { EXPECT_EQ(textField(r.value(), "state"), "ok"); });
    lib.baseDir = "/changed";
    lib.stored = R"({"people": []})";
    bool reloaded = false;
    s.reloadData([&](const kh::Status& st) { reloaded = st.ok(); });
    EXPECT_TRUE(reloaded);
    EXPECT_TRUE(s.data()["people"].empty());
    EXPECT_EQ(s.baseDir(), "/elsewhere");
    EXPECT_EQ(lib.calls.back(), "load_data");

    // A failing operation reports the command's message and leaves the state.
    lib.failStatus = "boom";
    std::string message;
    s.refreshLibrary([&](const kh::Result<Json>& r) { message = r.ok() ? "" : r.error(); });
    EXPECT_EQ(message, "boom");
    EXPECT_EQ(s.libraryState(), "ok");
}

TEST_F(StoreLifecycle, NotificationsNameTheChangedCollections) {
    Store& s = started();
    std::vector<StoreChange> seen;
    s.setListener([&](const StoreChange& c) { seen.push_back(c); });
    s.addNote(std::nullopt);
    s.removeAlbum("alb_missing"); // nothing removed: no notification
    s.addEvent(Json{{"title", "x"}});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].collections, Collections{Collection::Notes});
    EXPECT_EQ(seen[0].idsOf(Collection::Notes),
              std::vector<std::string>{textField(s.data()["notes"][0], "id")});
    EXPECT_EQ(seen[1].collections, (Collections{Collection::Timeline, Collection::Activity}));
}

// A folder the library core could not remove after an interrupted move is named to the user once.
TEST_F(StoreLifecycle, AnOldCopyLeftBehindIsNamedOnce) {
    lib.status = Json{{"state", "ok"}, {"path", "/lib"}, {"leftBehind", {"/Volumes/Old/.kinhaven-old-1"}}};
    Store& s = started();
    const auto notice = s.takeNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_NE(notice->find("/Volumes/Old/.kinhaven-old-1"), std::string::npos);
    EXPECT_FALSE(s.takeNotice());
}
