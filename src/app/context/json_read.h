// Typed reads of the library document for the window: one place that turns JSON fields into Qt
// values, with a safe empty answer for a missing or mistyped field.
#pragma once

#include "core/util/json.h"

#include <QString>

#include <optional>

namespace kh::app {

using Json = kh::Json;

// The text of `object[key]`; "" when the object, the key or the text is missing.
QString textOf(const Json& object, const char* key);
// `object[key]` when it is a boolean, else `fallback`.
bool flagOf(const Json& object, const char* key, bool fallback = false);
// `object[key]` when it is a whole number.
std::optional<qint64> integerOf(const Json& object, const char* key);
// `object[key]` when it is an object / a list; an empty one otherwise (never dangling).
const Json& objectOf(const Json& object, const char* key);
const Json& listOf(const Json& object, const char* key);
// The record of `list` whose "id" is `id`, or nothing.
const Json* recordById(const Json& list, const QString& id);

inline std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace kh::app
