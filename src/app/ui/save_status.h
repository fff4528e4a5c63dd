// The honest save indicator of a view's header: after the user saves, "Saving…" until the library
// has the change, then "Saved" with the time; when the library cannot be reached, that the change
// is kept but not saved yet, until a retry succeeds.
#pragma once

#include <QDateTime>
#include <QLabel>

namespace kh::app {

class StoreAdapter;

class SaveStatus : public QLabel {
    Q_OBJECT
public:
    explicit SaveStatus(StoreAdapter& store, QWidget* parent = nullptr);
    // The user saved: show the state of that save from now on.
    void track();
    // Forget it (the view was left); hidden until the next save.
    void reset();

private:
    void showState();

    StoreAdapter& store_;
    bool tracking_ = false;
    QTime savedAt_;
};

} // namespace kh::app
