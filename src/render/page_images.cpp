/*
 * Turns image and PDF files into QImages for previews and reports through PictureProblem why one
 * could not be made. Each entry point checks the file on disk first, then picks a decoder.
 * loadThumbnail sends picture extensions to QImageReader, scaled down while decoding, and sends
 * PDFs to QPdfDocument for their first page. renderPdfPages draws pages up to a limit at a given
 * width. drawPage is the PDF step both share, and problemText gives the user's message for each
 * problem.
 */
#include "render/page_images.h"

#include "core/util/file_names.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>

#include <algorithm>
#include <cmath>

namespace kh::render {

namespace {

bool isPdfPath(const QString& path) {
    return util::extOf(path.toStdString()) == "pdf";
}

// The file's own trouble before any decoder looks at it.
PictureProblem fileProblem(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return PictureProblem::Missing;
    if (info.size() == 0)
        return PictureProblem::Empty;
    return PictureProblem::None;
}

// Only a wrong password and a missing file get their own problem; every other loader error counts
// as unreadable.
PictureProblem pdfProblem(QPdfDocument::Error error) {
    switch (error) {
    case QPdfDocument::Error::None:
        return PictureProblem::None;
    case QPdfDocument::Error::IncorrectPassword:
        return PictureProblem::Locked;
    case QPdfDocument::Error::FileNotFound:
        return PictureProblem::Missing;
    default:
        return PictureProblem::Unreadable;
    }
}

QImage drawPage(QPdfDocument& pdf, int page, int width) {
    const QSizeF points = pdf.pagePointSize(page);
    if (points.width() <= 0 || points.height() <= 0)
        return {};
    // The height follows the page's shape at the given width, rounded up and at least 1: a 595 ×
    // 842 point page at width 300 gives ceil(842 × 300 / 595) = 425.
    const double scale = width / points.width();
    const QSize size(width, std::max(1, int(std::ceil(points.height() * scale))));
    // Pages are drawn on white, as they print; a PDF may leave its background transparent.
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    const QImage drawn = pdf.render(page, size);
    if (drawn.isNull())
        return {};
    // Drawing the render over the white image turns any transparent background white.
    QPainter painter(&out);
    painter.drawImage(0, 0, drawn);
    return out;
}

Picture loadImage(const QString& path, QSize box) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Decide by what the bytes are, not by the name: a .jpg holding text is no picture.
    reader.setDecideFormatFromContent(true);
    // A size that cannot be read, or one with no area, counts as unreadable before any pixel is
    // decoded.
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty())
        return {{}, PictureProblem::Unreadable};
    // The scale is the larger of the two box ratios, capped at 1, so the image covers the box
    // instead of fitting inside it and is never enlarged. A 2000 × 1000 photo for a 250 × 250 box
    // has ratios 0.125 and 0.25, so it is decoded at 500 × 250.
    const double scale =
        std::min(1.0, std::max(double(box.width()) / full.width(), double(box.height()) / full.height()));
    if (scale < 1.0)
        reader.setScaledSize(QSize(std::max(1, int(std::ceil(full.width() * scale))),
                                   std::max(1, int(std::ceil(full.height() * scale)))));
    QImage image = reader.read();
    if (image.isNull())
        return {{}, PictureProblem::Unreadable};
    return {std::move(image), PictureProblem::None};
}

} // namespace

Picture loadThumbnail(const QString& path, QSize box) {
    if (const PictureProblem problem = fileProblem(path); problem != PictureProblem::None)
        return {{}, problem};
    const std::string ext = util::extOf(path.toStdString());
    // Picture extensions go to QImageReader, which judges by content, so a misnamed file shows as
    // unreadable, not unsupported.
    if (util::isImageExt(ext))
        return loadImage(path, box);
    if (!isPdfPath(path))
        return {{}, PictureProblem::Unsupported};
    QPdfDocument pdf;
    if (const PictureProblem problem = pdfProblem(pdf.load(path)); problem != PictureProblem::None)
        return {{}, problem};
    if (pdf.pageCount() < 1)
        return {{}, PictureProblem::Unreadable};
    // Only the first page is drawn, at the box's width; its height follows the page and may be
    // taller than the box.
    QImage page = drawPage(pdf, 0, std::max(1, box.width()));
    if (page.isNull())
        return {{}, PictureProblem::Unreadable};
    return {std::move(page), PictureProblem::None};
}

PagePictures renderPdfPages(const QString& path, int width, int maxPages) {
    PagePictures out;
    if (out.problem = fileProblem(path); out.problem != PictureProblem::None)
        return out;
    QPdfDocument pdf;
    if (out.problem = pdfProblem(pdf.load(path)); out.problem != PictureProblem::None)
        return out;
    // Pages past maxPages are not drawn. A maxPages of 0 or less, like a PDF with no pages, gives
    // Unreadable.
    const int count = std::min(pdf.pageCount(), maxPages);
    if (count < 1) {
        out.problem = PictureProblem::Unreadable;
        return out;
    }
    for (int page = 0; page < count; ++page) {
        QImage image = drawPage(pdf, page, width);
        // If one page fails to draw, the pages already drawn are discarded, so the caller gets
        // every requested page or none.
        if (image.isNull()) {
            out.pages.clear();
            out.problem = PictureProblem::Unreadable;
            return out;
        }
        out.pages.push_back(std::move(image));
    }
    return out;
}

QString problemText(PictureProblem problem) {
    switch (problem) {
    case PictureProblem::None:
        return {};
    case PictureProblem::Missing:
        return QCoreApplication::translate("Pictures", "The file is missing.");
    case PictureProblem::Empty:
        return QCoreApplication::translate("Pictures", "This file is empty.");
    case PictureProblem::Unreadable:
        return QCoreApplication::translate("Pictures", "This file is damaged or isn't what its name says.");
    case PictureProblem::Locked:
        return QCoreApplication::translate("Pictures", "This PDF is protected by a password.");
    case PictureProblem::Unsupported:
        return QCoreApplication::translate("Pictures", "There is no preview for this kind of file.");
    }
    // Reached only for a value that is none of the listed enumerators.
    return {};
}

} // namespace kh::render
