/*
 * Builds and runs the "My Research" page: an export action, an info banner, five status counters,
 * a search/confidence/tag toolbar, kind chips, a folders bar, the item grid over a ResearchModel,
 * and two empty-state cards. Data flows one way: refresh rebuilds the ResearchIndex from the
 * Information list and the model from the whole store document, then rebuildChrome redraws the
 * counters, chips, tag options and folders from the shared filter_, and applyFilter pushes
 * index_.filter(filter_) into the model. Controls only write into filter_ and re-run applyFilter,
 * plus rebuildChrome when chip or folder highlights depend on the change. Folder edits report
 * through one UndoToast that remembers the store step and an optional hand-written restore.
 */
#include "app/records/research_view.h"
#include "app/context/store_adapter.h"
#include "app/records/editor_footer.h"
#include "app/records/research_editor.h"
#include "app/records/research_export_dialog.h"
#include "app/records/research_grid.h"
#include "app/records/research_item_dialog.h"
#include "app/records/research_text.h"
#include "app/ui/badges.h"
#include "app/ui/card.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/flow_layout.h"
#include "app/ui/form_field.h"
#include "app/ui/icons.h"
#include "app/ui/layout_tools.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/notices.h"
#include "app/ui/page_header.h"
#include "app/ui/theme.h"
#include "core/model/vocabulary.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kh::app {

namespace {

// The object name is the key rebuildChrome passes to findChild to write the count, so it must
// match the names in rebuildChrome's values table.
QLabel* counterValue(const char* name) {
    auto* label = new QLabel(QStringLiteral("0"));
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("role", "counterValue");
    return label;
}

} // namespace

