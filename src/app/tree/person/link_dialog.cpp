/*
 * Builds two modal dialogs that each yield a link between two people as Json with fromPersonId,
 * toPersonId and relationship. LinkDialog lists people from a Json array, filtered by the search
 * text and drawn by a custom row delegate. It keeps the chosen id apart from the list's selection,
 * so the choice stays through refiltering. result turns the choice, or the spouse/partner preset,
 * into the link, and finish hands it to done and closes. DropLinkDialog has no search because both
 * people are known, and builds the link from its relation choice alone.
 */
#include "app/tree/person/link_dialog.h"

#include "app/context/json_read.h"
#include "app/tree/person/person_look.h"
#include "app/ui/form_field.h"
#include "app/ui/theme.h"
#include "core/family/add_relative.h"
#include "core/family/chart_design.h"
#include "core/util/json.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Shared by the delegate's size hint and by the list's minimum height of four rows.
constexpr int kRowHeight = 48;
// The roles start above Qt::UserRole, which itself holds the initial drawn in the circle.
enum Role { IdRole = Qt::UserRole + 1, LabelRole, SexRole, ChosenRole };

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Built fresh for each Select from family::linkChoices, in its order, pairing the stored value
// with the shown label.
Select::Options choiceOptions() {
    Select::Options options;
    for (const family::LinkChoice& c : family::linkChoices())
        options.append({qs(c.value), qs(c.label)});
    return options;
}

// Names go into rich-text labels, so escaping keeps a name such as "A <b>" from being read as
// markup.
QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// One person: a round initial in the sex ring colour, the name and the relation label; the chosen
// row outlined.
class PersonRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the height matters here; the list uses uniform item sizes, so every row is 48 pixels
    // tall.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {0, kRowHeight}; // as wide as the list
    }
    // Paints in three layers: a rounded card whose fill and outline show the chosen, hover or
    // focus state; a 28-pixel ring in the sex colour holding the initial; and two text lines, a
    // bold name and a soft relation label, each taking half of the inset rect and elided at the
    // right.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const ThemeTokens& t = currentTokens();
        const bool chosen = index.data(ChosenRole).toBool();
        const bool hover = option.state & QStyle::State_MouseOver;
        const bool focus = option.state & QStyle::State_HasFocus;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The inset keeps an outline of up to 2 pixels inside the row and leaves a visible gap
        // between stacked rows.
        const QRectF box = QRectF(option.rect).adjusted(1.5, 2.5, -1.5, -2.5);
        QPainterPath shape;
        shape.addRoundedRect(box, t.radiusSm, t.radiusSm);
        // Chosen wins over hover for the fill and over focus for the outline, which is also twice
        // as thick.
        painter->fillPath(shape, chosen ? t.choiceFill : hover ? t.surface2 : t.surface);
        painter->setPen(QPen(chosen ? t.choiceLine : focus ? t.accent : t.border, chosen ? 2.0 : 1.0));
        painter->drawPath(shape);

        const QString name = index.data(Qt::DisplayRole).toString();
        const QColor ring = sexRingColour(index.data(SexRole).toString());
        // The circle starts 12 pixels in and is centred vertically: its top is the row's centre
        // minus half of 28.
        const QRectF circle(option.rect.left() + 12, option.rect.center().y() - 14, 28, 28);
        painter->setPen(QPen(ring, 2));
        painter->setBrush(t.surface);
        painter->drawEllipse(circle);
        QFont initialFont = option.font;
        initialFont.setPixelSize(13);
        initialFont.setBold(true);
        painter->setFont(initialFont);
        painter->setPen(ring);
        painter->drawText(circle, Qt::AlignCenter, index.data(Qt::UserRole).toString());

        // The text starts at 52, past the circle (12 + 28) plus a 12-pixel gap. For example, a
        // 300-pixel row leaves 300 − 52 − 12 = 236 pixels before the names are elided.
        const QRect text = option.rect.adjusted(52, 6, -12, -6);
        QFont nameFont = option.font;
        nameFont.setPixelSize(13);
        nameFont.setBold(true);
        QFont smallFont = option.font;
        smallFont.setPixelSize(12);
        painter->setFont(nameFont);
        painter->setPen(t.text);
        painter->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, text.width()));
        painter->setFont(smallFont);
        painter->setPen(t.textSoft);
        // The label line starts at the text rect's vertical centre, just under the name line,
        // which takes the top half.
        painter->drawText(QRect(text.left(), text.center().y(), text.width(), text.height() / 2),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(smallFont).elidedText(index.data(LabelRole).toString(), Qt::ElideRight,
                                                             text.width()));
        painter->restore();
    }
};

// A small card with the person's initial and linkName, used by DropLinkDialog to show who is
// linked to whom.
QWidget* pill(const kh::Json& person) {
    auto* box = new QFrame;
    box->setProperty("card", true);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(10, 6, 12, 6);
    auto* initial = new QLabel(qs(personInitial(person)));
    initial->setProperty("role", "strong");
    auto* name = new QLabel(linkName(person));
    layout->addWidget(initial);
    layout->addWidget(name);
    return box;
}

} // namespace

