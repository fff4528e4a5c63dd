// The two chart layouts: single-side (subtrees under their parents, ancestors above the user) and
// combined (one row per generation, ordered by side and by the relatives already placed).
#pragma once

#include "core/family/family_units.h"

#include <vector>

namespace kh::family {

inline constexpr double kCardWidth = 170;
inline constexpr double kCardHeight = 152;
inline constexpr double kRowPitch = 302;       // card height + 150 between rows
inline constexpr double kJunctionOffset = 227; // below the top of a unit's row
inline constexpr double kUnitMemberGap = 70;
inline constexpr double kBlockGap = 30;
inline constexpr double kPartnerGap = 76;   // combined layout
inline constexpr double kNeighbourGap = 90; // combined layout
inline constexpr double kLeftoverDistance = 120;
inline constexpr double kLeftoverGap = 60;

struct Point {
    double x = 0;
    double y = 0;
};

// Per member position: the card's centre x and its top-left corner.
struct Layout {
    std::vector<double> centreX;
    std::vector<Point> position;
};

Layout singleSideLayout(const std::vector<TreeMember>& members, const MemberGraph& graph,
                        const Couples& couples);
Layout combinedLayout(const std::vector<TreeMember>& members, const MemberGraph& graph,
                      const Couples& couples);

} // namespace kh::family
