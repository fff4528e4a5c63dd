// The research export as files: the cover and the numbered content pages, attachments as pages
// (every page of a PDF, images fitted, a damaged one noted, a missing one skipped), the tools'
// reading of the result, the same bytes twice, and the ZIP's entries.
#include "app/records/sample_files.h"
#include "core/util/json.h"
#include "render/pdf_document.h"
#include "render/pdf_tools.h"
#include "render/research_export.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using Json = kh::Json;
using kh::render::PdfDocument;

namespace {

// Gives the layout a FileReader over the real disk. It returns nullopt when a file cannot be
// opened and the whole contents otherwise. The attachment test shows a nullopt file is skipped.
kh::render::FileReader diskReader() {
    return [](const std::string& path) -> std::optional<std::string> {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll().toStdString();
    };
}

// Builds a library with a display name and `count` contact items. Odd indexes go to "Agencies" and
// even ones to "Birth family", so any count of 2 or more fills both folders. Each item has a
// two-line description and two fields.
Json manyItems(int count) {
    Json information = Json::array();
    for (int i = 0; i < count; ++i)
        information.push_back({{"id", "info_" + std::to_string(i)},
                               {"type", "contact"},
                               {"title", "Call " + std::to_string(1000 + i)},
                               {"confidence", "possible"},
                               {"status", "active"},
                               {"folder", i % 2 ? "Agencies" : "Birth family"},
                               {"description", "Spoke about the records\nand the next steps."},
                               {"fields", {{"phone", "+1 555 0101"}, {"outcome", "Waiting"}}}});
    return Json{{"profile", {{"displayName", "Ida Moss"}}}, {"information", information}};
}

} // namespace

TEST(ResearchPdf, CoverThenNumberedPagesWithinTheMargins) {
    auto pdf = PdfDocument::create(QStringLiteral("research"));
    ASSERT_TRUE(pdf.ok()) << (pdf.ok() ? "" : pdf.error());
    kh::render::ResearchExportOptions options;
    // The surrounding spaces are trimmed, as the cover line checked below shows.
    options.preparedFor = "  Jane Caseworker ";
    options.exported = "17 December 2026";
    std::vector<std::pair<int, int>> reported;
    kh::render::layOutResearch(**pdf, kh::records::researchExport(manyItems(40)), options, diskReader(),
                               [&](int done, int total) { reported.emplace_back(done, total); });
    const int pages = (*pdf)->pageCount();
    ASSERT_GE(pages, 4); // the cover and at least three content pages
    // There is one progress report per content page, and the cover is not counted. For a 5-page
    // PDF that means four reports, ending at (4, 4).
    ASSERT_EQ(reported.size(), std::size_t(pages - 1));
    EXPECT_EQ(reported.back(), std::make_pair(pages - 1, pages - 1));

    // Groups placed texts by page index, keeping the order they were placed on each page.
    std::map<int, std::vector<kh::render::PlacedText>> byPage;
    for (const auto& text : (*pdf)->placed())
        byPage[text.page].push_back(text);
    const auto& cover = byPage[0];
    ASSERT_GE(cover.size(), 4u);
    EXPECT_EQ(cover[0].text, QStringLiteral("Research Document Export from Ida Moss"));
    // The cover title starts at y = 130.
    EXPECT_DOUBLE_EQ(cover[0].y, 130);
    EXPECT_EQ(cover[1].text, QStringLiteral("Exported 17 December 2026"));
    EXPECT_EQ(cover[2].text, QStringLiteral("Prepared for Jane Caseworker"));
    // The 40 items fall into two folders because manyItems alternates between them.
    EXPECT_EQ(cover[3].text, QStringLiteral("40 items across 2 folders"));
    for (const auto& text : cover)
        EXPECT_FALSE(text.text.startsWith(QStringLiteral("Page "))) << "the cover has no footer";

    // Content pages count from 1 and leave out the cover. Page index 3 of a 5-page PDF prints
    // "Page 3 of 4".
    for (int page = 1; page < pages; ++page) {
        const auto& texts = byPage[page];
        ASSERT_GE(texts.size(), 3u) << page;
        EXPECT_EQ(texts.back().text, QStringLiteral("Page %1 of %2").arg(page).arg(pages - 1));
        // The footer is always the last two texts placed on a page: the export title line, then
        // the page number.
        EXPECT_EQ(texts[texts.size() - 2].text, QStringLiteral("Research Document Export · Kinhaven"));
        // i + 2 < size skips the two footer texts. Body text must lie between y = 64 and the page
        // height minus 60, with 0.01 allowed for rounding.
        for (std::size_t i = 0; i + 2 < texts.size(); ++i) {
            EXPECT_GE(texts[i].y, 64 - 0.01) << texts[i].text.toStdString();
            EXPECT_LE(texts[i].y, PdfDocument::kPageHeight - 60 + 0.01) << texts[i].text.toStdString();
        }
    }
    // The first content page opens with the folder heading of item 0.
    EXPECT_EQ(byPage[1][0].text, QStringLiteral("Birth family"));
}

