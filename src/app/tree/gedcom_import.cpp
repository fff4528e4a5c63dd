// The file is read, decoded and listed on the thread pool, and the plan's records are made there
// too; the chooser runs on the GUI thread, and so does the apply, which only moves the records
// into the document in one store batch (so the family view rebuilds once).
#include "app/tree/gedcom_import.h"

#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/tree/gedcom_chooser.h"
#include "app/tree/gedcom_progress.h"
#include "app/tree/gedcom_reading.h"
#include "core/gedcom/candidates.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QWidget>

namespace kh::app {

namespace {

// Below this many new people the apply is quick enough to run without showing a working state.
constexpr std::size_t kQuietApplySize = 2000;
constexpr int kProgressDelayMs = 300;

} // namespace

GedcomImport::GedcomImport(ViewContext& context, QWidget* dialogParent)
    : QObject(dialogParent)
    , context_(context)
    , dialogParent_(dialogParent) {
    progressDelay_.setSingleShot(true);
    progressDelay_.setInterval(kProgressDelayMs);
    connect(&progressDelay_, &QTimer::timeout, this, &GedcomImport::showProgress);
}

GedcomImport::~GedcomImport() {
    cancelJob();
    for (ModalDialog* dialog :
         {static_cast<ModalDialog*>(chooser_.data()), static_cast<ModalDialog*>(progress_.data())})
        if (dialog) {
            dialog->disconnect(this);
            dialog->dismiss();
        }
}

QWidget* GedcomImport::host() const {
    return dialogParent_ ? dialogParent_->window() : nullptr;
}

template <typename T>
void GedcomImport::runJob(const QString& stage, std::function<T(const std::function<bool()>&)> work,
                          std::function<void(T)> done) {
    auto* watcher = new QFutureWatcher<T>(this);
    job_ = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done = std::move(done)] {
        watcher->deleteLater();
        if (job_ != watcher)
            return; // given up on
        job_ = nullptr;
        closeProgress();
        if (watcher->future().resultCount() == 0) {
            end();
            return;
        }
        done(watcher->future().takeResult());
    });
    stage_ = stage;
    if (progress_)
        progress_->setStage(stage_);
    else
        progressDelay_.start();
    watcher->setFuture(runOffGuiThread<T>(std::move(work)));
}

void GedcomImport::start() {
    if (busy_)
        return;
    const QStringList paths = context_.shell().openFiles(
        {FileFilter{tr("GEDCOM"), {QStringLiteral("ged"), QStringLiteral("gedcom")}}});
    if (paths.isEmpty()) {
        Q_EMIT finished(); // cancelling the file dialog ends the flow without a message
        return;
    }
    startWithFile(paths.first());
}

void GedcomImport::startWithFile(const QString& path) {
    if (busy_)
        return;
    busy_ = true;
    fileName_ = QFileInfo(path).fileName();
    const std::string userName = gedcom::userNameOf(context_.store().profile());
    runJob<GedcomReading>(
        tr("Reading the people in the file\u2026"),
        [path, userName](const std::function<bool()>& cancelled) {
            return readGedcomFile(path, userName, cancelled);
        },
        [this](GedcomReading reading) { readingDone(std::move(reading)); });
}

GedcomChooser* GedcomImport::chooser() const {
    return chooser_;
}

GedcomProgress* GedcomImport::progress() const {
    return progress_;
}

bool GedcomImport::busy() const {
    return busy_;
}

void GedcomImport::readingDone(GedcomReading reading) {
    if (reading.error) {
        Q_EMIT notice(reading.error->isEmpty() ? tr("Could not read that file.")
                                               : tr("Could not read that file (%1).").arg(*reading.error));
        end();
        return;
    }
    if (reading.candidates.empty()) {
        Q_EMIT notice(tr("No people were found in that GEDCOM file."));
        end();
        return;
    }
    reading_ = std::make_shared<const GedcomReading>(std::move(reading));
    openChooser();
}

void GedcomImport::openChooser() {
    StoreAdapter& store = context_.store();
    chooser_ = new GedcomChooser(host(), reading_, store.count(Collection::People),
                                 gedcom::profileUpdateTickedByDefault(store.profile()));
    connect(chooser_, &GedcomChooser::chosen, this, &GedcomImport::planFor);
    connect(chooser_, &GedcomChooser::cancelled, this, &GedcomImport::end);
    chooser_->open();
}

