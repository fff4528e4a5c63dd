// Immediate family lists and labels, partner details, and the research certainty rules.
#include "core/family/immediate_family.h"
#include "core/family/relation_labels.h"
#include "core/family/research_sync.h"

#include "core/util/json.h"
#include <gtest/gtest.h>

using namespace kh::family;
using Json = kh::Json;

namespace {

// Keeps only the labels, so that whole lists, including their order, can be compared at once.
std::vector<std::string> labelsOf(const std::vector<FamilyMember>& list) {
    std::vector<std::string> out;
    for (const auto& m : list)
        out.push_back(m.label);
    return out;
}

struct Family {
    Json people;
    Json links;
};

// The user comes first and is referred to in the links as "profile". There is one person for each
// group, and r8 starts from an id that no person has.
Family sample() {
    Family f;
    f.people = {selfPerson({{"givenName", "Sam"}, {"sex", "female"}}),
                {{"id", "mum"}, {"group", "birth"}, {"sex", "female"}, {"deathDate", "2001"}},
                {{"id", "amum"}, {"group", "adoptive"}, {"sex", "female"}, {"customLabel", "  Mama  "}},
                {{"id", "guard"}, {"group", "guardian"}, {"sex", "male"}},
                {{"id", "bro"}, {"group", "birth"}, {"sex", "male"}},
                {{"id", "sis"}, {"group", "adoptive"}, {"sex", "female"}},
                {{"id", "ex"}, {"group", "unknown"}, {"sex", "male"}},
                {{"id", "kid"}, {"group", "birth"}, {"sex", "unknown"}}};
    // Link direction matters. An "adoptive-child" link from the user lists guard as a parent. r4
    // links bro only to mum, so bro can only reach the user through their shared parent.
    f.links = {
        {{"id", "r1"}, {"fromPersonId", "mum"}, {"toPersonId", "profile"}, {"relationship", "parent"}},
        {{"id", "r2"},
         {"fromPersonId", "amum"},
         {"toPersonId", "profile"},
         {"relationship", "adoptive-parent"}},
        {{"id", "r3"},
         {"fromPersonId", "profile"},
         {"toPersonId", "guard"},
         {"relationship", "adoptive-child"}},
        {{"id", "r4"}, {"fromPersonId", "mum"}, {"toPersonId", "bro"}, {"relationship", "parent"}},
        {{"id", "r5"}, {"fromPersonId", "sis"}, {"toPersonId", "profile"}, {"relationship", "sibling"}},
        {{"id", "r6"},
         {"fromPersonId", "profile"},
         {"toPersonId", "ex"},
         {"relationship", "partner"},
         {"married", false},
         {"divorceDate", "2015"}},
        {{"id", "r7"}, {"fromPersonId", "profile"}, {"toPersonId", "kid"}, {"relationship", "parent"}},
        {{"id", "r8"}, {"fromPersonId", "nobody"}, {"toPersonId", "profile"}, {"relationship", "parent"}}};
    return f;
}

} // namespace

TEST(ImmediateFamily, TheUsersOwnPanel) {
    Family f = sample();
    // Passing true marks the panel as the user's own, which is why each label starts with "Your".
    auto fam = immediateFamily(f.people[0], true, f.people, f.links);
    // amum's customLabel is trimmed to "Mama" and replaces the generated label. The dangling r8
    // adds no parent, so exactly three are listed.
    EXPECT_EQ(labelsOf(fam.parents),
              (std::vector<std::string>{"Your birth mother", "Mama", "Your guardian"}));
    // sis comes from a direct sibling link and bro from the shared parent mum. Each label carries
    // that sibling's own group word.
    EXPECT_EQ(labelsOf(fam.siblings),
              (std::vector<std::string>{"Your adoptive sister", "Your birth brother"}));
    // r6 is unmarried and has a divorceDate, so ex is a former partner, and that date becomes the
    // "until" detail.
    EXPECT_EQ(labelsOf(fam.partners), (std::vector<std::string>{"Your former partner"}));
    // kid's sex is unknown, which gives the neutral "child".
    EXPECT_EQ(labelsOf(fam.children), (std::vector<std::string>{"Your child"}));
    EXPECT_EQ(fam.partners[0].linkId, "r6");
    EXPECT_EQ(partnerDetailsText(fam.partners[0], f.people[0]), "until 2015");
}

