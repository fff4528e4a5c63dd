// The dialog that adds a document (a file chosen with the system's dialog, copied into the
// library) or edits one: title, folder, description, the translation kept beside it, and tags.
#pragma once

#include "app/ui/modal_dialog.h"

#include "core/util/json.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kh::app {

class FormField;
class Select;
class ViewContext;

class DocumentEditor : public ModalDialog {
    Q_OBJECT
public:
    using Json = kh::Json;
    // `document` is the record to edit, or null to add one filed in `folderId`.
    DocumentEditor(QWidget* host, ViewContext& context, const Json* document, const QString& folderId = {});

    static const QStringList& languageSuggestions();

    // Add mode: takes `path` as if it had been chosen with "Browse".
    void choose(const QString& path);
    QLineEdit* fileEdit() const { return file_; }
    QPushButton* browseButton() const { return browse_; }
    QLineEdit* titleEdit() const { return title_; }
    Select* folderSelect() const { return folder_; }
    QPlainTextEdit* descriptionEdit() const { return description_; }
    QComboBox* languageBox() const { return language_; }
    QPlainTextEdit* translationEdit() const { return translation_; }
    QLineEdit* tagsEdit() const { return tags_; }
    QPushButton* saveButton() const { return save_; }
    FormField* fileField() const { return fileField_; }

Q_SIGNALS:
    // The document was added or saved (its id).
    void saved(const QString& id);

private:
    void save();
    void updateValidity();
    // The edited fields: title, description, folderId, tags, translation, originalLanguage.
    Json fields(bool forPatch) const;

    ViewContext& context_;
    QString id_; // empty in add mode
    QString chosen_;
    FormField* fileField_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLineEdit* title_;
    Select* folder_;
    QPlainTextEdit* description_;
    QComboBox* language_;
    QPlainTextEdit* translation_;
    QLineEdit* tags_;
    QPushButton* save_;
    bool busy_ = false;
};

// Tags typed as "a, b,, c": trimmed, empty ones dropped.
kh::Json splitTags(const QString& text);

} // namespace kh::app
