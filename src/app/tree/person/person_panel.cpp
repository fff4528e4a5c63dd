/*
 * Draws and fills the side panel that shows one person over the family chart. PersonPanel keeps
 * the last PanelInput and rebuilds its whole scrolled content from the store on every showPerson
 * or refresh, keeping focus and scroll position across the rebuild. A guard turns nested rebuild
 * requests into one more pass instead of nesting them. PanelHeader paints the coloured band with
 * the round photo or initials and places the badge and the Edit photo button. PanelTitleBar paints
 * the bevelled design's caption bar with its own close button. User actions leave the panel as
 * signals carrying the person id.
 */
#include "app/tree/person/person_panel.h"

#include "app/context/file_functions.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/tree/person/person_look.h"
#include "app/ui/badges.h"
#include "app/ui/flow_layout.h"
#include "app/ui/form_field.h"
#include "app/ui/gradient.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"
#include "core/family/chart_design.h"
#include "core/family/person_panel.h"
#include "core/model/schema.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace kh::app {

namespace {

// Photo circle diameter and side margin in pixels; the header's layout and painting are both
// derived from them.
constexpr int kPhoto = 92;
constexpr int kMargin = 18;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The bevelled design's raised square button with a cross.
class BevelButton final : public QPushButton {
public:
    BevelButton() { setCursor(Qt::PointingHandCursor); }

protected:
    // Draws a raised square: white top and left edges with black bottom and right edges, swapped
    // while pressed, and the cross shifted by one pixel so it looks pushed in. Colours come from
    // the retro90s chart design, and a dotted inner rectangle marks keyboard focus.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const family::ChartDesign& design = family::chartDesign("retro90s");
        const QRect r = rect().adjusted(0, 0, -1, -1);
        const bool down = isDown();
        p.fillRect(rect(), QColor(qs(design.cardColour)));
        p.setPen(down ? Qt::black : Qt::white);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(down ? Qt::white : Qt::black);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        QFont f = font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(qs(design.nameColour)));
        p.drawText(rect().translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, QStringLiteral("✕"));
        if (hasFocus()) {
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(rect().adjusted(3, 3, -4, -4));
        }
    }
};

} // namespace

// ---- Header

PanelHeader::PanelHeader(const QString& band, int bandHeight, const QColor& accent, bool closeButton,
                         QWidget* parent)
    : QWidget(parent)
    , band_(band)
    , bandHeight_(bandHeight)
    , accent_(accent) {
    setObjectName(QStringLiteral("panelHeader"));
    // The close button is created only when asked for. The bevelled design has its close button on
    // the title bar instead, and later code checks close_ before using it.
    if (closeButton) {
        close_ = panelButton(QString(), "closePanel", tr("Close panel"));
        close_->setAccessibleName(tr("Close panel"));
        close_->setIcon(icon(QStringLiteral("x"), currentTokens().text, 16));
        close_->setProperty("variant", "icon");
        close_->setFixedSize(30, 30);
        close_->setParent(this);
    }
    editPhoto_ = panelButton(tr("Edit photo"), "editPhoto", tr("Choose a photo for this person"));
    editPhoto_->setParent(this);
    badge_ = new Badge(QString(), Tone::Accent, this);
    badge_->setObjectName(QStringLiteral("panelBadge"));
    // Starting height is the band, plus the half of the photo that hangs below it, plus 12 px.
    // resizeEvent may raise it once the badge and button are placed.
    setFixedHeight(bandHeight_ + kPhoto / 2 + 12);
}

void PanelHeader::setPhoto(const QImage& image) {
    photo_ = image;
    update();
}

void PanelHeader::setBadgeText(const QString& text) {
    badgeText_ = text;
    badge_->setText(text);
    badge_->setAccessibleName(text);
    // Lays the badge out again at once if the header already has a size. resizeEvent is called
    // with null, and it then skips the base handler.
    if (width() > 0)
        resizeEvent(nullptr);
}

void PanelHeader::setInitials(const QString& initials) {
    initials_ = initials;
    update();
}

