/*
 * Tests planImport and adjustLabel. From a parsed file and a home tag, the plan lists every other
 * individual in file order, each as a person record with a side group and a relationship label. It
 * also lists partner pairs and parent-child links, and holds the home person's profile fields.
 * kAdoptee gives a home person with both a birth and an adoptive side, plus spouses,
 * half-siblings, a grandparent, a loner and a child with no record. The tests check labels and
 * sides, record fields, link order, edge cases, and the label rules on their own.
 */
#include "core/gedcom/import_plan.h"
#include "core/gedcom/parser.h"

#include <gtest/gtest.h>

using namespace kh::gedcom;

namespace {

// @H@ was born into @FB@ and adopted into @FA@. Their adoptive mother @AM@ also has a daughter
// @AH@ with @X@; their birth mother @BM@ has a son @HB@ with @Y@. @GM@ is the adoptive mother's
// mother.
const char* const kAdoptee =
    "0 @H@ INDI\n1 NAME Hanna Lee /Home/\n1 SEX F\n1 BIRT\n2 DATE 1980\n2 PLAC Oslo\n"
    "1 FAMC @FB@\n1 FAMC @FA@\n2 PEDI adopted\n1 FAMS @FH@\n"
    "0 @BF@ INDI\n1 NAME Bo /Birth/\n1 SEX M\n1 FAMS @FB@\n"
    "0 @BM@ INDI\n1 NAME Bea Anne Marie /Birth/\n1 SEX F\n1 FAMS @FB@\n1 FAMS @FY@\n"
    "0 @BS@ INDI\n1 NAME Bess /Birth/\n1 SEX F\n1 FAMC @FB@\n1 FAMS @FS@\n"
    "0 @SP@ INDI\n1 NAME Sam /Spouse/\n1 SEX M\n1 FAMS @FS@\n"
    "0 @HB@ INDI\n1 NAME Hal /Half/\n1 SEX M\n1 FAMC @FY@\n"
    "0 @Y@ INDI\n1 NAME Yves\n1 SEX M\n1 FAMS @FY@\n"
    "0 @AF@ INDI\n1 NAME Al /Adopt/\n1 SEX M\n1 FAMS @FA@\n"
    "0 @AM@ INDI\n1 NAME Amy /Adopt/\n1 SEX F\n1 FAMS @FA@\n1 FAMS @FX@\n1 FAMC @FG@\n"
    "0 @AS@ INDI\n1 NAME Ann /Adopt/\n1 SEX F\n1 FAMC @FA@\n"
    "0 @AH@ INDI\n1 NAME Ava /Adopt/\n1 SEX F\n1 FAMC @FX@\n"
    "0 @X@ INDI\n1 NAME Xan\n1 SEX M\n1 FAMS @FX@\n"
    "0 @GM@ INDI\n1 NAME Gro\n1 SEX F\n1 FAMS @FG@\n"
    "0 @W@ INDI\n1 NAME Wim\n1 SEX M\n1 FAMS @FH@\n"
    "0 @U@ INDI\n1 NAME Una\n1 NOTE loner\n"
    "0 @FB@ FAM\n1 HUSB @BF@\n1 WIFE @BM@\n1 CHIL @H@\n1 CHIL @BS@\n"
    "0 @FA@ FAM\n1 HUSB @AF@\n1 WIFE @AM@\n1 CHIL @H@\n1 CHIL @AS@\n1 MARR\n2 DATE 1970\n"
    "0 @FY@ FAM\n1 HUSB @Y@\n1 WIFE @BM@\n1 CHIL @HB@\n1 DIV\n"
    "0 @FX@ FAM\n1 HUSB @X@\n1 WIFE @AM@\n1 CHIL @AH@\n"
    "0 @FG@ FAM\n1 WIFE @GM@\n1 CHIL @AM@\n"
    "0 @FS@ FAM\n1 HUSB @SP@\n1 WIFE @BS@\n"
    "0 @FH@ FAM\n1 HUSB @W@\n1 WIFE @H@\n1 CHIL @NOBODY@\n";

// Linear search by tag. It returns null when the tag is not planned, as for the home person.
const Json* personOf(const ImportPlan& plan, const std::string& tag) {
    for (const auto& p : plan.people)
        if (p.tag == tag)
            return &p.person;
    return nullptr;
}

} // namespace

