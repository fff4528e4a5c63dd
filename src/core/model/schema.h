// The library document's shape: a new document with every default, new records of a kind,
// and the name rules every view shares.
#pragma once

#include "core/model/json_access.h"

#include <string>
#include <string_view>
#include <vector>

namespace kh::model {

inline constexpr std::string_view kProfileId = "profile";
inline constexpr std::string_view kSelfBirthEventId = "evt_self_birth";
inline constexpr int kSchemaVersion = 1;
inline constexpr std::string_view kDefaultHeaderGradient = "linear-gradient(135deg,#D9C17A 0%,#F9F5E8 100%)";
inline constexpr std::string_view kDefaultThemeColor = "#C8A248";

// The top-level keys in the order a new document is written.
const std::vector<std::string>& topLevelKeys();
// The top-level keys that hold lists of records (everything but schemaVersion, profile, self, settings).
const std::vector<std::string>& collectionKeys();

Json newDocument();
Json defaultProfile();
Json defaultSelf();
Json defaultSettings();
Json defaultPrivacy();

// A research item of the given kind with every default, an empty id and empty timestamps.
Json newResearchItem(std::string_view type);
// A localized name entry as the editors start it.
Json newLocalizedName();

// givenName, middleName, familyName of a person (or the profile), trimmed, blanks left out,
// joined by one blank.
std::string fullName(const Json& person);
// birthGivenName, birthMiddleName, birthFamilyName of the profile joined the same way.
std::string birthName(const Json& profile);
// The joined name of a localized name's parts (given, middle, family).
std::string localizedFullName(const Json& localizedName);

// Whether a document record is a gallery photo rather than a document.
bool isGalleryPhoto(const Json& document);
// Whether a file extension ("jpg", "jpeg", "png") names an image.
bool isImageExt(std::string_view ext);

} // namespace kh::model
