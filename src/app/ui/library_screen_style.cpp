/*
 * Supplies the style sheet and widget helpers for screens marked with the libraryScreen property.
 * Every rule is scoped under QWidget[libraryScreen="true"], so it applies only inside a root that
 * markScreen has marked. Labels, frames and buttons take their look from the dynamic properties
 * screenRole, screenButton, selected and done. label, lockLine and tickLine build the tagged
 * labels and rows those rules style.
 */
#include "app/ui/library_screen_style.h"

#include "app/ui/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

namespace kh::app::screen {

namespace {

// Wrapping text that asks for the width of its one line: it wraps only when its row is narrower.
class OneLineFirstLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The width asked for is the text's single-line width plus margins, and the height is
    // heightForWidth at that width. Text measuring 240 pixels asks for 240 by one line, and wraps
    // only when the layout gives it less.
    QSize sizeHint() const override {
        // Without polishing first, the label would be measured in its default font rather than the
        // style sheet's 12-pixel faint font.
        ensurePolished(); // the screen's style sheet sets the font
        const QMargins m = contentsMargins();
        // TextSingleLine and an unbounded rectangle measure the whole text on one line, however
        // long it is.
        const int line = fontMetrics()
                             .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                           Qt::AlignLeft | Qt::TextSingleLine, text())
                             .width() +
                         m.left() + m.right() + 2 * margin();
        return {line, heightForWidth(line)};
    }
};

} // namespace

