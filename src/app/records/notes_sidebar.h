// The notes' left column: "All notes", "Not in a folder" and the note folders with their counts;
// a folder is made, renamed in place and deleted here, and notes dragged from the list are dropped
// onto a folder or onto "Not in a folder".
#pragma once

#include "app/context/json_read.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kh::app {

// The entries that are not a folder: "All notes" and "Not in a folder".
QString allNotesEntry();
QString unfiledNotesEntry();

// The drag of a note from the list carries its id under this type.
inline constexpr char kNoteMimeType[] = "application/x-kinhaven-note-id";

// One entry of the column: its name and count; a drop target when it can take notes.
class NoteEntryRow : public QFrame {
    Q_OBJECT
public:
    NoteEntryRow(const QString& entry, const QString& name, int count, bool selected, bool dropTarget);
    const QString& entry() const { return entry_; }
    QString name() const;
    QString countText() const;
    // Shows a field in place of the name; Enter or leaving it commits, Escape cancels.
    void startRename();
    QLineEdit* renameField() const { return rename_; }

Q_SIGNALS:
    void clicked(const QString& entry);
    void dropped(const QString& noteId, const QString& entry);
    void renamed(const QString& entry, const QString& name);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endRename(bool commit);
    void setDropHover(bool hover);

    QString entry_;
    QLabel* name_;
    QLabel* count_;
    QLineEdit* rename_ = nullptr;
};

class NotesSidebar : public QWidget {
    Q_OBJECT
public:
    explicit NotesSidebar(QWidget* parent = nullptr);

    // Shows the entries for these notes and folders with `selected` marked. Rows are made again
    // only when something they show changed (typing into a note changes nothing here).
    void showEntries(const Json& notes, const Json& folders, const QString& selected);
    NoteEntryRow* row(const QString& entry) const;
    void startRename(const QString& folderId);
    QPushButton* newFolderButton() const { return newFolder_; }
    QPushButton* renameButton() const { return rename_; }
    QPushButton* deleteButton() const { return delete_; }
    QLabel* hint() const { return hint_; }

Q_SIGNALS:
    void entrySelected(const QString& entry);
    void noteDropped(const QString& noteId, const QString& entry);
    void newFolderRequested();
    void renameRequested(const QString& folderId, const QString& name);
    void deleteRequested(const QString& folderId);

private:
    NoteEntryRow* addRow(QVBoxLayout* layout, const QString& entry, const QString& name, int count,
                         bool dropTarget);

    QVBoxLayout* fixed_;
    QVBoxLayout* folders_;
    QPushButton* newFolder_;
    QLabel* hint_;
    QWidget* folderActions_;
    QPushButton* rename_;
    QPushButton* delete_;
    QList<NoteEntryRow*> rows_;
    QString shown_; // what the rows show, to skip making them again for nothing
    QString selected_;
};

} // namespace kh::app
