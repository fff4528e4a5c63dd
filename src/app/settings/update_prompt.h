// The update prompt of the main screen: three seconds after the main screen shows it asks the
// updater once, and offers a found update in a dialog ("A new version is available") that runs
// the shared update flow. It cannot be closed while downloading or installing.
#pragma once

#include "app/context/updater.h"
#include "core/model/scheduler.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QPushButton;

namespace kh::app {

class ModalDialog;
class UpdateProgressBar;
class ViewContext;

inline constexpr qint64 kUpdatePromptDelayMs = 3000;

class UpdatePrompt : public QObject {
    Q_OBJECT
public:
    enum class State { Hidden, Available, Downloading, Installing, Error };

    // The dialog covers `host` (the window's content).
    UpdatePrompt(QWidget* host, ViewContext& context, QObject* parent = nullptr);
    ~UpdatePrompt() override;

    void setScheduler(model::Scheduler& scheduler);
    // The main screen was shown / left: one check per showing.
    void begin();
    void end();

    State state() const { return state_; }
    ModalDialog* dialog() const { return dialog_; }

private:
    void checkNow();
    void open(const AvailableUpdate& update);
    void updateNow();
    void present(State state);
    void cancelTimer();

    QWidget* host_;
    ViewContext& context_;
    std::unique_ptr<model::Scheduler> ownScheduler_;
    model::Scheduler* scheduler_;
    model::Scheduler::TimerId timer_ = 0;
    bool active_ = false;
    int generation_ = 0;
    State state_ = State::Hidden;
    std::optional<AvailableUpdate> update_;
    QString error_;
    qint64 downloaded_ = 0, total_ = 0;

    QPointer<ModalDialog> dialog_;
    QLabel* details_ = nullptr;
    QLabel* status_ = nullptr;
    UpdateProgressBar* bar_ = nullptr;
    QPushButton* notNow_ = nullptr;
    QPushButton* install_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace kh::app
