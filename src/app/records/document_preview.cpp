/*
 * Builds a wide modal dialog previewing one document record: an optional description, a column
 * that starts with a spinner, an optional translation card beside it, and footer buttons that
 * reveal or open the file. The constructor asks the shared thumbnail service for one decoded
 * picture when the extension is an image, or for rendered pages otherwise. The callback then calls
 * showPictures or showFailure, and each of these hides the spinner, clears loading_ and emits
 * loaded(). showPictures keeps the source images so that placePictures can rescale them to the
 * current width on every resize.
 */
#include "app/records/document_preview.h"

#include "app/context/command_client.h"
#include "app/context/json_read.h"
#include "app/context/shell_services.h"
#include "app/context/view_context.h"
#include "app/ui/spinner.h"
#include "app/ui/thumbnail_service.h"
#include "core/util/file_names.h"
#include "core/util/json.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Returns the trimmed title, or the file name when the title is empty or only whitespace.
QString displayTitle(const kh::Json& document) {
    const QString title = textOf(document, "title").trimmed();
    return title.isEmpty() ? textOf(document, "fileName") : title;
}

// Builds a word-wrapped, mouse-selectable label. Plain-text format keeps strings from the record
// from being read as rich text. When tone is given, it is set as a "tone" property for styling.
QLabel* paragraph(const QString& text, const char* tone = nullptr) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (tone)
        label->setProperty("tone", tone);
    return label;
}

} // namespace

DocumentPreview::DocumentPreview(QWidget* host, ViewContext& context, const Json& document)
    : ModalDialog(host, displayTitle(document), Width::Wide)
    , context_(context)
    , document_(document) {
    setObjectName(QStringLiteral("documentPreview"));
    if (const QString description = textOf(document, "description").trimmed(); !description.isEmpty())
        body()->addWidget(paragraph(description, "soft"));

    auto* split = new QWidget;
    auto* row = new QHBoxLayout(split);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* pagesHost = new QWidget;
    column_ = new QVBoxLayout(pagesHost);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    // The extension is lowercased before the check, so "PNG" and "png" take the same picture path.
    // Every other extension goes to page rendering.
    const bool image = util::isImageExt(utf8(textOf(document, "ext").toLower()));
    status_ = new QWidget;
    auto* statusRow = new QHBoxLayout(status_);
    statusRow->addStretch();
    statusRow->addWidget(new Spinner(24));
    // Images get only the spinner; the caption belongs to page rendering.
    if (!image)
        statusRow->addWidget(paragraph(tr("Rendering pages\u2026"), "soft"));
    statusRow->addStretch();
    column_->addWidget(status_);
    // The stretch factors 14 and 10 split the row between pages and translation. placePictures
    // uses the same 14/24 share.
    row->addWidget(pagesHost, 14);

    // A translation that is only whitespace gives no panel, but the text shown is the untrimmed
    // original.
    if (const QString translation = textOf(document, "translation"); !translation.trimmed().isEmpty()) {
        translationPanel_ = new QFrame;
        translationPanel_->setObjectName(QStringLiteral("translationPanel"));
        translationPanel_->setProperty("card", true);
        auto* panel = new QVBoxLayout(translationPanel_);
        panel->setContentsMargins(14, 12, 14, 12);
        auto* heading = new QLabel(tr("Translated"));
        heading->setProperty("role", "cardTitle");
        panel->addWidget(heading);
        if (const QString language = textOf(document, "originalLanguage").trimmed(); !language.isEmpty())
            panel->addWidget(paragraph(tr("from %1").arg(language), "faint"));
        panel->addWidget(paragraph(translation));
        panel->addStretch();
        row->addWidget(translationPanel_, 10, Qt::AlignTop);
    }
    body()->addWidget(split);

    reveal_ = new QPushButton(tr("Show in folder"));
    reveal_->setObjectName(QStringLiteral("revealDocument"));
    connect(reveal_, &QPushButton::clicked, this, [this] {
        // Opens the directory that contains the file, not the file itself.
        const QString folder = QFileInfo(textOf(document_, "path")).absolutePath();
        context_.commands().call("open_in_file_manager", {{"path", utf8(folder)}}, this,
                                 [](const library::Answer&) {});
    });
    open_ = new QPushButton(tr("Open in default app"));
    open_->setObjectName(QStringLiteral("openDocument"));
    open_->setProperty("variant", "primary");
    connect(open_, &QPushButton::clicked, this,
            [this] { context_.shell().openPath(textOf(document_, "path")); });
    footer()->addStretch();
    footer()->addWidget(reveal_);
    footer()->addWidget(open_);

    const QString path = textOf(document, "path");
    // The picture is bounded to 2000×2000 (twice kPageWidth on each side) before it reaches the
    // dialog.
    if (image) {
        // Decoded off the window's thread at the size the dialog can show.
        ThumbnailService::shared().loadPicture(path, QSize(kPageWidth * 2, kPageWidth * 2), this,
                                               [this](const render::Picture& picture) {
                                                   if (picture.problem != render::PictureProblem::None)
                                                       showFailure(render::problemText(picture.problem));
                                                   else
                                                       showPictures({picture.image});
                                               });
    } else {
        // Renders at most kMaxPages pages, each kPageWidth wide.
        ThumbnailService::shared().renderPages(path, kPageWidth, kMaxPages, this,
                                               [this](const render::PagePictures& pages) {
                                                   if (pages.problem != render::PictureProblem::None)
                                                       showFailure(render::problemText(pages.problem));
                                                   else
                                                       showPictures(pages.pages);
                                               });
    }
}

