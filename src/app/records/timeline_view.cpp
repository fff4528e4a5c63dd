/*
 * Shows the timeline as a lazily built list of TimelineRow widgets. refresh() recomputes all items
 * from the store and toggles the empty card and export button. It also rewrites the existing rows
 * in place and drops any extra ones. buildMore() appends up to kBatch rows at a time.
 * maybeBuildMore() is driven by the scroll bar and a zero-delay timer, and calls buildMore() while
 * the unbuilt end of the list is within kReach pixels. The rows' edit and delete signals open the
 * editor or the delete confirmation, and saving the user's own birth event also patches the
 * profile.
 */
#include "app/records/timeline_view.h"

#include "app/context/store_adapter.h"
#include "app/records/timeline_event_editor.h"
#include "app/records/timeline_export.h"
#include "app/records/timeline_row.h"
#include "app/ui/card.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/notices.h"
#include "app/ui/page_header.h"
#include "core/model/schema.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Rows are built while less than this much of the list lies below the visible part.
constexpr int kReach = 900;

} // namespace

TimelineView::TimelineView(ViewContext& context)
    : ViewPage(context, QStringLiteral("timeline"), tr("Timeline"),
               tr("The story of your life and your search, in the order it happened."),
               {Collection::Timeline, Collection::Information}) {
    export_ = new QPushButton(tr("Export PDF"));
    export_->setObjectName(QStringLiteral("exportPdf"));
    header()->addAction(export_);
    add_ = new QPushButton(tr("Add event"));
    add_->setObjectName(QStringLiteral("addEvent"));
    add_->setProperty("variant", "primary");
    header()->addAction(add_);
    // The exporter holds the button so it can relabel and disable it while the export runs.
    exporter_ = new TimelineExport(context, export_, this);
    connect(export_, &QPushButton::clicked, exporter_, &TimelineExport::start);
    connect(add_, &QPushButton::clicked, this, [this] { openEditor(QString()); });

    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("timelineList"));
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    content()->addWidget(list_);
    content()->addStretch();

    // Both signals are connected because scrolling changes the value, while added rows or a resize
    // change the range. Either can bring the end of the list within reach.
    QScrollBar* bar = scrollArea()->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &TimelineView::maybeBuildMore);
    connect(bar, &QScrollBar::rangeChanged, this, &TimelineView::maybeBuildMore);
    // Fills the page at construction instead of waiting for the first store change; refresh()
    // ignores its argument.
    refresh(everything());
}

bool TimelineView::showsEmptyState() const {
    // emptyCard_ stays null until the timeline has been seen empty at least once.
    return emptyCard_ && !emptyCard_->isHidden();
}

void TimelineView::refresh(const model::StoreChange&) {
    items_ = records::timelineItems(context().store().document());
    const bool empty = items_.empty();
    export_->setVisible(!empty);
    // The empty card is created once, on first need, and is only shown or hidden after that.
    if (empty && !emptyCard_) {
        auto* card = new Card;
        card->setObjectName(QStringLiteral("timelineEmpty"));
        auto* state =
            new EmptyState(QStringLiteral("history"), tr("No events yet"),
                           tr("Add milestones like your birth, adoption, a DNA test, a first contact, "
                              "or any search step you want to remember."));
        QPushButton* first = state->addButton(tr("Add the first event"), true);
        first->setObjectName(QStringLiteral("addFirstEvent"));
        connect(first, &QPushButton::clicked, this, [this] { openEditor(QString()); });
        card->body()->addWidget(state);
        // Inserted at index 0 so it sits above the list and the trailing stretch.
        content()->insertWidget(0, card);
        emptyCard_ = card;
    }
    if (emptyCard_)
        emptyCard_->setVisible(empty);
    list_->setVisible(!empty);

    // Reuse the rows already built for the items now in their places; drop rows past the end.
    while (rows_.size() > items_.size()) {
        TimelineRow* row = rows_.back();
        rows_.pop_back();
        // Hidden first so the row disappears at once; deleteLater frees it once control returns to
        // the event loop.
        row->hide();
        row->deleteLater();
    }
    // After trimming, rows_.size() <= items_.size(), so every index here is valid.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->setItem(items_[i]);
    // refresh() builds a first batch itself only when no rows exist. Otherwise new rows come from
    // maybeBuildMore: with 10 rows and 100 items, the 10 rows are rewritten and the timer adds
    // more if the end is within reach.
    if (rows_.empty())
        buildMore();
    // Built after layout has settled, so the scroll bar's range is known.
    QTimer::singleShot(0, this, &TimelineView::maybeBuildMore);
}

