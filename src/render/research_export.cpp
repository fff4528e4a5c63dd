/*
 * Builds the research export as a PDF, a Word document or a zip request. For the PDF, researchPdf
 * opens a PdfDocument and calls layOutResearch. The content pages are first laid out into a
 * ContentPages list of text and line operations, and every attachment is measured to count its
 * pages. Only then is each page written, so every "Page n of total" footer knows the total. The
 * page order is fixed: an unnumbered cover, then the replayed content pages, then an attachments
 * page, then one page per image or per embedded PDF page.
 */
#include "render/research_export.h"

#include "render/pdf_document.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QPainter>
#include <QPdfDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <variant>

namespace kh::render {

namespace {

using records::ExportItem;

constexpr double kMargin = 52;
// Text column width: 595.28 - 2 × 52 = 491.28 points.
constexpr double kWidth = PdfDocument::kPageWidth - 2 * kMargin;
constexpr double kTop = 64;
// The lowest baseline content may use, 781.89 points, which leaves room for the footer.
constexpr double kBottom = PdfDocument::kPageHeight - 60;
// Upper limit on the pages embedded from one attached PDF.
constexpr int kMostPdfPages = 60;
// Pixel width of a page image at a pixel ratio of 1.
constexpr int kPageImageWidth = 1000;

const QColor kAccent(42, 77, 143);
const QColor kText(26, 26, 26);
const QColor kMuted(95, 102, 112);
const QColor kRules(210, 214, 220);

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Every export style uses the sans face.
TextStyle style(double size, bool bold = false, QColor colour = kText) {
    return TextStyle{size, bold, colour, Face::Sans};
}

// The content pages are laid out before they are written, so that every footer can say how many
// pages there are.
struct TextOp {
    double x, y;
    QString text;
    TextStyle style;
};
struct LineOp {
    double x1, y1, x2, y2;
    QColor colour;
    double width;
};
using Page = std::vector<std::variant<TextOp, LineOp>>;

// Collects operations per page while tracking y_, the baseline of the next line. pages_ starts
// with one empty page, so back() always has a page to add to.
class ContentPages {
public:
    explicit ContentPages(const PdfDocument& pdf)
        : pdf_(pdf)
        , pages_(1) {}

