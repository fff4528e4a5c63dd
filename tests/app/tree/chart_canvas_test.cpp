// The chart canvas on real charts: drop targets and dragging, keeping items across a change,
// clicks, Tab and Enter, zoom limits and where the view opens.
#include "app/tree/chart_canvas.h"

#include "app/tree/chart_items.h"

#include "core/util/json.h"
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace kh::app;
using Json = kh::Json;
namespace family = kh::family;

namespace {

// Every person shares the family name "Reyes" and the group "birth"; `label` becomes
// displayRelationship.
Json person(const std::string& id, const std::string& given, const std::string& label,
            const std::string& sex) {
    return {{"id", id},         {"givenName", given}, {"familyName", "Reyes"},
            {"group", "birth"}, {"sex", sex},         {"displayRelationship", label}};
}
// The id is built from the two ends, so link("mum", "dad", "partner") gives "rel_mum_dad";
// "profile" as an end stands for the user.
Json link(const std::string& from, const std::string& to, const std::string& kind) {
    return {
        {"id", "rel_" + from + "_" + to}, {"fromPersonId", from}, {"toPersonId", to}, {"relationship", kind}};
}

// Birth parents and grandparents above the user, a partner beside her.
Json smallFamily() {
    // Gran and gramps are parents of mum only, so mum is the one parent with parents of her own,
    // which the branch-button test relies on.
    return {
        {"profile", {{"givenName", "Sam"}, {"familyName", "Reyes"}, {"sex", "female"}}},
        {"people",
         {person("mum", "Maria", "Birth Mother", "female"), person("dad", "Diego", "Birth Father", "male"),
          person("gran", "Rosa", "Birth Grandmother", "female"),
          person("gramps", "Tomas", "Birth Grandfather", "male"), person("ptnr", "Alex", "Partner", "male")}},
        {"relationships",
         {link("mum", "profile", "parent"), link("dad", "profile", "parent"), link("gran", "mum", "parent"),
          link("gramps", "mum", "parent"), link("mum", "dad", "partner"),
          link("profile", "ptnr", "partner")}}};
}

// Lays out a chart from the document's profile, people and relationships; tests rebuild through
// this after each edit to `doc` and hand the result to setChart.
family::Chart chartOf(const Json& doc) {
    family::ChartInput input(doc["profile"], doc["people"], doc["relationships"]);
    return family::buildChart(input);
}

// A linear search by id that throws rather than returning nothing, so a fixture lacking the node
// fails at once.
const family::ChartNode& nodeOf(const family::Chart& chart, const std::string& id) {
    for (const auto& n : chart.nodes)
        if (n.id == id)
            return n;
    throw std::runtime_error("no node " + id);
}

// Each test gets a fresh 1100x760 canvas showing smallFamily, exposed on screen and centred on the
// user's card, so cardTopLeft and the mouse helpers work on laid-out cards.
struct Canvas : ::testing::Test {
    Json doc = smallFamily();
    family::Chart chart = chartOf(doc);
    ChartCanvas canvas;