TEST(GedcomPlan, SidesAndLabelsAroundAnAdoptee) {
    const ImportPlan plan = planImport(parseGedcom(kAdoptee), "@H@");
    ASSERT_EQ(plan.home, "@H@");
    struct Row {
        const char* tag;
        const char* group;
        const char* label;
    };
    // Every non-home individual of kAdoptee has a row. @U@ belongs to no family, yet is planned on
    // the birth side as "Relative".
    const Row rows[] = {
        {"@BF@", "birth", "Birth Father"},
        {"@BM@", "birth", "Birth Mother"},
        {"@BS@", "birth", "Birth Sister"},
        {"@SP@", "birth", "Brother-in-law"}, // a spouse takes the side of the one who has it
        {"@HB@", "birth", "Birth Half-Brother"},
        {"@Y@", "birth", "Step-father"},
        {"@AF@", "adoptive", "Adoptive Father"},
        {"@AM@", "adoptive", "Adoptive Mother"},
        {"@AS@", "adoptive", "Adoptive Sister"},
        {"@AH@", "adoptive", "Adoptive Sister"}, // "Half-" is dropped on the adoptive side
        {"@X@", "adoptive", "Step-father"},
        {"@GM@", "adoptive", "Grandmother"},
        {"@W@", "birth", "Husband"}, // the home person's spouse, reached by nothing else
        {"@U@", "birth", "Relative"},
    };
    // An equal count means no one beyond the table was planned and the home person was left out.
    ASSERT_EQ(plan.people.size(), std::size(rows));
    for (const auto& r : rows) {
        const Json* p = personOf(plan, r.tag);
        ASSERT_NE(p, nullptr) << r.tag;
        EXPECT_EQ((*p)["group"].get<std::string>(), r.group) << r.tag;
        EXPECT_EQ((*p)["displayRelationship"].get<std::string>(), r.label) << r.tag;
    }
    // File order is kept.
    EXPECT_EQ(plan.people.front().tag, "@BF@");
    EXPECT_EQ(plan.people.back().tag, "@U@");
}

TEST(GedcomPlan, PersonRecordsAndProfileFields) {
    const ImportPlan plan = planImport(parseGedcom(kAdoptee), "@H@");
    // "Bea Anne Marie" puts its first word in givenName and the rest in middleName. Fields the
    // file lacks are empty strings, and the status is "possible".
    const Json expected = {{"group", "birth"},
                           {"givenName", "Bea"},
                           {"middleName", "Anne Marie"},
                           {"familyName", "Birth"},
                           {"alternativeNames", ""},
                           {"displayRelationship", "Birth Mother"},
                           {"sex", "female"},
                           {"birthDate", ""},
                           {"deathDate", ""},
                           {"location", ""},
                           {"status", "possible"},
                           {"isPlaceholder", false},
                           {"notes", ""}};
    EXPECT_EQ(*personOf(plan, "@BM@"), expected);
    EXPECT_EQ((*personOf(plan, "@U@"))["notes"], "loner");
    // Unlike a person record, the home profile keeps the given name whole. The birth place goes
    // into birthCountry.
    EXPECT_EQ(plan.homeProfile, (Json{{"givenName", "Hanna Lee"},
                                      {"familyName", "Home"},
                                      {"displayName", "Hanna Lee Home"},
                                      {"sex", "female"},
                                      {"birthDate", "1980"},
                                      {"birthCountry", "Oslo"}}));
}

TEST(GedcomPlan, LinksInFileOrderBetweenImportedPeopleOnly) {
    const ImportPlan plan = planImport(parseGedcom(kAdoptee), "@H@");
    std::vector<std::string> partners;
    // Writes each pair as "husband>wife", adding " m" if married, " d" if divorced, and the
    // marriage date when one is present.
    for (const auto& p : plan.partners)
        partners.push_back(p.husband + ">" + p.wife + (p.married ? " m" : "") + (p.divorced ? " d" : "") +
                           (p.marriageDate ? " " + *p.marriageDate : ""));
    // One pair per family with a husband and a wife, in family record order. @FG@ has only a wife
    // and gives none. @FY@ has a DIV with no date, so it gives " d" alone. The home person's own
    // marriage to @W@ is included.
    EXPECT_EQ(partners, (std::vector<std::string>{"@BF@>@BM@", "@AF@>@AM@ m 1970", "@Y@>@BM@ d", "@X@>@AM@",
                                                  "@SP@>@BS@", "@W@>@H@"}));
    std::vector<std::string> parents;
    for (const auto& p : plan.parentChild)
        parents.push_back(p.parent + ">" + p.child);
    // For each family in order, the husband is linked to each child in CHIL order, then the wife
    // is. @FS@ has no children, and @NOBODY@ has no record, so neither adds a link.
    EXPECT_EQ(parents, (std::vector<std::string>{"@BF@>@H@", "@BF@>@BS@", "@BM@>@H@", "@BM@>@BS@", "@AF@>@H@",
                                                 "@AF@>@AS@", "@AM@>@H@", "@AM@>@AS@", "@Y@>@HB@",
                                                 "@BM@>@HB@", "@X@>@AH@", "@AM@>@AH@", "@GM@>@AM@"}));
}

