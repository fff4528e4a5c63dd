/*
 * Builds and runs the profile dialog. The constructor lays out name, birth, adoption and
 * appearance sections, and records each plain text field in fields_ under the same JSON key it
 * reads from the profile and later writes back. The chosen accent is kept in themeColor_ rather
 * than in a widget. refreshAppearance keeps the swatch checks, the clear-gradient button and the
 * banner preview in step with that accent, the gradient text and the given and family names. On
 * save, edited() lays the widget values over a copy of the original profile, savePatch() applies
 * the saving rules, and the patch goes to the save callback before the dialog closes.
 */
#include "app/home/profile_editor.h"

#include "app/context/store_adapter.h"
#include "app/home/banner_preview.h"
#include "app/home/dashboard_model.h"
#include "app/ui/date_picker.h"
#include "app/ui/form_field.h"
#include "app/ui/localized_name_editor.h"
#include "app/ui/painted.h"
#include "app/ui/theme.h"
#include "core/model/json_access.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Trims every part, drops those left empty and joins the rest with single spaces. For example, {"
// Ann ", "", "Lee"} gives "Ann Lee", and all-blank input gives an empty string.
QString joinedNonEmpty(const QStringList& parts) {
    QStringList kept;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            kept << part.trimmed();
    return kept.join(u' ').trimmed();
}

// Keeps only the entries whose "name" text is non-blank after trimming. Anything that is not an
// array yields an empty array, so the saved list is always an array.
Json withoutBlankNames(const Json& names) {
    Json kept = Json::array();
    if (names.is_array())
        for (const Json& entry : names)
            if (!textOf(entry, "name").trimmed().isEmpty())
                kept.push_back(entry);
    return kept;
}

// Every widget gets stretch factor 1, so the fields in a row share the width equally.
QWidget* row(std::initializer_list<QWidget*> widgets) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* w : widgets)
        layout->addWidget(w, 1);
    return box;
}

QLabel* hintLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setProperty("role", "hint");
    label->setWordWrap(true);
    return label;
}

} // namespace

// The profile is read once, when the dialog opens. The save lambda holds the store by reference,
// so the store must outlive the dialog. ModalDialog::open is qualified because this static open
// hides the base member of the same name.
ProfileEditor* ProfileEditor::open(QWidget* host, StoreAdapter& store) {
    const Json profile = store.profile();
    auto* editor =
        new ProfileEditor(host, profile, [&store](const Json& patch) { store.updateProfile(patch); });
    editor->ModalDialog::open();
    return editor;
}

