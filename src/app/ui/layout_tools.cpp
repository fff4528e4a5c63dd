/*
 * Empties layouts so they can be rebuilt, and makes plain-text labels tagged with a style-sheet
 * tone.
 */
#include "app/ui/layout_tools.h"

#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace kh::app {

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once, because deleteLater only deletes once control returns to the event
            // loop; until then the widget would stay on screen.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

QLabel* plainLabel(const QString& text, const char* tone) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    // PlainText stops text that looks like HTML from being rendered as markup.
    label->setTextFormat(Qt::PlainText);
    if (tone)
        label->setProperty("tone", tone);
    return label;
}

} // namespace kh::app
