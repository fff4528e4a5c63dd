/*
 * Downloads and installs a found update through the shell's updater, turning its Started, Progress
 * and Finished events into the three report callbacks, then relaunches the app once installing
 * succeeds. The running byte count lives in a shared pointer, so the non-mutable event lambda can
 * still add to it from one event to the next. The completion lambda holds a QPointer to the shell
 * services, so it relaunches only if they still exist. The helpers below turn byte counts into
 * megabyte text and a bar percentage.
 */
#include "app/settings/update_flow.h"

#include "app/context/shell_services.h"

#include <QPointer>

#include <algorithm>
#include <memory>

namespace kh::app {

void runUpdateFlow(ShellServices& shell, const AvailableUpdate& update, QObject* receiver,
                   UpdateFlowReports reports) {
    struct Count {
        qint64 downloaded = 0, total = 0;
    };
    auto count = std::make_shared<Count>();
    // A QPointer becomes null if the services object is destroyed before the updater finishes, and
    // the relaunch is then skipped.
    QPointer<ShellServices> services(&shell);
    shell.updater().downloadAndInstall(
        update, receiver,
        [count, reports](const DownloadEvent& event) {
            switch (event.kind) {
            case DownloadEvent::Kind::Started:
                // A missing content length becomes 0, which the reports read as "total not known".
                count->total = event.contentLength.value_or(0);
                count->downloaded = 0;
                reports.downloading(0, count->total);
                break;
            case DownloadEvent::Kind::Progress:
                // Each chunk is added to the count; for example, chunks of 400000 and 600000 bytes
                // after Started report 1000000.
                count->downloaded += event.chunkLength;
                reports.downloading(count->downloaded, count->total);
                break;
            case DownloadEvent::Kind::Finished:
                reports.installing();
                break;
            }
        },
        [services, reports](const Status& status) {
            // On failure the updater's error text goes to `failed`, and there is no relaunch.
            if (!status) {
                reports.failed(QString::fromStdString(status.error()));
                return;
            }
            if (services)
                services->relaunch();
        });
}

QString megabyteText(qint64 downloaded, qint64 total) {
    const auto mb = [](qint64 bytes) {
        // 5242880 bytes divides to exactly 5, shown as "5.0".
        return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 1);
    };
    if (total <= 0)
        return QStringLiteral("%1 MB").arg(mb(downloaded));
    return QStringLiteral("%1 / %2 MB").arg(mb(downloaded), mb(total));
}

int progressPercent(qint64 downloaded, qint64 total) {
    if (total <= 0)
        return 40;
    // The result is clamped, so 3 of 4 bytes gives 75, and a count past the total still gives 100.
    return static_cast<int>(
        std::min<double>(100.0, static_cast<double>(downloaded) / static_cast<double>(total) * 100.0));
}

UpdateProgressBar::UpdateProgressBar(QWidget* parent)
    : QProgressBar(parent) {
    setObjectName(QStringLiteral("updateProgress"));
    setRange(0, 100);
    setTextVisible(false);
    setFixedHeight(8);
}

} // namespace kh::app
