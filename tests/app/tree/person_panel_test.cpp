// The person panel, the person editor and the linking dialogs over a real store: building a tree
// by hand, what the panel shows for the user and for others, partner details, custom labels,
// half and full siblings, photos and documents copied into the library, and removing.
#include "app/records/research_item_dialog.h"
#include "app/records/research_view.h"
#include "app/support/test_context.h"
#include "app/tree/chart_canvas.h"
#include "app/tree/family_view.h"
#include "app/tree/person/link_dialog.h"
#include "app/tree/person/person_controller.h"
#include "app/tree/person/person_editor.h"
#include "app/tree/person/person_panel.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/date_picker.h"
#include "app/ui/form_field.h"
#include "app/ui/notices.h"
#include "app/ui/photo_viewer.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

using Json = kh::Json;
using kh::app::FamilyView;
using kh::app::LinkDialog;
using kh::app::PersonController;
using kh::app::PersonEditor;
using kh::app::PersonPanel;
using kh::app::Select;
using kh::model::Collection;
using kh::test::RealWindow;
using kh::test::ScopedHome;
namespace fs = std::filesystem;

namespace {

// Converts a UTF-8 literal to QString so that expected texts with non-ASCII characters compare
// equal to widget text, such as the en dash in "1960 – 2001", the Cyrillic names and the curly
// apostrophe in the half-sibling question.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

// Builds a minimal person record whose status is always "confirmed". Tests that need another
// status, middle name or dates overwrite those keys on the returned record or in the seeded
// document.
Json person(const char* id, const char* given, const char* family, const char* sex, const char* group,
            const char* label) {
    return {{"id", id},       {"givenName", given},           {"familyName", family}, {"sex", sex},
            {"group", group}, {"displayRelationship", label}, {"status", "confirmed"}};
}

// Builds a relationship record directed from fromPersonId to toPersonId. For "parent" the from
// side is the parent, as the tests read it: rel_1 makes per_mum a parent of "profile". No status
// key is set here.
Json link(const char* id, const char* from, const char* to, const char* kind) {
    return {{"id", id}, {"fromPersonId", from}, {"toPersonId", to}, {"relationship", kind}};
}

// Ana Lima with her birth mother Kari and birth father Ola (partners), and a birth sister Eva.
Json family() {
    // The named library supplies the user's own card under the id "profile", which these links
    // point at. Every test that opens the family view sets treeOnboarded, either in the seed as
    // here or through updateSettings right after start.
    Json doc = kh::test::namedLibrary();
    doc["settings"]["treeOnboarded"] = true;
    // Eva has no parent links in this document. Tests that care whether she is a half or full
    // sister add the links they need, or change a parent's label.
    doc["people"] = Json::array({person("per_mum", "Kari", "Berg", "female", "birth", "Birth Mother"),
                                 person("per_dad", "Ola", "Berg", "male", "birth", "Birth Father"),
                                 person("per_eva", "Eva", "Berg", "female", "birth", "Birth Sister")});
    // rel_3 carries no "married" key. The partner-row test shows the panel still words it with the
    // sex word ("Her husband") until a type is chosen.
    doc["relationships"] = Json::array({link("rel_1", "per_mum", "profile", "parent"),
                                        link("rel_2", "per_dad", "profile", "parent"),
                                        link("rel_3", "per_mum", "per_dad", "partner")});
    return doc;
}

// Seeds the library into a scoped home, starts a real window, shows it and routes to the family
// view. On any failure it returns early and leaves view null. For that reason every test asserts
// view is non-null before calling the accessors below, all of which dereference it without
// checking.
struct Fixture {
    ScopedHome home;
    RealWindow window;
    FamilyView* view = nullptr;

