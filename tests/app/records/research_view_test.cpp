// My Research on a real store: folders and their order, the filters, filing by drop and grouping
// two cards with the toast's undo, the empty states, and opening an item from another view.
#include "app/context/store_adapter.h"
#include "app/records/research_folders_bar.h"
#include "app/records/research_grid.h"
#include "app/records/research_item_dialog.h"
#include "app/records/research_view.h"
#include "app/records/view_fixture.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/notices.h"
#include "core/model/schema.h"
#include "core/util/json.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using Json = kh::Json;
using kh::app::Collection;
using kh::app::ResearchView;

namespace {

// Starts from newResearchItem's defaults and overrides the identity fields. createdAt is the same
// for every item, so only updatedAt tells them apart.
Json item(const char* id, const char* type, const char* title, const char* folder, const char* updatedAt) {
    Json out = kh::model::newResearchItem(type);
    out["id"] = id;
    out["title"] = title;
    out["folder"] = folder;
    out["createdAt"] = "2025-01-01T00:00:00.000Z";
    out["updatedAt"] = updatedAt;
    return out;
}

struct ResearchFixture : kh::test::ViewFixture<ResearchView> {
    using ViewFixture::ViewFixture;

    // Reads card ids from the view's model row by row, so the list reflects both the current
    // filter and the sort order.
    QStringList shownIds() {
        QStringList out;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            out << view->model()->card(row)->id;
        return out;
    }
    // Lists the visible chips except the "all" chip; Unfiled appears as "__none__".
    QStringList folderChips() {
        QStringList out;
        for (auto* chip : view->foldersBar()->findChildren<kh::app::FolderChip*>())
            if (chip->isVisibleTo(view) && chip->folder() != u"all")
                out << chip->folder();
        return out;
    }
    QString folderOf(const char* id) {
        return kh::app::textOf(*kh::app::recordById(list(Collection::Information), QString::fromLatin1(id)),
                               "folder");
    }
    // A real drop of a dragged card, as the platform delivers it.
    static void drop(QWidget* target, QPoint at, const QString& itemId) {
        QMimeData mime;
        // The payload is the dragged item's id in UTF-8 under the model's mime type.
        mime.setData(QString::fromLatin1(kh::app::ResearchModel::kMimeType), itemId.toUtf8());
        // Enter, move and drop are sent in the order a real drag produces, so handlers that keep
        // state from enter and move see it before the drop.
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent dropped(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    }
    void dropOnFolder(const QString& folder, const QString& itemId) {
        kh::app::FolderChip* chip = view->foldersBar()->chip(folder);
        ASSERT_NE(chip, nullptr) << folder.toStdString();
        drop(chip, chip->rect().center(), itemId);
    }
    void dropOnCard(const QString& targetId, const QString& itemId) {
        const QRect card = view->grid()->cardRectOf(targetId);
        ASSERT_FALSE(card.isEmpty());
        // Item views take drag events on their viewport, so the drop goes there, at the target
        // card's centre.
        drop(view->grid()->viewport(), card.center(), itemId);
    }
    void clickUndo() {
        // Asserting the toast is visible first makes a missing toast fail here, before the button
        // lookup.
        ASSERT_TRUE(view->toast()->isVisible());
        view->toast()->findChild<QPushButton*>("undoButton")->click();
        ctx->settle();
    }
};

Json library() {
    // The stored folder list has a blank entry and a repeated one. The note's folder is padded and
    // not listed, and two items are unfiled.
    return Json{{"researchFolders", {"Birth mother", " ", "Agency", "Birth mother"}},
                {"information",
                 {item("info_a", "person", "Maria Ortiz", "Birth mother", "2025-03-01T00:00:00.000Z"),
                  item("info_b", "contact", "Call to the agency", "", "2025-04-01T00:00:00.000Z"),
                  item("info_c", "note", "", "  Typed folder ", "2025-02-01T00:00:00.000Z"),
                  item("info_d", "email", "Reply from archive", "", "2025-05-01T00:00:00.000Z")}}};
}

} // namespace

TEST(ResearchView, FoldersCountersAndFilters) {
    ResearchFixture f(library());
    // Listed folders in stored order (blank and repeated ones left out), then typed ones; Unfiled last.
    EXPECT_EQ(f.folderChips(), (QStringList{"Birth mother", "Agency", "Typed folder", "__none__"}));
    // Cards run newest updatedAt first: d, b, a, c.
    EXPECT_EQ(f.shownIds(), (QStringList{"info_d", "info_b", "info_a", "info_c"}));
    EXPECT_EQ(f.view->counters()->findChild<QLabel*>("savedCount")->text(), "4");

    f.view->foldersBar()->chip("__none__")->click();
    EXPECT_EQ(f.view->filter().folder, "__none__");
    // Unfiled keeps the same newest-first order.
    EXPECT_EQ(f.shownIds(), (QStringList{"info_d", "info_b"}));
    f.view->foldersBar()->chip("Typed folder")->click();
    // The chip shows the trimmed name but matches the item whose stored folder is padded.
    EXPECT_EQ(f.shownIds(), QStringList{"info_c"});

    f.view->setFolderFilter("all");
    // Search ignores case, so "ARCHIVE" finds the title ending in "archive".
    QTest::keyClicks(f.view->searchEdit(), "ARCHIVE");
    EXPECT_EQ(f.shownIds(), QStringList{"info_d"});
    // keyClicks appends, so the search is now "ARCHIVEzzz", which matches nothing and shows the
    // no-match state.
    QTest::keyClicks(f.view->searchEdit(), "zzz");
    EXPECT_TRUE(f.view->noMatchState()->isVisibleTo(f.view));
    EXPECT_FALSE(f.view->noItemsState()->isVisibleTo(f.view));
    EXPECT_FALSE(f.view->grid()->isVisibleTo(f.view));
}

TEST(ResearchView, EmptyLibraryShowsTheResearchSpace) {
    ResearchFixture f(Json::object());
    EXPECT_TRUE(f.view->noItemsState()->isVisibleTo(f.view));
    EXPECT_FALSE(f.view->noMatchState()->isVisibleTo(f.view));
    EXPECT_FALSE(f.view->counters()->isVisibleTo(f.view));
    // With no items there is nothing to export.
    EXPECT_FALSE(f.view->exportButton()->isEnabled());
}

TEST(ResearchView, DropOnAFolderFilesTheCardAndUndoPutsItBack) {
    ResearchFixture f(library());
    f.dropOnFolder("Agency", "info_a");
    f.ctx->settle();
    EXPECT_EQ(f.folderOf("info_a"), "Agency");
    EXPECT_EQ(f.view->toast()->message(), QString::fromUtf8("Filed in “Agency”"));
    f.clickUndo();
    // Undo puts the card back in the folder it was in before the drop.
    EXPECT_EQ(f.folderOf("info_a"), "Birth mother");

    // Onto Unfiled, and then where it already is: nothing changes the second time.
    f.dropOnFolder("__none__", "info_c");
    f.ctx->settle();
    // Filing into Unfiled stores an empty folder.
    EXPECT_EQ(f.folderOf("info_c"), "");
    EXPECT_EQ(f.view->toast()->message(), "Moved to Unfiled");
    // The store is snapshotted and the toast hidden, so both checks below show that the repeat
    // drop wrote nothing and raised no toast.
    const Json before = f.list(Collection::Information);
    f.view->toast()->hide();
    f.dropOnFolder("__none__", "info_c");
    f.ctx->settle();
    EXPECT_EQ(f.list(Collection::Information), before);
    EXPECT_FALSE(f.view->toast()->isVisible());
}

TEST(ResearchView, UndoOfAMoveAfterAnotherChangeRestoresOnlyThatItem) {
    ResearchFixture f(library());
    // The item is filed directly, and another item is then changed while the toast is still up.
    f.view->fileItem("info_b", "Agency");
    // Something else changes before the toast's Undo: that change stays.
    f.store().updateInformation("info_d", Json{{"title", "Renamed"}});
    f.clickUndo();
    // Undo restores only the moved item's folder; the later rename is kept.
    EXPECT_EQ(f.folderOf("info_b"), "");
    EXPECT_EQ(kh::app::textOf(*kh::app::recordById(f.list(Collection::Information), "info_d"), "title"),
              "Renamed");
}

TEST(ResearchView, DroppingACardOnAnotherGroupsBothInANewFolder) {
    ResearchFixture f(library());
    // The dragged card b is dropped onto card d, which asks for a folder name.
    f.dropOnCard("info_d", "info_b");
    auto* dialog = f.window.findChild<kh::app::ModalDialog*>("groupDialog");
    ASSERT_NE(dialog, nullptr);
    // The dragged card is named first.
    EXPECT_EQ(dialog->findChild<QLabel*>("groupText")->text(),
              "This will file Call to the agency and Reply from archive together in a new folder. You can "
              "rename or undo it afterwards.");
    // The padded name is trimmed to "Letters", and Return confirms the dialog.
    QTest::keyClicks(dialog->findChild<QLineEdit*>("groupFolderName"), "  Letters ");
    QTest::keyClick(dialog->findChild<QLineEdit*>("groupFolderName"), Qt::Key_Return);
    f.ctx->settle();
    EXPECT_EQ(f.folderOf("info_b"), "Letters");
    EXPECT_EQ(f.folderOf("info_d"), "Letters");
    // The new folder is appended to the stored list, and the filter switches to it.
    EXPECT_EQ(f.list(Collection::ResearchFolders).back(), "Letters");
    EXPECT_EQ(f.view->filter().folder, "Letters");
    EXPECT_EQ(f.view->toast()->message(), QString::fromUtf8("Folder “Letters” created"));

    f.clickUndo();
    EXPECT_EQ(f.folderOf("info_b"), "");
    EXPECT_EQ(f.folderOf("info_d"), "");
    // Undo unfiles both cards and restores the stored folder list exactly, blank and repeated
    // entries included.
    EXPECT_EQ(f.list(Collection::ResearchFolders), (Json{"Birth mother", " ", "Agency", "Birth mother"}));
    EXPECT_EQ(f.view->filter().folder, "all");
}

TEST(ResearchView, GroupingIntoAnExistingFolderAndOntoItselfAndBlankNames) {
    ResearchFixture f(library());
    // A card dropped on itself asks nothing.
    f.dropOnCard("info_b", "info_b");
    EXPECT_EQ(f.window.findChild<kh::app::ModalDialog*>("groupDialog"), nullptr);

    // Two unfiled cards and a blank name: "New folder".
    f.view->groupInto("info_b", "info_d", "   ");
    EXPECT_EQ(f.folderOf("info_b"), "New folder");
    EXPECT_EQ(f.folderOf("info_d"), "New folder");

    // Into a folder that already holds an item: undo leaves that item and the listed name alone.
    f.view->groupInto("info_b", "info_c", "Birth mother");
    EXPECT_EQ(f.folderOf("info_c"), "Birth mother");
    f.clickUndo();
    // Undo leaves a alone, returns b to "New folder" and gives c back its exact padded folder
    // string.
    EXPECT_EQ(f.folderOf("info_a"), "Birth mother");
    EXPECT_EQ(f.folderOf("info_b"), "New folder");
    EXPECT_EQ(f.folderOf("info_c"), "  Typed folder ");
    EXPECT_EQ(f.list(Collection::ResearchFolders)[0], "Birth mother");
}

TEST(ResearchView, FolderChipsCreateRenameAndDelete) {
    ResearchFixture f(library());
    // "agency" exists as "Agency": no second folder, and the filter is the listed one.
    f.view->createFolder(" agency ");
    EXPECT_EQ(f.list(Collection::ResearchFolders).size(), 4u);
    EXPECT_EQ(f.view->filter().folder, "Agency");

    // A blank rename and a rename to the same name are both ignored, and the filter stays on the
    // folder.
    f.view->renameFolder("Agency", "  ");
    f.view->renameFolder("Agency", "Agency");
    EXPECT_EQ(f.view->filter().folder, "Agency");
    // The new name is trimmed, and the filter follows the renamed folder.
    f.view->renameFolder("Agency", " Adoption agency ");
    EXPECT_EQ(f.view->filter().folder, "Adoption agency");

    // A folder only an item uses: deleting its chip unfiles the item.
    f.view->foldersBar()->chip("Typed folder")->click();
    f.view->deleteFolder("Typed folder");
    EXPECT_EQ(f.folderOf("info_c"), "");
    EXPECT_EQ(f.view->filter().folder, "all");
    EXPECT_FALSE(f.folderChips().contains("Typed folder"));
}

TEST(ResearchView, OpeningAnItemByRouteArgumentAndDeletingItClosesTheView) {
    ResearchFixture f(library());
    // open() with an item id opens that item's dialog, as a route argument from another view
    // would.
    f.view->open("info_a");
    ASSERT_NE(f.view->itemDialog(), nullptr);
    EXPECT_EQ(f.view->itemDialog()->itemId(), "info_a");
    f.view->askDelete("info_a");
    // askDelete only asks; nothing is removed until the confirm button is clicked.
    auto* confirm = f.window.findChild<kh::app::ConfirmDialog*>();
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton()->click();
    f.ctx->settle();
    EXPECT_EQ(kh::app::recordById(f.list(Collection::Information), "info_a"), nullptr);
    // The item dialog closes after the delete, so the check waits up to five seconds for it to go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.view->itemDialog() == nullptr; }, 5000));
}
