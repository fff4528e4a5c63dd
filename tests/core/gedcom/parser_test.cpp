/*
 * Tests parseGedcom, which turns GEDCOM text into a ParsedFile. The result holds individuals, each
 * with a tag, name parts, other names, sex, birth date and place, death, note, and family links,
 * and families with their partners, children and marriage or divorce data. kSmallFile is parsed
 * again with other line ends, a byte-order mark, blanks and empty lines, and must read the same
 * each time. The remaining tests each feed short inline records and pin one rule: line shape, name
 * splitting, repeated NAME lines, choosing among several birth or death events, doubled at-signs,
 * notes, pedigree marks, family tags, repeated identifiers, and oversized or looping input.
 */
#include "core/gedcom/parser.h"

#include <gtest/gtest.h>

using namespace kh::gedcom;

namespace {

// @I3@ is tied to @F1@ only by its FAMC, since @F1@ has no CHIL line. @I2@ has only a surname, and
// its sex letter is lower case.
const char* const kSmallFile = "0 HEAD\n"
                               "1 CHAR UTF-8\n"
                               "0 @I1@ INDI\n"
                               "1 NAME John Paul /Smith/ Jr\n"
                               "1 SEX M\n"
                               "1 BIRT\n"
                               "2 DATE 12 MAR 1950\n"
                               "2 PLAC Leeds\n"
                               "1 FAMS @F1@\n"
                               "0 @I2@ INDI\n"
                               "1 NAME /Berg/\n"
                               "1 SEX f\n"
                               "1 FAMS @F1@\n"
                               "0 @I3@ INDI\n"
                               "1 NAME Ann\n"
                               "1 FAMC @F1@\n"
                               "0 @F1@ FAM\n"
                               "1 HUSB @I1@\n"
                               "1 WIFE @I2@\n"
                               "0 TRLR\n";

// SCOPED_TRACE names the variant in each failure. An ASSERT here returns only from this helper, so
// the caller still tries the next variant.
void expectSmallFile(const ParsedFile& f, const std::string& label) {
    SCOPED_TRACE(label);
    ASSERT_EQ(f.individuals.size(), 3u);
    const Individual& john = f.individuals[0];
    EXPECT_EQ(john.tag, "@I1@");
    // "Jr", which follows the surname slashes, is dropped from the name.
    EXPECT_EQ(john.given, "John Paul");
    EXPECT_EQ(john.surname, "Smith");
    // "M" and "f" give "male" and "female", so the sex letter is matched without regard to case.
    EXPECT_EQ(john.sex, "male");
    EXPECT_EQ(john.birth, "12 MAR 1950");
    EXPECT_EQ(john.place, "Leeds");
    EXPECT_EQ(f.individuals[1].given, "");
    EXPECT_EQ(f.individuals[1].surname, "Berg");
    EXPECT_EQ(f.individuals[1].sex, "female");
    EXPECT_EQ(f.individuals[2].given, "Ann");
    ASSERT_EQ(f.families.size(), 1u);
    EXPECT_EQ(f.families[0].husband, "@I1@");
    EXPECT_EQ(f.families[0].wife, "@I2@");
    // A FAMC without a matching CHIL still makes the individual a child of the family.
    EXPECT_EQ(f.families[0].children, std::vector<std::string>{"@I3@"});
}

// Resumes the search after the inserted text, so a replacement that contains the searched text
// cannot loop. Example: "a\nb" with "\n" replaced by "\n\n\n" finds "\n" at 1, continues from 4
// and stops.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

} // namespace

TEST(GedcomParser, LineEndsByteOrderMarkAndIndentationReadAlike) {
    const std::string lf = kSmallFile;
    expectSmallFile(parseGedcom(lf), "LF");
    expectSmallFile(parseGedcom(replaceAll(lf, "\n", "\r\n")), "CR LF");
    expectSmallFile(parseGedcom(replaceAll(lf, "\n", "\r")), "CR");
    // Lines end with the two-byte sequence this case labels NEL instead of a line feed.
    expectSmallFile(parseGedcom(replaceAll(lf, "\n", "\xC2\x85")), "NEL");
    // Each line feed is followed by a carriage return, so the parser must not treat that pair as
    // two line ends that break a record apart.
    expectSmallFile(parseGedcom(replaceAll(lf, "\n", "\n\r")), "LF CR");
    expectSmallFile(parseGedcom("\xEF\xBB\xBF" + replaceAll(lf, "\n", "\r")), "BOM and CR");
    expectSmallFile(parseGedcom(replaceAll(lf, "\n", "  \t\n   ")), "blanks around lines");
    expectSmallFile(parseGedcom(replaceAll(lf, "\n", "\n\n\n")), "empty lines");
}

