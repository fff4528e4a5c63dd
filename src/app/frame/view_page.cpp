/*
 * Builds a view's page: the PageHeader on top and, under it, a frameless scroll area. The scroll
 * area's page centres one content widget between two stretches. Views add their widgets to
 * content(), which packs them from the top with 18 px gaps.
 */
#include "app/frame/view_page.h"

#include "app/frame/widgets/page_header.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kh::app {

ViewPage::ViewPage(const QString& routeId, const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , routeId_(routeId) {
    setObjectName(QStringLiteral("view_") + routeId);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new PageHeader(title, subtitle);
    column->addWidget(header_);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("content"));
    // The page follows the viewport's width, so the area only ever scrolls vertically.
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
    content_->setAlignment(Qt::AlignTop);
    // Spacers either side take what a narrow page leaves over, so it fills up to its width, centred.
    centre->addStretch(0);
    centre->addWidget(inner_, 1);
    centre->addStretch(0);
    scroll_->setWidget(page);
    column->addWidget(scroll_, 1);
}

void ViewPage::setNarrow(bool narrow) {
    // For example, a 1200 px viewport leaves 1144 px inside the 28 px margins. Narrow mode caps
    // the content at 860 px, and the two stretches split the other 284 px, 142 px on each side.
    inner_->setMaximumWidth(narrow ? kNarrowWidth : QWIDGETSIZE_MAX);
}

} // namespace kh::app
