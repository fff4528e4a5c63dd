/*
 * Two danger cards. One removes every person and relationship from the family tree; the other
 * saves a full ZIP backup and resets the app to first-time setup. Both require the user to type
 * DELETE: the word is checked when the button is enabled and again when it is clicked. Results
 * reach the user through pageMessage or the card's error label, never through the failing
 * command's own text. reset() clears the typed word so it doesn't carry over.
 */
#include "app/settings/reset_cards.h"

#include "app/context/command_client.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "core/gedcom/writer.h"
#include "core/library/byte_list.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// The word the user must type to arm either destructive button.
const QString kDelete = QStringLiteral("DELETE");

// Escapes before wrapping the text in <b>, so a name or count with < or & is shown as text, not
// markup.
QString bold(const QString& text) {
    return QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped());
}

} // namespace

DeleteTreeCard::DeleteTreeCard(ViewContext& context)
    : SettingsCard(context, tr("Delete family tree")) {
    setObjectName(QStringLiteral("deleteTreeCard"));
    titleLabel()->setProperty("tone", "danger");
    text_ = settingsText(QString(), true);
    text_->setObjectName(QStringLiteral("deleteTreeText"));
    body()->addWidget(text_);
    auto* backup = settingsButton(tr("Export a GEDCOM backup first"), "gedcomBackup");
    body()->addWidget(backup, 0, Qt::AlignLeft);
    confirm_ = new QLineEdit;
    confirm_->setObjectName(QStringLiteral("confirmDeleteTree"));
    confirm_->setPlaceholderText(kDelete);
    auto* label = settingsText(tr("Type \"DELETE\" to confirm"));
    label->setProperty("role", "fieldLabel");
    body()->addWidget(label);
    delete_ = settingsButton(tr("Permanently delete my family tree"), "deleteTree", "danger");
    auto* row = buttonRow();
    row->addWidget(confirm_, 1);
    row->addWidget(delete_);
    body()->addLayout(row);
    connect(backup, &QPushButton::clicked, this, &DeleteTreeCard::exportBackup);
    connect(confirm_, &QLineEdit::textChanged, this,
            [this] { delete_->setEnabled(typedWord(confirm_->text(), kDelete)); });
    connect(delete_, &QPushButton::clicked, this, &DeleteTreeCard::deleteTree);
    delete_->setEnabled(false);
    refresh();
}

// For example, a displayName of "Alex" gives "Alex-backup.ged", and an empty or absent name gives
// "family-backup.ged".
QString DeleteTreeCard::backupFileName(const Json& profile) {
    const QString name = textOf(profile, "displayName");
    return (name.isEmpty() ? QStringLiteral("family") : name) + QStringLiteral("-backup.ged");
}

void DeleteTreeCard::refresh() {
    const StoreAdapter& store = context().store();
    // Counts come from the store each time refresh() runs, so the warning matches the tree as it
    // is now.
    text_->setText(
        tr("This permanently removes all %1 and %2 from your tree. Your documents, timeline and other "
           "records are kept. This cannot be undone \u2014 please export a backup first.")
            .arg(bold(tr("%1 people").arg(store.count(Collection::People))),
                 bold(tr("%1 relationships").arg(store.count(Collection::Relationships)))));
}

void DeleteTreeCard::reset() {
    confirm_->clear();
}

void DeleteTreeCard::exportBackup() {
    const StoreAdapter& store = context().store();
    const auto dest = context().shell().saveFile(backupFileName(store.profile()),
                                                 {{tr("GEDCOM"), {QStringLiteral("ged")}}});
    // An empty result ends the export with no message and no file written.
    if (!dest)
        return;
    const std::string text = gedcom::buildGedcom(store.document(), {"both", true});
    // The GEDCOM text is sent as a byte list to write_binary; success or failure is reported only
    // through pageMessage.
    context().commands().call("write_binary", {{"dest", utf8(*dest)}, {"bytes", library::byteList(text)}},
                              this, [this](const library::Answer& answer) {
                                  // The command's own text is not shown here.
                                  Q_EMIT pageMessage(answer ? tr("Saved a GEDCOM backup of your family tree.")
                                                            : tr("Could not export a backup."));
                              });
}

void DeleteTreeCard::deleteTree() {
    // The word is checked again here, not only when the button is enabled.
    if (!typedWord(confirm_->text(), kDelete))
        return;
    StoreAdapter& store = context().store();
    // All ids are collected before anything is removed, so no removal happens while the store's
    // lists are being walked.
    QStringList relationships, people;
    for (const Json& record : store.list(Collection::Relationships))
        relationships << textOf(record, "id");
    for (const Json& record : store.list(Collection::People))
        people << textOf(record, "id");
    {
        // The batch object lives until the closing brace, grouping every removal and the log entry
        // under one "Delete family tree" label.
        const auto batch = store.batch(tr("Delete family tree"));
        // Relationships are removed before people, so none is left pointing at a person who is
        // already gone.
        for (const QString& id : std::as_const(relationships))
            store.removeRelationship(id);
        for (const QString& id : std::as_const(people))
            store.removePerson(id);
        store.log(tr("Family tree deleted from Settings"));
    }
    confirm_->clear();
    // The counts come from the collected id lists, so they report what was removed, not what
    // remains.
    Q_EMIT pageMessage(
        tr("Removed %1 people and %2 relationships.").arg(people.size()).arg(relationships.size()));
}

