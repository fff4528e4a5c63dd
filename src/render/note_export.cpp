/*
 * Builds one note's export bytes. exportNote finds the note by id in the document's notes and
 * gathers its photos from the documents list. Text and Markdown are returned without reading any
 * file; only HTML and PDF get the photos' bytes through the given FileReader. For PDF, layOutNote
 * moves a single y cursor down the page and starts a new page when the next body line or photo
 * would pass the bottom margin.
 */
#include "render/note_export.h"

#include "core/model/json_access.h"
#include "core/records/notes.h"
#include "render/pdf_document.h"

#include <QBuffer>
#include <QImageReader>

namespace kh::render {

namespace {

constexpr double kMargin = 56;

// Decodes from memory. Bytes that are no picture Qt can read give a null QImage, which layOutNote
// skips.
QImage decoded(const std::string& bytes) {
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true); // a phone photo stands the way it was taken
    return reader.read();
}

QByteArray bytesOf(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

FileReader readerThrough(CommandCall call) {
    // The command answers with the file as base64 text; a failed answer, or one that is not a
    // string, means the file could not be read.
    return [call = std::move(call)](const std::string& path) -> std::optional<std::string> {
        const library::Answer answer = call("read_file_base64", library::Json{{"path", path}});
        if (!answer || !answer->is_string())
            return std::nullopt;
        return QByteArray::fromBase64(QByteArray::fromStdString(answer->get<std::string>())).toStdString();
    };
}

void layOutNote(PdfDocument& pdf, const records::Json& note, const std::vector<records::NotePhoto>& photos) {
    const TextStyle title{24, true, QColor(20, 30, 45), Face::Serif};
    const TextStyle body{12.5, false, QColor(30, 35, 45), Face::Serif};
    // The text column is the page width minus a kMargin on each side, and content stops kMargin
    // above the bottom edge.
    const double width = PdfDocument::kPageWidth - 2 * kMargin;
    const double bottom = PdfDocument::kPageHeight - kMargin;

    double y = 76;
    for (const QString& line :
         pdf.wrap(QString::fromStdString(records::noteTitleShown(note)), width, title)) {
        pdf.text(kMargin, y, line, title);
        y += 27;
    }
    y += 12;
    for (const QString& line :
         pdf.wrap(QString::fromStdString(model::textField(note, "body")), width, body)) {
        if (y > bottom) {
            pdf.newPage();
            y = kMargin;
        }
        pdf.text(kMargin, y, line, body);
        y += 19;
    }
    for (const records::NotePhoto& photo : photos) {
        if (!photo.bytes)
            continue;
        const QImage image = decoded(*photo.bytes);
        if (image.isNull() || image.width() <= 0 || image.height() <= 0)
            continue; // not a picture Qt can read: left out
        // A photo first fills the column width, keeping its shape, then shrinks to fit a page
        // between margins. An image four times as tall as it is wide would be four column widths
        // tall, so its height is set to the tallest allowed and its width is scaled by the same
        // factor.
        double w = width;
        double h = w * image.height() / image.width();
        const double tallest = PdfDocument::kPageHeight - 2 * kMargin;
        if (h > tallest) {
            h = tallest;
            w = h * image.width() / image.height();
        }
        y += 14;
        if (y + h > bottom) {
            pdf.newPage();
            y = kMargin;
        }
        pdf.image(kMargin, y, w, h, image);
        y += h + 8;
    }
}

Result<QByteArray> exportNote(records::NoteFormat format, const records::Json& document,
                              const std::string& noteId, const FileReader& read) {
    // Static, so the empty array passed to notePhotos when the document has no documents field
    // outlives the call.
    static const records::Json kNone = records::Json::array();
    const records::Json* notes = model::fieldOf(document, "notes");
    const records::Json* note = notes ? model::findById(*notes, noteId) : nullptr;
    if (!note)
        return fail("There is no note with the id \"" + noteId + "\".");
    const records::Json* documents = model::fieldOf(document, "documents");
    std::vector<records::NotePhoto> photos = records::notePhotos(*note, documents ? *documents : kNone);
    using records::NoteFormat;
    if (format == NoteFormat::Text)
        return bytesOf(records::noteAsText(*note));
    if (format == NoteFormat::Markdown)
        return bytesOf(records::noteAsMarkdown(*note, photos));
    // Reached only when the format is neither text nor Markdown. A photo whose file cannot be read
    // keeps no bytes, and layOutNote skips it.
    for (records::NotePhoto& photo : photos)
        photo.bytes = read(photo.path);
    // Every format other than text, Markdown or PDF gets the HTML.
    if (format != NoteFormat::Pdf)
        return bytesOf(records::noteAsHtml(*note, photos));
    auto pdf = PdfDocument::create(QString::fromStdString(records::noteTitleShown(*note)));
    if (!pdf)
        return pdf.failure();
    layOutNote(**pdf, *note, photos);
    return (*pdf)->finish();
}

} // namespace kh::render
