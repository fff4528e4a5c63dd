// My Gallery on a real store and real pictures in a temporary library: adding (dialog, drop,
// adopting loose files), albums, the person filter from the family tree, reordering that is
// stored, the viewer with its keys, details and removal to the Recycle Bin.
#include "app/context/store_adapter.h"
#include "app/records/add_photos_dialog.h"
#include "app/records/gallery_grid.h"
#include "app/records/gallery_view.h"
#include "app/records/name_dialog.h"
#include "app/records/photo_details.h"
#include "app/records/sample_files.h"
#include "app/records/view_fixture.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/filter_chip.h"
#include "app/ui/notices.h"
#include "app/ui/photo_viewer.h"
#include "app/ui/thumbnail_service.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using Json = kh::Json;
using kh::app::Collection;
using kh::app::GalleryView;

namespace {

// photo builds one gallery document: a copied jpg whose path points into a folder that does not
// exist, so the views get full record fields without any real file. The keys in extra are added
// last, e.g. {"linkedPersonIds", {"per_kari"}} links the photo to that person.
Json photo(const char* id, const char* added, Json extra = Json::object()) {
    Json p{{"id", id},           {"title", id},
           {"ext", "jpg"},       {"path", std::string("/nowhere/") + id + ".jpg"},
           {"dateAdded", added}, {"storageMode", "copy"},
           {"gallery", true}};
    // Runs after the defaults are set, so a key in extra replaces the default of the same name.
    for (auto& [key, value] : extra.items())
        p[key] = value;
    return p;
}

// A view fixture for GalleryView with a second temporary directory, sources, for pictures that
// start outside the library.
struct GalleryFixture : kh::test::ViewFixture<GalleryView> {
    kh::test::TempDir sources;
    using ViewFixture::ViewFixture;
    // Path of a file inside sources, ready to hand to the fake open dialog or to a drop.
    QString source(const char* name) const { return QString::fromStdString((sources / name).string()); }
    const Json& docs() { return list(Collection::Documents); }
    // Looks a document up by id in the store's current list; null means no record has that id.
    const Json* doc(const char* id) { return kh::app::recordById(docs(), QString::fromLatin1(id)); }
    // The Photos folder under the store's base directory, where copied and adopted pictures are
    // expected to live.
    QString photosFolder() { return QDir(store().baseDir()).filePath("Photos"); }
};

// One person and five documents. dateAdded falls from doc_a to doc_d, so the default shown order
// is a, b, c, d. doc_b and doc_d are linked to per_kari. The pdf is not a gallery photo, so it
// never appears in shownIds.
Json fourPhotos() {
    return Json{{"people", {{{"id", "per_kari"}, {"givenName", "Kari"}, {"displayName", "Kari"}}}},
                {"documents",
                 {photo("doc_a", "2024-04-01T00:00:00.000Z"),
                  photo("doc_b", "2024-03-01T00:00:00.000Z", {{"linkedPersonIds", {"per_kari"}}}),
                  photo("doc_c", "2024-02-01T00:00:00.000Z"),
                  photo("doc_d", "2024-01-01T00:00:00.000Z", {{"linkedPersonIds", {"per_kari"}}}),
                  {{"id", "doc_pdf"}, {"ext", "pdf"}, {"title", "A letter"}, {"path", "/nowhere/a.pdf"}}}}};
}

} // namespace

TEST(GalleryView, TheFamilyTreeOpensItFilteredToAPersonUntilShowAll) {
    GalleryFixture f(fourPhotos());
    // With grouped photos hidden, the two photos linked to a person drop out of the unfiltered
    // list.
    f.view->setHideGrouped(true);
    EXPECT_EQ(f.view->shownIds(), (QStringList{"doc_a", "doc_c"})); // Kari's photos are grouped
    // A search is typed before the person filter arrives, to show that open clears it.
    f.view->searchEdit()->setText("zzz");
    // open with a person id stands in for the family tree's request. Only that person's photos
    // show, even though grouped photos are hidden.
    f.view->open("per_kari");
    EXPECT_EQ(f.view->searchEdit()->text(), "");
    EXPECT_EQ(f.view->shownIds(), (QStringList{"doc_b", "doc_d"}));
    EXPECT_TRUE(f.view->personNotice()->isVisibleTo(f.view));
    EXPECT_EQ(f.view->personNotice()->text(), "Showing photos tagged with Kari.");
    // The notice's button clears the person filter, so the grouped hiding applies again.
    f.view->personNotice()->findChild<QPushButton*>()->click();
    EXPECT_FALSE(f.view->personNotice()->isVisibleTo(f.view));
    EXPECT_EQ(f.view->shownIds(), (QStringList{"doc_a", "doc_c"}));
    // Clicking the box turns hiding off, and all four photos come back in dateAdded order.
    f.view->hideGroupedBox()->click();
    EXPECT_EQ(f.view->shownIds(), (QStringList{"doc_a", "doc_b", "doc_c", "doc_d"}));
    // The choice is kept on this computer.
    GalleryView again(f.ctx->context);
    EXPECT_FALSE(again.hidesGrouped());
}