TEST(GedcomParser, LineShape) {
    const auto f = parseGedcom("0 @I1@ indi\n"         // lower-case tag still opens an individual
                               "1\n"                   // only a level: skipped
                               "1NAME Wrong /Shape/\n" // no blank after the level: skipped
                               "x NAME Wrong /Shape/\n"
                               "1   name   Eve   /Long/  \n"
                               "0 @I2@INDI\n" // no blank between identifier and tag
                               "1 NAME Adam\n"
                               "0 INDI\n" // no identifier: a record that is skipped
                               "1 NAME Nobody\n"
                               "0 @N1@ NOTE shared\n"
                               "1 CONT more\n"
                               "0 @I3@ INDI\n"
                               "1 NAME Cain\n"
                               "2 NOTE @N1@\n"
                               "3 GIVN Deep\n");
    // The three individuals are @I1@, @I2@ (whose tag runs straight after its identifier) and
    // @I3@. The INDI without an identifier and the NOTE record add none.
    ASSERT_EQ(f.individuals.size(), 3u);
    // A lower-case tag and extra blanks still read as a NAME. The malformed lines before it are
    // skipped, so this is the first name.
    EXPECT_EQ(f.individuals[0].given, "Eve");
    EXPECT_EQ(f.individuals[0].surname, "Long");
    EXPECT_EQ(f.individuals[1].given, "Adam");
    // The NOTE under NAME and the GIVN under that NOTE leave the given name as "Cain".
    EXPECT_EQ(f.individuals[2].given, "Cain");
}

TEST(GedcomParser, NameSplitAndParts) {
    struct Case {
        const char* lines;
        const char* given;
        const char* surname;
    };
    // Worked from the table: in "A /B/ C /D/ Jr" the last two slashes enclose "D", everything
    // before them is the given name with its slashes kept, and text after them is dropped. In
    // "a/b/c/" that gives "a/b" and "c". A single slash puts all that follows into the surname.
    const Case cases[] = {
        {"1 NAME John Paul /Smith/ Jr", "John Paul", "Smith"},
        {"1 NAME /Smith/", "", "Smith"},
        {"1 NAME  Mary  ", "Mary", ""},
        {"1 NAME Ann /van der Berg", "Ann", "van der Berg"},
        // With three or more slashes the surname is between the last two; stray ones stay.
        {"1 NAME Ralph (5th/7th Lord of) /GREYSTOKE/", "Ralph (5th/7th Lord of)", "GREYSTOKE"},
        {"1 NAME A /B/ C /D/ Jr", "A /B/ C", "D"},
        {"1 NAME a/b/c/", "a/b", "c"},
        // GIVN and SURN only fill parts still empty.
        {"1 NAME /Smith/\n2 GIVN Jack\n2 SURN Other", "Jack", "Smith"},
        {"1 NAME\n2 GIVN Jack\n2 SURN Frost", "Jack", "Frost"},
        {"1 NAME Ann@@home /X/", "Ann@home", "X"},
    };
    for (const auto& c : cases) {
        // Each case is parsed as its own one-record file.
        const auto f = parseGedcom(std::string("0 @I1@ INDI\n") + c.lines + "\n");
        ASSERT_EQ(f.individuals.size(), 1u) << c.lines;
        EXPECT_EQ(f.individuals[0].given, c.given) << c.lines;
        EXPECT_EQ(f.individuals[0].surname, c.surname) << c.lines;
    }
}

