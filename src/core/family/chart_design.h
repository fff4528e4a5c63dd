// How chart cards look: the five designs, the sex colours, the self colours from the accent colour,
// and the texts a card shows (initials, sub-label, dates line).
#pragma once

#include "core/family/relation_labels.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace kh::family {

struct ChartDesign {
    std::string id, label, hint;
    std::string canvas, dots;
    int cardRadius = 8;
    std::string cardColour; // "gender" means the sex fill colour
    std::string nameColour, subColour;
    bool serif = false;
    bool bevelled = false;
    std::string font;        // the design's own font stack, or ""
    std::string titleColour; // bevelled title text, or ""
};

const std::vector<ChartDesign>& chartDesigns();
// The design with this id; "classic" for an unknown id.
const ChartDesign& chartDesign(std::string_view id);
std::string cardFont(const ChartDesign& design);

struct SexColours {
    std::string border, fill, ring;
};
SexColours sexColours(std::string_view sex);

inline constexpr std::string_view kDefaultAccent = "#C8A248";
struct SelfColours {
    std::string ring, tint, badge, badgeText, glow;
};
SelfColours selfColours(std::string_view accent = kDefaultAccent);
// The profile's `themeColor`, or the default accent.
std::string accentOf(const Json& profile);

struct CardStyle {
    std::string background, borderColour;
    int borderWidth = 2; // 0 in bevelled designs
    int radius = 8;
    std::string shadow;
    std::string nameColour, subColour;
};
CardStyle cardStyle(const ChartDesign& design, std::string_view sex, bool isSelf,
                    std::string_view accent = kDefaultAccent);

// The family group's colour and label; "" for a group without one.
std::string groupColour(std::string_view group);
std::string groupLabel(std::string_view group);

// The colour of the lines joining a family unit to its children, by the unit's side.
std::string familyLineColour(std::string_view side);

// Card texts.
std::string fullName(const Json& person);
std::string cardInitials(const Json& person);
std::string cardSubLabel(const Json& person, bool isSelf, const std::string* kinship,
                         const LabelSettings& settings = {});
std::string cardDatesLine(const Json& person);

} // namespace kh::family
