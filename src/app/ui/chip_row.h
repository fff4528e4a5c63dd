// A wrapping row of filter chips, each standing for a filter value; rebuilt whole when what it
// counts changes, with the chip of the chosen value highlighted.
#pragma once

#include <QList>
#include <QWidget>

namespace kh::app {

class FilterChip;
class FlowLayout;

class ChipRow : public QWidget {
    Q_OBJECT
public:
    explicit ChipRow(QWidget* parent = nullptr);
    void clear();
    // Adds a chip for `value` (a negative count shows no number); clicking it sends chosen(value).
    FilterChip* add(const QString& value, const QString& text, int count, bool selected);
    FilterChip* chip(const QString& value) const;
    QList<FilterChip*> chips() const { return chips_; }

Q_SIGNALS:
    void chosen(const QString& value);

private:
    FlowLayout* flow_;
    QList<FilterChip*> chips_;
};

} // namespace kh::app