TEST(GalleryView, ReorderUnderAFilterMovesWithinTheFullOrderAndIsStored) {
    GalleryFixture f(fourPhotos());
    f.view->setHideGrouped(false);
    f.view->setSearch("doc_"); // a search in force: every photo still matches
    f.view->open("per_kari");  // only b and d shown
    // d is moved onto b's place in the full order a, b, c, d, giving a, d, b, c. galleryOrder is
    // then numbered 0 to 3 across every gallery photo, not just the two that are shown.
    f.view->reorder("doc_d", "doc_b");
    f.ctx->settle();
    EXPECT_EQ((*f.doc("doc_a"))["galleryOrder"], 0);
    EXPECT_EQ((*f.doc("doc_d"))["galleryOrder"], 1);
    EXPECT_EQ((*f.doc("doc_b"))["galleryOrder"], 2);
    EXPECT_EQ((*f.doc("doc_c"))["galleryOrder"], 3);
    // The pdf is not in the gallery, so it gets no galleryOrder.
    EXPECT_FALSE(f.doc("doc_pdf")->contains("galleryOrder"));
    f.view->clearPersonFilter();
    EXPECT_EQ(f.view->shownIds(), (QStringList{"doc_a", "doc_d", "doc_b", "doc_c"}));
    // The order survives a save and a fresh start.
    ASSERT_TRUE(f.store().flushAndWait(5000));
    kh::test::TestContext fresh;
    ASSERT_TRUE(fresh.startAndSettle());
    GalleryView reopened(fresh.context);
    reopened.setHideGrouped(false);
    EXPECT_EQ(reopened.shownIds(), (QStringList{"doc_a", "doc_d", "doc_b", "doc_c"}));
}

TEST(GalleryView, AlbumsCreateFilterAndRemovalKeepsThePhotos) {
    GalleryFixture f(fourPhotos());
    f.view->setHideGrouped(false);
    // The "__new__" chip opens a name dialog that creates an album.
    f.view->chip("__new__")->button()->click();
    auto* name = f.dialog<kh::app::NameDialog>();
    ASSERT_NE(name, nullptr);
    // The confirm button stays disabled until a name is typed.
    EXPECT_FALSE(name->confirmButton()->isEnabled());
    QTest::keyClicks(name->nameEdit(), "Summer 1992");
    name->confirmButton()->click();
    f.ctx->settle();
    // The album id is made by the store, so it is read back from the Albums list. The view
    // switches to the new album, which is still empty, so its empty state shows text.
    const QString album = QString::fromStdString(f.list(Collection::Albums)[0]["id"]);
    EXPECT_EQ(f.view->filter(), album);
    EXPECT_EQ(f.view->emptyState()->findChildren<QLabel*>().size() > 0, true);

    // Into the album from the viewer's album toggle.
    f.view->setFilter("all");
    f.view->openViewer(0);
    auto* viewer = f.view->viewer();
    ASSERT_NE(viewer, nullptr);
    auto* toggle = viewer->findChild<kh::app::FilterChip*>("albumToggle");
    ASSERT_NE(toggle, nullptr);
    // The viewer's album toggle puts the current photo into the album, so albumIds becomes a
    // one-element list.
    toggle->button()->click();
    f.ctx->settle();
    EXPECT_EQ((*f.doc("doc_a"))["albumIds"], Json{album.toStdString()});
    viewer->dismiss();
    f.view->setFilter(album);
    EXPECT_EQ(f.view->shownIds(), QStringList{"doc_a"});

    // Removing an album asks first. Once confirmed, the album is gone, the filter falls back to
    // "all", and the photo remains with an empty albumIds.
    f.view->chip(album)->removeButton()->click();
    auto* confirm = f.dialog<kh::app::ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton()->click();
    f.ctx->settle();
    EXPECT_TRUE(f.list(Collection::Albums).empty());
    EXPECT_EQ(f.view->filter(), "all");
    ASSERT_NE(f.doc("doc_a"), nullptr);
    EXPECT_EQ((*f.doc("doc_a"))["albumIds"], Json::array());
}

