// Keeps people and their research items in step on certainty, and starts research on a person.
#pragma once

#include "core/util/json.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kh::family {

using Json = kh::Json;

// A person's status for a research item's confidence; nothing for an unknown confidence.
std::optional<std::string> statusForConfidence(std::string_view confidence);

// Positions of the "person" research items that list `personId` and whose confidence differs from
// `status`: they are saved again with `confidence` = status.
std::vector<size_t> researchItemsToResync(const Json& information, std::string_view personId,
                                          std::string_view status);

// The first "person" research item that lists `personId`.
std::optional<size_t> researchItemForPerson(const Json& information, std::string_view personId);

// A new "person" research item about `person` (no id or timestamps: the store sets them on save).
Json newResearchItemForPerson(const Json& person);

} // namespace kh::family
