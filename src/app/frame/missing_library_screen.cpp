/*
 * Shows where an unreachable library was last seen and offers three store commands: check again,
 * locate it by choosing a folder, or create a new library. Only one command runs at a time:
 * setRunning disables all three buttons until the command's callback calls finished. finished
 * re-enables them, shows an error on failure and rereads the library status. The callbacks hold a
 * QPointer, so nothing happens when a screen is destroyed before its command answers. Any store
 * change to the library state also rereads the path and label.
 */
#include "app/frame/missing_library_screen.h"

#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/ui/icons.h"
#include "app/ui/library_screen_style.h"
#include "core/platform/platform.h"
#include "core/util/json.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

namespace {
constexpr const char* kNewLibraryName = "My Kinhaven Profile";
}

MissingLibraryScreen::MissingLibraryScreen(ViewContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context) {
    setObjectName(QStringLiteral("missingScreen"));
    screen::markScreen(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch();

    auto* card = new QFrame;
    card->setProperty("screenRole", "card");
    card->setFixedWidth(480); // a fixed width lets the wrapped texts take their full height
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(30, 30, 30, 28);
    inner->setSpacing(14);

    auto* folder = new QLabel;
    folder->setFixedSize(52, 52);
    folder->setAlignment(Qt::AlignCenter);
    folder->setPixmap(iconPixmap(QStringLiteral("folder"), screen::kAccent, 24));
    folder->setProperty("screenRole", "folderIcon");
    inner->addWidget(folder);
    inner->addWidget(screen::label(tr("Your library couldn't be found"), "title"));
    text_ = screen::label(QString(), "soft");
    text_->setObjectName(QStringLiteral("missingText"));
    inner->addWidget(text_);

    auto* box = new QFrame;
    box->setProperty("screenRole", "box");
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(14, 12, 14, 12);
    boxLayout->setSpacing(4);
    boxLayout->addWidget(screen::label(tr("Last opened from"), "faint", false));
    auto* labelRow = new QHBoxLayout;
    labelRow->setSpacing(8);
    auto* folderSmall = new QLabel;
    folderSmall->setPixmap(iconPixmap(QStringLiteral("folder"), screen::kAccent, 16));
    labelRow->addWidget(folderSmall);
    label_ = screen::label(QString(), "strong", false);
    label_->setObjectName(QStringLiteral("libraryLabel"));
    labelRow->addWidget(label_, 1);
    boxLayout->addLayout(labelRow);
    path_ = screen::label(QString(), "faint"); // a long path wraps at its spaces
    path_->setObjectName(QStringLiteral("libraryPath"));
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    boxLayout->addWidget(path_);
    inner->addWidget(box);

    error_ = screen::label(QString(), "error");
    error_->setObjectName(QStringLiteral("missingError"));
    error_->hide();
    inner->addWidget(error_);

    retry_ = new QPushButton(tr("Retry"));
    retry_->setProperty("screenButton", "primary");
    locate_ = new QPushButton(tr("Locate library…"));
    create_ = new QPushButton(tr("Create a new library"));
    for (QPushButton* button : {retry_, locate_, create_}) {
        button->setCursor(Qt::PointingHandCursor);
        inner->addWidget(button);
    }
    // Centred between stretches, not by alignment: an aligned item's height is asked for the
    // column's width, so the card's wrapped texts were given too little height for its own width.
    auto* centre = new QHBoxLayout;
    centre->addStretch();
    centre->addWidget(card);
    centre->addStretch();
    column->addLayout(centre);
    column->addSpacing(16);
    column->addWidget(screen::lockLine(tr("Your library lives on your own computer or drive. Reconnecting it "
                                          "brings everything back exactly as it was.")));
    column->addStretch();

    // Each asynchronous callback below checks this pointer, which reads null once the screen is
    // destroyed.
    QPointer<MissingLibraryScreen> self(this);
    connect(retry_, &QPushButton::clicked, this, [this, self] {
        // A click while any command runs is ignored.
        if (running_ != Running::None)
            return;
        setRunning(Running::Retry);
        // A successful status whose state is still missing counts as a failure with its own
        // message, while an error result gets the generic one.
        context_.store().refreshLibrary([self](const Result<kh::Json>& status) {
            if (!self)
                return;
            // Still missing is not a failure of Retry, but the user must see that it was tried.
            if (status && textOf(*status, "state") == u"missing")
                self->finished(false,
                               tr("Your library still can't be found. Check that the drive is "
                                  "plugged in or the folder is back in its place, then choose Retry."));
            else
                self->finished(status.ok());
        });
    });
    connect(locate_, &QPushButton::clicked, this, [this, self] {
        if (running_ != Running::None)
            return;
        setRunning(Running::Locate);
        // The store asks for the folder through this callback; once the screen is gone, it answers
        // with no folder.
        auto pick = [self](const QString& title) -> std::optional<QString> {
            return self ? self->context_.shell().chooseFolder(title) : std::nullopt;
        };
        context_.store().locateLibrary(pick, [self](const Result<std::optional<kh::Json>>& answer) {
            if (self)
                self->finished(answer.ok()); // cancelled: an empty answer, nothing changes
        });
    });
    connect(create_, &QPushButton::clicked, this, [this, self] {
        if (running_ != Running::None)
            return;
        setRunning(Running::Create);
        context_.store().createNewLibrary(QString::fromLatin1(kNewLibraryName),
                                          [self](const Result<kh::Json>& status) {
                                              if (self)
                                                  self->finished(status.ok());
                                          });
    });
    // Only changes to the library state reread the status.
    connect(&context_.store(), &StoreAdapter::changed, this, [this](const model::StoreChange& change) {
        if (change.state)
            refresh();
    });
    refresh();
}

// The explanation is a fixed opening plus one of two closing sentences, chosen by whether the path
// lies on an external volume. An empty label reads as "your library", and an empty path hides its
// line.
void MissingLibraryScreen::refresh() {
    const Json& library = context_.store().libraryStatus();
    const QString path = textOf(library, "path");
    const QString label = textOf(library, "label");
    // A registered folder on an external volume (macOS /Volumes, Linux /media and /run/media) is
    // most likely on a drive that has been unplugged.
    const bool external = platform::externalVolumeName(path.toStdString()).has_value();
    text_->setText(tr("Nothing has been lost. The app still remembers where your library lives — it just "
                      "can't reach it right now.") +
                   u' ' +
                   (external ? tr("Please plug your external drive back in and choose Retry.")
                             : tr("Please make sure the folder is in its usual place (or your external drive "
                                  "is plugged in), then choose Retry.")));
    label_->setText(label.isEmpty() ? tr("your library") : label);
    path_->setText(path);
    path_->setVisible(!path.isEmpty());
}

// Starting a command clears and hides the old error. Only Retry relabels itself while it runs, and
// the buttons are enabled only when nothing runs.
void MissingLibraryScreen::setRunning(Running running) {
    running_ = running;
    if (running != Running::None) {
        error_->clear();
        error_->hide();
    }
    retry_->setText(running == Running::Retry ? tr("Checking…") : tr("Retry"));
    for (QPushButton* button : {retry_, locate_, create_})
        button->setEnabled(running == Running::None);
}

// A given message wins; without one, every failure shows the same sentence. After a success the
// error stays hidden, because it was hidden when the command began.
void MissingLibraryScreen::finished(bool ok, const QString& message) {
    setRunning(Running::None);
    if (!ok) {
        // The command's own message is not shown here: one plain sentence for every failure.
        error_->setText(message.isEmpty() ? tr("Something went wrong. Please try again.") : message);
        error_->show();
    }
    refresh();
}

// isVisibleTo(this) makes the answer independent of whether the screen itself is shown: the text
// is empty unless a failure is on display.
QString MissingLibraryScreen::errorText() const {
    return error_->isVisibleTo(this) ? error_->text() : QString();
}

QString MissingLibraryScreen::explanation() const {
    return text_->text();
}

} // namespace kh::app
