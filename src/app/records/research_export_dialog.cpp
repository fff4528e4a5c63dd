/*
 * Lets the user save their research as a PDF, as a Word document, or as a ZIP holding the Word
 * document and the attached files. The constructor reads the attachment candidates from the store
 * and builds the form; `chosen_` holds one flag per candidate, kept in the same order, and both
 * the checkbox and the chooser feed `refresh()`, which rebuilds the card texts. `start()` asks for
 * a save path, marks the dialog as running and sends the work one of two ways. A ZIP goes to the
 * "zip_files" command. A PDF or Word file is rendered through `runAside`, and the bytes go back
 * through `rendered()` to the "write_binary" command. Every outcome ends in `end()`, which clears
 * `running_` so a new export can start.
 */
#include "app/records/research_export_dialog.h"

#include "app/context/command_client.h"
#include "app/context/run_aside.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/ui/card.h"
#include "app/ui/form_field.h"
#include "app/ui/icons.h"
#include "app/ui/layout_tools.h"
#include "app/ui/notices.h"
#include "app/ui/theme.h"
#include "core/library/byte_list.h"
#include "render/research_export.h"
#include "render/timeline_pdf.h"

#include <QCheckBox>
#include <QDate>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kh::app {

namespace {

QString qstr(const std::string& text) {
    return QString::fromStdString(text);
}

// A chooser row: a click anywhere on it toggles its tick, not only on the box and the text.
class ChooserRow : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Any point inside the row's rectangle counts as a hit, so clicking the file name or the icon
    // also toggles the tick.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

ResearchExportDialog::ResearchExportDialog(QWidget* host, ViewContext& context)
    : ModalDialog(host, tr("Export your research"), Width::Wide)
    , context_(context) {
    setObjectName(QStringLiteral("researchExportDialog"));
    const Json& document = context.store().document();
    // `chosen_` runs parallel to `candidates_`, with index i of one matching index i of the other.
    // Every flag starts true, so ticking "Export with attachments?" includes all files until the
    // user narrows the list.
    candidates_ = records::attachmentCandidates(document);
    chosen_.assign(candidates_.size(), true);

    body()->addWidget(
        plainLabel(tr("Here you can download a laid-out copy of everything in My Research — organised "
                      "by folder, with your notes, links and details."),
                   "soft"));
    body()->addWidget(new NoticeBar(
        NoticeBar::Tone::Info, tr("This is private information. It may include sensitive details about you "
                                  "and your family — only share it with someone you trust.")));

    preparedFor_ = makeLineEdit(tr("e.g. a caseworker, a relative"));
    preparedFor_->setObjectName(QStringLiteral("preparedFor"));
    body()->addWidget(new FormField(tr("Prepared for (optional)"), preparedFor_,
                                    tr("Add a name to show on the cover, if you like.")));

    // The attachment controls are only built when there is something to attach. `attachmentsGo()`
    // and `refresh()` test `withAttachments_` and `selectionRow_` before using them.
    if (!candidates_.empty()) {
        withAttachments_ = new QCheckBox(tr("Export with attachments?"));
        withAttachments_->setObjectName(QStringLiteral("withAttachments"));
        body()->addWidget(withAttachments_);
        auto* explain =
            plainLabel(tr("Includes the files attached to your research. This can make a large PDF if the "
                          "attachments are long. In the Word export, attachments aren’t embedded — instead "
                          "a ZIP is saved containing the document and the attached files."),
                       "soft");
        explain->setContentsMargins(26, 0, 0, 0);
        body()->addWidget(explain);
        selectionRow_ = new QWidget;
        auto* row = new QHBoxLayout(selectionRow_);
        row->setContentsMargins(26, 0, 0, 0);
        row->setSpacing(10);
        selection_ = new QLabel;
        selection_->setObjectName(QStringLiteral("attachmentSelection"));
        auto* choose = new QPushButton(tr("Choose attachments"));
        choose->setObjectName(QStringLiteral("chooseAttachments"));
        row->addWidget(selection_);
        row->addWidget(choose);
        row->addStretch();
        body()->addWidget(selectionRow_);
        // Toggling the checkbox re-runs `refresh()`, so the selection row's visibility and the
        // card texts follow it at once.
        connect(withAttachments_, &QCheckBox::toggled, this, [this] { refresh(); });
        connect(choose, &QPushButton::clicked, this, [this] { openChooser(); });
    }

    auto* formats = new QHBoxLayout;
    formats->setSpacing(12);
    // `formatButton` stores its description and action labels through the reference arguments.
    // These pointers must exist before the `refresh()` call at the end of the constructor, which
    // writes to them.
    pdfCard_ = formatButton(Format::Pdf, tr("PDF document"), pdfText_, pdfAction_);
    wordCard_ = formatButton(Format::Word, tr("Word document"), wordText_, wordAction_);
    formats->addWidget(pdfCard_, 1);
    formats->addWidget(wordCard_, 1);
    body()->addLayout(formats);

    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("researchExportProgress"));
    progress_->setTextVisible(false);
    progress_->hide();
    body()->addWidget(progress_);
    saved_ = plainLabel(QString(), "soft");
    saved_->setObjectName(QStringLiteral("researchExportSaved"));
    saved_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    saved_->hide();
    body()->addWidget(saved_);
    failure_ = new NoticeBar(NoticeBar::Tone::Warn, QString());
    failure_->setObjectName(QStringLiteral("researchExportFailure"));
    failure_->hide();
    body()->addWidget(failure_);