    explicit Fixture(const Json& doc) {
        kh::test::seedLibrary(doc);
        // If start-up does not settle, the constructor stops here and view stays null.
        if (!window.startAndSettle())
            return;
        window.frame.show();
        // isVisible() on the panel and on dialogs can only be true once the frame is shown.
        // Routing therefore waits until the window is exposed.
        if (!QTest::qWaitForWindowExposed(&window.frame))
            return;
        window.frame.setRoute(QStringLiteral("family"));
        // Pending events are delivered before the current view is read.
        QCoreApplication::processEvents();
        // qobject_cast gives null when the current view is not a FamilyView, and the test's first
        // assertion then stops it.
        view = qobject_cast<FamilyView*>(window.frame.currentView());
    }
    PersonController& controller() const { return *view->personController(); }
    PersonPanel& panel() const { return *controller().panel(); }
    // The tests re-read people() and links() after each action rather than keep copies, so every
    // check sees the store's current list.
    const Json& people() const { return window.store.list(Collection::People); }
    const Json& links() const { return window.store.list(Collection::Relationships); }
    // Only the exact key "documents" searches the Documents list; any other key, "people"
    // included, searches People. It returns null when no record has the id, which the remove test
    // uses to check a deletion.
    const Json* find(const char* key, const QString& id) const {
        return kh::app::recordById(
            window.store.list(key == std::string("documents") ? Collection::Documents : Collection::People),
            id);
    }
    // Looks up a widget in the panel by object name. It gives null when the panel does not
    // currently show that part, which is how tests assert that a section, button or editor is
    // absent.
    template <typename T> T* part(const char* name) const {
        return panel().part<T>(QString::fromLatin1(name));
    }
    // A missing button records a failure that names it and returns without clicking. An ASSERT
    // here ends only this helper, so the calling test carries on.
    void click(const char* name) const {
        QPushButton* b = part<QPushButton>(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The dialog of type T open over the window, if any.
    template <typename T> T* dialog() const {
        const auto all = window.frame.findChildren<T*>();
        for (T* d : all)
            if (d->isVisible())
                return d;
        return nullptr;
    }
    // For example, "You" on the user's card and "Your Birth Father" on a placeholder father's
    // card.
    QString badge() const { return panel().badgeText(); }
};

// Collects the text of every "familyLabel" label in the panel content in findChildren order. Tests
// compare ordered vectors, so they depend on that order matching the order of the rows.
std::vector<std::string> labelsOf(const PersonPanel& panel) {
    std::vector<std::string> labels;
    for (QLabel* l : panel.content()->findChildren<QLabel*>(QStringLiteral("familyLabel")))
        labels.push_back(l->text().toStdString());
    return labels;
}

// Chooses a value the way the user does, so the select announces it.
void pick(Select* select, const char* value) {
    ASSERT_NE(select, nullptr) << value;
    // The index is set through the select itself rather than by writing a value, so the same
    // change path runs as for a user's choice and the panel or editor reacts to it.
    select->setCurrentIndex(select->findData(QString::fromLatin1(value)));
}

QString writePng(const fs::path& folder, const char* name) {
    // A 24 by 16 image filled with one colour is enough to make a real image file. Unlike
    // letter.txt, it is accepted where a picture is asked for; the format is taken from the ".png"
    // suffix of the name.
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = QString::fromStdString((folder / name).string());
    image.save(path);
    return path;
}

} // namespace

// The user's card is opened while the adoptive tab is shown, and a father is still added as a
// birth placeholder. Its family name "Lima" is the user's own, since the seed holds no other
// people.
TEST(PersonPanel, AddingAFatherToTheUsersCardFromAnySideTabMakesALinkedBirthPlaceholder) {
    Json doc = kh::test::namedLibrary();
    doc["settings"]["treeOnboarded"] = true;
    doc["settings"]["enabledTreeSides"] = Json::array({"birth", "adoptive"});
    Fixture f(doc);
    ASSERT_NE(f.view, nullptr);
    f.view->setShownSide(QStringLiteral("adoptive"));
    f.view->selectPerson(QStringLiteral("profile"));
    ASSERT_TRUE(f.panel().isVisible());
    EXPECT_EQ(f.badge(), q("You"));
    // Entering add mode anchors it on the selected card. The next line emits the canvas signal as
    // if the father slot were clicked.
    f.click("panelAdd");
    EXPECT_EQ(f.view->addModeAnchor(), QStringLiteral("profile"));
    Q_EMIT f.view->canvas()->addRelativeClicked(QStringLiteral("profile"), QStringLiteral("father"));

    // The seed holds no people, so the placeholder is the only record and the single link is its
    // parent link to the user.
    ASSERT_EQ(f.people().size(), 1u);
    const Json& dad = f.people()[0];
    EXPECT_EQ(dad["displayRelationship"], "Birth Father");
    EXPECT_EQ(dad["group"], "birth");
    EXPECT_EQ(dad["familyName"], "Lima");
    EXPECT_EQ(dad["status"], "possible");
    EXPECT_EQ(dad["isPlaceholder"], true);
    ASSERT_EQ(f.links().size(), 1u);
    EXPECT_EQ(f.links()[0]["fromPersonId"], dad["id"]);
    EXPECT_EQ(f.links()[0]["toPersonId"], "profile");
    EXPECT_EQ(f.links()[0]["relationship"], "parent");
    EXPECT_EQ(f.links()[0]["status"], "possible");
    // The new relative is selected with their panel open.
    EXPECT_EQ(f.view->selectedPerson(), kh::app::textOf(dad, "id"));
    EXPECT_TRUE(f.panel().isVisible());
    EXPECT_EQ(f.panel().personId(), kh::app::textOf(dad, "id"));
    EXPECT_EQ(f.badge(), q("Your Birth Father"));
}

// The stored label is the generic "Relative", but the badge is worked out from the links. The son
// is linked only to per_dad, who is the user's parent through rel_2, so he comes out as a
// half-brother.
TEST(PersonPanel, ASonOfTheBirthFatherIsARelativeWhoseBadgeShowsTheKinshipLabel) {
    Fixture f(family());
    ASSERT_NE(f.view, nullptr);
    f.view->addRelative(QStringLiteral("per_dad"), QStringLiteral("son"));
    const Json& son = f.people().back();
    EXPECT_EQ(son["displayRelationship"], "Relative");
    ASSERT_EQ(f.panel().personId(), kh::app::textOf(son, "id"));
    // He shares only the father with the user as far as the links say.
    EXPECT_EQ(f.badge(), q("Your Half-Brother"));
}

TEST(PersonPanel, ThePanelShowsTheUserAndOthersWithTheirOwnSections) {
    Json doc = family();
    doc["profile"]["birthGivenName"] = "Anya";
    doc["profile"]["birthCity"] = "Perm";
    doc["profile"]["birthCountry"] = "Russia";
    doc["profile"]["adoptionYear"] = 1994;
    doc["profile"]["sex"] = "female";
    doc["people"][0]["maidenName"] = "Nilsen";
    doc["people"][0]["birthDate"] = "1960";
    doc["people"][0]["deathDate"] = "2001";
    doc["people"][0]["location"] = "Oslo";
    doc["people"][0]["localizedNames"] =
        Json::array({{{"language", "Russian"}, {"name", "Кари"}}, {{"language", "Greek"}, {"name", "  "}}});
    doc["information"] = Json::array({{{"id", "info_1"},
                                       {"type", "person"},
                                       {"title", "Finding Kari"},
                                       {"relatedPersonIds", {"per_mum"}}}});
    Fixture f(doc);
    ASSERT_NE(f.view, nullptr);

    // The user's card gets the "yourProfile" section and has no remove button, no profile toggle
    // and no family-side select. Those three parts appear only on other people's cards.
    f.view->selectPerson(QStringLiteral("profile"));
    EXPECT_EQ(f.badge(), q("You"));
    EXPECT_NE(f.part<QLabel>("yourProfile"), nullptr);
    EXPECT_EQ(f.part<QPushButton>("panelRemove"), nullptr);
    EXPECT_EQ(f.part<QPushButton>("panelProfile"), nullptr);
    EXPECT_EQ(f.part<Select>("familySide"), nullptr);
    QStringList rows;
    for (QLabel* l : f.panel().content()->findChildren<QLabel*>(QStringLiteral("profileRow")))
        rows << l->text();
    EXPECT_EQ(rows.size(), 2); // birthplace and adoption year; no birth date or country of residence
    EXPECT_TRUE(rows.join(u'|').contains(q("Perm, Russia")));
    // The user's rows come from rel_1 and rel_2 in that order. Eva has no link to anyone, so she
    // is not listed.
    EXPECT_EQ(labelsOf(f.panel()), (std::vector<std::string>{"Your birth mother", "Your birth father"}));

    f.view->selectPerson(QStringLiteral("per_mum"));
    // Kari is shown with her maiden name and with only the Russian localized name. The Greek entry
    // holds only spaces and is dropped.
    EXPECT_EQ(f.badge(), q("Your Birth Mother"));
    EXPECT_EQ(f.part<QLabel>("panelName")->text(), q("Kari Berg"));
    EXPECT_EQ(f.part<QLabel>("panelMaiden")->text(), q("née Nilsen"));
    const auto localized = f.panel().content()->findChildren<QLabel*>(QStringLiteral("panelLocalizedName"));
    ASSERT_EQ(localized.size(), 1); // the blank one is left out
    EXPECT_EQ(localized[0]->text(), q("Кари (Russian)"));
    QStringList chips;
    for (QLabel* l : f.panel().content()->findChildren<QLabel*>(QStringLiteral("panelChip")))
        chips << l->text();
    // The chips come in this order: the birth and death years joined by an en dash, the location,
    // "Deceased" (Kari has a deathDate) and the research marker. The marker shows with the info_1
    // item whose relatedPersonIds names per_mum.
    EXPECT_EQ(chips,
              (QStringList{q("1960 – 2001"), q("Oslo"), q("Deceased"), q("Currently being researched")}));
    EXPECT_EQ(f.part<QPushButton>("researchButton")->text(), q("Open Research"));
    EXPECT_EQ(f.panel().content()->findChildren<QLabel*>(QStringLiteral("researchItem")).value(0)->text(),
              q("• Finding Kari"));
    // Her family names the user as her daughter: children get no family word.
    EXPECT_EQ(labelsOf(f.panel()), (std::vector<std::string>{"Her husband · until 2001", "Her daughter"}));
    EXPECT_EQ(f.part<QWidget>("profileDetails"), nullptr);
    // The profile details widget exists only after the toggle is clicked; before that, part()
    // returns null.
    f.click("panelProfile");
    EXPECT_NE(f.part<QWidget>("profileDetails"), nullptr);

    // A bevelled design gives the panel its title bar instead of the round close button.
    EXPECT_FALSE(f.panel().titleBar()->isVisible());
    // The design setting is changed in the store while the panel is open. The panel switches to
    // the title bar without the person being selected again, and the title bar takes the person's
    // full name.
    f.window.store.updateSettings(Json{{"treeDesign", "retro90s"}});
    EXPECT_TRUE(f.panel().titleBar()->isVisible());
    EXPECT_EQ(f.panel().titleBar()->title(), q("Kari Berg"));
    EXPECT_EQ(f.part<QPushButton>("closePanel"), nullptr);
    // Closing from the title bar both hides the panel and clears the selection.
    QTest::mouseClick(f.panel().titleBar()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(f.panel().isVisible());
    EXPECT_TRUE(f.view->selectedPerson().isEmpty());
}

TEST(PersonPanel, AddPersonSavesThePresetNamesDatesAndOnlyParentPresetsLinkToTheUser) {
    Fixture f(kh::test::namedLibrary());
    ASSERT_NE(f.view, nullptr);
    f.window.store.updateSettings(Json{{"treeOnboarded", true}});
    // The three cases share one fixture. The link count is taken at the start of each case, so
    // every case checks only the link it may have added, and people().back() is always the person
    // just saved.
    struct Case {
        const char* preset;
        const char* kind; // "" for no link
    } cases[] = {{"birth-mother", "parent"}, {"adoptive-father", "adoptive-parent"}, {"birth-sister", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        const size_t links = f.links().size();
        QTest::mouseClick(f.view->addPersonButton(), Qt::LeftButton);
        PersonEditor* editor = f.controller().editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->title(), q("Add person"));
        // Save stays disabled in a fresh editor and becomes enabled once a preset is picked,
        // before any name is typed.
        EXPECT_FALSE(editor->saveButton()->isEnabled());
        pick(editor->presetSelect(), c.preset);
        ASSERT_TRUE(editor->saveButton()->isEnabled());
        QTest::keyClicks(editor->field("givenName"), QStringLiteral("Mira"));
        QTest::keyClicks(editor->field("familyName"), QStringLiteral("Sol"));
        // Month "3" with year 1961 and no day is stored as "March 1961".
        editor->birthDatePicker()->monthSelect()->setValue(QStringLiteral("3"));
        QTest::keyClicks(editor->birthDatePicker()->yearEdit(), QStringLiteral("1961"));
        editor->statusSelect()->setValue(QStringLiteral("possible"));
        QTest::keyClicks(editor->notesEdit(), QStringLiteral("Met in 1980."));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);

        const Json& added = f.people().back();
        const std::string id = added["id"].get<std::string>();
        EXPECT_EQ(added["givenName"], "Mira");
        EXPECT_EQ(added["birthDate"], "March 1961");
        EXPECT_EQ(added["status"], "possible");
        EXPECT_EQ(added["notes"], "Met in 1980.");
        // No middle name is typed, so no "middleName" key is written; empty fields do not appear
        // in the record.
        EXPECT_FALSE(added.contains("middleName"));
        EXPECT_EQ(f.view->selectedPerson().toStdString(), id);
        // An empty kind string starts with '\0', so the sibling case takes the else branch and
        // expects no new link. The parent presets link the new person to "profile" with their own
        // kind and a confirmed status.
        if (*c.kind) {
            ASSERT_EQ(f.links().size(), links + 1);
            EXPECT_EQ(f.links().back()["fromPersonId"], id);
            EXPECT_EQ(f.links().back()["toPersonId"], "profile");
            EXPECT_EQ(f.links().back()["relationship"], c.kind);
            EXPECT_EQ(f.links().back()["status"], "confirmed");
        } else {
            EXPECT_EQ(f.links().size(), links);
        }
    }
    // people()[0] and [1] are the records of the first two cases. Their preset set the group,
    // label and sex although the editor never asked for them.
    const Json& mother = f.people()[0];
    EXPECT_EQ(mother["displayRelationship"], "Birth Mother");
    EXPECT_EQ(mother["group"], "birth");
    EXPECT_EQ(mother["sex"], "female");
    EXPECT_EQ(f.people()[1]["group"], "adoptive");
}

// Only the birth mother is recorded, so a birth-brother preset asks whether he is a half-brother,
// and the explanation names the mother. Yes and No rewrite the draft's label back and forth.
// Switching to the birth-mother preset hides the question and shows the maiden-name field.
TEST(PersonPanel, TheEditorAsksHalfOrFullOnlyWithASingleBirthParentOfKnownSex) {
    Json doc = kh::test::namedLibrary();
    doc["settings"]["treeOnboarded"] = true;
    doc["people"] = Json::array({person("per_mum", "Kari", "Berg", "female", "birth", "Birth Mother")});
    Fixture f(doc);
    ASSERT_NE(f.view, nullptr);
    f.controller().openAddPerson(QStringLiteral("birth"));
    PersonEditor* editor = f.controller().editor();
    ASSERT_NE(editor, nullptr);
    pick(editor->presetSelect(), "birth-brother");
    ASSERT_FALSE(editor->halfQuestion()->isHidden());
    EXPECT_EQ(editor->halfYesButton()->text(), q("Yes, half-brother"));
    bool explained = false;
    for (QLabel* l : editor->halfQuestion()->findChildren<QLabel*>())
        explained |=
            l->text() == q("You've recorded only your birth mother. If they share your mother but have a "
                           "different father, they're your half-brother.");
    EXPECT_TRUE(explained);
    QTest::mouseClick(editor->halfYesButton(), Qt::LeftButton);
    EXPECT_EQ(editor->draft()["displayRelationship"], "Birth Half-Brother");
    QTest::mouseClick(editor->halfNoButton(), Qt::LeftButton);
    EXPECT_EQ(editor->draft()["displayRelationship"], "Birth Brother");
    pick(editor->presetSelect(), "birth-mother");
    EXPECT_TRUE(editor->halfQuestion()->isHidden());
    EXPECT_TRUE(editor->maidenField()->isVisibleTo(editor));
    // Dismissing drops the draft, so the second openAddPerson starts a fresh editor.
    editor->dismiss();

    // With two birth parents recorded the question is not asked.
    f.window.store.addPerson(person("per_dad", "Ola", "Berg", "male", "birth", "Birth Father"));
    f.controller().openAddPerson(QStringLiteral("birth"));
    pick(f.controller().editor()->presetSelect(), "birth-sister");
    EXPECT_TRUE(f.controller().editor()->halfQuestion()->isHidden());
}

TEST(PersonPanel, EditingAPersonPatchesTheRecordAndBringsTheirResearchToTheNewStatus) {
    // Eva starts as "possible" with the middle name Marit. The two research items are both
    // "possible"; one is of type "person" and one of type "website", both naming Eva.
    Json doc = family();
    doc["people"][2]["middleName"] = "Marit";
    doc["people"][2]["status"] = "possible";
    doc["information"] = Json::array({{{"id", "info_1"},
                                       {"type", "person"},
                                       {"confidence", "possible"},
                                       {"relatedPersonIds", {"per_eva"}}},
                                      {{"id", "info_2"},
                                       {"type", "website"},
                                       {"confidence", "possible"},
                                       {"relatedPersonIds", {"per_eva"}}}});
    Fixture f(doc);
    ASSERT_NE(f.view, nullptr);
    // The editor opens filled in from Eva's record, and its preset is derived from her group and
    // label as "birth-sister".
    Q_EMIT f.view->personEditRequested(QStringLiteral("per_eva"));
    PersonEditor* editor = f.controller().editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), q("Edit person"));
    EXPECT_EQ(editor->presetSelect()->value(), QStringLiteral("birth-sister"));
    // Clearing the middle name removes the key from the record rather than storing an empty
    // string, as the check after saving shows.
    editor->field("middleName")->clear();
    editor->field("location")->setText(QStringLiteral("Bergen"));
    editor->statusSelect()->setValue(QStringLiteral("confirmed"));
    // Adding a language adds a "languageRow" and only its name is typed. The stored entry still
    // carries the language "Russian", although none is picked in this test.
    QTest::mouseClick(editor->addLanguageButton(), Qt::LeftButton);
    auto* name = editor->findChild<QWidget*>(QStringLiteral("languageRow"))->findChild<QLineEdit*>();
    name->setText(QStringLiteral("Ева")); // typed in another script
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);

    const Json& eva = *f.find("people", QStringLiteral("per_eva"));
    EXPECT_FALSE(eva.contains("middleName"));
    EXPECT_EQ(eva["location"], "Bergen");
    EXPECT_EQ(eva["status"], "confirmed");
    EXPECT_EQ(eva["displayRelationship"], "Birth Sister");
    EXPECT_EQ(eva["localizedNames"], Json::parse(R"([{"language":"Russian","name":"Ева"}])"));
    // Confirming Eva moves info_1 to "confirmed". info_2 stays "possible".
    const Json& info = f.window.store.list(Collection::Information);
    EXPECT_EQ(info[0]["confidence"], "confirmed");
    EXPECT_EQ(info[1]["confidence"], "possible"); // only "person" items follow

    // The user's own card edits the profile instead.
    QSignalSpy profile(f.view, &FamilyView::profileEditRequested);
    f.view->selectPerson(QStringLiteral("profile"));
    f.click("panelEdit");
    EXPECT_EQ(profile.count(), 1);
}

