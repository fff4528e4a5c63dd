/*
 * Tests the command table, which checks and decodes JSON arguments for a named command before
 * calling its bound handler, and the bus, which queues calls for a worker thread. The echo table
 * binds every listed command to a handler that returns its decoded arguments. Valid and invalid
 * sample values for each argument type then show what validation lets through, and a run counter
 * proves rejected calls never reach a handler. The bus tests bind one command and check arrival
 * order, one call at a time, calls off the caller's thread, progress reports and finishing queued
 * work on destruction.
 */
#include "core/library/command_bus.h"
#include "core/library/command_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

using kh::library::ArgType;
using kh::library::CommandArgs;
using kh::library::CommandBus;
using kh::library::commandSpecs;
using kh::library::CommandTable;
using kh::library::Json;
using kh::library::ProgressSink;

namespace {

// A table whose every command answers an echo of its decoded arguments, so a test can see
// exactly what reached the handler.
std::shared_ptr<CommandTable> echoTable(std::atomic<int>* runs = nullptr) {
    // Every name commandSpecs lists gets a handler, so any listed command can be called.
    auto table = std::make_shared<CommandTable>();
    for (const auto& spec : commandSpecs()) {
        // The spec is captured by value because the handler outlives this loop and needs its own
        // argument list.
        table->bind(spec.name, [spec, runs](const CommandArgs& args, const ProgressSink&) {
            // The counter is optional; when given, it shows whether validation ever let a call
            // through to a handler.
            if (runs)
                ++*runs;
            Json out = Json::object();
            for (const auto& arg : spec.args) {
                switch (arg.type) {
                case ArgType::Text:
                    out[arg.key] = args.text(arg.key);
                    break;
                case ArgType::OptionalText:
                    // An absent optional text echoes as JSON null, so null and a left-out key
                    // answer the same.
                    out[arg.key] = args.optionalText(arg.key) ? Json(*args.optionalText(arg.key)) : Json();
                    break;
                case ArgType::TextList:
                    out[arg.key] = args.textList(arg.key);
                    break;
                case ArgType::Bytes:
                    out[arg.key] = args.bytes(arg.key);
                    break;
                case ArgType::PairList:
                    out[arg.key] = args.pairs(arg.key);
                    break;
                case ArgType::Count:
                    out[arg.key] = args.count(arg.key);
                    break;
                case ArgType::OptionalFlag:
                    out[arg.key] = args.flag(arg.key);
                    break;
                case ArgType::Document:
                    // The document comes back as its text, so the sample "x" echoes unchanged.
                    out[arg.key] = *args.documentText(arg.key);
                    break;
                }
            }
            // The whole decoded object is the answer, so a test compares it with the arguments it
            // sent.
            return kh::library::Answer(out);
        });
    }
    return table;
}

// A well-formed value of each argument type.
Json sampleValue(ArgType type) {
    switch (type) {
    case ArgType::Text:
    case ArgType::OptionalText:
    case ArgType::Document:
        return "x";
    case ArgType::TextList:
        return Json::array({"a", "b"});
    case ArgType::Bytes:
        // 0 and 255 are the ends of the byte range; the wrong values use 256 and -1, just outside
        // it.
        return Json::array({0, 255});
    case ArgType::PairList:
        // A pair list is an array of two-string arrays.
        return Json::array({Json::array({"a.txt", "hello"})});
    case ArgType::Count:
        return 30;
    case ArgType::OptionalFlag:
        return true;
    }
    // Reached only for a type value outside the listed cases.
    return nullptr;
}

// Values each type must refuse.
std::vector<Json> wrongValues(ArgType type) {
    switch (type) {
    case ArgType::Text:
    case ArgType::Document:
        return {nullptr, 1, true, Json::array(), Json::object()};
    case ArgType::OptionalText:
        // Null is not among these because an optional text takes null as absent.
        return {1, false, Json::array({"a"}), Json::object()};
    case ArgType::TextList:
        return {"a", Json::array({"a", 1}), Json::array({nullptr}), Json::object()};
    case ArgType::Bytes:
        // Bytes must be an array of whole numbers from 0 to 255; a string in place of the array is
        // refused too.
        return {Json::array({256}), Json::array({-1}), Json::array({1.5}), Json::array({"1"}), "AAEC"};
    case ArgType::PairList:
        return {Json::array({"a"}), Json::array({Json::array({"a"})}),
                Json::array({Json::array({"a", "b", "c"})}), Json::array({Json::array({"a", 1})}),
                Json::object()};
    case ArgType::Count:
        // A count must be a non-negative whole number, not text or a fraction.
        return {-1, 1.5, "3", nullptr, Json::array()};
    case ArgType::OptionalFlag:
        // Only a real boolean is a flag; 1 and "true" are refused, while null counts as false.
        return {1, "true", Json::array()};
    }
    return {};
}

// A sample for every argument a spec names, so each command can be called successfully with it.
Json validArgs(const kh::library::CommandSpec& spec) {
    Json args = Json::object();
    for (const auto& arg : spec.args)
        args[arg.key] = sampleValue(arg.type);
    return args;
}

} // namespace

