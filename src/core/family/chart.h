// The family tree chart: positioned person cards and junction points, and the lines between them,
// built from the profile, people and links for one side or for all sides together.
#pragma once

#include "core/family/layout.h"
#include "core/family/tree_members.h"

#include <nlohmann/json_fwd.hpp>

#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kh::family {

struct ChartNode {
    std::string id;
    std::string type; // "person", "junction" or "addRelative"
    Point position;   // top-left corner
    double width = kCardWidth;
    double height = kCardHeight;
    std::string side; // person and junction nodes
    // Person nodes.
    const Json* person = nullptr;
    std::string role;
    bool isSelf = false;
    bool canCollapse = false;
    bool collapsedBranch = false;
    std::optional<std::string> kinship;
    // Add-relative ghost nodes.
    std::string kind, anchorId, label, sex;
    int zIndex = 0;
    bool draggable = true;
    bool selectable = true;
};

struct EdgeStyle {
    std::string stroke;
    double strokeWidth = 1;
    std::string dash; // "" for a solid line
};

struct ChartEdge {
    std::string id;
    std::string source, sourceHandle, target, targetHandle;
    std::string type; // "straight" or "smoothstep" (smoothed right angles)
    EdgeStyle style;
    std::optional<std::string> label;
    int zIndex = 0;
};

// Partner edge labels: text size 11, weight 800, colour #6f5c2e on #fbf3da, border #A8966F,
// padding 5 by 3, corner radius 7.
struct PartnerLabelStyle {
    static constexpr int fontSize = 11;
    static constexpr int fontWeight = 800;
    static constexpr const char* colour = "#6f5c2e";
    static constexpr const char* background = "#fbf3da";
    static constexpr const char* border = "#A8966F";
    static constexpr int paddingX = 5, paddingY = 3, radius = 7;
};

struct ChartInput {
    ChartInput(const Json& profile, const Json& people, const Json& links)
        : profile(profile)
        , people(people)
        , links(links) {}
    const Json& profile;
    const Json& people;
    const Json& links;
    std::string side = "birth"; // "birth", "adoptive", "foster" or "both"
    ChartFilter filter;
    std::set<std::string> collapsed; // ids of collapsed ancestor cards
    bool withKinship = true;
};

struct Chart {
    std::vector<ChartNode> nodes; // person nodes, then junction nodes
    std::vector<ChartEdge> edges; // family-unit edges, then partner edges
    std::unique_ptr<Json> self;   // the self person the user's node points at
};

Chart buildChart(const ChartInput& input);

// Family-unit junctions and edges, then partner edges, over laid-out members.
struct ChartLines {
    std::vector<ChartNode> junctions;
    std::vector<ChartEdge> edges;
};
ChartLines edgesAndJunctions(const std::vector<TreeMember>& members, const MemberGraph& graph,
                             const std::vector<FamilyUnit>& units, const Layout& layout,
                             const std::vector<LinkEntry>& links);

// The seven ghost cards and their dashed edges around a selected person node.
struct AddRelativeButtons {
    std::vector<ChartNode> nodes;
    std::vector<ChartEdge> edges;
};
AddRelativeButtons addRelativeButtons(const ChartNode& personNode);

// {"nodes": [...], "edges": [...]} as the diagram view and the command line read it.
Json chartToJson(const std::vector<ChartNode>& nodes, const std::vector<ChartEdge>& edges);
// The same as chartToJson(nodes, edges).dump(), written to `out` one record at a time.
void writeChartJson(std::ostream& out, const std::vector<ChartNode>& nodes,
                    const std::vector<ChartEdge>& edges);

} // namespace kh::family
