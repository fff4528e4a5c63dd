/*
 * Builds one dialog that either adds a document or edits one; the choice is whether a record was
 * passed. In add mode a file row appears, and Browse or choose() sets chosen_. In edit mode the
 * fields are filled from the record and its id is kept. updateValidity enables Save only for an
 * allowed file type in add mode, and never while busy_ is set. save either patches the stored
 * record at once, or hands the file and fields() to addDocumentFile and waits for its answer
 * before emitting saved and closing.
 */
#include "app/records/document_editor.h"

#include "app/context/json_read.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/records/document_import.h"
#include "app/ui/form_field.h"
#include "core/model/json_access.h"
#include "core/util/file_names.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

// Splits on every comma, trims each part and drops parts that end up empty, so " x ,,y " gives
// ["x","y"] and an empty string gives an empty array, never null.
Json splitTags(const QString& text) {
    Json tags = Json::array();
    for (const QString& part : text.split(u','))
        if (const QString tag = part.trimmed(); !tag.isEmpty())
            tags.push_back(utf8(tag));
    return tags;
}

// A function-local static, built once on first call and shared by every dialog; the editor puts an
// empty entry before it so a document can have no language.
const QStringList& DocumentEditor::languageSuggestions() {
    static const QStringList list{
        QStringLiteral("Russian"),  QStringLiteral("Ukrainian"),  QStringLiteral("Belarusian"),
        QStringLiteral("Polish"),   QStringLiteral("Romanian"),   QStringLiteral("Bulgarian"),
        QStringLiteral("Serbian"),  QStringLiteral("Greek"),      QStringLiteral("Georgian"),
        QStringLiteral("Armenian"), QStringLiteral("Hebrew"),     QStringLiteral("Arabic"),
        QStringLiteral("Chinese"),  QStringLiteral("Japanese"),   QStringLiteral("Korean"),
        QStringLiteral("Hindi"),    QStringLiteral("Thai"),       QStringLiteral("Vietnamese"),
        QStringLiteral("Spanish"),  QStringLiteral("Portuguese"), QStringLiteral("French"),
        QStringLiteral("German"),   QStringLiteral("Italian"),    QStringLiteral("Other")};
    return list;
}

DocumentEditor::DocumentEditor(QWidget* host, ViewContext& context, const Json* document,
                               const QString& folderId)
    : ModalDialog(host, document ? tr("Edit document") : tr("Add document"), Width::Wide)
    , context_(context)
    , id_(document ? textOf(*document, "id") : QString()) {
    setObjectName(QStringLiteral("documentEditor"));
    body()->setSpacing(12);
    // Only add mode gets the file row, so file_, browse_ and fileField_ stay null when editing;
    // updateValidity uses file_ being null to tell the modes apart.
    if (!document) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        file_ = makeLineEdit(tr("No file selected"));
        file_->setObjectName(QStringLiteral("documentFile"));
        file_->setReadOnly(true);
        browse_ = new QPushButton(tr("Browse"));
        browse_->setObjectName(QStringLiteral("browseDocument"));
        line->addWidget(file_, 1);
        line->addWidget(browse_);
        fileField_ = new FormField(tr("File"), row,
                                   tr("Allowed: PDF, JPG, JPEG, PNG. The original is never modified."));
        body()->addWidget(fileField_);
        // Only the first picked path is taken; cancelling the system dialog returns an empty list
        // and leaves the current choice as it was.
        connect(browse_, &QPushButton::clicked, this, [this] {
            const QStringList picked =
                context_.shell().openFiles({FileFilter{tr("Documents & images"), documentExtensions()}});
            if (!picked.isEmpty())
                choose(picked.first());
        });
    }

    title_ = makeLineEdit();
    title_->setObjectName(QStringLiteral("documentTitle"));
    // The empty id comes first as "No folder", so an empty folder value maps to it and fields()
    // can treat it as an unset optional.
    Select::Options folders{{QString(), tr("No folder")}};
    for (const Json& folder : context.store().list(Collection::DocFolders))
        folders.append({textOf(folder, "id"), textOf(folder, "name")});
    folder_ = new Select(folders);
    folder_->setObjectName(QStringLiteral("documentFolder"));
    auto* pair = new QWidget;
    auto* pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(12);
    pairRow->addWidget(new FormField(tr("Title"), title_), 1);
    pairRow->addWidget(new FormField(tr("Folder"), folder_), 1);
    body()->addWidget(pair);

    description_ = makeTextArea(2);
    description_->setObjectName(QStringLiteral("documentDescription"));
    body()->addWidget(new FormField(tr("Description"), description_));

    auto* translationBox = new QFrame;
    translationBox->setObjectName(QStringLiteral("translationBox"));
    translationBox->setProperty("card", true);
    auto* boxLayout = new QVBoxLayout(translationBox);
    boxLayout->setContentsMargins(14, 12, 14, 12);
    boxLayout->setSpacing(10);
    auto* boxTitle = new QLabel(tr("Keep the translation with the document"));
    boxTitle->setProperty("role", "strong");
    boxLayout->addWidget(boxTitle);
    language_ = new QComboBox;
    language_->setObjectName(QStringLiteral("originalLanguage"));
    // Editable with NoInsert, so the user can type a language not in the list; it is read back
    // through currentText() without being added to the items.
    language_->setEditable(true);
    language_->addItem(QString());
    language_->addItems(languageSuggestions());
    language_->setInsertPolicy(QComboBox::NoInsert);
    boxLayout->addWidget(new FormField(tr("Original language"), language_));
    translation_ = makeTextArea(6);
    translation_->setObjectName(QStringLiteral("translation"));
    translation_->setPlaceholderText(
        tr("Paste or type the English translation here \u2014 e.g. the full text of a birth certificate. "
           "It's shown next to the document when you open it."));
    boxLayout->addWidget(translation_);
    body()->addWidget(
        new FormField(tr("Translated information"), translationBox,
                      tr("For any document not in your language. The original scan stays untouched.")));

    tags_ = makeLineEdit();
    tags_->setObjectName(QStringLiteral("documentTags"));
    body()->addWidget(
        new FormField(tr("Tags"), tags_, tr("Comma-separated, e.g. birth certificate, official, court")));

    auto* cancel = new QPushButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    // The same button serves both modes; save() decides what to do from whether id_ is empty, not
    // from this label.
    save_ = new QPushButton(document ? tr("Save") : tr("Add document"));
    save_->setObjectName(QStringLiteral("saveDocument"));
    save_->setProperty("variant", "primary");
    footer()->addStretch();
    footer()->addWidget(cancel);
    footer()->addWidget(save_);
    connect(save_, &QPushButton::clicked, this, &DocumentEditor::save);

    if (document) {
        title_->setText(textOf(*document, "title"));
        folder_->setValue(textOf(*document, "folderId"));
        // A folderId that matches no listed folder, such as a folder since removed, leaves no
        // current item, so the select falls back to "No folder" instead of showing nothing.
        if (folder_->currentIndex() < 0)
            folder_->setValue(QString());
        description_->setPlainText(textOf(*document, "description"));
        language_->setCurrentText(textOf(*document, "originalLanguage"));
        translation_->setPlainText(textOf(*document, "translation"));
        // Non-string entries in the record's tags are skipped. The rest are joined with ", " so
        // that splitTags gives back the same list if the text is saved unchanged.
        QStringList tags;
        for (const Json& tag : listOf(*document, "tags"))
            if (tag.is_string())
                tags << QString::fromStdString(tag.get<std::string>());
        tags_->setText(tags.join(QStringLiteral(", ")));
    } else {
        folder_->setValue(folderId);
        if (folder_->currentIndex() < 0)
            folder_->setValue(QString());
    }
    // Sets Save's initial state: disabled in add mode until a file is chosen, enabled in edit
    // mode.
    updateValidity();
}

