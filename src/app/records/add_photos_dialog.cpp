/*
 * Collects image files for the gallery and imports them. addChosen turns each chosen path into a
 * row with a thumbnail, an editable title and a remove button, tracked in rows_. updateButton
 * keeps the empty hint and the save button's state and label in step with rows_ and saving_. save
 * copies each file into the library asynchronously and adds a record from newPhotoRecord for each
 * successful copy. Once every import has answered, it emits added with the number stored and
 * closes.
 */
#include "app/records/add_photos_dialog.h"

#include "app/context/file_functions.h"
#include "app/context/json_read.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/ui/form_field.h"
#include "app/ui/thumbnail_service.h"
#include "core/model/stamps.h"
#include "core/util/file_names.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace kh::app {

namespace {
// Thumbnail edge in pixels. Pictures are requested at twice this size.
constexpr int kThumb = 56;
} // namespace

// albumIds holds the album id, or is empty when no album is given. The extension comes from the
// stored path, not from the original file name.
Json newPhotoRecord(const QString& storedPath, const QString& title, const QString& fileName,
                    const QString& albumId) {
    return Json{{"title", utf8(title)},
                {"description", ""},
                {"tags", Json::array()},
                {"path", utf8(storedPath)},
                {"fileName", utf8(fileName)},
                {"ext", util::extOf(utf8(storedPath))},
                {"storageMode", "copy"},
                {"dateAdded", model::Stamps().timestamp()},
                {"linkedPersonIds", Json::array()},
                {"linkedEventIds", Json::array()},
                {"gallery", true},
                {"caption", ""},
                {"photoDate", ""},
                {"albumIds", albumId.isEmpty() ? Json::array() : Json::array({utf8(albumId)})}};
}

AddPhotosDialog::AddPhotosDialog(QWidget* host, ViewContext& context, const QString& albumId)
    : ModalDialog(host, tr("Add photos"))
    , context_(context) {
    setObjectName(QStringLiteral("addPhotosDialog"));
    auto* listHost = new QWidget;
    list_ = new QVBoxLayout(listHost);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(8);
    body()->addWidget(listHost);
    empty_ = new QLabel(tr("No photos chosen yet \u2014 use Choose photos to select one or more images."));
    empty_->setProperty("tone", "soft");
    empty_->setWordWrap(true);
    body()->addWidget(empty_);
    auto* choose = new QPushButton(tr("Choose photos"));
    choose->setObjectName(QStringLiteral("choosePhotos"));
    connect(choose, &QPushButton::clicked, this, &AddPhotosDialog::choosePhotos);
    body()->addWidget(choose, 0, Qt::AlignLeft);
    // The first option has an empty id and stands for no album.
    Select::Options albums{{QString(), tr("No album")}};
    for (const Json& album : context.store().list(Collection::Albums))
        albums.append({textOf(album, "id"), textOf(album, "name")});
    album_ = new Select(albums);
    album_->setObjectName(QStringLiteral("photosAlbum"));
    album_->setValue(albumId);
    // An id that matches no option leaves no current index, so the selection falls back to No
    // album.
    if (album_->currentIndex() < 0)
        album_->setValue(QString());
    body()->addWidget(new FormField(tr("Album"), album_));
    auto* remark = new QLabel(tr("You can add several at once."));
    remark->setProperty("role", "hint");
    body()->addWidget(remark);

    auto* cancel = new QPushButton(tr("Cancel"));
    save_ = new QPushButton;
    save_->setObjectName(QStringLiteral("savePhotos"));
    save_->setProperty("variant", "primary");
    footer()->addStretch();
    footer()->addWidget(cancel);
    footer()->addWidget(save_);
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    connect(save_, &QPushButton::clicked, this, &AddPhotosDialog::save);
    updateButton();
}

