/*
 * A plain-text editor for lightly marked-up notes, with a toolbar. Bold and Italic wrap the
 * selection in ** or *, Heading and Bullet list put # or - at the start of the cursor's line, and
 * Preview swaps the text area for a read-only label showing the text rendered by notesToHtml. Only
 * one of the text area and the preview is visible at a time. While previewing, the four formatting
 * buttons are disabled. text() and setText() always act on the text area, whether or not the
 * preview is shown.
 */
#include "app/records/notes_editor.h"

#include "app/ui/form_field.h"
#include "core/records/notes_markup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace kh::app {

NotesEditor::NotesEditor(int rows, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("notesEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    const auto tool = [&](const QString& label, const char* name) {
        auto* button = new QPushButton(label);
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty("variant", "ghost");
        bar->addWidget(button);
        return button;
    };
    QPushButton* bold = tool(tr("Bold"), "notesBold");
    QPushButton* italic = tool(tr("Italic"), "notesItalic");
    QPushButton* heading = tool(tr("Heading"), "notesHeading");
    QPushButton* bullet = tool(tr("Bullet list"), "notesBullet");
    // Preview is kept out of this list so it stays enabled and can switch back to writing.
    formatting_ = {bold, italic, heading, bullet};
    bar->addStretch();
    previewButton_ = tool(tr("Preview"), "notesPreview");
    column->addLayout(bar);

    edit_ = makeTextArea(rows);
    edit_->setObjectName(QStringLiteral("notesText"));
    edit_->setPlaceholderText(
        tr("Write freely. Use the toolbar, or **bold**, *italic*, # headings and - lists."));
    column->addWidget(edit_);
    preview_ = new QLabel;
    preview_->setObjectName(QStringLiteral("notesPreviewText"));
    preview_->setWordWrap(true);
    preview_->setTextFormat(Qt::RichText);
    preview_->setOpenExternalLinks(false);
    preview_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    preview_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The preview gets the text area's minimum height, so switching between them does not shrink
    // the editor.
    preview_->setMinimumHeight(edit_->minimumHeight());
    preview_->hide();
    column->addWidget(preview_);

    connect(bold, &QPushButton::clicked, this, [this] { wrapSelection(QStringLiteral("**")); });
    connect(italic, &QPushButton::clicked, this, [this] { wrapSelection(QStringLiteral("*")); });
    connect(heading, &QPushButton::clicked, this, [this] { markLine(QStringLiteral("# ")); });
    connect(bullet, &QPushButton::clicked, this, [this] { markLine(QStringLiteral("- ")); });
    connect(previewButton_, &QPushButton::clicked, this, [this] { setPreviewing(!previewing()); });
}

QString NotesEditor::text() const {
    return edit_->toPlainText();
}

void NotesEditor::setText(const QString& text) {
    edit_->setPlainText(text);
}

void NotesEditor::wrapSelection(const QString& mark) {
    QTextCursor cursor = edit_->textCursor();
    // With no selection a placeholder word is wrapped: at position 10 with "**" this inserts
    // "**text**" and leaves positions 12 to 16 selected.
    const QString inner = cursor.hasSelection() ? cursor.selectedText() : tr("text");
    const int start = cursor.selectionStart();
    cursor.insertText(mark + inner + mark);
    // The wrapped text stays selected.
    cursor.setPosition(start + static_cast<int>(mark.size()));
    cursor.setPosition(start + static_cast<int>(mark.size() + inner.size()), QTextCursor::KeepAnchor);
    edit_->setTextCursor(cursor);
    edit_->setFocus();
}

void NotesEditor::markLine(const QString& mark) {
    QTextCursor cursor = edit_->textCursor();
    const int position = cursor.position();
    QTextCursor lineStart(cursor.block());
    // The mark goes before the line's first character whatever the line already starts with.
    lineStart.insertText(mark);
    // The cursor is shifted by the mark's length so it stays on the same character: from 5 with "-
    // " it lands on 7. Any selection is dropped.
    cursor.setPosition(position + static_cast<int>(mark.size()));
    edit_->setTextCursor(cursor);
    edit_->setFocus();
}

bool NotesEditor::previewing() const {
    // isVisibleTo(this) gives the right answer even while the editor itself is hidden.
    return preview_->isVisibleTo(this);
}

void NotesEditor::setPreviewing(bool previewing) {
    if (previewing) {
        const QString notes = edit_->toPlainText();
        // Whitespace-only text gets a plain message instead of rendered markup.
        if (notes.trimmed().isEmpty()) {
            preview_->setTextFormat(Qt::PlainText);
            preview_->setText(tr("Nothing to preview yet."));
        } else {
            preview_->setTextFormat(Qt::RichText);
            preview_->setText(QString::fromStdString(records::notesToHtml(notes.toStdString())));
        }
    }
    preview_->setVisible(previewing);
    edit_->setVisible(!previewing);
    for (QPushButton* button : formatting_)
        button->setEnabled(!previewing);
    previewButton_->setText(previewing ? tr("Write") : tr("Preview"));
}

} // namespace kh::app
