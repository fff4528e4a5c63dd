/*
 * Builds a five-page first-run wizard in a scrolling, centred card: a welcome page with archive
 * import, profile fields, a storage choice, privacy lock toggles and a closing page. The screen
 * keeps the user's choices in members (storage_, privacy_, photo_ and the named line edits in
 * fields_), and the refresh methods redraw the matching widgets after each change. goTo and
 * refreshStep move the page stack, the progress bars and the footer buttons together. Next on the
 * last page calls finish, which creates a library first when the store reports none and writes the
 * profile and settings once that call returns; otherwise it writes them at once.
 */
#include "app/frame/onboarding_screen.h"

#include "app/context/command_client.h"
#include "app/context/file_functions.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/settings/owner_check_text.h"
#include "app/ui/avatar.h"
#include "app/ui/card.h"
#include "app/ui/date_picker.h"
#include "app/ui/form_field.h"
#include "app/ui/icons.h"
#include "app/ui/library_screen_style.h"
#include "app/ui/page_stack.h"
#include "app/ui/spinner.h"
#include "app/ui/theme.h"
#include "app/ui/toggle_row.h"
#include "core/util/file_names.h"
#include "core/util/json.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kh::app {

namespace {

using Json = kh::Json;

// The ten profile keys that writeProfileAndSettings copies into the profile; each one except
// "birthDate" must have a line edit registered by addField, because field(key) is dereferenced
// without a check.
const char* const kProfileKeys[] = {"givenName",       "middleName",      "familyName", "birthGivenName",
                                    "birthMiddleName", "birthFamilyName", "birthDate",  "birthCity",
                                    "birthCountry",    "currentCountry"};

// The starting privacy choices, with the same values refreshPrivacy falls back to when a key is
// missing, so an untouched wizard saves every lock switched off.
Json privacyDefaults() {
    return Json{
        {"requireAuth", false}, {"lockOnStart", false}, {"lockTimeout", "never"}, {"lockOnSleep", false}};
}

// Lays widgets out in a margin-free row, each with stretch 1, so they share the width equally;
// three name fields each get a third.
QWidget* hbox(std::initializer_list<QWidget*> widgets, int spacing = 12) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : widgets)
        layout->addWidget(w, 1);
    return box;
}

// A field label followed by a pale "· optional".
QString optionalLabel(const QString& label) {
    // The label is HTML-escaped before it goes into the rich-text string, so characters such as
    // '<' in a translation show as text and not as markup.
    return QStringLiteral("%1 <span style=\"color:%2; font-weight:400\">· %3</span>")
        .arg(label.toHtmlEscaped(), screen::kFaint.name(),
             QCoreApplication::translate("Onboarding", "optional"));
}

// Stacks a field label, styled through its "screenRole" property, above the control it names; the
// label takes HTML, so optionalLabel output can be passed straight in.
QWidget* labelled(const QString& labelHtml, QWidget* control) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    auto* label = new QLabel(labelHtml);
    label->setProperty("screenRole", "fieldLabel");
    layout->addWidget(label);
    layout->addWidget(control);
    return box;
}

// A one-pixel frame whose look comes entirely from the stylesheet rule for the "rule" role.
QFrame* rule() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setProperty("screenRole", "rule");
    return line;
}

} // namespace

