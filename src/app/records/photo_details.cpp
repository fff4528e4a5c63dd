/*
 * Builds the side panel for one gallery photo and keeps it in step with the store. The four text
 * edits are filled from `photo_` and compared against it on every keystroke to drive the save
 * button; `save()` writes them in one `updateDocument` call and reloads them from the stored
 * record. The chip rows for people, research and albums are rebuilt from scratch by `showChips()`,
 * both at construction and whenever `update()` hands in the stored photo again. Chip removes,
 * album toggles and picker choices each write one patch to the store. While a confirm or picker
 * dialog is open, the viewer's keys are held and are released when it closes.
 */
#include "app/records/photo_details.h"

#include "app/context/json_read.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/records/document_editor.h"
#include "app/records/pick_dialog.h"
#include "app/ui/avatar.h"
#include "app/ui/badges.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/filter_chip.h"
#include "app/ui/flow_layout.h"
#include "app/ui/form_field.h"
#include "app/ui/photo_viewer.h"
#include "core/family/relation_labels.h"
#include "core/model/vocabulary.h"
#include "core/records/gallery_photos.h"
#include "core/util/text_unicode.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kh::app {

namespace {

// Keeps only the string values of the list under `key`; other value types are skipped.
QStringList textList(const Json& record, const char* key) {
    QStringList out;
    for (const Json& value : listOf(record, key))
        if (value.is_string())
            out << QString::fromStdString(value.get<std::string>());
    return out;
}

// Builds a JSON array of UTF-8 strings, so a list can be compared with stored JSON or written
// back.
Json jsonList(const QStringList& texts) {
    Json out = Json::array();
    for (const QString& text : texts)
        out.push_back(utf8(text));
    return out;
}

QLabel* sectionTitle(const QString& text) {
    auto* label = new QLabel(text);
    label->setProperty("role", "strong");
    return label;
}

// Empties the row item by item from the front. Widgets are hidden at once but deleted later, so a
// chip whose own click led to this rebuild is not destroyed while its signal is still running.
void clearRow(FlowLayout* row) {
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

PhotoDetails::PhotoDetails(ViewContext& context, PhotoViewer& viewer, const Json& photo)
    : context_(context)
    , viewer_(viewer)
    , photo_(photo)
    , id_(textOf(photo, "id")) {
    setObjectName(QStringLiteral("photoDetails"));
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    title_ = makeLineEdit(tr("File name"));
    title_->setObjectName(QStringLiteral("photoTitle"));
    layout->addWidget(new FormField(tr("Title"), title_, tr("The name shown in Documents.")));
    description_ = makeTextArea(3);
    description_->setObjectName(QStringLiteral("photoDescription"));
    description_->setPlaceholderText(tr("Describe this photo"));
    layout->addWidget(new FormField(tr("Description"), description_, tr("Also shows in Documents.")));
    date_ = makeLineEdit(tr("e.g. 1992 or Summer 2024"));
    date_->setObjectName(QStringLiteral("photoDate"));
    layout->addWidget(new FormField(tr("Date"), date_));
    tags_ = makeLineEdit();
    tags_->setObjectName(QStringLiteral("photoTags"));
    layout->addWidget(new FormField(tr("Tags"), tags_, tr("Comma separated.")));
    save_ = new QPushButton;
    save_->setObjectName(QStringLiteral("savePhoto"));
    save_->setProperty("variant", "primary");
    layout->addWidget(save_, 0, Qt::AlignLeft);
    connect(save_, &QPushButton::clicked, this, &PhotoDetails::save);

    // The edits are filled before their `textChanged` signals are connected, so filling them does
    // not call `updateSaveState` part-way through construction. An empty description shows the
    // older "caption" value instead.
    title_->setText(textOf(photo, "title"));
    const QString description = textOf(photo, "description");
    description_->setPlainText(description.isEmpty() ? textOf(photo, "caption") : description);
    date_->setText(textOf(photo, "photoDate"));
    tags_->setText(textList(photo, "tags").join(QStringLiteral(", ")));
    connect(title_, &QLineEdit::textChanged, this, &PhotoDetails::updateSaveState);
    connect(description_, &QPlainTextEdit::textChanged, this, &PhotoDetails::updateSaveState);
    connect(date_, &QLineEdit::textChanged, this, &PhotoDetails::updateSaveState);
    connect(tags_, &QLineEdit::textChanged, this, &PhotoDetails::updateSaveState);

    layout->addWidget(sectionTitle(tr("People in this photo")));
    people_ = new QWidget;
    peopleRow_ = new FlowLayout(people_, 6);
    layout->addWidget(people_);
    tag_ = new QPushButton(tr("Tag a person"));
    tag_->setObjectName(QStringLiteral("tagPerson"));
    connect(tag_, &QPushButton::clicked, this, &PhotoDetails::openTagPicker);
    layout->addWidget(tag_, 0, Qt::AlignLeft);
    auto* hint = new QLabel(tr("Tagged people show this photo on their family tree and research profile."));
    hint->setProperty("role", "hint");
    hint->setWordWrap(true);
    layout->addWidget(hint);

    layout->addWidget(sectionTitle(tr("Linked research")));
    research_ = new QWidget;
    researchRow_ = new FlowLayout(research_, 6);
    layout->addWidget(research_);
    link_ = new QPushButton(tr("Link to research"));
    link_->setObjectName(QStringLiteral("linkResearch"));
    connect(link_, &QPushButton::clicked, this, &PhotoDetails::openResearchPicker);
    layout->addWidget(link_, 0, Qt::AlignLeft);

    albumsBox_ = new QWidget;
    auto* albums = new QVBoxLayout(albumsBox_);
    albums->setContentsMargins(0, 0, 0, 0);
    albums->addWidget(sectionTitle(tr("Albums")));
    auto* albumChips = new QWidget;
    albumsRow_ = new FlowLayout(albumChips, 6);
    albums->addWidget(albumChips);
    layout->addWidget(albumsBox_);

    remove_ = new QPushButton(tr("Remove photo"));
    remove_->setObjectName(QStringLiteral("removePhoto"));
    remove_->setProperty("variant", "danger");
    layout->addWidget(remove_, 0, Qt::AlignLeft);
    // Keys are held while the confirm dialog is open. The callback holds the viewer through a
    // `QPointer` and copies the id, so it can still release the keys and emit even if the viewer
    // has gone by the time it is answered.
    connect(remove_, &QPushButton::clicked, this, [this] {
        viewer_.setKeysHeld(true);
        ConfirmDialog::ask(window(), tr("Remove this photo?"),
                           tr("It's removed from your gallery and any people or research it was linked to."),
                           [this, viewer = QPointer<PhotoViewer>(&viewer_), id = id_](bool yes) {
                               if (viewer)
                                   viewer->setKeysHeld(false);
                               if (yes)
                                   Q_EMIT removeRequested(id);
                           });
    });
    layout->addStretch();
    showChips();
    updateSaveState();
}

// Only the stored copy and the chips are replaced. The edits keep what the user typed, and the
// save state is compared again against the new stored values.
void PhotoDetails::update(const Json& photo) {
    photo_ = photo;
    showChips();
    updateSaveState();
}

// Uses the same caption fallback as the constructor. Tags are compared as the parsed list against
// the stored list, not as raw text. Any untrimmed edit counts as a change, because `save` trims
// before writing.
void PhotoDetails::updateSaveState() {
    const QString description =
        textOf(photo_, "description").isEmpty() ? textOf(photo_, "caption") : textOf(photo_, "description");
    const bool changed = title_->text() != textOf(photo_, "title") ||
                         description_->toPlainText() != description ||
                         date_->text() != textOf(photo_, "photoDate") ||
                         splitTags(tags_->text()) != jsonList(textList(photo_, "tags"));
    save_->setEnabled(changed);
    save_->setText(changed ? tr("Save changes") : tr("Saved"));
}

// A blank title falls back to the file name. The description is written to both "description" and
// "caption", so readers of either key see the same text.
void PhotoDetails::save() {
    QString title = title_->text().trimmed();
    if (title.isEmpty())
        title = textOf(photo_, "fileName");
    const std::string description = utf8(description_->toPlainText().trimmed());
    context_.store().updateDocument(id_, Json{{"title", utf8(title)},
                                              {"description", description},
                                              {"caption", description},
                                              {"photoDate", utf8(date_->text().trimmed())},
                                              {"tags", splitTags(tags_->text())}});
    // The edits are reloaded from the stored record, so they show what the store kept, and the
    // button then reads "Saved". If the record can't be found, the typed text stays.
    if (const Json* stored = recordById(context_.store().list(Collection::Documents), id_)) {
        photo_ = *stored;
        title_->setText(textOf(photo_, "title"));
        description_->setPlainText(textOf(photo_, "description"));
        date_->setText(textOf(photo_, "photoDate"));
        tags_->setText(textList(photo_, "tags").join(QStringLiteral(", ")));
    }
    updateSaveState();
}

void PhotoDetails::showChips() {
    const Json& document = context_.store().document();
    // The index is built from the whole document to look up person names. Tagged ids that have no
    // name in it get no chip.
    const records::GalleryIndex index = records::GalleryIndex::of(document);
    clearRow(peopleRow_);
    for (const QString& personId : textList(photo_, "linkedPersonIds")) {
        auto found = index.personNames.find(utf8(personId));
        if (found == index.personNames.end())
            continue; // someone since removed
        const QString name = QString::fromStdString(found->second);
        // The chip label is the initials, two spaces, then the name; `openTagPicker` relies on the
        // same shape when it sorts.
        auto* chip = new FilterChip(initialsOf(name) + QStringLiteral("  ") + name);
        chip->setObjectName(QStringLiteral("personChip"));
        chip->addRemoveButton(tr("Untag"));
        connect(chip, &FilterChip::removeClicked, this, [this, personId] { setTagged(personId, false); });
        peopleRow_->addWidget(chip);
    }
    clearRow(researchRow_);
    // The link lives on the research item, in its `relatedDocumentIds`, not on the photo. "Link to
    // research" is shown only when at least one item is not yet linked, so it is hidden when there
    // are no research items at all.
    bool someUnlinked = false;
    for (const Json& item : context_.store().list(Collection::Information)) {
        if (!textList(item, "relatedDocumentIds").contains(id_)) {
            someUnlinked = true;
            continue;
        }
        const QString itemId = textOf(item, "id");
        QString title = textOf(item, "title").trimmed();
        auto* chip = new FilterChip(title.isEmpty() ? tr("Untitled") : title);
        chip->setObjectName(QStringLiteral("researchChip"));
        chip->setToolTip(QString::fromStdString(
            std::string(model::labelOf(model::researchKinds(), utf8(textOf(item, "type"))))));
        chip->addRemoveButton(tr("Unlink"));
        connect(chip, &FilterChip::removeClicked, this, [this, itemId] { setLinked(itemId, false); });
        researchRow_->addWidget(chip);
    }
    link_->setVisible(someUnlinked);
    clearRow(albumsRow_);
    const Json& albums = context_.store().list(Collection::Albums);
    // The whole Albums section is hidden when no albums exist. Each album becomes a toggle chip
    // that is selected when the photo's `albumIds` holds it.
    albumsBox_->setVisible(!albums.empty());
    const QStringList in = textList(photo_, "albumIds");
    for (const Json& album : albums) {
        const QString albumId = textOf(album, "id");
        auto* chip = new FilterChip(textOf(album, "name"));
        chip->setObjectName(QStringLiteral("albumToggle"));
        chip->setSelected(in.contains(albumId));
        connect(chip, &FilterChip::clicked, this,
                [this, albumId, chip] { setInAlbum(albumId, !chip->isSelected()); });
        albumsRow_->addWidget(chip);
    }
}

// Removing the id first keeps it in the list at most once; tagging then appends it at the end.
// Tagging also sets "gallery" to true, while untagging leaves that flag as it is.
void PhotoDetails::setTagged(const QString& personId, bool tagged) {
    QStringList people = textList(photo_, "linkedPersonIds");
    people.removeAll(personId);
    Json patch{{"linkedPersonIds", nullptr}};
    if (tagged) {
        people << personId;
        patch["gallery"] = true;
    }
    patch["linkedPersonIds"] = jsonList(people);
    context_.store().updateDocument(id_, patch);
}

// Nothing happens if the research item no longer exists. Otherwise the photo id is removed and
// re-added only when linking, so it appears at most once.
void PhotoDetails::setLinked(const QString& itemId, bool linked) {
    const Json* item = recordById(context_.store().list(Collection::Information), itemId);
    if (!item)
        return;
    QStringList related = textList(*item, "relatedDocumentIds");
    related.removeAll(id_);
    if (linked)
        related << id_;
    context_.store().updateInformation(itemId, Json{{"relatedDocumentIds", jsonList(related)}});
}

// Uses the same remove-then-append pattern, so each album id appears at most once.
void PhotoDetails::setInAlbum(const QString& albumId, bool in) {
    QStringList albums = textList(photo_, "albumIds");
    albums.removeAll(albumId);
    if (in)
        albums << albumId;
    context_.store().updateDocument(id_, Json{{"albumIds", jsonList(albums)}});
}

void PhotoDetails::openTagPicker() {
    const records::GalleryIndex index = records::GalleryIndex::of(context_.store().document());
    const QStringList tagged = textList(photo_, "linkedPersonIds");
    QList<PickDialog::Entry> entries;
    const family::LabelSettings settings = family::LabelSettings::fromJson(context_.store().settings());
    // Only people not already tagged are offered. The detail line joins the relation label and the
    // group label with " · ", leaving out whichever is empty.
    for (const Json& person : context_.store().list(Collection::People)) {
        const QString id = textOf(person, "id");
        if (tagged.contains(id))
            continue;
        auto name = index.personNames.find(utf8(id));
        const QString shown =
            name == index.personNames.end() ? QString() : QString::fromStdString(name->second);
        const QString label = QString::fromStdString(family::displayRelationLabel(
            utf8(textOf(person, "relationLabel")), utf8(textOf(person, "group")), settings));
        const QString group = QString::fromStdString(
            std::string(model::labelOf(model::familyGroups(), utf8(textOf(person, "group")))));
        QStringList detail;
        for (const QString& part : {label, group})
            if (!part.isEmpty())
                detail << part;
        entries.append(
            {id, initialsOf(shown) + QStringLiteral("  ") + shown, detail.join(QStringLiteral(" \u00b7 "))});
    }
    // Sorts by name alone by skipping the initials and the two spaces after them. For example, in
    // "AB  Ann Bell" the first space is at 2, and mid(4) gives "Ann Bell". The two spaces are
    // always present, so `indexOf` never returns -1.
    std::sort(entries.begin(), entries.end(), [](const PickDialog::Entry& a, const PickDialog::Entry& b) {
        return util::localeCompare(utf8(a.title.mid(a.title.indexOf(u' ') + 2)),
                                   utf8(b.title.mid(b.title.indexOf(u' ') + 2))) < 0;
    });
    viewer_.setKeysHeld(true);
    auto* picker = new PickDialog(window(), tr("Tag a person from your family tree"),
                                  tr("Search by name\u2026"), tr("No matching people."), entries);
    picker->setObjectName(QStringLiteral("tagPicker"));
    connect(picker, &PickDialog::picked, this, [this](const QString& id) { setTagged(id, true); });
    // The viewer is used as the connection's context, so the connection is dropped if the viewer
    // is destroyed before the picker closes.
    connect(picker, &ModalDialog::closed, &viewer_, [viewer = &viewer_] { viewer->setKeysHeld(false); });
    picker->open();
}

void PhotoDetails::openResearchPicker() {
    QList<PickDialog::Entry> entries;
    // Only research items not yet linked to this photo are offered, in store order, and at most 60
    // rows are shown at a time.
    for (const Json& item : context_.store().list(Collection::Information)) {
        if (textList(item, "relatedDocumentIds").contains(id_))
            continue;
        const QString title = textOf(item, "title").trimmed();
        entries.append({textOf(item, "id"), title.isEmpty() ? tr("Untitled") : title,
                        QString::fromStdString(std::string(
                            model::labelOf(model::researchKinds(), utf8(textOf(item, "type")))))});
    }
    viewer_.setKeysHeld(true);
    auto* picker = new PickDialog(window(), tr("Link to a research item"), tr("Search research\u2026"),
                                  tr("No research items."), entries, 60);
    picker->setObjectName(QStringLiteral("researchPicker"));
    connect(picker, &PickDialog::picked, this, [this](const QString& id) { setLinked(id, true); });
    connect(picker, &ModalDialog::closed, &viewer_, [viewer = &viewer_] { viewer->setKeysHeld(false); });
    picker->open();
}

} // namespace kh::app
