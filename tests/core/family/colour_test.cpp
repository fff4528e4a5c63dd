// Colour functions and the card colour rules built on them.
#include "core/family/chart_design.h"
#include "core/family/colour.h"

#include "core/util/json.h"
#include <gtest/gtest.h>

using namespace kh::family;

// The round trip lower-cases the hex digits and expands three-digit shorthand, so "#fA0" becomes
// "#ffaa00". The rejected inputs cover an empty string, a missing "#", five digits, non-hex digits
// and four digits.
TEST(Colour, ParseMixAndRgba) {
    EXPECT_EQ(hexColour(*parseHexColour("#C8A248")), "#c8a248");
    EXPECT_EQ(hexColour(*parseHexColour("#fA0")), "#ffaa00");
    for (const char* bad : {"", "C8A248", "#C8A24", "#GGGGGG", "#1234"})
        EXPECT_FALSE(parseHexColour(bad)) << bad;
    EXPECT_EQ(mixTowardWhite("#000000", 0.5), "#808080"); // 127.5 rounds up
    // Mixing white halfway toward black gives 255 - 127.5 = 127.5, so both directions meet at
    // 0x80.
    EXPECT_EQ(mixTowardBlack("#ffffff", 0.5), "#808080");
    EXPECT_EQ(mixTowardWhite("#C8A248", 0.86), "#f7f2e5"); // 247.3, 241.98, 229.38
    EXPECT_EQ(mixTowardWhite("#C8A248", 2.0), "#ffffff");  // clamped
    EXPECT_EQ(mixTowardWhite("red", 0.5), "red");          // unreadable colours pass through
    EXPECT_EQ(rgbaText("#C8A248", 0.3), "rgba(200,162,72,0.3)");
}

TEST(Colour, Luminance) {
    EXPECT_DOUBLE_EQ(relativeLuminance("#ffffff"), 1.0);
    EXPECT_DOUBLE_EQ(relativeLuminance("#000000"), 0.0);
    EXPECT_NEAR(relativeLuminance("#808080"), 0.2158605, 1e-6);
    EXPECT_DOUBLE_EQ(relativeLuminance("nonsense"), 1.0);
    EXPECT_NEAR(gradientLuminance("linear-gradient(135deg,#000000 0%,#FFFFFF 100%)"), 0.5, 1e-9);
    EXPECT_NEAR(gradientLuminance("linear-gradient(rgb(0, 0, 0), rgba(255,255,255,0.5))"), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(gradientLuminance("none"), 1.0);
}

TEST(Colour, CardColoursByDesignSexAndSelf) {
    // The palette is derived from one accent. The tint equals the 0.86 mix toward white from the
    // first test, and the glow equals rgbaText at 0.3.
    const auto self = selfColours("#C8A248");
    EXPECT_EQ(self.ring, "#C8A248");
    EXPECT_EQ(self.tint, "#f7f2e5");
    EXPECT_EQ(self.badge, mixTowardWhite("#C8A248", 0.55));
    // This equals a halfway mix toward black, since 200, 162 and 72 halve to 100, 81 and 36.
    EXPECT_EQ(self.badgeText, "#645124");
    EXPECT_EQ(self.glow, "rgba(200,162,72,0.3)");

    // The third argument says whether the card is the user's own. These values pin the classic and
    // midnight colours for each sex.
    auto classicFemale = cardStyle(chartDesign("classic"), "female", false);
    EXPECT_EQ(classicFemale.background, "#FDF8FA");
    EXPECT_EQ(classicFemale.borderColour, "#C98AA2");
    EXPECT_EQ(classicFemale.borderWidth, 2);
    auto midnightMale = cardStyle(chartDesign("midnight"), "male", false);
    EXPECT_EQ(midnightMale.background, "#26313f");
    EXPECT_EQ(midnightMale.nameColour, "#e8eef4");
    // On the user's own card, the accent passed in sets the background to its 0.86 tint. The
    // retro90s design drops the border and the rounded corners.
    auto retroSelf = cardStyle(chartDesign("retro90s"), "unknown", true, "#336699");
    EXPECT_EQ(retroSelf.borderWidth, 0);
    EXPECT_EQ(retroSelf.radius, 0);
    EXPECT_EQ(retroSelf.background, mixTowardWhite("#336699", 0.86));
    EXPECT_EQ(retroSelf.nameColour, "#1f2937");
    // An unknown design id falls back to the classic design.
    EXPECT_EQ(chartDesign("no-such-design").id, "classic");
    EXPECT_EQ(cardFont(chartDesign("heritage")), "Georgia, 'Iowan Old Style', 'Times New Roman', serif");
    // A profile with no accent gets the default "#C8A248" used throughout these tests.
    EXPECT_EQ(accentOf(kh::Json::object()), "#C8A248");
}

TEST(CardTexts, InitialsSubLabelAndDates) {
    using Json = kh::Json;
    // With two names, the initials are the upper-cased first letter of each. With only a given
    // name, its first two letters are used. The Cyrillic case keeps each multi-byte letter whole
    // and leaves "л" lower-case.
    EXPECT_EQ(cardInitials(Json{{"givenName", "ann"}, {"familyName", "ode"}}), "AO");
    EXPECT_EQ(cardInitials(Json{{"givenName", "Ann"}}), "AN");
    EXPECT_EQ(cardInitials(Json{{"givenName", "Ёлка"}}), "Ёл");
    EXPECT_EQ(cardInitials(Json::object()), "?");
    const Json sister = {{"group", "birth"}, {"displayRelationship", "Relative"}, {"status", "possible"}};
    const std::string kin = "Half-Sister";
    // The kinship label passed in takes precedence over the record's displayRelationship.
    EXPECT_EQ(cardSubLabel(sister, false, &kin), "Half-Sister");
    EXPECT_EQ(
        cardSubLabel(Json{{"group", "adoptive"}, {"displayRelationship", "Adoptive Mother"}}, false, nullptr),
        "Adoptive Mother");
    EXPECT_EQ(cardSubLabel(Json{{"group", "birth"}}, false, nullptr), "Relative");
    EXPECT_EQ(cardSubLabel(Json{{"displayRelationship", "You"}}, true, nullptr), "You");
    // A "possible" person with no dates reads "Details unknown". Birth and death dates are joined
    // by an en dash. A confirmed person with no dates gets an empty line.
    EXPECT_EQ(cardDatesLine(sister), "Details unknown");
    EXPECT_EQ(cardDatesLine(Json{{"birthDate", "1950"}, {"deathDate", "2001"}}), "1950 \u2013 2001");
    EXPECT_EQ(cardDatesLine(Json{{"status", "confirmed"}}), "");
}
