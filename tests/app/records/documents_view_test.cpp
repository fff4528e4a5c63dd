// The Documents view on a real store and real files in a temporary library: adding copies (and
// links when the library keeps linked files), folders and filing by drop, removal, and files
// that are missing, empty, damaged or not what their name says.
#include "app/context/store_adapter.h"
#include "app/records/document_editor.h"
#include "app/records/document_grid.h"
#include "app/records/document_preview.h"
#include "app/records/documents_view.h"
#include "app/records/name_dialog.h"
#include "app/records/sample_files.h"
#include "app/records/view_fixture.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/filter_chip.h"
#include "app/ui/form_field.h"
#include "app/ui/notices.h"
#include "app/ui/thumbnail_service.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using Json = kh::Json;
using kh::app::Collection;
using kh::app::DocumentGrid;
using kh::app::DocumentsView;

namespace {

// Adds a temporary folder for source files outside the library, plus helpers that go through the
// view's dialogs and grid.
struct DocumentsFixture : kh::test::ViewFixture<DocumentsView> {
    kh::test::TempDir sources;
    using ViewFixture::ViewFixture;

    QString source(const char* name) const { return QString::fromStdString((sources / name).string()); }
    const Json& docs() { return list(Collection::Documents); }
    // Resolves a subfolder such as Documents, Photos or Recycle Bin under the store's base
    // directory.
    QString libraryFolder(const char* sub) {
        return QDir(store().baseDir()).filePath(QString::fromLatin1(sub));
    }
    // Adds a file through the dialog, as the user does.
    void addThroughDialog(const QString& path, const QString& title = {}) {
        view->addButton()->click();
        auto* editor = dialog<kh::app::DocumentEditor>();
        ASSERT_NE(editor, nullptr);
        ctx->services.openAnswers.enqueue({path});
        editor->browseButton()->click();
        if (!title.isNull())
            editor->titleEdit()->setText(title);
        const std::size_t before = docs().size();
        editor->saveButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return docs().size() == before + 1; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog<kh::app::DocumentEditor>() == nullptr; }, 5000));
    }
    QStringList cardTitles() {
        QStringList out;
        for (const auto& card : view->grid()->cards())
            out << card.title;
        return out;
    }
    // Clicks the centre of one zone (edit, remove, thumbnail) within the tile at index.
    void clickZone(int index, DocumentGrid::Zone zone) {
        const QRect rect = DocumentGrid::zoneRect(zone, view->grid()->tileRect(index));
        QTest::mouseClick(view->grid(), Qt::LeftButton, {}, rect.center());
    }
};

} // namespace

TEST(DocumentsView, AddingCopiesIntoTheLibraryUnderAFreeNameAndKeepsTheSourceName) {
    DocumentsFixture f(Json::object());
    EXPECT_TRUE(f.view->emptyState()->isVisibleTo(f.view));
    const QString pdf = kh::test::writePdf(f.source("scan.pdf"), 2);
    const QString png = kh::test::writePicture(f.source("letter.png"));
    // The same PDF is added twice, so the second copy must get a free name in the Documents
    // folder.
    f.addThroughDialog(pdf);
    f.addThroughDialog(pdf, QString()); // the title from the file name again
    f.addThroughDialog(png, QStringLiteral("Letter from Oslo"));

    ASSERT_EQ(f.docs().size(), 3u);
    const QString documents = f.libraryFolder("Documents");
    EXPECT_EQ(f.docs()[0]["path"], (documents + "/scan.pdf").toStdString());
    // The taken name gets a counter: "scan.pdf" becomes "scan (1).pdf".
    EXPECT_EQ(f.docs()[1]["path"], (documents + "/scan (1).pdf").toStdString());
    // Pictures are copied into Photos, but without the gallery flag they stay documents.
    EXPECT_EQ(f.docs()[2]["path"], (f.libraryFolder("Photos") + "/letter.png").toStdString());
    for (const Json& doc : f.docs()) {
        EXPECT_EQ(doc["storageMode"], "copy");
        EXPECT_FALSE(doc.contains("gallery")); // both kinds are documents here
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(doc["path"])));
    }
    // The record keeps the source name and its stem as the title, not the renamed copy's name.
    EXPECT_EQ(f.docs()[1]["fileName"], "scan.pdf");
    EXPECT_EQ(f.docs()[1]["title"], "scan");
    EXPECT_EQ(f.cardTitles(), (QStringList{"scan", "scan", "Letter from Oslo"}));
    EXPECT_TRUE(QFileInfo::exists(pdf)); // the source is left as it was
    // Once there are records, emptyState() returns null instead of a hidden widget.
    EXPECT_FALSE(f.view->emptyState());
}

