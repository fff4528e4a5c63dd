/*
 * Builds the generations menu: a 1 to 5 slider with a row of marks under it, and two toggle rows
 * for cousins and for drag-to-link. Each control's change is re-emitted as one of the menu's own
 * signals. setState loads all three values without firing the slider's signal, and markCurrent
 * keeps the mark for the slider's value styled as current.
 */
#include "app/tree/generations_menu.h"

#include "app/ui/theme.h"
#include "app/ui/toggle_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace kh::app {

GenerationsMenu::GenerationsMenu(QWidget* parent)
    : TreeMenu(tr("Generations above / below you"), kWidth, parent) {
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName(QStringLiteral("generationsSlider"));
    slider_->setAccessibleName(tr("Generations above / below you"));
    slider_->setToolTip(tr("How many generations above and below you the tree shows"));
    // The range must match the five marks: mark i shows i + 1, which is how markCurrent finds the
    // current one by index. A single and page step of 1 make each key press move one generation.
    slider_->setRange(1, 5);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setTickInterval(1);
    body()->addWidget(slider_);
    auto* marks = new QHBoxLayout;
    marks->setContentsMargins(0, 0, 0, 0);
    for (int n = 1; n <= 5; ++n) {
        // The top mark reads "5+" because the value 5 stands for every generation.
        auto* mark = new QLabel(n == 5 ? QStringLiteral("5+") : QString::number(n));
        mark->setProperty("role", "generationMark");
        // The end marks hug the slider's ends and the middle ones sit centred, roughly under their
        // ticks.
        mark->setAlignment(n == 1 ? Qt::AlignLeft : n == 5 ? Qt::AlignRight : Qt::AlignHCenter);
        marks->addWidget(mark, 1);
        marks_ << mark;
    }
    body()->addLayout(marks);
    cousins_ =
        new ToggleRow(tr("Show cousins, aunts & uncles"), tr("Turn off for a clean direct-line pedigree."));
    cousins_->setObjectName(QStringLiteral("showCousins"));
    body()->addWidget(cousins_);
    drag_ = new ToggleRow(tr("Drag cards to link them"),
                          tr("When on, drag one card onto another to connect them."));
    drag_->setObjectName(QStringLiteral("dragToLink"));
    body()->addWidget(drag_);

    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        markCurrent(value);
        Q_EMIT maxGenerationsChanged(value);
    });
    connect(cousins_, &ToggleRow::toggled, this, &GenerationsMenu::showCousinsChanged);
    connect(drag_, &ToggleRow::toggled, this, &GenerationsMenu::dragToLinkChanged);
}

void GenerationsMenu::setState(int maxGenerations, bool showCousins, bool dragToLink) {
    // The blocker stops valueChanged while state is loaded, so loading does not echo back as a
    // user change. The marks are then set by hand, because the connected lambda does not run.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(maxGenerations);
    markCurrent(maxGenerations);
    cousins_->setOn(showCousins);
    drag_->setOn(dragToLink);
}

// Sets "current" on the mark whose index + 1 equals the value and clears it on the others; for
// example, value 3 marks only the third label. Each label is passed to repolish, since Qt style
// sheets do not react to dynamic property changes by themselves.
void GenerationsMenu::markCurrent(int value) {
    for (int i = 0; i < marks_.size(); ++i) {
        marks_[i]->setProperty("current", i + 1 == value);
        repolish(marks_[i]);
    }
}

} // namespace kh::app
