// The chart pipeline: couples, family units, both layouts, edges and junctions, collapsing and
// filters, ghost cards, and layout invariants on generated trees.
#include "core/family/chart.h"
#include "core/family/relation_labels.h"

#include "../../../bench/family_generator.h"

#include "core/util/json.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

using namespace kh::family;
using Json = kh::Json;

namespace {

// By default a person is in the birth group with sex unknown.
Json person(const std::string& id, const std::string& label, const std::string& sex = "unknown",
            const std::string& group = "birth") {
    return {{"id", id}, {"group", group}, {"displayRelationship", label}, {"sex", sex}};
}
// The link id is rel_<from>_<to>; the tests never read it back.
Json link(const std::string& from, const std::string& to, const std::string& kind) {
    return {
        {"id", "rel_" + from + "_" + to}, {"fromPersonId", from}, {"toPersonId", to}, {"relationship", kind}};
}

// Keeps the document next to the chart built from it, with linear lookups of nodes and edges by
// id.
struct Built {
    Json doc;
    Chart chart;
    // Returns nullptr when the id is absent; the filter tests use this to check that a card was
    // hidden.
    const ChartNode* node(const std::string& id) const {
        for (const auto& n : chart.nodes)
            if (n.id == id)
                return &n;
        return nullptr;
    }
    const ChartEdge* edge(const std::string& id) const {
        for (const auto& e : chart.edges)
            if (e.id == id)
                return &e;
        return nullptr;
    }
    // Ids come back in the chart's order, so equality tests also check edge order.
    std::vector<std::string> edgeIds() const {
        std::vector<std::string> out;
        for (const auto& e : chart.edges)
            out.push_back(e.id);
        return out;
    }
};

// The document is kept alongside the chart: nodes point into its people.
std::unique_ptr<Built> build(Json people, Json links, const std::string& side = "birth",
                             ChartFilter filter = {}, std::set<std::string> collapsed = {}) {
    // The result lives on the heap, so the document the chart points into keeps one address after
    // build returns.
    auto b = std::make_unique<Built>();
    // The user is always Sam, female; people and links are moved into the document before the
    // input views are taken.
    b->doc = {{"profile", {{"givenName", "Sam"}, {"sex", "female"}}},
              {"people", std::move(people)},
              {"relationships", std::move(links)}};
    // The input refers to the document's parts, so it is made only after the document is filled.
    ChartInput input(b->doc["profile"], b->doc["people"], b->doc["relationships"]);
    input.side = side;
    input.filter = filter;
    input.collapsed = std::move(collapsed);
    b->chart = buildChart(input);
    return b;
}

// Positions are left edges, so the centre adds half a card width.
double centre(const ChartNode& n) {
    return n.position.x + kCardWidth / 2;
}

// Every pair of cards side by side in a row leaves at least `gap` between them.
void expectRowsApart(const Chart& chart, double gap) {
    // Rows are keyed by exact y, so cards count as one row only when their y values are identical.
    std::map<double, std::vector<double>> rows;
    for (const auto& n : chart.nodes)
        if (n.type == "person")
            rows[n.position.y].push_back(n.position.x);
    for (auto& [y, xs] : rows) {
        std::sort(xs.begin(), xs.end());
        for (size_t i = 1; i < xs.size(); ++i)
            ASSERT_GE(xs[i] - xs[i - 1] - kCardWidth, gap - 1e-9) << "row " << y;
    }
}

} // namespace

// With nothing in the library, both the birth view and the all-sides view hold just the user, on
// row 0.
TEST(Chart, EmptyLibraryIsTheUserAlone) {
    for (const char* side : {"birth", "both"}) {
        auto b = build(Json::array(), Json::array(), side);
        ASSERT_EQ(b->chart.nodes.size(), 1u);
        const auto& self = b->chart.nodes[0];
        EXPECT_EQ(self.id, "profile");
        EXPECT_TRUE(self.isSelf);
        EXPECT_EQ(self.side, "self");
        EXPECT_EQ(self.role, "self");
        EXPECT_EQ(self.position.y, 0);
        EXPECT_TRUE(b->chart.edges.empty());
        EXPECT_EQ((*self.person)["givenName"], "Sam");
    }
    auto single = build(Json::array(), Json::array());
    // The lone user card is centred on x 0.
    EXPECT_EQ(centre(single->chart.nodes[0]), 0);
}

