/*
 * Builds the dashboard page and keeps it current: a profile card with photo, name and birth
 * details, four counter tiles, panels for recent gallery photos and notes, and a recent-activity
 * list. The constructor lays out the fixed parts and keeps pointers to the layouts and labels that
 * change. refresh then takes the collection names from the store's change signal and rebuilds only
 * the sections those names touch; an empty list rebuilds all of them. Images are read through the
 * store's command client and arrive in callbacks, so each callback checks that its path or target
 * widget is still current before drawing. Clicking tiles, panels, thumbnails or notes asks the
 * frame for another route.
 */
#include "app/frame/dashboard_view.h"

#include "app/frame/app_store.h"
#include "app/frame/dashboard_model.h"
#include "app/frame/file_functions.h"
#include "app/frame/frame.h"
#include "app/frame/icons.h"
#include "app/frame/theme.h"
#include "app/frame/widgets/notices.h"
#include "app/frame/widgets/page_header.h"
#include "app/shell/shell_services.h"
#include "app/tree/profile_editor.h"
#include "core/model/store.h"
#include "core/util/file_names.h"
#include "core/util/format.h"

#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace kh::app {

namespace {

using Json = nlohmann::ordered_json;

// Without a theme controller the light tokens are used, so colours written into style sheets still
// resolve.
const ThemeTokens& tokens() {
    return ThemeController::instance() ? ThemeController::instance()->tokens() : ThemeTokens::light();
}

// An accent that does not parse as a colour, an empty one included, falls back to a fixed colour,
// so callers always get a valid one.
QColor accentOf(const Json& doc) {
    const QColor accent(home::accentColour(home::profileOf(doc)));
    return accent.isValid() ? accent : QColor(0xC8, 0xA2, 0x48);
}

// The accent at about 10% opacity, for icon squares.
QString tintCss(const QColor& accent) {
    // 0.102 is 26/255, the same alpha as the 0x1A tint drawn behind the initials in
    // ProfilePicture.
    return QStringLiteral("rgba(%1, %2, %3, 0.102)").arg(accent.red()).arg(accent.green()).arg(accent.blue());
}

// Fills a size×size square: the image is scaled to cover it and its middle is cut out, so a
// 200×100 image at size 72 becomes 144×72 and is drawn from x 36, y 0. A null image leaves the
// square transparent.
QPixmap cropped(const QImage& image, int size) {
    QPixmap out(size, size);
    out.fill(Qt::transparent);
    if (image.isNull())
        return out;
    const QImage scaled = image.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), 8, 8);
    p.setClipPath(clip);
    p.drawImage(QPoint(0, 0), scaled,
                QRect((scaled.width() - size) / 2, (scaled.height() - size) / 2, size, size));
    return out;
}

// One line of text that ends in an ellipsis when it does not fit.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A width of 1 lets layouts squeeze the label below its text width; the text is then shortened
    // at paint time instead of widening the row.
    QSize minimumSizeHint() const override { return {1, QLabel::minimumSizeHint().height()}; }

protected:
    // Draws the plain text itself, elided to the current contents width, so any rich text or word
    // wrap set on the label is not honoured.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

// Prefers the relative wording from util::relativeTimeText; when that gives nothing, an ISO
// timestamp is shown as a short local date, and an unparseable one as an empty string.
QString relativeTime(const QString& iso) {
    if (auto text = util::relativeTimeText(iso.toStdString(), std::chrono::system_clock::now()))
        return QString::fromStdString(*text);
    const QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return when.isValid() ? QLocale().toString(when.toLocalTime().date(), QLocale::ShortFormat) : QString();
}

} // namespace

// Emits only when the button is released inside the card, so pressing and then dragging off it
// cancels the click.
void ClickableCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

// Return, Enter and Space act as a click for keyboard users; every other key goes on to QFrame.
void ClickableCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        Q_EMIT clicked();
    else
        QFrame::keyPressEvent(event);
}

ProfilePicture::ProfilePicture(int size, QWidget* parent)
    : QWidget(parent)
    , size_(size) {
    setFixedSize(size, size);
}