    void SetUp() override {
        canvas.resize(1100, 760);
        canvas.setChart(chart, {});
        canvas.show();
        // ASSERT in SetUp stops the test before any mouse helper maps into a viewport that was
        // never shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        canvas.centreOnSelf();
    }
    // Mouse events go to the view's viewport, the widget on which QGraphicsView receives them, not
    // to the view itself.
    QWidget* viewport() const { return canvas.view()->viewport(); }
    // A point inside the card, in viewport pixels.
    QPoint on(const QString& id, QPointF inCard = {85, 110}) const {
        // mapFromScene applies the current zoom and scroll, so the same scene offset stays inside
        // the card at any zoom.
        return canvas.view()->mapFromScene(canvas.cardTopLeft(id) + inCard);
    }
    // A point 60 scene units left of the user's card, which the click test takes as empty canvas.
    QPoint background() const {
        return canvas.view()->mapFromScene(canvas.cardTopLeft("profile") + QPointF(-60, 0));
    }
    // `by` is in scene units and becomes pixels through the zoom: at zoom 0.95, by (0,150) gives
    // (0,142.5), which toPoint rounds to (0,143).
    void drag(const QString& id, QPointF by) {
        const QPoint from = on(id);
        const QPoint to = from + (by * canvas.zoom()).toPoint();
        QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
        // Four moves through the quarter points, the last landing on `to`, so the view sees a drag
        // rather than a jump from press to release.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(viewport(), from + (to - from) * step / 4);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
    }
};

// Distances here are between the proposed top-left and each other card's top-left, and the limit
// is strict: (72,72) is 101.8 away and links, (0,102) is exactly 102 and does not.
TEST_F(Canvas, DropTargetIsTheNearestOtherCardUnder102) {
    const QPointF mum = canvas.cardTopLeft("mum");
    const QPointF dad = canvas.cardTopLeft("dad");
    // A vector of length 20 from dad toward mum, so the midpoint plus it is 20 nearer mum and the
    // midpoint minus it is 20 nearer dad.
    const QPointF towardMum = (mum - dad) / QLineF(dad, mum).length() * 20;
    // With the cards more than twice the drop distance apart, the points near one card are out of
    // reach of the other, so each case has a single answer.
    ASSERT_GT(QLineF(mum, dad).length(), 2 * ChartCanvas::kDropDistance) << "the fixture needs cards apart";
    struct Case {
        const char* dragged;
        QPointF at;
        const char* target;
    };
    const Case cases[] = {
        {"dad", mum, "mum"},                          // right on top
        {"dad", mum + QPointF(72, 72), "mum"},        // 101.8 away
        {"dad", mum + QPointF(0, 102), ""},           // exactly 102: not under
        {"dad", mum + QPointF(-150, 0), ""},          // 150 from every card
        {"mum", mum + QPointF(5, 5), ""},             // near only its own place
        {"mum", dad + QPointF(-40, 0), "dad"},        // the dragged card is never its own target
        {"gran", (mum + dad) / 2 + towardMum, "mum"}, // the nearer of two
        {"gran", (mum + dad) / 2 - towardMum, "dad"},
    };
    // An empty expected target means the canvas reports no card to drop on.
    for (const Case& c : cases)
        EXPECT_EQ(canvas.dropTarget(c.dragged, c.at), QString::fromLatin1(c.target))
            << c.dragged << " at " << c.at.x() << "," << c.at.y();
}

// Spies on clicks too, so the test can show that a drag never also counts as a click.
TEST_F(Canvas, DraggedCardLinksUnder102AndAlwaysGoesBack) {
    QSignalSpy dropped(&canvas, &ChartCanvas::personDropped);
    QSignalSpy clicked(&canvas, &ChartCanvas::personClicked);
    const QPointF dadPlace = canvas.cardTopLeft("dad");
    const QPointF gap = canvas.cardTopLeft("mum") - dadPlace;

    // The drop point lands 30,20 past mum's top-left, about 36 from it (the square root of 30²
    // plus 20²), within reach, so personDropped fires with the dragged id then the target id.
    drag("dad", gap + QPointF(30, 20));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped[0][0].toString(), "dad");
    EXPECT_EQ(dropped[0][1].toString(), "mum");
    // Even a drop that links puts the card back exactly on its laid-out place.
    EXPECT_EQ(canvas.itemFor("dad")->pos(), dadPlace);

    // 150 straight down is beyond reach of every card: no signal, the card still goes back.
    drag("dad", QPointF(0, 150)); // lands in the empty row below
    EXPECT_EQ(dropped.count(), 1);
    EXPECT_EQ(canvas.itemFor("dad")->pos(), dadPlace);
    EXPECT_EQ(clicked.count(), 0) << "a drag is not a click";

    // With drag to link off, even a drop right on mum's place emits nothing and the card stays
    // put.
    canvas.setDragToLink(false);
    drag("dad", gap);
    EXPECT_EQ(dropped.count(), 1) << "cards stay put while drag to link is off";
    EXPECT_EQ(canvas.itemFor("dad")->pos(), dadPlace);
}

