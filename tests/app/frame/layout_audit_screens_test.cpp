// Every screen of the real window, at the usual window sizes in both themes, passes the layout
// audit: no clipped label, no overlapping siblings, nothing outside the window.
#include "app/frame/onboarding_screen.h"
#include "app/frame/routes.h"
#include "app/home/profile_editor.h"
#include "app/records/book_writer.h"
#include "app/records/documents_view.h"
#include "app/records/gallery_view.h"
#include "app/records/locations_view.h"
#include "app/records/note_export_dialog.h"
#include "app/records/notes_view.h"
#include "app/records/research_export_dialog.h"
#include "app/records/research_view.h"
#include "app/records/sample_files.h"
#include "app/records/timeline_view.h"
#include "app/settings/lock_curtain.h"
#include "app/settings/privacy_lock.h"
#include "app/settings/settings_view.h"
#include "app/support/layout_audit.h"
#include "app/support/test_context.h"
#include "app/tree/exports/picture_export_dialog.h"
#include "app/tree/exports/wall_print_wizard.h"
#include "app/tree/family_view.h"
#include "app/tree/person/person_controller.h"
#include "app/tree/person/person_panel.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/thumbnail_service.h"
#include "core/platform/owner_auth.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

using Json = kh::Json;
using kh::app::Frame;
namespace fs = std::filesystem;

namespace {

struct WindowSize {
    // A window size in pixels, width then height.
    int width, height;
};
// Three sizes in two themes give six audits and screenshots for each state; a test with three
// states makes 18.
constexpr WindowSize kSizes[] = {{1024, 700}, {1480, 940}, {1920, 1080}};
const char* const kThemes[] = {"light", "dark"};

// Shows the window at every size and theme and audits each state `states` can put it in.
// `setTheme` applies "light" or "dark" the way the screen takes it.
void auditEverywhere(kh::test::RealWindow& window, const QString& screenName,
                     const std::function<void(const QString&)>& setTheme,
                     const QList<QPair<QString, std::function<void()>>>& states) {
    // The loops run theme outermost, then size, then state, so each state's function runs once per
    // theme and size and must cope with whatever the state before it left open.
    Frame& frame = window.frame;
    frame.show();
    // Waits until the window is exposed, so the layout has real geometry before it is audited.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    for (const char* theme : kThemes) {
        setTheme(QString::fromLatin1(theme));
        for (const WindowSize& size : kSizes) {
            // The size is set before the states run; each state is then audited at that size.
            frame.resize(size.width, size.height);
            for (const auto& [state, enter] : states) {
                enter();
                // Answers of the commands a view asks on showing (Settings asks three) change
                // its content; on a busy machine they can arrive after the layout settles.
                window.settle();
                kh::test::settleLayout(frame);
                // Names the audit and its screenshot, e.g. screen main, state dashboard, 1024x700,
                // light gives main-dashboard-1024x700-light.
                const QString name = QStringLiteral("%1-%2-%3x%4-%5")
                                         .arg(screenName, state)
                                         .arg(size.width)
                                         .arg(size.height)
                                         .arg(theme);
                // Every failure from the audit below carries the name of the state, size and theme
                // it came from.
                SCOPED_TRACE(name.toStdString());
                EXPECT_TRUE(kh::test::layoutIsClean(frame));
                window.shoot(name);
            }
        }
    }
}

std::function<void(const QString&)> themeOf(kh::test::RealWindow& window) {
    // Sets the theme on the window's theme object, not on the library; the window is captured by
    // reference and must outlive the returned function.
    return [&window](const QString& theme) {
        window.theme.setSetting(theme);
    };
}

void writeRegistry(const std::string& libraryPath) {
    // Reads HOME when called, so in MissingLibrary it runs after the ScopedHome is made; the
    // registry names a library folder that is never created.
    const fs::path folder = fs::path(std::getenv("HOME")) / ".local/share/app.kinhaven.desktop";
    fs::create_directories(folder);
    kh::test::writeFile(folder / "registry.json",
                        Json{{"activeLibrary", libraryPath}, {"label", nullptr}}.dump());
}

