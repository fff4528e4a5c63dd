// SVG drawings and posters turned into bytes: PNG or JPEG pixels within the raster limits, and
// vector PDF pages whose text stays text with its fonts embedded.
#pragma once

#include "core/util/result.h"

#include <QImage>

#include <string>
#include <string_view>

namespace kh::render {

// The folder the wall-print font files are read from: $KINHAVEN_FONTS_DIR, else the one shipped
// beside the program, else the source tree's assets/fonts.
std::string exportFontsDir();

// Makes one font file available to the SVG renderer. Fails with "Could not load font {path}".
Status addExportFontFile(const std::string& path);

// Registers the six wall-print families (regular and bold) with the SVG renderer, under both
// their own names and the names posters use ("PTSansWall", ...). Runs once; later calls answer the
// first result.
Status registerExportFonts();

// Rasterises an SVG of `width` × `height` units at the export raster scale onto a #f7f4ee canvas,
// as "png" or "jpeg" (quality 92). A raster beyond the limits is refused with "Canvas not supported".
Result<std::string> rasterizeSvg(const std::string& svg, double width, double height,
                                 std::string_view format);

// The SVG drawn at exactly `pixelWidth` × `pixelHeight` pixels onto a #f7f4ee canvas (previews).
Result<QImage> renderSvgImage(const std::string& svg, int pixelWidth, int pixelHeight);

// One vector PDF page of `pageWidth` × `pageHeight` points with the SVG fitted inside `margin`
// points on each side, centred.
Result<std::string> svgToPdf(const std::string& svg, double pageWidth, double pageHeight, double margin = 0);

} // namespace kh::render
