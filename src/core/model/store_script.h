// Store actions by name with JSON arguments, so scripts (kinhaven-cli apply) can drive the
// store: [{"action": "addPerson", "args": [{...}]}, ...].
#pragma once

#include "core/model/store.h"

namespace kh::model {

// Checks every step's shape (known action, arguments of the right types) without running any;
// the message names the step (counted from 1) and what is wrong.
Status checkScript(const Json& steps);

// Runs one checked step; answers the action's return value (null for actions that return nothing).
Json runStep(Store& store, const Json& step);

} // namespace kh::model
