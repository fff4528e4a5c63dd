/*
 * Builds a research export from the document JSON. Each object in "information" becomes an
 * ExportItem, with kind, confidence and status labels resolved, related people and places looked
 * up by id, and blank values dropped. Items are ordered by locale rank of their titles and grouped
 * into one section per folder plus an "Unfiled" section. `researchExport` must run first, because
 * `itemCountText` and `researchWordDocument` read its sections and itemCount.
 * `researchWordDocument` renders the result as Word-flavoured HTML, with inline styles and escaped
 * user text. The attachment helpers pick PDF and image attachments and name their ZIP entries.
 */
#include "core/records/research_export.h"

#include "core/draw/svg_text.h"
#include "core/family/chart_design.h"
#include "core/family/relation_labels.h"
#include "core/model/json_access.h"
#include "core/model/schema.h"
#include "core/model/vocabulary.h"
#include "core/records/notes_markup.h"
#include "core/records/research_items.h"
#include "core/util/json.h"
#include "core/util/text_unicode.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <unordered_map>

namespace kh::records {

using model::textField;
using model::textOf;
using model::trimmed;

namespace {

// Two spaces, a middle dot and two spaces between the parts of an item's meta line.
constexpr std::string_view kMetaJoin = "  \u00b7  ";

const Json& listAt(const Json& document, std::string_view key) {
    // A static empty array lets callers iterate a missing or non-array field without checks, and
    // the returned reference stays valid.
    static const Json kEmpty = Json::array();
    const Json* list = model::fieldOf(document, key);
    return list && list->is_array() ? *list : kEmpty;
}

std::string titleOrUntitled(const Json& item) {
    std::string title = textField(item, "title");
    // Only the blank test trims, so a non-blank title is returned with its original spacing.
    return trimmed(title).empty() ? std::string("Untitled") : title;
}

using Index = std::unordered_map<std::string_view, const Json*>;

// Keys are views into the JSON's own strings, so the index is only valid while that list is alive
// and unchanged. Records without an id are skipped. With duplicate ids the first record wins,
// because emplace never overwrites.
Index indexById(const Json& list) {
    Index index;
    for (const Json& record : list)
        if (const auto& id = textField(record, "id"); !id.empty())
            index.emplace(id, &record);
    return index;
}

ExportItem exportItem(const Json& item, const Index& people, const Index& places,
                      const family::LabelSettings& labels) {
    ExportItem out;
    out.title = titleOrUntitled(item);
    // The kind label always comes first. Confidence (unless "na"), status and trimmed date follow
    // only when present, as in "Letter  ·  Certain  ·  1921".
    std::vector<std::string> meta{
        std::string(model::labelOf(model::researchKinds(), textField(item, "type")))};
    if (const auto& confidence = textField(item, "confidence"); confidence != "na" && !confidence.empty())
        meta.emplace_back(model::labelOf(model::confidences(), confidence));
    if (const auto& status = textField(item, "status"); !status.empty())
        meta.emplace_back(model::labelOf(model::researchStatuses(), status));
    if (std::string date = trimmed(textField(item, "date")); !date.empty())
        meta.push_back(std::move(date));
    for (std::size_t i = 0; i < meta.size(); ++i)
        out.meta += (i ? std::string(kMetaJoin) : std::string()) + meta[i];
    out.description = trimmed(textField(item, "description"));
    if (const Json* fields = model::fieldOf(item, "fields"); fields && fields->is_object())
        for (const auto& [key, value] : fields->items()) {
            // Name parts are left out of the field list, as are values that are not strings.
            if (key == "firstName" || key == "middleName" || key == "lastName" || !value.is_string())
                continue;
            if (std::string text = trimmed(value.get_ref<const kh::Json::string_t&>()); !text.empty())
                out.fields.emplace_back(exportFieldLabel(key), std::move(text));
        }
    // Ids that match no person are skipped silently. A person is named by full name, else by
    // relation label, else "Person".
    for (const Json& id : listAt(item, "relatedPersonIds")) {
        const auto found = people.find(textOf(id));
        if (found == people.end())
            continue;
        const Json& person = *found->second;
        std::string name = family::fullName(person);
        if (name.empty())
            name = family::displayRelationLabel(textField(person, "displayRelationship"),
                                                textField(person, "group"), labels);
        out.people.push_back(name.empty() ? std::string("Person") : name);
    }
    for (const Json& id : listAt(item, "relatedLocationIds")) {
        const auto found = places.find(textOf(id));
        if (found == places.end())
            continue;
        const auto& name = textField(*found->second, "name");
        out.places.push_back(name.empty() ? std::string("Location") : name);
    }
    for (const Json& link : listAt(item, "links")) {
        ExportLink entry{trimmed(textField(link, "label")), trimmed(textField(link, "url"))};
        // A link is kept when either its label or its URL is non-blank.
        if (!entry.label.empty() || !entry.url.empty())
            out.links.push_back(std::move(entry));
    }
    out.notes = trimmed(textField(item, "notes"));
    for (const Json& tag : listAt(item, "tags"))
        if (std::string text = trimmed(textOf(tag)); !text.empty())
            out.tags.push_back(std::move(text));
    return out;
}

std::string profileName(const Json& document) {
    const Json* profile = model::fieldOf(document, "profile");
    if (!profile || !profile->is_object())
        return {};
    // A trimmed displayName is preferred over the full name, and the result is empty when there is
    // no profile object.
    if (std::string name = trimmed(textField(*profile, "displayName")); !name.empty())
        return name;
    return model::fullName(*profile);
}

// Text for the Word document: &, < and > escaped, and " too so it may stand in an attribute.
std::string html(std::string_view text) {
    return draw::escapeXml(text, false);
}

// Line breaks kept as <br>.
std::string htmlLines(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    // The `<=` loop also emits the text after the last newline. Stripping '\r' handles CRLF text,
    // so "a\r\nb" becomes "a<br>b".
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out += (start ? "<br>" : "") + html(line);
        start = end + 1;
    }
    return out;
}

// Word processors differ in what they take from a web page: backgrounds and borders of blocks are
// lost in some, so the bar and the rule are table cells and an item ends with a bordered paragraph.
const char* const kWordStyle =
    "@page { margin: 2.2cm 2cm 2.2cm 2cm; }\n"
    "body, h1, h2 { font-family: Calibri, 'Segoe UI', Arial, sans-serif; color: #1a1a1a; }\n"
    "body { font-size: 11pt; line-height: 1.5; }\n"
    "p { margin: 0 0 3pt 0; }\n"
    "h1 { font-size: 19pt; margin: 14pt 0 6pt 0; }\n"
    ".meta { color: #555; font-size: 10pt; margin-top: 10pt; }\n"
    ".note { color: #555; font-size: 9.5pt; }\n"
    "h2 { font-size: 14pt; border-bottom: 1px solid #cccccc; padding-bottom: 3pt; margin: 20pt 0 8pt 0; }\n"
    ".item-title { font-weight: bold; font-size: 12.5pt; margin: 8pt 0 0 0; }\n"
    ".item-meta { color: #555; font-size: 10pt; margin: 0 0 4pt 0; }\n"
    ".item-end { border-bottom: 1px solid #e6e6e6; font-size: 4pt; line-height: 1; margin: 0 0 6pt 0; }\n"
    ".label { font-weight: bold; }\n"
    ".tags { color: #555; font-size: 9.5pt; }\n"
    "a { color: #2a4d8f; }\n";

// A full-width band 6 px high sits above the title, and a 90 px wide, 2 px high rule sits below
// it.
const char* const kBar =
    "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\"><tr>"
    "<td bgcolor=\"#2a4d8f\" height=\"6\" style=\"height: 6px; line-height: 6px; font-size: 1px; "
    "background: #2a4d8f;\"></td></tr></table>\n";
const char* const kRule =
    "<table width=\"90\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\"><tr>"
    "<td bgcolor=\"#2a4d8f\" height=\"2\" style=\"height: 2px; line-height: 2px; font-size: 1px; "
    "background: #2a4d8f;\"></td></tr></table>\n";

} // namespace

