/*
 * Connects the family view and its floating person panel to the store. View signals open the
 * panel, the edit and add editors and the link dialogs. Panel signals become store writes,
 * navigation or file imports, and chart-area resizes reposition the panel. The user appears under
 * the profile id with no People record of their own: person() and peopleWithSelf() build it from
 * the profile, and removal, relabelling and editing handle it separately. File imports copy the
 * chosen file through importFile and write records only in its success callback.
 */
#include "app/tree/person/person_controller.h"

#include "app/context/file_functions.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/tree/chart_area.h"
#include "app/tree/family_view.h"
#include "app/tree/person/link_dialog.h"
#include "app/tree/person/person_editor.h"
#include "app/tree/person/person_panel.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/photo_viewer.h"
#include "core/family/add_relative.h"
#include "core/family/chart_design.h"
#include "core/family/research_sync.h"
#include "core/model/json_access.h"
#include "core/model/stamps.h"
#include "core/util/file_names.h"

#include <QEvent>

namespace kh::app {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Builds the profile id as a QString once and reuses it for every comparison.
const QString& profileId() {
    static const QString id = qs(std::string(family::kProfileId));
    return id;
}

// The edited person as a patch: keys the editor dropped are removed from the record.
Json patchFrom(const Json& original, const Json& edited) {
    // Example: original {id, createdAt, givenName, nickname} with edited {givenName} gives the
    // patch {givenName, nickname: undefined}. id and createdAt are never sent, even when edited
    // contains them.
    Json patch = edited;
    if (original.is_object())
        for (auto it = original.begin(); it != original.end(); ++it)
            if (!patch.contains(it.key()) && it.key() != "id" && it.key() != "createdAt")
                patch[it.key()] = model::undefinedValue();
    patch.erase("id");
    patch.erase("createdAt");
    return patch;
}

// A document record for a file just copied into the library, linked to one person.
} // namespace

PersonController::PersonController(FamilyView& view)
    : QObject(&view)
    , view_(view)
    , area_(view.chartArea()) {
    // The panel is a child of the chart area and floats over it. The event filter lets each resize
    // of the area place the panel again.
    panel_ = new PersonPanel(view.context(), area_);
    area_->installEventFilter(this);

    connect(&view, &FamilyView::personPanelRequested, this, &PersonController::showPanel);
    connect(&view, &FamilyView::personEditRequested, this, &PersonController::openEditPerson);
    connect(&view, &FamilyView::addPersonRequested, this, &PersonController::openAddPerson);
    connect(&view, &FamilyView::dropLinkRequested, this, &PersonController::openDropLink);

    // Closing works by clearing the view's selection rather than hiding the panel directly.
    connect(panel_, &PersonPanel::closeRequested, this, [this] { view_.selectPerson(QString()); });
    connect(panel_, &PersonPanel::editRequested, this, &PersonController::openEditPerson);
    connect(panel_, &PersonPanel::addRequested, &view, &FamilyView::enterAddMode);
    connect(panel_, &PersonPanel::linkRequested, this, &PersonController::openLink);
    connect(panel_, &PersonPanel::removeRequested, this, &PersonController::askRemove);
    connect(panel_, &PersonPanel::editPhotoRequested, this, &PersonController::editPhoto);
    connect(panel_, &PersonPanel::groupChosen, this, &PersonController::changeGroup);
    connect(panel_, &PersonPanel::partnerTypeChosen, this, &PersonController::setPartnerMarried);
    connect(panel_, &PersonPanel::partnerDatesSaved, this, &PersonController::setPartnerDates);
    connect(panel_, &PersonPanel::labelSaved, this, &PersonController::setCustomLabel);
    connect(panel_, &PersonPanel::siblingAnswered, this, &PersonController::setHalfSibling);
    connect(panel_, &PersonPanel::researchRequested, this, &PersonController::openResearch);
    // Add mode is left first, so choosing a relative from the panel is a plain selection.
    connect(panel_, &PersonPanel::personChosen, this, [this](const QString& id) {
        view_.leaveAddMode();
        view_.selectPerson(id);
    });
    connect(panel_, &PersonPanel::galleryPhotoRequested, this, &PersonController::addGalleryPhoto);
    connect(panel_, &PersonPanel::documentRequested, this, &PersonController::addDocument);
    // Photo edits and removals go straight to the store without confirmation.
    connect(panel_, &PersonPanel::photoEdited, this, [this](const QString& id, const Json& patch) {
        view_.context().store().updateDocument(id, patch);
    });
    connect(panel_, &PersonPanel::photoRemoved, this,
            [this](const QString& id) { view_.context().store().removeDocument(id); });
    connect(panel_, &PersonPanel::photoEnlarged, this, &PersonController::viewLarger);
    connect(panel_, &PersonPanel::galleryRequested, this,
            [this](const QString& id) { view_.context().navigate(QStringLiteral("gallery"), id); });
}

