/*
 * Runs the main-screen update prompt as a small state machine. `begin` schedules one delayed
 * check, except on Windows; a found update opens a modal dialog that is built on first use, and
 * "Update & restart" runs the shared update flow, whose reports move the state through
 * Downloading, Installing or Error. `present` is the one place that turns the state into what the
 * dialog's widgets show. Each `end` bumps a generation counter, so an answer that belongs to an
 * earlier showing is dropped. When the dialog closes its pointer is cleared, and the next `open`
 * builds a new one.
 */
#include "app/settings/update_prompt.h"

#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/settings/update_flow.h"
#include "app/ui/icons.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

// The prompt owns a default Qt scheduler; after `setScheduler` points `scheduler_` elsewhere, the
// owned one is kept alive anyway.
UpdatePrompt::UpdatePrompt(QWidget* host, ViewContext& context, QObject* parent)
    : QObject(parent)
    , host_(host)
    , context_(context)
    , ownScheduler_(std::make_unique<QtScheduler>())
    , scheduler_(ownScheduler_.get()) {}

UpdatePrompt::~UpdatePrompt() {
    cancelTimer();
}

void UpdatePrompt::setScheduler(model::Scheduler& scheduler) {
    // The pending timer's id belongs to the old scheduler, so it is cancelled there before the
    // switch.
    cancelTimer();
    scheduler_ = &scheduler;
}

void UpdatePrompt::cancelTimer() {
    // An id of 0 means no timer is pending.
    if (timer_)
        scheduler_->cancel(timer_);
    timer_ = 0;
}

void UpdatePrompt::begin() {
    // Calling `end` first means a second `begin` without an `end` leaves neither two timers nor a
    // stale check behind.
    end();
    active_ = true;
#ifndef Q_OS_WIN
    // On Windows no timer is scheduled, so `begin` only marks the prompt active and no automatic
    // check happens.
    timer_ = scheduler_->schedule(kUpdatePromptDelayMs, [this] {
        // The timer has already fired, so its id is cleared before the check and `cancelTimer`
        // will not cancel a spent id.
        timer_ = 0;
        checkNow();
    });
#endif
}

void UpdatePrompt::end() {
    // A check still in flight sees a different generation when it answers, and is ignored.
    ++generation_;
    active_ = false;
    cancelTimer();
    // Leaving the main screen takes the prompt with it, unless an update is being installed.
    if (state_ != State::Downloading && state_ != State::Installing)
        present(State::Hidden);
}

void UpdatePrompt::checkNow() {
    // The callback compares this copy with `generation_` to tell whether its showing is still the
    // current one.
    const int generation = generation_;
    context_.shell().updater().check(
        this, [this, generation](const Result<std::optional<AvailableUpdate>>& answer) {
            // Failures and "up to date" stay silent here; the card says them when asked by hand.
            if (generation != generation_ || !active_ || !answer || !answer->has_value())
                return;
            // The answer is a result that holds an optional, so two dereferences reach the update.
            open(**answer);
        });
}

void UpdatePrompt::open(const AvailableUpdate& update) {
    // The update is stored even when the dialog already exists, because `present` and `updateNow`
    // read it.
    update_ = update;
    if (!dialog_) {
        auto* dialog = new ModalDialog(host_, tr("A new version is available"));
        dialog_ = dialog;
        auto* row = new QHBoxLayout;
        auto* mark = new QLabel;
        const ThemeController* theme = ThemeController::instance();
        mark->setPixmap(iconPixmap(QStringLiteral("circle-check"),
                                   (theme ? theme->tokens() : ThemeTokens::light()).accent, 28));
        mark->setAlignment(Qt::AlignTop);
        row->addWidget(mark, 0, Qt::AlignTop);
        details_ = new QLabel;
        details_->setWordWrap(true);
        // Rich text is safe to use here only because `present` HTML-escapes the version and the
        // release notes.
        details_->setTextFormat(Qt::RichText);
        row->addWidget(details_, 1);
        dialog_->body()->addLayout(row);
        status_ = new QLabel;
        status_->setWordWrap(true);
        // Plain text shows an error message exactly as it was given.
        status_->setTextFormat(Qt::PlainText);
        dialog_->body()->addWidget(status_);
        bar_ = new UpdateProgressBar;
        dialog_->body()->addWidget(bar_);

        notNow_ = new QPushButton(tr("Not now"));
        notNow_->setObjectName(QStringLiteral("notNow"));
        install_ = new QPushButton(tr("Update && restart"));
        install_->setObjectName(QStringLiteral("updateAndRestart"));
        install_->setProperty("variant", "primary");
        close_ = new QPushButton(tr("Close"));
        close_->setObjectName(QStringLiteral("closePrompt"));
        dialog_->footer()->addWidget(notNow_);
        dialog_->footer()->addWidget(install_);
        dialog_->footer()->addWidget(close_);
        connect(notNow_, &QPushButton::clicked, dialog, &ModalDialog::dismiss);
        connect(close_, &QPushButton::clicked, dialog, &ModalDialog::dismiss);
        connect(install_, &QPushButton::clicked, this, &UpdatePrompt::updateNow);
        // However the dialog closes, the state goes straight to Hidden, without `present`, and the
        // pointer is cleared so the next `open` builds a fresh dialog.
        connect(dialog, &ModalDialog::closed, this, [this] {
            state_ = State::Hidden;
            dialog_ = nullptr;
        });
    }
    // The state is presented before the dialog opens, so the right buttons are visible when it
    // first appears.
    present(State::Available);
    dialog_->open();
}

