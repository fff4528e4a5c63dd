// How long the window's thread is held up while a big GEDCOM file is imported through the dialogs:
// a 1 ms timer on the GUI thread records every gap between its ticks while the file is read and
// listed (on the thread pool), while a search is typed into "Which person is you?", and while the
// chosen import is planned (pool) and applied (the store, GUI thread); then "Undo import".
// Usage: gedcom_import_gui_bench [INDIVIDUALS=100000] [RUNS=5]. Prints medians over the runs.
#include "app/context/command_client.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/updater.h"
#include "app/context/view_context.h"
#include "app/tree/gedcom_chooser.h"
#include "app/tree/gedcom_import.h"
#include "app/ui/theme.h"
#include "core/library/commands.h"
#include "realistic_tree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

using namespace kh;

namespace {

// Never an update: the bench asks for none.
class NoUpdates final : public app::Updater {
public:
    // Answers every check at once with an empty optional, meaning no update is available, so a
    // check started by the window completes before `check` returns.
    void check(QObject*, CheckDone done) override { done(std::optional<app::AvailableUpdate>()); }
    // Any install request fails straight away through `done`, so nothing is ever downloaded.
    void downloadAndInstall(const app::AvailableUpdate&, QObject*, EventFn, InstallDone done) override {
        done(fail("no updates in the bench"));
    }
};

// Shell services that answer every file and folder prompt with nothing and refuse to launch paths
// or URLs, so these services need no user in the offscreen run.
class NoDialogs final : public app::ShellServices {
public:
    app::Updater& updater() override { return updates_; }
    QStringList openFiles(const QList<app::FileFilter>&, bool) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString&, const QList<app::FileFilter>&) override {
        return std::nullopt;
    }
    void relaunch() override {}

protected:
    bool launchPath(const QString&) override { return false; }
    bool launchUrl(const QUrl&) override { return false; }

private:
    NoUpdates updates_;
};

// A fixed light system appearance for the ThemeController, so the theme does not depend on the
// machine the bench runs on.
class LightAppearance final : public app::SystemAppearance {
public:
    bool prefersDark() const override { return false; }
};

// The longest wait between two ticks of a 1 ms timer: how long the GUI thread was busy at once.
class Lateness {
public:
    // A precise timer asks Qt for millisecond accuracy. Each tick records the gap since the
    // previous tick and keeps the largest one. Example: ticks at 0, 1, 2 and 40 ms give a worst
    // gap of 38 ms.
    Lateness() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            worst_ = std::max(worst_, now - last_);
            last_ = now;
        });
    }
    // The clock and `last_` both start from zero, so the first gap is measured from the restart
    // itself.
    void restart() {
        clock_.start();
        last_ = 0;
        worst_ = 0;
        timer_.start();
    }
    // The timer is stopped, and the gap from the last tick up to now is included. A block that
    // lasts until this call, with no tick after it, still counts. Example: last tick at 10 ms,
    // called at 250 ms, gives 240 ms.
    double worstMs() {
        timer_.stop();
        return static_cast<double>(std::max(worst_, clock_.nsecsElapsed() - last_)) / 1e6;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};

