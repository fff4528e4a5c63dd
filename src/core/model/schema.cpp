/*
 * Builds the default shape of a library document and the small name and file helpers shared over
 * it. newDocument walks topLevelKeys in order and places the schema version, the three default
 * objects and an empty list under every other key; the normaliser starts from the same document
 * and lays stored values over these defaults. The two key lists are built once and returned by
 * reference. Each other builder returns a new value on every call.
 */
#include "core/model/schema.h"

namespace kh::model {

namespace {

// Trims each named field, skips empty ones and joins the rest with single blanks: "  Ann ", "" and
// "Lee" give "Ann Lee", and all blank gives "".
std::string joinParts(const Json& record, std::initializer_list<std::string_view> keys) {
    std::string out;
    for (auto key : keys) {
        std::string part = trimmed(textField(record, key));
        if (part.empty())
            continue;
        if (!out.empty())
            out += ' ';
        out += part;
    }
    return out;
}

} // namespace

const std::vector<std::string>& topLevelKeys() {
    // Built on first call and kept for the program's life, so the returned reference stays valid.
    static const std::vector<std::string> keys = {
        "schemaVersion", "profile",   "self",   "people",      "relationships",   "timeline",
        "information",   "documents", "albums", "docFolders",  "researchFolders", "dna",
        "locations",     "activity",  "notes",  "noteFolders", "settings"};
    return keys;
}

const std::vector<std::string>& collectionKeys() {
    // Exactly the keys that newDocument fills with an empty list.
    static const std::vector<std::string> keys = {
        "people",   "relationships", "timeline",        "information", "documents",
        "albums",   "docFolders",    "researchFolders", "dna",         "locations",
        "activity", "notes",         "noteFolders"};
    return keys;
}

Json defaultProfile() {
    // Every name, date and place field starts empty and sex as "unknown"; the normaliser's
    // birth-field fallbacks test these fields for emptiness.
    return Json{{"id", kProfileId},
                {"headerGradient", kDefaultHeaderGradient},
                {"displayName", ""},
                {"givenName", ""},
                {"middleName", ""},
                {"familyName", ""},
                {"birthGivenName", ""},
                {"birthMiddleName", ""},
                {"birthFamilyName", ""},
                {"birthLocalizedNames", Json::array()},
                {"localizedNames", Json::array()},
                {"sex", "unknown"},
                {"birthDate", ""},
                {"birthCity", ""},
                {"birthCountry", ""},
                {"currentCountry", ""}};
}

Json defaultSelf() {
    return Json{{"orphanage", ""}, {"notes", ""}};
}

Json defaultPrivacy() {
    return Json{
        {"requireAuth", false}, {"lockOnStart", false}, {"lockTimeout", "never"}, {"lockOnSleep", false}};
}

Json defaultSettings() {
    // The privacy entry comes from defaultPrivacy, so both defaults agree; onboarded starts false
    // and is inferred by the normaliser when stored settings lack it.
    return Json{{"theme", "system"},
                {"defaultTreeView", "birth"},
                {"enabledTreeSides", Json::array({"birth"})},
                {"treeOnboarded", false},
                {"treeDesign", "classic"},
                {"onboarded", false},
                {"storageMode", "managed"},
                {"privacy", defaultPrivacy()},
                {"researchEnabled", true}};
}

Json newDocument() {
    Json doc = Json::object();
    for (const auto& key : topLevelKeys()) {
        // Every key other than the four named here gets an empty list.
        if (key == "schemaVersion")
            doc[key] = kSchemaVersion;
        else if (key == "profile")
            doc[key] = defaultProfile();
        else if (key == "self")
            doc[key] = defaultSelf();
        else if (key == "settings")
            doc[key] = defaultSettings();
        else
            doc[key] = Json::array();
    }
    return doc;
}

Json newResearchItem(std::string_view type) {
    // New items start with confidence "possible", status "active", no folder, empty relation lists
    // and an empty fields object.
    return Json{{"id", ""},
                {"type", type},
                {"title", ""},
                {"description", ""},
                {"notes", ""},
                {"date", ""},
                {"confidence", "possible"},
                {"status", "active"},
                {"tags", Json::array()},
                {"relatedInfoIds", Json::array()},
                {"relatedPersonIds", Json::array()},
                {"relatedDocumentIds", Json::array()},
                {"relatedLocationIds", Json::array()},
                {"relatedEventIds", Json::array()},
                {"attachments", Json::array()},
                {"links", Json::array()},
                {"localizedNames", Json::array()},
                {"fields", Json::object()},
                {"folder", ""},
                {"createdAt", ""},
                {"updatedAt", ""}};
}

Json newLocalizedName() {
    // The language starts as "Russian" and the name empty.
    return Json{{"language", "Russian"}, {"name", ""}};
}

std::string fullName(const Json& person) {
    return joinParts(person, {"givenName", "middleName", "familyName"});
}

std::string birthName(const Json& profile) {
    return joinParts(profile, {"birthGivenName", "birthMiddleName", "birthFamilyName"});
}

std::string localizedFullName(const Json& localizedName) {
    return joinParts(localizedName, {"givenName", "middleName", "familyName"});
}

bool isGalleryPhoto(const Json& document) {
    // A record without a gallery flag reads as false, so it counts as a document.
    return boolField(document, "gallery", false);
}

bool isImageExt(std::string_view ext) {
    // Exact, case-sensitive match: "JPG" or ".jpg" gives false.
    return ext == "jpg" || ext == "jpeg" || ext == "png";
}

} // namespace kh::model
