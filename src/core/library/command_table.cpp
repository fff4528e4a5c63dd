#include "core/library/command_table.h"

#include "core/util/packed_text.h"

#include <limits>
#include <stdexcept>
#include <type_traits>

namespace kh::library {

namespace {

const ArgSpec text(const char* key) {
    return {key, ArgType::Text};
}
const ArgSpec optionalText(const char* key) {
    return {key, ArgType::OptionalText};
}

const ArgSpec optionalFlag(const char* key) {
    return {key, ArgType::OptionalFlag};
}

const char* typeName(ArgType type) {
    switch (type) {
    case ArgType::Text:
        return "a string";
    case ArgType::OptionalText:
        return "a string or null";
    case ArgType::TextList:
        return "an array of strings";
    case ArgType::Bytes:
        return "an array of integers from 0 to 255";
    case ArgType::PairList:
        return "an array of two-string arrays";
    case ArgType::Count:
        return "a non-negative integer";
    case ArgType::OptionalFlag:
        return "true, false or null";
    case ArgType::Document:
        return "a string";
    }
    return "a value";
}

template <class T> const T& lookup(const std::map<std::string, T>& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end())
        throw std::logic_error("command argument '" + key + "' was not decoded");
    return it->second;
}

bool isTextList(const Json& value) {
    if (!value.is_array())
        return false;
    for (const auto& item : value)
        if (!item.is_string())
            return false;
    return true;
}

// A packed text: one or more binary blocks.
bool isPacked(const Json& value) {
    if (!value.is_array() || value.empty())
        return false;
    for (const auto& block : value)
        if (!block.is_binary())
            return false;
    return true;
}

} // namespace

const std::vector<CommandSpec>& commandSpecs() {
    static const std::vector<CommandSpec> specs = {
        {"load_data", {}},
        {"save_data", {{"json", ArgType::Document}, optionalFlag("keepPrevious")}},
        {"export_json", {text("dest"), text("json")}},
        {"export_zip", {text("dest"), text("json")}},
        {"base_dir", {}},
        {"library_status", {}},
        {"library_info", {}},
        {"verify_library", {}},
        {"set_active_library", {text("path")}},
        {"create_library", {text("name"), optionalText("parentDir")}},
        {"move_library", {text("destParent")}},
        {"rename_library", {text("name")}},
        {"import_document", {text("sourcePath"), text("category")}},
        {"write_binary", {text("dest"), {"bytes", ArgType::Bytes}}},
        {"read_file_base64", {text("path")}},
        {"zip_files", {text("dest"), {"textFiles", ArgType::PairList}, {"filePaths", ArgType::PairList}}},
        {"list_library_photos", {}},
        {"paths_exist", {{"paths", ArgType::TextList}}},
        {"open_in_file_manager", {text("path")}},
        {"recycle_file", {text("path"), optionalFlag("answerBinPath")}},
        {"restore_recycled_file", {text("binPath"), text("path")}},
        {"purge_recycle_bin", {{"maxAgeDays", ArgType::Count}}},
        {"empty_recycle_bin", {}},
        {"recycle_bin_info", {}},
        {"export_library_zip", {text("dest")}},
        {"peek_library_archive", {text("zipPath")}},
        {"import_library", {text("zipPath"), optionalText("destParent"), optionalText("name")}},
        {"start_fresh", {text("backupDest")}},
        {"os_auth_available", {}},
        {"os_authenticate", {text("reason")}},
    };
    return specs;
}

const std::string& CommandArgs::text(const std::string& key) const {
    return lookup(text_, key);
}
const std::optional<std::string>& CommandArgs::optionalText(const std::string& key) const {
    return lookup(optionalText_, key);
}

bool CommandArgs::flag(const std::string& key) const {
    return lookup(flag_, key);
}
const std::vector<std::string>& CommandArgs::textList(const std::string& key) const {
    return lookup(textList_, key);
}
const std::vector<std::uint8_t>& CommandArgs::bytes(const std::string& key) const {
    return lookup(bytes_, key);
}
util::BytesSource CommandArgs::document(const std::string& key) const {
    if (auto packed = packed_.find(key); packed != packed_.end())
        return [&bytes = packed->second](const util::ChunkWriter& write) {
            return util::unpackText(bytes, write);
        };
    return [&text = lookup(text_, key)](const util::ChunkWriter& write) {
        return write(text);
    };
}
Result<std::string> CommandArgs::documentText(const std::string& key) const {
    std::string whole;
    if (auto made = document(key)([&](std::string_view piece) {
            whole.append(piece);
            return okStatus();
        });
        !made)
        return made.failure();
    return whole;
}
const TextPairs& CommandArgs::pairs(const std::string& key) const {
    return lookup(pairs_, key);
}
std::uint64_t CommandArgs::count(const std::string& key) const {
    return lookup(count_, key);
}

CommandTable::CommandTable() {
    for (const auto& spec : commandSpecs())
        entries_.emplace(spec.name, Entry{spec, nullptr});
}

void CommandTable::bind(const std::string& name, Handler handler) {
    auto it = entries_.find(name);
    if (it == entries_.end())
        throw std::logic_error("no command named '" + name + "' in the command table");
    it->second.handler = std::move(handler);
}

void CommandTable::bind(const std::string& name, const SharedDiskSteps& steps, WritingHandler handler) {
    bind(name, [steps, handler = std::move(handler)](const CommandArgs& args, const ProgressSink& progress) {
        return handler(args, progress, *steps);
    });
}

