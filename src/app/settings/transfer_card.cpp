/*
 * Runs the card that moves a library between computers: exporting it to a ZIP, and importing one
 * after a confirmation and a preview. Export and the pre-import backup both pick a file, wait
 * through whenSaved for pending edits, and run the export command with progress. Import may first
 * ask for a typed CONFIRM, then peeks at the chosen archive, shows whose it is and warns on a
 * matching profile name. It then waits for saving and asks the store to import into Documents or a
 * chosen folder. Progress and results go through the shared LibraryActions, whose changes repaint
 * the card through showState.
 */
#include "app/settings/transfer_card.h"

#include "app/context/command_client.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/settings/library_actions.h"
#include "app/ui/theme.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Keys under which this card's operations are started, reported and finished in LibraryActions.
const QString kExport = QStringLiteral("export");
const QString kImport = QStringLiteral("import");
const QString kBackup = QStringLiteral("backup-before-import");

QString bold(const QString& text) {
    // The text is escaped, so a name with markup shows literally inside rich-text labels.
    return QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped());
}

// The profile's name as the archive preview reads it: the display name, else the given name.
QString profileName(const Json& profile) {
    const QString display = textOf(profile, "displayName").trimmed();
    return display.isEmpty() ? textOf(profile, "givenName").trimmed() : display;
}

} // namespace

bool TransferCard::isOwnAction(const QString& action) {
    // Lets showState tell its own actions from those that other cards start on the same
    // LibraryActions.
    return action == kExport || action == kImport || action == kBackup;
}

TransferCard::TransferCard(ViewContext& context, LibraryActions& actions)
    : SettingsCard(context, tr("Move to another computer"))
    , actions_(actions) {
    setObjectName(QStringLiteral("transferCard"));
    body()->addWidget(settingsText(tr(
        "Export your whole library and profile as a single ZIP, then import it on your new computer. This is "
        "for moving your own data between your machines \u2014 not for sharing with other people or "
        "researchers.")));
    auto* buttons = buttonRow();
    exportButton_ = settingsButton(tr("Export library + profile"), "exportLibrary", "primary");
    importButton_ = settingsButton(tr("Import library + profile"), "importLibrary");
    buttons->addWidget(exportButton_);
    buttons->addWidget(importButton_);
    buttons->addStretch();
    body()->addLayout(buttons);
    progress_ = progressBar("transferProgress");
    body()->addWidget(progress_);
    messageSlot_ = new QVBoxLayout;
    messageSlot_->setContentsMargins(0, 0, 0, 0);
    body()->addLayout(messageSlot_);

    // The confirmation asked before an import replaces a library that already holds a profile.
    confirmBox_ = settingsBox("importConfirmation", "warn");
    auto* confirmTitle = settingsText(tr("There's already a profile in this app"));
    confirmTitle->setProperty("role", "strong");
    confirmBox_->layout()->addWidget(confirmTitle);
    confirmBox_->layout()->addWidget(
        settingsText(tr("Importing will switch the app to the imported library. We recommend backing up your "
                        "current one first. Type %1 to continue.")
                         .arg(bold(QStringLiteral("CONFIRM"))),
                     true));
    backupButton_ = settingsButton(tr("Back up current first"), "backupBeforeImport");
    confirmEdit_ = new QLineEdit;
    confirmEdit_->setObjectName(QStringLiteral("confirmImport"));
    confirmEdit_->setPlaceholderText(tr("Type CONFIRM"));
    // "&&" shows one ampersand, since a single one marks a keyboard shortcut.
    chooseButton_ = settingsButton(tr("Choose ZIP && import"), "chooseArchive", "primary");
    auto* cancelConfirm = settingsButton(tr("Cancel"), "cancelConfirmation");
    auto* confirmRow = buttonRow();
    confirmRow->addWidget(backupButton_);
    confirmRow->addWidget(confirmEdit_, 1);
    confirmRow->addWidget(chooseButton_);
    confirmRow->addWidget(cancelConfirm);
    // layout() returns the base class; the cast reaches addLayout on the QVBoxLayout that
    // settingsBox made.
    static_cast<QVBoxLayout*>(confirmBox_->layout())->addLayout(confirmRow);
    confirmBox_->hide();
    body()->addWidget(confirmBox_);

    // The archive chosen: whose it is, and where its library goes.
    archiveBox_ = settingsBox("archiveChoice");
    previewLine_ = settingsText(QString(), true);
    previewLine_->setObjectName(QStringLiteral("archivePreview"));
    sameName_ = settingsText(QString(), true);
    sameName_->setObjectName(QStringLiteral("sameNameWarning"));
    auto* where = settingsText(tr("Where should we keep your library?"));
    where->setProperty("role", "strong");
    auto* whereText = settingsText(tr("We'll save it in your %1 folder \u2014 the simplest choice, and you "
                                      "can move it anytime later. Prefer a "
                                      "specific place (like an external drive)? Choose your own folder.")
                                       .arg(bold(tr("Documents"))),
                                   true);
    toDocuments_ = settingsButton(tr("Save to Documents"), "importToDocuments", "primary");
    toFolder_ = settingsButton(tr("Choose a different folder\u2026"), "importToFolder");
    auto* cancelArchive = settingsButton(tr("Cancel"), "cancelArchive");
    auto* archiveRow = buttonRow();
    archiveRow->addWidget(toDocuments_);
    archiveRow->addWidget(toFolder_);
    archiveRow->addWidget(cancelArchive);
    archiveRow->addStretch();
    for (QLabel* widget : {previewLine_, sameName_, where, whereText})
        archiveBox_->layout()->addWidget(widget);
    static_cast<QVBoxLayout*>(archiveBox_->layout())->addLayout(archiveRow);
    archiveBox_->hide();
    body()->addWidget(archiveBox_);

    connect(exportButton_, &QPushButton::clicked, this, [this] {
        // Only the plain export logs to the store; the backup below does not.
        exportArchive(kExport, [this] {
            this->context().store().log(tr("Exported library + profile"));
            actions_.finish(kExport, tr("Your library and profile were exported. Copy this ZIP to your other "
                                        "computer, then use \u201CImport\u201D there."));
        });
    });
    connect(importButton_, &QPushButton::clicked, this, &TransferCard::startImport);
    connect(backupButton_, &QPushButton::clicked, this, [this] {
        // The backup is the same export under its own key, so its busy state and message stay
        // separate.
        exportArchive(kBackup, [this] {
            actions_.finish(kBackup, tr("Current library backed up. You can now import."));
        });
    });
    // Re-checked on each keystroke, so the choose button enables as soon as CONFIRM is typed.
    connect(confirmEdit_, &QLineEdit::textChanged, this, &TransferCard::showState);
    connect(chooseButton_, &QPushButton::clicked, this, &TransferCard::chooseArchive);
    connect(cancelConfirm, &QPushButton::clicked, this, &TransferCard::closeConfirmation);
    // No folder is passed for the Documents choice.
    connect(toDocuments_, &QPushButton::clicked, this, [this] { importTo(QString()); });
    connect(toFolder_, &QPushButton::clicked, this, [this] {
        // A cancelled folder dialog gives nothing, so no import starts.
        if (const auto folder = this->context().shell().chooseFolder(tr("Choose a folder for your library")))
            importTo(*folder);
    });
    connect(cancelArchive, &QPushButton::clicked, this, [this] {
        archivePath_.clear();
        preview_.reset();
        archiveBox_->hide();
    });
    // Each start, report or finish on the shared actions repaints buttons, message and progress.
    connect(&actions_, &LibraryActions::changed, this, &TransferCard::showState);
    showState();
}

