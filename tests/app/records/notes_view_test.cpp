// The Notes view on a real store: the empty notebook, typing into the document with the save
// indicator (and its failure while the library is away), focus and cursor kept while the store
// changes, folders and the list's order, photos, Add to Research, the Book Writer, deleting and the
// exports (the same bytes as kinhaven-cli).
#include "app/context/store_adapter.h"
#include "app/records/book_writer.h"
#include "app/records/gallery_picker.h"
#include "app/records/note_edit_session.h"
#include "app/records/note_editor.h"
#include "app/records/note_export_dialog.h"
#include "app/records/note_photos.h"
#include "app/records/notes_list.h"
#include "app/records/notes_sidebar.h"
#include "app/records/notes_view.h"
#include "app/records/view_fixture.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/form_field.h"
#include "app/ui/notices.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>

using Json = kh::Json;
using kh::app::Collection;
using kh::app::NotesView;
using State = kh::app::NoteEditSession::State;

namespace {

// Builds a note with both createdAt and updatedAt set to updatedAt and no photos. folderId stays
// null unless one is given.
Json noteRecord(const std::string& id, const std::string& title, const std::string& body,
                const std::string& updatedAt, bool pinned = false, const Json& folderId = nullptr) {
    return {{"id", id},
            {"title", title},
            {"body", body},
            {"folderId", folderId},
            {"pinned", pinned},
            {"imageDocIds", Json::array()},
            {"createdAt", updatedAt},
            {"updatedAt", updatedAt}};
}

// Three notes, one pinned, one in a folder, and a photo in the gallery.
Json notebook() {
    // note_c is pinned, empty and the oldest. note_b is the newest and is in folder nfolder_1,
    // named "Search". note_a's body starts with blank lines and padded text, to test how the
    // preview is formed.
    return {{"notes",
             {noteRecord("note_a", "Questions for Kari", "\n\n  What was my first name?  \nMore",
                         "2026-01-02T10:00:00.000Z"),
              noteRecord("note_b", "Agency call", "Called the agency today", "2026-02-01T10:00:00.000Z",
                         false, "nfolder_1"),
              noteRecord("note_c", "", "", "2025-05-05T10:00:00.000Z", true)}},
            {"noteFolders",
             {{{"id", "nfolder_1"}, {"name", "Search"}, {"createdAt", "2026-01-01T00:00:00.000Z"}}}}};
}

struct NotesFixture : kh::test::ViewFixture<NotesView> {
    using ViewFixture::ViewFixture;
    kh::app::NoteEditor* editor() { return view->editor(); }
    const Json* note(const QString& id) { return kh::app::recordById(list(Collection::Notes), id); }
    // A note's field as text, or an empty string when no note has that id.
    std::string field(const QString& id, const char* key) {
        const Json* n = note(id);
        return n ? kh::app::textOf(*n, key).toStdString() : std::string();
    }
    // The list's rows as "title|preview", in shown order.
    QStringList rows() {
        QStringList out;
        for (const auto& row : view->list()->rows().rows())
            out << row.title + u'|' + row.preview;
        return out;
    }
    // The meta text of one row, or an empty string when the note is not listed.
    QString meta(const QString& id) {
        for (const auto& row : view->list()->rows().rows())
            if (row.id == id)
                return row.meta;
        return {};
    }
    // Polls the edit session's state for up to five seconds.
    bool waitForState(State state) {
        return QTest::qWaitFor([&] { return view->session().state() == state; }, 5000);
    }
};

} // namespace

