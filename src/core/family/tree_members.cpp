// Tree members and the filters applied before couples and layout.
#include "core/family/tree_members.h"

#include "core/family/family_json.h"
#include "core/family/label_text.h"
#include "core/family/link_kinds.h"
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

// Calls fn(parentId, childId) for every parent-like or child-like link.
template <class Fn> void forEachParentLink(const Json& links, Fn&& fn) {
    if (!links.is_array())
        return;
    for (const auto& link : links) {
        const std::string& kind = text(link, "relationship");
        if (isParentLike(kind))
            fn(text(link, "fromPersonId"), text(link, "toPersonId"));
        else if (isChildLike(kind))
            fn(text(link, "toPersonId"), text(link, "fromPersonId"));
    }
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

void fixGenerations(std::vector<TreeMember>& members, const Json& links) {
    std::unordered_map<std::string_view, int> index;
    for (size_t i = 0; i < members.size(); ++i)
        index.emplace(members[i].id, int(i));
    const size_t n = members.size();
    std::vector<std::vector<int>> parents(n), children(n), partners(n);
    auto at = [&](const std::string& id) {
        auto it = index.find(id);
        return it == index.end() ? -1 : it->second;
    };
    forEachParentLink(links, [&](const std::string& parent, const std::string& child) {
        int p = at(parent), c = at(child);
        if (p >= 0 && c >= 0) {
            parents[c].push_back(p);
            children[p].push_back(c);
        }
    });
    if (links.is_array())
        for (const auto& link : links)
            if (text(link, "relationship") == "partner") {
                int a = at(text(link, "fromPersonId")), b = at(text(link, "toPersonId"));
                if (a >= 0 && b >= 0) {
                    partners[a].push_back(b);
                    partners[b].push_back(a);
                }
            }

    std::vector<char> reached(n, 0);
    std::vector<int> queue{0};
    reached[0] = 1;
    members[0].generation = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
        int m = queue[head];
        auto visit = [&](const std::vector<int>& next, int delta) {
            for (int k : next)
                if (!reached[k]) {
                    reached[k] = 1;
                    members[k].generation = members[m].generation + delta;
                    queue.push_back(k);
                }
        };
        visit(parents[m], -1);
        visit(children[m], +1);
        visit(partners[m], 0);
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

MemberGraph MemberGraph::build(const std::vector<TreeMember>& members, const Json& links) {
    MemberGraph g;
    const size_t n = members.size();
    g.index.reserve(n);
    for (size_t i = 0; i < n; ++i)
        g.index.emplace(members[i].id, int(i));
    g.parentToChildren.resize(n);
    g.childToParents.resize(n);
    g.parentsByLink.resize(n);
    g.childrenByLink.resize(n);
    g.partners.resize(n);
    g.hasRecordedParents.assign(n, 0);
    forEachParentLink(links, [&](const std::string& parent, const std::string& child) {
        int c = g.find(child);
        if (c < 0)
            return;
        g.hasRecordedParents[c] = 1;
        int p = g.find(parent);
        if (p < 0 || p == c)
            return;
        addOnce(g.parentsByLink[c], p);
        addOnce(g.childrenByLink[p], c);
        if (members[p].generation == members[c].generation - 1) {
            addOnce(g.parentToChildren[p], c);
            addOnce(g.childToParents[c], p);
        }
    });
    if (links.is_array())
        for (const auto& link : links) {
            if (text(link, "relationship") != "partner")
                continue;
            int a = g.find(text(link, "fromPersonId")), b = g.find(text(link, "toPersonId"));
            if (a >= 0 && b >= 0 && a != b) {
                addOnce(g.partners[a], b);
                addOnce(g.partners[b], a);
            }
        }
    return g;
}

} // namespace kh::family
