// Line icons from the packed SVG set, drawn in any colour and crisp at any device pixel ratio.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace kh::app {

// `name` is a file in :/icons/ui without ".svg" (for example "layout-dashboard").
QPixmap iconPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 0);
QIcon icon(const QString& name, const QColor& color, int size = 18);

// The application's mark.
QPixmap logoPixmap(int size, qreal devicePixelRatio = 0);

} // namespace kh::app
