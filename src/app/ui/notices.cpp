/*
 * Builds three message widgets whose looks come from object names and dynamic properties.
 * NoticeBar lays out a tone icon, selectable wrapping text and any added ghost buttons in one row;
 * its tone is set both as the "tone" property for the style sheet and as the icon's colour from
 * the current theme. UndoToast floats as a child of its host, centred near the bottom. showMessage
 * sizes, places and raises the toast and starts a single-shot timer that hides it, while Undo
 * stops the timer, hides the toast and emits undoRequested. EmptyState stacks a faint icon, a
 * heading, an optional line and any added buttons in a centred column.
 */
#include "app/ui/notices.h"

#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Maps each tone to the property value the style sheet matches. Info falls through to the shared
// return, so any value outside the four cases also gives "info".
const char* toneName(NoticeBar::Tone tone) {
    switch (tone) {
    case NoticeBar::Tone::Ok:
        return "ok";
    case NoticeBar::Tone::Warn:
        return "warn";
    case NoticeBar::Tone::Danger:
        return "danger";
    case NoticeBar::Tone::Info:
        break;
    }
    return "info";
}

// Colours come from the live theme when a ThemeController exists, else from the light tokens. The
// colour is read once, so an icon drawn with it keeps that colour after a theme change.
QColor toneColor(NoticeBar::Tone tone) {
    const ThemeController* theme = ThemeController::instance();
    const ThemeTokens& t = theme ? theme->tokens() : ThemeTokens::light();
    switch (tone) {
    case NoticeBar::Tone::Ok:
        return t.ok;
    case NoticeBar::Tone::Warn:
        return t.warn;
    case NoticeBar::Tone::Danger:
        return t.danger;
    case NoticeBar::Tone::Info:
        break;
    }
    return t.info;
}

} // namespace

NoticeBar::NoticeBar(Tone tone, const QString& text, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("noticeBar"));
    setProperty("tone", toneName(tone));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 12, 10);
    row->setSpacing(10);
    auto* glyph = new QLabel;
    // Ok gets a check circle and Info an info glyph, while Warn and Danger share the warning
    // triangle and differ only in colour.
    const QString iconName = tone == Tone::Ok     ? QStringLiteral("circle-check")
                             : tone == Tone::Info ? QStringLiteral("info")
                                                  : QStringLiteral("triangle-alert");
    glyph->setPixmap(iconPixmap(iconName, toneColor(tone), 18));
    row->addWidget(glyph, 0, Qt::AlignTop);
    text_ = new QLabel(text);
    text_->setWordWrap(true);
    // The text can be selected and copied with the mouse, but not edited.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text_, 1);
}

void NoticeBar::setText(const QString& text) {
    text_->setText(text);
}
QString NoticeBar::text() const {
    return text_->text();
}

// The text label has stretch 1, so appended buttons sit at the right end in the order they are
// added; layout() is the row made in the constructor.
QPushButton* NoticeBar::addButton(const QString& label) {
    auto* button = new QPushButton(label);
    button->setProperty("variant", "ghost");
    layout()->addWidget(button);
    return button;
}

UndoToast::UndoToast(QWidget* host)
    : QFrame(host) {
    setObjectName(QStringLiteral("undoToast"));
    setProperty("auditOverlay", true); // floats over the page on purpose
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(12);
    text_ = new QLabel;
    row->addWidget(text_, 1);
    auto* undo = new QPushButton(tr("Undo"));
    undo->setObjectName(QStringLiteral("undoButton"));
    undo->setCursor(Qt::PointingHandCursor);
    row->addWidget(undo);
    connect(undo, &QPushButton::clicked, this, [this] {
        timer_.stop();
        hide();
        Q_EMIT undoRequested();
    });
    // timeout hides the toast. showMessage restarts the timer, so a second message gets a full
    // seven seconds from its own start.
    timer_.setSingleShot(true);
    timer_.setInterval(kLifetimeMs);
    connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
    // Watching the host's resizes keeps the toast placed; it stays hidden until the first
    // showMessage.
    host->installEventFilter(this);
    hide();
}

void UndoToast::showMessage(const QString& message) {
    text_->setText(message);
    // Sizing to the new text comes before place, which centres the toast using width() and
    // height().
    adjustSize();
    place();
    show();
    raise();
    timer_.start();
}

QString UndoToast::message() const {
    return text_->text();
}

void UndoToast::place() {
    // For example, a 1000×700 host and a 400×48 toast give (300, 628), which is 24 px above the
    // bottom edge.
    if (QWidget* host = parentWidget())
        move((host->width() - width()) / 2, host->height() - height() - 24);
}

bool UndoToast::eventFilter(QObject* watched, QEvent* event) {
    // Only a visible toast is moved; a hidden one is placed on its next showMessage.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QFrame::eventFilter(watched, event);
}

EmptyState::EmptyState(const QString& iconName, const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("emptyState"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(24, 32, 24, 32);
    layout_->setSpacing(8);
    // The column fills the width (its items centre their own text): a layout aligned as a whole is
    // given its plain size hint, which is too short for a text that wraps.
    const ThemeController* theme = ThemeController::instance();
    const ThemeTokens& t = theme ? theme->tokens() : ThemeTokens::light();
    auto* glyph = new QLabel;
    glyph->setPixmap(iconPixmap(iconName, t.textFaint, 34));
    glyph->setAlignment(Qt::AlignCenter);
    auto* heading = new QLabel(title);
    heading->setProperty("role", "section");
    heading->setAlignment(Qt::AlignCenter);
    layout_->addWidget(glyph);
    layout_->addWidget(heading);
    // With empty text, no line is added and the column holds just the icon and the heading.
    if (!text.isEmpty()) {
        auto* line = new QLabel(text);
        line->setProperty("tone", "soft");
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignCenter);
        layout_->addWidget(line);
    }
}

// Each button goes below the existing items, centred on its own row; only primary buttons get the
// "primary" variant.
QPushButton* EmptyState::addButton(const QString& label, bool primary) {
    auto* button = new QPushButton(label);
    if (primary)
        button->setProperty("variant", "primary");
    layout_->addWidget(button, 0, Qt::AlignCenter);
    return button;
}

} // namespace kh::app
