/*
 * Shows a wide modal of square checkable tiles, one per image document, where tiles for photos
 * already in the note are disabled and cannot be checked. Each tile starts without a picture and
 * gets one later from readPreviewImage; a QPointer guard drops the result if the tile has gone by
 * then. Toggling any tile reruns showCount, which relabels and enables the Add button from
 * picked(); Add emits chosen with the checked ids in tile order and then dismisses.
 */
#include "app/records/gallery_picker.h"

#include "app/context/file_functions.h"
#include "app/ui/flow_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

GalleryPickerTile::GalleryPickerTile(const QString& docId, const QString& title, bool alreadyIn,
                                     QWidget* parent)
    : QToolButton(parent)
    , docId_(docId) {
    setObjectName(QStringLiteral("galleryPickerTile"));
    // A photo already in the note is neither checkable nor enabled, so it can never be part of
    // picked().
    setCheckable(!alreadyIn);
    setEnabled(!alreadyIn);
    setProperty("alreadyIn", alreadyIn);
    setFixedSize(kSize, kSize);
    setIconSize(QSize(kSize - 8, kSize - 8));
    setAccessibleName(title);
    setToolTip(alreadyIn ? tr("Already in this note") : title);
    setCursor(Qt::PointingHandCursor);
    tick_ = new QLabel(QStringLiteral("✓"), this);
    tick_->setObjectName(QStringLiteral("galleryPickerTick"));
    tick_->setAlignment(Qt::AlignCenter);
    // The tick sits 6 px from the top right: with kSize 112 it spans x 84 to 106.
    tick_->setGeometry(kSize - 28, 6, 22, 22);
    tick_->setProperty("auditOverlay", true);
    tick_->hide();
    // The tick's visibility follows the checked state directly.
    connect(this, &QToolButton::toggled, tick_, &QLabel::setVisible);
}

void GalleryPickerTile::setPicture(const QImage& image) {
    // The target is in device pixels; e.g. the 104x104 icon at ratio 2 needs 208x208.
    const QSize side = iconSize() * devicePixelRatioF();
    // Scaling to cover and then cropping the centre makes any photo square; e.g. 400x300 scales to
    // 277x208 and the crop starts 34 px in from the left.
    QImage square = image.scaled(side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    square = square.copy((square.width() - side.width()) / 2, (square.height() - side.height()) / 2,
                         side.width(), side.height());
    QPixmap picture = QPixmap::fromImage(square);
    // Marking the pixmap with the screen ratio lets it display at the logical icon size instead of
    // twice as large.
    picture.setDevicePixelRatio(devicePixelRatioF());
    QIcon shown(picture);
    // A photo already in the note shows faded.
    QPixmap faded(picture.size());
    faded.setDevicePixelRatio(picture.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.35);
    painter.drawPixmap(0, 0, picture);
    painter.end();
    shown.addPixmap(faded, QIcon::Disabled);
    setIcon(shown);
}

GalleryPicker::GalleryPicker(QWidget* host, CommandClient& commands, const Json& documents,
                             const QStringList& inNote)
    : ModalDialog(host, tr("Insert photos from My Gallery"), Width::Wide) {
    setObjectName(QStringLiteral("galleryPicker"));
    auto* grid = new QWidget;
    auto* flow = new FlowLayout(grid, 10);
    for (const Json& doc : documents) {
        // Documents that are not images get no tile at all, so they also never count in the empty
        // check below.
        if (!isImageDoc(doc))
            continue;
        const QString id = textOf(doc, "id");
        auto* tile = new GalleryPickerTile(id, textOf(doc, "title"), inNote.contains(id));
        connect(tile, &QToolButton::toggled, this, &GalleryPicker::showCount);
        flow->addWidget(tile);
        tiles_ << tile;
        // The guard lets the preview callback notice a tile destroyed before its image arrives and
        // skip it.
        QPointer<GalleryPickerTile> guard(tile);
        readPreviewImage(commands, textOf(doc, "path"), this, [guard](const QImage& image) {
            if (guard && !image.isNull())
                guard->setPicture(image);
        });
    }
    // With no image documents the dialog shows a message in place of the grid.
    if (tiles_.isEmpty()) {
        auto* none = new QLabel(tr("You don't have any photos in My Gallery yet."));
        none->setObjectName(QStringLiteral("galleryPickerEmpty"));
        none->setProperty("tone", "soft");
        none->setWordWrap(true);
        body()->addWidget(none);
    } else {
        body()->addWidget(grid);
    }
    add_ = new QPushButton;
    add_->setObjectName(QStringLiteral("galleryPickerAdd"));
    add_->setProperty("variant", "primary");
    footer()->addWidget(add_);
    connect(add_, &QPushButton::clicked, this, [this] {
        const QStringList ids = picked();
        if (ids.isEmpty())
            return;
        Q_EMIT chosen(ids);
        dismiss();
    });
    showCount();
}

QStringList GalleryPicker::picked() const {
    // Tiles are walked in creation order, which follows the documents array, so that order is the
    // order chosen carries.
    QStringList ids;
    for (const GalleryPickerTile* tile : tiles_)
        if (tile->isChecked())
            ids << tile->docId();
    return ids;
}

void GalleryPicker::showCount() {
    const auto n = picked().size();
    // The count drives both label and state: 0 gives a disabled "Add 0 photos", 1 gives "Add 1
    // photo", 4 gives "Add 4 photos".
    add_->setText(n == 1 ? tr("Add 1 photo") : tr("Add %1 photos").arg(n));
    add_->setEnabled(n > 0);
}

} // namespace kh::app
