// The "Which person is you?" chooser's list: every individual of the file, scored against the
// user's name and ordered for display, and the best guess.
#pragma once

#include "core/gedcom/parsed_file.h"
#include "core/util/json.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace kh::gedcom {

struct Candidate {
    std::string tag;
    std::string name;      // given and surname, or "(no name)"
    std::string birthYear; // the first run of four digits in the birth text, or empty
    bool adoptee = false;
    int score = 0;
};

// The candidates in display order: by score, highest first, then by name in locale order.
std::vector<Candidate> listCandidates(const ParsedFile& file, const std::string& userName);

// The tag of the first candidate, or nothing for a file without individuals.
std::optional<std::string> bestGuess(const std::vector<Candidate>& candidates);

// The user's name as the chooser matches it: the profile's given, middle and family names joined
// by spaces, or its display name when those are all empty.
std::string userNameOf(const kh::Json& profile);

// The first run of four digits in the text ("c. 1950" gives "1950"), or empty.
std::string firstFourDigits(const std::string& text);

} // namespace kh::gedcom
