#include "app/ui/page_header.h"

#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kh::app {

PageHeader::PageHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pageHeader"));
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 14, 28, 14);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(title);
    title_->setProperty("role", "title");
    title_->setAccessibleName(title);
    subtitle_ = new QLabel(subtitle);
    subtitle_->setProperty("role", "subtitle");
    subtitle_->setVisible(!subtitle.isEmpty());
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(8);
    row->addLayout(actions_);
    themeToggle_ = new QToolButton;
    themeToggle_->setObjectName(QStringLiteral("themeToggle"));
    themeToggle_->setAccessibleName(tr("Toggle theme"));
    themeToggle_->setCursor(Qt::PointingHandCursor);
    themeToggle_->setIconSize(QSize(18, 18));
    themeToggle_->setFixedSize(34, 34);
    connect(themeToggle_, &QToolButton::clicked, this, &PageHeader::themeToggleClicked);
    row->addWidget(themeToggle_);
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
}

void PageHeader::showTheme(const QString& setting) {
    setting_ = setting;
    const ThemeController* theme = ThemeController::instance();
    const QColor color = theme ? theme->tokens().textSoft : ThemeTokens::light().textSoft;
    const QString name = setting == u"dark"     ? QStringLiteral("moon")
                         : setting == u"system" ? QStringLiteral("compass")
                                                : QStringLiteral("sun");
    themeToggle_->setIcon(icon(name, color, 18));
    themeToggle_->setToolTip(tr("Theme: %1").arg(setting));
}

} // namespace kh::app