// Stores what to draw and schedules a repaint; the initials serve as the accessible name even when
// a photo is shown.
void ProfilePicture::show(const QImage& image, const QString& initials, const QColor& accent) {
    image_ = image;
    initials_ = initials;
    accent_ = accent;
    setAccessibleName(initials);
    update();
}

void ProfilePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so that the 2-pixel border, drawn last, is not cut off by the widget
    // edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, 16, 16);
    if (!image_.isNull()) {
        p.save();
        p.setClipPath(shape);
        // Centre-cropped the same way as cropped(), inside the clip so the corners stay rounded.
        const QImage scaled =
            image_.scaled(size_, size_, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawImage(QPointF(0, 0), scaled,
                    QRectF((scaled.width() - size_) / 2.0, (scaled.height() - size_) / 2.0, size_, size_));
        p.restore();
    } else {
        // Without a photo, the shape gets a faint accent fill with the initials drawn in the
        // accent colour.
        QColor tint = accent_;
        tint.setAlpha(0x1A);
        p.fillPath(shape, tint);
        QFont f = font();
        f.setPixelSize(29);
        f.setWeight(QFont::ExtraBold);
        p.setFont(f);
        p.setPen(accent_);
        p.drawText(rect(), Qt::AlignCenter, initials_);
    }
    p.setPen(QPen(accent_, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

DashboardView::DashboardView(Frame& frame)
    : ViewPage(QStringLiteral("dashboard"), tr("Your Dashboard"))
    , frame_(frame) {
    auto* edit = new QPushButton(tr("Edit profile"));
    edit->setObjectName(QStringLiteral("editProfile"));
    connect(edit, &QPushButton::clicked, this, [this] { ProfileEditor::open(window(), frame_.store()); });
    header()->addAction(edit);

    // Profile card
    auto* card = new QFrame;
    card->setProperty("card", true);
    card->setObjectName(QStringLiteral("profileCard"));
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(22, 20, 22, 20);
    cardRow->setSpacing(20);
    auto* pictureBox = new QWidget;
    pictureBox->setFixedSize(96, 96);
    // The 88-pixel picture sits in a 96-pixel box, so the 28-pixel camera button at 68,68 ends
    // flush with the box's bottom-right corner (68 + 28 = 96) while overlapping the picture.
    picture_ = new ProfilePicture(88, pictureBox);
    camera_ = new QToolButton(pictureBox);
    camera_->setObjectName(QStringLiteral("changePhoto"));
    camera_->setToolTip(tr("Change profile photo"));
    camera_->setAccessibleName(tr("Change profile photo"));
    camera_->setFixedSize(28, 28);
    camera_->move(68, 68);
    camera_->setIcon(icon(QStringLiteral("camera"), Qt::white, 15));
    camera_->setCursor(Qt::PointingHandCursor);
    connect(camera_, &QToolButton::clicked, this, &DashboardView::changePhoto);
    cardRow->addWidget(pictureBox, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(5);
    name_ = new QLabel;
    name_->setObjectName(QStringLiteral("profileName"));
    name_->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    lines->addWidget(name_);
    profileLines_ = new QVBoxLayout;
    profileLines_->setSpacing(4);
    lines->addLayout(profileLines_);
    lines->addStretch();
    cardRow->addLayout(lines, 1);
    content()->addWidget(card);
    content()->addSpacing(18);

    // Counters
    struct Counter {
        const char* key;
        QString label;
        const char* icon;
    };
    // Each key is the tile's object-name suffix, its route and its key in counters_; the Family
    // tile shows the people collection, and the Documents tile leaves out gallery photos.
    const Counter counters[] = {{"information", tr("Information items"), "search"},
                                {"family", tr("Family members"), "network"},
                                {"documents", tr("Documents"), "file-text"},
                                {"timeline", tr("Timeline events"), "history"}};
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(14);
    for (const Counter& c : counters) {
        auto* tile = new ClickableCard;
        tile->setProperty("card", true);
        tile->setObjectName(QStringLiteral("counter_%1").arg(QLatin1String(c.key)));
        tile->setMinimumWidth(150);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setFocusPolicy(Qt::TabFocus);
        auto* layout = new QVBoxLayout(tile);
        layout->setContentsMargins(18, 16, 18, 16);
        layout->setSpacing(6);
        auto* iconLabel = new QLabel;
        iconLabel->setObjectName(QStringLiteral("counterIcon"));
        // The icon is painted later by refresh, which finds these labels by object name and reads
        // this property to draw them in the profile accent.
        iconLabel->setProperty("iconName", QLatin1String(c.icon));
        iconLabel->setFixedSize(34, 34);
        iconLabel->setAlignment(Qt::AlignCenter);
        layout->addWidget(iconLabel);
        auto* number = new QLabel(QStringLiteral("0"));
        number->setStyleSheet(QStringLiteral("font-size: 27px; font-weight: 800;"));
        layout->addWidget(number);
        auto* label = new QLabel(c.label);
        label->setProperty("tone", "soft");
        layout->addWidget(label);
        // refreshCounters looks the labels up by these four keys, so a renamed key must be changed
        // there too.
        counters_.insert(QLatin1String(c.key), number);
        const QString route = QLatin1String(c.key);
        connect(tile, &ClickableCard::clicked, this, [this, route] { frame_.setRoute(route); });
        tiles->addWidget(tile, 1);
    }
    content()->addLayout(tiles);
    content()->addSpacing(18);

    // Panels
    auto* pair = new QHBoxLayout;
    pair->setSpacing(14);
    QFrame* gallery = makePanel(QStringLiteral("images"), tr("Recently added to Gallery"),
                                QStringLiteral("gallery"), galleryBody_);
    gallery->setObjectName(QStringLiteral("galleryPanel"));
    QFrame* notes =
        makePanel(QStringLiteral("notebook-pen"), tr("Recent notes"), QStringLiteral("notes"), notesBody_);
    notes->setObjectName(QStringLiteral("notesPanel"));
    pair->addWidget(gallery, 1);
    pair->addWidget(notes, 1);
    content()->addLayout(pair);
    content()->addSpacing(14);
    // An empty route leaves the activity panel without an Open button.
    QFrame* activity = makePanel(QStringLiteral("history"), tr("Recent activity"), {}, activityBody_);
    activity->setObjectName(QStringLiteral("activityPanel"));
    content()->addWidget(activity);
    content()->addStretch();

    // Theme changes rebuild every section because token colours are written into style sheets when
    // the widgets are made.
    connect(&frame_.store(), &AppStore::changed, this, &DashboardView::refresh);
    if (ThemeController* theme = ThemeController::instance())
        connect(theme, &ThemeController::themeChanged, this, [this] { refresh({}); });
    // The first fill; with an empty list every section is built.
    refresh({});
}

// Returns the card and hands back, through body, the layout that the refresh methods clear and
// fill; the stretch after it keeps short content at the top.
QFrame* DashboardView::makePanel(const QString& iconName, const QString& title, const QString& route,
                                 QVBoxLayout*& body) {
    auto* panel = new QFrame;
    panel->setProperty("card", true);
    panel->setMinimumWidth(300);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 14, 18, 16);
    layout->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* iconLabel = new QLabel;
    iconLabel->setObjectName(QStringLiteral("panelIcon"));
    iconLabel->setProperty("iconName", iconName);
    iconLabel->setFixedSize(30, 30);
    iconLabel->setAlignment(Qt::AlignCenter);
    head->addWidget(iconLabel);
    auto* heading = new QLabel(title);
    heading->setProperty("role", "cardTitle");
    head->addWidget(heading, 1);
    if (!route.isEmpty()) {
        auto* open = new QPushButton(tr("Open") + QStringLiteral(" →"));
        open->setProperty("variant", "ghost");
        open->setCursor(Qt::PointingHandCursor);
        connect(open, &QPushButton::clicked, this, [this, route] { frame_.setRoute(route); });
        head->addWidget(open);
    }
    layout->addLayout(head);
    body = new QVBoxLayout;
    body->setSpacing(6);
    layout->addLayout(body);
    layout->addStretch();
    return panel;
}

// Removes everything from a section's layout, including the widgets of one nested layout such as
// the gallery grid; that layout's own item is then deleted as well.
void DashboardView::clear(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Hidden at once: deletion waits for the event loop, and the page may be painted before.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            while (QLayoutItem* sub = inner->takeAt(0)) {
                if (QWidget* w = sub->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete sub;
            }
        }
        delete item;
    }
}

void DashboardView::refresh(const QStringList& collections) {
    // True when the change list is empty or names any of the keys; a change to only "people"
    // refreshes the counters and nothing else.
    auto touches = [&](std::initializer_list<const char*> keys) {
        if (collections.isEmpty())
            return true;
        for (const char* key : keys)
            if (collections.contains(QLatin1String(key)))
                return true;
        return false;
    };
    if (touches({"profile"})) {
        refreshProfile();
        // The accent colours the icons everywhere on the page.
        const QColor accent = accentOf(frame_.store().document());
        // Icons are drawn at half their fixed box: 17 pixels in the 34-pixel counter squares and
        // 15 in the 30-pixel panel squares.
        for (QLabel* label : findChildren<QLabel*>())
            if (label->objectName() == u"counterIcon" || label->objectName() == u"panelIcon") {
                const int box = label->width();
                label->setPixmap(iconPixmap(label->property("iconName").toString(), accent, box / 2));
                label->setStyleSheet(
                    QStringLiteral("background: %1; border-radius: 8px;").arg(tintCss(accent)));
            }
    }
    if (touches({"information", "people", "documents", "timeline"}))
        refreshCounters();
    if (touches({"documents"}))
        refreshGallery();
    if (touches({"notes"}))
        refreshNotes();
    // Profile changes also rebuild the activity list because its dots take the profile accent.
    if (touches({"activity", "profile"}))
        refreshActivity();
}

void DashboardView::refreshProfile() {
    const Json& doc = frame_.store().document();
    const Json& profile = home::profileOf(doc);
    const QColor accent = accentOf(doc);
    // Styled from the accent and the theme's surface colour, so it is restyled on every profile
    // refresh.
    camera_->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: 2px solid %2; border-radius: 8px; }")
            .arg(accent.name(), tokens().surface.name()));

    const QString path = home::textOf(profile.value("photo", Json::object()), "path");
    // The photo is read only when its path changes; clearing photo_ first means the initials show
    // until the new image arrives, not the previous photo.
    if (path != photoPath_) {
        photoPath_ = path;
        photo_ = QImage();
        if (!path.isEmpty() && frame_.store().commands())
            readPreviewImage(*frame_.store().commands(), path, this, [this, path](const QImage& image) {
                if (path != photoPath_)
                    return; // a newer photo was chosen meanwhile
                photo_ = image;
                // Initials and accent come from the current document, not from the profile this
                // refresh saw, which may have changed by the time the image arrives.
                picture_->show(photo_, home::profileInitials(home::profileOf(frame_.store().document())),
                               accentOf(frame_.store().document()));
            });
    }
    // Drawn at once with whatever image is held; an empty one gives the initials.
    picture_->show(photo_, home::profileInitials(profile), accent);

    const QString display = home::textOf(profile, "displayName").trimmed();
    name_->setText(display.isEmpty() ? tr("Add your name") : display);

    // The profile lines are rebuilt from scratch on each profile change.
    clear(profileLines_);
    if (const QString birth = home::birthNameText(profile); !birth.isEmpty()) {
        // Label and value are HTML-escaped because the span makes QLabel treat this text as rich
        // text.
        auto* line = new QLabel(
            QStringLiteral("<span style=\"color:%1\">%2</span>&nbsp;&nbsp;%3")
                .arg(tokens().textFaint.name(), tr("Birth name").toHtmlEscaped(), birth.toHtmlEscaped()));
        line->setObjectName(QStringLiteral("birthNameLine"));
        profileLines_->addWidget(line);
    }
    for (const QString& localized : home::birthLocalizedLines(profile)) {
        auto* line = new QLabel(localized);
        line->setProperty("tone", "soft");
        line->setObjectName(QStringLiteral("birthLocalizedLine"));
        profileLines_->addWidget(line);
    }
    const QStringList facts = home::profileFacts(profile);
    if (!facts.isEmpty()) {
        QStringList escaped;
        for (const QString& fact : facts)
            escaped << fact.toHtmlEscaped();
        const QString dot =
            QStringLiteral(" &nbsp;<span style=\"color:%1\">•</span>&nbsp; ").arg(tokens().textFaint.name());
        auto* line = new QLabel(escaped.join(dot));
        line->setObjectName(QStringLiteral("factsLine"));
        // The same facts joined as plain text without markup, kept on the label as a property.
        line->setProperty("plainFacts", facts.join(QStringLiteral(" • ")));
        line->setProperty("tone", "soft");
        line->setWordWrap(true);
        profileLines_->addWidget(line);
    }
}

