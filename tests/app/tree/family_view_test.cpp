// The family view on a real store: starting a tree, side tabs, the generations menu, add mode,
// adding a relative from a ghost card, and rebuilding the chart only when what it shows changes.
#include "app/tree/family_view.h"

#include "app/support/test_context.h"
#include "app/tree/chart_area.h"
#include "app/tree/chart_canvas.h"
#include "app/tree/design_menu.h"
#include "app/tree/display_menu.h"
#include "app/tree/gedcom_chooser.h"
#include "app/tree/gedcom_import.h"
#include "app/tree/gedcom_progress.h"
#include "app/tree/generations_menu.h"
#include "app/tree/tree_sides.h"
#include "app/tree/tree_welcome.h"
#include "app/ui/notices.h"
#include "app/ui/toggle_row.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

using Json = kh::Json;
using kh::app::FamilyView;
using kh::test::RealWindow;
using kh::test::ScopedHome;

namespace {

// A named user with a birth mother and father linked to them and to each other.
Json smallFamily(const Json& settings) {
    // update() replaces only the keys given, so the library's onboarded and theme settings stay
    // unless a case overrides them.
    Json doc = kh::test::namedLibrary();
    doc["settings"].update(settings);
    doc["people"] = Json::array({
        {{"id", "per_mum"},
         {"givenName", "Kari"},
         {"familyName", "Berg"},
         {"sex", "female"},
         {"group", "birth"},
         {"displayRelationship", "Birth Mother"},
         {"status", "confirmed"}},
        {{"id", "per_dad"},
         {"givenName", "Ola"},
         {"familyName", "Berg"},
         {"sex", "male"},
         {"group", "birth"},
         {"displayRelationship", "Birth Father"},
         {"status", "confirmed"}},
    });
    doc["relationships"] = Json::array({
        {{"id", "rel_1"}, {"fromPersonId", "per_mum"}, {"toPersonId", "profile"}, {"relationship", "parent"}},
        {{"id", "rel_2"}, {"fromPersonId", "per_dad"}, {"toPersonId", "profile"}, {"relationship", "parent"}},
        {{"id", "rel_3"},
         {"fromPersonId", "per_mum"},
         {"toPersonId", "per_dad"},
         {"relationship", "partner"}},
    });
    return doc;
}

// Opens the window on the family route over a library seeded with `doc`.
FamilyView* openFamily(RealWindow& window, const Json& doc) {
    kh::test::seedLibrary(doc);
    if (!window.startAndSettle())
        return nullptr;
    window.frame.show();
    if (!QTest::qWaitForWindowExposed(&window.frame))
        return nullptr;
    window.frame.setRoute(QStringLiteral("family"));
    // Lets the frame build the view for the new route before it is read back.
    QCoreApplication::processEvents();
    return qobject_cast<FamilyView*>(window.frame.currentView());
}

// Looks in the built chart, not on the canvas, so ghost cards shown in add mode do not count.
bool chartHas(const FamilyView& view, const std::string& id) {
    const auto& nodes = view.chart().nodes;
    return std::any_of(nodes.begin(), nodes.end(),
                       [&](const kh::family::ChartNode& n) { return n.id == id; });
}

} // namespace

