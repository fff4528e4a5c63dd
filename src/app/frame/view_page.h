// A view's page: its header bar and a scrolling content area with the standard padding.
#pragma once

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace kh::app {

class PageHeader;

class ViewPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 860;
    ViewPage(const QString& routeId, const QString& title, const QString& subtitle = QString(),
             QWidget* parent = nullptr);

    PageHeader* header() const { return header_; }
    QVBoxLayout* content() const { return content_; }
    QString routeId() const { return routeId_; }
    // Keeps the content at most 860 px wide, centred.
    void setNarrow(bool narrow);

private:
    QString routeId_;
    PageHeader* header_;
    QScrollArea* scroll_;
    QWidget* inner_;
    QVBoxLayout* content_;
};

} // namespace kh::app
