// The import plan: everyone in a parsed file placed relative to the individual the user picked as
// themselves: family side, relation label, the new person records and the links to make.
#pragma once

#include "core/gedcom/parsed_file.h"

#include "core/util/json.h"

#include <optional>
#include <string>
#include <vector>

namespace kh::gedcom {

using Json = kh::Json;

// A complete new person record (id and createdAt are made when it is added). Kept typed: a
// file of 100,000 individuals would spend most of its planning time building JSON objects.
struct NewPerson {
    std::string group; // "birth" or "adoptive"
    std::string givenName;
    std::string middleName;
    std::string familyName;
    std::string alternativeNames; // the file's other names, joined by "; "
    std::string displayRelationship;
    std::string sex;
    std::string birthDate;
    std::string deathDate;
    std::string location;
    std::string notes;

    // The record as the store's addPerson takes it.
    Json toJson() const;
};

struct PlannedPerson {
    std::string tag;
    NewPerson person;
};

struct PartnerPair {
    std::string husband;
    std::string wife;
    bool married = false;
    bool divorced = false;
    std::optional<std::string> marriageDate;
    std::optional<std::string> divorceDate;
};

struct ParentChildPair {
    std::string parent;
    std::string child;
};

struct ImportPlan {
    std::optional<std::string> home;
    std::vector<PlannedPerson> people; // file order
    std::vector<PartnerPair> partners; // only pairs whose two ends are imported and different
    std::vector<ParentChildPair> parentChild;
    Json homeProfile = Json::object(); // the profile fields the home individual can fill
};

enum class FileSide { None, Birth, Adoptive };

// The side of every individual (by position in the file) relative to the home individual; the
// home individual itself has none.
std::vector<FileSide> fileSides(const ParsedFile& file, std::size_t home);

// A kinship label adjusted for the side: "Half-" dropped on the adoptive side, and parents and
// siblings by blood marked "Birth " or "Adoptive ".
std::string adjustLabel(const std::string& label, const std::string& kind, FileSide side);

// The plan for the chosen home tag; a tag that is not in the file gives a plan with no home and
// no people.
ImportPlan planImport(const ParsedFile& file, const std::string& homeTag);

// {"home", "people": [{"tag", "person"}], "partners": [...], "parentChild": [...]}.
Json planToJson(const ImportPlan& plan);

} // namespace kh::gedcom