void AddPhotosDialog::choosePhotos() {
    addChosen(context_.shell().openFiles(
        {FileFilter{tr("Image"), {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")}}},
        true));
}

void AddPhotosDialog::addChosen(const QStringList& paths) {
    // Each image path gets its own row, even if the same path was chosen before.
    for (const QString& path : paths) {
        if (!util::isImagePath(utf8(path)))
            continue; // other files are skipped
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("chosenPhoto"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* thumb = new QLabel;
        thumb->setFixedSize(kThumb, kThumb);
        thumb->setAlignment(Qt::AlignCenter);
        // The picture is requested at twice the label size. It is then scaled with
        // KeepAspectRatioByExpanding so it fills the square. A null image leaves the label blank.
        ThumbnailService::shared().loadPicture(
            path, QSize(kThumb * 2, kThumb * 2), thumb, [thumb](const render::Picture& picture) {
                if (picture.image.isNull())
                    return;
                thumb->setPixmap(QPixmap::fromImage(picture.image.scaled(
                    thumb->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
            });
        auto* name = makeLineEdit();
        name->setObjectName(QStringLiteral("chosenName"));
        // The default title is the file name without its last extension; for example,
        // "beach.trip.jpg" becomes "beach.trip".
        name->setText(QFileInfo(path).completeBaseName());
        auto* remove = new QToolButton;
        remove->setText(QStringLiteral("\u00d7"));
        remove->setToolTip(tr("Remove"));
        line->addWidget(thumb);
        line->addWidget(name, 1);
        line->addWidget(remove);
        list_->addWidget(row);
        rows_.append({path, row, name});
        // Rows are found by widget pointer because indices shift as other rows are removed. Once
        // the entry is gone from rows_, chosen(), nameEdits() and save no longer see it. The
        // widget is hidden at once and deleted later.
        connect(remove, &QToolButton::clicked, this, [this, row] {
            for (int i = 0; i < rows_.size(); ++i)
                if (rows_[i].widget == row) {
                    rows_.removeAt(i);
                    break;
                }
            row->hide();
            row->deleteLater();
            updateButton();
        });
    }
    updateButton();
}

QStringList AddPhotosDialog::chosen() const {
    QStringList out;
    for (const Row& row : rows_)
        out << row.path;
    return out;
}

QList<QLineEdit*> AddPhotosDialog::nameEdits() const {
    QList<QLineEdit*> out;
    for (const Row& row : rows_)
        out << row.name;
    return out;
}

void AddPhotosDialog::updateButton() {
    // With no rows, the save button is disabled and the hint is shown. While saving, the button
    // stays disabled and reads "Saving…".
    const int n = int(rows_.size());
    empty_->setVisible(n == 0);
    save_->setEnabled(n > 0 && !saving_);
    save_->setText(saving_ ? tr("Saving\u2026") : n == 1 ? tr("Save 1 photo") : tr("Save %1 photos").arg(n));
}

void AddPhotosDialog::save() {
    // The saving_ guard turns further clicks into no-ops once an import is under way.
    if (rows_.isEmpty() || saving_)
        return;
    saving_ = true;
    updateButton();
    struct Item {
        QString path, title;
    };
    // Paths and titles are copied up front, so the callbacks never read rows_. Both counters are
    // shared by all callbacks: remaining counts the imports still outstanding, and count the ones
    // that stored a file.
    auto items = std::make_shared<QList<Item>>();
    for (const Row& row : rows_)
        items->append({row.path, row.name->text().trimmed()});
    const QString album = album_->value();
    auto remaining = std::make_shared<int>(int(items->size()));
    auto count = std::make_shared<int>(0);
    for (const Item& item : *items) {
        importFile(context_.commands(), item.path, QStringLiteral("copy"), QStringLiteral("Photos"), this,
                   [this, item, album, remaining, count](const kh::Result<QString>& stored) {
                       const QString fileName = QString::fromStdString(util::fileNameOf(utf8(item.path)));
                       // A failed import adds no record and is not counted, but it still
                       // decrements remaining, so the dialog closes after the last answer. For
                       // example, three files with one failure emit added(2). An empty title falls
                       // back to the file name.
                       if (stored) {
                           context_.store().addDocument(newPhotoRecord(
                               *stored, item.title.isEmpty() ? fileName : item.title, fileName, album));
                           ++*count;
                       }
                       if (--*remaining == 0) {
                           Q_EMIT added(*count);
                           dismiss();
                       }
                   });
    }
}

} // namespace kh::app