// privacy_ must hold its defaults before the body runs, because privacyStep calls refreshPrivacy,
// which reads it; photo_ starts as a null Json, meaning no photo chosen.
OnboardingScreen::OnboardingScreen(ViewContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , photo_(Json())
    , privacy_(privacyDefaults()) {
    setObjectName(QStringLiteral("onboardingScreen"));
    screen::markScreen(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* page = new QWidget;
    scroll->setWidget(page);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(24, 32, 24, 32);
    centre->addStretch(0);
    auto* columnBox = new QWidget;
    // The stretches on both sides keep the 660-pixel column centred when the window is wider.
    columnBox->setMaximumWidth(660);
    centre->addWidget(columnBox, 1);
    centre->addStretch(0);
    auto* column = new QVBoxLayout(columnBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* logoRow = new QHBoxLayout;
    logoRow->setSpacing(10);
    auto* logo = new QLabel;
    logo->setPixmap(logoPixmap(42));
    logo->setAccessibleName(QStringLiteral("Kinhaven"));
    logoRow->addWidget(logo);
    auto* brand = new QLabel(QStringLiteral("Kinhaven"));
    brand->setProperty("screenRole", "brand");
    logoRow->addWidget(brand);
    logoRow->addStretch();
    column->addLayout(logoRow);

    auto* barsRow = new QHBoxLayout;
    barsRow->setSpacing(6);
    // One bar per wizard page; refreshStep marks each bar done up to and including the current
    // page.
    for (int i = 0; i < kSteps; ++i) {
        auto* bar = new QFrame;
        bar->setFixedHeight(4);
        bar->setProperty("screenRole", "bar");
        bars_ << bar;
        barsRow->addWidget(bar, 1);
    }
    column->addLayout(barsRow);

    auto* card = new QFrame;
    card->setProperty("screenRole", "card");
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(32, 28, 32, 22);
    cardLayout->setSpacing(20);
    steps_ = new PageStack;
    // Pages are added in wizard order, so a page's index in the stack equals the step_ value that
    // shows it; each builder fills members that later refresh calls dereference.
    for (QWidget* step : {welcomeStep(), profileStep(), storageStep(), privacyStep(), readyStep()})
        steps_->addWidget(step);
    cardLayout->addWidget(steps_);
    cardLayout->addWidget(rule());
    auto* footer = new QHBoxLayout;
    back_ = new QPushButton(tr("Back"));
    back_->setObjectName(QStringLiteral("back"));
    next_ = new QPushButton;
    next_->setObjectName(QStringLiteral("next"));
    next_->setProperty("screenButton", "primary");
    footer->addWidget(back_);
    footer->addStretch();
    footer->addWidget(next_);
    cardLayout->addLayout(footer);
    column->addWidget(card);
    column->addWidget(
        screen::lockLine(tr("Your information belongs to you. None of this information is uploaded.")));
    column->addStretch();

    // goTo clamps, so Back can never go below the first page even if the button is somehow clicked
    // there.
    connect(back_, &QPushButton::clicked, this, [this] { goTo(step_ - 1); });
    // On the last page Next no longer advances; it calls finish instead.
    connect(next_, &QPushButton::clicked, this, [this] {
        if (step_ < kSteps - 1)
            goTo(step_ + 1);
        else
            finish();
    });

    // Whether the lock has anything to unlock with; a failure counts as no.
    context_.commands().call("os_auth_available", Json::object(), this,
                             [this](const library::Answer& answer) {
                                 // The lock is offered only on an explicit boolean true; an error
                                 // or any other kind of answer leaves authAvailable_ false and
                                 // shows the unavailable message instead of the toggles.
                                 authAvailable_ = answer.ok() && answer->is_boolean() && answer->get<bool>();
                                 refreshPrivacy();
                             });
    // Sets the first page's button text ("Get started"), hides Back and fills the first bar.
    refreshStep();
}

QWidget* OnboardingScreen::stepHeader(const QString& eyebrow, const QString& title, const QString& subtitle) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(6);
    layout->addWidget(screen::label(eyebrow.toUpper(), "eyebrow"));
    auto* heading = screen::label(title, "title");
    heading->setObjectName(QStringLiteral("stepTitle"));
    layout->addWidget(heading);
    layout->addWidget(screen::label(subtitle, "subtitle"));
    return box;
}

QWidget* OnboardingScreen::welcomeStep() {
    auto* step = new QWidget;
    auto* layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(stepHeader(tr("Welcome"), tr("Welcome to the Kinhaven App"),
                                 tr("Safely organise your story, family tree, research, timelines, documents "
                                    "and photographs in one private place.")));
    auto* tiles = new QGridLayout;
    tiles->setSpacing(10);
    // Each tile pairs a translated caption with an icon name passed to iconPixmap.
    const QPair<QString, const char*> items[] = {
        {tr("Your story"), "user-round"}, {tr("Family tree"), "network"}, {tr("Research"), "search"},
        {tr("Timelines"), "history"},     {tr("Documents"), "file-text"}, {tr("Photographs"), "images"}};
    int i = 0;
    for (const auto& [text, iconName] : items) {
        auto* tile = new QFrame;
        tile->setProperty("screenRole", "box");
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(12, 10, 12, 10);
        auto* glyph = new QLabel;
        glyph->setPixmap(iconPixmap(QLatin1String(iconName), screen::kAccent, 18));
        row->addWidget(glyph);
        row->addWidget(screen::label(text, "strong", false), 1);
        // Three tiles per row: the fifth item (i = 4) goes to row 1, column 1.
        tiles->addWidget(tile, i / 3, i % 3);
        ++i;
    }
    layout->addLayout(tiles);
    for (const QString& line :
         {tr("Everything belongs to you."), tr("Nothing is uploaded to our servers."),
          tr("The app works completely offline."), tr("Your information always stays on your own computer.")})
        layout->addWidget(screen::tickLine(line));
    layout->addWidget(rule());
    auto* importRow = new QHBoxLayout;
    importRow->setSpacing(8);
    importRow->addWidget(screen::label(tr("Already set up on another computer?"), "soft", false));
    import_ = new QPushButton(tr("Import a library + profile"));
    import_->setObjectName(QStringLiteral("importLibrary"));
    import_->setProperty("screenButton", "link");
    import_->setCursor(Qt::PointingHandCursor);
    importRow->addWidget(import_);
    // importLibrary finds this spinner by its object name, so the name set here must stay in step
    // with those lookups.
    auto* spinner = new Spinner(16);
    spinner->setObjectName(QStringLiteral("importSpinner"));
    spinner->hide();
    importRow->addWidget(spinner);
    importRow->addStretch();
    layout->addLayout(importRow);
    // Stays hidden until an import fails; importError() reports its text only while it is shown.
    importError_ = screen::label(QString(), "error");
    importError_->setObjectName(QStringLiteral("importError"));
    importError_->hide();
    layout->addWidget(importError_);
    connect(import_, &QPushButton::clicked, this, &OnboardingScreen::importLibrary);
    return step;
}

// Registers the edit under its key in fields_ so field(key) can find it later; the object name is
// the same key, and a repeated key would replace the earlier entry in the hash.
QLineEdit* OnboardingScreen::addField(const char* key, const QString& placeholder) {
    auto* edit = makeLineEdit(placeholder);
    edit->setObjectName(QString::fromLatin1(key));
    fields_.insert(QString::fromLatin1(key), edit);
    return edit;
}

QWidget* OnboardingScreen::profileStep() {
    auto* step = new QWidget;
    auto* layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(
        stepHeader(tr("Step 2 of 5"), tr("Create your profile"),
                   tr("You can start with a few details about yourself. Don't worry if you don't "
                      "know everything yet, you can always come back and update it later.")));
    auto* photoRow = new QHBoxLayout;
    photoRow->setSpacing(14);
    avatar_ = new Avatar(72);
    photoRow->addWidget(avatar_);
    photoButton_ = new QPushButton(tr("Add a photo"));
    photoButton_->setObjectName(QStringLiteral("addPhoto"));
    photoRow->addWidget(photoButton_);
    photoRow->addWidget(screen::label(tr("Optional"), "faint", false));
    photoRow->addStretch();
    layout->addLayout(photoRow);
    connect(photoButton_, &QPushButton::clicked, this, &OnboardingScreen::choosePhoto);

    layout->addWidget(screen::label(tr("Current name"), "section"));
    layout->addWidget(
        hbox({labelled(tr("First"), addField("givenName")), labelled(tr("Middle"), addField("middleName")),
              labelled(tr("Last"), addField("familyName"))}));
    // libraryName_ is created later, in storageStep, but these handlers only run on later typing,
    // after the constructor has built every page.
    for (const char* key : {"givenName", "familyName"})
        connect(field(key), &QLineEdit::textChanged, this, [this] {
            refreshAvatar();
            // The suggested library name follows the first name, so an empty library-name box
            // always shows the current default.
            libraryName_->setPlaceholderText(defaultLibraryName());
        });

    // The birth-name fields are registered at once but shown only after this link is clicked; the
    // link then hides itself, so the reveal happens at most once.
    birthLink_ = new QPushButton(tr("Add your birth name (optional)"));
    birthLink_->setObjectName(QStringLiteral("addBirthName"));
    birthLink_->setProperty("screenButton", "link");
    layout->addWidget(birthLink_, 0, Qt::AlignLeft);
    birthSection_ = new QWidget;
    auto* birthLayout = new QVBoxLayout(birthSection_);
    birthLayout->setContentsMargins(0, 0, 0, 0);
    auto* birthHeading = new QLabel(
        tr("Birth name") +
        QStringLiteral(" <span style=\"color:%1; font-weight:400\">· ").arg(screen::kFaint.name()) +
        tr("optional") + QStringLiteral("</span>"));
    birthHeading->setProperty("screenRole", "section");
    birthLayout->addWidget(birthHeading);
    birthLayout->addWidget(hbox({labelled(tr("First"), addField("birthGivenName")),
                                 labelled(tr("Middle"), addField("birthMiddleName")),
                                 labelled(tr("Last"), addField("birthFamilyName"))}));
    birthSection_->hide();
    layout->addWidget(birthSection_);
    connect(birthLink_, &QPushButton::clicked, this, [this] {
        birthLink_->hide();
        birthSection_->show();
        field("birthGivenName")->setFocus(Qt::TabFocusReason); // the link is gone; typing goes on here
    });

    // The date picker is not in fields_; writeProfileAndSettings reads its text directly for
    // "birthDate".
    birthDate_ = new DayMonthYearPicker;
    birthDate_->setObjectName(QStringLiteral("birthDate"));
    layout->addWidget(hbox({labelled(optionalLabel(tr("Date of birth")), birthDate_),
                            labelled(optionalLabel(tr("Birth city")), addField("birthCity"))}));
    layout->addWidget(hbox({labelled(optionalLabel(tr("Birth country")), addField("birthCountry")),
                            labelled(optionalLabel(tr("Current country")), addField("currentCountry"))}));
    layout->addWidget(
        screen::label(tr("You can update your profile at any time from within the app."), "faint"));
    // Needs the givenName and familyName edits above to exist, since refreshAvatar reads both.
    refreshAvatar();
    return step;
}

QWidget* OnboardingScreen::storageStep() {
    auto* step = new QWidget;
    auto* layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(
        stepHeader(tr("Step 3 of 5"), tr("Choose how you'd like to manage your files"),
                   tr("Your profile, family tree, notes, timelines and research are always stored "
                      "safely in your library. This choice is only about your photos and "
                      "documents.")));
    // Builds one selectable option card; its object name "storage_<mode>" is what refreshStorage
    // compares with storage_ to decide which card is highlighted.
    auto makeCard = [this](const QString& mode, const QString& iconName, const QString& title,
                           const QString& subtitle, QWidget* extra) {
        auto* card = new ClickableCard;
        card->setProperty("screenRole", "option");
        card->setObjectName(QStringLiteral("storage_%1").arg(mode));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(14);
        auto* glyph = new QLabel;
        glyph->setObjectName(QStringLiteral("optionIcon"));
        glyph->setProperty("screenRole", "optionIcon");
        glyph->setProperty("iconName", iconName);
        glyph->setFixedSize(40, 40);
        glyph->setAlignment(Qt::AlignCenter);
        row->addWidget(glyph, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(6);
        auto* titleRow = new QHBoxLayout;
        titleRow->addWidget(screen::label(title, "section", false));
        // Only the managed option carries the "Recommended" badge.
        if (mode == u"managed") {
            auto* badge = new QLabel(tr("Recommended"));
            badge->setProperty("screenRole", "badge");
            titleRow->addWidget(badge);
        }
        titleRow->addStretch();
        text->addLayout(titleRow);
        text->addWidget(screen::label(subtitle, "soft"));
        text->addWidget(extra);
        row->addLayout(text, 1);
        // mode is captured by value, so each card's click stores its own mode string.
        connect(card, &ClickableCard::clicked, this, [this, mode] {
            storage_ = mode;
            refreshStorage();
        });
        return card;
    };
    auto* managedExtra = new QWidget;
    auto* managedLayout = new QVBoxLayout(managedExtra);
    managedLayout->setContentsMargins(0, 4, 0, 0);
    managedLayout->setSpacing(6);
    for (const QString& line :
         {tr("Automatic organisation of imported photos & documents"),
          tr("Automatic backups and easy export"), tr("Easy to move to another computer"),
          tr("Store it anywhere — iCloud, Dropbox, an external SSD, or any folder")})
        managedLayout->addWidget(screen::tickLine(line));
    managedLayout->addWidget(
        screen::label(tr("Your originals are left untouched unless you choose otherwise."), "faint"));
    // managedCard_ and linkedCard_ must both be assigned before refreshStorage runs below, since
    // it dereferences both.
    managedCard_ =
        makeCard(QStringLiteral("managed"), QStringLiteral("folder"), tr("Create a Managed Library"),
                 tr("A single Kinhaven Library folder that organises copies of your photos and "
                    "documents for you."),
                 managedExtra);
    layout->addWidget(managedCard_);
    linkedCard_ =
        makeCard(QStringLiteral("linked"), QStringLiteral("file-text"), tr("Link to existing files"),
                 tr("Keep your files exactly where they are. The app just remembers where they live."),
                 screen::label(tr("Nothing is copied or moved — ideal if you already have a "
                                  "well‑organised filing system. Note: moving, renaming or deleting "
                                  "those files outside the app may break their links. You can switch "
                                  "to a Managed Library any time."),
                               "faint"));
    layout->addWidget(linkedCard_);

    // The edit starts empty with the default name as placeholder text; libraryNameForCreation uses
    // the placeholder's value whenever nothing is typed.
    libraryName_ = makeLineEdit(defaultLibraryName());
    libraryName_->setObjectName(QStringLiteral("libraryName"));
    libraryNameField_ = new QWidget;
    auto* nameLayout = new QVBoxLayout(libraryNameField_);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(5);
    nameLayout->addWidget(labelled(tr("Library name"), libraryName_));
    nameLayout->addWidget(screen::label(
        tr("This names your library folder on disk. You can rename it any time in Settings."), "faint"));
    layout->addWidget(libraryNameField_);
    auto* lock = screen::lockLine(
        tr("Don't worry if you're unsure — your storage method can always be changed later from Settings."));
    layout->addWidget(lock);
    // Runs after libraryNameField_ exists, because it toggles that widget's visibility.
    refreshStorage();
    return step;
}

QWidget* OnboardingScreen::privacyStep() {
    auto* step = new QWidget;
    auto* layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(
        stepHeader(tr("Step 4 of 5"), tr("Privacy"),
                   tr("Choose whether you'd like the app to lock automatically when you're away "
                      "from your computer.")));
    privacyRowsBox_ = new QWidget;
    auto* rows = new QVBoxLayout(privacyRowsBox_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Each toggle row is appended to privacyRows_ in creation order, which fixes the indices
    // refreshPrivacy uses: 0 requireAuth, 1 lockOnStart, 2 inactivity lock, 3 lockOnSleep.
    auto addRow = [&](const QString& title, const QString& description) {
        auto* row = new ToggleRow(title, description);
        privacyRows_ << row;
        rows->addWidget(row);
        return row;
    };
    connect(addRow(ownerCheckText().requireTitle, ownerCheckText().onboardingDescription),
            &ToggleRow::toggled, this, [this](bool on) { setPrivacy("requireAuth", on); });
    connect(addRow(tr("Lock the app when it starts"), {}), &ToggleRow::toggled, this,
            [this](bool on) { setPrivacy("lockOnStart", on); });
    // The inactivity switch has no key of its own: on stores "10m" in lockTimeout, off stores
    // "never", and refreshPrivacy derives the switch state back from that value.
    connect(addRow(tr("Lock after a period of inactivity"), {}), &ToggleRow::toggled, this,
            [this](bool on) { setPrivacy("lockTimeout", on ? "10m" : "never"); });
    // The keys are the lockTimeout values stored in privacy_; the visible texts are only captions.
    timeout_ = new Select({{QStringLiteral("5m"), tr("After 5 minutes")},
                           {QStringLiteral("10m"), tr("After 10 minutes (recommended)")},
                           {QStringLiteral("30m"), tr("After 30 minutes")},
                           {QStringLiteral("1h"), tr("After 1 hour")}});
    timeout_->setObjectName(QStringLiteral("lockTimeout"));
    auto* timeoutBox = hbox({timeout_});
    // The left inset puts the duration picker under its toggle row; refreshPrivacy hides this
    // whole box through timeout_->parentWidget().
    timeoutBox->setContentsMargins(50, 0, 0, 8);
    rows->addWidget(timeoutBox);
    // A chosen duration replaces lockTimeout directly, for example "1h", and the inactivity switch
    // stays on because the value is not "never".
    connect(timeout_, &Select::valueChanged, this,
            [this](const QString& value) { setPrivacy("lockTimeout", value.toStdString()); });
    connect(addRow(tr("Lock when my computer sleeps"), {}), &ToggleRow::toggled, this,
            [this](bool on) { setPrivacy("lockOnSleep", on); });
    layout->addWidget(privacyRowsBox_);

    // Shown instead of the toggles when the system has nothing to unlock with.
    privacyUnavailable_ = new QLabel(ownerCheckText().onboardingUnavailable);
    privacyUnavailable_->setObjectName(QStringLiteral("privacyUnavailable"));
    static_cast<QLabel*>(privacyUnavailable_)->setWordWrap(true);
    privacyUnavailable_->setProperty("screenRole", "soft");
    layout->addWidget(privacyUnavailable_);
    layout->addWidget(
        screen::label(tr("Your privacy settings can be changed at any time from Settings."), "faint"));
    // Needs privacy_ already filled, all four toggle rows in privacyRows_, and timeout_ with its
    // parent box.
    refreshPrivacy();
    return step;
}

QWidget* OnboardingScreen::readyStep() {
    auto* step = new QWidget;
    auto* layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(
        stepHeader(tr("All set"), tr("You're ready to begin"),
                   tr("Your space is prepared. You can change any of this later in Settings.")));
    for (const QString& line :
         {tr("Profile created"), tr("Storage configured"), tr("Privacy configured"), tr("Ready to begin")})
        layout->addWidget(screen::tickLine(line));
    layout->addSpacing(6);
    layout->addWidget(
        screen::label(tr("Your profile here belongs to you. Your information stays on your computer, "
                         "and nothing is uploaded without your permission."),
                      "faint"));
    layout->addStretch();
    return step;
}

void OnboardingScreen::goTo(int step) {
    // Out-of-range requests are pinned to the ends: goTo(-1) shows page 0 and goTo(9) shows page
    // 4.
    step_ = std::clamp(step, 0, kSteps - 1);
    refreshStep();
}

void OnboardingScreen::refreshStep() {
    steps_->setCurrentIndex(step_);
    // Bars up to the current page are marked done; on page 2, bars 0, 1 and 2 are done. repolish
    // makes the stylesheet pick up the changed property.
    for (int i = 0; i < bars_.size(); ++i) {
        bars_[i]->setProperty("done", i <= step_);
        repolish(bars_[i]);
    }
    back_->setVisible(step_ > 0);
    if (step_ == 0)
        next_->setText(tr("Get started"));
    else if (step_ < kSteps - 1)
        next_->setText(tr("Continue"));
    else
        next_->setText(creating_ ? tr("Creating your library…") : tr("Open my library"));
    // While a library is being created, Next is disabled, so finish cannot be started a second
    // time from the button.
    next_->setEnabled(!creating_);
}

void OnboardingScreen::refreshStorage() {
    for (ClickableCard* card : {managedCard_, linkedCard_}) {
        // For storage_ "linked", only the card named "storage_linked" is selected.
        const bool selected = card->objectName() == QStringLiteral("storage_%1").arg(storage_);
        card->setProperty("selected", selected);
        repolish(card);
        if (auto* glyph = card->findChild<QLabel*>(QStringLiteral("optionIcon"))) {
            // The selected card's icon is drawn white and the other in the accent colour, using
            // the icon name stored on the label when the card was built.
            glyph->setPixmap(iconPixmap(glyph->property("iconName").toString(),
                                        selected ? QColor(Qt::white) : screen::kAccent, 20));
            glyph->setProperty("selected", selected);
            repolish(glyph);
        }
    }
    // The library-name field only matters for the managed mode, and libraryNameForCreation ignores
    // typed text in the linked mode.
    libraryNameField_->setVisible(storage_ == u"managed");
}

void OnboardingScreen::refreshPrivacy() {
    // Exactly one of the toggle box and the unavailable message is visible.
    privacyRowsBox_->setVisible(authAvailable_);
    privacyUnavailable_->setVisible(!authAvailable_);
    // Each toggle is redrawn from privacy_, so setPrivacy only has to store a value and call this.
    const QString timeout = QString::fromStdString(privacy_.value("lockTimeout", std::string("never")));
    privacyRows_[0]->setOn(privacy_.value("requireAuth", false));
    privacyRows_[1]->setOn(privacy_.value("lockOnStart", false));
    privacyRows_[2]->setOn(timeout != u"never");
    privacyRows_[3]->setOn(privacy_.value("lockOnSleep", false));
    // When the timeout is "never", the picker is hidden and keeps its last value rather than being
    // reset.
    timeout_->parentWidget()->setVisible(timeout != u"never");
    if (timeout != u"never")
        timeout_->setValue(timeout);
}

// A single entry point for every privacy control: store the value under its key, then redraw all
// the rows.
void OnboardingScreen::setPrivacy(const char* key, const Json& value) {
    privacy_[key] = value;
    refreshPrivacy();
}

void OnboardingScreen::refreshAvatar() {
    // Initials of the first and last name.
    avatar_->setName(field("givenName")->text().trimmed() + u' ' + field("familyName")->text().trimmed());
}

QString OnboardingScreen::defaultLibraryName() const {
    const QLineEdit* first = field("givenName");
    const QString name = first ? first->text().trimmed() : QString();
    // A blank or whitespace-only first name gives the fixed fallback name; otherwise the trimmed
    // first name is followed by the translated suffix.
    return name.isEmpty() ? tr("My Kinhaven Profile") : name + tr(" Kinhaven Profile");
}

QString OnboardingScreen::libraryNameForCreation() const {
    const QString typed = libraryName_->text().trimmed();
    // A typed name counts only in the managed mode and only when it is not blank after trimming;
    // otherwise the default name derived from the first name is used.
    return storage_ == u"managed" && !typed.isEmpty() ? typed : defaultLibraryName();
}

ClickableCard* OnboardingScreen::storageCard(const QString& mode) const {
    // Any mode other than "linked" returns the managed card.
    return mode == u"linked" ? linkedCard_ : managedCard_;
}

QString OnboardingScreen::importError() const {
    // isVisibleTo checks visibility relative to this screen, so the message is still reported
    // while the wizard itself is hidden; a hidden label yields an empty string.
    return importError_->isVisibleTo(this) ? importError_->text() : QString();
}

void OnboardingScreen::choosePhoto() {
    // Only the first chosen file is used, and it must also pass isImagePath after the dialog's
    // png/jpg/jpeg filter.
    const QStringList chosen = context_.shell().openFiles(
        {FileFilter{tr("Image"), {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")}}});
    if (chosen.isEmpty() || !util::isImagePath(chosen.first().toStdString()))
        return;
    // The command client is captured by pointer so the nested callback can pass it on to
    // readPreviewImage.
    CommandClient* commands = &context_.commands();
    // Copied at once; with no library yet, the copy creates the default one. Failures are silent.
    importFile(*commands, chosen.first(), QStringLiteral("copy"), QStringLiteral("Photos"), this,
               [this, commands](const kh::Result<QString>& copy) {
                   // A failed copy leaves photo_, the button text and the avatar unchanged.
                   if (!copy)
                       return;
                   // The stored path is the copy's path returned by importFile, not the file the
                   // user picked.
                   photo_ = Json{{"path", copy->toStdString()}, {"storageMode", "copy"}};
                   photoButton_->setText(tr("Change photo"));
                   readPreviewImage(*commands, *copy, this,
                                    [this](const QImage& image) { avatar_->setImage(image); });
               });
}

void OnboardingScreen::importLibrary() {
    // Ignores clicks while an import is still running.
    if (importing_)
        return;
    const QStringList chosen =
        context_.shell().openFiles({FileFilter{tr("Kinhaven library"), {QStringLiteral("zip")}}});
    if (chosen.isEmpty())
        return;
    // From here until the callback the button reads "Importing…", the spinner shows and any
    // earlier error is hidden.
    importing_ = true;
    import_->setText(tr("Importing…"));
    importError_->hide();
    findChild<Spinner*>(QStringLiteral("importSpinner"))->show();
    // The guard lets the callback tell whether this screen was destroyed while the archive was
    // importing, and do nothing if so.
    QPointer<OnboardingScreen> self(this);
    context_.store().importLibraryArchive(chosen.first(), [self](const Result<Json>& status) {
        if (!self)
            return;
        self->importing_ = false;
        self->import_->setText(tr("Import a library + profile"));
        self->findChild<Spinner*>(QStringLiteral("importSpinner"))->hide();
        if (!status) {
            const QString message = QString::fromStdString(status.error());
            // An empty error text from the store is replaced with a generic message so the label
            // never shows blank.
            self->importError_->setText(message.isEmpty() ? tr("That library couldn't be imported.")
                                                          : message);
            self->importError_->show();
        }
        // With the imported library open, the window leaves the wizard.
    });
}

void OnboardingScreen::finish() {
    // A second call during creation is ignored.
    if (creating_)
        return;
    // A library is created only when the store reports none; otherwise the profile and settings go
    // into the library already open.
    if (context_.store().libraryState() == u"none") {
        // Setting creating_ before refreshStep switches Next to "Creating your library…" and
        // disables it.
        creating_ = true;
        refreshStep();
        // Read now, before the asynchronous call, so the name reflects the fields at the moment
        // Next was clicked.
        const QString name = libraryNameForCreation();
        QPointer<OnboardingScreen> self(this);
        // The callback ignores the result and, as long as the screen still exists, clears the busy
        // state and writes the profile and settings.
        context_.store().createNewLibrary(name, [self](const Result<Json>&) {
            if (!self)
                return;
            // A failed creation is not shown: the window stays on this step.
            self->creating_ = false;
            self->refreshStep();
            self->writeProfileAndSettings();
        });
        return;
    }
    writeProfileAndSettings();
}

void OnboardingScreen::writeProfileAndSettings() {
    Json profile = Json::object();
    // Each text is stored as typed, untrimmed; "birthDate" takes the picker's text and every other
    // key its line edit.
    for (const char* key : kProfileKeys)
        profile[key] = std::string(key) == "birthDate" ? birthDate_->text().toStdString()
                                                       : field(key)->text().toStdString();
    QStringList names;
    for (const char* key : {"givenName", "familyName"})
        if (const QString part = field(key)->text().trimmed(); !part.isEmpty())
            names << part;
    // Only non-blank name parts are joined: "Ana" with an empty last name gives "Ana", and two
    // blank names give an empty string.
    profile["displayName"] = names.join(u' ').trimmed().toStdString();
    // The photo entry is written only after a successful copy in choosePhoto.
    if (!photo_.is_null())
        profile["photo"] = photo_;
    StoreAdapter& store = context_.store();
    // batch is held until the function returns, so its lifetime spans both the profile and the
    // settings updates.
    auto batch = store.batch();
    store.updateProfile(profile);
    // Marks onboarding as done and saves the storage mode and the whole privacy object at the same
    // time.
    store.updateSettings(
        Json{{"onboarded", true}, {"storageMode", storage_.toStdString()}, {"privacy", privacy_}});
}

} // namespace kh::app
