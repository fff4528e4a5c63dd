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

// Members reached from the user through partners, children and parents, without climbing above a
// collapsed member.
std::vector<TreeMember> withoutCollapsedBranches(std::vector<TreeMember> members, const MemberGraph& graph,
                                                 const std::set<std::string>& collapsed) {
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
    std::vector<TreeMember> kept;
    kept.reserve(queue.size());
    for (size_t m = 0; m < members.size(); ++m)
        if (reached[m])
            kept.push_back(std::move(members[m]));
    return kept;
}

} // namespace

Chart buildChart(const ChartInput& input) {
    Chart chart;
    chart.self = std::make_unique<Json>(selfPerson(input.profile));

    const std::vector<LinkEntry> links = readLinks(input.links);
    auto members = treeMembers(*chart.self, input.people);
    fixGenerations(members, links);
    members = filterSide(std::move(members), input.side);
    members = filterGenerations(std::move(members), input.filter);

    MemberGraph graph = MemberGraph::build(members, links);
    std::unordered_set<std::string> collapsible;
    {
        auto flags = collapsibleMembers(members, graph);
        for (size_t m = 0; m < members.size(); ++m)
            if (flags[m])
                collapsible.insert(members[m].id);
    }
    if (!input.collapsed.empty()) {
        members = withoutCollapsedBranches(std::move(members), graph, input.collapsed);
        graph = MemberGraph::build(members, links);
    }

    const Couples couples = findCouples(members, graph, links);
    const Layout layout = input.side == "both" ? combinedLayout(members, graph, couples)
                                               : singleSideLayout(members, graph, couples);
    const auto units = familyUnits(members, graph, couples);
    ChartLines lines = edgesAndJunctions(members, graph, units, layout, links);

    // Kinship labels only for the cards that show one (a placeholder relation label).
    std::vector<char> placeholder(members.size(), 0);
    std::vector<std::string_view> needKinship;
    for (size_t m = 0; m < members.size(); ++m)
        if (!members[m].isSelf && isPlaceholderLabel(text(*members[m].person, "displayRelationship"))) {
            placeholder[m] = 1;
            needKinship.push_back(members[m].id);
        }
    std::unordered_map<std::string, std::string> kinship;
    if (!needKinship.empty() && input.withKinship)
        kinship = kinshipLabelsForSelf(*chart.self, input.people, input.links, &needKinship);

    chart.nodes.reserve(members.size() + lines.junctions.size());
    for (size_t m = 0; m < members.size(); ++m) {
        const TreeMember& t = members[m];
        ChartNode node;
        node.id = t.id;
        node.type = "person";
        node.position = layout.position[m];
        node.side = t.side;
        node.person = t.person;
        node.role = t.role;
        node.isSelf = t.isSelf;
        node.canCollapse = collapsible.count(t.id) > 0;
        node.collapsedBranch = node.canCollapse && input.collapsed.count(t.id) > 0;
        if (placeholder[m]) {
            auto it = kinship.find(t.id);
            if (it != kinship.end())
                node.kinship = it->second;
        }
        chart.nodes.push_back(std::move(node));
    }
    for (auto& j : lines.junctions)
        chart.nodes.push_back(std::move(j));
    chart.edges = std::move(lines.edges);
    return chart;
}

} // namespace kh::family
