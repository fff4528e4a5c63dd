// The Book Writer: a distraction-free page over the whole window for long writing — a bar with the
// word count, the save indicator and "Done", and a centred column with the title and the body.
// Its edits go through the note's edit session like the editor's.
#pragma once

#include "app/context/json_read.h"
#include "app/records/note_edit_session.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kh::app {

class BookWriter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 680;
    // Covers `host` (the window) and shows `note`; the body has the focus.
    BookWriter(QWidget* host, NoteEditSession& session, const Json& note);

    QLineEdit* titleField() const { return title_; }
    QPlainTextEdit* bodyField() const { return body_; }
    QLabel* wordCount() const { return words_; }
    QLabel* saveState() const { return saveState_; }
    QPushButton* doneButton() const { return done_; }
    // Writes what is waiting and closes; the writer deletes itself.
    void finish();

Q_SIGNALS:
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showWords(std::size_t words);
    void showSaveState(NoteEditSession::State state);

    QPointer<QWidget> host_;
    NoteEditSession& session_;
    QLineEdit* title_;
    QPlainTextEdit* body_;
    QLabel* words_;
    QLabel* saveState_;
    QPushButton* done_;
    bool closing_ = false;
};

} // namespace kh::app
