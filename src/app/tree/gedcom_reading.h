// The slow half of a GEDCOM import, run off the GUI thread: reading and decoding the file, listing
// the chooser's candidates, and planning the import for the chosen person.
#pragma once

#include "core/gedcom/candidates.h"
#include "core/gedcom/import_plan.h"
#include "core/gedcom/parsed_file.h"

#include <QFuture>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

namespace kh::app {

// A file read and listed for "Which person is you?".
struct GedcomReading {
    std::shared_ptr<const gedcom::ParsedFile> file;
    std::vector<gedcom::Candidate> candidates; // display order
    QStringList names;                         // the candidates' names, for the search
    std::optional<QString> error;              // the file could not be read
};

using CancelledFn = std::function<bool()>;

// Reads the bytes of `path`, decodes them by their encoding and lists the candidates against the
// user's name. Stops early (with an empty result) once `cancelled` says so.
GedcomReading readGedcomFile(const QString& path, const std::string& userName, const CancelledFn& cancelled);

// Runs `work` on the shared thread pool; the future is cancelled (and `work` sees it through its
// argument) when the caller gives up.
template <typename T, typename Work> QFuture<T> runOffGuiThread(Work work) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        const CancelledFn cancelled = [promise] {
            return promise->isCanceled();
        };
        if (!cancelled())
            promise->addResult(work(cancelled));
        promise->finish();
    });
    return future;
}

} // namespace kh::app
