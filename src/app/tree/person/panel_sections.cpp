// The person panel's lower sections: immediate family (custom labels, partner type and dates),
// research, gallery photos and documents.
#include "app/context/json_read.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/tree/person/person_look.h"
#include "app/tree/person/person_panel.h"
#include "app/ui/card.h"
#include "app/ui/date_picker.h"
#include "app/ui/flow_layout.h"
#include "app/ui/form_field.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"
#include "core/family/chart_design.h"
#include "core/family/immediate_family.h"
#include "core/family/person_panel.h"
#include "core/model/vocabulary.h"
#include "core/util/file_names.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

// Carries one immediate-family row from addImmediateFamily to familyRow. familyRow reads the
// record behind person while it builds the row and keeps no pointer to it. The partner fields
// (linkId, married, marriage, divorce) are filled only when partner is true. married defaults to
// true, so a row built without a value shows as a spouse.
struct FamilyRowData {
    const Json* person = nullptr;
    QString label;
    bool partner = false;
    QString linkId;
    bool married = true;
    QString marriage, divorce;
};

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A 38px square with a person's initials in their sex ring colour.
class InitialsSquare final : public QWidget {
public:
    InitialsSquare(const QString& initials, const QColor& colour)
        : initials_(initials)
        , colour_(colour) {
        setFixedSize(38, 38);
    }

protected:
    // Paints a rounded square with a border in the full colour and a fill in the same colour at
    // 14% opacity. The initials go on top in the theme's text colour, bold at 13px and centred.
    // The 1px inset keeps the 1.5px pen inside the widget's bounds.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = colour_;
        fill.setAlphaF(0.14);
        p.setPen(QPen(colour_, 1.5));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(13);
        p.setFont(f);
        p.setPen(currentTokens().text);
        p.drawText(rect(), Qt::AlignCenter, initials_);
    }

private:
    QString initials_;
    QColor colour_;
};

// A square picture that opens "View larger" when pressed.
class Thumbnail final : public QPushButton {
public:
    // The size is used for both width and height; photoCard asks for 118.
    explicit Thumbnail(int size) {
        setFixedSize(size, size);
        setCursor(Qt::PointingHandCursor);
    }
    // The image can arrive after construction, since photoCard sets it from withImage's callback,
    // so the thumbnail repaints here.
    void setImage(const QImage& image) {
        image_ = image;
        update();
    }

protected:
    // The image is scaled to cover the square and then cropped to its centre. For example, a
    // 200×100 image in a 118px thumbnail scales to 236×118, and the source rect starts at x = (236
    // − 118) / 2 = 59, y = 0, so the middle 118×118 is drawn. With no image, only the surface2
    // background shows. The base button is never painted here, so the 2px accent frame is the only
    // sign of keyboard focus.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const ThemeTokens& t = currentTokens();
        p.fillRect(rect(), t.surface2);
        if (!image_.isNull()) {
            const QImage scaled =
                image_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            p.drawImage(
                QPoint(0, 0), scaled,
                QRect((scaled.width() - width()) / 2, (scaled.height() - height()) / 2, width(), height()));
        }
        if (hasFocus()) {
            p.setPen(QPen(t.accent, 2));
            p.drawRect(rect().adjusted(1, 1, -1, -1));
        }
    }

private:
    QImage image_;
};

// Example: day 3, month May and a blank year give an empty string. If this is the divorce picker,
// setPartnerDates then stores the divorced flag as false.
QString partnerDate(const DayMonthYearPicker* picker) {
    // A partner date without a year is not stored.
    return picker->yearEdit()->text().trimmed().isEmpty() ? QString() : picker->text();
}

} // namespace

