/*
 * Shared styling for the full-window library screens: a style sheet scoped to one root object
 * name, and small builders for labels and icon rows. Widgets pick their rules through dynamic
 * properties: screenRole on frames and labels, screenButton on buttons, and selected on option
 * frames.
 */
#include "app/frame/library_screen_style.h"

#include "app/frame/icons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kh::app::screen {

// Every selector starts with QWidget#%1, and arg fills all of them with rootName, so the rules
// reach only that root and its descendants; for example, missingScreen gives QWidget#missingScreen
// QLabel.
QString styleSheet(const QString& rootName) {
    return QStringLiteral(R"(
QWidget#%1 { background: #F8F5F1; }
QWidget#%1 QLabel { color: #1B2A4A; background: transparent; }
QWidget#%1 QFrame[screenRole="card"] { background: #FFFFFF; border: 1px solid #E8E2DA; border-radius: 5px; }
QWidget#%1 QFrame[screenRole="box"] { background: #FBF8F4; border: 1px solid #E8E2DA; border-radius: 5px; }
QWidget#%1 QFrame[screenRole="option"] { background: #FFFFFF; border: 1px solid #E8E2DA; border-radius: 6px; }
QWidget#%1 QFrame[screenRole="option"][selected="true"] { background: rgba(184, 84, 32, 0.06); border: 2px solid #B85420; }
QWidget#%1 QLabel[screenRole="title"] { font-size: 22px; font-weight: 700; }
QWidget#%1 QLabel[screenRole="eyebrow"] { color: #B85420; font-size: 11px; font-weight: 700; letter-spacing: 1px; }
QWidget#%1 QLabel[screenRole="subtitle"] { color: #5b6472; font-size: 14px; }
QWidget#%1 QLabel[screenRole="soft"] { color: #5b6472; }
QWidget#%1 QLabel[screenRole="faint"] { color: #8A93A0; font-size: 12px; }
QWidget#%1 QLabel[screenRole="error"] { color: #B4452E; }
QWidget#%1 QLabel[screenRole="strong"] { font-weight: 700; }
QWidget#%1 QLabel[screenRole="section"] { font-weight: 700; font-size: 14px; }
QWidget#%1 QPushButton { background: #FFFFFF; color: #1B2A4A; border: 1px solid #D8D2C8; border-radius: 6px;
    padding: 8px 16px; font-weight: 600; }
QWidget#%1 QPushButton:hover { background: #F3EEE8; }
QWidget#%1 QPushButton:disabled { color: #8A93A0; background: #F3F0EC; }
QWidget#%1 QPushButton[screenButton="primary"] { background: #B85420; color: #FFFFFF; border: 1px solid #B85420; }
QWidget#%1 QPushButton[screenButton="primary"]:hover { background: #A44A1C; }
QWidget#%1 QPushButton[screenButton="primary"]:disabled { background: #D9A98F; border-color: #D9A98F; color: #FFFFFF; }
QWidget#%1 QPushButton[screenButton="link"] { background: transparent; border: none; color: #B85420; padding: 2px 0;
    text-align: left; }
QWidget#%1 QPushButton[screenButton="link"]:hover { text-decoration: underline; }
QWidget#%1 QLineEdit, QWidget#%1 QComboBox { background: #FFFFFF; color: #1B2A4A; border: 1px solid #D8D2C8;
    border-radius: 6px; padding: 6px 8px; }
QWidget#%1 QLineEdit:focus { border-color: #B85420; }
QWidget#%1 QComboBox QAbstractItemView { background: #FFFFFF; color: #1B2A4A; }
QWidget#%1 QScrollArea, QWidget#%1 QScrollArea > QWidget > QWidget { background: transparent; border: none; }
)")
        .arg(rootName);
}

// The screenRole property picks this label's rule in the style sheet; wrap turns word wrap on or
// off.
QLabel* label(const QString& text, const char* role, bool wrap) {
    auto* l = new QLabel(text);
    l->setProperty("screenRole", role);
    l->setWordWrap(wrap);
    return l;
}

// Stretches on both sides keep the small lock icon and its unwrapped faint text together in the
// middle of the row.
QWidget* lockLine(const QString& text) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addStretch();
    auto* lock = new QLabel;
    lock->setPixmap(iconPixmap(QStringLiteral("lock"), kFaint, 13));
    layout->addWidget(lock);
    layout->addWidget(label(text, "faint", false));
    layout->addStretch();
    return row;
}

// The fixed 18 by 18 tick is top-aligned so it stays beside the first line as the wrapped text
// grows, and the text takes all the spare width.
QWidget* tickLine(const QString& text) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* tick = new QLabel(QStringLiteral("✓"));
    tick->setFixedSize(18, 18);
    tick->setAlignment(Qt::AlignCenter);
    // Styled inline because no rule in the sheet matches the tick.
    tick->setStyleSheet(QStringLiteral("background: #3a8a5f; color: #FFFFFF; border-radius: 4px; "
                                       "font-size: 11px; font-weight: 800;"));
    layout->addWidget(tick, 0, Qt::AlignTop);
    auto* words = label(text, "soft");
    words->setObjectName(QStringLiteral("tickText"));
    words->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(words, 1, Qt::AlignTop);
    return row;
}

} // namespace kh::app::screen
