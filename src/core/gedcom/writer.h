// The GEDCOM writer: the library's tree rebuilt as GEDCOM 5.5.1 individuals and families from the
// chart's couples and family units, so that other programs read the structure, not the notes.
#pragma once

#include "core/util/json.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kh::gedcom {

using Json = kh::Json;

struct ExportOptions {
    std::string side = "both"; // "birth", "adoptive", "foster" or "both"
    bool markAdoptions = true;
};

// One family as written: people by their position in the selection.
struct ExportFamily {
    int husband = -1;
    int wife = -1;
    std::vector<int> children;
    std::vector<bool> adoptiveChild; // per child: its FAMC is marked as an adoption
    bool married = false;
    bool divorced = false;
    std::string marriageDate;
    std::string divorceDate;
};

struct ExportTree {
    std::unique_ptr<Json> self;      // the self person made from the profile
    std::vector<const Json*> people; // the self person first, then the selected people (stored records)
    std::vector<ExportFamily> families;
};

// The selected people and the families to write (couples and family units, partner-only families,
// then families for any parent link not yet written).
ExportTree buildExportTree(const Json& profile, const Json& people, const Json& links,
                           const ExportOptions& options);

// The whole file text (LF line ends, ending with LF). Pure; never fails.
std::string buildGedcom(const Json& profile, const Json& people, const Json& links,
                        const ExportOptions& options);

// Same, from a library document.
std::string buildGedcom(const Json& document, const ExportOptions& options);

// A value made fit for one line: runs of CR and LF become one blank, then trimmed.
std::string cleanValue(std::string_view value);

// A library date in GEDCOM form: "12 March 1950" gives "12 MAR 1950"; without a year the cleaned
// text is kept.
std::string convertDate(std::string_view date);

} // namespace kh::gedcom
