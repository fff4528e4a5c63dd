/*
 * Runs the timeline's PDF export as a chain of steps. start() snapshots the profile and timeline
 * and renders them on a QThread, and the result is posted back to the main thread into rendered().
 * rendered() asks for a destination and sends the bytes through the write_binary command. end()
 * then restores the button and emits finished. running_ blocks a second start until end() runs,
 * and end() is reached on every failure, cancel and write result.
 */
#include "app/records/timeline_export.h"

#include "app/context/command_client.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "core/library/byte_list.h"
#include "render/timeline_pdf.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QThread>

namespace kh::app {

TimelineExport::TimelineExport(ViewContext& context, QPushButton* button, QObject* parent)
    : QObject(parent)
    , context_(context)
    , button_(button)
    , label_(button->text()) {}

void TimelineExport::start() {
    // A click while an export is in flight is ignored.
    if (running_)
        return;
    running_ = true;
    button_->setText(tr("Exporting…"));
    button_->setEnabled(false);
    // The worker gets its own copy of what it prints; the store may change meanwhile.
    const Json& document = context_.store().document();
    Json printed = Json::object();
    printed["profile"] = objectOf(document, "profile");
    printed["timeline"] = listOf(document, "timeline");
    // The worker may finish after this object is gone, so the QPointer lets the queued callback
    // check first.
    QPointer<TimelineExport> self(this);
    QThread* worker = QThread::create([self, printed = std::move(printed)] {
        const std::string today = render::todayUtc();
        auto pdf = render::timelinePdf(printed, today);
        Json bytes =
            pdf ? library::byteList(std::string_view(pdf->constData(), static_cast<std::size_t>(pdf->size())))
                : Json::array();
        // Queued to qApp so that rendered() runs on the main thread, not on the worker.
        QMetaObject::invokeMethod(
            qApp,
            [self, ok = pdf.ok(), today, bytes = std::move(bytes)] {
                if (self)
                    self->rendered(ok, today, bytes);
            },
            Qt::QueuedConnection);
    });
    // The thread deletes itself once its function has returned.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void TimelineExport::rendered(bool ok, const std::string& today, const Json& bytes) {
    if (!ok) {
        end(false);
        return;
    }
    // The suggested file name uses the same `today` string that was passed to the renderer.
    const auto path =
        context_.shell().saveFile(QStringLiteral("timeline-%1.pdf").arg(QString::fromStdString(today)),
                                  {{QStringLiteral("PDF"), {QStringLiteral("pdf")}}});
    // No path means no destination was chosen, so the export ends as not written.
    if (!path) {
        end(false);
        return;
    }
    context_.commands().call("write_binary", {{"dest", utf8(*path)}, {"bytes", bytes}}, this,
                             [this](const library::Answer& answer) { end(answer.ok()); });
}

void TimelineExport::end(bool written) {
    running_ = false;
    // button_ is a QPointer, so a button destroyed during the export is skipped.
    if (button_) {
        button_->setText(label_);
        button_->setEnabled(true);
    }
    Q_EMIT finished(written);
}

} // namespace kh::app
