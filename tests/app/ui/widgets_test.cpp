/*
 * Exercises the shared UI widgets through their public accessors and simulated mouse and keyboard
 * input, using QSignalSpy to count and inspect the signals they emit. The dialog tests run in the
 * Host fixture, whose shown 1200×800 window is the parent the in-window dialogs size themselves
 * against. The other tests build their widgets on their own. Text outside ASCII reaches line edits
 * through typeText, which delivers a whole string in one key event.
 */
#include "app/ui/avatar.h"
#include "app/ui/badges.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/date_picker.h"
#include "app/ui/form_field.h"
#include "app/ui/gradient.h"
#include "app/ui/localized_name_editor.h"
#include "app/ui/notices.h"
#include "app/ui/theme.h"
#include "app/ui/toggle_row.h"
#include "core/util/json.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kh::app;
using Json = kh::Json;

namespace {

// Shows a 1200×800 window before each test; the dialog size limits checked below are measured
// against this window.
struct Host : ::testing::Test {
    QWidget window;
    void SetUp() override {
        window.resize(1200, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// Types any text, including letters outside ASCII, as a keyboard or input method would.
void typeText(QWidget* widget, const QString& text) {
    // One press with Key_unknown carries the whole string as the event's text, which a line edit
    // inserts, so letters that have no key code can still be typed.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

} // namespace

TEST_F(Host, ModalDialogClosesOnEscapeAndOnAPressThatStartsOnTheBackdrop) {
    {
        QPointer<ModalDialog> dialog = new ModalDialog(&window, "Edit person");
        dialog->body()->addWidget(new QLineEdit);
        QSignalSpy closed(dialog.data(), &ModalDialog::closed);
        dialog->open();
        EXPECT_LE(dialog->card()->width(), 640);
        // The card may take at most 88% of the 800-pixel window height, which is 704 pixels.
        EXPECT_LE(dialog->card()->height(), qRound(800 * 0.88));
        auto* close = dialog->findChild<QToolButton*>("modalClose");
        ASSERT_TRUE(close);
        EXPECT_EQ(close->accessibleName(), "Close");
        EXPECT_EQ(close->text(), "×");
        // A press inside the card, released over the backdrop, keeps it open.
        QLineEdit* field = dialog->findChild<QLineEdit*>();
        QTest::mousePress(field, Qt::LeftButton);
        QTest::mouseRelease(dialog.data(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(closed.count(), 0);
        // Escape from inside a field closes it.
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(closed.count(), 1);
    }
    {
        QPointer<ModalDialog> dialog = new ModalDialog(&window, "Wide", ModalDialog::Width::Wide);
        QSignalSpy closed(dialog.data(), &ModalDialog::closed);
        dialog->open();
        // The wide card takes a fixed 820 pixels of the 1200-pixel window, so a click at (5, 5)
        // lands on the backdrop outside it.
        EXPECT_EQ(dialog->card()->width(), 820);
        QTest::mouseClick(dialog.data(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(closed.count(), 1);
        // The dialog's deletion is deferred, and flushing deferred deletions lets the QPointer
        // show that it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull()); // it cleans itself up
    }
    // Extra wide never exceeds the window.
    auto* huge = new ModalDialog(&window, "Huge", ModalDialog::Width::ExtraWide);
    huge->open();
    EXPECT_LE(huge->card()->width(), 1200);
    huge->dismiss();
}

TEST_F(Host, ConfirmDialogAnswersOnceForEachWayOut) {
    struct Way {
        const char* name;
        std::function<void(ConfirmDialog*)> act;
        bool expected;
    };
    // Every way out must call the callback exactly once, with true only for the confirm button;
    // the size check catches any way that answers twice.
    const Way ways[] = {
        {"confirm", [](ConfirmDialog* d) { d->confirmButton()->click(); }, true},
        {"cancel", [](ConfirmDialog* d) { d->cancelButton()->click(); }, false},
        {"escape", [](ConfirmDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {"backdrop", [](ConfirmDialog* d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3)); }, false},
    };
    for (const auto& way : ways) {
        std::vector<bool> answers;
        auto* dialog = ConfirmDialog::ask(&window, "Delete person?", "This cannot be undone.",
                                          [&](bool yes) { answers.push_back(yes); });
        // By default the confirm button reads Confirm and carries the danger variant property.
        EXPECT_EQ(dialog->confirmButton()->text(), "Confirm");
        EXPECT_EQ(dialog->confirmButton()->property("variant"), "danger");
        way.act(dialog);
        ASSERT_EQ(answers.size(), 1u) << way.name;
        EXPECT_EQ(answers[0], way.expected) << way.name;
    }
    auto* labelled = new ConfirmDialog(&window, "Empty bin", "Remove all?", "Empty");
    EXPECT_EQ(labelled->confirmButton()->text(), "Empty");
    labelled->dismiss();
}

TEST(Widgets, DayMonthYearPickerWritesPartialDatesOnEveryChange) {
    DayMonthYearPicker picker;
    QSignalSpy spy(&picker, &DayMonthYearPicker::textChanged);
    // Setting the text from code emits nothing, while the edits below each emit the new text.
    picker.setText("12 March 1985");
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(picker.text(), "12 March 1985");
    picker.yearEdit()->clear();
    // The year field accepts only digits, so the x is dropped and 198 remains.
    QTest::keyClicks(picker.yearEdit(), "19x8");
    EXPECT_EQ(picker.yearEdit()->text(), "198");
    // Typing 45 after 198 yields 1984, because the 4 completes the year and the 5 is refused.
    QTest::keyClicks(picker.yearEdit(), "45");
    EXPECT_EQ(picker.yearEdit()->text(), "1984"); // at most four digits
    EXPECT_EQ(spy.last()[0].toString(), "12 March 1984");
    picker.monthSelect()->setCurrentIndex(0); // blank month: only the year remains
    EXPECT_EQ(spy.last()[0].toString(), "1984");
    // The day list holds a blank entry plus 31 days, and the month list a blank entry then twelve
    // months, so December sits at index 12.
    EXPECT_EQ(picker.daySelect()->count(), 32);
    EXPECT_EQ(picker.monthSelect()->itemText(12), "December");
    EXPECT_EQ(picker.yearEdit()->placeholderText(), "Year");
    picker.setText("2001-07-04");
    EXPECT_EQ(picker.text(), "4 July 2001");
}

TEST(Widgets, OtherLanguageNamesRecomputeTheWholeName) {
    // true makes the editor offer patronymics, as the label checks at the end show, and a newly
    // added row defaults to Russian.
    LocalizedNameEditor editor(true);
    QSignalSpy spy(&editor, &LocalizedNameEditor::namesChanged);
    editor.addButton()->click();
    ASSERT_EQ(editor.names().size(), 1u);
    EXPECT_EQ(editor.names()[0]["language"], "Russian");
    // Posted events are flushed before the new row's fields are looked up by object name.
    QCoreApplication::sendPostedEvents();
    auto find = [&](const char* name) {
        for (auto* e : editor.findChildren<QLineEdit*>())
            if (e->objectName() == name)
                return e;
        return static_cast<QLineEdit*>(nullptr);
    };
    // The spaces around the given name are trimmed when the parts are joined: given plus family
    // gives Анна Петрова, and a middle name goes between them.
    typeText(find("givenName"), " Анна ");
    typeText(find("familyName"), "Петрова");
    EXPECT_EQ(editor.names()[0]["name"], "Анна Петрова");
    typeText(find("middleName"), "Ивановна");
    EXPECT_EQ(editor.names()[0]["name"], "Анна Ивановна Петрова");
    // At least four emissions are expected, one for the added row and one for each of the three
    // typed fields.
    EXPECT_GE(spy.count(), 4);

    EXPECT_EQ(LocalizedNameEditor::languages().size(), 24);
    EXPECT_TRUE(LocalizedNameEditor::usesPatronymic("Georgian"));
    EXPECT_FALSE(LocalizedNameEditor::usesPatronymic("Polish"));
    auto labels = [](const LocalizedNameEditor& e) {
        QStringList texts;
        for (auto* l : e.findChildren<QLabel*>())
            texts << l->text();
        return texts;
    };
    EXPECT_TRUE(labels(editor).contains("Middle name / Patronymic"));
    LocalizedNameEditor current(false); // the user's current name takes no patronymic
    current.setNames(Json::array({Json{{"language", "Russian"}, {"name", "A"}}}));
    EXPECT_TRUE(labels(current).contains("Middle name"));
    EXPECT_FALSE(labels(current).contains("Middle name / Patronymic"));
}

// Initials come from the first letter of each of the first two words, capitalised: Ana María López
// gives AM, surrounding spaces are ignored, an empty or blank name gives ?, and 李 小龙 gives 李小.
TEST(Widgets, AvatarInitials) {
    const std::pair<const char*, const char*> cases[] = {
        {"Ana María López", "AM"}, {"  zoë  ", "Z"}, {"", "?"}, {"   ", "?"}, {"李 小龙", "李小"}};
    for (const auto& [name, initials] : cases)
        EXPECT_EQ(initialsOf(QString::fromUtf8(name)), QString::fromUtf8(initials)) << name;
}

TEST(Widgets, ToggleRowFlipsOnAClickUnlessDisabled) {
    ToggleRow row("Lock on start", "Ask for your password when Kinhaven opens.");
    row.resize(400, 60);
    row.show();
    QSignalSpy spy(&row, &ToggleRow::toggled);
    // A click anywhere on the row, here at x 300, turns it on, and Space then turns it back off.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(300, 30));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.last()[0].toBool());
    QTest::keyClick(&row, Qt::Key_Space);
    EXPECT_FALSE(row.isOn());
    // Once the row is disabled, a click changes nothing, the signal count stays at 2, and the
    // cursor shows the row cannot be used.
    row.setRowEnabled(false);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(300, 30));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(row.cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_EQ(ToggleSwitch().size(), QSize(38, 22));
}

TEST(Widgets, UndoToastOffersUndoForSevenSeconds) {
    QWidget host;
    host.resize(800, 600);
    UndoToast toast(&host);
    QSignalSpy undo(&toast, &UndoToast::undoRequested);
    toast.showMessage("Removed “Birth certificate.pdf”");
    EXPECT_TRUE(toast.isVisibleTo(&host));
    // The toast stays for 7000 ms, and clicking undo emits the request and hides it at once.
    EXPECT_EQ(toast.timer().interval(), 7000);
    toast.findChild<QPushButton*>("undoButton")->click();
    EXPECT_EQ(undo.count(), 1);
    EXPECT_FALSE(toast.isVisibleTo(&host));
    toast.timer().setInterval(20); // let the lifetime run out quickly
    toast.showMessage("Removed again");
    EXPECT_TRUE(toast.isVisibleTo(&host));
    // QTRY polls for up to two seconds until the shortened timer has hidden the toast.
    QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisibleTo(&host), 2000);
}

TEST(Widgets, BadgeTonesAndLabels) {
    EXPECT_EQ(confidenceTone("confirmed"), Tone::Ok);
    EXPECT_EQ(confidenceTone("likely"), Tone::Info);
    EXPECT_EQ(confidenceTone("possible"), Tone::Warn);
    EXPECT_EQ(confidenceTone("disproved"), Tone::Danger);
    // A confidence value that is not recognised falls back to the muted tone.
    EXPECT_EQ(confidenceTone("rumour"), Tone::Muted);
    EXPECT_EQ(researchStatusTone("researching"), Tone::Accent);
    EXPECT_EQ(researchStatusTone("waiting"), Tone::Warn);
    // With an empty label the value itself is shown with its first letter capitalised, while a
    // non-empty label is used as given.
    EXPECT_EQ(badgeText("onHold", ""), "OnHold");
    EXPECT_EQ(badgeText("active", "In progress"), "In progress");
}

TEST(Widgets, CssGradientsPaintLikeTheBrowser) {
    const QRectF box(0, 0, 200, 100);
    auto light = cssLinearGradient("linear-gradient(180deg, #13284A 0%, #0F2140 55%, #0B1830 100%)", box);
    ASSERT_TRUE(light);
    // 180 degrees runs top to bottom through the box centre, from (100, 0) to (100, 100) in a
    // 200×100 box, as browsers draw it.
    EXPECT_EQ(light->start(), QPointF(100, 0));
    EXPECT_EQ(light->finalStop(), QPointF(100, 100));
    ASSERT_EQ(light->stops().size(), 3);
    EXPECT_DOUBLE_EQ(light->stops()[1].first, 0.55);
    EXPECT_EQ(light->stops()[2].second, QColor("#0B1830"));

    auto dark = cssLinearGradient("linear-gradient(to right, rgba(14, 21, 25, 0.5), #1a242b)", box);
    ASSERT_TRUE(dark);
    // "to right" runs along the horizontal centre line, from (0, 50) to (200, 50), and the rgba
    // alpha of 0.5 is kept.
    EXPECT_EQ(dark->start(), QPointF(0, 50));
    EXPECT_EQ(dark->finalStop(), QPointF(200, 50));
    EXPECT_NEAR(dark->stops()[0].second.alphaF(), 0.5, 0.01);

    // A plain colour, an unknown colour name and a single stop each give an empty result.
    EXPECT_FALSE(cssLinearGradient("#13284A", box));
    EXPECT_FALSE(cssLinearGradient("linear-gradient(90deg, notacolour 0%, #fff 100%)", box));
    EXPECT_FALSE(cssLinearGradient("linear-gradient(90deg, #fff)", box));
}

TEST(Widgets, ResearchKindChipShowsLabelIconAndColour) {
    KindChip person("person");
    // A known kind gets a readable label, its own colour and an icon name; dna-match, for
    // instance, shows as DNA match.
    EXPECT_EQ(person.text(), "Person");
    EXPECT_EQ(KindChip::colourFor("person"), QColor("#4867B7"));
    EXPECT_EQ(KindChip::iconFor("timeline-event"), "calendar");
    KindChip dna("dna-match");
    EXPECT_EQ(dna.text(), "DNA match");
    EXPECT_EQ(KindChip::colourFor("dna-match"), QColor("#5E92A8"));
    // An unknown kind is drawn grey with a document icon, labelled with its own value.
    KindChip odd("scrapbook");
    EXPECT_EQ(odd.text(), "scrapbook");
    EXPECT_EQ(KindChip::colourFor("scrapbook"), QColor("#8B94A0"));
    EXPECT_EQ(KindChip::iconFor("scrapbook"), "file-text");
}
