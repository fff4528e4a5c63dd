// The research workspace's folders bar: "All", one chip per folder (click to filter, double-click to
// rename, "×" to delete, a card dropped on it is filed there), "Unfiled", and "New folder".
#pragma once

#include <QPushButton>
#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;

namespace kh::app {

class FlowLayout;

// A chip that takes a dropped research card.
class FolderChip : public QPushButton {
    Q_OBJECT
public:
    FolderChip(const QString& text, const QString& folder, QWidget* parent = nullptr);
    QString folder() const { return folder_; }
    void setDropTarget(bool accepts) { acceptsDrops_ = accepts; }

Q_SIGNALS:
    void cardDropped(const QString& itemId, const QString& folder);
    void doubleClicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void highlight(bool on);
    QString folder_;
    bool acceptsDrops_ = true;
};

class ResearchFoldersBar : public QWidget {
    Q_OBJECT
public:
    struct Folder {
        QString name;
        int count = 0;
    };
    explicit ResearchFoldersBar(QWidget* parent = nullptr);

    // `filter` is "all", "__none__" or a folder name.
    void showFolders(const std::vector<Folder>& folders, int total, int unfiled, const QString& filter);
    void setDragging(bool dragging);

    QPushButton* newFolderButton() const { return newFolder_; }
    QLineEdit* newFolderEdit() const { return newFolderEdit_; }
    FolderChip* chip(const QString& folder) const; // "__none__" is "Unfiled", "all" is "All"
    QLineEdit* renameEdit() const { return renameEdit_; }
    void startRename(const QString& folder);

Q_SIGNALS:
    void filterChosen(const QString& filter);
    void fileRequested(const QString& itemId, const QString& folder); // "" for unfiled
    void createRequested(const QString& name);
    void renameRequested(const QString& from, const QString& to);
    void deleteRequested(const QString& folder);

private:
    void rebuild();
    void finishNewFolder(bool accept);
    void finishRename(bool accept);

    std::vector<Folder> folders_;
    int total_ = 0, unfiled_ = 0;
    QString filter_;
    bool dragging_ = false;
    QString renaming_;
    QLabel* hint_;
    QPushButton* newFolder_;
    QLineEdit* newFolderEdit_;
    QLineEdit* renameEdit_ = nullptr;
    QWidget* chips_;
    FlowLayout* flow_;
};

} // namespace kh::app