TEST(PersonPanel, RemoveClosesThePanelAtOnceAndRemovesOnlyWhenConfirmed) {
    Fixture f(family());
    ASSERT_NE(f.view, nullptr);
    // Cancel runs first, so Eva is still there for the confirm round. In both rounds the panel
    // hides and add mode is cleared on the click itself, before the dialog is answered.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        f.view->selectPerson(QStringLiteral("per_eva"));
        f.view->enterAddMode(QStringLiteral("per_eva"));
        f.click("panelRemove");
        EXPECT_FALSE(f.panel().isVisible());
        EXPECT_TRUE(f.view->addModeAnchor().isEmpty());
        auto* ask = f.dialog<kh::app::ConfirmDialog>();
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->title(), q("Remove this person?"));
        bool named = false;
        for (QLabel* l : ask->findChildren<QLabel*>())
            named |= l->text().contains(q("This removes \"Eva Berg\" from your tree."));
        EXPECT_TRUE(named);
        QTest::mouseClick(confirm ? ask->confirmButton() : ask->cancelButton(), Qt::LeftButton);
        // Eva is found after cancel and is gone after confirm.
        EXPECT_EQ(f.find("people", QStringLiteral("per_eva")) != nullptr, !confirm);
        QTest::qWait(1); // the dialog closes on the next turn of the loop
    }
}