TEST_F(Canvas, ChangingOnePersonKeepsEveryItem) {
    // Items are made near the view: every one made before the change is kept.
    std::map<QString, QGraphicsItem*> before;
    // Only ids that already have an item are recorded, since items exist only near the view.
    auto keep = [&](const std::string& id) {
        if (QGraphicsItem* item = canvas.itemFor(QString::fromStdString(id)))
            before[QString::fromStdString(id)] = item;
    };
    for (const auto& n : chart.nodes)
        if (n.type != "junction")
            keep(n.id);
    for (const auto& e : chart.edges)
        keep(e.id);
    // Six person cards at most, so more than 8 items means lines were recorded too.
    ASSERT_TRUE(before.count("mum") && before.count("ptnr") && before.count("dad"));
    ASSERT_GT(before.size(), 8u);

    // Index 0 is mum and index 4 is ptnr, in the order smallFamily lists them.
    doc["people"][0]["givenName"] = "Marisol";
    doc["people"][4]["givenName"] = "Alejandro Benedicto Maximiliano"; // wraps: a taller card
    chart = chartOf(doc);
    canvas.setChart(chart, {});
    // Pointer identity: setChart updated the items in place rather than making new ones.
    for (const auto& [id, item] : before)
        EXPECT_EQ(canvas.itemFor(id), item) << id.toStdString();
    // The static_cast is valid only because these ids belong to person cards.
    auto card = [&](const char* id) {
        return static_cast<chart::CardItem*>(canvas.itemFor(id));
    };
    EXPECT_EQ(card("mum")->name(), "Marisol Reyes");
    EXPECT_EQ(card("dad")->name(), "Diego Reyes");
    auto* partner = card("ptnr");
    EXPECT_GT(partner->cardHeight(), family::kCardHeight) << "a long name makes the card taller";

    // A person removed takes their card and lines with them; a new one gets a card.
    doc["people"].erase(4);
    // ptnr was at index 4; the new sister has no relationships at all and still gets a card.
    doc["people"].push_back(person("sis", "Lena", "Birth Sister", "female"));
    chart = chartOf(doc);
    canvas.setChart(chart, {});
    EXPECT_EQ(canvas.itemFor("ptnr"), nullptr);
    EXPECT_NE(canvas.itemFor("sis"), nullptr);
    EXPECT_EQ(canvas.itemFor("mum"), before.at("mum"));
    // fitAll brings every card near the view, so every one has an item before counting.
    canvas.fitAll(); // every card near the view
    // Expected six: profile, mum, dad, gran, gramps and sis.
    int cards = 0;
    for (QGraphicsItem* item : canvas.view()->scene()->items())
        cards += dynamic_cast<chart::CardItem*>(item) != nullptr;
    EXPECT_EQ(cards, 6);
}

TEST_F(Canvas, ClicksSayWhatWasClicked) {
    QSignalSpy clicked(&canvas, &ChartCanvas::personClicked);
    QSignalSpy doubled(&canvas, &ChartCanvas::personDoubleClicked);
    QSignalSpy empty(&canvas, &ChartCanvas::backgroundClicked);
    QSignalSpy branch(&canvas, &ChartCanvas::branchToggled);

    // The spot left of the user's card gives backgroundClicked, not a person.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, background());
    EXPECT_EQ(empty.count(), 1);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, on("dad"));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toString(), "dad");
    // A double click: the first click selects, the second opens the editor.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, on("profile"));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, on("profile"));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, on("profile")); // as a real double click ends
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled[0][0].toString(), "profile");
    // The clicks on the user's card did not also count as clicks on the background.
    EXPECT_EQ(empty.count(), 1);

    // The mother has recorded parents, so her card carries the branch button at its top.
    ASSERT_TRUE(nodeOf(chart, "mum").canCollapse);
    // Taken as a baseline so the check after the branch button is relative.
    const int before = clicked.count();
    // 85 across and 2 down from the card's top-left is where the branch button sits, just inside
    // the top edge.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, on("mum", {85, 2}));
    ASSERT_EQ(branch.count(), 1);
    EXPECT_EQ(branch[0][0].toString(), "mum");
    EXPECT_EQ(clicked.count(), before) << "the branch button does not select the card";
}

TEST_F(Canvas, GhostCardsAskForTheirRelative) {
    // addRelativeButtons gives ghost nodes and edges around a person; appended to the chart they
    // are laid out with it.
    auto ghosts = family::addRelativeButtons(nodeOf(chart, "ptnr"));
    chart.nodes.insert(chart.nodes.end(), ghosts.nodes.begin(), ghosts.nodes.end());
    chart.edges.insert(chart.edges.end(), ghosts.edges.begin(), ghosts.edges.end());
    canvas.setChart(chart, {});
    QSignalSpy add(&canvas, &ChartCanvas::addRelativeClicked);
    QSignalSpy dropped(&canvas, &ChartCanvas::personDropped);

    // Ghost ids read "ghost-<anchor>-<relation>"; a click inside one emits addRelativeClicked with
    // the anchor and the relation.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, on("ghost-ptnr-son", {85, 76}));
    ASSERT_EQ(add.count(), 1);
    EXPECT_EQ(add[0][0].toString(), "ptnr");
    EXPECT_EQ(add[0][1].toString(), "son");
    drag("ghost-ptnr-son", QPointF(0, -190));
    EXPECT_EQ(dropped.count(), 0) << "ghost cards are not dragged";
    // Dropping dad onto the ghost's own top-left still finds no target.
    EXPECT_EQ(canvas.dropTarget("dad", canvas.cardTopLeft("ghost-ptnr-son")), "")
        << "a ghost card is never a drop target";
}

