// The dialog that adds or edits a timeline event: its kind, title, date (day, month, year), an
// approximate date, the place and notes. Nothing is required.
#pragma once

#include "app/ui/modal_dialog.h"

#include "core/util/json.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kh::app {

class DayMonthYearPicker;
class Select;

class TimelineEventEditor : public ModalDialog {
    Q_OBJECT
public:
    using Json = kh::Json;
    // `event` is the event to edit, or null to add one.
    TimelineEventEditor(QWidget* host, const Json* event);

    // The fields as entered. A date left as it was keeps the stored text, whatever its form.
    Json fields() const;
    bool dateTouched() const;
    // The date as the profile writes dates ("12 March 1985"), for the user's own birth event.
    QString pickedDateText() const;

    Select* kindSelect() const { return kind_; }
    QLineEdit* titleEdit() const { return title_; }
    DayMonthYearPicker* datePicker() const { return date_; }
    QLineEdit* approxEdit() const { return approx_; }
    QLineEdit* locationEdit() const { return location_; }
    QPlainTextEdit* notesEdit() const { return notes_; }
    QPushButton* saveButton() const { return save_; }

Q_SIGNALS:
    void saveRequested();

private:
    Select* kind_;
    QLineEdit* title_;
    DayMonthYearPicker* date_;
    QLineEdit* approx_;
    QLineEdit* location_;
    QPlainTextEdit* notes_;
    QPushButton* save_;
    QString storedDate_;
    QString pickerStart_;
};

} // namespace kh::app
