/*
 * Edits the kind, name, address and notes of a place in a modal dialog and returns them from
 * `fields()`. The save button only emits `saveRequested`; the caller reads `fields()`. The
 * coordinates cannot be edited here: they are carried over from the place being edited so that
 * writing the fields back does not drop them.
 */
#include "app/records/place_editor.h"

#include "app/context/json_read.h"
#include "app/records/editor_footer.h"
#include "app/ui/form_field.h"
#include "core/records/location_suggestions.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

PlaceEditor::PlaceEditor(QWidget* host, const Json* place)
    : ModalDialog(host, place ? tr("Edit place") : tr("Add place"))
    , lat_(nullptr)
    , lng_(nullptr) {
    setObjectName(QStringLiteral("placeEditor"));
    Select::Options kinds;
    for (const records::PlaceKind& k : records::placeKinds())
        kinds.append({QString::fromLatin1(k.value), tr(k.label)});
    kind_ = new Select(kinds);
    kind_->setObjectName(QStringLiteral("placeKind"));
    name_ = makeLineEdit(tr("e.g. Maternity Hospital"));
    name_->setObjectName(QStringLiteral("placeName"));
    address_ = makeLineEdit(tr("e.g. A town, city, region or full address"));
    address_->setObjectName(QStringLiteral("placeAddress"));
    notes_ = makeTextArea(4);
    notes_->setObjectName(QStringLiteral("placeNotes"));
    notes_->setPlaceholderText(tr("Anything you want to remember about this place."));

    body()->setSpacing(12);
    body()->addWidget(new FormField(tr("Type of place"), kind_));
    body()->addWidget(new FormField(tr("Name"), name_));
    body()->addWidget(new FormField(tr("Address or area"), address_,
                                    tr("Optional \u2014 a town, region or full address.")));
    body()->addWidget(new FormField(tr("Notes"), notes_));

    // Save does not write anything itself; it only signals the owner of the dialog.
    save_ = addCancelAndSave(*this, tr("Save place"), QStringLiteral("savePlace"),
                             [this] { Q_EMIT saveRequested(); });

    if (place) {
        kind_->setValue(textOf(*place, "kind")); // a kind not offered selects nothing and is kept
        name_->setText(textOf(*place, "name"));
        address_->setText(textOf(*place, "address"));
        notes_->setPlainText(textOf(*place, "notes"));
        // Each coordinate is copied only if its key exists, whatever its value.
        if (auto it = place->find("lat"); it != place->end())
            lat_ = *it;
        if (auto it = place->find("lng"); it != place->end())
            lng_ = *it;
    } else {
        // New places start as "birthplace".
        kind_->setValue(QStringLiteral("birthplace"));
    }
}

PlaceEditor::Json PlaceEditor::fields() const {
    Json out = Json::object();
    // "kind" is left out when nothing is selected, as happens for a stored kind that is not
    // offered. The text fields are written untrimmed, and "lat" and "lng" are always present, as
    // null when absent.
    if (kind_->currentIndex() >= 0)
        out["kind"] = utf8(kind_->value());
    out["name"] = utf8(name_->text());
    out["address"] = utf8(address_->text());
    out["notes"] = utf8(notes_->toPlainText());
    out["lat"] = lat_;
    out["lng"] = lng_;
    return out;
}

} // namespace kh::app