// An empty full name falls back to a translated "this person", so titles read "Link this person"
// rather than showing a blank.
QString linkName(const kh::Json& person) {
    const std::string name = family::fullName(person);
    return name.empty() ? LinkDialog::tr("this person") : qs(name);
}

// The title follows the preset: with married true it reads "Add spouse for", with false "Add
// partner for", and without a preset the general "Link" title.
LinkDialog::LinkDialog(QWidget* host, const Json& anchor, const Json& people, std::optional<bool> married,
                       std::function<void(const Json&)> done)
    : ModalDialog(host,
                  married
                      ? (*married ? tr("Add spouse for %1") : tr("Add partner for %1")).arg(linkName(anchor))
                      : tr("Link %1").arg(linkName(anchor)))
    , anchor_(anchor)
    , people_(people)
    , married_(married)
    , done_(std::move(done)) {
    setObjectName(QStringLiteral("linkDialog"));
    // The name is escaped before it is bolded because the intro label is rich text.
    const QString name = QStringLiteral("<b>") + escaped(linkName(anchor)) + QStringLiteral("</b>");
    auto* intro = new QLabel(
        married ? tr("Choose the person to add as %1's %2. You can set the dates afterwards in the panel.")
                      .arg(name, *married ? tr("spouse") : tr("partner"))
                : tr("Connect %1 to someone already in your tree. Use this to tidy up relationships — for "
                     "example, link a birth parent's partner, or place an aunt, uncle or cousin.")
                      .arg(name));
    intro->setTextFormat(Qt::RichText);
    intro->setWordWrap(true);
    body()->addWidget(intro);

    // Only without a preset is there a relation Select. With a preset, choice_ stays null, and
    // result returns before it would read it.
    if (!married) {
        choice_ = new Select(choiceOptions());
        choice_->setObjectName(QStringLiteral("linkChoice"));
        choice_->setValue(QStringLiteral("partner"));
        const QString label = tr("%1 is the…").arg(linkName(anchor));
        choice_->setAccessibleName(label);
        body()->addWidget(new FormField(label, choice_));
    }

    search_ = makeLineEdit(tr("Search by name…"));
    search_->setObjectName(QStringLiteral("linkSearch"));
    const QString searchLabel = married ? tr("Person") : tr("…of this person");
    search_->setAccessibleName(searchLabel);
    body()->addWidget(new FormField(searchLabel, search_));

    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("linkPeople"));
    // The delegate is parented to the list, so it is deleted along with it.
    list_->setItemDelegate(new PersonRowDelegate(list_));
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMinimumHeight(kRowHeight * 4);
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body()->addWidget(list_, 1);
    empty_ = new QLabel(tr("No matching people."));
    empty_->setObjectName(QStringLiteral("noMatches"));
    empty_->setProperty("tone", "soft");
    body()->addWidget(empty_);

    auto* cancel = new QPushButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    create_ =
        new QPushButton(married ? (*married ? tr("Add spouse") : tr("Add partner")) : tr("Create link"));
    create_->setObjectName(QStringLiteral("createLink"));
    create_->setProperty("variant", "primary");
    // Create stays off until choose receives a non-empty id.
    create_->setEnabled(false);
    connect(create_, &QPushButton::clicked, this, &LinkDialog::finish);
    footer()->addStretch();
    footer()->addWidget(cancel);
    footer()->addWidget(create_);

    connect(search_, &QLineEdit::textChanged, this, &LinkDialog::filter);
    // currentItemChanged can pass null when the current item goes away; only a real item sets the
    // choice.
    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            choose(item->data(IdRole).toString());
    });
    // Activation, by double click or Enter, also chooses, even when the item is already current.
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose(item->data(IdRole).toString()); });
    // The list starts filled with no search text, so the dialog opens showing everyone up to
    // kMaxListed.
    filter(QString());
    search_->setFocus();
}

// Rebuilds the list from people_ on each change of the search text. It skips entries without an id
// and the anchor itself, keeps names that contain the trimmed text in any case, and stops at
// kMaxListed rows. For example, the search " ann " keeps "Joanna" and "Ann Lee".
void LinkDialog::filter(const QString& text) {
    const QString needle = text.trimmed();
    const QString anchorId = textOf(anchor_, "id");
    // Signals are blocked so that clearing and refilling do not reach the currentItemChanged
    // handler.
    list_->blockSignals(true);
    list_->clear();
    // If people_ is not an array, nobody is listed and the "No matching people." label shows
    // instead.
    if (people_.is_array())
        for (const Json& person : people_) {
            // The cap counts listed rows, not people scanned, so once 200 match, any later matches
            // are left out.
            if (list_->count() >= kMaxListed)
                break;
            const QString id = textOf(person, "id");
            if (id.isEmpty() || id == anchorId)
                continue;
            const QString name = linkName(person);
            if (!needle.isEmpty() && !name.contains(needle, Qt::CaseInsensitive))
                continue;
            auto* item = new QListWidgetItem(name, list_);
            item->setData(IdRole, id);
            item->setData(Qt::UserRole, qs(personInitial(person)));
            item->setData(LabelRole, textOf(person, "displayRelationship"));
            item->setData(SexRole, textOf(person, "sex"));
            // Keeps the outline on the chosen person when a new search brings them back into the
            // list.
            item->setData(ChosenRole, id == chosen_);
            item->setData(Qt::AccessibleTextRole,
                          name + QStringLiteral(", ") + textOf(person, "displayRelationship"));
        }
    list_->blockSignals(false);
    // Exactly one of the list and the empty label is visible at a time.
    list_->setVisible(list_->count() > 0);
    empty_->setVisible(list_->count() == 0);
}