// Known field keys get fixed labels. Any other camelCase key is split before each capital and its
// first letter is raised, so "nextStepDate" becomes "Next Step Date". Consecutive capitals each
// get a space, so "ABC" gives "A B C".
std::string exportFieldLabel(std::string_view key) {
    static const std::unordered_map<std::string_view, std::string_view> kLabels = {
        {"maidenName", "Maiden name"},
        {"alternativeSpellings", "Alternative spellings"},
        {"birthYear", "Birth year"},
        {"deathYear", "Death year"},
        {"relationship", "Possible relationship"},
        {"platform", "Platform"},
        {"username", "Username / handle"},
        {"personName", "Real name"},
        {"outreach", "Outreach"},
        {"members", "Members"},
        {"joined", "Joined"},
        {"registryName", "Registry"},
        {"region", "Country / region"},
        {"reference", "Reference / ID"},
        {"organisation", "Organisation"},
        {"personSpokenWith", "Person spoken with"},
        {"phone", "Phone"},
        {"email", "Email"},
        {"outcome", "Outcome"},
        {"nextAction", "Next action"},
        {"sender", "Sender"},
        {"recipient", "Recipient"},
        {"reason", "Reason saved"},
        {"address", "Address"},
        {"lat", "Latitude"},
        {"lng", "Longitude"},
        {"company", "Testing company"},
        {"sharedCm", "Shared cM"},
        {"relationshipEstimate", "Relationship estimate"},
        {"contactStatus", "Contact status"},
        {"location", "Location"},
        {"category", "Type"},
    };
    if (const auto found = kLabels.find(key); found != kLabels.end())
        return std::string(found->second);
    std::string label;
    for (const char c : key) {
        if (std::isupper(static_cast<unsigned char>(c)) && !label.empty())
            label += ' ';
        label += c;
    }
    if (!label.empty())
        label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    return label;
}

