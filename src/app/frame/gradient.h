// Paints the CSS linear-gradient texts the document stores (banners, accent backgrounds).
#pragma once

#include <QLinearGradient>
#include <QRectF>
#include <QString>

#include <optional>

namespace kh::app {

// A QLinearGradient over `box` for "linear-gradient([angle | to side,] colour [pos], …)".
// Colours: #rgb, #rrggbb, rgb()/rgba(), and the names Qt knows. Nothing when the text is not one.
std::optional<QLinearGradient> cssLinearGradient(const QString& css, const QRectF& box);

} // namespace kh::app
