// Notes: the user's private notebook — folders, the list of notes (pinned first), and the editor
// of the selected note with its photos, exports, the Book Writer and "Add to Research".
#pragma once

#include "app/context/json_read.h"
#include "app/ui/view_page.h"

#include <QPointer>

class QPushButton;
class QStackedWidget;

namespace kh::app {

class BookWriter;
class NoteEditSession;
class NoteEditor;
class NotesList;
class NotesSidebar;

class NotesView : public ViewPage {
    Q_OBJECT
public:
    explicit NotesView(ViewContext& context);

    NotesSidebar* sidebar() const { return sidebar_; }
    NotesList* list() const { return list_; }
    NoteEditor* editor() const { return editor_; }
    NoteEditSession& session() const { return *session_; }
    QPushButton* newNoteButton() const { return newNote_; }
    // "No notes here yet." with its "New note" shows instead of the list.
    bool showsEmptyList() const;
    QPushButton* emptyListButton() const { return emptyNew_; }
    BookWriter* bookWriter() const;

    // "__all__", "__unfiled__" or a folder id.
    const QString& entry() const { return entry_; }
    const QString& selectedId() const { return selectedId_; }
    void selectEntry(const QString& entry);
    void selectNote(const QString& noteId);

    void newNote();
    void newFolder();
    void askDeleteFolder(const QString& folderId);
    void moveNote(const QString& noteId, const QString& entry);
    void togglePin();
    void addPhotosFromComputer();
    void openGalleryPicker();
    void openBookWriter();
    void addToResearch();
    void openExport();
    void askDelete();

    void open(const QString& argument) override;

protected:
    void refresh(const model::StoreChange& change) override;
    void restyle() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Json* selectedNote() const;
    // Changes the selected note's photos (written at once).
    void setPhotos(const QStringList& ids);
    QStringList photoIds() const;
    void sizePanel();

    NoteEditSession* session_;
    QPushButton* newNote_;
    QWidget* panel_;
    QWidget* sidebarScroll_;
    NotesSidebar* sidebar_;
    QStackedWidget* listStack_;
    NotesList* list_;
    QWidget* emptyList_;
    QPushButton* emptyNew_;
    NoteEditor* editor_;
    QPointer<BookWriter> bookWriter_;
    QString entry_;
    QString selectedId_;
};

} // namespace kh::app