    // Starts a new page when `height` more points do not fit above the bottom limit.
    void room(double height) {
        // The y_ > kTop test stops a block taller than a whole page from opening empty page after
        // empty page. Such a block starts at the top of a page and runs past kBottom.
        if (y_ + height > kBottom && y_ > kTop) {
            pages_.emplace_back();
            y_ = kTop;
        }
    }
    // Places text at the current baseline without moving down; callers advance y() themselves.
    void text(double x, const QString& text, const TextStyle& style) {
        pages_.back().push_back(TextOp{x, y_, text, style});
    }
    // Each wrapped line checks its own room and moves down by `step`.
    void lines(const QString& text, const TextStyle& style, double step, double indent = 0) {
        // An indent narrows the wrap width by the same amount, so indented lines still end at the
        // right margin.
        for (const QString& line : pdf_.wrap(text, kWidth - indent, style)) {
            room(step);
            this->text(kMargin + indent, line, style);
            y_ += step;
        }
    }
    void rule(double y, double width, QColor colour = kRules) {
        pages_.back().push_back(LineOp{kMargin, y, kMargin + kWidth, y, colour, width});
    }
    // Returned by reference so callers can add gaps directly.
    double& y() { return y_; }
    const std::vector<Page>& pages() const { return pages_; }
    const PdfDocument& pdf() const { return pdf_; }

private:
    const PdfDocument& pdf_;
    std::vector<Page> pages_;
    double y_ = kTop;
};

// Leaves a 4-point gap, then asks for room for the 12-point label line plus one text line, so a
// label is never left alone at the bottom of a page.
void labelledBlock(ContentPages& out, const char* label, const QString& text, const TextStyle& textStyle,
                   double step) {
    out.y() += 4;
    out.room(12 + step);
    out.text(kMargin, QString::fromLatin1(label), style(9, true));
    out.y() += 12;
    out.lines(text, textStyle, step);
}

// Writes one item in a fixed order: title, meta, description, fields, people, places, links,
// notes, tags, then a closing rule.
void layOutItem(ContentPages& out, const ExportItem& item) {
    const PdfDocument& pdf = out.pdf();
    const QStringList title = pdf.wrap(qt(item.title), kWidth, style(12, true));
    // For a two-line title this asks for 15 × 2 + 13 = 43 points, so the meta line cannot fall
    // onto the next page.
    out.room(15 * title.size() + 13); // the title stays with its meta line
    for (const QString& line : title) {
        out.text(kMargin, line, style(12, true));
        out.y() += 15;
    }
    out.lines(qt(item.meta), style(9.5, false, kMuted), 13);
    if (!item.description.empty()) {
        out.y() += 2;
        out.lines(qt(item.description), style(10), 12.5);
    }
    // Each field becomes a "label: value" paragraph that wraps on its own.
    for (const auto& [label, value] : item.fields)
        out.lines(qt(label) + QStringLiteral(": ") + qt(value), style(9.5), 12);
    const auto joined = [](const std::vector<std::string>& names) {
        QStringList list;
        for (const std::string& name : names)
            list << qt(name);
        return list.join(QStringLiteral(", "));
    };
    if (!item.people.empty())
        labelledBlock(out, "People", joined(item.people), style(10), 12.5);
    if (!item.places.empty())
        labelledBlock(out, "Places", joined(item.places), style(10), 12.5);
    if (!item.links.empty()) {
        out.y() += 4;
        // Keeps the "Links" heading on the same page as its first link line.
        out.room(12 + 11.5);
        out.text(kMargin, QStringLiteral("Links"), style(9, true));
        out.y() += 12;
        for (const records::ExportLink& link : item.links) {
            // Shows the label alone, the URL alone, or both joined by a dash. When both are empty
            // the line is blank: wrap gives one empty line and PdfDocument::text skips it, but the
            // 11.5-point step still moves y down.
            const QString text = link.label.empty() ? qt(link.url)
                                 : link.url.empty()
                                     ? qt(link.label)
                                     : qt(link.label) + QStringLiteral(" \u2014 ") + qt(link.url);
            out.lines(text, style(9, false, kAccent), 11.5);
        }
    }
    if (!item.notes.empty())
        labelledBlock(out, "Notes", qt(item.notes), style(10), 12.5);
    if (!item.tags.empty()) {
        QStringList tags;
        for (const std::string& tag : item.tags)
            tags << u'#' + qt(tag);
        out.y() += 4;
        // All tags share one paragraph, separated by three spaces.
        out.lines(tags.join(QStringLiteral("   ")), style(9.5, false, kMuted), 12);
    }
    out.y() += 2;
    // A one-point room check keeps the rule above kBottom.
    out.room(1);
    out.rule(out.y(), 0.75);
    out.y() += 14;
}

ContentPages layOutContent(const PdfDocument& pdf, const records::ResearchExport& content) {
    ContentPages out(pdf);
    // With no items there is a single content page holding only the notice.
    if (content.itemCount == 0) {
        out.text(kMargin, qt(records::kNoResearchItems), style(11, false, kMuted));
        return out;
    }
    bool first = true;
    for (const records::ExportSection& section : content.sections) {
        if (!first)
            out.y() += 6;
        first = false;
        // 26 + 15 + 13 is the heading's own advance plus one title line and one meta line.
        out.room(26 + 15 + 13); // the heading stays with its first item's title
        out.text(kMargin, qt(section.title), style(14, true));
        // The rule sits 6 points below the heading baseline, inside the 26-point advance.
        out.rule(out.y() + 6, 1);
        out.y() += 26;
        for (const ExportItem& item : section.items)
            layOutItem(out, item);
    }
    return out;
}

// One chosen attachment as it will be placed: its pages (0 when it cannot be read at all).
struct PlacedAttachment {
    // Points into options.attachments, which must outlive this record.
    const records::AttachmentCandidate* file;
    bool pdf = false;
    int pages = 0;
};

PlacedAttachment measure(const records::AttachmentCandidate& file, const FileReader& read) {
    // Only an exact lower-case "pdf" extension counts as a PDF; every other file is treated as an
    // image.
    PlacedAttachment placed{&file, file.ext == "pdf", 0};
    if (placed.pdf) {
        const QFileInfo info(qt(file.path));
        if (!info.isFile() || !info.isReadable())
            return placed;
        QPdfDocument document;
        // A PDF that opens gives its pages (at most 60); a damaged or locked one still gets a page
        // that says it could not be embedded.
        placed.pages = document.load(info.absoluteFilePath()) == QPdfDocument::Error::None
                           ? std::clamp(document.pageCount(), 1, kMostPdfPages)
                           : 1;
        return placed;
    }
    // An image the reader cannot read gets 0 pages and is dropped from the export. A PDF is
    // dropped only when it is not a readable file.
    placed.pages = read(file.path) ? 1 : 0;
    return placed;
}

// The box a picture is fitted into, below the caption.
constexpr double kPictureTop = 52;
// Box from 52 to 797.89 points, 745.89 points tall.
constexpr double kPictureBottom = PdfDocument::kPageHeight - 44;

void placePicture(PdfDocument& pdf, const QImage& image) {
    const double boxHeight = kPictureBottom - kPictureTop;
    // The smaller ratio fits the picture both ways, and a small picture is scaled up. For 1000 ×
    // 500 pixels, min(0.49128, 1.4918) gives 491.28 × 245.64 points, centred across and set at the
    // top of the box.
    const double scale = std::min(kWidth / image.width(), boxHeight / image.height());
    const double w = image.width() * scale;
    const double h = image.height() * scale;
    pdf.image(kMargin + (kWidth - w) / 2, kPictureTop, w, h, image);
}

void couldNotEmbed(PdfDocument& pdf) {
    // The notice takes the picture's place, below the caption.
    pdf.text(kMargin, 80, QStringLiteral("(Could not embed this file.)"), style(10, false, kMuted));
}

// An image decoded no larger than twice the points it fills, turned as it was taken.
QImage decodedImage(const std::string& bytes, double pixelRatio) {
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The reported size is in stored orientation. For a file turned by 90 degrees it is swapped,
    // so the fit is worked out for the picture as shown.
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    const double fit = std::min(kWidth / size.width(), (kPictureBottom - kPictureTop) / size.height());
    // With pixel ratio 1, most is 1000 / 491.28 ≈ 2.04. For a 4000 × 3000 photo, fit = 0.12282 and
    // fit × most = 0.25, so it is decoded at 1000 × 750 pixels. A picture already small enough is
    // decoded at full size.
    const double most = std::max(1.0, kPageImageWidth * pixelRatio / kWidth);
    if (fit * most < 1.0) {
        QSize scaled(std::max(1, int(std::lround(size.width() * fit * most))),
                     std::max(1, int(std::lround(size.height() * fit * most))));
        // The scaled size applies before rotation, so it is swapped back into stored orientation.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Transparent parts print as white paper.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        return flat;
    }
    return image;
}

QImage pdfPage(QPdfDocument& document, int page, int width) {
    const QSizeF points = document.pagePointSize(page);
    if (points.width() <= 0 || points.height() <= 0)
        return {};
    // Height follows the page's proportions, rounded up and never below 1. A 612 × 792 point page
    // at width 1000 becomes 1000 × 1295 pixels.
    const QSize size(width, std::max(1, int(std::ceil(points.height() * width / points.width()))));
    const QImage drawn = document.render(page, size);
    if (drawn.isNull())
        return {};
    // Drawing onto a white RGB32 image makes any transparent parts of the render print as white
    // paper.
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, drawn);
    return out;
}

void footer(PdfDocument& pdf, int page, int total) {
    const TextStyle small = style(8.5, false, kMuted);
    // The footer baseline sits 28 points above the bottom edge, below the content and picture
    // areas.
    const double y = PdfDocument::kPageHeight - 28;
    pdf.text(kMargin, y, QStringLiteral("Research Document Export \u00b7 Kinhaven"), small);
    const QString number = QStringLiteral("Page %1 of %2").arg(page).arg(total);
    // Right-aligned: measured with textWidth so it ends exactly at the right margin.
    pdf.text(PdfDocument::kPageWidth - kMargin - pdf.textWidth(number, small), y, number, small);
}

// Drawn on the document's first page, which create already opened. This page gets no footer and is
// not counted in the total.
void cover(PdfDocument& pdf, const records::ResearchExport& content, const ResearchExportOptions& options) {
    pdf.rect(0, 0, PdfDocument::kPageWidth, 7, kAccent);
    double y = 130;
    for (const QString& line : pdf.wrap(qt(content.title), kWidth, style(21, true))) {
        pdf.text(kMargin, y, line, style(21, true));
        y += 25;
    }
    y += 4;
    pdf.rect(kMargin, y - 1, 64, 2, kAccent);
    y += 30;
    const TextStyle meta = style(10.5, false, kMuted);
    pdf.text(kMargin, y, QStringLiteral("Exported ") + qt(options.exported), meta);
    // A blank or all-space name leaves out the "Prepared for" line.
    if (const QString name = qt(options.preparedFor).trimmed(); !name.isEmpty()) {
        y += 16;
        pdf.text(kMargin, y, QStringLiteral("Prepared for ") + name, meta);
    }
    y += 16;
    pdf.text(kMargin, y, qt(records::itemCountText(content)), meta);
    y += 30;
    for (const QString& line : pdf.wrap(qt(records::kPrivacyNote), kWidth, style(9.5, false, kMuted))) {
        pdf.text(kMargin, y, line, style(9.5, false, kMuted));
        y += 13;
    }
}

} // namespace

