/*
 * Builds the modal editor for one research item, which is held as JSON. The constructor normalises
 * its own copy of the item (item_) and then builds the sections from top to bottom. Text widgets
 * are read back only in edited(). Lists such as related ids, links, tags, attachments and
 * localized names are written into item_ as the user acts, so edited() starts from item_ and keeps
 * them. One static table of per-kind field specs drives both buildFields and filledFields, so the
 * editor and any summary show the same fields in the same order. save() writes edited() and, for
 * person items, moves the linked tree person's status while one store batch is open, then emits
 * saved.
 */
#include "app/records/research_editor.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/records/editor_footer.h"
#include "app/records/notes_editor.h"
#include "app/records/research_text.h"
#include "app/ui/form_field.h"
#include "app/ui/localized_name_editor.h"
#include "core/family/research_sync.h"
#include "core/model/schema.h"
#include "core/model/vocabulary.h"
#include "core/records/research_items.h"
#include "core/util/json.h"

#include <QCompleter>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// How a kind field is edited: Line is a one-line edit with a placeholder, Lines is a three-row
// text area, and Choice is a Select filled from the spec's options.
enum class FieldForm { Line, Lines, Choice };

// One row of the field table. kind is compared with the item's "type", and key names the entry
// under the item's "fields" object. label and placeholder are untranslated source texts marked
// with QT_TR_NOOP and passed through tr() only when they are shown.
struct FieldSpec {
    const char* kind;
    const char* key;
    const char* label;
    const char* placeholder;
    FieldForm form = FieldForm::Line;
    // Set only on Choice rows. buildFields calls it without a null check for every Choice row, and
    // filledFields uses any non-null value to turn a stored value into its label.
    const model::Choices& (*options)() = nullptr;
};

// The fields of each kind, in the order the editor shows them.
const std::vector<FieldSpec>& fieldSpecs() {
    // Built once on first use. Rows of one kind sit together in display order, and kinds with no
    // rows (note, document, photo, other) get no kind fields at all.
    static const std::vector<FieldSpec> specs = {
        {"person", "maidenName", QT_TR_NOOP("Maiden name"), QT_TR_NOOP("If applicable")},
        {"person", "alternativeSpellings", QT_TR_NOOP("Alternative spellings"), ""},
        {"person", "birthYear", QT_TR_NOOP("Birth year"), QT_TR_NOOP("e.g. 1985")},
        {"person", "deathYear", QT_TR_NOOP("Death year"), QT_TR_NOOP("Optional")},
        {"person", "relationship", QT_TR_NOOP("Possible relationship"),
         QT_TR_NOOP("e.g. possible half-sibling")},
        {"social", "platform", QT_TR_NOOP("Platform"), "", FieldForm::Choice, &model::socialPlatforms},
        {"social", "username", QT_TR_NOOP("Username / handle"), "@\u2026"},
        {"social", "personName", QT_TR_NOOP("Real name (if known)"), ""},
        {"social", "outreach", QT_TR_NOOP("Have you reached out?"), QT_TR_NOOP("e.g. sent a message 12 Mar")},
        {"group", "platform", QT_TR_NOOP("Platform"), "", FieldForm::Choice, &model::groupPlatforms},
        {"group", "members", QT_TR_NOOP("Members (approx.)"), QT_TR_NOOP("Optional")},
        {"group", "joined", QT_TR_NOOP("Joined?"), QT_TR_NOOP("e.g. yes / pending / no")},
        {"registry", "registryName", QT_TR_NOOP("Registry"), QT_TR_NOOP("e.g. ISRR, a DNA registry")},
        {"registry", "region", QT_TR_NOOP("Country / region"), ""},
        {"registry", "reference", QT_TR_NOOP("Reference / ID"), QT_TR_NOOP("Optional")},
        {"contact", "organisation", QT_TR_NOOP("Organisation"), ""},
        {"contact", "personSpokenWith", QT_TR_NOOP("Person spoken with"), ""},
        {"contact", "phone", QT_TR_NOOP("Phone number"), ""},
        {"contact", "email", QT_TR_NOOP("Email"), ""},
        {"contact", "outcome", QT_TR_NOOP("Outcome"), "", FieldForm::Lines},
        {"contact", "nextAction", QT_TR_NOOP("Next action"), ""},
        {"email", "sender", QT_TR_NOOP("Sender"), ""},
        {"email", "recipient", QT_TR_NOOP("Recipient"), ""},
        {"website", "reason", QT_TR_NOOP("Reason saved"), QT_TR_NOOP("Why is this worth keeping?")},
        {"location", "address", QT_TR_NOOP("Address"), ""},
        {"location", "lat", QT_TR_NOOP("Latitude"), QT_TR_NOOP("Optional")},
        {"location", "lng", QT_TR_NOOP("Longitude"), QT_TR_NOOP("Optional")},
        {"timeline-event", "location", QT_TR_NOOP("Location"), ""},
        {"organisation", "category", QT_TR_NOOP("Type"), QT_TR_NOOP("e.g. archive, agency, government")},
        {"organisation", "phone", QT_TR_NOOP("Phone"), ""},
        {"organisation", "email", QT_TR_NOOP("Email"), ""},
        {"organisation", "address", QT_TR_NOOP("Address"), "", FieldForm::Lines},
        {"dna-match", "company", QT_TR_NOOP("Testing company"), "", FieldForm::Choice, &model::dnaCompanies},
        {"dna-match", "sharedCm", QT_TR_NOOP("Shared cM"), QT_TR_NOOP("e.g. 1300")},
        {"dna-match", "relationshipEstimate", QT_TR_NOOP("Relationship estimate"),
         QT_TR_NOOP("e.g. 1st cousin")},
        {"dna-match", "contactStatus", QT_TR_NOOP("Contact status"), "", FieldForm::Choice,
         &model::contactStatuses},
    };
    return specs;
}

