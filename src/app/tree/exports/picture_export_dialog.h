// "Export family tree": a picture of the tree as PDF, PNG or JPG with a live preview and the image
// size estimate, and the GEDCOM file of the same family below it.
#pragma once

#include "app/tree/exports/export_work.h"
#include "app/ui/modal_dialog.h"
#include "core/draw/raster_limits.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kh::app {

class NoticeBar;
class Select;
class ViewContext;

class PictureExportDialog final : public ModalDialog {
    Q_OBJECT
public:
    PictureExportDialog(QWidget* host, ViewContext& context, const QStringList& sides,
                        const QString& shownSide);

    Select* familySelect() const { return family_; }
    Select* generationsSelect() const { return generations_; }
    QCheckBox* directLineBox() const { return directLine_; }
    Select* formatSelect() const { return format_; }
    Select* pageSelect() const { return page_; }
    QWidget* pageField() const { return pageField_; }
    QLabel* preview() const { return preview_; }
    NoticeBar* estimateBox() const { return estimate_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* gedcomButton() const { return gedcom_; }
    QCheckBox* markAdoptionsBox() const { return markAdoptions_; }
    QProgressBar* progress() const { return progress_; }
    // Previews finished so far (tests wait on it).
    int previewsShown() const { return previewsShown_; }
    const draw::RasterEstimate& estimate() const { return estimateValue_; }

Q_SIGNALS:
    // "Saved your family tree as PDF." and the like, or "Could not export the tree: …".
    void notice(const QString& text);

private:
    draw::DrawingRequest request() const;
    void rebuildPreview();
    void showEstimate();
    void updateGedcomTexts();
    void exportPicture();
    void exportGedcom();
    void finish(const QString& text);

    ViewContext& context_;
    std::shared_ptr<const exports::TreeCopy> tree_;
    Select* family_;
    Select* generations_;
    QCheckBox* directLine_;
    Select* format_;
    Select* page_;
    QWidget* pageField_;
    QLabel* preview_;
    NoticeBar* estimate_;
    QLabel* gedcomText_;
    QCheckBox* markAdoptions_;
    QPushButton* gedcom_;
    QPushButton* export_;
    QProgressBar* progress_;
    int previewRequest_ = 0;
    int previewsShown_ = 0;
    int drawingWidth_ = 0, drawingHeight_ = 0;
    draw::RasterEstimate estimateValue_;
    bool exporting_ = false;
};

} // namespace kh::app
