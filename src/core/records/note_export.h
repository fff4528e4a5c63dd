// What a single note exports as: its formats (extension, save-dialog filter), the photos that go
// with it, and the text formats themselves (plain text, Markdown, the self-contained HTML page
// that serves as both the Word document and the web page).
#pragma once

#include "core/util/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kh::records {

using Json = kh::Json;

enum class NoteFormat { Pdf, Word, Html, Markdown, Text };

struct NoteFormatInfo {
    NoteFormat format;
    const char* extension; // without the dot
    const char* filter;    // the save dialog's filter name
};
const NoteFormatInfo& noteFormatInfo(NoteFormat format);
// The format a file name's extension asks for ("notes.MD" is Markdown); nothing for another one.
std::optional<NoteFormat> noteFormatOfFile(std::string_view fileName);

// A photo of the note whose document still exists, in the note's order; `bytes` holds the file
// once it has been read (nothing when it could not be).
struct NotePhoto {
    std::string title; // the document's title, else "Photo"
    std::string fileName;
    std::string caption;
    std::string ext;
    std::string path;
    std::optional<std::string> bytes;
};
std::vector<NotePhoto> notePhotos(const Json& note, const Json& documents);

std::string noteAsText(const Json& note);
std::string noteAsMarkdown(const Json& note, const std::vector<NotePhoto>& photos);
// Photos that were not read are left out.
std::string noteAsHtml(const Json& note, const std::vector<NotePhoto>& photos);

} // namespace kh::records