void DashboardView::refreshCounters() {
    AppStore& store = frame_.store();
    counters_.value(QStringLiteral("information"))->setText(QString::number(store.count("information")));
    counters_.value(QStringLiteral("family"))->setText(QString::number(store.count("people")));
    // Counts only documents that are not gallery photos, so adding a photo leaves this number
    // unchanged.
    counters_.value(QStringLiteral("documents"))->setText(QString::number(store.documentCount()));
    counters_.value(QStringLiteral("timeline"))->setText(QString::number(store.count("timeline")));
}

void DashboardView::refreshGallery() {
    clear(galleryBody_);
    const std::vector<Json> photos = home::newestGalleryPhotos(frame_.store().document());
    if (photos.empty()) {
        auto* empty = new QLabel(tr("Photos you add to My Gallery will appear here."));
        empty->setProperty("tone", "faint");
        empty->setWordWrap(true);
        galleryBody_->addWidget(empty);
        return;
    }
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    int index = 0;
    for (const Json& photo : photos) {
        auto* thumb = new QToolButton;
        thumb->setObjectName(QStringLiteral("galleryThumb"));
        thumb->setFixedSize(72, 72);
        thumb->setIconSize(QSize(72, 72));
        thumb->setCursor(Qt::PointingHandCursor);
        thumb->setStyleSheet(
            QStringLiteral("QToolButton { border: none; border-radius: 8px; background: %1; }")
                .arg(tokens().surface2.name()));
        const QString caption = home::textOf(photo, "caption");
        thumb->setToolTip(caption.isEmpty() ? home::textOf(photo, "fileName") : caption);
        connect(thumb, &QToolButton::clicked, this, [this] { frame_.setRoute(QStringLiteral("gallery")); });
        const QString path = home::textOf(photo, "path");
        // Images already read are reused from thumbnails_, keyed by path, so a rebuild after a
        // change draws known photos at once instead of reading them again.
        if (thumbnails_.contains(path)) {
            thumb->setIcon(cropped(thumbnails_.value(path), 72));
        } else if (!path.isEmpty() && frame_.store().commands()) {
            // A later clear() can delete the button before the image arrives; the QPointer is then
            // null, and the image is still cached for the next build.
            QPointer<QToolButton> target(thumb);
            readPreviewImage(*frame_.store().commands(), path, this,
                             [this, path, target](const QImage& image) {
                                 thumbnails_.insert(path, image);
                                 if (target)
                                     target->setIcon(cropped(image, 72));
                             });
        }
        // Three per row: the fifth photo, index 4, goes to row 1, column 1.
        grid->addWidget(thumb, index / 3, index % 3);
        ++index;
    }
    // The stretch on the empty fourth column keeps the three thumbnail columns packed to the left.
    grid->setColumnStretch(3, 1);
    galleryBody_->addLayout(grid);
}

