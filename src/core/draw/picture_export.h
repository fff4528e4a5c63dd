// The tree picture export: its title, its PDF page and when it counts as a large export.
#pragma once

#include "core/draw/raster_limits.h"
#include "core/util/json.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace kh::draw {

// "{display name or Family} — Birth family" (or Adoptive, Foster; "Family" for both sides).
std::string pictureTitle(const kh::Json& profile, std::string_view side);

struct PdfPage {
    double width = 0, height = 0; // points
    double margin = 0;
};
// "full": the drawing's own size in points, scaled down so its longer side is at most 2384;
// "a4": an A4 page with a 24-point margin. Landscape when the drawing is at least as wide as high.
PdfPage picturePage(double drawingWidth, double drawingHeight, std::string_view page);

// A landscape ISO page of the paper size, in points.
PdfPage paperPage(double shortMm, double longMm);

// Over 12 MB or more than 9000 pixels on a side.
bool isLargeExport(const RasterEstimate& estimate);

} // namespace kh::draw
