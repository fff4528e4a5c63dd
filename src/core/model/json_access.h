// Thin typed reading and patching of the open library document: the document stays a `Json`
// value (keys in their order, unknown keys survive), these helpers keep callers readable.
#pragma once

#include "core/util/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace kh::model {

using Json = kh::Json;

// The value that stands for "undefined": a patch holding it removes the key, and the
// serialiser leaves it out, so a cleared optional field is absent from the saved text.
Json undefinedValue();
bool isUndefined(const Json& value);

// The text of a value: the value itself when it is a string, "" otherwise.
const Json::string_t& textOf(const Json& value);
// The text of `object[key]` ("" when `object` is not an object or lacks the key).
const Json::string_t& textField(const Json& object, std::string_view key);
// The value of an optional text field, nothing when absent or not a string.
std::optional<std::string> optionalText(const Json& object, std::string_view key);
bool boolField(const Json& object, std::string_view key, bool fallback = false);
// `object[key]` when it is present, else nullptr.
const Json* fieldOf(const Json& object, std::string_view key);
bool hasKey(const Json& object, std::string_view key);

// The element of a list whose `id` is `id`, or nullptr.
Json* findById(Json& list, std::string_view id);
const Json* findById(const Json& list, std::string_view id);
// Removes the elements whose `id` is `id`; answers how many went.
std::size_t eraseById(Json& list, std::string_view id);

// Copies every key of `patch` over `target` (one level); an undefined value removes the key.
void assignKeys(Json& target, const Json& patch);

// Text trimmed of white space at both ends (ASCII and the Unicode spaces that JavaScript trims).
std::string trimmed(std::string_view text);
// Whether two texts are equal without regard to letter case (Unicode case folding).
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace kh::model