void DashboardView::refreshNotes() {
    clear(notesBody_);
    const auto notes = home::recentNotes(frame_.store().document());
    if (notes.empty()) {
        auto* empty = new QLabel(tr("Your latest notes will show up here."));
        empty->setProperty("tone", "faint");
        empty->setWordWrap(true);
        notesBody_->addWidget(empty);
        return;
    }
    for (const home::NotePreview& note : notes) {
        auto* row = new ClickableCard;
        row->setObjectName(QStringLiteral("noteRow"));
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(QStringLiteral("QFrame#noteRow { background: %1; border-radius: 6px; }")
                               .arg(tokens().surface2.name()));
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(10, 7, 10, 7);
        layout->setSpacing(2);
        // Title and excerpt each stay on one elided line, so long notes cannot widen the panel.
        auto* title = new ElidedLabel(note.title);
        title->setObjectName(QStringLiteral("noteTitle"));
        title->setStyleSheet(QStringLiteral("font-weight: 600;"));
        title->setMinimumWidth(1);
        layout->addWidget(title);
        if (!note.excerpt.isEmpty()) {
            auto* excerpt = new ElidedLabel(note.excerpt);
            excerpt->setObjectName(QStringLiteral("noteExcerpt"));
            excerpt->setProperty("tone", "soft");
            // fullText keeps the whole excerpt alongside the elided display.
            excerpt->setProperty("fullText", note.excerpt);
            excerpt->setMinimumWidth(1);
            layout->addWidget(excerpt);
        }
        connect(row, &ClickableCard::clicked, this, [this] { frame_.setRoute(QStringLiteral("notes")); });
        notesBody_->addWidget(row);
    }
}

