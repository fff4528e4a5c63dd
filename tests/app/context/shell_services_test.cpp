/*
 * Checks the shell-service rules through the fake: which URL schemes may be opened, openPath
 * falling back to opening the same text as a URL, text files read as UTF-8, and dialog filter
 * strings. The fake records every URL it launches in launchedUrls, which the checks read.
 */
#include "app/context/shell_services.h"
#include "app/support/fake_shell_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using kh::app::isAdmittedUrl;

TEST(ShellServices, AdmitsOnlyWebMailAndPhoneLinks) {
    struct Case {
        const char* url;
        bool admitted;
    };
    const Case cases[] = {
        {"https://www.familysearch.org/", true},
        {"HTTP://EXAMPLE.ORG/a", true},
        {"mailto:registry@example.org", true},
        {"tel:+441234567890", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"smb://server/share", false},
        {"/Users/me/Documents", false},
        {"", false},
        {"data:text/html,hi", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAdmittedUrl(QUrl(QString::fromUtf8(c.url))), c.admitted) << c.url;

    kh::test::FakeShellServices services;
    // A refused URL is not launched and not recorded, so only the https one appears in
    // launchedUrls.
    EXPECT_FALSE(services.openUrl(QUrl("file:///etc/passwd")));
    EXPECT_TRUE(services.openUrl(QUrl("https://example.org")));
    EXPECT_EQ(services.launchedUrls, (QList<QUrl>{QUrl("https://example.org")}));
}

TEST(ShellServices, OpenPathFallsBackToTheSameTextAsAUrl) {
    kh::test::FakeShellServices services;
    // A path that opens as a path records no URL.
    EXPECT_TRUE(services.openPath("/library/Documents/letter.pdf"));
    EXPECT_TRUE(services.launchedUrls.isEmpty());

    services.pathLaunchSucceeds = false;
    // With path launching failing, an https text is opened as a URL instead.
    EXPECT_TRUE(services.openPath("https://example.org/record"));
    EXPECT_EQ(services.launchedUrls.last(), QUrl("https://example.org/record"));
    // A failed path is not retried as anything but a web, mail or phone link.
    EXPECT_FALSE(services.openPath("/no/such/file.pdf"));
    EXPECT_EQ(services.launchedUrls.size(), 1);
    EXPECT_FALSE(services.openPath(""));
}

TEST(ShellServices, ReadsPickedTextAsUtf8WithInvalidBytesReplaced) {
    kh::test::TempDir dir;
    // The file ends with a byte that is not valid UTF-8; the expected text has U+FFFD in its
    // place.
    kh::test::writeFile(dir / "story.txt", "Mam\xC3\xA1 \xFF");
    kh::test::FakeShellServices services;
    auto text = services.readTextFile(QString::fromStdString((dir / "story.txt").string()));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, QString::fromUtf8("Mam\xC3\xA1 \xEF\xBF\xBD"));
    // A missing file gives no value rather than an empty string.
    EXPECT_FALSE(services.readTextFile(QString::fromStdString((dir / "none.txt").string())).has_value());
}

TEST(ShellServices, BuildsDialogFiltersFromNamesAndExtensions) {
    // Each filter is "Name (*.ext ...)", and the filters are joined by ";;".
    EXPECT_EQ(kh::app::dialogFilterText({{"Image", {"png", "jpg", "jpeg"}}, {"PDF", {"pdf"}}}),
              "Image (*.png *.jpg *.jpeg);;PDF (*.pdf)");
}
