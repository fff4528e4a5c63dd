/*
 * Builds the Locations page from three stacked parts: a card of places suggested by the profile
 * and timeline, an empty-state card, and a grid with one card per saved place. Each refresh
 * recomputes and redraws the suggestions, but rebuilds the place cards only when the Locations
 * collection changed or no card exists yet. arrangeGrid puts the cards into one to three columns
 * based on the viewport width, and resizing re-runs it on the next event-loop turn. The add, edit
 * and remove handlers only call the store; the cards change when refresh runs for that change.
 */
#include "app/records/locations_view.h"

#include "app/context/store_adapter.h"
#include "app/records/place_editor.h"
#include "app/ui/card.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/icons.h"
#include "app/ui/layout_tools.h"
#include "app/ui/notices.h"
#include "app/ui/page_header.h"
#include "app/ui/painted.h"
#include "app/ui/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Together with kGridSpacing, this sets how many columns columnsFor allows for a given width.
constexpr int kCardMinWidth = 300;
constexpr int kGridSpacing = 16;
// Notes longer than this many characters are cut in the card by shortNotes.
constexpr int kNotesShown = 200;

// The core answers with a colour as text, which QColor parses by name.
QColor kindColour(const QString& kind) {
    return QColor(QString::fromStdString(records::placeKindColour(utf8(kind))));
}

// The first 200 characters of long notes, followed by an ellipsis.
QString shortNotes(const QString& notes) {
    // A note of exactly 200 characters stays whole; one of 201 becomes its first 200 characters
    // plus the ellipsis.
    return notes.size() > kNotesShown ? notes.left(kNotesShown) + QStringLiteral("\u2026") : notes;
}

} // namespace

// The collection list passed here names Locations, Timeline and Profile, the three that the cards
// and suggestions read from.
LocationsView::LocationsView(ViewContext& context)
    : ViewPage(context, QStringLiteral("locations"), tr("Locations"),
               tr("Places that matter to your story \u2014 birthplace, orphanage, family homes, a reunion."),
               {Collection::Locations, Collection::Timeline, Collection::Profile}) {
    add_ = new QPushButton(tr("Add place"));
    add_->setObjectName(QStringLiteral("addPlace"));
    add_->setProperty("variant", "primary");
    header()->addAction(add_);
    // An empty id makes openEditor add a new place rather than edit one.
    connect(add_, &QPushButton::clicked, this, [this] { openEditor(QString()); });

    // The order in which widgets join content() is the on-screen order: suggestions, then the
    // empty card, then the grid.
    suggestionsCard_ = new Card;
    suggestionsCard_->setObjectName(QStringLiteral("suggestions"));
    content()->addWidget(suggestionsCard_);
    suggestionRows_ = suggestionsCard_->body();
    suggestionRows_->setSpacing(10);

    auto* empty = new Card;
    empty->setObjectName(QStringLiteral("placesEmpty"));
    auto* state = new EmptyState(QStringLiteral("map"), tr("No places saved yet"),
                                 tr("Add a birthplace, orphanage, hospital, family home, or a place where a "
                                    "reunion happened \u2014 anywhere that's part of your story."));
    QPushButton* first = state->addButton(tr("Add your first place"), true);
    first->setObjectName(QStringLiteral("addFirstPlace"));
    connect(first, &QPushButton::clicked, this, [this] { openEditor(QString()); });
    empty->body()->addWidget(state);
    emptyCard_ = empty;
    content()->addWidget(emptyCard_);

    grid_ = new QWidget;
    grid_->setObjectName(QStringLiteral("placesGrid"));
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    gridLayout_->setSpacing(kGridSpacing);
    content()->addWidget(grid_);
    // The stretch keeps a short grid at the top of the page instead of spreading it out.
    content()->addStretch();
    // Passing everything() as the change makes this first refresh build the place cards too.
    refresh(everything());
}

void LocationsView::refresh(const model::StoreChange& change) {
    // Suggestions depend on the profile and timeline as well as on Locations, so they are
    // recomputed on every refresh.
    suggestions_ = records::locationSuggestions(context().store().document());
    showSuggestions();
    // Cards are rebuilt only for a Locations change; for example, a timeline edit with three saved
    // places leaves the three cards as they are. With no cards, every refresh rebuilds, which also
    // covers the first call.
    if (change.touches(Collection::Locations) || placeCards_.empty())
        showPlaces();
    // With suggestions but no saved places, the suggestions card stands in and the empty card
    // stays hidden.
    emptyCard_->setVisible(placeCards_.empty() && suggestions_.empty());
}

