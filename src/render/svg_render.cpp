// librsvg + cairo behind the export renderer. glib and cairo headers stay in this file: glib's
// names clash with Qt's keywords.
#include "render/svg_render.h"

#include "core/draw/raster_limits.h"
#include "core/draw/wall_print.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

namespace kh::render {

namespace {

// The one failure text for canvas, raster-limit and encoder failures, and the fallback when
// librsvg reports a failure without a GError message.
constexpr const char* kCanvasFailure = "Canvas not supported";

// Deleters that let unique_ptr release the librsvg handle (a GObject, so released by unref), the
// cairo surface and the cairo context, including on every early failure return below.
struct HandleFree {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleFree>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

// Builds a handle from the whole SVG text in memory. On failure, the GError message, if there is
// one, becomes the failure text and the error is freed. Fixing the DPI at 96 makes physical units
// in the drawing (mm, pt, in) convert at 96 pixels per inch, whatever the system setting is.
Result<Handle> parse(const std::string& svg) {
    GError* error = nullptr;
    Handle handle(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) {
        std::string message = error ? error->message : "The drawing could not be read.";
        g_clear_error(&error);
        return fail(message);
    }
    rsvg_handle_set_dpi(handle.get(), 96);
    return handle;
}

// Draws the whole document fitted into the rectangle x, y, w, h in the context's user units. A
// librsvg error is freed after its text is copied into the failure.
Status render(RsvgHandle* handle, cairo_t* cr, double x, double y, double w, double h) {
    RsvgRectangle viewport{x, y, w, h};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
        std::string message = error ? error->message : kCanvasFailure;
        g_clear_error(&error);
        return fail(message);
    }
    return okStatus();
}

// cairo's write callback: appends each chunk to the std::string passed as closure and always
// reports success, so PNG and PDF output collect in memory.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string fontAliases() {
    // Each poster family name resolves to the shipped font of that family, whatever else is installed.
    std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>";
    // Paired with draw::wallFonts() by index, so this list needs one entry per wall font, in the
    // same order. The font at position k is assigned the family name at position k.
    static const char* const realNames[] = {"PT Sans",   "Montserrat",       "Lora",
                                            "Cormorant", "Playfair Display", "Dancing Script"};
    const auto& fonts = draw::wallFonts();
    for (size_t k = 0; k < fonts.size(); ++k)
        xml += std::string("<match target=\"pattern\"><test name=\"family\"><string>") + fonts[k].family +
               "</string></test><edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>" +
               realNames[k] + "</string></edit></match>";
    return xml + "</fontconfig>";
}

} // namespace

// A non-empty KINHAVEN_FONTS_DIR wins. Otherwise three folders relative to the executable are
// tried, and one counts only if it holds PTSans-Regular.ttf. If /proc/self/exe cannot be read,
// that search is skipped and the build-time KH_FONTS_DIR is returned.
std::string exportFontsDir() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("KINHAVEN_FONTS_DIR"); env && *env)
        return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        for (const fs::path& candidate :
             {exe.parent_path() / "fonts", exe.parent_path() / "../share/kinhaven/fonts",
              exe.parent_path() / "../Resources/fonts"})
            if (fs::exists(candidate / "PTSans-Regular.ttf", ec))
                return candidate.string();
    return KH_FONTS_DIR;
}

// FreeType queries the file before fontconfig adds it, so a missing or unreadable file fails here.
// A null current config also fails. The queried pattern is only a probe and is destroyed on both
// paths.
Status addExportFontFile(const std::string& path) {
    FcConfig* config = FcConfigGetCurrent();
    int count = 0;
    FcBlanks* blanks = nullptr;
    FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, blanks, &count);
    if (!face || !config || !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
        if (face)
            FcPatternDestroy(face);
        return fail("Could not load font " + path);
    }
    FcPatternDestroy(face);
    return okStatus();
}

// std::call_once with a function-static result keeps the first caller's outcome and returns it to
// every later caller, including callers on other threads. At the first file that fails, the loop
// stops: later files are not added and the aliases are not loaded. The aliases load only after all
// files have been added.
Status registerExportFonts() {
    static std::once_flag once;
    static Status result = okStatus();
    std::call_once(once, [] {
        FcInit();
        const std::string dir = exportFontsDir();
        for (const auto& font : draw::wallFonts())
            for (const char* file : {font.regularFile, font.boldFile})
                if (auto added = addExportFontFile(dir + "/" + file); !added) {
                    result = added;
                    return;
                }
        const std::string aliases = fontAliases();
        FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                       reinterpret_cast<const FcChar8*>(aliases.c_str()), FcTrue);
    });
    return result;
}

