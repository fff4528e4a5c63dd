/*
 * Small helper functions shared by the person panel and the linking dialogs for colours, initials,
 * theme tokens, labels and buttons.
 */
#include "app/tree/person/person_look.h"

#include "app/context/json_read.h"
#include "app/ui/theme.h"
#include "core/family/chart_design.h"
#include "core/util/json.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace kh::app {

QColor sexRingColour(const QString& sex) {
    return QColor(QString::fromStdString(family::sexColours(utf8(sex)).ring));
}

// Uses only the first character of the trimmed given name, in upper case; a blank given name
// yields "?".
std::string personInitial(const kh::Json& person) {
    const QString given = textOf(person, "givenName").trimmed();
    return given.isEmpty() ? std::string("?") : utf8(given.left(1).toUpper());
}

// Falls back to the light tokens when no theme controller exists.
const ThemeTokens& currentTokens() {
    const ThemeController* theme = ThemeController::instance();
    return theme ? theme->tokens() : ThemeTokens::light();
}

QLabel* wrappedLabel(const QString& text, const char* tone) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    if (tone)
        label->setProperty("tone", tone);
    return label;
}

QPushButton* panelButton(const QString& text, const char* name, const QString& tip) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(text);
    // When no tip is given, the button text doubles as the tooltip.
    b->setToolTip(tip.isEmpty() ? text : tip);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QFrame* sectionRule() {
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setProperty("rule", true);
    return rule;
}

} // namespace kh::app
