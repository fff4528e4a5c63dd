// Kinship labels: how each person relates to the user, computed from parent and partner links
// through the nearest common ancestor, with in-law and step relations through one partner.
#pragma once

#include "core/util/json.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kh::family {

using Json = kh::Json;

// "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", "22nd", "101st", "111th".
std::string ordinal(int n);

// d1: steps from the user up to the common ancestor; d2: from the person up to it.
std::string bloodLabel(int d1, int d2, std::string_view sex, bool half);
std::string cousinLabel(int d1, int d2);
// (d1, d2) between the user and the person's partner. `stepGrandparents` false gives the GEDCOM
// reading, where a partner of a grandparent or older is only a relative by marriage.
std::string inLawThroughPersonsPartner(int d1, int d2, std::string_view sex, bool stepGrandparents = true);
// (d1, d2) between the user's partner and the person.
std::string inLawThroughUsersPartner(int d1, int d2, std::string_view sex);

// Labels of every person id except the user's. `people` holds the self person and everyone else.
std::unordered_map<std::string, std::string> kinshipLabels(std::string_view userId, const Json& people,
                                                           const Json& links);
// The same with the self person given apart from the stored people (a stored record with the
// self person's id is ignored).
// With `only`, just the people named there are labelled (the graph is still the whole tree).
std::unordered_map<std::string, std::string>
kinshipLabelsForSelf(const Json& selfPerson, const Json& people, const Json& links,
                     const std::vector<std::string_view>* only = nullptr);

// The same over people and links already read: `people` have distinct ids, the user first, and
// `ends` holds per link the positions in `people` of its `from` and `to` ends (-1 for an id no
// person has). One label per position of `only`, "" for the user.
struct KinPerson {
    std::string_view id;
    std::uint8_t sex = 2; // kSexMale, kSexFemale or kSexUnknown
    bool birthGroup = false;
};
struct LinkEntry;
std::vector<std::string> kinshipLabelsOf(const std::vector<KinPerson>& people,
                                         const std::vector<LinkEntry>& links,
                                         const std::vector<std::pair<int, int>>& ends,
                                         const std::vector<int>& only);

// The same naming over the individuals and families of a GEDCOM file.
struct GedcomIndividual {
    std::string id;
    std::string sex; // "male", "female" or "unknown"
};
struct GedcomFamily {
    std::string husband; // "" when none
    std::string wife;
    std::vector<std::string> children; // adopted children included
};
struct KinshipLabel {
    std::string label;
    std::string kind; // "self", "spouse", "blood", "inlaw", "other"
};
// A GEDCOM file's people by position, for labelling them from one of them.
struct GedcomTree {
    std::size_t self = 0;                // the user's position
    std::vector<std::string_view> sex;   // each individual's: "male", "female" or "unknown"
    std::size_t unrecorded = 0;          // people the families name but the file has no record of,
                                         // at the positions after the individuals
    std::vector<int> husband, wife;      // each family's, -1 when none
    std::vector<int> children;           // every family's children (adopted ones included) in turn
    std::vector<std::size_t> childStart; // family k's are children[childStart[k]] up to
                                         // children[childStart[k + 1]]; one more than the families
};
// Each individual's label, by position.
std::vector<KinshipLabel> gedcomKinshipLabels(const GedcomTree& tree);
// The same by tag, for the individuals.
std::unordered_map<std::string, KinshipLabel>
gedcomKinshipLabels(std::string_view selfId, const std::vector<GedcomIndividual>& individuals,
                    const std::vector<GedcomFamily>& families);

} // namespace kh::family