// A profile that is not a JSON object is replaced by an empty object. This way textOf, find and
// value below, and the overlay in edited(), always work on an object.
ProfileEditor::ProfileEditor(QWidget* host, const Json& profile, std::function<void(const Json&)> save)
    : ModalDialog(host, tr("Edit profile"), Width::Wide)
    , original_(profile.is_object() ? profile : Json::object())
    , saveFn_(std::move(save)) {
    setObjectName(QStringLiteral("profileEditor"));
    // Creates a line edit pre-filled from the profile key, registers it in fields_ under that key
    // and wraps it in a labelled FormField. Every key that edited() writes back must be registered
    // here, or field(key) returns null there.
    auto text = [this](const char* key, const QString& label, const QString& hint = QString()) {
        auto* edit = makeLineEdit();
        edit->setObjectName(QString::fromLatin1(key));
        edit->setText(textOf(original_, key));
        fields_.insert(QString::fromLatin1(key), edit);
        return new FormField(label, edit, hint);
    };

    // Your name
    auto* names = section(tr("Your name"), {}, true);
    names->layout()->addWidget(
        row({text("givenName", tr("First name")), text("middleName", tr("Middle name")),
             text("familyName", tr("Last name"))}));

    // Current name in another language
    auto* current = section(tr("Current name in another language"), tr("Optional."), false);
    localized_ = new LocalizedNameEditor(false, tr("Want to add your current name in another language?"),
                                         tr("Add current name in another language"));
    localized_->setObjectName(QStringLiteral("localizedNames"));
    // value() with a default gives an empty array when the profile has no localizedNames key; the
    // same holds for birthLocalizedNames below.
    localized_->setNames(original_.value("localizedNames", Json::array()));
    current->layout()->addWidget(localized_);
    current->layout()->addWidget(hintLabel(tr(
        "This is just your current name written in another script (a translation) — not your birth name.")));

    // Birth name
    auto* birth =
        section(tr("Birth name"), tr("Optional. If known, enter the name you were born with."), false);
    birth->layout()->addWidget(
        row({text("birthGivenName", tr("First name")), text("birthMiddleName", tr("Middle name")),
             text("birthFamilyName", tr("Last name"))}));
    birthLocalized_ = new LocalizedNameEditor(true, tr("Birth name in another language"),
                                              tr("Add birth name in another language"));
    birthLocalized_->setObjectName(QStringLiteral("birthLocalizedNames"));
    birthLocalized_->setNames(original_.value("birthLocalizedNames", Json::array()));
    birth->layout()->addWidget(birthLocalized_);
    birth->layout()->addWidget(hintLabel(
        tr("For example, your birth name written in Russian, Ukrainian, Korean or another language.")));

    // Birth details
    auto* details = section(tr("Birth details"), {}, false);
    birthDate_ = new DayMonthYearPicker;
    birthDate_->setObjectName(QStringLiteral("birthDate"));
    birthDate_->setText(textOf(original_, "birthDate"));
    details->layout()->addWidget(
        row({new FormField(tr("Date of birth"), birthDate_, tr("Day & month are optional — a year is fine.")),
             text("birthCity", tr("Birth city"))}));
    details->layout()->addWidget(
        row({text("birthCountry", tr("Birth country")), text("currentCountry", tr("Current country"))}));

    // Adoption
    auto* adoption = section(tr("Adoption"), {}, false);
    // The validator limits typing to whole numbers from 0 to 9999. This field is registered in
    // fields_ by hand because the text helper above does not handle numbers.
    auto* year = makeLineEdit();
    year->setObjectName(QStringLiteral("adoptionYear"));
    year->setValidator(new QIntValidator(0, 9999, year));
    year->setMaximumWidth(220);
    // Only a JSON number pre-fills the box. A year stored in any other form starts blank, and
    // edited() then drops the key because the box is empty.
    if (auto it = original_.find("adoptionYear"); it != original_.end() && it->is_number())
        year->setText(QString::number(it->get<long long>()));
    fields_.insert(QStringLiteral("adoptionYear"), year);
    adoption->layout()->addWidget(new FormField(tr("Adoption year"), year, tr("Leave blank if unknown.")));

    // Highlighted sections are returned unattached, so the appearance section is placed here. It
    // must be built before the connections and the refreshAppearance call below, which use
    // gradient_, clearGradient_ and preview_.
    body()->addWidget(appearanceSection());

    auto* cancel = new QPushButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    save_ = new QPushButton(tr("Save profile"));
    save_->setProperty("variant", "primary");
    save_->setObjectName(QStringLiteral("saveProfile"));
    connect(save_, &QPushButton::clicked, this, &ProfileEditor::saveAndClose);
    footer()->addStretch();
    footer()->addWidget(cancel);
    footer()->addWidget(save_);

    // Only the given and family names feed the banner preview, so only their edits refresh it. The
    // final call paints the starting state once every widget exists.
    for (const char* key : {"givenName", "familyName"})
        connect(fields_.value(QString::fromLatin1(key)), &QLineEdit::textChanged, this,
                &ProfileEditor::refreshAppearance);
    refreshAppearance();
}

// Every section after the first is preceded by a horizontal rule. A highlighted section gets inner
// margins of 14, 12, 14, 14 and an object name for styling, and is returned without being added to
// the body.
QWidget* ProfileEditor::section(const QString& title, const QString& hint, bool first, bool highlight) {
    if (!first) {
        auto* rule = new QFrame;
        rule->setFrameShape(QFrame::HLine);
        rule->setProperty("rule", true);
        body()->addWidget(rule);
    }
    auto* box = new QFrame;
    if (highlight) {
        box->setObjectName(QStringLiteral("appearanceSection"));
    }
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(highlight ? 14 : 0, highlight ? 12 : 0, highlight ? 14 : 0,
                               highlight ? 14 : 0);
    layout->setSpacing(10);
    auto* heading = new QLabel(title);
    heading->setProperty("role", "section");
    layout->addWidget(heading);
    if (!hint.isEmpty())
        layout->addWidget(hintLabel(hint));
    if (!highlight)
        body()->addWidget(box);
    return box;
}

