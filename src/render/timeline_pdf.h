// The printed timeline: a heading with the user's name and the date, then every timeline event
// (research items are not printed) with its date, title, place and notes.
#pragma once

#include "core/util/result.h"

#include "core/util/json.h"

#include <QByteArray>

#include <string>

namespace kh::render {

class PdfDocument;

// Lays the timeline of `document` out on `pdf`. `today` is the UTC date as year-month-day.
void layOutTimeline(PdfDocument& pdf, const kh::Json& document, const std::string& today);

// The timeline PDF of `document`.
Result<QByteArray> timelinePdf(const kh::Json& document, const std::string& today);

// Today's UTC date as year-month-day, the date the export prints and names its file by.
std::string todayUtc();

} // namespace kh::render
