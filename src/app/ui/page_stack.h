// Pages shown one at a time, sized to the page on show: a wizard's card is as tall as its current
// step, not as its tallest one (a QStackedWidget answers the largest height of all its pages).
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace kh::app {

class PageStack : public QWidget {
public:
    explicit PageStack(QWidget* parent = nullptr);

    int addWidget(QWidget* page);
    int count() const { return pages_.size(); }
    QWidget* widget(int index) const { return pages_.value(index); }
    int currentIndex() const { return current_; }
    QWidget* currentWidget() const { return widget(current_); }
    void setCurrentIndex(int index);

private:
    QVBoxLayout* layout_;
    QList<QWidget*> pages_;
    int current_ = -1;
};

} // namespace kh::app
