// Certainty mapping between people and research items, and the research item made for a person.
#include "core/family/research_sync.h"

#include "core/family/family_json.h"
#include "core/family/label_text.h"
#include "core/util/json.h"

namespace kh::family {

namespace {

// Only items of type "person" count, and ids are compared as strings.
bool listsPerson(const Json& item, std::string_view personId) {
    if (text(item, "type") != "person")
        return false;
    for (const auto& id : list(item, "relatedPersonIds"))
        if (id.is_string() && id.get_ref<const kh::Json::string_t&>() == personId)
            return true;
    return false;
}

// The first run of four digits, as a year: "12 March 1985" gives "1985".
std::string yearOf(const std::string& date) {
    // The four digits must not sit inside a longer digit run. For "12345 or 1985", every window
    // inside "12345" touches another digit, so the result is "1985". A date with no such run is
    // returned trimmed but whole, so "unknown" stays "unknown".
    for (size_t i = 0; i + 4 <= date.size(); ++i) {
        bool digits = true;
        for (size_t k = i; k < i + 4 && digits; ++k)
            digits = date[k] >= '0' && date[k] <= '9';
        bool bounded = (i == 0 || !(date[i - 1] >= '0' && date[i - 1] <= '9')) &&
                       (i + 4 == date.size() || !(date[i + 4] >= '0' && date[i + 4] <= '9'));
        if (digits && bounded)
            return date.substr(i, 4);
    }
    return std::string(trimBlanks(date));
}

} // namespace

// Several confidences map to one status: "likely" and "possible" both give "possible", and
// "unknown", "disproved" and "na" give "unknown". Any other text, the empty one included, gives
// nothing.
std::optional<std::string> statusForConfidence(std::string_view confidence) {
    if (confidence == "confirmed")
        return "confirmed";
    if (confidence == "unknown" || confidence == "disproved" || confidence == "na")
        return "unknown";
    if (confidence == "likely" || confidence == "possible")
        return "possible";
    return std::nullopt;
}

// Positions come in array order. `status` is compared with the item's confidence as exact text,
// and a value that is not an array gives no positions.
std::vector<size_t> researchItemsToResync(const Json& information, std::string_view personId,
                                          std::string_view status) {
    std::vector<size_t> out;
    if (!information.is_array())
        return out;
    for (size_t i = 0; i < information.size(); ++i)
        if (listsPerson(information[i], personId) && text(information[i], "confidence") != status)
            out.push_back(i);
    return out;
}

// Gives the lowest matching position; a value that is not an array, or a person with no item,
// gives nothing.
std::optional<size_t> researchItemForPerson(const Json& information, std::string_view personId) {
    if (information.is_array())
        for (size_t i = 0; i < information.size(); ++i)
            if (listsPerson(information[i], personId))
                return i;
    return std::nullopt;
}

Json newResearchItemForPerson(const Json& person) {
    // The trimmed given, middle and family names are joined by single spaces, skipping blanks;
    // when all are blank the title becomes "Unknown person".
    std::string fullName;
    for (const char* key : {"givenName", "middleName", "familyName"}) {
        auto part = trimBlanks(text(person, key));
        if (part.empty())
            continue;
        if (!fullName.empty())
            fullName += " ";
        fullName += part;
    }
    Json item = Json::object();
    item["id"] = "";
    item["type"] = "person";
    item["title"] = fullName.empty() ? "Unknown person" : fullName;
    item["description"] = "";
    item["notes"] = "";
    item["date"] = "";
    // The person's status is copied as the confidence without mapping; the item's own status
    // always starts as "researching".
    item["confidence"] = text(person, "status");
    item["status"] = "researching";
    item["tags"] = Json::array();
    item["relatedInfoIds"] = Json::array();
    item["relatedPersonIds"] = Json::array({text(person, "id")});
    item["relatedDocumentIds"] = Json::array();
    item["relatedLocationIds"] = Json::array();
    item["relatedEventIds"] = Json::array();
    item["attachments"] = Json::array();
    item["links"] = Json::array();
    item["localizedNames"] = list(person, "localizedNames");
    Json fields = Json::object();
    fields["firstName"] = text(person, "givenName");
    fields["middleName"] = text(person, "middleName");
    fields["lastName"] = text(person, "familyName");
    fields["maidenName"] = text(person, "maidenName");
    fields["alternativeSpellings"] = text(person, "alternativeNames");
    // Years go through yearOf, so "12 March 1985" is stored as "1985".
    fields["birthYear"] = yearOf(text(person, "birthDate"));
    fields["deathYear"] = yearOf(text(person, "deathDate"));
    fields["relationship"] = text(person, "displayRelationship");
    item["fields"] = std::move(fields);
    item["folder"] = "";
    item["createdAt"] = "";
    item["updatedAt"] = "";
    return item;
}

} // namespace kh::family
