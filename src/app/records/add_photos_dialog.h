// "Add photos": the images chosen with the system's dialog (several at once), each with a small
// picture, a name and a remove button; an album to put them in; copied into the library on save.
#pragma once

#include "app/ui/modal_dialog.h"

#include "core/util/json.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kh::app {

class Select;
class ViewContext;

class AddPhotosDialog : public ModalDialog {
    Q_OBJECT
public:
    // `albumId` is the album being viewed ("" for none).
    AddPhotosDialog(QWidget* host, ViewContext& context, const QString& albumId);

    // Asks the system's dialog for images and lists them (the dialog does this once as it opens).
    void choosePhotos();
    void addChosen(const QStringList& paths);
    QStringList chosen() const;
    QList<QLineEdit*> nameEdits() const;
    Select* albumSelect() const { return album_; }
    QPushButton* saveButton() const { return save_; }
    QLabel* emptyText() const { return empty_; }

Q_SIGNALS:
    void added(int count);

private:
    void save();
    void updateButton();
    struct Row {
        QString path;
        QWidget* widget;
        QLineEdit* name;
    };
    ViewContext& context_;
    QList<Row> rows_;
    QVBoxLayout* list_;
    QLabel* empty_;
    Select* album_;
    QPushButton* save_;
    bool saving_ = false;
};

// A new gallery photo record for a stored file.
kh::Json newPhotoRecord(const QString& storedPath, const QString& title, const QString& fileName,
                        const QString& albumId);

} // namespace kh::app