namespace {

// The drawing painted onto an opaque canvas of the given pixel size.
Result<Surface> paint(const std::string& svg, int pixelWidth, int pixelHeight) {
    // Fonts are registered before the drawing is parsed, so text in the SVG finds the wall-print
    // families.
    if (auto fonts = registerExportFonts(); !fonts)
        return fonts.failure();
    auto handle = parse(svg);
    if (!handle)
        return handle.failure();
    // If the size is invalid or the allocation fails, the surface comes back in an error status
    // rather than null, and that status is reported as the canvas failure.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return fail(kCanvasFailure);
    {
        // The context is destroyed at the end of this block, before the flush, so all drawing has
        // reached the pixels when the surface is returned.
        Context cr(cairo_create(surface.get()));
        // Painting the opaque background first is what lets imageOf read the ARGB32 pixels as
        // RGB32.
        cairo_set_source_rgb(cr.get(), 0xf7 / 255.0, 0xf4 / 255.0, 0xee / 255.0);
        cairo_paint(cr.get());
        if (auto drawn = render(handle->get(), cr.get(), 0, 0, pixelWidth, pixelHeight); !drawn)
            return drawn.failure();
    }
    cairo_surface_flush(surface.get());
    return surface;
}

// The canvas is opaque, so its premultiplied pixels are plain RGB. The image borrows the pixels.
QImage imageOf(cairo_surface_t* surface) {
    // Valid only while the cairo surface is alive. Callers either copy the image or use it before
    // the surface is freed.
    return QImage(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                  cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
                  QImage::Format_RGB32);
}

} // namespace

Result<QImage> renderSvgImage(const std::string& svg, int pixelWidth, int pixelHeight) {
    // Sizes below 1 are raised to 1, so a request of 0 × 0 gives a 1 × 1 image instead of a failed
    // surface.
    auto surface = paint(svg, std::max(pixelWidth, 1), std::max(pixelHeight, 1));
    if (!surface)
        return surface.failure();
    // copy() detaches the pixels from the cairo buffer, which is freed when `surface` goes out of
    // scope on return.
    return imageOf(surface->get()).copy();
}

Result<std::string> rasterizeSvg(const std::string& svg, double width, double height,
                                 std::string_view format) {
    // The pixel size is derived from the unit size by the raster estimate. An estimate beyond the
    // limits fails before any surface is allocated.
    const draw::RasterEstimate estimate = draw::rasterEstimate(width, height);
    if (estimate.tooBig())
        return fail(kCanvasFailure);
    auto surface = paint(svg, estimate.pixelWidth, estimate.pixelHeight);
    if (!surface)
        return surface.failure();
    std::string bytes;
    // Only "png" goes through cairo's PNG writer; any other format string is encoded as JPEG.
    if (format == "png") {
        if (cairo_surface_write_to_png_stream(surface->get(), appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
            return fail(kCanvasFailure);
        return bytes;
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Qt's jpeg image plugin writes into an in-memory buffer. If the plugin is unavailable, the
    // write fails and the canvas failure is returned.
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    if (!writer.write(imageOf(surface->get())))
        return fail(kCanvasFailure);
    return std::string(out.constData(), std::size_t(out.size()));
}

Result<std::string> svgToPdf(const std::string& svg, double pageWidth, double pageHeight, double margin) {
    if (auto fonts = registerExportFonts(); !fonts)
        return fonts.failure();
    auto handle = parse(svg);
    if (!handle)
        return handle.failure();
    std::string bytes;
    {
        // The page size is in points, and the PDF is streamed into `bytes` through appendBytes.
        Surface surface(cairo_pdf_surface_create_for_stream(appendBytes, &bytes, pageWidth, pageHeight));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return fail(kCanvasFailure);
        // Fixed dates keep the same drawing's PDF byte for byte the same.
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, "2000-01-01T00:00:00");
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Kinhaven");
        Context cr(cairo_create(surface.get()));
        // The viewport is the page inset by `margin` on every side. For example, a 595 × 842 page
        // with margin 36 gives a 523 × 770 viewport at (36, 36).
        if (auto drawn = render(handle->get(), cr.get(), margin, margin, pageWidth - 2 * margin,
                                pageHeight - 2 * margin);
            !drawn)
            return drawn.failure();
        cairo_show_page(cr.get());
        // The context must be released before the surface is finished, so that cairo writes out
        // the page and trailer. Errors while writing the stream show in the surface status after
        // finish, so it is checked again.
        cr.reset();
        cairo_surface_finish(surface.get());
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return fail(kCanvasFailure);
    }
    return bytes;
}

} // namespace kh::render
