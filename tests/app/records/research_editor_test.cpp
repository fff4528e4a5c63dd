// The research item editor and item view on a real store: name parts, the certainty of a linked
// tree person in both directions, tags, two-way linked items, attachments (a file gone from disk
// shows as missing), links opened only for web, mail and phone, and hostile notes.
#include "app/context/store_adapter.h"
#include "app/records/notes_editor.h"
#include "app/records/research_editor.h"
#include "app/records/research_item_dialog.h"
#include "app/records/research_view.h"
#include "app/records/view_fixture.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/form_field.h"
#include "app/ui/notices.h"
#include "core/util/json.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

using Json = kh::Json;
using kh::app::Collection;
using kh::app::ResearchEditor;
using kh::app::ResearchView;

namespace {

// Seeds the store with one tree person (per_1, status confirmed), a person-type item info_p linked
// to it through relatedPersonIds with the same confidence, and a note item info_n with no links.
// The tests below open editors on these ids. The person item's four-word title is what the editor
// splits into name parts: the last word becomes lastName and the rest becomes firstName.
Json library() {
    return Json{{"people",
                 {{{"id", "per_1"},
                   {"givenName", "Maria"},
                   {"familyName", "Ortiz"},
                   {"group", "birth"},
                   {"displayRelationship", "Birth Mother"},
                   {"status", "confirmed"}}}},
                {"information",
                 {{{"id", "info_p"},
                   {"type", "person"},
                   {"title", "Maria del Carmen Ortiz"},
                   {"confidence", "confirmed"},
                   {"status", "active"},
                   {"relatedPersonIds", {"per_1"}},
                   {"fields", Json::object()},
                   {"updatedAt", "2025-01-02T00:00:00.000Z"}},
                  {{"id", "info_n"},
                   {"type", "note"},
                   {"title", "Ideas"},
                   {"confidence", "possible"},
                   {"status", "active"},
                   {"updatedAt", "2025-01-01T00:00:00.000Z"}}}}};
}

// Runs ResearchView over a real store. Items are read back with list(), and editors are opened
// through the view and then found among the window's children, since openEditor returns nothing.
struct EditorFixture : kh::test::ViewFixture<ResearchView> {
    using ViewFixture::ViewFixture;
    // The id must name an existing information item, because the recordById result is dereferenced
    // without a check.
    const Json& record(const char* id) {
        return *kh::app::recordById(list(Collection::Information), QString::fromLatin1(id));
    }
    ResearchEditor* edit(const char* id) {
        view->openEditor(QString::fromLatin1(id));
        return latestEditor();
    }
    // Takes the last ResearchEditor in the window's child order, which after several opens is the
    // most recent one. Returns null when no editor exists, which the first test checks before
    // using it.
    ResearchEditor* latestEditor() {
        const auto editors = window.findChildren<ResearchEditor*>();
        return editors.isEmpty() ? nullptr : editors.last();
    }
    // settle() runs before any check reads the store, so the save's writes are in place when the
    // lists are compared.
    void saveAndClose(ResearchEditor* editor) {
        editor->saveButton()->click();
        ctx->settle();
    }
    // Reads the status straight from the People collection, so the checks see what the editor
    // wrote to the tree person, not what the item holds.
    QString personStatus() {
        return kh::app::textOf(*kh::app::recordById(list(Collection::People), "per_1"), "status");
    }
};

} // namespace