// Passing everything() rebuilds both the suggestions and the place cards, whose icons were painted
// with the previous theme tokens.
void LocationsView::restyle() {
    refresh(everything());
}

void LocationsView::showSuggestions() {
    // The rows are emptied first, so each call redraws the list from suggestions_ alone.
    clearLayout(suggestionRows_);
    suggestionsCard_->setVisible(!suggestions_.empty());
    if (suggestions_.empty())
        return;
    const ThemeTokens& t = tokens();
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* compass = new QLabel;
    compass->setPixmap(iconPixmap(QStringLiteral("compass"), t.accent, 18));
    head->addWidget(compass);
    auto* title = new QLabel(tr("From your story"));
    title->setProperty("role", "cardTitle");
    head->addWidget(title, 1);
    suggestionRows_->addLayout(head);
    suggestionRows_->addWidget(plainLabel(
        tr("These places come from your profile and timeline. Add any you'd like to keep here."), "soft"));
    for (const records::LocationSuggestion& s : suggestions_) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("suggestion"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 0);
        line->setSpacing(12);
        auto* pin = new IconTile(QStringLiteral("map-pin"), 34);
        pin->setColour(kindColour(QString::fromStdString(s.kind)));
        line->addWidget(pin, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = plainLabel(QString::fromStdString(s.name));
        name->setProperty("role", "strong");
        name->setObjectName(QStringLiteral("suggestionName"));
        texts->addWidget(name);
        auto* reason = plainLabel(QString::fromStdString(s.reason), "soft");
        reason->setObjectName(QStringLiteral("suggestionReason"));
        texts->addWidget(reason);
        line->addLayout(texts, 1);
        auto* add = new QPushButton(tr("Add"));
        add->setObjectName(QStringLiteral("addSuggestion"));
        add->setIcon(icon(QStringLiteral("plus"), t.text, 14));
        // The button captures the suggestion's key by value, not its position, and addSuggestion
        // looks the key up again in whatever suggestions_ holds at click time.
        connect(add, &QPushButton::clicked, this,
                [this, key = QString::fromStdString(s.key)] { addSuggestion(key); });
        line->addWidget(add, 0, Qt::AlignVCenter);
        suggestionRows_->addWidget(row);
    }
}

void LocationsView::showPlaces() {
    // Old cards vanish at once through hide. deleteLater frees each card only once control returns
    // to the event loop, so a card whose button signal is still running is not destroyed under it.
    for (QWidget* card : placeCards_) {
        card->hide();
        card->deleteLater();
    }
    placeCards_.clear();
    const ThemeTokens& t = tokens();
    for (const Json& place : context().store().list(Collection::Locations)) {
        const QString id = textOf(place, "id");
        const QString kind = textOf(place, "kind");
        const QString kindLabel = QString::fromStdString(records::placeKindLabel(utf8(kind)));
        auto* card = new Card;
        card->setObjectName(QStringLiteral("placeCard"));
        card->setProperty("placeId", id);
        QVBoxLayout* body = card->body();
        body->setSpacing(8);
        auto* top = new QHBoxLayout;
        top->setSpacing(12);
        auto* pin = new IconTile(QStringLiteral("map-pin"), 38);
        pin->setColour(kindColour(kind));
        top->addWidget(pin, 0, Qt::AlignTop);
        auto* titles = new QVBoxLayout;
        titles->setSpacing(2);
        const QString name = textOf(place, "name");
        // A place without a name uses its kind label as the title, so the kind then shows twice:
        // once as the title and once as the faint line.
        auto* nameLabel = plainLabel(name.isEmpty() ? kindLabel : name);
        nameLabel->setProperty("role", "strong");
        nameLabel->setObjectName(QStringLiteral("placeName"));
        titles->addWidget(nameLabel);
        auto* kindText = plainLabel(kindLabel, "faint");
        kindText->setObjectName(QStringLiteral("placeKind"));
        titles->addWidget(kindText);
        top->addLayout(titles, 1);
        auto* edit = new QToolButton;
        edit->setObjectName(QStringLiteral("editPlace"));
        edit->setToolTip(tr("Edit place"));
        edit->setAccessibleName(tr("Edit place"));
        edit->setIcon(icon(QStringLiteral("pencil"), t.textSoft, 16));
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("removePlace"));
        remove->setToolTip(tr("Remove place"));
        remove->setAccessibleName(tr("Remove place"));
        remove->setIcon(icon(QStringLiteral("trash-2"), t.danger, 16));
        top->addWidget(edit, 0, Qt::AlignTop);
        top->addWidget(remove, 0, Qt::AlignTop);
        body->addLayout(top);
        // Address and notes labels are added only when non-empty, so cards differ in height; the
        // stretch below keeps their content at the top.
        if (const QString address = textOf(place, "address"); !address.isEmpty()) {
            auto* label = plainLabel(address, "soft");
            label->setObjectName(QStringLiteral("placeAddress"));
            body->addWidget(label);
        }
        if (const QString notes = textOf(place, "notes"); !notes.isEmpty()) {
            auto* label = plainLabel(shortNotes(notes), "soft");
            label->setObjectName(QStringLiteral("placeNotes"));
            body->addWidget(label);
        }
        body->addStretch();
        // The handlers capture the id string rather than the record, because the store's list may
        // be replaced by a later change.
        connect(edit, &QToolButton::clicked, this, [this, id] { openEditor(id); });
        connect(remove, &QToolButton::clicked, this, [this, id] { askRemove(id); });
        placeCards_.push_back(card);
    }
    // Zeroing columns_ stops arrangeGrid from returning early on an unchanged column count,
    // because the new cards are not yet in the layout.
    columns_ = 0; // arrange afresh
    arrangeGrid();
    grid_->setVisible(!placeCards_.empty());
}

