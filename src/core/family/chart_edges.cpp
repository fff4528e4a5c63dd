// Lines of the chart: junctions below family units with edges down to the children, partner edges
// (straight when adjacent, over the top when cards stand between), and the add-relative ghosts.
#include "core/family/chart.h"

#include "core/family/chart_design.h"
#include "core/family/family_json.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <unordered_set>

namespace kh::family {

namespace {

// The parts joined in one allocation (ids of big charts are made tens of thousands of times).
std::string concat(std::initializer_list<std::string_view> parts) {
    // The total size is summed first so the single reserve covers every append and the string
    // never reallocates.
    size_t size = 0;
    for (auto part : parts)
        size += part.size();
    std::string out;
    out.reserve(size);
    for (auto part : parts)
        out.append(part);
    return out;
}

void addEdge(std::vector<ChartEdge>& edges, std::string_view source, const char* sourceHandle,
             std::string_view target, const char* targetHandle, const EdgeStyle& style) {
    ChartEdge& e = edges.emplace_back();
    // The id is "source-target". It depends only on the two ends, not on the handles.
    e.id = concat({source, "-", target});
    e.source = source;
    e.sourceHandle = sourceHandle;
    e.target = target;
    e.targetHandle = targetHandle;
    e.type = "smoothstep";
    e.style = style;
}

} // namespace

// Member indices index `layout.centreX` and `graph.id`, and `graph.ends[i]` gives the resolved
// ends of `links[i]`. Units with no members or no children produce neither a junction nor edges.
ChartLines edgesAndJunctions(const std::vector<TreeMember>& members, const MemberGraph& graph,
                             const std::vector<FamilyUnit>& units, const Layout& layout,
                             const std::vector<LinkEntry>& links) {
    ChartLines out;
    const auto& cx = layout.centreX;
    // This estimates capacity: one edge per member and per child of each unit with children, plus
    // room for up to one partner edge per two members.
    size_t expected = 0;
    for (const auto& unit : units)
        if (!unit.children.empty())
            expected += unit.members.size() + unit.children.size();
    out.edges.reserve(expected + members.size() / 2);
    out.junctions.reserve(units.size());

    for (const auto& unit : units) {
        if (unit.members.empty() || unit.children.empty())
            continue;
        ChartNode j;
        j.id = concat({"j-", unit.id});
        j.type = "junction";
        double sum = 0;
        for (int m : unit.members)
            sum += cx[m];
        // The junction sits at the mean of its members' centres, for example centres 100 and 300
        // give 200. It sits kJunctionOffset below the unit's row.
        j.position = {sum / double(unit.members.size()), kRowPitch * unit.generation + kJunctionOffset};
        // The junction is a 1×1 point that cannot be dragged or selected. It exists only to join
        // lines.
        j.width = j.height = 1;
        j.side = unit.side;
        j.draggable = j.selectable = false;
        const EdgeStyle style{familyLineColour(unit.side), 2.5, ""};
        // Each member's bottom handle "b" is joined to the junction's top "jt". The junction's
        // bottom "jb" is then joined to each child's top "t". All these edges share the side's
        // line colour and width 2.5.
        for (int m : unit.members)
            addEdge(out.edges, graph.id(m), "b", j.id, "jt", style);
        for (int c : unit.children)
            addEdge(out.edges, j.id, "jb", graph.id(c), "t", style);
        out.junctions.push_back(std::move(j));
    }

    // Centre x of every member per generation, sorted, to find cards standing between partners.
    std::map<int, std::vector<double>> rowCentres;
    for (size_t m = 0; m < members.size(); ++m)
        rowCentres[members[m].generation].push_back(cx[m]);
    for (auto& [g, list] : rowCentres)
        std::sort(list.begin(), list.end());

    std::unordered_set<std::uint64_t> done; // member pairs already joined
    for (size_t i = 0; i < links.size(); ++i) {
        const LinkEntry& link = links[i];
        if (link.kind != LinkKind::Partner)
            continue;
        auto [a, b] = graph.ends[i];
        if (a < 0 || b < 0 || a == b)
            continue;
        // The key puts the smaller index in the high 32 bits, so (a,b) and (b,a) give the same key
        // and a repeated partner link is drawn once.
        if (!done.insert(std::uint64_t(std::min(a, b)) << 32 | std::uint64_t(std::max(a, b))).second)
            continue;
        const std::string_view ia = graph.id(a), ib = graph.id(b);
        // The id is ordered by id text, so it does not depend on the direction of the link.
        std::string id = ia < ib ? concat({"marriage-", ia, "|", ib}) : concat({"marriage-", ib, "|", ia});
        // After this swap, `a` is the left card.
        if (cx[b] < cx[a])
            std::swap(a, b);
        const auto& row = rowCentres[members[a].generation];
        // `from` is the first centre beyond cx[a]+1 and `to` is the first centre at or beyond
        // cx[b]-1, so the two partners themselves fall outside the range. For example, a row of
        // [0,200,400] with partners at 0 and 400 gives from→200 and to→400, so a card is between.
        // Partners at 0 and 200 give an empty range.
        auto from = std::upper_bound(row.begin(), row.end(), cx[a] + 1);
        auto to = std::lower_bound(row.begin(), row.end(), cx[b] - 1);
        const bool cardBetween = from < to;

        ChartEdge& e = out.edges.emplace_back();
        e.id = std::move(id);
        e.source = graph.id(a);
        e.target = graph.id(b);
        // When a card stands between them, the edge leaves by the "pt" handle and enters the
        // partner's top "t". Adjacent partners are joined straight, right handle to left handle.
        e.sourceHandle = cardBetween ? "pt" : "r";
        e.targetHandle = cardBetween ? "t" : "l";
        e.type = cardBetween ? "smoothstep" : "straight";
        // The line is dashed when married is false or divorced is true. For the label, divorced
        // takes precedence over married, and a link with married unset and not divorced gets no
        // label.
        e.style = {"#A8966F", 3, (link.married == false || link.divorced == true) ? "5 4" : ""};
        if (link.divorced == true)
            e.label = "Divorced";
        else if (link.married == true)
            e.label = "\u26ad Married";
        else if (link.married == false)
            e.label = "Partners";
    }
    return out;
}

// This makes seven ghost nodes at fixed offsets from the card's position: parents above, children
// below, siblings to the left at ±90, and the partner to the right. For parents and siblings the
// ghost is the edge source, so the line runs from the ghost to the card. For the partner and
// children it runs from the card to the ghost.
AddRelativeButtons addRelativeButtons(const ChartNode& card) {
    struct Ghost {
        const char* kind;
        const char* label;
        const char* sex;
        double dx, dy;
        bool ghostIsSource;
        const char* sourceHandle;
        const char* targetHandle;
    };
    static const Ghost ghosts[] = {
        {"father", "Add father", "male", -108.8, -188, true, "b", "t"},
        {"mother", "Add mother", "female", 108.8, -188, true, "b", "t"},
        {"brother", "Add brother", "male", -234, -90, true, "r", "l"},
        {"sister", "Add sister", "female", -234, 90, true, "r", "l"},
        {"partner", "Add partner", "unknown", 234, 0, false, "r", "l"},
        {"son", "Add son", "male", -108.8, 188, false, "b", "t"},
        {"daughter", "Add daughter", "female", 108.8, 188, false, "b", "t"},
    };
    AddRelativeButtons out;
    for (const auto& g : ghosts) {
        ChartNode n;
        // Ids come only from the card id and the kind, so calling this again for the same card
        // gives the same ids.
        n.id = "ghost-" + card.id + "-" + g.kind;
        n.type = "addRelative";
        n.position = {card.position.x + g.dx, card.position.y + g.dy};
        n.kind = g.kind;
        n.anchorId = card.id;
        n.label = g.label;
        n.sex = g.sex;
        // The ghosts are drawn at 1000 and their connectors at 999, so the lines stay just under
        // the ghost nodes.
        n.zIndex = 1000;
        n.draggable = false;
        ChartEdge e;
        e.source = g.ghostIsSource ? n.id : card.id;
        e.target = g.ghostIsSource ? card.id : n.id;
        e.id = "ghost-edge-" + e.source + "-" + e.target;
        e.sourceHandle = g.sourceHandle;
        e.targetHandle = g.targetHandle;
        e.type = "smoothstep";
        e.style = {"#aab4c2", 1.5, "4 4"};
        e.zIndex = 999;
        out.nodes.push_back(std::move(n));
        out.edges.push_back(std::move(e));
    }
    return out;
}

namespace {

// A node has one of three data shapes: "person", "junction", and any other type, which is written
// as an add-relative ghost. A person without a record gets an empty object.
Json nodeJson(const ChartNode& n) {
    Json node = {{"id", n.id},
                 {"type", n.type},
                 {"position", {{"x", n.position.x}, {"y", n.position.y}}},
                 {"width", n.width},
                 {"height", n.height}};
    Json data = Json::object();
    if (n.type == "person") {
        data["person"] = n.person ? *n.person : Json::object();
        data["side"] = n.side;
        data["role"] = n.role;
        data["isSelf"] = n.isSelf;
        data["canCollapse"] = n.canCollapse;
        data["collapsedBranch"] = n.collapsedBranch;
        if (n.kinship)
            data["kinship"] = *n.kinship;
    } else if (n.type == "junction") {
        data["side"] = n.side;
        node["draggable"] = false;
        node["selectable"] = false;
    } else {
        data["kind"] = n.kind;
        data["anchorId"] = n.anchorId;
        data["label"] = n.label;
        data["sex"] = n.sex;
        node["draggable"] = false;
        node["zIndex"] = n.zIndex;
    }
    node["data"] = std::move(data);
    return node;
}

// A dash is written only when set, and a zIndex only when non-zero. "label" is always present and
// is null when unset.
Json edgeJson(const ChartEdge& e) {
    Json style = {{"stroke", e.style.stroke}, {"strokeWidth", e.style.strokeWidth}};
    if (!e.style.dash.empty())
        style["strokeDasharray"] = e.style.dash;
    Json edge = {{"id", e.id},
                 {"source", e.source},
                 {"sourceHandle", e.sourceHandle},
                 {"target", e.target},
                 {"targetHandle", e.targetHandle},
                 {"type", e.type},
                 {"style", std::move(style)},
                 {"label", e.label ? Json(*e.label) : Json(nullptr)}};
    if (e.zIndex)
        edge["zIndex"] = e.zIndex;
    return edge;
}

} // namespace

// This builds the whole document in memory. writeChartJson writes the same nodes/edges structure
// as a stream.
Json chartToJson(const std::vector<ChartNode>& nodes, const std::vector<ChartEdge>& edges) {
    Json jn = Json::array();
    for (const auto& n : nodes)
        jn.push_back(nodeJson(n));
    Json je = Json::array();
    for (const auto& e : edges)
        je.push_back(edgeJson(e));
    Json out = Json::object();
    out["nodes"] = std::move(jn);
    out["edges"] = std::move(je);
    return out;
}

void writeChartJson(std::ostream& out, const std::vector<ChartNode>& nodes,
                    const std::vector<ChartEdge>& edges) {
    // Record by record: a chart of tens of thousands of people is never held as one JSON value
    // nor as one text.
    const auto list = [&out](const char* opening, const auto& items, const auto& toJson) {
        out << opening;
        bool first = true;
        for (const auto& item : items) {
            if (!first)
                out << ',';
            first = false;
            out << toJson(item).dump();
        }
        out << ']';
    };
    list("{\"nodes\":[", nodes, nodeJson);
    list(",\"edges\":[", edges, edgeJson);
    out << '}';
}

} // namespace kh::family
