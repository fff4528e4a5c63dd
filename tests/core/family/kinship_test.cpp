// Kinship labels: the label tables, the nearest common ancestor with its tie-breaks, partner
// inference for parents, half siblings, in-laws, bad links and the GEDCOM variant.
#include "core/family/kinship.h"
#include "core/family/relation_labels.h"

#include "../../../bench/family_generator.h"

#include <gtest/gtest.h>

#include "core/util/json.h"
#include <algorithm>
#include <random>

using namespace kh::family;
using Json = kh::Json;

namespace {

Json person(const std::string& id, const std::string& sex, const std::string& group = "birth") {
    return {{"id", id}, {"sex", sex}, {"group", group}, {"displayRelationship", "Relative"}};
}
Json link(const std::string& from, const std::string& to, const std::string& kind) {
    return {
        {"id", "rel_" + from + "_" + to}, {"fromPersonId", from}, {"toPersonId", to}, {"relationship", kind}};
}
Json parentOf(const std::string& parent, const std::string& child) {
    return link(parent, child, "parent");
}

// People list with the user first, as the tree passes it.
std::unordered_map<std::string, std::string> labels(Json people, const Json& links,
                                                    const std::string& userSex = "female") {
    people.insert(people.begin(), person("profile", userSex, "unknown"));
    return kinshipLabels("profile", people, links);
}

} // namespace

TEST(KinshipTables, BloodLabelsByDistanceAndSex) {
    struct Case {
        int d1, d2;
        const char* male;
        const char* female;
        const char* unknown;
    };
    const Case cases[] = {
        {1, 0, "Father", "Mother", "Parent"},
        {2, 0, "Grandfather", "Grandmother", "Grandparent"},
        {3, 0, "Great-Grandfather", "Great-Grandmother", "Great-Grandparent"},
        {5, 0, "Great-Great-Great-Grandfather", "Great-Great-Great-Grandmother",
         "Great-Great-Great-Grandparent"},
        {0, 1, "Son", "Daughter", "Child"},
        {0, 2, "Grandson", "Granddaughter", "Grandchild"},
        {0, 4, "Great-Great-Grandson", "Great-Great-Granddaughter", "Great-Great-Grandchild"},
        {1, 1, "Brother", "Sister", "Sibling"},
        {1, 2, "Nephew", "Niece", "Niece/Nephew"},
        {1, 3, "Grand-Nephew", "Grand-Niece", "Grand-Niece/Nephew"},
        {1, 4, "Great-Grand-Nephew", "Great-Grand-Niece", "Great-Grand-Niece/Nephew"},
        {2, 1, "Uncle", "Aunt", "Aunt/Uncle"},
        {3, 1, "Grand-Uncle", "Grand-Aunt", "Grand-Aunt/Uncle"},
        {4, 1, "Great-Grand-Uncle", "Great-Grand-Aunt", "Great-Grand-Aunt/Uncle"},
        {2, 2, "1st Cousin", "1st Cousin", "1st Cousin"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bloodLabel(c.d1, c.d2, "male", false), c.male) << c.d1 << "," << c.d2;
        EXPECT_EQ(bloodLabel(c.d1, c.d2, "female", false), c.female) << c.d1 << "," << c.d2;
        EXPECT_EQ(bloodLabel(c.d1, c.d2, "unknown", false), c.unknown) << c.d1 << "," << c.d2;
    }
    EXPECT_EQ(bloodLabel(1, 1, "male", true), "Half-Brother");
    EXPECT_EQ(bloodLabel(1, 1, "female", true), "Half-Sister");
    EXPECT_EQ(bloodLabel(1, 1, "unknown", true), "Half-Sibling");
    EXPECT_EQ(bloodLabel(1, 2, "male", true), "Nephew"); // the half flag only names siblings
}

