// A layout audit for widget tests: walks a shown window and reports text that does not fit its
// label, visible siblings that cover each other, and widgets that stick out of the window.
#pragma once

#include <QString>

#include <gtest/gtest.h>
#include <vector>

class QWidget;

namespace kh::test {

// A widget with this dynamic property set to true is layered on purpose (a modal backdrop, a toast,
// a button placed over a picture): it is never compared with its siblings for overlap.
inline constexpr char kAuditOverlay[] = "auditOverlay";
// A label with this dynamic property set to true paints its own text shortened with an ellipsis,
// so its width is not checked against its text (its height still is).
inline constexpr char kAuditElides[] = "auditElides";

enum class LayoutRule {
    ClippedText, // a label has less room than its text needs, or an ancestor cuts it off
    Overlap,     // two visible siblings share an area
    OffWindow,   // a widget lies partly outside the window, not inside a scroll area
};

struct LayoutFinding {
    LayoutRule rule;
    const QWidget* widget;
    const QWidget* other; // the overlapping sibling or the clipping ancestor, else null
    QString message;      // what is wrong and where, for a failure message
};

// Inspects `window` as it is now; run settleLayout() first when geometry may be pending.
std::vector<LayoutFinding> auditLayout(const QWidget& window);

// Delivers pending layout requests so geometry (including height-for-width) is final.
void settleLayout(QWidget& window);

// Class, object name, text excerpt, geometry and parent chain of a widget.
QString describeWidget(const QWidget& widget, const QWidget& window);

// For EXPECT_TRUE: succeeds when the audit finds nothing, else lists every finding.
::testing::AssertionResult layoutIsClean(const QWidget& window);

} // namespace kh::test
