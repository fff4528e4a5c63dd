/*
 * Draws one timeline entry: a card on the right and, in a left margin kRail pixels wide, a
 * vertical line with a coloured dot. Rows are reused, so setItem() replaces every shown value. It
 * hides the meta, place and notes parts when their text is empty, and hides the edit and delete
 * buttons for items that come from research. The buttons emit the stored id rather than the item,
 * so a listener looks the event up again. restyle() reapplies the theme-dependent icons, while
 * paintEvent reads the theme tokens on every paint.
 */
#include "app/records/timeline_row.h"

#include "app/ui/badges.h"
#include "app/ui/card.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace kh::app {

namespace {

constexpr int kRail = 30;   // width of the strip holding the line and the dots
constexpr int kDotTop = 20; // centre of the dot from the top of the row
// Diameter of the dot; drawEllipse gets half of it as the radius.
constexpr int kDot = 12;
constexpr int kGap = 12; // space between cards, drawn through by the line

// Icon-only button, so the tooltip text also serves as the accessible name.
QToolButton* iconButton(const QString& tip) {
    auto* button = new QToolButton;
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setIconSize(QSize(16, 16));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Any other tone, including "faint" or an empty string, falls back to the faint text colour.
QColor timelineToneColour(const QString& tone) {
    const ThemeTokens& t = tokens();
    if (tone == u"ok")
        return t.ok;
    if (tone == u"accent")
        return t.accent;
    if (tone == u"warn")
        return t.warn;
    if (tone == u"info")
        return t.info;
    return t.textFaint;
}

TimelineRow::TimelineRow(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("timelineRow"));
    auto* row = new QHBoxLayout(this);
    // The left margin leaves the rail free for paintEvent, and the bottom margin of kGap spaces
    // the rows. Because the painted line spans the whole widget height, it runs through that gap
    // and meets the next row's line.
    row->setContentsMargins(kRail, 0, 0, kGap);
    row->setSpacing(0);
    auto* card = new Card;
    card->setObjectName(QStringLiteral("timelineCard"));
    card->setPadding(16, 12);
    row->addWidget(card, 1);
    QVBoxLayout* body = card->body();
    body->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    when_ = new Badge(QString(), Tone::Muted);
    when_->setObjectName(QStringLiteral("when"));
    top->addWidget(when_, 0, Qt::AlignTop);
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("title"));
    title_->setProperty("role", "strong");
    title_->setWordWrap(true);
    // Plain text, so titles containing markup characters are shown literally.
    title_->setTextFormat(Qt::PlainText);
    top->addWidget(title_, 1);
    meta_ = new QLabel;
    meta_->setObjectName(QStringLiteral("meta"));
    meta_->setProperty("role", "hint");
    top->addWidget(meta_, 0, Qt::AlignTop);
    edit_ = iconButton(tr("Edit event"));
    edit_->setObjectName(QStringLiteral("editEvent"));
    delete_ = iconButton(tr("Delete event"));
    delete_->setObjectName(QStringLiteral("deleteEvent"));
    top->addWidget(edit_, 0, Qt::AlignTop);
    top->addWidget(delete_, 0, Qt::AlignTop);
    body->addLayout(top);

    placeRow_ = new QWidget;
    auto* place = new QHBoxLayout(placeRow_);
    place->setContentsMargins(0, 0, 0, 0);
    place->setSpacing(6);
    pin_ = new QLabel;
    place->addWidget(pin_, 0, Qt::AlignTop);
    place_ = new QLabel;
    place_->setObjectName(QStringLiteral("location"));
    place_->setProperty("tone", "soft");
    place_->setWordWrap(true);
    place_->setTextFormat(Qt::PlainText);
    place->addWidget(place_, 1);
    body->addWidget(placeRow_);

    notes_ = new QLabel;
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setProperty("tone", "soft");
    notes_->setWordWrap(true);
    notes_->setTextFormat(Qt::PlainText);
    notes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(notes_);

    // The lambdas read id_ at click time, so a reused row reports the item it currently shows.
    connect(edit_, &QToolButton::clicked, this, [this] { Q_EMIT editRequested(id_); });
    connect(delete_, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(id_); });
    restyle();
}

void TimelineRow::setItem(const records::TimelineItem& item) {
    id_ = QString::fromStdString(item.id);
    tone_ = QString::fromStdString(item.tone);
    when_->setText(QString::fromStdString(item.when));
    title_->setText(QString::fromStdString(item.title));
    meta_->setText(QString::fromStdString(item.meta));
    meta_->setVisible(!item.meta.empty());
    // Items that come from research get no edit or delete buttons here.
    edit_->setVisible(!item.fromResearch);
    delete_->setVisible(!item.fromResearch);
    place_->setText(QString::fromStdString(item.location));
    placeRow_->setVisible(!item.location.empty());
    notes_->setText(QString::fromStdString(item.notes));
    notes_->setVisible(!item.notes.empty());
    // Repaints so the dot takes the new tone's colour.
    update();
}

QString TimelineRow::whenText() const {
    return when_->text();
}

QString TimelineRow::titleText() const {
    return title_->text();
}

void TimelineRow::restyle() {
    const ThemeTokens& t = tokens();
    edit_->setIcon(icon(QStringLiteral("pencil"), t.textSoft, 16));
    delete_->setIcon(icon(QStringLiteral("trash-2"), t.danger, 16));
    pin_->setPixmap(iconPixmap(QStringLiteral("map-pin"), t.textFaint, 14));
    when_->setTone(Tone::Muted);
    update();
}

void TimelineRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens& t = tokens();
    // x = 30 / 2.0 - 2 = 13, the rail's centre moved two pixels left. The line is a 2-pixel-wide
    // rect from x - 1 to x + 1, covering the full row height.
    const qreal x = kRail / 2.0 - 2;
    p.fillRect(QRectF(x - 1, 0, 2, height()), t.border);
    // The 3-pixel pen in the background colour rings the dot, setting it apart from the line
    // behind it.
    p.setPen(QPen(t.bg, 3));
    p.setBrush(timelineToneColour(tone_));
    // With the current constants the dot has radius 6 and is centred at (13, 20).
    p.drawEllipse(QPointF(x, kDotTop), kDot / 2.0, kDot / 2.0);
}

} // namespace kh::app
