// Small readers over people, links and profile records, tolerant of missing or mistyped fields.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace kh::family {

using Json = nlohmann::ordered_json;

// The text at `key`, or "" when the key is absent or holds something else.
inline const std::string& text(const Json& record, std::string_view key) {
    static const std::string empty;
    if (!record.is_object())
        return empty;
    auto it = record.find(key);
    if (it == record.end() || !it->is_string())
        return empty;
    return it->get_ref<const std::string&>();
}

// The boolean at `key`, or nothing when absent or not a boolean.
inline std::optional<bool> optionalFlag(const Json& record, std::string_view key) {
    if (!record.is_object())
        return std::nullopt;
    auto it = record.find(key);
    if (it == record.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

inline bool flag(const Json& record, std::string_view key) {
    return optionalFlag(record, key).value_or(false);
}

// The list at `key`, or an empty list.
inline const Json& list(const Json& record, std::string_view key) {
    static const Json empty = Json::array();
    if (!record.is_object())
        return empty;
    auto it = record.find(key);
    if (it == record.end() || !it->is_array())
        return empty;
    return *it;
}

} // namespace kh::family
