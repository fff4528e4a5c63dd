// The About view: the banner with the beta notice and the privacy card.
#pragma once

#include "app/frame/view_page.h"

namespace kh::app {

class AboutView : public ViewPage {
    Q_OBJECT
public:
    explicit AboutView(QWidget* parent = nullptr);
};

// A frame painted with a CSS linear-gradient text ("linear-gradient(135deg, #13284A 0%, …)").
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
