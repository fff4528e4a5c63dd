/*
 * Checks the path helpers on both Unix and Windows separators: the file name is the text after the
 * last separator. The extension is lower-cased and taken only from the file name, so "dir.v2/file"
 * has none. Image detection follows that extension, and a HEIC preview is served as JPEG.
 */
#include "core/util/file_names.h"

#include <gtest/gtest.h>

using namespace kh::util;

TEST(FileNames, ExtensionsBaseNamesAndPictures) {
    struct Case {
        const char* path;
        const char* ext;
        const char* name;
        bool image;
    };
    // The cases show where the extension comes out empty: no dot, a dot only in a directory, a dot
    // that ends the name, and "tif~".
    const Case cases[] = {
        {"/lib/Photos/Mum.JPG", "jpg", "Mum.JPG", true},
        {"C:\\Scans\\birth certificate.pdf", "pdf", "birth certificate.pdf", false},
        {"/lib/archive.tar.gz", "gz", "archive.tar.gz", false},
        {"/lib/.hidden", "hidden", ".hidden", false},
        {"/lib/noext", "", "noext", false},
        {"/lib/dir.v2/file", "", "file", false},
        {"/lib/odd.tif~", "", "odd.tif~", false},
        {"/lib/trailing.", "", "trailing.", false},
        {"photo.png", "png", "photo.png", true},
        {"", "", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extOf(c.path), c.ext) << c.path;
        EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(isImagePath(c.path), c.image) << c.path;
    }
    EXPECT_EQ(previewMimeType("/a/b.PDF"), "application/pdf");
    EXPECT_EQ(previewMimeType("/a/b.png"), "image/png");
    EXPECT_EQ(previewMimeType("/a/b.heic"), "image/jpeg");
}
