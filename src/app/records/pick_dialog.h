// A searchable list to pick one entry from ("Tag a person from your family tree", "Link to a
// research item"): each row a title and a line under it; a click picks it and closes.
#pragma once

#include "app/ui/modal_dialog.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace kh::app {

class PickDialog : public ModalDialog {
    Q_OBJECT
public:
    struct Entry {
        QString id;
        QString title;
        QString detail;
    };
    PickDialog(QWidget* host, const QString& title, const QString& searchPlaceholder,
               const QString& emptyText, QList<Entry> entries, int limit = -1);
    QLineEdit* searchEdit() const { return search_; }
    QListWidget* list() const { return list_; }
    QLabel* emptyLabel() const { return empty_; }
    // Picks the row showing `id` (as a click on it does).
    void pick(const QString& id);

Q_SIGNALS:
    void picked(const QString& id);

private:
    void filter();
    QList<Entry> entries_;
    int limit_;
    QLineEdit* search_;
    QListWidget* list_;
    QLabel* empty_;
};

} // namespace kh::app