// Takes the locale's long date format and removes the four-d field (the weekday name) with the
// separators after it, then any trailing separators. "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy".
std::string exportDateText(const QDate& date) {
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("d{4}[,.\\s]*")));
    format.remove(QRegularExpression(QStringLiteral("[,\\s]+$")));
    return locale.toString(date, format.trimmed()).toStdString();
}

void layOutResearch(PdfDocument& pdf, const records::ResearchExport& content,
                    const ResearchExportOptions& options, const FileReader& read,
                    const PageProgress& progress) {
    const ContentPages pages = layOutContent(pdf, content);
    std::vector<PlacedAttachment> attachments;
    int attachmentPages = 0;
    for (const records::AttachmentCandidate& file : options.attachments)
        if (PlacedAttachment placed = measure(file, read); placed.pages > 0) {
            attachmentPages += placed.pages;
            attachments.push_back(placed);
        }
    // The total leaves out the cover. Attachments add their intro page plus their own pages: three
    // content pages, one image and a five-page PDF give 3 + 1 + 1 + 5 = 10.
    const int total =
        static_cast<int>(pages.pages().size()) + (attachments.empty() ? 0 : 1 + attachmentPages);
    int done = 0;
    // Counts the page first, so footers run from 1. It draws the footer on the page in hand, then
    // reports progress.
    const auto pageDone = [&] {
        footer(pdf, ++done, total);
        if (progress)
            progress(done, total);
    };

    cover(pdf, content, options);
    for (const Page& page : pages.pages()) {
        // A new page comes before each content page, so the cover keeps the first page.
        pdf.newPage();
        for (const auto& op : page) {
            if (const auto* text = std::get_if<TextOp>(&op))
                pdf.text(text->x, text->y, text->text, text->style);
            else if (const auto* line = std::get_if<LineOp>(&op))
                pdf.line(line->x1, line->y1, line->x2, line->y2, line->colour, line->width);
        }
        pageDone();
    }
    if (attachments.empty())
        return;

    pdf.newPage();
    pdf.rect(0, 0, PdfDocument::kPageWidth, 7, kAccent);
    pdf.text(kMargin, 96, QStringLiteral("Attachments"), style(16, true));
    const std::size_t files = attachments.size();
    pdf.text(kMargin, 118,
             QStringLiteral("%1 %2 attached to your research.").arg(files).arg(files == 1 ? "file" : "files"),
             style(10, false, kMuted));
    pageDone();

    const TextStyle caption = style(8.5, false, kMuted);
    // Clamped to 1 to 2, this gives PDF pages 1000 to 2000 pixels across.
    const int pixelWidth = int(std::lround(kPageImageWidth * std::clamp(options.pixelRatio, 1.0, 2.0)));
    for (const PlacedAttachment& placed : attachments) {
        const QString fileName = qt(placed.file->fileName);
        const QString from =
            fileName + QStringLiteral(" \u2014 from \u201c") + qt(placed.file->itemTitle) + u'\u201d';
        if (!placed.pdf) {
            pdf.newPage();
            pdf.text(kMargin, 38, from, caption);
            // The file is read again here. If that read fails, the page counted for it still
            // appears with the notice, so the total stays correct.
            const auto bytes = read(placed.file->path);
            const QImage image = bytes ? decodedImage(*bytes, options.pixelRatio) : QImage();
            if (image.isNull())
                couldNotEmbed(pdf);
            else
                placePicture(pdf, image);
            pageDone();
            continue;
        }
        QPdfDocument document;
        // A PDF that fails to load now fills each of its counted pages with the notice.
        const bool opened =
            document.load(QFileInfo(qt(placed.file->path)).absoluteFilePath()) == QPdfDocument::Error::None;
        for (int page = 0; page < placed.pages; ++page) {
            pdf.newPage();
            // Only the first page names the item the file came from; later pages give their page
            // number.
            pdf.text(kMargin, 38, page == 0 ? from : fileName + QStringLiteral(" (page %1)").arg(page + 1),
                     caption);
            const QImage image = opened ? pdfPage(document, page, pixelWidth) : QImage();
            if (image.isNull())
                couldNotEmbed(pdf);
            else
                placePicture(pdf, image);
            pageDone();
        }
    }
}