TEST(PersonPanel, TheLinkDialogListsEveryoneButTheAnchorAndStoresTheChosenLink) {
    Json doc = family();
    // 230 extra people plus Kari, Ola and the user make 233 candidates besides the anchor Eva,
    // which is more than kMaxListed. The listed count is therefore the cap.
    for (int i = 0; i < 230; ++i)
        doc["people"].push_back({{"id", "per_x" + std::to_string(i)},
                                 {"givenName", "Extra"},
                                 {"familyName", std::to_string(i)},
                                 {"group", "birth"}});
    Fixture f(doc);
    ASSERT_NE(f.view, nullptr);

    f.controller().openLink(QStringLiteral("per_eva"), -1);
    LinkDialog* dialog = f.controller().linkDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), q("Link Eva Berg"));
    QStringList ids = dialog->listedIds();
    EXPECT_EQ(ids.size(), LinkDialog::kMaxListed);
    // The user is listed first, ahead of the stored people.
    EXPECT_EQ(ids.first(), QStringLiteral("profile")); // the user, as the self person
    EXPECT_FALSE(ids.contains(QStringLiteral("per_eva")));
    EXPECT_FALSE(dialog->createButton()->isEnabled());
    // The search ignores case: "BERG" finds Kari and Ola Berg. Eva is left out as the anchor, and
    // the extras, whose family names are digits, do not match.
    QTest::keyClicks(dialog->searchEdit(), QStringLiteral("BERG"));
    EXPECT_EQ(dialog->listedIds(), (QStringList{QStringLiteral("per_mum"), QStringLiteral("per_dad")}));
    // keyClicks appends, so the search becomes "BERGzzz". That matches no one and shows the empty
    // label.
    QTest::keyClicks(dialog->searchEdit(), QStringLiteral("zzz"));
    EXPECT_TRUE(dialog->listedIds().isEmpty());
    EXPECT_TRUE(dialog->emptyLabel()->isVisibleTo(dialog));
    dialog->searchEdit()->clear();
    // Choosing "child" with Ola picked means Eva is Ola's child, which is stored the other way
    // round as a parent link.
    pick(dialog->choiceSelect(), "child");
    dialog->choose(QStringLiteral("per_dad"));
    ASSERT_TRUE(dialog->createButton()->isEnabled());
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    // "Eva is the child of Ola" is stored as Ola's parent link to her.
    const Json& stored = f.links().back();
    EXPECT_EQ(stored["fromPersonId"], "per_dad");
    EXPECT_EQ(stored["toPersonId"], "per_eva");
    EXPECT_EQ(stored["relationship"], "parent");
    EXPECT_EQ(stored["status"], "confirmed");
    EXPECT_FALSE(stored.contains("married"));

    // From the user's own panel the user is not listed; "Add spouse" stores a married partner link.
    f.view->selectPerson(QStringLiteral("profile"));
    // "Add spouse" from the user's card has no choice select: the kind is fixed as a partner link
    // from "profile" with married set to true.
    f.click("addSpouse");
    dialog = f.controller().linkDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), q("Add spouse for Ana Lima"));
    EXPECT_EQ(dialog->choiceSelect(), nullptr);
    EXPECT_FALSE(dialog->listedIds().contains(QStringLiteral("profile")));
    dialog->choose(QStringLiteral("per_x3"));
    EXPECT_EQ(dialog->createButton()->text(), q("Add spouse"));
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    EXPECT_EQ(f.links().back()["married"], true);
    EXPECT_EQ(f.links().back()["fromPersonId"], "profile");
    EXPECT_EQ(f.links().back()["relationship"], "partner");
}

