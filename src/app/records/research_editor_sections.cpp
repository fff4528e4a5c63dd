// The research editor's lower sections: links, tags, attachments, the family-tree person and the
// linked items.
#include "app/records/research_editor.h"

#include "app/context/command_client.h"
#include "app/context/file_functions.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/ui/avatar.h"
#include "app/ui/badges.h"
#include "app/ui/flow_layout.h"
#include "app/ui/form_field.h"
#include "app/ui/icons.h"
#include "app/ui/layout_tools.h"
#include "app/ui/notices.h"
#include "app/ui/theme.h"
#include "core/family/chart_design.h"
#include "core/family/relation_labels.h"
#include "core/model/stamps.h"
#include "core/model/vocabulary.h"
#include "core/records/research_items.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace kh::app {

namespace {

// One Stamps object, shared through a function-local static, makes every link and attachment id.
// The lambdas below find and remove entries by these ids.
std::string newId(std::string_view prefix) {
    static model::Stamps stamps;
    return stamps.recordId(prefix);
}

// The tooltip is also the accessible name, because these buttons show only an icon.
QToolButton* iconButton(const QString& iconName, const QString& tip, const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(icon(iconName, tokens().textSoft, 15));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

QString personName(const Json& person) {
    return QString::fromStdString(family::fullName(person));
}

// Builds the shown relation from the person's displayRelationship and group, using label settings
// read from the store's settings.
QString relationOf(const Json& person, const Json& settings) {
    return QString::fromStdString(family::displayRelationLabel(utf8(textOf(person, "displayRelationship")),
                                                               utf8(textOf(person, "group")),
                                                               family::LabelSettings::fromJson(settings)));
}

// Only string entries are compared, so a non-string entry never matches.
bool listHas(const Json& list, const QString& id) {
    for (const auto& value : list)
        if (value.is_string() && QString::fromStdString(value.get<std::string>()) == id)
            return true;
    return false;
}

// Rebuilds the array without any string equal to id, so duplicates are all removed. Non-string
// entries are kept.
void removeFrom(Json& list, const QString& id) {
    Json kept = Json::array();
    for (const auto& value : list)
        if (!(value.is_string() && QString::fromStdString(value.get<std::string>()) == id))
            kept.push_back(value);
    list = kept;
}

} // namespace

// ---- Links

void ResearchEditor::buildLinks() {
    // Link rows sit in their own layout so showLinks can clear and rebuild them without touching
    // the rest of the body.
    sectionHeading(tr("Links"));
    auto* rows = new QWidget;
    linkRows_ = new QVBoxLayout(rows);
    linkRows_->setContentsMargins(0, 0, 0, 0);
    linkRows_->setSpacing(6);
    body()->addWidget(rows);
    auto* add = new QPushButton(tr("Add link"));
    add->setObjectName(QStringLiteral("addLink"));
    add->setIcon(icon(QStringLiteral("plus"), tokens().text, 14));
    body()->addWidget(add, 0, Qt::AlignLeft);
    connect(add, &QPushButton::clicked, this, &ResearchEditor::addLink);
    showLinks();
}

// Appends a blank link with a fresh id and shows it at once. Blank links stay in item_, and
// edited() copies them as they are.
void ResearchEditor::addLink() {
    item_["links"].push_back(Json{{"id", newId("lnk_")}, {"label", ""}, {"url", ""}});
    showLinks();
}

// Clears and rebuilds every row from item_["links"]. Each row writes its edits back into item_ as
// they happen, so nothing is read from these widgets at save time.
void ResearchEditor::showLinks() {
    clearLayout(linkRows_);
    Json& links = item_["links"];
    for (std::size_t i = 0; i < links.size(); ++i) {
        const QString linkId = textOf(links[i], "id");
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        QLineEdit* label = makeLineEdit(tr("Label (e.g. Facebook profile)"));
        label->setObjectName(QStringLiteral("linkLabel"));
        label->setText(textOf(links[i], "label"));
        QLineEdit* url = makeLineEdit(QStringLiteral("https://\u2026"));
        url->setObjectName(QStringLiteral("linkUrl"));
        url->setText(textOf(links[i], "url"));
        auto* paste = new QPushButton(tr("Paste"));
        paste->setObjectName(QStringLiteral("pasteLink"));
        QToolButton* copy = iconButton(QStringLiteral("clipboard-list"), tr("Copy link"), "copyLink");
        QToolButton* open = iconButton(QStringLiteral("globe"), tr("Open link"), "openLink");
        QToolButton* remove = iconButton(QStringLiteral("x"), tr("Remove link"), "removeLink");
        open->setEnabled(!url->text().trimmed().isEmpty());
        row->addWidget(label, 2);
        row->addWidget(url, 3);
        row->addWidget(paste);
        row->addWidget(copy);
        row->addWidget(open);
        row->addWidget(remove);
        linkRows_->addLayout(row);
        // Finds the link by id on every call instead of keeping an index or a pointer. Adding or
        // removing links rebuilds or grows the array, which would leave a stored index or pointer
        // wrong. It returns null once the link is gone.
        const auto at = [this, linkId]() -> Json* {
            for (auto& link : item_["links"])
                if (textOf(link, "id") == linkId)
                    return &link;
            return nullptr;
        };
        connect(label, &QLineEdit::textChanged, this, [at](const QString& text) {
            if (Json* link = at())
                (*link)["label"] = utf8(text);
        });
        // The Open button follows the URL text, enabled only while it holds more than whitespace.
        connect(url, &QLineEdit::textChanged, this, [at, open](const QString& text) {
            if (Json* link = at())
                (*link)["url"] = utf8(text);
            open->setEnabled(!text.trimmed().isEmpty());
        });
        // Only non-empty clipboard text replaces the URL. setText fires textChanged, which stores
        // the URL in item_ and updates Open.
        connect(paste, &QPushButton::clicked, this, [url] {
            const QString text = QGuiApplication::clipboard()->text().trimmed();
            if (!text.isEmpty())
                url->setText(text);
        });
        connect(copy, &QToolButton::clicked, this,
                [url] { QGuiApplication::clipboard()->setText(url->text()); });
        // Only web, mail and phone links are handed to the system.
        connect(open, &QToolButton::clicked, this,
                [this, url] { context_.shell().openUrl(QUrl(url->text().trimmed())); });
        // Removes the link with this id and rebuilds the rows.
        connect(remove, &QToolButton::clicked, this, [this, linkId] {
            Json kept = Json::array();
            for (const auto& link : item_["links"])
                if (textOf(link, "id") != linkId)
                    kept.push_back(link);
            item_["links"] = kept;
            showLinks();
        });
    }
}

// ---- Tags

void ResearchEditor::buildTags() {
    // The tag input gets this dialog as its event filter, so keys are handled in eventFilter
    // before the line edit sees them.
    sectionHeading(tr("Tags"));
    tagPills_ = new QWidget;
    tagPills_->setObjectName(QStringLiteral("tagPills"));
    tagFlow_ = new FlowLayout(tagPills_, 6);
    tagFlow_->setContentsMargins(0, 0, 0, 0);
    body()->addWidget(tagPills_);
    tagInput_ = makeLineEdit();
    tagInput_->setObjectName(QStringLiteral("tagInput"));
    tagInput_->installEventFilter(this);
    body()->addWidget(tagInput_);
    showTags();
}

// Return, Enter and comma commit the typed tag and are consumed, so a comma never appears in the
// text. Backspace in an empty input removes the last tag. Losing focus also commits, but that
// event is passed on.
bool ResearchEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tagInput_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->text() == u",") {
                addTag(tagInput_->text());
                return true;
            }
            if (key->key() == Qt::Key_Backspace && tagInput_->text().isEmpty()) {
                removeLastTag();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            addTag(tagInput_->text());
        }
    }
    return ModalDialog::eventFilter(watched, event);
}

