/*
 * Builds a row of a day select, a month select and a year line edit, and converts between that row
 * and partial date text through util::parsePartialDate and util::formatPartialDate. setText fills
 * the three controls without emitting anything, because Select::setValue blocks signals and
 * QLineEdit::setText does not fire textEdited. Every user change goes through changed(), which
 * re-reads all three controls and emits textChanged with the formatted text.
 */
#include "app/ui/date_picker.h"

#include "app/ui/form_field.h"
#include "core/util/partial_date.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace kh::app {

DayMonthYearPicker::DayMonthYearPicker(QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The leading entry has an empty value so the day can stay unknown; text() turns that empty
    // value into 0 through toInt().
    Select::Options days{{QString(), QString()}};
    for (int d = 1; d <= 31; ++d)
        days.append({QString::number(d), QString::number(d)});
    day_ = new Select(days);
    day_->setAccessibleName(tr("Day"));
    day_->setToolTip(tr("Day"));
    Select::Options months{{QString(), QString()}};
    for (int m = 1; m <= 12; ++m)
        months.append({QString::number(m), QString::fromLatin1(util::monthName(m))});
    month_ = new Select(months);
    month_->setAccessibleName(tr("Month"));
    month_->setToolTip(tr("Month"));
    year_ = new QLineEdit;
    year_->setPlaceholderText(tr("Year"));
    year_->setAccessibleName(tr("Year"));
    year_->setInputMethodHints(Qt::ImhDigitsOnly);
    year_->setMaximumWidth(90);
    // Selects the blank leading entry in each box, so a new picker starts with no day or month
    // chosen.
    day_->setValue(QString());
    month_->setValue(QString());
    row->addWidget(day_);
    // Stretch factor 1 gives the spare width to the month box, whose labels are the longest; the
    // year edit is capped at 90 pixels.
    row->addWidget(month_, 1);
    row->addWidget(year_);
    connect(day_, &Select::valueChanged, this, &DayMonthYearPicker::changed);
    connect(month_, &Select::valueChanged, this, &DayMonthYearPicker::changed);
    // textEdited fires only for typing, not for setText, so the rewrite below and calls to
    // setText() never re-enter this lambda.
    connect(year_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // Non-digits are removed and at most four digits kept, as the user types.
        const QString clean = QString::fromStdString(util::cleanYear(typed.toStdString()));
        if (clean != typed) {
            // Keeps the cursor where it was unless the cleaned text is now shorter: typing "19a"
            // with the cursor at 3 gives "19" with the cursor at 2.
            const int cursor = std::min<int>(year_->cursorPosition(), clean.size());
            year_->setText(clean);
            year_->setCursorPosition(cursor);
        }
        changed();
    });
}

void DayMonthYearPicker::setText(const QString& text) {
    const util::PartialDate date = util::parsePartialDate(text.toStdString());
    // A zero day or month in the parsed date stands for unknown and selects the blank entry.
    day_->setValue(date.day ? QString::number(date.day) : QString());
    month_->setValue(date.month ? QString::number(date.month) : QString());
    year_->setText(QString::fromStdString(date.year));
}

QString DayMonthYearPicker::text() const {
    util::PartialDate date;
    // The blank entry's empty value converts to 0, which is how an unknown day or month goes back
    // into PartialDate.
    date.day = day_->value().toInt();
    date.month = month_->value().toInt();
    date.year = year_->text().toStdString();
    return QString::fromStdString(util::formatPartialDate(date));
}

// Re-reads all three controls rather than the one that changed, so textChanged always carries the
// whole date text.
void DayMonthYearPicker::changed() {
    Q_EMIT textChanged(text());
}

} // namespace kh::app
