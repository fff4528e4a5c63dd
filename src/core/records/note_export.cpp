/*
 * Describes the formats a note can be exported in and renders a note as plain text, Markdown or
 * HTML. notePhotos gathers the note's photos from the documents in the note's order; bytes stays
 * empty there and is filled by whoever reads the files before noteAsHtml runs. The HTML page
 * embeds each read photo as a base64 data URI and carries its own style sheet, so it needs no
 * other files.
 */
#include "core/records/note_export.h"

#include "core/draw/svg_text.h"
#include "core/model/json_access.h"
#include "core/records/notes.h"
#include "core/util/base64.h"

#include <algorithm>
#include <cctype>

namespace kh::records {

using draw::escapeXml;
using model::textField;

namespace {

// The first entry, PDF, is what noteFormatInfo returns for a format not in the table.
constexpr NoteFormatInfo kFormats[] = {
    {NoteFormat::Pdf, "pdf", "PDF"},         {NoteFormat::Word, "doc", "Word document"},
    {NoteFormat::Html, "html", "Web page"},  {NoteFormat::Markdown, "md", "Markdown"},
    {NoteFormat::Text, "txt", "Plain text"},
};

const char* const kStyle = "body { font-family: Georgia, 'Times New Roman', serif; max-width: 720px; "
                           "margin: 48px auto; padding: 0 28px; line-height: 1.7; color: #1d2b36; }\n"
                           "h1 { font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Helvetica, "
                           "Arial, sans-serif; font-size: 28px; letter-spacing: -0.5px; }\n"
                           "p { margin: 0 0 12px; }\n"
                           "figure { margin: 22px 0; }\n"
                           "img { max-width: 100%; border-radius: 6px; }\n"
                           "figcaption { font-size: 13px; color: #667; margin-top: 6px; }\n"
                           "@page { margin: 0; }\n";

// Anything other than png, in any letter case, is labelled image/jpeg.
std::string mimeOf(std::string ext) {
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "png" ? "image/png" : "image/jpeg";
}

} // namespace

const NoteFormatInfo& noteFormatInfo(NoteFormat format) {
    for (const NoteFormatInfo& info : kFormats)
        if (info.format == format)
            return info;
    return kFormats[0];
}

std::optional<NoteFormat> noteFormatOfFile(std::string_view fileName) {
    // Uses the last dot, so "a.tar.md" asks for Markdown; a name with no dot asks for nothing.
    const auto dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    std::string ext(fileName.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const NoteFormatInfo& info : kFormats)
        if (ext == info.extension)
            return info.format;
    return std::nullopt;
}

std::vector<NotePhoto> notePhotos(const Json& note, const Json& documents) {
    std::vector<NotePhoto> photos;
    const Json* ids = model::fieldOf(note, "imageDocIds");
    if (!ids || !ids->is_array())
        return photos;
    for (const Json& id : *ids) {
        // Ids are matched as text; ids whose document no longer exists are skipped, so the list
        // can be shorter than the note's id list.
        const Json* doc = model::findById(documents, model::textOf(id));
        if (!doc)
            continue; // removed from the gallery since: skipped
        NotePhoto photo;
        photo.title = textField(*doc, "title");
        if (photo.title.empty())
            photo.title = "Photo";
        photo.fileName = textField(*doc, "fileName");
        photo.caption = textField(*doc, "caption");
        photo.ext = textField(*doc, "ext");
        photo.path = textField(*doc, "path");
        photos.push_back(std::move(photo));
    }
    return photos;
}

std::string noteAsText(const Json& note) {
    // The title shown for the note, a blank line, then the body unchanged.
    return noteTitleShown(note) + "\n\n" + textField(note, "body");
}

std::string noteAsMarkdown(const Json& note, const std::vector<NotePhoto>& photos) {
    std::string out = "# " + noteTitleShown(note) + "\n\n" + textField(note, "body") + "\n";
    for (const NotePhoto& photo : photos)
        out += "\n![" + photo.title + "](" + photo.fileName + ")";
    return out;
}

std::string noteAsHtml(const Json& note, const std::vector<NotePhoto>& photos) {
    // Escaped once and used for both the page title and the heading.
    const std::string title = escapeXml(noteTitleShown(note), false);
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
                      "</title>\n<style>\n" + kStyle + "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n";
    const auto& body = textField(note, "body");
    std::size_t start = 0;
    // The "<=" lets a trailing newline make a final empty paragraph: body "a\n" gives "<p>a</p>",
    // then start is 2, end is clamped to 2 and the empty line becomes &nbsp;. An empty body gives
    // one &nbsp; paragraph, and the loop stops once start passes the size.
    while (start <= body.size()) {
        const std::size_t end = std::min(body.find('\n', start), body.size());
        const std::string_view line = std::string_view(body).substr(start, end - start);
        // Empty lines become non-breaking-space paragraphs so blank lines keep their height on the
        // page.
        out += line.empty() ? std::string("<p>&nbsp;</p>\n") : "<p>" + escapeXml(line, false) + "</p>\n";
        start = end + 1;
    }
    for (const NotePhoto& photo : photos) {
        // Photos whose file was not read are left out rather than shown broken.
        if (!photo.bytes)
            continue;
        out += "<figure><img src=\"data:" + mimeOf(photo.ext) + ";base64," +
               util::encodeBase64(*photo.bytes) + "\" alt=\"" + escapeXml(photo.title, false) + "\">";
        if (!photo.caption.empty())
            out += "<figcaption>" + escapeXml(photo.caption, false) + "</figcaption>";
        out += "</figure>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

} // namespace kh::records