void PanelHeader::resizeEvent(QResizeEvent* event) {
    if (event)
        QWidget::resizeEvent(event);
    if (close_)
        close_->move(width() - close_->width() - 10, 10);
    // The badge and Edit photo sit to the right of the photo circle. With margin 18 and photo 92,
    // left is 122. A 360 px header gives room 360 − 122 − 18 = 220, and the badge text is elided
    // to 204 px to leave room for its padding. Room never drops below 40.
    const int left = kMargin + kPhoto + 12;
    const int room = std::max(40, width() - left - kMargin);
    badge_->setText(badge_->fontMetrics().elidedText(badgeText_, Qt::ElideRight, room - 16));
    // The full text becomes a tooltip only when it was cut.
    badge_->setToolTip(badge_->text() == badgeText_ ? QString() : badgeText_);
    badge_->resize(std::min(badge_->sizeHint().width(), room), badge_->sizeHint().height());
    badge_->move(left, bandHeight_ + 4);
    editPhoto_->adjustSize();
    editPhoto_->move(left, bandHeight_ + 4 + badge_->height() + 4);
    // The height grows to keep Edit photo inside the header, but never goes below the
    // band-plus-photo minimum.
    setFixedHeight(std::max(bandHeight_ + kPhoto / 2 + 12, editPhoto_->geometry().bottom() + 6));
}

void PanelHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF band(0, 0, width(), bandHeight_);
    if (auto gradient = cssLinearGradient(band_, band))
        p.fillRect(band, *gradient);
    // The photo circle is centred on the band's bottom edge, so its top half overlaps the band.
    const QRectF frame(kMargin, bandHeight_ - kPhoto / 2.0, kPhoto, kPhoto);
    const ThemeTokens& t = currentTokens();
    p.setPen(QPen(accent_, 3));
    p.setBrush(t.surface);
    p.drawEllipse(frame.adjusted(1.5, 1.5, -1.5, -1.5));
    if (!photo_.isNull()) {
        QPainterPath clip;
        clip.addEllipse(frame.adjusted(4, 4, -4, -4));
        p.save();
        p.setClipPath(clip);
        // The image is scaled to cover the circle and then shifted by half the overflow on each
        // axis so its centre lines up with the frame. The clip, inset by 4 px, keeps it inside the
        // accent ring.
        const QImage scaled =
            photo_.scaled(frame.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawImage(frame.topLeft() -
                        QPointF((scaled.width() - frame.width()) / 2, (scaled.height() - frame.height()) / 2),
                    scaled);
        p.restore();
    } else {
        // With no photo, the initials are drawn in the accent colour instead.
        QFont f = font();
        f.setPixelSize(30);
        f.setBold(true);
        p.setFont(f);
        p.setPen(accent_);
        p.drawText(frame, Qt::AlignCenter, initials_);
    }
}

// ---- Title bar

PanelTitleBar::PanelTitleBar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("panelTitleBar"));
    setFixedHeight(26);
    close_ = new BevelButton;
    close_->setObjectName(QStringLiteral("closePanel"));
    close_->setToolTip(tr("Close panel"));
    close_->setAccessibleName(tr("Close panel"));
    close_->setFixedSize(20, 18);
    close_->setParent(this);
}

// Stores the caption, a CSS-style gradient string and the text colour, then repaints.
void PanelTitleBar::setTitle(const QString& title, const QString& gradient, const QColor& text) {
    title_ = title;
    gradient_ = gradient;
    text_ = text;
    setAccessibleName(title);
    update();
}

void PanelTitleBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    close_->move(width() - close_->width() - 4, (height() - close_->height()) / 2);
}

void PanelTitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A gradient string that cssLinearGradient cannot read leaves the bar unfilled.
    if (auto gradient = cssLinearGradient(gradient_, QRectF(rect())))
        p.fillRect(rect(), *gradient);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(text_);
    // The title is elided to the width left after 8 px of padding and the close button plus 12 px.
    const QRect room = rect().adjusted(8, 0, -(close_->width() + 12), 0);
    p.drawText(room, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(f).elidedText(title_, Qt::ElideRight, room.width()));
}

// ---- Panel

