// The home page: the user's profile card, counters leading to the main views, the newest gallery
// photos and notes, and the library's recent activity.
#pragma once

#include "app/frame/view_page.h"

#include <QFrame>
#include <QHash>
#include <QImage>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace kh::app {

class Frame;

// A card that acts as a button.
class ClickableCard : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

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
    explicit DashboardView(Frame& frame);

    QToolButton* cameraButton() const { return camera_; }
    ProfilePicture* picture() const { return picture_; }

private:
    void refresh(const QStringList& collections);
    void refreshProfile();
    void refreshCounters();
    void refreshGallery();
    void refreshNotes();
    void refreshActivity();
    void changePhoto();
    QFrame* makePanel(const QString& icon, const QString& title, const QString& route, QVBoxLayout*& body);
    void clear(QVBoxLayout* layout);

    Frame& frame_;
    ProfilePicture* picture_;
    QToolButton* camera_;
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
