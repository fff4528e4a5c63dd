#include "app/ui/page_stack.h"

#include <QVBoxLayout>

namespace kh::app {

PageStack::PageStack(QWidget* parent)
    : QWidget(parent)
    , layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

int PageStack::addWidget(QWidget* page) {
    // A hidden page takes no room in the box layout: only the current one counts for its size.
    layout_->addWidget(page);
    pages_.append(page);
    if (current_ < 0)
        current_ = 0;
    else
        page->hide();
    return pages_.size() - 1;
}

void PageStack::setCurrentIndex(int index) {
    if (index < 0 || index >= pages_.size() || index == current_)
        return;
    QWidget* previous = currentWidget();
    current_ = index;
    pages_[index]->show();
    if (previous)
        previous->hide();
}

} // namespace kh::app