PersonEditor* PersonController::editor() const {
    return editor_.data();
}

LinkDialog* PersonController::linkDialog() const {
    return link_.data();
}

// ---- The panel

// The chart area is compared by its address kept from the start: its events also come while the
// view is being destroyed, when the view may no longer be asked anything.
bool PersonController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && event->type() == QEvent::Resize)
        placePanel();
    return QObject::eventFilter(watched, event);
}

void PersonController::placePanel() {
    // The panel is given the area's full rect to position itself within.
    panel_->placeIn(area_->rect());
}

void PersonController::showPanel(const QString& personId) {
    // An empty id hides the panel.
    if (personId.isEmpty()) {
        panel_->hide();
        return;
    }
    PanelInput input;
    input.personId = personId;
    const StoreAdapter& store = view_.context().store();
    input.bevelled = family::chartDesign(utf8(store.setting("treeDesign"))).bevelled;
    input.labels = view_.labelSettings();
    const std::string key = utf8(personId);
    // Takes the kinship of the chart's person node with this id. If no such node has kinship,
    // input.kinship keeps its default.
    for (const family::ChartNode& node : view_.chart().nodes)
        if (node.type == "person" && node.id == key && node.kinship)
            input.kinship = *node.kinship;
    // The panel is placed before it is shown, so it opens at the area's current size.
    placePanel();
    panel_->showPerson(input);
}

void PersonController::followSelection() {
    const QString selected = view_.selectedPerson();
    if (selected.isEmpty())
        panel_->hide();
    else
        showPanel(selected);
}

void PersonController::refresh() {
    // While the panel is visible with a selection, the selected person is shown again. Otherwise
    // followSelection shows or hides the panel based on the selection.
    if (panel_->isVisible() && !view_.selectedPerson().isEmpty())
        showPanel(view_.selectedPerson());
    else
        followSelection();
}

// Puts the user first, then every People record except one carrying the profile id, so the user is
// never listed twice. openLink passes this list to the link dialog.
PersonController::Json PersonController::peopleWithSelf() const {
    const StoreAdapter& store = view_.context().store();
    Json people = Json::array();
    people.push_back(family::selfPerson(store.profile()));
    for (const Json& p : store.list(Collection::People))
        if (textOf(p, "id") != profileId())
            people.push_back(p);
    return people;
}

// Returns a pointer either into self (for the profile id) or into the People list, and null when
// nothing matches. Callers declare a local Json for self and must keep it alive while they use the
// pointer.
const Json* PersonController::person(const QString& personId, Json& self) const {
    const StoreAdapter& store = view_.context().store();
    if (personId == profileId()) {
        self = family::selfPerson(store.profile());
        return &self;
    }
    return recordById(store.list(Collection::People), personId);
}

// ---- Editor

void PersonController::openAddPerson(const QString& group) {
    const StoreAdapter& store = view_.context().store();
    const QString parent = qs(family::singleBirthParentWord(store.list(Collection::People)));
    // The draft starts from newDraft(group) with the birth-parent word taken from the existing
    // people. After saving, the new person is selected only when addPerson returned a non-empty
    // id.
    editor_ = new PersonEditor(view_.window(), view_.context(), PersonEditor::Mode::Add,
                               PersonEditor::newDraft(group), parent, [this](const Json& draft) {
                                   const QString id = addPerson(draft);
                                   if (!id.isEmpty())
                                       view_.selectPerson(id);
                               });
    editor_->open();
}