// Builds the section from family::immediateFamily, which is given the user flag, every person and
// every relationship. When there are no relatives the hint is shown, but the method still carries
// on. The add lambda adds nothing for empty lists, and the spouse and partner buttons always
// appear.
void PersonPanel::addImmediateFamily(const Json& person, const Json& people, QVBoxLayout* into) {
    auto* heading = section(tr("Immediate family"), into);
    heading->setObjectName(QStringLiteral("immediateFamily"));
    const StoreAdapter& store = context_.store();
    const family::ImmediateFamily fam =
        family::immediateFamily(person, isUser(), people, store.list(Collection::Relationships));
    if (fam.empty()) {
        auto* none =
            wrappedLabel(tr("No relatives recorded yet. Use <b>Add</b> to build out this branch."), "soft");
        none->setTextFormat(Qt::RichText);
        none->setObjectName(QStringLiteral("noRelatives"));
        into->addWidget(none);
    }
    // Rows come in a fixed order: parents, partners, siblings, then children. Only partner rows
    // carry the link id, the married flag and the dates. They also get the partner details text
    // appended after " · ", which familyRow later checks for.
    const auto add = [&](const std::vector<family::FamilyMember>& members, bool partners) {
        for (const family::FamilyMember& m : members) {
            FamilyRowData row;
            row.person = m.person;
            row.label = qs(m.label);
            if (partners) {
                row.partner = true;
                row.linkId = qs(m.linkId);
                row.married = m.married.value_or(true);
                row.marriage = qs(m.marriageDate);
                row.divorce = qs(m.divorceDate);
                if (const std::string details = family::partnerDetailsText(m, person); !details.empty())
                    row.label += QStringLiteral(" · ") + qs(details);
            }
            into->addWidget(familyRow(row));
        }
    };
    add(fam.parents, false);
    add(fam.partners, true);
    add(fam.siblings, false);
    add(fam.children, false);

    auto* buttons = new QWidget;
    auto* flow = new FlowLayout(buttons, 6);
    auto* spouse = panelButton(tr("Add spouse"), "addSpouse", tr("Add a husband or wife"));
    auto* partner = panelButton(tr("Add partner"), "addPartner", tr("Add a partner"));
    flow->addWidget(spouse);
    flow->addWidget(partner);
    // The second argument is a preset that openLink reads: 1 preselects married, and 0 preselects
    // not married.
    connect(spouse, &QPushButton::clicked, this, [this] { Q_EMIT linkRequested(input_.personId, 1); });
    connect(partner, &QPushButton::clicked, this, [this] { Q_EMIT linkRequested(input_.personId, 0); });
    into->addWidget(buttons);
}

