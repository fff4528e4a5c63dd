#include "app/frame/frame.h"

#include "app/frame/about_view.h"
#include "app/frame/app_store.h"
#include "app/frame/missing_library_screen.h"
#include "app/frame/onboarding_screen.h"
#include "app/frame/routes.h"
#include "app/frame/sidebar.h"
#include "app/frame/theme.h"
#include "app/frame/view_page.h"
#include "app/frame/widgets/modal_dialog.h"
#include "app/frame/widgets/page_header.h"
#include "app/frame/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kh::app {

namespace {

QHash<QString, Frame::ViewMaker>& viewMakers() {
    static QHash<QString, Frame::ViewMaker> makers;
    return makers;
}

QString profileText(const AppStore::Json& doc, const char* key) {
    auto profile = doc.find("profile");
    if (profile == doc.end() || !profile->is_object())
        return {};
    auto it = profile->find(key);
    return it != profile->end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                   : QString();
}

} // namespace

void Frame::registerView(const QString& route, ViewMaker maker) {
    viewMakers().insert(route, std::move(maker));
}

Frame::Frame(AppStore& store, ShellServices& services, ThemeController& theme, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , services_(services)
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
    connect(&store_, &AppStore::changed, this, &Frame::storeChanged);
    connect(&theme_, &ThemeController::themeChanged, this, [this] {
        sidebar_->refreshIcons();
        for (ViewPage* page : std::as_const(viewPages_))
            page->header()->showTheme(theme_.setting());
    });
    storeChanged({});
}

void Frame::storeChanged(const QStringList& collections) {
    const bool all = collections.isEmpty();
    if (all || collections.contains(u"settings")) {
        const QString theme = store_.setting("theme", QStringLiteral("light"));
        if (theme != theme_.setting() || all)
            theme_.setSetting(theme);
        for (ViewPage* page : std::as_const(viewPages_))
            page->header()->showTheme(theme_.setting());
        applyResearchSetting();
    }
    refreshCounts();
    chooseScreen();
    if (auto notice = store_.takeNotice())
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

void Frame::chooseScreen() {
    Screen next = Screen::Main;
    const QString state = store_.libraryState();
    if (!store_.isReady() || state == u"loading") {
        next = Screen::Loading;
    } else if (state == u"missing") {
        next = Screen::Missing;
    } else if (state == u"none" ||
               (!store_.settingFlag("onboarded", true) &&
                profileText(store_.document(), "displayName").isEmpty() &&
                profileText(store_.document(), "givenName").isEmpty() && store_.count("people") == 0)) {
        next = Screen::Onboarding;
    }
    if (next == Screen::Main && screen_ == Screen::Onboarding)
        route_ = QStringLiteral("dashboard"); // finishing onboarding lands on the dashboard
    screen_ = next;
    // The library screens are made the first time they are needed: most starts never show them.
    if (next == Screen::Missing && !missing_) {
        missing_ = new MissingLibraryScreen(store_, services_);
        screens_->addWidget(missing_);
    }
    if (next == Screen::Onboarding && !onboarding_) {
        onboarding_ = new OnboardingScreen(store_, services_);
        screens_->addWidget(onboarding_);
    }
    QWidget* target = next == Screen::Loading      ? loading_
                      : next == Screen::Missing    ? missing_
                      : next == Screen::Onboarding ? onboarding_
                                                   : main_;
    screens_->setCurrentWidget(target);
    if (next == Screen::Main)
        setRoute(route_);
}

void Frame::refreshCounts() {
    sidebar_->setCount(QStringLiteral("family"), store_.count("people"));
    sidebar_->setCount(QStringLiteral("information"), store_.count("information"));
    sidebar_->setCount(QStringLiteral("notes"), store_.count("notes"));
    sidebar_->setCount(QStringLiteral("timeline"), store_.count("timeline"));
    sidebar_->setCount(QStringLiteral("documents"), store_.documentCount());
    sidebar_->setCount(QStringLiteral("locations"), store_.count("locations"));
}

void Frame::applyResearchSetting() {
    researchEnabled_ = store_.settingFlag("researchEnabled", true);
    sidebar_->setRouteVisible(QStringLiteral("information"), researchEnabled_);
    if (!researchEnabled_ && route_ == u"information")
        setRoute(QStringLiteral("dashboard"));
}

void Frame::setRoute(const QString& id) {
    if (!findRoute(id) || (id == u"information" && !researchEnabled_))
        return;
    route_ = id;
    sidebar_->setActiveRoute(id);
    if (screen_ == Screen::Main) {
        views_->setCurrentWidget(viewFor(id));
        // Focus moves into the page so a sidebar row shows its focus ring only for keyboard use.
        if (!sidebar_->rowFor(id)->hasFocus() && isVisible())
            views_->currentWidget()->setFocus(Qt::OtherFocusReason);
    }
}

void Frame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (screen_ == Screen::Main && views_->currentWidget())
        views_->currentWidget()->setFocus(Qt::OtherFocusReason);
}

ViewPage* Frame::viewFor(const QString& route) {
    if (ViewPage* page = viewPages_.value(route))
        return page;
    ViewPage* page = nullptr;
    if (auto maker = viewMakers().value(route))
        page = maker(*this);
    else if (route == u"about")
        page = new AboutView;
    else
        page = new ViewPage(route, findRoute(route)->label, findRoute(route)->subtitle);
    page->header()->showTheme(theme_.setting());
    connect(page->header(), &PageHeader::themeToggleClicked, this, &Frame::cycleTheme);
    views_->addWidget(page);
    viewPages_.insert(route, page);
    return page;
}

ViewPage* Frame::currentView() const {
    return qobject_cast<ViewPage*>(views_->currentWidget());
}

void Frame::cycleTheme() {
    store_.updateSettings(AppStore::Json{{"theme", ThemeController::next(theme_.setting()).toStdString()}});
}

void Frame::openResearchItem(const QString& id) {
    pendingResearch_ = id;
    setRoute(QStringLiteral("information"));
}
QString Frame::takePendingResearchItem() {
    return std::exchange(pendingResearch_, QString());
}
void Frame::openGalleryFor(const QString& personId) {
    pendingGalleryPerson_ = personId;
    setRoute(QStringLiteral("gallery"));
}
QString Frame::takePendingGalleryPerson() {
    return std::exchange(pendingGalleryPerson_, QString());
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
