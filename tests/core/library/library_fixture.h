// A temporary home with the real command table: tests create libraries in real folders and call
// commands exactly as the window does.
#pragma once

#include "core/library/commands.h"
#include "core/library/library_folder.h"
#include "core/library/registry.h"
#include "core/platform/platform.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kh::test {

class LibraryTest : public ::testing::Test {
protected:
    ScopedHome home;
    std::shared_ptr<library::CommandTable> table = library::makeCommandTable();

    std::filesystem::path settingsFolder() const {
        return home.path() / ".local" / "share" / platform::kAppId;
    }
    std::filesystem::path registryFile() const { return settingsFolder() / "registry.json"; }
    std::filesystem::path documents() const { return home.path() / "Documents"; }

    // An initialised library, registered as the active one.
    std::filesystem::path makeLibrary(const std::filesystem::path& folder,
                                      const std::string& name = "Family") {
        EXPECT_TRUE(library::initialiseLibrary(folder.string(), name).ok());
        EXPECT_TRUE(library::registerLibrary(folder.string()).ok());
        return folder;
    }
    std::filesystem::path makeLibrary() { return makeLibrary(home.path() / "Family"); }

    library::Answer call(const std::string& name, const library::Json& args = library::Json::object()) {
        return table->call(name, args);
    }
    // The answer of a command that must succeed.
    library::Json value(const std::string& name, const library::Json& args = library::Json::object()) {
        auto answer = call(name, args);
        EXPECT_TRUE(answer.ok()) << name << ": " << (answer.ok() ? "" : answer.error());
        return answer.ok() ? *answer : library::Json();
    }
    // The parsed answer of a command that answers JSON text.
    library::Json jsonValue(const std::string& name, const library::Json& args = library::Json::object()) {
        const auto text = value(name, args);
        EXPECT_TRUE(text.is_string()) << name << " answered " << text.dump();
        return text.is_string() ? library::Json::parse(text.get<std::string>()) : library::Json();
    }
    std::string error(const std::string& name, const library::Json& args = library::Json::object()) {
        auto answer = call(name, args);
        EXPECT_FALSE(answer.ok()) << name << " answered " << (answer.ok() ? answer->dump() : "");
        return answer.ok() ? std::string() : answer.error();
    }
};

} // namespace kh::test
