/*
 * Shows the family chart page: a header of action buttons, a notice bar with an import undo, a
 * private note, a welcome panel for an empty tree, and the chart frame. Store changes arrive
 * through refresh, which either rebuilds the chart with family::buildChart and hands it to the
 * canvas, or only restyles it when just the design changed. Each request the page cannot serve
 * itself is sent as a signal, and a "coming soon" dialog appears when nothing is connected to it.
 * The side, generations, cousins and drag-to-link state lasts while the view exists. The
 * selection, add-mode anchor, full screen and label settings last for one visit and are reset on
 * hide. Full screen moves the chart frame onto the window and puts it back under the welcome panel
 * afterwards.
 */
#include "app/tree/family_view.h"

#include "app/context/store_adapter.h"
#include "app/tree/chart_area.h"
#include "app/tree/chart_canvas.h"
#include "app/tree/design_menu.h"
#include "app/tree/display_menu.h"
#include "app/tree/gedcom_chooser.h"
#include "app/tree/gedcom_import.h"
#include "app/tree/gedcom_progress.h"
#include "app/tree/generations_menu.h"
#include "app/tree/person/person_controller.h"
#include "app/tree/tree_sides.h"
#include "app/tree/tree_welcome.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/notices.h"
#include "app/ui/page_header.h"
#include "core/family/add_relative.h"
#include "core/family/chart_design.h"

#include <QElapsedTimer>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kh::app {

