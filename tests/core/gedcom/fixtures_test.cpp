// Real files written by other programs: every one must read with its people, families and names.
#include "core/gedcom/decode.h"
#include "core/gedcom/parser.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace kh::gedcom;

namespace {

// Every test below checks that this folder exists and skips when it is missing. The root comes
// from the KH_FIXTURES_DIR macro, which the build must define for this file to compile.
const std::filesystem::path kDir = std::filesystem::path(KH_FIXTURES_DIR) / "gedcom";

// One individual to look up by cross-reference tag. given, surname and others are always compared,
// so an empty given or surname asserts that the part is empty. An empty sex, birth or place
// switches that one check off.
struct Spot {
    const char* tag;
    const char* given;
    const char* surname;
    const char* sex;
    const char* birth;
    const char* place;
    // Defaults to empty, so a spot that lists no other names asserts that the individual has none.
    std::vector<std::string> others = {};
};

// One fixture: its file name under kDir, the exact individual and family counts parsing must give,
// and the spots to check. With an empty spot list, only the counts and the name scan apply.
struct FixtureCase {
    const char* file;
    std::size_t individuals;
    std::size_t families;
    std::vector<Spot> spots;
};

// Built on the first call as a function-local static and then returned by reference, so the table
// is made only once.
const std::vector<FixtureCase>& fixtureCases() {
    static const std::vector<FixtureCase> cases = {
        {"torture-tgc55c-ansel-cr.ged",
         15,
         7,
         {{"@PERSON1@",
           "Joseph Tag",
           "Torture",
           "male",
           "31 DEC 1965",
           "Salt Lake City, UT, USA",
           {"William John Smith"}},
          {"@I14@", "Charlie Accented", "ANSEL", "male", "15 JUN 1900", ""}}},
        {"gedcom555-sample-utf16le-bom-crlf.ged",
         3,
         2,
         {{"@I1@", "Robert Eugene", "Williams", "male", "2 Oct 1822",
           "Weston, Madison, Connecticut, United States of America"},
          {"@I3@", "Joe", "Williams", "male", "11 Jun 1861",
           "Idaho Falls, Bonneville, Idaho, United States of America"}}},
        {"gedcom555-same-sex-marriage-utf8-bom.ged",
         2,
         1,
         {{"@I1@", "John", "Smith", "male", "", ""}, {"@I2@", "Steven", "Stevens", "male", "", ""}}},
        {"gramps512-export-adoptions-utf8.ged",
         52,
         16,
         {{"@I0000@",
           "Anna",
           "Hansdotter",
           "female",
           "2 OCT 1864",
           "L\xC3\xB6"
           "derup, Malm\xC3\xB6hus L\xC3\xA4n, Sweden",
           {"Anna Nana Hansdotter"}},
          {"@I0043@", "\xE3\x83\x94\xE3\x83\xBC\xE3\x82\xBF\xE3\x83\xBC",
           "\xE3\x83\xAA\xE3\x83\x81\xE3\x83\x9F\xE3\x82\xB7\xE3\x82\xAD\xE3\x82\xB9\xE3\x82\xA4\xE3\x83\x9F",
           "", "", ""}}},
        {"ftm24-pres2020-utf8-bom.ged",
         2322,
         1115,
         {{"@I2186@", "Ivana", "Zeln\xC3\xAD\xC4\x8Dkov\xC3\xA1", "female", "", "", {"Ivana M Winklmayr"}},
          {"@I1579@", "James Earl", "Carter", "male", "", "", {"Chip"}},
          {"@I1560@", "Gerald Rudolph", "Ford", "male", "", "", {"Gerald R Jr Ford"}},
          {"@I1951@", "Abner Osborn", "McKinley", "male", "", ""}}},
        {"rootsmagic11-export-utf8-bom.ged", 14, 5, {{"@I1@", "John William", "Smith", "male", "", ""}}},
        {"ftm17-irish-kings-ansi-cp1252.ged", 178, 113, {}},
        {"geni-indented-lines-bom-crlf.ged",
         5,
         3,
         {{"@I6000000047602801251@", "Harald", "Unander", "", "", ""}}},
    };
    return cases;
}

} // namespace

