// "Wall Print Exporter": five steps (Style, Title, Size, Background, Export) beside a live preview
// of the poster, remembered between uses on this computer, exported as PDF or PNG on a worker.
#pragma once

#include "app/tree/exports/export_work.h"
#include "app/ui/modal_dialog.h"
#include "core/draw/wall_print.h"

#include <map>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QStackedWidget;

namespace kh::app {

class ClickableCard;
class PosterPreview;
class Select;
class ViewContext;

class WallPrintWizard final : public ModalDialog {
    Q_OBJECT
public:
    static constexpr const char* kPreferenceKey = "wallprint.v1";
    static const QStringList& stepNames();

    WallPrintWizard(QWidget* host, ViewContext& context, const QStringList& sides, const QString& shownSide,
                    const QString& displayName);

    const draw::WallPrintOptions& options() const { return options_; }
    int step() const { return step_; }
    void goToStep(int step);
    PosterPreview* preview() const { return preview_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* backButton() const { return back_; }
    QLabel* stepLabel() const { return stepLabel_; }
    QProgressBar* progress() const { return progress_; }
    int previewsShown() const { return previewsShown_; }
    // Widgets of the steps, by object name (tests and the layout audit find them this way too).
    QWidget* page(int step) const;
    // The rating shown on each size card, by size id.
    QString sizeRating(const QString& sizeId) const;
    bool inksEnabled() const;

    // The choices as remembered on this computer; the defaults when nothing (readable) is stored.
    static QString preferenceFile();

Q_SIGNALS:
    void notice(const QString& text);

private:
    // Steps, built once; refreshed from the options after every change.
    QWidget* buildStyleStep();
    QWidget* buildTitleStep();
    QWidget* buildSizeStep();
    QWidget* buildBackgroundStep();
    QWidget* buildExportStep();
    void refreshSteps();

    void change(const std::function<void(draw::WallPrintOptions&)>& edit);
    void remember() const;
    void recompose();
    void exportPoster();
    void finish(const QString& text);

    ViewContext& context_;
    std::shared_ptr<const exports::TreeCopy> tree_;
    std::shared_ptr<const std::map<std::string, std::string>> photos_;
    draw::WallPrintOptions options_;
    QStringList sides_;
    int step_ = 0;
    PosterPreview* preview_;
    QList<QPushButton*> segments_;
    QStackedWidget* steps_;
    QLabel* stepLabel_;
    QPushButton* back_;
    QPushButton* next_;
    QProgressBar* progress_;
    int ticket_ = 0;
    int previewsShown_ = 0;
    int drawingWidth_ = 0, drawingHeight_ = 0;
    bool exporting_ = false;
    bool refreshing_ = false;

    // Step widgets refreshed from the options.
    std::vector<std::pair<QString, ClickableCard*>> styleCards_;
    QCheckBox* photosBox_ = nullptr;
    QLabel* photosRemark_ = nullptr;
    QLabel* photosCaution_ = nullptr;
    Select* family_ = nullptr;
    Select* generations_ = nullptr;
    QCheckBox* directLine_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* subtitle_ = nullptr;
    QLineEdit* subtitle2_ = nullptr;
    QLineEdit* footer_ = nullptr;
    Select* titleFont_ = nullptr;
    Select* subFont_ = nullptr;
    QSlider* titleScale_ = nullptr;
    QSlider* subScale_ = nullptr;
    QLabel* titleScaleLabel_ = nullptr;
    QLabel* subScaleLabel_ = nullptr;
    QWidget* subFontRow_ = nullptr;
    QButtonGroup* inks_ = nullptr;
    QLabel* navyRemark_ = nullptr;
    QButtonGroup* titleAlign_ = nullptr;
    QButtonGroup* footerAlign_ = nullptr;
    QWidget* footerAlignRow_ = nullptr;
    std::vector<std::pair<QString, ClickableCard*>> sizeCards_;
    std::map<QString, QLabel*> sizeRatings_;
    std::vector<std::pair<QString, ClickableCard*>> backgroundCards_;
    std::vector<std::pair<QString, ClickableCard*>> formatCards_;
    QLabel* pdfChoice_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* closing_ = nullptr;
};

} // namespace kh::app