TEST(NotesView, EmptyNotebookThenTypingReachesTheLibrary) {
    NotesFixture f(Json::object());
    EXPECT_TRUE(f.editor()->showsEmptyState());
    EXPECT_TRUE(f.view->showsEmptyList());
    // The empty editor's first-note button creates a note, selects it and moves the focus to the
    // body.
    f.editor()->firstNoteButton()->click();
    ASSERT_EQ(f.list(Collection::Notes).size(), 1u);
    const QString id = f.view->selectedId();
    EXPECT_FALSE(f.editor()->showsEmptyState());
    EXPECT_EQ(f.window.focusWidget(), f.editor()->bodyField());

    QTest::keyClicks(f.editor()->bodyField(), "Dear Mum,");
    QTest::keyClick(f.editor()->bodyField(), Qt::Key_Return);
    QTest::keyClicks(f.editor()->bodyField(), "I found you.");
    // Right after typing the state is Saving; the write waits for a pause in the typing.
    EXPECT_EQ(f.view->session().state(), State::Saving);
    EXPECT_EQ(f.editor()->saveState()->text(), "Saving to your library…");
    // "Saved" only once the typing has paused and the library has the change.
    ASSERT_TRUE(f.waitForState(State::Saved));
    EXPECT_EQ(f.editor()->saveState()->text(), "Saved to your library ✓");
    // Saved means the store has nothing unsaved, and the body in the record holds the Return as
    // "\n".
    EXPECT_FALSE(f.store().hasUnsavedChanges());
    EXPECT_EQ(f.field(id, "body"), "Dear Mum,\nI found you.");
    EXPECT_TRUE(f.editor()->statusLine()->text().startsWith("5 words · Edited "))
        << f.editor()->statusLine()->text().toStdString();
    // The title is empty, so the row shows "Untitled note", and the preview is the body's first
    // line.
    EXPECT_EQ(f.rows(), QStringList{"Untitled note|Dear Mum,"});

    QTest::keyClicks(f.editor()->titleField(), "Letters");
    // The window closing saves at once: typing still on its way is written before.
    QCloseEvent close;
    QApplication::sendEvent(&f.window, &close);
    EXPECT_EQ(f.field(id, "title"), "Letters");
}

TEST(NotesView, IndicatorShowsTheFailureWhileTheLibraryIsAwayAndSavedAfter) {
    NotesFixture f(notebook());
    f.view->selectNote("note_a");
    // base_dir gives the library folder. Renaming it away makes the next write fail.
    const auto base = f.ctx->commands.callAndWait("base_dir", Json::object())->get<std::string>();
    std::filesystem::rename(base, base + "-away");
    f.editor()->bodyField()->moveCursor(QTextCursor::End);
    QTest::keyClicks(f.editor()->bodyField(), " Still here");
    ASSERT_TRUE(f.waitForState(State::Failed));
    EXPECT_EQ(f.editor()->saveState()->text(), "Not saved yet — your library can't be reached");
    EXPECT_FALSE(f.editor()->saveState()->toolTip().isEmpty());
    // The change is kept in the document and saved once the library is back.
    EXPECT_EQ(f.field("note_a", "body"), "\n\n  What was my first name?  \nMore Still here");
    std::filesystem::rename(base + "-away", base);
    // With the folder back, flush writes the change and the state becomes Saved.
    f.store().flush();
    EXPECT_TRUE(f.waitForState(State::Saved));
}

TEST(NotesView, StoreChangesKeepTheCursorTheFocusAndTypingOnItsWay) {
    NotesFixture f(notebook());
    f.view->selectNote("note_b");
    QPlainTextEdit* body = f.editor()->bodyField();
    body->setFocus();
    body->moveCursor(QTextCursor::End);
    QTest::keyClicks(body, ", they will write");
    QTextCursor cursor = body->textCursor();
    // The cursor is put at position 6, inside "Called", so any later jump would show.
    cursor.setPosition(6);
    body->setTextCursor(cursor);
    // Other changes while the typing is still waiting to be written: nothing is undone or moved.
    f.store().addNoteFolder("Letters");
    f.store().updateNote("note_a", Json{{"title", "Questions"}});
    f.store().log("Something else");
    EXPECT_EQ(body->toPlainText(), "Called the agency today, they will write");
    EXPECT_EQ(body->textCursor().position(), 6);
    EXPECT_EQ(f.window.focusWidget(), body);
    ASSERT_TRUE(f.waitForState(State::Saved));
    EXPECT_EQ(f.field("note_b", "body"), "Called the agency today, they will write");
    EXPECT_EQ(body->textCursor().position(), 6);
    // A change made elsewhere (undo) reaches the editor; the cursor stays where it was.
    f.store().undo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return body->toPlainText() == "Called the agency today"; }, 5000));
    EXPECT_EQ(body->textCursor().position(), 6);
}

