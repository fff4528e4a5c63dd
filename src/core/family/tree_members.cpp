// Tree members and the filters applied before couples and layout.
#include "core/family/tree_members.h"

#include "core/family/family_json.h"
#include "core/family/label_text.h"
#include "core/family/relation_labels.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <unordered_set>

namespace kh::family {

std::vector<TreeMember> treeMembers(const Json& selfPerson, const Json& people) {
    std::vector<TreeMember> out;
    out.push_back({kProfileId, &selfPerson, "self", 0, "self", true, sexCode(text(selfPerson, "sex")),
                   text(selfPerson, "group") == "birth"});
    if (!people.is_array())
        return out;
    out.reserve(people.size() + 1);
    IdIndex seen(people.size() + 1);
    seen.add(kProfileId);
    // A big tree has a few hundred different labels: each is read once.
    std::unordered_map<std::string_view, LabelReading> readings;
    static const std::string none;
    for (const auto& p : people) {
        if (!p.is_object())
            continue;
        const std::string* id = &none;
        const std::string* label = &none;
        const std::string* group = &none;
        const std::string* sex = &none;
        for (auto it = p.begin(); it != p.end(); ++it) {
            if (!it->is_string())
                continue;
            const std::string& key = it.key();
            if (key == "id")
                id = &it->get_ref<const std::string&>();
            else if (key == "displayRelationship")
                label = &it->get_ref<const std::string&>();
            else if (key == "group")
                group = &it->get_ref<const std::string&>();
            else if (key == "sex")
                sex = &it->get_ref<const std::string&>();
        }
        if (const size_t before = seen.size(); size_t(seen.add(*id)) < before)
            continue; // the user's own id, or an id already taken by an earlier record
        auto reading = readings.find(*label);
        if (reading == readings.end())
            reading = readings.emplace(*label, readRelationLabel(*label)).first;
        out.push_back({*id, &p, sideOfGroup(*group), reading->second.generation, reading->second.role, false,
                       sexCode(*sex), *group == "birth"});
    }
    return out;
}

std::vector<std::pair<int, int>> linkEnds(const IdIndex& index, const std::vector<LinkEntry>& links) {
    std::vector<std::string_view> ids;
    ids.reserve(2 * links.size());
    for (const LinkEntry& link : links) {
        ids.push_back(link.from);
        ids.push_back(link.to);
    }
    const std::vector<int> at = index.findAll(ids);
    std::vector<std::pair<int, int>> out(links.size());
    for (size_t i = 0; i < links.size(); ++i)
        out[i] = {at[2 * i], at[2 * i + 1]};
    return out;
}

namespace {

IdIndex indexOf(const std::vector<TreeMember>& members) {
    IdIndex index(members.size());
    std::vector<std::string_view> ids;
    ids.reserve(members.size());
    for (const auto& m : members)
        ids.push_back(m.id);
    index.addAll(ids);
    return index;
}

} // namespace

void fixGenerations(std::vector<TreeMember>& members, const std::vector<LinkEntry>& links) {
    const size_t n = members.size();
    const std::vector<std::pair<int, int>> ends = linkEnds(indexOf(members), links);
    std::vector<std::pair<int, int>> up, down, beside;
    for (size_t i = 0; i < links.size(); ++i) {
        const LinkEntry& link = links[i];
        const auto [from, to] = ends[i];
        if (from < 0 || to < 0)
            continue;
        if (link.isParentLink()) {
            const bool childFirst = link.kind == LinkKind::ChildLike;
            const int p = childFirst ? to : from, c = childFirst ? from : to;
            up.emplace_back(c, p);
            down.emplace_back(p, c);
        } else if (link.kind == LinkKind::Partner) {
            beside.emplace_back(from, to);
            beside.emplace_back(to, from);
        }
    }
    const IdLists parents = IdLists::build(n, up), children = IdLists::build(n, down),
                  partners = IdLists::build(n, beside);

    std::vector<char> reached(n, 0);
    std::vector<int> queue{0};
    reached[0] = 1;
    members[0].generation = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
        const int m = queue[head];
        auto visit = [&](std::span<const int> next, int delta) {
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

MemberGraph MemberGraph::build(const std::vector<TreeMember>& members, const std::vector<LinkEntry>& links) {
    MemberGraph g;
    const size_t n = members.size();
    g.index = indexOf(members);
    g.hasRecordedParents.assign(n, 0);
    std::vector<std::pair<int, int>> down, up, byLinkDown, byLinkUp, partners;
    g.ends = linkEnds(g.index, links);
    for (size_t i = 0; i < links.size(); ++i) {
        const LinkEntry& link = links[i];
        const auto [from, to] = g.ends[i];
        if (link.isParentLink()) {
            const bool childFirst = link.kind == LinkKind::ChildLike;
            int c = childFirst ? from : to;
            if (c < 0)
                continue;
            g.hasRecordedParents[c] = 1;
            int p = childFirst ? to : from;
            if (p < 0 || p == c)
                continue;
            byLinkUp.emplace_back(c, p);
            byLinkDown.emplace_back(p, c);
            if (members[p].generation == members[c].generation - 1) {
                down.emplace_back(p, c);
                up.emplace_back(c, p);
            }
        } else if (link.kind == LinkKind::Partner) {
            const int a = from, b = to;
            if (a >= 0 && b >= 0 && a != b) {
                partners.emplace_back(a, b);
                partners.emplace_back(b, a);
            }
        }
    }
    g.parentToChildren = IdLists::build(n, down);
    g.childToParents = IdLists::build(n, up);
    g.parentsByLink = IdLists::build(n, byLinkUp);
    g.childrenByLink = IdLists::build(n, byLinkDown);
    g.partners = IdLists::build(n, partners);
    return g;
}

} // namespace kh::family