QWidget* ProfileEditor::appearanceSection() {
    auto* box = section(tr("Profile appearance"),
                        tr("Pick an accent colour for your own profile. It colours your card on the family "
                           "tree, your profile panel and your dashboard banner."),
                        false, true);
    // The cast holds because section() always gives the frame a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(box->layout());
    // An empty themeColor_ means no accent has been chosen. refreshAppearance then uses
    // kDefaultAccent, and edited() leaves the stored themeColor key as it was.
    themeColor_ = textOf(original_, "themeColor");

    auto* accentLabel = new QLabel(tr("Accent colour"));
    accentLabel->setProperty("role", "fieldLabel");
    layout->addWidget(accentLabel);
    auto* swatchRow = new QHBoxLayout;
    swatchRow->setSpacing(8);
    for (const AccentSwatch& swatch : accentSwatches()) {
        const QString colour = QString::fromLatin1(swatch.colour);
        auto* button = new SwatchButton(QColor(colour), 42);
        button->setToolTip(tr(swatch.name));
        button->setAccessibleName(tr(swatch.name));
        // Each button captures its own colour string by value, so each swatch passes its own
        // colour to chooseColour.
        connect(button, &QToolButton::clicked, this, [this, colour] { chooseColour(colour); });
        swatchButtons_ << button;
        swatchRow->addWidget(button);
    }
    auto* custom = new QToolButton;
    custom->setText(QStringLiteral("+"));
    custom->setToolTip(tr("Custom colour"));
    custom->setAccessibleName(tr("Custom colour"));
    custom->setFixedSize(42, 42);
    custom->setProperty("role", "addSwatch");
    connect(custom, &QToolButton::clicked, this, [this] {
        // The chooser opens on the current accent, or on the default when none is set. Cancelling
        // returns an invalid colour, which changes nothing.
        const QColor start = themeColor_.isEmpty() ? kDefaultAccent : QColor(themeColor_);
        const QColor picked = QColorDialog::getColor(start, this, tr("Custom colour"));
        if (picked.isValid())
            chooseColour(picked.name());
    });
    swatchRow->addWidget(custom);
    swatchRow->addStretch();
    layout->addLayout(swatchRow);

    advancedLink_ = new QPushButton(tr("Advanced gradient settings"));
    advancedLink_->setProperty("variant", "ghost");
    advancedLink_->setObjectName(QStringLiteral("advancedGradient"));
    layout->addWidget(advancedLink_, 0, Qt::AlignLeft);

    gradientBox_ = new QWidget;
    auto* gradientLayout = new QVBoxLayout(gradientBox_);
    gradientLayout->setContentsMargins(0, 0, 0, 0);
    gradient_ = makeLineEdit(QStringLiteral("linear-gradient(135deg, #1B2A4A, #C0392B)"));
    gradient_->setObjectName(QStringLiteral("headerGradient"));
    gradient_->setText(textOf(original_, "headerGradient"));
    gradientLayout->addWidget(new FormField(tr("Custom banner gradient"), gradient_,
                                            tr("Optional CSS gradient for your dashboard banner. If it's "
                                               "dark, the text adapts automatically.")));
    clearGradient_ = new QPushButton(tr("Clear gradient"));
    clearGradient_->setObjectName(QStringLiteral("clearGradient"));
    gradientLayout->addWidget(clearGradient_, 0, Qt::AlignLeft);
    layout->addWidget(gradientBox_);
    // The gradient controls start expanded only when the profile already has a gradient.
    // isVisibleTo(box) measures visibility relative to the section, so it answers correctly before
    // the dialog is shown. The link is shown exactly when the controls are hidden.
    gradientBox_->setVisible(!gradient_->text().trimmed().isEmpty());
    advancedLink_->setVisible(!gradientBox_->isVisibleTo(box));

    // Expanding works one way only: after the link is clicked the controls stay open, even if the
    // gradient is later cleared.
    connect(advancedLink_, &QPushButton::clicked, this, [this] {
        gradientBox_->setVisible(true);
        advancedLink_->setVisible(false);
    });
    connect(gradient_, &QLineEdit::textChanged, this, &ProfileEditor::refreshAppearance);
    // Clearing the text emits textChanged, which refreshes the appearance through the connection
    // above.
    connect(clearGradient_, &QPushButton::clicked, this, [this] { gradient_->clear(); });

    auto* previewLabel = new QLabel(tr("Preview"));
    previewLabel->setProperty("role", "fieldLabel");
    layout->addWidget(previewLabel);
    preview_ = new BannerPreview;
    layout->addWidget(preview_);
    return box;
}