void PersonController::openEditPerson(const QString& personId) {
    if (personId == profileId()) {
        // The user's own record is edited elsewhere, through the profile edit request.
        Q_EMIT view_.profileEditRequested();
        return;
    }
    const Json* found = recordById(view_.context().store().list(Collection::People), personId);
    if (!found)
        return;
    // The original is copied into the callback, so the patch is computed against the record as it
    // was when the editor opened.
    const Json original = *found;
    editor_ = new PersonEditor(
        view_.window(), view_.context(), PersonEditor::Mode::Edit, original, QString(),
        [this, personId, original](const Json& edited) { savePerson(personId, original, edited); });
    editor_->open();
}

QString PersonController::addPerson(const Json& draft) {
    StoreAdapter& store = view_.context().store();
    const std::string label = utf8(textOf(draft, "displayRelationship"));
    QString id;
    // The batch object lives until the function returns, so both the person and the parent link
    // are written while it is held.
    auto batch = store.batch();
    const Json added = store.addPerson(draft);
    id = textOf(added, "id");
    // Example: "Birth Father" gives "parent", "Adoptive Mother" gives "adoptive-parent", and any
    // other label adds no relationship. The link runs from the new person to the profile id.
    const char* kind = (label == "Birth Mother" || label == "Birth Father")         ? "parent"
                       : (label == "Adoptive Mother" || label == "Adoptive Father") ? "adoptive-parent"
                                                                                    : nullptr;
    if (kind)
        store.addRelationship(Json{{"fromPersonId", utf8(id)},
                                   {"toPersonId", std::string(family::kProfileId)},
                                   {"relationship", kind},
                                   {"status", "confirmed"},
                                   {"notes", ""}});
    return id;
}

void PersonController::savePerson(const QString& personId, const Json& original, const Json& edited) {
    StoreAdapter& store = view_.context().store();
    // The person update and the research confidence updates all happen while this batch is held.
    auto batch = store.batch();
    store.updatePerson(personId, patchFrom(original, edited));
    // Research about this person follows the certainty the user just gave them.
    const std::string status = utf8(textOf(edited, "status"));
    const Json& information = store.list(Collection::Information);
    // These are indices into information for the items whose confidence must follow the new
    // status.
    const std::vector<size_t> stale = family::researchItemsToResync(information, utf8(personId), status);
    std::vector<Json> items;
    // The items are copied out before any save, so each save works from the list as it stood
    // before the first write.
    for (size_t index : stale)
        items.push_back(information[index]);
    for (Json& item : items) {
        item["confidence"] = status;
        store.saveInformation(item);
    }
}

void PersonController::askRemove(const QString& personId) {
    Json self;
    const Json* found = person(personId, self);
    // The profile can never be removed, and an unknown id does nothing.
    if (!found || personId == profileId())
        return;
    const std::string name = family::fullName(*found);
    const QString shown = name.empty() ? tr("this person") : qs(name);
    // The panel and add mode close at once; only confirming removes.
    view_.leaveAddMode();
    view_.selectPerson(QString());
    ConfirmDialog::ask(
        view_.window(), tr("Remove this person?"),
        tr("This removes \"%1\" from your tree. Any documents or events stay, but their link to this person "
           "is cleared.")
            .arg(shown),
        [this, personId](bool confirmed) {
            // Removal happens only in the callback, and only when the user confirms.
            if (confirmed)
                view_.context().store().removePerson(personId);
        },
        tr("Remove"));
}

// ---- Linking

void PersonController::openLink(const QString& personId, int preset) {
    Json self;
    const Json* anchor = person(personId, self);
    if (!anchor)
        return;
    // A negative preset leaves married unset. 1 gives true and 0 gives false, matching the panel's
    // spouse and partner buttons.
    std::optional<bool> married;
    if (preset >= 0)
        married = preset == 1;
    // peopleWithSelf lets the user be picked as the other side of the link.
    link_ = new LinkDialog(view_.window(), *anchor, peopleWithSelf(), married,
                           [this](const Json& link) { addLink(link); });
    link_->open();
}

