// The research cards as one model/view grid: the model holds what each card shows (made once per
// change of the document), the delegate paints the cards, and the view lays them out in columns,
// grows to their height inside the page's scrolling, and carries a card to a folder or onto another
// card by drag and drop. Thousands of cards stay cheap: only the cards in sight are painted.
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QStyledItemDelegate>

#include "core/util/json.h"

#include <vector>

namespace kh::app {

// What a card shows.
struct ResearchCardInfo {
    QString id, kind, kindLabel, title, description;
    QString confidence, confidenceLabel, status, statusLabel;
    QStringList tags;
    QString people, places; // the names lines ("" for none)
    QString folder, added, date;
    int links = 0;
    QString avatarName;  // the linked tree person's name, for an avatar of initials
    QString avatarPath;  // the linked tree person's photo
    QString thumbnail;   // the path of the first JPG or PNG attachment
    QString searchTitle; // for tests and accessibility
};

// The cards of every item of the document, and which of them are shown.
class ResearchModel : public QAbstractListModel {
    Q_OBJECT
public:
    using Json = kh::Json;
    static constexpr const char* kMimeType = "application/x-kinhaven-research-item";
    enum Role { IdRole = Qt::UserRole + 1, CardRole };

    using QAbstractListModel::QAbstractListModel;

    // Makes every card anew from the document.
    void rebuild(const Json& document);
    // Shows these cards (positions in the document's `information`), in this order.
    void show(const std::vector<std::size_t>& positions);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    const ResearchCardInfo* card(int row) const;
    int rowOf(const QString& id) const;

private:
    std::vector<ResearchCardInfo> cards_; // one per item, in document order
    std::vector<std::size_t> shown_;
};

class ResearchCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kHeight = 214;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where a card's Edit and Delete buttons sit inside its rectangle.
    static QRect editRect(const QRect& card);
    static QRect deleteRect(const QRect& card);
    static QRect cardRect(const QRect& cell); // the cell less the gap between cards
    // The size of one cell of the grid: every card takes exactly one.
    void setCellSize(const QSize& size) { cell_ = size; }

private:
    QPixmap thumbnail(const QString& path, int size) const;
    mutable QHash<QString, QPixmap> thumbnails_;
    QSize cell_{300, kHeight + 14};
};

// Reads the item id a drag carries (empty for anything else).
QString draggedItemId(const class QMimeData* mime);

class ResearchGrid : public QListView {
    Q_OBJECT
public:
    explicit ResearchGrid(ResearchModel* model, QWidget* parent = nullptr);
    ResearchModel* researchModel() const { return model_; }
    // The rectangle of a card in the grid's viewport (empty when it is not shown).
    QRect cardRectOf(const QString& id) const;
    // Lays the cards out for the current width and takes their whole height.
    void relayout();

Q_SIGNALS:
    void openRequested(const QString& id);
    void editRequested(const QString& id);
    void deleteRequested(const QString& id);
    // A card was dropped onto another card.
    void groupRequested(const QString& draggedId, const QString& targetId);
    void dragging(bool active);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ResearchModel* model_;
    int columns_ = 1;
};

} // namespace kh::app
