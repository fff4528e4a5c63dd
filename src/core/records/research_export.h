// What "Export your research" lays out: the items of My Research grouped by folder, each reduced
// to the texts a printed record shows, the files that can go with them, the Word document (HTML
// that word processors open) and the names inside the ZIP that carries it with its attachments.
#pragma once

#include "core/util/json.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kh::records {

using Json = kh::Json;

inline constexpr std::string_view kPrivacyNote =
    "Private and personal. This record was exported from the Kinhaven app from your Research page. "
    "Information is only kept by you \u2014 nothing here was shared or uploaded.";
inline constexpr std::string_view kNoResearchItems = "No research items have been added yet.";
inline constexpr std::string_view kWordFileInZip = "Research Document Export.doc";

struct ExportLink {
    std::string label; // may be empty
    std::string url;   // may be empty
};

// One item as both documents print it.
struct ExportItem {
    std::string title; // the title, else "Untitled"
    std::string meta;  // kind, confidence, status and date joined by "  ·  "
    std::string description;
    std::vector<std::pair<std::string, std::string>> fields; // export label, trimmed value
    std::vector<std::string> people, places;
    std::vector<ExportLink> links;
    std::string notes; // as typed
    std::vector<std::string> tags;
};

struct ExportSection {
    std::string title;
    std::vector<ExportItem> items;
};

struct ResearchExport {
    std::string title; // "Research Document Export from {name}"
    std::vector<ExportSection> sections;
    std::size_t itemCount = 0;
};

ResearchExport researchExport(const Json& document);

// "3 items", "1 item", "5 items across 2 folders".
std::string itemCountText(const ResearchExport& content);

// The label a field key prints with ("company" → "Testing company", "favouriteColour" → "Favourite Colour").
std::string exportFieldLabel(std::string_view key);

// A file that can go with the export: a PDF or image attached to an item.
struct AttachmentCandidate {
    std::string fileName;
    std::string ext; // lower case
    std::string path;
    std::string itemTitle; // the item's title, else "Untitled"
};
std::vector<AttachmentCandidate> attachmentCandidates(const Json& document);

// "attachments/01-scan.pdf": the position from 1 in two digits, and the file name with every run
// of characters that file systems refuse (\ / : * ? " < > |) made one "_".
std::string attachmentEntryName(std::size_t position, std::string_view fileName);

// The Word document. `exported` is the date as the user reads it; `attachedFiles` the number of
// files that go beside it in the ZIP (0 when it stands alone).
std::string researchWordDocument(const ResearchExport& content, std::string_view exported,
                                 std::string_view preparedFor, std::size_t attachedFiles);

// "research-export-2026-12-17" for today's date in UTC as year-month-day.
std::string researchExportStem(std::string_view isoDate);

} // namespace kh::records
