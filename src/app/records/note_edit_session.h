// The one edit operation of the note being written: every edit (title, body, folder, photos) goes
// into the library document, and the save indicator follows it ("saving", then "saved" once the
// typing has paused and the library has the change; "failed" while the library cannot be reached).
//
// Typing into a long note stays fluid: a keystroke only marks the body as changed. The text is
// written into the document once typing pauses for a moment (at the latest every second while it
// goes on), and at once when the view asks (the window hides or closes, another note opens).
#pragma once

#include "app/context/json_read.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

namespace kh::app {

class StoreAdapter;

class NoteEditSession : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Saving, Saved, Failed };
    // After the last edit, "saved" shows this much later (when the library has the change).
    static constexpr int kSettleMs = 700;
    // Typing is written into the document this long after the last keystroke ...
    static constexpr int kPauseMs = 150;
    // ... and at the latest this long after the first one not yet written.
    static constexpr int kLongestWaitMs = 1000;
    // While a save is reading the document, a timed write tries again this much later.
    static constexpr int kBusyRetryMs = 40;

    explicit NoteEditSession(StoreAdapter& store, QObject* parent = nullptr);

    // The note edited from now on (empty for none). What the previous one held is written first.
    void setNote(const QString& noteId);
    const QString& noteId() const { return noteId_; }

    // A small edit (title, folder, photos), merged into what is waiting and written with it.
    void edit(const Json& patch);
    // The body changed; `text` gives it when it is written (not on every keystroke).
    void bodyEdited(std::function<QString()> text);
    // Writes what is waiting now. Answers whether anything was written.
    bool writeNow();
    bool hasPending() const { return !patch_.empty() || bool(body_); }

    // The body as last written by this session (to tell its own writes from other changes).
    const std::string& writtenBody() const { return writtenBody_; }
    void setWrittenBody(std::string body) { writtenBody_ = std::move(body); }

    State state() const { return state_; }
    // The save indicator's text for a state ("" while idle).
    static QString indicatorText(State state);
    // Shows "saved" without an edit (Add to Research).
    void markSaved();

Q_SIGNALS:
    void stateChanged(kh::app::NoteEditSession::State state);
    // The note's text was written into the document (the word count can follow).
    void written();

private:
    void changed();
    // A timed write: done now, unless a save is reading the document.
    void writeWhenFree();
    void settle();
    void setState(State state);

    StoreAdapter& store_;
    QString noteId_;
    Json patch_ = Json::object();
    std::function<QString()> body_;
    std::string writtenBody_;
    QTimer pause_, longest_, settle_;
    bool settled_ = true;
    State state_ = State::Idle;
};

} // namespace kh::app