// Eva is dragged onto Kari. The dialog starts on "partner", and "child" makes the dragged person
// the child of the target, so the stored parent link runs from per_mum to per_eva.
TEST(PersonPanel, DroppingACardOnAnotherLinksThemWithTheDraggedPersonFirst) {
    Fixture f(family());
    ASSERT_NE(f.view, nullptr);
    Q_EMIT f.view->dropLinkRequested(QStringLiteral("per_eva"), QStringLiteral("per_mum"));
    auto* dialog = f.dialog<kh::app::DropLinkDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), q("Link these people"));
    EXPECT_EQ(dialog->choiceSelect()->value(), QStringLiteral("partner"));
    pick(dialog->choiceSelect(), "child");
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    const Json& stored = f.links().back();
    EXPECT_EQ(stored["fromPersonId"], "per_mum");
    EXPECT_EQ(stored["toPersonId"], "per_eva");
    EXPECT_EQ(stored["relationship"], "parent");
}

// links()[2] is rel_3, the partner link in family(). Picking "partner" writes married false and
// picking "spouse" writes married true; each choice also rewrites the first family label.
TEST(PersonPanel, PartnerRowsSetSpouseOrPartnerAndDatesWithoutAYearStoreNothing) {
    Fixture f(family());
    ASSERT_NE(f.view, nullptr);
    f.view->selectPerson(QStringLiteral("per_mum"));
    EXPECT_EQ(labelsOf(f.panel()).front(), "Her husband"); // married not said: the sex word
    Select* type = f.part<Select>("partnerType");
    ASSERT_NE(type, nullptr);
    pick(type, "partner");
    EXPECT_EQ(f.links()[2]["married"], false);
    EXPECT_EQ(labelsOf(f.panel()).front(), "Her partner");
    pick(f.part<Select>("partnerType"), "spouse");
    EXPECT_EQ(f.links()[2]["married"], true);
    EXPECT_EQ(labelsOf(f.panel()).front(), "Her husband");

    EXPECT_EQ(f.part<QPushButton>("partnerDates")->text(), q("Add dates"));
    f.click("partnerDates");
    EXPECT_EQ(f.part<QPushButton>("partnerDates")->text(), q("Hide dates"));
    auto* from = f.part<kh::app::DayMonthYearPicker>("marriageDate");
    auto* to = f.part<kh::app::DayMonthYearPicker>("divorceDate");
    ASSERT_TRUE(from && to);
    // Only a month is set, with no year. Saving stores an empty marriageDate, leaves divorced
    // false and closes the dates editor.
    from->monthSelect()->setValue(QStringLiteral("6")); // a month alone
    f.click("saveDates");
    EXPECT_EQ(f.links()[2]["marriageDate"], "");
    EXPECT_EQ(f.links()[2]["divorced"], false);
    EXPECT_EQ(f.part<QWidget>("datesEditor"), nullptr);

    f.click("partnerDates");
    // With both years given, the divorce year sets divorced to true. The label becomes
    // "ex-husband" with "m." and "div." parts, and the toggle reads "Edit dates" once dates are
    // stored.
    QTest::keyClicks(f.part<kh::app::DayMonthYearPicker>("marriageDate")->yearEdit(), QStringLiteral("1985"));
    QTest::keyClicks(f.part<kh::app::DayMonthYearPicker>("divorceDate")->yearEdit(), QStringLiteral("1999"));
    f.click("saveDates");
    EXPECT_EQ(f.links()[2]["marriageDate"], "1985");
    EXPECT_EQ(f.links()[2]["divorceDate"], "1999");
    EXPECT_EQ(f.links()[2]["divorced"], true);
    EXPECT_EQ(labelsOf(f.panel()).front(), "Her ex-husband · m. 1985 · div. 1999");
    EXPECT_EQ(f.part<QPushButton>("partnerDates")->text(), q("Edit dates"));
}

