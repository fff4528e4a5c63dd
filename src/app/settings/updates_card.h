// The "Software updates" card of Settings: the running version, checking by hand, and
// downloading and installing a found update with its progress.
#pragma once

#include "app/context/updater.h"
#include "app/ui/card.h"

// Declares the "Software updates" card: its seven states, accessors for the check, install and
// Later buttons, the status and title labels and the progress bar, and the private data that
// `present` shows. `update_` holds an update found by a check until it is installed or dropped
// with Later. `downloaded_` and `total_` hold the latest byte counts from the update flow, with a
// total of 0 when it is not known. `error_` holds the message of the most recent failure, whether
// from checking or from installing.
class QLabel;
class QPushButton;

namespace kh::app {

class UpdateProgressBar;
class ViewContext;

class UpdatesCard : public Card {
    Q_OBJECT
public:
    // Checking, Downloading and Installing count as busy.
    enum class State { Idle, Checking, Available, UpToDate, Error, Downloading, Installing };

    explicit UpdatesCard(ViewContext& context, QWidget* parent = nullptr);

    State state() const { return state_; }
    QPushButton* checkButton() const { return check_; }
    QPushButton* installButton() const { return install_; }
    QPushButton* laterButton() const { return later_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* availableLabel() const { return availableTitle_; }
    UpdateProgressBar* progressBar() const { return bar_; }

private:
    void checkNow();
    void installNow();
    void present(State state);

    ViewContext& context_;
    State state_ = State::Idle;
    // Set only by a check that finds an update, and cleared by Later.
    std::optional<AvailableUpdate> update_;
    QString error_;
    qint64 downloaded_ = 0, total_ = 0;

    QPushButton* check_;
    QFrame* availableBox_;
    QLabel* availableTitle_;
    QLabel* notes_;
    QPushButton* install_;
    QPushButton* later_;
    QLabel* status_;
    UpdateProgressBar* bar_;
};

} // namespace kh::app
