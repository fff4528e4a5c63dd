/*
 * Turns a stored library value into a document of the current schema. loadText screens out blank
 * text, parses through the reader it is given and passes the result to normalize; a parse failure
 * or an exception gives a fresh document with lostData set. normalize starts from newDocument()
 * and takes the stored profile, self and settings objects out of the stored value. It lays their
 * keys over the defaults, fills the birth fields from older self fields, moves in unknown
 * top-level keys and each collection list, and last rebuilds the self birth event from the
 * finished profile. Any stored part of the wrong type sets the shared lost flag and falls back to
 * its default.
 */
#include "core/model/normalizer.h"

#include "core/model/json_reader.h"
#include "core/model/schema.h"
#include "core/model/serializer.h"
#include "core/util/json.h"

namespace kh::model {

namespace {

// JavaScript truthiness, which decides "nothing stored" and the onboarding inference.
bool isTruthy(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return false;
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::string:
        return !value.get_ref<const kh::Json::string_t&>().empty();
    case Json::value_t::number_integer:
        return value.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned:
        return value.get<std::uint64_t>() != 0;
    case Json::value_t::number_float: {
        const double d = value.get<double>();
        // d == d is false only for NaN, so NaN and both zeros are falsy: 0.0 and NaN give false,
        // 0.5 gives true.
        return d == d && d != 0.0;
    }
    default:
        return true; // objects and arrays, even empty ones
    }
}

// Takes `object[key]` out of a stored object as an object; a value of another type counts as
// lost data and reads as empty.
Json takeObject(Json& object, const char* key, bool& lost) {
    auto it = object.find(key);
    // A missing key and an explicit null both read as an empty object without marking anything
    // lost.
    if (it == object.end() || it->is_null())
        return Json::object();
    if (!it->is_object()) {
        lost = true;
        return Json::object();
    }
    // The value is moved out of `object`, not copied, so the same key should not be taken twice.
    return std::move(*it);
}

// A stored collection: the list as stored, [] when missing or null; another type is lost data.
Json takeList(Json& stored, const std::string& key, bool& lost) {
    auto it = stored.find(key);
    if (it == stored.end() || it->is_null())
        return Json::array();
    if (!it->is_array()) {
        lost = true;
        return Json::array();
    }
    // Moved out of `stored` like takeObject's result; a missing key or null is not lost data, only
    // a wrong type is.
    return std::move(*it);
}

// Gives an object record an empty list under `key` when it has none; a non-object record, or one
// that already has the key with any value, is left as it is.
void addMissingList(Json& record, const char* key) {
    if (record.is_object() && !record.contains(key))
        record[key] = Json::array();
}

} // namespace

Json keepSelfBirthEvent(Json timeline, const Json& profile, Stamps& stamps) {
    // A timeline that is not a list is replaced by an empty one without reporting lost data, since
    // this function has no lost flag.
    if (!timeline.is_array())
        timeline = Json::array();
    const std::string date = trimmed(textField(profile, "birthDate"));
    std::string place = textField(profile, "birthCity");
    const auto& country = textField(profile, "birthCountry");
    // Only the date is trimmed; the place joins city and country with a comma, so city Lyon and
    // country France give "Lyon, France", and a country alone gives "France".
    if (!country.empty())
        place = place.empty() ? country : place + ", " + country;

    // An existing event is always updated, even to a blank date and place, so clearing the profile
    // fields blanks the event rather than removing it.
    if (Json* event = findById(timeline, kSelfBirthEventId)) {
        (*event)["date"] = date;
        (*event)["location"] = place;
        return timeline;
    }
    // With no event and nothing to show, none is created.
    if (date.empty() && place.empty())
        return timeline;
    // The new event is linked to the profile's id and stamped with the current time from `stamps`.
    timeline.push_back(Json{{"id", kSelfBirthEventId},
                            {"kind", "birth"},
                            {"title", "Born"},
                            {"date", date},
                            {"approxLabel", ""},
                            {"location", place},
                            {"notes", ""},
                            {"linkedPersonIds", Json::array({textField(profile, "id")})},
                            {"createdAt", stamps.timestamp()}});
    return timeline;
}