// Widgets are added to content() in display order. The constructor ends by calling refresh so the
// counters, chips and grid are filled before first show.
ResearchView::ResearchView(ViewContext& context)
    : ViewPage(context, QStringLiteral("information"), tr("My Research"),
               tr("Gather names, profiles, calls, documents and notes \u2014 and connect them together."),
               {Collection::Information, Collection::ResearchFolders, Collection::People,
                Collection::Locations, Collection::Settings}) {
    // rebuildChrome enables this only while at least one research item exists.
    export_ = new QPushButton(tr("Export"));
    export_->setObjectName(QStringLiteral("exportResearch"));
    export_->setToolTip(tr("Export your research as a document"));
    header()->addAction(export_);
    connect(export_, &QPushButton::clicked, this, &ResearchView::openExport);

    auto* banner = new NoticeBar(NoticeBar::Tone::Info,
                                 tr("My Research \u2014 Everything here stays on your computer."));
    content()->addWidget(banner);

    // Counters.
    counters_ = new QWidget;
    counters_->setObjectName(QStringLiteral("researchCounters"));
    auto* counterRow = new QHBoxLayout(counters_);
    counterRow->setContentsMargins(0, 0, 0, 0);
    counterRow->setSpacing(12);
    // These names are the findChild keys; keep them in step with the values table in
    // rebuildChrome, or a counter stays at "0".
    const std::pair<const char*, QString> counterNames[] = {{"savedCount", tr("Saved")},
                                                            {"inProgressCount", tr("In progress")},
                                                            {"awaitingCount", tr("Awaiting reply")},
                                                            {"confirmedCount", tr("Confirmed")},
                                                            {"resolvedCount", tr("Resolved")}};
    for (const auto& [name, label] : counterNames) {
        auto* tile = new Card;
        tile->setPadding(14, 10);
        tile->body()->setSpacing(0);
        tile->body()->addWidget(counterValue(name));
        auto* caption = new QLabel(label);
        caption->setProperty("role", "counterLabel");
        tile->body()->addWidget(caption);
        counterRow->addWidget(tile, 1);
    }
    content()->addWidget(counters_);

    // Toolbar: search, confidence, tag, add.
    toolbar_ = new QWidget;
    auto* tools = new QHBoxLayout(toolbar_);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(10);
    search_ = makeLineEdit(tr("Search everything you've added\u2026"));
    search_->setObjectName(QStringLiteral("researchSearch"));
    search_->setClearButtonEnabled(true);
    search_->addAction(icon(QStringLiteral("search"), tokens().textFaint, 16), QLineEdit::LeadingPosition);
    tools->addWidget(search_, 1);
    // "all" comes first, then one option per model confidence, so the filter starts unrestricted.
    Select::Options confidences{{QStringLiteral("all"), tr("All confidence")}};
    for (const auto& choice : model::confidences())
        confidences.append({qstr(choice.value), tr(choice.label.data())});
    confidence_ = new Select(confidences);
    confidence_->setValue(QStringLiteral("all"));
    confidence_->setObjectName(QStringLiteral("confidenceFilter"));
    tools->addWidget(confidence_);
    // Only "All tags" for now; rebuildChrome replaces the options with the tags actually in use.
    tag_ = new Select({{QStringLiteral("all"), tr("All tags")}});
    tag_->setValue(QStringLiteral("all"));
    tag_->setObjectName(QStringLiteral("tagFilter"));
    tools->addWidget(tag_);
    auto* add = new QPushButton(tr("Add to Research"));
    add->setObjectName(QStringLiteral("addToResearch"));
    add->setProperty("variant", "primary");
    add->setIcon(icon(QStringLiteral("plus"), tokens().accentText, 14));
    tools->addWidget(add);
    content()->addWidget(toolbar_);
    connect(search_, &QLineEdit::textChanged, this, &ResearchView::setSearch);
    // Confidence and tag changes only re-filter; no chip or folder highlight depends on them, so
    // the chrome is not rebuilt.
    connect(confidence_, &Select::valueChanged, this, [this](const QString& value) {
        filter_.confidence = utf8(value);
        applyFilter();
    });
    connect(tag_, &Select::valueChanged, this, [this](const QString& value) {
        filter_.tag = utf8(value);
        applyFilter();
    });
    connect(add, &QPushButton::clicked, this, &ResearchView::openKindPicker);

    // Empty here; rebuildChrome clears and refills the flow on every refresh.
    kindChips_ = new QWidget;
    kindChips_->setObjectName(QStringLiteral("kindChips"));
    kindFlow_ = new FlowLayout(kindChips_, 6);
    kindFlow_->setContentsMargins(0, 0, 0, 0);
    content()->addWidget(kindChips_);

    // The bar reports a chosen folder filter, an item dropped onto a folder (fileItem), and
    // create, rename and delete requests.
    folders_ = new ResearchFoldersBar;
    content()->addWidget(folders_);
    connect(folders_, &ResearchFoldersBar::filterChosen, this, &ResearchView::setFolderFilter);
    connect(folders_, &ResearchFoldersBar::fileRequested, this, &ResearchView::fileItem);
    connect(folders_, &ResearchFoldersBar::createRequested, this, &ResearchView::createFolder);
    connect(folders_, &ResearchFoldersBar::renameRequested, this, &ResearchView::renameFolder);
    connect(folders_, &ResearchFoldersBar::deleteRequested, this, &ResearchView::deleteFolder);

    // The model is parented to the view; the grid only displays it and forwards open, edit, delete
    // and drag-to-group gestures.
    model_ = new ResearchModel(this);
    grid_ = new ResearchGrid(model_);
    content()->addWidget(grid_);
    connect(grid_, &ResearchGrid::openRequested, this, &ResearchView::openItem);
    connect(grid_, &ResearchGrid::editRequested, this, &ResearchView::openEditor);
    connect(grid_, &ResearchGrid::deleteRequested, this, &ResearchView::askDelete);
    connect(grid_, &ResearchGrid::groupRequested, this, &ResearchView::askGroup);
    // While a card is being dragged, the folders bar is told so it can act as a drop target.
    connect(grid_, &ResearchGrid::dragging, folders_, &ResearchFoldersBar::setDragging);

    // noItems_ is shown when the store holds no research items; noMatch_ is shown when items exist
    // but the filters hide them all. applyFilter chooses between them.
    auto* empty = new Card;
    empty->setObjectName(QStringLiteral("researchEmpty"));
    auto* state =
        new EmptyState(QStringLiteral("search"), tr("Your Research Space"),
                       tr("Here you can add a name, an online profile, a call you made. Everything you "
                          "collect lives here, all local and only on your computer."));
    QPushButton* first = state->addButton(tr("Add to Research"), true);
    first->setObjectName(QStringLiteral("addFirstResearch"));
    connect(first, &QPushButton::clicked, this, &ResearchView::openKindPicker);
    empty->body()->addWidget(state);
    noItems_ = empty;
    content()->addWidget(noItems_);

    auto* none = new Card;
    none->setObjectName(QStringLiteral("researchNoMatch"));
    none->body()->addWidget(new EmptyState(QStringLiteral("search"), tr("Nothing matches your filters"),
                                           tr("Try a different search, type, confidence level, or tag.")));
    noMatch_ = none;
    content()->addWidget(noMatch_);
    content()->addStretch();

    toast_ = new UndoToast(this);
    // The store's own undo is tried first. The hand-written restore runs only when that fails and
    // one was given.
    connect(toast_, &UndoToast::undoRequested, this, [this] {
        // The toast's step is undone while it is the newest; after other changes, its own
        // restoring is done instead, so nothing else is taken back with it.
        if (!this->context().store().undoStep(toastStep_) && toastUndo_)
            toastUndo_();
        // Cleared so a second undo click cannot replay the restore.
        toastUndo_ = nullptr;
        // std::exchange reads and clears the flag in one step, so the next toast does not inherit
        // the reset.
        if (std::exchange(toastResetsFilter_, false))
            setFolderFilter(QStringLiteral("all"));
    });

    // The change argument is ignored by refresh, so this is a full first fill.
    refresh(everything());
}