// A library with a profile, a family, events, research, notes, places and a photo, written by
// the store's own actions over the small family of the GEDCOM export fixture.
void fillLibrary(kh::test::RealWindow& window, const fs::path& home) {
    // The fixture is read as JSON, so it has to be valid JSON; its settings are then replaced as a
    // whole by onboarded true, dropping any other settings it had.
    Json doc = Json::parse(
        kh::test::readFile(fs::path(KH_OWN_FIXTURES_DIR) / "gedcom/export/mixed-families.library.json"));
    doc["settings"] = {{"onboarded", true}};
    kh::test::seedLibrary(doc);
    // The ASSERTs here only return from this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop their own test as well.
    ASSERT_TRUE(window.startAndSettle());
    kh::app::StoreAdapter& store = window.store;
    store.addEvent({{"kind", "adoption"},
                    {"title", "Moved to Leeds with my adoptive family"},
                    {"approxLabel", "Summer 1992"},
                    {"location", "Leeds"},
                    {"notes", "We travelled by ferry from Bergen; I was two."}});
    store.addEvent(
        {{"kind", "search"}, {"title", "Found my original birth certificate"}, {"date", "2015-03-14"}});
    store.addInformation({{"type", "contact"},
                          {"title", "Letter from the adoption agency"},
                          {"description", "The agency confirmed the names of both birth parents."},
                          {"confidence", "confirmed"}});
    store.addLocation(
        {{"kind", "birthplace"}, {"name", "Haukeland hospital"}, {"address", "Bergen, Norway"}});
    // addNote returns the new note, whose id is the only way to fill it in with updateNote.
    const Json note = store.addNote(std::nullopt);
    store.updateNote(QString::fromStdString(note["id"].get<std::string>()),
                     {{"title", "Questions for Kari"}, {"body", "What was my first name at birth?"}});
    // A 320 by 240 picture in one colour is saved in the home, then import_document copies it into
    // the library and answers the stored path that the document entry uses.
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(QColor(120, 160, 200));
    const fs::path photoPath = home / "harbour.png";
    ASSERT_TRUE(photo.save(QString::fromStdString(photoPath.string())));
    auto copied = window.commands.callAndWait("import_document",
                                              {{"sourcePath", photoPath.string()}, {"category", "Photos"}});
    // error() is read only when the call failed, so the message is empty on success.
    ASSERT_TRUE(copied.ok()) << (copied.ok() ? "" : copied.error());
    store.addDocument({{"title", "Bergen harbour"},
                       {"path", copied->get<std::string>()},
                       {"fileName", "harbour.png"},
                       {"ext", "png"},
                       {"storageMode", "copy"},
                       {"gallery", true},
                       {"caption", "The harbour the ferry left from"}});
    // Lets the answers and changes from the actions above arrive before a test goes on.
    window.settle();
}

// A state that shows `route` and lets `act` open something there, closing what the state before
// opened; pictures being made for the page are waited for.
std::function<void()> showState(kh::test::RealWindow& window, QPointer<kh::app::ModalDialog>& open,
                                const QString& route, const std::function<void(kh::app::ViewPage*)>& act) {
    // open is held by reference, so the dialog recorded by one state is the one dismissed when the
    // next state starts; the caller's QPointer must outlive the states.
    return [&window, &open, route, act] {
        // A QPointer turns null when its dialog is deleted, so a dialog already gone is not
        // dismissed twice.
        if (open)
            open->dismiss();
        // Short wait so the dismissed dialog can go away before the route changes.
        QTest::qWait(10);
        window.frame.setRoute(route);
        act(window.frame.viewFor(route));
        // Waits up to 10 seconds for the thumbnails the page asked for, so the audit sees the page
        // with its pictures.
        kh::app::ThumbnailService::shared().waitForIdle(10000);
        const auto dialogs = window.frame.findChildren<kh::app::ModalDialog*>();
        // The last ModalDialog found is taken as the one this state opened; none found clears
        // open.
        open = dialogs.isEmpty() ? nullptr : dialogs.last();
    };
}

} // namespace

TEST(LayoutAuditScreens, Loading) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    // No startAndSettle, so the window stays on the loading screen; the single state does nothing.
    ASSERT_EQ(window.frame.screen(), Frame::Screen::Loading);
    auditEverywhere(window, QStringLiteral("loading"), themeOf(window), {{QStringLiteral("spinner"), [] {
                                                                          }}});
}

TEST(LayoutAuditScreens, OnboardingAtEachStep) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    ASSERT_EQ(window.frame.screen(), Frame::Screen::Onboarding);
    auto* wizard = window.frame.findChild<kh::app::OnboardingScreen*>();
    QList<QPair<QString, std::function<void()>>> states;
    // One state per onboarding step, from 0 up to kSteps minus one.
    for (int step = 0; step < kh::app::OnboardingScreen::kSteps; ++step)
        states.append({QStringLiteral("step%1").arg(step), [wizard, step] {
                           wizard->goTo(step);
                       }});
    states.append({QStringLiteral("step1-birth-name"), [wizard] {
                       wizard->goTo(1);
                       // Clicks the link only while it is visible, so a link that is no longer
                       // shown is not clicked on later sizes and themes.
                       if (auto* link = wizard->findChild<QPushButton*>("addBirthName"); link->isVisible())
                           link->click();
                   }});
    auditEverywhere(window, QStringLiteral("onboarding"), themeOf(window), states);
}

TEST(LayoutAuditScreens, MissingLibrary) {
    kh::test::ScopedHome home;
    // A long path so the missing-library card has to fit a long path line; the folder does not
    // exist, so start-up gives the Missing screen.
    writeRegistry("/media/ann/Backup/Family Library/with a rather long folder name for the path line");
    kh::test::RealWindow window;
    ASSERT_TRUE(window.startAndSettle());
    ASSERT_EQ(window.frame.screen(), Frame::Screen::Missing);
    auditEverywhere(window, QStringLiteral("missing"), themeOf(window), {{QStringLiteral("card"), [] {
                                                                          }}});
}

