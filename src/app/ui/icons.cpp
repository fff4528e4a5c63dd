/*
 * Loads SVG icons from resources, recolours them by editing their text, and renders them to
 * pixmaps at a device pixel ratio. svgSource caches each file's bytes by name, including an empty
 * result for a missing file, so each resource is read at most once. iconPixmap edits a copy of
 * those bytes and render draws it. icon bundles 1x and 2x pixmaps into one QIcon, and logoPixmap
 * renders the app mark with no recolouring and no cache.
 */
#include "app/ui/icons.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace kh::app {

namespace {

QByteArray svgSource(const QString& name) {
    // A function-local static, shared by every call for the life of the program.
    static QHash<QString, QByteArray> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return *it;
    QFile file(QStringLiteral(":/icons/ui/%1.svg").arg(name));
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    cache.insert(name, bytes);
    return bytes;
}

qreal ratioOr(qreal ratio) {
    // A zero or negative ratio means the application's own ratio, or 1 when no QGuiApplication
    // exists.
    return ratio > 0 ? ratio : qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QPixmap render(const QByteArray& svg, int size, qreal ratio) {
    // Size 18 at ratio 2 gives 36×36 device pixels; setDevicePixelRatio below makes it lay out as
    // 18×18.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    // An empty or invalid SVG still gives a transparent pixmap of the requested size.
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

QPixmap iconPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio) {
    const qreal ratio = ratioOr(devicePixelRatio);
    QByteArray svg = svgSource(name);
    // The set draws with currentColor; paint it in the colour asked for (alpha too).
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    if (color.alpha() < 255)
        svg.replace("stroke-width=",
                    "stroke-opacity=\"" + QByteArray::number(color.alphaF()) + "\" stroke-width=");
    return render(svg, size, ratio);
}

QIcon icon(const QString& name, const QColor& color, int size) {
    QIcon result;
    // Both 1x and 2x pixmaps are added, so QIcon can pick the sharper one on high-density screens.
    result.addPixmap(iconPixmap(name, color, size, 1.0));
    result.addPixmap(iconPixmap(name, color, size, 2.0));
    return result;
}

QPixmap logoPixmap(int size, qreal devicePixelRatio) {
    // The logo is read from resources on every call.
    QFile file(QStringLiteral(":/icons/kinhaven.svg"));
    const QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return render(svg, size, ratioOr(devicePixelRatio));
}

} // namespace kh::app
