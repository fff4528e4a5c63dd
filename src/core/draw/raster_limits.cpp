// Raster scale and size estimate of a drawing.
#include "core/draw/raster_limits.h"

#include <algorithm>
#include <cmath>

namespace kh::draw {

double rasterScale(double width, double height) {
    double scale = std::min(
        {kMaxRasterScale, kMaxRasterSide / std::max(width, 1.0), kMaxRasterSide / std::max(height, 1.0)});
    const double area = (width * scale) * (height * scale);
    if (area > kMaxRasterPixels)
        scale *= std::sqrt(kMaxRasterPixels / area);
    return std::max(scale, kMinRasterScale);
}

RasterEstimate rasterEstimate(double width, double height) {
    RasterEstimate e;
    e.scale = rasterScale(width, height);
    e.pixelWidth = int(std::ceil(width * e.scale));
    e.pixelHeight = int(std::ceil(height * e.scale));
    e.megabytes = double(e.pixelWidth) * double(e.pixelHeight) * 0.35 / 1048576.0;
    e.downscaled = e.scale < kMaxRasterScale;
    return e;
}

bool RasterEstimate::tooBig() const {
    // Ceilings may add a pixel to a side that the scale fitted exactly.
    return pixelWidth > kMaxRasterSide + 1 || pixelHeight > kMaxRasterSide + 1 ||
           double(pixelWidth) * double(pixelHeight) > kMaxRasterPixels * 1.001;
}

} // namespace kh::draw
