/*
 * Builds the dialog that adds or edits a timeline event and turns its widgets back into the
 * event's fields. The constructor lays out the inputs, fills them from `event` when one is given,
 * and then records the date picker's starting text. fields() compares the picker against that
 * start: an untouched date is returned exactly as stored, and a changed one is rebuilt from the
 * picker's day, month and year by records::eventDate. The save button only emits saveRequested, so
 * writing to the store is left to whoever listens.
 */
#include "app/records/timeline_event_editor.h"

#include "app/context/json_read.h"
#include "app/records/editor_footer.h"
#include "app/ui/date_picker.h"
#include "app/ui/form_field.h"
#include "core/records/timeline_items.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

TimelineEventEditor::TimelineEventEditor(QWidget* host, const Json* event)
    : ModalDialog(host, event ? tr("Edit event") : tr("Add timeline event")) {
    setObjectName(QStringLiteral("timelineEventEditor"));
    Select::Options kinds;
    for (const records::EventKind& k : records::eventKinds())
        kinds.append({QString::fromLatin1(k.value), tr(k.label)});
    kind_ = new Select(kinds);
    kind_->setObjectName(QStringLiteral("eventKind"));
    title_ = makeLineEdit(tr("Short description"));
    title_->setObjectName(QStringLiteral("eventTitle"));
    date_ = new DayMonthYearPicker;
    date_->setObjectName(QStringLiteral("eventDate"));
    approx_ = makeLineEdit();
    approx_->setObjectName(QStringLiteral("eventApprox"));
    location_ = makeLineEdit();
    location_->setObjectName(QStringLiteral("eventLocation"));
    notes_ = makeTextArea(4);
    notes_->setObjectName(QStringLiteral("eventNotes"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(12);
    grid->addWidget(new FormField(tr("Event type"), kind_), 0, 0);
    grid->addWidget(new FormField(tr("Title"), title_), 0, 1);
    grid->addWidget(new FormField(tr("Date"), date_, tr("Used for ordering. Leave blank if unknown.")), 1, 0);
    grid->addWidget(new FormField(tr("Approximate date"), approx_, tr("Optional, e.g. \"Summer 1995\"")), 1,
                    1);
    grid->addWidget(new FormField(tr("Location"), location_), 2, 0, 1, 2);
    grid->addWidget(new FormField(tr("Notes"), notes_), 3, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    body()->addLayout(grid);

    save_ = addCancelAndSave(*this, tr("Save event"), QStringLiteral("saveEvent"),
                             [this] { Q_EMIT saveRequested(); });

    if (event) {
        kind_->setValue(textOf(*event, "kind")); // a kind not offered selects nothing and is kept
        title_->setText(textOf(*event, "title"));
        // Kept verbatim so fields() can return it unchanged if the user never touches the picker,
        // even when the picker cannot show its form.
        storedDate_ = textOf(*event, "date");
        date_->setText(storedDate_);
        approx_->setText(textOf(*event, "approxLabel"));
        location_->setText(textOf(*event, "location"));
        notes_->setPlainText(textOf(*event, "notes"));
    } else {
        kind_->setValue(QStringLiteral("custom"));
    }
    // Taken after the event is loaded, so filling the picker never counts as a user change;
    // dateTouched() compares against this text.
    pickerStart_ = date_->text();
}

bool TimelineEventEditor::dateTouched() const {
    return date_->text() != pickerStart_;
}

QString TimelineEventEditor::pickedDateText() const {
    return date_->text();
}

TimelineEventEditor::Json TimelineEventEditor::fields() const {
    Json out = Json::object();
    // A negative index means no offered kind is selected, for example a stored kind missing from
    // the list. In that case "kind" is left out of the result rather than written as empty.
    if (kind_->currentIndex() >= 0)
        out["kind"] = utf8(kind_->value());
    out["title"] = utf8(title_->text());
    // Day and month come from the selects as integers, and an empty select value becomes 0 through
    // toInt. The year is passed as its raw text.
    if (dateTouched())
        out["date"] =
            records::eventDate(date_->daySelect()->value().toInt(), date_->monthSelect()->value().toInt(),
                               utf8(date_->yearEdit()->text()));
    else
        out["date"] = utf8(storedDate_);
    out["approxLabel"] = utf8(approx_->text());
    out["location"] = utf8(location_->text());
    out["notes"] = utf8(notes_->toPlainText());
    return out;
}

} // namespace kh::app