TEST(ImmediateFamily, ARelativesPanelListsTheUserWithoutFamilyWords) {
    Family f = sample();
    // From mum's panel the user appears as "Her daughter" because Sam is female, and "Her" comes
    // from mum's sex. Group words such as "birth" are left out.
    auto fam = immediateFamily(f.people[1], false, f.people, f.links);
    EXPECT_EQ(labelsOf(fam.children), (std::vector<std::string>{"Her daughter", "Her son"}));
    EXPECT_TRUE(fam.parents.empty());
    // x appears in no link, so every list comes back empty.
    auto lone = immediateFamily(Json{{"id", "x"}, {"sex", "male"}}, false, f.people, f.links);
    EXPECT_TRUE(lone.empty());
}

TEST(ImmediateFamily, PartnerWordsAndDetails) {
    struct Case {
        Json flags;
        const char* sex;
        const char* label;
        const char* details;
    };
    // The partner died in 2020: without an end date, that date ends the partnership.
    const Case cases[] = {
        {Json::object(), "male", "Their husband", "until 2020"},
        {{{"married", true}, {"marriageDate", "1990"}}, "female", "Their wife", "m. 1990 \u00b7 until 2020"},
        {{{"married", true}, {"marriageDate", "1990"}, {"divorced", true}, {"divorceDate", "2001"}},
         "male",
         "Their ex-husband",
         "m. 1990 \u00b7 div. 2001"},
        {{{"divorced", true}}, "unknown", "Their former partner", "until 2020"},
        {{{"married", false}, {"marriageDate", "2010"}},
         "female",
         "Their partner",
         "from 2010 \u00b7 until 2020"},
        {{{"married", false}, {"divorceDate", "2019"}}, "female", "Their former partner", "until 2019"},
    };
    // Each case merges its flags into one link from q to p, where q died in 2020. For example,
    // married false with divorceDate 2019 ends the partnership before the death, giving "until
    // 2019". divorced true with no date falls back to the 2020 death.
    for (const auto& c : cases) {
        Json people = {{{"id", "p"}, {"sex", "unknown"}},
                       {{"id", "q"}, {"sex", c.sex}, {"deathDate", "2020"}}};
        Json l = {{"id", "r"}, {"fromPersonId", "q"}, {"toPersonId", "p"}, {"relationship", "partner"}};
        // update overwrites any keys the base link already has.
        l.update(c.flags);
        // p's sex is unknown, so the relative's panel uses "Their".
        auto fam = immediateFamily(people[0], false, people, Json{l});
        ASSERT_EQ(fam.partners.size(), 1u) << c.flags;
        EXPECT_EQ(fam.partners[0].label, c.label) << c.flags;
        EXPECT_EQ(partnerDetailsText(fam.partners[0], people[0]), c.details) << c.flags;
    }
    // Neither dead, nothing dated: no details; a later link to the same partner replaces the first.
    Json people = {{{"id", "p"}, {"sex", "female"}, {"deathDate", "1999"}}, {{"id", "q"}, {"sex", "male"}}};
    // r1 and r2 join the same pair in opposite directions. Only the later one, r2, is kept.
    Json links = {{{"id", "r1"}, {"fromPersonId", "p"}, {"toPersonId", "q"}, {"relationship", "partner"}},
                  {{"id", "r2"},
                   {"fromPersonId", "q"},
                   {"toPersonId", "p"},
                   {"relationship", "partner"},
                   {"married", true}}};
    auto fam = immediateFamily(people[1], false, people, links);
    ASSERT_EQ(fam.partners.size(), 1u);
    EXPECT_EQ(fam.partners[0].linkId, "r2");
    // Viewed from q's panel, the detail comes from the partner p's death in 1999.
    EXPECT_EQ(partnerDetailsText(fam.partners[0], people[1]), "until 1999");
    people[0].erase("deathDate");
    fam = immediateFamily(people[1], false, people, links);
    // With p's death removed, the partnership has no dates at all, so the detail is empty.
    EXPECT_EQ(partnerDetailsText(fam.partners[0], people[1]), "");
}