PersonPanel::PersonPanel(ViewContext& context, QWidget* parent)
    : QFrame(parent)
    , context_(context) {
    setObjectName(QStringLiteral("personPanel"));
    setProperty("auditOverlay", true); // lies over the chart on purpose
    setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 0, 0);
    layout->setSpacing(0);
    titleBar_ = new PanelTitleBar;
    titleBar_->hide();
    layout->addWidget(titleBar_);
    // Both the title bar's close button and the header's close button end in closeRequested. The
    // title bar shows only in the bevelled design, and the header's button exists only outside it.
    connect(titleBar_->closeButton(), &QPushButton::clicked, this, &PersonPanel::closeRequested);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("panelScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll_);
    // Starts hidden; showPerson shows it.
    hide();
}

QString PersonPanel::badgeText() const {
    return header_ ? header_->badgeText() : QString();
}

// The user's own record is the one whose id equals family::kProfileId.
bool PersonPanel::isUser() const {
    return input_.personId == qs(std::string(family::kProfileId));
}

// Pinned to the area's right edge at full height. The width is kWidth, capped at 85% of the area,
// so a 400 px area allows at most 340.
void PersonPanel::placeIn(const QRect& area) {
    const int width = std::min(kWidth, int(area.width() * 0.85));
    setGeometry(area.right() + 1 - width, area.top(), width, area.height());
}

// Switching to another person clears the per-person view state (details toggle, label editing,
// open dates) and starts at the top. Showing the same person again keeps the scroll position.
void PersonPanel::showPerson(const PanelInput& input) {
    const bool other = input.personId != input_.personId;
    input_ = input;
    if (other) {
        detailsOpen_ = false;
        labelEditing_.clear();
        datesOpen_.clear();
    }
    rebuild(!other);
    show();
    raise();
}

// Rebuilds only when the panel is visible or still holds a person, so a document change before
// anyone is shown does nothing.
void PersonPanel::refresh() {
    if (isVisible() || !input_.personId.isEmpty())
        rebuild();
}

void PersonPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ThemeTokens& t = currentTokens();
    p.fillRect(rect(), t.surface);
    p.setPen(t.border);
    p.drawLine(0, 0, 0, height());
}

void PersonPanel::clearContent() {
    // The old content is hidden, taken out of the scroll area so that the scroll area no longer
    // owns it, and deleted later, because the rebuild may be running from a handler inside it.
    if (content_) {
        content_->hide();
        content_->deleteLater();
        scroll_->takeWidget();
    }
    content_ = nullptr;
    header_ = nullptr;
    badge_ = nullptr;
}

void PersonPanel::rebuild(bool keepScroll) {
    // Tearing the old content down can finish an edit (a caption box losing focus), whose store
    // change asks for a rebuild again: that one runs after this one.
    if (rebuilding_) {
        // Each pass of the loop rebuilds from the latest store state. A request that arrives
        // during a pass only sets rebuildAgain_, so passes never nest and the last request still
        // gets its pass.
        rebuildAgain_ = true;
        return;
    }
    rebuilding_ = true;
    do {
        rebuildAgain_ = false;
        build(keepScroll);
    } while (rebuildAgain_);
    rebuilding_ = false;
}

