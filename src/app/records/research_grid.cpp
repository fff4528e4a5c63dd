/*
 * Shows research items as a grid of painted cards. ResearchModel turns the document's information
 * list into card summaries, resolving related items, people and places by id, and show picks which
 * of them, by position, the view lists. ResearchCardDelegate paints each card inside a fixed cell
 * and exposes static rectangles for the edit and delete icons, which the view uses for hit-testing
 * clicks. ResearchGrid lays cells out in one to three columns and fixes its height to fit every
 * row, so an outer area does the scrolling. Drops never move rows; they are reported as grouping
 * requests or, through draggedItemId, as filing requests to folder chips.
 */
#include "app/records/research_grid.h"

#include "app/context/json_read.h"
#include "app/records/research_text.h"
#include "app/ui/avatar.h"
#include "app/ui/badges.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"
#include "core/family/chart_design.h"
#include "core/family/relation_labels.h"
#include "core/model/vocabulary.h"
#include "core/records/research_items.h"
#include "core/util/json.h"

#include <QDateTime>
#include <QDrag>
#include <QDragEnterEvent>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kh::app {

namespace {

// kGap is taken off each cell's right and bottom edges to space the cards, kMinCardWidth decides
// how many columns fit, kPad is the card's inner margin and kHeadSize is the square for the
// avatar, picture or kind icon.
constexpr int kGap = 14;
constexpr int kMinCardWidth = 280;
constexpr int kPad = 14;
constexpr int kHeadSize = 36;

// Extensions are compared case-insensitively, so "JPG" counts. An attachment of kind "folder"
// never counts, whatever its extension.
bool isJpgOrPng(const Json& attachment) {
    const QString ext = textOf(attachment, "ext").toLower();
    return textOf(attachment, "kind") != u"folder" && (ext == u"jpg" || ext == u"jpeg" || ext == u"png");
}

// The pointers point into `list` and are valid only while it lives. Entries that are not objects
// are skipped. On duplicate ids, QHash::insert keeps the last one.
QHash<QString, const Json*> byId(const Json& list) {
    QHash<QString, const Json*> out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& record : list)
        if (record.is_object())
            out.insert(textOf(record, "id"), &record);
    return out;
}

// A pill of text in a tone's colours; answers its width.
int drawPill(QPainter& p, int x, int y, const QString& text, const QColor& colour, const QColor& fill,
             int maxWidth) {
    // The text is elided to maxWidth less 16px of padding, and the pill is text plus 16px wide and
    // 20px tall. Example: a maxWidth of 10 leaves no room for text, giving a 16px pill.
    const QFontMetrics metrics(p.font());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0, maxWidth - 16));
    const int width = metrics.horizontalAdvance(shown) + 16;
    const QRect box(x, y, width, 20);
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    p.fillPath(path, fill);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, shown);
    return width;
}

} // namespace

// ---- Model

