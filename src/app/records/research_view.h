// My Research: the workspace of research items as cards, with counters, kind chips, folders,
// filters and a search; filing by drag and drop, grouping two cards into a new folder, the undo
// toast, and the item view and editor it opens.
#pragma once

#include "app/context/json_read.h"
#include "app/records/research_folders_bar.h"
#include "app/ui/view_page.h"
#include "core/records/research_items.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kh::app {

class EmptyState;
class FlowLayout;
class ResearchGrid;
class ResearchExportDialog;
class ResearchItemDialog;
class ResearchModel;
class Select;
class UndoToast;

class ResearchView : public ViewPage {
    Q_OBJECT
public:
    explicit ResearchView(ViewContext& context);

    // Opens the item view of `itemId` (the family tree's "Open Research").
    void open(const QString& itemId) override;

    // ---- What the user can do, also reachable from tests
    void setSearch(const QString& text);
    void setKindFilter(const QString& kind);
    void setFolderFilter(const QString& folder);
    void fileItem(const QString& itemId, const QString& folder); // "" unfiles
    void askGroup(const QString& draggedId, const QString& targetId);
    void groupInto(const QString& firstId, const QString& secondId, const QString& typedName);
    void createFolder(const QString& name);
    void renameFolder(const QString& from, const QString& to);
    void deleteFolder(const QString& name);
    void askDelete(const QString& itemId);
    void openItem(const QString& itemId);
    void openEditor(const QString& itemId); // an existing item
    void openNewEditor(const QString& kind);
    void openKindPicker();
    // "Export your research" (what the header's "Export" opens).
    ResearchExportDialog* openExport();

    const records::ResearchFilter& filter() const { return filter_; }
    ResearchModel* model() const { return model_; }
    ResearchGrid* grid() const { return grid_; }
    ResearchFoldersBar* foldersBar() const { return folders_; }
    QLineEdit* searchEdit() const { return search_; }
    Select* confidenceSelect() const { return confidence_; }
    Select* tagSelect() const { return tag_; }
    UndoToast* toast() const { return toast_; }
    QWidget* noItemsState() const { return noItems_; }
    QWidget* noMatchState() const { return noMatch_; }
    QWidget* kindChips() const { return kindChips_; }
    QWidget* counters() const { return counters_; }
    QPushButton* exportButton() const { return export_; }
    ResearchItemDialog* itemDialog() const; // the open item view, if any

protected:
    void refresh(const model::StoreChange& change) override;
    void restyle() override;

private:
    void rebuildChrome();
    void applyFilter();
    // `manualUndo` restores by hand when the toast's step is no longer the newest; `resetsFilter`
    // sets the folder filter back to "all" on undo.
    void showToast(const QString& message, std::function<void()> manualUndo, bool resetsFilter = false);
    const Json* item(const QString& id) const;
    void showEditor(const Json& record);

    records::ResearchFilter filter_;
    records::ResearchIndex index_;
    ResearchModel* model_;
    ResearchGrid* grid_;
    ResearchFoldersBar* folders_;
    QWidget* counters_;
    QWidget* toolbar_;
    QWidget* kindChips_;
    FlowLayout* kindFlow_;
    QLineEdit* search_;
    Select* confidence_;
    Select* tag_;
    QPushButton* export_;
    QWidget* noItems_;
    QWidget* noMatch_;
    UndoToast* toast_;
    std::uint64_t toastStep_ = 0;
    std::function<void()> toastUndo_;
    bool toastResetsFilter_ = false;
    QPointer<ResearchItemDialog> itemDialog_;
};

} // namespace kh::app
