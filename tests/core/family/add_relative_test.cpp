// Adding relatives from the chart, the editor's presets and the link choices.
#include "core/family/add_relative.h"
#include "core/family/relation_labels.h"

#include "core/util/json.h"
#include <gtest/gtest.h>

using namespace kh::family;
using Json = kh::Json;

TEST(AddRelative, EachKindFromTheUserAndFromRelatives) {
    // The user's record is anchored under the id "profile", which the cases use as link ends and
    // the trace reads back.
    const Json self = selfPerson({{"givenName", "Sam"}, {"familyName", "Reed"}});
    const Json father = {
        {"id", "per_f"}, {"group", "birth"}, {"displayRelationship", "Birth Father"}, {"familyName", "Ode"}};
    const Json grandma = {{"id", "per_g"}, {"group", "birth"}, {"displayRelationship", "Birth Grandmother"}};
    const Json greatGrandma = {
        {"id", "per_gg"}, {"group", "birth"}, {"displayRelationship", "Great-Grandmother"}};
    const Json adoptiveMum = {
        {"id", "per_a"}, {"group", "adoptive"}, {"displayRelationship", "Adoptive Mother"}};
    const Json guardian = {{"id", "per_w"}, {"group", "guardian"}, {"displayRelationship", "Guardian"}};
    const Json fosterMum = {{"id", "per_fo"}, {"group", "foster"}, {"displayRelationship", "Foster Mother"}};
    const Json son = {{"id", "per_s"}, {"group", "birth"}, {"displayRelationship", "Son"}};
    // The anchor is held by reference, so the Json locals above must outlive the case table.
    struct Case {
        const Json& anchor;
        const char* kind;
        const char* group;
        const char* label;
        const char* sex;
        const char* familyName;
        const char* from;
        const char* to;
        const char* relationship;
    };
    // Columns: anchor, kind, then the expected group, label, sex, family name, link from, link to
    // and link kind. Parents link new → anchor, while siblings, children and partners link anchor
    // → new. The family name is copied from the anchor except for partners. Labels are carried one
    // step further up or down, and the mother of a Great-Grandmother stays Great-Grandmother. The
    // son of a birth father gets "Relative" so that kinship names him. Children of adoptive or
    // foster parents are linked as adoptive-parent or foster-parent, and the father of a guardian
    // is linked as guardian.
    const Case cases[] = {
        {self, "father", "birth", "Birth Father", "male", "Reed", "new", "profile", "parent"},
        {self, "mother", "birth", "Birth Mother", "female", "Reed", "new", "profile", "parent"},
        {self, "sister", "birth", "Birth Sister", "female", "Reed", "profile", "new", "sibling"},
        {self, "partner", "birth", "Partner", "unknown", "", "profile", "new", "partner"},
        {self, "son", "birth", "Son", "male", "Reed", "profile", "new", "parent"},
        {father, "son", "birth", "Relative", "male", "Ode", "per_f", "new",
         "parent"}, // a brother: kinship names him
        {father, "mother", "birth", "Grandmother", "female", "Ode", "new", "per_f", "parent"},
        {grandma, "mother", "birth", "Great-Grandmother", "female", "", "new", "per_g", "parent"},
        {greatGrandma, "mother", "birth", "Great-Grandmother", "female", "", "new", "per_gg", "parent"},
        {adoptiveMum, "brother", "adoptive", "Adoptive Brother", "male", "", "per_a", "new", "sibling"},
        {adoptiveMum, "daughter", "adoptive", "Relative", "female", "", "per_a", "new", "adoptive-parent"},
        {adoptiveMum, "partner", "adoptive", "Partner", "unknown", "", "per_a", "new", "partner"},
        {self, "daughter", "birth", "Daughter", "female", "Reed", "profile", "new", "parent"},
        {son, "son", "birth", "Grandson", "male", "", "per_s", "new", "parent"},
        {guardian, "father", "guardian", "Father", "male", "", "new", "per_w", "guardian"},
        {fosterMum, "son", "foster", "Relative", "male", "", "per_fo", "new", "foster-parent"},
        {fosterMum, "mother", "foster", "Grandmother", "female", "", "new", "per_fo", "foster-parent"},
    };
    for (const auto& c : cases) {
        // "new" is the id given to the new relative and used as its link end.
        auto r = addRelative(c.anchor, c.kind, "new");
        ASSERT_TRUE(r) << c.kind;
        SCOPED_TRACE(std::string(c.kind) + " of " + c.anchor["id"].get<std::string>());
        EXPECT_EQ(r->person["group"], c.group);
        EXPECT_EQ(r->person["displayRelationship"], c.label);
        EXPECT_EQ(r->person["sex"], c.sex);
        EXPECT_EQ(r->person["familyName"], c.familyName);
        // Every added relative is a placeholder with status possible and an empty given name, and
        // so is its link.
        EXPECT_EQ(r->person["status"], "possible");
        EXPECT_EQ(r->person["isPlaceholder"], true);
        EXPECT_EQ(r->person["givenName"], "");
        EXPECT_EQ(r->link["fromPersonId"], c.from);
        EXPECT_EQ(r->link["toPersonId"], c.to);
        EXPECT_EQ(r->link["relationship"], c.relationship);
        EXPECT_EQ(r->link["status"], "possible");
        EXPECT_EQ(r->link["notes"], "");
    }
    // "cousin" is not a kind that can be added, so the result is empty.
    EXPECT_FALSE(addRelative(self, "cousin", "new"));
}