TEST(Chart, BirthParentsFormOneCoupleWithOneJunction) {
    Json people = {person("mum", "Birth Mother", "female"), person("dad", "Birth Father", "male")};
    Json links = {link("mum", "profile", "parent"), link("dad", "profile", "parent"),
                  link("mum", "dad", "partner")};
    // The married flag is set on the partner link, so the marriage edge gets a label.
    links[2]["married"] = true;
    auto b = build(people, links);
    // Couple junctions are numbered, so the first couple is j-couple-1.
    const ChartNode* j = b->node("j-couple-1");
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->type, "junction");
    // A junction is a one-unit point that cannot be dragged or selected.
    EXPECT_EQ(j->width, 1);
    EXPECT_FALSE(j->draggable);
    EXPECT_FALSE(j->selectable);
    EXPECT_EQ(j->position.x, 0);
    // The parents' row is at -302 and the junction sits 227 below it, at -75, straight above the
    // user at x 0.
    EXPECT_EQ(j->position.y, -302 + 227);
    // Father left (male first), mother right, centred over the user.
    EXPECT_EQ(centre(*b->node("dad")), -120);
    EXPECT_EQ(centre(*b->node("mum")), 120);
    // The edges come in this order: each parent's edge up into the junction (in the order the
    // people are listed), then the junction's edge down to the child, then the marriage edge. In
    // every case here the two ids in a marriage id are sorted.
    EXPECT_EQ(b->edgeIds(), (std::vector<std::string>{"mum-j-couple-1", "dad-j-couple-1",
                                                      "j-couple-1-profile", "marriage-dad|mum"}));
    // The down edge runs from the junction's bottom handle jb to the child's top handle t, drawn
    // in the birth colour at width 2.5.
    const ChartEdge& down = *b->edge("j-couple-1-profile");
    EXPECT_EQ(down.sourceHandle, "jb");
    EXPECT_EQ(down.targetHandle, "t");
    EXPECT_EQ(down.style.stroke, "#7d9fe0");
    EXPECT_EQ(down.style.strokeWidth, 2.5);
    // Parents enter the junction from their bottom handle b into its top handle jt.
    const ChartEdge& up = *b->edge("mum-j-couple-1");
    EXPECT_EQ(up.sourceHandle, "b");
    EXPECT_EQ(up.targetHandle, "jt");
    // The marriage edge runs straight from the left card's right handle to the right card's left
    // handle, solid, because the empty dash means no dashing.
    const ChartEdge& marriage = *b->edge("marriage-dad|mum");
    EXPECT_EQ(marriage.source, "dad");
    EXPECT_EQ(marriage.sourceHandle, "r");
    EXPECT_EQ(marriage.targetHandle, "l");
    EXPECT_EQ(marriage.type, "straight");
    EXPECT_EQ(marriage.label, "\u26ad Married");
    EXPECT_EQ(marriage.style.dash, "");

    // Without the partner link they are still a couple: co-parents of the same child.
    links.erase(2);
    // Built again with only the two parent links: the couple comes from sharing a child.
    b = build(people, links);
    ASSERT_NE(b->node("j-couple-1"), nullptr);
    EXPECT_EQ(b->edge("marriage-dad|mum"), nullptr);
    EXPECT_NE(b->edge("j-couple-1-profile"), nullptr);
}

TEST(Chart, LabelsAloneDescribeAFamily) {
    Json people = {person("mum", "Birth Mother", "female"), person("s1", "Birth Sister", "female"),
                   person("s2", "Birth Sister", "female")};
    // No links at all: the labels alone put the mother in a unit (j-unit-mum) with the user and
    // both sisters below her.
    auto b = build(people, Json::array());
    EXPECT_EQ(b->edgeIds(), (std::vector<std::string>{"mum-j-unit-mum", "j-unit-mum-profile", "j-unit-mum-s1",
                                                      "j-unit-mum-s2"}));
    // "Birth Mother" alone places her on the parents' row.
    EXPECT_EQ(b->node("mum")->position.y, -302);
    expectRowsApart(b->chart, 30);
}

