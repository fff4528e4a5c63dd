// What the dashboard shows, worked out from the library document: the profile's lines, the newest
// gallery photos and notes.
#pragma once

#include "app/context/json_read.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kh::app::home {

using app::Json;
using app::textOf;

// The profile's `themeColor`, or the default gold.
QString accentColour(const Json& profile);
// Initials of the display name, or of the given name when the display name is empty.
QString profileInitials(const Json& profile);
// The filled birth-name parts joined by single spaces.
QString birthNameText(const Json& profile);
// "Born …", the birth place, "Lives in …": only those present, in that order.
QStringList profileFacts(const Json& profile);
// Other-language birth names with a name: "name (language)".
QStringList birthLocalizedLines(const Json& profile);

// The gallery photos with the latest `dateAdded`, newest first.
std::vector<Json> newestGalleryPhotos(const Json& doc, std::size_t count = 6);

struct NotePreview {
    QString id;
    QString title;   // "Untitled note" when there is none
    QString excerpt; // white space collapsed, at most 100 characters; "" for a blank body
};
// The notes with the latest `updatedAt` (or `createdAt`), newest first.
std::vector<NotePreview> recentNotes(const Json& doc, std::size_t count = 4);

} // namespace kh::app::home
