// Couples and family units. Links describe families where they exist; where the user has recorded
// only labels, children are attached by the generations and roles the labels give.
#include "core/family/family_units.h"

#include "core/family/family_json.h"

#include <algorithm>

namespace kh::family {

namespace {

// Elder roles are the labels whose holders may have children drawn below them here; "sibling" and
// "pibling" are not among them.
bool isElderRole(const std::string& role) {
    return role == "parent" || role == "grandparent" || role == "great-grandparent";
}

} // namespace

// Pairs members in three passes, and each pass pairs only members not yet in a couple: partner
// links in link order, then member 0 with a labelled partner, then co-parents of each child.
// graph.ends is read by link position, so it must line up with links.
Couples findCouples(const std::vector<TreeMember>& members, const MemberGraph& graph,
                    const std::vector<LinkEntry>& links) {
    Couples out;
    out.coupleOf.assign(members.size(), -1);
    auto make = [&](int a, int b) {
        Couple c;
        c.id = "couple-" + std::to_string(out.list.size() + 1);
        // Side and generation come from the first member unless that one is self; make(0, 5) with
        // member 0 as self takes member 5's side and generation.
        const TreeMember& lead = !members[a].isSelf ? members[a] : members[b];
        c.side = lead.side;
        c.generation = lead.generation;
        c.members[0] = a;
        c.members[1] = b;
        // Both members get the index the couple is about to take, which is the list size before
        // push_back.
        out.coupleOf[a] = out.coupleOf[b] = int(out.list.size());
        out.list.push_back(std::move(c));
    };

    for (size_t i = 0; i < links.size(); ++i) {
        if (links[i].kind != LinkKind::Partner)
            continue;
        // An end below zero, a link from a member to itself, or an already paired end means the
        // link forms no couple.
        const auto [a, b] = graph.ends[i];
        if (a >= 0 && b >= 0 && a != b && out.coupleOf[a] < 0 && out.coupleOf[b] < 0)
            make(a, b);
    }

    // Only if member 0 is still unpaired: the first unpaired member labelled "partner" joins it,
    // and at most one such couple is made.
    if (out.coupleOf[0] < 0)
        for (size_t i = 1; i < members.size(); ++i)
            if (members[i].role == "partner" && out.coupleOf[i] < 0) {
                make(0, int(i));
                break;
            }

    // Co-parents of the same child form a couple even without a partner link.
    std::vector<int> childOrder;
    // Maps each child to the elder-role members that list it, in member order; childOrder keeps
    // the order in which children were first noted, so couples form in a fixed order rather than
    // the map's hash order.
    std::unordered_map<int, std::vector<int>> noted;
    for (size_t m = 0; m < members.size(); ++m) {
        if (!isElderRole(members[m].role))
            continue;
        for (int child : graph.parentToChildren[m]) {
            auto& list = noted[child];
            if (list.empty())
                childOrder.push_back(child);
            list.push_back(int(m));
        }
    }
    for (int child : childOrder) {
        std::vector<int> free;
        for (int m : noted[child])
            if (out.coupleOf[m] < 0)
                free.push_back(m);
        // A child with fewer than two unpaired elders forms no couple.
        if (free.size() < 2)
            continue;
        auto firstOf = [&](std::uint8_t sex) {
            for (int m : free)
                if (members[m].sex == sex)
                    return m;
            return -1;
        };
        // One female and one male are preferred over the first two free members. With free = [3
        // male, 7 male, 9 female] the couple is make(9, 3).
        int female = firstOf(kSexFemale), male = firstOf(kSexMale);
        if (female >= 0 && male >= 0)
            make(female, male);
        else
            make(free[0], free[1]);
    }
    return out;
}

// Makes one unit per couple, then a single-member unit for each unpaired member who is self, holds
// an elder role or has linked children, and then fills in each unit's children.
std::vector<FamilyUnit> familyUnits(const std::vector<TreeMember>& members, const MemberGraph& graph,
                                    const Couples& couples) {
    std::vector<FamilyUnit> units;
    for (const auto& c : couples.list)
        units.push_back({c.id, {c.members[0], c.members[1]}, c.side, c.generation, {}});
    for (size_t m = 0; m < members.size(); ++m) {
        if (couples.coupleOf[m] >= 0)
            continue;
        if (members[m].isSelf || isElderRole(members[m].role) || !graph.parentToChildren[m].empty())
            units.push_back({"unit-" + std::string(graph.id(int(m))),
                             {int(m)},
                             members[m].side,
                             members[m].generation,
                             {}});
    }

    // Becomes true once any non-self member has a recorded parent. From then on every unit takes
    // its children from links, and labels are not used.
    bool linksDescribe = false;
    for (size_t m = 0; m < members.size() && !linksDescribe; ++m)
        linksDescribe = !members[m].isSelf && !graph.childToParents[m].empty();

    // Lists shared by many units, built once per side or generation.
    std::unordered_map<std::string, std::vector<int>> unparentedSiblings, siblingsBySide;
    std::unordered_map<int, std::vector<int>> byGeneration;
    for (size_t m = 0; m < members.size(); ++m) {
        const TreeMember& t = members[m];
        if (t.role == "sibling") {
            siblingsBySide[t.side].push_back(int(m));
            if (!graph.hasRecordedParents[m])
                unparentedSiblings[t.side].push_back(int(m));
        }
        byGeneration[t.generation].push_back(int(m));
    }
    const std::vector<int> none;
    // A missing key yields the shared empty list, so lookups never insert into the maps.
    auto lookup = [&](const auto& map, const auto& key) -> const std::vector<int>& {
        auto it = map.find(key);
        return it == map.end() ? none : it->second;
    };

    // Members already listed for the unit: marked with the current stamp (a new stamp forgets
    // them all without a pass over the members).
    std::vector<int> mark(members.size(), 0);
    int stamp = 0;
    const auto see = [&](int m) {
        if (mark[size_t(m)] == stamp)
            return false;
        mark[size_t(m)] = stamp;
        return true;
    };
    for (auto& unit : units) {
        const int g = unit.generation;
        std::vector<int> linked;
        // A fresh stamp for each unit, so a child linked to both members of a couple is listed
        // once.
        ++stamp;
        // Only children exactly one generation below the unit count as linked.
        for (int m : unit.members)
            for (int child : graph.parentToChildren[m])
                if (members[child].generation == g + 1 && see(child))
                    linked.push_back(child);
        // Units holding self or a "parent" also take the siblings recorded without parents.
        bool parental = std::any_of(unit.members.begin(), unit.members.end(),
                                    [&](int m) { return members[m].isSelf || members[m].role == "parent"; });

        auto appendNew = [&](std::vector<int>& into, const std::vector<int>& more) {
            for (int m : more)
                if (see(m))
                    into.push_back(m);
        };

        if (linksDescribe) {
            unit.children = linked;
            if (parental)
                appendNew(unit.children, lookup(unparentedSiblings, unit.side));
            continue;
        }

        std::vector<int> byLabel;
        // At generation -1 a parental unit takes member 0 (unless its side is "self") and the
        // siblings of its side.
        if (g == -1) {
            if (parental) {
                if (unit.side != "self")
                    byLabel.push_back(0);
                for (int m : lookup(siblingsBySide, unit.side))
                    byLabel.push_back(m);
            }
        } else if (g <= -2) {
            for (int m : lookup(byGeneration, g + 1)) {
                const TreeMember& t = members[m];
                if (t.side == unit.side && (isElderRole(t.role) || t.role == "pibling"))
                    byLabel.push_back(m);
            }
        } else if (g == 0) {
            // Generation 0 takes every member of generation 1, whatever their side.
            byLabel = lookup(byGeneration, 1);
        } else {
            // Below generation 0, children are the next generation on the unit's side or on side
            // "other".
            for (int m : lookup(byGeneration, g + 1))
                if (members[m].side == unit.side || members[m].side == "other")
                    byLabel.push_back(m);
        }

        // From the grandparents' level up, linked children replace the labelled ones whenever any
        // exist.
        if (!linked.empty() && g <= -2) {
            unit.children = linked;
        } else if (!linked.empty()) {
            // Marks the labelled children so that only links not already listed get appended;
            // byLabel [4,6] with linked [6,8] gives [4,6,8].
            ++stamp;
            for (int m : byLabel)
                see(m);
            unit.children = byLabel;
            appendNew(unit.children, linked);
        } else {
            unit.children = byLabel;
        }
    }
    return units;
}

} // namespace kh::family
