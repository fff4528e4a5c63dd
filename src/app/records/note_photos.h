// The photos under a note's body: square tiles in the note's order, dragged onto one another to
// reorder them, each with a cross that takes the photo out of the note (it stays in My Gallery).
#pragma once

#include <QFrame>
#include <QHash>
#include <QPixmap>

class QLabel;

namespace kh::app {

class CommandClient;
class FlowLayout;

struct NotePhotoTile {
    QString docId;
    QString title;
    QString path;
};

class NotePhotoTileWidget : public QFrame {
    Q_OBJECT
public:
    static constexpr int kSize = 124;
    explicit NotePhotoTileWidget(const NotePhotoTile& tile, QWidget* parent = nullptr);
    const QString& docId() const { return docId_; }
    void setPicture(const QPixmap& picture);
    void restyle();

Q_SIGNALS:
    void removeRequested(const QString& docId);
    void dropped(const QString& draggedId, const QString& ontoId);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString docId_;
    QLabel* picture_;
    QPoint pressAt_;
};

class NotePhotoStrip : public QWidget {
    Q_OBJECT
public:
    NotePhotoStrip(CommandClient& commands, QWidget* parent = nullptr);
    // Shows these photos (those whose document is gone are not passed); nothing hides the strip.
    void showPhotos(const QList<NotePhotoTile>& tiles);
    QString headingText() const;
    // The theme changed: the tiles' crosses take its colours.
    void restyle();
    QList<NotePhotoTileWidget*> tiles() const { return tiles_; }

Q_SIGNALS:
    void removeRequested(const QString& docId);
    void moveRequested(const QString& draggedId, const QString& ontoId);

private:
    CommandClient& commands_;
    QLabel* heading_;
    QWidget* grid_;
    FlowLayout* flow_;
    QList<NotePhotoTileWidget*> tiles_;
    QStringList shownIds_;
    QHash<QString, QPixmap> pictures_; // by path, read once
};

} // namespace kh::app