QString styleSheet() {
    // Rules that match two properties, such as option with selected="true", outweigh the
    // single-property rule for the same role. The "QScrollArea > QWidget > QWidget" rule reaches
    // the viewport's content widget so it shows the screen background.
    return QStringLiteral(R"(
QWidget[libraryScreen="true"] { background: #F8F5F1; }
QWidget[libraryScreen="true"] QLabel { color: #1B2A4A; background: transparent; }
QWidget[libraryScreen="true"] QFrame[screenRole="card"] { background: #FFFFFF; border: 1px solid #E8E2DA; border-radius: 5px; }
QWidget[libraryScreen="true"] QFrame[screenRole="box"] { background: #FBF8F4; border: 1px solid #E8E2DA; border-radius: 5px; }
QWidget[libraryScreen="true"] QFrame[screenRole="option"] { background: #FFFFFF; border: 1px solid #E8E2DA; border-radius: 6px; }
QWidget[libraryScreen="true"] QFrame[screenRole="option"][selected="true"] { background: rgba(184, 84, 32, 0.06); border: 2px solid #B85420; }
QWidget[libraryScreen="true"] QLabel[screenRole="title"] { font-size: 22px; font-weight: 700; }
QWidget[libraryScreen="true"] QLabel[screenRole="eyebrow"] { color: #B85420; font-size: 11px; font-weight: 700; letter-spacing: 1px; }
QWidget[libraryScreen="true"] QLabel[screenRole="subtitle"] { color: #5b6472; font-size: 14px; }
QWidget[libraryScreen="true"] QLabel[screenRole="soft"] { color: #5b6472; }
QWidget[libraryScreen="true"] QLabel[screenRole="faint"] { color: #8A93A0; font-size: 12px; }
QWidget[libraryScreen="true"] QLabel[screenRole="error"] { color: #B4452E; }
QWidget[libraryScreen="true"] QLabel[screenRole="strong"] { font-weight: 700; }
QWidget[libraryScreen="true"] QLabel[screenRole="section"] { font-weight: 700; font-size: 14px; }
QWidget[libraryScreen="true"] QPushButton { background: #FFFFFF; color: #1B2A4A; border: 1px solid #D8D2C8; border-radius: 6px;
    padding: 8px 16px; font-weight: 600; }
QWidget[libraryScreen="true"] QPushButton:hover { background: #F3EEE8; }
QWidget[libraryScreen="true"] QPushButton:disabled { color: #8A93A0; background: #F3F0EC; }
QWidget[libraryScreen="true"] QPushButton[screenButton="primary"] { background: #B85420; color: #FFFFFF; border: 1px solid #B85420; }
QWidget[libraryScreen="true"] QPushButton[screenButton="primary"]:hover { background: #A44A1C; }
QWidget[libraryScreen="true"] QPushButton[screenButton="primary"]:disabled { background: #D9A98F; border-color: #D9A98F; color: #FFFFFF; }
QWidget[libraryScreen="true"] QPushButton[screenButton="link"] { background: transparent; border: none; color: #B85420; padding: 2px 0;
    text-align: left; }
QWidget[libraryScreen="true"] QPushButton[screenButton="link"]:hover { text-decoration: underline; }
QWidget[libraryScreen="true"] QLineEdit, QWidget[libraryScreen="true"] QComboBox { background: #FFFFFF; color: #1B2A4A; border: 1px solid #D8D2C8;
    border-radius: 6px; padding: 6px 8px; }
QWidget[libraryScreen="true"] QLineEdit:focus, QWidget[libraryScreen="true"] QComboBox:focus { border-color: #B85420; }
QWidget[libraryScreen="true"] QPushButton:focus { border: 2px solid #B85420; }
QWidget[libraryScreen="true"] QPushButton[screenButton="primary"]:focus { border: 2px solid #1B2A4A; }
QWidget[libraryScreen="true"] QPushButton[screenButton="link"]:focus { text-decoration: underline; }
QWidget[libraryScreen="true"] QFrame[screenRole="option"]:focus { border: 2px solid #1B2A4A; }
QWidget[libraryScreen="true"] QComboBox QAbstractItemView { background: #FFFFFF; color: #1B2A4A; }
QWidget[libraryScreen="true"] QScrollArea, QWidget[libraryScreen="true"] QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QWidget[libraryScreen="true"] QLabel[screenRole="fieldLabel"] { font-weight: 600; font-size: 12px; }
QWidget[libraryScreen="true"] QLabel[screenRole="brand"] { font-size: 20px; font-weight: 800; }
QWidget[libraryScreen="true"] QLabel[screenRole="badge"] { background: #E6F2EA; color: #2F7A50; border-radius: 8px; padding: 2px 8px;
    font-size: 11px; font-weight: 700; }
QWidget[libraryScreen="true"] QLabel[screenRole="tick"] { background: #3a8a5f; color: #FFFFFF; border-radius: 4px; font-size: 11px;
    font-weight: 800; }
QWidget[libraryScreen="true"] QLabel[screenRole="optionIcon"] { background: #FBF1E9; border-radius: 10px; }
QWidget[libraryScreen="true"] QLabel[screenRole="optionIcon"][selected="true"] { background: #B85420; }
QWidget[libraryScreen="true"] QLabel[screenRole="folderIcon"] { background: #FBF1E9; border-radius: 12px; }
QWidget[libraryScreen="true"] QFrame[screenRole="rule"] { background: #EFEAE3; border: none; }
QWidget[libraryScreen="true"] QFrame[screenRole="bar"] { background: #E6E0D8; border-radius: 2px; border: none; }
QWidget[libraryScreen="true"] QFrame[screenRole="bar"][done="true"] { background: #B85420; }
)");
}

void markScreen(QWidget* root) {
    // The property is what every rule in styleSheet() matches on.
    root->setProperty("libraryScreen", true);
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground set.
    root->setAttribute(Qt::WA_StyledBackground);
}

QLabel* label(const QString& text, const char* role, bool wrap) {
    auto* l = new QLabel(text);
    // The role string picks the matching QLabel[screenRole=…] rule.
    l->setProperty("screenRole", role);
    l->setWordWrap(wrap);
    return l;
}

QWidget* lockLine(const QString& text) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Stretches on both sides centre the lock and the text within the row.
    layout->addStretch();
    auto* lock = new QLabel;
    lock->setPixmap(iconPixmap(QStringLiteral("lock"), kFaint, 13));
    // Top alignment keeps the lock beside the first line when the text wraps.
    layout->addWidget(lock, 0, Qt::AlignTop);
    // In a narrow column the text wraps instead of running past the column.
    auto* words = new OneLineFirstLabel(text);
    words->setProperty("screenRole", "faint");
    words->setWordWrap(true);
    // Wrapped lines are centred, matching the row's centring.
    words->setAlignment(Qt::AlignCenter);
    layout->addWidget(words);
    layout->addStretch();
    return row;
}

QWidget* tickLine(const QString& text) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // A fixed 18×18 label styled by the "tick" rule as a green square with a white mark.
    auto* tick = new QLabel(QStringLiteral("✓"));
    tick->setFixedSize(18, 18);
    tick->setAlignment(Qt::AlignCenter);
    tick->setProperty("screenRole", "tick");
    layout->addWidget(tick, 0, Qt::AlignTop);
    auto* words = label(text, "soft");
    // The object name lets the text label be found within the row with findChild.
    words->setObjectName(QStringLiteral("tickText"));
    words->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Stretch factor 1 gives the text all the width after the tick and spacing.
    layout->addWidget(words, 1, Qt::AlignTop);
    return row;
}

} // namespace kh::app::screen