void PersonController::openDropLink(const QString& draggedId, const QString& targetId) {
    // Two separate buffers are needed because each returned pointer may point into its own self
    // buffer.
    Json selfA, selfB;
    const Json* dragged = person(draggedId, selfA);
    const Json* target = person(targetId, selfB);
    // A person dropped onto themselves, or an unknown id, opens nothing.
    if (!dragged || !target || draggedId == targetId)
        return;
    auto* dialog =
        new DropLinkDialog(view_.window(), *dragged, *target, [this](const Json& link) { addLink(link); });
    dialog->open();
}

void PersonController::addLink(const Json& link) {
    // Only these fields are taken from the dialog's link, and missing ones become "". status is
    // always confirmed and notes is always empty. married is copied only when the dialog supplied
    // it, so otherwise the key is absent.
    Json record{{"fromPersonId", link.value("fromPersonId", "")},
                {"toPersonId", link.value("toPersonId", "")},
                {"relationship", link.value("relationship", "")},
                {"status", "confirmed"},
                {"notes", ""}};
    if (link.contains("married"))
        record["married"] = link["married"];
    view_.context().store().addRelationship(record);
}

// ---- Panel edits

void PersonController::changeGroup(const QString& personId, const QString& group) {
    StoreAdapter& store = view_.context().store();
    const Json* found = recordById(store.list(Collection::People), personId);
    // Choosing the current group writes nothing. Otherwise the new group and a label recomputed
    // from the old label go out in one update.
    if (!found || textOf(*found, "group") == group)
        return;
    const std::string label =
        family::labelForGroupChange(utf8(textOf(*found, "displayRelationship")), utf8(group));
    store.updatePerson(personId, Json{{"group", utf8(group)}, {"displayRelationship", label}});
}

void PersonController::setPartnerMarried(const QString& linkId, bool married) {
    view_.context().store().updateRelationship(linkId, Json{{"married", married}});
}

void PersonController::setPartnerDates(const QString& linkId, const QString& marriage,
                                       const QString& divorce) {
    // divorced comes from the divorce text: any non-empty date gives true. A date without a year
    // arrives empty from partnerDate, so it gives false.
    view_.context().store().updateRelationship(linkId, Json{{"marriageDate", utf8(marriage)},
                                                            {"divorceDate", utf8(divorce)},
                                                            {"divorced", !divorce.isEmpty()}});
}

void PersonController::setCustomLabel(const QString& personId, const QString& label) {
    StoreAdapter& store = view_.context().store();
    const QString trimmed = label.trimmed();
    if (personId == profileId())
        return; // the user has no person record to label
    // A blank or whitespace-only label clears the key through undefinedValue; any other label is
    // stored trimmed, so "  Dad " becomes "Dad".
    store.updatePerson(
        personId, Json{{"customLabel", trimmed.isEmpty() ? model::undefinedValue() : Json(utf8(trimmed))}});
}

void PersonController::setHalfSibling(const QString& personId, bool half) {
    StoreAdapter& store = view_.context().store();
    const Json* found = recordById(store.list(Collection::People), personId);
    if (!found)
        return;
    // The new label comes from the half flag and the person's recorded sex.
    store.updatePerson(personId, Json{{"displayRelationship",
                                       family::birthSiblingLabel(half, utf8(textOf(*found, "sex")))}});
}

void PersonController::openResearch(const QString& personId) {
    StoreAdapter& store = view_.context().store();
    const Json* found = recordById(store.list(Collection::People), personId);
    if (!found)
        return;
    const Json& information = store.list(Collection::Information);
    QString itemId;
    // An existing research item is reused; otherwise a new one is built from the person and saved.
    // Either way the app navigates to that item. The profile id has no People record, so it
    // returns early above.
    if (std::optional<size_t> existing = family::researchItemForPerson(information, utf8(personId)))
        itemId = textOf(information[*existing], "id");
    else
        itemId = textOf(store.saveInformation(family::newResearchItemForPerson(*found)), "id");
    view_.context().navigate(QStringLiteral("information"), itemId);
}

// ---- Files

