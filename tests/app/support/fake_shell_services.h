// Shell services for widget tests: dialogs answer from a script, openers record instead of launching.
#pragma once

#include "app/context/shell_services.h"
#include "app/context/updater.h"

#include <QPointer>
#include <QQueue>

namespace kh::test {

// An updater the test answers by hand: checks answer from a script at once (or wait for answer()),
// and a download waits for the test to send its events and its end.
class FakeUpdater final : public app::Updater {
public:
    using CheckAnswer = Result<std::optional<app::AvailableUpdate>>;
    // Each check dequeues the next answer. An empty queue answers with an empty optional, which
    // means no update is available.
    QQueue<CheckAnswer> checkAnswers; // empty: up to date
    bool holdChecks = false;          // keep the check open until answerCheck()
    int checks = 0;
    int downloads = 0;

    // Counts the call and stores the receiver with its callback. When holdChecks is unset it
    // answers at once, so done runs before check() returns.
    void check(QObject* receiver, CheckDone done) override {
        ++checks;
        pendingCheck_ = {QPointer<QObject>(receiver), std::move(done)};
        if (!holdChecks)
            answerCheck();
    }
    void answerCheck() {
        // Takes the pending pair and clears it, so a second answerCheck() has no callback to run.
        // The callback runs only while the receiver still exists, because the QPointer turns null
        // when the receiver is destroyed.
        auto [guard, done] = std::move(pendingCheck_);
        pendingCheck_ = {};
        CheckAnswer answer = checkAnswers.isEmpty() ? CheckAnswer(std::optional<app::AvailableUpdate>())
                                                    : checkAnswers.dequeue();
        if (guard && done)
            done(answer);
    }
    // Only records the request; nothing happens until the test calls send() or finish().
    void downloadAndInstall(const app::AvailableUpdate&, QObject* receiver, EventFn onEvent,
                            InstallDone done) override {
        ++downloads;
        receiver_ = receiver;
        onEvent_ = std::move(onEvent);
        done_ = std::move(done);
    }
    void send(const app::DownloadEvent& event) {
        // receiver_ is a QPointer, so events stop being delivered once the receiver is destroyed.
        if (receiver_ && onEvent_)
            onEvent_(event);
    }
    void finish(const Status& status) {
        if (receiver_ && done_)
            done_(status);
    }

private:
    std::pair<QPointer<QObject>, CheckDone> pendingCheck_;
    QPointer<QObject> receiver_;
    EventFn onEvent_;
    InstallDone done_;
};

inline app::AvailableUpdate sampleUpdate(const QString& version = QStringLiteral("0.5.6"),
                                         const QString& notes = QString()) {
    return {version, notes, {}};
}

class FakeShellServices final : public app::ShellServices {
public:
    // Each dialog call dequeues one answer. An empty queue answers as a cancel: an empty list for
    // open, and nullopt for folder and save.
    QQueue<QStringList> openAnswers; // empty list = cancelled
    QQueue<std::optional<QString>> folderAnswers;
    QQueue<std::optional<QString>> saveAnswers;
    QStringList launchedPaths;
    QList<QUrl> launchedUrls;
    bool pathLaunchSucceeds = true;
    int relaunches = 0;
    struct Asked {
        QString kind, title;
        QList<app::FileFilter> filters;
        bool multiple = false;
    };
    // Records every dialog requested, in order, with its kind; for save dialogs the title field
    // holds the default name.
    QList<Asked> asked;

    QStringList openFiles(const QList<app::FileFilter>& filters, bool multiple) override {
        asked.append({QStringLiteral("open"), {}, filters, multiple});
        return openAnswers.isEmpty() ? QStringList{} : openAnswers.dequeue();
    }
    std::optional<QString> chooseFolder(const QString& title, const QString&) override {
        asked.append({QStringLiteral("folder"), title, {}, false});
        return folderAnswers.isEmpty() ? std::nullopt : folderAnswers.dequeue();
    }
    std::optional<QString> saveFile(const QString& defaultName,
                                    const QList<app::FileFilter>& filters) override {
        asked.append({QStringLiteral("save"), defaultName, filters, false});
        return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.dequeue();
    }
    void relaunch() override { ++relaunches; }
    FakeUpdater fakeUpdater;
    app::Updater& updater() override { return fakeUpdater; }

protected:
    // Records the path and reports whatever pathLaunchSucceeds says, while launchUrl always
    // reports success.
    bool launchPath(const QString& path) override {
        launchedPaths << path;
        return pathLaunchSucceeds;
    }
    bool launchUrl(const QUrl& url) override {
        launchedUrls << url;
        return true;
    }
};

} // namespace kh::test