bool CommandTable::isBound(const std::string& name) const {
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.handler;
}

const CommandSpec* CommandTable::find(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second.spec;
}

Result<CommandArgs> CommandTable::decode(const CommandSpec& spec, const Json& args) const {
    return decodeArgs(spec, args);
}

Result<CommandArgs> CommandTable::decode(const CommandSpec& spec, Json&& args) const {
    return decodeArgs(spec, args);
}

template <class JsonRef>
Result<CommandArgs> CommandTable::decodeArgs(const CommandSpec& spec, JsonRef& args) {
    const auto textOf = [](auto* value) -> std::string {
        return value->template get_ref<const Json::string_t&>().str();
    };
    if (!args.is_object() && !args.is_null())
        return fail("The arguments of command " + spec.name + " must be a JSON object.");

    CommandArgs out;
    for (const auto& arg : spec.args) {
        JsonRef* found = nullptr;
        if (args.is_object()) {
            auto it = args.find(arg.key);
            if (it != args.end())
                found = &*it;
        }
        const Json* value = found;
        const bool optional = arg.type == ArgType::OptionalText || arg.type == ArgType::OptionalFlag;
        const bool absent = value == nullptr || (optional && value->is_null());
        if (absent) {
            if (arg.type == ArgType::OptionalText) {
                out.optionalText_[arg.key] = std::nullopt;
                continue;
            }
            if (arg.type == ArgType::OptionalFlag) {
                out.flag_[arg.key] = false;
                continue;
            }
            return fail("Command " + spec.name + " is missing its argument '" + arg.key + "'.");
        }

        const auto wrongType = [&] {
            return fail("Argument '" + arg.key + "' of command " + spec.name + " must be " +
                        typeName(arg.type) + ".");
        };
        switch (arg.type) {
        case ArgType::Text:
        case ArgType::OptionalText:
            if (!value->is_string())
                return wrongType();
            if (arg.type == ArgType::Text)
                out.text_[arg.key] = textOf(found);
            else
                out.optionalText_[arg.key] = textOf(found);
            break;
        case ArgType::Document:
            if (isPacked(*value)) { // packed in this process
                auto& blocks = out.packed_[arg.key];
                for (auto& block : *found)
                    if constexpr (std::is_const_v<JsonRef>)
                        blocks.push_back(block.get_binary());
                    else
                        blocks.push_back(std::move(block.get_binary()));
                break;
            }
            if (!value->is_string())
                return wrongType();
            out.text_[arg.key] = textOf(found);
            break;
        case ArgType::OptionalFlag:
            if (!value->is_boolean())
                return wrongType();
            out.flag_[arg.key] = value->get<bool>();
            break;
        case ArgType::TextList:
            if (!isTextList(*value))
                return wrongType();
            out.textList_[arg.key] = value->get<std::vector<std::string>>();
            break;
        case ArgType::Bytes: {
            if (value->is_binary()) { // bytes handed over in this process, without a number per byte
                const auto& binary = value->get_binary();
                out.bytes_[arg.key] = std::vector<std::uint8_t>(binary.begin(), binary.end());
                break;
            }
            if (!value->is_array())
                return wrongType();
            std::vector<std::uint8_t> bytes;
            bytes.reserve(value->size());
            for (const auto& item : *value) {
                if (!item.is_number_integer())
                    return wrongType();
                const auto n = item.get<std::int64_t>();
                if (item.is_number_unsigned() ? item.get<std::uint64_t>() > 255 : (n < 0 || n > 255))
                    return wrongType();
                bytes.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
            }
            out.bytes_[arg.key] = std::move(bytes);
            break;
        }
        case ArgType::PairList: {
            if (!value->is_array())
                return wrongType();
            TextPairs pairs;
            pairs.reserve(value->size());
            for (const auto& item : *value) {
                if (!item.is_array() || item.size() != 2 || !item[0].is_string() || !item[1].is_string())
                    return wrongType();
                pairs.emplace_back(item[0].get<std::string>(), item[1].get<std::string>());
            }
            out.pairs_[arg.key] = std::move(pairs);
            break;
        }
        case ArgType::Count:
            if (!value->is_number_integer() ||
                (!value->is_number_unsigned() && value->get<std::int64_t>() < 0))
                return wrongType();
            out.count_[arg.key] = value->get<std::uint64_t>();
            break;
        }
    }
    return out;
}

CommandTable::CallResult CommandTable::dispatch(const std::string& name, const Json& args,
                                                const ProgressSink& progress) const {
    return dispatchArgs(name, args, progress);
}

CommandTable::CallResult CommandTable::dispatch(const std::string& name, Json&& args,
                                                const ProgressSink& progress) const {
    return dispatchArgs(name, args, progress);
}

template <class JsonRef>
CommandTable::CallResult CommandTable::dispatchArgs(const std::string& name, JsonRef& args,
                                                    const ProgressSink& progress) const {
    auto it = entries_.find(name);
    if (it == entries_.end())
        return {fail("Unknown command: " + name), true};
    const Entry& entry = it->second;
    auto decoded = decodeArgs(entry.spec, args);
    if (!decoded)
        return {decoded.failure(), true};
    if (!entry.handler)
        return {fail(name + " is not available in this build."), false};
    try {
        return {entry.handler(*decoded, progress), false};
    } catch (const std::exception& e) {
        // A handler should answer failures itself; this keeps a stray exception from ending the app.
        return {fail(e.what()), false};
    }
}

} // namespace kh::library
