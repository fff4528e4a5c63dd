// Scoring: 10 for every word of the user's name found in the candidate's name, 20 more when all
// are found, 5 for an adoptee; ties in locale order of the names.
#include "core/gedcom/candidates.h"

#include "core/util/text_unicode.h"

#include "core/util/json.h"
#include <algorithm>

namespace kh::gedcom {

// Counts consecutive digits and returns the four ending at the fourth, so a longer run gives its
// first four: "12345" gives "1234". In "12/1950" the '/' resets the count after "12".
std::string firstFourDigits(const std::string& text) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        run = (text[i] >= '0' && text[i] <= '9') ? run + 1 : 0;
        if (run == 4)
            return text.substr(i - 3, 4);
    }
    return {};
}

// A missing or non-string field counts as empty. When all three name parts are empty the display
// name is used, or an empty string if that is missing too.
std::string userNameOf(const kh::Json& profile) {
    const auto field = [&](const char* key) -> std::string {
        const auto it = profile.find(key);
        return it != profile.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    std::string joined;
    for (const char* key : {"givenName", "middleName", "familyName"}) {
        const std::string part = field(key);
        if (part.empty())
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += part;
    }
    return joined.empty() ? field("displayName") : joined;
}

std::vector<Candidate> listCandidates(const ParsedFile& file, const std::string& userName) {
    const std::vector<std::string> userWords = util::lowerWords(userName);
    std::vector<Candidate> candidates;
    candidates.reserve(file.individuals.size());
    std::vector<std::string> names;
    names.reserve(file.individuals.size());
    for (const auto& person : file.individuals) {
        Candidate c;
        c.tag = person.tag;
        std::string name = person.given;
        if (!person.surname.empty()) {
            if (!name.empty())
                name += ' ';
            name += person.surname;
        }
        c.name = name.empty() ? "(no name)" : name;
        c.birthYear = firstFourDigits(person.birth);
        c.adoptee = !person.adoptiveChildOf.empty();
        // Each user word found in the candidate's name counts. For example, user "Ann Lee" against
        // "Ann Marie Lee" matches 2 words for 20, plus 20 because all were found; an adoptee then
        // reaches 45. With no user words only the adoptee bonus applies.
        if (!userWords.empty()) {
            const auto words = util::lowerWords(c.name);
            std::size_t matched = 0;
            for (const auto& w : userWords)
                matched += std::find(words.begin(), words.end(), w) != words.end() ? 1 : 0;
            c.score += static_cast<int>(matched) * 10;
            if (matched == userWords.size())
                c.score += 20;
        }
        if (c.adoptee)
            c.score += 5;
        names.push_back(c.name);
        candidates.push_back(std::move(c));
    }

    // Names were copied into `names` before the candidates were moved, so ranks can be computed on
    // their own. The index order is sorted rather than the candidates, and the stable sort keeps
    // file order when score and rank both tie.
    const std::vector<std::size_t> ranks = util::localeRanks(names);
    std::vector<std::size_t> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (candidates[a].score != candidates[b].score)
            return candidates[a].score > candidates[b].score;
        return ranks[a] < ranks[b];
    });
    std::vector<Candidate> sorted;
    sorted.reserve(candidates.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(candidates[i]));
    return sorted;
}

// Meaningful on listCandidates output, whose first entry has the highest score.
std::optional<std::string> bestGuess(const std::vector<Candidate>& candidates) {
    if (candidates.empty())
        return std::nullopt;
    return candidates.front().tag;
}

} // namespace kh::gedcom