// Add mode puts ghost cards beside the chart without handing the chart over again.
TEST_F(Canvas, GhostsComeAndGoBesideTheChart) {
    const QPointF mumAt = canvas.cardTopLeft("mum");
    const QString ownLine = QString::fromStdString(chart.edges.front().id);
    ASSERT_NE(canvas.itemFor(ownLine), nullptr);
    // The test takes a null point from cardTopLeft to mean no such card is on the canvas.
    const auto shows = [this](const char* id) {
        return !canvas.cardTopLeft(id).isNull();
    };

    const auto partnerGhosts = family::addRelativeButtons(nodeOf(chart, "ptnr"));
    // setGhosts adds cards and lines without setChart; a later call replaces the earlier set.
    canvas.setGhosts(partnerGhosts);
    EXPECT_TRUE(shows("ghost-ptnr-son"));
    EXPECT_NE(canvas.itemFor(QString::fromStdString(partnerGhosts.edges.back().id)), nullptr);
    const auto mumGhosts = family::addRelativeButtons(nodeOf(chart, "mum"));
    canvas.setGhosts(mumGhosts);
    EXPECT_FALSE(shows("ghost-ptnr-son")) << "the earlier ghosts go";
    EXPECT_EQ(canvas.itemFor(QString::fromStdString(partnerGhosts.edges.back().id)), nullptr);
    EXPECT_NE(canvas.itemFor(QString::fromStdString(mumGhosts.edges.front().id)), nullptr);
    QSignalSpy add(&canvas, &ChartCanvas::addRelativeClicked);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, on("ghost-mum-father", {85, 76}));
    ASSERT_EQ(add.count(), 1);
    EXPECT_EQ(add[0][0].toString(), "mum");
    EXPECT_EQ(add[0][1].toString(), "father");

    // An empty set removes every ghost and leaves the chart's own cards and lines.
    canvas.setGhosts({});
    EXPECT_FALSE(shows("ghost-mum-father"));
    EXPECT_EQ(canvas.itemFor(QString::fromStdString(mumGhosts.edges.front().id)), nullptr);
    EXPECT_EQ(canvas.cardTopLeft("mum"), mumAt) << "the chart's own cards stay";
    EXPECT_NE(canvas.itemFor(ownLine), nullptr) << "and so do its lines";

    // A setChart after setGhosts drops the ghosts, so ghosts must be set again after each chart.
    canvas.setGhosts(mumGhosts);
    canvas.setChart(chart, {});
    EXPECT_FALSE(shows("ghost-mum-father")) << "a chart handed over again comes without them";
    EXPECT_TRUE(shows("mum"));
}

TEST_F(Canvas, SelectionTabAndEnter) {
    canvas.setSelectedPerson("mum");
    EXPECT_EQ(canvas.selectedPerson(), "mum");
    canvas.setSelectedPerson("");
    EXPECT_EQ(canvas.selectedPerson(), "");

    QSignalSpy activated(&canvas, &ChartCanvas::personActivated);
    // The view has focus but no card does, so Return activates nothing.
    canvas.view()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(canvas.view(), Qt::Key_Return);
    EXPECT_EQ(activated.count(), 0) << "no card has the keyboard focus yet";

    // Tab walks the cards row by row, left to right, then leaves the chart.
    std::vector<const family::ChartNode*> people;
    for (const auto& n : chart.nodes)
        if (n.type == "person")
            people.push_back(&n);
    // Sorting by (y, x) gives the expected Tab order: top row first, left to right within a row.
    std::sort(people.begin(), people.end(), [](auto* a, auto* b) {
        return std::pair(a->position.y, a->position.x) < std::pair(b->position.y, b->position.x);
    });
    std::vector<QString> order;
    // One Tab for each person, reading focusedPerson after each press.
    for (std::size_t i = 0; i < people.size(); ++i) {
        QTest::keyClick(canvas.view(), Qt::Key_Tab);
        order.push_back(canvas.focusedPerson());
    }
    std::vector<QString> expected;
    for (auto* n : people)
        expected.push_back(QString::fromStdString(n->id));
    EXPECT_EQ(order, expected);
    // Return activates the card last reached by Tab.
    QTest::keyClick(canvas.view(), Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated[0][0].toString(), expected.back());
    // Backtab steps back to the card before it in the same order.
    QTest::keyClick(canvas.view(), Qt::Key_Backtab);
    EXPECT_EQ(canvas.focusedPerson(), expected[expected.size() - 2]);

    // A click moves the keyboard focus too, so Enter then opens that card.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, on("gran"));
    // Key_Enter activates like Return does.
    QTest::keyClick(canvas.view(), Qt::Key_Enter);
    EXPECT_EQ(activated.last()[0].toString(), "gran");
}

