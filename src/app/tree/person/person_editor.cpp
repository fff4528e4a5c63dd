/*
 * Builds the add/edit person dialog over a JSON draft and returns the finished record through the
 * save callback. The constructor copies the draft, builds each section and fills the widgets from
 * it. Some edits write into draft_ at once: the preset, the half-sibling answer, localized names
 * and the photo. The plain text fields are read only when draft() assembles the result.
 * refreshPreset and refreshPhoto keep the summary, maiden field, half question, save button and
 * avatar in step with draft_, so they must run after any change to group, sex, label or name.
 * Saving hands draft() to the callback and then dismisses the dialog.
 */
#include "app/tree/person/person_editor.h"

#include "app/context/file_functions.h"
#include "app/context/json_read.h"
#include "app/context/shell_services.h"
#include "app/context/view_context.h"
#include "app/ui/avatar.h"
#include "app/ui/date_picker.h"
#include "app/ui/form_field.h"
#include "app/ui/theme.h"
#include "core/family/add_relative.h"
#include "core/family/chart_design.h"
#include "core/model/json_access.h"
#include "core/model/schema.h"
#include "core/model/vocabulary.h"
#include "core/util/file_names.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Passes the explicit size, so the view needs no terminating zero.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Lays the widgets side by side with equal stretch. They are top-aligned so that fields with a
// hint and fields without one line up.
QWidget* row(std::initializer_list<QWidget*> widgets) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* w : widgets)
        layout->addWidget(w, 1, Qt::AlignTop);
    return box;
}

// The role property is a style hook; nullptr leaves it unset.
QLabel* wrapped(const QString& text, const char* role = nullptr) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    if (role)
        label->setProperty("role", role);
    return label;
}

// Anything but "male" or "female" reads as Unknown, an empty string included.
QString sexWord(const QString& sex) {
    return sex == QStringLiteral("male")     ? PersonEditor::tr("Male")
           : sex == QStringLiteral("female") ? PersonEditor::tr("Female")
                                             : PersonEditor::tr("Unknown");
}

// Maps the stored group keys to the words used in the preset summary; any key not listed here
// reads as Unknown.
QString groupWord(const QString& group) {
    if (group == QStringLiteral("birth"))
        return PersonEditor::tr("Birth family");
    if (group == QStringLiteral("adoptive"))
        return PersonEditor::tr("Adoptive family");
    if (group == QStringLiteral("foster"))
        return PersonEditor::tr("Foster family");
    if (group == QStringLiteral("guardian"))
        return PersonEditor::tr("Guardian");
    if (group == QStringLiteral("dna-match"))
        return PersonEditor::tr("DNA Match");
    return PersonEditor::tr("Unknown");
}

} // namespace

// Every text field starts empty, and sex and status start as "unknown". middleName, maidenName,
// localizedNames and photo are absent until the dialog sets them.
PersonEditor::Json PersonEditor::newDraft(const QString& group) {
    return Json{{"group", utf8(group)},   {"givenName", ""},           {"familyName", ""},
                {"alternativeNames", ""}, {"displayRelationship", ""}, {"sex", "unknown"},
                {"birthDate", ""},        {"deathDate", ""},           {"location", ""},
                {"status", "unknown"},    {"isPlaceholder", false},    {"notes", ""}};
}