TEST(FamilyView, StartMyTreeWithOnlyFosterOpensTheFosterChartWithoutTabs) {
    ScopedHome home;
    RealWindow window;
    FamilyView* view = openFamily(window, kh::test::namedLibrary());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->showsWelcome());
    kh::app::TreeWelcome* welcome = view->welcome();
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_FALSE(view->chartArea()->isVisible());
    // The welcome opens with birth chosen.
    EXPECT_EQ(welcome->chosenSides(), QStringList{QStringLiteral("birth")});

    // Nothing chosen: "Start my tree" is off and says why.
    QTest::mouseClick(welcome->sideRow(QStringLiteral("birth")), Qt::LeftButton);
    EXPECT_FALSE(welcome->startButton()->isEnabled());
    auto* remark = welcome->findChild<QLabel*>(QStringLiteral("startRemark"));
    ASSERT_NE(remark, nullptr);
    EXPECT_TRUE(remark->isVisible());
    EXPECT_EQ(remark->text(), QStringLiteral("Pick at least one family to begin."));

    QTest::mouseClick(welcome->sideRow(QStringLiteral("foster")), Qt::LeftButton);
    ASSERT_TRUE(welcome->startButton()->isEnabled());
    EXPECT_FALSE(remark->isVisible());
    QTest::mouseClick(welcome->startButton(), Qt::LeftButton);
    window.settle();

    // After settle the store holds what "Start my tree" wrote: foster as the one side and the
    // default view, and the tree marked onboarded.
    const Json& settings = window.store.settings();
    EXPECT_EQ(settings["enabledTreeSides"], Json::array({"foster"}));
    EXPECT_EQ(settings["defaultTreeView"], "foster");
    EXPECT_EQ(settings["treeOnboarded"], true);
    EXPECT_FALSE(view->showsWelcome());
    EXPECT_FALSE(welcome->isVisible());
    EXPECT_TRUE(view->chartArea()->isVisible());
    EXPECT_EQ(view->shownSide(), QStringLiteral("foster"));
    // With a single side there are no tabs to switch between.
    EXPECT_FALSE(view->chartArea()->sideTabs()->isVisible());
    // The user alone: one card and the hint that says what to do.
    ASSERT_EQ(view->chart().nodes.size(), 1u);
    EXPECT_EQ(view->chart().nodes[0].id, "profile");
    EXPECT_TRUE(view->chartArea()->hint().startsWith(QStringLiteral("This is you.")));
}

