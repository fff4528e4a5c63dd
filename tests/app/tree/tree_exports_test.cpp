// The family view's two export dialogs driven like a user: the picture export's preview, estimate
// and saved file; the wall-print wizard's steps, remembered choices, ratings and saved poster.
#include "app/support/test_context.h"
#include "app/tree/exports/picture_export_dialog.h"
#include "app/tree/exports/poster_preview.h"
#include "app/tree/exports/wall_print_wizard.h"
#include "app/tree/family_view.h"
#include "app/ui/card.h"
#include "app/ui/form_field.h"
#include "app/ui/notices.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

using Json = kh::Json;
using kh::app::FamilyView;
using kh::app::PictureExportDialog;
using kh::app::WallPrintWizard;
using kh::test::RealWindow;
using kh::test::ScopedHome;

namespace {

// Seeds a library with the tree already marked onboarded and two sides enabled, three people named
// Berg, and parent links from the two birth parents to "profile"; the adoptive mother has no
// relationship.
Json family() {
    Json doc = kh::test::namedLibrary();
    doc["settings"]["treeOnboarded"] = true;
    // These enabled sides decide the family choices the picture export offers: with two of them,
    // its family list holds three entries.
    doc["settings"]["enabledTreeSides"] = Json::array({"birth", "adoptive"});
    auto person = [](const char* id, const char* given, const char* label, const char* sex,
                     const char* group) {
        return Json{{"id", id},   {"givenName", given},           {"familyName", "Berg"},
                    {"sex", sex}, {"displayRelationship", label}, {"group", group}};
    };
    doc["people"] = Json::array({person("per_mum", "Kari", "Birth Mother", "female", "birth"),
                                 person("per_dad", "Ola", "Birth Father", "male", "birth"),
                                 person("per_am", "Ruth", "Adoptive Mother", "female", "adoptive")});
    doc["relationships"] = Json::array({{{"id", "rel_1"},
                                         {"fromPersonId", "per_mum"},
                                         {"toPersonId", "profile"},
                                         {"relationship", "parent"}},
                                        {{"id", "rel_2"},
                                         {"fromPersonId", "per_dad"},
                                         {"toPersonId", "profile"},
                                         {"relationship", "parent"}}});
    return doc;
}

// Seeds the library before the window starts, then routes to the family view and processes events
// so that currentView() reflects the new route; it returns nullptr if startup fails, the window is
// never exposed, or the current view is not a FamilyView, which callers catch with ASSERT_NE.
FamilyView* openFamily(RealWindow& window) {
    kh::test::seedLibrary(family());
    if (!window.startAndSettle())
        return nullptr;
    window.frame.show();
    if (!QTest::qWaitForWindowExposed(&window.frame))
        return nullptr;
    window.frame.setRoute(QStringLiteral("family"));
    QCoreApplication::processEvents();
    return qobject_cast<FamilyView*>(window.frame.currentView());
}

// Searches every descendant of the top-level window for the dialog type and takes the last match
// in the order findChildren reports, so a test needs no pointer from the click that opened it; it
// returns nullptr when none exists.
template <class Dialog> Dialog* openedDialog(RealWindow& window) {
    const auto found = window.frame.window()->findChildren<Dialog*>();
    return found.isEmpty() ? nullptr : found.last();
}

} // namespace

