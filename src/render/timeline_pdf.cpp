/*
 * Lays a timeline PDF out from top to bottom with a running y position. It draws a heading and a
 * line naming the profile and the date, then each event in print order: date and title side by
 * side in two columns, then the wrapped place and notes under the title. The room lambda starts a
 * new page and resets y to 64 whenever the next line would pass the bottom limit, so one event can
 * continue across a page break. timelinePdf creates the document, lays it out and returns the
 * finished bytes.
 */
#include "render/timeline_pdf.h"

#include "core/model/json_access.h"
#include "core/records/timeline_items.h"
#include "core/util/json.h"
#include "render/pdf_document.h"

#include <QDateTime>

namespace kh::render {

namespace {

// Column geometry in PDF points: dates start at kLeft, titles, places and notes start at kTitleX,
// and text runs up to kRight. Notes wrap at a fixed 400 instead of the title column's 389 (547 −
// 158).
constexpr double kLeft = 48;
constexpr double kRight = 547;
constexpr double kTitleX = 158;
constexpr double kNotesWidth = 400;

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

void layOutTimeline(PdfDocument& pdf, const kh::Json& document, const std::string& today) {
    using model::textField;
    const TextStyle heading{20, true, QColor(40, 60, 80)};
    const TextStyle subline{10, false, QColor(120, 120, 120)};
    const TextStyle when{11, true, QColor(50, 90, 120)};
    const TextStyle title{11, true, QColor(30, 30, 30)};
    const TextStyle detail{9, false, QColor(110, 110, 110)};
    const double pageBottom = PdfDocument::kPageHeight;

    pdf.text(kLeft, 64, QStringLiteral("Timeline"), heading);
    const kh::Json* profile = model::fieldOf(document, "profile");
    // A missing profile, or one with an empty displayName, prints "Kinhaven".
    std::string name = profile ? textField(*profile, "displayName") : std::string();
    if (name.empty())
        name = "Kinhaven";
    pdf.text(kLeft, 82, qt(name) + QStringLiteral(" · generated ") + qt(today), subline);
    pdf.line(kLeft, 92, kRight, 92, QColor(220, 220, 220), 1);

    const kh::Json* timeline = model::fieldOf(document, "timeline");
    // With no timeline field, the list is empty and only the placeholder sentence is printed.
    const auto events =
        timeline ? records::eventsInPrintOrder(*timeline) : decltype(records::eventsInPrintOrder({})){};
    if (events.empty()) {
        pdf.text(kLeft, 118, QStringLiteral("No timeline events have been added yet."),
                 {11, false, QColor(120, 120, 120)});
        return;
    }
    double y = 118;
    // Breaks the page when the next line would run past the bottom margin.
    auto room = [&](double limit) {
        if (y > pageBottom - limit) {
            pdf.newPage();
            y = 64;
        }
    };
    for (const kh::Json* event : events) {
        // An event starts only with 70 points of room, while its later rows, places and notes need
        // 40, so a date and title are not left alone at the foot of a page.
        room(70);
        // A long date text or title wraps in its own column instead of running into the next one
        // or off the page.
        const QStringList whenLines = pdf.wrap(qt(records::eventWhen(*event)), kTitleX - kLeft - 8, when);
        const QStringList titleLines = pdf.wrap(qt(textField(*event, "title")), kRight - kTitleX, title);
        // Date and title rows advance together, 15 points each, so the taller column sets the
        // height. For example, 2 date lines and 3 title lines take 45 points.
        const qsizetype rows = std::max(whenLines.size(), titleLines.size());
        for (qsizetype row = 0; row < rows; ++row) {
            if (row > 0)
                room(40);
            if (row < whenLines.size())
                pdf.text(kLeft, y, whenLines[row], when);
            if (row < titleLines.size())
                pdf.text(kTitleX, y, titleLines[row], title);
            y += 15;
        }
        if (const auto& location = textField(*event, "location"); !location.empty()) {
            for (const QString& line : pdf.wrap(qt(location), kRight - kTitleX, detail)) {
                room(40);
                pdf.text(kTitleX, y, line, detail);
                y += 13;
            }
        }
        if (const auto& notes = textField(*event, "notes"); !notes.empty()) {
            for (const QString& line : pdf.wrap(qt(notes), kNotesWidth, detail)) {
                room(40);
                pdf.text(kTitleX, y, line, detail);
                y += 11;
            }
        }
        // An 8-point gap separates consecutive events.
        y += 8;
    }
}

Result<QByteArray> timelinePdf(const kh::Json& document, const std::string& today) {
    auto pdf = PdfDocument::create(QStringLiteral("Timeline"));
    if (!pdf)
        return pdf.failure();
    layOutTimeline(**pdf, document, today);
    return (*pdf)->finish();
}

// The date comes from the UTC clock, so near midnight it can differ from the user's local date.
std::string todayUtc() {
    return QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate).toStdString();
}

} // namespace kh::render
