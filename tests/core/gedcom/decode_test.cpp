/*
 * Tests that raw GEDCOM bytes reach the parser as UTF-8 whatever their encoding. parseGedcomBytes
 * chooses the encoding from a byte order mark, a UTF-16 byte pattern, the declared CHAR in the
 * header and whether the bytes are valid UTF-8. A file with mixed encodings is judged line by
 * line. decodeUtf16, declaredCharset and detectEncoding are also tested directly.
 */
#include "core/gedcom/decode.h"
#include "core/gedcom/parser.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace kh::gedcom;

namespace {

// Builds a minimal file with carriage-return line ends that stops right after "1 NAME ". Each case
// then appends its own name bytes and the closing return.
std::string header(const std::string& charset) {
    return "0 HEAD\r1 CHAR " + charset + "\r0 @I1@ INDI\r1 NAME ";
}

// Widens each ASCII character to two bytes, putting the zero byte first for big-endian order.
// Non-ASCII input would not give valid UTF-16.
std::string utf16(const std::string& ascii, bool bigEndian) {
    std::string out;
    for (char c : ascii) {
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return out;
}

} // namespace

TEST(GedcomDecode, NamesComeOutRightInEveryEncoding) {
    struct Case {
        const char* label;
        std::string bytes;
        const char* given;
    };
    // The tests expect this sequence in place of a byte that cannot be read in the chosen
    // encoding.
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"UTF-8", header("UTF-8") + "Zo\xC3\xAB /X/\r", "Zo\xC3\xAB"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + header("UTF-8") + "\xE5\xAE\xB6 /X/\r", "\xE5\xAE\xB6"},
        {"ANSI is Windows-1252", header("ANSI") + "Mu\xF1oz \x80 /X/\r", "Mu\xC3\xB1oz \xE2\x82\xAC"},
        {"IBMPC is CP437", header("IBMPC") + "Ren\x82 \x9A /X/\r", "Ren\xC3\xA9 \xC3\x9C"},
        {"MACINTOSH is Mac Roman", header("MACINTOSH") + "Ren\x8E \xA7 /X/\r", "Ren\xC3\xA9 \xC3\x9F"},
        // ANSEL writes the mark before its letter; the result is composed.
        {"ANSEL",
         header("ANSEL") + "Jos\xE2"
                           "e \xE8U \xA2 /X/\r",
         "Jos\xC3\xA9 \xC3\x9C \xC3\x98"},
        {"ANSEL two marks",
         header("ansel") + "\xE3\xF2"
                           "a /X/\r",
         "\xE1\xBA\xAD"},
        // A declared 8-bit charset loses to bytes that are plainly UTF-8.
        {"ANSI but UTF-8 bytes", header("ANSI") + "Zo\xC3\xAB /X/\r", "Zo\xC3\xAB"},
        {"unknown charset", header("KLINGON") + "Zo\xEB /X/\r", ""},
        {"UTF-8 declared, invalid bytes", header("UTF-8") + "Zo\xEB /X/\r", ""},
    };
    for (const auto& c : cases) {
        const auto f = parseGedcomBytes(c.bytes);
        ASSERT_EQ(f.individuals.size(), 1u) << c.label;
        // An empty given string selects the "Zo" plus r expectation shared by the unknown-charset
        // case and the invalid-UTF-8 case.
        const std::string expected = *c.given ? std::string(c.given) : "Zo" + r;
        EXPECT_EQ(f.individuals[0].given, expected) << c.label;
    }
}