TEST(LayoutAuditScreens, EveryRouteOfTheSidebar) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    ASSERT_NO_FATAL_FAILURE(fillLibrary(window, home.path()));
    ASSERT_EQ(window.frame.screen(), Frame::Screen::Main);
    QList<QPair<QString, std::function<void()>>> states;
    for (const kh::app::Route& route : kh::app::routes())
        states.append({route.id, [&window, id = route.id] {
                           window.frame.setRoute(id);
                       }});
    auditEverywhere(
        window, QStringLiteral("main"),
        [&window](const QString& theme) {
            // Main-window tests set the theme through the library settings and settle, so the
            // change reaches the window through the store.
            window.store.updateSettings(Json{{"theme", theme.toStdString()}});
            window.settle();
        },
        states);
}

TEST(LayoutAuditScreens, ProfileEditorOverTheDashboard) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    ASSERT_NO_FATAL_FAILURE(fillLibrary(window, home.path()));
    window.frame.setRoute(QStringLiteral("dashboard"));
    QPointer<kh::app::ProfileEditor> editor;
    auditEverywhere(window, QStringLiteral("profile-editor"),
                    [&window](const QString& theme) {
                        window.store.updateSettings(Json{{"theme", theme.toStdString()}});
                        window.settle();
                    },
                    {{QStringLiteral("open"), [&window, &editor] {
                          // The editor is opened once; the QPointer keeps it across sizes and
                          // themes, so each run audits the same dialog.
                          if (!editor)
                              editor = kh::app::ProfileEditor::open(window.frame.window(), window.store);
                      }}});
    // Checks that the editor was still open after all six runs.
    ASSERT_TRUE(editor);
}

TEST(LayoutAuditScreens, TimelineAndLocationsDialogs) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    ASSERT_NO_FATAL_FAILURE(fillLibrary(window, home.path()));
    QPointer<kh::app::ModalDialog> open;
    auto show = [&window, &open](const QString& route, const std::function<void(kh::app::ViewPage*)>& act) {
        return showState(window, open, route, act);
    };
    // Reads the first entries of the timeline and locations lists; fillLibrary has just added one
    // of each, so the lists are not empty.
    const QString firstEvent =
        QString::fromStdString(window.store.list(kh::app::Collection::Timeline)[0]["id"].get<std::string>());
    const QString firstPlace =
        QString::fromStdString(window.store.list(kh::app::Collection::Locations)[0]["id"].get<std::string>());
    QList<QPair<QString, std::function<void()>>> states = {
        {QStringLiteral("timeline-editor"), show(QStringLiteral("timeline"),
                                                 [](kh::app::ViewPage* page) {
                                                     // Opens the timeline editor with an empty id, while
                                                     // the locations state below opens an existing place
                                                     // by its id.
                                                     qobject_cast<kh::app::TimelineView*>(page)->openEditor(
                                                         QString());
                                                 })},
        {QStringLiteral("timeline-delete"), show(QStringLiteral("timeline"),
                                                 [firstEvent](kh::app::ViewPage* page) {
                                                     qobject_cast<kh::app::TimelineView*>(page)->askDelete(
                                                         firstEvent);
                                                 })},
        {QStringLiteral("locations-editor"), show(QStringLiteral("locations"),
                                                  [firstPlace](kh::app::ViewPage* page) {
                                                      qobject_cast<kh::app::LocationsView*>(page)->openEditor(
                                                          firstPlace);
                                                  })},
    };
    auditEverywhere(
        window, QStringLiteral("records"),
        [&window](const QString& theme) {
            window.store.updateSettings(Json{{"theme", theme.toStdString()}});
            window.settle();
        },
        states);
}

