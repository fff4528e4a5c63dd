// The chart's first pieces: tree members, generation fix-up, side filter, generation and cousin
// filter, and the member graph (parent-child pairs, partners) the later pieces read.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kh::family {

using Json = nlohmann::ordered_json;

struct TreeMember {
    std::string id;
    const Json* person = nullptr; // the stored person, or the self person
    std::string side;             // "self", "birth", "adoptive", "foster", "other"
    int generation = 0;
    std::string role; // "self", else read from the relation label
    bool isSelf = false;
};

// The user (from `selfPerson`) first, then every person in stored order.
std::vector<TreeMember> treeMembers(const Json& selfPerson, const Json& people);

// Members reached from the user over links take the generation of the walk.
void fixGenerations(std::vector<TreeMember>& members, const Json& links);

// Keeps the user and, unless `side` is "both", only members of that side.
std::vector<TreeMember> filterSide(std::vector<TreeMember> members, std::string_view side);

struct ChartFilter {
    std::optional<int> maxGenerations; // above and below the user; none for no limit
    bool showCousins = true;
};
std::vector<TreeMember> filterGenerations(std::vector<TreeMember> members, const ChartFilter& filter);

// Links between members, by member position.
struct MemberGraph {
    std::unordered_map<std::string, int> index;
    // Parent-child pairs whose generations differ by exactly one, in link order.
    std::vector<std::vector<int>> parentToChildren, childToParents;
    // Every parent-like link between members, whatever the generations.
    std::vector<std::vector<int>> parentsByLink, childrenByLink;
    std::vector<std::vector<int>> partners;
    // A parent-like link names the member as child (the parent need not be a member).
    std::vector<char> hasRecordedParents;

    static MemberGraph build(const std::vector<TreeMember>& members, const Json& links);
    int find(const std::string& id) const {
        auto it = index.find(id);
        return it == index.end() ? -1 : it->second;
    }
};

} // namespace kh::family
