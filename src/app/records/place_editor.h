// The dialog that adds or edits a saved place: its kind, name, address or area, and notes.
#pragma once

#include "app/ui/modal_dialog.h"

#include "core/util/json.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kh::app {

class Select;

class PlaceEditor : public ModalDialog {
    Q_OBJECT
public:
    using Json = kh::Json;
    // `place` is the place to edit, or null to add one.
    PlaceEditor(QWidget* host, const Json* place);

    // kind, name, address, notes, and lat and lng as they were (null for a new place).
    Json fields() const;

    Select* kindSelect() const { return kind_; }
    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* addressEdit() const { return address_; }
    QPlainTextEdit* notesEdit() const { return notes_; }
    QPushButton* saveButton() const { return save_; }

Q_SIGNALS:
    void saveRequested();

private:
    Select* kind_;
    QLineEdit* name_;
    QLineEdit* address_;
    QPlainTextEdit* notes_;
    QPushButton* save_;
    Json lat_;
    Json lng_;
};

} // namespace kh::app