ResearchExport researchExport(const Json& document) {
    ResearchExport out;
    const std::string name = profileName(document);
    out.title =
        name.empty() ? std::string("Research Document Export") : "Research Document Export from " + name;

    const Json& information = listAt(document, "information");
    const Index people = indexById(listAt(document, "people"));
    const Index places = indexById(listAt(document, "locations"));
    const Json* settings = model::fieldOf(document, "settings");
    // Without a settings object, label settings are read from an empty object.
    const auto labels = family::LabelSettings::fromJson(settings ? *settings : Json::object());

    // Folders: the stored list in its order, then the names items use, first use first.
    std::vector<std::string> folders;
    // `seen` is shared by both loops, so a folder named in the stored list and by items appears
    // once, at its stored position.
    std::set<std::string> seen;
    for (const Json& folder : listAt(document, "researchFolders"))
        if (std::string folderName = trimmed(textOf(folder));
            !folderName.empty() && seen.insert(folderName).second)
            folders.push_back(std::move(folderName));
    for (const Json& item : information)
        if (std::string folderName = folderOf(item); !folderName.empty() && seen.insert(folderName).second)
            folders.push_back(std::move(folderName));

    // Entries that are not objects are excluded from both the count and the sections.
    std::vector<const Json*> items;
    for (const Json& item : information)
        if (item.is_object())
            items.push_back(&item);
    out.itemCount = items.size();
    std::vector<std::string> titles;
    titles.reserve(items.size());
    for (const Json* item : items)
        titles.push_back(titleOrUntitled(*item));
    // Indices are sorted rather than items, so `items` and `titles` stay aligned with `ranks`. The
    // stable sort keeps document order for titles of equal rank.
    const std::vector<std::size_t> ranks = util::localeRanks(titles);
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });

    // Each section walks the same sorted order, so every section lists its items alphabetically. A
    // section with no items is left out.
    const auto section = [&](std::string title, const auto& belongs) {
        ExportSection s{std::move(title), {}};
        for (const std::size_t i : order)
            if (belongs(*items[i]))
                s.items.push_back(exportItem(*items[i], people, places, labels));
        if (!s.items.empty())
            out.sections.push_back(std::move(s));
    };
    // With no folders at all, every item goes into one "All research" section, and no "Unfiled"
    // section is added.
    if (folders.empty()) {
        section("All research", [](const Json&) { return true; });
        return out;
    }
    for (const std::string& folder : folders)
        section(folder, [&folder](const Json& item) { return folderOf(item) == folder; });
    // Items whose folder is empty go here. Since every non-empty folder name was collected above,
    // each item lands in exactly one section.
    section("Unfiled", [](const Json& item) { return folderOf(item).empty(); });
    return out;
}

std::string itemCountText(const ResearchExport& content) {
    std::string text = std::to_string(content.itemCount) + (content.itemCount == 1 ? " item" : " items");
    // The "Unfiled" section counts as a folder here: two folders plus Unfiled give "across 3
    // folders".
    if (content.sections.size() > 1)
        text += " across " + std::to_string(content.sections.size()) + " folders";
    return text;
}