TEST(DocumentsView, TheDialogRefusesOtherTypesAndAFailedCopyAddsNothing) {
    DocumentsFixture f(Json::object());
    f.view->addButton()->click();
    auto* editor = f.dialog<kh::app::DocumentEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->saveButton()->isEnabled()); // nothing chosen
    // A .txt file is refused by extension: save stays disabled and the file field's last label
    // explains why.
    editor->choose(kh::test::writeBytes(f.source("notes.txt"), "hello"));
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_TRUE(editor->fileField()->findChildren<QLabel*>().last()->text().contains("isn't supported"));
    editor->choose(f.source("gone.pdf")); // allowed by name, but there is no such file
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    editor->saveButton()->click();
    // The button text returning to "Add document" marks the failed attempt as finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->saveButton()->text() == "Add document"; }, 5000));
    EXPECT_TRUE(editor->saveButton()->isEnabled()); // the dialog stays open for another try
    EXPECT_TRUE(f.docs().empty());
}

TEST(DocumentsView, ALinkedLibraryReferencesDroppedFilesInPlaceWithProgress) {
    // The fixture replaces the settings it is given, so linked storage is set after construction.
    DocumentsFixture f(Json{{"settings", {{"storageMode", "linked"}}}});
    // The fixture sets its own settings; the storage choice is made here.
    f.store().updateSettings({{"storageMode", "linked"}});
    const QString a = kh::test::writePdf(f.source("a.pdf"), 1);
    const QString b = kh::test::writePicture(f.source("b.jpg"));
    const QString txt = kh::test::writeBytes(f.source("c.txt"), "x");
    // A drop of three files where the text file is skipped: two records are added, and the notice
    // reports both counts.
    f.ctx->services.reportDrop({a, txt, b});
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.docs().size() == 2; }, 5000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return f.view->progressNotice()->text().startsWith("Added 2"); }, 5000));
    EXPECT_TRUE(f.view->progressNotice()->text().contains("Skipped 1 file"));
    // Linked records keep the source path and nothing is copied into the library.
    EXPECT_EQ(f.docs()[0]["path"], a.toStdString());
    EXPECT_EQ(f.docs()[0]["storageMode"], "link");
    EXPECT_EQ(f.docs()[1]["title"], "b");
    EXPECT_FALSE(QFileInfo::exists(f.libraryFolder("Documents") + "/a.pdf"));
    // Removing a linked record leaves the user's own file alone.
    f.store().removeDocument(QString::fromStdString(f.docs()[0]["id"]));
    f.ctx->settle();
    EXPECT_TRUE(QFileInfo::exists(a));
}