// Notes with a photo in the note, folders, the Book Writer, the export dialog opened all the way
// and the gallery picker.
TEST(LayoutAuditScreens, NotesBookWriterAndDialogs) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    ASSERT_NO_FATAL_FAILURE(fillLibrary(window, home.path()));
    kh::app::StoreAdapter& store = window.store;
    // A folder with a long name, to test how the notes page fits it.
    const Json folder = store.addNoteFolder("Letters from the agency and other long folder names");
    const QString noteId =
        QString::fromStdString(store.list(kh::app::Collection::Notes)[0]["id"].get<std::string>());
    // docs.back() is the photo fillLibrary added last; the first note gets it as an image, is
    // pinned and is moved into the new folder.
    const Json& docs = store.list(kh::app::Collection::Documents);
    store.updateNote(noteId,
                     {{"imageDocIds", {docs.back()["id"]}}, {"pinned", true}, {"folderId", folder["id"]}});
    // A second note left empty.
    store.addNote(std::nullopt);
    window.settle();
    QPointer<kh::app::ModalDialog> open;
    // Sets the notes route on every call, so a state never works on a view left hidden by another
    // route.
    auto notes = [&window] {
        window.frame.setRoute(QStringLiteral("notes"));
        return qobject_cast<kh::app::NotesView*>(window.frame.viewFor(QStringLiteral("notes")));
    };
    // Every notes state starts here: a dialog from the state before is dismissed and an open Book
    // Writer is finished, since states run one after another and each sees what the last left.
    auto reset = [&window, &open, notes] {
        if (open)
            open->dismiss();
        if (kh::app::BookWriter* writer = notes()->bookWriter())
            writer->finish();
        QTest::qWait(10);
    };
    QList<QPair<QString, std::function<void()>>> states = {
        {QStringLiteral("notes-editor"),
         [&, noteId] {
             reset();
             // The entry id __all__ is selected before the note, so the first note is shown from
             // the all-notes list.
             notes()->selectEntry(QStringLiteral("__all__"));
             notes()->selectNote(noteId);
         }},
        {QStringLiteral("notes-empty-folder"),
         [&] {
             reset();
             notes()->newFolder();
         }},
        {QStringLiteral("notes-book-writer"),
         [&, noteId] {
             reset();
             notes()->selectNote(noteId);
             notes()->openBookWriter();
         }},
        {QStringLiteral("notes-export"),
         [&, noteId] {
             reset();
             notes()->selectNote(noteId);
             notes()->openExport();
             auto* dialog = window.frame.window()->findChild<kh::app::NoteExportDialog*>();
             // Opens the advanced part only when it is hidden, so the dialog is audited all the
             // way open and a later run does not close it again.
             if (dialog && dialog->advancedPart()->isHidden())
                 dialog->advancedToggle()->click();
             // Recording the dialog lets the next reset dismiss it.
             open = dialog;
         }},
        {QStringLiteral("notes-gallery-picker"),
         [&, noteId] {
             reset();
             notes()->selectNote(noteId);
             notes()->openGalleryPicker();
             const auto dialogs = window.frame.findChildren<kh::app::ModalDialog*>();
             open = dialogs.isEmpty() ? nullptr : dialogs.last();
         }},
    };
    auditEverywhere(
        window, QStringLiteral("notes"),
        [&window](const QString& theme) {
            window.store.updateSettings(Json{{"theme", theme.toStdString()}});
            window.settle();
        },
        states);
    // Closes whatever the last state left open before the window goes away.
    reset();
}

TEST(LayoutAuditScreens, ResearchItemViewEditorsAndKindPicker) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    ASSERT_NO_FATAL_FAILURE(fillLibrary(window, home.path()));
    const Json& people = window.store.list(kh::app::Collection::People);
    ASSERT_FALSE(people.empty());
    // A person item with every field the item view can show; the attachment paths point at files
    // that do not exist.
    const Json person = window.store.saveInformation(
        {{"type", "person"},
         {"title", "Kari Nordmann"},
         {"description", "Possibly my birth mother; the agency letter names her."},
         {"notes", "# What we know\n- Born in **Bergen**\n- Worked at the *hospital*"},
         {"tags", {"mother", "bergen"}},
         {"relatedPersonIds", {people[0]["id"]}},
         {"links", {{{"id", "lnk_1"}, {"label", "Profile"}, {"url", "https://example.org/kari"}}}},
         {"fields", {{"birthYear", "1961"}, {"relationship", "Birth mother"}}},
         {"confidence", "likely"},
         {"status", "researching"},
         {"attachments",
          {{{"id", "att_1"},
            {"path", "/nowhere/agency-letter.pdf"},
            {"fileName", "agency-letter.pdf"},
            {"ext", "pdf"},
            {"storageMode", "link"},
            {"kind", "file"}},
           {{"id", "att_2"},
            {"path", "/nowhere/birth-certificate-scan.jpg"},
            {"fileName", "birth-certificate-scan.jpg"},
            {"ext", "jpg"},
            {"storageMode", "link"},
            {"kind", "file"}}}}});
    const QString personId = QString::fromStdString(person["id"].get<std::string>());
    window.settle();
    QPointer<kh::app::ModalDialog> open;
    auto show = [&window, &open](const std::function<void(kh::app::ResearchView*)>& act) {
        // Unlike showState, each research state dismisses every open ModalDialog, not only the one
        // recorded last.
        return [&window, &open, act] {
            for (kh::app::ModalDialog* dialog : window.frame.findChildren<kh::app::ModalDialog*>())
                dialog->dismiss();
            QTest::qWait(10);
            window.frame.setRoute(QStringLiteral("information"));
            act(qobject_cast<kh::app::ResearchView*>(window.frame.viewFor(QStringLiteral("information"))));
            const auto dialogs = window.frame.findChildren<kh::app::ModalDialog*>();
            open = dialogs.isEmpty() ? nullptr : dialogs.last();
        };
    };
    const QList<QPair<QString, std::function<void()>>> states = {
        {QStringLiteral("workspace"), show([](kh::app::ResearchView*) {})},
        {QStringLiteral("item-view"), show([personId](kh::app::ResearchView* v) { v->openItem(personId); })},
        {QStringLiteral("edit-person"),
         show([personId](kh::app::ResearchView* v) { v->openEditor(personId); })},
        {QStringLiteral("add-contact"), show([](kh::app::ResearchView* v) { v->openNewEditor("contact"); })},
        {QStringLiteral("add-social"), show([](kh::app::ResearchView* v) { v->openNewEditor("social"); })},
        {QStringLiteral("kind-picker"), show([](kh::app::ResearchView* v) { v->openKindPicker(); })},
        {QStringLiteral("export"),
         show([](kh::app::ResearchView* v) { v->openExport()->withAttachments()->click(); })},
        {QStringLiteral("export-chooser"), show([](kh::app::ResearchView* v) {
             // The chooser is opened over the export dialog after its attachments option is
             // clicked, so both are open when audited.
             auto* dialog = v->openExport();
             dialog->withAttachments()->click();
             dialog->openChooser();
         })},
    };
    auditEverywhere(
        window, QStringLiteral("research"),
        [&window](const QString& theme) {
            window.store.updateSettings(Json{{"theme", theme.toStdString()}});
            window.settle();
        },
        states);
}

