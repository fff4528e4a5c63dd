/*
 * A widget with two stacked pages: an empty state, and the note form with its toolbar, title,
 * body, photo strip and status line. Toolbar buttons only re-emit NoteEditor signals for the
 * owning view to handle. Title, body and folder edits go to the shared NoteEditSession, which
 * writes them later. showNote refills the form from a note record but keeps fields that still have
 * unwritten edits. The session's written and stateChanged signals update the word count and the
 * save indicator.
 */
#include "app/records/note_editor.h"

#include "app/context/file_functions.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/records/note_photos.h"
#include "app/records/notes_list.h"
#include "app/ui/flow_layout.h"
#include "app/ui/form_field.h"
#include "app/ui/icons.h"
#include "app/ui/notices.h"
#include "app/ui/theme.h"
#include "core/model/json_access.h"
#include "core/records/notes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace kh::app {

namespace {

// Makes a named button with a tooltip but no connection; the constructor wires each one.
QPushButton* toolButton(const QString& label, const QString& tip, const char* name) {
    auto* button = new QPushButton(label);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    return button;
}

} // namespace

NoteEditor::NoteEditor(ViewContext& context, NoteEditSession& session, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , session_(session) {
    setObjectName(QStringLiteral("noteEditor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget;
    outer->addWidget(pages_);

    empty_ = new EmptyState(QStringLiteral("notebook-pen"), tr("Your notebook"),
                            tr("A calm place to write whatever's on your mind — memories, questions, things "
                               "you want to remember. Only you can see it."));
    empty_->setObjectName(QStringLiteral("notebookEmpty"));
    firstNote_ = static_cast<EmptyState*>(empty_)->addButton(tr("Write your first note"), true);
    firstNote_->setObjectName(QStringLiteral("writeFirstNote"));
    connect(firstNote_, &QPushButton::clicked, this, &NoteEditor::firstNoteRequested);
    pages_->addWidget(empty_);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("noteEditorPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("noteToolbar"));
    auto* tools = new FlowLayout(toolbar, 6);
    pin_ = toolButton(tr("Pin"), tr("Pin to top"), "pinNote");
    folder_ = new Select;
    folder_->setObjectName(QStringLiteral("noteFolder"));
    folder_->setToolTip(tr("Move to folder"));
    // A long folder name does not widen the editor: the choice shows what fits.
    folder_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    folder_->setMinimumContentsLength(14);
    photo_ = toolButton(tr("Photo"), tr("Add a photo from your computer"), "addNotePhoto");
    gallery_ = toolButton(tr("From Gallery"), tr("Insert a photo from My Gallery"), "insertGalleryPhoto");
    bookWriter_ =
        toolButton(tr("Book Writer"), tr("Open the distraction-free Book Writer"), "openBookWriter");
    research_ =
        toolButton(tr("Add to Research"), tr("Create a research item from this note"), "noteToResearch");
    export_ = toolButton(tr("Export"), tr("Export this note"), "exportNote");
    delete_ = toolButton(QString(), tr("Delete note"), "deleteNote");
    delete_->setAccessibleName(tr("Delete note"));
    delete_->setProperty("variant", "ghost");
    // The order of this list is the order in the flow layout; the save indicator joins last.
    for (QWidget* w : std::initializer_list<QWidget*>{pin_, folder_, photo_, gallery_, bookWriter_, research_,
                                                      export_, delete_})
        tools->addWidget(w);
    saveState_ = new QLabel;
    saveState_->setObjectName(QStringLiteral("noteSaveState"));
    saveState_->setProperty("tone", "soft");
    // Hidden until showSaveState gets a state other than Idle.
    saveState_->hide();
    tools->addWidget(saveState_);
    column->addWidget(toolbar);

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("noteScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* sheet = new QWidget;
    auto* fields = new QVBoxLayout(sheet);
    fields->setContentsMargins(0, 0, 4, 0);
    fields->setSpacing(10);
    title_ = makeLineEdit(tr("Title"));
    title_->setObjectName(QStringLiteral("noteTitle"));
    fields->addWidget(title_);
    body_ = new QPlainTextEdit;
    body_->setObjectName(QStringLiteral("noteBody"));
    body_->setPlaceholderText(tr("Start writing…"));
    // With this off, Tab types a tab character into the body instead of moving focus.
    body_->setTabChangesFocus(false);
    fields->addWidget(body_, 1);
    photos_ = new NotePhotoStrip(context.commands());
    fields->addWidget(photos_);
    scroll_->setWidget(sheet);
    column->addWidget(scroll_, 1);

    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("noteStatus"));
    status_->setProperty("role", "hint");
    column->addWidget(status_);
    pages_->addWidget(page);

    connect(pin_, &QPushButton::clicked, this, &NoteEditor::pinToggled);
    connect(photo_, &QPushButton::clicked, this, &NoteEditor::photoFromComputerRequested);
    connect(gallery_, &QPushButton::clicked, this, &NoteEditor::photoFromGalleryRequested);
    connect(bookWriter_, &QPushButton::clicked, this, &NoteEditor::bookWriterRequested);
    connect(research_, &QPushButton::clicked, this, &NoteEditor::researchRequested);
    connect(export_, &QPushButton::clicked, this, &NoteEditor::exportRequested);
    connect(delete_, &QPushButton::clicked, this, &NoteEditor::deleteRequested);
    connect(photos_, &NotePhotoStrip::removeRequested, this, &NoteEditor::photoRemoveRequested);
    connect(photos_, &NotePhotoStrip::moveRequested, this, &NoteEditor::photoMoveRequested);

    // textEdited fires only for user edits, so the setText calls in showNote do not send the title
    // back into the session.
    connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) {
        session_.edit(Json{{"title", utf8(text)}});
    });
    // A keystroke only marks the body as changed: the text is read when it is written.
    connect(body_, &QPlainTextEdit::textChanged, this, [this] {
        // showNote sets loading_ while it fills the body, so setPlainText there is not taken as an
        // edit.
        if (loading_)
            return;
        // If the body widget is gone by the time the session writes, the getter answers an empty
        // string instead of reading a deleted widget.
        QPointer<QPlainTextEdit> body(body_);
        session_.bodyEdited([body] { return body ? body->toPlainText() : QString(); });
    });
    connect(folder_, &Select::valueChanged, this, [this](const QString& value) {
        // The "Not in a folder" option has an empty value and is written as JSON null.
        session_.edit(Json{{"folderId", value.isEmpty() ? Json(nullptr) : Json(utf8(value))}});
    });
    connect(&session_, &NoteEditSession::written, this, [this] {
        // The count comes from the text just written, not from the live editor.
        words_ = records::wordCount(session_.writtenBody());
        showStatus();
    });
    connect(&session_, &NoteEditSession::stateChanged, this, &NoteEditor::showSaveState);
    restyle();
}

bool NoteEditor::showsEmptyState() const {
    return pages_->currentWidget() == empty_;
}

void NoteEditor::showNote(const Json* note, const Json& folders, const Json& documents) {
    if (!note) {
        shownId_.clear();
        pages_->setCurrentWidget(empty_);
        return;
    }
    // Index 1 is the form page, added after the empty state.
    pages_->setCurrentWidget(pages_->widget(1));
    const QString id = textOf(*note, "id");
    const bool another = id != shownId_;
    shownId_ = id;
    loading_ = true;
    // Fields with edits on their way into the document keep what the user typed.
    const bool pending = session_.hasPending();
    // For the same note with edits still waiting, title and body keep what was typed, because the
    // record lags behind them.
    if (another || !pending) {
        const QString title = textOf(*note, "title");
        if (title_->text() != title) {
            // The cursor keeps its place, clamped to the new length: at 12 in a title that becomes
            // 7 characters long, it ends at 7.
            const int at = title_->cursorPosition();
            title_->setText(title);
            title_->setCursorPosition(std::min(at, static_cast<int>(title.size())));
        }
        const auto& body = model::textField(*note, "body");
        // reloadBody_ is consumed here; when set, it forces a reload even if the body matches the
        // last write.
        const bool reload = std::exchange(reloadBody_, false);
        // For the same note, a body equal to writtenBody is the session's own write coming back,
        // so the text and cursor are left alone.
        if (another || reload || body != session_.writtenBody()) {
            const QString text = QString::fromStdString(body);
            if (another) {
                body_->setPlainText(text);
            } else {
                // Changed elsewhere (undo, the Book Writer): the cursor stays where it was.
                QTextCursor cursor = body_->textCursor();
                const int at = cursor.position();
                const int scroll = body_->verticalScrollBar()->value();
                body_->setPlainText(text);
                cursor = body_->textCursor();
                cursor.setPosition(std::min(at, static_cast<int>(text.size())));
                body_->setTextCursor(cursor);
                body_->verticalScrollBar()->setValue(scroll);
            }
            // Recording this body as written means the next refresh carrying the same text is
            // treated as the session's own.
            session_.setWrittenBody(body);
            words_ = records::wordCount(body);
        }
    }
    // The first option has an empty id meaning no folder; folder entries that are not objects are
    // skipped.
    QList<QPair<QString, QString>> options{{QString(), tr("Not in a folder")}};
    for (const Json& folder : folders)
        if (folder.is_object())
            options.append({textOf(folder, "id"), textOf(folder, "name")});
    folder_->setOptions(options);
    if (another || !pending)
        folder_->setValue(textOf(*note, "folderId"));
    loading_ = false;

    const bool pinned = flagOf(*note, "pinned");
    pin_->setText(pinned ? tr("Pinned") : tr("Pin"));
    pin_->setToolTip(pinned ? tr("Unpin") : tr("Pin to top"));
    pin_->setProperty("variant", pinned ? "primary" : "");
    repolish(pin_);

    bool anyImage = false;
    for (const Json& doc : documents)
        if (isImageDoc(doc)) {
            anyImage = true;
            break;
        }
    // The From Gallery button shows only when at least one document is an image.
    gallery_->setVisible(anyImage);
    QList<NotePhotoTile> tiles;
    // Ids with no matching document are skipped, so photoCount_ counts only the photos shown.
    for (const Json& docId : listOf(*note, "imageDocIds"))
        if (const Json* doc = recordById(documents, QString::fromStdString(model::textOf(docId))))
            tiles.append({textOf(*doc, "id"), textOf(*doc, "title"), textOf(*doc, "path")});
    photos_->showPhotos(tiles);
    photoCount_ = static_cast<int>(tiles.size());
    updatedAt_ = textOf(*note, "updatedAt");
    sizeBody();
    showStatus();
    // Only a newly shown note resets the indicator; for the same note, stateChanged keeps it
    // current.
    if (another)
        showSaveState(session_.state());
}

void NoteEditor::restyle() {
    const ThemeController* theme = ThemeController::instance();
    // Without a theme controller, the light tokens are used.
    const ThemeTokens& t = theme ? theme->tokens() : ThemeTokens::light();
    delete_->setIcon(icon(QStringLiteral("trash-2"), t.danger, 16));
    pin_->setIcon(icon(QStringLiteral("pin"), t.textSoft, 14));
    photos_->restyle();
}

void NoteEditor::showStatus() {
    QString text = tr("%1 words").arg(words_);
    if (photoCount_ > 0)
        text += QStringLiteral(" · ") + (photoCount_ == 1 ? tr("1 photo") : tr("%1 photos").arg(photoCount_));
    if (const QString when = shortNoteDate(updatedAt_); !when.isEmpty())
        text += QStringLiteral(" · ") + tr("Edited %1").arg(when);
    status_->setText(text);
}

void NoteEditor::showSaveState(NoteEditSession::State state) {
    saveState_->setText(NoteEditSession::indicatorText(state));
    saveState_->setVisible(state != NoteEditSession::State::Idle);
    // The changed tone property only takes effect after repolish re-applies the style.
    saveState_->setProperty("tone", state == NoteEditSession::State::Failed ? "danger" : "soft");
    saveState_->setToolTip(
        state == NoteEditSession::State::Failed && context_.store().lastSaveError()
            ? *context_.store().lastSaveError() + u' ' +
                  tr("Your writing is kept and will be saved as soon as the library is back.")
            : QString());
    repolish(saveState_);
}

void NoteEditor::sizeBody() {
    // Without a window there is no height to take a share of.
    if (!window())
        return;
    const double share = photoCount_ > 0 ? 0.32 : 0.55;
    // Its share of the window, but never more than the column has room for.
    const int room = scroll_->viewport()->height() - title_->sizeHint().height() - 10;
    // For example, a 900-pixel window without photos gives 495, but with a 400-pixel viewport and
    // a 30-pixel title, room is 360, so 360 wins; the floor is 120.
    body_->setMinimumHeight(std::max(120, std::min(static_cast<int>(window()->height() * share), room)));
}

void NoteEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    sizeBody();
}

} // namespace kh::app