// Reads the current text of any control that buildFields creates. A key missing from fields_ gives
// a null pointer, every qobject_cast of null fails, and the result is an empty string; fieldValue
// relies on this.
QString fieldText(QWidget* control) {
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return line->text();
    if (auto* lines = qobject_cast<QPlainTextEdit*>(control))
        return lines->toPlainText();
    if (auto* select = qobject_cast<Select*>(control))
        return select->value();
    return {};
}

// Replaces a missing or non-array value with an empty array, so later code can iterate and
// push_back without type checks. An existing array is left as it is.
void ensureList(kh::Json& item, const char* key) {
    if (!item.contains(key) || !item[key].is_array())
        item[key] = kh::Json::array();
}

} // namespace

ResearchEditor::Json ResearchEditor::newItem(const QString& kind) {
    return model::newResearchItem(utf8(kind));
}

// Kinds not in the table make hints.value return a null pointer, which gives an empty hint. Known
// kinds are translated when they are looked up.
QString ResearchEditor::kindHint(const QString& kind) {
    static const QHash<QString, const char*> hints = {
        {"person", QT_TR_NOOP("A relative, possible match or someone you're looking for")},
        {"social", QT_TR_NOOP("A Facebook, Instagram, VK or other profile you found")},
        {"group", QT_TR_NOOP("An adoptee group, search community or forum")},
        {"website", QT_TR_NOOP("Any useful web page worth keeping")},
        {"contact", QT_TR_NOOP("A phone call, message or person you spoke with")},
        {"email", QT_TR_NOOP("An email you sent or received")},
        {"document", QT_TR_NOOP("A record, certificate or file")},
        {"photo", QT_TR_NOOP("A photo you found or were sent")},
        {"location", QT_TR_NOOP("A place that matters to your search")},
        {"organisation", QT_TR_NOOP("An agency, archive or government body")},
        {"timeline-event", QT_TR_NOOP("Something that happened, with a date")},
        {"registry", QT_TR_NOOP("A registry you've joined or searched that may help with your search")},
        {"note", QT_TR_NOOP("A free-form note or idea")},
        {"other", QT_TR_NOOP("Anything else")},
    };
    const char* hint = hints.value(kind);
    return hint ? tr(hint) : QString();
}