TEST(LayoutAuditScreens, FamilyTreeWelcomeChartAndAddMode) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    // No people and no tree started yet: the welcome card first.
    Json doc = kh::test::namedLibrary();
    // An empty list of tree sides and no people, so the family page starts on its welcome card.
    doc["settings"]["enabledTreeSides"] = Json::array();
    kh::test::seedLibrary(doc);
    ASSERT_TRUE(window.startAndSettle());
    window.frame.setRoute(QStringLiteral("family"));
    auto* view = qobject_cast<kh::app::FamilyView*>(window.frame.currentView());
    ASSERT_NE(view, nullptr);
    const auto setTheme = [&window](const QString& theme) {
        window.store.updateSettings(Json{{"theme", theme.toStdString()}});
        window.settle();
    };
    // The welcome card is audited on its own before the library changes below.
    auditEverywhere(window, QStringLiteral("family"), setTheme, {{QStringLiteral("welcome"), [] {
                                                                  }}});
    // A started tree with all three sides (tabs shown), then add mode on the user's card.
    window.store.updateSettings(Json{{"treeOnboarded", true}});
    window.store.addPerson({{"givenName", "Kari"},
                            {"sex", "female"},
                            {"group", "birth"},
                            {"displayRelationship", "Birth Mother"}});
    window.settle();
    // The person added and treeOnboarded must have replaced the welcome card with the chart.
    ASSERT_FALSE(view->showsWelcome());
    auditEverywhere(window, QStringLiteral("family"), setTheme,
                    {{QStringLiteral("chart"),
                      [view] {
                          // At each size the chart state runs after the add-mode state of the size
                          // before, so it leaves add mode first.
                          view->leaveAddMode();
                      }},
                     {QStringLiteral("add-mode"), [view] {
                          // Add mode is entered on the profile card.
                          view->enterAddMode(QStringLiteral("profile"));
                      }}});
}

// The privacy lock's curtain over the main screen, in its system-prompt and password forms, with
// and without the failure text.
TEST(LayoutAuditScreens, LockCurtain) {
    // The same audit runs once with the system-prompt form and once with the password form of the
    // curtain.
    for (bool withPassword : {false, true}) {
        SCOPED_TRACE(withPassword ? "password" : "system prompt");
        kh::test::ScopedHome home;
        // The scripted authenticator is installed before the window is made and cleared at the end
        // of each pass, so the second pass and later tests do not inherit it.
        auto auth = std::make_shared<kh::platform::ScriptedOwnerAuthenticator>();
        auth->withPassword = withPassword;
        kh::platform::setOwnerAuthenticator(auth);
        Json doc = kh::test::namedLibrary();
        // lockOnStart makes the curtain show after start-up; showing is waited for because it does
        // not happen inside startAndSettle.
        doc["settings"]["privacy"] = {{"lockOnStart", true}};
        kh::test::seedLibrary(doc);
        kh::test::RealWindow window;
        ASSERT_TRUE(window.startAndSettle());
        auto* curtain = window.frame.lockCurtain();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.frame.privacyLock().showing(); }, 5000));
        auditEverywhere(window, withPassword ? QStringLiteral("lock-password") : QStringLiteral("lock"),
                        themeOf(window),
                        {{QStringLiteral("locked"),
                          [] {
                          }},
                         {QStringLiteral("failed"), [&] {
                              // Unlocks only while the error text is hidden and then waits for the
                              // check to end, so the failed state is reached once and later runs
                              // audit the same text.
                              if (!curtain->errorLabel()->isVisible()) {
                                  curtain->unlockButton()->click();
                                  EXPECT_TRUE(QTest::qWaitFor(
                                      [&] { return !window.frame.privacyLock().verifying(); }, 5000));
                              }
                          }}});
        // After both the locked and failed states the curtain must still cover the window.
        EXPECT_TRUE(curtain->isVisible());
        kh::platform::setOwnerAuthenticator(nullptr);
    }
}

