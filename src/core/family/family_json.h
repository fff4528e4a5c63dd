// Small readers over people, links and profile records, tolerant of missing or mistyped fields.
#pragma once

#include <nlohmann/json.hpp>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace kh::family {

using Json = nlohmann::ordered_json;

// The value at `key`, or nullptr when the record is not an object or has no such key. The
// readers below run millions of times over a big tree: names are told apart by length and first
// letter before their bytes are compared.
inline const Json* member(const Json& record, std::string_view key) {
    if (!record.is_object() || key.empty())
        return nullptr;
    for (const auto& [name, value] : record.get_ref<const Json::object_t&>())
        if (name.size() == key.size() && name[0] == key[0] &&
            std::memcmp(name.data(), key.data(), key.size()) == 0)
            return &value;
    return nullptr;
}

// The text at `key`, or "" when the key is absent or holds something else.
inline const std::string& text(const Json& record, std::string_view key) {
    static const std::string empty;
    const Json* value = member(record, key);
    return value && value->is_string() ? value->get_ref<const std::string&>() : empty;
}

// The boolean at `key`, or nothing when absent or not a boolean.
inline std::optional<bool> optionalFlag(const Json& record, std::string_view key) {
    const Json* value = member(record, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

inline bool flag(const Json& record, std::string_view key) {
    return optionalFlag(record, key).value_or(false);
}

// The list at `key`, or an empty list.
inline const Json& list(const Json& record, std::string_view key) {
    static const Json empty = Json::array();
    const Json* value = member(record, key);
    return value && value->is_array() ? *value : empty;
}

} // namespace kh::family
