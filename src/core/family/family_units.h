// Couples (two members drawn side by side) and family units (who hangs children below them).
#pragma once

#include "core/family/tree_members.h"

#include <string>
#include <vector>

namespace kh::family {

struct Couple {
    std::string id; // "couple-1", "couple-2", ...
    std::string side;
    int generation = 0;
    int members[2] = {-1, -1}; // member positions
};

struct Couples {
    std::vector<Couple> list;
    std::vector<int> coupleOf; // member position → position in `list`, or -1
};

Couples findCouples(const std::vector<TreeMember>& members, const MemberGraph& graph, const Json& links);

struct FamilyUnit {
    std::string id; // the couple id, or "unit-" + member id
    std::vector<int> members;
    std::string side;
    int generation = 0;
    std::vector<int> children;
};

std::vector<FamilyUnit> familyUnits(const std::vector<TreeMember>& members, const MemberGraph& graph,
                                    const Couples& couples);

} // namespace kh::family