    auto* close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("closeExport"));
    footer()->addWidget(close);
    connect(close, &QPushButton::clicked, this, [this] {
        if (closable())
            dismiss();
    });
    // Sets the first texts. The selection row starts hidden because the checkbox starts unticked.
    refresh();
}

// Builds one clickable card for a format. Its description and action labels are returned through
// the two reference parameters, so `refresh()` and `start()` can change their text later.
ClickableCard* ResearchExportDialog::formatButton(Format format, const QString& title, QLabel*& description,
                                                  QLabel*& action) {
    auto* card = new ClickableCard;
    card->setProperty("card", true);
    card->setObjectName(format == Format::Pdf ? QStringLiteral("exportPdf") : QStringLiteral("exportWord"));
    card->setCursor(Qt::PointingHandCursor);
    card->setFocusPolicy(Qt::StrongFocus);
    card->setAccessibleName(title);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(16, 14, 16, 14);
    stack->setSpacing(6);
    auto* glyph = new QLabel;
    glyph->setPixmap(iconPixmap(QStringLiteral("file-text"), tokens().accent, 24));
    stack->addWidget(glyph);
    auto* name = new QLabel(title);
    name->setProperty("role", "strong");
    stack->addWidget(name);
    description = plainLabel(QString(), "soft");
    stack->addWidget(description, 1);
    action = new QLabel;
    action->setProperty("role", "link");
    action->setProperty("tone", "accent");
    stack->addWidget(action);
    connect(card, &ClickableCard::clicked, this, [this, format] { start(format); });
    return card;
}

// True only when the checkbox exists, is ticked, and at least one flag is set. If the box is
// ticked but every file was cleared in the chooser, this is false, so a Word export becomes a
// plain .doc.
bool ResearchExportDialog::attachmentsGo() const {
    return withAttachments_ && withAttachments_->isChecked() &&
           std::find(chosen_.begin(), chosen_.end(), true) != chosen_.end();
}

// Returns the ticked candidates in their original order, or an empty list whenever
// `attachmentsGo()` is false.
std::vector<records::AttachmentCandidate> ResearchExportDialog::chosenAttachments() const {
    std::vector<records::AttachmentCandidate> out;
    if (!attachmentsGo())
        return out;
    for (std::size_t i = 0; i < candidates_.size(); ++i)
        if (chosen_[i])
            out.push_back(candidates_[i]);
    return out;
}

void ResearchExportDialog::refresh() {
    if (selectionRow_) {
        selectionRow_->setVisible(withAttachments_->isChecked());
        // With three candidates of which two are ticked, this reads "2 of 3 selected".
        const auto count = std::count(chosen_.begin(), chosen_.end(), true);
        selection_->setText(tr("%1 of %2 selected").arg(count).arg(candidates_.size()));
    }
    const bool with = attachmentsGo();
    pdfText_->setText(tr("Best for reading, printing and keeping.") +
                      (with ? tr(" Attachments are added as pages.") : QString()));
    wordText_->setText(tr("Opens in Word or Pages to edit and add to.") +
                       (with ? tr(" Saved as a ZIP with the attachments.") : QString()));
    // While an export runs, the action labels are left alone so the "Preparing…" text set by
    // `start()` stays visible.
    if (!running_) {
        pdfAction_->setText(tr("Export PDF"));
        wordAction_->setText(with ? tr("Export .zip") : tr("Export .doc"));
    }
}

