// Relation labels: generation and role, placeholders, display under label settings, group changes.
#include "core/family/relation_labels.h"

#include "core/util/json.h"
#include <gtest/gtest.h>

using namespace kh::family;

// Rules are tried in a fixed order and the first match decides, so "grand" in Grand-Nephew wins
// over "nephew". Each Great- adds a generation to a grand form (Great-Great-Grandson is 2 + 2 = 4)
// but not to Great-Uncle. In-law labels keep their generation while their role falls back to
// relative, as does anything unmatched.
TEST(RelationLabels, GenerationAndRoleFollowTheOrderedRules) {
    struct Case {
        const char* label;
        int generation;
        const char* role;
    };
    const Case cases[] = {
        {"Birth Grandmother", -2, "grandparent"},
        {"Great-Grandfather", -3, "great-grandparent"},
        {"Great-Great-Grandson", 4, "grandchild"},
        {"Grand-Nephew", -2, "grandparent"}, // "grand" is tested before "nephew"
        {"Step-mother", -1, "parent"},
        {"Birth Half-Brother", 0, "sibling"},
        {"Mother-in-law", -1, "relative"},
        {"Son-in-law", 1, "relative"},
        {"Sister-in-law", 0, "relative"},
        {"Relative by marriage", 0, "relative"},
        {"Aunt", -1, "pibling"},
        {"Great-Uncle", -1, "pibling"},
        {"Dad", -1, "parent"},
        {"Twin", 0, "sibling"},
        {"Husband", 0, "partner"},
        {"2nd Cousin", 0, "cousin"},
        {"Niece", 1, "niece-nephew"},
        {"Daughter", 1, "child"},
        {"Guardian", 0, "relative"},
        {"", 0, "relative"},
    };
    for (const auto& c : cases) {
        auto r = readRelationLabel(c.label);
        EXPECT_EQ(r.generation, c.generation) << c.label;
        EXPECT_EQ(r.role, c.role) << c.label;
    }
}

// A placeholder is Relative, either alone or after one of birth, adoptive, foster or biological
// and a space, in any case and with spaces trimmed or doubled; a blank label counts too. A plural,
// a missing space, another first word or extra words do not.
TEST(RelationLabels, PlaceholderLabels) {
    for (const char* yes : {"", "   ", "Relative", "relative", "Birth Relative", "adoptive  relative",
                            "FOSTER Relative", "Biological relative", " Relative "})
        EXPECT_TRUE(isPlaceholderLabel(yes)) << yes;
    for (const char* no :
         {"Relatives", "BirthRelative", "Guardian relative", "Birth Aunt", "Relative by marriage"})
        EXPECT_FALSE(isPlaceholderLabel(no)) << no;
}

TEST(RelationLabels, DisplayUnderLabelSettings) {
    // Defaults keep the family word on birth, adoptive and foster parents. Other adoptive, foster
    // and birth relatives lose it.
    LabelSettings defaults;
    LabelSettings casualBiological;
    // The birth word replaces Birth. Casual parents become Mum or Dad, or stay Parent, and all
    // still follow the birth word.
    casualBiological.birthWord = "biological";
    casualBiological.birthParents = "casual";
    LabelSettings casualMom = casualBiological;
    // Copies casualBiological and changes only the spelling, so Mum becomes Mom and nothing else
    // moves.
    casualMom.momSpelling = "mom";
    LabelSettings adoptiveCasual;
    // Casual adoptive parents lose the tag entirely, while adoptiveTagOthers keeps it on other
    // adoptive relatives.
    adoptiveCasual.adoptiveParents = "casual";
    adoptiveCasual.adoptiveTagOthers = true;
    LabelSettings fosterFormal;
    // Formal foster parents keep the parent word but drop the Foster tag.
    fosterFormal.fosterParents = "formal";
    LabelSettings shorten;
    // Shortening leaves two Greats spelt out and writes three or more as a count before a single
    // Great-. It applies to the birth and adoptive groups in these cases but not to a DNA match.
    shorten.shortenAncestors = true;
    LabelSettings tagBirth;
    tagBirth.birthTagOthers = true;

    struct Case {
        const char* label;
        const char* group;
        // Held by reference, so the settings objects above must outlive the array, which they do
        // within this test.
        const LabelSettings& settings;
        const char* shown;
    };
    const Case cases[] = {
        {"Birth Mother", "birth", defaults, "Birth Mother"},
        {"Adoptive Father", "adoptive", defaults, "Adoptive Father"},
        {"Adoptive Sister", "adoptive", defaults, "Sister"},
        {"Birth Half-Brother", "birth", defaults, "Half-Brother"},
        {"Foster Mother", "foster", defaults, "Foster Mother"},
        {"Foster Sister", "foster", defaults, "Sister"},
        {"Guardian", "guardian", defaults, "Guardian"},
        {"  ", "birth", defaults, ""},
        {"Birth Mother", "birth", casualBiological, "Biological Mum"},
        {"Birth Mother", "birth", casualMom, "Biological Mom"},
        {"Birth Father", "birth", casualBiological, "Biological Dad"},
        {"Parent", "birth", casualBiological, "Biological Parent"},
        {"Adoptive Mother", "adoptive", adoptiveCasual, "Mum"},
        {"Adoptive Brother", "adoptive", adoptiveCasual, "Adoptive Brother"},
        {"Foster Father", "foster", fosterFormal, "Father"},
        {"Birth Aunt", "birth", tagBirth, "Birth Aunt"},
        {"Birth Great-Great-Grandmother", "birth", shorten, "Great-Great-Grandmother"},
        {"Birth Great-Great-Great-Grandmother", "birth", shorten, "3\u00d7 Great-Grandmother"},
        {"Great-Great-Great-Great-Grandfather", "adoptive", shorten, "4\u00d7 Great-Grandfather"},
        {"Great-Great-Great-Grandfather", "dna-match", shorten, "Great-Great-Great-Grandfather"},
        {"  Birth Aunt ", "unknown", defaults, "Birth Aunt"},
    };
    // A blank label shows as empty. An unknown group keeps the family word and only has its
    // surrounding spaces trimmed.
    for (const auto& c : cases)
        EXPECT_EQ(displayRelationLabel(c.label, c.group, c.settings), c.shown) << c.label << " / " << c.group;
}

