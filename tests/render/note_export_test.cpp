// A note exported as bytes: the PDF's layout (title, wrapped body, page breaks, photos fitted and
// placed, unreadable ones left out), every script read back by the tools, and the same bytes twice.
#include "core/util/json.h"
#include "render/note_export.h"
#include "render/pdf_document.h"
#include "render/pdf_tools.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using Json = kh::Json;
using kh::records::NoteFormat;
using kh::render::PdfDocument;

namespace {

std::string png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A note with a wide and a very tall photo, one whose file is gone and one removed from the gallery.
Json library(const std::string& body) {
    return {{"notes",
             {{{"id", "note_1"},
               {"title", "Письмо Кари — letter to Kari"},
               {"body", body},
               {"imageDocIds", {"doc_wide", "doc_gone", "doc_removed", "doc_tall"}}}}},
            {"documents",
             {{{"id", "doc_wide"}, {"title", "Harbour"}, {"path", "wide.png"}, {"ext", "png"}},
              {{"id", "doc_gone"}, {"title", "Gone"}, {"path", "gone.png"}, {"ext", "png"}},
              {{"id", "doc_tall"}, {"title", "Tower"}, {"path", "tall.png"}, {"ext", "png"}}}}};
}

kh::render::FileReader files() {
    return [](const std::string& path) -> std::optional<std::string> {
        if (path == "wide.png")
            return png(400, 200);
        if (path == "tall.png")
            return png(100, 1000);
        return std::nullopt;
    };
}

} // namespace

TEST(NotePdf, TitleBodyPageBreaksAndPhotos) {
    std::string body = "First paragraph.\n\n";
    for (int i = 0; i < 90; ++i)
        body += "Line " + std::to_string(i) + "\n";
    auto pdf = PdfDocument::create(QStringLiteral("note"));
    ASSERT_TRUE(pdf.ok()) << (pdf.ok() ? "" : pdf.error());
    const Json doc = library(body);
    auto photos = kh::records::notePhotos(doc["notes"][0], doc["documents"]);
    ASSERT_EQ(photos.size(), 3u); // the removed one is skipped
    for (auto& photo : photos)
        photo.bytes = files()(photo.path);
    kh::render::layOutNote(**pdf, doc["notes"][0], photos);
    const auto& placed = (*pdf)->placed();
    ASSERT_GE(placed.size(), 3u);
    EXPECT_EQ(placed[0].text, QStringLiteral("Письмо Кари — letter to Kari"));
    EXPECT_DOUBLE_EQ(placed[0].x, 56);
    EXPECT_DOUBLE_EQ(placed[0].y, 76);
    EXPECT_EQ(placed[1].text, QStringLiteral("First paragraph."));
    EXPECT_DOUBLE_EQ(placed[1].y, 76 + 27 + 12);
    // The empty line is a blank line of its own: the next text is two lines further.
    EXPECT_DOUBLE_EQ(placed[2].y, 76 + 27 + 12 + 2 * 19);
    int page = 0;
    for (const auto& text : placed) {
        EXPECT_LE(text.y, PdfDocument::kPageHeight - 56 + 0.01) << text.text.toStdString();
        if (text.page != page) {
            EXPECT_DOUBLE_EQ(text.y, 56); // a new page starts at the top margin
        }
        page = text.page;
    }
    EXPECT_EQ(placed.back().text, QStringLiteral("Line 89"));
    // The tall photo is fitted to the page height, so it needs a page of its own after the wide one.
    EXPECT_EQ((*pdf)->pageCount(), placed.back().page + 2);
}

TEST(NoteExport, EveryFormatOfOneNoteAndSameBytesTwice) {
    const Json doc = library("Hello <b>\n\nМама");
    for (NoteFormat format :
         {NoteFormat::Pdf, NoteFormat::Word, NoteFormat::Html, NoteFormat::Markdown, NoteFormat::Text}) {
        SCOPED_TRACE(kh::records::noteFormatInfo(format).extension);
        const auto first = kh::render::exportNote(format, doc, "note_1", files());
        ASSERT_TRUE(first.ok()) << first.error();
        const auto second = kh::render::exportNote(format, doc, "note_1", files());
        ASSERT_TRUE(second.ok());
        EXPECT_EQ(*first, *second);
    }
    EXPECT_EQ(*kh::render::exportNote(NoteFormat::Word, doc, "note_1", files()),
              *kh::render::exportNote(NoteFormat::Html, doc, "note_1", files()));
    const QByteArray html = *kh::render::exportNote(NoteFormat::Html, doc, "note_1", files());
    EXPECT_EQ(html.count("<img "), 2); // the photo whose file is gone is left out
    EXPECT_TRUE(html.contains("Hello &lt;b&gt;"));
    EXPECT_EQ(*kh::render::exportNote(NoteFormat::Text, doc, "note_1", files()),
              QByteArray("Письмо Кари — letter to Kari\n\nHello <b>\n\nМама"));

    const auto missing = kh::render::exportNote(NoteFormat::Text, doc, "note_nope", files());
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("note_nope"), std::string::npos);
}

TEST(NoteExport, PdfReadsBackWithEveryScriptAndEmbeddedFonts) {
    kh::test::TempDir dir;
    const auto bytes =
        kh::render::exportNote(NoteFormat::Pdf, library("Ελένη και 王小明\nSecond line"), "note_1", files());
    ASSERT_TRUE(bytes.ok());
    const QString path = QString::fromStdString((dir.path() / "note.pdf").string());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
    file.close();
    if (!kh::test::readsBackWithTools(path,
                                      {QStringLiteral("Письмо Кари — letter to Kari"),
                                       QStringLiteral("Ελένη και 王小明"), QStringLiteral("Second line")}))
        GTEST_SKIP() << "pdftotext is not installed";
    if (const auto images = kh::test::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})) {
        EXPECT_EQ(images->split(u'\n', Qt::SkipEmptyParts).size() - 2, 2) << images->toStdString();
    }
}