TEST(FamilyView, SideTabsShowOnlyWithTwoOrMoreSidesAndSwitchTheChart) {
    struct Case {
        Json sides;
        QStringList tabs; // empty: no tabs shown
    };
    // Tabs are checked by membership only, so the order in which sides are listed does not matter.
    const Case cases[] = {
        {Json::array(), {"birth", "adoptive", "foster"}}, // nothing chosen offers all three
        {Json::array({"birth"}), {}},
        {Json::array({"foster", "birth"}), {"birth", "foster"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sides.dump());
        // Each case gets its own HOME and window, so no library or setting carries over.
        ScopedHome home;
        RealWindow window;
        FamilyView* view =
            openFamily(window, smallFamily({{"treeOnboarded", true}, {"enabledTreeSides", c.sides}}));
        ASSERT_NE(view, nullptr);
        kh::app::ChartArea* area = view->chartArea();
        EXPECT_EQ(area->sideTabs()->isVisible(), !c.tabs.isEmpty());
        for (const QString& side : kh::app::tree::allSides()) {
            QPushButton* tab = area->sideTab(side);
            // A side with no tab button counts as hidden.
            EXPECT_EQ(tab != nullptr && tab->isVisible(), c.tabs.contains(side)) << side.toStdString();
        }
    }

    // Switching the tab clears the selection and add mode and shows the other side.
    ScopedHome home;
    RealWindow window;
    FamilyView* view =
        openFamily(window, smallFamily({{"treeOnboarded", true}, {"enabledTreeSides", Json::array()}}));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->shownSide(), QStringLiteral("birth"));
    EXPECT_TRUE(chartHas(*view, "per_mum"));
    // Selection, add mode and zoom are all set first so the tab switch has each of them to reset.
    view->selectPerson(QStringLiteral("per_mum"));
    view->enterAddMode(QStringLiteral("per_mum"));
    view->canvas()->setZoom(0.5);
    QTest::mouseClick(view->chartArea()->sideTab(QStringLiteral("adoptive")), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(view->canvas()->zoom(), 0.95); // re-centred on the user's card
    EXPECT_EQ(view->shownSide(), QStringLiteral("adoptive"));
    EXPECT_TRUE(view->selectedPerson().isEmpty());
    EXPECT_TRUE(view->addModeAnchor().isEmpty());
    EXPECT_FALSE(view->chartArea()->addModeBanner()->isVisible());
    // The mother is in the birth family only, so the adoptive chart leaves her out.
    EXPECT_FALSE(chartHas(*view, "per_mum"));
    EXPECT_TRUE(view->chartArea()->sideTab(QStringLiteral("adoptive"))->isChecked());
}

TEST(FamilyView, GenerationsButtonReadsTheMenuChoices) {
    struct Case {
        int generations;
        bool cousins;
        const char* text;
    };
    // 5 is the slider's top, read as "All generations"; only cousins switched off adds the suffix.
    const Case cases[] = {
        {5, true, "All generations"},
        {5, false, "All generations · no cousins"},
        {2, false, "2 generations · no cousins"},
        {1, true, "1 generation"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kh::app::tree::generationsText(c.generations, c.cousins), QString::fromUtf8(c.text));

    // Through the menu: the slider and the switch change the chart and the button at once.
    ScopedHome home;
    RealWindow window;
    FamilyView* view = openFamily(window, smallFamily({{"treeOnboarded", true}}));
    ASSERT_NE(view, nullptr);
    QPushButton* button = view->chartArea()->generationsButton();
    EXPECT_EQ(button->text(), QStringLiteral("All generations"));
    QTest::mouseClick(button, Qt::LeftButton);
    kh::app::GenerationsMenu* menu = view->generationsMenu();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    // The menu opens on the top value with cousins shown.
    EXPECT_EQ(menu->slider()->value(), 5);
    EXPECT_TRUE(menu->cousinsRow()->isOn());
    menu->slider()->setValue(2);
    QTest::mouseClick(menu->cousinsRow(), Qt::LeftButton);
    EXPECT_EQ(button->text(), QStringLiteral("2 generations · no cousins"));
    EXPECT_EQ(view->maxGenerations(), 2);
    EXPECT_FALSE(view->showCousins());
    menu->slider()->setValue(0); // below the range: stays at 1
    EXPECT_EQ(view->maxGenerations(), 1);
    // The parents are one generation up: still shown at 1.
    EXPECT_TRUE(chartHas(*view, "per_dad"));
    // Escape closes the menu.
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
    // Switching drag-to-link off takes the drag tip away.
    EXPECT_EQ(view->chartArea()->hint(), QStringLiteral("Tip: drag a card onto another to link them"));
    view->setDragToLink(false);
    EXPECT_TRUE(view->chartArea()->hint().isEmpty());
}

TEST(FamilyView, AddModeShowsGhostsAndEscapeOrCancelLeavesIt) {
    ScopedHome home;
    RealWindow window;
    FamilyView* view = openFamily(window, smallFamily({{"treeOnboarded", true}}));
    ASSERT_NE(view, nullptr);
    kh::app::ChartArea* area = view->chartArea();
    // Two passes, one per way out, with the same checks before and after.
    for (int exit = 0; exit < 2; ++exit) {
        SCOPED_TRACE(exit == 0 ? "Escape" : "Cancel");
        view->enterAddMode(QStringLiteral("per_mum"));
        EXPECT_EQ(view->addModeAnchor(), QStringLiteral("per_mum"));
        EXPECT_TRUE(area->addModeBanner()->isVisible());
        EXPECT_TRUE(area->hint().isEmpty());
        // The ghost cards are on the canvas, not in the built chart.
        EXPECT_FALSE(chartHas(*view, "ghost-per_mum-father"));
        EXPECT_FALSE(view->canvas()->cardTopLeft(QStringLiteral("ghost-per_mum-father")).isNull());
        if (exit == 0) {
            // The canvas view needs focus for the Escape key press to reach it.
            view->canvas()->view()->setFocus();
            QTest::keyClick(view->canvas()->view(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(area->cancelAddButton(), Qt::LeftButton);
        }
        EXPECT_TRUE(view->addModeAnchor().isEmpty());
        EXPECT_FALSE(area->addModeBanner()->isVisible());
        EXPECT_TRUE(view->canvas()->cardTopLeft(QStringLiteral("ghost-per_mum-father")).isNull());
        // The anchor's own card stays when its ghosts go.
        EXPECT_FALSE(view->canvas()->cardTopLeft(QStringLiteral("per_mum")).isNull());
    }
}

TEST(FamilyView, AGhostCardAddsTheRelativeThroughTheStoreAndSelectsThem) {
    ScopedHome home;
    RealWindow window;
    FamilyView* view = openFamily(window, smallFamily({{"treeOnboarded", true}}));
    ASSERT_NE(view, nullptr);
    view->enterAddMode(QStringLiteral("per_mum"));
    // Emits the canvas signal directly, as a ghost click would, so the view's handling is tested
    // without clicking a ghost.
    Q_EMIT view->canvas()->addRelativeClicked(QStringLiteral("per_mum"), QStringLiteral("mother"));
    window.settle();

    const Json& people = window.store.list(kh::model::Collection::People);
    // Three people: mum, dad and the new relative.
    ASSERT_EQ(people.size(), 3u);
    const Json& grandmother = people.back();
    const QString id = QString::fromStdString(grandmother["id"].get<std::string>());
    // The mother of the birth mother is labelled "Grandmother", female.
    EXPECT_EQ(grandmother["displayRelationship"], "Grandmother");
    EXPECT_EQ(grandmother["sex"], "female");
    const Json& link = window.store.list(kh::model::Collection::Relationships).back();
    EXPECT_EQ(link["fromPersonId"], grandmother["id"]);
    EXPECT_EQ(link["toPersonId"], "per_mum");
    EXPECT_EQ(link["relationship"], "parent");
    // Adding leaves add mode and selects the new person.
    EXPECT_TRUE(view->addModeAnchor().isEmpty());
    EXPECT_EQ(view->selectedPerson(), id);
    EXPECT_TRUE(chartHas(*view, grandmother["id"].get<std::string>()));
}

TEST(FamilyView, RebuildsTheChartOnlyWhenWhatItShowsChanges) {
    ScopedHome home;
    RealWindow window;
    FamilyView* view = openFamily(window, smallFamily({{"treeOnboarded", true}}));
    ASSERT_NE(view, nullptr);
    // A baseline of the view's chart builds so each change below is measured against it.
    const int builds = view->chartBuilds();
    window.store.addNote(std::nullopt);
    window.store.updateSettings(Json{{"theme", "dark"}});
    window.store.updateSettings(Json{{"treeDesign", "midnight"}});
    window.settle();
    // A note, the theme and the chart design do not change what the chart shows, so nothing is
    // rebuilt.
    EXPECT_EQ(view->chartBuilds(), builds);
    window.store.updatePerson(QStringLiteral("per_mum"), Json{{"givenName", "Kari Anne"}});
    window.settle();
    EXPECT_EQ(view->chartBuilds(), builds + 1);
    window.store.updateSettings(Json{{"enabledTreeSides", Json::array({"birth", "adoptive"})}});
    window.settle();
    // Enabling a second side rebuilds once more and brings the tabs in.
    EXPECT_EQ(view->chartBuilds(), builds + 2);
    EXPECT_TRUE(view->chartArea()->sideTabs()->isVisible());
}

TEST(FamilyView, EveryButtonHasAnAccessibleNameAndATooltip) {
    ScopedHome home;
    RealWindow window;
    FamilyView* view =
        openFamily(window, smallFamily({{"treeOnboarded", true}, {"enabledTreeSides", Json::array()}}));
    ASSERT_NE(view, nullptr);
    // Add mode is entered so its controls are among the buttons checked.
    view->enterAddMode(QStringLiteral("profile"));
    // The menus are listed apart because the view's findChildren is not relied on to reach them.
    QList<QWidget*> roots = {view, view->generationsMenu(), view->displayMenu(), view->designMenu()};
    for (QWidget* root : roots)
        for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
            SCOPED_TRACE(button->objectName().toStdString() + " " + button->text().toStdString());
            EXPECT_FALSE(button->accessibleName().isEmpty());
            EXPECT_FALSE(button->toolTip().isEmpty());
        }
}

TEST(FamilyView, ImportFromTheWelcomeCardShowsTheNoticeAndUndoRestoresTheLibrary) {
    const std::filesystem::path file =
        std::filesystem::path(KH_FIXTURES_DIR) / "gedcom/gramps512-export-adoptions-utf8.ged";
    // Skips rather than fails when the shared fixtures are missing.
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "shared fixtures not found at " << KH_FIXTURES_DIR;
    ScopedHome home;
    RealWindow window;
    FamilyView* view = openFamily(window, kh::test::namedLibrary());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->showsWelcome());
    // The fake services answer the next open-file request with this path.
    window.services.openAnswers.enqueue({QString::fromStdString(file.string())});
    QTest::mouseClick(view->welcome()->importButton(), Qt::LeftButton);
    kh::app::GedcomChooser* chooser = nullptr;
    // The chooser is looked up under the frame and waited for, up to 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (chooser = window.frame.findChild<kh::app::GedcomChooser*>()) && chooser->isVisible(); },
        10000));
    QTest::mouseClick(chooser->importButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->noticeBar()->isVisible(); }, 10000));
    window.settle();
    EXPECT_GT(window.store.count(kh::model::Collection::People), 40);
    EXPECT_FALSE(view->showsWelcome());
    EXPECT_TRUE(view->chartArea()->isVisible());
    EXPECT_TRUE(view->noticeBar()->text().startsWith(QStringLiteral("Imported ")));
    ASSERT_TRUE(view->undoImportButton()->isVisible());

    QTest::mouseClick(view->undoImportButton(), Qt::LeftButton);
    window.settle();
    // Undo brings back the library as it was before the import: no people and no relationships.
    EXPECT_EQ(window.store.count(kh::model::Collection::People), 0);
    EXPECT_EQ(window.store.count(kh::model::Collection::Relationships), 0);
    EXPECT_FALSE(view->undoImportButton()->isVisible());
    // Leaving the view forgets the undo record.
    window.frame.setRoute(QStringLiteral("dashboard"));
    // A change of route drops the undo record.
    EXPECT_FALSE(view->gedcomImport()->canUndo());
}

