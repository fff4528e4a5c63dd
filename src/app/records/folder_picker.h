// "Add documents to “folder”": every document not yet in the folder, searchable by title, file
// name and tags, each marked to be filed there.
#pragma once

#include "app/ui/modal_dialog.h"

#include "core/util/json.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kh::app {

class FolderPicker : public ModalDialog {
    Q_OBJECT
public:
    using Json = kh::Json;
    // `documents` are the view's documents (not gallery photos); `folders` the folder records.
    FolderPicker(QWidget* host, const Json& folder, const std::vector<const Json*>& documents,
                 const Json& folders);

    QLineEdit* searchEdit() const { return search_; }
    QListWidget* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    QLabel* emptyLabel() const { return empty_; }
    QStringList selectedIds() const;

Q_SIGNALS:
    void chosen(const QStringList& ids);

private:
    void filter();
    void updateButton();
    QLineEdit* search_;
    QListWidget* list_;
    QLabel* empty_;
    QPushButton* add_;
    std::vector<QString> haystacks_;
};

} // namespace kh::app
