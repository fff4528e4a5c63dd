// Readings of the person panel: the badge, who is asked "half or full", whose photos and
// documents belong to a person, and the panel's colours.
#include "core/family/person_panel.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace kh::family;

// Each birth-group label with sister, brother or sibling as a word of its own, in any case or
// spacing, yields a word chosen by sex. In-law labels, longer words such as Brotherhood, other
// relations, other groups and an empty label all yield an empty string.
TEST(PersonPanelReadings, HalfOrFullIsAskedOfBirthSiblingsOnly) {
    struct Case {
        const char* group;
        const char* label;
        const char* sex;
        const char* word;
    } cases[] = {
        {"birth", "Birth Sister", "female", "sister"},
        {"birth", "Biological  half-brother", "male", "brother"},
        {"birth", "Sibling", "unknown", "sibling"},
        {"birth", "Birth Half-Sibling", "female", "sister"}, // the word follows the sex
        {"birth", "Birth Sister-in-law", "female", ""},
        {"birth", "Birth Brotherhood", "male", ""},
        {"birth", "Birth Mother", "female", ""},
        {"adoptive", "Adoptive Sister", "female", ""},
        {"birth", "", "female", ""},
    };
    for (const Case& c : cases) {
        // Tags any failure with its label, so a broken case among the nine is named in the output.
        SCOPED_TRACE(c.label);
        // Only group, displayRelationship and sex are set, so each expected word has to follow
        // from these three fields.
        const Json person{{"group", c.group}, {"displayRelationship", c.label}, {"sex", c.sex}};
        EXPECT_EQ(halfSiblingWord(person), c.word);
    }
}

// A single shared parent is not enough, even when it makes up the whole of both sets.
TEST(PersonPanelReadings, TheQuestionIsSkippedOnlyForAChildOfExactlyTheUsersBirthParents) {
    const Json people = Json::parse(R"([
        {"id":"m","group":"birth","displayRelationship":"Birth Mother"},
        {"id":"f","group":"birth","displayRelationship":"Birth Father"},
        {"id":"s","group":"birth","displayRelationship":"Birth Sister"},
        {"id":"x","group":"birth","displayRelationship":"Birth Aunt"}])");
    // Turns each two-letter string into a parent link. The first letter is the parent's id and the
    // second the child's, with u standing for the user's id "profile"; so "ms" makes m a parent of
    // s.
    const auto links = [](std::initializer_list<const char*> pairs) {
        Json list = Json::array();
        for (const char* p : pairs)
            list.push_back({{"fromPersonId", std::string(1, p[0])},
                            {"toPersonId", p[1] == 'u' ? "profile" : std::string(1, p[1])},
                            {"relationship", "parent"}});
        return list;
    };
    // Here m and f are parents of both the user and s, so the two parent sets match exactly.
    EXPECT_TRUE(sharesAllBirthParents("s", people, links({"mu", "fu", "ms", "fs"})));
    EXPECT_FALSE(sharesAllBirthParents("s", people, links({"mu", "fu", "ms"}))); // one shared
    EXPECT_FALSE(
        sharesAllBirthParents("s", people, links({"mu", "fu", "ms", "fs", "xs"}))); // another birth parent
    EXPECT_FALSE(sharesAllBirthParents("s", people, links({"mu", "ms"})));          // the user has one
}

// A placeholder label gives way to the kinship label, and a real label is shown with its family
// word dropped. With no kinship label, a blank label falls back to Relative. Setting the second
// argument to true overrides all of these with You.
TEST(PersonPanelReadings, BadgeUsesTheKinshipLabelOnlyForPlaceholderLabels) {
    const std::string brother = "Half-Brother";
    const Json relative{{"group", "birth"}, {"displayRelationship", "Relative"}};
    const Json aunt{{"group", "birth"}, {"displayRelationship", "Birth Aunt"}};
    const Json unlabelled{{"group", "adoptive"}, {"displayRelationship", " "}};
    // Relative counts as a placeholder, so the passed Half-Brother is shown instead.
    EXPECT_EQ(panelBadge(relative, false, &brother), "Your Half-Brother");
    EXPECT_EQ(panelBadge(aunt, false, &brother), "Your Aunt");
    EXPECT_EQ(panelBadge(unlabelled, false, nullptr), "Your Relative");
    EXPECT_EQ(panelBadge(aunt, true, &brother), "You");
}

// d1 shows that the extension is matched without regard to case, and d2, a gallery PDF, counts in
// neither list. d4 belongs to q only, and d5 lists its ids as a string rather than an array, so it
// is left out.
TEST(PersonPanelReadings, PhotosDocumentsAndResearchOfAPerson) {
    const Json documents = Json::parse(R"([
        {"id":"d1","gallery":true,"ext":"JPG","linkedPersonIds":["p"]},
        {"id":"d2","gallery":true,"ext":"pdf","linkedPersonIds":["p"]},
        {"id":"d3","ext":"pdf","linkedPersonIds":["p","q"]},
        {"id":"d4","gallery":true,"ext":"png","linkedPersonIds":["q"]},
        {"id":"d5","ext":"png","linkedPersonIds":"p"}])");
    // Reduces the returned pointers to ids, so results compare as plain vectors in order. The
    // pointers point into the parsed array and are valid only while it lives.
    const auto ids = [](const std::vector<const Json*>& found) {
        std::vector<std::string> out;
        for (const Json* d : found)
            out.push_back((*d)["id"].get<std::string>());
        return out;
    };
    EXPECT_EQ(ids(galleryPhotosOf(documents, "p")), std::vector<std::string>{"d1"});
    // A gallery entry that is not a picture is neither a photo nor a document here.
    EXPECT_EQ(ids(documentsOf(documents, "p")), std::vector<std::string>{"d3"});
    const Json info =
        Json::parse(R"([{"id":"i1","relatedPersonIds":["q"]},{"id":"i2","relatedPersonIds":["p"]}])");
    EXPECT_EQ(ids(researchItemsOf(info, "p")), std::vector<std::string>{"i2"});
}

// The third argument is the accent used for the user. The fourth switches to the bevelled design,
// which lowers the band and adds a title bar.
TEST(PersonPanelReadings, ColoursFollowTheUserTheGroupAndTheBevelledDesign) {
    const Json user{{"sex", "female"}};
    const Json aunt{{"group", "adoptive"}, {"sex", "male"}};
    // For the user, the accent is taken as passed and the band is a diagonal gradient of height 96
    // with no title bar.
    const PanelColours mine = panelColours(user, true, "#C8A248", false);
    EXPECT_EQ(mine.accent, "#C8A248");
    EXPECT_EQ(mine.bandHeight, 96);
    EXPECT_NE(mine.band.find("135deg"), std::string::npos);
    EXPECT_TRUE(mine.titleBar.empty());
    // For anyone else the passed accent is not used; this adoptive aunt gets a fixed accent and
    // band, both checked verbatim.
    const PanelColours theirs = panelColours(aunt, false, "#C8A248", false);
    EXPECT_EQ(theirs.accent, "#5B8F63");
    EXPECT_EQ(theirs.band, "linear-gradient(135deg,#DCE7F8 0%,#F7FAFD 100%)");
    // Only the design flag differs from the previous call, so the height of 78 and the title bar
    // come from it alone.
    const PanelColours retro = panelColours(aunt, false, "#C8A248", true);
    EXPECT_EQ(retro.bandHeight, 78);
    EXPECT_EQ(retro.titleBar, "linear-gradient(90deg,#000080 0%,#1084d0 100%)");
}