TEST(DocumentsView, FoldersFileByDropWithUndoAndRemovingOneUnfilesItsDocuments) {
    const Json docs{
        {{"id", "doc_1"}, {"title", "Birth certificate"}, {"ext", "pdf"}, {"path", "/nowhere/1.pdf"}},
        {{"id", "doc_2"}, {"title", "Court order"}, {"ext", "pdf"}, {"path", "/nowhere/2.pdf"}},
        {{"id", "doc_3"}, {"title", "Portrait"}, {"ext", "jpg"}, {"gallery", true}}};
    // doc_3 is a gallery photo, so the grid shows only the first two.
    DocumentsFixture f(Json{{"documents", docs}});
    EXPECT_EQ(f.cardTitles(), (QStringList{"Birth certificate", "Court order"})); // no gallery photos
    EXPECT_EQ(f.view->chip("unfiled"), nullptr);                                  // no folders, no "Unfiled"

    f.view->findChild<QPushButton*>("newFolder")->click();
    auto* name = f.dialog<kh::app::NameDialog>();
    ASSERT_NE(name, nullptr);
    // Confirm is disabled until a name is typed.
    EXPECT_FALSE(name->confirmButton()->isEnabled());
    QTest::keyClicks(name->nameEdit(), "Adoption");
    name->confirmButton()->click();
    f.ctx->settle();
    const QString folderId = QString::fromStdString(f.list(Collection::DocFolders)[0]["id"]);
    // After creation the view switches to the new folder's id, where the empty state and section
    // head show.
    EXPECT_EQ(f.view->filter(), folderId); // the new folder is shown, empty
    ASSERT_NE(f.view->emptyState(), nullptr);
    EXPECT_TRUE(f.view->sectionHead()->isVisibleTo(f.view));

    f.view->setFilter("all");
    f.view->fileInto("doc_2", folderId);
    f.ctx->settle();
    EXPECT_EQ(f.docs()[1]["folderId"], folderId.toStdString());
    ASSERT_NE(f.view->toast(), nullptr);
    EXPECT_EQ(f.view->toast()->message(), QString::fromUtf8("Filed in “Adoption”"));
    EXPECT_EQ(f.view->grid()->cards()[1].folder, "Adoption");
    // The Unfiled chip appears once at least one folder exists.
    EXPECT_NE(f.view->chip("unfiled"), nullptr);

    // Dropping it on the folder it is in says nothing; Undo puts it back.
    f.view->toast()->hide();
    // doc_2 is already in this folder, so no toast appears. The test hid the toast first to tell
    // this apart.
    f.view->fileInto("doc_2", folderId);
    EXPECT_FALSE(f.view->toast()->isVisible());
    f.view->fileInto("doc_1", folderId);
    // Undo on the toast for doc_1 removes its folderId again, so the key is gone and not left
    // empty.
    Q_EMIT f.view->toast()->undoRequested();
    f.ctx->settle();
    EXPECT_FALSE(f.docs()[0].contains("folderId"));

    // Deleting the folder in view: back to All, its documents unfiled.
    f.view->setFilter(folderId);
    // Deleting the folder being viewed sends the filter back to "all" and removes folderId from
    // its documents.
    f.view->chip(folderId)->removeButton()->click();
    auto* confirm = f.dialog<kh::app::ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton()->click();
    f.ctx->settle();
    EXPECT_EQ(f.view->filter(), "all");
    EXPECT_FALSE(f.docs()[1].contains("folderId"));
    EXPECT_TRUE(f.list(Collection::DocFolders).empty());
}

TEST(DocumentsView, EditAndRemoveFromTheCard) {
    DocumentsFixture f(Json::object());
    const QString pdf = kh::test::writePdf(f.source("decree.pdf"), 1);
    f.addThroughDialog(pdf, QStringLiteral("Decree"));
    f.clickZone(0, DocumentGrid::Zone::Edit);
    auto* editor = f.dialog<kh::app::DocumentEditor>();
    ASSERT_NE(editor, nullptr);
    // A cleared title is stored as "", and the card falls back to the file name.
    editor->titleEdit()->clear();
    editor->translationEdit()->setPlainText("  The court decrees…  ");
    editor->languageBox()->setCurrentText("Russian");
    // Tags are split on commas, trimmed, and empty parts dropped: "court, , official " becomes
    // ["court","official"]. The translation is trimmed the same way.
    editor->tagsEdit()->setText("court, , official ");
    editor->saveButton()->click();
    f.ctx->settle();
    const Json& doc = f.docs()[0];
    EXPECT_EQ(doc["title"], ""); // the card shows the file name
    EXPECT_EQ(f.cardTitles(), QStringList{"decree.pdf"});
    EXPECT_EQ(doc["translation"], "The court decrees…");
    EXPECT_EQ(doc["originalLanguage"], "Russian");
    EXPECT_EQ(doc["tags"], (Json{"court", "official"}));
    EXPECT_TRUE(f.view->grid()->cards()[0].translated);

    const QString copy = QString::fromStdString(doc["path"]);
    f.clickZone(0, DocumentGrid::Zone::Remove);
    auto* confirm = f.dialog<kh::app::ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->confirmButton()->text(), "Remove record");
    confirm->confirmButton()->click();
    // Removing a copied record deletes the copy from Documents and leaves one file in the Recycle
    // Bin. The wait covers the asynchronous move.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(copy); }, 5000));
    EXPECT_TRUE(f.docs().empty());
    EXPECT_EQ(QDir(f.libraryFolder("Recycle Bin")).entryList(QDir::Files).size(), 1);
}

