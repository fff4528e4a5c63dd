// Shell services for widget tests: dialogs answer from a script, openers record instead of launching.
#pragma once

#include "app/context/shell_services.h"

#include <QQueue>

namespace kh::test {

class FakeShellServices final : public app::ShellServices {
public:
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

protected:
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
