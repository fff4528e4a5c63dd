// The notes editor of a research item: a text area under a toolbar (Bold, Italic, Heading, Bullet
// list) and a Preview/Write switch that shows the notes rendered by the notes markup.
#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kh::app {

class NotesEditor : public QWidget {
    Q_OBJECT
public:
    explicit NotesEditor(int rows, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    QPlainTextEdit* edit() const { return edit_; }
    QLabel* preview() const { return preview_; }
    QPushButton* previewButton() const { return previewButton_; }

    // The toolbar's actions.
    void wrapSelection(const QString& mark); // "**" bold, "*" italic
    void markLine(const QString& mark);      // "# " heading, "- " bullet
    void setPreviewing(bool previewing);
    bool previewing() const;

private:
    QPlainTextEdit* edit_;
    QLabel* preview_;
    QPushButton* previewButton_;
    QList<QPushButton*> formatting_;
};

} // namespace kh::app
