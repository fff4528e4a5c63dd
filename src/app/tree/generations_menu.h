// "Generations above / below you": how many generations the chart shows, whether cousins, aunts
// and uncles are shown, and whether cards can be dragged onto each other to link them.
#pragma once

#include "app/tree/tree_menu.h"

#include <QList>

class QLabel;
class QSlider;

namespace kh::app {

class ToggleRow;

class GenerationsMenu : public TreeMenu {
    Q_OBJECT
public:
    explicit GenerationsMenu(QWidget* parent = nullptr);
    void setState(int maxGenerations, bool showCousins, bool dragToLink);

    QSlider* slider() const { return slider_; }
    ToggleRow* cousinsRow() const { return cousins_; }
    ToggleRow* dragRow() const { return drag_; }

Q_SIGNALS:
    void maxGenerationsChanged(int maxGenerations); // 5 means all
    void showCousinsChanged(bool on);
    void dragToLinkChanged(bool on);

private:
    void markCurrent(int value);
    QSlider* slider_;
    QList<QLabel*> marks_;
    ToggleRow* cousins_;
    ToggleRow* drag_;
};

} // namespace kh::app