void PersonPanel::build(bool keepScroll) {
    const StoreAdapter& store = context_.store();
    // The focused box keeps focus across the rebuild a store change brings.
    QString focused;
    // Focus is remembered as objectName|recordId because the widgets themselves are replaced.
    // After the build, the first new widget with the same name and record id gets focus back.
    if (QWidget* f = QApplication::focusWidget(); f && content_ && content_->isAncestorOf(f))
        focused = f->objectName() + u'|' + f->property("recordId").toString();
    // A newly shown person (keepScroll false) starts scrolled to 0.
    const int scrolled = keepScroll ? scroll_->verticalScrollBar()->value() : 0;

    // The people list matches what the dialogs use: first the self person built from the profile,
    // then every stored person except a record carrying the profile id, so the user appears once.
    Json people = Json::array();
    people.push_back(family::selfPerson(store.profile()));
    for (const Json& p : store.list(Collection::People))
        if (textOf(p, "id") != qs(std::string(family::kProfileId)))
            people.push_back(p);
    const Json* found = recordById(people, input_.personId);
    // If the person is not found in that list, the panel empties and hides.
    if (!found) {
        clearContent();
        hide();
        return;
    }
    person_ = *found;
    const bool user = isUser();

    clearContent();
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("panelContent"));
    auto* outer = new QVBoxLayout(content_);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The colours depend on the person, whether it is the user, the profile's accent and whether
    // the bevelled design is on.
    const family::PanelColours colours =
        family::panelColours(person_, user, family::accentOf(store.profile()), input_.bevelled);
    const QString name = qs(family::fullName(person_));
    const QString shownName = name.isEmpty() ? tr("Unknown person") : name;
    titleBar_->setVisible(input_.bevelled);
    if (input_.bevelled) {
        const family::ChartDesign& design = family::chartDesign("retro90s");
        titleBar_->setTitle(shownName, qs(colours.titleBar), QColor(qs(design.titleColour)));
    }
    header_ =
        new PanelHeader(qs(colours.band), colours.bandHeight, QColor(qs(colours.accent)), !input_.bevelled);
    header_->setInitials(qs(family::cardInitials(person_)));
    if (header_->closeButton())
        connect(header_->closeButton(), &QPushButton::clicked, this, &PersonPanel::closeRequested);
    connect(header_->editPhotoButton(), &QPushButton::clicked, this,
            [this] { Q_EMIT editPhotoRequested(input_.personId); });
    badge_ = header_->badge();
    // Kinship is passed only when present; an empty one is passed as null.
    header_->setBadgeText(qs(family::panelBadge(
        person_, user, input_.kinship.empty() ? nullptr : &input_.kinship, input_.labels)));
    // The photo loads through withImage, so a rebuild reuses an image read earlier.
    if (const QString photo = textOf(objectOf(person_, "photo"), "path"); !photo.isEmpty())
        withImage(photo, header_, [h = header_](const QImage& image) { h->setPhoto(image); });
    outer->addWidget(header_);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(kMargin, 4, kMargin, kMargin);
    body->setSpacing(10);
    outer->addLayout(body);

    // Section order: names, chips (others only), the half-sibling question and actions. Then the
    // user gets their profile, while others get the family side and, when toggled on, the details
    // card. Immediate family follows. Others then get research (when the researchEnabled setting,
    // default true, allows it), gallery and documents.
    addNames(person_, body);
    if (!user)
        addChips(person_, body);
    addSiblingQuestion(person_, body);
    addActions(body);
    if (user)
        addYourProfile(body);
    else {
        addFamilySide(person_, body);
        if (detailsOpen_)
            addDetails(person_, body);
    }
    addImmediateFamily(person_, people, body);
    if (!user) {
        if (store.settingFlag("researchEnabled", true))
            addResearch(body);
        addGallery(person_, body);
        addDocuments(body);
    }
    body->addStretch();
    scroll_->setWidget(content_);

    if (!focused.isEmpty()) {
        const QStringList parts = focused.split(u'|');
        for (QWidget* w : content_->findChildren<QWidget*>(parts.value(0)))
            if (w->property("recordId").toString() == parts.value(1)) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
    }
    // The scroll position is restored on the next turn of the event loop, after the new content
    // has been laid out and the scroll range covers it.
    QMetaObject::invokeMethod(
        this, [this, scrolled] { scroll_->verticalScrollBar()->setValue(scrolled); }, Qt::QueuedConnection);
}

// Every section starts with a rule and a heading, and the heading is returned so callers can give
// it an object name.
QLabel* PersonPanel::section(const QString& title, QVBoxLayout* into) {
    into->addWidget(sectionRule());
    auto* heading = new QLabel(title);
    heading->setProperty("role", "section");
    into->addWidget(heading);
    return heading;
}

void PersonPanel::addNames(const Json& person, QVBoxLayout* into) {
    const QString name = qs(family::fullName(person));
    auto* title = wrappedLabel(name.isEmpty() ? tr("Unknown person") : name);
    title->setObjectName(QStringLiteral("panelName"));
    title->setProperty("role", "title");
    into->addWidget(title);
    // A maiden name shows as "née <name>" below the title.
    if (const QString maiden = textOf(person, "maidenName").trimmed(); !maiden.isEmpty()) {
        auto* maidenLabel = wrappedLabel(tr("née %1").arg(maiden), "soft");
        maidenLabel->setObjectName(QStringLiteral("panelMaiden"));
        into->addWidget(maidenLabel);
    }
    // Localized names with a blank name are skipped; the rest read "name (language)".
    for (const Json& entry : listOf(person, "localizedNames")) {
        const QString local = textOf(entry, "name").trimmed();
        if (local.isEmpty())
            continue;
        auto* line = wrappedLabel(tr("%1 (%2)").arg(local, textOf(entry, "language")), "soft");
        line->setObjectName(QStringLiteral("panelLocalizedName"));
        into->addWidget(line);
    }
}

