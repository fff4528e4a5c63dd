/*
 * Shows a modal list of entries narrowed by a search box; clicking a row emits `picked` with that
 * entry's id and dismisses the dialog. The entries are fixed at construction, and every change to
 * the search text rebuilds the visible rows from them.
 */
#include "app/records/pick_dialog.h"

#include "app/ui/form_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace kh::app {

PickDialog::PickDialog(QWidget* host, const QString& title, const QString& searchPlaceholder,
                       const QString& emptyText, QList<Entry> entries, int limit)
    : ModalDialog(host, title)
    , entries_(std::move(entries))
    , limit_(limit) {
    setObjectName(QStringLiteral("pickDialog"));
    search_ = makeLineEdit(searchPlaceholder);
    search_->setObjectName(QStringLiteral("pickSearch"));
    body()->addWidget(search_);
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("pickList"));
    list_->setMinimumHeight(240);
    body()->addWidget(list_);
    empty_ = new QLabel(emptyText);
    empty_->setProperty("tone", "soft");
    body()->addWidget(empty_);
    connect(search_, &QLineEdit::textChanged, this, &PickDialog::filter);
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { pick(item->data(Qt::UserRole).toString()); });
    // Fills the list once, before any text has been typed.
    filter();
    search_->setFocus();
}

void PickDialog::pick(const QString& id) {
    Q_EMIT picked(id);
    dismiss();
}

// The match is a case-insensitive substring test on the trimmed query against the title only,
// never the detail. An empty query matches every entry. The limit caps the rows shown, and a
// negative limit means no cap. With a limit of 60, the first 60 matches in entry order are shown.
void PickDialog::filter() {
    list_->clear();
    const QString query = search_->text().trimmed().toLower();
    int shown = 0;
    for (const Entry& entry : entries_) {
        if (limit_ >= 0 && shown >= limit_)
            break;
        if (!query.isEmpty() && !entry.title.toLower().contains(query))
            continue;
        auto* item =
            new QListWidgetItem(entry.detail.isEmpty() ? entry.title : entry.title + u'\n' + entry.detail);
        // The row keeps the entry id, which is what the click handler passes to `pick`.
        item->setData(Qt::UserRole, entry.id);
        list_->addItem(item);
        ++shown;
    }
    // When nothing matches, the list is hidden and the empty text is shown in its place.
    list_->setVisible(shown > 0);
    empty_->setVisible(shown == 0);
}

} // namespace kh::app