// Nicknames, married names and spellings are written as further NAME lines: the first one is the
// name, and each later one that differs is kept as another name.
TEST(GedcomParser, FirstNameIsTheNameLaterOnesAreOtherNames) {
    struct Case {
        const char* lines;
        const char* given;
        const char* surname;
        std::vector<std::string> others;
    };
    // An other name is the given name and surname joined by one blank, with slashes turned into
    // blanks: "Chip //" gives "Chip", and "Jimmy /Carter/" gives "Jimmy Carter". A later NAME
    // equal to the name once slashes and blanks are ignored is dropped, and so is a repeat.
    const Case cases[] = {
        {"1 NAME James Earl /Carter/ III\n1 NAME Chip //\n2 TYPE aka\n1 NAME Jimmy /Carter/",
         "James Earl",
         "Carter",
         {"Chip", "Jimmy Carter"}},
        {"1 NAME John /Smith/\n1 NAME /Jr/", "John", "Smith", {"Jr"}},
        // Repeats of the name, with or without slashes and blanks, add nothing; nor do repeats.
        {"1 NAME John /Smith/\n1 NAME John Smith\n1 NAME  John  / Smith /\n1 NAME Jack\n1 NAME Jack",
         "John",
         "Smith",
         {"Jack"}},
        // A later NAME's parts never fill the name.
        {"1 NAME /Smith/\n1 NAME Mary /Jones/\n2 GIVN Mary\n2 SURN Jones", "", "Smith", {"Mary Jones"}},
        {"1 NAME\n2 GIVN Jack\n2 SURN Frost\n1 NAME Jack /Frost/\n1 NAME", "Jack", "Frost", {}},
        {"1 NAME Ralph /Greystoke/\n1 NAME Ralph (5th/7th Lord of) /GREYSTOKE/",
         "Ralph",
         "Greystoke",
         {"Ralph (5th 7th Lord of) GREYSTOKE"}},
    };
    for (const auto& c : cases) {
        // The second record checks that the first one's names do not carry over into the next
        // individual.
        const auto f = parseGedcom(std::string("0 @I1@ INDI\n") + c.lines + "\n0 @I2@ INDI\n1 NAME Next\n");
        ASSERT_EQ(f.individuals.size(), 2u) << c.lines;
        EXPECT_EQ(f.individuals[0].given, c.given) << c.lines;
        EXPECT_EQ(f.individuals[0].surname, c.surname) << c.lines;
        EXPECT_EQ(f.individuals[0].otherNames, c.others) << c.lines;
        EXPECT_EQ(f.individuals[1].given, "Next") << c.lines;
        EXPECT_TRUE(f.individuals[1].otherNames.empty()) << c.lines;
    }
}

// Several birth or death events are different claims: date and place come from one of them.
TEST(GedcomParser, BirthAndDeathComeFromOneEvent) {
    struct Case {
        const char* lines;
        const char* birth;
        const char* place;
        const char* death;
    };
    // Worked cases: an empty DATE counts as no date, so "BIRT Y" with a bare DATE loses to the
    // later dated event. In the last case, the level-3 DATE is not directly under BIRT and is
    // ignored, so 1901 wins.
    const Case cases[] = {
        // The first event with a date counts, with its own place (or none).
        {"1 BIRT\n2 PLAC York\n1 BIRT\n2 PLAC Hull\n2 DATE 1901", "1901", "Hull", ""},
        {"1 BIRT\n2 PLAC York\n1 BIRT\n2 DATE 1901", "1901", "", ""},
        {"1 BIRT\n2 DATE 1900\n1 BIRT\n2 DATE 1901\n2 PLAC Hull", "1900", "", ""},
        {"1 BIRT\n2 DATE 1900\n2 PLAC York\n1 BIRT\n2 DATE 1901\n2 PLAC Hull", "1900", "York", ""},
        // Without any date, the first event.
        {"1 BIRT\n2 PLAC York\n1 BIRT\n2 PLAC Hull", "", "York", ""},
        {"1 BIRT Y\n2 DATE\n1 BIRT\n2 PLAC Hull\n2 DATE 1901", "1901", "Hull", ""},
        {"1 DEAT Y\n1 DEAT\n2 DATE 1950\n1 DEAT\n2 DATE 1960", "", "", "1950"},
        // Other lines between the events change nothing.
        {"1 DEAT\n2 DATE 1950\n1 BIRT\n2 PLAC York\n1 SEX M\n1 BIRT\n3 DATE 1800\n2 DATE 1901", "1901", "",
         "1950"},
    };
    for (const auto& c : cases) {
        const auto f =
            parseGedcom(std::string("0 @I1@ INDI\n") + c.lines + "\n0 @I2@ INDI\n1 BIRT\n2 PLAC X\n");
        ASSERT_EQ(f.individuals.size(), 2u) << c.lines;
        EXPECT_EQ(f.individuals[0].birth, c.birth) << c.lines;
        EXPECT_EQ(f.individuals[0].place, c.place) << c.lines;
        EXPECT_EQ(f.individuals[0].death, c.death) << c.lines;
        EXPECT_EQ(f.individuals[1].place, "X") << c.lines;
    }
    // The last event of the file is taken too.
    EXPECT_EQ(parseGedcom("0 @I1@ INDI\n1 BIRT\n2 DATE 1901").individuals.at(0).birth, "1901");
}

