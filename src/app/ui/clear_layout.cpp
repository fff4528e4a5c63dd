/*
 * Takes items from the front until none remain, recursing into inner layouts before each item is
 * deleted.
 */
#include "app/ui/clear_layout.h"

#include <QLayout>
#include <QWidget>

namespace kh::app {

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        // Spacers and emptied inner layouts are freed here; widgets wait for deleteLater.
        delete item;
    }
}

} // namespace kh::app