TEST(PersonPanel, RenamingARelativesLabelSetsOrClearsTheCustomLabel) {
    Fixture f(family());
    ASSERT_NE(f.view, nullptr);
    // On the user's card the first "renameLabel" button belongs to the birth mother's row, since
    // her row comes first.
    f.view->selectPerson(QStringLiteral("profile"));
    // The pencil of the first row (the birth mother).
    f.click("renameLabel");
    QLineEdit* edit = f.part<QLineEdit>("labelEdit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->placeholderText(), q("e.g. Dad"));
    // The typed text has spaces around it; Return saves it trimmed as "Mamma" and closes the line
    // edit.
    QTest::keyClicks(edit, QStringLiteral("  Mamma "));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(f.find("people", QStringLiteral("per_mum"))->at("customLabel"), "Mamma");
    EXPECT_EQ(labelsOf(f.panel()).front(), "Mamma");
    EXPECT_EQ(f.part<QLineEdit>("labelEdit"), nullptr);

    f.click("renameLabel");
    // Saving an empty label removes the customLabel key, and the row falls back to the label
    // worked out from the links.
    f.part<QLineEdit>("labelEdit")->clear();
    f.click("saveLabel");
    EXPECT_FALSE(f.find("people", QStringLiteral("per_mum"))->contains("customLabel"));
    EXPECT_EQ(labelsOf(f.panel()).front(), "Your birth mother");

    // A row selects its person.
    auto* row = f.panel().content()->findChild<QWidget*>(QStringLiteral("familyRow"));
    // The point (20, 10) lies inside the first family row, the birth mother's, and clicking it
    // selects her card.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(f.view->selectedPerson(), QStringLiteral("per_mum"));
}

TEST(PersonPanel, HalfOrFullSiblingAndFamilySideRewriteTheLabel) {
    Json doc = family();
    // With Ola relabelled "Birth Aunt", Kari is the only birth parent left. Eva is then asked the
    // half question although she has no parent links.
    doc["people"][1]["displayRelationship"] = "Birth Aunt"; // one birth parent left: the mother
    Fixture f(doc);
    ASSERT_NE(f.view, nullptr);
    f.view->selectPerson(QStringLiteral("per_eva"));
    ASSERT_NE(f.part<QWidget>("halfSiblingQuestion"), nullptr);
    EXPECT_EQ(f.part<QPushButton>("halfYes")->text(), q("Yes, half-sister"));
    // Unlike the editor's draft, the panel's Yes and No write the stored label at once.
    f.click("halfYes");
    EXPECT_EQ(f.find("people", QStringLiteral("per_eva"))->at("displayRelationship"), "Birth Half-Sister");
    f.click("halfNo");
    EXPECT_EQ(f.find("people", QStringLiteral("per_eva"))->at("displayRelationship"), "Birth Sister");

    // Moving Eva to the adoptive side rewrites both her group and her label, from "Birth Sister"
    // to "Adoptive Sister".
    pick(f.part<Select>("familySide"), "adoptive");
    EXPECT_EQ(f.find("people", QStringLiteral("per_eva"))->at("group"), "adoptive");
    EXPECT_EQ(f.find("people", QStringLiteral("per_eva"))->at("displayRelationship"), "Adoptive Sister");
}

TEST(PersonPanel, TheHalfQuestionIsNotAskedOfAChildOfExactlyTheUsersBirthParents) {
    Json doc = family();
    // Eva is given exactly the user's two birth parents through rel_1 and rel_2.
    doc["relationships"].push_back(link("rel_4", "per_mum", "per_eva", "parent"));
    doc["relationships"].push_back(link("rel_5", "per_dad", "per_eva", "parent"));
    Fixture f(doc);
    ASSERT_NE(f.view, nullptr);
    f.view->selectPerson(QStringLiteral("per_eva"));
    EXPECT_EQ(f.part<QWidget>("halfSiblingQuestion"), nullptr);
    // With only one of them as her parent, the question comes back.
    f.window.store.removeRelationship(QStringLiteral("rel_5"));
    EXPECT_NE(f.part<QWidget>("halfSiblingQuestion"), nullptr);
}

TEST(PersonPanel, PhotosAndDocumentsAreCopiedIntoTheLibraryAndShowAtOnce) {
    Fixture f(family());
    ASSERT_NE(f.view, nullptr);
    kh::test::TempDir outside;
    const QString png = writePng(outside.path(), "kari at the lake.png");
    kh::test::writeFile(outside / "letter.txt", "not a picture");
    kh::test::writeFile(outside / "birth record.pdf", "%PDF-1.4");
    f.view->selectPerson(QStringLiteral("per_mum"));
    // The library may already hold documents, so the checks count only what this test adds to that
    // starting total.
    const size_t before = f.window.store.list(Collection::Documents).size();

    // Not an image where an image is asked: ignored.
    f.window.services.openAnswers.enqueue({QString::fromStdString((outside / "letter.txt").string())});
    f.click("addGalleryPhoto");
    f.window.settle();
    EXPECT_EQ(f.window.store.list(Collection::Documents).size(), before);

    // A copy that fails shows the command's message and adds nothing.
    f.window.services.openAnswers.enqueue({QString::fromStdString((outside / "gone.png").string())});
    f.click("addGalleryPhoto");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.view->noticeBar()->isVisible(); }, 5000));
    EXPECT_FALSE(f.view->noticeBar()->text().isEmpty());
    EXPECT_EQ(f.window.store.list(Collection::Documents).size(), before);

    // The real PNG is copied. The new gallery document points at a file that exists at a path
    // other than the source, is linked to Kari and is announced in the notice bar.
    f.window.services.openAnswers.enqueue({png});
    f.click("addGalleryPhoto");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.window.store.list(Collection::Documents).size() == before + 1; }, 5000));
    const Json photo = f.window.store.list(Collection::Documents).back();
    EXPECT_EQ(photo["gallery"], true);
    EXPECT_EQ(photo["storageMode"], "copy");
    EXPECT_EQ(photo["ext"], "png");
    EXPECT_EQ(photo["linkedPersonIds"], Json::array({"per_mum"}));
    EXPECT_TRUE(fs::exists(photo["path"].get<std::string>()));
    EXPECT_NE(photo["path"].get<std::string>(), png.toStdString());
    EXPECT_EQ(f.view->noticeBar()->text(), q("Added a photo to Kari's gallery."));
    EXPECT_EQ(f.part<QLabel>("taggedCount")->text(), q("Tagged in 1 photo in your Gallery"));
    QSignalSpy navigated(&f.window.context.navigator(), &kh::app::Navigator::requested);
    // "View in Gallery" requests the "gallery" route with Kari's id as the second argument.
    f.click("viewInGallery");
    ASSERT_EQ(navigated.count(), 1);
    EXPECT_EQ(navigated[0][0].toString(), QStringLiteral("gallery"));
    EXPECT_EQ(navigated[0][1].toString(), QStringLiteral("per_mum"));
    // The test routes back to the family view and selects Kari again before using the photo's
    // caption and date fields.
    f.window.frame.setRoute(QStringLiteral("family"));
    f.view->selectPerson(QStringLiteral("per_mum"));
    QLineEdit* caption = f.part<QLineEdit>("photoCaption");
    ASSERT_NE(caption, nullptr);
    caption->setFocus();
    QTest::keyClicks(caption, QStringLiteral("At the lake"));
    // Return commits the caption, which is stored as both caption and description. The date " 1985
    // " below is stored trimmed as "1985".
    QTest::keyClick(caption, Qt::Key_Return);
    const QString photoId = kh::app::textOf(photo, "id");
    EXPECT_EQ(f.find("documents", photoId)->at("caption"), "At the lake");
    EXPECT_EQ(f.find("documents", photoId)->at("description"), "At the lake");
    QLineEdit* date = f.part<QLineEdit>("photoDate");
    date->setFocus();
    QTest::keyClicks(date, QStringLiteral(" 1985 "));
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(f.find("documents", photoId)->at("photoDate"), "1985");

    // "View larger" and its download write the picture's bytes where the user chose.
    f.click("photoThumb");
    auto* viewer = f.dialog<kh::app::PhotoViewer>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->title(), q("At the lake"));
    const fs::path saved = outside / "copy.png";
    f.window.services.saveAnswers.enqueue(QString::fromStdString(saved.string()));
    QSignalSpy downloaded(viewer, &kh::app::PhotoViewer::downloaded);
    QTest::mouseClick(viewer->downloadButton(), Qt::LeftButton);
    // The first check covers the signal having fired already, before wait() would start listening
    // for it.
    ASSERT_TRUE(downloaded.count() > 0 || downloaded.wait(5000));
    EXPECT_TRUE(downloaded[0][0].toBool());
    EXPECT_EQ(kh::test::readFile(saved), kh::test::readFile(photo["path"].get<std::string>()));
    EXPECT_EQ(f.window.services.asked.back().title, q("kari at the lake.png"));
    viewer->dismiss();

    // A document: copied into Documents, listed under the person's documents.
    f.window.services.openAnswers.enqueue({QString::fromStdString((outside / "birth record.pdf").string())});
    f.click("addDocument");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.window.store.list(Collection::Documents).size() == before + 2; }, 5000));
    const Json& doc = f.window.store.list(Collection::Documents).back();
    EXPECT_FALSE(doc.contains("gallery"));
    EXPECT_EQ(doc["title"], "birth record.pdf");
    EXPECT_EQ(f.view->noticeBar()->text(), q("Attached \"birth record.pdf\" to this person."));
    const auto rows = f.panel().content()->findChildren<QLabel*>(QStringLiteral("documentRow"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0]->text().contains(q("birth record.pdf")));
    EXPECT_EQ(f.window.store.documentCount(), 1);

    // Edit photo sets the person's photo to a copy.
    f.window.services.openAnswers.enqueue({png});
    f.click("editPhoto");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.find("people", QStringLiteral("per_mum"))->contains("photo"); }, 5000));
    EXPECT_EQ(f.find("people", QStringLiteral("per_mum"))->at("photo")["storageMode"], "copy");

    // After "removePhoto", the gallery document added earlier is no longer found.
    f.click("removePhoto");
    EXPECT_EQ(f.find("documents", photoId), nullptr);
}