TEST(Chart, PartnerEdgesRunOverCardsBetween) {
    // a has two partners: b (its couple, beside it) and z, with b standing between them.
    Json people = {person("a", "Relative", "male"), person("b", "Relative", "female"),
                   person("z", "Relative", "female")};
    // a is linked as the user's sibling, which brings the three into the tree. a–b carries no
    // flags; a–z is explicitly not married but divorced.
    Json links = {link("a", "b", "partner"), link("a", "z", "partner"), link("a", "profile", "sibling")};
    links[1]["married"] = false;
    links[1]["divorced"] = true;
    auto b = build(people, links, "both");
    const ChartEdge& beside = *b->edge("marriage-a|b");
    EXPECT_EQ(beside.type, "straight");
    EXPECT_EQ(beside.sourceHandle, "r");
    EXPECT_FALSE(beside.label.has_value());
    // Because b stands between a and z, that edge leaves the straight side handles and runs over
    // the cards: smoothstep, from handle pt to handle t.
    const ChartEdge& over = *b->edge("marriage-a|z");
    EXPECT_EQ(over.type, "smoothstep");
    EXPECT_EQ(over.sourceHandle, "pt");
    EXPECT_EQ(over.targetHandle, "t");
    EXPECT_EQ(over.label, "Divorced");
    EXPECT_EQ(over.style.dash, "5 4");
    EXPECT_EQ(over.style.stroke, "#A8966F");
    EXPECT_EQ(over.style.strokeWidth, 3);
    // Partner edges come after family-unit edges (there are none here), once per pair.
    EXPECT_EQ(b->chart.edges.size(), 2u);
}

TEST(Chart, PartnerLabelsAndDashes) {
    struct Case {
        Json flags;
        std::optional<std::string> label;
        const char* dash;
    };
    // With no flags the edge has no label and is solid. married:true gives "⚭ Married", solid.
    // married:false gives "Partners", dashed. divorced overrides married and gives "Divorced",
    // dashed.
    const Case cases[] = {
        {Json::object(), std::nullopt, ""},
        {{{"married", true}}, "\u26ad Married", ""},
        {{{"married", false}}, "Partners", "5 4"},
        {{{"married", true}, {"divorced", true}}, "Divorced", "5 4"},
    };
    for (const auto& c : cases) {
        Json l = link("profile", "p", "partner");
        // update merges the flags into the link before the chart is built.
        l.update(c.flags);
        auto b = build(Json{person("p", "Partner", "male")}, Json{l});
        const ChartEdge* e = b->edge("marriage-p|profile");
        ASSERT_NE(e, nullptr) << c.flags;
        EXPECT_EQ(e->label, c.label) << c.flags;
        EXPECT_EQ(e->style.dash, c.dash) << c.flags;
    }
}

TEST(Chart, UnlinkedPeopleStand120BeyondTheTree) {
    // The aunt has no links, so only her label places her, on the parents' row.
    auto b = build(Json{person("aunt", "Birth Aunt", "female")}, Json::array());
    const ChartNode& aunt = *b->node("aunt");
    EXPECT_EQ(aunt.position.y, -302);
    // She stands 120 past 85, the tree's right edge here, with the user alone in the tree.
    EXPECT_EQ(aunt.position.x, 85 + 120);
}

