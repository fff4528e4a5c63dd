// Readings of a person's relation label: generation and role, placeholders, display under label
// settings, group changes, and the user as a person.
#pragma once

#include "core/util/json.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace kh::family {

using Json = kh::Json;

inline constexpr std::string_view kProfileId = "profile";

// The user as a person record, built from the profile.
Json selfPerson(const Json& profile);

// "birth", "adoptive" (also for guardians), "foster" or "other".
std::string sideOfGroup(std::string_view group);

struct LabelReading {
    int generation = 0; // 0 the user's, negative older
    std::string role;   // "relative", "grandchild", "grandparent", "great-grandparent", "pibling",
                        // "parent", "sibling", "partner", "cousin", "niece-nephew", "child"
};
LabelReading readRelationLabel(std::string_view label);

// Empty, or "Relative" with an optional family word: the kinship label is shown instead.
bool isPlaceholderLabel(std::string_view label);

struct LabelSettings {
    std::string adoptiveParents = "tagged"; // "tagged", "formal", "casual"
    bool adoptiveTagOthers = false;
    std::string fosterParents = "tagged";
    bool fosterTagOthers = false;
    std::string birthWord = "birth";     // "birth", "biological"
    std::string birthParents = "formal"; // "formal", "casual"
    bool birthTagOthers = false;
    std::string momSpelling = "mum"; // "mum", "mom"
    bool shortenAncestors = false;

    static LabelSettings fromJson(const Json& settings); // missing keys keep their defaults
};

// The text shown for relation label `label` of a person in `group`.
std::string displayRelationLabel(std::string_view label, std::string_view group,
                                 const LabelSettings& settings = {});

// The label after moving a person to `newGroup` (Birth Aunt → Adoptive Aunt).
std::string labelForGroupChange(std::string_view label, std::string_view newGroup);

// "Birth Half-Brother", "Birth Sister", ... for the half/full birth sibling choice.
std::string birthSiblingLabel(bool half, std::string_view sex);

} // namespace kh::family