int LocationsView::columnsFor(int width) const {
    // n columns fit when n*300 + (n-1)*16 <= width. For example: width 948 gives 964/316 = 3;
    // width 631 gives 2; width 200 gives 0, raised to 1; width 2000 gives 6, capped at 3.
    return std::max(1, std::min(3, (width + kGridSpacing) / (kCardMinWidth + kGridSpacing)));
}

void LocationsView::arrangeGrid() {
    const int columns = columnsFor(scrollArea()->viewport()->width() - 56); // less the page's padding
    // A resize that keeps the column count leaves the layout untouched.
    if (columns == columns_)
        return;
    columns_ = columns;
    // Deleting a layout item frees only its wrapper; the cards remain children of grid_ and are
    // added again below.
    while (QLayoutItem* item = gridLayout_->takeAt(0))
        delete item;
    // All three possible columns are reset, so going from 3 to 2 columns leaves no stretched,
    // empty third column.
    for (int c = 0; c < 3; ++c)
        gridLayout_->setColumnStretch(c, c < columns ? 1 : 0);
    // Row-major placement: card i goes to row i/columns, column i%columns. For example, 5 cards in
    // 2 columns fill rows 0, 0, 1, 1, 2.
    for (std::size_t i = 0; i < placeCards_.size(); ++i)
        gridLayout_->addWidget(placeCards_[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
}

void LocationsView::resizeEvent(QResizeEvent* event) {
    ViewPage::resizeEvent(event);
    // After the page's own layout has given the scroll area its new width.
    QTimer::singleShot(0, this, &LocationsView::arrangeGrid);
}

// A key that is no longer among the current suggestions adds nothing.
void LocationsView::addSuggestion(const QString& key) {
    for (const records::LocationSuggestion& s : suggestions_)
        if (QString::fromStdString(s.key) == key) {
            context().store().addLocation(records::placeFromSuggestion(s));
            return;
        }
}

// An id that names no saved place opens no editor.
void LocationsView::openEditor(const QString& placeId) {
    const Json* place =
        placeId.isEmpty() ? nullptr : recordById(context().store().list(Collection::Locations), placeId);
    if (!placeId.isEmpty() && !place)
        return;
    auto* editor = new PlaceEditor(window(), place);
    // The add-or-update choice depends on the placeId captured when the editor opened: empty adds
    // a place, otherwise that id is updated with the editor's fields.
    connect(editor, &PlaceEditor::saveRequested, this, [this, editor, placeId] {
        if (placeId.isEmpty())
            context().store().addLocation(editor->fields());
        else
            context().store().updateLocation(placeId, editor->fields());
    });
    editor->open();
}

void LocationsView::askRemove(const QString& placeId) {
    ConfirmDialog::ask(
        window(), tr("Remove this place?"), tr("This place will be removed from your list."),
        [this, placeId](bool confirmed) {
            // On cancel the callback receives false and the place stays.
            if (confirmed)
                context().store().removeLocation(placeId);
        },
        tr("Remove"));
}

} // namespace kh::app
