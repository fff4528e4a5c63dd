// The one writer of text PDF documents: A4 pages measured in points, text placed at a baseline
// in the bundled metric-compatible fonts (Liberation Sans for Helvetica, Liberation Serif for
// Times, Droid Sans Fallback for scripts they lack), wrapping with the fonts' real metrics, page
// breaks, and the same bytes for the same content (fixed dates and ids).
#pragma once

#include "core/util/result.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace kh::render {

enum class Face { Sans, Serif };

struct TextStyle {
    double size = 11; // points
    bool bold = false;
    QColor colour = QColor(30, 30, 30);
    Face face = Face::Sans;
};

// One piece of text as it was placed, in the order written (what tests and callers can check
// without reading the PDF back).
struct PlacedText {
    int page; // from 0
    double x, y;
    QString text;
};

// Whether the document fonts are installed; the failure message says how to install them.
Status documentFontsAvailable();

class PdfDocument {
public:
    static constexpr double kPageWidth = 595.28;
    static constexpr double kPageHeight = 841.89;

    // Fails when the document fonts are missing. Needs a QGuiApplication; any thread may call.
    static Result<std::unique_ptr<PdfDocument>> create(const QString& title);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Writes one line of text with its baseline at y (points from the top of the page).
    void text(double x, double y, const QString& text, const TextStyle& style);
    // Splits text into lines no wider than `width` points, at word boundaries where it can (a word
    // wider than the line is broken). Line breaks in the text are kept; an empty paragraph is an
    // empty line.
    QStringList wrap(const QString& text, double width, const TextStyle& style) const;
    double textWidth(const QString& text, const TextStyle& style) const;
    void line(double x1, double y1, double x2, double y2, const QColor& colour, double width = 1);
    // Fills the rectangle whose top left corner is (x, y).
    void rect(double x, double y, double width, double height, const QColor& colour);
    // Draws `image` into the rectangle whose top left corner is (x, y), `width` by `height` points.
    void image(double x, double y, double width, double height, const QImage& image);
    void newPage();
    int pageCount() const { return page_ + 1; }
    const std::vector<PlacedText>& placed() const { return placed_; }

    // Ends the document and answers its bytes.
    QByteArray finish();

private:
    PdfDocument();
    struct Parts;
    std::unique_ptr<Parts> parts_;
    int page_ = 0;
    std::vector<PlacedText> placed_;
};

} // namespace kh::render
