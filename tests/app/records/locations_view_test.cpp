// The Locations view on a real store: suggestions and one-click add, the empty states, the
// place editor and removal.
#include "app/context/store_adapter.h"
#include "app/records/locations_view.h"
#include "app/records/place_editor.h"
#include "app/records/view_fixture.h"
#include "app/support/test_context.h"
#include "app/ui/card.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/form_field.h"
#include "core/util/json.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using Json = kh::Json;
using kh::app::LocationsView;

namespace {

// A view fixture for LocationsView with helpers that read the store's places and what the view
// shows.
struct LocationsFixture : kh::test::ViewFixture<LocationsView> {
    using ViewFixture::ViewFixture;
    const Json& places() { return store().list(kh::app::Collection::Locations); }
    // Collects the texts of the view's labels with this object name that would be visible, in
    // child order. Labels on hidden cards are not counted.
    QStringList shown(const char* objectName) {
        QStringList out;
        for (auto* label : view->findChildren<QLabel*>(objectName))
            if (label->isVisibleTo(view))
                out << label->text();
        return out;
    }
    // The widgets named "placeCard" that would be visible, so each one is a shown place.
    QList<QWidget*> placeCards() {
        QList<QWidget*> out;
        for (auto* card : view->findChildren<QWidget*>("placeCard"))
            if (card->isVisibleTo(view))
                out << card;
        return out;
    }
};

} // namespace

TEST(LocationsView, EmptyStateOnlyWithoutPlacesOrSuggestions) {
    LocationsFixture f(Json::object());
    EXPECT_TRUE(f.view->emptyCard()->isVisibleTo(f.view));
    EXPECT_FALSE(f.view->suggestionsCard()->isVisibleTo(f.view));
    // A birth city and country in the profile produce a suggestion without saving a place.
    f.store().updateProfile({{"birthCity", "Leeds"}, {"birthCountry", "England"}});
    f.ctx->settle();
    // Suggestions but no saved places: the suggestion card, not the empty card.
    EXPECT_FALSE(f.view->emptyCard()->isVisibleTo(f.view));
    EXPECT_TRUE(f.view->suggestionsCard()->isVisibleTo(f.view));
    EXPECT_EQ(f.shown("suggestionName"), QStringList{"Leeds, England"});
    EXPECT_EQ(f.shown("suggestionReason"), QStringList{"Where you were born"});
}

TEST(LocationsView, AddingASuggestionSavesItAndItDisappears) {
    // Two timeline events name Oslo, the second as "oslo " with a trailing space. They give a
    // single suggestion, so case and the surrounding spaces do not split them.
    LocationsFixture f(
        Json{{"profile", {{"birthCity", "Leeds"}, {"birthCountry", "England"}}},
             {"timeline",
              {{{"id", "evt_1"}, {"kind", "reunion"}, {"title", "Met Kari"}, {"location", "Oslo"}},
               {{"id", "evt_2"}, {"kind", "custom"}, {"title", "Visit"}, {"location", "oslo "}}}}});
    EXPECT_EQ(f.shown("suggestionName"), (QStringList{"Leeds, England", "Oslo"}));
    auto buttons = f.view->findChildren<QPushButton*>("addSuggestion");
    ASSERT_EQ(buttons.size(), 2);
    // The second button is the Oslo suggestion, taken from the first event: kind "reunion", notes
    // "A reunion", an empty address and a null lat.
    buttons[1]->click();
    f.ctx->settle();
    ASSERT_EQ(f.places().size(), 1u);
    const Json& place = f.places()[0];
    EXPECT_EQ(place["kind"], "reunion");
    EXPECT_EQ(place["name"], "Oslo");
    EXPECT_EQ(place["address"], "");
    EXPECT_EQ(place["notes"], "A reunion");
    EXPECT_TRUE(place["lat"].is_null());
    EXPECT_EQ(f.store().list(kh::app::Collection::Activity)[0]["message"], "Added location: Oslo");
    // Once Oslo is saved, neither Oslo event is suggested again.
    EXPECT_EQ(f.shown("suggestionName"), QStringList{"Leeds, England"}); // the second Oslo event too
    EXPECT_EQ(f.shown("placeName"), QStringList{"Oslo"});
}