// Ola has no research items, so the button reads "Start Research". One click creates a single item
// titled with his full name and requests the "information" route with that item's id.
TEST(PersonPanel, ResearchStartsOnceAndOpensMyResearchOnTheItem) {
    Fixture f(family());
    ASSERT_NE(f.view, nullptr);
    QSignalSpy navigated(&f.window.context.navigator(), &kh::app::Navigator::requested);
    f.view->selectPerson(QStringLiteral("per_dad"));
    EXPECT_EQ(f.part<QPushButton>("researchButton")->text(), q("Start Research"));
    f.click("researchButton");
    const Json& info = f.window.store.list(Collection::Information);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0]["title"], "Ola Berg");
    ASSERT_EQ(navigated.count(), 1);
    EXPECT_EQ(navigated[0][0].toString(), QStringLiteral("information"));
    EXPECT_EQ(navigated[0][1].toString(), kh::app::textOf(info[0], "id"));
    // My Research shows that item.
    auto* research =
        qobject_cast<kh::app::ResearchView*>(f.window.frame.viewFor(QStringLiteral("information")));
    ASSERT_NE(research, nullptr);
    ASSERT_NE(research->itemDialog(), nullptr);
    EXPECT_EQ(research->itemDialog()->itemId(), kh::app::textOf(info[0], "id"));
    research->itemDialog()->dismiss();
    // Back on the tree the same person's research is opened, not started again.
    f.window.frame.setRoute(QStringLiteral("family"));
    f.view->selectPerson(QStringLiteral("per_dad"));
    EXPECT_EQ(f.part<QPushButton>("researchButton")->text(), q("Open Research"));
    // The second click finds the existing item: no new item is created, and navigation is
    // requested again with the same id.
    f.click("researchButton");
    EXPECT_EQ(f.window.store.list(Collection::Information).size(), 1u);
    ASSERT_EQ(navigated.count(), 2);
    EXPECT_EQ(navigated[1][1].toString(), kh::app::textOf(info[0], "id"));

    // With research switched off the section is not shown.
    f.window.frame.setRoute(QStringLiteral("family"));
    // With research switched off, Ola's panel has no research button but still has its gallery
    // button.
    f.window.store.updateSettings(Json{{"researchEnabled", false}});
    f.view->selectPerson(QStringLiteral("per_dad"));
    EXPECT_EQ(f.part<QPushButton>("researchButton"), nullptr);
    EXPECT_NE(f.part<QPushButton>("addGalleryPhoto"), nullptr);
}