TEST(GedcomPlan, EdgeCases) {
    // A home tag that is not in the file: no home, no people.
    const ImportPlan none = planImport(parseGedcom(kAdoptee), "@NOPE@");
    // The home tag is not found, so plan.home is empty.
    EXPECT_FALSE(none.home);
    EXPECT_TRUE(none.people.empty());
    EXPECT_TRUE(none.parentChild.empty());

    // Only the chosen individual: nothing to create.
    EXPECT_TRUE(planImport(parseGedcom("0 @I1@ INDI\n1 NAME Solo\n"), "@I1@").people.empty());

    // A same-sex couple keeps one partner pair from HUSB to WIFE; the spouse of the home
    // person whose sex is unknown is a "Partner".
    const auto same = planImport(parseGedcom("0 @A@ INDI\n1 SEX M\n0 @B@ INDI\n1 SEX M\n0 @C@ INDI\n"
                                             "0 @F1@ FAM\n1 HUSB @A@\n1 WIFE @B@\n"
                                             "0 @F2@ FAM\n1 HUSB @A@\n1 WIFE @C@\n"),
                                 "@A@");
    // @A@ is in two families, so there are two pairs. Labels follow the spouse's sex: @B@ is male
    // and gets "Husband", while @C@ has no sex and gets "Partner".
    ASSERT_EQ(same.partners.size(), 2u);
    EXPECT_EQ(same.partners[0].husband, "@A@");
    EXPECT_EQ(same.partners[0].wife, "@B@");
    EXPECT_EQ(same.people[0].person["displayRelationship"], "Husband");
    EXPECT_EQ(same.people[1].person["displayRelationship"], "Partner");

    // The birth and adoptive parents share a mother: the adoptive search reaches her first.
    const auto shared =
        planImport(parseGedcom("0 @H@ INDI\n1 FAMC @FB@\n1 FAMC @FA@\n2 PEDI adopted\n"
                               "0 @B@ INDI\n1 FAMC @FG@\n0 @A@ INDI\n1 FAMC @FG@\n0 @G@ INDI\n"
                               "0 @FB@ FAM\n1 HUSB @B@\n0 @FA@ FAM\n1 HUSB @A@\n"
                               "0 @FG@ FAM\n1 WIFE @G@\n"),
                   "@H@");
    ASSERT_EQ(shared.people.size(), 3u);
    // @G@ is the mother of both @B@ (birth) and @A@ (adoptive). She is planned once, keeps her
    // file-order place last, and takes the adoptive side.
    EXPECT_EQ(shared.people[2].tag, "@G@");
    EXPECT_EQ(shared.people[2].person["group"], "adoptive");

    // FAMC/FAMS cycles terminate.
    const auto cyclic = planImport(parseGedcom("0 @A@ INDI\n1 FAMC @F@\n1 FAMS @F@\n0 @B@ INDI\n1 FAMC @F@\n"
                                               "1 FAMS @F@\n0 @F@ FAM\n1 HUSB @A@\n1 WIFE @B@\n1 CHIL @A@\n"
                                               "1 CHIL @B@\n"),
                                   "@A@");
    // @A@ and @B@ are each both spouse and child in @F@. Planning from @A@ ends with @B@ as the
    // only person.
    EXPECT_EQ(cyclic.people.size(), 1u);
}

TEST(GedcomPlan, LabelAdjustment) {
    struct Case {
        const char* label;
        const char* kind;
        FileSide side;
        const char* out;
    };
    // Worked from the table: a blood label gets "Birth " on the birth side. On the adoptive side
    // it gets "Adoptive " with any "Half-" or "half-" removed, except that "Grandmother" stays as
    // it is. Spouse, in-law and other labels are unchanged on either side.
    const Case cases[] = {
        {"Half-Sister", "blood", FileSide::Adoptive, "Adoptive Sister"},
        {"Half-Sister", "blood", FileSide::Birth, "Birth Half-Sister"},
        {"half-sibling", "blood", FileSide::Adoptive, "Adoptive sibling"},
        {"Parent", "blood", FileSide::Birth, "Birth Parent"},
        {"Grandmother", "blood", FileSide::Adoptive, "Grandmother"},
        {"Husband", "spouse", FileSide::Birth, "Husband"},
        {"Brother-in-law", "inlaw", FileSide::Adoptive, "Brother-in-law"},
        {"Relative", "other", FileSide::Birth, "Relative"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(adjustLabel(c.label, c.kind, c.side), c.out) << c.label;
}