TEST(LocationsView, PlaceCardsShowKindLabelsAndShortenedNotes) {
    // 250 characters, expected on the card cut to 200 followed by an ellipsis.
    const QString longNotes = QString(250, u'n');
    LocationsFixture f(
        Json{{"locations",
              {{{"id", "loc_1"},
                {"kind", "orphanage"},
                {"name", ""},
                {"address", "Bergen"},
                {"notes", longNotes.toStdString()}},
               {{"id", "loc_2"}, {"kind", "lighthouse"}, {"name", "Old light"}, {"lat", 60.4}}}}});
    EXPECT_EQ(f.placeCards().size(), 2);
    // loc_1 has an empty name, so its card shows the kind's label. "lighthouse" has no label, so
    // the card shows its raw value.
    EXPECT_EQ(f.shown("placeName"), (QStringList{"Orphanage", "Old light"}));  // empty name: the kind
    EXPECT_EQ(f.shown("placeKind"), (QStringList{"Orphanage", "lighthouse"})); // unknown kind by its value
    EXPECT_EQ(f.shown("placeAddress"), QStringList{"Bergen"});
    EXPECT_EQ(f.shown("placeNotes"), QStringList{QString(200, u'n') + u'…'});
    EXPECT_TRUE(f.view->emptyCard()->isHidden());
}

TEST(LocationsView, EditorAddsAndEditsKeepingCoordinates) {
    LocationsFixture f(Json{
        {"locations",
         {{{"id", "loc_2"}, {"kind", "lighthouse"}, {"name", "Old light"}, {"lat", 60.4}, {"lng", 5.3}}}}});
    f.view->addButton()->click();
    auto* editor = f.window.findChild<kh::app::PlaceEditor*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "Add place");
    // A new place starts with the kind "birthplace".
    EXPECT_EQ(editor->kindSelect()->value(), "birthplace");
    editor->kindSelect()->setValue("hospital");
    QTest::keyClicks(editor->nameEdit(), "Haukeland");
    QTest::keyClicks(editor->addressEdit(), "Bergen, Norway");
    editor->saveButton()->click();
    f.ctx->settle();
    ASSERT_EQ(f.places().size(), 2u);
    EXPECT_EQ(f.places()[1]["kind"], "hospital");
    EXPECT_EQ(f.places()[1]["name"], "Haukeland");
    EXPECT_EQ(f.places()[1]["address"], "Bergen, Norway");
    // A place added in the editor is saved with null coordinates.
    EXPECT_TRUE(f.places()[1]["lat"].is_null());
    EXPECT_TRUE(f.places()[1]["lng"].is_null());

    // Editing a place whose kind is not offered in the select keeps that kind, along with its lat
    // and lng.
    f.view->openEditor("loc_2");
    editor = f.window.findChild<kh::app::PlaceEditor*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "Edit place");
    editor->notesEdit()->setPlainText("Where the ferry left from");
    editor->saveButton()->click();
    f.ctx->settle();
    const Json& edited = f.places()[0];
    EXPECT_EQ(edited["kind"], "lighthouse"); // a kind not offered is kept
    EXPECT_EQ(edited["notes"], "Where the ferry left from");
    EXPECT_EQ(edited["lat"], 60.4);
    EXPECT_EQ(edited["lng"], 5.3);
}

TEST(LocationsView, RemoveAsksFirst) {
    LocationsFixture f(
        Json{{"locations", {{{"id", "loc_1"}, {"kind", "hospital"}, {"name", "Haukeland"}}}},
             {"information", {{{"id", "info_1"}, {"type", "note"}, {"relatedLocationIds", {"loc_1"}}}}}});
    // The information item that links to loc_1 keeps the id in relatedLocationIds after removal,
    // so removal leaves such links as they are.
    f.view->findChild<QToolButton*>("removePlace")->click();
    auto* confirm = f.window.findChild<kh::app::ConfirmDialog*>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "Remove this place?");
    EXPECT_EQ(confirm->confirmButton()->text(), "Remove");
    confirm->confirmButton()->click();
    f.ctx->settle();
    EXPECT_TRUE(f.places().empty());
    EXPECT_EQ(f.store().list(kh::app::Collection::Information)[0]["relatedLocationIds"],
              Json::array({"loc_1"}));
    EXPECT_TRUE(f.view->emptyCard()->isVisibleTo(f.view));
}