TEST(NotesView, ListOrderFiltersPinningAndFolders) {
    NotesFixture f(notebook());
    // Pinned first, then the newest; a blank body previews as "No additional text".
    EXPECT_EQ(f.rows(),
              (QStringList{"Untitled note|No additional text", "Agency call|Called the agency today",
                           "Questions for Kari|What was my first name?"}));
    // With nothing selected yet, the first listed note is opened.
    EXPECT_EQ(f.view->selectedId(), "note_c"); // the first shown note
    // Under "All notes" a filed note's meta ends with its folder name.
    EXPECT_TRUE(f.meta("note_b").endsWith(" · Search"));
    // All three notes, two without a folder (a and c), one in nfolder_1.
    EXPECT_EQ(f.view->sidebar()->row("__all__")->countText(), "3");
    EXPECT_EQ(f.view->sidebar()->row("__unfiled__")->countText(), "2");
    EXPECT_EQ(f.view->sidebar()->row("nfolder_1")->countText(), "1");
    // The sidebar hint is hidden while a folder exists and is expected again once the last folder
    // is deleted below.
    EXPECT_TRUE(f.view->sidebar()->hint()->isHidden());

    // Pinning moves a note to the top (and changes its time), without the save indicator.
    f.view->selectNote("note_a");
    // Pinning note_a moves it first and changes its updatedAt, but it is not typing, so the
    // session stays Idle.
    f.editor()->pinButton()->click();
    EXPECT_EQ(f.rows().first(), "Questions for Kari|What was my first name?");
    EXPECT_EQ(f.editor()->pinButton()->text(), "Pinned");
    EXPECT_NE(f.field("note_a", "updatedAt"), "2026-01-02T10:00:00.000Z");
    EXPECT_EQ(f.view->session().state(), State::Idle);

    // A folder shows its own notes; the open note stays open there.
    f.view->selectEntry("nfolder_1");
    // Only note_b is listed in the folder, yet note_a stays open although it is not in the list.
    EXPECT_EQ(f.rows(), QStringList{"Agency call|Called the agency today"});
    EXPECT_EQ(f.view->selectedId(), "note_a");
    EXPECT_TRUE(f.meta("note_b").indexOf(u'·') < 0); // the folder is named only under "All notes"
    // A note moved onto "Not in a folder" leaves the folder.
    f.view->moveNote("note_b", "__unfiled__");
    EXPECT_TRUE(f.view->showsEmptyList());
    EXPECT_EQ(f.field("note_b", "folderId"), "");

    // Deleting the selected folder keeps its notes, unfiled, and goes back to "All notes".
    f.view->moveNote("note_b", "nfolder_1");
    f.view->sidebar()->deleteButton()->click();
    auto* confirm = f.dialog<kh::app::ConfirmDialog>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "Delete this folder?");
    confirm->confirmButton()->click();
    EXPECT_TRUE(f.list(Collection::NoteFolders).empty());
    EXPECT_EQ(f.view->entry(), "__all__");
    EXPECT_EQ(f.list(Collection::Notes).size(), 3u);
    EXPECT_EQ(f.meta("note_b").indexOf(u'·'), -1);
    EXPECT_FALSE(f.view->sidebar()->hint()->isHidden());
}