// Kinds not listed here, such as person or contact, fall back to the plain "Title" label.
QString ResearchEditor::titleLabel(const QString& kind) {
    static const QHash<QString, const char*> labels = {
        {"social", QT_TR_NOOP("Profile name")},        {"group", QT_TR_NOOP("Group name")},
        {"registry", QT_TR_NOOP("Registry entry")},    {"email", QT_TR_NOOP("Subject")},
        {"website", QT_TR_NOOP("Website name")},       {"location", QT_TR_NOOP("Name")},
        {"dna-match", QT_TR_NOOP("Match name")},       {"note", QT_TR_NOOP("Title (optional)")},
        {"timeline-event", QT_TR_NOOP("Event title")}, {"organisation", QT_TR_NOOP("Organisation name")},
    };
    const char* label = labels.value(kind);
    return label ? tr(label) : tr("Title");
}

// An empty label for notes tells buildFields to leave out the description box. Any other unlisted
// kind gets "Description".
QString ResearchEditor::descriptionLabel(const QString& kind) {
    static const QHash<QString, const char*> labels = {
        {"social", QT_TR_NOOP("What you found")},
        {"group", QT_TR_NOOP("About this group")},
        {"email", QT_TR_NOOP("Summary")},
        {"photo", QT_TR_NOOP("Caption")},
    };
    if (kind == u"note")
        return {};
    const char* label = labels.value(kind);
    return label ? tr(label) : tr("Description");
}

// Walks the spec table in order, skips rows of other kinds, and skips values that are blank after
// trimming. For example, a dna-match with sharedCm "1300" and relationshipEstimate " " yields only
// ("Shared cM", "1300").
QList<QPair<QString, QString>> ResearchEditor::filledFields(const Json& item, const QString& confidence) {
    QList<QPair<QString, QString>> out;
    const QString kind = textOf(item, "type");
    const Json& fields = objectOf(item, "fields");
    for (const FieldSpec& spec : fieldSpecs()) {
        if (kind != QLatin1String(spec.kind))
            continue;
        const QString value = textOf(fields, spec.key);
        if (value.trimmed().isEmpty())
            continue;
        // Matches the live relabel in buildFields: only the exact confidence "confirmed" drops the
        // word "Possible".
        const QString label = std::string_view(spec.key) == "relationship" && confidence == u"confirmed"
                                  ? tr("Relationship")
                                  : tr(spec.label);
        // Choice fields show the option's label rather than the stored value. Free-typed fields
        // are shown exactly as stored.
        const QString shown = spec.options ? qstr(model::labelOf(spec.options(), utf8(value))) : value;
        out.append({label, shown});
    }
    return out;
}

// The static open hides ModalDialog::open by name, so the base call has to be qualified. The
// editor is created on the heap and handed back so the caller can connect to saved.
ResearchEditor* ResearchEditor::open(QWidget* host, ViewContext& context, const Json& item) {
    auto* editor = new ResearchEditor(host, context, item);
    editor->ModalDialog::open();
    return editor;
}

namespace {

// Runs in the constructor's initialiser, before item_ exists, so it reads the raw argument. The
// kind label is lower-cased except for dna-match, and a non-empty id chooses "Edit " over "Add ".
QString dialogTitle(const kh::Json& item) {
    const auto& kind = model::textField(item, "type");
    QString label = qstr(model::labelOf(model::researchKinds(), kind));
    if (kind != "dna-match") // keeps its capitals: "Edit DNA match"
        label = label.toLower();
    const bool stored = !model::textField(item, "id").empty();
    return (stored ? ResearchEditor::tr("Edit ") : ResearchEditor::tr("Add ")) + label;
}

} // namespace

