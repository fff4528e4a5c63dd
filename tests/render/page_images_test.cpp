// Pictures of library files: pictures decoded at the size asked, PDF pages capped, and every kind
// of broken file named rather than drawn.
#include "app/records/sample_files.h"
#include "render/page_images.h"
#include "support/temp_dir.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using kh::render::PictureProblem;

namespace {
// Joins `name` onto the temp directory and returns it as the QString that the writers and loaders
// take.
QString at(const kh::test::TempDir& dir, const char* name) {
    return QString::fromStdString((dir / name).string());
}
} // namespace

TEST(PageImages, PicturesAreDecodedAtTheAskedSizeNotWhole) {
    kh::test::TempDir dir;
    const QString big = kh::test::writePicture(at(dir, "big.jpg"), {4000, 3000});
    // A 4000×3000 picture is asked for in a 300×300 box.
    const kh::render::Picture picture = kh::render::loadThumbnail(big, {300, 300});
    ASSERT_EQ(picture.problem, PictureProblem::None);
    // Covers the box, keeps the proportions, and is nowhere near 4000 wide.
    EXPECT_EQ(picture.image.height(), 300);
    // Scaling covers the box. The factor is max(300/4000, 300/3000) = 0.1, which gives 400×300:
    // the height fills the box and the width spills past it.
    EXPECT_EQ(picture.image.width(), 400);
    // A small picture is never blown up.
    const QString small = kh::test::writePicture(at(dir, "small.png"), {120, 90});
    // 120×90 already fits inside the box, so it comes back at its own size.
    EXPECT_EQ(kh::render::loadThumbnail(small, {300, 300}).image.size(), QSize(120, 90));
}

TEST(PageImages, PdfFirstPageForThumbnailsAndAtMostSixtyPagesForPreviews) {
    kh::test::TempDir dir;
    // The PDF has 75 pages, more than the cap of 60 used below.
    const QString pdf = kh::test::writePdf(at(dir, "long.pdf"), 75);
    // The box is 420 wide and 152 high. The page comes back 420 wide and taller than that, so its
    // height is not held to the box's 152.
    const kh::render::Picture first = kh::render::loadThumbnail(pdf, {420, 152});
    ASSERT_EQ(first.problem, PictureProblem::None);
    EXPECT_EQ(first.image.width(), 420);
    EXPECT_GT(first.image.height(), 420); // an A4 page, taller than wide
    // A pixel two in from the left edge and three up from the bottom must be white. This is the
    // page background, not transparency.
    EXPECT_EQ(first.image.pixelColor(2, first.image.height() - 3), QColor(Qt::white)); // drawn on white
    // With a cap of 60, the 75-page file yields exactly 60 page images.
    const kh::render::PagePictures pages = kh::render::renderPdfPages(pdf, 100, 60);
    ASSERT_EQ(pages.problem, PictureProblem::None);
    EXPECT_EQ(pages.pages.size(), 60u);
}

TEST(PageImages, BrokenFilesAreNamedNotDrawn) {
    kh::test::TempDir dir;
    struct Case {
        const char* what;
        QString path;
        PictureProblem expected;
    } cases[] = {
        {"missing", at(dir, "nowhere.pdf"), PictureProblem::Missing},
        {"empty pdf", kh::test::writeBytes(at(dir, "empty.pdf"), {}), PictureProblem::Empty},
        {"text named jpg", kh::test::writeBytes(at(dir, "note.jpg"), "hello, not a picture"),
         PictureProblem::Unreadable},
        {"truncated png", kh::test::writeTruncatedPng(at(dir, "cut.png")), PictureProblem::Unreadable},
        {"garbage pdf", kh::test::writeBytes(at(dir, "junk.pdf"), "%PDF-1.7\n1 0 obj <<"),
         PictureProblem::Unreadable},
        {"png named pdf", kh::test::writePicture(at(dir, "photo.pdf")), PictureProblem::Unreadable},
        {"other type", kh::test::writeBytes(at(dir, "notes.txt"), "text"), PictureProblem::Unsupported},
    };
    // The contents decide each outcome, not the name. Text named .jpg and a PNG named .pdf are
    // Unreadable, while a .txt is Unsupported. Every problem must also have text to show the user.
    for (const Case& c : cases) {
        EXPECT_EQ(kh::render::loadThumbnail(c.path, {200, 200}).problem, c.expected) << c.what;
        EXPECT_FALSE(kh::render::problemText(c.expected).isEmpty());
    }
    // Rendering pages of the garbage PDF reports the same Unreadable as its thumbnail.
    EXPECT_EQ(kh::render::renderPdfPages(at(dir, "junk.pdf"), 200, 60).problem, PictureProblem::Unreadable);
}

TEST(PageImages, APasswordProtectedPdfSaysSo) {
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    if (qpdf.isEmpty())
        GTEST_SKIP() << "qpdf is not installed: no way to make an encrypted PDF here";
    kh::test::TempDir dir;
    const QString plain = kh::test::writePdf(at(dir, "plain.pdf"), 1);
    const QString locked = at(dir, "locked.pdf");
    // qpdf encrypts with user password "secret", owner password "owner" and a 256-bit key, so
    // opening the file needs a password.
    ASSERT_EQ(QProcess::execute(qpdf, {QStringLiteral("--encrypt"), QStringLiteral("secret"),
                                       QStringLiteral("owner"), QStringLiteral("256"), QStringLiteral("--"),
                                       plain, locked}),
              0);
    // Both the thumbnail and the page renderer must report Locked for this file, not Unreadable.
    EXPECT_EQ(kh::render::loadThumbnail(locked, {200, 200}).problem, PictureProblem::Locked);
    EXPECT_EQ(kh::render::renderPdfPages(locked, 200, 60).problem, PictureProblem::Locked);
}
