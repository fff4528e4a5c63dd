/*
 * Helpers that add files to the library and read them back, built on CommandClient::call so that
 * their callbacks run on the GUI thread and are dropped once the receiver is gone. importFile
 * either keeps the picked path or asks the import_document command for a copy, and
 * readPreviewImage decodes what the read_file_base64 command returns.
 */
#include "app/context/file_functions.h"

#include "app/context/command_client.h"
#include "core/model/stamps.h"
#include "core/util/file_names.h"
#include "core/util/json.h"

#include <QCoreApplication>

#include <QByteArray>

namespace kh::app {

void importFile(CommandClient& commands, const QString& path, const QString& mode, const QString& category,
                QObject* receiver, std::function<void(const kh::Result<QString>&)> done) {
    // Link mode answers synchronously, before importFile returns, with the path unchanged, and no
    // command is sent.
    if (mode == u"link") {
        done(path);
        return;
    }
    commands.call(
        "import_document", {{"sourcePath", path.toStdString()}, {"category", category.toStdString()}},
        receiver, [done](const library::Answer& answer) {
            // A failed command passes on its own message; an answer that succeeded but is not text
            // gets a fixed message instead.
            if (!answer || !answer->is_string())
                done(kh::fail(answer ? std::string("The file could not be copied.") : answer.error()));
            else
                done(QString::fromStdString(answer->get<std::string>()));
        });
}

QList<FileFilter> imageFileFilter() {
    return {FileFilter{QCoreApplication::translate("FileFunctions", "Image"),
                       {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")}}};
}

// Falls back to `unnamed` only when fileNameOf finds no name, and the record is linked to exactly
// one person.
kh::Json copiedDocument(const std::string& path, const QString& personId, const char* unnamed) {
    std::string fileName = util::fileNameOf(path);
    if (fileName.empty())
        fileName = unnamed;
    return kh::Json{{"title", fileName},
                    {"fileName", fileName},
                    {"description", ""},
                    {"tags", kh::Json::array()},
                    {"path", path},
                    {"ext", util::extOf(path)},
                    {"storageMode", "copy"},
                    {"dateAdded", model::Stamps().timestamp()},
                    {"linkedPersonIds", kh::Json::array({personId.toStdString()})},
                    {"linkedEventIds", kh::Json::array()}};
}

bool isImageDoc(const kh::Json& record) {
    // Non-objects, and records whose ext is missing or not a string, are never treated as images.
    if (!record.is_object())
        return false;
    auto ext = record.find("ext");
    return ext != record.end() && ext->is_string() && util::isImageExt(ext->get<std::string>());
}

void readPreviewImage(CommandClient& commands, const QString& path, QObject* receiver,
                      std::function<void(const QImage&)> done) {
    commands.call("read_file_base64", {{"path", path.toStdString()}}, receiver,
                  [done](const library::Answer& answer) {
                      QImage image;
                      // A failed read, a non-text answer or bytes that do not decode all leave the
                      // image null, and `done` is still called with it.
                      if (answer && answer->is_string()) {
                          const QByteArray bytes =
                              QByteArray::fromBase64(QByteArray::fromStdString(answer->get<std::string>()));
                          image.loadFromData(bytes);
                      }
                      done(image);
                  });
}

} // namespace kh::app
