// The banner preview of the profile editor: the banner's background, the accent circle and the
// name, in dark or white text depending on how light the background is.
#pragma once

#include <QColor>
#include <QWidget>

#include "app/ui/theme.h"

namespace kh::app {

class BannerPreview : public QWidget {
    Q_OBJECT
public:
    explicit BannerPreview(QWidget* parent = nullptr);
    void show(const QString& accent, const QString& gradient, const QString& name);
    QColor textColour() const { return text_; }

    // Dark ink on a light background (luminance above 0.55), else white: the gradient's average
    // luminance when one is set, else the accent mixed 74% toward white.
    static QColor textColourFor(const QString& accent, const QString& gradient);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString accent_ = kDefaultAccent.name().toUpper();
    QString gradient_;
    QString name_;
    QColor text_;
};

} // namespace kh::app
