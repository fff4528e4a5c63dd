/*
 * Shows the notes as a single-selection list whose rows are painted as cards and can be dragged
 * out carrying the note's id. NotesList owns a NotesListModel, fills it through showRows and
 * reports a user's choice through noteChosen. NoteRowDelegate reads the title, preview, meta and
 * pinned roles from the model to draw each row at one fixed height. While showRows replaces the
 * rows and restores the selection, the quiet_ flag keeps the resulting currentChanged from being
 * announced, so only selections by the user emit noteChosen.
 */
#include "app/records/notes_list.h"

#include "app/records/notes_sidebar.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QDateTime>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace kh::app {

// Parses an ISO time with milliseconds and shows it in local time: hour and minutes when its local
// date is today, else day, short month and year; an empty or unparsable string gives an empty
// string.
QString shortNoteDate(const QString& timestamp) {
    const QDateTime when = QDateTime::fromString(timestamp, Qt::ISODateWithMs);
    if (timestamp.isEmpty() || !when.isValid())
        return QString();
    // Converted before comparing so that "today" means the user's own calendar day, not the day in
    // UTC.
    const QDateTime local = when.toLocalTime();
    if (local.date() == QDate::currentDate())
        return QLocale().toString(local.time(), QStringLiteral("H:mm"));
    return QLocale().toString(local.date(), QStringLiteral("d MMM yyyy"));
}

// When the new ids match the old ones in count and order, the rows are swapped in place and only
// dataChanged is emitted, so the view keeps its selection; any added, removed or reordered note
// resets the model instead. For example, retitling a note keeps the ids and repaints every row,
// while adding one resets.
void NotesListModel::setRows(std::vector<NoteRowText> rows) {
    const bool sameIds = rows.size() == rows_.size() &&
                         std::equal(rows.begin(), rows.end(), rows_.begin(),
                                    [](const NoteRowText& a, const NoteRowText& b) { return a.id == b.id; });
    if (!sameIds) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    rows_ = std::move(rows);
    // Guards the empty case, where index(-1) would be an invalid end of the range.
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1));
}

// Linear search; -1 when no row has the id, which is also the answer for an empty id.
int NotesListModel::rowOf(const QString& id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int NotesListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant NotesListModel::data(const QModelIndex& index, int role) const {
    // A row past the end gives an empty QVariant instead of reading beyond rows_.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const NoteRowText& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    // Accessibility gets the title, the same text that is displayed.
    case Qt::AccessibleTextRole:
        return row.title;
    case IdRole:
        return row.id;
    case PreviewRole:
        return row.preview;
    case MetaRole:
        return row.meta;
    case PinnedRole:
        return row.pinned;
    default:
        return {};
    }
}

Qt::ItemFlags NotesListModel::flags(const QModelIndex& index) const {
    // Every row can be dragged; nothing is made droppable here.
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

QStringList NotesListModel::mimeTypes() const {
    return {QString::fromLatin1(kNoteMimeType)};
}

// Only the first index's id is carried, which fits the single selection the list uses; the id goes
// as UTF-8 bytes under kNoteMimeType, which NoteEntryRow::dropEvent reads back.
QMimeData* NotesListModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kNoteMimeType), indexes.first().data(IdRole).toString().toUtf8());
    return mime;
}

void NoteRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const ThemeController* theme = ThemeController::instance();
    const ThemeTokens& t = theme ? theme->tokens() : ThemeTokens::light();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The card is inset 2 px on each side so neighbouring rows show a gap between their borders.
    const QRectF card = QRectF(option.rect).adjusted(2, 2, -2, -2);
    const bool selected = option.state & QStyle::State_Selected;
    const bool hover = option.state & QStyle::State_MouseOver;
    QPainterPath path;
    path.addRoundedRect(card, t.radius, t.radius);
    // Selection wins over hover for the fill and the border colour.
    painter->fillPath(path, selected ? t.choiceFill : hover ? t.surface2 : t.surface);
    painter->setPen(QPen(selected ? t.choiceLine : t.border, 1));
    painter->drawPath(path);

    // Text sits 14 px in from the sides and 10 px in from top and bottom.
    const QRect inner = option.rect.adjusted(14, 10, -14, -10);
    // One line of the row: its text in a pixel size and colour, shortened to fit; answers its bottom.
    const auto line = [&](int x, int top, int pixels, bool bold, const QColor& colour, const QString& text) {
        QFont font = option.font;
        font.setPixelSize(pixels);
        if (bold)
            font.setWeight(QFont::DemiBold);
        const QFontMetrics metrics(font);
        // The box runs from x to the inner right edge, so a title that starts after the pin icon
        // gets less width and is shortened sooner.
        const QRect box(x, top, inner.right() - x, metrics.height());
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(text, Qt::ElideRight, box.width()));
        // bottom() is top + height - 1, so the callers' bottom + 3 leaves two blank pixel rows
        // between lines.
        return box.bottom();
    };
    int x = inner.left();
    // A pinned note gets a 14 px pin icon that pushes only the title right, by 20 px; preview and
    // meta still start at the inner left edge.
    if (index.data(NotesListModel::PinnedRole).toBool()) {
        const int size = 14;
        painter->drawPixmap(x, inner.top() + 3, iconPixmap(QStringLiteral("pin"), t.accent, size));
        x += size + 6;
    }
    int bottom = line(x, inner.top(), 14, true, t.text, index.data().toString());
    bottom = line(inner.left(), bottom + 3, 13, false, t.textSoft,
                  index.data(NotesListModel::PreviewRole).toString());
    line(inner.left(), bottom + 3, 12, false, t.textFaint, index.data(NotesListModel::MetaRole).toString());
    painter->restore();
}

// Every row is kRowHeight tall whatever its text, which agrees with setUniformItemSizes in
// NotesList.
QSize NoteRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {240, kRowHeight};
}

// The model is a member, so it lives exactly as long as the view; the delegate is parented to the
// view.
NotesList::NotesList(QWidget* parent)
    : QListView(parent) {
    setObjectName(QStringLiteral("notesList"));
    setModel(&model_);
    setItemDelegate(new NoteRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    // Rows can leave the list but nothing can be dropped onto it; MoveAction is what drop targets
    // are offered.
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::MoveAction);
    setUniformItemSizes(true);
    // Mouse tracking lets the delegate receive State_MouseOver for the hover fill.
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    // currentChanged catches both clicks and keyboard moves of the current row.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!quiet_ && current.isValid())
            Q_EMIT noteChosen(current.data(NotesListModel::IdRole).toString());
    });
}

// The scroll value is read before setRows because a model reset moves the view; it is written back
// at the end. An id not among the rows, or an empty one, clears the selection.
void NotesList::showRows(std::vector<NoteRowText> rows, const QString& selectedId) {
    quiet_ = true;
    const int scroll = verticalScrollBar()->value();
    model_.setRows(std::move(rows));
    const int row = model_.rowOf(selectedId);
    if (row >= 0)
        selectionModel()->setCurrentIndex(model_.index(row), QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
    verticalScrollBar()->setValue(scroll);
    // quiet_ must cover setCurrentIndex and clear, since both emit currentChanged synchronously.
    quiet_ = false;
}

// An id is answered only when the current row is also selected; a current index without a
// selection gives an empty string.
QString NotesList::selectedId() const {
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() && selectionModel()->isSelected(current)
               ? current.data(NotesListModel::IdRole).toString()
               : QString();
}

} // namespace kh::app