TEST_F(Canvas, ZoomStaysWithinLimits) {
    // setZoom clamps, and zoomIn at the limit stays there; the same holds at the lower end.
    canvas.setZoom(5);
    EXPECT_DOUBLE_EQ(canvas.zoom(), ChartCanvas::kMaxZoom);
    canvas.zoomIn();
    EXPECT_DOUBLE_EQ(canvas.zoom(), ChartCanvas::kMaxZoom);
    canvas.setZoom(0.01);
    EXPECT_DOUBLE_EQ(canvas.zoom(), ChartCanvas::kMinZoom);
    canvas.zoomOut();
    EXPECT_DOUBLE_EQ(canvas.zoom(), ChartCanvas::kMinZoom);

    // Ctrl and the wheel zoom around the pointer; the buttons zoom in steps.
    canvas.setZoom(1);
    const QPoint at = on("dad");
    const QPointF sceneAt = canvas.view()->mapToScene(at);
    // An angleDelta of (0,120) is one wheel notch up; with Control it zooms one step, from 1 to
    // 1.2.
    QWheelEvent wheel(at, canvas.view()->viewport()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &wheel);
    EXPECT_NEAR(canvas.zoom(), 1.2, 1e-9);
    // The scene point under the pointer moves less than 2 scene units.
    EXPECT_LT(QLineF(canvas.view()->mapToScene(at), sceneAt).length(), 2)
        << "the point under the pointer stays";
    // One zoomOut step from 1.2 returns to 1.0.
    canvas.findChild<QToolButton*>("zoomOut")->click();
    EXPECT_NEAR(canvas.zoom(), 1.0, 1e-9);
    for (const char* name : {"zoomIn", "zoomOut", "fitAll"}) {
        auto* button = canvas.findChild<QToolButton*>(name);
        EXPECT_FALSE(button->accessibleName().isEmpty()) << name;
        EXPECT_FALSE(button->toolTip().isEmpty()) << name;
    }
}

TEST_F(Canvas, OpensOnTheUsersCardOrFitsEverything) {
    auto centreOfView = [&] {
        return canvas.view()->mapToScene(canvas.view()->viewport()->rect().center());
    };
    // Zooming and scrolling away first makes centreOnSelf undo both.
    canvas.setZoom(0.4);
    canvas.view()->horizontalScrollBar()->setValue(canvas.view()->horizontalScrollBar()->value() + 500);
    canvas.centreOnSelf();
    // centreOnSelf sets 0.95, whatever the zoom was before.
    EXPECT_DOUBLE_EQ(canvas.zoom(), 0.95);
    // The point the test takes as the card's centre; the view centre must come within 3 scene
    // units of it.
    const QPointF self = canvas.cardTopLeft("profile") + QPointF(85, 76);
    EXPECT_LT(QLineF(centreOfView(), self).length(), 3);

    // A resize before the user moves keeps the user's card in the middle.
    canvas.resize(800, 500);
    QCoreApplication::processEvents();
    EXPECT_LT(QLineF(centreOfView(), self).length(), 3);

    // Without the user's card: everything fits, at no more than 1.3.
    family::Chart others;
    // A chart without the user's node, so centreOnSelf has to fall back to fitting everything.
    for (const auto& n : chart.nodes)
        if (!n.isSelf)
            others.nodes.push_back(n);
    canvas.setChart(others, {});
    canvas.centreOnSelf();
    QRectF bounds;
    // Only person nodes count toward the bounds; junctions are left out.
    for (const auto& n : others.nodes)
        if (n.type == "person")
            bounds |= QRectF(n.position.x, n.position.y, n.width, n.height);
    EXPECT_LE(canvas.zoom(), 1.3);
    const QRectF shown = canvas.view()->mapToScene(canvas.view()->viewport()->rect()).boundingRect();
    EXPECT_TRUE(shown.contains(bounds)) << "every card is in view";
    EXPECT_LT(QLineF(centreOfView(), bounds.center()).length(), 3);

    // Controls floating over the top of the canvas: the card is centred in the part they leave clear.
    canvas.setChart(chart, {});
    // With 120 covered at the top and 40 at the bottom the clear part's centre lies 40 pixels
    // below the viewport centre, which is where the card must land.
    canvas.setCoveredMargins(QMargins(0, 120, 0, 40));
    canvas.centreOnSelf();
    const QRect clear = canvas.view()->viewport()->rect().marginsRemoved(QMargins(0, 120, 0, 40));
    EXPECT_LT(QLineF(canvas.view()->mapFromScene(self), QRectF(clear).center()).length(), 3);
    // Cleared so no later step is shifted by the margins.
    canvas.setCoveredMargins({});

    family::Chart one;
    one.nodes.push_back(nodeOf(chart, "dad"));
    // A chart of one card: fitAll caps the zoom at 1.3 instead of enlarging the card to fill the
    // view.
    canvas.setChart(one, {});
    canvas.fitAll();
    EXPECT_DOUBLE_EQ(canvas.zoom(), 1.3) << "a single card is not blown up";
}