// Strips leading '#' signs and spaces again and again, so " ## adoption " becomes "adoption". The
// input is cleared even when the tag is rejected. Duplicates are matched case-sensitively, so
// "Adoption" and "adoption" are both kept.
void ResearchEditor::addTag(const QString& text) {
    QString tag = text.trimmed();
    while (tag.startsWith(u'#'))
        tag = tag.mid(1).trimmed();
    tagInput_->clear();
    if (tag.isEmpty() || listHas(item_["tags"], tag))
        return;
    item_["tags"].push_back(utf8(tag));
    showTags();
}

void ResearchEditor::removeLastTag() {
    if (item_["tags"].empty())
        return;
    // Erases by index, removing the final element.
    item_["tags"].erase(item_["tags"].size() - 1);
    showTags();
}

// Each pill reads "#tag  ×", and clicking it removes every entry equal to that tag. The pill area
// is hidden and the placeholder shown only while there are no tags.
void ResearchEditor::showTags() {
    clearLayout(tagFlow_);
    for (const auto& value : item_["tags"]) {
        const QString tag = QString::fromStdString(model::textOf(value));
        auto* pill = new QPushButton(QStringLiteral("#") + tag + QStringLiteral("  \u00d7"));
        pill->setObjectName(QStringLiteral("tagPill"));
        pill->setProperty("role", "filterChip");
        pill->setToolTip(tr("Remove tag"));
        connect(pill, &QPushButton::clicked, this, [this, tag] {
            removeFrom(item_["tags"], tag);
            showTags();
        });
        tagFlow_->addWidget(pill);
    }
    tagPills_->setVisible(!item_["tags"].empty());
    tagInput_->setPlaceholderText(item_["tags"].empty() ? tr("Add a tag and press Enter") : QString());
}