void PersonPanel::addChips(const Json& person, QVBoxLayout* into) {
    QStringList dates;
    for (const char* key : {"birthDate", "deathDate"})
        if (const QString d = textOf(person, key).trimmed(); !d.isEmpty())
            dates << d;
    const QString place = textOf(person, "location").trimmed();
    const bool deceased = !textOf(person, "deathDate").trimmed().isEmpty();
    const bool researched =
        !family::researchItemsOf(context_.store().list(Collection::Information), utf8(input_.personId))
             .empty();
    // No chip row is made when there are no dates, no place, no death date and no research items
    // for this person.
    if (dates.isEmpty() && place.isEmpty() && !deceased && !researched)
        return;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("panelChips"));
    auto* flow = new FlowLayout(box, 6);
    const auto chip = [flow](const QString& text, Tone tone) {
        auto* label = new Badge(text, tone);
        label->setObjectName(QStringLiteral("panelChip"));
        flow->addWidget(label);
        return label;
    };
    // Birth and death dates are joined by an en dash, e.g. "1902 – 1968"; a single date shows on
    // its own.
    if (!dates.isEmpty())
        chip(dates.join(QStringLiteral(" – ")), Tone::Muted);
    if (!place.isEmpty()) {
        // The place with a pin in front of it.
        auto* where = new QWidget;
        where->setObjectName(QStringLiteral("panelPlace"));
        auto* row = new QHBoxLayout(where);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        auto* pin = new QLabel;
        pin->setPixmap(iconPixmap(QStringLiteral("map-pin"), currentTokens().textSoft, 14));
        pin->setAccessibleName(tr("Location"));
        auto* label = new Badge(place, Tone::Muted);
        label->setObjectName(QStringLiteral("panelChip"));
        row->addWidget(pin);
        row->addWidget(label);
        flow->addWidget(where);
    }
    // Deceased follows from a non-blank death date alone.
    if (deceased)
        chip(tr("Deceased"), Tone::Muted);
    if (researched)
        chip(tr("Currently being researched"), Tone::Info);
    into->addWidget(box);
}

void PersonPanel::addSiblingQuestion(const Json& person, QVBoxLayout* into) {
    // The question shows only for someone other than the user, whose record yields a sibling word,
    // and who does not already share all birth parents according to the stored people and
    // relationships.
    if (isUser())
        return;
    const QString word = qs(family::halfSiblingWord(person));
    if (word.isEmpty())
        return;
    const StoreAdapter& store = context_.store();
    if (family::sharesAllBirthParents(utf8(input_.personId), store.list(Collection::People),
                                      store.list(Collection::Relationships)))
        return;
    // The current answer is read from the stored label and highlights the matching button;
    // clicking only emits siblingAnswered with this person's id.
    const bool half = family::isHalfSiblingLabel(utf8(textOf(person, "displayRelationship")));
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("halfSiblingQuestion"));
    box->setProperty("card", true);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* question = wrappedLabel(tr("Are they a half-%1?").arg(word));
    question->setProperty("role", "strong");
    layout->addWidget(question);
    layout->addWidget(wrappedLabel(tr("A half-%1 shares just one of your birth parents.").arg(word), "soft"));
    auto* buttons = new QWidget;
    auto* flow = new FlowLayout(buttons, 6);
    auto* yes = panelButton(tr("Yes, half-%1").arg(word), "halfYes");
    auto* no = panelButton(tr("No, full %1").arg(word), "halfNo");
    yes->setProperty("variant", half ? "primary" : QVariant());
    no->setProperty("variant", half ? QVariant() : "primary");
    flow->addWidget(yes);
    flow->addWidget(no);
    layout->addWidget(buttons);
    connect(yes, &QPushButton::clicked, this, [this] { Q_EMIT siblingAnswered(input_.personId, true); });
    connect(no, &QPushButton::clicked, this, [this] { Q_EMIT siblingAnswered(input_.personId, false); });
    into->addWidget(box);
}

