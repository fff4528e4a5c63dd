// A single note exported as bytes in each of its formats; the photos are read through the
// library's read_file_base64 command by whoever asks (the window on a worker, the command line
// directly), so both write the same bytes.
#pragma once

#include "core/library/command_table.h"
#include "core/records/note_export.h"
#include "core/util/result.h"

#include <QByteArray>

#include <functional>

namespace kh::render {

class PdfDocument;

// Answers a file's bytes, or nothing when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;
// Reads through the read_file_base64 command, run by `call` (name, arguments → answer).
using CommandCall = std::function<library::Answer(const std::string& name, const library::Json& args)>;
FileReader readerThrough(CommandCall call);

// Lays the note and its read photos out on `pdf` (A4, Times).
void layOutNote(PdfDocument& pdf, const records::Json& note, const std::vector<records::NotePhoto>& photos);

// The note `noteId` of `document` in `format`. Fails when there is no such note (or the PDF
// fonts are missing).
Result<QByteArray> exportNote(records::NoteFormat format, const records::Json& document,
                              const std::string& noteId, const FileReader& read);

} // namespace kh::render
