/*
 * Builds a page from a header over a scroll area, whose centred inner column holds the view's
 * content layout, and passes store changes on to the page's refresh. A change is dropped unless it
 * touches the collections the page shows. A page hidden in its window only sets a stale flag.
 * Later, refreshIfStale, which showEvent also calls on non-spontaneous shows, runs a single
 * refresh with everything. A page that shows no collections is never connected to the store. Theme
 * changes call restyle.
 */
#include "app/ui/view_page.h"

#include "app/context/store_adapter.h"
#include "app/ui/page_header.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kh::app {

ViewPage::ViewPage(ViewContext& context, const QString& routeId, const QString& title,
                   const QString& subtitle, model::Collections shows, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , routeId_(routeId)
    , shows_(shows) {
    setObjectName(QStringLiteral("view_") + routeId);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new PageHeader(title, subtitle);
    column->addWidget(header_);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("content"));
    // Resizable, so the page widget follows the viewport's width and the content gets that whole
    // width to lay out in.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("contentPage"));
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(28, 26, 28, 60);
    inner_ = new QWidget;
    content_ = new QVBoxLayout(inner_);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(18);
    // Keeps items at the top instead of spreading them out when the viewport is taller than the
    // content.
    content_->setAlignment(Qt::AlignTop);
    // Spacers either side take what a narrow page leaves over, so it fills up to its width, centred.
    centre->addStretch(0);
    // With the inner widget at stretch 1 and the spacers at 0, the inner widget takes all the
    // width until its maximum width caps it; the spacers then share what is left.
    centre->addWidget(inner_, 1);
    centre->addStretch(0);
    scroll_->setWidget(page);
    column->addWidget(scroll_, 1);

    // Pages that show nothing never hear store changes, so they never turn stale.
    if (!shows_.empty())
        connect(&context_.store(), &StoreAdapter::changed, this, &ViewPage::storeChanged);
    if (ThemeController* theme = ThemeController::instance())
        connect(theme, &ThemeController::themeChanged, this, [this] { restyle(); });
}

void ViewPage::setNarrow(bool narrow) {
    // QWIDGETSIZE_MAX lifts the cap again.
    inner_->setMaximumWidth(narrow ? kNarrowWidth : QWIDGETSIZE_MAX);
}

void ViewPage::open(const QString&) {}

void ViewPage::refresh(const model::StoreChange&) {}

// Names every collection and the state, so a refresh given it redraws everything.
model::StoreChange ViewPage::everything() {
    model::StoreChange change;
    change.collections = model::Collections::all();
    change.state = true;
    return change;
}

void ViewPage::refreshIfStale() {
    if (!stale_)
        return;
    stale_ = false;
    refresh(everything());
}

void ViewPage::storeChanged(const model::StoreChange& change) {
    // A change to collections this page does not show is dropped without marking the page stale.
    if (!change.touchesAny(shows_))
        return;
    // Hidden means not shown in its window, whether or not the window itself is on screen yet.
    if (!isVisibleTo(window())) {
        // The change itself is not kept; several missed changes collapse into one later refresh
        // with everything.
        stale_ = true;
        return;
    }
    stale_ = false;
    refresh(change);
}

void ViewPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a window is restored;
    // only shows made by the application run the catch-up refresh.
    if (!event->spontaneous())
        refreshIfStale();
}

} // namespace kh::app
