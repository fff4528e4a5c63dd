// Day, month and year of a date that may be only partly known; reads and writes partial date text.
#pragma once

#include <QWidget>

class QLineEdit;

namespace kh::app {

class Select;

class DayMonthYearPicker : public QWidget {
    Q_OBJECT
public:
    explicit DayMonthYearPicker(QWidget* parent = nullptr);
    void setText(const QString& text); // does not emit
    QString text() const;
    Select* daySelect() const { return day_; }
    Select* monthSelect() const { return month_; }
    QLineEdit* yearEdit() const { return year_; }

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    void changed();
    Select* day_;
    Select* month_;
    QLineEdit* year_;
};

} // namespace kh::app