TEST(LayoutAuditScreens, TreeExportDialogs) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    ASSERT_NO_FATAL_FAILURE(fillLibrary(window, home.path()));
    window.store.updateSettings(Json{{"treeOnboarded", true}});
    window.settle();
    window.frame.setRoute(QStringLiteral("family"));
    auto* view = qobject_cast<kh::app::FamilyView*>(window.frame.currentView());
    ASSERT_NE(view, nullptr);
    QPointer<kh::app::ModalDialog> open;
    const auto closeOpen = [&open] {
        if (open)
            open->dismiss();
        QTest::qWait(10);
    };
    QList<QPair<QString, std::function<void()>>> states = {
        {QStringLiteral("picture-export"), [&] {
             closeOpen();
             // Picture export opens from the family page's export button.
             view->exportButton()->click();
             auto* dialog = window.frame.window()->findChild<kh::app::PictureExportDialog*>();
             open = dialog;
             // Waits up to 10 seconds until the dialog shows at least one preview, so the audit
             // sees it with pictures.
             ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->previewsShown() > 0; }, 10000));
         }}};
    // Five wizard states, named step1 to step5 and going to steps 0 to 4.
    for (int step = 0; step < 5; ++step)
        states.append({QStringLiteral("wall-print-step%1").arg(step + 1), [&, step] {
                           // The cast is null when open is the picture dialog or nothing, so at
                           // each size step1 closes the picture dialog and opens the wizard, and
                           // steps 2 to 5 reuse it.
                           auto* wizard = qobject_cast<kh::app::WallPrintWizard*>(open.data());
                           if (!wizard) {
                               closeOpen();
                               view->wallPrintButton()->click();
                               wizard = window.frame.window()->findChild<kh::app::WallPrintWizard*>();
                               open = wizard;
                           }
                           // Previews must be shown before changing step, as in the picture export
                           // state.
                           ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->previewsShown() > 0; }, 10000));
                           wizard->goToStep(step);
                       }});
    auditEverywhere(
        window, QStringLiteral("tree-exports"),
        [&window](const QString& theme) {
            window.store.updateSettings(Json{{"theme", theme.toStdString()}});
            window.settle();
        },
        states);
}

// Settings with its open states: the page message, the rename row, the health report and an
// archive chosen for import whose profile has the user's own name (the warning), seen from the
// top, the middle and the bottom of the page.
TEST(LayoutAuditScreens, SettingsWithItsBoxesOpen) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    ASSERT_NO_FATAL_FAILURE(fillLibrary(window, home.path()));
    // The archive is written inside the test's home.
    const fs::path archive = home.path() / "same-name.zip";
    // An archive in the older layout (the preview reads data.json) holding this very document.
    ASSERT_TRUE(window.commands
                    .callAndWait("zip_files",
                                 {{"dest", archive.string()},
                                  {"textFiles",
                                   Json::array({Json::array({"data.json", window.store.document().dump()})})},
                                  {"filePaths", Json::array()}})
                    .ok());
    window.frame.setRoute(QStringLiteral("settings"));
    auto* view = qobject_cast<kh::app::SettingsView*>(window.frame.currentView());
    ASSERT_NE(view, nullptr);
    // Finds a page button by its object name.
    const auto button = [view](const char* name) {
        return view->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    // Opens everything once; later calls find it open.
    const auto open = [&window, view, button, archive] {
        if (view->pageMessage().isEmpty())
            view->setPageMessage(QStringLiteral("Saved a GEDCOM backup of your family tree."));
        if (!view->findChild<QWidget*>(QStringLiteral("renameRow"))->isVisible())
            button("renameLibrary")->click();
        auto* health = view->findChild<QWidget*>(QStringLiteral("healthReport"));
        if (!health->isVisible()) {
            button("verifyLibrary")->click();
            ASSERT_TRUE(QTest::qWaitFor([health] { return health->isVisible(); }, 10000));
        }
        auto* choice = view->findChild<QWidget*>(QStringLiteral("archiveChoice"));
        if (!choice->isVisible()) {
            button("importLibrary")->click();
            // The import confirmation is typed before the archive is chosen.
            view->findChild<QLineEdit*>(QStringLiteral("confirmImport"))->setText(QStringLiteral("CONFIRM"));
            // Queues the archive path on openAnswers before chooseArchive is clicked, so the
            // choice that follows has that file.
            window.services.openAnswers.enqueue({QString::fromStdString(archive.string())});
            button("chooseArchive")->click();
            ASSERT_TRUE(QTest::qWaitFor([choice] { return choice->isVisible(); }, 5000));
        }
        // The same-name warning must be showing once the archive choice is open.
        ASSERT_TRUE(view->findChild<QWidget*>(QStringLiteral("sameNameWarning"))->isVisible());
    };
    const auto scrolledTo = [view, open](double fraction) {
        return [view, open, fraction] {
            open();
            // The layout is settled before reading the scroll range, so the maximum counts the
            // boxes just opened.
            kh::test::settleLayout(*view->window());
            QScrollBar* bar = view->scrollArea()->verticalScrollBar();
            // The value is the fraction of the maximum: with a maximum of 1200, 0.5 gives 600 and
            // 1 gives the bottom.
            bar->setValue(static_cast<int>(bar->maximum() * fraction));
        };
    };
    auditEverywhere(window, QStringLiteral("settings"),
                    [&window](const QString& theme) {
                        window.store.updateSettings(Json{{"theme", theme.toStdString()}});
                        window.settle();
                    },
                    {{QStringLiteral("top"), scrolledTo(0)},
                     {QStringLiteral("middle"), scrolledTo(0.5)},
                     {QStringLiteral("bottom"), scrolledTo(1)}});
}