TEST(ResearchEditor, PersonNamePartsAndCertaintyFollowTheTreePersonBothWays) {
    EditorFixture f(library());
    ResearchEditor* editor = f.edit("info_p");
    ASSERT_NE(editor, nullptr);
    // The title comes from the item's type, here "person".
    EXPECT_EQ(editor->title(), "Edit person");
    EXPECT_EQ(editor->nameEdit("firstName")->text(), "Maria del Carmen");
    EXPECT_EQ(editor->nameEdit("lastName")->text(), "Ortiz");

    // likely gives the tree person "possible"; reopening shows the person's status, not "likely".
    editor->confidenceSelect()->setValue("likely");
    // The padded middle part is trimmed before the parts are joined with single spaces. The first
    // part, "Luz" and the last part therefore give the four-part title checked below.
    editor->nameEdit("middleName")->setText(" Luz ");
    f.saveAndClose(editor);
    // The item keeps "likely", but the tree person gets "possible": the editor maps the item's
    // certainty onto the person's status instead of copying it.
    EXPECT_EQ(f.personStatus(), "possible");
    EXPECT_EQ(f.record("info_p")["title"], "Maria del Carmen Luz Ortiz");
    EXPECT_EQ(f.record("info_p")["confidence"], "likely");
    editor = f.edit("info_p");
    // Reopening reads the tree person's status, not the item's stored confidence, which is still
    // "likely" here.
    EXPECT_EQ(editor->confidenceSelect()->value(), "possible");
    editor->confidenceSelect()->setValue("disproved");
    f.saveAndClose(editor);
    // "disproved" maps to "unknown" on the tree person.
    EXPECT_EQ(f.personStatus(), "unknown");

    // The other way: the tree person's status changes, and the editor opens on it.
    f.store().updatePerson("per_1", Json{{"status", "confirmed"}});
    editor = f.edit("info_p");
    EXPECT_EQ(editor->confidenceSelect()->value(), "confirmed");
    // Dismissed without saving, so the store keeps the status set above.
    editor->dismiss();
}

TEST(ResearchEditor, TagsAndTwoWayLinkedItems) {
    EditorFixture f(library());
    ResearchEditor* editor = f.edit("info_n");
    EXPECT_EQ(editor->title(), "Edit note");
    QLineEdit* tags = editor->tagEdit();
    // Focus is set first, as a user would, before keys go to the tag field.
    tags->setFocus();
    // The leading "#" is dropped when Return commits, so the tag stored is the bare word.
    QTest::keyClicks(tags, "#Birthmother");
    QTest::keyClick(tags, Qt::Key_Return);
    // Trace of the keys: the comma commits "Birthmother" again, which is not added twice. " agency
    // ," commits the trimmed "agency". "letters" stays as text, Backspace turns it into "letter",
    // and clear() throws that text away. Backspace on the now empty field removes the last tag,
    // "agency". Enter then commits "archive", giving the two tags checked below.
    QTest::keyClicks(tags, "Birthmother,");
    QTest::keyClicks(tags, " agency ,");
    QTest::keyClicks(tags, "letters");
    QTest::keyClick(tags, Qt::Key_Backspace); // not empty: edits the text
    tags->clear();
    QTest::keyClick(tags, Qt::Key_Backspace); // empty: removes the last tag
    QTest::keyClicks(tags, "archive");
    QTest::keyClick(tags, Qt::Key_Enter);
    // Linking the person item from the note.
    for (auto* tick : editor->findChildren<QCheckBox*>("linkedItem"))
        if (tick->property("itemId") == "info_p")
            tick->click();
    f.saveAndClose(editor);
    EXPECT_EQ(f.record("info_n")["tags"], (Json{"Birthmother", "archive"}));
    // Saving the note also writes the link onto the person item, so the link holds from both
    // sides.
    EXPECT_EQ(f.record("info_p")["relatedInfoIds"], Json{"info_n"});

    editor = f.edit("info_p");
    for (auto* tick : editor->findChildren<QCheckBox*>("linkedItem"))
        if (tick->property("itemId") == "info_n") {
            EXPECT_TRUE(tick->isChecked());
            // Unticking from the person item's side removes the link on both items, leaving two
            // empty arrays.
            tick->click();
        }
    f.saveAndClose(editor);
    EXPECT_EQ(f.record("info_p")["relatedInfoIds"], Json::array());
    EXPECT_EQ(f.record("info_n")["relatedInfoIds"], Json::array());
}

