// The one update flow the Software updates card and the update prompt share: download and install
// a found update, turning the updater's events into "downloading" and "installing" reports, and
// relaunch once installed. Also the megabyte text and the thin bar both show.
#pragma once

#include "app/context/updater.h"

#include <QProgressBar>

#include <functional>

namespace kh::app {

class ShellServices;

struct UpdateFlowReports {
    std::function<void(qint64 downloaded, qint64 total)> downloading; // total 0 when not announced
    std::function<void()> installing;
    std::function<void(const QString& message)> failed;
};

void runUpdateFlow(ShellServices& shell, const AvailableUpdate& update, QObject* receiver,
                   UpdateFlowReports reports);

// "5.0 / 10.0 MB", or "5.0 MB" when the total is not known (megabytes of 1,048,576 bytes).
QString megabyteText(qint64 downloaded, qint64 total);
// How full the bar is: the share downloaded, at most 100; 40 when the total is not known.
int progressPercent(qint64 downloaded, qint64 total);

// The 8-pixel bar under the download text.
class UpdateProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit UpdateProgressBar(QWidget* parent = nullptr);
    void showProgress(qint64 downloaded, qint64 total) { setValue(progressPercent(downloaded, total)); }
};

} // namespace kh::app