void DashboardView::refreshActivity() {
    clear(activityBody_);
    const Json& doc = frame_.store().document();
    auto activity = doc.find("activity");
    // A missing, non-array or empty activity list shows the empty state instead of rows.
    const bool any = activity != doc.end() && activity->is_array() && !activity->empty();
    if (!any) {
        auto* empty = new EmptyState(QStringLiteral("history"), tr("Nothing here yet"),
                                     tr("As you add information, people, documents and events, your recent "
                                        "activity will appear here."));
        empty->setObjectName(QStringLiteral("activityEmpty"));
        empty->setMinimumHeight(180); // room for the wrapped text
        activityBody_->addWidget(empty);
        return;
    }
    const QColor accent = accentOf(doc);
    int shown = 0;
    // At most ten entries are shown, in the order the document stores them.
    for (const Json& entry : *activity) {
        if (shown == 10)
            break;
        ++shown;
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("activityRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 3, 0, 3);
        layout->setSpacing(10);
        auto* dot = new QLabel;
        dot->setFixedSize(8, 8);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(accent.name()));
        layout->addWidget(dot);
        auto* message = new ElidedLabel(home::textOf(entry, "message"));
        message->setObjectName(QStringLiteral("activityMessage"));
        message->setMinimumWidth(1);
        layout->addWidget(message, 1);
        auto* when = new QLabel(relativeTime(home::textOf(entry, "at")));
        when->setProperty("tone", "faint");
        layout->addWidget(when);
        activityBody_->addWidget(row);
    }
}

void DashboardView::changePhoto() {
    // Only the first chosen file is used, and it is checked again with util::isImagePath before
    // anything is copied.
    const QStringList chosen = frame_.services().openFiles(
        {FileFilter{tr("Image"), {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")}}});
    if (chosen.isEmpty() || !util::isImagePath(chosen.first().toStdString()))
        return;
    CommandClient* commands = frame_.store().commands();
    model::Store* store = frame_.store().modelStore();
    // Stores that hold only a document have no command client or model store, so the photo cannot
    // be changed there.
    if (!commands || !store)
        return;
    // The file is copied into Photos, and only on success is the profile's photo set to the copy's
    // path with the copy storage mode.
    importFile(
        *commands, chosen.first(), QStringLiteral("copy"), QStringLiteral("Photos"), this,
        [store](const kh::Result<QString>& copy) {
            if (!copy)
                return; // the profile stays as it was
            store->updateProfile(Json{{"photo", {{"path", copy->toStdString()}, {"storageMode", "copy"}}}});
        });
}

} // namespace kh::app