// clear() emits textChanged only when there was text to clear. The explicit refresh covers the
// case where the gradient was already empty.
void ProfileEditor::chooseColour(const QString& colour) {
    themeColor_ = colour;
    gradient_->clear(); // a chosen colour replaces the banner gradient
    refreshAppearance();
}

void ProfileEditor::refreshAppearance() {
    // QColor::name() gives lowercase #rrggbb, which is upper-cased here. Swatches are compared
    // without regard to case, so "#c0392b" and "#C0392B" match.
    const QString accent = themeColor_.isEmpty() ? kDefaultAccent.name().toUpper() : themeColor_;
    const bool hasGradient = !gradient_->text().trimmed().isEmpty();
    // A swatch is checked only when no gradient is set and its colour equals the accent; any
    // gradient unchecks them all. swatchButtons_ was filled from accentSwatches() in the same
    // order, so index i refers to the same swatch in both.
    for (int i = 0; i < swatchButtons_.size(); ++i) {
        const QString colour = QString::fromLatin1(accentSwatches()[i].colour);
        swatchButtons_[i]->setChecked(!hasGradient && colour.compare(accent, Qt::CaseInsensitive) == 0);
    }
    clearGradient_->setVisible(hasGradient);
    const QString name = joinedNonEmpty({field("givenName")->text(), field("familyName")->text()});
    preview_->show(accent, gradient_->text(), name);
}

QLineEdit* ProfileEditor::field(const char* key) const {
    return fields_.value(QString::fromLatin1(key));
}

// Starts from the original, so keys the editor does not show pass through unchanged. Text fields
// are written even when empty. An empty year or gradient removes its key, and an unset accent
// leaves themeColor untouched.
ProfileEditor::Json ProfileEditor::edited() const {
    Json profile = original_;
    for (const char* key : {"givenName", "middleName", "familyName", "birthGivenName", "birthMiddleName",
                            "birthFamilyName", "birthCity", "birthCountry", "currentCountry"})
        profile[key] = field(key)->text().toStdString();
    profile["birthDate"] = birthDate_->text().toStdString();
    profile["localizedNames"] = localized_->names();
    profile["birthLocalizedNames"] = birthLocalized_->names();
    const QString year = field("adoptionYear")->text().trimmed();
    if (year.isEmpty())
        profile.erase("adoptionYear");
    else
        profile["adoptionYear"] = year.toLongLong();
    if (!themeColor_.isEmpty())
        profile["themeColor"] = themeColor_.toStdString();
    const QString gradient = gradient_->text().trimmed();
    if (gradient.isEmpty())
        profile.erase("headerGradient");
    else
        profile["headerGradient"] = gradient.toStdString();
    return profile;
}

// edited() already copies every original key, so the loop only marks keys that edited() erased.
// For example, with an original {adoptionYear: 1985, headerGradient: "x"} and both boxes emptied,
// the patch carries both keys with model::undefinedValue(). When the given and family names are
// both empty, displayName stays as edited carries it.
ProfileEditor::Json ProfileEditor::savePatch(const Json& edited, const Json& original) {
    Json patch = edited;
    const QString display = joinedNonEmpty({textOf(edited, "givenName"), textOf(edited, "familyName")});
    if (!display.isEmpty())
        patch["displayName"] = display.toStdString();
    patch["localizedNames"] = withoutBlankNames(edited.value("localizedNames", Json::array()));
    patch["birthLocalizedNames"] = withoutBlankNames(edited.value("birthLocalizedNames", Json::array()));
    if (original.is_object())
        for (auto it = original.begin(); it != original.end(); ++it)
            if (!patch.contains(it.key()))
                patch[it.key()] = model::undefinedValue();
    return patch;
}

// Without a save callback the dialog just closes; otherwise the patch is handed over first.
void ProfileEditor::saveAndClose() {
    if (saveFn_)
        saveFn_(savePatch(edited(), original_));
    dismiss();
}

} // namespace kh::app
