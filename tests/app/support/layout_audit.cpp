/*
 * Audits a laid-out widget tree for clipped text, overlapping siblings and widgets reaching
 * outside the window, and turns each problem into a finding with a readable message. auditLayout
 * runs an Auditor that walks visible child widgets depth first from the window. Text labels are
 * checked against their own size and against each ancestor's rectangle, and every widget below the
 * window is checked against the window bounds. The visible children of each parent are compared
 * pairwise unless that parent stacks them. Scroll viewports and widgets carrying the overlay
 * property are exempt where they clip or layer by design. settleLayout flushes pending layout work
 * so sizes are current, and layoutIsClean wraps the audit as a gtest assertion.
 */
#include "app/support/layout_audit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStyle>
#include <QTextDocumentFragment>

namespace kh::test {

namespace {

// Formats a rect as "(x,y wxh)"; for example, a 100x20 rect at 5,10 gives "(5,10 100x20)".
QString rectText(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Picks the visible text by widget kind. Rich-text labels are converted to plain text, an empty
// line edit falls back to its placeholder, and anything still without text uses its accessible
// name.
QString excerpt(const QWidget& widget) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(&widget))
        text = Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText
                   ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                   : label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text = button->text();
    else if (auto* edit = qobject_cast<const QLineEdit*>(&widget))
        text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    if (text.isEmpty())
        text = widget.accessibleName();
    text = text.simplified();
    // After whitespace is collapsed, the text is capped at 48 characters, so a 60-character text
    // keeps its first 47 plus an ellipsis.
    if (text.size() > 48)
        text = text.left(47) + u'…';
    return text;
}

QString shortName(const QWidget& widget) {
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty())
        name += u'#' + widget.objectName();
    return name;
}

QRect inWindow(const QWidget& widget, const QWidget& window) {
    // Maps the widget's top-left corner into window coordinates and keeps the widget's own size.
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// The viewport of a scroll area clips what it holds on purpose: that is how scrolling works.
bool isScrollViewport(const QWidget& widget) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    return area && area->viewport() == &widget;
}

bool insideScrollViewport(const QWidget& widget, const QWidget& window) {
    // Walks ancestors up to but not including the window, so a widget at any depth under a
    // viewport counts as inside one.
    for (const QWidget* w = widget.parentWidget(); w && w != &window; w = w->parentWidget())
        if (isScrollViewport(*w))
            return true;
    return false;
}

// Children that are stacked on purpose: the pages of a stack and anything marked as an overlay.
bool layersChildren(const QWidget& parent) {
    // The stacked layout is found through layout() because a plain widget can hold one; its pages
    // share one rectangle by design.
    return qobject_cast<const QStackedWidget*>(&parent) || qobject_cast<QStackedLayout*>(parent.layout());
}

bool isOverlay(const QWidget& widget) {
    return widget.property(kAuditOverlay).toBool();
}

QList<const QWidget*> visibleChildren(const QWidget& parent) {
    QList<const QWidget*> out;
    for (QObject* child : parent.children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Keeps only direct child widgets that are visible and are not separate top-level windows,
        // so hidden subtrees are never audited.
        if (w && !w->isWindow() && w->isVisible())
            out << w;
    }
    return out;
}

bool showsText(const QLabel& label) {
    // Labels showing a pixmap, movie or picture are skipped, because the size checks apply to text
    // only.
    return !label.text().isEmpty() && label.pixmap().isNull() && !label.movie() && label.picture().isNull();
}

const char* ruleName(LayoutRule rule) {
    switch (rule) {
    case LayoutRule::ClippedText:
        return "clipped text";
    case LayoutRule::Overlap:
        return "overlap";
    case LayoutRule::OffWindow:
        return "off window";
    }
    // A rule value outside the three cases yields an empty name.
    return "";
}

class Auditor {
public:
    explicit Auditor(const QWidget& window)
        : window_(window) {}