void GedcomImport::planFor(const QString& tag, bool updateProfile) {
    std::shared_ptr<const gedcom::ParsedFile> file = reading_->file;
    reading_.reset(); // the chooser's list is not needed any more
    runJob<gedcom::PreparedImport>(
        tr("Placing everyone around you\u2026"),
        [file, tag = tag.toStdString(),
         stamps = context_.store().model().stampsForAnotherThread()](const std::function<bool()>&) {
            return gedcom::prepareImport(gedcom::planImport(*file, tag), stamps);
        },
        [this, updateProfile](gedcom::PreparedImport prepared) {
            apply(std::move(prepared), updateProfile);
        });
}

void GedcomImport::busyThen(const QString& stage, std::function<void()> work) {
    // The store lives on this thread, so the window waits while it works: the working state is
    // drawn first, and the work starts once the window has had its turn to show it.
    stage_ = stage;
    showProgress();
    progress_->setCancellable(false);
    progress_->repaint();
    QTimer::singleShot(0, this, std::move(work));
}

void GedcomImport::apply(gedcom::PreparedImport prepared, bool updateProfile) {
    if (prepared.people.size() > kQuietApplySize) {
        // Adding is quick now, but the views that show the tree rebuild after it.
        const QString stage = tr("Adding %1 people to your tree\u2026").arg(prepared.people.size());
        busyThen(stage, [this, prepared = std::make_shared<gedcom::PreparedImport>(std::move(prepared)),
                         updateProfile] { finishApply(std::move(*prepared), updateProfile); });
        return;
    }
    finishApply(std::move(prepared), updateProfile);
}

void GedcomImport::finishApply(gedcom::PreparedImport prepared, bool updateProfile) {
    gedcom::ImportOutcome outcome =
        gedcom::applyImport(context_.store().model(), std::move(prepared), updateProfile);
    closeProgress();
    if (outcome.undo) {
        undo_ = std::move(outcome.undo); // a new import replaces the record of the one before
        Q_EMIT undoAvailableChanged(true);
    }
    Q_EMIT notice(QString::fromStdString(outcome.notice));
    end();
}

bool GedcomImport::canUndo() const {
    return undo_.has_value();
}

void GedcomImport::undo() {
    if (!undo_ || busy_)
        return;
    auto record = std::make_shared<gedcom::ImportUndo>(std::move(*undo_));
    undo_.reset();
    Q_EMIT undoAvailableChanged(false);
    const auto run = [this, record] {
        const std::string text = gedcom::undoImport(context_.store().model(), *record);
        closeProgress();
        busy_ = false;
        Q_EMIT notice(QString::fromStdString(text));
    };
    busy_ = true;
    if (record->personIds.size() > kQuietApplySize)
        busyThen(tr("Removing the %1 people the import added\u2026").arg(record->personIds.size()), run);
    else
        run();
}

void GedcomImport::forget() {
    if (!undo_)
        return;
    undo_.reset();
    Q_EMIT undoAvailableChanged(false);
}

void GedcomImport::showProgress() {
    if (!progress_) {
        progress_ = new GedcomProgress(host(), fileName_);
        connect(progress_, &ModalDialog::closed, this, &GedcomImport::cancel);
        progress_->setStage(stage_);
        progress_->open();
    } else {
        progress_->setStage(stage_);
    }
}

void GedcomImport::closeProgress() {
    progressDelay_.stop();
    if (progress_) {
        progress_->disconnect(this);
        progress_->dismiss();
        progress_ = nullptr;
    }
}

void GedcomImport::cancelJob() {
    if (job_) {
        job_->disconnect(this);
        job_->cancel(); // the worker stops at its next check; its result is dropped
        job_->deleteLater();
        job_ = nullptr;
    }
}

void GedcomImport::cancel() {
    progress_ = nullptr; // it is closing itself
    cancelJob();
    end();
}

void GedcomImport::end() {
    closeProgress();
    chooser_ = nullptr;
    reading_.reset();
    busy_ = false;
    Q_EMIT finished();
}

} // namespace kh::app