// A draft that is not a JSON object is replaced by an empty object, so the textOf and objectOf
// reads below see missing keys rather than a value of the wrong type.
PersonEditor::PersonEditor(QWidget* host, ViewContext& context, Mode mode, const Json& draft,
                           const QString& birthParentWord, std::function<void(const Json&)> save)
    : ModalDialog(host, mode == Mode::Add ? tr("Add person") : tr("Edit person"), Width::Wide)
    , context_(context)
    , mode_(mode)
    , draft_(draft.is_object() ? draft : Json::object())
    , birthParentWord_(birthParentWord)
    , saveFn_(std::move(save)) {
    setObjectName(QStringLiteral("personEditor"));
    // Makes one line edit for draft key `key` and fills it from the draft. It is registered in
    // fields_ under that key so that field() and draft() can find it, and the FormField wrapping
    // it is returned for placing in the layout.
    auto text = [this](const char* key, const QString& label, const QString& hint = QString()) {
        auto* edit = makeLineEdit();
        edit->setObjectName(QString::fromLatin1(key));
        edit->setAccessibleName(label);
        edit->setText(textOf(draft_, key));
        fields_.insert(QString::fromLatin1(key), edit);
        return new FormField(label, edit, hint);
    };

    // 1. Photo
    avatar_ = new Avatar(76);
    avatar_->setRound(true);
    photoButton_ = new QPushButton;
    photoButton_->setObjectName(QStringLiteral("personPhoto"));
    connect(photoButton_, &QPushButton::clicked, this, &PersonEditor::choosePhoto);
    auto* photoRow = new QHBoxLayout;
    photoRow->setSpacing(14);
    photoRow->addWidget(avatar_);
    photoRow->addWidget(photoButton_, 0, Qt::AlignVCenter);
    photoRow->addStretch();
    body()->addLayout(photoRow);

    // 2. Relationship preset
    Select::Options presets;
    // The preset list comes from the family model. Each entry's value is the select key and its
    // label is the text shown.
    for (const family::RelationshipPreset& p : family::relationshipPresets())
        presets.append({qs(p.value), qs(p.label)});
    preset_ = new Select(presets);
    preset_->setObjectName(QStringLiteral("relationshipPreset"));
    // The starting choice comes from the draft's displayRelationship label, so an edited person
    // opens on the preset that matches the words stored on the record.
    preset_->setValue(qs(family::presetForLabel(utf8(textOf(draft_, "displayRelationship"))).value));
    const QString presetLabel = mode_ == Mode::Add ? tr("Who are you adding?") : tr("Relationship");
    preset_->setAccessibleName(presetLabel);
    body()->addWidget(new FormField(presetLabel, preset_));
    presetSummary_ = wrapped(QString(), "hint");
    presetSummary_->setObjectName(QStringLiteral("presetSummary"));
    body()->addWidget(presetSummary_);
    // The slot is connected after setValue above, so the initial choice does not rewrite group and
    // sex in the draft.
    connect(preset_, &Select::valueChanged, this, &PersonEditor::choosePreset);

    // 3. Half-sibling question
    halfBox_ = new QFrame;
    halfBox_->setObjectName(QStringLiteral("halfSiblingQuestion"));
    halfBox_->setProperty("card", true);
    auto* halfLayout = new QVBoxLayout(halfBox_);
    halfLayout->setContentsMargins(14, 12, 14, 12);
    halfTitle_ = wrapped(QString(), "strong");
    halfText_ = wrapped(QString(), "hint");
    halfYes_ = new QPushButton;
    halfYes_->setObjectName(QStringLiteral("halfYes"));
    halfNo_ = new QPushButton;
    halfNo_->setObjectName(QStringLiteral("halfNo"));
    auto* halfButtons = new QHBoxLayout;
    halfButtons->addWidget(halfYes_);
    halfButtons->addWidget(halfNo_);
    halfButtons->addStretch();
    halfLayout->addWidget(halfTitle_);
    halfLayout->addWidget(halfText_);
    halfLayout->addLayout(halfButtons);
    body()->addWidget(halfBox_);
    // Answering the half-sibling question only rewrites the stored label, using the half or full
    // sibling word for the draft's sex. The preset select keeps its value, and refreshPreset
    // redraws the button emphasis.
    const auto setHalf = [this](bool half) {
        draft_["displayRelationship"] = family::birthSiblingLabel(half, utf8(textOf(draft_, "sex")));
        refreshPreset();
    };
    connect(halfYes_, &QPushButton::clicked, this, [setHalf] { setHalf(true); });
    connect(halfNo_, &QPushButton::clicked, this, [setHalf] { setHalf(false); });

    // 4. Names
    body()->addWidget(row({text("givenName", tr("First name")), text("middleName", tr("Middle name")),
                           text("familyName", tr("Last name"))}));
    // Kept in a member because refreshPreset shows this field only when the draft's sex is female.
    maidenField_ =
        text("maidenName", tr("Maiden name"), tr("Her birth/family surname, if she changed it on marriage."));
    body()->addWidget(maidenField_);
    body()->addWidget(text("alternativeNames", tr("Other names"), tr("Aliases or alternative spellings.")));

    // 5. Names in other languages
    auto* languagesBox = new QWidget;
    languages_ = new QVBoxLayout(languagesBox);
    languages_->setContentsMargins(0, 0, 0, 0);
    languages_->setSpacing(8);
    addLanguage_ = new QPushButton(tr("Add a language"));
    addLanguage_->setObjectName(QStringLiteral("addLanguage"));
    // Each click appends a fresh localized-name entry, creating the array on first use. It then
    // rebuilds every row so the new entry gets its own index.
    connect(addLanguage_, &QPushButton::clicked, this, [this] {
        if (!draft_["localizedNames"].is_array())
            draft_["localizedNames"] = Json::array();
        draft_["localizedNames"].push_back(model::newLocalizedName());
        rebuildLanguages();
    });
    auto* languagesOuter = new QWidget;
    auto* outer = new QVBoxLayout(languagesOuter);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(languagesBox);
    outer->addWidget(addLanguage_, 0, Qt::AlignLeft);
    body()->addWidget(new FormField(tr("Names in other languages"), languagesOuter,
                                    tr("Enter a name in another script — e.g. a birth parent's name in "
                                       "Russian.")));

    // 6. Dates
    birthDate_ = new DayMonthYearPicker;
    birthDate_->setObjectName(QStringLiteral("birthDate"));
    birthDate_->setText(textOf(draft_, "birthDate"));
    deathDate_ = new DayMonthYearPicker;
    deathDate_->setObjectName(QStringLiteral("deathDate"));
    deathDate_->setText(textOf(draft_, "deathDate"));
    body()->addWidget(
        row({new FormField(tr("Birth date"), birthDate_, tr("Day & month are optional — a year is fine.")),
             new FormField(tr("Death date"), deathDate_, tr("Leave blank if living."))}));

    // 7. Status, location, biography
    status_ = new Select({{QStringLiteral("confirmed"), tr("Confirmed")},
                          {QStringLiteral("possible"), tr("Possible")},
                          {QStringLiteral("unknown"), tr("Unknown")}});
    status_->setObjectName(QStringLiteral("status"));
    status_->setAccessibleName(tr("Status"));
    const QString status = textOf(draft_, "status");
    // A record with no status shows as Unknown, matching the default in newDraft.
    status_->setValue(status.isEmpty() ? QStringLiteral("unknown") : status);
    body()->addWidget(row({new FormField(tr("Status"), status_), text("location", tr("Location"))}));
    notes_ = makeTextArea(6);
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setAccessibleName(tr("Biography & notes"));
    notes_->setPlainText(textOf(draft_, "notes"));
    body()->addWidget(new FormField(tr("Biography & notes"), notes_,
                                    tr("Their life story, memories, or anything you've learned. Saved to "
                                       "GEDCOM (NOTE), so it imports and exports with the tree.")));

    auto* cancel = new QPushButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    save_ = new QPushButton(tr("Save person"));
    save_->setProperty("variant", "primary");
    save_->setObjectName(QStringLiteral("savePerson"));
    connect(save_, &QPushButton::clicked, this, &PersonEditor::saveAndClose);
    footer()->addStretch();
    footer()->addWidget(cancel);
    footer()->addWidget(save_);

    // Name edits redraw the avatar's initials as the user types; the photo itself is not reloaded.
    connect(fields_.value(QStringLiteral("givenName")), &QLineEdit::textChanged, this,
            &PersonEditor::refreshPhoto);
    connect(fields_.value(QStringLiteral("familyName")), &QLineEdit::textChanged, this,
            &PersonEditor::refreshPhoto);
    // Initial sync: rows for the existing localized names, then the summary, half question and
    // save state from the preset, then the avatar name and button text.
    rebuildLanguages();
    refreshPreset();
    refreshPhoto();
    // When the draft already has a photo path, that file is read for the avatar preview, and the
    // callback sets the image once it has been read.
    if (const Json& photo = objectOf(draft_, "photo"); !textOf(photo, "path").isEmpty())
        readPreviewImage(context_.commands(), textOf(photo, "path"), this,
                         [this](const QImage& image) { avatar_->setImage(image); });
}