// ---- Attachments

void ResearchEditor::buildAttachments() {
    // Copy into folder is checked by default. Only the link radio is kept as a member, since
    // addFiles needs only to know whether linking is chosen.
    sectionHeading(tr("Attachments"));
    auto* intro =
        new QLabel(tr("PDF, JPG or PNG \u2014 or link a folder on your computer. Originals are never "
                      "modified or uploaded."));
    intro->setWordWrap(true);
    intro->setProperty("tone", "soft");
    body()->addWidget(intro);
    auto* rows = new QWidget;
    attachmentRows_ = new QVBoxLayout(rows);
    attachmentRows_->setContentsMargins(0, 0, 0, 0);
    attachmentRows_->setSpacing(6);
    body()->addWidget(rows);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(10);
    auto* copyMode = new QRadioButton(tr("Copy into folder"));
    copyMode->setObjectName(QStringLiteral("copyIntoFolder"));
    copyMode->setChecked(true);
    linkMode_ = new QRadioButton(tr("Link in place"));
    linkMode_->setObjectName(QStringLiteral("linkInPlace"));
    auto* modes = new QButtonGroup(this);
    modes->addButton(copyMode);
    modes->addButton(linkMode_);
    addFile_ = new QPushButton(tr("Add file"));
    addFile_->setObjectName(QStringLiteral("addFile"));
    addFolder_ = new QPushButton(tr("Add folder"));
    addFolder_->setObjectName(QStringLiteral("addFolder"));
    controls->addWidget(copyMode);
    controls->addWidget(linkMode_);
    controls->addStretch();
    controls->addWidget(addFile_);
    controls->addWidget(addFolder_);
    body()->addLayout(controls);
    connect(addFile_, &QPushButton::clicked, this, &ResearchEditor::addFiles);
    connect(addFolder_, &QPushButton::clicked, this, &ResearchEditor::addFolderAttachment);
    showAttachments();
}

