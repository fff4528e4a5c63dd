// A document opened large: its description, the picture or the PDF's pages (up to 60, drawn on a
// worker), the translation beside it, "Show in folder" and "Open in default app". A file that is
// missing, empty, damaged or locked says so instead of a picture.
#pragma once

#include "app/ui/modal_dialog.h"

#include "core/util/json.h"

#include <QImage>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kh::app {

class ViewContext;

class DocumentPreview : public ModalDialog {
    Q_OBJECT
public:
    using Json = kh::Json;
    static constexpr int kPageWidth = 1000;
    static constexpr int kMaxPages = 60;
    DocumentPreview(QWidget* host, ViewContext& context, const Json& document);

    // The pages or picture shown (empty while loading or on a failure).
    QList<QLabel*> pages() const { return pages_; }
    // The failure text shown, or "" when none.
    QString failureText() const;
    QPushButton* openButton() const { return open_; }
    QPushButton* revealButton() const { return reveal_; }
    QWidget* translationPanel() const { return translationPanel_; }
    bool isLoading() const { return loading_; }

Q_SIGNALS:
    void loaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPictures(const std::vector<QImage>& pictures);
    void showFailure(const QString& reason);
    void placePictures();

    ViewContext& context_;
    Json document_;
    QVBoxLayout* column_;
    QWidget* status_;
    QLabel* failure_ = nullptr;
    QList<QLabel*> pages_;
    std::vector<QImage> images_;
    QWidget* translationPanel_ = nullptr;
    QPushButton* open_;
    QPushButton* reveal_;
    bool loading_ = true;
};

} // namespace kh::app
