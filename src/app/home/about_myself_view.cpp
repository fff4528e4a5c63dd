/*
 * Shows the profile as a read-only summary card and lets the user edit and save two private
 * fields, the orphanage and the notes. Both come from the store: refresh reloads the summary on
 * profile changes and the fields on self changes. Showing the view again reloads the fields, which
 * drops unsaved edits. The summary grid is rebuilt from scratch from summaryRows each time. Both
 * save buttons call save, which writes the fields together with an activity entry and shows the
 * save time in the header.
 */
#include "app/home/about_myself_view.h"

#include "app/context/store_adapter.h"
#include "app/home/dashboard_model.h"
#include "app/home/profile_editor.h"
#include "app/ui/card.h"
#include "app/ui/form_field.h"
#include "app/ui/page_header.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTime>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Each part is trimmed and blank parts are skipped. For example, given "A", an empty middle name
// and "B" gives "A B", with no double space.
QString joined(const Json& object, std::initializer_list<const char*> keys, const QString& separator) {
    QStringList parts;
    for (const char* key : keys)
        if (const QString part = textOf(object, key).trimmed(); !part.isEmpty())
            parts << part;
    return parts.join(separator);
}

// Reads an array of entries and renders each one with a non-blank name as "name (language)",
// joined by " · ". A missing key or a non-array value gives an empty string.
QString localizedText(const Json& profile, const char* key) {
    QStringList parts;
    auto names = profile.find(key);
    if (names != profile.end() && names->is_array())
        for (const Json& entry : *names)
            if (const QString name = textOf(entry, "name"); !name.trimmed().isEmpty())
                parts << name + QStringLiteral(" (") + textOf(entry, "language") + u')';
    return parts.join(QStringLiteral(" · "));
}

} // namespace

// Returns label and value pairs in a fixed display order and leaves out any row whose value is
// empty, so an empty profile gives no rows.
QList<QPair<QString, QString>> AboutMyselfView::summaryRows(const Json& profile) {
    QList<QPair<QString, QString>> rows;
    auto add = [&rows](const QString& label, const QString& value) {
        if (!value.isEmpty())
            rows.append({label, value});
    };
    QString name = joined(profile, {"givenName", "middleName", "familyName"}, QStringLiteral(" "));
    // When none of the three name parts is present, the trimmed display name is used instead.
    if (name.isEmpty())
        name = textOf(profile, "displayName").trimmed();
    add(tr("Name"), name);
    add(tr("Current name (other languages)"), localizedText(profile, "localizedNames"));
    add(tr("Birth name"), home::birthNameText(profile));
    add(tr("Birth name (other languages)"), localizedText(profile, "birthLocalizedNames"));
    add(tr("Date of birth"), textOf(profile, "birthDate"));
    add(tr("Born in"), joined(profile, {"birthCity", "birthCountry"}, QStringLiteral(", ")));
    add(tr("Now in"), textOf(profile, "currentCountry"));
    // The adoption year is shown only when it is stored as a number; a string or a missing value
    // adds no row.
    if (auto year = profile.find("adoptionYear"); year != profile.end() && year->is_number())
        add(tr("Adopted"), QString::number(year->get<long long>()));
    return rows;
}