void PersonPanel::addActions(QVBoxLayout* into) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("panelActions"));
    auto* flow = new FlowLayout(box, 6);
    const QString id = input_.personId;
    // The user's own entry has no Profile toggle and no Remove button.
    if (!isUser()) {
        auto* profile = panelButton(tr("Profile"), "panelProfile", tr("Show or hide this person's details"));
        profile->setCheckable(true);
        profile->setChecked(detailsOpen_);
        // The toggle state lives in detailsOpen_, so the rebuild shows or hides the details card
        // and the checked state carries over into the new button.
        connect(profile, &QPushButton::clicked, this, [this] {
            detailsOpen_ = !detailsOpen_;
            rebuild();
        });
        flow->addWidget(profile);
    }
    auto* edit = panelButton(tr("Edit"), "panelEdit", tr("Edit this person"));
    connect(edit, &QPushButton::clicked, this, [this, id] { Q_EMIT editRequested(id); });
    auto* add = panelButton(tr("Add"), "panelAdd", tr("Add a relative of this person"));
    connect(add, &QPushButton::clicked, this, [this, id] { Q_EMIT addRequested(id); });
    auto* link = panelButton(tr("Link"), "panelLink", tr("Link this person to someone already in your tree"));
    // -1 means the link dialog opens with no preset.
    connect(link, &QPushButton::clicked, this, [this, id] { Q_EMIT linkRequested(id, -1); });
    flow->addWidget(edit);
    flow->addWidget(add);
    flow->addWidget(link);
    if (!isUser()) {
        auto* remove = panelButton(tr("Remove"), "panelRemove", tr("Remove this person from your tree"));
        remove->setProperty("variant", "danger");
        connect(remove, &QPushButton::clicked, this, [this, id] { Q_EMIT removeRequested(id); });
        flow->addWidget(remove);
    }
    into->addWidget(box);
}

void PersonPanel::addYourProfile(QVBoxLayout* into) {
    const Json& profile = context_.store().profile();
    auto* heading = section(tr("Your profile"), into);
    heading->setObjectName(QStringLiteral("yourProfile"));
    auto* edit = panelButton(tr("Edit"), "editYourProfile", tr("Edit your profile"));
    connect(edit, &QPushButton::clicked, this, [this] { Q_EMIT editRequested(input_.personId); });
    into->addWidget(edit, 0, Qt::AlignLeft);

    auto* birthBox = new QFrame;
    birthBox->setObjectName(QStringLiteral("birthNameBox"));
    birthBox->setProperty("card", true);
    auto* birthLayout = new QVBoxLayout(birthBox);
    birthLayout->setContentsMargins(12, 10, 12, 10);
    auto* birthTitle = new QLabel(tr("Birth name"));
    birthTitle->setProperty("role", "fieldLabel");
    birthLayout->addWidget(birthTitle);
    QStringList birthNames;
    // Birth names list the profile's birth name and each non-blank localized birth name as "name
    // (language)".
    if (const QString b = qs(model::birthName(profile)); !b.isEmpty())
        birthNames << b;
    for (const Json& entry : listOf(profile, "birthLocalizedNames"))
        if (const QString n = textOf(entry, "name").trimmed(); !n.isEmpty())
            birthNames << tr("%1 (%2)").arg(n, textOf(entry, "language"));
    if (birthNames.isEmpty()) {
        auto* none = wrappedLabel(tr("Not recorded yet — add it with <b>Edit</b>."), "soft");
        none->setTextFormat(Qt::RichText);
        birthLayout->addWidget(none);
    } else {
        for (const QString& n : birthNames)
            birthLayout->addWidget(wrappedLabel(n));
    }
    into->addWidget(birthBox);

    QList<QPair<QString, QString>> rows;
    // Keeps the non-blank parts, trimmed, and joins them with commas, so a city without a country
    // shows the city alone.
    const auto joined = [](const QStringList& parts) {
        QStringList kept;
        for (const QString& p : parts)
            if (!p.trimmed().isEmpty())
                kept << p.trimmed();
        return kept.join(QStringLiteral(", "));
    };
    rows.append({tr("Date of birth"), textOf(profile, "birthDate").trimmed()});
    rows.append({tr("Birthplace"), joined({textOf(profile, "birthCity"), textOf(profile, "birthCountry")})});
    rows.append({tr("Lives in"), textOf(profile, "currentCountry").trimmed()});
    // The adoption year is shown only when it is stored as an integer.
    const std::optional<qint64> adopted = integerOf(profile, "adoptionYear");
    rows.append({tr("Adopted"), adopted ? QString::number(*adopted) : QString()});
    bool any = false;
    for (const auto& [label, value] : rows) {
        if (value.isEmpty())
            continue;
        any = true;
        // Labels and values are HTML-escaped because the line is rich text. Rows with empty values
        // are skipped, and if every row is empty a hint replaces them.
        auto* line =
            wrappedLabel(QStringLiteral("<span>") + label.toHtmlEscaped() + QStringLiteral(":</span> <b>") +
                         value.toHtmlEscaped() + QStringLiteral("</b>"));
        line->setTextFormat(Qt::RichText);
        line->setObjectName(QStringLiteral("profileRow"));
        into->addWidget(line);
    }
    if (!any) {
        auto* none = wrappedLabel(tr("Add your date of birth and birthplace with <b>Edit</b>."), "soft");
        none->setTextFormat(Qt::RichText);
        into->addWidget(none);
    }
}

