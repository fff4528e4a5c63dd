/*
 * Turns files into document records in two steps. importFile puts the file in place, by copy or
 * link; only then is a record added to the store, filled from the caller's fields plus the stored
 * path, names and defaults. addDocumentFiles runs addDocumentFile one file at a time, and each
 * import's answer starts the next. Progress and failures build up in shared state that lives as
 * long as an import is pending.
 */
#include "app/records/document_import.h"

#include "app/context/file_functions.h"
#include "app/context/json_read.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "core/model/stamps.h"
#include "core/util/file_names.h"

#include <QPointer>

#include <memory>

namespace kh::app {

const QStringList& documentExtensions() {
    static const QStringList list{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                  QStringLiteral("png")};
    return list;
}

bool isDocumentPath(const QString& path) {
    // Only the extension is compared against the list, so a path with none, or with one not
    // listed, is rejected.
    return documentExtensions().contains(QString::fromStdString(util::extOf(utf8(path))));
}

bool linksDocuments(const ViewContext& context) {
    return context.store().setting("storageMode") == u"linked";
}

void addDocumentFile(ViewContext& context, const QString& source, Json fields, bool copy, QObject* receiver,
                     std::function<void(const kh::Result<Json>&)> done) {
    const std::string sourceName = util::fileNameOf(utf8(source));
    // The category picks the library folder: image paths go under "Photos", everything else under
    // "Documents".
    const QString category =
        util::isImagePath(utf8(source)) ? QStringLiteral("Photos") : QStringLiteral("Documents");
    const QString mode = copy ? QStringLiteral("copy") : QStringLiteral("link");
    importFile(
        context.commands(), source, mode, category, receiver,
        [&context, fields = std::move(fields), sourceName, copy, done](const kh::Result<QString>& stored) {
            if (!stored) {
                done(stored.failure());
                return;
            }
            Json record = fields;
            if (textOf(record, "title").trimmed().isEmpty())
                record["title"] = sourceName;
            for (const char* key : {"description"})
                if (!record.contains(key))
                    record[key] = "";
            if (!record.contains("tags"))
                record["tags"] = Json::array();
            record["path"] = utf8(*stored);
            record["fileName"] = sourceName;
            // The extension is taken from the stored path, while fileName keeps the source's name;
            // a stored copy may be renamed.
            record["ext"] = util::extOf(utf8(*stored));
            record["storageMode"] = copy ? "copy" : "link";
            record["dateAdded"] = model::Stamps().timestamp();
            record["linkedPersonIds"] = Json::array();
            record["linkedEventIds"] = Json::array();
            done(context.store().addDocument(record));
        });
}

void addDocumentFiles(ViewContext& context, const QStringList& sources,
                      std::function<Json(const QString& source)> fieldsFor, bool copy, QObject* receiver,
                      std::function<void(int done, int total)> progress,
                      std::function<void(const BatchOutcome&)> done) {
    struct Run {
        QStringList sources;
        int next = 0;
        BatchOutcome outcome;
        std::function<void()> step;
    };
    // run owns step, and step holds only a weak pointer, so there is no ownership cycle. What
    // keeps the Run alive between files is the shared self captured by the pending file's
    // callback.
    auto run = std::make_shared<Run>();
    run->sources = sources;
    QPointer<QObject> guard(receiver);
    std::weak_ptr<Run> weak = run;
    run->step = [&context, weak, fieldsFor, copy, receiver, guard, progress, done] {
        auto self = weak.lock();
        // If the receiver has been destroyed, the batch stops quietly: no more files start and
        // done is never called.
        if (!self || !guard)
            return;
        // Progress fires before each file and once more at the end. Three files report (0,3),
        // (1,3), (2,3), (3,3), then done. An empty list reports (0,0) and finishes at once.
        if (progress)
            progress(self->next, int(self->sources.size()));
        if (self->next >= self->sources.size()) {
            done(self->outcome);
            return;
        }
        const QString source = self->sources.at(self->next++);
        addDocumentFile(context, source, fieldsFor(source), copy, receiver,
                        [self, source](const kh::Result<Json>& added) {
                            // A failed file is recorded by its source file name and the batch
                            // carries on with the next one.
                            if (added)
                                ++self->outcome.added;
                            else
                                self->outcome.failed
                                    << QString::fromStdString(util::fileNameOf(utf8(source)));
                            self->step();
                        });
    };
    run->step();
}

} // namespace kh::app