TEST(GalleryView, AddingFromTheDialogByDropAndAdoptingLoosePhotos) {
    // An empty library, so the empty state shows and new records take indexes 0, 1, 2 and so on.
    GalleryFixture f(Json::object());
    ASSERT_NE(f.view->emptyState(), nullptr);
    const QString a = kh::test::writePicture(f.source("beach.jpg"));
    const QString b = kh::test::writePicture(f.source("beach.png"));
    // The fake open dialog answers with two pictures and a text file.
    f.ctx->services.openAnswers.enqueue({a, b, kh::test::writeBytes(f.source("notes.txt"), "x")});
    f.view->addButton()->click();
    auto* dialog = f.dialog<kh::app::AddPhotosDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->chosen().size(), 2); // the text file is skipped
    EXPECT_EQ(dialog->saveButton()->text(), "Save 2 photos");
    dialog->nameEdits()[0]->setText("At the beach");
    dialog->nameEdits()[1]->clear();
    dialog->saveButton()->click();
    // Saving copies the files, so the test waits up to five seconds for both records.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.docs().size() == 2; }, 5000));
    EXPECT_EQ(f.docs()[0]["title"], "At the beach");
    EXPECT_EQ(f.docs()[1]["title"], "beach.png"); // a blank name takes the file name
    for (const Json& d : f.docs()) {
        EXPECT_EQ(d["gallery"], true);
        EXPECT_EQ(d["storageMode"], "copy");
        EXPECT_TRUE(QString::fromStdString(d["path"]).startsWith(f.photosFolder()));
    }

    // Dropped on the window: the stored name (after the free-name rule) names the record.
    f.ctx->services.reportDrop({a});
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.docs().size() == 3; }, 5000));
    EXPECT_EQ(f.docs()[2]["fileName"], "beach (1).jpg");
    EXPECT_EQ(f.docs()[2]["title"], "beach (1)");

    // A picture lying in Photos that no record uses is offered, and adopted in place.
    const QString loose = kh::test::writePicture(f.photosFolder() + "/found.png");
    // The search finishes later; the notice becomes visible when it is done.
    f.view->lookForLoosePhotos();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.view->adoptNotice()->isVisibleTo(f.view); }, 5000));
    EXPECT_EQ(f.view->adoptNotice()->text(),
              "We found 1 photo in your library's Photos folder that isn't in your gallery yet. Add it?");
    // Adopting leaves the file where it is: the new record's path is the loose file itself, and
    // its title is the base name.
    f.view->adoptNotice()->findChild<QPushButton*>("adoptPhotos")->click();
    ASSERT_EQ(f.docs().size(), 4u);
    EXPECT_EQ(f.docs()[3]["path"], loose.toStdString());
    EXPECT_EQ(f.docs()[3]["title"], "found");
    // The notice hides once nothing is left to adopt.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.view->adoptNotice()->isVisibleTo(f.view); }, 5000));
}