TEST(LayoutAuditScreens, FamilyTreePersonPanelEditorAndLinkDialogs) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    ASSERT_NO_FATAL_FAILURE(fillLibrary(window, home.path()));
    kh::app::StoreAdapter& store = window.store;
    store.updateSettings(Json{{"treeOnboarded", true}});
    // Kari's panel with everything it can show: names, chips, research, photos, documents, a
    // partner with dates, the details, the label editor and the dates editor open.
    store.updatePerson(
        QStringLiteral("p1"),
        {{"maidenName", "Nordahl-Kristiansen"},
         {"alternativeNames", "Kari Dahl, Karin"},
         {"location", "Bergen, Hordaland, Norway"},
         {"birthDate", "12 March 1968"},
         {"deathDate", "2 February 2019"},
         {"localizedNames", {{{"language", "Russian"}, {"name", "Кари Даль"}}}},
         {"notes", "She worked at the harbour office for twenty years and wrote letters to the "
                   "agency every spring. Her sister kept them all in a blue box."}});
    // A partner relationship with a marriage date, which gives the panel a partner row with dates.
    store.addRelationship({{"fromPersonId", "p1"},
                           {"toPersonId", "p2"},
                           {"relationship", "partner"},
                           {"marriageDate", "1988"}});
    store.addInformation(
        {{"type", "person"},
         {"title", "Tracing Kari's letters"},
         {"relatedPersonIds", {"p1"}},
         {"attachments", {{{"fileName", "letter-1991-scan.pdf"}, {"path", "/x/letter.pdf"}}}}});
    const Json& docs = store.list(kh::app::Collection::Documents);
    // docs.back() is the photo fillLibrary imported; it is linked to p1 and its stored path is
    // used again for a second photo.
    const QString photoId = QString::fromStdString(docs.back()["id"].get<std::string>());
    const std::string photoPath = docs.back()["path"].get<std::string>();
    store.updateDocument(photoId, {{"linkedPersonIds", {"p1"}}});
    store.addDocument({{"title", "Photo two"},
                       {"path", photoPath},
                       {"fileName", "harbour.png"},
                       {"ext", "png"},
                       {"storageMode", "copy"},
                       {"gallery", true},
                       {"linkedPersonIds", {"p1"}}});
    // A document with a long title and a path that does not exist, also linked to p1.
    store.addDocument({{"title", "Birth certificate of Kari Nordahl-Kristiansen (copy from the archive)"},
                       {"path", "/x/cert.pdf"},
                       {"fileName", "cert.pdf"},
                       {"ext", "pdf"},
                       {"linkedPersonIds", {"p1"}}});
    window.settle();
    window.frame.setRoute(QStringLiteral("family"));
    auto* view = qobject_cast<kh::app::FamilyView*>(window.frame.currentView());
    ASSERT_NE(view, nullptr);
    kh::app::PersonController* person = view->personController();
    QPointer<kh::app::ModalDialog> open;
    const auto closeDialog = [&open] {
        if (open)
            open->dismiss();
        QTest::qWait(10);
    };
    const auto dialogOpened = [&window, &open] {
        const auto dialogs = window.frame.findChildren<kh::app::ModalDialog*>();
        open = dialogs.isEmpty() ? nullptr : dialogs.last();
    };
    // Clicks a named panel button only when the panel has it.
    const auto click = [person](const char* name) {
        if (auto* b = person->panel()->part<QPushButton>(QString::fromLatin1(name)))
            b->click();
    };
    QList<QPair<QString, std::function<void()>>> states = {
        {QStringLiteral("panel-user"),
         [&] {
             closeDialog();
             // The first state closes any dialog left by the last state of the size before.
             view->selectPerson(QStringLiteral("profile"));
         }},
        {QStringLiteral("panel-other-short"),
         [&] {
             view->selectPerson(QStringLiteral("p5"));
         }},
        {QStringLiteral("panel-other-long"),
         [&] {
             view->selectPerson(QStringLiteral("p1"));
             // Each part is opened only if the panel does not have it yet, so re-entering the
             // state does not click its button again.
             if (!person->panel()->part<QWidget>(QStringLiteral("profileDetails")))
                 click("panelProfile");
             if (!person->panel()->part<QWidget>(QStringLiteral("datesEditor")))
                 click("partnerDates");
             if (!person->panel()->part<QWidget>(QStringLiteral("labelEdit")))
                 click("renameLabel");
         }},
        {QStringLiteral("person-editor"),
         [&] {
             closeDialog();
             person->openEditPerson(QStringLiteral("p1"));
             // Records the dialog just opened so the next state can close it.
             dialogOpened();
         }},
        {QStringLiteral("link-dialog"),
         [&] {
             closeDialog();
             person->openLink(QStringLiteral("p1"), -1);
             dialogOpened();
         }},
        {QStringLiteral("drop-link-dialog"),
         [&] {
             closeDialog();
             person->openDropLink(QStringLiteral("p2"), QStringLiteral("p1"));
             dialogOpened();
         }},
    };
    auditEverywhere(
        window, QStringLiteral("family-person"),
        [&window](const QString& theme) {
            window.store.updateSettings(Json{{"theme", theme.toStdString()}});
            window.settle();
        },
        states);
    // The panel must still be visible after all states have run.
    ASSERT_TRUE(person->panel()->isVisible());
}

