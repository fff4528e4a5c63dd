// "Export your research": a name for the cover, the attachments that go with it (and their
// chooser), and the PDF or Word export made on a worker with a progress bar, then saved where the
// user picks. The dialog stays open after a save or a failure.
#pragma once

#include "app/context/json_read.h"
#include "app/ui/modal_dialog.h"
#include "core/records/research_export.h"

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kh::app {

class ClickableCard;
class NoticeBar;
class ViewContext;

class ResearchExportDialog : public ModalDialog {
    Q_OBJECT
public:
    enum class Format { Pdf, Word };

    ResearchExportDialog(QWidget* host, ViewContext& context);

    QLineEdit* preparedFor() const { return preparedFor_; }
    QCheckBox* withAttachments() const { return withAttachments_; } // null when nothing can go with it
    QLabel* selectionLabel() const { return selection_; }
    ClickableCard* formatCard(Format format) const { return format == Format::Pdf ? pdfCard_ : wordCard_; }
    QLabel* actionLabel(Format format) const { return format == Format::Pdf ? pdfAction_ : wordAction_; }
    QProgressBar* progressBar() const { return progress_; }
    QLabel* savedLabel() const { return saved_; }
    NoticeBar* failure() const { return failure_; }
    bool isRunning() const { return running_; }
    const std::vector<bool>& chosen() const { return chosen_; }

    // Opens "Choose attachments" (what the button does); answers the chooser.
    ModalDialog* openChooser();
    // Starts an export (what a click on a format does).
    void start(Format format);

Q_SIGNALS:
    // The file was written to `path`.
    void exported(const QString& path);

private:
    ClickableCard* formatButton(Format format, const QString& title, QLabel*& description, QLabel*& action);
    void refresh();
    bool attachmentsGo() const;
    std::vector<records::AttachmentCandidate> chosenAttachments() const;
    void rendered(Format format, const QString& error, const Json& result);
    void end(const std::optional<QString>& error = std::nullopt);
    void showSaved(Format format, bool zip, const QString& path);

    ViewContext& context_;
    Json printed_; // what the worker lays out, copied when the dialog opens
    std::vector<records::AttachmentCandidate> candidates_;
    std::vector<bool> chosen_;
    QLineEdit* preparedFor_;
    QCheckBox* withAttachments_ = nullptr;
    QWidget* selectionRow_ = nullptr;
    QLabel* selection_ = nullptr;
    ClickableCard* pdfCard_;
    ClickableCard* wordCard_;
    QLabel* pdfText_;
    QLabel* wordText_;
    QLabel* pdfAction_;
    QLabel* wordAction_;
    QProgressBar* progress_;
    QLabel* saved_;
    NoticeBar* failure_;
    QString dest_; // where the running export goes
    bool running_ = false;
};

} // namespace kh::app