ResearchItemDialog* ResearchView::itemDialog() const {
    return itemDialog_;
}

// Looks the id up afresh in the Information list on every call. Callers such as the undo lambdas
// call it again rather than keep an older pointer.
const Json* ResearchView::item(const QString& id) const {
    return recordById(context().store().list(Collection::Information), id);
}

// Every store change rebuilds everything, whatever it touched. index_ must be rebuilt before
// applyFilter, which filters it; the model is rebuilt from the whole document, not only the
// Information list.
void ResearchView::refresh(const model::StoreChange&) {
    const Json& document = context().store().document();
    const Json& information = context().store().list(Collection::Information);
    index_ = records::ResearchIndex(information);
    model_->rebuild(document);
    rebuildChrome();
    applyFilter();
}

// A full refresh recreates chips and icons with the current theme tokens; the viewport update
// repaints grid rows already drawn with the old ones.
void ResearchView::restyle() {
    refresh(everything());
    grid_->viewport()->update();
}

void ResearchView::rebuildChrome() {
    StoreAdapter& store = context().store();
    const Json& information = store.list(Collection::Information);
    // With no items, export, counters, kind chips and the folders bar are hidden or disabled,
    // leaving the toolbar and the empty card.
    const bool any = !information.empty();
    export_->setEnabled(any);
    counters_->setVisible(any);
    kindChips_->setVisible(any);
    const records::ResearchCounters counts = records::researchCounters(information);
    const std::pair<const char*, int> values[] = {{"savedCount", counts.saved},
                                                  {"inProgressCount", counts.inProgress},
                                                  {"awaitingCount", counts.awaiting},
                                                  {"confirmedCount", counts.confirmed},
                                                  {"resolvedCount", counts.resolved}};
    // A label that is not found is skipped silently, so a name mismatch shows no error.
    for (const auto& [name, value] : values)
        if (auto* label = counters_->findChild<QLabel*>(QString::fromLatin1(name)))
            label->setText(QString::number(value));

    // Kind chips: "All" and every kind with items.
    clearLayout(kindFlow_);
    // If the chosen kind no longer has items, for example the last call was deleted, the filter
    // falls back to all; otherwise the grid would be empty with no chip checked.
    if (filter_.kind != records::kAll) {
        bool present = false;
        for (const auto& [kind, count] : records::kindCounts(information))
            present = present || kind == filter_.kind;
        if (!present)
            filter_.kind = std::string(records::kAll);
    }
    // The chip reads "text  count" and is checked when its value equals filter_.kind; a click goes
    // through setKindFilter, which rebuilds all chips.
    const auto addKindChip = [&](const QString& value, const QString& text, const QString& iconName,
                                 int count) {
        auto* chip = new QPushButton(QStringLiteral("%1  %2").arg(text).arg(count));
        chip->setObjectName(QStringLiteral("kindChip"));
        chip->setProperty("role", "filterChip");
        chip->setProperty("kind", value);
        chip->setCheckable(true);
        chip->setChecked(utf8(value) == filter_.kind);
        if (!iconName.isEmpty())
            chip->setIcon(icon(iconName, KindChip::colourFor(value), 14));
        connect(chip, &QPushButton::clicked, this, [this, value] { setKindFilter(value); });
        kindFlow_->addWidget(chip);
    };
    // The "All" chip has no icon and counts every item.
    addKindChip(QStringLiteral("all"), tr("All"), QString(), static_cast<int>(information.size()));
    // One chip per kind that has items, labelled from the research-kinds vocabulary.
    for (const auto& [kind, count] : records::kindCounts(information)) {
        const QString value = QString::fromStdString(kind);
        addKindChip(value, qstr(model::labelOf(model::researchKinds(), kind)), KindChip::iconFor(value),
                    count);
    }

    // Tags in use.
    Select::Options tags{{QStringLiteral("all"), tr("All tags")}};
    for (const std::string& tag : records::tagsInUse(information))
        tags.append({QString::fromStdString(tag), QStringLiteral("#") + QString::fromStdString(tag)});
    {
        // The blocker keeps setOptions and setValue from emitting valueChanged, which would call
        // applyFilter in the middle of the rebuild.
        const QSignalBlocker quiet(tag_);
        tag_->setOptions(tags);
        tag_->setValue(QString::fromStdString(filter_.tag));
        // A negative index means the remembered tag is no longer in use, so both the filter and
        // the select fall back to all.
        if (tag_->currentIndex() < 0) {
            filter_.tag = std::string(records::kAll);
            tag_->setValue(QStringLiteral("all"));
        }
    }

    // Folders with their counts.
    const auto names = records::researchFolders(store.list(Collection::ResearchFolders), information);
    QHash<QString, int> counts2;
    int unfiled = 0;
    for (const auto& record : information) {
        const std::string folder = records::folderOf(record);
        if (folder.empty())
            ++unfiled;
        else
            ++counts2[QString::fromStdString(folder)];
    }
    std::vector<ResearchFoldersBar::Folder> folders;
    for (const std::string& name : names) {
        const QString folder = QString::fromStdString(name);
        // counts2.value returns 0 for a listed folder with no items, so empty folders still appear
        // with a zero.
        folders.push_back({folder, counts2.value(folder)});
    }
    // The total, the unfiled count and the current folder filter are passed so the bar can show
    // counts and highlight the active folder.
    folders_->showFolders(folders, static_cast<int>(information.size()), unfiled,
                          QString::fromStdString(filter_.folder));
    folders_->setVisible(any);
    // The toolbar stays visible even with no items.
    toolbar_->setVisible(true);
}