// Builds one relative's block. It holds a clickable card that selects the relative and a pencil
// that toggles an inline label editor. Partners also get a relationship-type select and a dates
// toggle. Which editor is open is held in labelEditing_ and datesOpen_. Each toggle changes that
// state and calls rebuild(), so the block is built again rather than changed in place.
QWidget* PersonPanel::familyRow(const FamilyRowData& data) {
    const Json& member = *data.person;
    const QString memberId = textOf(member, "id");
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("familyMember"));
    box->setProperty("personId", memberId);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* row = new ClickableCard;
    row->setObjectName(QStringLiteral("familyRow"));
    row->setProperty("personId", memberId);
    row->setFocusPolicy(Qt::StrongFocus);
    row->setCursor(Qt::PointingHandCursor);
    const QString name = qs(family::fullName(member));
    // An empty full name still gives the card a visible and accessible name.
    const QString shownName = name.isEmpty() ? tr("Unknown person") : name;
    row->setAccessibleName(shownName + QStringLiteral(", ") + data.label);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(6, 4, 4, 4);
    rowLayout->setSpacing(10);
    rowLayout->addWidget(
        new InitialsSquare(qs(family::cardInitials(member)), sexRingColour(textOf(member, "sex"))));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* nameLabel = wrappedLabel(shownName);
    nameLabel->setProperty("role", "strong");
    auto* labelLabel = wrappedLabel(data.label, "soft");
    labelLabel->setObjectName(QStringLiteral("familyLabel"));
    texts->addWidget(nameLabel);
    texts->addWidget(labelLabel);
    rowLayout->addLayout(texts, 1);
    auto* pencil = panelButton(QString(), "renameLabel", tr("Rename this relative's label"));
    pencil->setIcon(icon(QStringLiteral("pencil"), currentTokens().textSoft, 14));
    pencil->setAccessibleName(tr("Rename this relative's label"));
    pencil->setProperty("variant", "ghost");
    rowLayout->addWidget(pencil, 0, Qt::AlignTop);
    // The user has no person record to carry a label of their own.
    pencil->setVisible(memberId != QString::fromStdString(std::string(family::kProfileId)));
    layout->addWidget(row);
    connect(row, &ClickableCard::clicked, this, [this, memberId] { Q_EMIT personChosen(memberId); });
    // Pressing the pencil on the member already being edited clears labelEditing_ and closes the
    // editor. Pressing another member's pencil moves the editor there, so at most one label editor
    // exists. The focus lookup runs after rebuild(), because that is when familyRow creates the
    // labelEdit field for the chosen member.
    connect(pencil, &QPushButton::clicked, this, [this, memberId] {
        labelEditing_ = labelEditing_ == memberId ? QString() : memberId;
        rebuild();
        if (auto* edit = content_->findChild<QLineEdit*>(QStringLiteral("labelEdit")))
            edit->setFocus();
    });

    if (labelEditing_ == memberId) {
        auto* editRow = new QHBoxLayout;
        auto* edit = makeLineEdit(tr("e.g. Dad"));
        edit->setObjectName(QStringLiteral("labelEdit"));
        edit->setProperty("recordId", memberId);
        edit->setAccessibleName(tr("Label for %1").arg(shownName));
        // The field is prefilled with the stored customLabel, not the computed label. Clearing it
        // and saving sends a blank text, which setCustomLabel turns into removing the key.
        edit->setText(textOf(member, "customLabel"));
        auto* save = panelButton(tr("Save"), "saveLabel", tr("Save this label"));
        save->setProperty("variant", "primary");
        editRow->addWidget(edit, 1);
        editRow->addWidget(save);
        layout->addLayout(editRow);
        // Save and Return share this commit. The text is read first and labelEditing_ is cleared
        // before the signal, so the rebuild that follows draws the row with no editor.
        const auto commit = [this, edit, memberId] {
            const QString text = edit->text();
            labelEditing_.clear();
            Q_EMIT labelSaved(memberId, text);
            rebuild();
        };
        connect(save, &QPushButton::clicked, this, commit);
        connect(edit, &QLineEdit::returnPressed, this, commit);
    }

    if (data.partner) {
        auto* controls = new QWidget;
        auto* flow = new FlowLayout(controls, 6);
        auto* type = new Select(
            {{QStringLiteral("spouse"), tr("Spouse")}, {QStringLiteral("partner"), tr("Partner")}});
        type->setObjectName(QStringLiteral("partnerType"));
        type->setProperty("recordId", data.linkId);
        type->setToolTip(tr("Relationship type"));
        type->setAccessibleName(tr("Relationship type"));
        // The select reflects the married flag. Changing it emits partnerTypeChosen with true only
        // for "spouse", and the controller writes that as the relationship's married field.
        type->setValue(data.married ? QStringLiteral("spouse") : QStringLiteral("partner"));
        const QString linkId = data.linkId;
        connect(type, &Select::valueChanged, this, [this, linkId](const QString& v) {
            Q_EMIT partnerTypeChosen(linkId, v == QStringLiteral("spouse"));
        });
        const bool open = datesOpen_ == linkId;
        // hasDetails relies on the " · " separator that addImmediateFamily adds when partner
        // details exist. It decides between "Edit dates" and "Add dates". "Hide dates" takes
        // precedence while this link's editor is open.
        const bool hasDetails = data.label.contains(QStringLiteral(" · "));
        auto* dates = panelButton(open         ? tr("Hide dates")
                                  : hasDetails ? tr("Edit dates")
                                               : tr("Add dates"),
                                  "partnerDates");
        dates->setProperty("variant", "ghost");
        dates->setProperty("recordId", linkId);
        // As with the label editor, only one link's dates editor is open at a time, and pressing
        // again on the same link closes it.
        connect(dates, &QPushButton::clicked, this, [this, linkId] {
            datesOpen_ = datesOpen_ == linkId ? QString() : linkId;
            rebuild();
        });
        flow->addWidget(type);
        flow->addWidget(dates);
        layout->addWidget(controls);
        if (open)
            layout->addWidget(datesEditor(linkId, data.married, data.marriage, data.divorce));
    }
    return box;
}