TEST(TreeExports, PictureExportPreviewsEstimatesAndSaves) {
    ScopedHome home;
    RealWindow window;
    FamilyView* view = openFamily(window);
    ASSERT_NE(view, nullptr);
    view->exportButton()->click();
    auto* dialog = openedDialog<PictureExportDialog>(window);
    ASSERT_NE(dialog, nullptr);
    // The preview is not ready right after the click, so previewsShown() is polled for up to ten
    // seconds before the pixmap is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->previewsShown() > 0; }, 10000));
    EXPECT_FALSE(dialog->preview()->pixmap().isNull());
    // Two sides enabled: both, then the combined choice.
    EXPECT_EQ(dialog->familySelect()->count(), 3);
    EXPECT_EQ(dialog->familySelect()->value(), QStringLiteral("birth"));
    EXPECT_TRUE(dialog->estimateBox()->text().startsWith(QStringLiteral("Estimated image: ")));
    EXPECT_FALSE(dialog->estimate().downscaled);

    // The page choice is for PDF only; the button names the format.
    EXPECT_TRUE(dialog->pageField()->isVisible());
    // Selecting by the item's data goes through setCurrentIndex, which emits currentIndexChanged
    // as a user's pick does, so the page field hides and the button takes the new format's name.
    dialog->formatSelect()->setCurrentIndex(
        dialog->formatSelect()->findData(QStringLiteral("png"))); // as a user picks
    EXPECT_FALSE(dialog->pageField()->isVisible());
    EXPECT_EQ(dialog->exportButton()->text(), QStringLiteral("Export PNG"));

    // Direct line only redraws the preview.
    const int shown = dialog->previewsShown();
    // The count is captured first so that the wait proves a new preview was drawn after the
    // checkbox changed, rather than seeing the first one.
    dialog->directLineBox()->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->previewsShown() > shown; }, 10000));

    const std::string dest = (home.path() / "tree.png").string();
    // The queued path is the answer the save dialog will give, so it must be enqueued before the
    // export button asks for it.
    window.services.saveAnswers.enqueue(QString::fromStdString(dest));
    // A QPointer turns null once the dialog is deleted, which is how the wait below detects that
    // the export finished and the dialog closed itself.
    QPointer<PictureExportDialog> alive(dialog);
    dialog->exportButton()->click();
    // Checked straight after click(): the busy label and the disabled button show that the export
    // is still running after the click returns.
    EXPECT_EQ(dialog->exportButton()->text(), QStringLiteral("Exporting\u2026"));
    EXPECT_FALSE(dialog->exportButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 15000));
    ASSERT_FALSE(window.services.asked.isEmpty());
    // asked records every save request; the suggested file name is built from the selected side
    // and the format.
    EXPECT_EQ(window.services.asked.last().title, QStringLiteral("family-tree-birth.png"));
    EXPECT_EQ(view->noticeBar()->text(), QStringLiteral("Saved your family tree as PNG."));
    // The written file must begin with the PNG signature, so an empty file or a file in another
    // format fails.
    EXPECT_TRUE(kh::test::readFile(dest).starts_with("\x89PNG"));
}

// Nothing is queued in saveAnswers, so the save dialog returns no path; the export dialog must
// still close after suggesting a PDF name, and no notice may appear.
TEST(TreeExports, CancellingTheSaveClosesWithoutANotice) {
    ScopedHome home;
    RealWindow window;
    FamilyView* view = openFamily(window);
    ASSERT_NE(view, nullptr);
    view->exportButton()->click();
    QPointer<PictureExportDialog> dialog = openedDialog<PictureExportDialog>(window);
    ASSERT_TRUE(dialog);
    dialog->exportButton()->click(); // PDF; the save dialog answers nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog; }, 15000));
    EXPECT_EQ(window.services.asked.last().title, QStringLiteral("family-tree-birth.pdf"));
    EXPECT_FALSE(view->noticeBar()->isVisible());
}