void PersonController::editPhoto(const QString& personId) {
    ViewContext& context = view_.context();
    const QStringList chosen = context.shell().openFiles(imageFileFilter());
    // Only the first chosen file is used, and it must also pass isImagePath; the picker's filter
    // is not the only check.
    if (chosen.isEmpty() || !util::isImagePath(utf8(chosen.first())))
        return;
    importFile(context.commands(), chosen.first(), QStringLiteral("copy"), QStringLiteral("Photos"), this,
               [this, personId](const kh::Result<QString>& copy) {
                   if (!copy) {
                       view_.showNotice(copy.error().empty() ? tr("Could not add that photo.")
                                                             : qs(copy.error()));
                       return;
                   }
                   // The copied path is stored as the photo with storageMode "copy". It goes on
                   // the profile for the user and on the person record otherwise.
                   const Json photo{{"photo", {{"path", utf8(*copy)}, {"storageMode", "copy"}}}};
                   StoreAdapter& store = view_.context().store();
                   if (personId == profileId())
                       store.updateProfile(photo);
                   else
                       store.updatePerson(personId, photo);
               });
}

void PersonController::addGalleryPhoto(const QString& personId) {
    ViewContext& context = view_.context();
    const QStringList chosen = context.shell().openFiles(imageFileFilter());
    if (chosen.isEmpty() || !util::isImagePath(utf8(chosen.first())))
        return;
    importFile(
        context.commands(), chosen.first(), QStringLiteral("copy"), QStringLiteral("Photos"), this,
        [this, personId](const kh::Result<QString>& copy) {
            if (!copy) {
                view_.showNotice(copy.error().empty() ? tr("Could not add that photo.") : qs(copy.error()));
                return;
            }
            StoreAdapter& store = view_.context().store();
            // The new document is marked as a gallery photo with an empty caption and date, which
            // photoCard shows as editable fields.
            Json fields = copiedDocument(utf8(*copy), personId, "Photo");
            fields["gallery"] = true;
            fields["caption"] = "";
            fields["photoDate"] = "";
            auto batch = store.batch();
            const Json added = store.addDocument(fields);
            // The panel promises that new photos also go to the person's research.
            const Json& information = store.list(Collection::Information);
            // The photo is linked only when the person already has a research item; none is
            // created here. This matches the hint addGallery shows.
            if (std::optional<size_t> item = family::researchItemForPerson(information, utf8(personId))) {
                Json related = listOf(information[*item], "relatedDocumentIds");
                related.push_back(utf8(textOf(added, "id")));
                store.updateInformation(textOf(information[*item], "id"),
                                        Json{{"relatedDocumentIds", related}});
            }
            const Json* found = recordById(store.list(Collection::People), personId);
            // The notice names the person by trimmed given name, or "this person" when there is
            // none.
            const QString given = found ? textOf(*found, "givenName").trimmed() : QString();
            view_.showNotice(
                tr("Added a photo to %1's gallery.").arg(given.isEmpty() ? tr("this person") : given));
        });
}

void PersonController::addDocument(const QString& personId) {
    ViewContext& context = view_.context();
    // PDFs are accepted alongside images, so there is no isImagePath check here.
    const QStringList chosen = context.shell().openFiles({FileFilter{
        tr("Document"),
        {QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")}}});
    if (chosen.isEmpty())
        return;
    importFile(context.commands(), chosen.first(), QStringLiteral("copy"), QStringLiteral("Documents"), this,
               [this, personId](const kh::Result<QString>& copy) {
                   if (!copy) {
                       view_.showNotice(copy.error().empty() ? tr("Could not attach that file.")
                                                             : qs(copy.error()));
                       return;
                   }
                   const Json added =
                       view_.context().store().addDocument(copiedDocument(utf8(*copy), personId, "Document"));
                   // The notice shows the file name as the store recorded it on the added
                   // document.
                   view_.showNotice(tr("Attached \"%1\" to this person.").arg(textOf(added, "fileName")));
               });
}

void PersonController::viewLarger(const QString& documentId) {
    // An unknown document id opens nothing.
    const Json* doc = recordById(view_.context().store().list(Collection::Documents), documentId);
    if (!doc)
        return;
    auto* viewer = new PhotoViewer(view_.window(), view_.context(), *doc);
    viewer->open();
}

} // namespace kh::app
