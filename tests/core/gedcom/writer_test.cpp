/*
 * Builds small libraries with the person and link helpers, exports them, and compares the text
 * with exact expected records. Some exports are parsed back to show that links and doubled
 * at-signs survive. The user is always @I1@, people follow from @I2@ in the order given, and
 * families are numbered from @F1@. Date conversion and value cleaning are also checked directly.
 */
#include "core/gedcom/parser.h"
#include "core/gedcom/writer.h"

#include <gtest/gtest.h>

using namespace kh::gedcom;

namespace {

// The fixed header every export starts with, as the empty-library test shows.
const std::string kHeader =
    "0 HEAD\n1 SOUR Kinhaven\n2 NAME Kinhaven\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
    "1 CHAR UTF-8\n";

// A library person with an empty family name; the label defaults to "Relative" and the group to
// "birth".
Json person(const std::string& id, const std::string& given, const std::string& sex,
            const std::string& label = "Relative", const std::string& group = "birth") {
    return {{"id", id},         {"group", group}, {"givenName", given},
            {"familyName", ""}, {"sex", sex},     {"displayRelationship", label}};
}

// The id is made from both ends, and extra keys are merged in afterwards with update, so they can
// add keys or replace the base ones.
Json link(const std::string& from, const std::string& to, const std::string& kind,
          Json extra = Json::object()) {
    Json l = {
        {"id", "r-" + from + "-" + to}, {"fromPersonId", from}, {"toPersonId", to}, {"relationship", kind}};
    l.update(extra);
    return l;
}

// The body of every FAM record, without its identifier line.
std::vector<std::string> familiesOf(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // Each match is the end of a "0 @Fn@ FAM" line, and adding 5 skips past " FAM\n" to the record
    // body.
    while ((at = text.find(" FAM\n", at)) != std::string::npos) {
        const std::size_t start = at + 5;
        // The body ends at the newline before the next level-0 line, and the +1 keeps that
        // newline, so every body ends in "\n".
        const std::size_t end = text.find("\n0 ", start);
        out.push_back(text.substr(start, end - start + 1));
        // The search resumes after this header, so each FAM record is taken once.
        at = start;
    }
    return out;
}

} // namespace

// With nothing in the library, the export holds only the header, the user named "You" with an
// empty surname, and the trailer.
TEST(GedcomWriter, EmptyLibraryWritesOnlyTheUser) {
    EXPECT_EQ(buildGedcom(Json::object(), Json::array(), Json::array(), {}),
              kHeader + "0 @I1@ INDI\n1 NAME You //\n0 TRLR\n");
}

TEST(GedcomWriter, PartnerLinkDetails) {
    const Json people = {person("a", "Al", "male", "Birth Father"),
                         person("b", "Bo", "female", "Birth Mother"), person("c", "Cy", "male", "Uncle"),
                         person("d", "Di", "female", "Aunt"), person("e", "Ed", "male", "Cousin")};
    const Json links = {link("a", "b", "partner", {{"married", false}, {"divorced", false}}),
                        link("c", "d", "partner", {{"divorceDate", "1 Feb 1999"}}),
                        link("d", "c", "partner"), // a second link between the same pair makes nothing
                        link("e", "missing", "partner")};
    // Five people become @I2@ to @I6@ in order, and only two families come out of four partner
    // links.
    const auto families = familiesOf(buildGedcom(Json::object(), people, links, {}));
    ASSERT_EQ(families.size(), 2u);
    // Al and Bo are labelled the user's birth parents, so their family also lists the user @I1@ as
    // a child.
    EXPECT_EQ(families[0], "1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"); // married false: no MARR
    // A partner link without a "married" key is written with MARR, and divorceDate gives DIV with
    // its date converted. The reversed d–c link adds nothing, and Ed's link to a missing id makes
    // no family.
    EXPECT_EQ(families[1], "1 HUSB @I4@\n1 WIFE @I5@\n1 MARR\n1 DIV\n2 DATE 1 FEB 1999\n");
}

