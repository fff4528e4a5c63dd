// The one dialog that edits the user's profile: names now and at birth (also in other languages),
// birth details, adoption year and the colours of their own card and banner.
#pragma once

#include "app/ui/modal_dialog.h"

#include "core/util/json.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace kh::app {

class StoreAdapter;
class SwatchButton;
class BannerPreview;
class DayMonthYearPicker;
class FormField;
class LocalizedNameEditor;

class ProfileEditor : public ModalDialog {
    Q_OBJECT
public:
    using Json = kh::Json;

    // `save` receives the patch for updateProfile; the dialog closes afterwards.
    ProfileEditor(QWidget* host, const Json& profile, std::function<void(const Json&)> save);

    // Opens the editor over `host` on the store's profile; saving goes to the store.
    static ProfileEditor* open(QWidget* host, StoreAdapter& store);

    // The profile as edited, before the saving rules.
    Json edited() const;
    // The saving rules: display name from the given and family name (kept when both are empty),
    // blank other-language names dropped; keys the editor removed carry the "remove" marker.
    static Json savePatch(const Json& edited, const Json& original);

    QLineEdit* field(const char* key) const;
    LocalizedNameEditor* localizedEditor() const { return localized_; }
    LocalizedNameEditor* birthLocalizedEditor() const { return birthLocalized_; }
    DayMonthYearPicker* birthDatePicker() const { return birthDate_; }
    SwatchButton* swatchButton(int index) const { return swatchButtons_.value(index); }
    QLineEdit* gradientEdit() const { return gradient_; }
    BannerPreview* preview() const { return preview_; }
    QPushButton* saveButton() const { return save_; }
    // Picks an accent colour as a swatch or the colour chooser would.
    void chooseColour(const QString& colour);

private:
    QWidget* section(const QString& title, const QString& hint, bool first, bool highlight = false);
    QWidget* appearanceSection();
    void refreshAppearance();
    void saveAndClose();

    Json original_;
    std::function<void(const Json&)> saveFn_;
    QHash<QString, QLineEdit*> fields_;
    LocalizedNameEditor* localized_;
    LocalizedNameEditor* birthLocalized_;
    DayMonthYearPicker* birthDate_;
    QString themeColor_;
    QList<SwatchButton*> swatchButtons_;
    QWidget* gradientBox_;
    QPushButton* advancedLink_;
    QPushButton* clearGradient_;
    QLineEdit* gradient_;
    BannerPreview* preview_;
    QPushButton* save_;
};

} // namespace kh::app
