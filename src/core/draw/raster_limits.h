// How large a drawing may be rasterised: at most 2× scale, 8000 pixels a side and 48 million
// pixels in all, never below 0.35×, and the estimate the export dialogs show before exporting.
#pragma once

namespace kh::draw {

inline constexpr double kMaxRasterScale = 2;
inline constexpr double kMaxRasterSide = 8000;
inline constexpr double kMaxRasterPixels = 48'000'000;
inline constexpr double kMinRasterScale = 0.35;

double rasterScale(double width, double height);

struct RasterEstimate {
    int pixelWidth = 0;
    int pixelHeight = 0;
    double megabytes = 0;
    double scale = 1;
    bool downscaled = false;
    // Beyond the limits even at the smallest scale: refused rather than attempted.
    bool tooBig() const;
};

RasterEstimate rasterEstimate(double width, double height);

} // namespace kh::draw
