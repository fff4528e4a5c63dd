// The home page: the user's profile card, counters leading to the main views, the newest gallery
// photos and notes, and the library's recent activity.
#pragma once

#include "app/ui/view_page.h"

#include <QFrame>
#include <QHash>
#include <QImage>

class QLabel;
class QVBoxLayout;

namespace kh::app {

class Dot;
class FilledIconButton;
class IconTile;

// The profile's photo in a rounded square with an accent ring, or its initials.
class ProfilePicture : public QWidget {
    Q_OBJECT
public:
    explicit ProfilePicture(int size, QWidget* parent = nullptr);
    void show(const QImage& image, const QString& initials, const QColor& accent);
    QString initials() const { return initials_; }
    bool hasImage() const { return !image_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int size_;
    QImage image_;
    QString initials_;
    QColor accent_;
};

class DashboardView : public ViewPage {
    Q_OBJECT
public:
    explicit DashboardView(ViewContext& context);

    FilledIconButton* cameraButton() const { return camera_; }
    ProfilePicture* picture() const { return picture_; }

protected:
    void refresh(const model::StoreChange& change) override;
    void restyle() override;

private:
    void refreshProfile();
    void recolour();
    void refreshCounters();
    void refreshGallery();
    void refreshNotes();
    void refreshActivity();
    void changePhoto();
    QFrame* makePanel(const QString& icon, const QString& title, const QString& route, QVBoxLayout*& body);
    void clear(QVBoxLayout* layout);

    ProfilePicture* picture_;
    FilledIconButton* camera_;
    QList<IconTile*> tiles_;
    QList<Dot*> dots_;
    QLabel* name_;
    QVBoxLayout* profileLines_;
    QHash<QString, QLabel*> counters_;
    QVBoxLayout* galleryBody_;
    QVBoxLayout* notesBody_;
    QVBoxLayout* activityBody_;
    QString photoPath_;
    QImage photo_;
    QHash<QString, QImage> thumbnails_;
};

} // namespace kh::app
