/*
 * Builds the research folders bar: a heading row with a drop hint, the "New folder" button and its
 * name field, and a flow of chips that is torn down and rebuilt on every change. showFolders
 * stores the folder list, counts and filter, then calls rebuild. setDragging and startRename
 * change state and rebuild as well, which is how the Unfiled chip and the rename field appear.
 * Chips turn clicks, drops and double-clicks into the bar's signals, and the Unfiled chip's
 * "__none__" value becomes an empty folder in fileRequested. Name fields report through a queued
 * call, because the answer deletes or replaces them.
 */
#include "app/records/research_folders_bar.h"

#include "app/records/research_grid.h"
#include "app/ui/flow_layout.h"
#include "app/ui/icons.h"
#include "app/ui/layout_tools.h"
#include "app/ui/theme.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace kh::app {

namespace {

// A name field that ends once: Enter or leaving it accepts, Escape cancels.
class NameEdit : public QLineEdit {
public:
    // `done` receives true when the name is accepted (Enter or focus loss) and false on Escape.
    explicit NameEdit(std::function<void(bool accept)> done)
        : done_(std::move(done)) {}

protected:
    // Escape and Enter are consumed here and never reach QLineEdit; every other key edits the text
    // as usual.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape)
            return finish(false);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            return finish(true);
        QLineEdit::keyPressEvent(event);
    }
    // Losing focus counts as accepting, so clicking elsewhere keeps the typed name.
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        finish(true);
    }

private:
    // finished_ lets only the first of Enter, Escape or focus loss through. Hiding the field after
    // Enter also takes its focus, and without the flag that would answer a second time. The
    // callback is copied into the queued call, and since the call is tied to this field, it is
    // dropped if the field is destroyed first.
    void finish(bool accept) {
        if (finished_)
            return;
        finished_ = true;
        // The owner rebuilds the bar (deleting this field) in answer.
        QTimer::singleShot(0, this, [done = done_, accept] { done(accept); });
    }
    // Called exactly once per field, after the event loop turns.
    std::function<void(bool)> done_;
    bool finished_ = false;
};

} // namespace

// Checkable so that the chip whose value equals the current filter can show as checked.
FolderChip::FolderChip(const QString& text, const QString& folder, QWidget* parent)
    : QPushButton(text, parent)
    , folder_(folder) {
    setProperty("role", "filterChip");
    setCheckable(true);
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
}

// repolish re-applies the style sheet so rules on the dropTarget property take effect.
void FolderChip::highlight(bool on) {
    setProperty("dropTarget", on);
    repolish(this);
}

// Only drags that carry a research item id are taken, and only by chips whose drop target is
// enabled ("All" is not).
void FolderChip::dragEnterEvent(QDragEnterEvent* event) {
    if (!acceptsDrops_ || draggedItemId(event->mimeData()).isEmpty())
        return event->ignore();
    highlight(true);
    event->acceptProposedAction();
}

void FolderChip::dragLeaveEvent(QDragLeaveEvent* event) {
    highlight(false);
    QPushButton::dragLeaveEvent(event);
}

// The drop is checked again because it arrives as a separate event from the drag enter.
void FolderChip::dropEvent(QDropEvent* event) {
    highlight(false);
    const QString id = draggedItemId(event->mimeData());
    if (!acceptsDrops_ || id.isEmpty())
        return event->ignore();
    // IgnoreAction tells the source nothing was moved, so the grid keeps its rows.
    event->setDropAction(Qt::IgnoreAction); // the card stays where the grid puts it
    event->accept();
    Q_EMIT cardDropped(id, folder_);
}

// The base handler runs first so the button's own click handling stays intact.
void FolderChip::mouseDoubleClickEvent(QMouseEvent* event) {
    QPushButton::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked();
}

// The name field starts hidden and takes the button's place only while a folder is being named.
ResearchFoldersBar::ResearchFoldersBar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("researchFolders"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* title = new QLabel(tr("FOLDERS"));
    title->setProperty("role", "researchHeading");
    head->addWidget(title);
    hint_ = new QLabel(tr("Drop a card on a folder to file it"));
    hint_->setObjectName(QStringLiteral("folderDropHint"));
    hint_->setProperty("tone", "soft");
    hint_->hide();
    head->addWidget(hint_, 1);
    head->addStretch();
    newFolder_ = new QPushButton(tr("New folder"));
    newFolder_->setObjectName(QStringLiteral("newFolder"));
    newFolder_->setProperty("variant", "ghost");
    newFolder_->setIcon(icon(QStringLiteral("plus"), tokens().textSoft, 14));
    head->addWidget(newFolder_);
    newFolderEdit_ = new NameEdit([this](bool accept) { finishNewFolder(accept); });
    newFolderEdit_->setObjectName(QStringLiteral("newFolderName"));
    newFolderEdit_->setPlaceholderText(tr("Folder name\u2026"));
    newFolderEdit_->setMaximumWidth(220);
    newFolderEdit_->hide();
    head->addWidget(newFolderEdit_);
    column->addLayout(head);
    chips_ = new QWidget;
    flow_ = new FlowLayout(chips_, 6);
    flow_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(chips_);

    // Clearing and focusing the field means focus loss later accepts whatever was typed, even
    // nothing.
    connect(newFolder_, &QPushButton::clicked, this, [this] {
        newFolder_->hide();
        newFolderEdit_->clear();
        newFolderEdit_->show();
        newFolderEdit_->setFocus();
    });
}

// The values are kept so that setDragging and startRename can rebuild without new data from the
// owner.
void ResearchFoldersBar::showFolders(const std::vector<Folder>& folders, int total, int unfiled,
                                     const QString& filter) {
    folders_ = folders;
    total_ = total;
    unfiled_ = unfiled;
    filter_ = filter;
    rebuild();
}