// index_ decides whether any item exists at all; the model's row count after filtering decides
// between the grid and the no-match card.
void ResearchView::applyFilter() {
    model_->show(index_.filter(filter_));
    const bool any = index_.size() > 0;
    noItems_->setVisible(!any);
    noMatch_->setVisible(any && model_->rowCount() == 0);
    grid_->setVisible(model_->rowCount() > 0);
}

// Search only re-filters; it changes no chip or folder highlight.
void ResearchView::setSearch(const QString& text) {
    filter_.search = utf8(text);
    applyFilter();
}

// Kind chips take their checked state from filter_.kind, so the chrome is rebuilt before
// filtering.
void ResearchView::setKindFilter(const QString& kind) {
    filter_.kind = utf8(kind);
    rebuildChrome();
    applyFilter();
}

// The folders bar highlights filter_.folder, so it is redrawn before filtering.
void ResearchView::setFolderFilter(const QString& folder) {
    filter_.folder = utf8(folder);
    rebuildChrome();
    applyFilter();
}

// latestStep is read right after the caller's store change, so undoing toastStep_ reverts exactly
// that change; manualUndo covers the case where newer steps make that impossible.
void ResearchView::showToast(const QString& message, std::function<void()> manualUndo, bool resetsFilter) {
    toastStep_ = context().store().latestStep();
    toastUndo_ = std::move(manualUndo);
    toastResetsFilter_ = resetsFilter;
    toast_->showMessage(message);
}