TEST(DocumentsView, PreviewShowsPdfPagesTheTranslationAndRevealsTheFolder) {
    DocumentsFixture f(Json::object());
    f.addThroughDialog(kh::test::writePdf(f.source("record.pdf"), 3));
    // Setting a translation directly in the store is enough for the preview to show its panel.
    f.store().updateDocument(QString::fromStdString(f.docs()[0]["id"]), {{"translation", "Born in Kyiv"}});
    f.ctx->settle();
    f.clickZone(0, DocumentGrid::Zone::Thumbnail);
    auto* preview = f.dialog<kh::app::DocumentPreview>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->isLoading(); }, 10000));
    EXPECT_EQ(preview->pages().size(), 3);
    // Page names combine the title derived from "record.pdf" with a 1-based page number.
    EXPECT_EQ(preview->pages()[2]->accessibleName(), "record — page 3");
    ASSERT_NE(preview->translationPanel(), nullptr);
    preview->openButton()->click();
    // Open hands the stored library path to services instead of launching an application.
    EXPECT_EQ(f.ctx->services.launchedPaths, QStringList{QString::fromStdString(f.docs()[0]["path"])});
}

// Each case is a linked record whose file is mislabelled, empty, truncated, a fake PDF or absent.
// Each has its own expected message, checked by tile index in the same order as the array.
TEST(DocumentsView, BrokenAndMissingFilesShowAPlaceholderAndAClearMessage) {
    kh::test::TempDir files;
    auto at = [&](const char* name) {
        return QString::fromStdString((files / name).string());
    };
    struct Case {
        const char* name;
        QString path;
        const char* message;
    };
    const Case cases[] = {
        {"mislabelled", kh::test::writeBytes(at("photo.jpg"), "this is text, not a picture"),
         "isn't what its name says"},
        {"empty", kh::test::writeBytes(at("empty.pdf"), QByteArray()), "This file is empty."},
        {"truncated", kh::test::writeTruncatedPng(at("cut.png")), "isn't what its name says"},
        {"damaged pdf", kh::test::writeBytes(at("junk.pdf"), "%PDF-1.4\nnot really\n"),
         "isn't what its name says"},
        {"missing", at("moved-away.pdf"), "The file is missing."},
    };
    Json docs = Json::array();
    for (const Case& c : cases)
        docs.push_back({{"id", std::string("doc_") + c.name},
                        {"title", c.name},
                        {"path", c.path.toStdString()},
                        {"ext", QFileInfo(c.path).suffix().toStdString()},
                        {"storageMode", "link"}});
    DocumentsFixture f(Json{{"documents", docs}});
    ASSERT_EQ(f.view->grid()->tileCount(), 5);
    for (int i = 0; i < 5; ++i)
        (void)f.view->grid()->problemOf(i); // asks for every picture
    ASSERT_TRUE(kh::app::ThumbnailService::shared().waitForIdle(10000));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(f.view->grid()->problemOf(i).contains(QString::fromUtf8(cases[i].message)))
            << cases[i].name << ": " << f.view->grid()->problemOf(i).toStdString();
    // Opening one says so too, and nothing hangs.
    f.view->openPreview("doc_truncated");
    auto* preview = f.dialog<kh::app::DocumentPreview>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->isLoading(); }, 10000));
    // Opening a file that cannot be read finishes loading and shows a failure text instead of
    // pages.
    EXPECT_TRUE(preview->failureText().startsWith("Couldn't render this here."));
}