void TimelineView::buildMore() {
    // For example, with 100 items and 60 rows, until = min(100, 120) = 100, so 40 rows are added.
    const std::size_t until = std::min(items_.size(), rows_.size() + kBatch);
    while (rows_.size() < until) {
        auto* row = new TimelineRow;
        connect(row, &TimelineRow::editRequested, this, &TimelineView::openEditor);
        connect(row, &TimelineRow::deleteRequested, this, &TimelineView::askDelete);
        // Before push_back, the new row's index equals rows_.size().
        row->setItem(items_[rows_.size()]);
        listLayout_->addWidget(row);
        rows_.push_back(row);
    }
}

void TimelineView::maybeBuildMore() {
    // Nothing is built when every item has a row, and a hidden page does not grow its list.
    if (rows_.size() >= items_.size() || !isVisible())
        return;
    const QScrollBar* bar = scrollArea()->verticalScrollBar();
    // Builds when fewer than kReach pixels remain below the viewport. The range change this causes
    // calls back here, so batches continue until that gap reaches kReach or the items run out.
    if (bar->maximum() - bar->value() < kReach)
        buildMore();
}

void TimelineView::restyle() {
    for (TimelineRow* row : rows_)
        row->restyle();
}

void TimelineView::openEditor(const QString& eventId) {
    StoreAdapter& store = context().store();
    // An empty id means a new event. A non-empty id that is not found in the timeline returns
    // without opening anything.
    const Json* event = eventId.isEmpty() ? nullptr : recordById(store.list(Collection::Timeline), eventId);
    if (!eventId.isEmpty() && !event)
        return;
    auto* editor = new TimelineEventEditor(window(), event);
    connect(editor, &TimelineEventEditor::saveRequested, this, [this, editor, eventId] {
        StoreAdapter& store = context().store();
        const Json fields = editor->fields();
        // `batch` lives until the lambda returns, so the event write and any profile write both
        // happen while it is held.
        auto batch = store.batch();
        if (eventId.isEmpty()) {
            Json event = fields;
            // A new event starts with no linked people.
            event["linkedPersonIds"] = Json::array();
            store.addEvent(event);
            return;
        }
        store.updateEvent(eventId, fields);
        if (eventId == QLatin1String(model::kSelfBirthEventId.data(), model::kSelfBirthEventId.size())) {
            // The user's own birth event and the profile's birth fields tell one story: a date or
            // place changed here is written to the profile too, or the next profile save would
            // quietly put the old one back.
            const std::optional<std::string> date =
                editor->dateTouched() ? std::optional<std::string>(utf8(editor->pickedDateText()))
                                      : std::nullopt;
            const Json patch =
                records::selfBirthProfilePatch(store.profile(), date, fields["location"].get<std::string>());
            // An empty patch leaves nothing to write, so the profile is not updated.
            if (!patch.empty())
                store.updateProfile(patch);
        }
    });
    editor->open();
}

void TimelineView::askDelete(const QString& eventId) {
    const Json* event = recordById(context().store().list(Collection::Timeline), eventId);
    if (!event)
        return;
    const QString title = textOf(*event, "title");
    // An untitled event is named "This event" in the message.
    const QString message = QStringLiteral("\"%1\" ").arg(title.isEmpty() ? tr("This event") : title) +
                            tr("will be removed from your timeline.");
    // The event is removed only when the user confirms; cancelling changes nothing.
    ConfirmDialog::ask(window(), tr("Delete this event?"), message, [this, eventId](bool confirmed) {
        if (confirmed)
            context().store().removeEvent(eventId);
    });
}

} // namespace kh::app