TEST(Chart, CollapsingAGrandparentHidesItsAncestors) {
    Json people = {person("mum", "Birth Mother", "female"), person("gm", "Birth Grandmother", "female"),
                   person("ggm", "Birth Great-Grandmother", "female"), person("gggm", "Relative", "female")};
    Json links = {link("mum", "profile", "parent"), link("gm", "mum", "parent"), link("ggm", "gm", "parent"),
                  link("gggm", "ggm", "parent")};
    auto open = build(people, links);
    // Only cards with parents shown above them can collapse; the user cannot.
    EXPECT_TRUE(open->node("mum")->canCollapse);
    EXPECT_TRUE(open->node("gm")->canCollapse);
    EXPECT_FALSE(open->node("gggm")->canCollapse); // no parents of its own
    EXPECT_FALSE(open->node("profile")->canCollapse);
    EXPECT_FALSE(open->node("gm")->collapsedBranch);

    // Collapsing gm keeps gm, flagged as a collapsed branch, and removes every ancestor above her
    // together with their unit junctions.
    auto closed = build(people, links, "birth", {}, {"gm"});
    EXPECT_NE(closed->node("gm"), nullptr);
    EXPECT_TRUE(closed->node("gm")->collapsedBranch);
    EXPECT_EQ(closed->node("ggm"), nullptr);
    EXPECT_EQ(closed->node("gggm"), nullptr);
    EXPECT_EQ(closed->node("j-unit-ggm"), nullptr);
}

TEST(Chart, GenerationAndCousinFilters) {
    Json people = {person("mum", "Birth Mother", "female"), person("gm", "Birth Grandmother", "female"),
                   person("aunt", "Birth Aunt", "female"),  person("kid", "Relative", "male"),
                   person("c2", "Birth Cousin", "male"),    person("ga", "Great-Aunt", "female"),
                   person("sil", "Sister-in-law", "female")};
    Json links = {link("mum", "profile", "parent"), link("gm", "mum", "parent"), link("gm", "aunt", "parent"),
                  link("aunt", "kid", "parent")};
    ChartFilter noCousins;
    noCousins.showCousins = false;
    // With cousins off, people labelled as aunt, cousin, great-aunt or in-law are removed, but the
    // "Relative" child stays: the label decides, not the reckoned kinship.
    auto b = build(people, links, "birth", noCousins);
    EXPECT_NE(b->node("kid"), nullptr); // labelled "Relative": the relation label decides, not kinship
    EXPECT_EQ(b->node("kid")->kinship, "1st Cousin");
    for (const char* gone : {"aunt", "c2", "ga", "sil"})
        EXPECT_EQ(b->node(gone), nullptr) << gone;

    ChartFilter oneGeneration;
    oneGeneration.maxGenerations = 1;
    // With one generation, the grandparents' row is cut, while the parents' row, aunt included,
    // stays.
    b = build(people, links, "birth", oneGeneration);
    EXPECT_EQ(b->node("gm"), nullptr);
    EXPECT_NE(b->node("mum"), nullptr);
    EXPECT_NE(b->node("aunt"), nullptr);
}

TEST(Chart, SideFilterKeepsTheUserAndOneSide) {
    Json people = {
        person("mum", "Birth Mother", "female"), person("amum", "Adoptive Mother", "female", "adoptive"),
        person("g", "Guardian", "unknown", "guardian"), person("f", "Foster Mother", "female", "foster")};
    Json links = {link("mum", "profile", "parent"), link("amum", "profile", "adoptive-parent")};
    auto adoptive = build(people, links, "adoptive");
    std::vector<std::string> ids;
    for (const auto& n : adoptive->chart.nodes)
        if (n.type == "person")
            ids.push_back(n.id);
    // The adoptive view keeps the user, the adoptive mother and the guardian-group person; the
    // birth and foster mothers are dropped.
    EXPECT_EQ(ids, (std::vector<std::string>{"profile", "amum", "g"}));
    // Adoptive units are drawn in the adoptive colour #74bd95.
    EXPECT_EQ(adoptive->edge("j-unit-amum-profile")->style.stroke, "#74bd95");
    // All sides: the two mothers are co-parents of the user (one couple); the foster mother, known
    // only by her label, is given the user as her child too.
    auto both = build(people, links, "both");
    // Five person cards, plus the couple junction and the foster mother's unit junction.
    EXPECT_EQ(both->chart.nodes.size(), 5u + 2u);
    EXPECT_NE(both->node("j-couple-1"), nullptr);
    EXPECT_NE(both->edge("j-unit-f-profile"), nullptr);
}