// kind_ is initialised from item_ and not from the argument, which is correct only because item_
// is declared before kind_. A non-object argument is replaced by a new "other" item.
ResearchEditor::ResearchEditor(QWidget* host, ViewContext& context, const Json& item)
    : ModalDialog(host, dialogTitle(item), Width::Wide)
    , context_(context)
    , item_(item.is_object() ? item : newItem(QStringLiteral("other")))
    , kind_(textOf(item_, "type")) {
    setObjectName(QStringLiteral("researchEditor"));
    // The lists and the fields object are made well-formed before any build step iterates them or
    // takes item_["fields"] by reference.
    for (const char* key :
         {"tags", "relatedInfoIds", "relatedPersonIds", "attachments", "links", "localizedNames"})
        ensureList(item_, key);
    if (!item_.contains("fields") || !item_["fields"].is_object())
        item_["fields"] = Json::object();

    // A person item linked to a tree person shows that person's certainty.
    if (kind_ == u"person")
        for (const auto& personId : item_["relatedPersonIds"])
            if (const Json* person = recordById(context_.store().list(Collection::People),
                                                QString::fromStdString(model::textOf(personId)))) {
                // Only the first related id that is found in the People collection counts, because
                // the loop breaks even when that person's status is empty. This runs before
                // buildFields, so the confidence select starts from the person's status.
                const QString status = textOf(*person, "status");
                if (!status.isEmpty())
                    item_["confidence"] = utf8(status);
                break;
            }

    // The order of these calls is the order of the sections on screen. The family-tree section
    // exists only for person items.
    body()->setSpacing(12);
    buildTitle();
    buildFields();
    buildLinks();
    auto* notesHeading = sectionHeading(tr("Notes"));
    notesHeading->setObjectName(QStringLiteral("notesHeading"));
    notes_ = new NotesEditor(kind_ == u"note" ? 10 : 5);
    notes_->setText(textOf(item_, "notes"));
    body()->addWidget(notes_);
    buildTags();
    buildAttachments();
    if (kind_ == u"person")
        buildTree();
    buildLinked();

    // addCancelAndSave returns the Save button, which is kept for saveButton(). Pressing it runs
    // save().
    save_ = addCancelAndSave(*this, tr("Save"), QStringLiteral("saveResearch"), [this] { save(); });
}

// Adds a horizontal rule and then an upper-cased label to the body. The label is returned so the
// caller can give it an object name.
QLabel* ResearchEditor::sectionHeading(const QString& text) {
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setObjectName(QStringLiteral("sectionRule"));
    body()->addWidget(rule);
    auto* heading = new QLabel(text.toUpper());
    heading->setProperty("role", "researchHeading");
    body()->addWidget(heading);
    return heading;
}

// Returns null for keys other than the three name parts, and for every key on non-person items,
// where nameParts_ stays empty.
QLineEdit* ResearchEditor::nameEdit(const char* key) const {
    return nameParts_.value(QString::fromLatin1(key));
}

QWidget* ResearchEditor::fieldEdit(const QString& key) const {
    return fields_.value(key);
}

QString ResearchEditor::fieldValue(const QString& key) const {
    return fieldText(fields_.value(key));
}