    std::vector<LayoutFinding> run() {
        // Findings come out in visit order: a widget's own checks, then overlaps among its
        // children, then each child's subtree.
        visit(window_);
        return std::move(findings_);
    }

private:
    void visit(const QWidget& widget) {
        // The window itself is neither checked as a label nor checked against its own bounds; only
        // its descendants are.
        if (&widget != &window_) {
            if (auto* label = qobject_cast<const QLabel*>(&widget); label && showsText(*label))
                checkLabel(*label);
            checkInsideWindow(widget);
        }
        const QList<const QWidget*> children = visibleChildren(widget);
        if (!layersChildren(widget))
            checkOverlaps(children);
        for (const QWidget* child : children)
            visit(*child);
    }

    // The message has the form "[rule] description", then an indented problem line, plus an
    // "other:" line when a second widget is involved.
    void add(LayoutRule rule, const QWidget& widget, const QWidget* other, const QString& problem) {
        QString message = QStringLiteral("[%1] ").arg(QLatin1String(ruleName(rule))) +
                          describeWidget(widget, window_) + QStringLiteral("\n    ") + problem;
        if (other)
            message += QStringLiteral("\n    other: ") + describeWidget(*other, window_);
        findings_.push_back({rule, &widget, other, message});
    }

    void checkLabel(const QLabel& label) {
        const QSize have = label.size();
        // A wrapped label is checked for height at its current width and for a longest word wider
        // than the label. A single-line label must fit its sizeHint both ways, except that a label
        // marked as eliding may be narrower than its text.
        if (label.wordWrap()) {
            const int needHeight = label.heightForWidth(have.width());
            // For example, at width 200 a heightForWidth of 60 with an actual height of 40 gives
            // "needs 60 px of height at width 200, has 40".
            if (needHeight > have.height())
                add(LayoutRule::ClippedText, label, nullptr,
                    QStringLiteral("needs %1 px of height at width %2, has %3")
                        .arg(needHeight)
                        .arg(have.width())
                        .arg(have.height()));
            // A word longer than the line cannot wrap; the minimum width is the longest word.
            const int longestWord = label.minimumSizeHint().width();
            if (longestWord > have.width())
                add(LayoutRule::ClippedText, label, nullptr,
                    QStringLiteral("its longest word needs %1 px of width, has %2")
                        .arg(longestWord)
                        .arg(have.width()));
        } else {
            const QSize need = label.sizeHint();
            const bool elides = label.property(kAuditElides).toBool();
            if ((!elides && need.width() > have.width()) || need.height() > have.height())
                add(LayoutRule::ClippedText, label, nullptr,
                    QStringLiteral("needs %1x%2 px on one line, has %3x%4%5")
                        .arg(need.width())
                        .arg(need.height())
                        .arg(have.width())
                        .arg(have.height())
                        .arg(elides ? QString()
                                    : QStringLiteral(" (a label that elides its own text sets the "
                                                     "property \"%1\")")
                                          .arg(QLatin1String(kAuditElides))));
        }
        // Runs even after a finding above, so one label can be reported both for its own size and
        // for an ancestor that cuts it off.
        checkAncestorsShow(label);
    }

    // The part of the label its text occupies must not be cut off by an ancestor; a scroll
    // viewport ends the walk (it clips on purpose), the window is left to checkInsideWindow().
    void checkAncestorsShow(const QLabel& label) {
        // The text area is capped at the label's size and then placed by the label's alignment
        // inside its rect, so a short right-aligned text is tested where it is drawn.
        QSize textSize =
            label.wordWrap() ? QSize(label.width(), label.heightForWidth(label.width())) : label.sizeHint();
        textSize = textSize.boundedTo(label.size());
        const QRect box =
            QStyle::alignedRect(label.layoutDirection(), label.alignment(), textSize, label.rect());
        for (const QWidget* a = label.parentWidget(); a && a != &window_; a = a->parentWidget()) {
            if (isScrollViewport(*a))
                return;
            // The box is mapped into each ancestor's own coordinates. The first ancestor that
            // fails to contain it is reported, and the walk stops, so only one ancestor is named.
            const QRect mapped(label.mapTo(a, box.topLeft()), box.size());
            if (!a->rect().contains(mapped)) {
                add(LayoutRule::ClippedText, label, a,
                    QStringLiteral("its text at %1 is cut off by an ancestor %2")
                        .arg(rectText(mapped), rectText(a->rect())));
                return;
            }
        }
    }