// Looks are redrawn in place: every design keeps the same items and lays out the same cards.
TEST_F(Canvas, EveryDesignDrawsTheCards) {
    // Kept to show that setLook redraws in place rather than making new items.
    QGraphicsItem* mum = canvas.itemFor("mum");
    for (const auto& design : family::chartDesigns()) {
        ChartLook look;
        look.designId = QString::fromStdString(design.id);
        look.accent = "#3366aa";
        canvas.setLook(look);
        EXPECT_EQ(canvas.itemFor("mum"), mum);
        // The grab is compared at pixel (2,2), a corner where only the design's canvas colour is
        // expected.
        const QImage frame = canvas.view()->viewport()->grab().toImage();
        // The canvas colour shows in the corner (the dots are sparse).
        EXPECT_EQ(frame.pixelColor(2, 2), QColor(QString::fromStdString(design.canvas))) << design.id;
    }
}

// A long row of siblings: far wider than the view.
Json wideFamily(int siblings) {
    // Each sibling gets both mum and dad as parents, so 300 siblings make one very wide row; even
    // indices are female, odd ones male.
    Json doc = smallFamily();
    for (int i = 0; i < siblings; ++i) {
        const std::string id = "sib" + std::to_string(i);
        doc["people"].push_back(
            person(id, "Sib" + std::to_string(i), "Birth Sibling", i % 2 ? "male" : "female"));
        doc["relationships"].push_back(link("mum", id, "parent"));
        doc["relationships"].push_back(link("dad", id, "parent"));
    }
    return doc;
}

// Counts only card items in the scene, which shows how many cards have been made near the view.
int cardItems(const ChartCanvas& canvas) {
    int cards = 0;
    for (QGraphicsItem* item : canvas.view()->scene()->items())
        cards += dynamic_cast<chart::CardItem*>(item) != nullptr;
    return cards;
}