void DocumentEditor::choose(const QString& path) {
    chosen_ = path;
    file_->setText(path);
    // The title is filled in only while it is blank, so a typed title survives picking another
    // file.
    if (title_->text().trimmed().isEmpty()) {
        const QString name = QString::fromStdString(util::fileNameOf(utf8(path)));
        const int dot = name.lastIndexOf(u'.');
        // The extension is cut at the last dot only when that dot is not the first character:
        // "birth.cert.pdf" gives "birth.cert", while ".scan" stays whole.
        title_->setText(dot > 0 ? name.left(dot) : name);
    }
    updateValidity();
}

void DocumentEditor::updateValidity() {
    bool valid = true;
    if (file_) {
        const bool allowed = !chosen_.isEmpty() && isDocumentPath(chosen_);
        // The warning hint and the invalid property appear only when something was chosen and its
        // type is rejected; with nothing chosen, the neutral hint returns and Save stays disabled.
        fileField_->setHint(!chosen_.isEmpty() && !allowed
                                ? tr("That file type isn't supported.")
                                : tr("Allowed: PDF, JPG, JPEG, PNG. The original is never modified."));
        fileField_->setProperty("invalid", !chosen_.isEmpty() && !allowed);
        valid = allowed;
    }
    save_->setEnabled(valid && !busy_);
}

Json DocumentEditor::fields(bool forPatch) const {
    // An emptied optional field is removed from the record when editing and left out when adding.
    auto optional = [forPatch](Json& out, const char* key, const QString& text) {
        if (!text.trimmed().isEmpty())
            out[key] = utf8(text.trimmed());
        else if (forPatch)
            out[key] = model::undefinedValue();
    };
    Json out = Json::object();
    // Title and description are always written, even when empty, so an edit can clear them; only
    // the three optional keys are removed or left out.
    out["title"] = utf8(title_->text().trimmed());
    out["description"] = utf8(description_->toPlainText().trimmed());
    optional(out, "folderId", folder_->value());
    // Tags are always sent as an array, so emptying the field stores an empty list rather than
    // keeping the old tags.
    out["tags"] = splitTags(tags_->text());
    optional(out, "translation", translation_->toPlainText());
    optional(out, "originalLanguage", language_->currentText());
    return out;
}

void DocumentEditor::save() {
    // Edit mode updates the store synchronously and closes at once; no file is touched.
    if (!id_.isEmpty()) {
        context_.store().updateDocument(id_, fields(true));
        Q_EMIT saved(id_);
        dismiss();
        return;
    }
    // Guards against a call when the button should be disabled, such as a direct call with no file
    // or an unsupported type.
    if (chosen_.isEmpty() || !isDocumentPath(chosen_))
        return;
    // busy_ set before updateValidity disables Save, so a second click cannot start a second
    // import while the first is pending.
    busy_ = true;
    save_->setText(tr("Adding\u2026"));
    updateValidity();
    // The file is copied unless the storage setting says "linked"; `this` is the receiver tied to
    // the callback.
    addDocumentFile(context_, chosen_, fields(false), !linksDocuments(context_), this,
                    [this](const kh::Result<Json>& added) {
                        busy_ = false;
                        if (!added) { // the dialog stays open and may try again
                            save_->setText(tr("Add document"));
                            updateValidity();
                            return;
                        }
                        // The id comes from the record the store returned, since add mode has no
                        // id_ of its own.
                        Q_EMIT saved(textOf(*added, "id"));
                        dismiss();
                    });
}

} // namespace kh::app
