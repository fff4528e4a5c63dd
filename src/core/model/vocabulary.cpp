/*
 * Holds the fixed lists of values, labels and optional colours that the document's fields may
 * take, together with lookups over them. Each list is a function-local static built on first call
 * and returned by reference, so every caller shares one instance, and the string_views in each
 * Choice refer to string literals that last for the whole program. findChoice scans a list by
 * value, and labelOf and colourOf build on it with fallbacks. A few predicates classify languages
 * and link kinds against fixed sets.
 */
#include "core/model/vocabulary.h"

#include <algorithm>
#include <map>

namespace kh::model {

// The birth, adoptive and foster entries carry the same values, labels and colours as treeSides.
const Choices& familyGroups() {
    static const Choices all = {
        {"birth", "Birth family", "#4867B7"},       {"adoptive", "Adoptive family", "#5B8F63"},
        {"foster", "Foster family", "#C88A45"},     {"guardian", "Guardian", "#7383A6"},
        {"unknown", "Unknown relative", "#B5BDC8"}, {"dna-match", "DNA match", "#5E92A8"},
    };
    return all;
}

const Choices& personStatuses() {
    static const Choices all = {{"confirmed", "Confirmed"}, {"possible", "Possible"}, {"unknown", "Unknown"}};
    return all;
}

// child and adoptive-child sit after "other"; they are exactly the two kinds that isChildLikeLink
// accepts.
const Choices& linkKinds() {
    static const Choices all = {
        {"parent", "Parent"},
        {"adoptive-parent", "Adoptive parent"},
        {"foster-parent", "Foster parent"},
        {"guardian", "Guardian"},
        {"partner", "Partner"},
        {"sibling", "Sibling"},
        {"grandparent", "Grandparent"},
        {"uncle-aunt", "Uncle or aunt"},
        {"cousin", "Cousin"},
        {"dna-match", "DNA match"},
        {"other", "Other"},
        {"child", "Child"},
        {"adoptive-child", "Adoptive child"},
    };
    return all;
}

const Choices& linkStatuses() {
    static const Choices all = {{"confirmed", "Confirmed"}, {"possible", "Possible"}};
    return all;
}

const Choices& sexes() {
    static const Choices all = {{"male", "Male"}, {"female", "Female"}, {"unknown", "Unknown"}};
    return all;
}

const Choices& timelineKinds() {
    static const Choices all = {
        {"birth", "Birth"},
        {"adoption", "Adoption"},
        {"foster", "Foster placement"},
        {"first-contact", "First contact"},
        {"dna-test", "DNA test"},
        {"reunion", "Reunion"},
        {"search", "Search milestone"},
        {"custom", "Custom event"},
    };
    return all;
}

// document, photo, note and other have no entry in researchFieldKeys, so items of those kinds get
// an empty key list.
const Choices& researchKinds() {
    static const Choices all = {
        {"person", "Person"},
        {"social", "Social media / profile"},
        {"group", "Online group / forum"},
        {"website", "Website"},
        {"contact", "Contact / call"},
        {"email", "Email"},
        {"document", "Document"},
        {"photo", "Photo"},
        {"location", "Location"},
        {"organisation", "Organisation"},
        {"timeline-event", "Timeline event"},
        {"registry", "Registry"},
        {"note", "Note"},
        {"other", "Other"},
        {"dna-match", "DNA match"}, // shown, but not offered for a new item
    };
    return all;
}

const Choices& confidences() {
    static const Choices all = {
        {"confirmed", "Confirmed"}, {"likely", "Likely"},       {"possible", "Possible"},
        {"unknown", "Unknown"},     {"disproved", "Disproved"}, {"na", "Not relevant"},
    };
    return all;
}

const Choices& researchStatuses() {
    static const Choices all = {
        {"active", "Active"},     {"researching", "Researching"}, {"waiting", "Waiting on reply"},
        {"resolved", "Resolved"}, {"archived", "Archived"},
    };
    return all;
}

const Choices& placeKinds() {
    static const Choices all = {
        {"birthplace", "Birthplace"},   {"orphanage", "Orphanage"},      {"hospital", "Hospital"},
        {"family-home", "Family home"}, {"reunion", "Reunion location"}, {"other", "Other"},
    };
    return all;
}

const Choices& themes() {
    static const Choices all = {{"light", "Light"}, {"dark", "Dark"}, {"system", "System"}};
    return all;
}

// A subset of familyGroups with identical entries, so colourOf gives the same colour for birth,
// adoptive or foster from either list.
const Choices& treeSides() {
    static const Choices all = {{"birth", "Birth family", "#4867B7"},
                                {"adoptive", "Adoptive family", "#5B8F63"},
                                {"foster", "Foster family", "#C88A45"}};
    return all;
}

const Choices& treeDesigns() {
    static const Choices all = {{"classic", "Classic"},
                                {"heritage", "Heritage"},
                                {"midnight", "Midnight"},
                                {"clean", "Clean"},
                                {"retro90s", "Retro 90s"}};
    return all;
}

const Choices& lockTimeouts() {
    static const Choices all = {{"never", "Never"},
                                {"5m", "5 minutes"},
                                {"10m", "10 minutes"},
                                {"30m", "30 minutes"},
                                {"1h", "1 hour"}};
    return all;
}

const Choices& storageModes() {
    static const Choices all = {{"managed", "Managed"}, {"linked", "Linked"}};
    return all;
}

// Value and label are the same text, so labelOf hands back the stored platform name unchanged,
// just as it does for an unlisted one.
const Choices& socialPlatforms() {
    static const Choices all = {
        {"Facebook", "Facebook"},
        {"Instagram", "Instagram"},
        {"X (Twitter)", "X (Twitter)"},
        {"TikTok", "TikTok"},
        {"LinkedIn", "LinkedIn"},
        {"VK", "VK"},
        {"Odnoklassniki", "Odnoklassniki"},
        {"Telegram", "Telegram"},
        {"WhatsApp", "WhatsApp"},
        {"Reddit", "Reddit"},
        {"YouTube", "YouTube"},
        {"Snapchat", "Snapchat"},
        {"Other", "Other"},
    };
    return all;
}

const Choices& groupPlatforms() {
    static const Choices all = {
        {"Facebook group", "Facebook group"},
        {"Reddit", "Reddit"},
        {"Web forum", "Web forum"},
        {"Discord", "Discord"},
        {"Telegram", "Telegram"},
        {"WhatsApp", "WhatsApp"},
        {"Other", "Other"},
    };
    return all;
}

const Choices& dnaCompanies() {
    static const Choices all = {{"ancestry", "Ancestry"},
                                {"myheritage", "MyHeritage"},
                                {"familytreedna", "FamilyTreeDNA"},
                                {"23andme", "23andMe"},
                                {"other", "Other"}};
    return all;
}

const Choices& contactStatuses() {
    static const Choices all = {{"not-contacted", "Not contacted"},
                                {"contacted", "Contacted"},
                                {"in-contact", "In contact"},
                                {"no-response", "No response"},
                                {"declined", "Declined"}};
    return all;
}

// Plain names without separate labels. All eight languages in allowsPatronymic's list also appear
// here.
const std::vector<std::string_view>& languages() {
    static const std::vector<std::string_view> all = {
        "Russian",  "Ukrainian",  "Belarusian", "Polish",     "Romanian", "Bulgarian", "Serbian", "Greek",
        "Georgian", "Armenian",   "Hebrew",     "Arabic",     "Chinese",  "Japanese",  "Korean",  "Hindi",
        "Thai",     "Vietnamese", "Spanish",    "Portuguese", "French",   "German",    "Italian", "Other",
    };
    return all;
}

// The comparison is exact and case-sensitive: "Russian" gives true, "russian" gives false.
bool allowsPatronymic(std::string_view language) {
    static const std::vector<std::string_view> withPatronymic = {
        "Russian", "Ukrainian", "Belarusian", "Bulgarian", "Serbian", "Greek", "Armenian", "Georgian"};
    return std::find(withPatronymic.begin(), withPatronymic.end(), language) != withPatronymic.end();
}

// The transparent comparator lets a string_view key be found directly. An unknown type returns a
// shared static empty vector, so the returned reference stays valid; for example, "photo" yields
// no keys.
const std::vector<std::string_view>& researchFieldKeys(std::string_view type) {
    static const std::map<std::string_view, std::vector<std::string_view>, std::less<>> keys = {
        {"person",
         {"firstName", "middleName", "lastName", "maidenName", "alternativeSpellings", "birthYear",
          "deathYear", "relationship"}},
        {"social", {"platform", "username", "personName", "outreach"}},
        {"group", {"platform", "members", "joined"}},
        {"website", {"reason"}},
        {"contact", {"organisation", "personSpokenWith", "phone", "email", "outcome", "nextAction"}},
        {"email", {"sender", "recipient"}},
        {"location", {"address", "lat", "lng"}},
        {"organisation", {"category", "phone", "email", "address"}},
        {"timeline-event", {"location"}},
        {"registry", {"registryName", "region", "reference"}},
        {"dna-match", {"company", "sharedCm", "relationshipEstimate", "contactStatus"}},
    };
    static const std::vector<std::string_view> none;
    auto it = keys.find(type);
    return it == keys.end() ? none : it->second;
}

// Returns the first entry whose value matches, as a pointer into `choices` that lives as long as
// that vector does; nullptr when nothing matches.
const Choice* findChoice(const Choices& choices, std::string_view value) {
    for (const auto& choice : choices)
        if (choice.value == value)
            return &choice;
    return nullptr;
}

// Example: labelOf(personStatuses(), "possible") is "Possible", while "maybe" comes back as
// "maybe".
std::string_view labelOf(const Choices& choices, std::string_view value) {
    const Choice* choice = findChoice(choices, value);
    return choice ? choice->label : value;
}

// A listed value with an empty colour also falls back. colourOf(personStatuses(), "confirmed", fb)
// returns fb, and with the default fallback it returns an empty view.
std::string_view colourOf(const Choices& choices, std::string_view value, std::string_view fallback) {
    const Choice* choice = findChoice(choices, value);
    return choice && !choice->colour.empty() ? choice->colour : fallback;
}

// Partner, sibling, cousin, dna-match and the other remaining kinds match neither this predicate
// nor isChildLikeLink.
bool isParentLikeLink(std::string_view kind) {
    return kind == "parent" || kind == "adoptive-parent" || kind == "foster-parent" || kind == "guardian";
}

bool isChildLikeLink(std::string_view kind) {
    return kind == "child" || kind == "adoptive-child";
}

} // namespace kh::model
