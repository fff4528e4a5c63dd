// One item of the timeline: its dot on the timeline's line, and a card with the date badge, the
// title, where it comes from, the place and the notes; events carry edit and delete buttons.
#pragma once

#include "core/records/timeline_items.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace kh::app {

class Badge;

class TimelineRow : public QWidget {
    Q_OBJECT
public:
    explicit TimelineRow(QWidget* parent = nullptr);
    // Shows `item` (rows are reused as the list changes).
    void setItem(const records::TimelineItem& item);
    const QString& itemId() const { return id_; }
    QString whenText() const;
    QString titleText() const;
    QToolButton* editButton() const { return edit_; }
    QToolButton* deleteButton() const { return delete_; }
    void restyle();

Q_SIGNALS:
    void editRequested(const QString& id);
    void deleteRequested(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString id_;
    QString tone_;
    Badge* when_;
    QLabel* title_;
    QLabel* meta_;
    QToolButton* edit_;
    QToolButton* delete_;
    QWidget* placeRow_;
    QLabel* pin_;
    QLabel* place_;
    QLabel* notes_;
};

// The theme colour a timeline tone ("ok", "accent", "warn", "info", "faint") stands for.
QColor timelineToneColour(const QString& tone);

} // namespace kh::app
