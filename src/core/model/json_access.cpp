/*
 * Reads and patches the library document as a plain Json value. Field getters answer a shared
 * empty text or nullptr, rather than failing, when a value is missing or of another type. List
 * helpers find and remove records by their "id" text, and assignKeys merges a patch one level
 * deep, with the discarded value standing for removal. The trimming helpers walk UTF-8 bytes to
 * strip the white space that JavaScript's trim removes.
 */
#include "core/model/json_access.h"
#include "core/model/white_space.h"

#include "core/util/case_fold.h"
#include "core/util/json.h"

#include <algorithm>

namespace kh::model {

namespace {

// A single static string, so the references the getters return stay valid after the call.
const Json::string_t& emptyText() {
    static const Json::string_t empty;
    return empty;
}

// Length of the white-space character at the start of `s` (0 when none). Covers what
// JavaScript's trim() removes: ASCII blanks, NBSP, the Unicode space separators, line and
// paragraph separators and the byte-order mark.
std::size_t spaceAt(std::string_view s) {
    if (s.empty())
        return 0;
    const auto b = [&](std::size_t i) {
        return static_cast<unsigned char>(s[i]);
    };
    const unsigned char c = b(0);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D))
        return 1;
    if (c == 0xC2 && s.size() >= 2 && b(1) == 0xA0)
        return 2;
    // Every later check reads three bytes, so shorter texts stop here. A multi-byte space counts
    // only when all of its bytes are present.
    if (s.size() < 3)
        return 0;
    if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80) // U+1680
        return 3;
    if (c == 0xE2 && b(1) == 0x80 &&
        ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
        return 3;
    if (c == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) // U+205F
        return 3;
    if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80) // U+3000
        return 3;
    if (c == 0xEF && b(1) == 0xBB && b(2) == 0xBF) // U+FEFF
        return 3;
    return 0;
}

// Length of the white-space character that ends `s` (0 when none).
std::size_t spaceBefore(std::string_view s) {
    // Tries the last one, two and three bytes as one whole character. For a text ending in a
    // two-byte space, the last byte alone is a continuation byte that spaceAt rejects, and the
    // last two bytes match.
    for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len)
        if (spaceAt(s.substr(s.size() - len)) == len)
            return len;
    return 0;
}

} // namespace

// The discarded value marks "undefined"; assignKeys removes any key that holds it.
Json undefinedValue() {
    return Json(Json::value_t::discarded);
}

bool isUndefined(const Json& value) {
    return value.is_discarded();
}

const Json::string_t& textOf(const Json& value) {
    return value.is_string() ? value.get_ref<const kh::Json::string_t&>() : emptyText();
}

const Json* fieldOf(const Json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool hasKey(const Json& object, std::string_view key) {
    return fieldOf(object, key) != nullptr;
}

const Json::string_t& textField(const Json& object, std::string_view key) {
    const Json* value = fieldOf(object, key);
    return value ? textOf(*value) : emptyText();
}

std::optional<std::string> optionalText(const Json& object, std::string_view key) {
    const Json* value = fieldOf(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

bool boolField(const Json& object, std::string_view key, bool fallback) {
    const Json* value = fieldOf(object, key);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

// Returns the first match and skips items that are not objects. An id of "" matches records whose
// id is absent or not text, since textField answers "" for them.
const Json* findById(const Json& list, std::string_view id) {
    if (!list.is_array())
        return nullptr;
    for (const auto& item : list)
        if (item.is_object() && textField(item, "id") == id)
            return &item;
    return nullptr;
}

Json* findById(Json& list, std::string_view id) {
    // Reuses the const search; the list passed in is mutable, so the found element may be written
    // through.
    return const_cast<Json*>(findById(static_cast<const Json&>(list), id));
}

std::size_t eraseById(Json& list, std::string_view id) {
    if (!list.is_array())
        return 0;
    auto& items = list.get_ref<Json::array_t&>();
    const auto before = items.size();
    // Removes every match, not only the first, and keeps the others in order.
    items.erase(
        std::remove_if(items.begin(), items.end(),
                       [&](const Json& item) { return item.is_object() && textField(item, "id") == id; }),
        items.end());
    return before - items.size();
}

void assignKeys(Json& target, const Json& patch) {
    // A target that is not an object becomes an empty one, even when the patch is not an object.
    if (!target.is_object())
        target = Json::object();
    if (!patch.is_object())
        return;
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        // Values are copied. An undefined value erases the key, and a key that was already absent
        // stays absent.
        if (isUndefined(it.value()))
            target.erase(it.key());
        else
            target[it.key()] = it.value();
    }
}

std::string trimmed(std::string_view text) {
    // Strips whole characters from the front, then from the back. An all-space text ends as "".
    while (std::size_t n = spaceAt(text))
        text.remove_prefix(n);
    while (std::size_t n = spaceBefore(text))
        text.remove_suffix(n);
    return std::string(text);
}

std::size_t whiteSpaceAt(std::string_view text) {
    return spaceAt(text);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Both texts are folded and the folded forms compared.
    return util::foldCase(a) == util::foldCase(b);
}

} // namespace kh::model
