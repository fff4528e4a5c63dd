/*
 * Pure helpers that turn the profile object and the library document into display text and lists
 * for the dashboard, with no widget state. Fields are read through textOf. Each list helper
 * returns an empty result when its expected array is absent or of the wrong type. The two
 * newest-first lists compare timestamps as plain strings, so their order is chronological only
 * when every timestamp has the same sortable format, such as ISO 8601.
 */
#include "app/home/dashboard_model.h"

#include "app/ui/avatar.h"
#include "app/ui/theme.h"

#include <QCoreApplication>

#include <algorithm>

namespace kh::app::home {

QString accentColour(const Json& profile) {
    const QString colour = textOf(profile, "themeColor").trimmed();
    // The trimmed text is returned without checking that it parses as a colour; accentOf in the
    // dashboard view handles an invalid one.
    return colour.isEmpty() ? kDefaultAccent.name().toUpper() : colour;
}

QString profileInitials(const Json& profile) {
    const QString display = textOf(profile, "displayName");
    // The display name is only tested for blankness; when it has text, it goes to initialsOf
    // untrimmed.
    return initialsOf(display.trimmed().isEmpty() ? textOf(profile, "givenName") : display);
}

QString birthNameText(const Json& profile) {
    QStringList parts;
    // Each part is trimmed and empty ones are skipped, so given "Anna", middle "" and family " Lee
    // " give "Anna Lee".
    for (const char* key : {"birthGivenName", "birthMiddleName", "birthFamilyName"}) {
        const QString part = textOf(profile, key).trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(u' ');
}

QStringList profileFacts(const Json& profile) {
    QStringList facts;
    // These values are not trimmed, so a field holding only spaces still produces a fact.
    if (const QString born = textOf(profile, "birthDate"); !born.isEmpty())
        facts << QCoreApplication::translate("Dashboard", "Born %1").arg(born);
    QStringList place;
    for (const char* key : {"birthCity", "birthCountry"})
        if (const QString part = textOf(profile, key); !part.isEmpty())
            place << part;
    // City and country are joined by ", ", so a country alone gives just "France".
    if (!place.isEmpty())
        facts << place.join(QStringLiteral(", "));
    if (const QString now = textOf(profile, "currentCountry"); !now.isEmpty())
        facts << QCoreApplication::translate("Dashboard", "Lives in %1").arg(now);
    return facts;
}

QStringList birthLocalizedLines(const Json& profile) {
    QStringList lines;
    auto names = profile.find("birthLocalizedNames");
    // A missing key or a non-array value gives no lines.
    if (names == profile.end() || !names->is_array())
        return lines;
    for (const Json& entry : *names) {
        const QString name = textOf(entry, "name");
        // Only blank names are skipped; the language is appended without any check.
        if (!name.trimmed().isEmpty())
            lines << name + QStringLiteral(" (") + textOf(entry, "language") + u')';
    }
    return lines;
}

std::vector<Json> newestGalleryPhotos(const Json& doc, std::size_t count) {
    std::vector<Json> photos;
    auto docs = doc.is_object() ? doc.find("documents") : doc.end();
    if (!doc.is_object() || docs == doc.end() || !docs->is_array())
        return photos;
    for (const Json& record : *docs) {
        auto gallery = record.is_object() ? record.find("gallery") : record.end();
        // Only records whose gallery field is the boolean true count; a string "true" or the
        // number 1 does not.
        if (record.is_object() && gallery != record.end() && gallery->is_boolean() && gallery->get<bool>())
            photos.push_back(record);
    }
    // Stable, so photos added at the same moment keep their stored order.
    std::stable_sort(photos.begin(), photos.end(), [](const Json& a, const Json& b) {
        // Descending by the dateAdded text, so a record whose dateAdded reads empty sorts after
        // all dated ones.
        return textOf(a, "dateAdded").toStdString() > textOf(b, "dateAdded").toStdString();
    });
    if (photos.size() > count)
        photos.resize(count);
    return photos;
}

std::vector<NotePreview> recentNotes(const Json& doc, std::size_t count) {
    struct Dated {
        std::string when;
        // Points into doc's notes array, so doc must stay unchanged until the previews below are
        // built.
        const Json* note;
    };
    std::vector<Dated> dated;
    auto notes = doc.is_object() ? doc.find("notes") : doc.end();
    if (doc.is_object() && notes != doc.end() && notes->is_array())
        for (const Json& note : *notes) {
            if (!note.is_object())
                continue;
            QString when = textOf(note, "updatedAt");
            // A note that was never updated is dated by its creation time.
            if (when.isEmpty())
                when = textOf(note, "createdAt");
            dated.push_back({when.toStdString(), &note});
        }
    std::stable_sort(dated.begin(), dated.end(),
                     [](const Dated& a, const Dated& b) { return a.when > b.when; });
    std::vector<NotePreview> previews;
    // Stops at count or at the number of notes, whichever is smaller.
    for (std::size_t i = 0; i < dated.size() && i < count; ++i) {
        const Json& note = *dated[i].note;
        NotePreview preview;
        preview.id = textOf(note, "id");
        preview.title = textOf(note, "title");
        if (preview.title.isEmpty())
            preview.title = QCoreApplication::translate("Dashboard", "Untitled note");
        // simplified() collapses runs of white space and trims, then left(100) caps the result at
        // 100 UTF-16 units; a body of only spaces gives "".
        preview.excerpt = textOf(note, "body").simplified().left(100);
        previews.push_back(preview);
    }
    return previews;
}

} // namespace kh::app::home