void PersonPanel::addFamilySide(const Json& person, QVBoxLayout* into) {
    Select::Options groups;
    for (const char* g : {"birth", "adoptive", "foster", "guardian", "unknown", "dna-match"})
        groups.append({QString::fromLatin1(g), qs(family::groupLabel(g))});
    auto* select = new Select(groups);
    select->setObjectName(QStringLiteral("familySide"));
    select->setAccessibleName(tr("Family side"));
    select->setValue(textOf(person, "group"));
    // Choosing a side only emits groupChosen with this person's id.
    connect(select, &Select::valueChanged, this,
            [this](const QString& group) { Q_EMIT groupChosen(input_.personId, group); });
    into->addWidget(new FormField(tr("Family side"), select));
}

void PersonPanel::addDetails(const Json& person, QVBoxLayout* into) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("profileDetails"));
    box->setProperty("card", true);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    const auto line = [layout](const QString& label, const QString& value) {
        auto* row = wrappedLabel(QStringLiteral("<span>") + label.toHtmlEscaped() +
                                 QStringLiteral(":</span> ") + value.toHtmlEscaped());
        row->setTextFormat(Qt::RichText);
        row->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(row);
    };
    const QString group = qs(family::groupLabel(utf8(textOf(person, "group"))));
    line(tr("Group"), group.isEmpty() ? QStringLiteral("—") : group);
    // An empty status reads as "unknown" and the first letter is capitalised, so "possible" shows
    // as "Possible".
    QString status = textOf(person, "status");
    if (status.isEmpty())
        status = QStringLiteral("unknown"); // the record's default
    status[0] = status[0].toUpper();
    line(tr("Status"), status);
    const QList<QPair<QString, const char*>> optional = {{tr("Maiden name"), "maidenName"},
                                                         {tr("Other names"), "alternativeNames"},
                                                         {tr("Location"), "location"},
                                                         {tr("Notes"), "notes"}};
    // Each optional field appears only when it is non-blank after trimming.
    for (const auto& [label, key] : optional)
        if (const QString value = textOf(person, key).trimmed(); !value.isEmpty())
            line(label, value);
    into->addWidget(box);
}

// Images are cached by path for the panel's lifetime, so later rebuilds show them at once. On a
// miss, the result is cached even if the owner widget was deleted in the meantime, since the
// header is replaced on every rebuild; the QPointer guard then skips show.
void PersonPanel::withImage(const QString& path, QWidget* owner, std::function<void(const QImage&)> show) {
    if (auto it = images_.constFind(path); it != images_.constEnd()) {
        show(*it);
        return;
    }
    QPointer<QWidget> guard(owner);
    readPreviewImage(context_.commands(), path, this, [this, path, guard, show](const QImage& image) {
        images_.insert(path, image);
        if (guard)
            show(image);
    });
}

} // namespace kh::app
