// The file steps every view shares: copying a picked file into the library, and reading a file
// of the library back as a picture.
#pragma once

#include "app/context/shell_services.h"
#include "core/library/command_table.h"
#include "core/util/json.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

namespace kh::app {

class CommandClient;

// "link" keeps the path as it is; any other mode copies the file into the library's "Photos" or
// "Documents" folder and answers the copy's path (or the command's failure message).
void importFile(CommandClient& commands, const QString& path, const QString& mode, const QString& category,
                QObject* receiver, std::function<void(const kh::Result<QString>&)> done);

// The open dialog's filter for pictures: png, jpg, jpeg.
QList<FileFilter> imageFileFilter();

// A new document record for a file just copied into the library at `path`, linked to one person;
// `unnamed` names it when the path has no file name.
kh::Json copiedDocument(const std::string& path, const QString& personId, const char* unnamed);

// A gallery photo or document whose `ext` is jpg, jpeg or png.
bool isImageDoc(const kh::Json& record);

// Reads a file through the library (read_file_base64) and decodes it as a picture; a null image
// when it cannot be read or is not a picture. PDF pages are rendered elsewhere.
void readPreviewImage(CommandClient& commands, const QString& path, QObject* receiver,
                      std::function<void(const QImage&)> done);

} // namespace kh::app
