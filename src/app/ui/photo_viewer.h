// A photo shown large, one of a list: previous and next by button or by ← and →, its position,
// "Open" with the system's application and "Download" to a place the user picks. A caller may put
// a panel beside the photo (the gallery's details), made again for each photo shown.
#pragma once

#include "app/ui/modal_dialog.h"

#include "core/util/json.h"

#include <QImage>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kh::app {

class ViewContext;

class PhotoViewer : public ModalDialog {
    Q_OBJECT
public:
    using Json = kh::Json;
    PhotoViewer(QWidget* host, ViewContext& context, const Json& document);
    PhotoViewer(QWidget* host, ViewContext& context, std::vector<Json> photos, int index);

    static QString titleFor(const Json& document);
    // The name the save dialog suggests: the file name, else the caption or "photo" with the extension.
    static QString suggestedName(const Json& document);
    void setNameRule(std::function<QString(const Json&)> rule) { nameRule_ = std::move(rule); }
    void setDetails(std::function<QWidget*(const Json& photo)> make);

    int index() const { return index_; }
    int count() const { return int(photos_.size()); }
    const Json& current() const { return photos_.at(std::size_t(index_)); }
    void showAt(int index);
    // The list changed under the viewer (a photo saved or removed): shows `photos`, keeping the
    // photo in view when it is still there, else the one now at its place, else the one before;
    // closes when none is left.
    void replacePhotos(std::vector<Json> photos);
    // While a question or picker is open over the viewer, the arrow keys do nothing.
    void setKeysHeld(bool held) { keysHeld_ = held; }

    QLabel* picture() const { return picture_; }
    QLabel* position() const { return position_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* downloadButton() const { return download_; }
    QPushButton* openButton() const { return open_; }
    QString pictureProblem() const { return problem_; }
    QWidget* details() const { return details_; }
    void download();

Q_SIGNALS:
    void downloaded(bool ok);
    void pictureShown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void showImage();
    void load();
    ViewContext& context_;
    std::vector<Json> photos_;
    int index_ = 0;
    QImage image_;
    QString problem_;
    QLabel* picture_;
    QLabel* date_;
    QLabel* position_;
    QPushButton* previous_;
    QPushButton* next_;
    QPushButton* open_;
    QPushButton* download_;
    QVBoxLayout* side_ = nullptr;
    QWidget* details_ = nullptr;
    std::function<QWidget*(const Json&)> makeDetails_;
    std::function<QString(const Json&)> nameRule_;
    bool keysHeld_ = false;
    int generation_ = 0;
};

} // namespace kh::app