TEST(Chart, KinshipOnlyForPlaceholderLabels) {
    Json people = {person("mum", "Birth Mother", "female"), person("sis", "Relative", "female"),
                   person("odd", "Birth Aunt", "female")};
    Json links = {link("mum", "profile", "parent"), link("mum", "sis", "parent"),
                  link("mum", "odd", "parent")};
    auto b = build(people, links);
    // Kinship is shown only for the "Relative" label; a real label such as "Birth Aunt" is shown
    // as it is even when the links make her a sister.
    EXPECT_EQ(b->node("sis")->kinship, "Sister");
    EXPECT_FALSE(b->node("odd")->kinship.has_value()); // a real label is shown even if links disagree
    EXPECT_FALSE(b->node("mum")->kinship.has_value());
}

// The chart carries member positions through its filters; kinship is still reckoned over the
// whole tree: through a parent who has no record, and through people the side filter hides.
TEST(Chart, KinshipOverTheWholeTreeWhateverIsShown) {
    Json people = {person("bro", "Relative", "male"),
                   person("mum", "Birth Mother", "female"),
                   person("gm", "Birth Grandmother", "female"),
                   person("ggm", "Relative", "female"),
                   person("amum", "Adoptive Mother", "female", "adoptive"),
                   person("asis", "Adoptive Sister", "female", "adoptive"),
                   person("niece", "Relative", "female"),
                   person("bro", "Birth Father", "male")}; // a repeated id: the first record counts
    // "nobody" has no record but still counts as a parent: bro shares both nobody and mum with the
    // user, so he is a brother.
    Json links = {link("nobody", "profile", "parent"),
                  link("nobody", "bro", "parent"),
                  link("mum", "profile", "parent"),
                  link("mum", "bro", "parent"),
                  link("gm", "mum", "parent"),
                  link("ggm", "gm", "parent"),
                  link("amum", "profile", "adoptive-parent"),
                  link("amum", "asis", "adoptive-parent"),
                  link("asis", "niece", "parent")};
    auto b = build(people, links);
    EXPECT_EQ(b->node("bro")->kinship, "Brother"); // two of the user's three parents shared
    EXPECT_EQ(b->node("ggm")->kinship, "Great-Grandmother");
    // The niece is reached only through the adoptive sister, whom the birth view hides, yet her
    // kinship is still reckoned.
    EXPECT_EQ(b->node("niece")->kinship, "Niece"); // through the adoptive sister, not shown
    EXPECT_EQ(b->node("asis"), nullptr);

    // Collapsing drops the great-grandmother and whoever only hidden people join to the user.
    b = build(people, links, "birth", {}, {"gm"});
    EXPECT_EQ(b->node("ggm"), nullptr);
    EXPECT_EQ(b->node("niece"), nullptr);
    ASSERT_NE(b->node("bro"), nullptr);
    EXPECT_EQ(b->node("bro")->kinship, "Brother");
}

