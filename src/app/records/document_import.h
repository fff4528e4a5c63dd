// Adding files as document records: the file is copied into the library (the picture into
// "Photos", anything else into "Documents") or, when the library keeps linked files, referenced
// where it is; the record is added only once the file is in place.
#pragma once

#include "core/util/result.h"

#include "core/util/json.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace kh::app {

class ViewContext;

// The file types the Documents view takes, in the order the dialogs list them.
const QStringList& documentExtensions();
bool isDocumentPath(const QString& path);

// Whether new documents are linked in place (the storage setting "linked") rather than copied.
bool linksDocuments(const ViewContext& context);

// Copies or links `source`, then adds a record of `fields` with the stored path, the source's file
// name, the extension, the storage mode, the date added and empty links (a blank title becomes the
// file name). `done` hears the added record or the failure; nothing is added on a failure.
void addDocumentFile(ViewContext& context, const QString& source, kh::Json fields, bool copy,
                     QObject* receiver, std::function<void(const kh::Result<kh::Json>&)> done);

// Adds several files one after another; `progress` hears each step (done so far, total), `done`
// the number added and the names that failed.
struct BatchOutcome {
    int added = 0;
    QStringList failed;
};
void addDocumentFiles(ViewContext& context, const QStringList& sources,
                      std::function<kh::Json(const QString& source)> fieldsFor, bool copy, QObject* receiver,
                      std::function<void(int done, int total)> progress,
                      std::function<void(const BatchOutcome&)> done);

} // namespace kh::app
