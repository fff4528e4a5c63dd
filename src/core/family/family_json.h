// Small readers over people, links and profile records, tolerant of missing or mistyped fields.
#pragma once

#include "core/util/json.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace kh::family {

using Json = kh::Json;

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
inline const Json::string_t& text(const Json& record, std::string_view key) {
    static const Json::string_t empty;
    const Json* value = member(record, key);
    return value && value->is_string() ? value->get_ref<const kh::Json::string_t&>() : empty;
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

// Calls `read(i, record)` for each of `count` records (`recordAt(i)`) in order while the records
// further on are fetched ahead in three steps: the record's storage, its fields, then the texts
// its fields hold. A big document's records are small pieces of heap scattered over hundreds of
// megabytes: read one after another without this, nearly every step waited for memory, and far
// more so in a big library than in a small one that stays in the cache.
template <class RecordAt, class Read> void readRecordsAhead(size_t count, RecordAt recordAt, Read read) {
    constexpr size_t kStep = 4;
    const auto fields = [](const Json& record) {
        return record.get_ptr<const Json::object_t*>();
    };
    for (size_t i = 0; i < count + 3 * kStep; ++i) {
        if (i < count)
            if (const auto* object = fields(recordAt(i)))
                __builtin_prefetch(object);
        if (i >= kStep && i - kStep < count)
            if (const auto* object = fields(recordAt(i - kStep))) {
                const char* at = reinterpret_cast<const char*>(object->data());
                const size_t bytes = object->size() * sizeof(Json::object_t::value_type);
                for (size_t b = 0; b < bytes; b += 64)
                    __builtin_prefetch(at + b);
            }
        if (i >= 2 * kStep && i - 2 * kStep < count)
            if (const auto* object = fields(recordAt(i - 2 * kStep)))
                for (const auto& field : *object)
                    if (const auto* value = field.second.template get_ptr<const kh::Json::string_t*>())
                        __builtin_prefetch(value);
        if (i >= 3 * kStep)
            read(i - 3 * kStep, recordAt(i - 3 * kStep));
    }
}

} // namespace kh::family
