/*
 * Shows one library photo in a wide modal dialog: the picture scaled to fit, its date when
 * present, and Close, Open and Download buttons. The preview callback keeps the full image in
 * `image_`, and `showImage` rescales that original on every resize. Download asks the shell for a
 * destination, then chains two commands, reading the file as base64 and writing its bytes there,
 * and reports the outcome through `downloaded`.
 */
#include "app/tree/person/photo_viewer.h"

#include "app/context/command_client.h"
#include "app/context/file_functions.h"
#include "app/context/json_read.h"
#include "app/context/shell_services.h"
#include "app/context/view_context.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace kh::app {

PhotoViewer::PhotoViewer(QWidget* host, ViewContext& context, const Json& document)
    : ModalDialog(host, titleFor(document), Width::Wide)
    , context_(context)
    , document_(document) {
    setObjectName(QStringLiteral("photoViewer"));
    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("photoLarge"));
    picture_->setAlignment(Qt::AlignCenter);
    // Without a 1×1 minimum, the label's size hint would follow its pixmap and stop the dialog
    // from shrinking.
    picture_->setMinimumSize(1, 1);
    body()->addWidget(picture_);
    if (const QString date = textOf(document, "photoDate").trimmed(); !date.isEmpty()) {
        auto* when = new QLabel(date);
        when->setObjectName(QStringLiteral("photoLargeDate"));
        when->setAlignment(Qt::AlignCenter);
        when->setProperty("tone", "soft");
        body()->addWidget(when);
    }
    auto* close = new QPushButton(tr("Close"));
    connect(close, &QPushButton::clicked, this, &ModalDialog::dismiss);
    open_ = new QPushButton(tr("Open"));
    open_->setObjectName(QStringLiteral("openPhoto"));
    open_->setToolTip(tr("Open with your default application"));
    connect(open_, &QPushButton::clicked, this,
            [this] { context_.shell().openPath(textOf(document_, "path")); });
    download_ = new QPushButton(tr("Download"));
    download_->setObjectName(QStringLiteral("downloadPhoto"));
    download_->setProperty("variant", "primary");
    connect(download_, &QPushButton::clicked, this, &PhotoViewer::download);
    footer()->addStretch();
    footer()->addWidget(close);
    footer()->addWidget(open_);
    footer()->addWidget(download_);
    // Storing the unscaled image lets each resize scale from the original rather than from an
    // already shrunk pixmap.
    readPreviewImage(context_.commands(), textOf(document, "path"), this, [this](const QImage& image) {
        image_ = image;
        showImage();
    });
}

// The caption wins over the file name, and blank or whitespace-only values fall through, so
// "Photo" is the last resort.
QString PhotoViewer::titleFor(const Json& document) {
    for (const char* key : {"caption", "fileName"})
        if (const QString text = textOf(document, key).trimmed(); !text.isEmpty())
            return text;
    return tr("Photo");
}

// A non-empty file name is returned as it is, with no extension added. With no file name, caption
// "Beach" and ext "jpg" give "Beach.jpg", and with no caption either the result is "photo.jpg".
QString PhotoViewer::suggestedName(const Json& document) {
    if (const QString name = textOf(document, "fileName").trimmed(); !name.isEmpty())
        return name;
    const QString caption = textOf(document, "caption").trimmed();
    return (caption.isEmpty() ? QStringLiteral("photo") : caption) + u'.' + textOf(document, "ext");
}

void PhotoViewer::showImage() {
    // Nothing is drawn until the preview has arrived.
    if (image_.isNull() || !window())
        return;
    // A window 1000 px tall caps the height at 680. The width is the card's width less 60, but at
    // least 1, so scaling never gets a zero or negative size.
    const int maxHeight = int(window()->height() * 0.68);
    const int maxWidth = std::max(1, card()->width() - 60);
    picture_->setPixmap(QPixmap::fromImage(
        image_.scaled(QSize(maxWidth, maxHeight), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void PhotoViewer::resizeEvent(QResizeEvent* event) {
    ModalDialog::resizeEvent(event);
    showImage();
}

void PhotoViewer::download() {
    const QString ext = textOf(document_, "ext");
    const std::optional<QString> dest =
        context_.shell().saveFile(suggestedName(document_), {FileFilter{tr("Image"), {ext}}});
    // A cancelled save dialog emits nothing.
    if (!dest)
        return;
    context_.commands().call(
        "read_file_base64", {{"path", utf8(textOf(document_, "path"))}}, this,
        [this, dest](const library::Answer& answer) {
            // A failed call or a non-string answer reports failure.
            if (!answer || !answer->is_string()) {
                Q_EMIT downloaded(false);
                return;
            }
            const QByteArray bytes =
                QByteArray::fromBase64(QByteArray::fromStdString(answer->get<std::string>()));
            Json list = Json::array();
            // The cast keeps bytes above 127 as 128–255 instead of negative numbers in the JSON
            // array.
            for (char c : bytes)
                list.push_back(static_cast<unsigned char>(c));
            context_.commands().call(
                "write_binary", {{"dest", utf8(*dest)}, {"bytes", list}}, this,
                [this](const library::Answer& written) { Q_EMIT downloaded(written.ok()); });
        });
}

} // namespace kh::app
