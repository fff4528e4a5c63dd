/*
 * Shows a page's title and optional subtitle in a grid, with added action widgets and a theme
 * toggle to their right. placeActions runs after each addAction and each resize, and moves the
 * actions layout between row 0, column 1 and a full-width row below the titles whenever its width
 * check flips. The toggle only emits themeToggleClicked; showTheme sets its icon and tooltip from
 * a setting string.
 */
#include "app/ui/page_header.h"

#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kh::app {

PageHeader::PageHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pageHeader"));
    setAttribute(Qt::WA_StyledBackground);
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(28, 14, 28, 14);
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(title);
    title_->setProperty("role", "title");
    title_->setAccessibleName(title);
    subtitle_ = new QLabel(subtitle);
    subtitle_->setProperty("role", "subtitle");
    subtitle_->setWordWrap(true);
    // An empty subtitle hides its label, so it takes no height.
    subtitle_->setVisible(!subtitle.isEmpty());
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    grid_->addLayout(texts, 0, 0);
    grid_->setColumnStretch(0, 1);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(8);
    grid_->addLayout(actions_, 0, 1);
    themeToggle_ = new QToolButton;
    themeToggle_->setObjectName(QStringLiteral("themeToggle"));
    themeToggle_->setAccessibleName(tr("Toggle theme"));
    themeToggle_->setCursor(Qt::PointingHandCursor);
    themeToggle_->setIconSize(QSize(18, 18));
    themeToggle_->setFixedSize(34, 34);
    connect(themeToggle_, &QToolButton::clicked, this, &PageHeader::themeToggleClicked);
    grid_->addWidget(themeToggle_, 0, 2, Qt::AlignTop);
    // The toggle starts with the light icon until a caller passes the real setting to showTheme.
    showTheme(QStringLiteral("light"));
}

void PageHeader::setTitle(const QString& title) {
    title_->setText(title);
}
void PageHeader::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}
QString PageHeader::title() const {
    return title_->text();
}
QString PageHeader::subtitle() const {
    return subtitle_->text();
}
void PageHeader::addAction(QWidget* button) {
    actions_->addWidget(button);
    placeActions();
}

void PageHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeActions();
}

void PageHeader::placeActions() {
    // The titles keep at least this much room beside the buttons; with less, the buttons move
    // to a row of their own under the titles.
    constexpr int kTitleRoom = 320;
    const QMargins margins = grid_->contentsMargins();
    // For example, margins 28 + 28, room 320, an action hint of 200, a toggle of 34 and 2 × 10
    // spacing give 630, so at a width of 600 the actions wrap.
    const int needed = margins.left() + margins.right() + kTitleRoom + actions_->sizeHint().width() +
                       themeToggle_->width() + 2 * grid_->horizontalSpacing();
    // With no actions there is nothing to move, so the header never wraps.
    const bool wrap = actions_->count() > 0 && width() < needed;
    // When the state is unchanged, the grid is left alone, so repeated resizes don't re-insert the
    // layout.
    if (wrap == wrapped_)
        return;
    wrapped_ = wrap;
    // removeItem only detaches the layout; it is then re-added either across all three columns of
    // row 1, left-aligned, or back at row 0, column 1.
    grid_->removeItem(actions_);
    if (wrap)
        grid_->addLayout(actions_, 1, 0, 1, 3, Qt::AlignLeft);
    else
        grid_->addLayout(actions_, 0, 1);
}

void PageHeader::showTheme(const QString& setting) {
    setting_ = setting;
    const ThemeController* theme = ThemeController::instance();
    const QColor color = theme ? theme->tokens().textSoft : ThemeTokens::light().textSoft;
    // "dark" shows a moon, "system" a compass, and any other value, including "light" and unknown
    // strings, a sun. The tooltip shows the raw setting.
    const QString name = setting == u"dark"     ? QStringLiteral("moon")
                         : setting == u"system" ? QStringLiteral("compass")
                                                : QStringLiteral("sun");
    themeToggle_->setIcon(icon(name, color, 18));
    themeToggle_->setToolTip(tr("Theme: %1").arg(setting));
}

} // namespace kh::app