TEST(ResearchPdf, AttachmentsBecomePagesAndTheFileReadsBack) {
    kh::test::TempDir dir;
    const auto path = [&](const std::string& name) {
        return QString::fromStdString((dir / name).string());
    };
    // The scan has three pages and the photo is 300×200. The two broken files hold plain text:
    // damaged.png has none of a picture, and broken.pdf has only a PDF header.
    const std::string scan = kh::test::writePdf(path("scan.pdf"), 3).toStdString();
    const std::string photo = kh::test::writePicture(path("photo.png"), {300, 200}).toStdString();
    kh::test::writeFile(dir / "damaged.png", "not a picture");
    kh::test::writeFile(dir / "broken.pdf", "%PDF-1.4 nothing else");
    const std::string damaged = path("damaged.png").toStdString();
    const std::string locked = path("broken.pdf").toStdString();
    Json document = manyItems(1);
    document["information"][0]["title"] = "Письмо от агентства";
    kh::render::ResearchExportOptions options;
    options.exported = "17 December 2026";
    // Each attachment's fourth value appears as the "from" title in its heading.
    options.attachments = {{"scan.pdf", "pdf", scan, "Письмо от агентства"},
                           {"gone.jpg", "jpg", (dir / "gone.jpg").string(), "Gone"},
                           {"photo.png", "png", photo, "Photo"},
                           {"damaged.png", "png", damaged, "Damaged"},
                           {"broken.pdf", "pdf", locked, "Broken"}};

    auto pdf = PdfDocument::create(QStringLiteral("research"));
    ASSERT_TRUE(pdf.ok());
    kh::render::layOutResearch(**pdf, kh::records::researchExport(document), options, diskReader());
    // Cover, one content page, the attachments page, three scan pages, the photo, the damaged
    // image and the broken PDF; the missing file is skipped.
    EXPECT_EQ((*pdf)->pageCount(), 9);
    QStringList texts;
    // Page indexes 0 and 1 are the cover and the content page. Everything from index 2 on belongs
    // to the attachments.
    for (const auto& text : (*pdf)->placed())
        if (text.page >= 2)
            texts << text.text;
    // Only the scan's first page carries the full heading; its later pages get "(page n)" labels.
    // The list counts 4 files because gone.jpg is missing. Both broken files get a heading and a
    // note.
    const QStringList expected{
        QStringLiteral("Attachments"),
        QStringLiteral("4 files attached to your research."),
        QStringLiteral("scan.pdf — from “Письмо от агентства”"),
        QStringLiteral("scan.pdf (page 2)"),
        QStringLiteral("scan.pdf (page 3)"),
        QStringLiteral("photo.png — from “Photo”"),
        QStringLiteral("damaged.png — from “Damaged”"),
        QStringLiteral("(Could not embed this file.)"),
        QStringLiteral("broken.pdf — from “Broken”"),
        QStringLiteral("(Could not embed this file.)"),
    };
    // Footers are dropped by prefix, so only the attachment texts are compared in order.
    QStringList withoutFooters;
    for (const QString& text : texts)
        if (!text.startsWith(QStringLiteral("Page ")) &&
            !text.startsWith(QStringLiteral("Research Document")))
            withoutFooters << text;
    EXPECT_EQ(withoutFooters, expected);
    // Nine pages minus the cover give 8 numbered pages.
    EXPECT_TRUE(texts.contains(QStringLiteral("Page 8 of 8")));

    const auto first = kh::render::researchPdf(document, options, diskReader());
    ASSERT_TRUE(first.ok());
    // Two runs on the same input must give identical bytes.
    EXPECT_EQ(*first, *kh::render::researchPdf(document, options, diskReader())) << "the same bytes twice";
    const QString exported = QString::fromStdString((dir / "export.pdf").string());
    kh::test::writeFile(dir / "export.pdf", first->toStdString());
    // pdftotext must find the cover title, the Cyrillic item title, the first footer and the last
    // scan label, in that order. A false answer means pdftotext is missing, and the test is
    // skipped.
    if (!kh::test::readsBackWithTools(exported,
                                      {QStringLiteral("Research Document Export from Ida Moss"),
                                       QStringLiteral("Письмо от агентства"), QStringLiteral("Page 1 of 8"),
                                       QStringLiteral("scan.pdf (page 3)")}))
        GTEST_SKIP() << "pdftotext is not installed";
    if (const auto images =
            kh::test::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), exported})) {
        // pdfimages -list prints two header lines, so the line count minus 2 is the number of
        // images.
        EXPECT_EQ(images->split(u'\n', Qt::SkipEmptyParts).size() - 2, 4) << images->toStdString();
    }
}

TEST(ResearchPdf, ZipCarriesTheWordDocumentAndTheFilesThatExist) {
    kh::test::TempDir dir;
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    kh::test::writePdf(QString::fromStdString((dir / "a" / "scan.pdf").string()), 1);
    kh::test::writePdf(QString::fromStdString((dir / "b" / "scan.pdf").string()), 1);
    kh::render::ResearchExportOptions options;
    options.exported = "17 December 2026";
    // Two attachments share the name scan.pdf in different folders, and gone.png does not exist.
    options.attachments = {{"scan.pdf", "pdf", (dir / "a" / "scan.pdf").string(), "A"},
                           {"gone.png", "png", (dir / "gone.png").string(), "B"},
                           {"scan.pdf", "pdf", (dir / "b" / "scan.pdf").string(), "C"}};
    const Json request = kh::render::researchZipRequest(manyItems(2), options, "/out/research.zip");
    EXPECT_EQ(request["dest"], "/out/research.zip");
    ASSERT_EQ(request["textFiles"].size(), 1u);
    // Each textFiles entry is [name, contents]. The Word text counts 2 attached files because the
    // missing one is left out.
    EXPECT_EQ(request["textFiles"][0][0], "Research Document Export.doc");
    EXPECT_NE(request["textFiles"][0][1].get<std::string>().find("refers to 2 attached files"),
              std::string::npos);
    // Files that exist get numbered names in order, 01 and 02, so the two scan.pdf files do not
    // collide. gone.png takes no number and is not included.
    const Json expected =
        Json::array({Json::array({"attachments/01-scan.pdf", (dir / "a" / "scan.pdf").string()}),
                     Json::array({"attachments/02-scan.pdf", (dir / "b" / "scan.pdf").string()})});
    EXPECT_EQ(request["filePaths"], expected);
}
