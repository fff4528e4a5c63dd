// The notes list: one painted row per note (pin, title shown, preview, short date and, under
// "All notes", the folder), selected by click or keys and dragged onto a folder to move it.
#pragma once

#include "app/context/json_read.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <vector>

namespace kh::app {

struct NoteRowText {
    QString id;
    QString title;   // the title shown
    QString preview; // or "No additional text"
    QString meta;    // the short date, and "· folder" under "All notes"
    bool pinned = false;
};

// "14:05" for a time today, else "5 Mar 2026"; nothing for a missing or unreadable time.
QString shortNoteDate(const QString& timestamp);

class NotesListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, PreviewRole, MetaRole, PinnedRole };
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<NoteRowText> rows);
    const std::vector<NoteRowText>& rows() const { return rows_; }
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    std::vector<NoteRowText> rows_;
};

class NoteRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kRowHeight = 78;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class NotesList : public QListView {
    Q_OBJECT
public:
    explicit NotesList(QWidget* parent = nullptr);
    NotesListModel& rows() { return model_; }
    // Shows `rows` with `selectedId` selected, keeping the scroll position where it can.
    void showRows(std::vector<NoteRowText> rows, const QString& selectedId);
    QString selectedId() const;

Q_SIGNALS:
    void noteChosen(const QString& id);

private:
    NotesListModel model_;
    bool quiet_ = false; // selecting in code announces nothing
};

} // namespace kh::app
