// "Export your research" as files: the PDF (a cover, the items by folder, the chosen attachments
// as pages), the Word document, and what goes into the ZIP that carries the Word document with its
// attachments. The window (on a worker) and the command line make the same bytes through these.
#pragma once

#include "core/records/research_export.h"
#include "core/util/result.h"
#include "render/note_export.h"

#include <QByteArray>
#include <QDate>

#include <functional>

namespace kh::render {

class PdfDocument;

struct ResearchExportOptions {
    std::string preparedFor;
    std::vector<records::AttachmentCandidate> attachments; // those chosen
    std::string exported;                                  // the date as the user reads it
    double pixelRatio = 1; // PDF attachment pages are drawn 1000 pixels wide times this (1 to 2)
};

// Pages written so far and the pages the document will have.
using PageProgress = std::function<void(int done, int total)>;

// The date in the user's long local form without the weekday ("17 December 2026").
std::string exportDateText(const QDate& date);

// Lays the whole document out on `pdf`: the cover, the content pages with their footers, then the
// attachments. Images and PDF pages are read one at a time.
void layOutResearch(PdfDocument& pdf, const records::ResearchExport& content,
                    const ResearchExportOptions& options, const FileReader& read,
                    const PageProgress& progress = {});

Result<QByteArray> researchPdf(const records::Json& document, const ResearchExportOptions& options,
                               const FileReader& read, const PageProgress& progress = {});

// The Word document alone (`attachedFiles` is the number that goes beside it in a ZIP).
QByteArray researchWord(const records::Json& document, const ResearchExportOptions& options,
                        std::size_t attachedFiles = 0);

// The attachments that still exist as files, in order, with their names inside the ZIP.
std::vector<std::pair<std::string, std::string>>
zipAttachmentEntries(const std::vector<records::AttachmentCandidate>& attachments);

// The zip_files command's arguments for the Word document and its attachments, written to `dest`.
records::Json researchZipRequest(const records::Json& document, const ResearchExportOptions& options,
                                 const std::string& dest);

} // namespace kh::render
