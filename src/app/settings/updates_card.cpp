/*
 * Builds the "Software updates" card and runs it as a state machine. "Check for updates" asks the
 * updater and moves the card to Available, UpToDate or Error; "Download & install" runs the shared
 * update flow, whose reports move it through Downloading, Installing or Error; "Later" drops the
 * found update and returns the card to Idle. `present` maps each state onto the check button, the
 * box that shows the available update, the status line and the progress bar. The found update
 * waits in `update_` between the check and the install.
 */
#include "app/settings/updates_card.h"

#include "app/context/shell_services.h"
#include "app/context/view_context.h"
#include "app/settings/update_flow.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

UpdatesCard::UpdatesCard(ViewContext& context, QWidget* parent)
    : Card(tr("Software updates"), parent)
    , context_(context) {
    // An empty version shows a dash; any other version is HTML-escaped, because the label shows
    // rich text.
    const QString version = ShellServices::version();
    auto* text =
        new QLabel(tr("You're on version <b>%1</b>. Updates are downloaded and verified securely, then "
                      "installed when you choose.")
                       .arg(version.isEmpty() ? QStringLiteral("—") : version.toHtmlEscaped()));
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    body()->addWidget(text);

    check_ = new QPushButton(tr("Check for updates"));
    check_->setObjectName(QStringLiteral("checkForUpdates"));
    auto* row = new QHBoxLayout;
    row->addWidget(check_);
    row->addStretch();
    body()->addLayout(row);
    connect(check_, &QPushButton::clicked, this, &UpdatesCard::checkNow);

    availableBox_ = new QFrame;
    availableBox_->setObjectName(QStringLiteral("updateBox"));
    auto* box = new QVBoxLayout(availableBox_);
    box->setContentsMargins(14, 12, 14, 12);
    box->setSpacing(8);
    availableTitle_ = new QLabel;
    availableTitle_->setProperty("role", "strong");
    availableTitle_->setWordWrap(true);
    box->addWidget(availableTitle_);
    notes_ = new QLabel;
    notes_->setWordWrap(true);
    notes_->setTextFormat(Qt::PlainText); // line breaks kept
    notes_->setProperty("tone", "soft");
    box->addWidget(notes_);
    auto* buttons = new QHBoxLayout;
    install_ = new QPushButton(tr("Download && install"));
    install_->setProperty("variant", "primary");
    later_ = new QPushButton(tr("Later"));
    buttons->addWidget(install_);
    buttons->addWidget(later_);
    buttons->addStretch();
    box->addLayout(buttons);
    body()->addWidget(availableBox_);
    connect(install_, &QPushButton::clicked, this, &UpdatesCard::installNow);
    // Forgetting the update keeps the available box hidden until the next check finds one again.
    connect(later_, &QPushButton::clicked, this, [this] {
        update_.reset();
        present(State::Idle);
    });

    status_ = new QLabel;
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    body()->addWidget(status_);
    bar_ = new UpdateProgressBar;
    body()->addWidget(bar_);
    // Starting in Idle hides the status line and the bar from the beginning.
    present(State::Idle);
}

void UpdatesCard::checkNow() {
    // Checking disables the button, so a second check cannot start while one is running.
    present(State::Checking);
    context_.shell().updater().check(this, [this](const Result<std::optional<AvailableUpdate>>& answer) {
        if (!answer) {
            error_ = QString::fromStdString(answer.error());
            present(State::Error);
        } else if (answer->has_value()) {
            // A copy of the found update is kept for `installNow`.
            update_ = **answer;
            present(State::Available);
        } else {
            present(State::UpToDate);
        }
    });
}

void UpdatesCard::installNow() {
    // Without a found update there is nothing to install.
    if (!update_)
        return;
    // The counts are reset so the first line reads "0.0 MB"; `megabyteText` gives that form while
    // the total is 0.
    downloaded_ = total_ = 0;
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

void UpdatesCard::present(State state) {
    state_ = state;
    // Checking, Downloading and Installing all disable the check button, so a check cannot overlap
    // a check or an install.
    const bool busy = state == State::Checking || state == State::Downloading || state == State::Installing;
    check_->setText(state == State::Checking ? tr("Checking…") : tr("Check for updates"));
    check_->setEnabled(!busy);

    // The box shows only when the state is Available and an update is stored; since it is hidden
    // outside Available, its install button is out of reach while the flow runs.
    availableBox_->setVisible(state == State::Available && update_);
    if (state == State::Available && update_) {
        availableTitle_->setText(tr("Version %1 is available").arg(update_->version));
        // Empty notes are hidden, so they leave no blank line in the box.
        notes_->setText(update_->body);
        notes_->setVisible(!update_->body.isEmpty());
    }

    QString text;
    const char* tone = "";
    switch (state) {
    case State::Downloading:
        text = tr("Downloading update…") + u' ' + megabyteText(downloaded_, total_);
        break;
    case State::Installing:
        text = tr("Installing… the app will restart in a moment.");
        break;
    case State::UpToDate:
        text = tr("✓ You're up to date.");
        tone = "ok";
        break;
    case State::Error:
        text = tr("Couldn't check for updates: ") + error_;
        tone = "danger";
        break;
    // Idle, Checking and Available leave the text empty, which hides the status line.
    default:
        break;
    }
    status_->setText(text);
    status_->setVisible(!text.isEmpty());
    // As in the prompt, the label is repolished only when its tone changes, so the style sheet
    // takes up the new tone.
    if (status_->property("tone").toString() != QLatin1String(tone)) {
        status_->setProperty("tone", tone);
        repolish(status_);
    }
    // The bar shows only while downloading; `showProgress` shows 40 when the total is not known.
    bar_->setVisible(state == State::Downloading);
    if (state == State::Downloading)
        bar_->showProgress(downloaded_, total_);
}

} // namespace kh::app
