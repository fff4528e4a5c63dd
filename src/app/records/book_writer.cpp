/*
 * Shows a full-window writing overlay for one note: a bar with word count, save state and Done, a
 * centred title and body column, and a footer. Edits go to the NoteEditSession, which does the
 * saving; the overlay only reflects the session's written signal and its state. An event filter on
 * the host keeps the overlay covering it through resizes. finish, reached by Done or Escape,
 * flushes the session, emits finished and deletes the widget.
 */
#include "app/records/book_writer.h"

#include "app/ui/theme.h"
#include "core/model/json_access.h"
#include "core/records/notes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

BookWriter::BookWriter(QWidget* host, NoteEditSession& session, const Json& note)
    : QWidget(host)
    , host_(host)
    , session_(session) {
    setObjectName(QStringLiteral("bookWriter"));
    setAttribute(Qt::WA_StyledBackground);
    setProperty("auditOverlay", true); // covers the window on purpose
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("bookWriterBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 10, 16, 10);
    row->setSpacing(14);
    auto* name = new QLabel(tr("Book Writer"));
    name->setProperty("role", "strong");
    row->addWidget(name);
    row->addStretch();
    words_ = new QLabel;
    words_->setObjectName(QStringLiteral("bookWriterWords"));
    words_->setProperty("tone", "soft");
    row->addWidget(words_);
    saveState_ = new QLabel;
    saveState_->setObjectName(QStringLiteral("bookWriterSaveState"));
    saveState_->setProperty("tone", "soft");
    row->addWidget(saveState_);
    done_ = new QPushButton(tr("Done"));
    done_->setObjectName(QStringLiteral("bookWriterDone"));
    done_->setProperty("variant", "primary");
    row->addWidget(done_);
    page->addWidget(bar);

    auto* centre = new QHBoxLayout;
    centre->setContentsMargins(24, 28, 24, 8);
    auto* column = new QVBoxLayout;
    column->setSpacing(18);
    title_ = new QLineEdit(textOf(note, "title"));
    title_->setObjectName(QStringLiteral("bookWriterTitle"));
    title_->setPlaceholderText(tr("Your title"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setFrame(false);
    column->addWidget(title_);
    body_ = new QPlainTextEdit(textOf(note, "body"));
    body_->setObjectName(QStringLiteral("bookWriterBody"));
    body_->setPlaceholderText(tr("Once upon a time…"));
    body_->setFrameShape(QFrame::NoFrame);
    column->addWidget(body_, 1);
    auto* columnHost = new QWidget;
    columnHost->setLayout(column);
    // The column is capped at kColumnWidth and centred between equal stretches on both sides.
    columnHost->setMaximumWidth(kColumnWidth);
    centre->addStretch(0);
    centre->addWidget(columnHost, 1);
    centre->addStretch(0);
    page->addLayout(centre, 1);
    auto* foot =
        new QLabel(tr("Everything you type is saved straight into your private library on this device."));
    foot->setObjectName(QStringLiteral("bookWriterFoot"));
    foot->setProperty("role", "hint");
    foot->setAlignment(Qt::AlignCenter);
    foot->setWordWrap(true);
    foot->setContentsMargins(16, 6, 16, 14);
    page->addWidget(foot);

    // Seeding the session with the note's stored body gives the first word count and later written
    // updates the text already on record as their starting point.
    session_.setWrittenBody(model::textField(note, "body"));
    showWords(records::wordCount(session_.writtenBody()));
    showSaveState(session_.state());
    // textEdited fires only on user edits, so the title set in the constructor is not sent back.
    // Each edit sends a one-key patch.
    connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) {
        session_.edit(Json{{"title", utf8(text)}});
    });
    connect(body_, &QPlainTextEdit::textChanged, this, [this] {
        // The session gets a getter rather than the text, so it can read the body when it writes.
        // The QPointer makes the getter return an empty string once the editor is destroyed.
        QPointer<QPlainTextEdit> body(body_);
        session_.bodyEdited([body] { return body ? body->toPlainText() : QString(); });
    });
    // The word count follows what the session has written, not each keystroke.
    connect(&session_, &NoteEditSession::written, this,
            [this] { showWords(records::wordCount(session_.writtenBody())); });
    connect(&session_, &NoteEditSession::stateChanged, this, &BookWriter::showSaveState);
    connect(done_, &QPushButton::clicked, this, &BookWriter::finish);

    // The overlay takes the host's whole area, and the event filter resizes it along with the
    // host.
    if (host_) {
        host_->installEventFilter(this);
        setGeometry(host_->rect());
    }
    show();
    raise();
    // Layers that stay above everything (the privacy lock's curtain) stay above this too.
    if (host_)
        for (QWidget* layer : host_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (layer != this && layer->property("alwaysOnTop").toBool() && layer->isVisible())
                layer->raise();
    body_->setFocus(Qt::OtherFocusReason);
}

// closing_ makes finish run only once, whether it is reached by Done, by Escape or by both.
// writeNow flushes pending edits before the signal and the deferred delete.
void BookWriter::finish() {
    if (closing_)
        return;
    closing_ = true;
    session_.writeNow();
    if (host_)
        host_->removeEventFilter(this);
    hide();
    Q_EMIT finished();
    deleteLater();
}

bool BookWriter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize)
        setGeometry(host_->rect());
    // Resize events are only observed; every event still continues to the base filter.
    return QWidget::eventFilter(watched, event);
}

void BookWriter::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        finish();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BookWriter::showWords(std::size_t words) {
    words_->setText(tr("%1 words").arg(QLocale().toString(static_cast<qulonglong>(words))));
}

void BookWriter::showSaveState(NoteEditSession::State state) {
    // Nothing has changed yet reads as saved here: the page is always on the record.
    const bool failed = state == NoteEditSession::State::Failed;
    saveState_->setText(NoteEditSession::indicatorText(
        state == NoteEditSession::State::Idle ? NoteEditSession::State::Saved : state));
    saveState_->setProperty("tone", failed ? "danger" : "soft");
    repolish(saveState_);
}

} // namespace kh::app