// A trimmed empty folder name means unfiled. Filing into the folder an item already has does
// nothing and shows no toast.
void ResearchView::fileItem(const QString& itemId, const QString& folder) {
    const Json* record = item(itemId);
    if (!record)
        return;
    const QString previous = QString::fromStdString(records::folderOf(*record));
    const QString target = folder.trimmed();
    if (previous == target)
        return;
    // Only the folder field is sent, so the item's other fields are left alone.
    context().store().updateInformation(itemId, Json{{"folder", utf8(target)}});
    showToast(target.isEmpty() ? tr("Moved to Unfiled") : tr("Filed in \u201c%1\u201d").arg(target),
              [this, itemId, previous] {
                  // The restore checks that the item still exists, since it may have been deleted
                  // before undo was clicked.
                  if (item(itemId))
                      context().store().updateInformation(itemId, Json{{"folder", utf8(previous)}});
              });
}

// A drop onto the item itself, or onto an id no longer in the store, is ignored.
void ResearchView::askGroup(const QString& draggedId, const QString& targetId) {
    const Json* first = item(draggedId);
    const Json* second = item(targetId);
    if (!first || !second || draggedId == targetId)
        return;
    auto* dialog = new ModalDialog(window(), tr("Create a folder with these items?"));
    dialog->setObjectName(QStringLiteral("groupDialog"));
    auto* text = new QLabel(tr("This will file %1 and %2 together in a new folder. You can rename or undo it "
                               "afterwards.")
                                .arg(QString::fromStdString(records::itemName(*first)),
                                     QString::fromStdString(records::itemName(*second))));
    text->setObjectName(QStringLiteral("groupText"));
    text->setWordWrap(true);
    // Plain text, so item names containing markup characters are shown literally.
    text->setTextFormat(Qt::PlainText);
    dialog->body()->addWidget(text);
    QLineEdit* name = makeLineEdit(tr("e.g. Birth mother"));
    name->setObjectName(QStringLiteral("groupFolderName"));
    dialog->body()->addWidget(new FormField(tr("Folder name"), name));
    // Both the save button and Enter in the name field call this; the Enter path also dismisses
    // the dialog itself.
    const auto confirm = [this, draggedId, targetId, name] {
        groupInto(draggedId, targetId, name->text());
    };
    addCancelAndSave(*dialog, tr("Create folder"), QStringLiteral("createFolder"), confirm);
    connect(name, &QLineEdit::returnPressed, dialog, [dialog, confirm] {
        confirm();
        dialog->dismiss();
    });
    dialog->open();
    name->setFocus();
}