QStringList LinkDialog::listedIds() const {
    QStringList ids;
    for (int i = 0; i < list_->count(); ++i)
        ids << list_->item(i)->data(IdRole).toString();
    return ids;
}

// Records the id, marks as chosen only the rows with that id (the delegate outlines them), and
// enables Create for any non-empty id.
void LinkDialog::choose(const QString& personId) {
    chosen_ = personId;
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setData(ChosenRole, list_->item(i)->data(IdRole).toString() == personId);
    create_->setEnabled(!personId.isEmpty());
}

// With a preset, the anchor is the from side and the link is a "partner" carrying the married
// flag. Otherwise storedLinkFor maps the relation value and both ids to a stored link. An empty
// Json comes back when nobody is chosen or when the value cannot be mapped.
LinkDialog::Json LinkDialog::result() const {
    if (chosen_.isEmpty())
        return Json();
    const std::string anchorId = utf8(textOf(anchor_, "id"));
    if (married_)
        return Json{{"fromPersonId", anchorId},
                    {"toPersonId", utf8(chosen_)},
                    {"relationship", "partner"},
                    {"married", *married_}};
    std::optional<family::StoredLink> link =
        family::storedLinkFor(utf8(choice_->value()), anchorId, utf8(chosen_));
    if (!link)
        return Json();
    return Json{{"fromPersonId", link->fromPersonId},
                {"toPersonId", link->toPersonId},
                {"relationship", link->relationship}};
}

// An empty result leaves the dialog open. Otherwise done, if set, receives the link before the
// dialog is dismissed.
void LinkDialog::finish() {
    const Json link = result();
    if (link.is_null())
        return;
    if (done_)
        done_(link);
    dismiss();
}

// Shows the dragged and target people as two pills with an arrow between them, and asks how the
// dragged person relates to the target.
DropLinkDialog::DropLinkDialog(QWidget* host, const Json& dragged, const Json& target,
                               std::function<void(const Json&)> done)
    : ModalDialog(host, tr("Link these people"))
    , dragged_(dragged)
    , target_(target)
    , done_(std::move(done)) {
    setObjectName(QStringLiteral("dropLinkDialog"));
    auto* intro =
        new QLabel(tr("Choose how these two people are related and they'll be connected on your tree."));
    intro->setWordWrap(true);
    body()->addWidget(intro);
    auto* pills = new QHBoxLayout;
    pills->addWidget(pill(dragged));
    auto* arrow = new QLabel(QStringLiteral("→"));
    pills->addWidget(arrow);
    pills->addWidget(pill(target));
    pills->addStretch();
    body()->addLayout(pills);

    choice_ = new Select(choiceOptions());
    choice_->setObjectName(QStringLiteral("linkChoice"));
    choice_->setValue(QStringLiteral("partner"));
    const QString label = tr("%1 is the…").arg(linkName(dragged));
    choice_->setAccessibleName(label);
    body()->addWidget(new FormField(label, choice_));
    auto* of = new QLabel(
        tr("…of %1.").arg(QStringLiteral("<b>") + escaped(linkName(target)) + QStringLiteral("</b>")));
    of->setTextFormat(Qt::RichText);
    of->setWordWrap(true);
    body()->addWidget(of);

    auto* cancel = new QPushButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    create_ = new QPushButton(tr("Create link"));
    create_->setObjectName(QStringLiteral("createLink"));
    create_->setProperty("variant", "primary");
    // Unlike LinkDialog::finish, this closes the dialog even when result is empty, and then calls
    // done with nothing.
    connect(create_, &QPushButton::clicked, this, [this] {
        const Json link = result();
        if (!link.is_null() && done_)
            done_(link);
        dismiss();
    });
    footer()->addStretch();
    footer()->addWidget(cancel);
    footer()->addWidget(create_);
}

// The dragged person takes the anchor's place in storedLinkFor and the target the chosen person's
// place, matching the "… is the… of …" wording.
DropLinkDialog::Json DropLinkDialog::result() const {
    std::optional<family::StoredLink> link = family::storedLinkFor(
        utf8(choice_->value()), utf8(textOf(dragged_, "id")), utf8(textOf(target_, "id")));
    if (!link)
        return Json();
    return Json{{"fromPersonId", link->fromPersonId},
                {"toPersonId", link->toPersonId},
                {"relationship", link->relationship}};
}

} // namespace kh::app
