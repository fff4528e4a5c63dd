/*
 * Shows one photo of a list large in a modal dialog, with stepping, its date, an optional side
 * panel and Open and Download buttons. showAt is the one place that moves to a photo: it updates
 * title, steps, date and panel, then load asks the thumbnail service for the picture and showImage
 * scales whatever arrived to the space left in the card. A generation counter ties each load to
 * its answer, so a late picture for an earlier photo is dropped. Download runs two commands in
 * turn: read the file as base64, then write its bytes to the chosen place.
 */
#include "app/ui/photo_viewer.h"

#include "app/context/command_client.h"
#include "app/context/json_read.h"
#include "app/context/shell_services.h"
#include "app/context/view_context.h"
#include "app/ui/thumbnail_service.h"
#include "core/library/byte_list.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace kh::app {

namespace {
// Pictures are decoded no larger than this box, whatever their own size.
constexpr int kLargest = 2400;
} // namespace

PhotoViewer::PhotoViewer(QWidget* host, ViewContext& context, const Json& document)
    : PhotoViewer(host, context, std::vector<Json>{document}, 0) {}

// index must lie inside photos when photos is not empty, because the title reads photos.at(index);
// several photos get the extra-wide dialog, a single one the wide one.
PhotoViewer::PhotoViewer(QWidget* host, ViewContext& context, std::vector<Json> photos, int index)
    : ModalDialog(host, photos.empty() ? tr("Photo") : titleFor(photos.at(std::size_t(index))),
                  photos.size() > 1 ? Width::ExtraWide : Width::Wide)
    , context_(context)
    , photos_(std::move(photos))
    , index_(index) {
    setObjectName(QStringLiteral("photoViewer"));
    build();
    showAt(index_);
}

void PhotoViewer::build() {
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto* left = new QVBoxLayout;
    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("photoLarge"));
    picture_->setAlignment(Qt::AlignCenter);
    // A minimum of 1×1 lets the label shrink below its pixmap, so the layout can get smaller and
    // showImage then scales the picture down to fit.
    picture_->setMinimumSize(1, 1);
    picture_->setWordWrap(true);
    left->addWidget(picture_, 1);
    date_ = new QLabel;
    date_->setObjectName(QStringLiteral("photoLargeDate"));
    date_->setAlignment(Qt::AlignCenter);
    date_->setProperty("tone", "soft");
    left->addWidget(date_);
    auto* steps = new QHBoxLayout;
    previous_ = new QPushButton(QStringLiteral("\u2190"));
    previous_->setObjectName(QStringLiteral("previousPhoto"));
    previous_->setToolTip(tr("Previous (\u2190)"));
    previous_->setAccessibleName(tr("Previous (\u2190)"));
    next_ = new QPushButton(QStringLiteral("\u2192"));
    next_->setObjectName(QStringLiteral("nextPhoto"));
    next_->setToolTip(tr("Next (\u2192)"));
    next_->setAccessibleName(tr("Next (\u2192)"));
    position_ = new QLabel;
    position_->setObjectName(QStringLiteral("photoPosition"));
    position_->setProperty("tone", "soft");
    steps->addStretch();
    steps->addWidget(previous_);
    steps->addWidget(position_);
    steps->addWidget(next_);
    steps->addStretch();
    left->addLayout(steps);
    connect(previous_, &QPushButton::clicked, this, [this] { showAt(index_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showAt(index_ + 1); });
    row->addLayout(left, 1);
    side_ = new QVBoxLayout;
    row->addLayout(side_);
    body()->addLayout(row);

    auto* close = new QPushButton(tr("Close"));
    connect(close, &QPushButton::clicked, this, &ModalDialog::dismiss);
    open_ = new QPushButton(tr("Open"));
    open_->setObjectName(QStringLiteral("openPhoto"));
    open_->setToolTip(tr("Open with your default application"));
    // Opens the path of the photo shown at click time, read through current() then, not when the
    // button was built.
    connect(open_, &QPushButton::clicked, this,
            [this] { context_.shell().openPath(textOf(current(), "path")); });
    download_ = new QPushButton(tr("Download"));
    download_->setObjectName(QStringLiteral("downloadPhoto"));
    download_->setProperty("variant", "primary");
    connect(download_, &QPushButton::clicked, this, &PhotoViewer::download);
    footer()->addStretch();
    footer()->addWidget(close);
    footer()->addWidget(open_);
    footer()->addWidget(download_);
}

QString PhotoViewer::titleFor(const Json& document) {
    // The caption wins over the file name; each is trimmed, so a caption of only spaces falls
    // through to the file name, and with neither the title is "Photo".
    for (const char* key : {"caption", "fileName"})
        if (const QString text = textOf(document, key).trimmed(); !text.isEmpty())
            return text;
    return tr("Photo");
}

QString PhotoViewer::suggestedName(const Json& document) {
    if (const QString name = textOf(document, "fileName").trimmed(); !name.isEmpty())
        return name;
    const QString caption = textOf(document, "caption").trimmed();
    // Example: no file name, caption "Harbour", ext "png" gives "Harbour.png"; with no caption
    // either, "photo.png".
    return (caption.isEmpty() ? QStringLiteral("photo") : caption) + u'.' + textOf(document, "ext");
}

void PhotoViewer::setDetails(std::function<QWidget*(const Json& photo)> make) {
    makeDetails_ = std::move(make);
    // Shows the current photo again so its panel is made at once by the new factory.
    showAt(index_);
}

