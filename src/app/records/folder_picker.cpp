/*
 * Builds a modal list of documents that can be filed into one folder, with a search box, an
 * empty-state label and a footer whose primary button reports the checked document ids. The
 * constructor fills the list and a vector of lowercased search texts in the same order, so row i
 * always pairs with haystacks_[i]; filter() depends on that pairing to hide rows. Clicking a row
 * flips its check, every item change reruns updateButton(), and the add button emits chosen with
 * the checked ids before dismissing. filter() and updateButton() run once at the end of
 * construction to set the starting state.
 */
#include "app/records/folder_picker.h"

#include "app/context/file_functions.h"
#include "app/context/json_read.h"
#include "app/ui/form_field.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

FolderPicker::FolderPicker(QWidget* host, const Json& folder, const std::vector<const Json*>& documents,
                           const Json& folders)
    : ModalDialog(host, tr("Add documents to \u201c%1\u201d").arg(textOf(folder, "name"))) {
    setObjectName(QStringLiteral("folderPicker"));
    const QString folderId = textOf(folder, "id");
    search_ = makeLineEdit(tr("Search documents\u2026"));
    search_->setObjectName(QStringLiteral("pickerSearch"));
    body()->addWidget(search_);
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("pickerList"));
    list_->setMinimumHeight(260);
    list_->setIconSize(QSize(18, 18));
    body()->addWidget(list_);
    empty_ = new QLabel;
    empty_->setProperty("tone", "soft");
    empty_->setWordWrap(true);
    body()->addWidget(empty_);

    const QColor ink = tokens().textSoft;
    for (const Json* document : documents) {
        // Documents already in the target folder get neither a row nor a haystack entry, which
        // keeps the two sequences aligned.
        if (textOf(*document, "folderId") == folderId)
            continue;
        QString title = textOf(*document, "title").trimmed();
        if (title.isEmpty())
            title = textOf(*document, "fileName");
        // Location suffix: "Unfiled" for an empty folderId, the other folder's name when it is
        // found in folders, otherwise the word "folder".
        const QString where = [&] {
            const QString in = textOf(*document, "folderId");
            if (in.isEmpty())
                return tr("Unfiled");
            const Json* other = recordById(folders, in);
            return tr("In \u201c%1\u201d").arg(other ? textOf(*other, "name") : tr("folder"));
        }();
        auto* item = new QListWidgetItem(
            icon(isImageDoc(*document) ? QStringLiteral("images") : QStringLiteral("file-text"), ink),
            title + QStringLiteral("  \u00b7  ") + where);
        // The id kept under Qt::UserRole is what selectedIds() reads back and what chosen carries.
        item->setData(Qt::UserRole, textOf(*document, "id"));
        // The flags leave out ItemIsSelectable, so a click never selects the row; the itemClicked
        // handler below does the checking instead.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        list_->addItem(item);
        QStringList tags;
        for (const Json& tag : listOf(*document, "tags"))
            if (tag.is_string())
                tags << QString::fromStdString(tag.get<std::string>());
        // The search text joins the raw title, the file name and only the string tags, then
        // lowercases them; e.g. title "Will", file "will.pdf", tags ["estate", 3] gives "will
        // will.pdf estate".
        haystacks_.push_back(
            (textOf(*document, "title") + u' ' + textOf(*document, "fileName") + u' ' + tags.join(u' '))
                .toLower());
    }
    // Any click on the row flips its check state, which raises itemChanged and so refreshes the
    // button.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(list_, &QListWidget::itemChanged, this, &FolderPicker::updateButton);
    connect(search_, &QLineEdit::textChanged, this, &FolderPicker::filter);

    auto* cancel = new QPushButton(tr("Cancel"));
    add_ = new QPushButton;
    add_->setObjectName(QStringLiteral("pickerAdd"));
    add_->setProperty("variant", "primary");
    footer()->addStretch();
    footer()->addWidget(cancel);
    footer()->addWidget(add_);
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    connect(add_, &QPushButton::clicked, this, [this] {
        const QStringList ids = selectedIds();
        if (ids.isEmpty())
            return;
        Q_EMIT chosen(ids);
        dismiss();
    });
    filter();
    updateButton();
}

// Walks every row, hidden ones included, so a document checked before a search narrowed the list
// is still handed over.
QStringList FolderPicker::selectedIds() const {
    QStringList ids;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked)
            ids << list_->item(i)->data(Qt::UserRole).toString();
    return ids;
}

// An empty query (after trim) shows every row, and otherwise a row shows when its haystack
// contains the query as a substring. The label then reads "every document is already here" when
// the list has no rows at all, "No documents match." when rows exist but none show, and is blank
// and hidden otherwise; the list itself hides only when it has no rows.
void FolderPicker::filter() {
    const QString query = search_->text().trimmed().toLower();
    int shown = 0;
    for (int i = 0; i < list_->count(); ++i) {
        const bool match = query.isEmpty() || haystacks_[std::size_t(i)].contains(query);
        list_->item(i)->setHidden(!match);
        shown += match ? 1 : 0;
    }
    if (list_->count() == 0)
        empty_->setText(
            tr("Every document is already in this folder. Add a new one with \u201cAdd document\u201d."));
    else
        empty_->setText(shown == 0 ? tr("No documents match.") : QString());
    empty_->setVisible(!empty_->text().isEmpty());
    list_->setVisible(list_->count() > 0);
}

void FolderPicker::updateButton() {
    // The count sets both state and wording: 0 disables the button labelled "Add", 1 gives "Add 1
    // document", 3 gives "Add 3 documents".
    const int count = int(selectedIds().size());
    add_->setEnabled(count > 0);
    add_->setText(count == 0   ? tr("Add")
                  : count == 1 ? tr("Add 1 document")
                               : tr("Add %1 documents").arg(count));
}

} // namespace kh::app