TEST(Chart, AddRelativeGhostsAroundACard) {
    ChartNode card;
    card.id = "per_1";
    card.type = "person";
    // The card's left edge is at 100 and its y at 302; the offsets below are relative to these.
    card.position = {100, 302};
    auto ghosts = addRelativeButtons(card);
    ASSERT_EQ(ghosts.nodes.size(), 7u);
    ASSERT_EQ(ghosts.edges.size(), 7u);
    struct Case {
        const char* kind;
        double x, y;
        const char* source;
        const char* sourceHandle;
        const char* targetHandle;
    };
    // Parents go 108.8 to either side and 188 above; siblings go 234 to the left and 90 above or
    // below; the partner goes 234 to the right on the same row; children go 108.8 to either side
    // and 188 below.
    const Case cases[] = {
        {"father", 100 - 108.8, 302 - 188, "ghost", "b", "t"},
        {"mother", 100 + 108.8, 302 - 188, "ghost", "b", "t"},
        {"brother", 100 - 234, 302 - 90, "ghost", "r", "l"},
        {"sister", 100 - 234, 302 + 90, "ghost", "r", "l"},
        {"partner", 100 + 234, 302, "card", "r", "l"},
        {"son", 100 - 108.8, 302 + 188, "card", "b", "t"},
        {"daughter", 100 + 108.8, 302 + 188, "card", "b", "t"},
    };
    for (size_t i = 0; i < 7; ++i) {
        const auto& c = cases[i];
        const auto& n = ghosts.nodes[i];
        const auto& e = ghosts.edges[i];
        EXPECT_EQ(n.id, std::string("ghost-per_1-") + c.kind);
        EXPECT_EQ(n.type, "addRelative");
        EXPECT_DOUBLE_EQ(n.position.x, c.x) << c.kind;
        EXPECT_DOUBLE_EQ(n.position.y, c.y) << c.kind;
        EXPECT_EQ(n.anchorId, "per_1");
        EXPECT_EQ(n.zIndex, 1000);
        EXPECT_FALSE(n.draggable);
        // The ghost is the source for parents and siblings, and the card is the source for the
        // partner and children, so each edge runs from its upper or left end to its lower or right
        // end.
        const std::string source = std::string(c.source) == "ghost" ? n.id : "per_1";
        const std::string target = source == n.id ? "per_1" : n.id;
        EXPECT_EQ(e.source, source);
        EXPECT_EQ(e.target, target);
        // Edge ids are ghost-edge-<source>-<target>, so they follow the direction chosen above.
        EXPECT_EQ(e.id, "ghost-edge-" + source + "-" + target);
        EXPECT_EQ(e.sourceHandle, c.sourceHandle);
        EXPECT_EQ(e.targetHandle, c.targetHandle);
        EXPECT_EQ(e.style.stroke, "#aab4c2");
        EXPECT_EQ(e.style.dash, "4 4");
        // Ghost edges sit at z 999, just under the ghost buttons at 1000.
        EXPECT_EQ(e.zIndex, 999);
    }
    EXPECT_EQ(ghosts.nodes[0].label, "Add father");
    // The partner ghost has sex unknown, because a partner can be of either sex.
    EXPECT_EQ(ghosts.nodes[4].sex, "unknown");
}

// The command line writes big charts record by record; the text must be the whole value's.
TEST(Chart, WrittenRecordByRecordAsTheWholeValueDumps) {
    Json people = {person("mum", "Birth Mother", "female"), person("dad", "Birth Father", "male"),
                   person("ex", "Partner", "male"), person("half", "Half-Sister", "female")};
    Json links = {link("mum", "profile", "parent"), link("dad", "profile", "parent"),
                  link("mum", "dad", "partner"), link("profile", "ex", "partner"),
                  link("mum", "half", "parent")};
    // These flags give one labelled married edge and one dashed "Divorced" edge, so styled edges
    // go through the writer.
    links[2]["married"] = true;
    links[3]["married"] = true;
    links[3]["divorced"] = true;
    auto b = build(people, links);
    std::vector<ChartNode> nodes = b->chart.nodes;
    std::vector<ChartEdge> edges = b->chart.edges;
    // Ghost buttons are appended, so addRelative nodes and their edges are covered too.
    auto ghosts = addRelativeButtons(*b->node("mum"));
    nodes.insert(nodes.end(), ghosts.nodes.begin(), ghosts.nodes.end());
    edges.insert(edges.end(), ghosts.edges.begin(), ghosts.edges.end());
    // Streams the same node and edge lists record by record into a string.
    const auto written = [](const std::vector<ChartNode>& n, const std::vector<ChartEdge>& e) {
        std::ostringstream out;
        writeChartJson(out, n, e);
        return out.str();
    };
    const std::string whole = chartToJson(nodes, edges).dump();
    EXPECT_EQ(written(nodes, edges), whole);
    // Checks that the sample holds each record kind, so the equality above is not passing on a
    // narrow input.
    for (const char* kind :
         {"person", "junction", "addRelative", "\"label\":\"Divorced\"", "strokeDasharray"})
        EXPECT_NE(whole.find(kind), std::string::npos) << kind;
    EXPECT_EQ(written({}, {}), chartToJson({}, {}).dump());
    // Empty lists must still write both keys, nodes first.
    EXPECT_EQ(written({}, {}), R"({"nodes":[],"edges":[]})");
}