// Both items are looked up again, because either may have been deleted while the dialog was open.
void ResearchView::groupInto(const QString& firstId, const QString& secondId, const QString& typedName) {
    const Json* first = item(firstId);
    const Json* second = item(secondId);
    if (!first || !second)
        return;
    QString name = typedName.trimmed();
    // A blank name becomes "New folder" rather than filing the items unfiled.
    if (name.isEmpty())
        name = tr("New folder");
    StoreAdapter& store = context().store();
    const QString firstBefore = QString::fromStdString(records::folderOf(*first));
    const QString secondBefore = QString::fromStdString(records::folderOf(*second));
    // added is true only when addResearchFolder grew the list, that is when the name was new; the
    // undo uses it to avoid removing a folder that already existed.
    const std::size_t listedBefore = store.list(Collection::ResearchFolders).size();
    bool added = false;
    {
        // The batch turns the folder addition and both updates into one undo step; it closes at
        // the end of this block.
        auto step = store.batch(tr("Group two research items into a folder"));
        store.addResearchFolder(name);
        added = store.list(Collection::ResearchFolders).size() > listedBefore;
        store.updateInformation(firstId, Json{{"folder", utf8(name)}});
        store.updateInformation(secondId, Json{{"folder", utf8(name)}});
    }
    // The view switches to the new folder so the two grouped items are what the user sees.
    filter_.folder = utf8(name);
    rebuildChrome();
    applyFilter();
    showToast(tr("Folder \u201c%1\u201d created").arg(name),
              [this, firstId, secondId, firstBefore, secondBefore, name, added] {
                  // The restore runs as its own batch and resets each item only if it still
                  // exists.
                  StoreAdapter& s = context().store();
                  auto step = s.batch(tr("Undo grouping into a folder"));
                  if (item(firstId))
                      s.updateInformation(firstId, Json{{"folder", utf8(firstBefore)}});
                  if (item(secondId))
                      s.updateInformation(secondId, Json{{"folder", utf8(secondBefore)}});
                  // The name leaves the list only while no other item has been filed there since.
                  const auto& items = s.list(Collection::Information);
                  // For example, if a third item was filed into "Birth mother" after grouping,
                  // stillUsed is true and the folder stays listed.
                  const bool stillUsed = std::any_of(items.begin(), items.end(), [&](const Json& other) {
                      return records::folderOf(other) == utf8(name);
                  });
                  if (added && !stillUsed)
                      s.removeResearchFolder(name);
              });
    // Undoing the step (or the manual restoring) resets the folder filter.
    connect(
        toast_, &UndoToast::undoRequested, this, [this] { setFolderFilter(QStringLiteral("all")); },
        Qt::SingleShotConnection);
}

// Blank names are ignored.
void ResearchView::createFolder(const QString& name) {
    const QString clean = name.trimmed();
    if (clean.isEmpty())
        return;
    context().store().addResearchFolder(clean);
    // An existing name in another letter case stays as it is; the filter follows what is listed.
    QString listed = clean;
    // If several listed names match regardless of case, the last one wins. Typing "smith" when
    // "Smith" exists sets the filter to "Smith".
    for (const auto& folder : context().store().list(Collection::ResearchFolders))
        if (folder.is_string() &&
            QString::fromStdString(folder.get<std::string>()).compare(clean, Qt::CaseInsensitive) == 0)
            listed = QString::fromStdString(folder.get<std::string>());
    setFolderFilter(listed);
}

// Blank or unchanged names are ignored; the comparison is case-sensitive, so "smith" to "Smith"
// goes ahead.
void ResearchView::renameFolder(const QString& from, const QString& to) {
    const QString clean = to.trimmed();
    if (clean.isEmpty() || clean == from)
        return;
    const bool wasFilter = filter_.folder == utf8(from);
    context().store().renameResearchFolder(from, clean);
    // If the renamed folder was being viewed, the filter follows the new name so the same items
    // stay shown.
    if (wasFilter)
        setFolderFilter(clean);
}

// The filter is reset first so the view does not point at a folder that is gone; the chrome and
// grid are then redrawn from the new state.
void ResearchView::deleteFolder(const QString& name) {
    if (filter_.folder == utf8(name))
        filter_.folder = std::string(records::kAll);
    context().store().removeResearchFolder(name);
    rebuildChrome();
    applyFilter();
}

// An item with an empty title is named "This item" in the question.
void ResearchView::askDelete(const QString& itemId) {
    const Json* record = item(itemId);
    if (!record)
        return;
    const QString title = textOf(*record, "title");
    ConfirmDialog::ask(
        window(), tr("Delete this item?"),
        tr("\"%1\" will be permanently removed, along with its links to other items.")
            .arg(title.isEmpty() ? tr("This item") : title),
        [this, itemId](bool confirmed) {
            if (!confirmed)
                return;
            context().store().removeInformation(itemId);
            // An open item view showing the deleted item is closed so it does not stay open on a
            // removed record.
            if (itemDialog_ && itemDialog_->itemId() == itemId)
                itemDialog_->dismiss();
        },
        tr("Confirm"));
}

