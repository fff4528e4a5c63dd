// The look of the two screens in front of the main window (first run, missing library): always
// light, on a warm page with white cards, whatever the window's theme.
#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace kh::app::screen {

inline const QColor kPage{0xF8, 0xF5, 0xF1};
inline const QColor kCardBorder{0xE8, 0xE2, 0xDA};
inline const QColor kAccent{0xB8, 0x54, 0x20};
inline const QColor kInk{0x1B, 0x2A, 0x4A};
inline const QColor kSoft{0x5b, 0x64, 0x72};
inline const QColor kFaint{0x8A, 0x93, 0xA0};
inline const QColor kError{0xB4, 0x45, 0x2E};

// The rules for a screen root marked with the property libraryScreen="true" (part of the
// application's style sheet); its children pick looks with the properties
// screenRole="card|title|eyebrow|subtitle|soft|faint|error|box|…" and screenButton="primary|plain|link".
QString styleSheet();
// Marks `root` as a library screen.
void markScreen(QWidget* root);

QLabel* label(const QString& text, const char* role, bool wrap = true);
// A lock icon with a line of small text, centred, as under the cards.
QWidget* lockLine(const QString& text);
// A small green square with a tick and the text.
QWidget* tickLine(const QString& text);

} // namespace kh::app::screen
