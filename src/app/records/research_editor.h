// The dialog that adds or edits a research item of any kind: its title or name parts, the kind's
// fields, description, date, confidence, status and folder, then links, notes, tags, attachments,
// the family-tree person (person items) and linked items. "Save" hands the item to the store; a
// person item's tree person then follows its confidence.
#pragma once

#include "app/ui/modal_dialog.h"

#include "core/util/json.h"

#include <QHash>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace kh::app {

class FlowLayout;
class LocalizedNameEditor;
class NotesEditor;
class Select;
class ViewContext;

class ResearchEditor : public ModalDialog {
    Q_OBJECT
public:
    using Json = kh::Json;

    ResearchEditor(QWidget* host, ViewContext& context, const Json& item);
    static ResearchEditor* open(QWidget* host, ViewContext& context, const Json& item);

    // A new item of a kind: every text empty, every list empty, confidence "possible", status "active".
    static Json newItem(const QString& kind);
    static QString kindHint(const QString& kind);
    static QString titleLabel(const QString& kind);
    static QString descriptionLabel(const QString& kind); // empty for notes
    // The kind fields of an item that hold a value: label and shown text, in the editor's order.
    // The relationship field reads "Relationship" while `confidence` is confirmed.
    static QList<QPair<QString, QString>> filledFields(const Json& item, const QString& confidence);

    // The item as edited now.
    Json edited() const;
    // Saves through the store (and moves the linked tree person's status with the confidence).
    void save();

    // ---- For the item's parts
    QLineEdit* titleEdit() const { return title_; }
    QLineEdit* nameEdit(const char* key) const; // firstName, middleName, lastName
    QWidget* fieldEdit(const QString& key) const;
    QString fieldValue(const QString& key) const; // "" for a field the kind does not have
    Select* confidenceSelect() const { return confidence_; }
    Select* statusSelect() const { return status_; }
    QLineEdit* folderEdit() const { return folder_; }
    QLineEdit* tagEdit() const { return tagInput_; }
    NotesEditor* notes() const { return notes_; }
    Select* aboutSelect() const { return about_; }
    QPushButton* saveButton() const { return save_; }
    QRadioButton* linkInPlace() const { return linkMode_; }
    QPushButton* addFileButton() const { return addFile_; }
    QPushButton* addFolderButton() const { return addFolder_; }
    QLineEdit* linkedSearch() const { return linkedSearch_; }

    void addTag(const QString& text);
    void removeLastTag();
    void addLink();
    void toggleLinked(const QString& itemId);
    void linkTreePerson(const QString& personId);
    void unlinkTreePerson(const QString& personId);
    void addNewTreePerson();
    void addFiles();
    void addFolderAttachment();
    void chooseAbout(const QString& personItemId);

Q_SIGNALS:
    // The item was saved under this id.
    void saved(const QString& itemId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* sectionHeading(const QString& text);
    void buildTitle();
    void buildFields();
    void buildLinks();
    void buildTags();
    void buildAttachments();
    void buildTree();
    void buildLinked();
    void showLinks();
    void showTags();
    void showAttachments();
    void showTree();
    void showLinked();
    void syncPersonTitle();
    QString kind() const { return kind_; }
    void openPersonPicker();
    // The first linked tree person's status follows the saved item's confidence.
    void followCertainty(const Json& item);

    ViewContext& context_;
    Json item_; // lists live here; texts are read from the fields
    QString kind_;
    QLineEdit* title_ = nullptr;
    QHash<QString, QLineEdit*> nameParts_;
    LocalizedNameEditor* localized_ = nullptr;
    Select* about_ = nullptr;
    QPushButton* useTitle_ = nullptr;
    QHash<QString, QWidget*> fields_;
    QPlainTextEdit* description_ = nullptr;
    QLineEdit* date_;
    Select* confidence_;
    Select* status_;
    QLineEdit* folder_;
    QVBoxLayout* linkRows_;
    NotesEditor* notes_;
    QWidget* tagPills_;
    FlowLayout* tagFlow_;
    QLineEdit* tagInput_;
    QVBoxLayout* attachmentRows_;
    QRadioButton* linkMode_;
    QPushButton* addFile_;
    QPushButton* addFolder_;
    QVBoxLayout* treeRows_ = nullptr;
    QLineEdit* linkedSearch_ = nullptr;
    QVBoxLayout* linkedRows_ = nullptr;
    QLabel* linkedEmpty_ = nullptr;
    QPushButton* save_;
};

} // namespace kh::app
