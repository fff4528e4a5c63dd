// The person editor ("Add person" / "Edit person"): photo, relationship preset with the group and
// sex it gives, the half-sibling question, names, names in other languages, dates, status,
// location and biography. It edits a draft and hands it back on "Save person".
#pragma once

#include "app/ui/modal_dialog.h"

#include "core/util/json.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace kh::app {

class Avatar;
class DayMonthYearPicker;
class FormField;
class Select;
class ViewContext;

class PersonEditor : public ModalDialog {
    Q_OBJECT
public:
    using Json = kh::Json;
    enum class Mode { Add, Edit };

    // `birthParentWord`: "father" or "mother" for the user's single birth parent, else "".
    // `save` receives the edited draft; the dialog closes afterwards.
    PersonEditor(QWidget* host, ViewContext& context, Mode mode, const Json& draft,
                 const QString& birthParentWord, std::function<void(const Json&)> save);

    // A new person as "Add person" starts it, in `group`.
    static Json newDraft(const QString& group);

    Json draft() const;
    Mode mode() const { return mode_; }
    Select* presetSelect() const { return preset_; }
    QLabel* presetSummary() const { return presetSummary_; }
    QWidget* halfQuestion() const { return halfBox_; }
    QPushButton* halfYesButton() const { return halfYes_; }
    QPushButton* halfNoButton() const { return halfNo_; }
    QLineEdit* field(const char* key) const;
    FormField* maidenField() const { return maidenField_; }
    QPushButton* addLanguageButton() const { return addLanguage_; }
    DayMonthYearPicker* birthDatePicker() const { return birthDate_; }
    DayMonthYearPicker* deathDatePicker() const { return deathDate_; }
    Select* statusSelect() const { return status_; }
    QPlainTextEdit* notesEdit() const { return notes_; }
    QPushButton* photoButton() const { return photoButton_; }
    QPushButton* saveButton() const { return save_; }
    // The photo chosen by "Add photo" (after its copy into the library), as the button would.
    void setPhotoPath(const QString& path);

private:
    void choosePreset(const QString& value);
    void refreshPreset();
    void refreshPhoto();
    void rebuildLanguages();
    void choosePhoto();
    void saveAndClose();

    ViewContext& context_;
    Mode mode_;
    Json draft_;
    QString birthParentWord_;
    std::function<void(const Json&)> saveFn_;

    Avatar* avatar_;
    QPushButton* photoButton_;
    Select* preset_;
    QLabel* presetSummary_;
    QWidget* halfBox_;
    QLabel* halfTitle_;
    QLabel* halfText_;
    QPushButton* halfYes_;
    QPushButton* halfNo_;
    QHash<QString, QLineEdit*> fields_;
    FormField* maidenField_;
    QVBoxLayout* languages_;
    QPushButton* addLanguage_;
    DayMonthYearPicker* birthDate_;
    DayMonthYearPicker* deathDate_;
    Select* status_;
    QPlainTextEdit* notes_;
    QPushButton* save_;
};

} // namespace kh::app
