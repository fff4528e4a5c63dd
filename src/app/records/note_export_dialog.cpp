/*
 * Each of the five format buttons is made by addFormat and kept in buttons_ and labels_. A click
 * runs start, which disables every button and renders the note on a QThread from printed_, then
 * posts the result back to the GUI thread through qApp into made. made asks the shell where to
 * save, hands the bytes to write_binary and, once that succeeds, logs, emits exported and
 * dismisses. Every way out of made (render failure, cancelled save dialog, failed write or
 * success) goes through end, which restores the buttons and shows any error. running_ stops a
 * second export from starting while one is pending.
 */
#include "app/records/note_export_dialog.h"

#include "app/context/command_client.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/ui/notices.h"
#include "core/library/byte_list.h"
#include "core/model/json_access.h"
#include "core/records/notes.h"
#include "render/note_export.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QThread>
#include <QVBoxLayout>

namespace kh::app {

using records::NoteFormat;

// noteTitleShown feeds both the heading and noteFileStem, so the suggested file name follows the
// title the user sees.
NoteExportDialog::NoteExportDialog(QWidget* host, ViewContext& context, const Json& note)
    : ModalDialog(host, QString(), Width::Normal)
    , context_(context)
    , noteId_(textOf(note, "id"))
    , titleShown_(QString::fromStdString(records::noteTitleShown(note)))
    , stem_(QString::fromStdString(records::noteFileStem(records::noteTitleShown(note)))) {
    setObjectName(QStringLiteral("noteExportDialog"));
    findChild<QLabel*>(QStringLiteral("modalTitle"))->setText(tr("Export \"%1\"").arg(titleShown_));

    // The worker gets its own copy of what it exports: the note and its photos' records.
    const Json& documents = context.store().list(Collection::Documents);
    Json photoDocs = Json::array();
    // An id in imageDocIds whose record is no longer among the documents is skipped, so printed_
    // lists only photos that still exist.
    for (const Json& id : listOf(note, "imageDocIds"))
        if (const Json* doc = recordById(documents, QString::fromStdString(model::textOf(id))))
            photoDocs.push_back(*doc);
    // printed_ is built only here, so every export from this dialog renders the note as it was
    // when the dialog opened, even if the store changes later.
    printed_ = Json{{"notes", Json::array({note})}, {"documents", std::move(photoDocs)}};

    auto* intro = new QLabel(tr("Save a copy of this note to your computer. Both formats include any photos "
                                "you've added."));
    intro->setProperty("tone", "soft");
    intro->setWordWrap(true);
    body()->addWidget(intro);
    failure_ = new NoticeBar(NoticeBar::Tone::Warn, QString());
    failure_->setObjectName(QStringLiteral("noteExportFailure"));
    failure_->hide();
    body()->addWidget(failure_);
    auto* main = new QHBoxLayout;
    main->setSpacing(10);
    addFormat(main, NoteFormat::Pdf, tr("PDF"))->setProperty("variant", "primary");
    addFormat(main, NoteFormat::Word, tr("Word document"));
    main->addStretch();
    body()->addLayout(main);

    advanced_ = new QPushButton;
    advanced_->setObjectName(QStringLiteral("advancedExports"));
    advanced_->setProperty("variant", "ghost");
    body()->addWidget(advanced_, 0, Qt::AlignLeft);
    advancedPart_ = new QWidget;
    auto* more = new QVBoxLayout(advancedPart_);
    more->setContentsMargins(0, 0, 0, 0);
    more->setSpacing(8);
    addFormat(more, NoteFormat::Html, tr("Web page (.html) — photos embedded"));
    addFormat(more, NoteFormat::Markdown, tr("Markdown (.md)"));
    addFormat(more, NoteFormat::Text, tr("Plain text (.txt)"));
    body()->addWidget(advancedPart_);
    // The toggle flips on the part's current hidden state, so each click opens or closes it.
    connect(advanced_, &QPushButton::clicked, this, [this] { showAdvanced(advancedPart_->isHidden()); });
    // The dialog is not visible yet, so this only hides the part and sets the closed-arrow label;
    // no refit event is sent.
    showAdvanced(false);
}

// The object name is a fixed prefix plus the format's extension. Only buttons in a top-to-bottom
// box (the advanced formats) are left-aligned; the row of main formats keeps its layout's
// placement.
QPushButton* NoteExportDialog::addFormat(QLayout* layout, NoteFormat format, const QString& label) {
    auto* button = new QPushButton(label);
    button->setObjectName(QStringLiteral("exportNoteAs_") +
                          QString::fromLatin1(records::noteFormatInfo(format).extension));
    layout->addWidget(button);
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box && box->direction() == QBoxLayout::TopToBottom)
        box->setAlignment(button, Qt::AlignLeft);
    buttons_[format] = button;
    labels_[format] = label;
    connect(button, &QPushButton::clicked, this, [this, format] { start(format); });
    return button;
}