// Person items get three name edits and no title edit, so title_ stays null for them. edited(),
// chooseAbout and the "use title" button all depend on this split. Contact and email items also
// get a picker for the person item they are about.
void ResearchEditor::buildTitle() {
    const Json& fields = item_["fields"];
    if (kind_ == u"person") {
        QString first = textOf(fields, "firstName");
        QString last = textOf(fields, "lastName");
        const QString title = textOf(item_, "title");
        // When no first or last name is stored but a title is, splitPersonTitle derives both from
        // the title. The middle name is always read from fields.
        if (first.isEmpty() && last.isEmpty() && !title.trimmed().isEmpty()) {
            const auto [f, l] = records::splitPersonTitle(utf8(title));
            first = QString::fromStdString(f);
            last = QString::fromStdString(l);
        }
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        const std::pair<const char*, QString> parts[] = {{"firstName", tr("First name")},
                                                         {"middleName", tr("Middle name")},
                                                         {"lastName", tr("Last name")}};
        for (const auto& [key, label] : parts) {
            QLineEdit* edit = makeLineEdit();
            edit->setObjectName(QString::fromLatin1(key));
            edit->setText(key == std::string_view("firstName")  ? first
                          : key == std::string_view("lastName") ? last
                                                                : textOf(fields, key));
            // The hash keys equal the field keys, so edited() can store each name part straight
            // under fields.
            nameParts_.insert(QString::fromLatin1(key), edit);
            row->addWidget(new FormField(label, edit), 1);
        }
        body()->addLayout(row);
        localized_ =
            new LocalizedNameEditor(true, tr("Name in another language"), tr("Add name in another language"));
        localized_->setNames(item_["localizedNames"]);
        // Localized names go into item_ on every change and are never read back from the widget.
        connect(localized_, &LocalizedNameEditor::namesChanged, this,
                [this](const Json& names) { item_["localizedNames"] = names; });
        body()->addWidget(
            new FormField(QString(), localized_,
                          tr("Optional \u2014 this person's name in its original script (e.g. Cyrillic).")));
        return;
    }
    title_ = makeLineEdit();
    title_->setObjectName(QStringLiteral("researchTitle"));
    title_->setText(textOf(item_, "title"));
    body()->addWidget(new FormField(titleLabel(kind_), title_));

    if (kind_ != u"contact" && kind_ != u"email")
        return;
    // Who a contact or an email is about: one person item, or none.
    Select::Options options{{QString(), tr("Not about a specific person")}};
    QString chosen;
    // Offers every other person item in store order. The preselected one is the first of these
    // whose id is in relatedInfoIds, so if several are linked, only that first one shows.
    for (const auto& other : context_.store().list(Collection::Information)) {
        if (textOf(other, "type") != u"person" || textOf(other, "id") == textOf(item_, "id"))
            continue;
        const QString id = textOf(other, "id");
        const QString title = textOf(other, "title");
        options.append({id, title.isEmpty() ? tr("Unnamed person") : title});
        for (const auto& related : item_["relatedInfoIds"])
            if (chosen.isEmpty() && QString::fromStdString(model::textOf(related)) == id)
                chosen = id;
    }
    about_ = new Select(options);
    about_->setObjectName(QStringLiteral("aboutPerson"));
    about_->setValue(chosen);
    useTitle_ = new QPushButton;
    useTitle_->setObjectName(QStringLiteral("useAboutTitle"));
    useTitle_->setProperty("variant", "ghost");
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(about_);
    column->addWidget(useTitle_, 0, Qt::AlignLeft);
    // The hint depends on whether any person option exists besides the "none" entry.
    body()->addWidget(new FormField(
        tr("Who is this about?"), box,
        options.size() > 1
            ? tr("Attach this to a person you're researching, or leave it general.")
            : tr("Add a person to your research first, then you can attach contacts to them.")));
    // The button shows only when the chosen person exists, has a non-empty title and that title
    // differs from the typed one. Its text is updated even while it is hidden.
    const auto refreshUseTitle = [this] {
        const Json* person = recordById(context_.store().list(Collection::Information), about_->value());
        const QString name = person ? textOf(*person, "title") : QString();
        useTitle_->setVisible(person && !name.isEmpty() && name != title_->text());
        useTitle_->setText(tr("Use \u201c%1\u201d as the title").arg(name));
    };
    // chooseAbout runs first, so item_ and any auto-filled title are current before the button is
    // re-evaluated.
    connect(about_, &Select::valueChanged, this, [this, refreshUseTitle](const QString& id) {
        chooseAbout(id);
        refreshUseTitle();
    });
    connect(title_, &QLineEdit::textChanged, this, refreshUseTitle);
    connect(useTitle_, &QPushButton::clicked, this, [this] {
        if (const Json* person = recordById(context_.store().list(Collection::Information), about_->value()))
            title_->setText(textOf(*person, "title"));
    });
    // Sets the button's first visibility from the stored choice, since no signal has fired yet.
    refreshUseTitle();
}

// Drops every related id that names a person item and keeps all other ids, including ids not found
// in the store. It then appends the chosen id if it names a record. For example, ["a", "p1"],
// where p1 is a person, becomes ["a", "p2"] when p2 is chosen, and ["a"] when the empty option is
// chosen.
void ResearchEditor::chooseAbout(const QString& personItemId) {
    const Json& information = context_.store().list(Collection::Information);
    Json kept = Json::array();
    for (const auto& related : item_["relatedInfoIds"]) {
        const Json* other = recordById(information, QString::fromStdString(model::textOf(related)));
        if (!other || textOf(*other, "type") != u"person")
            kept.push_back(related);
    }
    if (const Json* person = recordById(information, personItemId)) {
        kept.push_back(utf8(personItemId));
        // title_ is null for person items and about_ is null except on contact and email items, so
        // both are checked. An empty title is filled with the person's title.
        if (title_ && title_->text().trimmed().isEmpty())
            title_->setText(textOf(*person, "title"));
    }
    item_["relatedInfoIds"] = kept;
    // The value is set only when it differs, so a call made from the select's own change does not
    // set it again.
    if (about_ && about_->value() != personItemId)
        about_->setValue(personItemId);
}