// Entry point from elsewhere; empty or unknown ids are ignored.
void ResearchView::open(const QString& itemId) {
    if (!itemId.isEmpty() && item(itemId))
        openItem(itemId);
}

// At most one item view is open: any previous one is dismissed before the new one is made. Links
// inside it go back through openItem, which replaces the view.
void ResearchView::openItem(const QString& itemId) {
    if (!item(itemId))
        return;
    if (itemDialog_)
        itemDialog_->dismiss();
    itemDialog_ = new ResearchItemDialog(window(), context(), itemId);
    connect(itemDialog_, &ResearchItemDialog::editRequested, this, &ResearchView::openEditor);
    connect(itemDialog_, &ResearchItemDialog::openItemRequested, this, &ResearchView::openItem);
    connect(itemDialog_, &ResearchItemDialog::newItemRequested, this,
            [this](const Json& draft) { showEditor(draft); });
    itemDialog_->open();
}

// On save, an open item view moves to the saved item only when it shows another id, such as a
// contact created from it. With no view open, nothing is opened.
void ResearchView::showEditor(const Json& record) {
    ResearchEditor* editor = ResearchEditor::open(window(), context(), record);
    // After a save, an open item view shows the saved item.
    connect(editor, &ResearchEditor::saved, this, [this](const QString& id) {
        if (itemDialog_ && itemDialog_->itemId() != id)
            openItem(id);
    });
}

void ResearchView::openEditor(const QString& itemId) {
    if (const Json* record = item(itemId))
        showEditor(*record);
}

// The editor starts from a blank draft of the chosen kind.
void ResearchView::openNewEditor(const QString& kind) {
    showEditor(ResearchEditor::newItem(kind));
}

// Cards fill a two-column grid: index / 2 is the row and index % 2 the column, so the sixth
// offered kind (index 5) lands in row 2, column 1.
void ResearchView::openKindPicker() {
    auto* dialog = new ModalDialog(window(), tr("What would you like to add?"), ModalDialog::Width::Wide);
    dialog->setObjectName(QStringLiteral("kindPicker"));
    auto* intro = new QLabel(tr("Pick the kind of information you've found. You can link items together "
                                "afterwards, and change any details at any time."));
    intro->setWordWrap(true);
    intro->setProperty("tone", "soft");
    dialog->body()->addWidget(intro);
    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    int index = 0;
    for (const auto& choice : model::researchKinds()) {
        // Skipped kinds do not advance index, so the grid has no gaps.
        if (choice.value == "dna-match")
            continue; // kept when stored, not offered
        const QString kind = qstr(choice.value);
        auto* button = new ClickableCard;
        button->setObjectName(QStringLiteral("kindOption"));
        button->setProperty("kind", kind);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAccessibleName(tr(choice.label.data()));
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(10);
        auto* glyph = new QLabel;
        glyph->setPixmap(iconPixmap(KindChip::iconFor(kind), KindChip::colourFor(kind), 20));
        row->addWidget(glyph, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label = new QLabel(tr(choice.label.data()));
        label->setProperty("role", "strong");
        label->setWordWrap(true);
        auto* hint = new QLabel(ResearchEditor::kindHint(kind));
        hint->setProperty("tone", "soft");
        hint->setWordWrap(true);
        texts->addWidget(label);
        texts->addWidget(hint);
        row->addLayout(texts, 1);
        // The picker is dismissed before the editor opens, so the two dialogs are not shown
        // together.
        connect(button, &ClickableCard::clicked, dialog, [this, dialog, kind] {
            dialog->dismiss();
            openNewEditor(kind);
        });
        grid->addWidget(button, index / 2, index % 2);
        ++index;
    }
    dialog->body()->addLayout(grid);
    dialog->open();
}

// The dialog is returned to callers; the Export button's connection ignores the return value.
ResearchExportDialog* ResearchView::openExport() {
    auto* dialog = new ResearchExportDialog(window(), context());
    dialog->open();
    return dialog;
}

} // namespace kh::app
