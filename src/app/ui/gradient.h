// Paints the CSS linear-gradient texts the document stores (banners, accent backgrounds).
#pragma once

#include <QLinearGradient>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

namespace kh::app {

// A QLinearGradient over `box` for "linear-gradient([angle | to side,] colour [pos], …)".
// Colours: #rgb, #rrggbb, rgb()/rgba(), and the names Qt knows. Nothing when the text is not one.
std::optional<QLinearGradient> cssLinearGradient(const QString& css, const QRectF& box);

// A panel painted with a CSS linear-gradient text, with rounded corners. Labels on it take the
// banner look of the style sheet (white text) through the "banner" property.
class GradientBanner : public QWidget {
    Q_OBJECT
public:
    explicit GradientBanner(const QString& css, QWidget* parent = nullptr);
    void setGradient(const QString& css);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString css_;
};

} // namespace kh::app