TEST(ResearchEditor, AttachmentsAddedCopiedOrLinkedAndAGoneFileShowsAsMissing) {
    EditorFixture f(library());
    const std::filesystem::path dir = f.home.path() / "found";
    std::filesystem::create_directories(dir);
    const QString gif = QString::fromStdString((dir / "scan.gif").string());
    const QString pdf = QString::fromStdString((dir / "birth record.pdf").string());
    // Both files get the same few bytes, so only the extension tells them apart.
    for (const QString& path : {gif, pdf}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
    }
    ResearchEditor* editor = f.edit("info_n");
    // Each addFiles call takes the next queued answer as the file chooser's result.
    f.ctx->services.openAnswers.enqueue({gif});
    // The .gif is offered first, and at most the pdf rows below end up stored.
    editor->addFiles();
    f.ctx->services.openAnswers.enqueue({pdf});
    // With linkInPlace checked, the pdf is stored as a link to its original path.
    editor->linkInPlace()->setChecked(true);
    editor->addFiles();
    // Switching to copy adds the same pdf a second time, now copied into the library, so one file
    // yields two attachments.
    editor->findChild<QRadioButton*>("copyIntoFolder")->setChecked(true);
    f.ctx->services.openAnswers.enqueue({pdf});
    editor->addFiles();
    // The copy runs while the add button is disabled, and saving before it comes back would miss
    // the copied file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->addFileButton()->isEnabled(); }, 5000));
    f.saveAndClose(editor);
    const Json& attachments = f.record("info_n")["attachments"];
    ASSERT_EQ(attachments.size(), 2u); // the .gif was not taken
    EXPECT_EQ(attachments[0]["storageMode"], "link");
    EXPECT_EQ(attachments[0]["path"], pdf.toStdString());
    EXPECT_EQ(attachments[0]["ext"], "pdf");
    EXPECT_EQ(attachments[1]["storageMode"], "copy");
    EXPECT_EQ(attachments[1]["fileName"], "birth record.pdf");
    // The copy has its own path inside the library but keeps the original file name, space
    // included.
    EXPECT_NE(attachments[1]["path"], pdf.toStdString());
    EXPECT_TRUE(std::filesystem::exists(attachments[1]["path"].get<std::string>()));
    // Attachment ids start with "att_".
    EXPECT_EQ(attachments[0]["id"].get<std::string>().rfind("att_", 0), 0u);

    // The linked original is deleted: both the editor and the item view say so, and offer no Open.
    std::filesystem::remove(pdf.toStdString());
    editor = f.edit("info_n");
    EXPECT_EQ(editor->findChildren<QWidget*>("attachmentMissing").size(), 1);
    editor->dismiss();
    f.view->openItem("info_n");
    auto* item = f.view->itemDialog();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->findChildren<QWidget*>("attachmentMissing").size(), 1);
    const auto opens = item->findChildren<QPushButton*>("openAttachment");
    // Open buttons follow attachment order: the missing link first, which is disabled, then the
    // copy, which stays enabled.
    ASSERT_EQ(opens.size(), 2);
    EXPECT_FALSE(opens[0]->isEnabled());
    EXPECT_TRUE(opens[1]->isEnabled());
}