TEST(GedcomDecode, Utf16EitherOrderWithOrWithoutMark) {
    // Uses CRLF line ends and a TRLR line, unlike header() above.
    const std::string text = "0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Ana /Lopez/\r\n0 TRLR\r\n";
    struct Case {
        const char* label;
        std::string bytes;
    };
    const Case cases[] = {
        {"LE with BOM", "\xFF\xFE" + utf16(text, false)},
        {"BE with BOM", "\xFE\xFF" + utf16(text, true)},
        {"LE without BOM", utf16(text, false)},
        {"BE without BOM", utf16(text, true)},
    };
    for (const auto& c : cases) {
        // Without a mark, the byte order has to be inferred from the bytes alone, and both orders
        // must give the same names.
        const auto f = parseGedcomBytes(c.bytes);
        ASSERT_EQ(f.individuals.size(), 1u) << c.label;
        EXPECT_EQ(f.individuals[0].given, "Ana") << c.label;
        EXPECT_EQ(f.individuals[0].surname, "Lopez") << c.label;
    }
    // A name outside the basic plane (surrogate pair), and an unpaired surrogate.
    EXPECT_EQ(decodeUtf16(std::string("\x3D\xD8\xB6\xDE", 4), false), "\xF0\x9F\x9A\xB6");
    EXPECT_EQ(decodeUtf16(std::string("\x3D\xD8\x41\x00", 4), false), "\xEF\xBF\xBD"
                                                                      "A");
    // An odd byte count leaves a single trailing byte, which becomes the same sequence as r after
    // the decoded A.
    EXPECT_EQ(decodeUtf16(std::string("A\0B", 3), false), "A\xEF\xBF\xBD");
}

TEST(GedcomDecode, DeclaredCharsetIsReadFromTheHeaderOnly) {
    // The CHAR line is found despite indentation, lower case and trailing spaces, and is returned
    // in upper case. A CHAR line after the first record is ignored and gives an empty string.
    EXPECT_EQ(declaredCharset("0 HEAD\n  1 char ansel \n0 @I1@ INDI\n"), "ANSEL");
    EXPECT_EQ(declaredCharset("0 HEAD\n1 SOUR X\n0 @I1@ INDI\n1 CHAR ANSI\n"), "");
    // Declared ASCII and empty input both map to UTF-8.
    EXPECT_EQ(detectEncoding("0 HEAD\n1 CHAR ASCII\n"), Encoding::Utf8);
    EXPECT_EQ(detectEncoding(""), Encoding::Utf8);
}

// A few lines in the style of one Mac program, which declares MACINTOSH but writes most lines in
// Windows-1252: each line comes out in the encoding it was written in.
TEST(GedcomDecode, MacFileWithWindowsLinesReadsEachLineRight) {
    // The fixture path comes from the KH_OWN_FIXTURES_DIR build definition, and readFile comes
    // from the test support header.
    const auto f = parseGedcomBytes(kh::test::readFile(std::filesystem::path(KH_OWN_FIXTURES_DIR) / "gedcom" /
                                                       "import" / "mac-mixed-lines.ged"));
    struct Row {
        const char* tag;
        const char* given;
        const char* surname;
        const char* place;
    };
    const Row rows[] = {
        // Windows-1252: as Mac Roman these read "M¸ller", "L¸beck", "RenÈ", "Gˆteborg", "Straﬂer", "ƒlmhult".
        {"@I1@", "Hans", "M\xC3\xBCller",
         "L\xC3\xBC"
         "beck"},
        {"@I2@", "Ren\xC3\xA9", "Dupr\xC3\xA9", "G\xC3\xB6teborg"},
        {"@I3@", "Anna",
         "Stra\xC3\x9F"
         "er",
         "\xC3\x84lmhult"},
        // Mac Roman, although Windows-1252 would read some of them as letters too ("MŸller", "OÕBrien").
        {"@I4@", "J\xC3\xBCrgen", "M\xC3\xBCller", "Z\xC3\xBCrich"},
        {"@I5@", "Sean",
         "O\xE2\x80\x99"
         "Brien",
         "Aalen \xE2\x80\x93 Ulm"},
        {"@I6@", "Gro",
         "\xC3\x98"
         "degaard",
         "Fran\xC3\xA7ois"},
    };
    // Checking the count first makes a lost or extra record fail here rather than as a missing
    // tag.
    ASSERT_EQ(f.individuals.size(), std::size(rows));
    for (const auto& r : rows) {
        const Individual* p = f.individual(r.tag);
        // individual() returns null for an unknown tag, and ASSERT stops the test before that
        // pointer is used.
        ASSERT_NE(p, nullptr) << r.tag;
        EXPECT_EQ(p->given, r.given) << r.tag;
        EXPECT_EQ(p->surname, r.surname) << r.tag;
        EXPECT_EQ(p->place, r.place) << r.tag;
    }
}