// Opens a separate modal with one tick row per candidate. `rows[i]` mirrors `chosen_[i]`, and
// every tick writes straight back into `chosen_`, so no Done step is needed to keep the choice.
ModalDialog* ResearchExportDialog::openChooser() {
    auto* chooser = new ModalDialog(parentWidget(), tr("Choose attachments"));
    chooser->setObjectName(QStringLiteral("attachmentChooser"));
    QList<QCheckBox*> rows;
    const ThemeTokens& t = tokens();
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        const records::AttachmentCandidate& file = candidates_[i];
        auto* row = new ChooserRow(qstr(file.fileName) + u'\n' + tr("from “%1”").arg(qstr(file.itemTitle)));
        row->setObjectName(QStringLiteral("attachmentRow"));
        row->setIcon(
            icon(file.ext == "pdf" ? QStringLiteral("file-text") : QStringLiteral("images"), t.textSoft, 20));
        row->setIconSize(QSize(20, 20));
        row->setChecked(chosen_[i]);
        row->setCursor(Qt::PointingHandCursor);
        chooser->body()->addWidget(row);
        rows << row;
    }
    auto* all = new QPushButton;
    all->setObjectName(QStringLiteral("selectAllAttachments"));
    auto* done = new QPushButton(tr("Done"));
    done->setObjectName(QStringLiteral("attachmentsDone"));
    done->setProperty("variant", "primary");
    chooser->footer()->insertWidget(0, all); // left of the footer's stretch
    chooser->footer()->addWidget(done);
    // The chooser can outlive this dialog, so writes into `chosen_` and calls to `refresh()` go
    // through a guarded pointer and are skipped once the dialog is gone.
    QPointer<ResearchExportDialog> self(this);
    // Copies each row's state into `chosen_` and labels the bulk button. It reads "Clear all" only
    // when every row is ticked; with no rows, `every` stays true.
    const auto update = [self, rows, all] {
        bool every = true;
        for (int i = 0; i < rows.size(); ++i) {
            if (self)
                self->chosen_[std::size_t(i)] = rows[i]->isChecked();
            every = every && rows[i]->isChecked();
        }
        all->setText(every ? tr("Clear all") : tr("Select all"));
        if (self)
            self->refresh();
    };
    for (QCheckBox* row : rows)
        connect(row, &QCheckBox::toggled, chooser, update);
    // The bulk button decides by its current text. "Clear all" unticks every row and anything else
    // ticks them all. Each `setChecked` that changes a row fires `toggled`, which runs `update`,
    // so `chosen_` and the label follow.
    connect(all, &QPushButton::clicked, chooser, [rows, all] {
        const bool every = all->text() == tr("Clear all");
        for (QCheckBox* row : rows)
            row->setChecked(!every);
    });
    connect(done, &QPushButton::clicked, chooser, &ModalDialog::dismiss);
    // Runs once before showing, so the bulk button has its text from the start.
    update();
    chooser->open();
    return chooser;
}