Normalized normalize(Json stored, Stamps& stamps) {
    Normalized out{newDocument(), false};
    // Falsy values (null, false, 0, an empty string) count as nothing stored: a fresh document
    // with lostData false.
    if (!isTruthy(stored))
        return out;
    // A truthy value that is not an object, such as [] or 5, cannot be used at all, so the whole
    // value is lost.
    if (!stored.is_object()) {
        out.lostData = true;
        return out;
    }
    bool& lost = out.lostData;
    Json& doc = out.document;

    Json storedProfile = takeObject(stored, "profile", lost);
    Json storedSelf = takeObject(stored, "self", lost);
    Json storedSettings = takeObject(stored, "settings", lost);

    Json profile = defaultProfile();
    assignKeys(profile, storedProfile);
    // The profile's own birthGivenName wins; when it is empty, the stored profile's birthName is
    // tried, then self's birthName.
    if (textField(profile, "birthGivenName").empty()) {
        const auto& fromProfile = textField(storedProfile, "birthName");
        profile["birthGivenName"] = fromProfile.empty() ? textField(storedSelf, "birthName") : fromProfile;
    }
    if (textField(profile, "birthDate").empty())
        profile["birthDate"] = textField(storedSelf, "birthDate");
    // self.birthLocation fills birthCity only when neither city nor country is set, so a partly
    // filled place is never overwritten.
    if (textField(profile, "birthCity").empty() && textField(profile, "birthCountry").empty())
        profile["birthCity"] = textField(storedSelf, "birthLocation");

    Json settings = defaultSettings();
    // Privacy is taken out first so it is merged key by key onto defaultPrivacy instead of
    // replacing it whole; the assignment below then puts the merged object over whatever
    // assignKeys left there.
    Json storedPrivacy = takeObject(storedSettings, "privacy", lost);
    // Checked on the stored settings, because the defaults always contain onboarded.
    const bool hadOnboarded = storedSettings.contains("onboarded");
    assignKeys(settings, storedSettings);
    Json privacy = defaultPrivacy();
    assignKeys(privacy, storedPrivacy);
    settings["privacy"] = std::move(privacy);
    if (!hadOnboarded) {
        // `people` is still in `stored` here and is moved out only in the collection loop below,
        // so this inference must come first; for example, empty names and one stored person give
        // onboarded true.
        const Json* people = fieldOf(stored, "people");
        const bool hasPeople = people && people->is_array() && !people->empty();
        settings["onboarded"] = isTruthy(profile.value("displayName", Json())) ||
                                isTruthy(profile.value("givenName", Json())) || hasPeople;
    }

    Json self = defaultSelf();
    assignKeys(self, storedSelf);

    // Every stored top-level key in the default order, unknown keys after them as stored.
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // doc starts as newDocument(), so every known key is already present and skipped here;
        // only unknown keys are moved in, after the known ones.
        if (doc.contains(it.key()))
            continue;
        doc[it.key()] = std::move(it.value());
    }
    doc["schemaVersion"] = kSchemaVersion;
    doc["profile"] = std::move(profile);
    doc["self"] = std::move(self);
    doc["settings"] = std::move(settings);
    // Timeline waits until the profile is final, because its birth event is built from it.
    for (const auto& key : collectionKeys()) {
        if (key == "timeline")
            continue;
        doc[key] = takeList(stored, key, lost);
    }
    // Stored records may lack these list fields; items that are not objects are left untouched.
    for (auto& item : doc["information"]) {
        addMissingList(item, "links");
        addMissingList(item, "localizedNames");
    }
    for (auto& note : doc["notes"])
        addMissingList(note, "imageDocIds");
    doc["timeline"] = keepSelfBirthEvent(takeList(stored, "timeline", lost), doc["profile"], stamps);
    return out;
}

namespace {

// The reader is a callable so that the Once variants move their text into it only after the blank
// scan below has read it.
template <typename Read> Normalized loadText(std::string_view text, Stamps& stamps, Read read) {
    // Only the four JSON whitespace characters count as blank: "\n  " gives a fresh document with
    // lostData false, as normalize does for null.
    bool blank = true;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            blank = false;
            break;
        }
    if (blank)
        return normalize(Json(), stamps);
    // For the Once variants this moves the text away, so `text` is not read after this call.
    std::optional<Json> parsed = read();
    if (!parsed)
        return Normalized{newDocument(), true};
    // Anything normalize throws as std::exception becomes a fresh document with lostData set, so a
    // stored value never makes loading throw.
    try {
        return normalize(std::move(*parsed), stamps);
    } catch (const std::exception&) {
        return Normalized{newDocument(), true};
    }
}

} // namespace

Normalized loadDocumentText(std::string_view text, Stamps& stamps) {
    return loadText(text, stamps, [&] { return readJson(text, kMaxDocumentDepth); });
}

Normalized loadDocumentTextOnce(std::string text, Stamps& stamps) {
    return loadText(text, stamps, [&] { return readJsonOnce(std::move(text), kMaxDocumentDepth); });
}

Normalized loadDocumentTextOnce(JsonString text, Stamps& stamps) {
    return loadText(text, stamps, [&] { return readJsonOnce(std::move(text), kMaxDocumentDepth); });
}

} // namespace kh::model