TEST(PersonPanel, AThreeGenerationFamilyBuiltThroughThePanelIsSavedAsBuilt) {
    Fixture f(kh::test::namedLibrary());
    ASSERT_NE(f.view, nullptr);
    f.window.store.updateSettings(Json{{"treeOnboarded", true}});
    // Selects the anchor, enters add mode and clicks the slot for the given kind. It returns the
    // new person's id, since adding selects the new relative.
    const auto add = [&](const QString& anchor, const char* kind) {
        f.view->selectPerson(anchor);
        f.click("panelAdd");
        Q_EMIT f.view->canvas()->addRelativeClicked(anchor, q(kind));
        return f.view->selectedPerson();
    };
    const QString dad = add(QStringLiteral("profile"), "father");
    const QString mum = add(QStringLiteral("profile"), "mother");
    const QString grandma = add(dad, "mother");
    // The partner is never named, so only four people go through the editor below.
    const QString partner = add(QStringLiteral("profile"), "partner");
    const QString son = add(QStringLiteral("profile"), "son");
    // Names given in the editor, opened by double-click on each card.
    const QList<QPair<QString, const char*>> names = {
        {dad, "Ola"}, {mum, "Kari"}, {grandma, "Sigrid"}, {son, "Leo"}};
    for (const auto& [id, given] : names) {
        Q_EMIT f.view->canvas()->personDoubleClicked(id);
        PersonEditor* editor = f.controller().editor();
        ASSERT_NE(editor, nullptr);
        editor->field("givenName")->setText(q(given));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    }
    // The partnership is marked as not a marriage from the user's panel.
    f.view->selectPerson(QStringLiteral("profile"));
    // Picking "partner" on the user's card writes married false on the profile's partner link.
    pick(f.part<Select>("partnerType"), "partner");

    // The store is flushed so that library.db on disk holds every change, and the file is then
    // parsed as JSON.
    ASSERT_TRUE(f.window.store.flushAndWait(5000));
    const Json saved =
        Json::parse(kh::test::readFile(fs::path(f.window.store.baseDir().toStdString()) / "library.db"));
    std::map<std::string, Json> byId;
    for (const Json& p : saved["people"])
        byId[p["id"].get<std::string>()] = p;
    // Five records are expected: dad, mum, grandma, partner and son. The user's profile is not
    // counted among them.
    ASSERT_EQ(byId.size(), 5u);
    const auto labelOf = [&](const QString& id) {
        return byId[id.toStdString()]["displayRelationship"];
    };
    EXPECT_EQ(labelOf(dad), "Birth Father");
    EXPECT_EQ(labelOf(mum), "Birth Mother");
    EXPECT_EQ(labelOf(grandma), "Grandmother");
    EXPECT_EQ(labelOf(partner), "Partner");
    EXPECT_EQ(labelOf(son), "Son");
    EXPECT_EQ(byId[grandma.toStdString()]["givenName"], "Sigrid");
    // The son takes the user's family name, as the placeholder father does in the first test.
    EXPECT_EQ(byId[son.toStdString()]["familyName"], "Lima");
    std::set<std::string> links;
    // Each link becomes "from>to:kind". A "+married" or "+unmarried" suffix is added only when the
    // link has a "married" key, so the parent keys below carry none and only the partner link has
    // one.
    for (const Json& l : saved["relationships"])
        links.insert(l["fromPersonId"].get<std::string>() + ">" + l["toPersonId"].get<std::string>() + ":" +
                     l["relationship"].get<std::string>() +
                     (l.contains("married") ? (l["married"] == true ? "+married" : "+unmarried") : ""));
    const auto key = [](const QString& a, const QString& b, const char* kind) {
        return a.toStdString() + ">" + b.toStdString() + ":" + kind;
    };
    EXPECT_EQ(links, (std::set<std::string>{key(dad, QStringLiteral("profile"), "parent"),
                                            key(mum, QStringLiteral("profile"), "parent"),
                                            key(grandma, dad, "parent"),
                                            key(QStringLiteral("profile"), partner, "partner+unmarried"),
                                            key(QStringLiteral("profile"), son, "parent")}));
    // The son's card names him by kinship as the user's son; the grandmother as Grandmother.
    f.view->selectPerson(son);
    EXPECT_EQ(f.badge(), q("Your Son"));
    f.view->selectPerson(grandma);
    EXPECT_EQ(f.badge(), q("Your Grandmother"));
}