TEST(NotesView, NewFolderIsRenamedInPlaceAndNewNotesGoIntoIt) {
    NotesFixture f(notebook());
    // A new folder gets an "nfolder_" id, becomes the selected entry and opens its name for
    // editing as "New folder".
    f.view->sidebar()->newFolderButton()->click();
    const QString folderId = f.view->entry();
    ASSERT_TRUE(folderId.startsWith("nfolder_"));
    QLineEdit* rename = f.view->sidebar()->row(folderId)->renameField();
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->text(), "New folder");
    // Escape cancels; Enter commits.
    QTest::keyClick(rename, Qt::Key_Escape);
    EXPECT_FALSE(f.view->sidebar()->row(folderId)->renameField());
    f.view->sidebar()->renameButton()->click();
    rename = f.view->sidebar()->row(folderId)->renameField();
    ASSERT_TRUE(rename);
    rename->selectAll();
    QTest::keyClicks(rename, "Birth family");
    QTest::keyClick(rename, Qt::Key_Return);
    EXPECT_EQ(f.list(Collection::NoteFolders).back()["name"], "Birth family");
    EXPECT_EQ(f.view->sidebar()->row(folderId)->name(), "Birth family");

    // A note created while a folder is selected goes into that folder, which then lists it alone.
    f.view->newNoteButton()->click();
    EXPECT_EQ(f.field(f.view->selectedId(), "folderId"), folderId.toStdString());
    EXPECT_EQ(f.rows(), QStringList{"Untitled note|No additional text"});
}

TEST(NotesView, AddToResearchAndDelete) {
    NotesFixture f(
        Json{{"notes",
              {noteRecord("note_a", "  ", "\nCalled the agency today\nMore", "2026-01-01T00:00:00.000Z")}}});
    // The note's title is only spaces, so the research item takes its title from the first
    // non-blank body line. Its notes hold the whole body unchanged.
    f.editor()->researchButton()->click();
    const Json& items = f.list(Collection::Information);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["type"], "note");
    EXPECT_EQ(items[0]["title"], "Called the agency today");
    EXPECT_EQ(items[0]["notes"], "\nCalled the agency today\nMore");
    EXPECT_EQ(f.list(Collection::Activity)[0]["message"], "Added a note to My Research");
    EXPECT_TRUE(f.waitForState(State::Saved));

    // Deleting asks first; with the only note gone, the editor shows its empty state.
    f.editor()->deleteButton()->click();
    auto* confirm = f.dialog<kh::app::ConfirmDialog>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "Delete this note?");
    confirm->confirmButton()->click();
    EXPECT_TRUE(f.list(Collection::Notes).empty());
    EXPECT_TRUE(f.editor()->showsEmptyState());
}