void UpdatePrompt::updateNow() {
    if (!update_)
        return;
    // The counts are reset, so the first status line reads "0.0 MB" rather than the numbers of an
    // earlier attempt.
    downloaded_ = total_ = 0;
    // Switching to Downloading before the flow starts makes the dialog unclosable at once.
    present(State::Downloading);
    runUpdateFlow(context_.shell(), *update_, this,
                  {[this](qint64 downloaded, qint64 total) {
                       downloaded_ = downloaded;
                       total_ = total;
                       present(State::Downloading);
                   },
                   [this] { present(State::Installing); },
                   [this](const QString& message) {
                       error_ = message;
                       present(State::Error);
                   }});
}

void UpdatePrompt::present(State state) {
    state_ = state;
    // Hidden only dismisses an open dialog, and its widgets are left as they were.
    if (state == State::Hidden) {
        if (dialog_)
            dialog_->dismiss();
        return;
    }
    // With no dialog only the state is recorded, for example when `end` runs before any update has
    // been found.
    if (!dialog_)
        return;
    const bool busy = state == State::Downloading || state == State::Installing;
    // While downloading or installing, the dialog cannot be closed.
    dialog_->setClosable(!busy);

    QString details;
    if (update_) {
        // The version is escaped, and the notes are escaped before their newlines become `<br>`,
        // so any markup in the notes shows as plain text.
        details = QStringLiteral("<b>%1</b>").arg(tr("Version %1").arg(update_->version).toHtmlEscaped());
        if (!update_->body.isEmpty())
            details +=
                QStringLiteral("<br>") + update_->body.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
        details += QStringLiteral("<br><br>") +
                   tr("Your data stays exactly as it is — only the app is updated.").toHtmlEscaped();
    }
    details_->setText(details);

    QString text;
    // An empty tone clears the danger styling left over from an earlier error.
    const char* tone = "";
    if (state == State::Downloading)
        text = tr("Downloading…") + u' ' + megabyteText(downloaded_, total_);
    else if (state == State::Installing)
        text = tr("Installing — the app will restart in a moment…");
    else if (state == State::Error) {
        text = tr("The update couldn't be installed: ") + error_;
        tone = "danger";
    }
    status_->setText(text);
    status_->setVisible(!text.isEmpty());
    // The tone property is set, and the label repolished, only when it changes, because the style
    // sheet takes up a changed dynamic property only after a repolish.
    if (status_->property("tone").toString() != QLatin1String(tone)) {
        status_->setProperty("tone", tone);
        repolish(status_);
    }
    bar_->setVisible(state == State::Downloading);
    if (state == State::Downloading)
        bar_->showProgress(downloaded_, total_);
    // The install button is disabled as well as hidden outside Available, so it cannot start a
    // second flow.
    notNow_->setVisible(state == State::Available);
    install_->setVisible(state == State::Available);
    install_->setEnabled(state == State::Available);
    close_->setVisible(state == State::Error);
    // No empty footer band while downloading or installing.
    close_->parentWidget()->setVisible(state == State::Available || state == State::Error);
}

} // namespace kh::app
