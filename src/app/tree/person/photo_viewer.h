// "View larger": a gallery photo shown big, with its date, "Open" with the system's application
// and "Download" to a place the user picks.
#pragma once

#include "app/ui/modal_dialog.h"

#include <nlohmann/json.hpp>

#include <QImage>

class QLabel;
class QPushButton;

namespace kh::app {

class ViewContext;

class PhotoViewer : public ModalDialog {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    PhotoViewer(QWidget* host, ViewContext& context, const Json& document);

    static QString titleFor(const Json& document);
    // The name the save dialog suggests: the file name, else the caption or "photo" with the extension.
    static QString suggestedName(const Json& document);

    QLabel* picture() const { return picture_; }
    QPushButton* downloadButton() const { return download_; }
    QPushButton* openButton() const { return open_; }
    void download();

Q_SIGNALS:
    void downloaded(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showImage();
    ViewContext& context_;
    Json document_;
    QImage image_;
    QLabel* picture_;
    QPushButton* open_;
    QPushButton* download_;
};

} // namespace kh::app
