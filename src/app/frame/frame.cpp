/*
 * Builds the window's content as a stack of whole screens (loading, missing library, onboarding,
 * main), where the main screen is a sidebar beside a stack of view pages built on first visit and
 * cached by route. Each store change is reduced to four flags, and storeChanged uses them to
 * reapply settings, refresh the sidebar counters and rerun chooseScreen. route_ keeps the chosen
 * route even while another screen shows, so the main screen comes back on it. The privacy lock and
 * update prompt are begun and ended only in chooseScreen, as the main screen appears and
 * disappears.
 */
#include "app/frame/frame.h"

#include "app/context/json_read.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/frame/missing_library_screen.h"
#include "app/frame/onboarding_screen.h"
#include "app/frame/routes.h"
#include "app/frame/sidebar.h"
#include "app/frame/view_table.h"
#include "app/settings/lock_curtain.h"
#include "app/settings/privacy_lock.h"
#include "app/settings/update_prompt.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/page_header.h"
#include "app/ui/spinner.h"
#include "app/ui/theme.h"
#include "app/ui/view_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// The collections behind the sidebar's counters.
constexpr model::Collections kCounted = {Collection::People,    Collection::Information,
                                         Collection::Notes,     Collection::Timeline,
                                         Collection::Documents, Collection::Locations};
// What decides between onboarding and the main screen.
constexpr model::Collections kScreenInputs = {Collection::Settings, Collection::Profile, Collection::People};

} // namespace