TEST(NotesView, PhotosFromTheGalleryReorderedAndRemoved) {
    kh::test::TempDir outer; // for the picture files, outside the library
    Json doc = notebook();
    doc["documents"] = Json::array();
    for (const char* name : {"one", "two", "three"}) {
        const std::string path = (outer.path() / (std::string(name) + ".png")).string();
        // Real small pictures outside the library, so the gallery entries have files to show.
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(QString::fromStdString(path)));
        doc["documents"].push_back({{"id", std::string("doc_") + name},
                                    {"title", name},
                                    {"path", path},
                                    {"fileName", std::string(name) + ".png"},
                                    {"ext", "png"},
                                    {"gallery", true}});
    }
    doc["notes"][0]["imageDocIds"] = {"doc_one"};
    NotesFixture f(doc);
    f.view->selectNote("note_a");
    ASSERT_TRUE(f.editor()->galleryButton()->isVisibleTo(f.view));
    EXPECT_EQ(f.editor()->photos()->headingText(), "Photos · 1");

    f.editor()->galleryButton()->click();
    auto* picker = f.dialog<kh::app::GalleryPicker>();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->tiles().size(), 3);
    // A photo already in the note is disabled in the picker, and Add stays disabled until a tile
    // is picked.
    EXPECT_FALSE(picker->tiles()[0]->isEnabled()); // already in this note
    EXPECT_EQ(picker->tiles()[0]->toolTip(), "Already in this note");
    EXPECT_FALSE(picker->addButton()->isEnabled());
    // Picked as three then two, yet the note gets doc_two before doc_three, which is the gallery's
    // order rather than the click order.
    picker->tiles()[2]->click();
    picker->tiles()[1]->click();
    EXPECT_EQ(picker->addButton()->text(), "Add 2 photos");
    picker->addButton()->click();
    EXPECT_EQ(f.note("note_a")->at("imageDocIds"), Json::array({"doc_one", "doc_two", "doc_three"}));
    // With more than one photo the heading adds the drag hint.
    EXPECT_EQ(f.editor()->photos()->headingText(), "Photos · 3  ·  drag to reorder");

    // Dropping one tile onto another moves it there; the cross takes it out of the note only.
    Q_EMIT f.editor()->photos()->moveRequested("doc_three", "doc_one");
    EXPECT_EQ(f.note("note_a")->at("imageDocIds"), Json::array({"doc_three", "doc_one", "doc_two"}));
    auto tiles = f.editor()->photos()->tiles();
    ASSERT_EQ(tiles.size(), 3);
    // The cross on the second tile, doc_one, takes it out of the note, while the document count
    // stays at three.
    tiles[1]->findChild<QToolButton*>("removeNotePhoto")->click();
    EXPECT_EQ(f.note("note_a")->at("imageDocIds"), Json::array({"doc_three", "doc_two"}));
    EXPECT_EQ(f.list(Collection::Documents).size(), 3u);
    // A photo removed from the gallery keeps its id in the note, where it is skipped.
    f.store().removeDocument("doc_two");
    EXPECT_EQ(f.note("note_a")->at("imageDocIds"), Json::array({"doc_three", "doc_two"}));
    // Only doc_three still exists, so the heading and the status line count one photo.
    EXPECT_EQ(f.editor()->photos()->headingText(), "Photos · 1");
    EXPECT_TRUE(f.editor()->statusLine()->text().contains(" · 1 photo · "))
        << f.editor()->statusLine()->text().toStdString();
}

TEST(NotesView, PhotoFromTheComputerIsCopiedIntoTheLibrary) {
    kh::test::TempDir outer;
    NotesFixture f(notebook());
    const QString picked = QString::fromStdString((outer.path() / "harbour.jpg").string());
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picked, "JPG"));
    // The fake open dialog answers with the picked file. The request is expected to allow several
    // files, with "Images" as its first filter.
    f.ctx->services.openAnswers.enqueue({picked});
    f.editor()->photoButton()->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !f.note(f.view->selectedId())->at("imageDocIds").empty(); }, 5000));
    const auto& asked = f.ctx->services.asked.back();
    EXPECT_TRUE(asked.multiple);
    EXPECT_EQ(asked.filters.first().name, "Images");
    const Json& photo = f.list(Collection::Documents).back();
    EXPECT_EQ(photo["title"], "harbour");
    EXPECT_EQ(photo["ext"], "jpg");
    EXPECT_EQ(photo["gallery"], true);
    EXPECT_EQ(photo["storageMode"], "copy");
    // The record points at the library's copy, which exists, not at the picked file.
    EXPECT_NE(photo["path"].get<std::string>(), picked.toStdString()); // the library's own copy
    EXPECT_TRUE(std::filesystem::exists(photo["path"].get<std::string>()));
}

