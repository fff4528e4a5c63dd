// A person's parents, partners, siblings and children with their labels, and partner details text.
#pragma once

#include "core/util/json.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace kh::family {

using Json = kh::Json;

struct FamilyMember {
    const Json* person = nullptr; // into the people list given
    std::string label;            // "Your birth mother", "Her son", or the custom label
    // Partners only: the link that makes them partners.
    std::string linkId;
    std::optional<bool> married;
    std::optional<bool> divorced;
    std::string marriageDate;
    std::string divorceDate;
};

struct ImmediateFamily {
    std::vector<FamilyMember> parents, partners, siblings, children;
    bool empty() const { return parents.empty() && partners.empty() && siblings.empty() && children.empty(); }
};

// `people` should hold the self person first, then everyone, so the user is listed among relatives.
ImmediateFamily immediateFamily(const Json& person, bool isUser, const Json& people, const Json& links);

// "m. 1990 · div. 2001", "from 2010 · until 2019", or "" when nothing is known.
std::string partnerDetailsText(const FamilyMember& partner, const Json& person);

} // namespace kh::family
