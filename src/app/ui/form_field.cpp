/*
 * Builds labelled form fields and the Select combo box that stores a value beside each shown
 * label. FormField stacks label, control and hint, makes the label the control's buddy, and gives
 * the control an accessible name when it has none. Select keeps values in item data and emits
 * valueChanged on index changes. Changes made from code through setOptions or setValue are
 * signal-blocked, so they do not emit. makeLineEdit and makeTextArea make bare controls to place
 * in a field.
 */
#include "app/ui/form_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kh::app {

FormField::FormField(const QString& label, QWidget* control, const QString& hint, QWidget* parent)
    : QWidget(parent)
    , control_(control) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    // A label with a buddy reads "&" as a shortcut mark; these labels are plain text.
    label_ = new QLabel(QString(label).replace(u'&', QStringLiteral("&&")));
    label_->setProperty("role", "fieldLabel");
    label_->setBuddy(control);
    column->addWidget(label_);
    column->addWidget(control);
    if (control->accessibleName().isEmpty())
        control->setAccessibleName(label);
    hint_ = new QLabel(hint);
    hint_->setProperty("role", "hint");
    hint_->setWordWrap(true);
    // The hint row takes no space while empty; setHint shows or hides it the same way.
    hint_->setVisible(!hint.isEmpty());
    column->addWidget(hint_);
}

void FormField::setHint(const QString& hint) {
    hint_->setText(hint);
    hint_->setVisible(!hint.isEmpty());
}

Select::Select(const Options& options, QWidget* parent)
    : QComboBox(parent) {
    setOptions(options);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Q_EMIT valueChanged(value()); });
}

void Select::setOptions(const Options& options) {
    // Clearing and refilling would emit currentIndexChanged several times; blocking keeps the swap
    // silent.
    QSignalBlocker block(this);
    // The old choice is restored if its value is still among the new options; otherwise setValue
    // leaves nothing selected.
    const QString keep = value();
    clear();
    for (const auto& [value, label] : options)
        addItem(label, value);
    setValue(keep);
}

QString Select::value() const {
    // Index -1 (nothing selected) yields an empty string, the same as an option whose value is
    // empty.
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void Select::setValue(const QString& value) {
    QSignalBlocker block(this);
    // findData gives -1 for a value that no item holds, which clears the selection.
    setCurrentIndex(findData(value));
}

QLineEdit* makeLineEdit(const QString& placeholder) {
    auto* edit = new QLineEdit;
    edit->setPlaceholderText(placeholder);
    return edit;
}

QPlainTextEdit* makeTextArea(int rows) {
    auto* area = new QPlainTextEdit;
    // Tab moves focus out of the area instead of inserting a tab character.
    area->setTabChangesFocus(true);
    const int line = area->fontMetrics().lineSpacing();
    // For example, 3 rows at a line spacing of 16 give a fixed height of 66 pixels, that is 48
    // plus 18.
    area->setFixedHeight(rows * line + 18);
    return area;
}

} // namespace kh::app