// Rebuilds every row from item_["attachments"]. An attachment counts as missing when its path is
// empty or does not exist at rebuild time; missing ones get a danger badge and a disabled Open
// button. A file with any storageMode other than "link", including none, is badged as copied.
void ResearchEditor::showAttachments() {
    clearLayout(attachmentRows_);
    const ThemeTokens& t = tokens();
    for (const auto& attachment : item_["attachments"]) {
        const QString id = textOf(attachment, "id");
        const QString path = textOf(attachment, "path");
        const bool folder = textOf(attachment, "kind") == u"folder";
        const bool missing = path.isEmpty() || !QFileInfo::exists(path);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* glyph = new QLabel;
        glyph->setPixmap(
            iconPixmap(folder ? QStringLiteral("folder") : QStringLiteral("file-text"), t.textSoft, 18));
        row->addWidget(glyph);
        auto* name = new QLabel(textOf(attachment, "fileName"));
        name->setObjectName(QStringLiteral("attachmentName"));
        name->setTextFormat(Qt::PlainText);
        name->setToolTip(path);
        row->addWidget(name, 1);
        const QString mode = folder                                         ? tr("folder")
                             : textOf(attachment, "storageMode") == u"link" ? tr("linked")
                                                                            : tr("copied");
        row->addWidget(new Badge(mode, Tone::Muted));
        if (missing) {
            auto* gone = new Badge(tr("missing"), Tone::Danger);
            gone->setObjectName(QStringLiteral("attachmentMissing"));
            gone->setToolTip(tr("This file or folder can't be found any more."));
            row->addWidget(gone);
        }
        auto* open = new QPushButton(tr("Open"));
        open->setObjectName(QStringLiteral("openAttachment"));
        open->setEnabled(!missing);
        connect(open, &QPushButton::clicked, this, [this, path] { context_.shell().openPath(path); });
        row->addWidget(open);
        auto* remove = iconButton(QStringLiteral("x"), tr("Remove attachment"), "removeAttachment");
        connect(remove, &QToolButton::clicked, this, [this, id] {
            // Only the record goes; no file is deleted.
            Json kept = Json::array();
            for (const auto& a : item_["attachments"])
                if (textOf(a, "id") != id)
                    kept.push_back(a);
            item_["attachments"] = kept;
            showAttachments();
        });
        row->addWidget(remove);
        attachmentRows_->addLayout(row);
    }
}

// Only the first chosen file is used. Its extension is checked again, ignoring case, and any other
// type is dropped without a message.
void ResearchEditor::addFiles() {
    const QStringList chosen =
        context_.shell().openFiles({FileFilter{tr("PDF or image"), {"pdf", "jpg", "jpeg", "png"}}});
    if (chosen.isEmpty())
        return;
    const QString source = chosen.first();
    const QString ext = QFileInfo(source).suffix().toLower();
    if (ext != u"pdf" && ext != u"jpg" && ext != u"jpeg" && ext != u"png")
        return;
    // Records the attachment with a fresh id, its file name and extension, and the given storage
    // mode, then redraws the rows.
    const auto attach = [this, ext](const QString& path, const char* mode) {
        item_["attachments"].push_back(Json{{"id", newId("att_")},
                                            {"path", utf8(path)},
                                            {"fileName", utf8(QFileInfo(path).fileName())},
                                            {"ext", utf8(ext)},
                                            {"storageMode", mode},
                                            {"kind", "file"}});
        showAttachments();
    };
    // In link mode the original path is stored and nothing is imported.
    if (linkMode_->isChecked())
        return attach(source, "link");
    // The import category depends on the kind: photos to Photos, DNA matches to DNA, everything
    // else to Documents.
    const QString category = kind_ == u"photo"       ? QStringLiteral("Photos")
                             : kind_ == u"dna-match" ? QStringLiteral("DNA")
                                                     : QStringLiteral("Documents");
    // The button is disabled while the asynchronous import runs and re-enabled when the callback
    // arrives. A failed import attaches nothing.
    addFile_->setEnabled(false);
    addFile_->setText(tr("Adding\u2026"));
    importFile(context_.commands(), source, QStringLiteral("copy"), category, this,
               [this, attach](const Result<QString>& copied) {
                   addFile_->setEnabled(true);
                   addFile_->setText(tr("Add file"));
                   if (copied)
                       attach(*copied, "copy");
               });
}

// A cancelled or empty choice adds nothing. Folders are always linked in place.
void ResearchEditor::addFolderAttachment() {
    const std::optional<QString> folder = context_.shell().chooseFolder(tr("Choose a folder to link"));
    if (!folder || folder->isEmpty())
        return;
    // A path whose last part is empty, such as a drive root, uses the whole path as its shown
    // name.
    QString name = QFileInfo(*folder).fileName();
    if (name.isEmpty())
        name = *folder;
    item_["attachments"].push_back(Json{{"id", newId("att_")},
                                        {"path", utf8(*folder)},
                                        {"fileName", utf8(name)},
                                        {"ext", ""},
                                        {"storageMode", "link"},
                                        {"kind", "folder"}});
    showAttachments();
}

// ---- Family tree (person items)

