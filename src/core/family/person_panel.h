// Readings the person panel shows: its colours, the label badge, the half or full sibling question
// and the photos and documents that belong to a person.
#pragma once

#include "core/family/relation_labels.h"
#include "core/util/json.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace kh::family {

using Json = kh::Json;

struct PanelColours {
    std::string accent;   // "#rrggbb"
    std::string band;     // CSS gradient text of the header band
    int bandHeight = 96;  // 78 in a bevelled design
    std::string titleBar; // CSS gradient of the bevelled title bar; "" otherwise
};
// `userAccent` is the profile's accent colour.
PanelColours panelColours(const Json& person, bool isUser, std::string_view userAccent, bool bevelled);

// "You", or "Your " and the displayed relation label (the kinship label for a placeholder label).
std::string panelBadge(const Json& person, bool isUser, const std::string* kinship,
                       const LabelSettings& settings = {});

// "brother", "sister" or "sibling" (by sex) when the half or full question applies to a birth-group
// person labelled as a sibling; "" otherwise.
std::string halfSiblingWord(const Json& person);
// Whether the label already says half ("Birth Half-Sister").
bool isHalfSiblingLabel(std::string_view label);
// Whether `personId` is linked as a child to exactly the user's two or more birth parents and to no
// other birth-group parent: the question is then not asked.
bool sharesAllBirthParents(std::string_view personId, const Json& people, const Json& links);

// The person's gallery photos (gallery true, an image extension, the person linked), in stored order.
std::vector<const Json*> galleryPhotosOf(const Json& documents, std::string_view personId);
// The person's documents that are not gallery photos.
std::vector<const Json*> documentsOf(const Json& documents, std::string_view personId);
// The research items that list the person in `relatedPersonIds`.
std::vector<const Json*> researchItemsOf(const Json& information, std::string_view personId);

} // namespace kh::family
