// The printed timeline: what is written where and in which order, page breaks, every script
// readable back from the file with its fonts embedded, and the same bytes for the same library.
#include "core/util/json.h"
#include "render/pdf_document.h"
#include "render/pdf_tools.h"
#include "render/timeline_pdf.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

using Json = kh::Json;
using kh::render::PdfDocument;

namespace {

Json event(const std::string& title, const std::string& date, const std::string& approx = "",
           const std::string& location = "", const std::string& notes = "") {
    return {{"id", "evt_" + title},  {"kind", "custom"},     {"title", title}, {"date", date},
            {"approxLabel", approx}, {"location", location}, {"notes", notes}};
}

// Events in a stored order unlike their printed one, in several scripts.
Json scriptsDocument() {
    return {{"profile", {{"displayName", "Ana Lima"}}},
            {"timeline",
             {event("Summer move", "", "Summer 1995", "Leeds"), event("Мой день рождения", "1985-03-12"),
              event("", "1990-05-01"), event("Συνάντηση με την Κάρι", "2001-07-04"),
              event("在北京找到出生证明", "2015-03-14", "", "北京", "Notes line one\nline two"),
              event("No date at all", "")}},
            {"information", {{{"id", "info_1"}, {"type", "timeline-event"}, {"title", "Research only"}}}}};
}

std::unique_ptr<PdfDocument> laidOut(const Json& doc) {
    auto pdf = PdfDocument::create(QStringLiteral("Timeline"));
    EXPECT_TRUE(pdf.ok()) << (pdf.ok() ? "" : pdf.error());
    if (!pdf)
        return nullptr;
    kh::render::layOutTimeline(**pdf, doc, "2026-12-16");
    return std::move(*pdf);
}

QStringList textsOf(const PdfDocument& pdf) {
    QStringList texts;
    for (const auto& placed : pdf.placed())
        texts << placed.text;
    return texts;
}

} // namespace

TEST(TimelinePdf, HeadingAndEventsInPrintOrder) {
    auto pdf = laidOut(scriptsDocument());
    ASSERT_TRUE(pdf);
    // Neither date first; dates by their text; an approximate date by its own text (after the
    // digits); research items are not printed; an empty title writes nothing beside its date.
    EXPECT_EQ(textsOf(*pdf),
              (QStringList{"Timeline", "Ana Lima · generated 2026-12-16", "Date unknown", "No date at all",
                           "1985-03-12", "Мой день рождения", "1990-05-01", "2001-07-04",
                           "Συνάντηση με την Κάρι", "2015-03-14", "在北京找到出生证明", "北京",
                           "Notes line one", "line two", "Summer 1995", "Summer move", "Leeds"}));
    const auto& placed = pdf->placed();
    EXPECT_DOUBLE_EQ(placed[0].x, 48);
    EXPECT_DOUBLE_EQ(placed[0].y, 64);
    EXPECT_DOUBLE_EQ(placed[2].y, 118); // first event
    EXPECT_DOUBLE_EQ(placed[3].x, 158); // its title
    EXPECT_DOUBLE_EQ(placed[4].y, 118 + 15 + 8);
}

TEST(TimelinePdf, NothingButResearchItemsSaysSo) {
    Json doc = scriptsDocument();
    doc["timeline"] = Json::array();
    doc["profile"] = Json::object();
    auto pdf = laidOut(doc);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(textsOf(*pdf), (QStringList{"Timeline", "Kinhaven · generated 2026-12-16",
                                          "No timeline events have been added yet."}));
}

TEST(TimelinePdf, LongTimelineBreaksPagesAndWrapsNotesWithinTheirWidth) {
    Json doc{{"timeline", Json::array()}};
    std::string longNotes;
    for (int i = 0; i < 60; ++i)
        longNotes += "a rather long sentence of notes ";
    for (int i = 0; i < 120; ++i)
        doc["timeline"].push_back(event("Event " + std::to_string(1000 + i), "2000-01-01", "", "Somewhere",
                                        i == 5 ? longNotes : ""));
    doc["timeline"].push_back(event("Very long notes", "2001-01-01", "", "", std::string(400 * 40, 'n')));
    auto pdf = laidOut(doc);
    ASSERT_TRUE(pdf);
    EXPECT_GT(pdf->pageCount(), 3);
    const kh::render::TextStyle detail{9, false, QColor(110, 110, 110)};
    int page = 0;
    for (const auto& placed : pdf->placed()) {
        SCOPED_TRACE(placed.text.toStdString());
        EXPECT_LE(placed.y, PdfDocument::kPageHeight - 30); // nothing runs off the bottom
        EXPECT_GE(placed.page, page);                       // pages only go forwards
        if (placed.page != page) {
            EXPECT_DOUBLE_EQ(placed.y, 64); // a new page starts at the top margin
        }
        page = placed.page;
        const bool notesLine = placed.text.startsWith(u'a') || placed.text.startsWith(u'n');
        if (placed.x == 158 && notesLine) {
            EXPECT_LE(pdf->textWidth(placed.text, detail), 400.01);
        }
    }
}

TEST(TimelinePdf, SameLibrarySameBytes) {
    const auto first = kh::render::timelinePdf(scriptsDocument(), "2026-12-16");
    ASSERT_TRUE(first.ok()) << first.error();
    const auto second = kh::render::timelinePdf(scriptsDocument(), "2026-12-16");
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*first, *second);
    EXPECT_TRUE(first->startsWith("%PDF-"));
}

// Read back by the tools a user has: every title in order, every font embedded, a valid file.
TEST(TimelinePdf, ToolsReadEveryScriptBackWithEmbeddedFonts) {
    kh::test::TempDir dir;
    const auto bytes = kh::render::timelinePdf(scriptsDocument(), "2026-12-16");
    ASSERT_TRUE(bytes.ok());
    const QString path = QString::fromStdString((dir.path() / "timeline.pdf").string());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
    file.close();

    QStringList titles;
    for (const char* title : {"No date at all", "Мой день рождения", "Συνάντηση με την Κάρι",
                              "在北京找到出生证明", "Summer move"})
        titles << QString::fromUtf8(title);
    // Liberation Sans bold and regular, the fallback.
    if (!kh::test::readsBackWithTools(path, titles, 2))
        GTEST_SKIP() << "pdftotext is not installed";
}