void TransferCard::refresh() {
    // With no archive chosen there is no preview to redraw.
    if (!archivePath_.isEmpty())
        showArchive(); // the profile's name may have changed
}

void TransferCard::reset() {
    closeConfirmation();
    archivePath_.clear();
    preview_.reset();
    archiveBox_->hide();
}

void TransferCard::showState() {
    // The message slot and bar show the newest action only when it is one of this card's.
    actions_.showIn(isOwnAction(actions_.newest()), messageSlot_, progress_);
    const bool exporting = actions_.isRunning(kExport);
    const bool importing = actions_.isRunning(kImport);
    const bool backingUp = actions_.isRunning(kBackup);
    exportButton_->setText(exporting ? tr("Exporting\u2026") : tr("Export library + profile"));
    exportButton_->setEnabled(!exporting);
    importButton_->setText(importing ? tr("Importing\u2026") : tr("Import library + profile"));
    importButton_->setEnabled(!importing);
    toDocuments_->setText(importing ? tr("Importing\u2026") : tr("Save to Documents"));
    toDocuments_->setEnabled(!importing);
    toFolder_->setEnabled(!importing);
    backupButton_->setText(backingUp ? tr("Backing up\u2026") : tr("Back up current first"));
    backupButton_->setEnabled(!backingUp);
    // For example, " confirm" enables it, since typedWord trims and capitalises.
    chooseButton_->setEnabled(typedWord(confirmEdit_->text(), QStringLiteral("CONFIRM")));
}

void TransferCard::exportArchive(const QString& action, std::function<void()> done) {
    const QString libraryName = textOf(context().store().libraryStatus(), "name");
    // The suggested name uses the library's name with no suffix.
    const auto dest = context().shell().saveFile(archiveFileName(libraryName, QString(), todayUtc()),
                                                 {{tr("ZIP archive"), {QStringLiteral("zip")}}});
    // A cancelled save dialog starts nothing.
    if (!dest)
        return;
    // Started before waiting for the save, so the button shows busy while the flush runs.
    actions_.start(action);
    // The destination is copied into the callback, and waiting on whenSaved puts the newest edits
    // into the archive.
    whenSaved(context().store(), this, [this, action, dest = *dest, done = std::move(done)] {
        context().commands().call(
            "export_library_zip", {{"dest", utf8(dest)}}, this,
            [this, action, done](const library::Answer& answer) {
                if (!answer) {
                    // Failure finishes the action with the failed flag and the command's text.
                    actions_.finish(action, failureText(answer), true);
                    return;
                }
                // On success `done` is left to finish the action with its own message.
                done();
            },
            [this, action](quint64 written, quint64 total) { actions_.report(action, written, total); });
    });
}

