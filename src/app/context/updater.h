// The shell's updater as the views see it: ask whether a newer release is published, then
// download, verify and install it while reporting progress. Answers arrive on the GUI thread, and
// not at all once the receiver is gone.
#pragma once

#include "core/update/manifest.h"
#include "core/util/result.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace kh::app {

struct AvailableUpdate {
    QString version;
    QString body; // release notes, may be empty
    update::ReleasePackage package;
};

struct DownloadEvent {
    enum class Kind { Started, Progress, Finished };
    Kind kind = Kind::Started;
    std::optional<qint64> contentLength; // Started: the announced length, if any
    qint64 chunkLength = 0;              // Progress: the bytes just received
};

class Updater : public QObject {
    Q_OBJECT
public:
    using CheckDone = std::function<void(const Result<std::optional<AvailableUpdate>>&)>;
    using EventFn = std::function<void(const DownloadEvent&)>;
    using InstallDone = std::function<void(const Status&)>;

    using QObject::QObject;
    // Nothing when this version is the newest; a failure says why no answer could be had.
    virtual void check(QObject* receiver, CheckDone done) = 0;
    // Started, any number of Progress, Finished (download done, installing); then `done`.
    virtual void downloadAndInstall(const AvailableUpdate& update, QObject* receiver, EventFn onEvent,
                                    InstallDone done) = 0;
};

} // namespace kh::app
