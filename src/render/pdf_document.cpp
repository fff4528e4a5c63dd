#include "render/pdf_document.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QMutex>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <map>
#include <tuple>

namespace kh::render {

namespace {

const QString kSans = QStringLiteral("Liberation Sans");
const QString kSerif = QStringLiteral("Liberation Serif");
// Covers CJK (Chinese, Japanese, Korean) as one TrueType file, about 4 MB, unlike the Noto CJK
// collections (tens of MB each). Liberation itself covers Latin, Greek and Cyrillic.
const QString kFallback = QStringLiteral("Droid Sans Fallback");

// Where Debian installs them, for a process whose font configuration does not list them.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};

bool hasFamilies() {
    const QStringList families = QFontDatabase::families();
    return families.contains(kSans) && families.contains(kSerif) && families.contains(kFallback);
}

Status loadFonts() {
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (!qGuiApp)
        return fail("PDF documents need the application's graphics layer, which is not running.");
    if (hasFamilies())
        return okStatus();
    for (const char* path : kFontFiles)
        QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    if (hasFamilies())
        return okStatus();
    return fail(
        "The fonts for PDF documents are missing (Liberation Sans, Liberation Serif and Droid Sans "
        "Fallback). Install the packages fonts-liberation2 and fonts-droid-fallback (scripts/setup.sh "
        "does this).");
}

QFont fontFor(const TextStyle& style) {
    QFont font;
    font.setFamilies({style.face == Face::Serif ? kSerif : kSans, kFallback});
    font.setPointSizeF(style.size);
    font.setBold(style.bold);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// Qt stamps the current time and random ids; a fixed date of the same length keeps every offset
// (and the cross-reference table) as it is, so the same content gives the same bytes.
void fixVolatileFields(QByteArray& pdf) {
    static const QByteArray key = "/CreationDate (D:";
    static const QByteArray fixed = "20000101000000Z";
    for (qsizetype at = pdf.indexOf(key); at >= 0; at = pdf.indexOf(key, at + 1)) {
        const qsizetype from = at + key.size();
        const qsizetype close = pdf.indexOf(')', from);
        if (close < 0 || close - from < fixed.size())
            continue;
        QByteArray value = fixed;
        value.append(QByteArray(close - from - fixed.size(), ' '));
        pdf.replace(from, close - from, value);
    }
}

} // namespace

Status documentFontsAvailable() {
    return loadFonts();
}

// Qt's PDF engine writes its fonts in the order of a hash table; with the process's random hash
// seed the font objects (and their subset tags) come out in another order on every run. Hash
// tables made while a document is open use the fixed seed; the random one comes back after.
class FixedHashSeed {
public:
    FixedHashSeed() { QHashSeed::setDeterministicGlobalSeed(); }
    ~FixedHashSeed() { QHashSeed::resetRandomGlobalSeed(); }
    FixedHashSeed(const FixedHashSeed&) = delete;
    FixedHashSeed& operator=(const FixedHashSeed&) = delete;
};

struct PdfDocument::Parts {
    FixedHashSeed seed;
    QBuffer buffer;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    // A document uses a handful of styles; their fonts and metrics are made once.
    struct Styled {
        QFont font;
        QFontMetricsF metrics;
    };
    std::map<std::tuple<double, bool, Face>, Styled> styles;

    const Styled& styled(const TextStyle& style) {
        const auto key = std::make_tuple(style.size, style.bold, style.face);
        auto it = styles.find(key);
        if (it == styles.end()) {
            QFont font = fontFor(style);
            it = styles.emplace(key, Styled{font, QFontMetricsF(font, writer.get())}).first;
        }
        return it->second;
    }
};

PdfDocument::PdfDocument()
    : parts_(std::make_unique<Parts>()) {}

PdfDocument::~PdfDocument() {
    if (parts_ && parts_->painter.isActive())
        parts_->painter.end();
}

Result<std::unique_ptr<PdfDocument>> PdfDocument::create(const QString& title) {
    if (Status fonts = loadFonts(); !fonts)
        return fonts.failure();
    std::unique_ptr<PdfDocument> doc(new PdfDocument);
    Parts& p = *doc->parts_;
    p.buffer.open(QIODevice::WriteOnly);
    p.writer = std::make_unique<QPdfWriter>(&p.buffer);
    p.writer->setResolution(72); // one device unit is one point
    p.writer->setPageSize(QPageSize(QPageSize::A4));
    p.writer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    p.writer->setTitle(title);
    p.writer->setCreator(QStringLiteral("Kinhaven"));
    if (!p.painter.begin(p.writer.get()))
        return fail("The PDF document could not be started.");
    p.painter.setRenderHint(QPainter::TextAntialiasing);
    return doc;
}

void PdfDocument::text(double x, double y, const QString& text, const TextStyle& style) {
    if (text.isEmpty())
        return;
    QPainter& painter = parts_->painter;
    painter.setFont(parts_->styled(style).font);
    painter.setPen(style.colour);
    painter.drawText(QPointF(x, y), text);
    placed_.push_back({page_, x, y, text});
}

double PdfDocument::textWidth(const QString& text, const TextStyle& style) const {
    return parts_->styled(style).metrics.horizontalAdvance(text);
}

QStringList PdfDocument::wrap(const QString& text, double width, const TextStyle& style) const {
    QStringList lines;
    const Parts::Styled& styled = parts_->styled(style);
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString& paragraph : normalised.split(u'\n')) {
        if (paragraph.trimmed().isEmpty()) {
            lines << QString();
            continue;
        }
        if (styled.metrics.horizontalAdvance(paragraph) <= width) { // most lines fit as they are
            lines << paragraph.trimmed();
            continue;
        }
        QTextLayout layout(paragraph, styled.font, parts_->writer.get());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

void PdfDocument::line(double x1, double y1, double x2, double y2, const QColor& colour, double width) {
    QPainter& painter = parts_->painter;
    painter.setPen(QPen(colour, width));
    painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PdfDocument::rect(double x, double y, double width, double height, const QColor& colour) {
    parts_->painter.fillRect(QRectF(x, y, width, height), colour);
}

void PdfDocument::image(double x, double y, double width, double height, const QImage& image) {
    parts_->painter.drawImage(QRectF(x, y, width, height), image);
}

void PdfDocument::newPage() {
    parts_->writer->newPage();
    ++page_;
}

QByteArray PdfDocument::finish() {
    if (parts_->painter.isActive())
        parts_->painter.end();
    QByteArray bytes = parts_->buffer.data();
    fixVolatileFields(bytes);
    return bytes;
}

} // namespace kh::render