// Labels that do not line up with the links (as after an import) still lose no parent link.
TEST(GedcomWriter, ParentLinksNoFamilyExpressesAreWrittenToo) {
    const Json people = {person("c", "Carl", "male"), person("d", "Dora", "female"),
                         person("e", "Emil", "male"), person("f", "Fay", "female"),
                         person("g", "Gus", "unknown")};
    const Json links = {link("c", "d", "partner"), link("c", "e", "parent"), link("e", "d", "child"),
                        link("f", "g", "adoptive-parent"), link("g", "c", "parent")};
    const std::string text = buildGedcom(Json::object(), people, links, {"both", true});
    const auto families = familiesOf(text);
    // Five links give three families: the partner family with a child, and one family for each
    // parent link that has no partner family to join.
    ASSERT_EQ(families.size(), 3u);
    // Carl's parent link to Emil and Emil's child link to Dora both land in the existing Carl–Dora
    // family, instead of new families.
    EXPECT_EQ(families[0], "1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I4@\n1 MARR\n"); // the partner family reused
    // Gus, whose sex is "unknown", is written as HUSB of the family where Carl (@I2@) is the
    // child.
    EXPECT_EQ(families[1], "1 HUSB @I6@\n1 CHIL @I2@\n");
    // Fay's adoptive-parent link gives a family with Fay as WIFE and Gus as the child.
    EXPECT_EQ(families[2], "1 WIFE @I5@\n1 CHIL @I6@\n");
    // Gus's record carries the adoptive FAMC with PEDI adopted, plus an ADOP event pointing at the
    // same family, before his own FAMS.
    EXPECT_NE(
        text.find(
            "0 @I6@ INDI\n1 NAME Gus //\n1 FAMC @F3@\n2 PEDI adopted\n1 ADOP\n2 FAMC @F3@\n1 FAMS @F2@\n"),
        std::string::npos);

    // Read back, every link is there.
    const ParsedFile back = parseGedcom(text);
    EXPECT_EQ(back.family("@F1@")->children, std::vector<std::string>{"@I4@"});
    // The parser reads the adoption back as an adoptive child-of link to @F3@.
    EXPECT_EQ(back.individual("@I6@")->adoptiveChildOf.items(), std::vector<std::string>{"@F3@"});
    // With the flag false, the same links are written without any PEDI or ADOP marks.
    const std::string unmarked = buildGedcom(Json::object(), people, links, {"both", false});
    EXPECT_EQ(unmarked.find("PEDI"), std::string::npos);
    EXPECT_EQ(unmarked.find("ADOP"), std::string::npos);
}

TEST(GedcomWriter, DatesAndCleaning) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Month names become three upper-case letters, and "june 5, 1950" is put in day-month-year
    // order. When a month is unreadable or a qualifier comes first ("Ma", "Aug.", "ABT"), only the
    // year is kept. Texts with no year or in numeric form stay as given, only trimmed.
    const Case cases[] = {
        {"12 March 1950", "12 MAR 1950"},
        {"March 1950", "MAR 1950"},
        {"1950", "1950"},
        {"ABT 1950", "1950"},
        {"5 June 1950", "5 JUN 1950"},
        {"june 5, 1950", "5 JUN 1950"},
        {"Sept 1950", "SEP 1950"},
        {"Aug. 1950", "1950"},
        {"1950-06-05", "1950-06-05"},
        {"March", "March"},
        {"05 may 1950 1960", "05 MAY 1950"},
        {"  12/3/1950 ", "12/3/1950"},
        {"Ma 1950", "1950"},
        {"3 jul\r\n1950", "3 JUL 1950"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertDate(c.in), c.out) << c.in;
    // Surrounding spaces are trimmed, and each run of line breaks becomes a single space.
    EXPECT_EQ(cleanValue("  a\r\n\r\nb\nc  "), "a b c");
}

// Other programs read an at-sign in a value as the start of a pointer unless it is doubled.
TEST(GedcomWriter, AtSignsInValuesAreDoubled) {
    // An at-sign in every field the writer exports, at the start, middle and end of values.
    Json ann = person("a", "Ann@home", "female");
    ann["familyName"] = "x@y";
    ann["alternativeNames"] = "@nn";
    ann["location"] = "Caf@";
    ann["notes"] = "mail a@b\n@";
    const std::string text = buildGedcom(Json::object(), Json::array({ann}), Json::array(), {});
    // Every at-sign comes out doubled, including the lone "@" that the note's second line puts on
    // a CONT line.
    EXPECT_NE(text.find("0 @I2@ INDI\n1 NAME Ann@@home /x@@y/\n1 NAME @@nn\n2 TYPE aka\n1 SEX F\n1 BIRT\n"
                        "2 PLAC Caf@@\n1 NOTE mail a@@b\n2 CONT @@\n"),
              std::string::npos)
        << text;
    // Parsing the export back turns each doubled at-sign into a single one again.
    const ParsedFile file = parseGedcom(text);
    const Individual* back = file.individual("@I2@");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->given, "Ann@home");
    EXPECT_EQ(back->surname, "x@y");
    EXPECT_EQ(back->otherNames, std::vector<std::string>{"@nn"});
    EXPECT_EQ(back->place, "Caf@");
    EXPECT_EQ(back->note, "mail a@b\n@");
}
