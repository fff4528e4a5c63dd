// Notes: the texts derived from a note (title shown, preview, word count, file-name stem), the
// order and filters of the notes list, and the research item a note becomes.
#pragma once

#include "core/util/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace kh::records {

using Json = kh::Json;

// The notes list's sidebar entries other than a folder id.
inline constexpr std::string_view kAllNotes = "__all__";
inline constexpr std::string_view kUnfiledNotes = "__unfiled__";

// The title trimmed, or "Untitled note".
std::string noteTitleShown(const Json& note);
// The first line of the body that is not blank, trimmed, cut to 90 characters ("" when none).
std::string notePreview(std::string_view body);
// The number of runs of non-blank characters.
std::size_t wordCount(std::string_view text);
// The title shown with everything but A-Z, a-z, digits, "_", "-" and blanks removed, trimmed,
// blank runs made one "-"; "note" when nothing is left.
std::string noteFileStem(std::string_view titleShown);

// The notes `entry` shows ("__all__", "__unfiled__" or a folder id): pinned first, then the
// most recently changed first.
std::vector<const Json*> notesIn(const Json& notes, std::string_view entry);
// How many notes `entry` holds.
std::size_t noteCount(const Json& notes, std::string_view entry);

// The research item of kind "note" made from a note: its title is the note's title trimmed, else
// its preview, else "Note"; its notes are the note's body.
Json researchItemFromNote(const Json& note);

} // namespace kh::records