// Only the loading and main screens are built here; chooseScreen adds the missing and onboarding
// screens when they are first needed.
Frame::Frame(ViewContext& context, ThemeController& theme, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , theme_(theme) {
    setObjectName(QStringLiteral("frameRoot"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    screens_ = new QStackedWidget;
    layout->addWidget(screens_);

    loading_ = makeLoadingScreen();

    main_ = new QWidget;
    main_->setObjectName(QStringLiteral("mainScreen"));
    auto* row = new QHBoxLayout(main_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebar_ = new Sidebar;
    row->addWidget(sidebar_);
    views_ = new QStackedWidget;
    views_->setObjectName(QStringLiteral("mainArea"));
    row->addWidget(views_, 1);

    for (QWidget* screen : {loading_, main_})
        screens_->addWidget(screen);

    connect(sidebar_, &Sidebar::routeChosen, this, &Frame::setRoute);
    connect(&context_.navigator(), &Navigator::requested, this, &Frame::navigate);
    // The four flags say whether the library state changed, whether settings were touched, whether
    // any counted collection was, and whether any collection that decides onboarding was.
    connect(&context_.store(), &StoreAdapter::changed, this, [this](const model::StoreChange& change) {
        storeChanged(change.state, change.touches(Collection::Settings), change.touchesAny(kCounted),
                     change.touchesAny(kScreenInputs));
    });
    // Pushes the current setting to the header of every page built so far; pages built later get
    // it in viewFor.
    const auto showThemeSetting = [this] {
        for (ViewPage* page : std::as_const(viewPages_))
            page->header()->showTheme(theme_.setting());
    };
    connect(&theme_, &ThemeController::themeChanged, this, [this, showThemeSetting] {
        sidebar_->refreshIcons();
        showThemeSetting();
    });
    connect(&theme_, &ThemeController::settingChanged, this, showThemeSetting);

    // The lock is made before the curtain, which takes it by reference, and both overlays exist
    // before the storeChanged call below reaches settingsChanged and begin.
    lock_ = new PrivacyLock(context_, this);
    curtain_ = new LockCurtain(this, context_, *lock_);
    prompt_ = new UpdatePrompt(this, context_, this);
    // Runs every part of storeChanged once, so the theme, counters and first screen are set before
    // the frame is shown.
    storeChanged(true, true, true, true);
}

// The curtain listens to the whole application and refers to the lock: it goes first.
Frame::~Frame() {
    delete curtain_;
}

// Both overlays take the scheduler; only the lock takes the clock.
void Frame::setOverlayTimers(model::Scheduler& scheduler, std::function<qint64()> clock) {
    lock_->setTimers(scheduler, std::move(clock));
    prompt_->setScheduler(scheduler);
}

// Settings go first so a theme or research change is in place before chooseScreen may show the
// main screen and its page; a notice is only looked for when the library state changed.
void Frame::storeChanged(bool state, bool settings, bool counts, bool screenInputs) {
    if (settings) {
        applySettings();
        lock_->settingsChanged();
    }
    if (counts)
        refreshCounts();
    if (state || screenInputs)
        chooseScreen();
    if (state)
        if (auto notice = context_.store().takeNotice())
            showNotice(*notice);
}

void Frame::showNotice(const QString& text) {
    auto* dialog = new ModalDialog(this, tr("Your library was kept safe"));
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dialog->body()->addWidget(label);
    auto* ok = new QPushButton(tr("OK"));
    ok->setProperty("variant", "primary");
    dialog->footer()->addWidget(ok);
    connect(ok, &QPushButton::clicked, dialog, &ModalDialog::dismiss);
    dialog->open();
}

// Checks in priority order: not ready or loading, then missing, then onboarding. Onboarding needs
// state none, or an onboarded setting that is explicitly false together with no display name, no
// given name and no people. For example, onboarded false, no names and one person still gives
// Main.
void Frame::chooseScreen() {
    const StoreAdapter& store = context_.store();
    Screen next = Screen::Main;
    const QString state = store.libraryState();
    if (!store.isReady() || state == u"loading") {
        next = Screen::Loading;
    } else if (state == u"missing") {
        next = Screen::Missing;
    } else if (state == u"none" ||
               (!store.settingFlag("onboarded", true) && textOf(store.profile(), "displayName").isEmpty() &&
                textOf(store.profile(), "givenName").isEmpty() && store.count(Collection::People) == 0)) {
        next = Screen::Onboarding;
    }
    if (next == screen_ && screenShown_)
        return; // the same screen: nothing moves, least of all the focus
    if (next == Screen::Main && screen_ == Screen::Onboarding)
        route_ = QStringLiteral("dashboard"); // finishing onboarding lands on the dashboard
    // Read before screen_ changes so the end of this method can tell entering the main screen from
    // leaving it; on the very first choice it is false, so a first main screen begins the
    // overlays.
    const bool wasMain = screenShown_ && screen_ == Screen::Main;
    screen_ = next;
    screenShown_ = true;
    // The library screens are made the first time they are needed: most starts never show them.
    if (next == Screen::Missing && !missing_) {
        missing_ = new MissingLibraryScreen(context_);
        screens_->addWidget(missing_);
    }
    if (next == Screen::Onboarding && !onboarding_) {
        onboarding_ = new OnboardingScreen(context_);
        screens_->addWidget(onboarding_);
    }
    QWidget* target = next == Screen::Loading      ? loading_
                      : next == Screen::Missing    ? missing_
                      : next == Screen::Onboarding ? onboarding_
                                                   : main_;
    screens_->setCurrentWidget(target);
    // Re-syncs the sidebar highlight and the view with route_, which navigate may have changed
    // while another screen showed.
    if (next == Screen::Main) {
        sidebar_->setActiveRoute(route_);
        ViewPage* page = viewFor(route_);
        views_->setCurrentWidget(page);
        page->refreshIfStale();
        focusPage();
    }
    // The lock and the update prompt belong to the main screen: each showing starts them afresh.
    if (next == Screen::Main && !wasMain) {
        lock_->begin();
        prompt_->begin();
    } else if (next != Screen::Main && wasMain) {
        lock_->end();
        prompt_->end();
    }
}

// The keys are sidebar route ids, not collection names, and documents are counted through
// documentCount.
void Frame::refreshCounts() {
    const StoreAdapter& store = context_.store();
    sidebar_->setCount(QStringLiteral("family"), store.count(Collection::People));
    sidebar_->setCount(QStringLiteral("information"), store.count(Collection::Information));
    sidebar_->setCount(QStringLiteral("notes"), store.count(Collection::Notes));
    sidebar_->setCount(QStringLiteral("timeline"), store.count(Collection::Timeline));
    sidebar_->setCount(QStringLiteral("documents"), store.documentCount());
    sidebar_->setCount(QStringLiteral("locations"), store.count(Collection::Locations));
}

// The theme is also applied while nothing has been shown, so the first call sets the stored theme
// even if it equals the controller's setting. Turning research off hides its route and, if it was
// current, moves to the dashboard.
void Frame::applySettings() {
    const QString theme = context_.store().setting("theme", QStringLiteral("light"));
    if (theme != theme_.setting() || !screenShown_)
        theme_.setSetting(theme);
    for (ViewPage* page : std::as_const(viewPages_))
        page->header()->showTheme(theme_.setting());
    researchEnabled_ = context_.store().settingFlag("researchEnabled", true);
    sidebar_->setRouteVisible(QStringLiteral("information"), researchEnabled_);
    if (!researchEnabled_ && route_ == u"information")
        setRoute(QStringLiteral("dashboard"));
}

void Frame::setRoute(const QString& id) {
    navigate(id, QString());
}

// Unknown routes, and the information route while research is off, are ignored. Otherwise route_
// and the sidebar change even off the main screen, but the page is built and shown only on it.
void Frame::navigate(const QString& id, const QString& argument) {
    if (!findRoute(id) || (id == u"information" && !researchEnabled_))
        return;
    // Choosing the current route again leaves focus alone, yet any argument is still handed to the
    // page.
    const bool moved = id != route_;
    route_ = id;
    sidebar_->setActiveRoute(id);
    if (screen_ != Screen::Main)
        return;
    ViewPage* page = viewFor(id);
    views_->setCurrentWidget(page);
    page->refreshIfStale();
    // Focus moves into the page so a sidebar row shows its focus ring only for keyboard use.
    if (moved && !sidebar_->rowFor(id)->hasFocus())
        focusPage();
    if (!argument.isEmpty())
        page->open(argument);
}

// Does nothing while hidden or off the main screen.
void Frame::focusPage() {
    if (isVisible() && screen_ == Screen::Main && views_->currentWidget())
        views_->currentWidget()->setFocus(Qt::OtherFocusReason);
}

// Only a show made by the application, not a spontaneous one from the window system, moves focus
// into the page.
void Frame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        focusPage();
}

// Each new page gets the current theme and its toggle wired to cycleTheme before it joins the
// stack and the cache.
ViewPage* Frame::viewFor(const QString& route) {
    if (ViewPage* page = viewPages_.value(route))
        return page;
    ViewPage* page = makeView(route, context_);
    page->header()->showTheme(theme_.setting());
    connect(page->header(), &PageHeader::themeToggleClicked, this, &Frame::cycleTheme);
    views_->addWidget(page);
    viewPages_.insert(route, page);
    return page;
}

ViewPage* Frame::currentView() const {
    return qobject_cast<ViewPage*>(views_->currentWidget());
}

// Writes the next theme to the store rather than the controller; the settings change then returns
// through storeChanged to applySettings.
void Frame::cycleTheme() {
    context_.store().updateSettings(Json{{"theme", ThemeController::next(theme_.setting()).toStdString()}});
}

QWidget* Frame::makeLoadingScreen() {
    auto* screen = new QWidget;
    screen->setObjectName(QStringLiteral("loadingScreen"));
    auto* column = new QVBoxLayout(screen);
    column->addStretch();
    auto* spinner = new Spinner(30);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto* text = new QLabel(tr("Opening your library…"));
    text->setProperty("tone", "soft");
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch();
    return screen;
}

} // namespace kh::app
