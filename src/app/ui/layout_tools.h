// Small helpers for layouts that are refilled as their content changes.
#pragma once

class QLayout;

namespace kh::app {

// Removes every item of a layout (and of the layouts inside it), hiding and deleting its widgets.
void clearLayout(QLayout* layout);

} // namespace kh::app