// Copies the label, group and sex of the matching preset into the draft. An empty value means no
// choice; it leaves the draft untouched but still refreshes the widgets that depend on it.
void PersonEditor::choosePreset(const QString& value) {
    for (const family::RelationshipPreset& p : family::relationshipPresets())
        if (qs(p.value) == value && !value.isEmpty()) {
            draft_["displayRelationship"] = p.label;
            draft_["group"] = p.group;
            draft_["sex"] = p.sex;
        }
    refreshPreset();
}

void PersonEditor::refreshPreset() {
    const QString value = preset_->value();
    const QString sex = textOf(draft_, "sex");
    // The summary joins group and sex words. For example, a preset with group "adoptive" and sex
    // "female" shows "Adoptive family • Female". It is hidden while no preset is chosen.
    presetSummary_->setText(value.isEmpty()
                                ? QString()
                                : groupWord(textOf(draft_, "group")) + QStringLiteral(" • ") + sexWord(sex));
    presetSummary_->setVisible(!value.isEmpty());
    // The maiden name field follows the draft's sex and is shown only for "female".
    maidenField_->setVisible(sex == QStringLiteral("female"));

    // The half-sibling question appears only in Add mode, only when exactly one birth parent is
    // recorded (birthParentWord_ is set), and only for the birth sister or brother presets.
    // Example: with the word "mother" and the birth-brother preset, other becomes "father" and the
    // text ends "share your mother but have a different father, they're your half-brother."
    const bool asked = mode_ == Mode::Add && !birthParentWord_.isEmpty() &&
                       (value == QStringLiteral("birth-sister") || value == QStringLiteral("birth-brother"));
    halfBox_->setVisible(asked);
    if (asked) {
        const QString word = value == QStringLiteral("birth-sister") ? tr("sister") : tr("brother");
        const QString other = birthParentWord_ == QStringLiteral("father") ? tr("mother") : tr("father");
        halfTitle_->setText(tr("Are they a half-%1?").arg(word));
        halfText_->setText(tr("You've recorded only your birth %1. If they share your %1 but have a "
                              "different %2, they're your half-%3.")
                               .arg(birthParentWord_, other, word));
        halfYes_->setText(tr("Yes, half-%1").arg(word));
        halfNo_->setText(tr("No, full %1").arg(word));
        // The current answer is read back from the label: any displayRelationship containing
        // "Half-" counts as yes, and that button gets the primary look.
        const bool half = textOf(draft_, "displayRelationship").contains(QStringLiteral("Half-"));
        halfYes_->setProperty("variant", half ? "primary" : QVariant());
        halfNo_->setProperty("variant", half ? QVariant() : "primary");
        // Style rules keyed on the variant property are applied again only after a repolish.
        repolish(halfYes_);
        repolish(halfNo_);
    }
    // Edit mode can always save. Add mode needs a chosen preset first, and saveAndClose checks
    // this same enabled state.
    save_->setEnabled(mode_ == Mode::Edit || !value.isEmpty());
}

