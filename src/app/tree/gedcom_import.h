// The GEDCOM import as the user meets it: choose a file, read and plan it off the GUI thread with
// progress, "Which person is you?", apply in one step, and "Undo import".
#pragma once

#include "app/context/view_context.h"
#include "core/gedcom/import_apply.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QFutureWatcherBase;
class QWidget;

namespace kh::app {

class GedcomChooser;
class GedcomProgress;
struct GedcomReading;

class GedcomImport : public QObject {
    Q_OBJECT
public:
    GedcomImport(ViewContext& context, QWidget* dialogParent);
    ~GedcomImport() override;

    // Asks for a file (filter "GEDCOM": ged, gedcom) and imports it.
    void start();
    // Imports a known file (tests; a .ged file dropped on the tree).
    void startWithFile(const QString& path);
    bool busy() const;

    bool canUndo() const;
    // "Undo import": at once for a small import; for a big one the working state shows first and
    // busy() holds until it is done.
    void undo();
    void forget(); // leaving the family view forgets the undo record

    // The dialogs of the flow while they are open (tests and screenshots).
    GedcomChooser* chooser() const;
    GedcomProgress* progress() const;
    // Work that ends sooner than this shows no progress dialog (tests shorten it).
    void setProgressDelay(int milliseconds) { progressDelay_.setInterval(milliseconds); }

Q_SIGNALS:
    void notice(const QString& text); // for the family view's notice bar
    void undoAvailableChanged(bool available);
    void finished(); // the flow ended (imported, cancelled or failed)

private:
    template <typename T>
    void runJob(const QString& stage, std::function<T(const std::function<bool()>&)> work,
                std::function<void(T)> done);
    void readingDone(GedcomReading reading);
    void openChooser();
    void planFor(const QString& tag, bool updateProfile);
    void apply(gedcom::PreparedImport prepared, bool updateProfile);
    void finishApply(gedcom::PreparedImport prepared, bool updateProfile);
    // Shows the working state (not cancellable), then runs `work` on this thread.
    void busyThen(const QString& stage, std::function<void()> work);
    void showProgress();
    void closeProgress();
    void cancelJob();
    void cancel();
    void end();
    QWidget* host() const;

    ViewContext& context_;
    QPointer<QWidget> dialogParent_;
    bool busy_ = false;
    QString fileName_;
    QString stage_;
    std::shared_ptr<const GedcomReading> reading_;
    std::optional<gedcom::ImportUndo> undo_;
    QPointer<QFutureWatcherBase> job_;
    QPointer<GedcomChooser> chooser_;
    QPointer<GedcomProgress> progress_;
    QTimer progressDelay_;
};

} // namespace kh::app
