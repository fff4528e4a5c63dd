// The Timeline view on a real store: the merged list, the editor, the user's own birth event,
// delete confirmation, the export and a long timeline.
#include "app/context/store_adapter.h"
#include "app/records/timeline_event_editor.h"
#include "app/records/timeline_export.h"
#include "app/records/timeline_row.h"
#include "app/records/timeline_view.h"
#include "app/records/view_fixture.h"
#include "app/support/test_context.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/date_picker.h"
#include "app/ui/form_field.h"
#include "core/util/json.h"
#include "render/timeline_pdf.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using Json = kh::Json;
using kh::app::TimelineView;

namespace {

// Fixture for the Timeline view; the helpers below read rows in the view's current order and only
// among the rows it has already built.
struct TimelineFixture : kh::test::ViewFixture<TimelineView> {
    using ViewFixture::ViewFixture;
    // The stored Timeline collection; it also holds the user's own birth event, which the edit
    // test finds by the id evt_self_birth.
    const Json& timeline() { return store().list(kh::app::Collection::Timeline); }
    // Each built row as "when|title", in display order, so a single comparison checks both the
    // text shown and the sort.
    QStringList titles() {
        QStringList out;
        for (auto* row : view->rows())
            out << row->whenText() + u'|' + row->titleText();
        return out;
    }
    // Returns nullptr when no built row carries that id.
    kh::app::TimelineRow* row(const QString& id) {
        for (auto* r : view->rows())
            if (r->itemId() == id)
                return r;
        return nullptr;
    }
};

// A profile with a birth date, which puts a "Born" row dated with the profile's own text on the
// timeline.
Json profileBornInLeeds() {
    return {{"displayName", "Ana Lima"},
            {"birthDate", "12 March 1985"},
            {"birthCity", "Leeds"},
            {"birthCountry", "England"}};
}

} // namespace

// A profile with only a name gives no birth row, so the view starts empty and hides the export
// button.
TEST(TimelineView, EmptyStateUntilSomethingIsOnTheTimeline) {
    TimelineFixture f(Json{{"profile", {{"displayName", "Ana"}}}});
    EXPECT_TRUE(f.view->showsEmptyState());
    EXPECT_FALSE(f.view->exportButton()->isVisibleTo(f.view));
    // A research timeline item alone fills the list and offers the export; it has no edit buttons.
    f.store().addInformation(
        {{"type", "timeline-event"}, {"title", "Letter arrived"}, {"date", "2020-02-02"}});
    // The checks below expect the information item to reach the view once the context has settled.
    f.ctx->settle();
    EXPECT_FALSE(f.view->showsEmptyState());
    EXPECT_TRUE(f.view->exportButton()->isVisibleTo(f.view));
    ASSERT_EQ(f.view->rows().size(), 1u);
    // The row comes from an information item, not from the Timeline collection, so it offers no
    // edit button.
    EXPECT_FALSE(f.view->rows()[0]->editButton()->isVisibleTo(f.view));
    EXPECT_EQ(f.titles(), QStringList{"2020-02-02|Letter arrived"});
}

// Fills every editor field, then checks the stored record, the activity log entry and where the
// new row sorts.
TEST(TimelineView, AddEventThroughTheEditor) {
    TimelineFixture f(Json{{"profile", profileBornInLeeds()}});
    EXPECT_EQ(f.titles(), QStringList{"12 March 1985|Born"});
    f.view->addButton()->click();
    auto* editor = f.dialog<kh::app::TimelineEventEditor>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "Add timeline event");
    EXPECT_EQ(editor->kindSelect()->value(), "custom");
    editor->kindSelect()->setValue("first-contact");
    QTest::keyClicks(editor->titleEdit(), "Wrote to Kari");
    editor->datePicker()->daySelect()->setValue("4");
    editor->datePicker()->monthSelect()->setValue("7");
    QTest::keyClicks(editor->datePicker()->yearEdit(), "2001");
    QTest::keyClicks(editor->locationEdit(), "Bergen");
    editor->notesEdit()->setPlainText("First letter\nno reply yet");
    editor->saveButton()->click();
    f.ctx->settle();

    // The saved event is expected at the end of the stored list.
    const Json& added = f.timeline().back();
    EXPECT_EQ(added["kind"], "first-contact");
    EXPECT_EQ(added["title"], "Wrote to Kari");
    EXPECT_EQ(added["date"], "2001-07-04"); // year-month-day, so text order is date order
    EXPECT_EQ(added["approxLabel"], "");
    EXPECT_EQ(added["location"], "Bergen");
    EXPECT_EQ(added["notes"], "First letter\nno reply yet");
    EXPECT_EQ(added["linkedPersonIds"], Json::array());
    // The newest activity entry comes first, at index 0.
    EXPECT_EQ(f.store().list(kh::app::Collection::Activity)[0]["message"],
              "Added timeline event: Wrote to Kari");
    // "12 March 1985" is compared as text: digits "1" then "2" sort before "2001-…".
    EXPECT_EQ(f.titles(), (QStringList{"12 March 1985|Born", "2001-07-04|Wrote to Kari"}));

    // An event with nothing entered is kept too, under its kind's label and "Date unknown".
    f.view->addButton()->click();
    // Saving an untouched editor stores an event with kind "custom", so the row shows the kind's
    // label as its title.
    f.dialog<kh::app::TimelineEventEditor>()->saveButton()->click();
    f.ctx->settle();
    EXPECT_EQ(f.titles().last(), "Date unknown|Custom event");
}