void ResearchExportDialog::start(Format format) {
    // Ignores clicks while an export is running; the cards are also disabled until `end()` runs.
    if (running_)
        return;
    // Only a Word export with attachments becomes a ZIP. A PDF export keeps the PDF extension and
    // passes the attachments to the PDF renderer.
    const bool zip = format == Format::Word && attachmentsGo();
    const QString stem = QString::fromStdString(records::researchExportStem(render::todayUtc()));
    const QString extension = format == Format::Pdf ? QStringLiteral("pdf")
                              : zip                 ? QStringLiteral("zip")
                                                    : QStringLiteral("doc");
    const QString filter = format == Format::Pdf ? tr("PDF") : zip ? tr("ZIP archive") : tr("Word document");
    const auto path = context_.shell().saveFile(stem + u'.' + extension, {{filter, {extension}}});
    if (!path)
        return; // cancelled: nothing changes
    running_ = true;
    failure_->hide();
    saved_->hide();
    pdfCard_->setEnabled(false);
    wordCard_->setEnabled(false);
    actionLabel(format)->setText(tr("Preparing…"));
    // A 0–0 range shows a busy bar until the renderer's first progress report sets a real range.
    progress_->setRange(0, 0);
    progress_->show();

    render::ResearchExportOptions options;
    options.preparedFor = utf8(preparedFor_->text().trimmed());
    options.attachments = chosenAttachments();
    options.exported = render::exportDateText(QDate::currentDate());
    // Uses this dialog's screen, or the primary screen if it has none. The ratio is clamped to
    // 1–2, so a 3.0 display renders at 2.0 and a 0.5 value becomes 1.0.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        options.pixelRatio = std::clamp(screen->devicePixelRatio(), 1.0, 2.0);
    // The worker gets its own copy of what it lays out; the store may change meanwhile.
    const Json& document = context_.store().document();
    // Copies only the listed top-level keys. Keys missing from the document are left out rather
    // than written as null.
    Json printed = Json::object();
    for (const char* key : {"profile", "information", "researchFolders", "people", "locations", "settings"})
        if (const auto found = document.find(key); found != document.end())
            printed[key] = *found;
    const std::string dest = utf8(*path);
    // Kept in a member because the render result comes back through `rendered()`, which has no
    // path argument.
    dest_ = *path;

    // ZIP exports skip local rendering: the "zip_files" command receives the document copy, the
    // options and the destination. Its answer ends the run, and on success reports the saved path.
    if (zip) {
        context_.commands().call("zip_files", render::researchZipRequest(printed, options, dest), this,
                                 [this, dest](const library::Answer& answer) {
                                     if (!answer)
                                         return end(QString::fromStdString(answer.error()));
                                     end();
                                     showSaved(Format::Word, true, QString::fromStdString(dest));
                                 });
        return;
    }
    QPointer<ResearchExportDialog> self(this);
    library::CommandBus* bus = &context_.commands().bus();
    // The worker lambda owns moved copies of `printed` and `options`. It returns a closure that
    // carries the outcome back to the dialog.
    runAside(this,
             [self, bus, format, printed = std::move(printed),
              options = std::move(options)]() -> std::function<void()> {
                 // Progress reports are queued onto the application object, so the bar is only
                 // changed there. Reports that arrive after the dialog is destroyed, or after
                 // `end()`, are dropped.
                 const auto progress = [self](int done, int total) {
                     QMetaObject::invokeMethod(
                         qApp,
                         [self, done, total] {
                             if (self && self->running_) {
                                 self->progress_->setRange(0, total);
                                 self->progress_->setValue(done);
                             }
                         },
                         Qt::QueuedConnection);
                 };
                 // The PDF renderer gets a reader that sends named calls through the command bus.
                 // The Word renderer receives neither the reader nor progress.
                 const auto read =
                     render::readerThrough([bus](const std::string& name, const library::Json& args) {
                         return bus->call(name, args);
                     });
                 const Result<QByteArray> bytes = format == Format::Pdf
                                                      ? render::researchPdf(printed, options, read, progress)
                                                      : render::researchWord(printed, options);
                 // Success turns the bytes into a JSON byte list. Failure leaves a null JSON
                 // value, which `rendered()` reads as the failure signal.
                 Json list =
                     bytes
                         ? library::byteList(std::string_view(bytes->constData(), std::size_t(bytes->size())))
                         : Json();
                 // The error text is empty on success. If the dialog is gone by the time this
                 // runs, the result is discarded.
                 return [self, format, error = bytes ? QString() : QString::fromStdString(bytes.error()),
                         list = std::move(list)] {
                     if (self)
                         self->rendered(format, error, list);
                 };
             });
}

// A null result means rendering failed, so the run ends with the worker's error. Otherwise the
// bytes are handed to "write_binary" for the chosen path.
void ResearchExportDialog::rendered(Format format, const QString& error, const Json& result) {
    if (result.is_null())
        return end(error);
    // The path is copied into the callback so the saved message names this export's file.
    const QString dest = dest_;
    context_.commands().call("write_binary", {{"dest", utf8(dest)}, {"bytes", result}}, this,
                             [this, format, dest](const library::Answer& answer) {
                                 if (!answer)
                                     return end(QString::fromStdString(answer.error()));
                                 end();
                                 showSaved(format, false, dest);
                             });
}

void ResearchExportDialog::showSaved(Format format, bool zip, const QString& path) {
    const QString what = format == Format::Pdf ? tr("PDF")
                         : zip                 ? tr("ZIP (document + attachments)")
                                               : tr("Word document");
    // For example: "Saved your PDF to /path/file.pdf". The text stays selectable so the path can
    // be copied.
    saved_->setText(tr("Saved your ") + what + tr(" to ") + path);
    saved_->show();
    Q_EMIT exported(path);
}

// Restores the idle state whatever the outcome. `refresh()` runs after `running_` is cleared so
// the action labels get back their "Export …" text. A missing error shows nothing. An empty error
// string shows "Export failed.".
void ResearchExportDialog::end(const std::optional<QString>& error) {
    running_ = false;
    progress_->hide();
    pdfCard_->setEnabled(true);
    wordCard_->setEnabled(true);
    refresh();
    if (error) {
        failure_->setText(error->isEmpty() ? tr("Export failed.") : *error);
        failure_->show();
    }
}

} // namespace kh::app
