// The command table: the one door from the user interface to the disk. Every command has a fixed
// name and argument schema; arguments are checked against the schema before a handler runs.
#pragma once

#include "core/util/disk_steps.h"
#include "core/util/result.h"

#include "core/util/json.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kh::library {

using Json = kh::Json;

// The gate the commands that write pass every disk step through (see util::DiskSteps).
using SharedDiskSteps = std::shared_ptr<const util::DiskSteps>;

// OptionalFlag: a boolean that may be left out or null (then false). Document: a text, which
// callers in this process may hand over packed (util::TextPacker) as an array of binary values.
enum class ArgType { Text, OptionalText, TextList, Bytes, PairList, Count, OptionalFlag, Document };

struct ArgSpec {
    std::string key;
    ArgType type;
};

using TextPairs = std::vector<std::pair<std::string, std::string>>;

// Arguments after decoding; a handler reads only the keys its schema names.
class CommandArgs {
public:
    const std::string& text(const std::string& key) const;
    const std::optional<std::string>& optionalText(const std::string& key) const;
    const std::vector<std::string>& textList(const std::string& key) const;
    const std::vector<std::uint8_t>& bytes(const std::string& key) const;
    const TextPairs& pairs(const std::string& key) const;
    std::uint64_t count(const std::string& key) const;
    bool flag(const std::string& key) const;
    // A Document argument, piece by piece (unpacked as it is written when it came packed).
    util::BytesSource document(const std::string& key) const;
    // A Document argument whole.
    Result<std::string> documentText(const std::string& key) const;

private:
    friend class CommandTable;
    std::map<std::string, std::string> text_;
    std::map<std::string, std::optional<std::string>> optionalText_;
    std::map<std::string, std::vector<std::string>> textList_;
    std::map<std::string, std::vector<std::uint8_t>> bytes_;
    std::map<std::string, TextPairs> pairs_;
    std::map<std::string, std::uint64_t> count_;
    std::map<std::string, bool> flag_;
    std::map<std::string, std::vector<std::vector<std::uint8_t>>> packed_;
};

// Long commands report how far they are; `done` of `total` units (bytes or entries).
using ProgressSink = std::function<void(std::uint64_t done, std::uint64_t total)>;

// An answer is one JSON value. Plain text and JSON text are both JSON strings; the caller
// knows from the command which of the two it is.
using Answer = Result<Json>;
using Handler = std::function<Answer(const CommandArgs&, const ProgressSink&)>;
// A command that writes: it passes every disk step through the gate it is given.
using WritingHandler = std::function<Answer(const CommandArgs&, const ProgressSink&, const util::DiskSteps&)>;

struct CommandSpec {
    std::string name;
    std::vector<ArgSpec> args;
};

// The names and argument schemas of every command, in table order.
const std::vector<CommandSpec>& commandSpecs();

class CommandTable {
public:
    // A table holding every command of commandSpecs(); none is bound yet, so each answers
    // "<name> is not available in this build" until a subsystem binds its handler.
    CommandTable();

    // Binds the handler of a command named in the table. Binding an unknown name is a
    // programming error and throws std::logic_error.
    void bind(const std::string& name, Handler handler);
    void bind(const std::string& name, const SharedDiskSteps& steps, WritingHandler handler);
    bool isBound(const std::string& name) const;
    const CommandSpec* find(const std::string& name) const;

    // Decodes the arguments; on failure the message names the key and the command. The second
    // form moves texts out of `args` (a saved document is tens of megabytes).
    Result<CommandArgs> decode(const CommandSpec& spec, const Json& args) const;
    Result<CommandArgs> decode(const CommandSpec& spec, Json&& args) const;

    // Dispatch: find, decode, run. Argument errors are marked so callers (the CLI) can tell
    // them from the command's own failures.
    struct CallResult {
        Answer answer;
        bool argumentError = false;
    };
    CallResult dispatch(const std::string& name, const Json& args, const ProgressSink& progress = {}) const;
    CallResult dispatch(const std::string& name, Json&& args, const ProgressSink& progress = {}) const;
    Answer call(const std::string& name, const Json& args, const ProgressSink& progress = {}) const {
        return dispatch(name, args, progress).answer;
    }
    Answer call(const std::string& name, Json&& args, const ProgressSink& progress = {}) const {
        return dispatch(name, std::move(args), progress).answer;
    }

private:
    // JsonRef is `const Json` (texts are copied) or `Json` (texts are moved out).
    template <class JsonRef> static Result<CommandArgs> decodeArgs(const CommandSpec& spec, JsonRef& args);
    template <class JsonRef>
    CallResult dispatchArgs(const std::string& name, JsonRef& args, const ProgressSink& progress) const;

    struct Entry {
        CommandSpec spec;
        Handler handler;
    };
    std::map<std::string, Entry> entries_;
};

} // namespace kh::library