TEST(ResearchEditor, LinksOpenOnlyForWebMailAndPhone) {
    EditorFixture f(library());
    ResearchEditor* editor = f.edit("info_n");
    // Two empty link rows are added. The first one's open button starts disabled.
    editor->addLink();
    editor->addLink();
    QCoreApplication::processEvents(); // new rows show once the layout has placed them
    // Rows are made anew on each change: the ones shown are the current ones.
    const auto shown = [editor](auto list) {
        decltype(list) out;
        for (auto* widget : list)
            if (widget->isVisibleTo(editor))
                out << widget;
        return out;
    };
    const auto urls = shown(editor->findChildren<QLineEdit*>("linkUrl"));
    ASSERT_EQ(urls.size(), 2);
    const auto opens = shown(editor->findChildren<QToolButton*>("openLink"));
    EXPECT_FALSE(opens[0]->isEnabled()); // no address yet
    // A javascript: address is not web, mail or phone, so clicking its open button launches
    // nothing.
    urls[0]->setText("javascript:alert(1)");
    // The padding is trimmed before the address is handed to the launcher, which is why the
    // recorded URL below has none.
    urls[1]->setText(" https://example.org/profile ");
    opens[0]->click();
    opens[1]->click();
    // launchedUrls holds exactly one entry, the https address.
    EXPECT_EQ(f.ctx->services.launchedUrls, QList<QUrl>{QUrl("https://example.org/profile")});
    shown(editor->findChildren<QLineEdit*>("linkLabel"))[1]->setText("Profile");
    // Both rows are saved, including the one whose address cannot be opened.
    f.saveAndClose(editor);
    const Json& links = f.record("info_n")["links"];
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1]["label"], "Profile");
    // Link ids start with "lnk_".
    EXPECT_EQ(links[1]["id"].get<std::string>().rfind("lnk_", 0), 0u);
}

TEST(ResearchEditor, HostileNotesStayTextInThePreviewAndTheItemView) {
    EditorFixture f(library());
    // The note holds a raw HTML tag with an event handler, markdown bold, and a markdown link
    // whose target uses the javascript: scheme.
    const QString hostile = "<img src=x onerror=alert(1)> **bold**\n[x](javascript:alert(1))";
    ResearchEditor* editor = f.edit("info_n");
    editor->notes()->setText(hostile);
    editor->notes()->setPreviewing(true);
    const QString preview = editor->notes()->preview()->text();
    // The raw tag comes out escaped as visible text, while the markdown bold still renders as
    // strong. The link renders with no href at all.
    EXPECT_TRUE(preview.contains("&lt;img src=x onerror=alert(1)&gt;")) << preview.toStdString();
    EXPECT_TRUE(preview.contains("<strong>bold</strong>"));
    EXPECT_FALSE(preview.contains("<img"));
    EXPECT_FALSE(preview.contains("href"));
    f.saveAndClose(editor);
    f.view->openItem("info_n");
    // The item view's notes label is held to the same rule as the editor's preview.
    const QString shown = f.view->itemDialog()->findChild<QLabel*>("itemNotes")->text();
    EXPECT_FALSE(shown.contains("<img"));
    EXPECT_FALSE(shown.contains("href"));

    // Blank notes preview as a plain sentence.
    editor = f.edit("info_n");
    // Whitespace and a newline count as blank.
    editor->notes()->setText("  \n");
    editor->notes()->setPreviewing(true);
    EXPECT_EQ(editor->notes()->preview()->text(), "Nothing to preview yet.");
    editor->dismiss();
}