TEST(GedcomParser, DoubledAtSignIsOneLiteralAtSign) {
    const auto f = parseGedcom("0 @I1@ INDI\n"
                               "1 NOTE mail ann@@example.org\n"
                               "2 CONT @@home\n"
                               "1 NOTE @@not a pointer\n"
                               "1 NOTE @N1@\n"
                               "1 BIRT\n"
                               "2 DATE @#DJULIAN@ 1700\n"
                               "2 PLAC Caf@@\n"
                               "1 FAMS @F@@1@\n");
    const Individual& p = f.individuals.at(0);
    // Separate NOTE lines are joined by line breaks. The pointer note @N1@ adds no text of its
    // own.
    EXPECT_EQ(p.note, "mail ann@example.org\n@home\n@not a pointer");
    // A date escape in at-signs is kept as written; only a doubled at-sign becomes one.
    EXPECT_EQ(p.birth, "@#DJULIAN@ 1700");
    EXPECT_EQ(p.place, "Caf@");
    EXPECT_EQ(p.spouseIn.items(), std::vector<std::string>{"@F@@1@"}); // identifiers are kept as written
}

TEST(GedcomParser, EventsSexAndNotes) {
    const auto f = parseGedcom("0 @I1@ INDI\n"
                               "1 SEX M\n"
                               "1 SEX X\n" // a later line replaces; anything else is unknown
                               "1 CHR\n"
                               "2 DATE 1 JAN 1900\n" // christening does not stand in for birth
                               "2 PLAC Church\n"
                               "1 BIRT\n"
                               "2 DATE 1901\n"
                               "2 DATE 2 FEB 1901\n" // the last date wins
                               "2 PLAC York\n"
                               "2 PLAC Hull\n" // the first place wins
                               "1 DEAT\n"
                               "2 DATE 1980\n"
                               "2 PLAC Leeds\n" // a death place is not the place
                               "1 NOTE first\n"
                               "2 CONC part\n"
                               "2 CONT second\n"
                               "1 NOTE @N1@\n"
                               "2 CONT pointer context\n"
                               "1 NOTE third\n"
                               "1 RESI\n"
                               "2 CONT not a note\n"
                               "2 DATE 1990\n");
    const Individual& p = f.individuals.at(0);
    // The second SEX line replaces the first, and "X" reads as "unknown".
    EXPECT_EQ(p.sex, "unknown");
    // Within one event the last DATE wins, unlike MARR in the family test below, where the first
    // one does.
    EXPECT_EQ(p.birth, "2 FEB 1901");
    EXPECT_EQ(p.place, "York");
    EXPECT_EQ(p.death, "1980");
    // CONC joins with no separator ("first" + "part"). CONT starts a new line, even under the
    // pointer note. A CONT under RESI is not note text.
    EXPECT_EQ(p.note, "firstpart\nsecond\npointer context\nthird");
}

TEST(GedcomParser, PedigreeMarksOnlyTheOpenChildOfFamily) {
    // PEDI marks the family adoptive only when it sits directly under a level-1 FAMC, and
    // "Adopted" counts, so case does not matter. The PEDI under ADOP's FAMC leaves @F1@ a birth
    // family.
    const auto f = parseGedcom("0 @I1@ INDI\n"
                               "1 FAMC @F1@\n"
                               "1 FAMC @F2@\n"
                               "2 PEDI Adopted\n"
                               "1 ADOP Y\n"
                               "2 FAMC @F1@\n"
                               "2 PEDI adopted\n" // under ADOP: no open child-of family
                               "0 @I2@ INDI\n"
                               "1 FAMC @F2@\n"
                               "2 PEDI birth\n"
                               "0 @F1@ FAM\n"
                               "0 @F2@ FAM\n"
                               "1 CHIL @I2@\n");
    const Individual& a = f.individuals.at(0);
    EXPECT_EQ(a.childOf.items(), (std::vector<std::string>{"@F1@", "@F2@"}));
    EXPECT_EQ(a.adoptiveChildOf.items(), std::vector<std::string>{"@F2@"});
    EXPECT_TRUE(f.individuals.at(1).adoptiveChildOf.empty());
    // CHIL entries come first; @I1@ is appended from its FAMC afterwards.
    EXPECT_EQ(f.family("@F2@")->children, (std::vector<std::string>{"@I2@", "@I1@"}));
    // @I1@ reaches @F1@ only through FAMC and still becomes its child. @I2@ is named by both CHIL
    // and FAMC in @F2@ and is listed once.
    EXPECT_EQ(f.family("@F1@")->children, std::vector<std::string>{"@I1@"});
}

