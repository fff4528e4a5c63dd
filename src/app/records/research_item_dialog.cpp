/*
 * Shows one research item as a read-only dialog and keeps it current while it is open. The
 * constructor builds a fixed frame (an empty content layout, a Close and an Edit button) and
 * subscribes to store changes; rebuild() then empties that layout and refills it from the item's
 * current record, in a fixed order of sections made through section(). The actions here (linking
 * and unlinking photos, adding an attachment to the gallery, adding a photo to the linked person)
 * only write to the store, and the change handler redraws the item when the Information, People or
 * Documents collection changes. addingPhoto_ and photoError_ are the only state kept across
 * rebuilds, and addPersonCard reads them to draw the photo button and its error.
 */
#include "app/records/research_item_dialog.h"
#include "app/context/file_functions.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/records/research_editor.h"
#include "app/records/research_text.h"
#include "app/ui/avatar.h"
#include "app/ui/badges.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/flow_layout.h"
#include "app/ui/icons.h"
#include "app/ui/layout_tools.h"
#include "app/ui/theme.h"
#include "app/ui/thumbnail_service.h"
#include "core/family/chart_design.h"
#include "core/family/immediate_family.h"
#include "core/family/person_panel.h"
#include "core/family/relation_labels.h"
#include "core/model/stamps.h"
#include "core/model/vocabulary.h"
#include "core/records/notes_markup.h"
#include "core/records/research_items.h"
#include "core/util/file_names.h"

#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Compares case-insensitively against three extensions without a dot, so "JPEG" and "png" pass
// while ".jpg", "gif" and an empty string fail.
bool isImageExt(const QString& ext) {
    const QString lower = ext.toLower();
    return lower == u"jpg" || lower == u"jpeg" || lower == u"png";
}

// Turns the family library's full name of a person record into a QString, used for the avatar, the
// card's name and the confirm text.
QString personName(const Json& person) {
    return QString::fromStdString(family::fullName(person));
}

} // namespace

// The dialog starts with an empty title; rebuild() sets the real one on the modalTitle label. The
// change subscription is made before the first rebuild so no store change is missed after the body
// is first drawn.
ResearchItemDialog::ResearchItemDialog(QWidget* host, ViewContext& context, const QString& itemId)
    : ModalDialog(host, QString(), Width::Wide)
    , context_(context)
    , itemId_(itemId) {
    setObjectName(QStringLiteral("researchItemView"));
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("researchItemContent"));
    rows_ = new QVBoxLayout(content_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(12);
    body()->addWidget(content_);
    auto* close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("closeItem"));
    auto* edit = new QPushButton(tr("Edit / Add information"));
    edit->setObjectName(QStringLiteral("editItem"));
    edit->setProperty("variant", "primary");
    footer()->addWidget(close);
    footer()->addWidget(edit);
    connect(close, &QPushButton::clicked, this, &ModalDialog::dismiss);
    connect(edit, &QPushButton::clicked, this, [this] { Q_EMIT editRequested(itemId_); });
    connect(&context_.store(), &StoreAdapter::changed, this, [this](const StoreChange& change) {
        // Changes to other collections cannot alter what is shown, so they leave the body
        // untouched.
        if (!change.touches(Collection::Information) && !change.touches(Collection::People) &&
            !change.touches(Collection::Documents))
            return;
        // When the item no longer exists the dialog closes instead of staying open with an empty
        // body.
        if (!item())
            return dismiss(); // removed
        rebuild();
    });
    rebuild();
}

// Looks the item up by id in the Information list on each call, giving null when no record has
// itemId_; every action calls it again rather than keeping a pointer.
const ResearchItemDialog::Json* ResearchItemDialog::item() const {
    return recordById(context_.store().list(Collection::Information), itemId_);
}

// Adds an upper-cased heading and then a nested box to rows_, so sections appear in the order they
// are requested; the caller fills the returned box.
QVBoxLayout* ResearchItemDialog::section(const QString& title) {
    auto* heading = new QLabel(title.toUpper());
    heading->setProperty("role", "researchHeading");
    rows_->addWidget(heading);
    auto* box = new QVBoxLayout;
    box->setSpacing(6);
    rows_->addLayout(box);
    return box;
}

