// The layout audit itself: a well-built window passes, and each kind of broken layout is named.
#include "app/support/layout_audit.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using kh::test::LayoutFinding;
using kh::test::LayoutRule;

namespace {

// Long enough to overflow a single line at the widths used below, such as 120 or 200 pixels, and
// the clipped-text cases depend on that.
const QString kSentence = QStringLiteral("Nothing has been lost; the app still remembers where your library "
                                         "lives and it just cannot reach it right now.");

// One line of text shortened with an ellipsis when it does not fit.
class ElidingLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A minimum width of 1 lets layouts shrink the label to any width, and its own painting keeps
    // the text readable by eliding it.
    QSize minimumSizeHint() const override { return {1, QLabel::minimumSizeHint().height()}; }

protected:
    // Paints the text cut to the contents width with a trailing ellipsis in place of QLabel's
    // normal drawing, so the overflow never shows; the audit can tell this only from the
    // kAuditElides property.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

// Sets the object name and returns the same label so it can be named inline; findings and their
// messages identify widgets by this name.
QLabel* named(QLabel* label, const char* name) {
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Builds the contents, shows the root at 420×320, and waits for exposure and settled layouts so
// that the audit sees final geometry; every position in the cases is measured against this
// 420×320.
struct Window {
    QWidget root;
    explicit Window(std::function<void(QWidget&)> build) {
        build(root);
        root.resize(420, 320);
        root.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&root));
        kh::test::settleLayout(root);
    }
    std::vector<LayoutFinding> audit() const { return kh::test::auditLayout(root); }
};

// Everything the audit must accept: text with room to spare, rich text measured as shown, a
// picture, a label that elides itself, a scroll area holding more than it shows, a stack showing
// all its pages, and an overlay marked as such.
void buildCleanWindow(QWidget& root) {
    auto* column = new QVBoxLayout(&root);
    auto* wrapped = named(new QLabel(kSentence), "wrapped");
    wrapped->setWordWrap(true);
    column->addWidget(wrapped);
    // The markup is far longer than the words it shows; only the shown words need room.
    auto* rich = named(new QLabel(QStringLiteral("<span style=\"font-weight:400; color:#8A93A0\">Ann</span> "
                                                 "<b>Lee</b>")),
                       "rich");
    // Fixing the width to sizeHint gives exactly the room the rendered words need, so an audit
    // that measured the markup would flag this label.
    rich->setFixedWidth(rich->sizeHint().width());
    column->addWidget(rich);
    auto* picture = new QLabel;
    QPixmap pixmap(60, 30);
    pixmap.fill(Qt::darkGreen);
    picture->setPixmap(pixmap);
    // A 60×30 pixmap in a 20×20 label is cropped, but it is a picture rather than text and must
    // not be reported.
    picture->setFixedSize(20, 20);
    column->addWidget(picture);
    auto* elided = new ElidingLabel(kSentence);
    // The property declares the elision deliberate; the unmarked case below shows the same label
    // being reported when it is missing.
    elided->setProperty(kh::test::kAuditElides, true);
    column->addWidget(elided);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    // Eight lines in a 60-pixel scroll area overflow the viewport, but that is scrolling, not
    // clipping.
    scroll->setFixedHeight(60);
    auto* content = new QWidget;
    auto* lines = new QVBoxLayout(content);
    for (int i = 0; i < 8; ++i)
        lines->addWidget(new QLabel(QStringLiteral("Line %1 of a long list").arg(i)));
    scroll->setWidget(content);
    column->addWidget(scroll);

    auto* stackHost = new QWidget;
    auto* stack = new QStackedLayout(stackHost);
    // StackAll shows both pages on top of each other, and the audit must not report pages of one
    // stack as overlapping.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(new QLabel(QStringLiteral("Page one")));
    stack->addWidget(new QLabel(QStringLiteral("Page two")));
    column->addWidget(stackHost);
    column->addWidget(new QPushButton(QStringLiteral("Retry")));

    auto* badge = new QPushButton(QStringLiteral("×"), &root);
    // The badge sits over the top-left of the laid-out content, and the overlay property exempts
    // it from the overlap check.
    badge->setProperty(kh::test::kAuditOverlay, true);
    badge->setGeometry(2, 2, 30, 30);
}

TEST(LayoutAudit, AWellBuiltWindowHasNoFinding) {
    Window window(buildCleanWindow);
    EXPECT_TRUE(kh::test::layoutIsClean(window.root));
}