// momSpelling holds a number rather than a string, so its default mum survives, just as the absent
// adoptiveParents keeps tagged.
TEST(RelationLabels, SettingsReadFromJsonKeepDefaultsForMissingKeys) {
    auto s = LabelSettings::fromJson(
        {{"birthWord", "biological"}, {"shortenAncestors", true}, {"momSpelling", 3}});
    EXPECT_EQ(s.birthWord, "biological");
    EXPECT_TRUE(s.shortenAncestors);
    EXPECT_EQ(s.momSpelling, "mum");
    EXPECT_EQ(s.adoptiveParents, "tagged");
}

// The leading family word is swapped for the new group's word, capitalised, and a guardian group
// gets none. A label without a family word is given the prefix, a lone family word is left alone,
// and Birthday is not taken for Birth.
TEST(RelationLabels, GroupChangeRewritesTheFamilyWord) {
    struct Case {
        const char* label;
        const char* group;
        const char* result;
    };
    const Case cases[] = {
        {"Birth Aunt", "adoptive", "Adoptive Aunt"},
        {"Birth Aunt", "guardian", "Aunt"},
        {"Relative", "adoptive", "Adoptive Relative"},
        {"foster  Sister", "birth", "Birth Sister"},
        {"Birth", "adoptive", "Birth"}, // nothing after the word: left as it was
        {"Birthday friend", "foster", "Foster Birthday friend"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelForGroupChange(c.label, c.group), c.result) << c.label;
    // Moving a placeholder to another group still yields a label that counts as a placeholder.
    EXPECT_TRUE(isPlaceholderLabel(labelForGroupChange("Relative", "adoptive")));
}

TEST(RelationLabels, HalfAndFullBirthSiblings) {
    // The first argument picks half or full; a sex other than male or female gives Sibling.
    EXPECT_EQ(birthSiblingLabel(true, "male"), "Birth Half-Brother");
    EXPECT_EQ(birthSiblingLabel(false, "female"), "Birth Sister");
    EXPECT_EQ(birthSiblingLabel(true, "unknown"), "Birth Half-Sibling");
}

// The display name, not the birth names, becomes the given name. The trimmed birth given and
// family names, then each localised name that is not blank, are joined with commas into
// alternativeNames. The birth city becomes location, and the remaining fields are fixed values.
TEST(RelationLabels, SelfPersonFromTheProfile) {
    kh::Json profile = {
        {"displayName", "Kim"},
        {"familyName", "Park"},
        {"birthGivenName", " Mi "},
        {"birthFamilyName", "Lee"},
        {"birthLocalizedNames", {{{"language", "Korean"}, {"name", "이미"}}, {{"name", "  "}}}},
        {"birthCity", "Seoul"},
        {"sex", "female"}};
    auto self = selfPerson(profile);
    EXPECT_EQ(self["id"], "profile");
    EXPECT_EQ(self["givenName"], "Kim");
    EXPECT_EQ(self["familyName"], "Park");
    EXPECT_EQ(self["middleName"], "");
    EXPECT_EQ(self["alternativeNames"], "Mi Lee, 이미");
    EXPECT_EQ(self["location"], "Seoul");
    EXPECT_EQ(self["displayRelationship"], "You");
    EXPECT_EQ(self["group"], "unknown");
    EXPECT_EQ(self["status"], "confirmed");
    // An empty profile still yields a person, named You and with sex unknown.
    EXPECT_EQ(selfPerson(kh::Json::object())["givenName"], "You");
    EXPECT_EQ(selfPerson(kh::Json::object())["sex"], "unknown");
}

// Guardian folds into the adoptive side, and DNA matches and unknown both fall into other.
TEST(RelationLabels, FamilySideOfGroup) {
    EXPECT_EQ(sideOfGroup("birth"), "birth");
    EXPECT_EQ(sideOfGroup("guardian"), "adoptive");
    EXPECT_EQ(sideOfGroup("foster"), "foster");
    EXPECT_EQ(sideOfGroup("dna-match"), "other");
    EXPECT_EQ(sideOfGroup("unknown"), "other");
}
