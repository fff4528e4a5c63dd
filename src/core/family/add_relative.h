// Adding and linking people: the add-a-relative rule behind the chart's ghost cards, the
// relationship presets of the person editor, and the link choices with the link each stores.
#pragma once

#include "core/util/json.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kh::family {

using Json = kh::Json;

struct NewRelative {
    Json person; // without id and createdAt: the store gives those
    Json link;   // "fromPersonId"/"toPersonId" name the new person as `newId`
};

// `kind`: "father", "mother", "brother", "sister", "partner", "son" or "daughter". `anchor` is a
// stored person or the self person; `newId` is the id the new person will get.
std::optional<NewRelative> addRelative(const Json& anchor, std::string_view kind, const std::string& newId);

struct RelationshipPreset {
    std::string value, label, group, linkKind, sex;
    int generation = 0;
};
const std::vector<RelationshipPreset>& relationshipPresets();
// The preset whose label equals the relation label; the empty choice otherwise.
const RelationshipPreset& presetForLabel(std::string_view label);

struct LinkChoice {
    std::string value, label;
};
const std::vector<LinkChoice>& linkChoices();

struct StoredLink {
    std::string fromPersonId, toPersonId, relationship;
};
// The link stored when the user says "{a} is the {choice} of {b}"; nothing for an unknown choice.
std::optional<StoredLink> storedLinkFor(std::string_view choice, const std::string& a, const std::string& b);

// "father" or "mother" when exactly one birth-group person has a parent label and a known sex.
std::string singleBirthParentWord(const Json& people);

} // namespace kh::family