TEST(CommandTable, NamesEveryCommandOnce) {
    std::set<std::string> names;
    for (const auto& spec : commandSpecs())
        names.insert(spec.name);
    // 30 specs and 30 distinct names together mean no name appears twice.
    EXPECT_EQ(commandSpecs().size(), 30u);
    EXPECT_EQ(names.size(), 30u);
    for (const char* name : {"load_data", "save_data", "zip_files", "purge_recycle_bin", "import_library",
                             "os_authenticate", "paths_exist", "write_binary", "create_library"})
        EXPECT_TRUE(names.count(name)) << name;
}

TEST(CommandTable, WellFormedArgumentsReachTheHandlerForEveryCommand) {
    auto table = echoTable();
    for (const auto& spec : commandSpecs()) {
        const Json args = validArgs(spec);
        Json kept = args;
        // The first call passes arguments the test keeps, and the second hands them over as an
        // rvalue, as the bus does.
        auto answer = table->call(spec.name, kept);
        ASSERT_TRUE(answer.ok()) << spec.name << ": " << answer.error();
        EXPECT_EQ(*answer, args) << spec.name;
        EXPECT_EQ(kept, args) << spec.name << ": arguments the caller keeps are left as they were";
        // Arguments handed over (as the bus hands them) have their texts moved, not copied.
        Json handed = args;
        auto moved = table->call(spec.name, std::move(handed));
        ASSERT_TRUE(moved.ok()) << spec.name << ": " << moved.error();
        EXPECT_EQ(*moved, args) << spec.name;
    }
}

// For every argument of every command, each wrong value and each missing required key must fail.
// The error must be flagged as an argument error and name both the quoted key and the command.
TEST(CommandTable, WrongOrMissingArgumentsFailNamingKeyAndCommandWithoutRunning) {
    std::atomic<int> runs{0};
    auto table = echoTable(&runs);
    for (const auto& spec : commandSpecs()) {
        for (const auto& arg : spec.args) {
            std::vector<Json> bad = wrongValues(arg.type);
            for (const Json& value : bad) {
                // The arguments start valid each time, so only the one key under test is wrong.
                Json args = validArgs(spec);
                args[arg.key] = value;
                auto result = table->dispatch(spec.name, args);
                ASSERT_FALSE(result.answer.ok()) << spec.name << "." << arg.key << " = " << value.dump();
                EXPECT_TRUE(result.argumentError);
                EXPECT_NE(result.answer.error().find("'" + arg.key + "'"), std::string::npos)
                    << result.answer.error();
                EXPECT_NE(result.answer.error().find(spec.name), std::string::npos) << result.answer.error();
            }
            // Optional kinds accept a missing key, so only the other kinds are checked for
            // absence.
            if (arg.type != ArgType::OptionalText && arg.type != ArgType::OptionalFlag) {
                Json args = validArgs(spec);
                args.erase(arg.key);
                auto result = table->dispatch(spec.name, args);
                ASSERT_FALSE(result.answer.ok()) << spec.name << " without " << arg.key;
                EXPECT_NE(result.answer.error().find("'" + arg.key + "'"), std::string::npos);
                EXPECT_NE(result.answer.error().find(spec.name), std::string::npos);
            }
        }
    }
    // No handler ran across all those calls, so validation stops a call before its handler.
    EXPECT_EQ(runs.load(), 0);
}

// keepPrevious left out and keepPrevious null both echo false.
TEST(CommandTable, AnOptionalFlagIsFalseWhenLeftOutOrNull) {
    auto table = echoTable();
    for (const Json& args : {Json{{"json", "x"}}, Json{{"json", "x"}, {"keepPrevious", nullptr}}})
        EXPECT_EQ((*table->call("save_data", args))["keepPrevious"], false) << args.dump();
}

TEST(CommandTable, OptionalTextTreatsNullAndAbsenceAlike) {
    auto table = echoTable();
    auto withNull = table->call("create_library", Json{{"name", "Kin"}, {"parentDir", nullptr}});
    auto without = table->call("create_library", Json{{"name", "Kin"}});
    ASSERT_TRUE(withNull.ok());
    ASSERT_TRUE(without.ok());
    EXPECT_EQ(*withNull, *without);
    EXPECT_TRUE((*without)["parentDir"].is_null());
}

TEST(CommandTable, IgnoresKeysItDoesNotName) {
    auto table = echoTable();
    // Only "path" is echoed, so keys the spec does not name never reach the handler.
    auto answer = table->call("read_file_base64", Json{{"path", "/a"}, {"force", true}, {"extra", {1, 2}}});
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(*answer, (Json{{"path", "/a"}}));
    // Commands without arguments accept a missing object too.
    EXPECT_TRUE(table->call("load_data", nullptr).ok());
}

