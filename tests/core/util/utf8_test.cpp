/*
 * Tests UTF-8 repair and checking. toValidUtf8 replaces invalid bytes with U+FFFD and keeps valid
 * text, including NUL. isValidUtf8 catches a bad sequence at any offset inside long ASCII text.
 * readTextFileLossy reads a file with the same repair and reports OS errors by message and number.
 */
#include "core/util/utf8.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using kh::util::toValidUtf8;

TEST(Utf8, ReplacesInvalidSequencesAndKeepsValidText) {
    // R holds the three UTF-8 bytes of U+FFFD.
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::string in, out;
    };
    // A valid prefix that is cut short becomes one R. Overlong, surrogate and above-range forms
    // become one R per byte, as the expected outputs show.
    const Case cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"Zo\xC3\xAB \xE5\xAE\xB6 \xF0\x9F\x8C\xB3", "Zo\xC3\xAB \xE5\xAE\xB6 \xF0\x9F\x8C\xB3"},
        {"a\xFF"
         "b",
         "a" + R + "b"}, // never valid byte
        {"\xC3", R},     // truncated at the end
        {"\xE5\xAE"
         "x",
         R + "x"},                                        // truncated three-byte form is one replacement
        {"\xC0\xAF", R + R},                              // overlong
        {"\xED\xA0\x80", R + R + R},                      // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},              // above U+10FFFF
        {"\x80\x80", R + R},                              // stray continuation bytes
        {std::string("a\0b", 3), std::string("a\0b", 3)}, // NUL is valid
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toValidUtf8(c.in), c.out) << testing::PrintToString(c.in);
        // Whatever the input, the repaired text must pass the validity check.
        EXPECT_TRUE(kh::util::isValidUtf8(toValidUtf8(c.in)));
    }
}

// Long ASCII runs are checked in words: a bad or cut-off sequence at any offset is still found.
TEST(Utf8, FindsABadSequenceAtAnyOffsetOfLongText) {
    const std::string ascii(40, 'a');
    // Offsets run from 0 to 40 inclusive. Each bad sequence therefore sits at the start, at the
    // end and at every alignment within the ASCII run.
    for (std::size_t at = 0; at <= ascii.size(); ++at) {
        for (const char* bad : {"\xFF", "\xC3", "\xE2\x82", "\xED\xA0\x80"}) {
            std::string text = ascii;
            text.insert(at, bad);
            EXPECT_FALSE(kh::util::isValidUtf8(text))
                << at << ' ' << testing::PrintToString(std::string(bad));
        }
        std::string good = ascii;
        // A two-byte and a four-byte sequence together must stay valid at every offset.
        good.insert(at, "\xC3\xA9\xF0\x9F\x8C\xB3");
        EXPECT_TRUE(kh::util::isValidUtf8(good)) << at;
    }
}

TEST(Utf8, ReadsAPickedFileLossily) {
    kh::test::TempDir dir;
    // The file holds one valid two-byte é and two lone 0xE9 bytes. Each lone byte becomes R, and
    // the valid é is kept.
    kh::test::writeFile(dir / "notes.txt", "caf\xC3\xA9 \xE9t\xE9\n");
    auto text = kh::util::readTextFileLossy((dir / "notes.txt").string());
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, "caf\xC3\xA9 \xEF\xBF\xBDt\xEF\xBF\xBD\n");

    auto missing = kh::util::readTextFileLossy((dir / "absent.txt").string());
    ASSERT_FALSE(missing.ok());
    // Errors carry the OS message with its errno: 2 for a missing file, 21 for a directory.
    EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
    auto folder = kh::util::readTextFileLossy(dir.path().string());
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error(), "Is a directory (os error 21)");
}