void ResearchEditor::buildTree() {
    // Built only for person items. Its rows are rebuilt by showTree whenever the link changes.
    sectionHeading(tr("Family tree"));
    auto* intro =
        new QLabel(tr("Link this person to your tree so names, details and documents stay together. "
                      "People you're still trying to place can stay unlinked."));
    intro->setWordWrap(true);
    intro->setProperty("tone", "soft");
    body()->addWidget(intro);
    auto* rows = new QWidget;
    treeRows_ = new QVBoxLayout(rows);
    treeRows_->setContentsMargins(0, 0, 0, 0);
    treeRows_->setSpacing(6);
    body()->addWidget(rows);
    showTree();
}

// Related ids that are not found in People are ignored. If any linked person is found, the notice
// and one row per person with an Unlink button are shown. Otherwise the link and add buttons are
// shown.
void ResearchEditor::showTree() {
    clearLayout(treeRows_);
    const StoreAdapter& store = context_.store();
    const Json& people = store.list(Collection::People);
    std::vector<const Json*> linked;
    for (const auto& id : item_["relatedPersonIds"])
        if (const Json* person = recordById(people, QString::fromStdString(model::textOf(id))))
            linked.push_back(person);
    if (!linked.empty()) {
        auto* note =
            new NoticeBar(NoticeBar::Tone::Ok, tr("This person is already linked to your Family Tree."));
        treeRows_->addWidget(note);
        for (const Json* person : linked) {
            const QString id = textOf(*person, "id");
            auto* row = new QHBoxLayout;
            row->setSpacing(10);
            auto* avatar = new Avatar(32);
            avatar->setName(personName(*person));
            row->addWidget(avatar);
            const QString name = personName(*person);
            auto* label = new QLabel(name.isEmpty() ? tr("Unknown") : name);
            label->setObjectName(QStringLiteral("treePersonName"));
            label->setProperty("role", "strong");
            row->addWidget(label);
            auto* relation = new QLabel(relationOf(*person, store.settings()));
            relation->setProperty("tone", "soft");
            row->addWidget(relation, 1);
            auto* unlink = new QPushButton(tr("Unlink"));
            unlink->setObjectName(QStringLiteral("unlinkTreePerson"));
            connect(unlink, &QPushButton::clicked, this, [this, id] { unlinkTreePerson(id); });
            row->addWidget(unlink);
            treeRows_->addLayout(row);
        }
        return;
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* pick = new QPushButton(tr("Link a person from your family tree"));
    pick->setObjectName(QStringLiteral("linkTreePerson"));
    auto* add = new QPushButton(tr("Add a new person to the tree"));
    add->setObjectName(QStringLiteral("addTreePerson"));
    row->addWidget(pick);
    row->addWidget(add);
    row->addStretch();
    treeRows_->addLayout(row);
    connect(pick, &QPushButton::clicked, this, &ResearchEditor::openPersonPicker);
    connect(add, &QPushButton::clicked, this, &ResearchEditor::addNewTreePerson);
}

// Replaces the whole list with this one id, so linking from here leaves at most one tree person.
// followCertainty reads only the first.
void ResearchEditor::linkTreePerson(const QString& personId) {
    item_["relatedPersonIds"] = Json::array({utf8(personId)});
    showTree();
}

void ResearchEditor::unlinkTreePerson(const QString& personId) {
    removeFrom(item_["relatedPersonIds"], personId);
    showTree();
}

// Opens a child dialog on the top window that lists every tree person not already linked, sorted
// by name using the locale. Only sides that have people appear in the filter, in familyGroups
// order. Clicking a row links that person and closes the picker.
void ResearchEditor::openPersonPicker() {
    const StoreAdapter& store = context_.store();
    auto* dialog = new ModalDialog(window(), tr("Link a person from your family tree"));
    dialog->setObjectName(QStringLiteral("personPicker"));
    auto* intro = new QLabel(
        tr("Connect this to anyone already in your tree \u2014 birth, adoptive, foster or any side."));
    intro->setWordWrap(true);
    intro->setProperty("tone", "soft");
    dialog->body()->addWidget(intro);
    auto* search = makeLineEdit(tr("Search by name\u2026"));
    search->setObjectName(QStringLiteral("personSearch"));
    Select::Options sides{{QString(), tr("All sides")}};
    QStringList groupsPresent;
    struct Offered {
        QString id, name, text, group;
    };
    std::vector<Offered> offered;
    for (const auto& person : store.list(Collection::People)) {
        const QString id = textOf(person, "id");
        if (listHas(item_["relatedPersonIds"], id))
            continue;
        const QString group = textOf(person, "group");
        const QString groupLabel =
            QString::fromStdString(std::string(model::labelOf(model::familyGroups(), utf8(group))));
        QStringList parts{personName(person)};
        const QString relation = relationOf(person, store.settings());
        if (!relation.isEmpty())
            parts << relation;
        if (!groupLabel.isEmpty())
            parts << groupLabel;
        // The row text joins the name, the relation and the group label with " · ", leaving out
        // any empty parts except the name.
        offered.push_back({id, personName(person), parts.join(QStringLiteral(" \u00b7 ")), group});
        if (!group.isEmpty() && !groupsPresent.contains(group))
            groupsPresent << group;
    }
    std::sort(offered.begin(), offered.end(), [](const Offered& a, const Offered& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    for (const auto& choice : model::familyGroups())
        if (groupsPresent.contains(QString::fromStdString(std::string(choice.value))))
            sides.append({QString::fromStdString(std::string(choice.value)),
                          QString::fromStdString(std::string(choice.label))});
    auto* side = new Select(sides);
    side->setObjectName(QStringLiteral("personSide"));
    auto* filters = new QHBoxLayout;
    filters->addWidget(search, 1);
    filters->addWidget(side);
    dialog->body()->addLayout(filters);
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("personList"));
    list->setMinimumHeight(260);
    dialog->body()->addWidget(list);
    auto* none = new QLabel(tr("No matching people in your tree."));
    none->setObjectName(QStringLiteral("noPeople"));
    none->setProperty("tone", "soft");
    dialog->body()->addWidget(none);
    // Captures by value, so the widget pointers and a copy of the offered list live in the
    // connections. The name must contain the search text, ignoring case, and an empty side value
    // matches every group.
    const auto fill = [=] {
        list->clear();
        const QString text = search->text().trimmed();
        for (const Offered& person : offered) {
            if (!text.isEmpty() && !person.name.contains(text, Qt::CaseInsensitive))
                continue;
            if (!side->value().isEmpty() && person.group != side->value())
                continue;
            auto* row = new QListWidgetItem(person.text.isEmpty() ? tr("Unknown") : person.text, list);
            row->setData(Qt::UserRole, person.id);
            // The icon takes its group's colour, with a fixed grey for a group the vocabulary does
            // not list.
            row->setIcon(icon(QStringLiteral("user"),
                              QColor(QString::fromStdString(std::string(
                                  model::colourOf(model::familyGroups(), utf8(person.group), "#8B94A0")))),
                              16));
        }
        none->setVisible(list->count() == 0);
        list->setVisible(list->count() > 0);
    };
    connect(search, &QLineEdit::textChanged, dialog, fill);
    connect(side, &Select::valueChanged, dialog, fill);
    connect(list, &QListWidget::itemClicked, dialog, [this, dialog](QListWidgetItem* row) {
        linkTreePerson(row->data(Qt::UserRole).toString());
        dialog->dismiss();
    });
    fill();
    dialog->open();
}

// A typed first or last name wins. Otherwise the parts come from splitting the title composed from
// the name edits, so a lone middle name still supplies names. If that split is empty too, the
// parts come from splitting "New person". The birth date uses the birth year field, or the item's
// date when that is empty.
void ResearchEditor::addNewTreePerson() {
    const auto [titleFirst, titleLast] = records::splitPersonTitle(
        records::personTitle(utf8(nameEdit("firstName")->text()), utf8(nameEdit("middleName")->text()),
                             utf8(nameEdit("lastName")->text())));
    const auto [newFirst, newLast] = records::splitPersonTitle("New person");
    const QString first = nameEdit("firstName")->text().trimmed();
    const QString last = nameEdit("lastName")->text().trimmed();
    const bool anyName = !titleFirst.empty() || !titleLast.empty();
    const QString birthYear = fieldValue(QStringLiteral("birthYear"));
    Json fields{{"group", "unknown"},
                {"givenName", !first.isEmpty() ? utf8(first)
                              : anyName        ? titleFirst
                                               : newFirst},
                {"middleName", utf8(nameEdit("middleName")->text().trimmed())},
                {"maidenName", utf8(fieldValue(QStringLiteral("maidenName")))},
                {"familyName", !last.isEmpty() ? utf8(last)
                               : anyName       ? titleLast
                                               : newLast},
                {"alternativeNames", utf8(fieldValue(QStringLiteral("alternativeSpellings")))},
                {"localizedNames", item_["localizedNames"]},
                {"displayRelationship", utf8(fieldValue(QStringLiteral("relationship")))},
                {"sex", "unknown"},
                {"birthDate", utf8(!birthYear.isEmpty() ? birthYear : date_->text())},
                {"deathDate", utf8(fieldValue(QStringLiteral("deathYear")))},
                {"location", ""},
                {"status", "possible"},
                {"isPlaceholder", true},
                {"notes", ""}};
    // The person stays in the tree even when the editor is then cancelled.
    const Json person = context_.store().addPerson(fields);
    // Linking replaces any earlier tree link and redraws the section.
    linkTreePerson(textOf(person, "id"));
}

// ---- Linked items

void ResearchEditor::buildLinked() {
    // The empty-state text and the search box swap visibility in showLinked, depending on whether
    // any other items exist.
    sectionHeading(tr("Linked items"));
    linkedEmpty_ =
        new QLabel(tr("Once you've added a few items, you'll be able to link them together here."));
    linkedEmpty_->setObjectName(QStringLiteral("linkedEmpty"));
    linkedEmpty_->setWordWrap(true);
    linkedEmpty_->setProperty("tone", "soft");
    body()->addWidget(linkedEmpty_);
    linkedSearch_ = makeLineEdit(tr("Search items to link\u2026"));
    linkedSearch_->setObjectName(QStringLiteral("linkedSearch"));
    body()->addWidget(linkedSearch_);
    auto* rows = new QWidget;
    linkedRows_ = new QVBoxLayout(rows);
    linkedRows_->setContentsMargins(0, 0, 0, 0);
    linkedRows_->setSpacing(2);
    body()->addWidget(rows);
    connect(linkedSearch_, &QLineEdit::textChanged, this, &ResearchEditor::showLinked);
    showLinked();
}

// Flips membership of itemId in relatedInfoIds. Removing drops every copy of it. The checkboxes
// are not rebuilt here.
void ResearchEditor::toggleLinked(const QString& itemId) {
    Json& related = item_["relatedInfoIds"];
    if (listHas(related, itemId))
        removeFrom(related, itemId);
    else
        related.push_back(utf8(itemId));
}

// Rebuilt on every change to the search text. others counts every item except this one, whether or
// not it matches, and drives the empty states. Each checkbox starts from relatedInfoIds.
void ResearchEditor::showLinked() {
    clearLayout(linkedRows_);
    const QString ownId = textOf(item_, "id");
    const QString text = linkedSearch_->text().trimmed();
    int others = 0, shown = 0;
    for (const auto& other : context_.store().list(Collection::Information)) {
        const QString id = textOf(other, "id");
        if (id == ownId)
            continue;
        ++others;
        const QString title = textOf(other, "title");
        if (!text.isEmpty() && !title.contains(text, Qt::CaseInsensitive))
            continue;
        // At most 40 matches are shown. The loop still runs to the end so that others counts every
        // item.
        if (shown >= 40)
            continue;
        ++shown;
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* tick = new QCheckBox(title.isEmpty() ? tr("Untitled") : title);
        tick->setObjectName(QStringLiteral("linkedItem"));
        tick->setProperty("itemId", id);
        tick->setChecked(listHas(item_["relatedInfoIds"], id));
        connect(tick, &QCheckBox::toggled, this, [this, id] { toggleLinked(id); });
        row->addWidget(new KindChip(textOf(other, "type")));
        row->addWidget(tick, 1);
        linkedRows_->addLayout(row);
    }
    linkedEmpty_->setVisible(others == 0);
    linkedSearch_->setVisible(others > 0);
    // "No items match" appears only when other items exist but the search hides all of them.
    if (others > 0 && shown == 0) {
        auto* none = new QLabel(tr("No items match."));
        none->setObjectName(QStringLiteral("noLinkedMatch"));
        none->setProperty("tone", "soft");
        linkedRows_->addWidget(none);
    }
}

} // namespace kh::app