// The largest unsigned 64-bit value passes through as a count without loss.
TEST(CommandTable, CountAcceptsTheWholeUnsignedRange) {
    auto table = echoTable();
    auto answer =
        table->call("purge_recycle_bin", Json{{"maxAgeDays", std::numeric_limits<std::uint64_t>::max()}});
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ((*answer)["maxAgeDays"].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
}

TEST(CommandTable, RefusesUnknownNamesAndArgumentsThatAreNotObjects) {
    auto table = echoTable();
    auto unknown = table->dispatch("format_disk", Json::object());
    ASSERT_FALSE(unknown.answer.ok());
    EXPECT_NE(unknown.answer.error().find("format_disk"), std::string::npos);
    // An array in place of the argument object is refused, and the error still names the command.
    auto notObject = table->dispatch("recycle_file", Json::array({"/a"}));
    ASSERT_FALSE(notObject.answer.ok());
    EXPECT_NE(notObject.answer.error().find("recycle_file"), std::string::npos);
    // Names are exact and case-sensitive.
    EXPECT_FALSE(table->call("Load_Data", Json::object()).ok());
}

// A table with nothing bound answers a known name with a fixed message and no argument error.
// Binding a name commandSpecs does not list throws logic_error.
TEST(CommandTable, UnboundCommandsSayTheyAreNotAvailable) {
    CommandTable table;
    auto result = table.dispatch("export_library_zip", Json{{"dest", "/tmp/x.zip"}});
    ASSERT_FALSE(result.answer.ok());
    EXPECT_FALSE(result.argumentError);
    EXPECT_EQ(result.answer.error(), "export_library_zip is not available in this build.");
    EXPECT_THROW(table.bind("no_such_command", {}), std::logic_error);
}

TEST(CommandBus, RunsCallsOneAtATimeInArrivalOrder) {
    auto table = std::make_shared<CommandTable>();
    std::vector<std::string> order;
    std::atomic<int> active{0};
    std::atomic<int> maxActive{0};
    // The handler records the path order and how many handlers run at once.
    table->bind("recycle_file", [&](const CommandArgs& args, const ProgressSink& progress) {
        int now = ++active;
        // The highest count seen; it stays 1 only if calls never overlap.
        maxActive = std::max(maxActive.load(), now);
        // The pause widens the window in which a second call would overlap if calls ran in
        // parallel.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        order.push_back(args.text("path"));
        if (progress)
            progress(1, 1);
        --active;
        return kh::library::Answer(Json(nullptr));
    });
    auto bus = std::make_unique<CommandBus>(table);
    const std::thread::id caller = std::this_thread::get_id();
    // Starts true and is cleared if any completion runs on the test's own thread.
    std::atomic<bool> ranElsewhere{true};
    std::atomic<int> progressCalls{0};
    for (int i = 0; i < 20; ++i)
        bus->post(
            "recycle_file", Json{{"path", std::to_string(i)}},
            [&](const kh::library::Answer&) {
                if (std::this_thread::get_id() == caller)
                    ranElsewhere = false;
            },
            [&](std::uint64_t, std::uint64_t) { ++progressCalls; });
    // A synchronous call waits behind everything posted before it.
    auto last = bus->call("recycle_file", Json{{"path", "sync"}});
    EXPECT_TRUE(last.ok());
    // 20 posted calls plus the synchronous one.
    ASSERT_EQ(order.size(), 21u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], std::to_string(i));
    EXPECT_EQ(order.back(), "sync");
    EXPECT_EQ(maxActive.load(), 1);
    EXPECT_TRUE(ranElsewhere.load());
    // Only the 20 posted calls carry this counting progress callback, and each reports once.
    EXPECT_EQ(progressCalls.load(), 20);

    // submit returns a future; load_data is not bound on this table, so it fails with the
    // not-available message.
    auto failed = bus->submit("load_data", Json::object()).get();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "load_data is not available in this build.");
}

TEST(CommandBus, FinishesQueuedWorkWhenDestroyed) {
    auto table = std::make_shared<CommandTable>();
    std::atomic<int> runs{0};
    table->bind("empty_recycle_bin", [&](const CommandArgs&, const ProgressSink&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++runs;
        return kh::library::Answer(Json(0));
    });
    {
        // The bus is destroyed at the end of this block while its ten posts may still be queued.
        CommandBus bus(table);
        for (int i = 0; i < 10; ++i)
            bus.post("empty_recycle_bin", Json::object(), {});
    }
    // All ten ran before the destructor returned, so queued work is finished rather than dropped.
    EXPECT_EQ(runs.load(), 10);
}