namespace {

// The share of the window's height the chart frame aims for: a 1000-pixel-high window gives a
// 780-pixel frame when there is room for it.
constexpr double kChartHeightShare = 0.78;
// The frame gives up height to stay in view under the header, notice and note, down to this.
constexpr int kMinChartHeight = 360;
// Stands for the new person's id in the link made with them, until the store gives the real one.
const std::string kNewPersonId = "\x01new";

// Builds one header action with its object name, tooltip and accessible name; the button has no
// parent here and is placed by the caller.
QPushButton* headerButton(const QString& text, const QString& tip, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Store text is UTF-8, which QString::fromStdString reads.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

FamilyView::FamilyView(ViewContext& context)
    : ViewPage(context, QStringLiteral("family"), tr("Family Tree"),
               tr("Every relationship here is one you've chosen to record. Nothing is matched or assumed for "
                  "you."),
               {Collection::Profile, Collection::Settings, Collection::People, Collection::Relationships,
                Collection::Documents, Collection::Information}) {
    // The header must come first: the welcome panel's import request is wired to the import button
    // that buildHeader creates.
    buildHeader();

    // The notice bar and its undo button start hidden; the undo button is shown only while the
    // GEDCOM import reports that an undo is possible.
    notice_ = new NoticeBar(NoticeBar::Tone::Info, QString());
    notice_->setObjectName(QStringLiteral("noticeBar"));
    undoImport_ = notice_->addButton(tr("Undo import"));
    undoImport_->setObjectName(QStringLiteral("undoImport"));
    undoImport_->setToolTip(tr("Remove the people and links the last import added"));
    undoImport_->setAccessibleName(tr("Undo import"));
    undoImport_->hide();
    QPushButton* dismiss = notice_->addButton(tr("Dismiss"));
    dismiss->setObjectName(QStringLiteral("dismissNotice"));
    dismiss->setToolTip(tr("Hide this message"));
    dismiss->setAccessibleName(tr("Dismiss"));
    notice_->hide();
    content()->addWidget(notice_);
    connect(dismiss, &QPushButton::clicked, this, &FamilyView::dismissNotice);
    // gedcom_ is created only on the first import click, so it can still be null here.
    connect(undoImport_, &QPushButton::clicked, this, [this] {
        if (gedcom_ && gedcom_->canUndo())
            gedcom_->undo();
    });

    privateNote_ =
        new QLabel(tr("This is your private map of people. A person marked “possible” or “unknown” stays "
                      "that way until <em>you</em> decide otherwise — the app never confirms a "
                      "relationship on its own."));
    privateNote_->setObjectName(QStringLiteral("privateMapNote"));
    privateNote_->setTextFormat(Qt::RichText);
    privateNote_->setWordWrap(true);
    privateNote_->setProperty("tone", "soft");
    content()->addWidget(privateNote_);

    welcome_ = new TreeWelcome;
    content()->addWidget(welcome_);
    // Reuses the header button's click, so the welcome panel's import goes through the same lazy
    // creation and busy check.
    connect(welcome_, &TreeWelcome::importRequested, import_, &QPushButton::click);
    connect(welcome_, &TreeWelcome::startRequested, this, &FamilyView::startTree);

    buildChartArea();
    content()->addStretch();

    // The first side and design come from settings, as in refresh.
    const Json& settings = this->context().store().settings();
    shownSide_ = tree::defaultSide(settings);
    shownDesign_ = qs(family::chartDesign(utf8(textOf(settings, "treeDesign"))).id);
    // Emptied so that the next call records the current settings fingerprint; later refreshes
    // compare against it.
    shownSettings_ = QString();
    readsSettingsChange();
    // Builds the first chart before the person controller exists; selectPerson tests person_ for
    // null for this reason.
    showCurrent(true);
    person_ = new PersonController(*this);
}

// While full screen, the window holds this view as an event filter, so the filter is removed
// before the view goes away.
FamilyView::~FamilyView() {
    if (fullScreenHost_)
        fullScreenHost_->removeEventFilter(this);
}

void FamilyView::buildHeader() {
    import_ =
        headerButton(tr("Import GEDCOM"), tr("Import people from a GEDCOM (.ged) file"), "importGedcom");
    export_ = headerButton(tr("Export"), tr("Export a picture of your tree"), "exportTree");
    wallPrint_ =
        headerButton(tr("Export a Wall Print"), tr("Make a printable poster of your tree"), "wallPrint");
    addPerson_ = headerButton(tr("Add person"), tr("Add a person to your tree"), "addPerson");
    addPerson_->setProperty("variant", "primary");
    for (QPushButton* b : {import_, export_, wallPrint_, addPerson_})
        header()->addAction(b);

    // One GedcomImport serves every import and keeps the undo state between them; a click while it
    // is busy does nothing, so two imports never run at once.
    connect(import_, &QPushButton::clicked, this, [this] {
        if (!gedcom_) {
            gedcom_ = new GedcomImport(this->context(), window());
            connect(gedcom_, &GedcomImport::notice, this, &FamilyView::showNotice);
            connect(gedcom_, &GedcomImport::undoAvailableChanged, undoImport_, &QWidget::setVisible);
        }
        if (!gedcom_->busy())
            gedcom_->start();
    });
    connect(export_, &QPushButton::clicked, this, [this] {
        // The export, wall print and add-person buttons share one pattern: emit when a receiver is
        // connected, otherwise explain in a dialog that nothing happened.
        if (isSignalConnected(QMetaMethod::fromSignal(&FamilyView::exportRequested)))
            Q_EMIT exportRequested(enabledSides(), shownSide_);
        else
            comingSoon(tr("Export"),
                       tr("Exporting a picture of your family tree is coming in a later version of "
                          "Kinhaven. Nothing has been exported."));
    });
    connect(wallPrint_, &QPushButton::clicked, this, [this] {
        if (isSignalConnected(QMetaMethod::fromSignal(&FamilyView::wallPrintRequested)))
            Q_EMIT wallPrintRequested(enabledSides(), shownSide_,
                                      textOf(this->context().store().profile(), "displayName"));
        else
            comingSoon(tr("Export a Wall Print"),
                       tr("Printable wall posters of your tree are coming in a later "
                          "version of Kinhaven. Nothing has been exported."));
    });
    connect(addPerson_, &QPushButton::clicked, this, [this] {
        // The new person goes to the first enabled side, or to "birth" when no side is enabled.
        const QString group = enabledSides().value(0, QStringLiteral("birth"));
        if (isSignalConnected(QMetaMethod::fromSignal(&FamilyView::addPersonRequested)))
            Q_EMIT addPersonRequested(group);
        else
            comingSoon(tr("Add person"),
                       tr("The person editor is coming in a later version of Kinhaven. For now, click a card "
                          "on the tree and choose one of the “Add …” cards around it to add a relative."));
    });
}

void FamilyView::buildChartArea() {
    area_ = new ChartArea;
    content()->addWidget(area_);
    // Both filters feed eventFilter, which resizes the frame when it moves or when the scrolled
    // view changes size.
    area_->installEventFilter(this);
    scrollArea()->viewport()->installEventFilter(this);
    generationsMenu_ = new GenerationsMenu(this);
    displayMenu_ = new DisplayMenu(this);
    designMenu_ = new DesignMenu(this);

    connect(area_, &ChartArea::sideChosen, this, &FamilyView::setShownSide);
    connect(area_, &ChartArea::escapePressed, this, &FamilyView::escape);
    connect(area_->cancelAddButton(), &QPushButton::clicked, this, &FamilyView::leaveAddMode);
    connect(area_->fullScreenButton(), &QPushButton::clicked, this, [this] { setFullScreen(!fullScreen_); });
    connect(area_->generationsButton(), &QPushButton::clicked, this, [this] {
        // The menus hold no state of their own; each one is loaded with the view's current values
        // every time it opens.
        generationsMenu_->setState(maxGenerations_, showCousins_, dragToLink_);
        generationsMenu_->openUnder(area_->generationsButton());
    });
    connect(area_->displayButton(), &QPushButton::clicked, this, [this] {
        displayMenu_->setState(shownSide_, labels_);
        displayMenu_->openUnder(area_->displayButton());
    });
    connect(area_->designButton(), &QPushButton::clicked, this, [this] {
        designMenu_->setCurrent(shownDesign_, qs(family::accentOf(this->context().store().profile())));
        designMenu_->openUnder(area_->designButton());
    });
    connect(generationsMenu_, &GenerationsMenu::maxGenerationsChanged, this, &FamilyView::setMaxGenerations);
    connect(generationsMenu_, &GenerationsMenu::showCousinsChanged, this, &FamilyView::setShowCousins);
    connect(generationsMenu_, &GenerationsMenu::dragToLinkChanged, this, &FamilyView::setDragToLink);
    connect(displayMenu_, &DisplayMenu::labelsChanged, this, &FamilyView::setLabelSettings);
    connect(designMenu_, &DesignMenu::designChosen, this, [this](const QString& id) {
        // The design is only written to settings here; the store's change comes back through
        // refresh, which compares the design id and restyles.
        this->context().store().updateSettings(Json{{"treeDesign", utf8(id)}});
    });
    connectCanvas();
}

void FamilyView::connectCanvas() {
    ChartCanvas* c = area_->canvas();
    // Checks whether a FamilyView signal has a receiver at the moment of the event, so a receiver
    // connected later is honoured.
    const auto listened = [this](auto signal) {
        return isSignalConnected(QMetaMethod::fromSignal(signal));
    };
    connect(c, &ChartCanvas::personClicked, this, [this, listened](const QString& id) {
        // Leaving add mode first clears the ghosts of the previous anchor, and the following
        // enterAddMode then sets the clicked card as the anchor.
        leaveAddMode();
        selectPerson(id);
        // Until the person panel (with its "Add") is part of the window, a click on a card shows
        // the add-relative cards around it.
        if (!listened(&FamilyView::personPanelRequested))
            enterAddMode(id);
    });
    connect(c, &ChartCanvas::personActivated, this, [this, listened](const QString& id) {
        // Unlike a click, this keeps add mode; enterAddMode does nothing when the card is already
        // the anchor and otherwise moves the anchor to it.
        selectPerson(id);
        if (!listened(&FamilyView::personPanelRequested))
            enterAddMode(id);
    });
    connect(c, &ChartCanvas::personDoubleClicked, this, [this, listened](const QString& id) {
        // Your own card carries the profile id and is edited through its own signal, not as a
        // person.
        if (id == qs(std::string(family::kProfileId))) {
            if (listened(&FamilyView::profileEditRequested))
                Q_EMIT profileEditRequested();
            else
                comingSoon(tr("Edit your profile"),
                           tr("Your profile can be edited on the About Myself page."));
        } else if (listened(&FamilyView::personEditRequested)) {
            Q_EMIT personEditRequested(id);
        } else {
            comingSoon(tr("Edit person"), tr("The person editor is coming in a later version of Kinhaven."));
        }
    });
    connect(c, &ChartCanvas::backgroundClicked, this, [this] {
        selectPerson(QString());
        leaveAddMode();
    });
    connect(c, &ChartCanvas::addRelativeClicked, this, &FamilyView::addRelative);
    connect(c, &ChartCanvas::branchToggled, this, &FamilyView::toggleBranch);
    connect(c, &ChartCanvas::personDropped, this,
            [this, listened](const QString& dragged, const QString& target) {
                if (listened(&FamilyView::dropLinkRequested))
                    Q_EMIT dropLinkRequested(dragged, target);
                else
                    comingSoon(tr("Link two people"),
                               tr("Linking people by dropping one card on another is coming in a "
                                  "later version of Kinhaven. Nothing was linked."));
            });
}

ChartCanvas* FamilyView::canvas() const {
    return area_->canvas();
}

QStringList FamilyView::enabledSides() const {
    return tree::enabledSides(context().store().settings());
}

// The welcome panel shows only while there are no people and the tree was never started; after
// startTree sets treeOnboarded, the chart shows even with no people.
bool FamilyView::showsWelcome() const {
    const StoreAdapter& store = context().store();
    return store.count(Collection::People) == 0 && !store.settingFlag("treeOnboarded", false);
}

// ---- Store changes

bool FamilyView::readsSettingsChange() {
    // A fingerprint of the settings the chart depends on; with the sides ["birth"], default view
    // "birth" and onboarding done it reads "birth|birth|1". It returns whether the fingerprint
    // changed and keeps the new one; the design is tracked on its own.
    const Json& settings = context().store().settings();
    const QString now = tree::enabledSides(settings).join(u',') + u'|' + textOf(settings, "defaultTreeView") +
                        u'|' + (flagOf(settings, "treeOnboarded") ? u'1' : u'0');
    const bool changed = now != shownSettings_;
    shownSettings_ = now;
    return changed;
}

void FamilyView::refresh(const model::StoreChange& change) {
    // Any change to people, relationships or the profile can change the cards, so the chart is
    // rebuilt.
    bool rebuild = change.touches(Collection::People) || change.touches(Collection::Relationships) ||
                   change.touches(Collection::Profile);
    if (change.touches(Collection::Settings)) {
        if (readsSettingsChange()) {
            const QString side = tree::defaultSide(context().store().settings());
            // The view jumps to the default side when the default moved or the side on screen was
            // disabled, and centres on your card when it next shows.
            if (side != shownSide_ || !enabledSides().contains(shownSide_)) {
                shownSide_ = side;
                centreOnShow_ = true;
            }
            rebuild = true;
        }
        // A design change alone only restyles the canvas; when a rebuild follows, takeChart
        // receives the new look anyway.
        const QString design = qs(family::chartDesign(utf8(context().store().setting("treeDesign"))).id);
        if (design != shownDesign_) {
            shownDesign_ = design;
            if (!rebuild)
                applyLook();
        }
    }
    if (rebuild || change.state)
        showCurrent(true);
    // The person controller is refreshed on every store change, whether or not the chart was
    // rebuilt.
    person_->refresh();
}

void FamilyView::showCurrent(bool rebuild) {
    const bool welcome = showsWelcome();
    welcome_->setVisible(welcome);
    privateNote_->setVisible(!welcome);
    // In full screen the frame sits on the window, so it stays visible even if the welcome panel
    // would otherwise replace it.
    area_->setVisible(!welcome || fullScreen_);
    sizeChartArea();
    if (welcome) {
        // The stored chart is emptied so that stale cards cannot be used for ghosts or for the
        // selection.
        chart_ = family::Chart{};
        updateControls();
        return;
    }
    if (rebuild)
        rebuildChart();
    updateControls();
    // Centring needs a visible canvas; when hidden, the flag waits for showEvent's deferred
    // centring.
    if (centreOnShow_ && isVisible()) {
        centreOnShow_ = false;
        area_->canvas()->centreOnSelf();
    }
}

void FamilyView::rebuildChart() {
    const StoreAdapter& store = context().store();
    family::ChartInput input(store.profile(), store.list(Collection::People),
                             store.list(Collection::Relationships));
    input.side = utf8(shownSide_);
    // A value of 5 means no limit, so the filter is set only below 5: 3 keeps three generations,
    // while 5 leaves the filter at its default.
    if (maxGenerations_ < 5)
        input.filter.maxGenerations = maxGenerations_;
    input.filter.showCousins = showCousins_;
    for (const QString& id : std::as_const(collapsed_))
        input.collapsed.insert(utf8(id));
    // Build time in milliseconds from nanoseconds: 2,500,000 ns is recorded as 2.5.
    QElapsedTimer clock;
    clock.start();
    chart_ = family::buildChart(input);
    lastChartBuildMs_ = double(clock.nsecsElapsed()) / 1e6;
    ++chartBuilds_;

    // Add mode and the selection end with the card they belong to.
    const auto shows = [this](const QString& id) {
        const std::string key = utf8(id);
        return std::any_of(chart_.nodes.begin(), chart_.nodes.end(),
                           [&key](const family::ChartNode& n) { return n.type == "person" && n.id == key; });
    };
    // Switching sides, collapsing a branch or removing a person can take away the anchor's or the
    // selected person's card.
    if (!addAnchor_.isEmpty() && !shows(addAnchor_))
        addAnchor_.clear();
    if (!selected_.isEmpty() && !shows(selected_))
        selected_.clear();
    ChartCanvas* c = area_->canvas();
    // The canvas keeps what it draws; the view keeps the person cards only, to find a card and its
    // kinship (a big tree's lines and junctions are not held twice).
    c->takeChart(chart_, look());
    // This must follow takeChart, or the canvas would receive only the person cards and draw no
    // lines.
    std::erase_if(chart_.nodes, [](const family::ChartNode& n) { return n.type != "person"; });
    // Ghosts are found among the person cards, which the pruning keeps.
    pushGhosts();
    c->setSelectedPerson(selected_);
    c->setDragToLink(dragToLink_);
}

void FamilyView::pushGhosts() {
    // With no anchor, or with an anchor whose card is gone, the empty set clears the ghosts from
    // the canvas.
    family::AddRelativeButtons ghosts;
    if (!addAnchor_.isEmpty()) {
        const std::string anchor = utf8(addAnchor_);
        for (const family::ChartNode& node : chart_.nodes)
            if (node.type == "person" && node.id == anchor) {
                ghosts = family::addRelativeButtons(node);
                break;
            }
    }
    area_->canvas()->setGhosts(ghosts);
}

ChartLook FamilyView::look() const {
    const StoreAdapter& store = context().store();
    ChartLook look;
    look.designId = shownDesign_;
    look.accent = qs(family::accentOf(store.profile()));
    look.labels = labels_;
    look.baseDir = store.baseDir();
    return look;
}

// Restyles without rebuilding: the canvas keeps its chart and only gets the new look.
void FamilyView::applyLook() {
    area_->setDesign(shownDesign_);
    area_->canvas()->setLook(look());
}

void FamilyView::updateControls() {
    // Brings every control in the frame into line with the view's state; it is called after each
    // change that touches them.
    area_->setDesign(shownDesign_);
    area_->setSides(enabledSides(), shownSide_);
    area_->generationsButton()->setText(tree::generationsText(maxGenerations_, showCousins_));
    area_->generationsButton()->setAccessibleName(area_->generationsButton()->text());
    area_->setAddMode(!addAnchor_.isEmpty());
    updateHint();
}

void FamilyView::updateHint() {
    QString hint;
    // No hint shows in add mode. With no people, the first-use hint shows; otherwise the drag tip
    // shows only when drag-to-link is on.
    if (addAnchor_.isEmpty()) {
        if (context().store().count(Collection::People) == 0)
            hint = tr("This is you. Click your card to add parents, a partner, children and more — or use "
                      "<b>Import GEDCOM</b> above.");
        else if (dragToLink_)
            hint = tr("Tip: drag a card onto another to link them");
    }
    area_->setHint(hint);
}

// ---- What the user does

void FamilyView::startTree(const QStringList& sides) {
    // The first side in the fixed order becomes both the shown side and the default view, so sides
    // must hold at least one side. Setting treeOnboarded changes the fingerprint, so the store
    // change rebuilds the chart.
    const QStringList ordered = tree::orderedSides(sides);
    Json list = Json::array();
    for (const QString& side : ordered)
        list.push_back(utf8(side));
    shownSide_ = ordered.first();
    centreOnShow_ = true;
    context().store().updateSettings(Json{
        {"treeOnboarded", true}, {"enabledTreeSides", list}, {"defaultTreeView", utf8(ordered.first())}});
}

void FamilyView::setShownSide(const QString& side) {
    // A side that is not enabled is ignored.
    if (!enabledSides().contains(side))
        return;
    const bool moved = side != shownSide_;
    shownSide_ = side;
    selected_.clear();
    addAnchor_.clear();
    // A rebuild is needed only when the side changed; for the same side, clearing the ghosts and
    // the selection on the canvas is enough. The view recentres in both cases.
    if (moved) {
        rebuildChart();
    } else {
        pushGhosts();
        area_->canvas()->setSelectedPerson(selected_);
    }
    person_->followSelection();
    updateControls();
    area_->canvas()->centreOnSelf();
}

void FamilyView::setMaxGenerations(int maxGenerations) {
    // Out-of-range values are pulled in: 7 becomes 5 (no limit) and 0 becomes 1. An unchanged
    // value skips the rebuild.
    maxGenerations = std::clamp(maxGenerations, 1, 5);
    if (maxGenerations == maxGenerations_)
        return;
    maxGenerations_ = maxGenerations;
    rebuildChart();
    updateControls();
}

void FamilyView::setShowCousins(bool on) {
    if (on == showCousins_)
        return;
    showCousins_ = on;
    rebuildChart();
    updateControls();
}

void FamilyView::setDragToLink(bool on) {
    // Drag-to-link changes no cards, so the canvas and the hint are updated without a rebuild.
    dragToLink_ = on;
    area_->canvas()->setDragToLink(on);
    updateHint();
}

void FamilyView::setLabelSettings(const family::LabelSettings& labels) {
    labels_ = labels;
    // Marks the labels as changed for this visit, so that resetViewState restores the defaults.
    labelsChanged_ = true;
    applyLook();
    person_->refresh();
}

void FamilyView::selectPerson(const QString& personId) {
    selected_ = personId;
    area_->canvas()->setSelectedPerson(personId);
    // A person who is selected asks for their panel; clearing the selection has the person
    // controller follow it instead.
    if (!personId.isEmpty())
        Q_EMIT personPanelRequested(personId);
    else if (person_)
        person_->followSelection();
}

void FamilyView::enterAddMode(const QString& personId) {
    if (personId.isEmpty() || personId == addAnchor_)
        return;
    addAnchor_ = personId;
    pushGhosts();
    updateControls();
}

void FamilyView::leaveAddMode() {
    if (addAnchor_.isEmpty())
        return;
    addAnchor_.clear();
    pushGhosts();
    updateControls();
}

void FamilyView::toggleBranch(const QString& personId) {
    // QSet::remove returns false when the id was absent, so a single call toggles the branch:
    // collapsed branches open and open ones collapse.
    if (!collapsed_.remove(personId))
        collapsed_.insert(personId);
    rebuildChart();
    updateControls();
}

void FamilyView::addRelative(const QString& anchorId, const QString& kind) {
    StoreAdapter& store = context().store();
    Json self;
    const Json* anchor = nullptr;
    // Your own card has no people record, so a person is made from the profile, and the pointer
    // keeps it alive in self for the rest of the call.
    if (anchorId == qs(std::string(family::kProfileId))) {
        self = family::selfPerson(store.profile());
        anchor = &self;
    } else {
        anchor = recordById(store.list(Collection::People), anchorId);
    }
    if (!anchor)
        return;
    std::optional<family::NewRelative> made = family::addRelative(*anchor, utf8(kind), kNewPersonId);
    // There is no result when the anchor or the kind of relative allows no new person; nothing is
    // then added.
    if (!made)
        return;
    // Leaving add mode first lets the rebuild that the store's change brings draw no ghosts.
    addAnchor_.clear();
    QString newId;
    {
        // The person and the link are added inside one batch that ends at the closing brace. The
        // placeholder id is swapped for the store's real id at whichever end of the link holds it.
        auto batch = store.batch();
        const Json person = store.addPerson(made->person);
        newId = textOf(person, "id");
        Json link = made->link;
        for (const char* end : {"fromPersonId", "toPersonId"})
            if (link[end] == kNewPersonId)
                link[end] = utf8(newId);
        store.addRelationship(link);
    }
    updateControls();
    // The new person becomes the selection, which asks for their panel.
    selectPerson(newId);
}

void FamilyView::setFullScreen(bool on) {
    if (on == fullScreen_)
        return;
    // On the way in the host is the window; on the way out it is the remembered host, which can be
    // null if that window is gone.
    QWidget* host = on ? window() : fullScreenHost_.data();
    fullScreen_ = on;
    if (on) {
        fullScreenHost_ = host;
        // Remembered so that leaving does not take the window out of a full screen the user had
        // chosen before.
        windowWasFullScreen_ = host->isFullScreen();
        area_->setParent(host);
        area_->setFramed(false);
        // sizeChartArea sets a fixed height, so both limits are lifted before the frame fills the
        // host.
        area_->setMinimumHeight(0);
        area_->setMaximumHeight(QWIDGETSIZE_MAX);
        area_->setGeometry(host->rect());
        area_->show();
        area_->raise();
        host->installEventFilter(this);
        if (!windowWasFullScreen_)
            host->showFullScreen();
    } else {
        if (host) {
            host->removeEventFilter(this);
            if (!windowWasFullScreen_ && host->isFullScreen())
                host->showNormal();
        }
        fullScreenHost_.clear();
        area_->setFramed(true);
        // Back in its place under the note.
        content()->insertWidget(content()->indexOf(welcome_) + 1, area_);
        area_->setVisible(!showsWelcome());
        sizeChartArea();
    }
    area_->setFullScreenLook(on);
    // The canvas takes the focus, so Escape and other keys reach the chart in both modes.
    area_->canvas()->setFocus(Qt::OtherFocusReason);
}

bool FamilyView::eventFilter(QObject* watched, QEvent* event) {
    // Whatever moves the frame (the notice bar coming or going) or resizes the page's view changes
    // the room under it.
    if (((watched == area_ && event->type() == QEvent::Move) ||
         (watched == scrollArea()->viewport() && event->type() == QEvent::Resize)) &&
        !fullScreen_)
        sizeChartArea();
    // While full screen, the frame follows the host's size. When the window leaves full screen on
    // its own, and only when this view put it there, the frame returns to the page once the event
    // loop resumes, not while the host is still delivering this event.
    if (fullScreen_ && watched == fullScreenHost_) {
        if (event->type() == QEvent::Resize)
            area_->setGeometry(fullScreenHost_->rect());
        else if (event->type() == QEvent::WindowStateChange && !fullScreenHost_->isFullScreen() &&
                 !windowWasFullScreen_)
            // The system left full screen (its own control or shortcut): back to the frame.
            QTimer::singleShot(0, this, [this] { setFullScreen(false); });
    }
    return ViewPage::eventFilter(watched, event);
}

void FamilyView::escape() {
    setFullScreen(false);
    leaveAddMode();
}

void FamilyView::keyPressEvent(QKeyEvent* event) {
    // Escape is taken only when there is a full screen or add mode to leave; otherwise it goes to
    // the page.
    if (event->key() == Qt::Key_Escape && (fullScreen_ || !addAnchor_.isEmpty())) {
        escape();
        event->accept();
        return;
    }
    ViewPage::keyPressEvent(event);
}

void FamilyView::showNotice(const QString& text) {
    notice_->setText(text);
    notice_->show();
    // The undo button is re-checked on each notice, since the import may have ended with or
    // without something to undo.
    undoImport_->setVisible(gedcom_ && gedcom_->canUndo());
    // The notice takes room above the frame, so the frame is sized again.
    sizeChartArea();
}

void FamilyView::dismissNotice() {
    notice_->hide();
    sizeChartArea();
}

void FamilyView::comingSoon(const QString& title, const QString& text) {
    // The dialog is parented to the window and is closed by its OK button.
    auto* dialog = new ModalDialog(window(), title);
    dialog->setObjectName(QStringLiteral("comingSoon"));
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    dialog->body()->addWidget(label);
    auto* ok = new QPushButton(tr("OK"));
    ok->setProperty("variant", "primary");
    ok->setToolTip(tr("Close this message"));
    dialog->footer()->addStretch();
    dialog->footer()->addWidget(ok);
    connect(ok, &QPushButton::clicked, dialog, &ModalDialog::dismiss);
    dialog->open();
}

// ---- Showing and leaving

void FamilyView::sizeChartArea() {
    // In full screen the frame fills the host, and without a window there is no height to share.
    if (fullScreen_ || !window())
        return;
    // Its share of the window, but no taller than what the rest of the page leaves in view: a page
    // that scrolls under a chart that pans is awkward, so it scrolls only when even the smallest
    // usable frame does not fit.
    const int share = qRound(window()->height() * kChartHeightShare);
    QWidget* page = scrollArea()->widget();
    const int top = area_->mapTo(page, QPoint(0, 0)).y();
    const int room = scrollArea()->viewport()->height() - top - page->layout()->contentsMargins().bottom();
    area_->setFixedHeight(std::clamp(room, std::min(kMinChartHeight, share), share));
}

void FamilyView::resizeEvent(QResizeEvent* event) {
    ViewPage::resizeEvent(event);
    sizeChartArea();
}

void FamilyView::showEvent(QShowEvent* event) {
    ViewPage::showEvent(event);
    // A spontaneous show, such as a restored window, keeps the view as it was; only arriving at
    // the page recentres.
    if (event->spontaneous())
        return;
    sizeChartArea();
    centreOnShow_ = true;
    // After the layout has given the canvas its size.
    QTimer::singleShot(0, this, [this] {
        if (centreOnShow_ && isVisible() && !showsWelcome()) {
            centreOnShow_ = false;
            area_->canvas()->centreOnSelf();
        }
    });
}

void FamilyView::hideEvent(QHideEvent* event) {
    ViewPage::hideEvent(event);
    // A spontaneous hide, such as a minimised window, is not leaving the view, so nothing is
    // reset.
    if (!event->spontaneous())
        resetViewState();
}

void FamilyView::resetViewState() {
    // Leaving the view ends what belongs to one visit: full screen, add mode, the selection, the
    // label settings and the chance to undo the last import.
    generationsMenu_->close();
    displayMenu_->close();
    designMenu_->close();
    setFullScreen(false);
    selected_.clear();
    area_->canvas()->setSelectedPerson(QString());
    person_->followSelection();
    leaveAddMode();
    // Labels are reset only if they were changed this visit, which avoids a needless restyle.
    if (labelsChanged_) {
        labelsChanged_ = false;
        labels_ = family::LabelSettings{};
        applyLook();
    }
    // Once the view is left, the last import can no longer be undone from here.
    if (gedcom_)
        gedcom_->forget();
    undoImport_->hide();
}

void FamilyView::restyle() {
    // An open design menu is given the current design and accent again, so it matches the new
    // style.
    if (designMenu_->isVisible())
        designMenu_->setCurrent(shownDesign_, qs(family::accentOf(context().store().profile())));
}

} // namespace kh::app