TEST(ResearchSync, CertaintyMappingAndItemsToResave) {
    // "likely" folds into "possible"; "unknown", "disproved" and "na" become "unknown"; an
    // unrecognised value gives an empty optional.
    EXPECT_EQ(statusForConfidence("confirmed"), "confirmed");
    EXPECT_EQ(statusForConfidence("likely"), "possible");
    EXPECT_EQ(statusForConfidence("possible"), "possible");
    for (const char* c : {"unknown", "disproved", "na"})
        EXPECT_EQ(statusForConfidence(c), "unknown") << c;
    EXPECT_FALSE(statusForConfidence("sure"));

    // Item 0 is the only person item about p1 still marked "possible". Item 1 is a note, item 2
    // names p2 before p1 and is already confirmed, and item 3 names only p2.
    Json items = {{{"type", "person"}, {"relatedPersonIds", {"p1"}}, {"confidence", "possible"}},
                  {{"type", "note"}, {"relatedPersonIds", {"p1"}}, {"confidence", "possible"}},
                  {{"type", "person"}, {"relatedPersonIds", {"p2", "p1"}}, {"confidence", "confirmed"}},
                  {{"type", "person"}, {"relatedPersonIds", {"p2"}}, {"confidence", "possible"}}};
    EXPECT_EQ(researchItemsToResync(items, "p1", "confirmed"), (std::vector<size_t>{0}));
    // This returns the index of p1's matching item, or nullopt when no item names the person.
    EXPECT_EQ(researchItemForPerson(items, "p1"), 0u);
    EXPECT_EQ(researchItemForPerson(items, "p3"), std::nullopt);
}

TEST(ResearchSync, NewItemForAPerson) {
    Json person = {{"id", "per_1"},
                   {"givenName", "Ann"},
                   {"familyName", "Ode"},
                   {"maidenName", "Lee"},
                   {"alternativeNames", "Annie"},
                   {"birthDate", "12 March 1950"},
                   {"status", "possible"},
                   {"displayRelationship", "Birth Mother"},
                   {"localizedNames", {{{"language", "Greek"}, {"name", "Άννα"}}}}};
    // The title joins the given and family names, the confidence copies the status, and birthYear
    // takes "1950" out of "12 March 1950". A missing death date leaves deathYear empty.
    Json item = newResearchItemForPerson(person);
    EXPECT_EQ(item["type"], "person");
    EXPECT_EQ(item["title"], "Ann Ode");
    EXPECT_EQ(item["status"], "researching");
    EXPECT_EQ(item["confidence"], "possible");
    EXPECT_EQ(item["relatedPersonIds"], Json::array({"per_1"}));
    EXPECT_EQ(item["localizedNames"][0]["name"], "Άννα");
    EXPECT_EQ(item["fields"]["maidenName"], "Lee");
    EXPECT_EQ(item["fields"]["alternativeSpellings"], "Annie");
    EXPECT_EQ(item["fields"]["birthYear"], "1950");
    EXPECT_EQ(item["fields"]["deathYear"], "");
    EXPECT_EQ(item["fields"]["relationship"], "Birth Mother");
    // A person with no names gets the title "Unknown person".
    EXPECT_EQ(newResearchItemForPerson(Json{{"id", "x"}})["title"], "Unknown person");
}