TEST(NotesView, BookWriterWritesIntoTheSameNote) {
    NotesFixture f(notebook());
    f.view->selectNote("note_b");
    f.editor()->bookWriterButton()->click();
    kh::app::BookWriter* writer = f.view->bookWriter();
    ASSERT_TRUE(writer);
    // The book writer covers the whole window and takes the focus.
    EXPECT_EQ(writer->geometry(), f.window.rect());
    EXPECT_EQ(f.window.focusWidget(), writer->bodyField());
    // "Called the agency today" is four words; after " and again tomorrow" it is seven.
    EXPECT_EQ(writer->wordCount()->text(), "4 words");
    EXPECT_EQ(writer->saveState()->text(), "Saved to your library ✓"); // nothing typed yet: saved, not blank
    writer->bodyField()->moveCursor(QTextCursor::End);
    QTest::keyClicks(writer->bodyField(), " and again tomorrow");
    ASSERT_TRUE(f.waitForState(State::Saved));
    EXPECT_EQ(writer->wordCount()->text(), "7 words");
    EXPECT_EQ(f.field("note_b", "body"), "Called the agency today and again tomorrow");
    // Done closes the writer later. The editor then shows the same text, because both edit the
    // same note.
    writer->doneButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.view->bookWriter(); }, 5000));
    EXPECT_EQ(f.editor()->bodyField()->toPlainText(), "Called the agency today and again tomorrow");
}

TEST(NotesView, ExportDialogWritesTheSameBytesAsTheCommandLine) {
    // A title with spaces and parentheses and a body with Cyrillic text and angle brackets, to
    // test the file name and the export's text handling.
    NotesFixture f(Json{{"notes",
                         {noteRecord("note_a", "Letters to Mum (first try)", "Дорогая мама\n\n<hi>",
                                     "2026-01-01T00:00:00.000Z")}}});
    kh::test::TempDir out;
    f.editor()->exportButton()->click();
    auto* dialog = f.dialog<kh::app::NoteExportDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), "Export \"Letters to Mum (first try)\"");
    EXPECT_TRUE(dialog->advancedPart()->isHidden());
    EXPECT_EQ(dialog->advancedToggle()->text(), "▸ Advanced exports");
    dialog->advancedToggle()->click();
    EXPECT_EQ(dialog->advancedToggle()->text(), "▾ Advanced exports");

    // A cancelled save dialog leaves the export dialog open and writes nothing.
    dialog->formatButton(kh::records::NoteFormat::Text)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isRunning(); }, 5000));
    // The suggested name turns the spaces into hyphens and drops the parentheses: "Letters to Mum
    // (first try)" becomes "Letters-to-Mum-first-try.txt".
    EXPECT_EQ(f.ctx->services.asked.back().title, "Letters-to-Mum-first-try.txt");
    EXPECT_EQ(f.ctx->services.asked.back().filters.first().name, "Plain text");
    EXPECT_TRUE(dialog->isVisible());

    const std::string pdf = (out.path() / "note.pdf").string();
    f.ctx->services.saveAnswers.enqueue(QString::fromStdString(pdf));
    // The QPointer becomes null when the dialog is deleted, so waiting on it shows that the dialog
    // closed.
    QPointer<kh::app::NoteExportDialog> open(dialog);
    dialog->formatButton(kh::records::NoteFormat::Pdf)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !open; }, 10000)); // closes after the save
    EXPECT_EQ(f.list(Collection::Activity)[0]["message"],
              "Exported note \"Letters to Mum (first try)\" as PDF");

    // The command line writes the same bytes for the same note.
    f.store().flushAndWait(5000);
    const std::string cliPdf = (out.path() / "cli.pdf").string();
    QProcess cli;
    cli.setProcessEnvironment(QProcessEnvironment::systemEnvironment()); // the same library
    // Runs the command-line tool built at KH_CLI_PATH on note_a with up to sixty seconds to
    // finish. The two PDFs must be equal byte for byte.
    cli.start(KH_CLI_PATH, {"export", "note", "note_a", "-o", QString::fromStdString(cliPdf)});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_TRUE(kh::test::readFile(pdf) == kh::test::readFile(cliPdf));
}
