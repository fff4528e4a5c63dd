/*
 * Keeps one shared record of library actions: the set of running names, the newest started, and
 * that newest action's message, failure flag and progress. start, finish and report change it and
 * emit changed; showIn then draws it into whichever card asks.
 */
#include "app/settings/library_actions.h"

#include "app/settings/settings_card.h"

#include <QProgressBar>

namespace kh::app {

void LibraryActions::start(const QString& action) {
    running_.insert(action);
    newest_ = action;
    message_.clear();
    failed_ = false;
    progress_.reset();
    Q_EMIT changed();
}

void LibraryActions::finish(const QString& action, const QString& message, bool failed) {
    running_.remove(action);
    // An older action that finishes after a newer one started leaves the newer one's notice and
    // progress alone.
    if (action == newest_) {
        message_ = message;
        failed_ = failed;
        progress_.reset();
    }
    Q_EMIT changed();
}

void LibraryActions::report(const QString& action, quint64 done, quint64 total) {
    if (action != newest_ || !running_.contains(action))
        return;
    progress_ = Progress{done, total};
    Q_EMIT changed();
}

void LibraryActions::clear() {
    message_.clear();
    failed_ = false;
    progress_.reset();
    Q_EMIT changed();
}

void LibraryActions::showIn(bool own, QVBoxLayout* slot, QProgressBar* bar) const {
    setNotice(slot, own ? message_ : QString(), failed_);
    if (own && running_.contains(newest_) && progress_)
        showProgress(bar, progress_->done, progress_->total);
    else
        bar->hide();
}

} // namespace kh::app
