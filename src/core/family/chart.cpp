// Builds the chart in order: members, generation fix-up, filters, collapsible cards and collapsed
// branches, couples, layout, edges and junctions, and kinship labels for placeholder cards.
#include "core/family/chart.h"

#include "core/family/family_json.h"
#include "core/family/kinship.h"
#include "core/family/relation_labels.h"

#include <span>
#include <unordered_set>

namespace kh::family {

namespace {

// Ancestors of the user (over parent-child pairs) that have recorded parents among the members.
std::vector<char> collapsibleMembers(const std::vector<TreeMember>& members, const MemberGraph& graph) {
    std::vector<char> reached(members.size(), 0), collapsible(members.size(), 0);
    std::vector<int> queue{0};
    reached[0] = 1;
    for (size_t head = 0; head < queue.size(); ++head)
        for (int p : graph.childToParents[queue[head]])
            if (!reached[p]) {
                reached[p] = 1;
                queue.push_back(p);
                collapsible[p] = !graph.parentsByLink[p].empty();
            }
    return collapsible;
}

// Positions of the members reached from the user through partners, children and parents, without
// climbing above a collapsed member, in member order.
std::vector<int> withoutCollapsedBranches(const std::vector<TreeMember>& members, const MemberGraph& graph,
                                          const std::set<std::string>& collapsedIds) {
    const std::unordered_set<std::string_view> collapsed(collapsedIds.begin(), collapsedIds.end());
    std::vector<char> reached(members.size(), 0);
    std::vector<int> queue{0};
    reached[0] = 1;
    auto visit = [&](std::span<const int> next) {
        for (int k : next)
            if (!reached[k]) {
                reached[k] = 1;
                queue.push_back(k);
            }
    };
    for (size_t head = 0; head < queue.size(); ++head) {
        int m = queue[head];
        visit(graph.partners[m]);
        visit(graph.childrenByLink[m]);
        if (!collapsed.count(members[m].id))
            visit(graph.parentsByLink[m]);
    }
    std::vector<int> kept;
    kept.reserve(queue.size());
    for (size_t m = 0; m < members.size(); ++m)
        if (reached[m])
            kept.push_back(int(m));
    return kept;
}

// The members kept at `positions` (in order), with the links' ends carried over to their new
// positions; `from` tells each kept member's position in the list the ends were found in.
void keepMembers(std::vector<TreeMember>& members, const std::vector<int>& positions,
                 std::vector<std::pair<int, int>>& ends, std::vector<int>& from) {
    std::vector<int> moved(members.size(), -1);
    std::vector<TreeMember> kept;
    kept.reserve(positions.size());
    std::vector<int> keptFrom;
    keptFrom.reserve(positions.size());
    for (int m : positions) {
        moved[size_t(m)] = int(kept.size());
        kept.push_back(std::move(members[size_t(m)]));
        keptFrom.push_back(from[size_t(m)]);
    }
    for (auto& [a, b] : ends) {
        a = a >= 0 ? moved[size_t(a)] : -1;
        b = b >= 0 ? moved[size_t(b)] : -1;
    }
    members = std::move(kept);
    from = std::move(keptFrom);
}

} // namespace

Chart buildChart(const ChartInput& input) {
    Chart chart;
    chart.self = std::make_unique<Json>(selfPerson(input.profile));

    // Every id is looked up once: the members' ids are indexed as they are read and the links'
    // ends found among them; the pieces below carry positions, not ids.
    const std::vector<LinkEntry> links = readLinks(input.links);
    IdIndex index;
    auto members = treeMembers(*chart.self, input.people, &index);
    const std::vector<std::pair<int, int>> allEnds = linkEnds(index, links);
    fixGenerations(members, links, allEnds);
    std::vector<KinPerson> everyone; // kinship is reckoned over the whole tree, whatever is shown
    if (input.withKinship) {
        everyone.reserve(members.size());
        for (const auto& m : members)
            everyone.push_back({m.id, m.sex, m.birthGroup});
    }

    std::vector<int> shown; // kept by the side and generation filters
    shown.reserve(members.size());
    for (size_t m = 0; m < members.size(); ++m)
        if (keepsSide(members[m], input.side) && keepsGenerations(members[m], input.filter))
            shown.push_back(int(m));
    std::vector<int> from(members.size()); // each member's position among all members
    for (size_t m = 0; m < members.size(); ++m)
        from[m] = int(m);
    std::vector<std::pair<int, int>> ends = allEnds;
    MemberGraph graph;
    if (shown.size() == members.size()) {
        graph = MemberGraph::build(members, links, ends, std::move(index));
    } else {
        keepMembers(members, shown, ends, from);
        graph = MemberGraph::build(members, links, ends);
    }

    std::vector<char> collapsible = collapsibleMembers(members, graph);
    if (!input.collapsed.empty()) {
        auto kept = withoutCollapsedBranches(members, graph, input.collapsed);
        std::vector<char> keptCollapsible;
        keptCollapsible.reserve(kept.size());
        for (int m : kept)
            keptCollapsible.push_back(collapsible[size_t(m)]);
        collapsible = std::move(keptCollapsible);
        keepMembers(members, kept, ends, from);
        graph = MemberGraph::build(members, links, ends);
    }

    const Couples couples = findCouples(members, graph, links);
    const Layout layout = input.side == "both" ? combinedLayout(members, graph, couples)
                                               : singleSideLayout(members, graph, couples);
    const auto units = familyUnits(members, graph, couples);
    ChartLines lines = edgesAndJunctions(members, graph, units, layout, links);

    // Kinship labels only for the cards that show one (a placeholder relation label).
    std::vector<char> placeholder(members.size(), 0);
    std::vector<int> needKinship; // positions among all members
    for (size_t m = 0; m < members.size(); ++m)
        if (!members[m].isSelf && isPlaceholderLabel(text(*members[m].person, "displayRelationship"))) {
            placeholder[m] = 1;
            needKinship.push_back(from[m]);
        }
    std::vector<std::string> kinship;
    if (!needKinship.empty() && input.withKinship)
        kinship = kinshipLabelsOf(everyone, links, allEnds, needKinship);

    chart.nodes.reserve(members.size() + lines.junctions.size());
    size_t nextKinship = 0;
    for (size_t m = 0; m < members.size(); ++m) {
        TreeMember& t = members[m];
        ChartNode& node = chart.nodes.emplace_back();
        node.id = graph.id(int(m));
        node.type = "person";
        node.position = layout.position[m];
        node.side = std::move(t.side);
        node.person = t.person;
        node.role = std::move(t.role);
        node.isSelf = t.isSelf;
        node.canCollapse = collapsible[m] != 0;
        node.collapsedBranch = node.canCollapse && input.collapsed.count(std::string(t.id)) > 0;
        // Labels come in the order the placeholder cards were listed; an empty one is no label.
        if (placeholder[m] && nextKinship < kinship.size()) {
            std::string& label = kinship[nextKinship++];
            if (!label.empty())
                node.kinship = std::move(label);
        }
    }
    for (auto& j : lines.junctions)
        chart.nodes.push_back(std::move(j));
    chart.edges = std::move(lines.edges);
    return chart;
}

} // namespace kh::family