// Removes every row and draws the item again from scratch. Sections follow a fixed order: chips,
// description, other names, person card, photos, contacts, links, kind fields, attachments, notes,
// tags, linked items and stamps. A missing item leaves the body empty.
void ResearchItemDialog::rebuild() {
    clearLayout(rows_);
    const Json* found = item();
    if (!found)
        return;
    const Json record = *found; // the store may change while buttons are made
    StoreAdapter& store = context_.store();
    const Json& information = store.list(Collection::Information);
    const Json& people = store.list(Collection::People);
    const Json& documents = store.list(Collection::Documents);
    // Theme colours for the placeholder and button icons drawn below.
    const ThemeTokens& t = tokens();
    const QString kind = textOf(record, "type");
    const QString title = textOf(record, "title");
    // The dialog's own title follows the item.
    if (auto* heading = findChild<QLabel*>(QStringLiteral("modalTitle")))
        heading->setText(title.isEmpty() ? tr("Information item") : title);

    // Chips and date.
    const QString confidence = QString::fromStdString(records::shownConfidence(record, people));
    const QString status = textOf(record, "status");
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(new KindChip(kind));
    // An empty confidence and the value "na" both hide the confidence badge; the shown value comes
    // from shownConfidence, which also takes the people list.
    if (!confidence.isEmpty() && confidence != u"na") {
        auto* badge =
            new Badge(badgeText(confidence, qstr(model::labelOf(model::confidences(), utf8(confidence)))),
                      confidenceTone(confidence));
        badge->setObjectName(QStringLiteral("itemConfidence"));
        chips->addWidget(badge);
    }
    if (!status.isEmpty())
        chips->addWidget(
            new Badge(badgeText(status, qstr(model::labelOf(model::researchStatuses(), utf8(status)))),
                      researchStatusTone(status)));
    // The date is shown as written in the record, not reformatted.
    if (const QString date = textOf(record, "date"); !date.isEmpty())
        chips->addWidget(plainLabel(date, "soft"));
    chips->addStretch();
    rows_->addLayout(chips);

    if (const QString description = textOf(record, "description"); !description.isEmpty())
        rows_->addWidget(plainLabel(description));

    // Each localized name is trimmed and blank ones are skipped; a language is appended in
    // brackets, so name "Jean" with language "fr" gives "Jean (fr)", and the names are joined with
    // middle dots.
    QStringList aka;
    for (const auto& name : listOf(record, "localizedNames")) {
        const QString text = textOf(name, "name").trimmed();
        if (!text.isEmpty())
            aka << (textOf(name, "language").isEmpty()
                        ? text
                        : text + QStringLiteral(" (") + textOf(name, "language") + u')');
    }
    if (!aka.isEmpty())
        rows_->addWidget(plainLabel(tr("Also known as: ") + aka.join(QStringLiteral(" \u00b7 ")), "soft"));

    // The tree person this person item is about.
    const Json* treePerson = nullptr;
    // The first related person id that resolves in People wins; ids of removed people are passed
    // over. The card is only drawn for items of the person kind.
    for (const auto& id : listOf(record, "relatedPersonIds"))
        if ((treePerson = recordById(people, QString::fromStdString(model::textOf(id)))))
            break;
    if (kind == u"person" && treePerson)
        addPersonCard(*treePerson);

    // Gallery photos linked to the item (one-way links).
    {
        // The Photos section is always present, even with nothing linked, and its Link a photo
        // button always comes last.
        QVBoxLayout* photos = section(tr("Photos"));
        auto* link = new QPushButton(tr("Link a photo"));
        link->setObjectName(QStringLiteral("linkPhoto"));
        connect(link, &QPushButton::clicked, this, &ResearchItemDialog::openLinkPicker);
        auto* grid = new QWidget;
        auto* flow = new FlowLayout(grid, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        int count = 0;
        // Only ids that resolve to image documents are shown and counted; the count chooses
        // between the grid and the explanatory text.
        for (const auto& id : listOf(record, "relatedDocumentIds")) {
            const Json* photo = recordById(documents, QString::fromStdString(model::textOf(id)));
            if (!photo || !isImageDoc(*photo))
                continue;
            ++count;
            const QString documentId = textOf(*photo, "id");
            auto* tile = new QWidget;
            tile->setObjectName(QStringLiteral("linkedPhoto"));
            auto* stack = new QVBoxLayout(tile);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(2);
            auto* picture = new QLabel;
            picture->setFixedSize(88, 88);
            // The camera icon stands in until the thumbnail service hands back the 88-pixel square
            // and the callback replaces the pixmap.
            picture->setPixmap(iconPixmap(QStringLiteral("camera"), t.textFaint, 28));
            ThumbnailService::shared().requestSquare(
                textOf(*photo, "path"), 88, picture,
                [picture](const QPixmap& thumb) { picture->setPixmap(thumb); });
            picture->setAlignment(Qt::AlignCenter);
            stack->addWidget(picture);
            auto* unlink = new QPushButton(tr("Unlink"));
            unlink->setObjectName(QStringLiteral("unlinkPhoto"));
            unlink->setToolTip(tr("Unlink photo"));
            // The document id is captured by value, so the button still refers to the right photo
            // when clicked.
            connect(unlink, &QPushButton::clicked, this, [this, documentId] { unlinkPhoto(documentId); });
            stack->addWidget(unlink);
            flow->addWidget(tile);
        }
        if (count == 0)
            photos->addWidget(
                plainLabel(tr("No photos from My Gallery linked yet. Use \u201cLink a photo\u201d to pull "
                              "one in \u2014 or add a photo as an attachment below and choose \u201cAdd "
                              "to Gallery\u201d."),
                           "soft"));
        else
            photos->addWidget(grid);
        photos->addWidget(link, 0, Qt::AlignLeft);
    }

    // Contacts and emails.
    std::vector<const Json*> contacts;
    // Index 0 holds people, 1 documents, 2 locations, 3 timeline events and 4 every other type;
    // contact and email items go to the separate contacts list. Ids that no longer resolve are
    // skipped, and each group keeps the order of relatedInfoIds.
    std::vector<std::pair<QString, const Json*>> groups[5]; // people, documents, locations, events, other
    for (const auto& id : listOf(record, "relatedInfoIds")) {
        const Json* other = recordById(information, QString::fromStdString(model::textOf(id)));
        if (!other)
            continue;
        const QString type = textOf(*other, "type");
        if (type == u"contact" || type == u"email")
            contacts.push_back(other);
        else if (type == u"person")
            groups[0].push_back({type, other});
        else if (type == u"document")
            groups[1].push_back({type, other});
        else if (type == u"location")
            groups[2].push_back({type, other});
        else if (type == u"timeline-event")
            groups[3].push_back({type, other});
        else
            groups[4].push_back({type, other});
    }
    // Makes a clickable chip for a linked item, titled "Untitled" when the title is empty, with
    // the icon and colour of its kind; a click emits openItemRequested with the id captured at
    // build time.
    const auto itemChip = [this](const Json& other) {
        const QString otherTitle = textOf(other, "title");
        auto* chip = new QPushButton(otherTitle.isEmpty() ? tr("Untitled") : otherTitle);
        chip->setObjectName(QStringLiteral("linkedItemChip"));
        chip->setProperty("role", "filterChip");
        chip->setIcon(
            icon(KindChip::iconFor(textOf(other, "type")), KindChip::colourFor(textOf(other, "type")), 14));
        connect(chip, &QPushButton::clicked, this,
                [this, id = textOf(other, "id")] { Q_EMIT openItemRequested(id); });
        return chip;
    };
    // Person items always get this section, with placeholder text when nothing is logged; other
    // kinds show it only when contacts exist.
    if (kind == u"person" || !contacts.empty()) {
        QVBoxLayout* box = section(tr("Contacts & communication"));
        auto* chipsBox = new QWidget;
        auto* flow = new FlowLayout(chipsBox, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const Json* contact : contacts)
            flow->addWidget(itemChip(*contact));
        if (contacts.empty())
            box->addWidget(plainLabel(tr("No calls or messages logged for this person yet."), "soft"));
        else
            box->addWidget(chipsBox);
        if (kind == u"person") {
            auto* add = new QPushButton(tr("Add a contact"));
            add->setObjectName(QStringLiteral("addContact"));
            // The new contact is only drafted here: its title copies the person item's title and
            // its relatedInfoIds points back to this item, and the draft is handed on through
            // newItemRequested without being stored.
            connect(add, &QPushButton::clicked, this, [this, title] {
                Json draft = ResearchEditor::newItem(QStringLiteral("contact"));
                draft["title"] = utf8(title);
                draft["relatedInfoIds"] = Json::array({utf8(itemId_)});
                Q_EMIT newItemRequested(draft);
            });
            box->addWidget(add, 0, Qt::AlignLeft);
        }
    }

    // Web links.
    if (!listOf(record, "links").empty()) {
        // Each link becomes a row: the label ("Link" when empty), the address, a copy button that
        // copies the address as written, and an open button that opens the trimmed address and is
        // disabled when it is blank.
        QVBoxLayout* box = section(tr("Links"));
        for (const auto& link : listOf(record, "links")) {
            const QString url = textOf(link, "url");
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            const QString label = textOf(link, "label");
            auto* name = plainLabel(label.isEmpty() ? tr("Link") : label);
            name->setProperty("role", "strong");
            row->addWidget(name);
            auto* address = plainLabel(url, "soft");
            address->setObjectName(QStringLiteral("linkAddress"));
            row->addWidget(address, 1);
            auto* copy = new QToolButton;
            copy->setIcon(icon(QStringLiteral("clipboard-list"), t.textSoft, 15));
            copy->setToolTip(tr("Copy link"));
            connect(copy, &QToolButton::clicked, this, [url] { QGuiApplication::clipboard()->setText(url); });
            auto* open = new QToolButton;
            open->setObjectName(QStringLiteral("openItemLink"));
            open->setIcon(icon(QStringLiteral("globe"), t.textSoft, 15));
            open->setToolTip(tr("Open link"));
            open->setEnabled(!url.trimmed().isEmpty());
            connect(open, &QToolButton::clicked, this,
                    [this, url] { context_.shell().openUrl(QUrl(url.trimmed())); });
            row->addWidget(copy);
            row->addWidget(open);
            box->addLayout(row);
        }
    }

    // Kind fields with a value.
    const auto filled = ResearchEditor::filledFields(record, confidence);
    // filledFields pairs each labelled kind field with its value, taking the shown confidence; the
    // rows go into a two-column grid whose value column takes the spare width.
    if (!filled.isEmpty()) {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(6);
        int row = 0;
        for (const auto& [label, value] : filled) {
            auto* name = plainLabel(label, "soft");
            grid->addWidget(name, row, 0, Qt::AlignTop);
            auto* text = plainLabel(value);
            text->setObjectName(QStringLiteral("fieldValue"));
            grid->addWidget(text, row, 1);
            ++row;
        }
        grid->setColumnStretch(1, 1);
        rows_->addLayout(grid);
    }

    // Attachments.
    if (!listOf(record, "attachments").empty()) {
        // A folder attachment never counts as an image. Missing means an empty path or no file at
        // that path, e.g. a deleted "scan.PNG": it keeps the file icon, gets the missing badge,
        // and its Add to Gallery and Open buttons are disabled.
        QVBoxLayout* box = section(tr("Attachments"));
        for (const auto& attachment : listOf(record, "attachments")) {
            const QString path = textOf(attachment, "path");
            const bool folder = textOf(attachment, "kind") == u"folder";
            const bool image = !folder && isImageExt(textOf(attachment, "ext"));
            const bool missing = path.isEmpty() || !QFileInfo::exists(path);
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            auto* picture = new QLabel;
            picture->setFixedSize(40, 40);
            picture->setAlignment(Qt::AlignCenter);
            picture->setPixmap(
                iconPixmap(folder ? QStringLiteral("folder") : QStringLiteral("file-text"), t.textSoft, 20));
            if (image && !missing)
                ThumbnailService::shared().requestSquare(
                    path, 40, picture, [picture](const QPixmap& thumb) { picture->setPixmap(thumb); });
            row->addWidget(picture);
            row->addWidget(plainLabel(textOf(attachment, "fileName")), 1);
            if (missing) {
                auto* gone = new Badge(tr("missing"), Tone::Danger);
                gone->setObjectName(QStringLiteral("attachmentMissing"));
                gone->setToolTip(tr("This file or folder can't be found any more."));
                row->addWidget(gone);
            }
            // The attachment counts as in the gallery when any gallery-flagged document has
            // exactly the same path string.
            if (image) {
                bool inGallery = false;
                for (const auto& document : documents)
                    inGallery =
                        inGallery || (flagOf(document, "gallery") && textOf(document, "path") == path);
                if (inGallery) {
                    auto* chip = new Badge(tr("In Gallery"), Tone::Ok);
                    chip->setObjectName(QStringLiteral("inGallery"));
                    chip->setToolTip(tr("This photo is in My Gallery"));
                    row->addWidget(chip);
                } else {
                    auto* add = new QPushButton(tr("Add to Gallery"));
                    add->setObjectName(QStringLiteral("addToGallery"));
                    add->setEnabled(!missing);
                    connect(add, &QPushButton::clicked, this,
                            [this, id = textOf(attachment, "id")] { addToGallery(id); });
                    row->addWidget(add);
                }
            }
            auto* open = new QPushButton(tr("Open"));
            open->setObjectName(QStringLiteral("openAttachment"));
            open->setEnabled(!missing);
            connect(open, &QPushButton::clicked, this, [this, path] { context_.shell().openPath(path); });
            row->addWidget(open);
            box->addLayout(row);
        }
    }

    // Notes, rendered: only the markup's own fixed tags, never the user's text as HTML.
    if (const QString notes = textOf(record, "notes"); !notes.trimmed().isEmpty()) {
        QVBoxLayout* box = section(tr("Notes"));
        // The label does not follow links itself, and its text can be selected with the mouse but
        // not edited.
        auto* rendered = new QLabel(QString::fromStdString(records::notesToHtml(utf8(notes))));
        rendered->setObjectName(QStringLiteral("itemNotes"));
        rendered->setTextFormat(Qt::RichText);
        rendered->setOpenExternalLinks(false);
        rendered->setWordWrap(true);
        rendered->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->addWidget(rendered);
    }

    // Tags are shown as one soft line, each prefixed with "#" and separated by two spaces.
    if (!listOf(record, "tags").empty()) {
        QStringList tags;
        for (const auto& tag : listOf(record, "tags"))
            tags << QStringLiteral("#") + QString::fromStdString(model::textOf(tag));
        rows_->addWidget(plainLabel(tags.join(QStringLiteral("  ")), "soft"));
    }

    // Linked items by group.
    const QString groupNames[5] = {tr("People"), tr("Documents"), tr("Locations"), tr("Timeline events"),
                                   tr("Other")};
    // The Linked items section appears only when at least one group has an item.
    bool anyLinked = false;
    for (const auto& group : groups)
        anyLinked = anyLinked || !group.empty();
    if (anyLinked) {
        QVBoxLayout* box = section(tr("Linked items"));
        // Groups are drawn in the fixed order of groups and groupNames, each under its own faint
        // name; empty groups get no heading.
        for (int g = 0; g < 5; ++g) {
            if (groups[g].empty())
                continue;
            box->addWidget(plainLabel(groupNames[g], "faint"));
            auto* chipsBox = new QWidget;
            auto* flow = new FlowLayout(chipsBox, 6);
            flow->setContentsMargins(0, 0, 0, 0);
            for (const auto& [type, other] : groups[g])
                flow->addWidget(itemChip(*other));
            box->addWidget(chipsBox);
        }
    }

    // Both dates go through localDateOf, shown as "Added ... · Updated ...".
    auto* stamps = plainLabel(
        tr("Added %1 \u00b7 Updated %2")
            .arg(localDateOf(textOf(record, "createdAt")), localDateOf(textOf(record, "updatedAt"))),
        "faint");
    stamps->setObjectName(QStringLiteral("itemStamps"));
    rows_->addWidget(stamps);
}

// Builds the framed card for the tree person the item is about: avatar, name, relation and family
// group, life dates and place, then immediate family, the person's gallery photos and an Add photo
// button. It is called from rebuild, so it is drawn anew with each rebuild.
void ResearchItemDialog::addPersonCard(const Json& person) {
    StoreAdapter& store = context_.store();
    const ThemeTokens& t = tokens();
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("personResearchCard"));
    card->setProperty("settingsBox", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    auto* avatar = new Avatar(48);
    avatar->setName(personName(person));
    head->addWidget(avatar, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString name = personName(person);
    auto* nameLabel = plainLabel(name.isEmpty() ? tr("Unnamed person") : name);
    nameLabel->setObjectName(QStringLiteral("personCardName"));
    nameLabel->setProperty("role", "strong");
    texts->addWidget(nameLabel);
    // The relation text comes from the person's displayRelationship and group, shaped by the label
    // settings in the store's settings.
    const QString relation = QString::fromStdString(family::displayRelationLabel(
        utf8(textOf(person, "displayRelationship")), utf8(textOf(person, "group")),
        family::LabelSettings::fromJson(store.settings())));
    const QString group = qstr(model::labelOf(model::familyGroups(), utf8(textOf(person, "group"))));
    // Relation and group are joined by a middle dot; with neither, the line reads "In your family
    // tree".
    QStringList where;
    if (!relation.isEmpty())
        where << relation;
    if (!group.isEmpty())
        where << group;
    texts->addWidget(plainLabel(
        where.isEmpty() ? tr("In your family tree") : where.join(QStringLiteral(" \u00b7 ")), "soft"));
    // Birth and death dates are joined by an en dash and the place follows a middle dot, so birth
    // "1901", no death and location "Cork" give "1901 · Cork"; a death date alone gives just that
    // date.
    QStringList dates;
    for (const char* key : {"birthDate", "deathDate"})
        if (const QString date = textOf(person, key); !date.isEmpty())
            dates << date;
    QString life = dates.join(QStringLiteral(" \u2013 "));
    if (const QString place = textOf(person, "location"); !place.isEmpty())
        life += (life.isEmpty() ? QString() : QStringLiteral(" \u00b7 ")) + place;
    if (!life.isEmpty())
        texts->addWidget(plainLabel(life, "faint"));
    head->addLayout(texts, 1);
    auto* marker = new Badge(tr("Family tree"), Tone::Accent);
    head->addWidget(marker, 0, Qt::AlignTop);
    column->addLayout(head);

    // Immediate family in two columns.
    Json everyone = Json::array({family::selfPerson(store.profile())});
    // The list starts with the user's own person from the profile, so the user can appear among
    // the relatives.
    for (const auto& p : store.list(Collection::People))
        everyone.push_back(p);
    const family::ImmediateFamily relatives =
        family::immediateFamily(person, false, everyone, store.list(Collection::Relationships));
    if (!relatives.empty()) {
        auto* heading = plainLabel(tr("Immediate family"), "faint");
        column->addWidget(heading);
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(4);
        // Members fill the grid row by row, two per row: index 0 goes to (0,0), 1 to (0,1), 2 to
        // (1,0). Parents, partners, siblings and children run on without breaks, so a group can
        // begin in the right-hand column.
        int index = 0;
        for (const auto* members :
             {&relatives.parents, &relatives.partners, &relatives.siblings, &relatives.children})
            for (const family::FamilyMember& member : *members) {
                // A member without a person record is listed as "Unknown", followed by its
                // relation label.
                const QString memberName = member.person ? personName(*member.person) : QString();
                auto* line = plainLabel((memberName.isEmpty() ? tr("Unknown") : memberName) +
                                        QStringLiteral(" \u2014 ") + QString::fromStdString(member.label));
                line->setObjectName(QStringLiteral("familyMemberLine"));
                grid->addWidget(line, index / 2, index % 2);
                ++index;
            }
        column->addLayout(grid);
    }

    // The person's gallery photos.
    column->addWidget(plainLabel(tr("Gallery"), "faint"));
    // The photos come from the documents list by the person's id.
    const auto photos =
        family::galleryPhotosOf(store.list(Collection::Documents), utf8(textOf(person, "id")));
    if (photos.empty()) {
        column->addWidget(
            plainLabel(tr("No photos yet. Photos added here also appear on the family tree."), "soft"));
    } else {
        auto* strip = new QWidget;
        auto* flow = new FlowLayout(strip, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const Json* photo : photos) {
            auto* picture = new QLabel;
            picture->setFixedSize(56, 56);
            picture->setPixmap(iconPixmap(QStringLiteral("camera"), t.textFaint, 22));
            ThumbnailService::shared().requestSquare(
                textOf(*photo, "path"), 56, picture,
                [picture](const QPixmap& thumb) { picture->setPixmap(thumb); });
            picture->setAlignment(Qt::AlignCenter);
            flow->addWidget(picture);
        }
        column->addWidget(strip);
    }
    // While a photo is being imported the button reads "Adding…" and is disabled; both this flag
    // and photoError_ are members, so they survive the rebuilds that redraw the card.
    auto* addPhoto = new QPushButton(addingPhoto_ ? tr("Adding\u2026") : tr("Add photo"));
    addPhoto->setObjectName(QStringLiteral("addPersonPhoto"));
    addPhoto->setEnabled(!addingPhoto_);
    column->addWidget(addPhoto, 0, Qt::AlignLeft);
    if (!photoError_.isEmpty()) {
        auto* error = plainLabel(photoError_, "danger");
        error->setObjectName(QStringLiteral("personPhotoError"));
        column->addWidget(error);
    }
    connect(addPhoto, &QPushButton::clicked, this,
            [this, id = textOf(person, "id"), name] { addPersonPhoto(id, name); });
    rows_->addWidget(card);
}

// Only the first chosen file is used, and a choice that is not an image path ends the call
// silently. The flag is set and the body redrawn before the import starts, so the disabled button
// shows at once. The import copies the file into "Photos"; its callback clears the flag, shows the
// error (with a default text when the message is empty) or clears it, and on success asks whether
// to add the photo to the gallery.
void ResearchItemDialog::addPersonPhoto(const QString& personId, const QString& name) {
    const QStringList chosen = context_.shell().openFiles(imageFileFilter());
    if (chosen.isEmpty() || !util::isImagePath(utf8(chosen.first())))
        return;
    addingPhoto_ = true;
    rebuild();
    importFile(
        context_.commands(), chosen.first(), QStringLiteral("copy"), QStringLiteral("Photos"), this,
        [this, personId, name](const kh::Result<QString>& copy) {
            addingPhoto_ = false;
            if (!copy) {
                photoError_ = copy.error().empty() ? tr("Could not add that photo.")
                                                   : QString::fromStdString(copy.error());
                rebuild();
                return;
            }
            photoError_.clear();
            // The copied path is turned into a std::string here and captured by value for the
            // question's answer.
            const std::string path = utf8(*copy);
            auto* question = ConfirmDialog::ask(
                window(), tr("Add this photo to My Gallery?"),
                tr("This photo is saved to %1 either way. Adding it to My Gallery also shows it on the "
                   "family tree. You can change this any time in My Gallery.")
                    .arg(name.isEmpty() ? tr("this person") : name),
                [this, path, personId](bool toGallery) {
                    // The answer only sets the new document's gallery field; the document is
                    // linked to the person either way.
                    Json fields = copiedDocument(path, personId, "Photo");
                    fields["gallery"] = toGallery;
                    context_.store().addDocument(fields);
                },
                tr("Add to Gallery"));
            question->cancelButton()->setText(tr("Not now"));
            // Redraws right after the question opens, so the button leaves its "Adding…" state.
            rebuild();
        });
}

// Does nothing when the item is gone or the photo is already linked; otherwise appends the id and
// writes only the relatedDocumentIds field.
void ResearchItemDialog::linkPhoto(const QString& documentId) {
    const Json* record = item();
    if (!record)
        return;
    Json related = listOf(*record, "relatedDocumentIds");
    for (const auto& id : related)
        if (QString::fromStdString(model::textOf(id)) == documentId)
            return;
    related.push_back(utf8(documentId));
    // One-way: the photo's own record does not change.
    context_.store().updateInformation(itemId_, Json{{"relatedDocumentIds", related}});
}

// Keeps every id that differs from documentId, so repeated copies of it are all removed; the field
// is written even when nothing was removed.
void ResearchItemDialog::unlinkPhoto(const QString& documentId) {
    const Json* record = item();
    if (!record)
        return;
    Json kept = Json::array();
    for (const auto& id : listOf(*record, "relatedDocumentIds"))
        if (QString::fromStdString(model::textOf(id)) != documentId)
            kept.push_back(id);
    context_.store().updateInformation(itemId_, Json{{"relatedDocumentIds", kept}});
}

// Offers every image document not yet linked to this item, judged against the record as it stands
// when the picker opens. With none left, the picker shows a message instead of the grid.
void ResearchItemDialog::openLinkPicker() {
    const Json* record = item();
    if (!record)
        return;
    auto* dialog = new ModalDialog(window(), tr("Link a photo from My Gallery"), Width::Wide);
    dialog->setObjectName(QStringLiteral("photoPicker"));
    auto* grid = new QWidget;
    auto* flow = new FlowLayout(grid, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    int offered = 0;
    for (const auto& document : context_.store().list(Collection::Documents)) {
        if (!isImageDoc(document))
            continue;
        const QString id = textOf(document, "id");
        bool linked = false;
        for (const auto& related : listOf(*record, "relatedDocumentIds"))
            linked = linked || QString::fromStdString(model::textOf(related)) == id;
        if (linked)
            continue;
        ++offered;
        auto* pick = new QToolButton;
        pick->setObjectName(QStringLiteral("photoChoice"));
        pick->setProperty("documentId", id);
        pick->setFixedSize(96, 96);
        pick->setIconSize(QSize(88, 88));
        pick->setIcon(icon(QStringLiteral("camera"), tokens().textFaint, 28));
        ThumbnailService::shared().requestSquare(
            textOf(document, "path"), 88, pick,
            [pick](const QPixmap& thumb) { pick->setIcon(QIcon(thumb)); });
        pick->setToolTip(textOf(document, "title"));
        // The dialog is the connection's context, and a choice links the photo and then closes the
        // picker.
        connect(pick, &QToolButton::clicked, dialog, [this, dialog, id] {
            linkPhoto(id);
            dialog->dismiss();
        });
        flow->addWidget(pick);
    }
    if (offered == 0)
        dialog->body()->addWidget(
            plainLabel(tr("No more photos to link. Add photos in My Gallery first."), "soft"));
    else
        dialog->body()->addWidget(grid);
    dialog->open();
}

// Does nothing when the item or the attachment is gone. When several attachments share the id, the
// last one found is used. At most one person is linked: the first related person id that still
// resolves in People.
void ResearchItemDialog::addToGallery(const QString& attachmentId) {
    const Json* record = item();
    if (!record)
        return;
    const Json* attachment = nullptr;
    for (const auto& a : listOf(*record, "attachments"))
        if (textOf(a, "id") == attachmentId)
            attachment = &a;
    if (!attachment)
        return;
    Json linked = Json::array();
    for (const auto& id : listOf(*record, "relatedPersonIds"))
        if (recordById(context_.store().list(Collection::People),
                       QString::fromStdString(model::textOf(id)))) {
            linked.push_back(id);
            break;
        }
    // The attachment's file name serves as both the new document's title and its file name.
    const std::string fileName = utf8(textOf(*attachment, "fileName"));
    // The file stays the research item's: the gallery record links it, so removing the photo from
    // the gallery (or undoing this) never sends the item's attachment to the Recycle Bin.
    context_.store().addDocument(Json{{"title", fileName},
                                      {"fileName", fileName},
                                      {"description", ""},
                                      {"tags", Json::array({"From My Research"})},
                                      {"path", utf8(textOf(*attachment, "path"))},
                                      {"ext", utf8(textOf(*attachment, "ext"))},
                                      {"storageMode", "link"},
                                      {"dateAdded", model::Stamps().timestamp()},
                                      {"linkedPersonIds", linked},
                                      {"gallery", true},
                                      {"caption", ""},
                                      {"photoDate", ""}});
}

} // namespace kh::app
