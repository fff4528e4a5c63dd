// Tree members and the filters applied before couples and layout.
#include "core/family/tree_members.h"

#include "core/family/family_json.h"
#include "core/family/label_text.h"
#include "core/family/relation_labels.h"
#include "core/util/json.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace kh::family {

// Builds the member list in two passes. First, each object record's id, label, group and sex are
// collected as views into `people`. Then all ids are added to the index at once, and each record
// becomes a member unless its id was already taken. The user sits at position 0, so fixGenerations
// can treat member 0 as the root. Members hold views into `people`, which must outlive them.
std::vector<TreeMember> treeMembers(const Json& selfPerson, const Json& people, IdIndex* index) {
    std::vector<TreeMember> out;
    out.push_back({kProfileId, &selfPerson, "self", 0, "self", true, sexCode(text(selfPerson, "sex")),
                   text(selfPerson, "group") == "birth"});
    IdIndex own;
    IdIndex& seen = index ? *index : own;
    // Any index the caller passed is replaced, not extended. The user's id goes in first so it
    // holds position 0, matching out[0].
    seen = IdIndex(people.is_array() ? people.size() + 1 : 1);
    seen.add(kProfileId);
    if (!people.is_array())
        return out;

    // The fields of every record, read in one pass in stored order; then the ids all at once.
    struct Fields {
        const Json* record;
        std::string_view id, label, group, sex;
    };
    std::vector<Fields> read;
    read.reserve(people.size());
    const auto recordAt = [&](size_t i) -> const Json& {
        return people[i];
    };
    readRecordsAhead(people.size(), recordAt, [&](size_t, const Json& p) {
        if (!p.is_object())
            return;
        Fields f{&p, {}, {}, {}, {}};
        // Only string values are taken; a field holding a number or an object is treated as
        // absent.
        for (auto it = p.begin(); it != p.end(); ++it) {
            if (!it->is_string())
                continue;
            const std::string_view key = it.key();
            if (key == "id")
                f.id = it->get_ref<const kh::Json::string_t&>();
            else if (key == "displayRelationship")
                f.label = it->get_ref<const kh::Json::string_t&>();
            else if (key == "group")
                f.group = it->get_ref<const kh::Json::string_t&>();
            else if (key == "sex")
                f.sex = it->get_ref<const kh::Json::string_t&>();
        }
        read.push_back(f);
    });
    std::vector<std::string_view> ids;
    ids.reserve(read.size());
    for (const Fields& f : read)
        ids.push_back(f.id);
    // at[i] is the index position of read[i]'s id, found in a single batch call.
    const std::vector<int> at = seen.addAll(ids);

    out.reserve(read.size() + 1);
    // A big tree has a few hundred different labels: each is read once.
    std::unordered_map<std::string_view, LabelReading> readings;
    auto reading = readings.end();
    for (size_t i = 0; i < read.size(); ++i) {
        const Fields& f = read[i];
        // New ids take consecutive positions after the user, so a record is new exactly when its
        // position equals the next member slot. For example, records A, B, A get positions 1, 2,
        // 1, and the third fails because out.size() is 3 by then.
        if (size_t(at[i]) != out.size())
            continue; // the user's own id, or an id already taken by an earlier record
        // `reading` holds the last label's entry, so a run of equal labels skips the hash lookup.
        // It is reassigned from the emplace result, so a rehash on insert does not leave it stale.
        if (reading == readings.end() || reading->first != f.label) { // most records repeat one label
            reading = readings.find(f.label);
            if (reading == readings.end())
                reading = readings.emplace(f.label, readRelationLabel(f.label)).first;
        }
        out.push_back({f.id, f.record, sideOfGroup(f.group), reading->second.generation, reading->second.role,
                       false, sexCode(f.sex), f.group == "birth"});
    }
    return out;
}

// Both ends of every link go into one list so the index is searched in a single findAll call. Link
// i's ends come back at 2i and 2i+1; links A→B and C→D give ids A, B, C, D.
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

// Positions in the returned index follow member order, which linkEnds and MemberGraph rely on when
// they use a position as a member index.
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
    fixGenerations(members, links, linkEnds(indexOf(members), links));
}

