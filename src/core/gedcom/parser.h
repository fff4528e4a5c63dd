// The GEDCOM reader: text to individuals and families. It never fails; lines it cannot read are
// skipped.
#pragma once

#include "core/gedcom/parsed_file.h"

#include <string_view>

namespace kh::gedcom {

// Reads decoded text (UTF-8).
ParsedFile parseGedcom(std::string_view text);

// Decodes the file's bytes by their encoding, then reads them.
ParsedFile parseGedcomBytes(std::string_view bytes);

} // namespace kh::gedcom
