/*
 * Each tile is a fixed square for one photo. Once the mouse has moved past the drag distance it
 * starts a drag carrying its document id under a private MIME type. A drop from another tile makes
 * it emit dropped(dragged, onto), and its cross emits removeRequested. The strip rebuilds its
 * tiles in showPhotos only when the list of id and path pairs changes, and forwards both tile
 * signals as its own. Each tile's picture comes from pictures_, and a preview is read through the
 * command client only for a path not yet cached. Reordering and removing are left to whoever
 * handles the strip's signals.
 */
#include "app/records/note_photos.h"

#include "app/context/file_functions.h"
#include "app/ui/flow_layout.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// The same type is set on the drag and checked on entry, so drags that don't come from a tile
// (files, text) are never accepted.
constexpr char kPhotoMimeType[] = "application/x-kinhaven-note-photo";

} // namespace

NotePhotoTileWidget::NotePhotoTileWidget(const NotePhotoTile& tile, QWidget* parent)
    : QFrame(parent)
    , docId_(tile.docId) {
    setObjectName(QStringLiteral("notePhotoTile"));
    setFixedSize(kSize, kSize);
    setToolTip(tr("Drag to reorder"));
    setAcceptDrops(true);
    setCursor(Qt::OpenHandCursor);
    picture_ = new QLabel(this);
    picture_->setGeometry(rect());
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setAccessibleName(tile.title);
    picture_->setProperty("auditOverlay", true);
    auto* remove = new QToolButton(this);
    remove->setObjectName(QStringLiteral("removeNotePhoto"));
    remove->setToolTip(tr("Remove from this note (stays in My Gallery)"));
    remove->setAccessibleName(remove->toolTip());
    // The cross is created after the picture, so it sits above it: with kSize 124 the 24-pixel
    // button starts at x 96, y 4.
    remove->setGeometry(kSize - 28, 4, 24, 24);
    remove->setProperty("auditOverlay", true);
    remove->setCursor(Qt::PointingHandCursor);
    connect(remove, &QToolButton::clicked, this, [this] { Q_EMIT removeRequested(docId_); });
    restyle();
}

void NotePhotoTileWidget::restyle() {
    const ThemeController* theme = ThemeController::instance();
    if (auto* remove = findChild<QToolButton*>(QStringLiteral("removeNotePhoto")))
        remove->setIcon(icon(QStringLiteral("x"), (theme ? theme->tokens() : ThemeTokens::light()).text, 14));
}

void NotePhotoTileWidget::setPicture(const QPixmap& picture) {
    if (picture.isNull())
        return;
    // Filled and cropped to the square, as a tile.
    const qreal ratio = devicePixelRatioF();
    // The target is in device pixels: ratio 2 gives 248×248. Expanding fills that square and the
    // copy keeps the centre, so a 400×300 image scales to about 331×248 and is cropped from x ≈
    // 41.
    const QSize side = QSize(kSize, kSize) * ratio;
    QPixmap scaled = picture.scaled(side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    scaled = scaled.copy((scaled.width() - side.width()) / 2, (scaled.height() - side.height()) / 2,
                         side.width(), side.height());
    // The ratio makes the label draw the 248-pixel image at 124 logical pixels.
    scaled.setDevicePixelRatio(ratio);
    picture_->setPixmap(scaled);
}

void NotePhotoTileWidget::mousePressEvent(QMouseEvent* event) {
    pressAt_ = event->position().toPoint();
    QFrame::mousePressEvent(event);
}

void NotePhotoTileWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kPhotoMimeType), docId_.toUtf8());
    drag->setMimeData(mime);
    if (const QPixmap shown = picture_->pixmap(); !shown.isNull())
        drag->setPixmap(shown.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The tile itself never moves here; the reorder comes only from the target tile's dropped
    // signal.
    drag->exec(Qt::MoveAction);
}

void NotePhotoTileWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(QString::fromLatin1(kPhotoMimeType)))
        event->acceptProposedAction();
}

void NotePhotoTileWidget::dropEvent(QDropEvent* event) {
    const QString dragged = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(kPhotoMimeType)));
    // An empty payload or a drop onto the dragged tile itself is not accepted and emits nothing.
    if (dragged.isEmpty() || dragged == docId_)
        return;
    event->acceptProposedAction();
    Q_EMIT dropped(dragged, docId_);
}

NotePhotoStrip::NotePhotoStrip(CommandClient& commands, QWidget* parent)
    : QWidget(parent)
    , commands_(commands) {
    setObjectName(QStringLiteral("notePhotos"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    heading_ = new QLabel;
    heading_->setObjectName(QStringLiteral("notePhotosHeading"));
    heading_->setProperty("role", "fieldLabel");
    column->addWidget(heading_);
    grid_ = new QWidget;
    flow_ = new FlowLayout(grid_, 10);
    column->addWidget(grid_);
    hide();
}

void NotePhotoStrip::restyle() {
    for (NotePhotoTileWidget* tile : std::as_const(tiles_))
        tile->restyle();
}

QString NotePhotoStrip::headingText() const {
    return heading_->text();
}

void NotePhotoStrip::showPhotos(const QList<NotePhotoTile>& tiles) {
    setVisible(!tiles.isEmpty());
    // With 3 tiles the heading reads "Photos · 3  ·  drag to reorder"; with one there is no
    // reorder hint.
    QString heading = tr("Photos · %1").arg(tiles.size());
    if (tiles.size() > 1)
        heading += tr("  ·  drag to reorder");
    heading_->setText(heading);
    QStringList ids;
    for (const NotePhotoTile& tile : tiles)
        ids << tile.docId + u'\n' + tile.path;
    if (ids == shownIds_)
        return;
    shownIds_ = ids;
    for (NotePhotoTileWidget* tile : std::as_const(tiles_)) {
        tile->hide();
        // Old tiles are hidden at once but deleted later, so a tile whose signal may still be on
        // the stack (such as the drop that led here) is not destroyed under it.
        tile->deleteLater();
    }
    tiles_.clear();
    for (const NotePhotoTile& tile : tiles) {
        auto* widget = new NotePhotoTileWidget(tile);
        connect(widget, &NotePhotoTileWidget::removeRequested, this, &NotePhotoStrip::removeRequested);
        connect(widget, &NotePhotoTileWidget::dropped, this, &NotePhotoStrip::moveRequested);
        flow_->addWidget(widget);
        tiles_ << widget;
        if (auto known = pictures_.constFind(tile.path); known != pictures_.constEnd()) {
            widget->setPicture(*known);
            continue;
        }
        // The tile may be replaced before the preview arrives; the picture is then only cached.
        QPointer<NotePhotoTileWidget> guard(widget);
        readPreviewImage(commands_, tile.path, this, [this, guard, path = tile.path](const QImage& image) {
            // A null image is not cached, so the next rebuild tries to read it again.
            if (image.isNull())
                return;
            // Cached at 248 pixels on the short side, enough for setPicture to crop at a device
            // pixel ratio up to 2.
            const QPixmap picture = QPixmap::fromImage(
                image.scaled(NotePhotoTileWidget::kSize * 2, NotePhotoTileWidget::kSize * 2,
                             Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
            pictures_.insert(path, picture);
            if (guard)
                guard->setPicture(picture);
        });
    }
}

} // namespace kh::app