TEST(ResearchEditor, NewContactAboutAPersonAndANewTreePerson) {
    EditorFixture f(library());
    // A new contact editor, found through latestEditor because openNewEditor returns nothing.
    f.view->openNewEditor("contact");
    ResearchEditor* editor = f.latestEditor();
    EXPECT_EQ(editor->title(), "Add contact / call");
    kh::app::Select* about = editor->aboutSelect();
    ASSERT_NE(about, nullptr);
    // Picking the person item in the about list fills the title from that item's title.
    about->setCurrentIndex(about->findData("info_p")); // as the user picks it
    EXPECT_EQ(editor->titleEdit()->text(), "Maria del Carmen Ortiz");
    f.saveAndClose(editor);
    const Json& contact = f.list(Collection::Information).back();
    EXPECT_EQ(contact["type"], "contact");
    EXPECT_EQ(contact["relatedInfoIds"], Json{"info_p"});
    // A new contact is saved with confidence "possible" and status "active".
    EXPECT_EQ(contact["confidence"], "possible");
    EXPECT_EQ(contact["status"], "active");
    // The person item had no relatedInfoIds before; saving the contact writes the new contact's id
    // onto it.
    EXPECT_EQ(f.record("info_p")["relatedInfoIds"], Json{contact["id"]});

    // A new person item adds an unplaced person to the tree at once, linked to the item.
    f.view->openNewEditor("person");
    editor = f.latestEditor();
    editor->nameEdit("firstName")->setText("Ana");
    editor->nameEdit("lastName")->setText("Ortiz");
    // fieldEdit returns a plain widget, so it is cast to set the birth year text.
    static_cast<QLineEdit*>(editor->fieldEdit("birthYear"))->setText("1961");
    // The tree person is written to the store at once, before any save. It gets group "unknown",
    // status "possible", birthDate from birthYear and isPlaceholder true.
    editor->addNewTreePerson();
    const Json& person = f.list(Collection::People).back();
    EXPECT_EQ(person["givenName"], "Ana");
    EXPECT_EQ(person["familyName"], "Ortiz");
    EXPECT_EQ(person["group"], "unknown");
    EXPECT_EQ(person["status"], "possible");
    EXPECT_EQ(person["birthDate"], "1961");
    EXPECT_EQ(person["isPlaceholder"], true);
    // The notice bar confirms that the new person is linked to the item.
    auto* linked = editor->findChild<kh::app::NoticeBar*>();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->text(), "This person is already linked to your Family Tree.");
    editor->dismiss(); // the person stays in the tree
    f.ctx->settle();
    // Two people remain, the seeded one and the new placeholder, even though the editor was
    // dismissed unsaved.
    EXPECT_EQ(f.list(Collection::People).size(), 2u);
}

TEST(ResearchEditor, PersonCardAddPhotoKeepsItForThePersonAndAsksAboutTheGallery) {
    EditorFixture f(library());
    const std::filesystem::path dir = f.home.path() / "found";
    std::filesystem::create_directories(dir);
    const QString png = QString::fromStdString((dir / "maria.png").string());
    // A real decodable image is saved here, unlike the byte-only files in the attachment test.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(png));
    f.view->openItem("info_p");
    auto* item = f.view->itemDialog();
    ASSERT_NE(item, nullptr);
    // Answered "Add to Gallery", then "Not now": a photo of Maria either way, in the gallery once.
    for (const bool toGallery : {true, false}) {
        SCOPED_TRACE(toGallery ? "Add to Gallery" : "Not now");
        // The next queued answer is taken as the picker's result for the add click.
        f.ctx->services.openAnswers.enqueue({png});
        auto* add = item->findChild<QPushButton*>("addPersonPhoto");
        ASSERT_NE(add, nullptr);
        add->click();
        kh::app::ConfirmDialog* question = nullptr;
        // The question appears after the click returns, so the loop waits up to five seconds and
        // takes the last ConfirmDialog in the window.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto asked = f.window.findChildren<kh::app::ConfirmDialog*>();
                question = asked.isEmpty() ? nullptr : asked.last();
                return question && question->isVisible();
            },
            5000));
        EXPECT_EQ(question->title(), "Add this photo to My Gallery?");
        EXPECT_EQ(question->cancelButton()->text(), "Not now");
        (toGallery ? question->confirmButton() : question->cancelButton())->click();
        // settle() lets the document write finish before the next round or the checks.
        f.ctx->settle();
    }
    const Json& documents = f.list(Collection::Documents);
    ASSERT_EQ(documents.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // The first document answered "Add to Gallery" and the second "Not now", so gallery is
        // true only at index 0.
        EXPECT_EQ(documents[i]["gallery"], i == 0);
        EXPECT_EQ(documents[i]["linkedPersonIds"], Json::array({"per_1"}));
        EXPECT_EQ(documents[i]["storageMode"], "copy");
        // Each round copies the file again into its own library path.
        EXPECT_NE(documents[i]["path"], png.toStdString()); // a copy inside the library
        EXPECT_TRUE(std::filesystem::exists(documents[i]["path"].get<std::string>()));
    }
    // The card now shows the gallery photo (only the first went to the gallery).
    EXPECT_EQ(f.view->itemDialog()->findChild<QPushButton*>("addPersonPhoto")->text(), "Add photo");
}
