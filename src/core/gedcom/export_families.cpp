// Families for the GEDCOM file: one per family unit that has children or two members, one per
// partner link not yet written, and then one per child for parent links no family expresses yet,
// so that an export loses no recorded family link.
#include "core/family/family_json.h"
#include "core/family/family_units.h"
#include "core/family/link_kinds.h"
#include "core/family/link_list.h"
#include "core/family/relation_labels.h"
#include "core/gedcom/writer.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace kh::gedcom {

namespace {

using family::text;

// Husband: the first male; wife: the first female; the rest fill the husband's place, then the
// wife's.
void placeSpouses(const std::vector<int>& members, const std::vector<std::uint8_t>& sexes,
                  ExportFamily& fam) {
    std::vector<int> rest;
    for (int m : members) {
        const std::uint8_t sex = sexes[size_t(m)];
        if (sex == family::kSexMale && fam.husband < 0)
            fam.husband = m;
        else if (sex == family::kSexFemale && fam.wife < 0)
            fam.wife = m;
        else
            rest.push_back(m);
    }
    for (int m : rest) {
        if (fam.husband < 0)
            fam.husband = m;
        else if (fam.wife < 0)
            fam.wife = m;
    }
}

using util::pairKey;

// Two member positions in this order as one key (-1, for no one, included).
std::uint64_t orderedKey(int a, int b) {
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
}

// The first "partner" link between two members, in either direction, found by the pair.
class PartnerLinks {
public:
    PartnerLinks(const std::vector<family::LinkEntry>& links, const family::MemberGraph& graph) {
        for (size_t i = 0; i < links.size(); ++i) {
            const auto [a, b] = graph.ends[i];
            if (links[i].kind == family::LinkKind::Partner && a >= 0 && b >= 0)
                first_.emplace(pairKey(a, b), links[i].record);
        }
    }
    const Json* between(int a, int b) const {
        const auto it = first_.find(pairKey(a, b));
        return it == first_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::uint64_t, const Json*> first_;
};

void takePartnerDetails(const Json* link, bool twoMembers, ExportFamily& fam) {
    fam.married = twoMembers && !(link && family::optionalFlag(*link, "married") == false);
    fam.divorced = link && family::flag(*link, "divorced");
    if (link) {
        fam.marriageDate = text(*link, "marriageDate");
        fam.divorceDate = text(*link, "divorceDate");
    }
}

// Parent links that no written family expresses, grouped by child: the child's leftover parents
// (adoptive ones apart from the others) form a family, or join a written family with the same
// husband and wife.
void addUnwrittenParentLinks(ExportTree& tree, const std::vector<std::uint8_t>& sexes,
                             const family::MemberGraph& graph, const std::vector<family::LinkEntry>& links,
                             const PartnerLinks& partnerLinks, const ExportOptions& options) {
    std::unordered_set<std::uint64_t> expressed;             // (parent, child)
    std::unordered_map<std::uint64_t, std::size_t> byCouple; // (husband, wife) → family
    for (std::size_t f = 0; f < tree.families.size(); ++f) {
        const ExportFamily& fam = tree.families[f];
        byCouple.emplace(orderedKey(fam.husband, fam.wife), f);
        for (int child : fam.children)
            for (int parent : {fam.husband, fam.wife})
                if (parent >= 0)
                    expressed.insert(orderedKey(parent, child));
    }

    struct Leftover {
        int child, parent;
        bool adoptive;
    };
    std::vector<Leftover> leftovers; // in link order, then grouped by child below
    for (size_t i = 0; i < links.size(); ++i) {
        const family::LinkEntry& link = links[i];
        if (!link.isParentLink())
            continue;
        const auto [from, to] = graph.ends[i];
        const bool childFirst = link.kind == family::LinkKind::ChildLike;
        const int parent = childFirst ? to : from, child = childFirst ? from : to;
        if (parent < 0 || child < 0 || parent == child || expressed.count(orderedKey(parent, child)))
            continue;
        const auto& kind = text(*link.record, "relationship");
        leftovers.push_back({child, parent, kind == "adoptive-parent" || kind == "adoptive-child"});
    }
    std::stable_sort(leftovers.begin(), leftovers.end(),
                     [](const Leftover& a, const Leftover& b) { return a.child < b.child; });

    std::vector<std::pair<int, bool>> parents; // of one child: (parent, adoptive), link order
    for (size_t at = 0; at < leftovers.size();) {
        const int child = leftovers[at].child;
        parents.clear();
        for (; at < leftovers.size() && leftovers[at].child == child; ++at)
            if (std::none_of(parents.begin(), parents.end(),
                             [&](const auto& p) { return p.first == leftovers[at].parent; }))
                parents.emplace_back(leftovers[at].parent, leftovers[at].adoptive);
        for (const bool adoptive : {false, true}) {
            std::vector<int> group;
            for (const auto& [parent, isAdoptive] : parents)
                if (isAdoptive == adoptive)
                    group.push_back(parent);
            for (std::size_t first = 0; first < group.size(); first += 2) {
                const std::vector<int> pair(group.begin() + first,
                                            group.begin() + std::min(first + 2, group.size()));
                ExportFamily fam;
                placeSpouses(pair, sexes, fam);
                const bool marked = adoptive && options.markAdoptions;
                auto found = byCouple.find(orderedKey(fam.husband, fam.wife));
                if (found == byCouple.end())
                    found = byCouple.find(orderedKey(fam.wife, fam.husband));
                if (found != byCouple.end()) {
                    ExportFamily& existing = tree.families[found->second];
                    if (std::find(existing.children.begin(), existing.children.end(), child) ==
                        existing.children.end()) {
                        existing.children.push_back(child);
                        existing.adoptiveChild.push_back(marked);
                    }
                    continue;
                }
                const Json* link = pair.size() == 2 ? partnerLinks.between(fam.husband, fam.wife) : nullptr;
                takePartnerDetails(link, pair.size() == 2, fam);
                fam.children = {child};
                fam.adoptiveChild = {marked};
                byCouple.emplace(orderedKey(fam.husband, fam.wife), tree.families.size());
                tree.families.push_back(std::move(fam));
            }
        }
    }
}

} // namespace

ExportTree buildExportTree(const Json& profile, const Json& people, const Json& links,
                           const ExportOptions& options) {
    ExportTree tree;
    tree.self = std::make_unique<Json>(family::selfPerson(profile));
    std::vector<family::TreeMember> members =
        family::filterSide(family::treeMembers(*tree.self, people), options.side);
    tree.people.reserve(members.size());
    // Sexes apart from the members: spouses are placed in the order of units and links, all over
    // the list, and a byte each keeps that in the cache.
    std::vector<std::uint8_t> sexes;
    sexes.reserve(members.size());
    for (const auto& m : members) {
        tree.people.push_back(m.person);
        sexes.push_back(m.sex);
    }

    const std::vector<family::LinkEntry> entries = family::readLinks(links);
    const family::MemberGraph graph = family::MemberGraph::build(members, entries);
    const family::Couples couples = family::findCouples(members, graph, entries);
    const std::vector<family::FamilyUnit> units = family::familyUnits(members, graph, couples);

    const PartnerLinks partnerLinks(entries, graph);
    std::unordered_set<std::uint64_t> spousePairs;
    for (const auto& unit : units) {
        if (unit.members.empty() || (unit.children.empty() && unit.members.size() < 2))
            continue;
        ExportFamily fam;
        placeSpouses(unit.members, sexes, fam);
        const bool adoptive = options.markAdoptions && unit.side == "adoptive" && unit.generation == -1;
        fam.children = unit.children;
        fam.adoptiveChild.assign(unit.children.size(), adoptive);
        const Json* link =
            fam.husband >= 0 && fam.wife >= 0 ? partnerLinks.between(fam.husband, fam.wife) : nullptr;
        takePartnerDetails(link, unit.members.size() >= 2, fam);
        if (fam.husband >= 0 && fam.wife >= 0)
            spousePairs.insert(pairKey(fam.husband, fam.wife));
        tree.families.push_back(std::move(fam));
    }

    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind != family::LinkKind::Partner)
            continue;
        const auto [a, b] = graph.ends[i];
        if (a < 0 || b < 0 || a == b || !spousePairs.insert(pairKey(a, b)).second)
            continue;
        ExportFamily fam;
        placeSpouses({a, b}, sexes, fam);
        takePartnerDetails(entries[i].record, true, fam);
        tree.families.push_back(std::move(fam));
    }

    addUnwrittenParentLinks(tree, sexes, graph, entries, partnerLinks, options);
    return tree;
}

} // namespace kh::gedcom
