/*
 * Makes a framed chip around a push button whose clicks it re-emits, with an optional remove
 * button and an optional drop target. Its look comes from dynamic properties ("role", "selected",
 * "dropHover") that the style sheet matches on. Each property change is followed by repolish so
 * the new value takes effect. Drags are accepted only when they carry the mime type given to
 * acceptDrops; the chip is highlighted while one hovers and emits dropped with the data.
 */
#include "app/ui/filter_chip.h"

#include "app/ui/theme.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

namespace kh::app {

FilterChip::FilterChip(const QString& text, int count, QWidget* parent)
    : QFrame(parent) {
    setProperty("role", "filterChip");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 6, 0);
    row->setSpacing(0);
    // With a count, the number follows two spaces: "Places" and 4 give "Places  4". Any negative
    // count shows the text alone.
    button_ = new QPushButton(count >= 0 ? text + QStringLiteral("  ") + QString::number(count) : text);
    button_->setCursor(Qt::PointingHandCursor);
    row->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, &FilterChip::clicked);
}

// Returns the button label, so it includes the count when one was given.
QString FilterChip::text() const {
    return button_->text();
}

void FilterChip::setSelected(bool selected) {
    selected_ = selected;
    setProperty("selected", selected);
    // Property selectors in a style sheet are applied only at polish time, so the chip is
    // re-polished after each change.
    repolish(this);
}

QToolButton* FilterChip::addRemoveButton(const QString& toolTip) {
    // The button goes at the end of the row, after the label button, and its click is forwarded as
    // removeClicked.
    remove_ = new QToolButton;
    remove_->setText(QStringLiteral("\u00d7"));
    remove_->setToolTip(toolTip);
    remove_->setAccessibleName(toolTip);
    remove_->setCursor(Qt::PointingHandCursor);
    layout()->addWidget(remove_);
    connect(remove_, &QToolButton::clicked, this, &FilterChip::removeClicked);
    return remove_;
}

void FilterChip::acceptDrops(const QString& mimeType) {
    mimeType_ = mimeType;
    setAcceptDrops(true);
}

void FilterChip::setDropHover(bool hover) {
    setProperty("dropHover", hover);
    repolish(this);
}

void FilterChip::dragEnterEvent(QDragEnterEvent* event) {
    // An empty mime type means acceptDrops was never called. Ignoring the enter refuses the drag,
    // so no drop reaches this chip.
    if (mimeType_.isEmpty() || !event->mimeData()->hasFormat(mimeType_)) {
        event->ignore();
        return;
    }
    setDropHover(true);
    event->acceptProposedAction();
}

void FilterChip::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropHover(false);
    QFrame::dragLeaveEvent(event);
}

void FilterChip::dropEvent(QDropEvent* event) {
    // The hover look is cleared first, because a finished drop gets no leave event.
    setDropHover(false);
    if (mimeType_.isEmpty() || !event->mimeData()->hasFormat(mimeType_)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The QMimeData belongs to the drag, so slots must read it during the signal rather than keep
    // the pointer.
    Q_EMIT dropped(event->mimeData());
}

} // namespace kh::app
