// The chart's minimap: every person card as a small block in its sex colour (the user's in gold),
// the part of the chart in view as a frame; dragging moves the view and the wheel zooms it.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

namespace kh::app::chart {

struct MinimapCard {
    QRectF rect;
    QColor colour;
};

class Minimap : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kBackground = "#fbf9f4";
    static constexpr const char* kBorder = "#e3ddd2";
    static constexpr const char* kSelf = "#caa64a";
    static constexpr int kRadius = 8;

    explicit Minimap(QWidget* parent = nullptr);
    void setCards(std::vector<MinimapCard> cards);
    void setViewRect(const QRectF& sceneRect); // the part of the scene in view
    QRectF sceneToMap(const QRectF& scene) const;
    QPointF mapToScene(QPointF point) const;

Q_SIGNALS:
    void centreRequested(QPointF scenePoint);
    void zoomRequested(double factor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void rescale();
    std::vector<MinimapCard> cards_;
    QRectF bounds_, view_;
    double scale_ = 1;
    QPointF offset_;
    QImage cache_;
};

} // namespace kh::app::chart
