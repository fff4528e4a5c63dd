// Small helpers for layouts that are built from data and refilled as it changes.
#pragma once

class QLabel;
class QLayout;
class QString;

namespace kh::app {

// Removes every item of a layout (and of the layouts inside it), hiding and deleting its widgets.
void clearLayout(QLayout* layout);

// A label showing `text` as written (never as rich text), wrapped, in the style sheet's `tone`
// ("soft", "faint", "danger", …) when one is given.
QLabel* plainLabel(const QString& text, const char* tone = nullptr);

} // namespace kh::app
