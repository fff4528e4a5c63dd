// Brings any stored library document, old or new, to the current schema, and keeps the
// automatic "Born" timeline entry in step with the profile.
#pragma once

#include "core/model/json_access.h"
#include "core/model/stamps.h"

#include <string>
#include <string_view>

namespace kh::model {

struct Normalized {
    Json document;
    // True when part of the stored value could not be used as it stood and was replaced by
    // defaults (text that is not JSON, a top-level value that is not an object, a profile or a
    // collection of the wrong type). The store keeps the stored bytes before saving over them.
    bool lostData = false;
};

// Normalises a parsed stored value (null stands for "nothing stored").
Normalized normalize(Json stored, Stamps& stamps);

// Parses stored text and normalises it; empty or blank text gives a new document, text that
// is not JSON gives a new document with `lostData` set. Never throws.
Normalized loadDocumentText(std::string_view text, Stamps& stamps);
// The same for a text read from disk for this alone: it is given up while it is read (see
// readJsonOnce), so loading never holds the whole text beside the whole document.
Normalized loadDocumentTextOnce(std::string text, Stamps& stamps);
Normalized loadDocumentTextOnce(JsonString text, Stamps& stamps);

// Returns the timeline with the "evt_self_birth" event created or updated from the profile's
// birth date and place; unchanged when there is neither and no such event.
Json keepSelfBirthEvent(Json timeline, const Json& profile, Stamps& stamps);

} // namespace kh::model
