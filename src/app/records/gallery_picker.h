// "Insert photos from My Gallery": every JPG or PNG photo of the library as a square tile; photos
// already in the note are faded and cannot be picked; "Add" hands over the picked ones in order.
#pragma once

#include "app/context/json_read.h"
#include "app/ui/modal_dialog.h"

#include <QToolButton>

class QLabel;

namespace kh::app {

class CommandClient;

class GalleryPickerTile : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kSize = 112;
    GalleryPickerTile(const QString& docId, const QString& title, bool alreadyIn, QWidget* parent = nullptr);
    const QString& docId() const { return docId_; }
    void setPicture(const QImage& image);

private:
    QString docId_;
    QLabel* tick_;
};

class GalleryPicker : public ModalDialog {
    Q_OBJECT
public:
    GalleryPicker(QWidget* host, CommandClient& commands, const Json& documents, const QStringList& inNote);
    QList<GalleryPickerTile*> tiles() const { return tiles_; }
    QPushButton* addButton() const { return add_; }
    QStringList picked() const;

Q_SIGNALS:
    void chosen(const QStringList& docIds);

private:
    void showCount();
    QList<GalleryPickerTile*> tiles_;
    QPushButton* add_;
};

} // namespace kh::app