void ResearchModel::rebuild(const Json& document) {
    // Cards are built in the order of the information list, so a card's position equals its item's
    // index there; show relies on this.
    const Json& information = listOf(document, "information");
    const Json& people = listOf(document, "people");
    const auto infoById = byId(information);
    const auto peopleById = byId(people);
    const auto placesById = byId(listOf(document, "locations"));
    const auto labelSettings = family::LabelSettings::fromJson(objectOf(document, "settings"));
    std::vector<ResearchCardInfo> cards;
    cards.reserve(information.size());
    for (const auto& item : information) {
        ResearchCardInfo card;
        card.id = textOf(item, "id");
        card.kind = textOf(item, "type");
        card.kindLabel = qstr(model::labelOf(model::researchKinds(), utf8(card.kind)));
        card.title = textOf(item, "title");
        // An empty title shows as "Untitled" in the card and in its display and accessible text.
        card.searchTitle = card.title.isEmpty() ? QObject::tr("Untitled") : card.title;
        card.description =
            QString::fromStdString(records::shortDescription(utf8(textOf(item, "description"))));
        card.confidence = QString::fromStdString(records::shownConfidence(item, people));
        card.confidenceLabel =
            badgeText(card.confidence, qstr(model::labelOf(model::confidences(), utf8(card.confidence))));
        card.status = textOf(item, "status");
        card.statusLabel =
            badgeText(card.status, qstr(model::labelOf(model::researchStatuses(), utf8(card.status))));
        // Tags that are not strings, or are empty, are skipped.
        for (const auto& tag : listOf(item, "tags"))
            if (tag.is_string() && !tag.get_ref<const kh::Json::string_t&>().empty())
                card.tags << QString::fromStdString(tag.get<std::string>());
        std::vector<std::string> peopleNames, placeNames;
        // Related research items add a name only when their type is person or location; a missing
        // title falls back to the kind's label.
        for (const auto& relatedId : listOf(item, "relatedInfoIds")) {
            const Json* other = relatedId.is_string()
                                    ? infoById.value(QString::fromStdString(relatedId.get<std::string>()))
                                    : nullptr;
            if (!other)
                continue;
            const QString type = textOf(*other, "type");
            const QString title = textOf(*other, "title");
            const QString name =
                title.isEmpty() ? qstr(model::labelOf(model::researchKinds(), utf8(type))) : title;
            if (type == u"person")
                peopleNames.push_back(utf8(name));
            else if (type == u"location")
                placeNames.push_back(utf8(name));
        }
        // A person's name falls back to the relationship label and then to "Person". On a
        // person-kind card, the first resolved person also sets the avatar, using the full name
        // only or "?", never the relationship label.
        for (const auto& personId : listOf(item, "relatedPersonIds")) {
            const Json* person = personId.is_string()
                                     ? peopleById.value(QString::fromStdString(personId.get<std::string>()))
                                     : nullptr;
            if (!person)
                continue;
            std::string name = family::fullName(*person);
            if (name.empty())
                name = family::displayRelationLabel(utf8(textOf(*person, "displayRelationship")),
                                                    utf8(textOf(*person, "group")), labelSettings);
            peopleNames.push_back(name.empty() ? "Person" : name);
            if (card.kind == u"person" && card.avatarName.isEmpty()) {
                card.avatarName = QString::fromStdString(family::fullName(*person));
                if (card.avatarName.isEmpty())
                    card.avatarName = QStringLiteral("?");
                card.avatarPath = textOf(objectOf(*person, "photo"), "path");
            }
        }
        // A place with no name still counts, as "Location".
        for (const auto& placeId : listOf(item, "relatedLocationIds")) {
            const Json* place = placeId.is_string()
                                    ? placesById.value(QString::fromStdString(placeId.get<std::string>()))
                                    : nullptr;
            if (!place)
                continue;
            const QString name = textOf(*place, "name");
            placeNames.push_back(name.isEmpty() ? "Location" : utf8(name));
        }
        card.people = QString::fromStdString(records::namesLine(peopleNames));
        card.places = QString::fromStdString(records::namesLine(placeNames));
        card.folder = QString::fromStdString(records::folderOf(item));
        card.added = localDateOf(textOf(item, "createdAt"));
        card.date = textOf(item, "date");
        card.links = static_cast<int>(listOf(item, "links").size());
        // The first JPEG or PNG attachment becomes the thumbnail; later ones are ignored.
        for (const auto& attachment : listOf(item, "attachments"))
            if (isJpgOrPng(attachment)) {
                card.thumbnail = textOf(attachment, "path");
                break;
            }
        cards.push_back(std::move(card));
    }
    // shown_ is emptied, so the view lists nothing until show is called again.
    beginResetModel();
    cards_ = std::move(cards);
    shown_.clear();
    endResetModel();
}

// Positions past the end are dropped, while order and duplicates are kept. Example: with 3 cards,
// {2, 5, 0} shows cards 2 and 0.
void ResearchModel::show(const std::vector<std::size_t>& positions) {
    beginResetModel();
    shown_.clear();
    shown_.reserve(positions.size());
    for (std::size_t p : positions)
        if (p < cards_.size())
            shown_.push_back(p);
    endResetModel();
}

// A flat list: valid parents have no children.
int ResearchModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

// A view row is mapped through shown_ to a position in cards_. Out-of-range rows give null.
const ResearchCardInfo* ResearchModel::card(int row) const {
    return row >= 0 && row < rowCount() ? &cards_[shown_[static_cast<std::size_t>(row)]] : nullptr;
}

