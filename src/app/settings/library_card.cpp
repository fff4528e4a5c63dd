/*
 * Drives the library settings card: shown() reads library_info and recycle_bin_info into info_ and
 * bin_, and showState redraws every label and button from them and from the shared LibraryActions.
 * Each button starts a named action and sends a command. On the answer it finishes the action with
 * a message, or fails it with the command's text. Any change to LibraryActions redraws the card.
 * Organising imports linked files one after another, then writes the new paths in one store batch.
 */
#include "app/settings/library_card.h"

#include "app/context/command_client.h"
#include "app/context/file_functions.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/settings/library_actions.h"
#include "core/util/format.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace kh::app {

namespace {

// Action names passed to LibraryActions; isOwnAction matches exactly these five, so only their
// notices and progress show on this card.
const QString kRename = QStringLiteral("rename");
const QString kMove = QStringLiteral("move");
const QString kVerify = QStringLiteral("verify");
const QString kOrganise = QStringLiteral("organise");
const QString kEmpty = QStringLiteral("empty");

// Formats the number at key as a size; a missing or non-numeric value is passed on as nullopt and
// formatSize decides the text.
QString sizeText(const Json& object, const char* key) {
    const auto it = object.find(key);
    return QString::fromStdString(util::formatSize(
        it != object.end() && it->is_number() ? std::optional<double>(it->get<double>()) : std::nullopt));
}

// Missing or non-numeric values read as 0, so callers treat them like an empty count.
qint64 numberOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<qint64>() : 0;
}

// One line of the health report: a small square, green with a tick when fine, red when not.
QWidget* healthLine(const QString& text, bool fine) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("healthLine"));
    line->setProperty("fine", fine);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // A line that is not fine gets an empty mark rather than another symbol, so only the fine
    // property separates it from a fine line without the tick.
    auto* mark = new QLabel(fine ? QStringLiteral("\u2713") : QString());
    mark->setProperty("role", "checkMark");
    mark->setProperty("fine", fine);
    mark->setAlignment(Qt::AlignCenter);
    mark->setFixedSize(16, 16);
    row->addWidget(mark);
    auto* label = settingsText(text);
    label->setObjectName(QStringLiteral("healthText"));
    row->addWidget(label, 1);
    return line;
}

} // namespace

bool LibraryCard::isOwnAction(const QString& action) {
    return action == kRename || action == kMove || action == kVerify || action == kOrganise ||
           action == kEmpty;
}