StartFreshCard::StartFreshCard(ViewContext& context)
    : SettingsCard(context, tr("Start fresh (reset the app)")) {
    setObjectName(QStringLiteral("startFreshCard"));
    body()->addWidget(
        settingsText(tr("A complete app reset back to first-time setup. Your profile, family tree, notes and "
                        "settings are cleared from the app and a full ZIP backup is saved first.")));
    QFrame* box = settingsBox("untouchedBox");
    box->layout()->addWidget(
        settingsText(tr("%1 Nothing on disk is deleted. After your ZIP downloads, your library "
                        "still lives at:")
                         .arg(bold(tr("Your library is left completely untouched."))),
                     true));
    path_ = settingsText(QString());
    path_->setObjectName(QStringLiteral("resetLibraryPath"));
    path_->setProperty("role", "strong");
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->layout()->addWidget(path_);
    linkedNote_ = settingsText(QString(), true);
    box->layout()->addWidget(linkedNote_);
    body()->addWidget(box);
    error_ = settingsText(QString());
    error_->setObjectName(QStringLiteral("resetError"));
    error_->setProperty("tone", "danger");
    error_->hide();
    body()->addWidget(error_);
    confirm_ = new QLineEdit;
    confirm_->setObjectName(QStringLiteral("confirmReset"));
    confirm_->setPlaceholderText(tr("Type DELETE to confirm"));
    reset_ = settingsButton(tr("Back up && reset app"), "resetApp", "danger");
    auto* row = buttonRow();
    row->addWidget(confirm_, 1);
    row->addWidget(reset_);
    body()->addLayout(row);
    connect(confirm_, &QLineEdit::textChanged, this, &StartFreshCard::showState);
    connect(reset_, &QPushButton::clicked, this, &StartFreshCard::startFresh);
    refresh();
}

void StartFreshCard::refresh() {
    const StoreAdapter& store = context().store();
    const QString path = textOf(store.libraryStatus(), "path");
    // When the library status has no path, a generic phrase is shown instead of an empty line.
    path_->setText(path.isEmpty() ? tr("your library folder") : path);
    // The wording changes only with whether linked documents exist; both versions say linked files
    // are left alone.
    const QString kept = linkedDocuments(store.document()).isEmpty()
                             ? tr("Linked files are never touched.")
                             : tr("Your linked files are never touched.");
    linkedNote_->setText(
        tr("You can keep it, archive it, or remove that folder yourself if you no longer want it. %1")
            .arg(bold(kept)));
    showState();
}

void StartFreshCard::reset() {
    confirm_->clear();
    error_->hide();
}

void StartFreshCard::showState() {
    // While busy, the button shows "Backing up…" and stays disabled whatever is typed.
    reset_->setText(busy_ ? tr("Backing up\u2026") : tr("Back up && reset app"));
    reset_->setEnabled(!busy_ && typedWord(confirm_->text(), kDelete));
}

void StartFreshCard::startFresh() {
    // Guards against a second click during a running reset, and against a click without the typed
    // word.
    if (busy_ || !typedWord(confirm_->text(), kDelete))
        return;
    error_->hide();
    const QString libraryName = textOf(context().store().libraryStatus(), "name");
    const auto dest =
        context().shell().saveFile(archiveFileName(libraryName, QStringLiteral("-backup"), todayUtc()),
                                   {{tr("ZIP archive"), {QStringLiteral("zip")}}});
    // Cancelling the save dialog changes nothing and says so in the error label.
    if (!dest) {
        error_->setText(tr("Cancelled \u2014 nothing was changed."));
        error_->show();
        return;
    }
    // busy_ is set before the save wait, so the button is disabled for the whole backup and reset.
    busy_ = true;
    showState();
    // The backup holds the newest edits: waiting changes are saved first.
    whenSaved(context().store(), this, [this, dest = *dest] {
        context().commands().call("start_fresh", {{"backupDest", utf8(dest)}}, this,
                                  [this](const library::Answer& answer) {
                                      // busy_ is cleared on both outcomes, so a failed reset can
                                      // be tried again.
                                      busy_ = false;
                                      if (!answer) {
                                          // Only the fixed text: the command's own is not shown here.
                                          error_->setText(tr("Something went wrong."));
                                          error_->show();
                                          showState();
                                          return;
                                      }
                                      StoreAdapter& store = context().store();
                                      store.log(tr("Started fresh (backup saved, app reset)"));
                                      confirm_->clear();
                                      // After the reset, the data is reloaded, and the library
                                      // view is refreshed once the reload reports back, whatever
                                      // its status.
                                      store.reloadData([&store](const Status&) { store.refreshLibrary({}); });
                                      showState();
                                  });
    });
}

} // namespace kh::app
