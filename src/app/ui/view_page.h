// A view's page: its header bar and a scrolling content area with the standard padding, and the
// one place a view listens to the store. A page names the collections it shows; while hidden it
// only marks itself stale and refreshes when shown again, and a store change never moves focus.
#pragma once

#include "app/context/view_context.h"
#include "core/model/store_change.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace kh::app {

class PageHeader;

class ViewPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 860;
    ViewPage(ViewContext& context, const QString& routeId, const QString& title,
             const QString& subtitle = QString(), model::Collections shows = {}, QWidget* parent = nullptr);

    PageHeader* header() const { return header_; }
    QVBoxLayout* content() const { return content_; }
    // The page's scrolling area (a long list builds its rows as they scroll into reach).
    QScrollArea* scrollArea() const { return scroll_; }
    QString routeId() const { return routeId_; }
    // Keeps the content at most 860 px wide, centred.
    void setNarrow(bool narrow);
    ViewContext& context() const { return context_; }

    // The frame navigated here with an argument (a record id); views without one ignore it.
    virtual void open(const QString& argument);

    // A change that names everything, for a first or a stale refresh.
    static model::StoreChange everything();
    bool isStale() const { return stale_; }
    // Brings a page that missed changes while hidden up to date (the frame calls it as it shows one).
    void refreshIfStale();

protected:
    // Shows the document as it is now; `change` says what changed since the last refresh.
    virtual void refresh(const model::StoreChange& change);
    // The theme changed: redraw what is painted with theme colours (style sheets follow by themselves).
    virtual void restyle() {}
    void showEvent(QShowEvent* event) override;

private:
    void storeChanged(const model::StoreChange& change);

    ViewContext& context_;
    QString routeId_;
    model::Collections shows_;
    bool stale_ = false; // views show the document as they are made
    PageHeader* header_;
    QScrollArea* scroll_;
    QWidget* inner_;
    QVBoxLayout* content_;
};

} // namespace kh::app
