// Empties a layout that is rebuilt from data: its widgets are hidden at once and deleted later (a
// click on one of them may be what asked for the rebuild), inner layouts are emptied the same way.
#pragma once

class QLayout;

namespace kh::app {

void clearLayout(QLayout* layout);

} // namespace kh::app
