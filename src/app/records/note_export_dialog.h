// "Export this note": PDF and Word document, and behind "Advanced exports" the web page, Markdown
// and plain text. The file is made on a worker (photos read through the library), the user picks
// where it goes, and write_binary writes it; a cancelled save dialog leaves the dialog open.
#pragma once

#include "app/context/json_read.h"
#include "app/ui/modal_dialog.h"
#include "core/records/note_export.h"

#include <map>
#include <optional>

class QPushButton;

namespace kh::app {

class NoticeBar;
class ViewContext;

class NoteExportDialog : public ModalDialog {
    Q_OBJECT
public:
    NoteExportDialog(QWidget* host, ViewContext& context, const Json& note);

    QPushButton* formatButton(records::NoteFormat format) const {
        auto it = buttons_.find(format);
        return it == buttons_.end() ? nullptr : it->second;
    }
    QPushButton* advancedToggle() const { return advanced_; }
    QWidget* advancedPart() const { return advancedPart_; }
    NoticeBar* failure() const { return failure_; }
    bool isRunning() const { return running_; }
    // Starts the export in `format` (what a click on its button does).
    void start(records::NoteFormat format);

Q_SIGNALS:
    // The file was written to `path`.
    void exported(const QString& path);

private:
    QPushButton* addFormat(QLayout* layout, records::NoteFormat format, const QString& label);
    void made(records::NoteFormat format, bool ok, const QString& error, const Json& bytes);
    // Ready for another export; with a failure message (empty: unknown), shows it.
    void end(const std::optional<QString>& error = std::nullopt);
    void showAdvanced(bool open);

    ViewContext& context_;
    QString noteId_;
    QString titleShown_;
    QString stem_;
    Json printed_; // the note and its photos' records, for the worker
    std::map<records::NoteFormat, QPushButton*> buttons_;
    std::map<records::NoteFormat, QString> labels_;
    QPushButton* advanced_;
    QWidget* advancedPart_;
    NoticeBar* failure_;
    bool running_ = false;
};

} // namespace kh::app
