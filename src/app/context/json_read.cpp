/*
 * Reads fields of the library JSON as Qt or plain values through fieldOf, which yields null for a
 * non-object or a missing key, so every reader falls back instead of throwing on a mistyped
 * document.
 */
#include "app/context/json_read.h"
#include "core/util/json.h"

namespace kh::app {

namespace {

const Json* fieldOf(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it != object.end() ? &*it : nullptr;
}

} // namespace

QString textOf(const Json& object, const char* key) {
    const Json* value = fieldOf(object, key);
    // get_ref reads the stored string in place; a value of any other type, such as a number, gives
    // an empty QString.
    return value && value->is_string() ? QString::fromStdString(value->get_ref<const kh::Json::string_t&>())
                                       : QString();
}

bool flagOf(const Json& object, const char* key, bool fallback) {
    const Json* value = fieldOf(object, key);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

std::optional<qint64> integerOf(const Json& object, const char* key) {
    const Json* value = fieldOf(object, key);
    if (value && value->is_number_integer())
        return value->get<qint64>();
    return std::nullopt;
}

const Json& objectOf(const Json& object, const char* key) {
    // A function-local static lives for the rest of the program, so the returned reference stays
    // valid even when the field is missing.
    static const Json empty = Json::object();
    const Json* value = fieldOf(object, key);
    return value && value->is_object() ? *value : empty;
}

const Json& listOf(const Json& object, const char* key) {
    static const Json empty = Json::array();
    const Json* value = fieldOf(object, key);
    return value && value->is_array() ? *value : empty;
}

const Json* recordById(const Json& list, const QString& id) {
    if (!list.is_array() || id.isEmpty())
        return nullptr;
    const std::string wanted = id.toStdString();
    // Returns the first record with a matching string id; records without one are skipped, and an
    // empty id matches nothing.
    for (const Json& record : list) {
        const Json* value = fieldOf(record, "id");
        if (value && value->is_string() && value->get_ref<const kh::Json::string_t&>() == wanted)
            return &record;
    }
    return nullptr;
}

} // namespace kh::app