std::vector<AttachmentCandidate> attachmentCandidates(const Json& document) {
    std::vector<AttachmentCandidate> out;
    for (const Json& item : listAt(document, "information"))
        for (const Json& attachment : listAt(item, "attachments")) {
            // Folder attachments are skipped. The extension is lowercased before the test, so
            // "PDF" is accepted as "pdf".
            if (textField(attachment, "kind") == "folder")
                continue;
            std::string ext = textField(attachment, "ext");
            std::transform(ext.begin(), ext.end(), ext.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (ext != "pdf" && !model::isImageExt(ext))
                continue;
            out.push_back({textField(attachment, "fileName"), ext, textField(attachment, "path"),
                           titleOrUntitled(item)});
        }
    return out;
}

// The position is padded to two digits: 3 gives "attachments/03-", while 12 gives
// "attachments/12-".
std::string attachmentEntryName(std::size_t position, std::string_view fileName) {
    std::string name = "attachments/";
    if (position < 10)
        name += '0';
    name += std::to_string(position) + '-';
    bool inRun = false;
    for (const char c : fileName) {
        // A run of characters that file systems refuse becomes a single "_", so "a/:b.pdf" becomes
        // "a_b.pdf".
        const bool refused = std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
        if (refused && !inRun)
            name += '_';
        else if (!refused)
            name += c;
        inRun = refused;
    }
    return name;
}

std::string researchWordDocument(const ResearchExport& content, std::string_view exported,
                                 std::string_view preparedFor, std::size_t attachedFiles) {
    // The Office namespaces and conditional XML make Word open the HTML in print view.
    std::string out =
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:w=\"urn:schemas-microsoft-com:office:word\" xmlns=\"http://www.w3.org/TR/REC-html40\">\n"
        "<head>\n<meta charset=\"utf-8\">\n<title>Research Document Export</title>\n"
        "<!--[if gte mso 9]><xml><w:WordDocument><w:View>Print</w:View></w:WordDocument></xml><![endif]-->\n"
        "<style>\n";
    out += kWordStyle;
    out += "</style>\n</head>\n<body>\n";
    out += kBar;
    out += "<h1>" + html(content.title) + "</h1>\n";
    out += kRule;
    // The meta line is escaped as a whole, so `exported` and the trimmed `preparedFor` are escaped
    // along with it.
    std::string meta = "Exported " + std::string(exported);
    const std::string name = trimmed(preparedFor);
    if (!name.empty())
        meta += " \u00b7 Prepared for " + name;
    meta += " \u00b7 " + itemCountText(content);
    out += "<p class=\"meta\">" + html(meta) + "</p>\n";
    out += "<p class=\"note\">" + html(kPrivacyNote) + "</p>\n";
    // The file count and its singular or plural noun are chosen from `attachedFiles`, which is not
    // checked against the attachments.
    if (attachedFiles > 0)
        out += "<p class=\"note\">This document refers to " + std::to_string(attachedFiles) + " attached " +
               (attachedFiles == 1 ? "file" : "files") +
               ", included in the \u201cattachments\u201d folder of this ZIP.</p>\n";
    if (content.itemCount == 0)
        out += "<p>" + std::string(kNoResearchItems) + "</p>\n";
    for (const ExportSection& section : content.sections) {
        out += "<h2>" + html(section.title) + "</h2>\n";
        for (const ExportItem& item : section.items) {
            out += "<div class=\"item\">\n<p class=\"item-title\">" + html(item.title) + "</p>\n";
            out += "<p class=\"item-meta\">" + html(item.meta) + "</p>\n";
            if (!item.description.empty())
                out += "<p>" + htmlLines(item.description) + "</p>\n";
            for (const auto& [label, value] : item.fields)
                out += "<p><span class=\"label\">" + html(label) + ":</span> " + html(value) + "</p>\n";
            // Names are joined with ", " before escaping. The label is a fixed literal and is
            // inserted without escaping.
            const auto names = [&](const char* label, const std::vector<std::string>& list) {
                if (list.empty())
                    return;
                std::string joined;
                for (const std::string& entry : list)
                    joined += (joined.empty() ? "" : ", ") + entry;
                out +=
                    "<p><span class=\"label\">" + std::string(label) + ":</span> " + html(joined) + "</p>\n";
            };
            names("People", item.people);
            names("Places", item.places);
            if (!item.links.empty()) {
                out += "<p><span class=\"label\">Links</span><br>";
                for (std::size_t i = 0; i < item.links.size(); ++i) {
                    const ExportLink& link = item.links[i];
                    // A link's text is its label, or its URL when the label is blank.
                    const std::string& text = link.label.empty() ? link.url : link.label;
                    out += i ? "<br>" : "";
                    // Only web, mail and phone addresses become hyperlinks; any other is shown as text.
                    if (isAdmittedLink(link.url))
                        out += "<a href=\"" + html(link.url) + "\">" + html(text) + "</a>";
                    else
                        out += html(link.label.empty() ? link.url
                                    : link.url.empty() ? link.label
                                                       : link.label + " \u2014 " + link.url);
                }
                out += "</p>\n";
            }
            if (!item.notes.empty())
                out += "<p><span class=\"label\">Notes</span><br><span class=\"note\">" +
                       htmlLines(item.notes) + "</span></p>\n";
            if (!item.tags.empty()) {
                out += "<p class=\"tags\">";
                for (std::size_t i = 0; i < item.tags.size(); ++i)
                    out += (i ? "&nbsp;&nbsp;#" : "#") + html(item.tags[i]);
                out += "</p>\n";
            }
            out += "<p class=\"item-end\">&nbsp;</p>\n</div>\n";
        }
    }
    out += "</body>\n</html>\n";
    return out;
}

// The date is appended as given, for example "2024-05-01" gives "research-export-2024-05-01".
std::string researchExportStem(std::string_view isoDate) {
    return "research-export-" + std::string(isoDate);
}

} // namespace kh::records