TEST(GedcomParser, FamilyTags) {
    const auto f = parseGedcom("0 @F1@ FAM\n"
                               "1 HUSB @I9@\n"
                               "1 HUSB @I1@\n"
                               "1 WIFE @I2@\n"
                               "1 CHIL @I3@\n"
                               "1 CHIL\n"
                               "1 MARR\n"
                               "2 DATE 1 JUN 1970\n"
                               "2 DATE 2 JUN 1970\n"
                               "1 DIV Y\n"
                               "2 PLAC Court\n"
                               "0 @F2@ FAM\n"
                               "1 DIV\n"
                               "2 DATE 1999\n"
                               "1 NOTE x\n"
                               "2 DATE 2000\n");
    ASSERT_EQ(f.families.size(), 2u);
    const Family& a = f.families[0];
    // The second HUSB replaces the first.
    EXPECT_EQ(a.husband, "@I1@");
    EXPECT_EQ(a.wife, "@I2@");
    // A CHIL with no pointer adds nothing.
    EXPECT_EQ(a.children, std::vector<std::string>{"@I3@"});
    EXPECT_TRUE(a.married);
    // The first DATE under MARR is kept, the opposite of a birth event.
    EXPECT_EQ(a.marriageDate, "1 JUN 1970");
    EXPECT_TRUE(a.divorced);
    // "DIV Y" with only a place sets divorced and leaves the date empty.
    EXPECT_FALSE(a.divorceDate);
    const Family& b = f.families[1];
    EXPECT_FALSE(b.married);
    EXPECT_FALSE(b.husband);
    // The date comes from DIV's own DATE line; the DATE under the later NOTE is not taken.
    EXPECT_EQ(b.divorceDate, "1999");
}

TEST(GedcomParser, RepeatedIdentifierKeepsTheLaterRecordInTheFirstPlace) {
    const auto f = parseGedcom("0 @I1@ INDI\n1 NAME First\n1 SEX M\n"
                               "0 @I2@ INDI\n1 NAME Middle\n"
                               "0 @I1@ INDI\n1 NAME Again\n");
    ASSERT_EQ(f.individuals.size(), 2u);
    EXPECT_EQ(f.individuals[0].tag, "@I1@");
    // The later record's content replaces the earlier one, and its missing SEX reads as "unknown".
    // The record keeps the first one's position ahead of @I2@.
    EXPECT_EQ(f.individuals[0].given, "Again");
    EXPECT_EQ(f.individuals[0].sex, "unknown");
    EXPECT_EQ(f.individuals[1].given, "Middle");
}

TEST(GedcomParser, HostileInputSurvives) {
    // A 10 MB line, very deep levels, FAMC/FAMS cycles and links to records that do not exist.
    std::string big = "0 @I1@ INDI\n1 NAME " + std::string(10 * 1024 * 1024, 'x') + "\n";
    // A level number far too big for any integer type still gives a line that is skipped, not a
    // failure.
    big += "99999999999999999999999 NAME deep\n";
    for (int i = 0; i < 20000; ++i)
        big += "1 FAMC @F" + std::to_string(i % 50) + "@\n1 FAMS @F" + std::to_string(i % 50) + "@\n";
    big += "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@\n1 CHIL @NOPE@\n";
    const auto f = parseGedcom(big);
    ASSERT_EQ(f.individuals.size(), 1u);
    // The 10 MiB name is kept whole as the given name.
    EXPECT_EQ(f.individuals[0].given.size(), 10u * 1024 * 1024);
    // i % 50 cycles through @F0@ to @F49@, so 40,000 FAMC and FAMS lines give only 50 distinct
    // child-of entries.
    EXPECT_EQ(f.individuals[0].childOf.items().size(), 50u);
    // A CHIL to a record that does not exist is kept. @I1@'s own FAMC does not add @I1@ again.
    EXPECT_EQ(f.family("@F1@")->children, (std::vector<std::string>{"@I1@", "@NOPE@"}));
    // Empty input, and input that is only a byte-order mark, give no individuals.
    EXPECT_TRUE(parseGedcom("").individuals.empty());
    EXPECT_TRUE(parseGedcom("\xEF\xBB\xBF").individuals.empty());
}