// Returns early when nothing changed, which saves a rebuild on repeated calls. While dragging, the
// Unfiled chip is shown even at a count of zero so a card can still be unfiled.
void ResearchFoldersBar::setDragging(bool dragging) {
    if (dragging_ == dragging)
        return;
    dragging_ = dragging;
    hint_->setVisible(dragging);
    rebuild();
}

// Searches every FolderChip under chips_, including those inside folder boxes. Returns null for a
// folder being renamed, whose chip is replaced by a field, and for "__none__" while Unfiled is
// hidden.
FolderChip* ResearchFoldersBar::chip(const QString& folder) const {
    for (auto* chip : chips_->findChildren<FolderChip*>())
        if (chip->folder() == folder)
            return chip;
    return nullptr;
}

// The name is matched against folders_ in rebuild; a name that is not listed produces no rename
// field.
void ResearchFoldersBar::startRename(const QString& folder) {
    renaming_ = folder;
    rebuild();
}

// renameEdit_ is reset before the layout is cleared and set again only if a folder matches
// renaming_.
void ResearchFoldersBar::rebuild() {
    clearLayout(flow_);
    renameEdit_ = nullptr;
    const ThemeTokens& t = tokens();
    // A chip is checked when its value equals the current filter. A drop on the "__none__" chip is
    // reported with an empty folder.
    const auto addChip = [&](const QString& text, const QString& value, bool droppable) {
        auto* chip = new FolderChip(text, value);
        chip->setObjectName(QStringLiteral("folderChip"));
        chip->setChecked(filter_ == value);
        chip->setDropTarget(droppable);
        connect(chip, &QPushButton::clicked, this, [this, value] { Q_EMIT filterChosen(value); });
        connect(chip, &FolderChip::cardDropped, this, [this](const QString& id, const QString& folder) {
            Q_EMIT fileRequested(id, folder == u"__none__" ? QString() : folder);
        });
        return chip;
    };
    flow_->addWidget(addChip(tr("All %1").arg(total_), QStringLiteral("all"), false));
    for (const Folder& folder : folders_) {
        // The folder being renamed is shown as a name field holding its current name, in place of
        // its chip.
        if (folder.name == renaming_) {
            auto* edit = new NameEdit([this](bool accept) { finishRename(accept); });
            edit->setObjectName(QStringLiteral("renameFolder"));
            edit->setText(folder.name);
            edit->setMinimumWidth(160);
            flow_->addWidget(edit);
            renameEdit_ = edit;
            // Focus and selection are deferred until the field has been placed in the layout and
            // shown.
            QTimer::singleShot(0, edit, [edit] {
                edit->setFocus();
                edit->selectAll();
            });
            continue;
        }
        // The chip and its delete button share one box so the flow layout wraps them together.
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("folderBox"));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        FolderChip* chip =
            addChip(QStringLiteral("%1  %2").arg(folder.name).arg(folder.count), folder.name, true);
        chip->setToolTip(
            tr("Click to filter \u00b7 double-click to rename \u00b7 drag a card here to file it"));
        connect(chip, &FolderChip::doubleClicked, this, [this, name = folder.name] { startRename(name); });
        row->addWidget(chip);
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("deleteFolder"));
        remove->setProperty("role", "chipRemove");
        remove->setIcon(icon(QStringLiteral("x"), t.textSoft, 12));
        remove->setToolTip(tr("Delete folder (its items become unfiled)"));
        remove->setAccessibleName(tr("Delete folder %1").arg(folder.name));
        connect(remove, &QToolButton::clicked, this,
                [this, name = folder.name] { Q_EMIT deleteRequested(name); });
        row->addWidget(remove);
        flow_->addWidget(box);
    }
    // Example: with unfiled 0, the chip is shown only while a drag is running.
    if (unfiled_ > 0 || dragging_) {
        FolderChip* chip = addChip(tr("Unfiled %1").arg(unfiled_), QStringLiteral("__none__"), true);
        chip->setToolTip(tr("Items not in any folder"));
        flow_->addWidget(chip);
    }
    chips_->updateGeometry();
}

// The text is read and trimmed before the field is replaced. Cancelled, empty or all-space names
// emit nothing, and "  Wills " is sent as "Wills".
void ResearchFoldersBar::finishNewFolder(bool accept) {
    const QString name = newFolderEdit_->text().trimmed();
    newFolderEdit_->hide();
    newFolder_->show();
    // The field is reused: a new start must be able to finish again.
    auto* fresh = new NameEdit([this](bool ok) { finishNewFolder(ok); });
    fresh->setObjectName(QStringLiteral("newFolderName"));
    fresh->setPlaceholderText(newFolderEdit_->placeholderText());
    fresh->setMaximumWidth(220);
    fresh->hide();
    // itemAt(0) is the heading row, because the constructor adds it to the column first.
    layout()->itemAt(0)->layout()->replaceWidget(newFolderEdit_, fresh);
    // deleteLater, since this runs from a call queued on the old field itself.
    newFolderEdit_->deleteLater();
    newFolderEdit_ = fresh;
    if (accept && !name.isEmpty())
        Q_EMIT createRequested(name);
}

// The typed name is read before rebuild drops the field. With no field, `to` is empty. Nothing is
// emitted unless a rename was pending and was accepted.
void ResearchFoldersBar::finishRename(bool accept) {
    const QString from = renaming_;
    const QString to = renameEdit_ ? renameEdit_->text() : QString();
    renaming_.clear();
    rebuild();
    if (accept && !from.isEmpty())
        Q_EMIT renameRequested(from, to);
}

} // namespace kh::app