// Builds two day-month-year pickers prefilled with the stored dates. The field captions depend on
// whether the link is a marriage. Saving reads each picker through partnerDate, closes the editor
// and emits partnerDatesSaved. The controller then stores the dates along with a divorced flag.
QWidget* PersonPanel::datesEditor(const QString& linkId, bool spouse, const QString& marriage,
                                  const QString& divorce) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("datesEditor"));
    box->setProperty("card", true);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 8, 10, 8);
    auto* from = new DayMonthYearPicker;
    from->setObjectName(QStringLiteral("marriageDate"));
    from->setText(marriage);
    auto* to = new DayMonthYearPicker;
    to->setObjectName(QStringLiteral("divorceDate"));
    to->setText(divorce);
    // The panel is narrow: the selects shorten their month names rather than widen it.
    for (DayMonthYearPicker* picker : {from, to}) {
        for (Select* select : {picker->daySelect(), picker->monthSelect()}) {
            select->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            // The day select keeps room for 2 characters and the month for 4; the year field keeps
            // at least 56px.
            select->setMinimumContentsLength(select == picker->daySelect() ? 2 : 4);
        }
        picker->yearEdit()->setMinimumWidth(56);
    }
    layout->addWidget(new FormField(spouse ? tr("Marriage date") : tr("Together since"), from));
    layout->addWidget(new FormField(spouse ? tr("Divorce / ended") : tr("Ended (if separated)"), to));
    auto* save = panelButton(tr("Save"), "saveDates", tr("Save these dates"));
    save->setProperty("variant", "primary");
    layout->addWidget(save, 0, Qt::AlignLeft);
    // Both dates are read before datesOpen_ is cleared and the panel rebuilt.
    connect(save, &QPushButton::clicked, this, [this, linkId, from, to] {
        const QString m = partnerDate(from);
        const QString d = partnerDate(to);
        datesOpen_.clear();
        Q_EMIT partnerDatesSaved(linkId, m, d);
        rebuild();
    });
    return box;
}

// Lists the research items linked to this person in the Information collection. The button's
// wording changes between start and open, but both emit researchRequested. openResearch then
// reuses an existing item or creates one.
void PersonPanel::addResearch(QVBoxLayout* into) {
    auto* heading = section(tr("Research"), into);
    heading->setObjectName(QStringLiteral("researchSection"));
    const std::vector<const Json*> items =
        family::researchItemsOf(context_.store().list(Collection::Information), utf8(input_.personId));
    auto* start = panelButton(items.empty() ? tr("Start Research") : tr("Open Research"), "researchButton",
                              items.empty() ? tr("Start researching this person in My Research")
                                            : tr("Open this person's research in My Research"));
    connect(start, &QPushButton::clicked, this, [this] { Q_EMIT researchRequested(input_.personId); });
    into->addWidget(start, 0, Qt::AlignLeft);
    if (items.empty()) {
        into->addWidget(wrappedLabel(
            tr("Track records, contacts and leads for this person. They sync with My Research."), "soft"));
        return;
    }
    for (const Json* item : items) {
        // Titles fall back in order: the trimmed title, then the label of the item's type in the
        // research-kinds vocabulary, then "Untitled". Example: a blank title with a known type
        // shows that type's label.
        QString title = textOf(*item, "title").trimmed();
        if (title.isEmpty())
            title = qs(std::string(model::labelOf(model::researchKinds(), utf8(textOf(*item, "type")))));
        if (title.isEmpty())
            title = tr("Untitled");
        auto* line = wrappedLabel(QStringLiteral("• ") + title);
        line->setObjectName(QStringLiteral("researchItem"));
        into->addWidget(line);
    }
}