// Walks breadth first from member 0, which must exist and be the user. One step to a parent is -1,
// to a child +1, to a partner 0. The first path to reach a member sets its generation; members
// with no link path to the user keep the generation read from their label. For example, the user's
// parent P gets -1, P's partner Q also -1, and Q's other child S gets 0.
void fixGenerations(std::vector<TreeMember>& members, const std::vector<LinkEntry>& links,
                    const std::vector<std::pair<int, int>>& ends) {
    const size_t n = members.size();
    std::vector<std::pair<int, int>> up, down, beside;
    for (size_t i = 0; i < links.size(); ++i) {
        const LinkEntry& link = links[i];
        // ends[i] must belong to links[i]; a link with an end outside the members is skipped.
        const auto [from, to] = ends[i];
        if (from < 0 || to < 0)
            continue;
        if (link.isParentLink()) {
            // A ChildLike link names the child first; other parent links name the parent first.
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
    // head is an index, not an iterator, because visit appends to queue while it is being walked.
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

bool keepsSide(const TreeMember& m, std::string_view side) {
    return side == "both" || m.isSelf || m.side == side;
}

std::vector<TreeMember> filterSide(std::vector<TreeMember> members, std::string_view side) {
    std::erase_if(members, [&](const TreeMember& m) { return !keepsSide(m, side); });
    return members;
}

// The user is always kept. With maxGenerations 2, members at -3 or +3 are dropped and those from
// -2 to 2 kept. Hiding cousins drops any member whose lowercased display label has aunt, uncle,
// cousin, niece or nephew by containsWord, or "in-law" or "by marriage" anywhere. The member's
// person record must be non-null.
bool keepsGenerations(const TreeMember& m, const ChartFilter& filter) {
    if (m.isSelf)
        return true;
    if (filter.maxGenerations && std::abs(m.generation) > *filter.maxGenerations)
        return false;
    if (!filter.showCousins) {
        const std::string label = lowerAscii(text(*m.person, "displayRelationship"));
        for (auto word : {"aunt", "uncle", "cousin", "niece", "nephew"})
            if (containsWord(label, word))
                return false;
        if (contains(label, "in-law") || contains(label, "by marriage"))
            return false;
    }
    return true;
}

std::vector<TreeMember> filterGenerations(std::vector<TreeMember> members, const ChartFilter& filter) {
    // With no limit and cousins shown nothing can be dropped, so the list is returned without a
    // pass.
    if (!filter.maxGenerations && filter.showCousins)
        return members;
    std::erase_if(members, [&](const TreeMember& m) { return !keepsGenerations(m, filter); });
    return members;
}

MemberGraph MemberGraph::build(const std::vector<TreeMember>& members, const std::vector<LinkEntry>& links) {
    IdIndex index = indexOf(members);
    auto ends = linkEnds(index, links);
    return build(members, links, std::move(ends), std::move(index));
}

// `ends` must hold one pair per link, in link order.
MemberGraph MemberGraph::build(const std::vector<TreeMember>& members, const std::vector<LinkEntry>& links,
                               std::vector<std::pair<int, int>> ends, IdIndex index) {
    MemberGraph g;
    const size_t n = members.size();
    // A passed index is used only when it holds exactly one id per member, so the default empty
    // index leads to a rebuild.
    g.index = index.size() == n ? std::move(index) : indexOf(members);
    g.hasRecordedParents.assign(n, 0);
    std::vector<std::pair<int, int>> down, up, byLinkDown, byLinkUp, partners;
    g.ends = std::move(ends);
    for (size_t i = 0; i < links.size(); ++i) {
        const LinkEntry& link = links[i];
        const auto [from, to] = g.ends[i];
        if (link.isParentLink()) {
            const bool childFirst = link.kind == LinkKind::ChildLike;
            int c = childFirst ? from : to;
            if (c < 0)
                continue;
            // Marked even when the parent is not a member or the link names the child as its own
            // parent.
            g.hasRecordedParents[c] = 1;
            int p = childFirst ? to : from;
            if (p < 0 || p == c)
                continue;
            byLinkUp.emplace_back(c, p);
            byLinkDown.emplace_back(p, c);
            // Only a parent exactly one generation above the child joins the generation-consistent
            // lists. A parent at -1 with a child at 0 qualifies; a parent at -2 does not, though
            // both appear in the byLink lists.
            if (members[p].generation == members[c].generation - 1) {
                down.emplace_back(p, c);
                up.emplace_back(c, p);
            }
        } else if (link.kind == LinkKind::Partner) {
            const int a = from, b = to;
            // Self-partnering and unknown ends are dropped. Each pair is stored in both directions
            // so either partner finds the other.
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