void PersonEditor::refreshPhoto() {
    // Given and family names are each trimmed, joined by a space and trimmed again, so a person
    // with only a family name gets no leading space.
    const QString name =
        (field("givenName")->text().trimmed() + u' ' + field("familyName")->text().trimmed()).trimmed();
    avatar_->setName(name);
    const bool has = !textOf(objectOf(draft_, "photo"), "path").isEmpty();
    photoButton_->setText(has ? tr("Change photo") : tr("Add photo"));
    photoButton_->setAccessibleName(photoButton_->text());
}

// Rebuilds every language row from draft_. The old row widgets are taken out of the layout and
// deleted later, because one of them may be the Remove button whose click is still being handled.
void PersonEditor::rebuildLanguages() {
    while (QLayoutItem* item = languages_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    Select::Options options;
    // Each language offered uses the same text as both value and label.
    for (std::string_view language : model::languages())
        options.append({qs(language), qs(language)});
    const Json& names = listOf(draft_, "localizedNames");
    for (size_t i = 0; i < names.size(); ++i) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("languageRow"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* language = new Select(options);
        language->setAccessibleName(tr("Language"));
        language->setValue(textOf(names[i], "language"));
        auto* name = makeLineEdit(tr("Name in that language"));
        name->setAccessibleName(tr("Name in that language"));
        name->setText(textOf(names[i], "name"));
        auto* remove = new QPushButton(tr("Remove"));
        remove->setProperty("variant", "ghost");
        layout->addWidget(language);
        layout->addWidget(name, 1);
        layout->addWidget(remove);
        languages_->addWidget(line);
        // Each row's handlers write straight into draft_ at index i. Those indexes are valid only
        // until the next rebuild, which is why a removal rebuilds every row.
        connect(language, &Select::valueChanged, this,
                [this, i](const QString& v) { draft_["localizedNames"][i]["language"] = utf8(v); });
        connect(name, &QLineEdit::textChanged, this,
                [this, i](const QString& v) { draft_["localizedNames"][i]["name"] = utf8(v); });
        // Removal erases the entry and queues the rebuild so that it runs after this click handler
        // returns. Rows after i carry out-of-date indexes until then.
        connect(remove, &QPushButton::clicked, this, [this, i] {
            draft_["localizedNames"].erase(i);
            QMetaObject::invokeMethod(this, &PersonEditor::rebuildLanguages, Qt::QueuedConnection);
        });
    }
}

// Only the first chosen file is used, and a path that is not an image is ignored. The file is
// imported as a copy into Photos. On success its new path becomes the draft's photo; on failure
// nothing changes.
void PersonEditor::choosePhoto() {
    const QStringList chosen = context_.shell().openFiles(
        {FileFilter{tr("Image"), {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")}}});
    if (chosen.isEmpty() || !util::isImagePath(utf8(chosen.first())))
        return;
    importFile(context_.commands(), chosen.first(), QStringLiteral("copy"), QStringLiteral("Photos"), this,
               [this](const kh::Result<QString>& copy) {
                   if (copy)
                       setPhotoPath(*copy);
               });
}

// Replaces any earlier photo object with the new path in copy mode, updates the button text, then
// loads the preview.
void PersonEditor::setPhotoPath(const QString& path) {
    draft_["photo"] = Json{{"path", utf8(path)}, {"storageMode", "copy"}};
    refreshPhoto();
    readPreviewImage(context_.commands(), path, this,
                     [this](const QImage& image) { avatar_->setImage(image); });
}

// Returns null for a key that no text field was created for.
QLineEdit* PersonEditor::field(const char* key) const {
    return fields_.value(QString::fromLatin1(key));
}

// Builds the result from draft_ plus the current widget values. The four main text fields are
// always written, trimmed, even when empty. Middle and maiden names are removed when blank rather
// than stored empty. Notes keep their whitespace.
PersonEditor::Json PersonEditor::draft() const {
    Json person = draft_;
    for (const char* key : {"givenName", "familyName", "alternativeNames", "location"})
        person[key] = utf8(field(key)->text().trimmed());
    for (const char* key : {"middleName", "maidenName"}) {
        const QString value = field(key)->text().trimmed();
        if (value.isEmpty())
            person.erase(key);
        else
            person[key] = utf8(value);
    }
    person["birthDate"] = utf8(birthDate_->text());
    person["deathDate"] = utf8(deathDate_->text());
    person["status"] = utf8(status_->value());
    person["notes"] = utf8(notes_->toPlainText());
    // Only localized names with a non-blank name are kept. If none remain the key is dropped, so a
    // language added and then left empty leaves no trace on the record.
    Json names = Json::array();
    for (const Json& entry : listOf(draft_, "localizedNames"))
        if (!textOf(entry, "name").trimmed().isEmpty())
            names.push_back(entry);
    if (names.empty())
        person.erase("localizedNames");
    else
        person["localizedNames"] = names;
    return person;
}

// Returns early while save is disabled, so triggering this slot in Add mode with no preset does
// nothing. Otherwise the callback, if set, receives the draft before the dialog closes.
void PersonEditor::saveAndClose() {
    if (!save_->isEnabled())
        return;
    if (saveFn_)
        saveFn_(draft());
    dismiss();
}

} // namespace kh::app