// Creates one control per spec row of this kind and registers it in fields_ under its key, named
// "field_<key>". The common description, date, confidence, status and folder controls follow.
void ResearchEditor::buildFields() {
    const Json& stored = item_["fields"];
    QLabel* relationshipLabel = nullptr;
    for (const FieldSpec& spec : fieldSpecs()) {
        if (kind_ != QLatin1String(spec.kind))
            continue;
        const QString key = QString::fromLatin1(spec.key);
        QWidget* control = nullptr;
        if (spec.form == FieldForm::Choice) {
            // The leading dash option has an empty value, so "not set" can be chosen and is stored
            // as an empty field.
            Select::Options options{{QString(), QStringLiteral("\u2014")}};
            for (const auto& choice : spec.options())
                options.append({qstr(choice.value), qstr(choice.label)});
            auto* select = new Select(options);
            const QString value = textOf(stored, spec.key);
            // A stored value that is not offered is kept and shown as it is.
            if (!value.isEmpty() && !model::findChoice(spec.options(), utf8(value))) {
                options.append({value, value});
                select->setOptions(options);
            }
            select->setValue(value);
            control = select;
        } else if (spec.form == FieldForm::Lines) {
            QPlainTextEdit* lines = makeTextArea(3);
            lines->setPlainText(textOf(stored, spec.key));
            control = lines;
        } else {
            QLineEdit* line = makeLineEdit(tr(spec.placeholder));
            line->setText(textOf(stored, spec.key));
            control = line;
        }
        control->setObjectName(QStringLiteral("field_") + key);
        fields_.insert(key, control);
        auto* field = new FormField(tr(spec.label), control);
        // Only person items have a relationship field. Its label is kept so it can follow the
        // confidence select below.
        if (key == u"relationship")
            relationshipLabel = field->label();
        body()->addWidget(field);
    }

    // Notes get no description, so description_ stays null and edited() skips it.
    const QString descLabel = descriptionLabel(kind_);
    if (!descLabel.isEmpty()) {
        description_ = makeTextArea(2);
        description_->setObjectName(QStringLiteral("researchDescription"));
        description_->setPlainText(textOf(item_, "description"));
        body()->addWidget(new FormField(descLabel, description_));
    }
    date_ = makeLineEdit(tr("e.g. 1989 or 12 March 2021"));
    date_->setObjectName(QStringLiteral("researchDate"));
    date_->setText(textOf(item_, "date"));
    body()->addWidget(
        new FormField(tr("Date"), date_, tr("A full date or a rough one \u2014 whatever you have.")));

    Select::Options confidences, statuses;
    for (const auto& choice : model::confidences())
        confidences.append({qstr(choice.value), tr(choice.label.data())});
    for (const auto& choice : model::researchStatuses())
        statuses.append({qstr(choice.value), tr(choice.label.data())});
    // A non-empty stored value that is not listed is appended with its first letter capitalised,
    // so an unlisted "pending" shows as "Pending" and stays selectable.
    const auto keepUnknown = [](Select::Options& options, const QString& value) {
        bool listed = false;
        for (const auto& option : options)
            listed = listed || option.first == value;
        if (!listed && !value.isEmpty())
            options.append({value, value.left(1).toUpper() + value.mid(1)});
    };
    keepUnknown(confidences, textOf(item_, "confidence"));
    keepUnknown(statuses, textOf(item_, "status"));
    confidence_ = new Select(confidences);
    confidence_->setObjectName(QStringLiteral("researchConfidence"));
    confidence_->setValue(textOf(item_, "confidence"));
    status_ = new Select(statuses);
    status_->setObjectName(QStringLiteral("researchStatus"));
    status_->setValue(textOf(item_, "status"));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new FormField(tr("Confidence"), confidence_, tr("Only you can set this.")), 1);
    row->addWidget(new FormField(tr("Status"), status_), 1);
    body()->addLayout(row);
    if (relationshipLabel) {
        // The relabel is applied once now and again on every confidence change.
        const auto relabel = [relationshipLabel](const QString& confidence) {
            relationshipLabel->setText(confidence == u"confirmed" ? tr("Relationship")
                                                                  : tr("Possible relationship"));
        };
        relabel(confidence_->value());
        connect(confidence_, &Select::valueChanged, this, relabel);
    }

    folder_ = makeLineEdit(tr("e.g. Birth mother, Agency, Hospital"));
    folder_->setObjectName(QStringLiteral("researchFolder"));
    folder_->setText(textOf(item_, "folder"));
    QStringList suggestions;
    // Suggestions are computed once, when the editor is built, from the folders collection and the
    // existing items.
    for (const std::string& name :
         records::folderSuggestions(context_.store().list(Collection::ResearchFolders),
                                    context_.store().list(Collection::Information)))
        suggestions << QString::fromStdString(name);
    auto* completer = new QCompleter(suggestions, folder_);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Unfiltered popup completion lists every suggestion, with the closest match marked, instead
    // of hiding those that do not match the typed prefix.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    folder_->setCompleter(completer);
    body()->addWidget(
        new FormField(tr("Folder"), folder_,
                      tr("File this under a folder to keep related research together. Type a new "
                         "name to create one.")));
}

