/*
 * Keeps its chips both in a flow layout and in its own list, so chip() can find one by the value
 * in its filter property and clear() can drop them all.
 */
#include "app/ui/chip_row.h"

#include "app/ui/filter_chip.h"
#include "app/ui/flow_layout.h"

namespace kh::app {

ChipRow::ChipRow(QWidget* parent)
    : QWidget(parent) {
    flow_ = new FlowLayout(this, 8);
}

void ChipRow::clear() {
    for (FilterChip* c : chips_) {
        flow_->removeWidget(c);
        c->hide();
        // deleteLater rather than delete, since the clicked chip may be what triggered the
        // rebuild.
        c->deleteLater();
    }
    chips_.clear();
}

FilterChip* ChipRow::add(const QString& value, const QString& text, int count, bool selected) {
    auto* c = new FilterChip(text, count);
    c->setProperty("filter", value);
    c->setSelected(selected);
    // value is captured by copy, so each chip reports its own value.
    connect(c, &FilterChip::clicked, this, [this, value] { Q_EMIT chosen(value); });
    flow_->addWidget(c);
    chips_.append(c);
    return c;
}

FilterChip* ChipRow::chip(const QString& value) const {
    for (FilterChip* c : chips_)
        if (c->property("filter").toString() == value)
            return c;
    return nullptr;
}

} // namespace kh::app