TEST(KinshipTables, CousinsWithCorrectEnglishOrdinals) {
    struct Case {
        int d1, d2;
        const char* label;
    };
    const Case cases[] = {
        {2, 2, "1st Cousin"},
        {3, 2, "1st Cousin once removed"},
        {2, 4, "1st Cousin twice removed"},
        {2, 6, "1st Cousin 4x removed"},
        {3, 3, "2nd Cousin"},
        {4, 4, "3rd Cousin"},
        {5, 5, "4th Cousin"},
        {12, 12, "11th Cousin"},
        {13, 13, "12th Cousin"},
        {14, 14, "13th Cousin"},
        {22, 22, "21st Cousin"},
        {23, 25, "22nd Cousin twice removed"},
        {24, 24, "23rd Cousin"},
        {102, 102, "101st Cousin"},
        {112, 112, "111th Cousin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bloodLabel(c.d1, c.d2, "female", false), c.label) << c.d1 << "," << c.d2;
}

TEST(KinshipTables, InLawTables) {
    struct Case {
        int d1, d2;
        const char* throughPersonsPartner;
        const char* throughUsersPartner;
    };
    const Case cases[] = {
        {1, 1, "Sister-in-law", "Sister-in-law"},
        {0, 1, "Daughter-in-law", "Relative by marriage"},
        {0, 3, "Daughter-in-law", "Relative by marriage"},
        {1, 0, "Step-mother", "Mother-in-law"},
        {2, 0, "Step-grandmother", "Relative by marriage"},
        {4, 0, "Great-Great-Step-grandmother", "Relative by marriage"},
        {2, 1, "Aunt", "Relative by marriage"},
        {5, 1, "Aunt", "Relative by marriage"},
        {2, 2, "Relative by marriage", "Relative by marriage"},
        {1, 2, "Relative by marriage", "Relative by marriage"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inLawThroughPersonsPartner(c.d1, c.d2, "female"), c.throughPersonsPartner)
            << c.d1 << "," << c.d2;
        EXPECT_EQ(inLawThroughUsersPartner(c.d1, c.d2, "female"), c.throughUsersPartner)
            << c.d1 << "," << c.d2;
    }
    EXPECT_EQ(inLawThroughPersonsPartner(1, 0, "unknown"), "Step-parent");
    EXPECT_EQ(inLawThroughPersonsPartner(2, 0, "male", false), "Relative by marriage"); // GEDCOM reading
    EXPECT_EQ(inLawThroughPersonsPartner(1, 0, "male", false), "Step-father");
}

TEST(Kinship, PartnerOfASingleRecordedParentCountsAsTheOtherParent) {
    // Only a birth mother is recorded; her partner, a man, is taken as the father.
    Json people = {person("mum", "female"), person("bob", "male")};
    Json links = {parentOf("mum", "profile"), link("mum", "bob", "partner")};
    EXPECT_EQ(labels(people, links)["bob"], "Father");

    // With a recorded father, the father's new wife is a step-mother.
    people = {person("mum", "female"), person("dad", "male"), person("sue", "female")};
    links = {parentOf("mum", "profile"), parentOf("dad", "profile"), link("dad", "sue", "partner")};
    EXPECT_EQ(labels(people, links)["sue"], "Step-mother");
}

TEST(Kinship, AmbiguousPartnersOfAParentAreNotParents) {
    // Two current partners of the same sex: neither becomes the father; both are step-fathers.
    Json people = {person("mum", "female"), person("al", "male"), person("ben", "male")};
    Json links = {parentOf("mum", "profile"), link("mum", "al", "partner"), link("ben", "mum", "partner")};
    auto l = labels(people, links);
    EXPECT_EQ(l["al"], "Step-father");
    EXPECT_EQ(l["ben"], "Step-father");

    // When one of the two couples has ended, the current partner is taken.
    links[2]["divorced"] = true;
    l = labels(people, links);
    EXPECT_EQ(l["al"], "Father");
    EXPECT_EQ(l["ben"], "Step-father");

    // A single ended partner is still taken.
    links = {parentOf("mum", "profile"), link("mum", "al", "partner")};
    links[1]["divorceDate"] = "1999";
    EXPECT_EQ(labels(people, links)["al"], "Father");
}

TEST(Kinship, HalfSiblingsOnlyInTheBirthGroup) {
    Json people = {person("mum", "female"), person("dad", "male"), person("kid", "male"),
                   person("kid2", "female", "adoptive"), person("full", "female")};
    Json links = {parentOf("mum", "profile"), parentOf("dad", "profile"), parentOf("mum", "kid"),
                  parentOf("mum", "kid2"),    parentOf("mum", "full"),    parentOf("dad", "full")};
    auto l = labels(people, links);
    EXPECT_EQ(l["kid"], "Half-Brother");
    EXPECT_EQ(l["kid2"], "Sister"); // not in the birth group
    EXPECT_EQ(l["full"], "Sister");

    // Sharing the only recorded parent, with one parent each, is not half.
    people = {person("mum", "female"), person("kid", "male")};
    links = {parentOf("mum", "profile"), parentOf("mum", "kid")};
    EXPECT_EQ(labels(people, links)["kid"], "Brother");
}

TEST(Kinship, NearestCommonAncestorAndItsTieBreaks) {
    // Smallest sum first: a grandparent reached in two ways names the nearer relation.
    Json people = {person("dad", "male"), person("gp", "male"), person("aunt", "female"),
                   person("cous", "male")};
    Json links = {parentOf("dad", "profile"), parentOf("gp", "dad"), parentOf("gp", "aunt"),
                  parentOf("aunt", "cous")};
    auto l = labels(people, links);
    EXPECT_EQ(l["gp"], "Grandfather");
    EXPECT_EQ(l["aunt"], "Aunt");
    EXPECT_EQ(l["cous"], "1st Cousin");

    // Equal sums: the smaller difference wins. X is the user's parent and the great-grandparent
    // of P (1 + 3 = 4); Y is the user's and P's grandparent (2 + 2 = 4): P is a cousin.
    people = {person("x", "male"), person("y", "female"), person("m", "female"),
              person("q", "male"), person("r", "male"),   person("p", "male")};
    links = {parentOf("x", "profile"), parentOf("m", "profile"), parentOf("y", "m"), parentOf("x", "q"),
             parentOf("q", "r"),       parentOf("r", "p"),       parentOf("y", "r")};
    EXPECT_EQ(labels(people, links)["p"], "1st Cousin");

    // Equal sum and difference: the ancestor met first in the user's walk decides. X is the user's
    // parent and P's great-grandparent (1, 3); Y is the user's great-grandparent and P's parent
    // (3, 1). X is met first, so P is a Grand-Nephew, not a Grand-Uncle.
    people = {person("x", "male"),    person("q1", "male"),  person("q2", "male"), person("y", "female"),
              person("m2", "female"), person("m", "female"), person("p", "male")};
    links = {parentOf("x", "profile"), parentOf("x", "q1"), parentOf("q1", "q2"),     parentOf("q2", "p"),
             parentOf("y", "m2"),      parentOf("m2", "m"), parentOf("m", "profile"), parentOf("y", "p")};
    EXPECT_EQ(labels(people, links)["p"], "Grand-Nephew");
}

TEST(Kinship, InLawsThroughEitherPartner) {
    Json people = {person("mum", "female"),  person("bro", "male"),  person("bw", "female"),
                   person("wife", "female"), person("wm", "female"), person("wb", "male"),
                   person("son", "male"),    person("sw", "female"), person("stranger", "male")};
    Json links = {parentOf("mum", "profile"),   parentOf("mum", "bro"),
                  link("bro", "bw", "partner"), link("profile", "wife", "partner"),
                  parentOf("wm", "wife"),       parentOf("wm", "wb"),
                  parentOf("profile", "son"),   link("sw", "son", "partner")};
    auto l = labels(people, links, "male");
    EXPECT_EQ(l["bw"], "Sister-in-law");
    EXPECT_EQ(l["wife"], "Wife");
    EXPECT_EQ(l["wm"], "Mother-in-law");
    EXPECT_EQ(l["wb"], "Brother-in-law");
    EXPECT_EQ(l["sw"], "Daughter-in-law");
    EXPECT_EQ(l["stranger"], "Relative");
    EXPECT_FALSE(l.count("profile"));
}

TEST(Kinship, BadLinksNeitherCrashNorHang) {
    Json people = {person("a", "male"), person("b", "female"), person("a", "female"), person("lone", "male")};
    Json links = {parentOf("a", "b"),
                  parentOf("b", "a"), // a loop
                  parentOf("b", "profile"),
                  parentOf("a", "a"),           // a person their own parent
                  parentOf("ghost", "profile"), // an id nobody has
                  parentOf("b", "profile"),     // a duplicate
                  link("lone", "lone", "partner"),
                  {{"relationship", "parent"}}, // no ends
                  "not a link",
                  link("a", "", "partner")};
    auto l = labels(people, links);
    EXPECT_EQ(l["b"], "Mother");
    // a is b's parent and b's child: its nearest common ancestor with the user is b at (1, 1), and
    // a shares exactly one of two recorded parents (b, and a itself) with the user.
    EXPECT_EQ(l["a"], "Half-Brother"); // the first record of a repeated id names its sex
    EXPECT_EQ(l["lone"], "Relative");
    EXPECT_EQ(l.size(), 3u);
}

TEST(Kinship, DeepAncestorChainTerminates) {
    const Json doc = kh::bench::generateAncestorChain(2000);
    auto l = kinshipLabelsForSelf(selfPerson(doc["profile"]), doc["people"], doc["relationships"]);
    ASSERT_EQ(l.size(), 2000u);
    EXPECT_EQ(l["per_0"], "Father");
    EXPECT_EQ(l["per_2"], "Great-Grandfather");
    std::string top = l["per_1999"];
    EXPECT_EQ(top.size(), 1998 * 6 + std::string("Grandmother").size());
}

namespace {

// A deep tree with pedigree collapse: twelve generations in which a third of the marriages join
// two descendants of the same generation (cousins of every degree), the rest bring in an outsider.
struct DeepTree {
    Json people = Json::array();
    Json links = Json::array();
    std::vector<std::vector<int>> parents; // per person, in link order
    std::string userId;
};

DeepTree deepTree(unsigned seed) {
    std::mt19937 rng(seed);
    DeepTree t;
    int count = 0;
    auto add = [&](bool male) {
        std::string id = "p" + std::to_string(count++);
        t.people.push_back(person(id, male ? "male" : "female"));
        t.parents.emplace_back();
        return count - 1;
    };
    auto id = [&](int k) {
        return "p" + std::to_string(k);
    };
    std::vector<int> generation;
    for (int k = 0; k < 12; ++k)
        generation.push_back(add(k % 2 == 0));
    for (int g = 0; g < 11; ++g) {
        std::vector<int> next;
        std::vector<char> married(t.people.size(), 0);
        for (size_t i = 0; i < generation.size(); ++i) {
            const int a = generation[i];
            if (married[size_t(a)])
                continue;
            int b = -1;
            if (rng() % 3 == 0)
                for (size_t j = i + 1; j < generation.size() && b < 0; ++j)
                    if (!married[size_t(generation[j])] &&
                        t.people[size_t(generation[j])]["sex"] != t.people[size_t(a)]["sex"])
                        b = generation[j];
            if (b < 0) {
                b = add(t.people[size_t(a)]["sex"] != "male");
                married.push_back(0);
            }
            married[size_t(a)] = married[size_t(b)] = 1;
            const bool aMale = t.people[size_t(a)]["sex"] == "male";
            const int father = aMale ? a : b, mother = aMale ? b : a;
            t.links.push_back(link(id(father), id(mother), "partner"));
            for (int c = int(rng() % 4); c > 0 && next.size() < 400; --c) {
                const int child = add(rng() % 2 == 0);
                married.push_back(0);
                t.links.push_back(parentOf(id(father), id(child)));
                t.links.push_back(parentOf(id(mother), id(child)));
                t.parents[size_t(child)] = {father, mother};
                next.push_back(child);
            }
        }
        std::shuffle(next.begin(), next.end(), rng);
        generation = std::move(next);
    }
    t.userId = id(generation.front());
    return t;
}

} // namespace

TEST(Kinship, NearestCommonAncestorsMatchAWalkFromEveryPersonInADeepTree) {
    // The reference walks up from every person and compares each ancestor with the user's, as the
    // nearest common ancestor is defined: smallest sum, then smallest difference, then the
    // ancestor the user's breadth-first walk meets first.
    for (unsigned seed : {1u, 2u, 3u}) {
        const DeepTree t = deepTree(seed);
        const size_t n = t.people.size();
        auto walk = [&](int from) {
            std::vector<int> dist(n, -1), order(n, -1), queue{from};
            dist[size_t(from)] = 0;
            for (size_t head = 0; head < queue.size(); ++head) {
                order[size_t(queue[head])] = int(head);
                for (int p : t.parents[size_t(queue[head])])
                    if (dist[size_t(p)] < 0) {
                        dist[size_t(p)] = dist[size_t(queue[head])] + 1;
                        queue.push_back(p);
                    }
            }
            return std::make_pair(dist, order);
        };
        const int user = std::stoi(t.userId.substr(1));
        const auto [userDist, userOrder] = walk(user);

        Json people = t.people;
        people[size_t(user)]["id"] = "profile";
        Json links = t.links;
        for (auto& l : links)
            for (const char* end : {"fromPersonId", "toPersonId"})
                if (l[end] == t.userId)
                    l[end] = "profile";
        const auto labels = kinshipLabels("profile", people, links);

        int compared = 0, deep = 0;
        for (size_t k = 0; k < n; ++k) {
            if (int(k) == user)
                continue;
            const auto dist = walk(int(k)).first;
            int bestSum = -1, bestDiff = 0, bestOrder = 0, d1 = 0, d2 = 0;
            for (size_t x = 0; x < n; ++x) {
                if (dist[x] < 0 || userDist[x] < 0)
                    continue;
                const int sum = userDist[x] + dist[x], diff = std::abs(userDist[x] - dist[x]);
                if (bestSum < 0 || sum < bestSum || (sum == bestSum && diff < bestDiff) ||
                    (sum == bestSum && diff == bestDiff && userOrder[x] < bestOrder)) {
                    bestSum = sum, bestDiff = diff, bestOrder = userOrder[x];
                    d1 = userDist[x], d2 = dist[x];
                }
            }
            // Siblings (1, 1) may be half siblings; partners are named as such.
            if (bestSum < 0 || (d1 == 1 && d2 == 1) || labels.at(t.people[k]["id"]) == "Husband" ||
                labels.at(t.people[k]["id"]) == "Wife")
                continue;
            const std::string sex = t.people[k]["sex"];
            EXPECT_EQ(labels.at(t.people[k]["id"]), bloodLabel(d1, d2, sex, false))
                << "seed " << seed << ", person " << k << " at (" << d1 << ", " << d2 << ")";
            ++compared;
            deep += bestSum >= 8;
        }
        EXPECT_GT(compared, 150) << "seed " << seed;
        EXPECT_GT(deep, 50) << "seed " << seed; // distant cousins and their ancestors are compared
    }
}

TEST(KinshipGedcom, LabelsWithKindsOverFamilies) {
    std::vector<GedcomIndividual> people = {{"@I1@", "female"}, {"@I2@", "male"},   {"@I3@", "female"},
                                            {"@I4@", "male"},   {"@I5@", "female"}, {"@I6@", "male"},
                                            {"@I7@", "female"}, {"@I8@", "unknown"}};
    std::vector<GedcomFamily> families = {
        {"@I2@", "@I3@", {"@I1@", "@I4@"}}, // parents of the user and a brother
        {"@I2@", "@I5@", {"@I6@"}},         // the father's second family
        {"@I8@", "@I1@", {}},               // the user's partner
        {"@I9@", "@I7@", {"@I2@"}},         // the father's mother (her husband is not an individual)
    };
    auto l = gedcomKinshipLabels("@I1@", people, families);
    EXPECT_EQ(l["@I1@"].label, "Self");
    EXPECT_EQ(l["@I1@"].kind, "self");
    EXPECT_EQ(l["@I4@"].label, "Brother");
    EXPECT_EQ(l["@I6@"].label, "Half-Brother"); // no group needed in this reading
    EXPECT_EQ(l["@I6@"].kind, "blood");
    EXPECT_EQ(l["@I5@"].label, "Step-mother");
    EXPECT_EQ(l["@I5@"].kind, "inlaw");
    EXPECT_EQ(l["@I8@"].label, "Partner");
    EXPECT_EQ(l["@I8@"].kind, "spouse");
    EXPECT_EQ(l["@I7@"].label, "Grandmother");
    EXPECT_EQ(l.size(), people.size());
}

TEST(KinshipGedcom, NoStepGrandparentsAndNoInferredParents) {
    // The grandmother's second husband is only a relative by marriage, and the mother's partner
    // is never taken as a parent.
    std::vector<GedcomIndividual> people = {
        {"U", "male"}, {"M", "female"}, {"G", "female"}, {"H", "male"}, {"P", "male"}};
    std::vector<GedcomFamily> families = {{"", "M", {"U"}}, {"", "G", {"M"}}, {"H", "G", {}}, {"P", "M", {}}};
    auto l = gedcomKinshipLabels("U", people, families);
    EXPECT_EQ(l["H"].label, "Relative by marriage");
    EXPECT_EQ(l["H"].kind, "inlaw");
    EXPECT_EQ(l["P"].label, "Step-father");
}