// Starts from a copy of item_ so list edits carry over, then overwrites each text from its widget.
// Stored field keys that have no widget are kept unchanged.
ResearchEditor::Json ResearchEditor::edited() const {
    Json out = item_;
    out["type"] = utf8(kind_);
    Json& fields = out["fields"];
    // An empty value erases the key instead of storing "", so fields holds only filled entries for
    // the widgets shown.
    const auto setField = [&fields](const QString& key, const QString& value) {
        if (value.isEmpty())
            fields.erase(utf8(key));
        else
            fields[utf8(key)] = utf8(value);
    };
    if (kind_ == u"person") {
        // For person items the name parts go into fields, and the title is composed from them
        // rather than typed.
        for (auto it = nameParts_.begin(); it != nameParts_.end(); ++it)
            setField(it.key(), it.value()->text());
        out["title"] =
            records::personTitle(utf8(nameEdit("firstName")->text()), utf8(nameEdit("middleName")->text()),
                                 utf8(nameEdit("lastName")->text()));
    } else {
        out["title"] = utf8(title_->text());
    }
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
        setField(it.key(), fieldText(it.value()));
    if (description_)
        out["description"] = utf8(description_->toPlainText());
    out["notes"] = utf8(notes_->text());
    out["date"] = utf8(date_->text());
    // Confidence and status are written only when the select reports a current index of zero or
    // more. Otherwise the value already in item_ stays.
    if (confidence_->currentIndex() >= 0)
        out["confidence"] = utf8(confidence_->value());
    if (status_->currentIndex() >= 0)
        out["status"] = utf8(status_->value());
    // Only the folder is trimmed, so "Agency " and "Agency" file into the same folder.
    out["folder"] = utf8(folder_->text().trimmed());
    return out;
}

// The batch object lives only inside the lambda, so the item save and the tree-person update
// happen while it is open. saved is emitted after it ends. The id comes from the record that
// saveInformation returns, which matters for a new item whose own id is empty.
void ResearchEditor::save() {
    StoreAdapter& store = context_.store();
    const Json item = edited();
    const QString savedId = [&] {
        auto step = store.batch();
        const QString id = textOf(store.saveInformation(item), "id");
        if (kind_ == u"person")
            followCertainty(item);
        return id;
    }();
    Q_EMIT saved(savedId);
}

// Only the first related person id counts. Nothing is written when that person is not found, when
// the confidence maps to no status, or when the person already has that status.
void ResearchEditor::followCertainty(const Json& item) {
    StoreAdapter& store = context_.store();
    // The first linked tree person's certainty follows the item's confidence.
    const Json& personIds = item["relatedPersonIds"];
    if (personIds.empty())
        return;
    const QString personId = QString::fromStdString(model::textOf(personIds[0]));
    const Json* person = recordById(store.list(Collection::People), personId);
    const auto status = family::statusForConfidence(model::textField(item, "confidence"));
    if (person && status && utf8(textOf(*person, "status")) != *status)
        store.updatePerson(personId, Json{{"status", *status}});
}

} // namespace kh::app