TEST(ChartLayout, InvariantsOnGeneratedTrees) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // Four generated families of 400 people each.
        const Json doc = kh::bench::generateFamily(400, seed);
        ChartInput input(doc["profile"], doc["people"], doc["relationships"]);
        const Chart chart = buildChart(input);
        SCOPED_TRACE("seed " + std::to_string(seed));

        const ChartNode& self = chart.nodes.front();
        ASSERT_TRUE(self.isSelf);
        EXPECT_EQ(centre(self), 0);
        EXPECT_EQ(self.position.y, 0);
        // No two cards in a row may come closer than 30.
        expectRowsApart(chart, 30);

        // Every shown parent-child pair one generation apart hangs from a junction of the parent.
        const auto links = readLinks(doc["relationships"]);
        auto members = treeMembers(*chart.self, doc["people"]);
        fixGenerations(members, links);
        members = filterSide(std::move(members), "birth");
        const MemberGraph graph = MemberGraph::build(members, links);
        // Parents are found from edges entering a junction's top handle jt, and children from
        // edges leaving its bottom handle jb.
        std::map<std::string, std::string> junctionOf; // parent id → junction id
        std::set<std::pair<std::string, std::string>> down;
        for (const auto& e : chart.edges) {
            if (e.targetHandle == "jt")
                junctionOf[e.source] = e.target;
            if (e.sourceHandle == "jb")
                down.insert({e.source, e.target});
        }
        size_t pairs = 0;
        for (size_t p = 0; p < members.size(); ++p)
            for (int c : graph.parentToChildren[p]) {
                ++pairs;
                const std::string parent(members[p].id), child(members[c].id);
                ASSERT_TRUE(junctionOf.count(parent)) << parent;
                EXPECT_TRUE(down.count({junctionOf[parent], child})) << parent << " -> " << child;
            }
        // More than 100 pairs are required, so the check above cannot pass on a near-empty tree.
        EXPECT_GT(pairs, 100u);
    }
}

TEST(ChartLayout, CombinedLayoutRowsAreCentredAndSpaced) {
    const Json doc = kh::bench::generateFamily(300, 5);
    ChartInput input(doc["profile"], doc["people"], doc["relationships"]);
    input.side = "both";
    // All sides together, on a 300-person family.
    const Chart chart = buildChart(input);
    std::map<double, std::vector<double>> rows;
    for (const auto& n : chart.nodes)
        if (n.type == "person")
            rows[n.position.y].push_back(n.position.x);
    for (auto& [y, xs] : rows) {
        std::sort(xs.begin(), xs.end());
        // In each row the first and last left edges add to 0, so each row is mirrored about x 0.
        EXPECT_NEAR(xs.front() + xs.back(), 0, 1e-6) << "row " << y;
        for (size_t i = 1; i < xs.size(); ++i) {
            double gap = xs[i] - xs[i - 1] - kCardWidth;
            // Neighbouring cards are spaced one of two ways, 76 or 90 apart, and never otherwise.
            EXPECT_TRUE(std::abs(gap - 76) < 1e-6 || std::abs(gap - 90) < 1e-6) << gap;
        }
    }
}

TEST(ChartLayout, DeepAncestorChainIsLaidOut) {
    const Json doc = kh::bench::generateAncestorChain(3000);
    ChartInput input(doc["profile"], doc["people"], doc["relationships"]);
    // Kinship is not reckoned for this 3000-person chain; only the layout is checked.
    input.withKinship = false;
    const Chart chart = buildChart(input);
    const ChartNode* top = nullptr;
    for (const auto& n : chart.nodes)
        if (n.id == "per_2999")
            top = &n;
    ASSERT_NE(top, nullptr);
    // Each generation is 302 higher, so the top ancestor, 3000 generations up, is at -906000 and
    // still centred on x 0.
    EXPECT_EQ(top->position.y, -302.0 * 3000);
    EXPECT_EQ(centre(*top), 0);
}