// A dated event sorts before one with only an approximate label, even though the label's year,
// 1995, is earlier than 2010.
TEST(TimelineView, ApproximateOnlyDateShowsItsTextButSortsWithTheUndated) {
    TimelineFixture f(
        Json{{"timeline",
              {{{"id", "evt_a"}, {"kind", "adoption"}, {"title", ""}, {"approxLabel", "Summer 1995"}},
               {{"id", "evt_b"}, {"kind", "search"}, {"title", "Court papers"}, {"date", "2010-01-01"}},
               {{"id", "evt_c"}, {"kind", "custom"}, {"title", "Undated"}}}}});
    // Expected order: dated, then approximate-only with its label shown, then undated, whose title
    // is empty, so "Adoption" comes from its kind.
    EXPECT_EQ(f.titles(),
              (QStringList{"2010-01-01|Court papers", "Summer 1995|Adoption", "Date unknown|Undated"}));
}

// The own birth event is edited twice: the first time only the title changes, the second time the
// date and the place.
TEST(TimelineView, EditingTheOwnBirthEventKeepsItsDateAndUpdatesTheProfile) {
    TimelineFixture f(Json{{"profile", profileBornInLeeds()}});
    const QString self = QStringLiteral("evt_self_birth");
    // Retitled only: the profile's date text ("12 March 1985") is kept as it is.
    f.view->openEditor(self);
    auto* editor = f.dialog<kh::app::TimelineEventEditor>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "Edit event");
    // The picker opens with the profile's text date, not an ISO form.
    EXPECT_EQ(editor->datePicker()->text(), "12 March 1985");
    editor->titleEdit()->setText("I was born");
    editor->saveButton()->click();
    f.ctx->settle();
    // The birth event is looked up again after saving, because the stored list may have changed
    // since the last lookup.
    const Json* born = kh::app::recordById(f.timeline(), self);
    ASSERT_TRUE(born);
    EXPECT_EQ((*born)["title"], "I was born");
    EXPECT_EQ((*born)["date"], "12 March 1985");
    EXPECT_EQ(f.store().profile()["birthDate"], "12 March 1985");

    // A new date and place reach the profile, so a later profile save does not undo them.
    f.view->openEditor(self);
    editor = f.dialog<kh::app::TimelineEventEditor>();
    ASSERT_TRUE(editor);
    editor->datePicker()->daySelect()->setValue("1");
    editor->datePicker()->monthSelect()->setValue("5");
    editor->datePicker()->yearEdit()->setText("1986");
    editor->locationEdit()->setText("York, England");
    editor->saveButton()->click();
    f.ctx->settle();
    const Json& profile = f.store().profile();
    // The picker values day 1, month 5 and year 1986 reach the profile as "1 May 1986", in the
    // profile's day-month-year form.
    EXPECT_EQ(profile["birthDate"], "1 May 1986");
    // "York, England" is split at the comma into the city and the country fields.
    EXPECT_EQ(profile["birthCity"], "York");
    EXPECT_EQ(profile["birthCountry"], "England");
    // Saves the profile again, with its current birth date and an unrelated field; the event must
    // keep its full "York, England" location and its new title.
    f.store().updateProfile({{"currentCountry", "Norway"}, {"birthDate", profile["birthDate"]}});
    born = kh::app::recordById(f.timeline(), self);
    EXPECT_EQ((*born)["date"], "1 May 1986");
    EXPECT_EQ((*born)["location"], "York, England");
    EXPECT_EQ((*born)["title"], "I was born");
}

// Both deletions go through the confirmation; cancelling one keeps the event, and confirming the
// other removes it.
TEST(TimelineView, DeleteAsksFirst) {
    TimelineFixture f(
        Json{{"timeline",
              {{{"id", "evt_a"}, {"kind", "custom"}, {"title", "Court papers"}},
               {{"id", "evt_b"}, {"kind", "custom"}, {"title", ""}}}},
             {"information", {{{"id", "info_1"}, {"type", "note"}, {"relatedEventIds", {"evt_a"}}}}}});
    // evt_b has an empty title, so the message names it "This event".
    f.row("evt_b")->deleteButton()->click();
    auto* confirm = f.dialog<kh::app::ConfirmDialog>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "Delete this event?");
    QStringList texts;
    for (auto* label : confirm->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("\"This event\" will be removed from your timeline."))
        << texts.join('|').toStdString();
    confirm->cancelButton()->click();
    f.ctx->settle();
    // Cancelling removes nothing; both events are still stored.
    EXPECT_EQ(f.timeline().size(), 2u);

    f.row("evt_a")->deleteButton()->click();
    confirm = f.dialog<kh::app::ConfirmDialog>();
    ASSERT_TRUE(confirm);
    confirm->confirmButton()->click();
    f.ctx->settle();
    ASSERT_EQ(f.timeline().size(), 1u);
    EXPECT_EQ(f.timeline()[0]["id"], "evt_b");
    // Other records keep their references to the removed event.
    EXPECT_EQ(f.store().list(kh::app::Collection::Information)[0]["relatedEventIds"], Json::array({"evt_a"}));
}