// Runs the event loop in slices of at most 5 ms until `done` holds, or returns false after
// `timeoutMs` (two minutes by default). Processing events here is what lets the timer ticks and
// the results queued back from the pool run on this thread.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 120000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Sorts a copy and takes the upper middle value: {1, 2, 3, 4} gives 3. It expects at least one
// value; `runs` is at least 1.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // `atoi` gives 0 for text that is not a number, so the clamps still leave at least 2
    // individuals and 1 run.
    const int individuals = argc > 1 ? std::max(2, std::atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    // Offscreen only when the caller has not chosen a platform, so the bench can also be watched
    // on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // HOME and XDG_DATA_HOME point into a temporary folder, so the library and settings are
    // created there. QTemporaryDir removes that folder when `home` goes out of scope at the end of
    // main.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    // Constructed after the environment is set, because the platform plugin is chosen when
    // QApplication starts.
    QApplication application(argc, argv);

    {
        // Through its own command table and before the store starts, this block asks for the base
        // folder and saves a document with a profile and `onboarded` set to true.
        auto table = library::makeCommandTable();
        (void)table->call("base_dir", library::Json::object());
        const library::Json doc = {{"profile", {{"displayName", "Sam Weaver"}, {"givenName", "Sam"}}},
                                   {"settings", {{"onboarded", true}}}};
        (void)table->call("save_data", {{"json", doc.dump()}});
    }
    // Written in binary mode so the generated text is stored byte for byte. The tree and its
    // GEDCOM text both use seed 7.
    const QString path = home.path() + QStringLiteral("/tree.ged");
    std::ofstream(path.toStdString(), std::ios::binary)
        << bench::treeToGedcom(bench::generateTree({individuals, 7}), 7);

    // The client gets a command bus over a fresh command table, separate from the table used for
    // seeding above.
    app::CommandClient commands(std::make_shared<library::CommandBus>(library::makeCommandTable()));
    NoDialogs shell;
    LightAppearance appearance;
    app::ThemeController theme(appearance);
    app::StoreAdapter store(commands);
    app::ViewContext context(store, commands, shell);
    // Starting the store does not open the library at once. The wait requires both readiness and a
    // library state of "ok".
    store.start();
    if (!waitFor([&] { return store.isReady() && store.libraryState() == u"ok"; })) {
        std::fprintf(stderr, "the library did not open\n");
        return 1;
    }
    // A shown, fixed-size window that serves as the parent of the import dialogs.
    QWidget window;
    window.resize(1024, 700);
    window.show();
    app::GedcomImport import(context, &window);

    // Each vector receives one value per run and is reduced to its median at the end.
    std::vector<double> readWall, readWorst, searchWorst, applyWall, applyWorst, undoMs;
    Lateness lateness;
    for (int run = 0; run < runs; ++run) {
        // Lateness is restarted just before the wall clock, so both cover the call to
        // startWithFile.
        QElapsedTimer wall;
        lateness.restart();
        wall.start();
        import.startWithFile(path);
        // The chooser appearing marks the end of reading and listing the file.
        if (!waitFor([&] { return import.chooser() != nullptr; })) {
            std::fprintf(stderr, "no chooser\n");
            return 1;
        }
        readWall.push_back(static_cast<double>(wall.nsecsElapsed()) / 1e6);
        readWorst.push_back(lateness.worstMs());

        // After each text is set, events are processed, so each search is handled before the next
        // one. The empty string at the end clears the search.
        lateness.restart();
        for (const QString& text :
             {QStringLiteral("w"), QStringLiteral("we"), QStringLiteral("zzz"), QString()}) {
            import.chooser()->searchField()->setText(text);
            QCoreApplication::processEvents();
        }
        searchWorst.push_back(lateness.worstMs());

        import.chooser()->choose("@I1@");
        lateness.restart();
        wall.restart();
        import.chooser()->importButton()->click();
        // The import counts as applied only when the importer is idle and an undo is available.
        if (!waitFor([&] { return !import.busy(); }) || !import.canUndo()) {
            std::fprintf(stderr, "the import did not finish\n");
            return 1;
        }
        applyWall.push_back(static_cast<double>(wall.nsecsElapsed()) / 1e6);
        applyWorst.push_back(lateness.worstMs());

        // Undo is timed on the wall clock only. It must leave nothing to undo.
        wall.restart();
        import.undo();
        if (!waitFor([&] { return !import.busy(); }) || import.canUndo()) {
            std::fprintf(stderr, "the undo did not finish\n");
            return 1;
        }
        undoMs.push_back(static_cast<double>(wall.nsecsElapsed()) / 1e6);
        // Waits up to 60000 ms for the store to flush before the next run begins.
        store.flushAndWait(60000);
    }
    // A load average of -1 in the report means getloadavg could not provide one.
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0)
        load[0] = -1;
    std::printf("GEDCOM import through the dialogs, %d individuals, median of %d runs (load average %.2f)\n",
                individuals, runs, load[0]);
    std::printf("  read + list, until the chooser shows: %8.1f ms wall, GUI thread held at most %7.1f ms\n",
                median(readWall), median(readWorst));
    std::printf("  typing four searches in the chooser:  GUI thread held at most %7.1f ms\n",
                median(searchWorst));
    std::printf("  plan (pool) + apply (store):          %8.1f ms wall, GUI thread held at most %7.1f ms\n",
                median(applyWall), median(applyWorst));
    std::printf("  undo import (store, GUI thread):      %8.1f ms\n", median(undoMs));
    return 0;
}
