// A turning arc for work in progress.
#pragma once

#include <QTimer>
#include <QWidget>

namespace kh::app {

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size = 28, QWidget* parent = nullptr);
    // The hint is the square side given at construction, the same as the fixed size.
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int size_;
    // The arc's start in degrees, kept within 0–359 by the timer.
    int angle_ = 0;
    QTimer timer_;
};

} // namespace kh::app