TEST(LayoutAuditScreens, DocumentsAndGalleryWithRealFiles) {
    kh::test::ScopedHome home;
    kh::test::RealWindow window;
    ASSERT_NO_FATAL_FAILURE(fillLibrary(window, home.path()));
    kh::app::StoreAdapter& store = window.store;
    // A document folder for the folder filter state below.
    const QString folder = QString::fromStdString(store.addDocFolder(QStringLiteral("Court papers"))["id"]);
    auto add = [&](const QString& source, Json fields) {
        // Each file is imported into the library first and the document entry points at the stored
        // copy; the name and extension come from the source file.
        auto copied = window.commands.callAndWait(
            "import_document", {{"sourcePath", source.toStdString()}, {"category", "Documents"}});
        ASSERT_TRUE(copied.ok());
        fields["path"] = copied->get<std::string>();
        fields["fileName"] = QFileInfo(source).fileName().toStdString();
        fields["ext"] = QFileInfo(source).suffix().toStdString();
        fields["storageMode"] = "copy";
        // A fixed dateAdded keeps that field the same from one run to the next.
        fields["dateAdded"] = "2024-05-01T10:00:00.000Z";
        store.addDocument(fields);
    };
    const auto at = [&](const char* name) {
        return QString::fromStdString((home.path() / name).string());
    };
    // A two-page PDF with text, filed in the folder with tags and a translation.
    add(kh::test::writePdf(at("birth.pdf"), 2, QStringLiteral("Certificate of birth")),
        {{"title", "Original birth certificate"},
         {"description", "Issued by the registry office in Bergen, with the stamp of the county court."},
         {"translation", "Born 3 May 1990 in Bergen."},
         {"originalLanguage", "Norwegian"},
         {"folderId", folder.toStdString()},
         {"tags", {"birth certificate", "official"}}});
    add(kh::test::writePdf(at("order.pdf"), 1, QStringLiteral("Adoption order")),
        {{"title", "Adoption order"}});
    add(kh::test::writePicture(at("letter.jpg")), {{"title", "Letter from my birth mother"}});
    // An empty file named as a PDF, to audit how a file with no content is shown.
    add(kh::test::writeBytes(at("empty.pdf"), QByteArray()), {{"title", "Scan that failed"}});
    window.settle();
    QPointer<kh::app::ModalDialog> open;
    auto show = [&window, &open](const QString& route, const std::function<void(kh::app::ViewPage*)>& act) {
        return showState(window, open, route, act);
    };
    // The id of the document added last, the empty PDF, which the editor state opens.
    const QString first = QString::fromStdString(store.list(kh::app::Collection::Documents).back()["id"]);
    QList<QPair<QString, std::function<void()>>> states = {
        {QStringLiteral("documents"), show(QStringLiteral("documents"), [](kh::app::ViewPage*) {})},
        {QStringLiteral("documents-folder"), show(QStringLiteral("documents"),
                                                  [folder](kh::app::ViewPage* page) {
                                                      qobject_cast<kh::app::DocumentsView*>(page)->setFilter(
                                                          folder);
                                                  })},
        {QStringLiteral("documents-editor"), show(QStringLiteral("documents"),
                                                  [first](kh::app::ViewPage* page) {
                                                      auto* view =
                                                          qobject_cast<kh::app::DocumentsView*>(page);
                                                      // The filter is set to all first, so the document is
                                                      // listed whatever the folder state before left.
                                                      view->setFilter(QStringLiteral("all"));
                                                      view->openEdit(first);
                                                  })},
        {QStringLiteral("gallery"), show(QStringLiteral("gallery"), [](kh::app::ViewPage*) {})},
        {QStringLiteral("gallery-viewer"), show(QStringLiteral("gallery"),
                                                [](kh::app::ViewPage* page) {
                                                    auto* view = qobject_cast<kh::app::GalleryView*>(page);
                                                    // Grouped items are shown before the viewer opens on
                                                    // the first one.
                                                    view->setHideGrouped(false);
                                                    view->openViewer(0);
                                                })},
    };
    auditEverywhere(
        window, QStringLiteral("records-files"),
        [&window](const QString& theme) {
            window.store.updateSettings(Json{{"theme", theme.toStdString()}});
            window.settle();
        },
        states);
}