TEST(AddRelative, LinkChoicesStoreChildAndGrandchildReversed) {
    struct Case {
        const char* choice;
        const char* from;
        const char* to;
        const char* relationship;
    };
    // Only child, grandchild and niece-nephew are stored reversed, with B first, under parent,
    // grandparent and uncle-aunt, so only those three stored kinds ever hold two directions.
    const Case cases[] = {
        {"partner", "A", "B", "partner"},
        {"parent", "A", "B", "parent"},
        {"child", "B", "A", "parent"},
        {"sibling", "A", "B", "sibling"},
        {"grandparent", "A", "B", "grandparent"},
        {"grandchild", "B", "A", "grandparent"},
        {"uncle-aunt", "A", "B", "uncle-aunt"},
        {"niece-nephew", "B", "A", "uncle-aunt"},
        {"cousin", "A", "B", "cousin"},
        {"adoptive-parent", "A", "B", "adoptive-parent"},
        {"foster-parent", "A", "B", "foster-parent"},
        {"guardian", "A", "B", "guardian"},
        {"dna-match", "A", "B", "dna-match"},
        {"other", "A", "B", "other"},
    };
    // The table must list the choices in the same order as linkChoices, 14 of them, because
    // entries are compared by index.
    ASSERT_EQ(linkChoices().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(linkChoices()[i].value, c.choice);
        auto link = storedLinkFor(c.choice, "A", "B");
        ASSERT_TRUE(link) << c.choice;
        EXPECT_EQ(link->fromPersonId, c.from) << c.choice;
        EXPECT_EQ(link->toPersonId, c.to) << c.choice;
        EXPECT_EQ(link->relationship, c.relationship) << c.choice;
    }
    // Index 2 is "child", whose label reads "Child of".
    EXPECT_EQ(linkChoices()[2].label, "Child of");
    // "adoptive-child" is not a choice, so no link is produced.
    EXPECT_FALSE(storedLinkFor("adoptive-child", "A", "B"));
}

TEST(AddRelative, PresetsAndTheSingleBirthParent) {
    ASSERT_EQ(relationshipPresets().size(), 17u);
    // The Foster Father preset stores a guardian link, in the foster group.
    EXPECT_EQ(presetForLabel("Foster Father").linkKind, "guardian");
    EXPECT_EQ(presetForLabel("Foster Father").group, "foster");
    // Half-siblings are in the user's own generation, 0.
    EXPECT_EQ(presetForLabel("Birth Half-Sister").generation, 0);
    // A label with no preset, and the prompt text itself, both give a preset with an empty value.
    EXPECT_EQ(presetForLabel("Aunt").value, "");
    EXPECT_EQ(presetForLabel("Select a relationship...").value, "");

    // Only people in the birth group count as birth parents; the adoptive father is ignored.
    Json people = {{{"group", "birth"}, {"displayRelationship", "Birth Mother"}, {"sex", "female"}},
                   {{"group", "adoptive"}, {"displayRelationship", "Adoptive Father"}, {"sex", "male"}}};
    EXPECT_EQ(singleBirthParentWord(people), "mother");
    people.push_back({{"group", "birth"}, {"displayRelationship", "Birth Father"}, {"sex", "male"}});
    EXPECT_EQ(singleBirthParentWord(people), ""); // two birth parents: no question
    // A birth-group person labelled "Mum" with no sex gives no word.
    EXPECT_EQ(singleBirthParentWord(Json::array({{{"group", "birth"}, {"displayRelationship", "Mum"}}})), "");
}
