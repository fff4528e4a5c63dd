/*
 * Collects note edits into one waiting patch plus a body read only when written, writes them to
 * the store on timers, and drives the save indicator. pause_ restarts on every change, while
 * longest_ starts only with the first unwritten change. So a write comes after a pause, or at most
 * one second into continuous typing. settle_ decides the final state 700 ms after the last edit.
 * Both timed writes and settling retry every 40 ms while the store is reading for a save.
 */
#include "app/records/note_edit_session.h"

#include "app/context/store_adapter.h"

namespace kh::app {

NoteEditSession::NoteEditSession(StoreAdapter& store, QObject* parent)
    : QObject(parent)
    , store_(store) {
    for (QTimer* timer : {&pause_, &longest_, &settle_})
        timer->setSingleShot(true);
    longest_.setInterval(kLongestWaitMs);
    settle_.setInterval(kSettleMs);
    connect(&pause_, &QTimer::timeout, this, &NoteEditSession::writeWhenFree);
    connect(&longest_, &QTimer::timeout, this, &NoteEditSession::writeWhenFree);
    connect(&settle_, &QTimer::timeout, this, &NoteEditSession::settle);
    // A finished save re-judges a Saving or Failed state; settle still returns early if typing
    // goes on.
    connect(&store_, &StoreAdapter::saveFinished, this, [this] {
        if (state_ == State::Saving || state_ == State::Failed)
            settle();
    });
}

void NoteEditSession::setNote(const QString& noteId) {
    if (noteId == noteId_)
        return;
    // The previous note's waiting edits are written under its own id before noteId_ changes;
    // afterwards they would land on the new note.
    writeNow();
    noteId_ = noteId;
    writtenBody_.clear();
    settle_.stop();
    setState(State::Idle);
}

void NoteEditSession::edit(const Json& patch) {
    // The merge is shallow by key: a later title replaces an earlier one, and other waiting keys
    // stay.
    for (auto it = patch.begin(); it != patch.end(); ++it)
        patch_[it.key()] = it.value();
    changed();
}

void NoteEditSession::bodyEdited(std::function<QString()> text) {
    body_ = std::move(text);
    changed();
}

void NoteEditSession::changed() {
    setState(State::Saving);
    settle_.start();
    // For example, ten keystrokes 100 ms apart keep pushing pause_ back, but longest_, started
    // only once, still writes at 1000 ms.
    pause_.start(kPauseMs);
    if (!longest_.isActive())
        longest_.start();
}

bool NoteEditSession::writeNow() {
    pause_.stop();
    longest_.stop();
    Json patch = std::exchange(patch_, Json::object());
    std::function<QString()> body = std::exchange(body_, {});
    // The waiting patch and body are cleared even when nothing is written.
    if (noteId_.isEmpty() || (patch.empty() && !body))
        return false;
    if (body) {
        // The text is read only now, and kept so the editor can tell this session's own write
        // coming back from an outside change.
        writtenBody_ = utf8(body());
        patch["body"] = writtenBody_;
    }
    store_.updateNote(noteId_, patch);
    Q_EMIT written();
    return true;
}

void NoteEditSession::writeWhenFree() {
    // While a save reads a big library, a write would hold the window (and the typing) until it is
    // done; the text waits in the editor a moment longer instead.
    if (store_.isSaveReading()) {
        pause_.start(kBusyRetryMs);
        return;
    }
    writeNow();
}

// Stopping settle_ keeps settle from returning early as still typing, and forcing Saving lets it
// move on to Saved or Failed even from Idle.
void NoteEditSession::markSaved() {
    settle_.stop();
    setState(State::Saving);
    settle();
}

void NoteEditSession::settle() {
    if (settle_.isActive())
        return; // still typing
    if (hasPending() && store_.isSaveReading()) {
        settle_.start(kBusyRetryMs);
        return;
    }
    writeNow();
    // Idle or Saved here means no edit is in flight to report on.
    if (state_ == State::Idle || state_ == State::Saved)
        return;
    // "Saved" only once the library has the change.
    if (store_.hasUnsavedChanges())
        setState(store_.lastSaveError() ? State::Failed : State::Saving);
    else
        setState(State::Saved);
}

QString NoteEditSession::indicatorText(State state) {
    switch (state) {
    case State::Saving:
        return tr("Saving to your library…");
    case State::Saved:
        return tr("Saved to your library ✓");
    case State::Failed:
        return tr("Not saved yet — your library can't be reached");
    case State::Idle:
        break;
    }
    return QString();
}

void NoteEditSession::setState(State state) {
    if (state == state_)
        return;
    state_ = state;
    Q_EMIT stateChanged(state);
}

} // namespace kh::app