// Stays empty until showFailure has run.
QString DocumentPreview::failureText() const {
    return failure_ ? failure_->text() : QString();
}

void DocumentPreview::showFailure(const QString& reason) {
    loading_ = false;
    status_->hide();
    // The message has two fixed lines. A third line holds the reason, only when the reason is
    // non-empty.
    failure_ = paragraph(tr("Couldn't render this here.") + u'\n' +
                         tr("Use \u201cOpen in default app\u201d below.") +
                         (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason));
    failure_->setObjectName(QStringLiteral("previewFailure"));
    failure_->setAlignment(Qt::AlignCenter);
    column_->addWidget(failure_);
    Q_EMIT loaded();
}

void DocumentPreview::showPictures(const std::vector<QImage>& pictures) {
    loading_ = false;
    status_->hide();
    // Full-size copies are kept so that each resize scales from the source rather than from an
    // already shrunk pixmap.
    images_ = pictures;
    const QString title = displayTitle(document_);
    for (std::size_t i = 0; i < images_.size(); ++i) {
        auto* page = new QLabel;
        page->setObjectName(QStringLiteral("previewPage"));
        page->setAlignment(Qt::AlignHCenter);
        // Pages are numbered whenever there is more than one image or the file is a PDF, so a
        // one-page PDF reads "title — page 1".
        page->setAccessibleName(images_.size() > 1 || textOf(document_, "ext").toLower() == u"pdf"
                                    ? tr("%1 \u2014 page %2").arg(title).arg(i + 1)
                                    : title);
        column_->addWidget(page);
        pages_.append(page);
    }
    placePictures();
    Q_EMIT loaded();
}

void DocumentPreview::placePictures() {
    if (images_.empty())
        return;
    // For example, a card width of 1200 with a translation panel gives 1200*14/24 = 700, minus 60
    // = 640, and then the 760 cap. max(1, …) keeps very narrow cards from producing zero or
    // negative widths.
    const int available = std::max(1, (translationPanel_ ? card()->width() * 14 / 24 : card()->width()) - 60);
    const int maxWidth = std::min(760, available);
    const bool single = images_.size() == 1 && textOf(document_, "ext").toLower() != u"pdf";
    // Only a lone non-PDF picture is limited to 68% of the window height. Pages get 1<<20, in
    // effect no limit, so they scale by width alone.
    const int maxHeight = single && window() ? int(window()->height() * 0.68) : 1 << 20;
    const qreal ratio = devicePixelRatioF();
    for (int i = 0; i < pages_.size(); ++i) {
        // Scales in device pixels and then tags the ratio, so at ratio 2 a 640-wide slot gets a
        // 1280-pixel image shown at 640 logical pixels.
        QImage scaled = images_[std::size_t(i)].scaled(QSize(int(maxWidth * ratio), int(maxHeight * ratio)),
                                                       Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        pages_[i]->setPixmap(QPixmap::fromImage(scaled));
    }
}

// The base class handles the resize first. placePictures returns at once while images_ is still
// empty.
void DocumentPreview::resizeEvent(QResizeEvent* event) {
    ModalDialog::resizeEvent(event);
    placePictures();
}

} // namespace kh::app
