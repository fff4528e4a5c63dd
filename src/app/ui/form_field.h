// Labelled form controls: a label, the control, an optional hint; and the select box of value/label pairs.
#pragma once

#include <QComboBox>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kh::app {

class FormField : public QWidget {
    Q_OBJECT
public:
    FormField(const QString& label, QWidget* control, const QString& hint = QString(),
              QWidget* parent = nullptr);
    QWidget* control() const { return control_; }
    QLabel* label() const { return label_; }
    void setHint(const QString& hint);

private:
    QLabel* label_;
    QLabel* hint_;
    QWidget* control_;
};

// A combo box whose items carry a stored value beside the label shown.
class Select : public QComboBox {
    Q_OBJECT
public:
    using Options = QList<QPair<QString, QString>>; // value, label
    explicit Select(const Options& options = {}, QWidget* parent = nullptr);
    void setOptions(const Options& options);
    QString value() const;
    void setValue(const QString& value); // an unknown value selects nothing
Q_SIGNALS:
    void valueChanged(const QString& value);
};

QLineEdit* makeLineEdit(const QString& placeholder = QString());
QPlainTextEdit* makeTextArea(int rows);

} // namespace kh::app