// Shows a gallery heading with an Add photo button, then either a hint or a count line over a
// two-column grid of photo cards. The hint mentions research only when the person already has
// research items. addGalleryPhoto links new photos only to an existing item and never creates one.
void PersonPanel::addGallery(const Json& person, QVBoxLayout* into) {
    auto* headRow = new QHBoxLayout;
    auto* heading = new QLabel(tr("Gallery"));
    heading->setObjectName(QStringLiteral("gallerySection"));
    heading->setProperty("role", "section");
    into->addWidget(sectionRule());
    auto* add =
        panelButton(tr("Add photo"), "addGalleryPhoto", tr("Add a photo of this person to your Gallery"));
    headRow->addWidget(heading, 1);
    headRow->addWidget(add);
    into->addLayout(headRow);
    connect(add, &QPushButton::clicked, this, [this] { Q_EMIT galleryPhotoRequested(input_.personId); });

    const StoreAdapter& store = context_.store();
    const std::vector<const Json*> photos =
        family::galleryPhotosOf(store.list(Collection::Documents), utf8(input_.personId));
    if (photos.empty()) {
        QString text = tr("Add photos of this person, each with a caption and date.");
        if (!family::researchItemsOf(store.list(Collection::Information), utf8(input_.personId)).empty())
            text += tr(" New photos are also added to their Research.");
        into->addWidget(wrappedLabel(text, "soft"));
    } else {
        const int n = int(photos.size());
        // "Tagged in N photos in your Gallery" with "View →": a line that wraps in the narrow panel.
        auto* tagged = new QWidget;
        tagged->setObjectName(QStringLiteral("taggedInGallery"));
        auto* flow = new FlowLayout(tagged, 6);
        // The plural is chosen by hand: exactly 1 uses "photo" and any other count uses "photos".
        // A count of 0 never reaches this branch.
        auto* count = new QLabel(
            (n == 1 ? tr("Tagged in %1 photo in your Gallery") : tr("Tagged in %1 photos in your Gallery"))
                .arg(n));
        count->setObjectName(QStringLiteral("taggedCount"));
        auto* view =
            panelButton(tr("View →"), "viewInGallery", tr("Open My Gallery showing this person's photos"));
        view->setProperty("variant", "ghost");
        connect(view, &QPushButton::clicked, this, [this] { Q_EMIT galleryRequested(input_.personId); });
        flow->addWidget(count);
        flow->addWidget(view);
        into->addWidget(tagged);
        auto* grid = new QGridLayout;
        grid->setSpacing(8);
        // Cards fill row by row, with index i going to row i / 2 and column i % 2. For example, 5
        // photos take rows 0–2, and the last sits alone at row 2, column 0. Equal column stretch
        // keeps both columns the same width.
        for (int i = 0; i < n; ++i)
            grid->addWidget(photoCard(*photos[size_t(i)]), i / 2, i % 2);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        into->addLayout(grid);
    }
    (void)person;
    into->addWidget(
        wrappedLabel(tr("Photos stay on your device. They are not included in GEDCOM (.ged) exports to "
                        "Ancestry or MyHeritage."),
                     "faint"));
}