void PhotoViewer::showAt(int index) {
    // Out-of-range steps are ignored, so → on the last photo or ← on the first does nothing.
    if (photos_.empty() || index < 0 || index >= count())
        return;
    index_ = index;
    const Json& photo = current();
    if (auto* title = card()->findChild<QLabel*>(QStringLiteral("modalTitle")))
        title->setText(titleFor(photo)); // the dialog's title follows the photo shown
    const bool several = count() > 1;
    previous_->setVisible(several);
    next_->setVisible(several);
    previous_->setEnabled(index_ > 0);
    next_->setEnabled(index_ + 1 < count());
    position_->setVisible(several);
    position_->setText(QString::number(index_ + 1) + QStringLiteral(" / ") + QString::number(count()));
    const QString date = textOf(photo, "photoDate").trimmed();
    date_->setText(date);
    date_->setVisible(!date.isEmpty());
    // The old panel is hidden at once so it stops taking room, and deleted later, once control is
    // back in the event loop.
    if (details_) {
        details_->hide();
        details_->deleteLater();
        details_ = nullptr;
    }
    if (makeDetails_) {
        details_ = makeDetails_(photo);
        side_->addWidget(details_);
    }
    load();
}

void PhotoViewer::replacePhotos(std::vector<Json> photos) {
    const QString shownId = photos_.empty() ? QString() : textOf(current(), "id");
    photos_ = std::move(photos);
    if (photos_.empty()) {
        dismiss();
        return;
    }
    for (int i = 0; i < count(); ++i)
        if (textOf(photos_[std::size_t(i)], "id") == shownId) {
            index_ = i;
            // The same photo: its panel keeps what is being typed; only the steps change.
            previous_->setEnabled(index_ > 0);
            next_->setEnabled(index_ + 1 < count());
            position_->setText(QString::number(index_ + 1) + QStringLiteral(" / ") +
                               QString::number(count()));
            return;
        }
    // Not found: the same index if the new list still reaches it, else the last photo. Example: at
    // index 4, a new list of 3 shows index 2.
    showAt(std::min(index_, count() - 1));
}

void PhotoViewer::load() {
    // The old picture and problem are cleared first, so a resize while loading shows nothing
    // rather than the previous photo.
    image_ = QImage();
    problem_.clear();
    picture_->setPixmap(QPixmap());
    picture_->clear();
    // Each load gets a new generation and its answer only counts while no later load has started.
    // Example: → pressed twice starts loads 5 and 6, and a late answer for 5 is dropped.
    const int generation = ++generation_;
    ThumbnailService::shared().loadPicture(textOf(current(), "path"), QSize(kLargest, kLargest), this,
                                           [this, generation](const render::Picture& picture) {
                                               if (generation != generation_)
                                                   return; // the viewer moved on
                                               image_ = picture.image;
                                               problem_ = render::problemText(picture.problem);
                                               showImage();
                                               Q_EMIT pictureShown();
                                           });
}

void PhotoViewer::showImage() {
    if (!problem_.isEmpty()) {
        picture_->setText(problem_);
        return;
    }
    if (image_.isNull() || !window())
        return;
    // The picture gets 68% of the window's height and the card's width less 60 px and less the
    // side panel with its 16 px spacing. Example: card 1000 px, panel 300 px gives 1000 − 60 − 316
    // = 624 px.
    const int maxHeight = int(window()->height() * 0.68);
    const int sideWidth = details_ ? details_->width() + 16 : 0;
    const int maxWidth = std::max(1, card()->width() - 60 - sideWidth);
    const qreal ratio = devicePixelRatioF();
    // Scaled in device pixels, then tagged with the ratio so it shows at the logical size: 624
    // logical px at ratio 2 become 1248 image px.
    QImage scaled = image_.scaled(QSize(int(maxWidth * ratio), int(maxHeight * ratio)), Qt::KeepAspectRatio,
                                  Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    picture_->setPixmap(QPixmap::fromImage(scaled));
}

void PhotoViewer::keyPressEvent(QKeyEvent* event) {
    // While keys are held, the arrows go to the base dialog like any other key.
    if (!keysHeld_ && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        showAt(index_ + (event->key() == Qt::Key_Left ? -1 : 1));
        return;
    }
    ModalDialog::keyPressEvent(event);
}

void PhotoViewer::resizeEvent(QResizeEvent* event) {
    ModalDialog::resizeEvent(event);
    showImage();
}

void PhotoViewer::download() {
    const Json photo = current();
    const QString ext = textOf(photo, "ext");
    const QString name = nameRule_ ? nameRule_(photo) : suggestedName(photo);
    const std::optional<QString> dest = context_.shell().saveFile(
        name, {FileFilter{tr("Image"), {ext.isEmpty() ? QStringLiteral("jpg") : ext}}});
    if (!dest)
        return;
    context_.commands().call(
        "read_file_base64", {{"path", utf8(textOf(photo, "path"))}}, this,
        [this, dest](const library::Answer& answer) {
            // A missing or non-string answer reports failure and nothing is written.
            if (!answer || !answer->is_string()) {
                Q_EMIT downloaded(false);
                return;
            }
            const QByteArray bytes =
                QByteArray::fromBase64(QByteArray::fromStdString(answer->get<std::string>()));
            // The base64 text is decoded and sent as a byte list to be written at the chosen
            // place; downloaded then carries whether that write succeeded.
            context_.commands().call(
                "write_binary",
                {{"dest", utf8(*dest)},
                 {"bytes",
                  library::byteList(std::string_view(bytes.constData(), std::size_t(bytes.size())))}},
                this, [this](const library::Answer& written) { Q_EMIT downloaded(written.ok()); });
        });
}

} // namespace kh::app