// The PDF written from the view must match, byte for byte, the one the command-line tool writes
// from the same library.
TEST(TimelineView, ExportWritesTheSameBytesAsTheCommandLine) {
    TimelineFixture f(Json{{"profile", profileBornInLeeds()},
                           {"timeline",
                            {{{"id", "evt_a"},
                              {"kind", "reunion"},
                              {"title", "Встреча с Кари"},
                              {"date", "2019-08-01"},
                              {"notes", "At the harbour"}}}}});
    // Today's UTC date is read first so the expected file name can be built from it.
    const std::string today = kh::render::todayUtc();
    // Cancelling the save dialog writes nothing and gives the button back.
    f.view->exportButton()->click();
    // While the export runs, the button shows progress and cannot be clicked again.
    EXPECT_EQ(f.view->exportButton()->text(), "Exporting…");
    EXPECT_FALSE(f.view->exportButton()->isEnabled());
    // The export runs in the background; this waits up to 20 s for it to finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.view->exporter().isRunning(); }, 20000));
    EXPECT_EQ(f.view->exportButton()->text(), "Export PDF");
    EXPECT_TRUE(f.view->exportButton()->isEnabled());
    // No save answer is queued yet, so this first request comes back without a path and nothing is
    // written.
    ASSERT_EQ(f.ctx->services.asked.size(), 1);
    EXPECT_EQ(f.ctx->services.asked[0].title, QString::fromStdString("timeline-" + today + ".pdf"));

    const std::filesystem::path written = f.home.path() / "app.pdf";
    // Queues a path so the next save request returns app.pdf inside the temporary home.
    f.ctx->services.saveAnswers.enqueue(QString::fromStdString(written.string()));
    f.view->exportButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.view->exporter().isRunning(); }, 20000));
    const std::string appBytes = kh::test::readFile(written);
    ASSERT_TRUE(appBytes.starts_with("%PDF-"));

    // The command line runs as a separate process, so pending store writes are flushed first so
    // that it sees the same events.
    ASSERT_TRUE(f.store().flushAndWait(5000));
    const std::filesystem::path cliOut = f.home.path() / "cli.pdf";
    QProcess cli;
    cli.start(QStringLiteral(KH_CLI_PATH),
              {"export", "timeline", "-o", QString::fromStdString(cliOut.string())});
    ASSERT_TRUE(cli.waitForFinished(30000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    // The events include a non-Latin title and notes, and both writers must render them the same
    // way.
    EXPECT_TRUE(kh::test::readFile(cliOut) == appBytes) << "the command line wrote other bytes";
}

// With 5000 events, only a first batch of rows is built at the start, and more are built as the
// list scrolls.
TEST(TimelineView, LongTimelineBuildsRowsAsTheyScrollIntoReach) {
    Json events = Json::array();
    // Every event has the same date, so the rows keep their stored order; every third event, where
    // i % 3 == 0, gets the location "Leeds".
    for (int i = 0; i < 5000; ++i)
        events.push_back({{"id", "evt_" + std::to_string(i)},
                          {"kind", "custom"},
                          {"title", "Event " + std::to_string(i)},
                          {"date", "2000-01-01"},
                          {"location", i % 3 ? "" : "Leeds"}});
    TimelineFixture f(Json{{"timeline", events}});
    // Gives the view a moment to build its first batch.
    QTest::qWait(50);
    // itemCount counts every event, even those whose rows are not built yet.
    EXPECT_EQ(f.view->itemCount(), 5000);
    const std::size_t first = f.view->rows().size();
    // At least one batch but far fewer than all 5000 rows at the start.
    EXPECT_GE(first, static_cast<std::size_t>(TimelineView::kBatch));
    EXPECT_LT(first, 1000u);
    QScrollBar* bar = f.view->scrollArea()->verticalScrollBar();
    // Each jump to the bottom, followed by a short wait, should bring more rows into reach.
    for (int i = 0; i < 5; ++i) {
        bar->setValue(bar->maximum());
        QTest::qWait(20);
    }
    EXPECT_GT(f.view->rows().size(), first);
    // Rows already built are reused and kept in order after a change.
    f.store().updateEvent("evt_1", {{"title", "Renamed"}});
    f.ctx->settle();
    EXPECT_EQ(f.view->rows()[1]->titleText(), "Renamed");
}