// Items exist only near the part in view; the rest of the tree is still there to reach, click,
// link to and walk with Tab.
TEST(CanvasAtSize, MakesItemsNearTheViewAndFollowsIt) {
    Json doc = wideFamily(300);
    family::Chart chart = chartOf(doc);
    ChartCanvas canvas;
    canvas.resize(1100, 760);
    canvas.setChart(chart, {});
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    canvas.centreOnSelf();

    // The sibling farthest from the user.
    const family::ChartNode* far = nullptr;
    const QPointF self = canvas.cardTopLeft("profile");
    // Finds the person node whose x lies farthest from the user's card.
    for (const auto& n : chart.nodes)
        if (n.type == "person" &&
            (!far || std::abs(n.position.x - self.x()) > std::abs(far->position.x - self.x())))
            far = &n;
    const QString farId = QString::fromStdString(far->id);
    // Guards the fixture: under 20000 scene units the far card might be made at the start.
    ASSERT_GT(std::abs(far->position.x - self.x()), 20000) << "the fixture needs a wide tree";
    const int near = cardItems(canvas);
    EXPECT_GT(near, 3);
    EXPECT_LT(near, 80) << "of " << chart.nodes.size() << " nodes";
    // The far card has no item, yet dropTarget still finds it from the chart's own positions.
    EXPECT_EQ(canvas.itemFor(farId), nullptr);
    EXPECT_EQ(canvas.dropTarget("dad", canvas.cardTopLeft(farId) + QPointF(10, 10)), farId)
        << "a card without an item is still a drop target";

    // Moving there makes its card and drops the far-away ones; it draws and takes clicks.
    const QPointF farCentre = canvas.cardTopLeft(farId) + QPointF(85, 76);
    // The checks follow centerOn with no event processing in between, so the items must follow the
    // scroll at once.
    canvas.view()->centerOn(farCentre);
    ASSERT_NE(canvas.itemFor(farId), nullptr);
    EXPECT_EQ(canvas.itemFor("profile"), nullptr);
    EXPECT_LT(cardItems(canvas), 80);
    const QImage frame = canvas.view()->viewport()->grab().toImage();
    const QPoint at = canvas.view()->mapFromScene(farCentre);
    // The test expects the default look to be the classic design; another colour at the card
    // centre means the card was drawn.
    EXPECT_NE(frame.pixelColor(at), QColor(QString::fromStdString(family::chartDesign("classic").canvas)));
    QSignalSpy clicked(&canvas, &ChartCanvas::personClicked);
    QTest::mouseClick(canvas.view()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toString(), farId);

    // A change to one person keeps the items there are.
    QGraphicsItem* farItem = canvas.itemFor(farId);
    // Index 0 is mum; the edit is far from the view, and the far card keeps its item.
    doc["people"][0]["givenName"] = "Marisol";
    chart = chartOf(doc);
    canvas.setChart(chart, {});
    EXPECT_EQ(canvas.itemFor(farId), farItem);

    // Tab walks every card, the ones without items too, bringing each into view.
    canvas.view()->setFocus(Qt::TabFocusReason);
    // Tab from the user's card must make the next card's item and scroll it into view.
    canvas.focusPerson("profile");
    QTest::keyClick(canvas.view(), Qt::Key_Tab);
    const QString next = canvas.focusedPerson();
    ASSERT_FALSE(next.isEmpty());
    ASSERT_NE(canvas.itemFor(next), nullptr);
    const QRectF shown = canvas.view()->mapToScene(canvas.view()->viewport()->rect()).boundingRect();
    EXPECT_TRUE(shown.contains(canvas.cardTopLeft(next)));
}

// Cards are measured by adding up letters rather than laying names out: every design gets the
// heights the laid-out names give, for names of one to three lines and names near the edge.
TEST(CardMeasure, MatchesTheLaidOutName) {
    // 7 given, 4 middle and 5 family names make 140 names for each design.
    const char* given[] = {"Al",    "Maria", "Alejandro", "Wilhelmina", "Jo Ann", "Maximiliano Benedicto",
                           "O'Neil"};
    const char* middle[] = {"", "Rose", "Christopher Alexander", "St. John"};
    const char* family[] = {"Li", "Reyes", "Featherstonehaugh", "Smith-Jones", "de la Cruz Montenegro"};
    for (const auto& design : family::chartDesigns()) {
        const chart::CardLook look = chart::CardLook::resolve(QString::fromStdString(design.id), {}, {});
        for (const char* g : given)
            for (const char* m : middle)
                for (const char* f : family) {
                    chart::NodeData data;
                    data.type = "person";
                    data.size = {family::kCardWidth, family::kCardHeight};
                    // An empty middle adds no space, so "Al" and "Li" give "Al Li" and "Rose"
                    // gives "Al Rose Li".
                    data.name = std::string(g) + (*m ? " " : "") + m + " " + f;
                    data.dates = "1950 - 2010";
                    const double laidOut =
                        chart::nameLayout(QString::fromStdString(data.name), look.nameFont).size().height();
                    // The laid-out height is floored at one name line before the card height is
                    // worked out from it.
                    const double expected =
                        chart::cardHeightAndTop(look, std::max(laidOut, look.nameLine), true).first;
                    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the summed
                    // letters must give the laid-out result.
                    EXPECT_DOUBLE_EQ(chart::measureCard(look, data).height, expected)
                        << design.id << ": " << data.name;
                }
    }
}

} // namespace
