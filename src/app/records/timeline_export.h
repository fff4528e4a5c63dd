// The timeline's "Export PDF": the PDF is made on a worker thread, the user picks where it goes,
// and the bytes are written by the library's write_binary command.
#pragma once

#include <QObject>
#include <QPointer>

#include "core/util/json.h"

#include <string>

class QPushButton;

namespace kh::app {

class ViewContext;

class TimelineExport : public QObject {
    Q_OBJECT
public:
    TimelineExport(ViewContext& context, QPushButton* button, QObject* parent = nullptr);
    void start();
    bool isRunning() const { return running_; }

Q_SIGNALS:
    // The export ended: written, cancelled or failed.
    void finished(bool written);

private:
    void rendered(bool ok, const std::string& today, const kh::Json& bytes);
    void end(bool written);

    ViewContext& context_;
    QPointer<QPushButton> button_;
    QString label_;
    bool running_ = false;
};

} // namespace kh::app
