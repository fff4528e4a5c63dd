// Documents: the user's papers and scans as a grid of cards, filed into folders by dragging,
// with the add and edit dialog, the preview beside its translation, and removal to the Recycle Bin.
#pragma once

#include "app/ui/view_page.h"

#include "core/util/json.h"

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace kh::app {

class DocumentGrid;
class FilterChip;
class ChipRow;
class NoticeBar;
class UndoToast;

class DocumentsView : public ViewPage {
    Q_OBJECT
public:
    using Json = kh::Json;
    explicit DocumentsView(ViewContext& context);

    // "all", "unfiled" or a folder id.
    QString filter() const { return filter_; }
    void setFilter(const QString& filter);

    DocumentGrid* grid() const { return grid_; }
    QPushButton* addButton() const { return add_; }
    FilterChip* chip(const QString& filterValue) const;
    QWidget* emptyState() const { return empty_; }
    QWidget* sectionHead() const { return section_; }
    NoticeBar* progressNotice() const { return progress_; }
    UndoToast* toast() const { return toast_; }
    QLabel* dragHint() const { return dragHint_; }

    void openAdd();
    void openEdit(const QString& id);
    void openPreview(const QString& id);
    void askRemove(const QString& id);
    void askRemoveFolder(const QString& folderId);
    void openNewFolder();
    void openFolderPicker();
    // Files the document onto a folder ("" for no folder), as a drop on its chip does.
    void fileInto(const QString& documentId, const QString& folderId);
    // Adds files dropped on the window (those of an allowed type), filed in the folder in view.
    void addFiles(const QStringList& paths);

protected:
    void refresh(const model::StoreChange& change) override;
    void restyle() override;

private:
    std::vector<const Json*> documents() const; // the records shown here (not gallery photos)
    void showChips();
    void showSection();
    void showGrid();
    void showEmpty();
    void setDragging(const QString& id);
    void showToast(const QString& message, std::function<void()> undo);
    void restoreFolders(const std::vector<std::pair<QString, QString>>& previous);

    QString filter_ = QStringLiteral("all");
    QString dragging_;
    QPushButton* add_;
    QLabel* dragHint_;
    ChipRow* chips_;
    QWidget* section_;
    QLabel* sectionTitle_;
    QLabel* sectionCount_;
    NoticeBar* progress_;
    QWidget* empty_ = nullptr;
    DocumentGrid* grid_;
    UndoToast* toast_ = nullptr;
    std::function<void()> undo_;
};

} // namespace kh::app
