/*
 * Derives display texts from note JSON objects: a trimmed title with a fallback, a preview from
 * the first non-blank body line, a word count and a file-name stem. `charLength` steps over whole
 * UTF-8 characters, so truncation, counting and filtering never split a multibyte sequence.
 * `inEntry` decides which sidebar entry shows a note. `notesIn` and `noteCount` both apply it, and
 * only `notesIn` also orders the result. `researchItemFromNote` reuses the title and preview rules
 * to seed a new research item.
 */
#include "core/records/notes.h"

#include "core/model/json_access.h"
#include "core/model/schema.h"
#include "core/model/white_space.h"

#include <algorithm>

namespace kh::records {

using model::textField;
using model::trimmed;
using model::whiteSpaceAt;

namespace {

// Bytes of the UTF-8 character that starts at `at` (1 for a stray byte).
std::size_t charLength(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    // Continuation bytes 0x80–0xBF count as one byte, so a malformed sequence still advances by
    // one. The clamp keeps a truncated tail in range: 0xE2 with one byte left returns 1, not 3.
    const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(length, text.size() - at);
}

bool inEntry(const Json& note, std::string_view entry) {
    if (!note.is_object())
        return false;
    if (entry == kAllNotes)
        return true;
    const auto& folder = textField(note, "folderId");
    // A note with an empty or missing folderId belongs to the unfiled entry.
    return entry == kUnfiledNotes ? folder.empty() : folder == entry;
}

} // namespace

std::string noteTitleShown(const Json& note) {
    std::string title = trimmed(textField(note, "title"));
    return title.empty() ? std::string("Untitled note") : title;
}

std::string notePreview(std::string_view body) {
    std::size_t start = 0;
    // The `<=` makes an empty body run the loop once. `end + 1` passes the size after the last
    // line, which ends the loop.
    while (start <= body.size()) {
        const std::size_t end = std::min(body.find('\n', start), body.size());
        std::string line = trimmed(body.substr(start, end - start));
        if (!line.empty()) {
            std::size_t at = 0;
            // The limit counts characters, not bytes: 90 three-byte characters keep 270 bytes.
            for (int chars = 0; at < line.size() && chars < 90; ++chars)
                at += charLength(line, at);
            line.resize(at);
            return line;
        }
        start = end + 1;
    }
    return {};
}

std::size_t wordCount(std::string_view text) {
    std::size_t words = 0;
    bool inWord = false;
    for (std::size_t at = 0; at < text.size();) {
        // A non-zero result is used as the byte length of the white-space character, so multibyte
        // spaces end a word too.
        if (const std::size_t space = whiteSpaceAt(text.substr(at, 3))) {
            inWord = false;
            at += space;
            continue;
        }
        if (!inWord)
            ++words;
        inWord = true;
        at += charLength(text, at);
    }
    return words;
}

std::string noteFileStem(std::string_view titleShown) {
    // Kept: ASCII letters, digits, "_", "-" and white space; white-space runs become one "-".
    std::string kept;
    for (std::size_t at = 0; at < titleShown.size();) {
        if (const std::size_t space = whiteSpaceAt(titleShown.substr(at, 3))) {
            kept += ' ';
            at += space;
            continue;
        }
        const char c = titleShown[at];
        // Any non-ASCII character is dropped whole, because `charLength` skips all of its bytes.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '-')
            kept += c;
        at += charLength(titleShown, at);
    }
    std::string stem;
    bool afterSpace = false;
    // Trimming first means no leading or trailing "-". For example, "My  trip!" keeps "My  trip",
    // which becomes "My-trip".
    for (char c : trimmed(kept)) {
        if (c == ' ') {
            if (!afterSpace)
                stem += '-';
            afterSpace = true;
            continue;
        }
        stem += c;
        afterSpace = false;
    }
    return stem.empty() ? std::string("note") : stem;
}

std::vector<const Json*> notesIn(const Json& notes, std::string_view entry) {
    std::vector<const Json*> shown;
    if (!notes.is_array())
        return shown;
    for (const Json& note : notes)
        if (inEntry(note, entry))
            shown.push_back(&note);
    // Timestamps compare as text, newest first, so the order is chronological only when they share
    // one fixed-width format. Ties keep array order.
    std::stable_sort(shown.begin(), shown.end(), [](const Json* a, const Json* b) {
        const bool pinnedA = model::boolField(*a, "pinned"), pinnedB = model::boolField(*b, "pinned");
        if (pinnedA != pinnedB)
            return pinnedA;
        return textField(*a, "updatedAt") > textField(*b, "updatedAt");
    });
    return shown;
}

std::size_t noteCount(const Json& notes, std::string_view entry) {
    if (!notes.is_array())
        return 0;
    // Uses the same filter as notesIn but skips the sort.
    return static_cast<std::size_t>(
        std::count_if(notes.begin(), notes.end(), [&](const Json& note) { return inEntry(note, entry); }));
}

Json researchItemFromNote(const Json& note) {
    Json item = model::newResearchItem("note");
    std::string title = trimmed(textField(note, "title"));
    // An untitled note takes its first non-blank body line, capped at 90 characters.
    if (title.empty())
        title = notePreview(textField(note, "body"));
    item["title"] = title.empty() ? std::string("Note") : title;
    item["notes"] = textField(note, "body");
    return item;
}

} // namespace kh::records
