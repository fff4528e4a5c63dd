// The notes' right column: the toolbar of the selected note, its title and body (every edit goes
// through the note's edit session), its photos and the status line; "Your notebook" when no note
// is selected. A store change never moves the cursor or the focus, and never undoes typing that is
// still on its way into the document.
#pragma once

#include "app/context/json_read.h"
#include "app/records/note_edit_session.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace kh::app {

class NotePhotoStrip;
class Select;
class ViewContext;

class NoteEditor : public QWidget {
    Q_OBJECT
public:
    NoteEditor(ViewContext& context, NoteEditSession& session, QWidget* parent = nullptr);

    // Shows `note` (nothing: the empty state). `documents` and `folders` are the library's.
    void showNote(const Json* note, const Json& folders, const Json& documents);
    // The next showNote() takes the body from the document even if this editor wrote it last (the
    // Book Writer changed it meanwhile); the cursor stays where it was.
    void reloadBody() { reloadBody_ = true; }
    bool showsEmptyState() const;
    // The theme changed: icons take its colours.
    void restyle();

    QLineEdit* titleField() const { return title_; }
    QPlainTextEdit* bodyField() const { return body_; }
    QPushButton* pinButton() const { return pin_; }
    Select* folderSelect() const { return folder_; }
    QPushButton* photoButton() const { return photo_; }
    QPushButton* galleryButton() const { return gallery_; }
    QPushButton* bookWriterButton() const { return bookWriter_; }
    QPushButton* researchButton() const { return research_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* firstNoteButton() const { return firstNote_; }
    QLabel* saveState() const { return saveState_; }
    QLabel* statusLine() const { return status_; }
    NotePhotoStrip* photos() const { return photos_; }
    // The words of the body as last counted (after each write into the document).
    std::size_t words() const { return words_; }

Q_SIGNALS:
    void pinToggled();
    void photoFromComputerRequested();
    void photoFromGalleryRequested();
    void bookWriterRequested();
    void researchRequested();
    void exportRequested();
    void deleteRequested();
    void firstNoteRequested();
    void photoRemoveRequested(const QString& docId);
    void photoMoveRequested(const QString& draggedId, const QString& ontoId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSaveState(NoteEditSession::State state);
    void showStatus();
    void sizeBody();

    ViewContext& context_;
    NoteEditSession& session_;
    QStackedWidget* pages_;
    QWidget* empty_;
    QPushButton* firstNote_;
    QPushButton* pin_;
    Select* folder_;
    QPushButton* photo_;
    QPushButton* gallery_;
    QPushButton* bookWriter_;
    QPushButton* research_;
    QPushButton* export_;
    QPushButton* delete_;
    QLabel* saveState_;
    QScrollArea* scroll_;
    QLineEdit* title_;
    QPlainTextEdit* body_;
    NotePhotoStrip* photos_;
    QLabel* status_;
    QString shownId_;
    QString updatedAt_;
    int photoCount_ = 0;
    std::size_t words_ = 0;
    bool reloadBody_ = false;
    bool loading_ = false; // text set from the document is not an edit
};

} // namespace kh::app