TEST(GalleryView, ViewerStepsByKeysSavesDetailsAndRemovesToTheRecycleBin) {
    GalleryFixture f(Json::object());
    for (const char* name : {"one.png", "two.png", "three.png"})
        f.ctx->services.reportDrop({kh::test::writePicture(f.source(name))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.docs().size() == 3; }, 5000));
    f.view->setHideGrouped(false);
    // The shown order is taken from the view, not assumed from the order of the drops.
    const QStringList shown = f.view->shownIds();
    ASSERT_EQ(shown.size(), 3);
    // A click on the first tile opens the viewer at that tile, so the position reads "1 / 3".
    QTest::mouseClick(f.view->grid(), Qt::LeftButton, {}, f.view->grid()->tileRect(0).center());
    auto* viewer = f.view->viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->position()->text(), "1 / 3");
    QTest::keyClick(viewer, Qt::Key_Right);
    QTest::keyClick(viewer, Qt::Key_Right);
    // At the last photo, Right does nothing: the position stops at 3 / 3 and does not wrap.
    QTest::keyClick(viewer, Qt::Key_Right); // no further than the last
    EXPECT_EQ(viewer->position()->text(), "3 / 3");
    QTest::keyClick(viewer, Qt::Key_Left);
    EXPECT_EQ(kh::app::textOf(viewer->current(), "id"), shown[1]);
    // The picture loads later; pictureShown signals that it has arrived.
    QSignalSpy shownPicture(viewer, &kh::app::PhotoViewer::pictureShown);
    ASSERT_TRUE(shownPicture.wait(5000));
    EXPECT_FALSE(viewer->picture()->pixmap().isNull());

    auto* details = qobject_cast<kh::app::PhotoDetails*>(viewer->details());
    ASSERT_NE(details, nullptr);
    // With nothing edited the button reads "Saved"; any edit turns it into "Save changes".
    EXPECT_EQ(details->saveButton()->text(), "Saved");
    details->titleEdit()->clear();
    // On save, the spaces around the description and the date are trimmed. The blank tag between
    // the commas is dropped, giving ["garden", "family"]. The description is also written to
    // caption.
    details->descriptionEdit()->setPlainText("  Grandma's garden ");
    details->dateEdit()->setText(" Summer 1975 ");
    details->tagsEdit()->setText("garden, ,family");
    EXPECT_EQ(details->saveButton()->text(), "Save changes");
    details->saveButton()->click();
    f.ctx->settle();
    const Json* saved = kh::app::recordById(f.docs(), shown[1]);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ((*saved)["title"], (*saved)["fileName"]); // blank title: the file name
    EXPECT_EQ((*saved)["description"], "Grandma's garden");
    EXPECT_EQ((*saved)["caption"], "Grandma's garden");
    EXPECT_EQ((*saved)["photoDate"], "Summer 1975");
    EXPECT_EQ((*saved)["tags"], (Json{"garden", "family"}));

    // Removing the last of several shows the one before it; the copy goes to the Recycle Bin.
    viewer->showAt(2);
    // The path is read before removal, because the record is gone afterwards.
    const QString copy = QString::fromStdString((*kh::app::recordById(f.docs(), shown[2]))["path"]);
    qobject_cast<kh::app::PhotoDetails*>(viewer->details())->removeButton()->click();
    auto* confirm = f.dialog<kh::app::ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    // This key press comes while the confirm dialog is open and is expected not to move the
    // viewer. After removal the viewer shows shown[1], the photo before the removed last one, at 2
    // / 2.
    QTest::keyClick(viewer, Qt::Key_Left); // held while the question is open
    confirm->confirmButton()->click();
    // Removal moves the library copy into the Recycle Bin folder, so the test waits for the file
    // to vanish, then counts one file there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(copy); }, 5000));
    EXPECT_EQ(f.docs().size(), 2u);
    EXPECT_EQ(viewer->position()->text(), "2 / 2");
    EXPECT_EQ(kh::app::textOf(viewer->current(), "id"), shown[1]);
    EXPECT_EQ(QDir(QDir(f.store().baseDir()).filePath("Recycle Bin")).entryList(QDir::Files).size(), 1);
}

TEST(GalleryView, ViewInGalleryFromTheTreeArrivesFilteredThroughTheFrame) {
    kh::test::ScopedHome home;
    Json doc = fourPhotos();
    doc["profile"] = kh::test::namedLibrary()["profile"];
    doc["settings"] = {{"onboarded", true}};
    kh::test::seedLibrary(doc);
    // A seeded library and a real window, so the request goes through the frame's navigation
    // rather than straight to the view.
    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    window.frame.show();
    // navigate is given the view name and a person id. The frame is expected to switch to the
    // gallery and pass the id on as its person filter.
    window.context.navigate("gallery", "per_kari"); // what the person panel's "View in gallery" sends
    auto* gallery = qobject_cast<GalleryView*>(window.frame.currentView());
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->personFilter(), "per_kari");
    EXPECT_EQ(gallery->shownIds(), (QStringList{"doc_b", "doc_d"}));
}

TEST(ThumbnailService, SquarePicturesArriveWhenMadeAndNeverForBrokenFiles) {
    kh::test::TempDir dir;
    const auto path = [&](const char* name) {
        return QString::fromStdString((dir.path() / name).string());
    };
    // A 300 by 100 picture, not square, so a 40 by 40 result shows the thumbnail is squared.
    const QString wide = kh::test::writePicture(path("wide.png"), {300, 100});
    kh::test::writeFile(dir.path() / "broken.png", "not a picture");
    kh::app::ThumbnailService service;
    QObject receiver;
    QPixmap shown;
    int calls = 0;
    const auto show = [&](const QPixmap& pixmap) {
        shown = pixmap;
        ++calls;
    };
    // The callback does not run during requestSquare; the picture is made on a worker and
    // delivered later.
    service.requestSquare(wide, 40, &receiver, show);
    EXPECT_EQ(calls, 0); // made on a worker, not here
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 5000));
    EXPECT_EQ(shown.size(), QSize(40, 40));
    // The same path and size again is served from the cache within the call, so calls is already
    // 2.
    service.requestSquare(wide, 40, &receiver, show); // now cached: at once
    EXPECT_EQ(calls, 2);

    service.requestSquare(path("broken.png"), 40, &receiver, show);
    {
        QObject gone;
        // The receiver is destroyed before the picture is ready, so its callback must not run.
        service.requestSquare(path("wide.png"), 56, &gone, show); // its receiver is gone before it is made
    }
    // waitForIdle followed by processEvents delivers anything still queued. calls staying at 2
    // shows that neither the broken file nor the destroyed receiver got a callback.
    ASSERT_TRUE(service.waitForIdle(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 2);
}