void TransferCard::startImport() {
    StoreAdapter& store = context().store();
    const Json& profile = store.profile();
    // For example, a profile with no names but three people still counts as holding one.
    const bool holdsProfile = !textOf(profile, "displayName").isEmpty() ||
                              !textOf(profile, "givenName").isEmpty() || store.count(Collection::People) > 0;
    if (holdsProfile) {
        confirmBox_->show();
        confirmEdit_->setFocus();
        return;
    }
    // An empty library goes straight to choosing a file, with no confirmation.
    chooseArchive();
}

void TransferCard::chooseArchive() {
    const QStringList chosen =
        context().shell().openFiles({{tr("Kinhaven library"), {QStringLiteral("zip")}}});
    if (chosen.isEmpty())
        return; // the confirmation stays as it was
    // The confirmation closes only once a file is chosen.
    closeConfirmation();
    const QString path = chosen.first();
    context().commands().call("peek_library_archive", {{"zipPath", utf8(path)}}, this,
                              [this, path](const library::Answer& answer) {
                                  // The path is kept even when the peek fails, so the archive box
                                  // still opens, just without a preview line.
                                  archivePath_ = path;
                                  preview_ = answerObject(answer); // a failure gives no preview
                                  showArchive();
                              });
}

void TransferCard::showArchive() {
    const QString name = preview_ ? textOf(*preview_, "name").trimmed() : QString();
    QString line;
    // Without a name the whole line stays empty and hidden, even if a people count is known.
    if (!name.isEmpty()) {
        line = tr("This backup is for %1").arg(bold(name));
        const qint64 people = preview_ ? integerOf(*preview_, "people").value_or(0) : 0;
        // For example, name "Ada" with 3 people gives "This backup is for Ada · 3 people."; 0 or a
        // missing count adds nothing.
        if (people > 0)
            line += QStringLiteral(" \u00B7 ") +
                    (people == 1 ? tr("%1 person").arg(people) : tr("%1 people").arg(people));
        line += u'.';
    }
    previewLine_->setText(line);
    previewLine_->setVisible(!line.isEmpty());
    const QString current = profileName(context().store().profile());
    const bool same =
        !name.isEmpty() && !current.isEmpty() && name.compare(current, Qt::CaseInsensitive) == 0;
    sameName_->setText(
        same ? tr("%1 Importing makes a %2 and switches the app to it \u2014 your current library "
                  "stays safe and is not changed. Only continue if you mean to restore or keep a "
                  "duplicate.")
                   .arg(bold(tr("You already have a profile for %1.").arg(name)),
                        bold(tr("second, separate copy")))
             : QString());
    sameName_->setVisible(same);
    archiveBox_->setProperty("tone", same ? "warn" : "");
    // Called after the property change so the box's look follows the new tone.
    repolish(archiveBox_);
    archiveBox_->show();
}

void TransferCard::importTo(const QString& destParent) {
    // Nothing is imported until an archive has been peeked.
    if (archivePath_.isEmpty())
        return;
    // Started before the wait, so the import buttons disable while pending edits are saved.
    actions_.start(kImport);
    // A change still waiting to be saved belongs to the library open now: it is saved before the
    // import switches libraries, or it would be written over the imported document.
    whenSaved(context().store(), this, [this, destParent, path = archivePath_] {
        // whenSaved's receiver guards only the wait; the store's callbacks may come after the card
        // is gone, so each checks this pointer.
        QPointer<TransferCard> self(this);
        context().store().importLibraryArchive(
            path,
            [this, self](const Result<Json>& status) {
                if (!self)
                    return;
                if (!status) {
                    // An empty error text falls back to the generic message.
                    actions_.finish(kImport,
                                    status.error().empty() ? tr("Something went wrong.")
                                                           : QString::fromStdString(status.error()),
                                    true);
                    return;
                }
                // Success forgets the chosen archive and hides its box.
                archivePath_.clear();
                preview_.reset();
                archiveBox_->hide();
                context().store().log(tr("Imported a library + profile"));
                actions_.finish(kImport, tr("Imported \u201C%1\u201D. You're now using the imported library.")
                                             .arg(textOf(*status, "name")));
            },
            destParent,
            [this, self](quint64 done, quint64 total) {
                // Progress after the card is destroyed is dropped.
                if (self)
                    actions_.report(kImport, done, total);
            });
    });
}

void TransferCard::closeConfirmation() {
    confirmBox_->hide();
    // Clearing the text also fires textChanged, which disables the choose button, so reopening
    // needs CONFIRM typed again.
    confirmEdit_->clear();
}

} // namespace kh::app