AboutMyselfView::AboutMyselfView(ViewContext& context)
    : ViewPage(context, QStringLiteral("self"), tr("About Myself"),
               tr("A snapshot of your profile, plus private notes about your own beginnings."),
               {Collection::Profile, Collection::Self}) {
    setNarrow(true);
    saved_ = new QLabel;
    saved_->setProperty("tone", "soft");
    saved_->setObjectName(QStringLiteral("savedAt"));
    // The label stays hidden until the first save.
    saved_->hide();
    header()->addAction(saved_);
    saveTop_ = new QPushButton(tr("Save notes"));
    saveTop_->setProperty("variant", "primary");
    saveTop_->setObjectName(QStringLiteral("saveNotes"));
    header()->addAction(saveTop_);

    // Profile summary
    auto* summary = new Card;
    summary->setObjectName(QStringLiteral("profileSummary"));
    QVBoxLayout* summaryLayout = summary->body();
    summaryLayout->setSpacing(10);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* eyebrow = new QLabel(tr("About Me").toUpper());
    eyebrow->setProperty("tone", "faint");
    eyebrow->setProperty("role", "eyebrow");
    titles->addWidget(eyebrow);
    heading_ = new QLabel;
    heading_->setProperty("role", "cardTitle");
    heading_->setObjectName(QStringLiteral("summaryHeading"));
    titles->addWidget(heading_);
    top->addLayout(titles, 1);
    auto* edit = new QPushButton(tr("Edit profile"));
    edit->setObjectName(QStringLiteral("editProfile"));
    connect(edit, &QPushButton::clicked, this,
            [this] { ProfileEditor::open(window(), this->context().store()); });
    top->addWidget(edit, 0, Qt::AlignTop);
    summaryLayout->addLayout(top);
    // Column 0 holds the labels and is at least 180 px wide; column 1 takes the spare width.
    rows_ = new QGridLayout;
    rows_->setHorizontalSpacing(16);
    rows_->setVerticalSpacing(8);
    rows_->setColumnMinimumWidth(0, 180);
    rows_->setColumnStretch(1, 1);
    summaryLayout->addLayout(rows_);
    // This text is shown only while summaryRows returns nothing.
    empty_ = new QLabel(tr("Your profile is currently empty. Add your name, birth details and other "
                           "information to begin building your story."));
    empty_->setProperty("tone", "soft");
    empty_->setWordWrap(true);
    empty_->setObjectName(QStringLiteral("summaryEmpty"));
    summaryLayout->addWidget(empty_);
    content()->addWidget(summary);
    content()->addSpacing(16);

    // Personal notes
    auto* notesCard = new Card(tr("Personal Notes"));
    QVBoxLayout* notesLayout = notesCard->body();
    auto* intro = new QLabel(tr("This section is for your own memories. Record anything you remember about "
                                "your early life, orphanage, adoption or childhood. Nothing here is shared "
                                "with anyone."));
    intro->setProperty("tone", "soft");
    intro->setWordWrap(true);
    notesLayout->addWidget(intro);
    orphanage_ = makeLineEdit();
    orphanage_->setObjectName(QStringLiteral("orphanage"));
    notesLayout->addWidget(new FormField(tr("Orphanage / Children's Home"), orphanage_,
                                         tr("If known, enter the orphanage or children's home.")));
    notes_ = makeTextArea(10);
    notes_->setObjectName(QStringLiteral("selfNotes"));
    notesLayout->addWidget(new FormField(tr("Personal Notes"), notes_));
    content()->addWidget(notesCard);
    content()->addSpacing(14);
    saveBottom_ = new QPushButton(tr("Save changes"));
    saveBottom_->setProperty("variant", "primary");
    saveBottom_->setObjectName(QStringLiteral("saveChanges"));
    content()->addWidget(saveBottom_, 0, Qt::AlignLeft);
    content()->addStretch();

    connect(saveTop_, &QPushButton::clicked, this, &AboutMyselfView::save);
    connect(saveBottom_, &QPushButton::clicked, this, &AboutMyselfView::save);
    // Fills the summary and the fields from the store's current state before the view is first
    // shown.
    refreshSummary();
    loadNotes();
}

void AboutMyselfView::refresh(const model::StoreChange& change) {
    if (change.touches(Collection::Profile))
        refreshSummary();
    // A change made elsewhere shows; the user's own save leaves the fields (and the cursor) alone.
    if (change.touches(Collection::Self))
        loadNotes();
}

void AboutMyselfView::showEvent(QShowEvent* event) {
    // Edits that were never saved are dropped when the user comes back to the view.
    if (!event->spontaneous())
        loadNotes();
    ViewPage::showEvent(event);
}

void AboutMyselfView::refreshSummary() {
    const Json& profile = context().store().profile();
    // The grid is emptied first. Each widget is hidden at once, so it disappears before
    // deleteLater removes it; the layout item itself is deleted straight away.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (item->widget()) {
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
    const auto rows = summaryRows(profile);
    int r = 0;
    for (const auto& [label, value] : rows) {
        auto* l = new QLabel(label);
        l->setProperty("tone", "soft");
        l->setFixedWidth(180);
        l->setWordWrap(true);
        auto* v = new QLabel(value);
        v->setWordWrap(true);
        v->setObjectName(QStringLiteral("summaryValue"));
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows_->addWidget(l, r, 0, Qt::AlignTop);
        rows_->addWidget(v, r, 1);
        ++r;
    }
    empty_->setVisible(rows.isEmpty());
    const QString name = joined(profile, {"givenName", "middleName", "familyName"}, QStringLiteral(" "));
    // The heading falls back from the joined name, to the trimmed display name, to "Your profile".
    // Unlike the rows, the heading is set even when the summary is empty.
    heading_->setText(!name.isEmpty() ? name
                      : !textOf(profile, "displayName").trimmed().isEmpty()
                          ? textOf(profile, "displayName").trimmed()
                          : tr("Your profile"));
}

void AboutMyselfView::loadNotes() {
    const Json& self = context().store().self();
    // Each field is set only when its text differs from the stored text, so an unchanged field
    // keeps its cursor, selection and undo history.
    if (const QString orphanage = textOf(self, "orphanage"); orphanage_->text() != orphanage)
        orphanage_->setText(orphanage);
    if (const QString notes = textOf(self, "notes"); notes_->toPlainText() != notes)
        notes_->setPlainText(notes);
}

void AboutMyselfView::save() {
    StoreAdapter& store = context().store();
    auto batch = store.batch(); // the change and its activity entry are one step
    // Both fields are written in full, even when only one of them changed.
    store.updateSelf(Json{{"orphanage", orphanage_->text().toStdString()},
                          {"notes", notes_->toPlainText().toStdString()}});
    store.log(QStringLiteral("Updated 'About Myself'"));
    // The time uses the user's locale in short form, for example "Saved 14:05".
    saved_->setText(tr("Saved %1").arg(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat)));
    saved_->show();
}

QString AboutMyselfView::savedText() const {
    // This is false until save first shows the label, so before any save it returns an empty
    // string. After that, the text is returned even while the view itself is hidden.
    return saved_->isVisibleTo(this) ? saved_->text() : QString();
}

} // namespace kh::app
