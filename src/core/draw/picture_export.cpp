// Title, page and size warnings of the tree picture export.
#include "core/draw/picture_export.h"

#include "core/family/family_json.h"
#include "core/family/label_text.h"
#include "core/util/json.h"

#include <algorithm>
#include <cmath>

namespace kh::draw {

// The name is trimmed and falls back to "Family". Any side other than the three named ones, "both"
// included, reads "Family", so a nameless profile on both sides gives "Family — Family".
std::string pictureTitle(const kh::Json& profile, std::string_view side) {
    std::string name(family::trimBlanks(family::text(profile, "displayName")));
    if (name.empty())
        name = "Family";
    const char* family = side == "birth"      ? "Birth family"
                         : side == "adoptive" ? "Adoptive family"
                         : side == "foster"   ? "Foster family"
                                              : "Family";
    return name + " \u2014 " + family;
}

PdfPage picturePage(double w, double h, std::string_view page) {
    const bool landscape = w >= h;
    if (page == "a4") {
        const double a4Long = 841.89, a4Short = 595.28;
        return {landscape ? a4Long : a4Short, landscape ? a4Short : a4Long, 24};
    }
    const double scale = std::min(1.0, 2384 / std::max({w, h, 1.0}));
    return {std::round(w * scale), std::round(h * scale), 0};
}

// Millimetres become points as mm / 25.4 × 72, so 210 mm gives 595.28. The long side becomes the
// width.
PdfPage paperPage(double shortMm, double longMm) {
    return {longMm / 25.4 * 72, shortMm / 25.4 * 72, 0};
}

// Any one of the three limits is enough for the export to count as large.
bool isLargeExport(const RasterEstimate& e) {
    return e.megabytes > 12 || e.pixelWidth > 9000 || e.pixelHeight > 9000;
}

} // namespace kh::draw