// Builds one card per gallery document, keyed by its id in recordId. The thumbnail opens the
// larger viewer. Caption and date edits go back as patches when editing finishes, and Remove emits
// photoRemoved. The values at build time are captured so that an unchanged field sends nothing.
QWidget* PersonPanel::photoCard(const Json& document) {
    const QString id = textOf(document, "id");
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("photoCard"));
    card->setProperty("card", true);
    card->setProperty("recordId", id);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    auto* thumb = new Thumbnail(118);
    thumb->setObjectName(QStringLiteral("photoThumb"));
    const QString caption = textOf(document, "caption");
    const QString fileName = textOf(document, "fileName");
    // The accessible name uses the caption, or the file name when there is no caption.
    thumb->setAccessibleName(tr("View larger: %1").arg(caption.isEmpty() ? fileName : caption));
    thumb->setToolTip(tr("View larger"));
    layout->addWidget(thumb, 0, Qt::AlignHCenter);
    // A document with no path keeps a thumbnail that shows only the background.
    if (const QString path = textOf(document, "path"); !path.isEmpty())
        withImage(path, thumb, [thumb](const QImage& image) { thumb->setImage(image); });
    connect(thumb, &QPushButton::clicked, this, [this, id] { Q_EMIT photoEnlarged(id); });

    auto* captionEdit = makeLineEdit(tr("Caption"));
    captionEdit->setObjectName(QStringLiteral("photoCaption"));
    captionEdit->setProperty("recordId", id);
    captionEdit->setAccessibleName(tr("Caption"));
    captionEdit->setText(caption);
    auto* dateEdit = makeLineEdit(tr("Date (e.g. 1985)"));
    dateEdit->setObjectName(QStringLiteral("photoDate"));
    dateEdit->setProperty("recordId", id);
    dateEdit->setAccessibleName(tr("Photo date"));
    dateEdit->setText(textOf(document, "photoDate"));
    auto* remove = panelButton(tr("Remove"), "removePhoto", tr("Remove photo"));
    remove->setAccessibleName(tr("Remove photo"));
    remove->setProperty("variant", "ghost");
    layout->addWidget(captionEdit);
    layout->addWidget(dateEdit);
    layout->addWidget(remove, 0, Qt::AlignLeft);
    // The caption is compared untrimmed and written to both the description and caption keys.
    connect(captionEdit, &QLineEdit::editingFinished, this, [this, id, caption, captionEdit] {
        if (captionEdit->text() != caption)
            Q_EMIT photoEdited(
                id, Json{{"description", utf8(captionEdit->text())}, {"caption", utf8(captionEdit->text())}});
    });
    const QString date = textOf(document, "photoDate");
    // The date is trimmed before comparing and saving, so "  1985 " against a stored "1985" emits
    // nothing.
    connect(dateEdit, &QLineEdit::editingFinished, this, [this, id, date, dateEdit] {
        if (dateEdit->text().trimmed() != date)
            Q_EMIT photoEdited(id, Json{{"photoDate", utf8(dateEdit->text().trimmed())}});
    });
    connect(remove, &QPushButton::clicked, this, [this, id] { Q_EMIT photoRemoved(id); });
    return card;
}

// Merges two sources into one list. The first is documents linked to the person, shown by title or
// else by file name. The second is the file names of attachments on the person's research items,
// marked " · research". The hint appears only when both sources are empty.
void PersonPanel::addDocuments(QVBoxLayout* into) {
    into->addWidget(sectionRule());
    auto* headRow = new QHBoxLayout;
    auto* heading = new QLabel(tr("Documents"));
    heading->setObjectName(QStringLiteral("documentsSection"));
    heading->setProperty("role", "section");
    auto* add = panelButton(tr("Add"), "addDocument", tr("Attach a document to this person"));
    headRow->addWidget(heading, 1);
    headRow->addWidget(add);
    into->addLayout(headRow);
    connect(add, &QPushButton::clicked, this, [this] { Q_EMIT documentRequested(input_.personId); });

    const StoreAdapter& store = context_.store();
    QStringList lines;
    for (const Json* doc : family::documentsOf(store.list(Collection::Documents), utf8(input_.personId))) {
        QString title = textOf(*doc, "title").trimmed();
        lines << (title.isEmpty() ? textOf(*doc, "fileName") : title);
    }
    for (const Json* item :
         family::researchItemsOf(store.list(Collection::Information), utf8(input_.personId)))
        for (const Json& attachment : listOf(*item, "attachments"))
            lines << textOf(attachment, "fileName") + tr(" · research");
    if (lines.isEmpty()) {
        into->addWidget(wrappedLabel(tr("Attach documents you find while researching this person."), "soft"));
        return;
    }
    for (const QString& line : lines) {
        auto* label = wrappedLabel(QStringLiteral("• ") + line);
        label->setObjectName(QStringLiteral("documentRow"));
        into->addWidget(label);
    }
}

} // namespace kh::app
