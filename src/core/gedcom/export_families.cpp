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
#include <map>
#include <set>
#include <unordered_map>

namespace kh::gedcom {

namespace {

using family::text;

// Husband: the first male; wife: the first female; the rest fill the husband's place, then the
// wife's.
void placeSpouses(const std::vector<int>& members, const std::vector<const Json*>& people,
                  ExportFamily& fam) {
    std::vector<int> rest;
    for (int m : members) {
        const std::string& sex = text(*people[m], "sex");
        if (sex == "male" && fam.husband < 0)
            fam.husband = m;
        else if (sex == "female" && fam.wife < 0)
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

// The first "partner" link between two people, in either direction, found by the pair.
class PartnerLinks {
public:
    explicit PartnerLinks(const Json& links) {
        if (!links.is_array())
            return;
        for (const auto& link : links)
            if (text(link, "relationship") == "partner")
                first_.emplace(key(text(link, "fromPersonId"), text(link, "toPersonId")), &link);
    }
    const Json* between(std::string_view a, std::string_view b) const {
        const auto it = first_.find(key(a, b));
        return it == first_.end() ? nullptr : it->second;
    }

private:
    static std::string key(std::string_view a, std::string_view b) {
        if (b < a)
            std::swap(a, b);
        std::string out;
        out.reserve(a.size() + b.size() + 1);
        out.append(a).append(1, '\x1F').append(b);
        return out;
    }
    std::unordered_map<std::string, const Json*> first_;
};

void takePartnerDetails(const Json* link, bool twoMembers, ExportFamily& fam) {
    fam.married = twoMembers && !(link && family::optionalFlag(*link, "married") == false);
    fam.divorced = link && family::flag(*link, "divorced");
    if (link) {
        fam.marriageDate = text(*link, "marriageDate");
        fam.divorceDate = text(*link, "divorceDate");
    }
}

std::pair<int, int> unorderedPair(int a, int b) {
    return {std::min(a, b), std::max(a, b)};
}

// Parent links that no written family expresses, grouped by child: the child's leftover parents
// (adoptive ones apart from the others) form a family, or join a written family with the same
// husband and wife.
void addUnwrittenParentLinks(ExportTree& tree, const family::MemberGraph& graph, const Json& links,
                             const PartnerLinks& partnerLinks, const ExportOptions& options) {
    if (!links.is_array())
        return;
    std::set<std::pair<int, int>> expressed;             // (parent, child)
    std::map<std::pair<int, int>, std::size_t> byCouple; // (husband, wife) → family
    for (std::size_t f = 0; f < tree.families.size(); ++f) {
        const ExportFamily& fam = tree.families[f];
        byCouple.emplace(std::make_pair(fam.husband, fam.wife), f);
        for (int child : fam.children)
            for (int parent : {fam.husband, fam.wife})
                if (parent >= 0)
                    expressed.insert({parent, child});
    }

    std::map<int, std::vector<std::pair<int, bool>>> leftovers; // child → (parent, adoptive), link order
    for (const auto& link : links) {
        const std::string& kind = text(link, "relationship");
        const bool parentLike = family::isParentLike(kind);
        if (!parentLike && !family::isChildLike(kind))
            continue;
        const int parent = graph.find(text(link, parentLike ? "fromPersonId" : "toPersonId"));
        const int child = graph.find(text(link, parentLike ? "toPersonId" : "fromPersonId"));
        if (parent < 0 || child < 0 || parent == child || expressed.count({parent, child}))
            continue;
        auto& list = leftovers[child];
        if (std::none_of(list.begin(), list.end(), [&](const auto& p) { return p.first == parent; }))
            list.emplace_back(parent, kind == "adoptive-parent" || kind == "adoptive-child");
    }

    for (const auto& [child, parents] : leftovers) {
        for (const bool adoptive : {false, true}) {
            std::vector<int> group;
            for (const auto& [parent, isAdoptive] : parents)
                if (isAdoptive == adoptive)
                    group.push_back(parent);
            for (std::size_t at = 0; at < group.size(); at += 2) {
                const std::vector<int> pair(group.begin() + at,
                                            group.begin() + std::min(at + 2, group.size()));
                ExportFamily fam;
                placeSpouses(pair, tree.people, fam);
                const bool marked = adoptive && options.markAdoptions;
                auto found = byCouple.find({fam.husband, fam.wife});
                if (found == byCouple.end())
                    found = byCouple.find({fam.wife, fam.husband});
                if (found != byCouple.end()) {
                    ExportFamily& existing = tree.families[found->second];
                    if (std::find(existing.children.begin(), existing.children.end(), child) ==
                        existing.children.end()) {
                        existing.children.push_back(child);
                        existing.adoptiveChild.push_back(marked);
                    }
                    continue;
                }
                const Json* link = pair.size() == 2
                                       ? partnerLinks.between(text(*tree.people[fam.husband], "id"),
                                                              text(*tree.people[fam.wife], "id"))
                                       : nullptr;
                takePartnerDetails(link, pair.size() == 2, fam);
                fam.children = {child};
                fam.adoptiveChild = {marked};
                byCouple.emplace(std::make_pair(fam.husband, fam.wife), tree.families.size());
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
    for (const auto& m : members)
        tree.people.push_back(m.person);

    const std::vector<family::LinkEntry> entries = family::readLinks(links);
    const family::MemberGraph graph = family::MemberGraph::build(members, entries);
    const family::Couples couples = family::findCouples(members, graph, entries);
    const std::vector<family::FamilyUnit> units = family::familyUnits(members, graph, couples);

    const PartnerLinks partnerLinks(links);
    std::set<std::pair<int, int>> spousePairs;
    for (const auto& unit : units) {
        if (unit.members.empty() || (unit.children.empty() && unit.members.size() < 2))
            continue;
        ExportFamily fam;
        placeSpouses(unit.members, tree.people, fam);
        const bool adoptive = options.markAdoptions && unit.side == "adoptive" && unit.generation == -1;
        fam.children = unit.children;
        fam.adoptiveChild.assign(unit.children.size(), adoptive);
        const Json* link = fam.husband >= 0 && fam.wife >= 0
                               ? partnerLinks.between(members[fam.husband].id, members[fam.wife].id)
                               : nullptr;
        takePartnerDetails(link, unit.members.size() >= 2, fam);
        if (fam.husband >= 0 && fam.wife >= 0)
            spousePairs.insert(unorderedPair(fam.husband, fam.wife));
        tree.families.push_back(std::move(fam));
    }

    if (links.is_array()) {
        for (const auto& link : links) {
            if (text(link, "relationship") != "partner")
                continue;
            const int a = graph.find(text(link, "fromPersonId"));
            const int b = graph.find(text(link, "toPersonId"));
            if (a < 0 || b < 0 || a == b || spousePairs.count(unorderedPair(a, b)))
                continue;
            ExportFamily fam;
            placeSpouses({a, b}, tree.people, fam);
            takePartnerDetails(&link, true, fam);
            spousePairs.insert(unorderedPair(a, b));
            tree.families.push_back(std::move(fam));
        }
    }

    addUnwrittenParentLinks(tree, graph, links, partnerLinks, options);
    return tree;
}

} // namespace kh::gedcom