TEST(FamilyView, DroppingACardNearAnotherAsksToLinkThemAndOnlyThen) {
    ScopedHome home;
    RealWindow window;
    FamilyView* view = openFamily(window, smallFamily({{"treeOnboarded", true}}));
    ASSERT_NE(view, nullptr);
    kh::app::ChartCanvas* canvas = view->canvas();
    canvas->centreOnSelf();
    QSignalSpy linkAsked(view, &FamilyView::dropLinkRequested);
    QWidget* viewport = canvas->view()->viewport();
    // The same drag as the canvas test's: a scene vector scaled by the zoom, in four steps.
    const auto drag = [&](const QString& id, QPointF by) {
        const QPoint from = canvas->view()->mapFromScene(canvas->cardTopLeft(id) + QPointF(85, 110));
        const QPoint to = from + (by * canvas->zoom()).toPoint();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(viewport, from + (to - from) * step / 4);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    };
    const QPointF dadPlace = canvas->cardTopLeft(QStringLiteral("per_dad"));
    const QPointF toMum = canvas->cardTopLeft(QStringLiteral("per_mum")) - dadPlace;

    drag(QStringLiteral("per_dad"), toMum + QPointF(30, 20)); // 36 from her card
    ASSERT_EQ(linkAsked.count(), 1);
    EXPECT_EQ(linkAsked[0][0].toString(), QStringLiteral("per_dad"));
    EXPECT_EQ(linkAsked[0][1].toString(), QStringLiteral("per_mum"));
    EXPECT_EQ(canvas->itemFor(QStringLiteral("per_dad"))->pos(), dadPlace);

    // Dropped 150 below its place, the card is out of reach of every card, so no link is asked.
    drag(QStringLiteral("per_dad"), QPointF(0, 150)); // over 102 from every card
    EXPECT_EQ(linkAsked.count(), 1);

    // With dragging off, even a drop right on mum's place asks nothing and the card stays.
    view->setDragToLink(false); // the menu's "Drag cards to link them" switched off
    drag(QStringLiteral("per_dad"), toMum);
    EXPECT_EQ(linkAsked.count(), 1);
    EXPECT_EQ(canvas->itemFor(QStringLiteral("per_dad"))->pos(), dadPlace);
}