// Linear search over the shown cards only; a card filtered out gives -1.
int ResearchModel::rowOf(const QString& id) const {
    for (std::size_t row = 0; row < shown_.size(); ++row)
        if (cards_[shown_[row]].id == id)
            return static_cast<int>(row);
    return -1;
}

QVariant ResearchModel::data(const QModelIndex& index, int role) const {
    const ResearchCardInfo* c = card(index.row());
    if (!c)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return c->kindLabel + QStringLiteral(": ") + c->searchTitle;
    case IdRole:
        return c->id;
    default:
        return {};
    }
}

// Every valid card can be dragged and dropped onto, which lets one card be dropped on another.
Qt::ItemFlags ResearchModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList ResearchModel::mimeTypes() const {
    return {QString::fromLatin1(kMimeType)};
}

// Only the first index's id is packed, as UTF-8, so a drag always carries a single item.
QMimeData* ResearchModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMimeType), indexes.first().data(IdRole).toString().toUtf8());
    return mime;
}

// Returns empty when there is no mime data or it lacks the research format. Folder chips and the
// grid both use it to recognise card drags.
QString draggedItemId(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(QString::fromLatin1(ResearchModel::kMimeType)))
        return {};
    return QString::fromUtf8(mime->data(QString::fromLatin1(ResearchModel::kMimeType)));
}

// ---- Delegate

QRect ResearchCardDelegate::cardRect(const QRect& cell) {
    // Example: a 299×(kHeight+14) cell gives a 285px-wide card, leaving a 14px gap at the right
    // and bottom.
    return cell.adjusted(0, 0, -kGap, -kGap);
}

// The edit and delete boxes are 26px squares at the top right. With card.right() at 285, edit
// spans 215–240 and delete spans 245–270. The same rectangles are used to paint the icons and to
// hit-test clicks.
QRect ResearchCardDelegate::editRect(const QRect& card) {
    return QRect(card.right() - kPad - 56, card.top() + kPad, 26, 26);
}

QRect ResearchCardDelegate::deleteRect(const QRect& card) {
    return QRect(card.right() - kPad - 26, card.top() + kPad, 26, 26);
}

// cell_ is set by ResearchGrid::relayout; it is the same for every card.
QSize ResearchCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return cell_;
}

// Cached by path and size, failures included, so an unreadable file is not read again; nothing
// here evicts entries. The image is decoded at twice `size`, expanding to cover: at size 36, a
// 4000×3000 image reads as 96×72.
QPixmap ResearchCardDelegate::thumbnail(const QString& path, int size) const {
    const QString key = path + u'@' + QString::number(size);
    if (auto it = thumbnails_.constFind(key); it != thumbnails_.constEnd())
        return *it;
    QPixmap pixmap;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (reader.canRead()) {
        const QSize full = reader.size();
        if (full.isValid())
            reader.setScaledSize(full.scaled(size * 2, size * 2, Qt::KeepAspectRatioByExpanding));
        pixmap = QPixmap::fromImage(reader.read());
    }
    thumbnails_.insert(key, pixmap);
    return pixmap;
}

void ResearchCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // Nothing is painted if the model is not a ResearchModel or the row no longer maps to a card.
    const auto* model = qobject_cast<const ResearchModel*>(index.model());
    const ResearchCardInfo* c = model ? model->card(index.row()) : nullptr;
    if (!c)
        return;
    const ThemeTokens& t = tokens();
    const QColor kindColour = KindChip::colourFor(c->kind);
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect box = cardRect(option.rect);
    QPainterPath outline;
    // The half-pixel inset keeps a 1px stroke on whole pixels. The surface fill goes first, then a
    // 12% kind tint over it.
    outline.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), t.radius + 2, t.radius + 2);
    QColor tint = kindColour;
    tint.setAlphaF(0.12);
    p.fillPath(outline, t.surface);
    p.fillPath(outline, tint);
    QColor edge = kindColour;
    edge.setAlphaF(option.state & QStyle::State_MouseOver ? 0.7 : 0.35);
    p.setPen(QPen(edge, option.state & QStyle::State_HasFocus ? 2 : 1));
    p.drawPath(outline);

    // Head: avatar, thumbnail or kind icon; kind label and title; Edit and Delete.
    const QRect head(box.left() + kPad, box.top() + kPad, kHeadSize, kHeadSize);
    QPainterPath headClip;
    headClip.addRoundedRect(QRectF(head), 8, 8);
    // A card with an avatar name uses the avatar path even when it is empty, and then shows
    // initials rather than the attachment thumbnail.
    const QString picture = !c->avatarName.isEmpty() ? c->avatarPath : c->thumbnail;
    const QPixmap image = picture.isEmpty() ? QPixmap() : thumbnail(picture, kHeadSize);
    if (!image.isNull()) {
        p.save();
        p.setClipPath(headClip);
        // The image is scaled to cover the head square, centred on it and clipped to its rounded
        // corners.
        const QSize scaled = image.size().scaled(head.size(), Qt::KeepAspectRatioByExpanding);
        p.drawPixmap(QRect(head.center() - QPoint(scaled.width() / 2, scaled.height() / 2), scaled), image);
        p.restore();
    } else if (!c->avatarName.isEmpty()) {
        p.fillPath(headClip, t.accentSoft);
        QFont font = option.font;
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.setPen(t.dark ? t.accent : t.accentText);
        p.drawText(head, Qt::AlignCenter, initialsOf(c->avatarName));
    } else {
        QColor soft = kindColour;
        soft.setAlphaF(0.18);
        p.fillPath(headClip, soft);
        p.drawPixmap(head.center() - QPoint(9, 9), iconPixmap(KindChip::iconFor(c->kind), kindColour, 18));
    }
    const int textLeft = head.right() + 10;
    // Text stops 8px before the edit icon.
    const int textWidth = editRect(box).left() - 8 - textLeft;
    QFont small = option.font;
    small.setPixelSize(11);
    small.setBold(true);
    p.setFont(small);
    p.setPen(kindColour);
    p.drawText(QRect(textLeft, head.top(), textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(small).elidedText(c->kindLabel.toUpper(), Qt::ElideRight, textWidth));
    QFont titleFont = option.font;
    titleFont.setPixelSize(14);
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(c->title.isEmpty() ? t.textFaint : t.text);
    p.drawText(QRect(textLeft, head.top() + 17, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(titleFont).elidedText(c->searchTitle, Qt::ElideRight, textWidth));
    // Insetting by 5 draws each 16px icon centred in its 26px click box.
    p.drawPixmap(editRect(box).adjusted(5, 5, -5, -5), iconPixmap(QStringLiteral("pencil"), t.textSoft, 16));
    p.drawPixmap(deleteRect(box).adjusted(5, 5, -5, -5), iconPixmap(QStringLiteral("trash-2"), t.danger, 16));

    int y = head.bottom() + 10;
    const int left = box.left() + kPad;
    const int width = box.width() - 2 * kPad;
    QFont body = option.font;
    body.setPixelSize(12);
    p.setFont(body);
    const QFontMetrics bodyMetrics(body);
    if (!c->description.isEmpty()) {
        p.setPen(t.textSoft);
        const QRect area(left, y, width, bodyMetrics.lineSpacing() * 2);
        // Two lines at most: the second is cut with an ellipsis.
        QString text = c->description;
        // Words are added while the line still fits the width. If even the first word is too wide,
        // the whole text is elided onto one line instead.
        const QString firstLine = [&] {
            QString line;
            for (const QString& word : text.split(u' ')) {
                const QString next = line.isEmpty() ? word : line + u' ' + word;
                if (bodyMetrics.horizontalAdvance(next) > width)
                    break;
                line = next;
            }
            return line.isEmpty() ? bodyMetrics.elidedText(text, Qt::ElideRight, width) : line;
        }();
        const QString rest = text.mid(firstLine.size()).trimmed();
        p.drawText(QRect(left, y, width, bodyMetrics.lineSpacing()), Qt::AlignLeft, firstLine);
        if (!rest.isEmpty())
            p.drawText(QRect(left, y + bodyMetrics.lineSpacing(), width, bodyMetrics.lineSpacing()),
                       Qt::AlignLeft, bodyMetrics.elidedText(rest, Qt::ElideRight, width));
        // y moves past two lines whether one or two were drawn, so cards line up.
        y = area.bottom() + 8;
    }

    // Chips: confidence (none for "not relevant"), status, then the tags as far as they fit.
    QFont chipFont = option.font;
    chipFont.setPixelSize(11);
    chipFont.setBold(true);
    p.setFont(chipFont);
    int x = left;
    // Pills stop once less than 30px of the row remains; each gets the remaining width, then a 6px
    // gap.
    const auto chip = [&](const QString& text, Tone tone) {
        if (x >= left + width - 30)
            return;
        x += drawPill(p, x, y, text, toneColour(tone, t), toneFill(tone, t), left + width - x) + 6;
    };
    // "na" gets no confidence pill.
    if (!c->confidence.isEmpty() && c->confidence != u"na")
        chip(c->confidenceLabel, confidenceTone(c->confidence));
    if (!c->status.isEmpty())
        chip(c->statusLabel, researchStatusTone(c->status));
    for (const QString& tag : c->tags)
        chip(QStringLiteral("#") + tag, Tone::Muted);
    // The chip row takes 28px even when no pill was drawn.
    y += 28;

    p.setFont(body);
    // Empty people or places lines take no space.
    const auto line = [&](const QString& iconName, const QString& text) {
        if (text.isEmpty())
            return;
        p.drawPixmap(left, y + 1, iconPixmap(iconName, t.textFaint, 14));
        p.setPen(t.textSoft);
        p.drawText(QRect(left + 20, y, width - 20, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   bodyMetrics.elidedText(text, Qt::ElideRight, width - 20));
        y += 20;
    };
    line(QStringLiteral("users"), c->people);
    line(QStringLiteral("map-pin"), c->places);

    // Foot: folder, dates, and the number of web links.
    const QRect foot(left, box.bottom() - kPad - 16, width, 16);
    QFont footFont = option.font;
    footFont.setPixelSize(11);
    p.setFont(footFont);
    const QFontMetrics footMetrics(footFont);
    int footLeft = foot.left();
    int footRight = foot.right();
    // The link count is right-aligned with a globe to its left; w + 22 is kept clear of the dates.
    if (c->links > 0) {
        const QString count = QString::number(c->links);
        const int w = footMetrics.horizontalAdvance(count);
        p.setPen(t.textFaint);
        p.drawText(QRect(footRight - w, foot.top(), w, foot.height()), Qt::AlignRight | Qt::AlignVCenter,
                   count);
        p.drawPixmap(footRight - w - 16, foot.top() + 2,
                     iconPixmap(QStringLiteral("globe"), t.textFaint, 12));
        footRight -= w + 22;
    }
    // The folder name gets at most half of the remaining foot width.
    if (!c->folder.isEmpty()) {
        QFont folderFont = footFont;
        folderFont.setBold(true);
        p.setFont(folderFont);
        const QFontMetrics folderMetrics(folderFont);
        const QString shown = folderMetrics.elidedText(c->folder, Qt::ElideRight, (footRight - footLeft) / 2);
        p.setPen(kindColour);
        p.drawPixmap(footLeft, foot.top() + 2, iconPixmap(QStringLiteral("folder"), kindColour, 12));
        p.drawText(QRect(footLeft + 16, foot.top(), footRight - footLeft, foot.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, shown);
        footLeft += 16 + folderMetrics.horizontalAdvance(shown) + 10;
        p.setFont(footFont);
    }
    QString dates = QObject::tr("Added %1").arg(c->added);
    if (!c->date.isEmpty())
        dates += QStringLiteral(" · ") + c->date;
    p.setPen(t.textFaint);
    // The width is clamped at 0 for when the link count and folder use up the foot.
    p.drawText(QRect(footLeft, foot.top(), std::max(0, footRight - footLeft), foot.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               footMetrics.elidedText(dates, Qt::ElideRight, std::max(0, footRight - footLeft)));
    p.restore();
}

// ---- View

ResearchGrid::ResearchGrid(ResearchModel* model, QWidget* parent)
    : QListView(parent)
    , model_(model) {
    // ListMode with left-to-right flow and wrapping lays the cards out as a grid. Scroll bars are
    // off and the height is fixed by relayout, so the widget grows to show every card.
    setObjectName(QStringLiteral("researchGrid"));
    setModel(model);
    setItemDelegate(new ResearchCardDelegate(this));
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Fixed);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    // A model reset changes the row count and therefore the height, so the layout is redone.
    connect(model, &QAbstractItemModel::modelReset, this, &ResearchGrid::relayout);
}

// Example: a 900px viewport gives min(3, 914/294) = 3 columns of 899/3 = 299px. 600px gives 2
// columns of 299px. Below 294px the width is clamped, giving 1 column of 293px.
void ResearchGrid::relayout() {
    const int width = std::max(kMinCardWidth + kGap, viewport()->width());
    columns_ = std::max(1, std::min(3, (width + kGap) / (kMinCardWidth + kGap)));
    // Whole cells strictly within the width: a row that reaches the edge exactly wraps its last card.
    const int cellWidth = (width - 1) / columns_;
    const QSize cell(cellWidth, ResearchCardDelegate::kHeight + kGap);
    static_cast<ResearchCardDelegate*>(itemDelegate())->setCellSize(cell);
    setGridSize(cell);
    // Ceiling division: 7 cards in 3 columns need 3 rows.
    const int rows = (model_->rowCount() + columns_ - 1) / columns_;
    setFixedHeight(rows * (ResearchCardDelegate::kHeight + kGap));
    doItemsLayout();
}

// The resize mode is Fixed, so the cell and column layout is redone here on every resize.
void ResearchGrid::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    relayout();
}

// Returns an empty rect for a card that is not shown.
QRect ResearchGrid::cardRectOf(const QString& id) const {
    const int row = model_->rowOf(id);
    if (row < 0)
        return {};
    return ResearchCardDelegate::cardRect(visualRect(model_->index(row)));
}

// The index is taken before the base handler runs. Only left clicks inside the card act, not
// clicks in the gap. The edit and delete boxes are tested before the rest of the card, which opens
// it.
void ResearchGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
    if (!index.isValid() || event->button() != Qt::LeftButton)
        return;
    const QString id = index.data(ResearchModel::IdRole).toString();
    const QRect card = ResearchCardDelegate::cardRect(visualRect(index));
    const QPoint at = event->position().toPoint();
    if (!card.contains(at))
        return;
    if (ResearchCardDelegate::editRect(card).contains(at))
        Q_EMIT editRequested(id);
    else if (ResearchCardDelegate::deleteRect(card).contains(at))
        Q_EMIT deleteRequested(id);
    else
        Q_EMIT openRequested(id);
}

// The current index is dragged, and the offered actions are ignored in favour of a move. exec
// blocks until the drop ends, so the dragging signals bracket the whole drag. The picture is the
// card at half size.
void ResearchGrid::startDrag(Qt::DropActions) {
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(model_->mimeData({index}));
    const QRect card = ResearchCardDelegate::cardRect(visualRect(index));
    QPixmap picture =
        viewport()->grab(card).scaled(card.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    Q_EMIT dragging(true);
    drag->exec(Qt::MoveAction);
    Q_EMIT dragging(false);
}

// Only card drags are taken; other drags are refused.
void ResearchGrid::dragEnterEvent(QDragEnterEvent* event) {
    if (draggedItemId(event->mimeData()).isEmpty())
        return event->ignore();
    event->acceptProposedAction();
}

// Refuses drops on empty space and on the dragged card itself.
void ResearchGrid::dragMoveEvent(QDragMoveEvent* event) {
    const QString dragged = draggedItemId(event->mimeData());
    const QModelIndex target = indexAt(event->position().toPoint());
    if (dragged.isEmpty() || !target.isValid() || target.data(ResearchModel::IdRole).toString() == dragged)
        return event->ignore();
    event->acceptProposedAction();
}

// IgnoreAction is set before any check, so the drag never removes a row. groupRequested is emitted
// only for a drop onto a different card.
void ResearchGrid::dropEvent(QDropEvent* event) {
    const QString dragged = draggedItemId(event->mimeData());
    const QModelIndex target = indexAt(event->position().toPoint());
    event->setDropAction(Qt::IgnoreAction); // the model's rows never move
    event->accept();
    if (dragged.isEmpty() || !target.isValid())
        return;
    const QString targetId = target.data(ResearchModel::IdRole).toString();
    if (targetId != dragged)
        Q_EMIT groupRequested(dragged, targetId);
}

} // namespace kh::app
