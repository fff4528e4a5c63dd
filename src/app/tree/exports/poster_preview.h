// The wall print's live preview: the composed poster fitted into its box with the paper and
// sharpness badges and a Zoom button; and the full-window zoom overlay.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

class QPushButton;

namespace kh::app {

class PosterPreview final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoxHeight = 470;
    explicit PosterPreview(QWidget* parent = nullptr);

    void setPoster(const QImage& image);
    void setBadges(const QString& size, const QString& quality, const QColor& qualityColour);
    const QImage& poster() const { return image_; }
    QString sizeBadge() const { return size_; }
    QString qualityBadge() const { return quality_; }
    QPushButton* zoomButton() const { return zoom_; }

Q_SIGNALS:
    void zoomRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
    QString size_, quality_;
    QColor qualityColour_;
    QPushButton* zoom_;
};

// Covers its parent; wheel zooms (×1.15 within 0.5 to 8), dragging pans, Escape or "×" closes it.
class PosterZoom final : public QWidget {
    Q_OBJECT
public:
    PosterZoom(const QImage& image, QWidget* parent);
    double zoom() const { return zoom_; }
    void zoomBy(double factor);
    void reset();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
    double zoom_ = 1;
    QPointF offset_, dragFrom_;
    QWidget* bar_;
};

} // namespace kh::app