LibraryCard::LibraryCard(ViewContext& context, LibraryActions& actions)
    : SettingsCard(context, tr("Your library"))
    , actions_(actions) {
    setObjectName(QStringLiteral("libraryCard"));
    noLibrary_ = settingsText(tr("No library is open yet."));
    noLibrary_->setObjectName(QStringLiteral("noLibrary"));
    noLibrary_->setProperty("tone", "soft");
    body()->addWidget(noLibrary_);

    present_ = new QWidget;
    auto* column = new QVBoxLayout(present_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    body()->addWidget(present_);

    QFrame* where = settingsBox("libraryBox");
    auto* whereRow = new QHBoxLayout;
    whereRow->setSpacing(16);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    name_ = settingsText(QString());
    name_->setObjectName(QStringLiteral("libraryName"));
    name_->setProperty("role", "strong");
    path_ = settingsText(QString());
    path_->setObjectName(QStringLiteral("libraryPath"));
    path_->setProperty("tone", "soft");
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    names->addWidget(name_);
    names->addWidget(path_);
    whereRow->addLayout(names, 1);
    auto* storage = new QVBoxLayout;
    storage->setSpacing(2);
    auto* storageTitle = settingsText(tr("Storage"));
    storageTitle->setProperty("role", "fieldLabel");
    storage_ = settingsText(QString());
    storage_->setObjectName(QStringLiteral("libraryStorage"));
    storage_->setProperty("role", "strong");
    storage->addWidget(storageTitle, 0, Qt::AlignRight);
    storage->addWidget(storage_, 0, Qt::AlignRight);
    whereRow->addLayout(storage);
    static_cast<QVBoxLayout*>(where->layout())->addLayout(whereRow);
    column->addWidget(where);

    // Empty slot that LibraryActions::showIn, and the open-folder failure, fill with a notice.
    messageSlot_ = new QVBoxLayout;
    messageSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(messageSlot_);

    auto* buttons = buttonRow();
    openFolder_ = settingsButton(tr("Open library folder"), "openLibraryFolder");
    renameButton_ = settingsButton(tr("Rename"), "renameLibrary");
    moveButton_ = settingsButton(tr("Move library"), "moveLibrary");
    verifyButton_ = settingsButton(tr("Verify library"), "verifyLibrary");
    for (QPushButton* button : {openFolder_, renameButton_, moveButton_, verifyButton_})
        buttons->addWidget(button);
    buttons->addStretch();
    column->addLayout(buttons);
    // Shown only while this card's action is the newest running one and has reported progress;
    // showIn hides it otherwise.
    progress_ = progressBar("libraryProgress");
    column->addWidget(progress_);

    renameRow_ = new QWidget;
    renameRow_->setObjectName(QStringLiteral("renameRow"));
    auto* renameLine = buttonRow();
    renameRow_->setLayout(renameLine);
    renameEdit_ = new QLineEdit;
    renameEdit_->setObjectName(QStringLiteral("renameEdit"));
    renameEdit_->setPlaceholderText(tr("Library name"));
    saveName_ = settingsButton(tr("Save name"), "saveName", "primary");
    auto* cancelRename = settingsButton(tr("Cancel"), "cancelRename");
    renameLine->addWidget(renameEdit_, 1);
    renameLine->addWidget(saveName_);
    renameLine->addWidget(cancelRename);
    renameRow_->hide();
    column->addWidget(renameRow_);

    // Stays hidden until a verify answer is drawn, and is hidden again by each new verify and by
    // reset.
    health_ = settingsBox("healthReport");
    health_->hide();
    column->addWidget(health_);

    organiseBox_ = settingsBox("organiseBox");
    auto* organiseTitle = settingsText(tr("Organise my library"));
    organiseTitle->setProperty("role", "strong");
    organiseText_ = settingsText(QString());
    organiseText_->setObjectName(QStringLiteral("organiseText"));
    organiseButton_ = settingsButton(tr("Organise my library"), "organiseLibrary");
    organiseBox_->layout()->addWidget(organiseTitle);
    organiseBox_->layout()->addWidget(organiseText_);
    organiseBox_->layout()->addWidget(organiseButton_);
    organiseBox_->layout()->setAlignment(organiseButton_, Qt::AlignLeft);
    column->addWidget(organiseBox_);

    QFrame* bin = settingsBox("recycleBinBox");
    auto* binTitle = settingsText(tr("Recycle Bin"));
    binTitle->setProperty("role", "strong");
    binText_ = settingsText(QString());
    binText_->setObjectName(QStringLiteral("recycleBinText"));
    emptyButton_ = settingsButton(tr("Empty now"), "emptyRecycleBin");
    auto* binRow = new QHBoxLayout;
    auto* binTexts = new QVBoxLayout;
    binTexts->addWidget(binTitle);
    binTexts->addWidget(binText_);
    binRow->addLayout(binTexts, 1);
    binRow->addWidget(emptyButton_, 0, Qt::AlignVCenter);
    static_cast<QVBoxLayout*>(bin->layout())->addLayout(binRow);
    column->addWidget(bin);

    connect(openFolder_, &QPushButton::clicked, this, [this] {
        // Does nothing until library_info has answered with a present library. A failed open
        // writes its notice straight into the message slot, outside LibraryActions, so no action
        // is marked running.
        if (info_)
            this->context().commands().call("open_in_file_manager", {{"path", utf8(textOf(*info_, "path"))}},
                                            this, [this](const library::Answer& answer) {
                                                if (!answer)
                                                    setNotice(messageSlot_, failureText(answer), true);
                                            });
    });
    connect(renameButton_, &QPushButton::clicked, this, &LibraryCard::toggleRenameRow);
    connect(cancelRename, &QPushButton::clicked, this, [this] { renameRow_->hide(); });
    // Each edit re-runs showState because Save name is enabled only while the trimmed text is
    // non-empty.
    connect(renameEdit_, &QLineEdit::textChanged, this, &LibraryCard::showState);
    connect(renameEdit_, &QLineEdit::returnPressed, this, [this] {
        // Enter is ignored while Save name is disabled, so an empty name or a rename already
        // running cannot start another.
        if (saveName_->isEnabled())
            rename();
    });
    connect(saveName_, &QPushButton::clicked, this, &LibraryCard::rename);
    connect(moveButton_, &QPushButton::clicked, this, &LibraryCard::move);
    connect(verifyButton_, &QPushButton::clicked, this, &LibraryCard::verify);
    connect(organiseButton_, &QPushButton::clicked, this, &LibraryCard::organise);
    connect(emptyButton_, &QPushButton::clicked, this, &LibraryCard::emptyBin);
    // Any start, finish, report or clear, from this card or from another one sharing the same
    // LibraryActions, redraws this card.
    connect(&actions_, &LibraryActions::changed, this, &LibraryCard::showState);
    showState();
}

void LibraryCard::shown() {
    readLibrary();
}

void LibraryCard::reset() {
    // Leaves LibraryActions alone, so a running action keeps its button disabled after reset.
    renameRow_->hide();
    renameEdit_->clear();
    health_->hide();
}

void LibraryCard::refresh() {
    showState();
}

void LibraryCard::readLibrary() {
    // Both answers carry this number; if the card is shown again before they arrive, reads_ has
    // moved on and the older answers are dropped. For example, read 1's library_info arriving
    // after read 2 started is ignored.
    const int read = ++reads_;
    // A failure of either read is quiet: no library, or no bin summary.
    context().commands().call("library_info", Json::object(), this,
                              [this, read](const library::Answer& answer) {
                                  if (read != reads_)
                                      return;
                                  info_ = answerObject(answer);
                                  // An answer whose present flag is false is treated like no
                                  // library at all.
                                  if (info_ && !flagOf(*info_, "present"))
                                      info_.reset();
                                  showState();
                              });
    context().commands().call("recycle_bin_info", Json::object(), this,
                              [this, read](const library::Answer& answer) {
                                  if (read != reads_)
                                      return;
                                  // bin_ holds whatever answerObject gives; when it is empty the
                                  // bin counts as holding 0 files.
                                  bin_ = answerObject(answer);
                                  showState();
                              });
}

void LibraryCard::showState() {
    noLibrary_->setVisible(!info_);
    present_->setVisible(info_.has_value());
    const Json none = Json::object();
    const Json& info = info_ ? *info_ : none;
    const QString name = textOf(info, "name").trimmed();
    name_->setText(name.isEmpty() ? tr("My Kinhaven Profile") : name);
    path_->setText(textOf(info, "path"));
    // Any value other than exactly managed is labelled Linked files, while the organise box below
    // needs exactly linked.
    const QString mode = context().store().setting("storageMode", QStringLiteral("managed"));
    storage_->setText(mode == u"managed" ? tr("Managed Library") : tr("Linked files"));

    // Only the newest action's notice and progress are drawn, and only if it is one of this card's
    // five. A newer action from another card leaves this slot empty and the bar hidden.
    actions_.showIn(isOwnAction(actions_.newest()), messageSlot_, progress_);

    // Sets a button's busy text while its action runs and returns whether it runs, so each button
    // is disabled while its own action is in the running set.
    const auto label = [this](QPushButton* button, const QString& action, const QString& idle,
                              const QString& busy) {
        const bool running = actions_.isRunning(action);
        button->setText(running ? busy : idle);
        return running;
    };
    moveButton_->setEnabled(!label(moveButton_, kMove, tr("Move library"), tr("Moving\u2026")));
    verifyButton_->setEnabled(!label(verifyButton_, kVerify, tr("Verify library"), tr("Checking\u2026")));
    // Save name also needs a non-empty trimmed name, the same check rename itself makes.
    saveName_->setEnabled(!label(saveName_, kRename, tr("Save name"), tr("Renaming\u2026")) &&
                          !renameEdit_->text().trimmed().isEmpty());

    const int linked = static_cast<int>(linkedDocuments(context().store().document()).size());
    organiseBox_->setVisible(mode == u"linked");
    organiseText_->setText(tr("Copy your %1 into a Managed Library and update every reference automatically. "
                              "Your originals stay where they are.")
                               .arg(counted(linked, tr("linked file"))));
    organiseButton_->setEnabled(
        !label(organiseButton_, kOrganise, tr("Organise my library"), tr("Organising\u2026")) && linked > 0);

    // With no bin answer the count is 0, which also keeps *bin_ in the next line from being read
    // when bin_ is empty.
    const qint64 files = bin_ ? numberOf(*bin_, "count") : 0;
    binText_->setText(files > 0 ? tr("%1 \u00B7 %2. Automatically cleared after 30 days.")
                                      .arg(counted(files, tr("deleted file")), sizeText(*bin_, "bytes"))
                                : tr("Empty. Deleted photos and documents wait here for 30 days before being "
                                     "removed for good."));
    emptyButton_->setEnabled(!label(emptyButton_, kEmpty, tr("Empty now"), tr("Emptying\u2026")) &&
                             files > 0);
}

void LibraryCard::fail(const QString& action, const library::Answer& answer) {
    // The failure text reaches the message only if this action is still the newest; its button is
    // re-enabled either way.
    actions_.finish(action, failureText(answer), true);
}

void LibraryCard::toggleRenameRow() {
    if (renameRow_->isVisible()) {
        renameRow_->hide();
        return;
    }
    // Pre-fills the stored name untrimmed, or nothing before a library has been read.
    renameEdit_->setText(info_ ? textOf(*info_, "name") : QString());
    renameRow_->show();
    renameEdit_->setFocus();
}

void LibraryCard::rename() {
    const QString name = renameEdit_->text().trimmed();
    if (name.isEmpty())
        return;
    // Marked running before the command, so Save name disables at once and a second Enter is
    // ignored.
    actions_.start(kRename);
    context().store().flush();
    context().commands().call(
        "rename_library", {{"name", utf8(name)}}, this, [this, name](const library::Answer& answer) {
            if (!answer) {
                fail(kRename, answer);
                return;
            }
            // The refresh result is not checked: once the command itself succeeded, the rename
            // counts as done.
            context().store().refreshLibrary(
                [this, self = QPointer<LibraryCard>(this), name](const Result<Json>&) {
                    // Unlike the command call, refreshLibrary is given no owner object, so the
                    // card checks this QPointer before touching itself.
                    if (!self)
                        return;
                    context().store().log(tr("Renamed library"));
                    renameRow_->hide();
                    readLibrary();
                    actions_.finish(kRename, tr("Library renamed to \u201C%1\u201D.").arg(name));
                });
        });
}

void LibraryCard::move() {
    const auto folder = context().shell().chooseFolder(tr("Choose where to keep your library"));
    if (!folder)
        return;
    actions_.start(kMove);
    context().store().flush();
    context().commands().call(
        "move_library", {{"destParent", utf8(*folder)}}, this,
        [this](const library::Answer& answer) {
            // Success needs an object answer; its path key becomes the new location shown in the
            // message.
            const std::optional<Json> status = answerObject(answer);
            if (!status) {
                fail(kMove, answer);
                return;
            }
            const QString path = textOf(*status, "path");
            context().store().refreshLibrary(
                [this, self = QPointer<LibraryCard>(this), path](const Result<Json>&) {
                    if (!self)
                        return;
                    context().store().log(tr("Moved library to a new location"));
                    readLibrary();
                    actions_.finish(kMove, tr("Library moved to %1.").arg(path));
                });
        },
        [this](quint64 done, quint64 total) { actions_.report(kMove, done, total); });
}

void LibraryCard::verify() {
    actions_.start(kVerify);
    health_->hide();
    context().commands().call("verify_library", Json::object(), this, [this](const library::Answer& answer) {
        std::optional<Json> report = answerObject(answer);
        if (!report) {
            fail(kVerify, answer);
            return;
        }
        Json paths = Json::array();
        for (const Json* record : linkedDocuments(context().store().document()))
            paths.push_back(utf8(textOf(*record, "path")));
        const int linked = static_cast<int>(paths.size());
        context().commands().call("paths_exist", {{"paths", paths}}, this,
                                  [this, report = *report, linked](const library::Answer& exist) {
                                      // Only entries that are booleans and false count as missing.
                                      // For example, 4 linked paths answered [true, false, true,
                                      // false] give missing 2 and a line reading 2/4 reachable.
                                      int missing = 0;
                                      if (exist && exist->is_array()) {
                                          for (const Json& found : *exist)
                                              missing += found.is_boolean() && !found.get<bool>() ? 1 : 0;
                                      } else {
                                          missing = linked; // unknown counts as unreachable
                                      }
                                      showHealth(report, linked, missing);
                                      // Finishing with no message clears the notice if verify is
                                      // the newest; the result shows in the health box instead.
                                      actions_.finish(kVerify);
                                  });
    });
}

void LibraryCard::showHealth(const Json& report, int linked, int missing) {
    auto* column = static_cast<QVBoxLayout*>(health_->layout());
    // Rebuilds the box from scratch on each report, so no line from an earlier check remains.
    clearLayout(column);
    auto* title = settingsText(tr("Library check"));
    title->setProperty("role", "strong");
    column->addWidget(title);
    const auto version = report.find("version");
    // A missing or null version shows ?, a string shows as it is, and any other JSON is dumped, so
    // the number 3 shows as 3.
    const QString versionText =
        version == report.end() || version->is_null()
            ? QStringLiteral("?")
            : QString::fromStdString(version->is_string() ? version->get<std::string>() : version->dump());
    const qint64 photos = numberOf(report, "photoCount");
    const qint64 documents = numberOf(report, "documentCount");
    column->addWidget(healthLine(tr("Database health"), flagOf(report, "dbOk")));
    column->addWidget(
        healthLine(tr("Library marker (version %1)").arg(versionText), flagOf(report, "markerOk")));
    // Photo, document and size lines are always drawn as fine; only database, marker and linked
    // reachability can show red.
    column->addWidget(
        healthLine(tr("Photos \u2014 %1 %2").arg(photos).arg(photos == 1 ? tr("file") : tr("files")), true));
    column->addWidget(healthLine(
        tr("Documents \u2014 %1 %2").arg(documents).arg(documents == 1 ? tr("file") : tr("files")), true));
    // The line is red whenever missing is above 0. For example, 5 linked with 1 missing reads 4/5
    // reachable.
    column->addWidget(
        healthLine(linked == 0 ? tr("Linked files \u2014 none")
                               : tr("Linked files \u2014 %1/%2 reachable").arg(linked - missing).arg(linked),
                   missing == 0));
    column->addWidget(healthLine(tr("Library size \u2014 %1").arg(sizeText(report, "libraryBytes")), true));
    // Free space appears only when the report has a numeric freeBytes, unlike the library size
    // line, which is always drawn.
    if (const auto free = report.find("freeBytes"); free != report.end() && free->is_number())
        column->addWidget(healthLine(tr("Free space \u2014 %1").arg(sizeText(report, "freeBytes")), true));
    health_->show();
}

// State of one organise run. A shared_ptr captured by each import callback keeps it alive after
// organise() returns, across the asynchronous steps.
struct LibraryCard::OrganiseJob {
    QList<QPair<QString, Json>> records; // id, record
    int next = 0;
    // Only successful imports are recorded, so copies.size() can be smaller than records.size().
    QList<QPair<QString, QString>> copies; // id, path of the copy
};

void LibraryCard::organise() {
    auto job = std::make_shared<OrganiseJob>();
    for (const Json* record : linkedDocuments(context().store().document()))
        job->records.append({textOf(*record, "id"), *record});
    // With no linked documents no action is started and nothing is shown.
    if (job->records.isEmpty())
        return;
    actions_.start(kOrganise);
    organiseNext(job);
}

// One file after another; a file that cannot be copied keeps its link.
void LibraryCard::organiseNext(const std::shared_ptr<OrganiseJob>& job) {
    // Imports run one at a time: each callback calls organiseNext again, and the branch below runs
    // once next reaches the end.
    if (job->next < job->records.size()) {
        const auto& [id, record] = job->records[job->next++];
        const QString category = isImageDoc(record) ? QStringLiteral("Photos") : QStringLiteral("Documents");
        importFile(context().commands(), textOf(record, "path"), QStringLiteral("copy"), category, this,
                   [this, job, id](const kh::Result<QString>& copy) {
                       if (copy)
                           job->copies.append({id, *copy});
                       organiseNext(job);
                   });
        return;
    }
    // All path updates, the settings change and the log entry are made while batch lives, which
    // ends at the closing brace.
    StoreAdapter& store = context().store();
    {
        const auto batch = store.batch(tr("Organise my library"));
        for (const auto& [id, path] : std::as_const(job->copies))
            store.updateDocument(id, Json{{"path", utf8(path)}, {"storageMode", "copy"}});
        // The library switches to managed however many copies were made, which also hides the
        // organise box on the next redraw.
        store.updateSettings(Json{{"storageMode", "managed"}});
        store.log(tr("Organised library (linked files copied in)"));
    }
    // Counts successful copies only, so the first message is chosen whenever none of the imports
    // succeeded.
    const qsizetype copied = job->copies.size();
    readLibrary();
    actions_.finish(
        kOrganise, copied == 0 ? tr("There were no linked files to copy in.")
                               : tr("Copied %1 into your Managed Library.").arg(counted(copied, tr("file"))));
}

void LibraryCard::emptyBin() {
    actions_.start(kEmpty);
    context().commands().call(
        "empty_recycle_bin", Json::object(), this, [this](const library::Answer& answer) {
            if (!answer) {
                fail(kEmpty, answer);
                return;
            }
            // A non-numeric answer counts as 0 removed and picks the already-empty message.
            const qint64 removed = answer->is_number() ? answer->get<qint64>() : 0;
            context().store().log(tr("Emptied the Recycle Bin"));
            readLibrary();
            actions_.finish(kEmpty, removed == 0
                                        ? tr("The Recycle Bin is already empty.")
                                        : tr("Emptied the Recycle Bin \u2014 %1 permanently removed.")
                                              .arg(counted(removed, tr("file"))));
        });
}

} // namespace kh::app