TEST(GedcomFixtures, EveryRealFileReadsWithItsPeopleAndNames) {
    if (!std::filesystem::exists(kDir))
        GTEST_SKIP() << "No GEDCOM fixtures at " << kDir;
    for (const auto& c : fixtureCases()) {
        // Adds the file name to every failure in this iteration. The assertions alone would not
        // say which fixture broke.
        SCOPED_TRACE(c.file);
        const std::string bytes = kh::test::readFile(kDir / c.file);
        // parseGedcomBytes takes the raw bytes, so each fixture exercises encoding detection and
        // decoding as well as parsing.
        const ParsedFile f = parseGedcomBytes(bytes);
        EXPECT_EQ(f.individuals.size(), c.individuals);
        EXPECT_EQ(f.families.size(), c.families);
        for (const auto& person : f.individuals) {
            // No name may carry a replacement character: the encoding was read right.
            EXPECT_EQ(person.given.find("\xEF\xBF\xBD"), std::string::npos) << person.tag;
            EXPECT_EQ(person.surname.find("\xEF\xBF\xBD"), std::string::npos) << person.tag;
        }
        for (const auto& s : c.spots) {
            const Individual* p = f.individual(s.tag);
            // An ASSERT returns from the whole test body, so a missing tag ends this spot loop and
            // skips every later fixture too.
            ASSERT_NE(p, nullptr) << s.tag;
            EXPECT_EQ(p->given, s.given) << s.tag;
            EXPECT_EQ(p->surname, s.surname) << s.tag;
            EXPECT_EQ(p->otherNames, s.others) << s.tag;
            // Tests only the first character: an empty expectation makes this false and skips the
            // field.
            if (*s.sex) {
                EXPECT_EQ(p->sex, s.sex) << s.tag;
            }
            if (*s.birth) {
                EXPECT_EQ(p->birth, s.birth) << s.tag;
            }
            if (*s.place) {
                EXPECT_EQ(p->place, s.place) << s.tag;
            }
        }
    }
}

TEST(GedcomFixtures, AdoptionsAndCouplesAreRead) {
    if (!std::filesystem::exists(kDir))
        GTEST_SKIP() << "No GEDCOM fixtures at " << kDir;
    const auto utf16 = parseGedcomBytes(kh::test::readFile(kDir / "gedcom555-sample-utf16le-bom-crlf.ged"));
    const Individual* joe = utf16.individual("@I3@");
    ASSERT_NE(joe, nullptr);
    // @I3@ is a child of both families, but only @F2@ is marked as adoptive.
    EXPECT_EQ(joe->childOf.items(), (std::vector<std::string>{"@F1@", "@F2@"}));
    EXPECT_EQ(joe->adoptiveChildOf.items(), std::vector<std::string>{"@F2@"});

    const auto torture = parseGedcomBytes(kh::test::readFile(kDir / "torture-tgc55c-ansel-cr.ged"));
    EXPECT_EQ(torture.individual("@PERSON1@")->adoptiveChildOf.items(),
              std::vector<std::string>{"@ADOPTIVE_PARENTS@"});

    const auto gramps = parseGedcomBytes(kh::test::readFile(kDir / "gramps512-export-adoptions-utf8.ged"));
    std::size_t adoptees = 0;
    // The bool converts to 0 or 1, so this counts individuals with at least one adoptive family.
    for (const auto& p : gramps.individuals)
        adoptees += !p.adoptiveChildOf.empty();
    EXPECT_EQ(adoptees, 3u);

    const auto same = parseGedcomBytes(kh::test::readFile(kDir / "gedcom555-same-sex-marriage-utf8-bom.ged"));
    ASSERT_EQ(same.families.size(), 1u);
    // HUSB and WIFE are kept as written, even though both partners in this file are male.
    EXPECT_EQ(same.families[0].husband, "@I1@");
    EXPECT_EQ(same.families[0].wife, "@I2@");
}

TEST(GedcomFixtures, EightBitFilesDecodeToTheRightLetters) {
    if (!std::filesystem::exists(kDir))
        GTEST_SKIP() << "No GEDCOM fixtures at " << kDir;
    // decodeGedcom returns the decoded text without parsing it, so the checks below search the
    // whole file for phrases.
    const std::string cp1252 = decodeGedcom(kh::test::readFile(kDir / "ftm17-irish-kings-ansi-cp1252.ged"));
    // Each literal is split after its escape because the next character ("a" here, "5" below) is a
    // hex digit. Without the split it would be read as part of the \x escape.
    EXPECT_NE(cp1252.find("La Coru\xC3\xB1"
                          "a"),
              std::string::npos);
    EXPECT_NE(cp1252.find("Le\xC3\xB3n"), std::string::npos);
    EXPECT_NE(cp1252.find("\xC2\xA3"
                          "5.99"),
              std::string::npos);
    // The whole decoded text must be free of the replacement character, not only the names.
    EXPECT_EQ(cp1252.find("\xEF\xBF\xBD"), std::string::npos);

    const std::string ansel = decodeGedcom(kh::test::readFile(kDir / "torture-tgc55c-ansel-cr.ged"));
    // Detection is checked on the raw bytes, apart from decoding. A decode that came out readable
    // under some other encoding would still fail here.
    EXPECT_EQ(detectEncoding(kh::test::readFile(kDir / "torture-tgc55c-ansel-cr.ged")), Encoding::Ansel);
    EXPECT_NE(ansel.find("\xC2\xA9 1997 by H. Eichmann"), std::string::npos); // the copyright sign
    // The acute row of the character chart: composed where Unicode has a letter (A, C), else the
    // base letter followed by the combining mark (B).
    EXPECT_NE(ansel.find("\xC3\x81"
                         "B\xCC\x81"
                         "\xC4\x86"),
              std::string::npos);
    EXPECT_EQ(ansel.find("\xEF\xBF\xBD"), std::string::npos);
}