TEST(TreeExports, WallPrintWizardStepsRatingsAndRememberedChoices) {
    ScopedHome home;
    RealWindow window;
    FamilyView* view = openFamily(window);
    ASSERT_NE(view, nullptr);
    view->wallPrintButton()->click();
    auto* wizard = openedDialog<WallPrintWizard>(window);
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->previewsShown() > 0; }, 10000));
    EXPECT_EQ(wizard->options().name, "Ana Lima") << "the profile's display name by default";
    EXPECT_EQ(wizard->stepLabel()->text(), QStringLiteral("Step 1 of 5 \u00b7 Style"));
    EXPECT_FALSE(wizard->backButton()->isVisible());
    // Default paper is A1; the size badge shows its dimensions, and the quality badge reports a
    // DPI figure for the current tree.
    EXPECT_EQ(wizard->preview()->sizeBadge(), QStringLiteral("A1 \u00b7 84 \u00d7 59 cm"));
    EXPECT_TRUE(wizard->preview()->qualityBadge().contains(QStringLiteral("DPI")));
    // A small tree rates sharper on smaller paper: all five ratings show at once.
    for (const char* size : {"a4", "a3", "a2", "a1", "a0"})
        EXPECT_FALSE(wizard->sizeRating(QLatin1String(size)).isEmpty()) << size;

    // Title: a name, a subtitle (its font row appears) and the navy background disabling the inks.
    wizard->nextButton()->click();
    EXPECT_EQ(wizard->stepLabel()->text(), QStringLiteral("Step 2 of 5 \u00b7 Title"));
    // The name field is found by its object name; selectAll makes the typed text replace the
    // default profile name instead of appending to it.
    auto* name = wizard->findChild<QLineEdit*>(QStringLiteral("wallName"));
    ASSERT_NE(name, nullptr);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("The Berg Family"));
    EXPECT_EQ(wizard->options().name, "The Berg Family");
    // Cards are looked up by object names of the form kind-id, and emitting clicked directly picks
    // a card as a press would; the navy background turns the ink choices off.
    wizard->findChild<kh::app::ClickableCard*>(QStringLiteral("background-navy"))->clicked();
    EXPECT_FALSE(wizard->inksEnabled());
    wizard->findChild<kh::app::ClickableCard*>(QStringLiteral("size-a3"))->clicked();
    wizard->findChild<kh::app::ClickableCard*>(QStringLiteral("format-png"))->clicked();
    // goToStep jumps straight to the final step, where the next button becomes the export button
    // and names the chosen format.
    wizard->goToStep(4);
    EXPECT_EQ(wizard->nextButton()->text(), QStringLiteral("Export PNG"));
    const auto* summary = wizard->findChild<QLabel*>(QStringLiteral("wallSummary"));
    EXPECT_TRUE(summary->text().contains(QStringLiteral("The Berg Family")));
    EXPECT_TRUE(summary->text().contains(QStringLiteral("Dark blue")));
    // qWait(1) lets pending events run before the wizard is reopened.
    wizard->dismiss();
    QTest::qWait(1);

    // Reopened, every choice comes back.
    view->wallPrintButton()->click();
    auto* again = openedDialog<WallPrintWizard>(window);
    ASSERT_NE(again, nullptr);
    // A brand-new wizard shows the choices made in the dismissed one, so the choices outlive the
    // wizard instance.
    EXPECT_EQ(again->options().name, "The Berg Family");
    EXPECT_EQ(again->options().bgId, "navy");
    EXPECT_EQ(again->options().sizeId, "a3");
    EXPECT_EQ(again->options().format, "png");
    EXPECT_FALSE(again->inksEnabled());

    // Export: the file is written and the view says so.
    const std::string dest = (home.path() / "poster.png").string();
    window.services.saveAnswers.enqueue(QString::fromStdString(dest));
    QPointer<WallPrintWizard> alive(again);
    // The reopened wizard is moved to the final step again, so next triggers the export instead of
    // advancing.
    again->goToStep(4);
    again->nextButton()->click();
    EXPECT_EQ(again->nextButton()->text(), QStringLiteral("Preparing\u2026"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 20000));
    EXPECT_EQ(window.services.asked.last().title, QStringLiteral("wall-print-birth.png"));
    // The notice repeats the A3 size chosen in the earlier wizard, which confirms that the
    // remembered options were the ones exported.
    EXPECT_EQ(view->noticeBar()->text(), QStringLiteral("Saved your A3 wall print as PNG."));
    EXPECT_TRUE(kh::test::readFile(dest).starts_with("\x89PNG"));
}

TEST(TreeExports, ZoomOverlayClosesAloneOnEscape) {
    ScopedHome home;
    RealWindow window;
    FamilyView* view = openFamily(window);
    ASSERT_NE(view, nullptr);
    view->wallPrintButton()->click();
    QPointer<WallPrintWizard> wizard = openedDialog<WallPrintWizard>(window);
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->previewsShown() > 0; }, 10000));
    wizard->preview()->zoomButton()->click();
    QPointer<kh::app::PosterZoom> zoom = wizard->findChild<kh::app::PosterZoom*>();
    ASSERT_TRUE(zoom);
    // Thirty steps of ×1.3 would reach about 2620×, so an exact 8.0 shows that the zoom is clamped
    // at that maximum.
    for (int k = 0; k < 30; ++k)
        zoom->zoomBy(1.3);
    EXPECT_EQ(zoom->zoom(), 8.0);
    zoom->reset();
    EXPECT_EQ(zoom->zoom(), 1.0);
    // Escape goes to the overlay, which must delete itself while its parent wizard stays alive and
    // visible.
    QTest::keyClick(zoom, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !zoom; }, 2000));
    EXPECT_TRUE(wizard);
    EXPECT_TRUE(wizard->isVisible());
}