// The only failure is from create: fonts missing or no graphics layer.
Result<QByteArray> researchPdf(const records::Json& document, const ResearchExportOptions& options,
                               const FileReader& read, const PageProgress& progress) {
    const records::ResearchExport content = records::researchExport(document);
    auto pdf = PdfDocument::create(qt(content.title));
    if (!pdf)
        return pdf.failure();
    layOutResearch(**pdf, content, options, read, progress);
    return (*pdf)->finish();
}

QByteArray researchWord(const records::Json& document, const ResearchExportOptions& options,
                        std::size_t attachedFiles) {
    const std::string html = records::researchWordDocument(
        records::researchExport(document), options.exported, options.preparedFor, attachedFiles);
    return QByteArray(html.data(), static_cast<qsizetype>(html.size()));
}

// Keeps only paths that are regular files. Each entry name is numbered from 1 by its place among
// the files kept.
std::vector<std::pair<std::string, std::string>>
zipAttachmentEntries(const std::vector<records::AttachmentCandidate>& attachments) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const records::AttachmentCandidate& file : attachments)
        if (QFileInfo(qt(file.path)).isFile())
            entries.emplace_back(records::attachmentEntryName(entries.size() + 1, file.fileName), file.path);
    return entries;
}

records::Json researchZipRequest(const records::Json& document, const ResearchExportOptions& options,
                                 const std::string& dest) {
    const auto entries = zipAttachmentEntries(options.attachments);
    // The Word document is given the count of files actually kept, so its text matches the zip.
    const QByteArray word = researchWord(document, options, entries.size());
    records::Json files = records::Json::array();
    for (const auto& [name, path] : entries)
        files.push_back(records::Json::array({name, path}));
    return records::Json{{"dest", dest},
                         {"textFiles", records::Json::array({records::Json::array(
                                           {std::string(records::kWordFileInZip), word.toStdString()})})},
                         {"filePaths", std::move(files)}};
}

} // namespace kh::render
