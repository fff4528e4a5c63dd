// Tree members and the filters applied before couples and layout.
#include "core/family/tree_members.h"

#include "core/family/family_json.h"
#include "core/family/label_text.h"
#include "core/family/relation_labels.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace kh::family {

namespace {

void addOnce(std::vector<int>& into, int value) {
    if (std::find(into.begin(), into.end(), value) == into.end())
        into.push_back(value);
}

} // namespace

std::vector<TreeMember> treeMembers(const Json& selfPerson, const Json& people) {
    std::vector<TreeMember> out;
    out.push_back({std::string(kProfileId), &selfPerson, "self", 0, "self", true});
    if (!people.is_array())
        return out;
    out.reserve(people.size() + 1);
    std::unordered_set<std::string_view> seen{kProfileId};
    for (const auto& p : people) {
        const std::string& id = text(p, "id");
        if (!p.is_object() || !seen.insert(id).second)
            continue; // the user's own id, or an id already taken by an earlier record
        LabelReading reading = readRelationLabel(text(p, "displayRelationship"));
        out.push_back(
            {id, &p, sideOfGroup(text(p, "group")), reading.generation, std::move(reading.role), false});
    }
    return out;
}

void fixGenerations(std::vector<TreeMember>& members, const std::vector<LinkEntry>& links) {
    const size_t n = members.size();
    IdIndex index(n);
    for (const auto& m : members)
        index.add(m.id);
    // Neighbours of each member in visiting order: parents (-1), children (+1), partners (0).
    std::vector<std::vector<std::pair<int, int>>> next(n);
    for (int pass = 0; pass < 3; ++pass)
        for (const LinkEntry& link : links) {
            if (pass < 2 && link.isParentLink()) {
                int p = index.find(link.parent()), c = index.find(link.child());
                if (p < 0 || c < 0)
                    continue;
                if (pass == 0)
                    next[c].emplace_back(p, -1);
                else
                    next[p].emplace_back(c, +1);
            } else if (pass == 2 && link.kind == LinkKind::Partner) {
                int a = index.find(link.from), b = index.find(link.to);
                if (a >= 0 && b >= 0) {
                    next[a].emplace_back(b, 0);
                    next[b].emplace_back(a, 0);
                }
            }
        }

    std::vector<char> reached(n, 0);
    std::vector<int> queue{0};
    reached[0] = 1;
    members[0].generation = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
        int m = queue[head];
        for (auto [k, delta] : next[m])
            if (!reached[k]) {
                reached[k] = 1;
                members[k].generation = members[m].generation + delta;
                queue.push_back(k);
            }
    }
}

std::vector<TreeMember> filterSide(std::vector<TreeMember> members, std::string_view side) {
    if (side == "both")
        return members;
    std::erase_if(members, [&](const TreeMember& m) { return !m.isSelf && m.side != side; });
    return members;
}

std::vector<TreeMember> filterGenerations(std::vector<TreeMember> members, const ChartFilter& filter) {
    if (!filter.maxGenerations && filter.showCousins)
        return members;
    std::erase_if(members, [&](const TreeMember& m) {
        if (m.isSelf)
            return false;
        if (filter.maxGenerations && std::abs(m.generation) > *filter.maxGenerations)
            return true;
        if (!filter.showCousins) {
            const std::string label = lowerAscii(text(*m.person, "displayRelationship"));
            for (auto word : {"aunt", "uncle", "cousin", "niece", "nephew"})
                if (containsWord(label, word))
                    return true;
            if (contains(label, "in-law") || contains(label, "by marriage"))
                return true;
        }
        return false;
    });
    return members;
}

MemberGraph MemberGraph::build(const std::vector<TreeMember>& members, const std::vector<LinkEntry>& links) {
    MemberGraph g;
    const size_t n = members.size();
    g.index = IdIndex(n);
    for (const auto& m : members)
        g.index.add(m.id);
    g.parentToChildren.resize(n);
    g.childToParents.resize(n);
    g.parentsByLink.resize(n);
    g.childrenByLink.resize(n);
    g.partners.resize(n);
    g.hasRecordedParents.assign(n, 0);
    for (const LinkEntry& link : links) {
        if (link.isParentLink()) {
            int c = g.find(link.child());
            if (c < 0)
                continue;
            g.hasRecordedParents[c] = 1;
            int p = g.find(link.parent());
            if (p < 0 || p == c)
                continue;
            addOnce(g.parentsByLink[c], p);
            addOnce(g.childrenByLink[p], c);
            if (members[p].generation == members[c].generation - 1) {
                addOnce(g.parentToChildren[p], c);
                addOnce(g.childToParents[c], p);
            }
        } else if (link.kind == LinkKind::Partner) {
            int a = g.find(link.from), b = g.find(link.to);
            if (a >= 0 && b >= 0 && a != b) {
                addOnce(g.partners[a], b);
                addOnce(g.partners[b], a);
            }
        }
    }
    return g;
}

} // namespace kh::family
