// The gallery viewer's panel beside the photo: title, description, date and tags with "Save
// changes"; the people tagged in it; the research items that link it; its albums; and removal.
#pragma once

#include "core/util/json.h"

#include <QFrame>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace kh::app {

class FlowLayout;
class PhotoViewer;
class ViewContext;

class PhotoDetails : public QFrame {
    Q_OBJECT
public:
    using Json = kh::Json;
    static constexpr int kWidth = 340;
    PhotoDetails(ViewContext& context, PhotoViewer& viewer, const Json& photo);

    // The stored photo changed: the chips follow; what is being typed stays.
    void update(const Json& photo);
    void save();

    QLineEdit* titleEdit() const { return title_; }
    QPlainTextEdit* descriptionEdit() const { return description_; }
    QLineEdit* dateEdit() const { return date_; }
    QLineEdit* tagsEdit() const { return tags_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* tagButton() const { return tag_; }

Q_SIGNALS:
    void removeRequested(const QString& id);

private:
    void showChips();
    void updateSaveState();
    void openTagPicker();
    void openResearchPicker();
    void setTagged(const QString& personId, bool tagged);
    void setLinked(const QString& itemId, bool linked);
    void setInAlbum(const QString& albumId, bool in);

    ViewContext& context_;
    PhotoViewer& viewer_;
    Json photo_;
    QString id_;
    QLineEdit* title_;
    QPlainTextEdit* description_;
    QLineEdit* date_;
    QLineEdit* tags_;
    QPushButton* save_;
    QPushButton* tag_;
    QPushButton* link_;
    QPushButton* remove_;
    QWidget* people_;
    FlowLayout* peopleRow_;
    QWidget* research_;
    FlowLayout* researchRow_;
    QWidget* albumsBox_;
    FlowLayout* albumsRow_;
};

} // namespace kh::app
