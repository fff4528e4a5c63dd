// The state the library cards share: which library actions are running, the newest one started,
// its message and how far it is. Each running action keeps its own button disabled; only the
// newest one speaks.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class QProgressBar;
class QVBoxLayout;

namespace kh::app {

class LibraryActions : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts `action` ("rename", "move", "export" …): it becomes the newest and the message goes.
    void start(const QString& action);
    // Ends `action`; its message is shown while it is still the newest action started.
    void finish(const QString& action, const QString& message = QString(), bool failed = false);
    void report(const QString& action, quint64 done, quint64 total);
    void clear(); // forgets the message and the progress (the page was left)

    bool isRunning(const QString& action) const { return running_.contains(action); }
    QString newest() const { return newest_; }
    QString message() const { return message_; }
    bool failed() const { return failed_; }
    struct Progress {
        quint64 done = 0, total = 0;
    };
    // How far the newest action is, once it has said.
    std::optional<Progress> progress() const { return progress_; }

    // Shows the newest action's message in `slot` and its progress in `bar` when the card that
    // calls is the one it belongs to (`own`); else the card shows neither.
    void showIn(bool own, QVBoxLayout* slot, QProgressBar* bar) const;

Q_SIGNALS:
    void changed();

private:
    QSet<QString> running_;
    QString newest_;
    QString message_;
    bool failed_ = false;
    std::optional<Progress> progress_;
};

} // namespace kh::app
