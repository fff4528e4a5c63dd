// The wall-print poster: its options (remembered as one JSON object), the font, ink, background
// and paper tables, the poster composed around a tree drawing, and its sharpness rating per paper.
#pragma once

#include "core/draw/tree_drawing.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace kh::draw {

struct WallFont {
    const char* id;
    const char* label;
    const char* family; // the name the poster's SVG uses
    const char* regularFile;
    const char* boldFile;
};
const std::vector<WallFont>& wallFonts();
const WallFont& wallFont(std::string_view id); // "ptsans" for an unknown id
// "'PTSansWall', -apple-system, sans-serif"
std::string wallFontStack(const WallFont& font);

struct Ink {
    const char* label;
    const char* colour;
};
const std::vector<Ink>& wallInks();

struct WallBackground {
    const char* id;
    const char* label;
    const char* hint;
};
const std::vector<WallBackground>& wallBackgrounds();

struct PaperSize {
    const char* id;
    const char* label;
    double shortMm, longMm;
    const char* note;
};
const std::vector<PaperSize>& paperSizes();
const PaperSize& paperSize(std::string_view id); // A1 for an unknown id
// "84 × 59 cm": the long and short sides in whole centimetres.
std::string paperCentimetres(const PaperSize& size);

struct WallPrintOptions {
    std::string renderStyle = "cards";
    std::string side = "birth";
    int maxGen = 99;
    bool directLine = false;
    std::string name, subtitle, subtitle2;
    std::string titleFont = "ptsans";
    double titleScale = 1;
    std::string subFont = "ptsans";
    double subScale = 1;
    bool includePhotos = false;
    std::string titleAlign = "center";
    std::string titleColor = "#1f1d18";
    std::string footer;
    std::string footerAlign = "center";
    std::string sizeId = "a1";
    std::string bgId = "cream";
    std::string format = "pdf";
};

// Options read from a stored or given object: missing keys and values of the wrong kind take the
// defaults (`side` and `name` from the caller), out-of-range numbers are clamped.
WallPrintOptions wallPrintOptions(const Json& object, const std::string& defaultSide,
                                  const std::string& defaultName);
Json wallPrintOptionsJson(const WallPrintOptions& options);

// The drawing request's adjustments for a wall print: side, generations, style, title hidden,
// the wall-print body font and, for names-only art, name colours that suit the background.
void applyWallPrintChoices(DrawingRequest& request, const WallPrintOptions& options);

struct Poster {
    std::string svg;
    int width = 0;
    int height = 0;
};
// With `titled` false the name, subtitles and foot line are left out.
Poster composePoster(const Drawing& drawing, const WallPrintOptions& options, bool titled = true);

struct Quality {
    int dpi = 0;
    const char* label = "";
    const char* tone = ""; // "good", "ok" or "warn"
    const char* colour = "";
};
Quality rateQuality(int drawingWidth, int drawingHeight, const PaperSize& paper);

// Every text element set to exactly one of the three chosen families, regular or bold: the title
// family for class wp-title, the subtitle family for wp-sub, the body family otherwise.
std::string withPosterFonts(const std::string& posterSvg, const WallPrintOptions& options);

} // namespace kh::draw
