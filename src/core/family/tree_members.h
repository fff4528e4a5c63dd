// The chart's first pieces: tree members, generation fix-up, side filter, generation and cousin
// filter, and the member graph (parent-child pairs, partners) the later pieces read.
#pragma once

#include "core/family/id_lists.h"
#include "core/family/link_list.h"
#include "core/util/id_index.h"
#include "core/util/json.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kh::family {

using Json = kh::Json;
using util::IdIndex;
using util::pairKey;

inline constexpr std::uint8_t kSexMale = 0, kSexFemale = 1, kSexUnknown = 2;
inline std::uint8_t sexCode(std::string_view sex) {
    return sex == "male" ? kSexMale : sex == "female" ? kSexFemale : kSexUnknown;
}

struct TreeMember {
    std::string_view id;          // a view into the person record (kept alive by the caller)
    const Json* person = nullptr; // the stored person, or the self person
    std::string side;             // "self", "birth", "adoptive", "foster", "other"
    int generation = 0;
    std::string role; // "self", else read from the relation label
    bool isSelf = false;
    // Read once with the other fields, so later pieces do not search the record again.
    std::uint8_t sex = kSexUnknown; // kSexMale, kSexFemale or kSexUnknown
    bool birthGroup = false;        // the record's group is "birth"
};

// The user (from `selfPerson`) first, then every person in stored order. With `index`, the members'
// ids are left there, at their positions.
std::vector<TreeMember> treeMembers(const Json& selfPerson, const Json& people, IdIndex* index = nullptr);

// Members reached from the user over links take the generation of the walk.
void fixGenerations(std::vector<TreeMember>& members, const std::vector<LinkEntry>& links);
// The same with the links' ends already found among the members (see `linkEnds`).
void fixGenerations(std::vector<TreeMember>& members, const std::vector<LinkEntry>& links,
                    const std::vector<std::pair<int, int>>& ends);

// Keeps the user and, unless `side` is "both", only members of that side.
bool keepsSide(const TreeMember& member, std::string_view side);
std::vector<TreeMember> filterSide(std::vector<TreeMember> members, std::string_view side);

struct ChartFilter {
    std::optional<int> maxGenerations; // above and below the user; none for no limit
    bool showCousins = true;
};
bool keepsGenerations(const TreeMember& member, const ChartFilter& filter);
std::vector<TreeMember> filterGenerations(std::vector<TreeMember> members, const ChartFilter& filter);

// Per link: the positions in `index` of its `from` and `to` ends (-1 for an id not there).
std::vector<std::pair<int, int>> linkEnds(const IdIndex& index, const std::vector<LinkEntry>& links);

// Links between members, by member position. It refers to the members' ids: keep the member list
// alive and unchanged while the graph is used.
struct MemberGraph {
    IdIndex index;
    // Parent-child pairs whose generations differ by exactly one, in link order.
    IdLists parentToChildren, childToParents;
    // Every parent-like link between members, whatever the generations.
    IdLists parentsByLink, childrenByLink;
    IdLists partners;
    // A parent-like link names the member as child (the parent need not be a member).
    std::vector<char> hasRecordedParents;
    // Per link given to `build`: the member positions of its `from` and `to` ends (-1 for a
    // person who is not a member), so later pieces do not look the ids up again.
    std::vector<std::pair<int, int>> ends;

    static MemberGraph build(const std::vector<TreeMember>& members, const std::vector<LinkEntry>& links);
    // The same with the links' ends already found among the members, and the members' ids
    // already indexed when `index` holds them all.
    static MemberGraph build(const std::vector<TreeMember>& members, const std::vector<LinkEntry>& links,
                             std::vector<std::pair<int, int>> ends, IdIndex index = {});
    int find(std::string_view id) const { return index.find(id); }
    // A member's id from the graph's own compact copy: the records lie scattered over a big
    // document, and reading ids there in the order of units and edges missed the cache each time.
    std::string_view id(int member) const { return index.key(member); }
};

} // namespace kh::family