TEST(LayoutAudit, NamesEachKindOfBrokenLayout) {
    struct Case {
        const char* what;
        std::function<void(QWidget&)> build;
        LayoutRule rule;
        const char* culprit; // object name of the widget the finding must name
    };
    const Case cases[] = {
        {"wrapped text squeezed to one line",
         [](QWidget& root) {
             auto* column = new QVBoxLayout(&root);
             auto* text = named(new QLabel(kSentence), "squeezed");
             text->setWordWrap(true);
             // The height is one font line, while the sentence needs several lines once it wraps
             // at this width.
             text->setFixedHeight(text->fontMetrics().height());
             column->addWidget(text);
         },
         LayoutRule::ClippedText, "squeezed"},
        {"a word longer than a wrapped label",
         [](QWidget& root) {
             // A single word cannot be broken, so word wrap does not help at 80 pixels; the label
             // is placed by hand, outside any layout.
             auto* text = named(new QLabel(QStringLiteral("Familienzusammenführungsbescheinigung")), "path");
             text->setWordWrap(true);
             text->setParent(&root);
             text->setGeometry(10, 10, 80, 200);
         },
         LayoutRule::ClippedText, "path"},
        {"one line wider than its label",
         [](QWidget& root) {
             auto* text = named(new QLabel(kSentence, &root), "narrow");
             text->setGeometry(10, 10, 120, 30);
         },
         LayoutRule::ClippedText, "narrow"},
        {"rich text wider than its label",
         [](QWidget& root) {
             auto* text = named(new QLabel(QStringLiteral("<b>%1</b>").arg(kSentence), &root), "richNarrow");
             text->setGeometry(10, 10, 200, 30);
         },
         LayoutRule::ClippedText, "richNarrow"},
        {"a label that elides but does not say so",
         [](QWidget& root) {
             auto* text = named(new ElidingLabel(kSentence, &root), "unmarked");
             text->setGeometry(10, 10, 120, 30);
         },
         LayoutRule::ClippedText, "unmarked"},
        {"a card too small for its text",
         [](QWidget& root) {
             auto* card = new QWidget(&root);
             card->setObjectName(QStringLiteral("card"));
             card->setGeometry(10, 10, 300, 40);
             auto* text = named(new QLabel(QStringLiteral("Last opened from"), card), "cutByCard");
             // The label spans y 25 to 55 while the card ends at y 40, so the card cuts off its
             // lower part even though the window has room.
             text->setGeometry(10, 25, 200, 30);
         },
         LayoutRule::ClippedText, "cutByCard"},
        {"a button over a line of text",
         [](QWidget& root) {
             named(new QLabel(QStringLiteral("/home/ann/Family"), &root), "pathLine")
                 ->setGeometry(10, 10, 200, 30);
             auto* retry = new QPushButton(QStringLiteral("Retry"), &root);
             // The label covers y 10 to 40 and the button covers y 30 to 66, sharing ten pixels;
             // the finding names the covered text label.
             retry->setGeometry(10, 30, 200, 36);
         },
         LayoutRule::Overlap, "pathLine"},
        {"a panel past the window's right edge",
         [](QWidget& root) {
             auto* panel = new QWidget(&root);
             panel->setObjectName(QStringLiteral("panel"));
             // 300 plus 200 puts the right edge at 500, past the 420-pixel window.
             panel->setGeometry(300, 10, 200, 100);
             // Its button sticks out too, but only the panel is named.
             (new QPushButton(QStringLiteral("Save"), panel))->setGeometry(100, 10, 90, 30);
         },
         LayoutRule::OffWindow, "panel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own window and must produce exactly one finding, so any extra
        // finding fails that case.
        Window window(c.build);
        const std::vector<LayoutFinding> findings = window.audit();
        ASSERT_EQ(findings.size(), 1u) << kh::test::layoutIsClean(window.root).message();
        const LayoutFinding& f = findings.front();
        EXPECT_EQ(f.rule, c.rule);
        EXPECT_EQ(f.widget->objectName(), QString::fromLatin1(c.culprit));
        // The message names the widget so a failure says what to fix.
        EXPECT_TRUE(f.message.contains(QString::fromLatin1(c.culprit))) << f.message.toStdString();
    }
}

TEST(LayoutAudit, AnOverlayIsExemptOnlyFromOverlap) {
    Window window([](QWidget& root) {
        auto* backdrop = new QWidget(&root);
        backdrop->setProperty(kh::test::kAuditOverlay, true);
        // The backdrop covers the whole window and the button beneath it, yet as an overlay it
        // yields no overlap finding.
        backdrop->setGeometry(0, 0, 420, 320);
        new QPushButton(QStringLiteral("Under the backdrop"), &root);
        auto* toast = new QLabel(QStringLiteral("Removed “Ann Lee” from the family tree"), &root);
        toast->setObjectName(QStringLiteral("toast"));
        toast->setProperty(kh::test::kAuditOverlay, true);
        // The toast ends at x 360, inside the window, but at y 340, past the 320-pixel bottom, and
        // its text is far wider than 60 pixels; being an overlay excuses neither problem.
        toast->setGeometry(300, 280, 60, 60);
    });
    std::vector<LayoutRule> rules;
    for (const LayoutFinding& f : window.audit()) {
        EXPECT_EQ(f.widget->objectName(), u"toast") << f.message.toStdString();
        rules.push_back(f.rule);
    }
    // Both findings name the toast, and the vector comparison also fixes their order, clipped text
    // first.
    EXPECT_EQ(rules, (std::vector<LayoutRule>{LayoutRule::ClippedText, LayoutRule::OffWindow}));
}

} // namespace