void NoteExportDialog::showAdvanced(bool open) {
    advancedPart_->setVisible(open);
    advanced_->setText((open ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + tr("Advanced exports"));
    // The card fits its content again (as it does when the window is resized): the advanced part
    // shows in full instead of scrolling.
    if (isVisible() && parentWidget()) {
        // The layout is activated first so the card's size hint already counts the shown or hidden
        // part. The resize event the parent then receives has the same old and new size and only
        // makes it refit.
        body()->activate();
        QResizeEvent refit(parentWidget()->size(), parentWidget()->size());
        QCoreApplication::sendEvent(parentWidget(), &refit);
    }
}

void NoteExportDialog::start(NoteFormat format) {
    // The buttons are already disabled while running, but start is public and can be called
    // directly; this keeps it to one export at a time.
    if (running_)
        return;
    running_ = true;
    failure_->hide();
    for (auto& [f, button] : buttons_) {
        button->setEnabled(false);
        if (f == format)
            button->setText(tr("Preparing…"));
    }
    // The queued callback checks this guard, so a result that arrives after the dialog is gone is
    // dropped.
    QPointer<NoteExportDialog> self(this);
    library::CommandBus* bus = &context_.commands().bus();
    // Everything the worker needs is captured by value (the printed_ copy and the id already in
    // UTF-8), so it touches no member of the dialog. It only copies the guard into the queued call
    // and never dereferences it.
    QThread* worker = QThread::create([self, bus, format, printed = printed_, id = utf8(noteId_)] {
        const auto bytes = render::exportNote(
            format, printed, id,
            render::readerThrough(
                [bus](const std::string& name, const library::Json& args) { return bus->call(name, args); }));
        // On success the bytes become the JSON byte list that write_binary takes. On failure the
        // list is empty and the error text comes from bytes.error().
        Json list = bytes ? library::byteList(
                                std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())))
                          : Json::array();
        const QString error = bytes ? QString() : QString::fromStdString(bytes.error());
        // The lambda is queued on qApp, which lives on the GUI thread, so made and every widget
        // change run there and never on the worker.
        QMetaObject::invokeMethod(
            qApp,
            [self, format, ok = bytes.ok(), error, list = std::move(list)] {
                if (self)
                    self->made(format, ok, error, list);
            },
            Qt::QueuedConnection);
    });
    // The thread object deletes itself once its function returns; nothing else keeps the pointer.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void NoteExportDialog::made(NoteFormat format, bool ok, const QString& error, const Json& bytes) {
    if (!ok) {
        end(error);
        return;
    }
    const records::NoteFormatInfo& info = records::noteFormatInfo(format);
    const QString extension = QString::fromLatin1(info.extension);
    // The suggestion is the stem, a dot and the extension: with stem "Trip notes" and extension
    // "md" it offers "Trip notes.md".
    const auto path = context_.shell().saveFile(stem_ + u'.' + extension,
                                                {{QString::fromLatin1(info.filter), {extension}}});
    if (!path) {
        end(); // cancelled: the dialog stays open
        return;
    }
    context_.commands().call("write_binary", {{"dest", utf8(*path)}, {"bytes", bytes}}, this,
                             [this, format, path = *path](const library::Answer& answer) {
                                 // A failed write re-enables the buttons and shows the command's
                                 // error, and the dialog stays open.
                                 if (!answer) {
                                     end(QString::fromStdString(answer.error()));
                                     return;
                                 }
                                 end();
                                 // Only a PDF export adds " as PDF" to the log line; the other
                                 // formats log just the title.
                                 context_.store().log(
                                     tr("Exported note \"%1\"").arg(titleShown_) +
                                     (format == NoteFormat::Pdf ? tr(" as PDF") : QString()));
                                 Q_EMIT exported(path);
                                 dismiss();
                             });
}

void NoteExportDialog::end(const std::optional<QString>& error) {
    running_ = false;
    for (auto& [format, button] : buttons_) {
        button->setEnabled(true);
        // This puts back the label that start replaced with "Preparing…" on the clicked button.
        button->setText(labels_[format]);
    }
    if (error) {
        failure_->setText(error->isEmpty() ? tr("Export failed.") : *error);
        failure_->show();
    }
}

} // namespace kh::app
