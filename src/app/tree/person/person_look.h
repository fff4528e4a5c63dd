// Small pieces shared by the person panel and the linking dialogs: colours, initials, the theme's
// tokens, and the labels and buttons the panel is made of.
#pragma once

#include "core/util/json.h"

#include <nlohmann/json_fwd.hpp>

#include <QColor>
#include <QString>
#include <string>

class QFrame;
class QLabel;
class QPushButton;

namespace kh::app {

struct ThemeTokens;

// The sex ring colour of the chart's cards.
QColor sexRingColour(const QString& sex);
// The first letter of the given name, upper case, or "?".
std::string personInitial(const kh::Json& person);

// The palette in use now.
const ThemeTokens& currentTokens();
// A word-wrapped label, with a tone ("soft", "faint") when given.
QLabel* wrappedLabel(const QString& text, const char* tone = nullptr);
// A button with an object name, an accessible name and a tooltip (the text when none is given).
QPushButton* panelButton(const QString& text, const char* name, const QString& tip = QString());
// The thin rule between sections.
QFrame* sectionRule();

} // namespace kh::app