    // Each unordered pair is compared once because j starts after i. An overlay on either side
    // skips the pair, and touching edges intersect as empty, so adjacent widgets pass.
    void checkOverlaps(const QList<const QWidget*>& siblings) {
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            const QWidget& a = *siblings[i];
            if (isOverlay(a))
                continue;
            for (qsizetype j = i + 1; j < siblings.size(); ++j) {
                const QWidget& b = *siblings[j];
                const QRect shared = a.geometry().intersected(b.geometry());
                if (isOverlay(b) || shared.isEmpty())
                    continue;
                add(LayoutRule::Overlap, a, &b,
                    QStringLiteral("shares %1 with a sibling (mark a deliberate layer with "
                                   "the property \"%2\")")
                        .arg(rectText(shared), QLatin1String(kAuditOverlay)));
            }
        }
    }

    // Only the outermost widget that sticks out is named: its children go with it.
    void checkInsideWindow(const QWidget& widget) {
        // Zero-size widgets are skipped, and so is anything inside a scroll viewport, since the
        // viewport clips on purpose.
        if (widget.size().isEmpty() || insideScrollViewport(widget, window_))
            return;
        const QRect bounds = window_.rect();
        const QRect r = inWindow(widget, window_);
        const QWidget* parent = widget.parentWidget();
        // Skips a widget whose parent already reaches out, so only the outermost offender is
        // reported; a direct child of the window is never skipped this way.
        if (bounds.contains(r) || (parent != &window_ && !bounds.contains(inWindow(*parent, window_))))
            return;
        add(LayoutRule::OffWindow, widget, nullptr,
            QStringLiteral("%1 reaches outside the window %2").arg(rectText(r), rectText(bounds)));
    }

    const QWidget& window_;
    std::vector<LayoutFinding> findings_;
};

} // namespace

std::vector<LayoutFinding> auditLayout(const QWidget& window) {
    // Each call builds a fresh Auditor, so no findings carry over between audits.
    return Auditor(window).run();
}

void settleLayout(QWidget& window) {
    // Height-for-width answers can ask for another pass; a few rounds settle every nesting depth.
    for (int round = 0; round < 4; ++round) {
        // Delivers queued LayoutRequest events for every receiver, because nullptr means all.
        // processEvents then handles whatever those events posted in turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    window.updateGeometry();
}

// Builds the class name and excerpt, the rect in the parent and in the window, and the ancestor
// chain from the window down to the direct parent, for example "in: MainWindow > QWidget#central".
QString describeWidget(const QWidget& widget, const QWidget& window) {
    QString text = shortName(widget);
    if (const QString words = excerpt(widget); !words.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(words);
    text += QStringLiteral(" at %1 in its parent, %2 in the window")
                .arg(rectText(widget.geometry()), rectText(inWindow(widget, window)));
    QStringList chain;
    for (const QWidget* w = widget.parentWidget(); w; w = w->parentWidget()) {
        chain.prepend(shortName(*w));
        // Stopping at the window leaves out its own ancestors. A widget that is not under the
        // window gets a chain running up to its top-level widget.
        if (w == &window)
            break;
    }
    if (!chain.isEmpty())
        text += QStringLiteral("\n    in: ") + chain.join(QStringLiteral(" > "));
    return text;
}

::testing::AssertionResult layoutIsClean(const QWidget& window) {
    const std::vector<LayoutFinding> findings = auditLayout(window);
    if (findings.empty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    // The header gives the count and the window size, for example "2 layout finding(s) at
    // 980x680:", and each message follows on its own line.
    failure << findings.size() << " layout finding(s) at " << window.width() << "x" << window.height() << ":";
    for (const LayoutFinding& f : findings)
        failure << "\n- " << f.message.toStdString();
    return failure;
}

} // namespace kh::test
