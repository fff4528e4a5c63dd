// Timeline: the user's life events and the research items of kind "timeline-event" as one dated
// list, with the event editor, delete confirmation and the PDF export. Rows are built as they
// scroll into reach, so a timeline of thousands of events opens at once.
#pragma once

#include "app/ui/view_page.h"
#include "core/records/timeline_items.h"

#include <vector>

class QPushButton;
class QVBoxLayout;

namespace kh::app {

class EmptyState;
class TimelineExport;
class TimelineRow;

class TimelineView : public ViewPage {
    Q_OBJECT
public:
    static constexpr int kBatch = 60;
    explicit TimelineView(ViewContext& context);

    QPushButton* exportButton() const { return export_; }
    QPushButton* addButton() const { return add_; }
    TimelineExport& exporter() const { return *exporter_; }
    // The rows built so far, in list order.
    const std::vector<TimelineRow*>& rows() const { return rows_; }
    int itemCount() const { return static_cast<int>(items_.size()); }
    bool showsEmptyState() const;

    void openEditor(const QString& eventId); // empty: add a new event
    void askDelete(const QString& eventId);

protected:
    void refresh(const model::StoreChange& change) override;
    void restyle() override;

private:
    void buildMore();
    void maybeBuildMore();
    void showRow(std::size_t index);

    std::vector<records::TimelineItem> items_;
    std::vector<TimelineRow*> rows_;
    QPushButton* export_;
    QPushButton* add_;
    TimelineExport* exporter_;
    QWidget* emptyCard_ = nullptr;
    QWidget* list_;
    QVBoxLayout* listLayout_;
};

} // namespace kh::app