TEST(FamilyView, FullScreenCoversTheWindowAndEscapeReturnsToTheFrame) {
    ScopedHome home;
    RealWindow window;
    FamilyView* view = openFamily(window, smallFamily({{"treeOnboarded", true}}));
    ASSERT_NE(view, nullptr);
    kh::app::ChartArea* area = view->chartArea();
    QPushButton* button = area->fullScreenButton();
    EXPECT_EQ(button->text(), QStringLiteral("Full screen"));
    const int framedHeight = area->height();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(view->isFullScreen());
    // Full screen moves the chart area onto the frame, covering the frame's whole rectangle.
    EXPECT_EQ(area->parentWidget(), &window.frame);
    EXPECT_EQ(area->geometry(), window.frame.rect());
    EXPECT_FALSE(area->isFramed());
    EXPECT_EQ(button->text(), QStringLiteral("Exit full screen"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Exit full screen (Esc)"));
    view->enterAddMode(QStringLiteral("profile"));
    // One Escape leaves both add mode and full screen, putting the area back in the view at its
    // framed height.
    QTest::keyClick(view->canvas()->view(), Qt::Key_Escape);
    EXPECT_FALSE(view->isFullScreen());
    EXPECT_TRUE(view->addModeAnchor().isEmpty());
    EXPECT_TRUE(view->isAncestorOf(area));
    EXPECT_TRUE(area->isFramed());
    EXPECT_EQ(area->height(), framedHeight);
    EXPECT_EQ(button->text(), QStringLiteral("Full screen"));
}

// The frame takes 78% of the window's height where that fits under the header and notes; on a
// small window it takes what is left, so its zoom buttons and minimap stay in view without
// scrolling the page, a notice included.
TEST(FamilyView, ChartFrameFitsUnderTheHeaderAndNotes) {
    ScopedHome home;
    RealWindow window;
    // At 700 high, 78% is 546, more than fits under the header and notes, so the frame takes what
    // is left.
    window.frame.resize(1024, 700);
    FamilyView* view = openFamily(window, smallFamily({{"treeOnboarded", true}}));
    ASSERT_NE(view, nullptr);
    kh::app::ChartArea* area = view->chartArea();
    auto fits = [&] {
        return QTest::qWaitFor(
            [&] {
                // The area's bottom, mapped into the scroll viewport, must be inside it, with no
                // vertical scrolling possible.
                QWidget* viewport = view->scrollArea()->viewport();
                const int bottom = area->mapTo(viewport, QPoint(0, area->height())).y();
                return bottom <= viewport->height() &&
                       view->scrollArea()->verticalScrollBar()->maximum() == 0;
            },
            2000);
    };
    EXPECT_TRUE(fits()) << area->height();
    // At least 360 high, however little room there is.
    EXPECT_GE(area->height(), 360);
    EXPECT_LE(area->height(), qRound(700 * 0.78));
    view->showNotice(QStringLiteral("Imported 51 people."));
    EXPECT_TRUE(fits()) << "with the notice bar: " << area->height();
    view->dismissNotice();
    EXPECT_TRUE(fits());

    // On a tall window it is held to its share.
    window.frame.resize(1280, 1400);
    // At 1400 high the frame is held to 78%, 1092 pixels.
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->height() == qRound(1400 * 0.78); }, 2000))
        << area->height();
}
