/*
 * Builds the dashboard page and keeps it in step with the store. The constructor lays out a
 * profile card, four counter tiles that navigate to their sections, gallery and notes panels and
 * an activity panel, then calls refresh with every collection. From then on, refresh receives a
 * StoreChange and rebuilds only the parts whose collections it touches; each rebuild empties its
 * body layout with clear() and recreates the widgets. Icon tiles, activity dots and the camera
 * button are tracked so recolour can tint them with the profile accent. Images arrive through
 * readPreviewImage callbacks, which check that their target still matters before using the result.
 */
#include "app/home/dashboard_view.h"

#include "app/context/file_functions.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/home/dashboard_model.h"
#include "app/home/profile_editor.h"
#include "app/ui/card.h"
#include "app/ui/icons.h"
#include "app/ui/notices.h"
#include "app/ui/page_header.h"
#include "app/ui/painted.h"
#include "app/ui/theme.h"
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

// home::accentColour returns the raw themeColor text, so an unparsable value makes an invalid
// QColor and the default accent is used instead.
QColor accentOf(const Json& profile) {
    const QColor accent(home::accentColour(profile));
    return accent.isValid() ? accent : kDefaultAccent;
}

// Scales the image to cover the square, then draws its centred part into a rounded-corner pixmap.
// For a 200×100 image and size 72, the scaled image is 144×72 and the source rect starts at x =
// 36. A null image gives a fully transparent pixmap.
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
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr)
        : QLabel(text, parent) {
        setProperty("auditElides", true); // the layout audit does not expect the whole text to fit
    }
    // A minimum width of 1 lets layouts shrink the label below its text width; paintEvent then
    // elides what no longer fits.
    QSize minimumSizeHint() const override { return {1, QLabel::minimumSizeHint().height()}; }

protected:
    // Painted by hand, so the text is cut with an ellipsis to the current width on every paint,
    // while text() keeps the full string.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

// Prefers the helper's relative phrase. Otherwise it falls back to the local date in short format,
// and a timestamp that does not parse gives an empty string.
QString relativeTime(const QString& iso) {
    if (auto text = util::relativeTimeText(iso.toStdString(), std::chrono::system_clock::now()))
        return QString::fromStdString(*text);
    const QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return when.isValid() ? QLocale().toString(when.toLocalTime().date(), QLocale::ShortFormat) : QString();
}

} // namespace

ProfilePicture::ProfilePicture(int size, QWidget* parent)
    : QWidget(parent)
    , size_(size) {
    setFixedSize(size, size);
}

// Stores what to draw and schedules a repaint; the initials also serve as the accessible name.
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
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, 16, 16);
    // The same centre-crop as cropped(), but with fractional offsets and clipped to the rounded
    // shape inset by 1 px.
    if (!image_.isNull()) {
        p.save();
        p.setClipPath(shape);
        const QImage scaled =
            image_.scaled(size_, size_, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawImage(QPointF(0, 0), scaled,
                    QRectF((scaled.width() - size_) / 2.0, (scaled.height() - size_) / 2.0, size_, size_));
        p.restore();
    } else {
        // With no image, the accent at alpha 0x1A (about 10% opacity) fills the shape behind
        // initials drawn in the full accent.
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
    // The border is drawn last in both branches so it lies on top of the photo or the tint.
    p.setPen(QPen(accent_, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

// The seven collections given to ViewPage are exactly the ones refresh() checks for.
DashboardView::DashboardView(ViewContext& context)
    : ViewPage(context, QStringLiteral("dashboard"), tr("Your Dashboard"), QString(),
               {Collection::Profile, Collection::People, Collection::Information, Collection::Documents,
                Collection::Timeline, Collection::Notes, Collection::Activity}) {
    auto* edit = new QPushButton(tr("Edit profile"));
    edit->setObjectName(QStringLiteral("editProfile"));
    connect(edit, &QPushButton::clicked, this,
            [this] { ProfileEditor::open(window(), this->context().store()); });
    header()->addAction(edit);

    // Profile card
    auto* card = new Card;
    card->setObjectName(QStringLiteral("profileCard"));
    card->setPadding(22, 20);
    auto* cardRow = new QHBoxLayout;
    card->body()->addLayout(cardRow);
    cardRow->setSpacing(20);
    auto* pictureBox = new QWidget;
    // The 96-pixel box holds the 88-pixel picture at its origin and the 28-pixel camera button at
    // (68, 68). The button's far corner meets the box corner at 96, and it overlaps the picture's
    // corner by 20 px.
    pictureBox->setFixedSize(96, 96);
    picture_ = new ProfilePicture(88, pictureBox);
    camera_ = new FilledIconButton(28, pictureBox);
    camera_->setObjectName(QStringLiteral("changePhoto"));
    camera_->setProperty("auditOverlay", true); // sits on the picture's corner on purpose
    camera_->setToolTip(tr("Change profile photo"));
    camera_->setAccessibleName(tr("Change profile photo"));
    camera_->move(68, 68);
    camera_->setIcon(icon(QStringLiteral("camera"), Qt::white, 15));
    camera_->setIconSize(QSize(15, 15));
    connect(camera_, &QToolButton::clicked, this, &DashboardView::changePhoto);
    cardRow->addWidget(pictureBox, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(5);
    name_ = new QLabel;
    name_->setObjectName(QStringLiteral("profileName"));
    name_->setProperty("role", "displayName");
    lines->addWidget(name_);
    // refreshProfile empties and refills this layout; the stretch after it keeps the lines at the
    // top when the picture is taller.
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
    // Each key is used three ways: as the counters_ lookup in refreshCounters, as the suffix of
    // the tile's object name and as the route opened on click.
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
        tile->setFocusPolicy(Qt::TabFocus);
        auto* layout = new QVBoxLayout(tile);
        layout->setContentsMargins(18, 16, 18, 16);
        layout->setSpacing(6);
        auto* iconTile = new IconTile(QLatin1String(c.icon), 34);
        iconTile->setObjectName(QStringLiteral("counterIcon"));
        // Kept so that recolour can tint it with the accent.
        tiles_ << iconTile;
        layout->addWidget(iconTile);
        auto* number = new QLabel(QStringLiteral("0"));
        number->setProperty("role", "counter");
        number->setObjectName(QStringLiteral("counterValue"));
        layout->addWidget(number);
        auto* label = new QLabel(c.label);
        label->setProperty("tone", "soft");
        layout->addWidget(label);
        counters_.insert(QLatin1String(c.key), number);
        // Captured by value, because the counters array is local to the constructor and gone by
        // the time a tile is clicked.
        const QString route = QLatin1String(c.key);
        connect(tile, &ClickableCard::clicked, this, [this, route] { this->context().navigate(route); });
        tiles->addWidget(tile, 1);
    }
    content()->addLayout(tiles);
    content()->addSpacing(18);

    // Panels
    auto* pair = new QHBoxLayout;
    pair->setSpacing(14);
    // makePanel writes the panel's new body layout into galleryBody_ through its reference
    // parameter.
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
    // An empty route gives the activity panel no Open button.
    QFrame* activity = makePanel(QStringLiteral("history"), tr("Recent activity"), {}, activityBody_);
    activity->setObjectName(QStringLiteral("activityPanel"));
    content()->addWidget(activity);
    content()->addStretch();

    // The first fill runs only here, after every body layout, label and counter exists; refreshing
    // earlier would use members that are not built yet.
    refresh(everything());
}

// Builds a titled card and hands back its content layout through body, which the caller keeps as
// the member that later refreshes clear and refill. The trailing stretch keeps short content at
// the top.
QFrame* DashboardView::makePanel(const QString& iconName, const QString& title, const QString& route,
                                 QVBoxLayout*& body) {
    auto* panel = new Card;
    panel->setMinimumWidth(300);
    QVBoxLayout* layout = panel->body();
    layout->setContentsMargins(18, 14, 18, 16);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* iconTile = new IconTile(iconName, 30);
    iconTile->setObjectName(QStringLiteral("panelIcon"));
    tiles_ << iconTile;
    head->addWidget(iconTile);
    auto* heading = new QLabel(title);
    heading->setProperty("role", "cardTitle");
    heading->setWordWrap(true); // two lines in a narrow panel rather than a cut-off title
    head->addWidget(heading, 1);
    if (!route.isEmpty()) {
        auto* open = new QPushButton(tr("Open") + QStringLiteral(" →"));
        open->setProperty("variant", "ghost");
        open->setCursor(Qt::PointingHandCursor);
        connect(open, &QPushButton::clicked, this, [this, route] { this->context().navigate(route); });
        head->addWidget(open);
    }
    layout->addLayout(head);
    body = new QVBoxLayout;
    body->setSpacing(6);
    layout->addLayout(body);
    layout->addStretch();
    return panel;
}

// Empties a layout one level deep. Direct widgets, and widgets inside direct sub-layouts such as
// the gallery grid, are hidden and scheduled for deletion. Every layout item, including the
// sub-layout itself, is deleted at once.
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

// One change can trigger several rebuilds. For example, a change touching Documents updates both
// the counters and the gallery, and one touching Profile redraws the profile card, recolours the
// icons and rebuilds the activity list.
void DashboardView::refresh(const model::StoreChange& change) {
    if (change.touches(Collection::Profile)) {
        refreshProfile();
        recolour();
    }
    if (change.touchesAny(
            {Collection::Information, Collection::People, Collection::Documents, Collection::Timeline}))
        refreshCounters();
    if (change.touches(Collection::Documents))
        refreshGallery();
    if (change.touches(Collection::Notes))
        refreshNotes();
    if (change.touchesAny({Collection::Activity, Collection::Profile}))
        refreshActivity();
}

void DashboardView::restyle() {
    refreshProfile(); // its lines mix theme colours into their text
    recolour();
}

// The accent colours the icons everywhere on the page.
void DashboardView::recolour() {
    // Read from the store each time, so the tint always follows the currently saved themeColor.
    const QColor accent = accentOf(this->context().store().profile());
    for (IconTile* tile : std::as_const(tiles_))
        tile->setColour(accent);
    for (Dot* dot : std::as_const(dots_))
        dot->setColour(accent);
    camera_->setColour(accent);
}

void DashboardView::refreshProfile() {
    const Json& profile = this->context().store().profile();
    const QColor accent = accentOf(profile);
    const QString path = textOf(objectOf(profile, "photo"), "path");
    // The photo is reloaded only when the stored path changes; otherwise the cached image is
    // reused and only the initials and accent are redrawn.
    if (path != photoPath_) {
        photoPath_ = path;
        // Cleared first so the old photo is not shown while the new one loads; until it arrives,
        // the initials appear.
        photo_ = QImage();
        if (!path.isEmpty())
            readPreviewImage(this->context().commands(), path, this, [this, path](const QImage& image) {
                if (path != photoPath_)
                    return; // a newer photo was chosen meanwhile
                photo_ = image;
                // The profile is read again inside the callback because it may have changed since
                // the request was made.
                const Json& now = this->context().store().profile();
                picture_->show(photo_, home::profileInitials(now), accentOf(now));
            });
    }
    picture_->show(photo_, home::profileInitials(profile), accent);

    const QString display = textOf(profile, "displayName").trimmed();
    name_->setText(display.isEmpty() ? tr("Add your name") : display);

    clear(profileLines_);
    if (const QString birth = home::birthNameText(profile); !birth.isEmpty()) {
        // The label text is HTML. The user's text is escaped so characters like < and & show
        // literally, and the prefix is coloured with the theme's faint text colour.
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
        // A markup-free copy of the same facts joined by " • ", kept alongside the HTML text.
        line->setProperty("plainFacts", facts.join(QStringLiteral(" • ")));
        line->setProperty("tone", "soft");
        line->setWordWrap(true);
        profileLines_->addWidget(line);
    }
}

void DashboardView::refreshCounters() {
    const StoreAdapter& store = this->context().store();
    // These four keys are the ones inserted in the constructor. The documents tile uses
    // documentCount rather than count(Collection::Documents).
    counters_.value(QStringLiteral("information"))
        ->setText(QString::number(store.count(Collection::Information)));
    counters_.value(QStringLiteral("family"))->setText(QString::number(store.count(Collection::People)));
    counters_.value(QStringLiteral("documents"))->setText(QString::number(store.documentCount()));
    counters_.value(QStringLiteral("timeline"))->setText(QString::number(store.count(Collection::Timeline)));
}

void DashboardView::refreshGallery() {
    clear(galleryBody_);
    const std::vector<Json> photos = home::newestGalleryPhotos(this->context().store().document());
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
        thumb->setProperty("role", "thumbnail");
        const QString caption = textOf(photo, "caption");
        thumb->setToolTip(caption.isEmpty() ? textOf(photo, "fileName") : caption);
        connect(thumb, &QToolButton::clicked, this,
                [this] { this->context().navigate(QStringLiteral("gallery")); });
        const QString path = textOf(photo, "path");
        // Decoded images stay cached by path for the view's lifetime, so a rebuild shows known
        // thumbnails at once.
        if (thumbnails_.contains(path)) {
            thumb->setIcon(cropped(thumbnails_.value(path), 72));
        } else if (!path.isEmpty()) {
            // The QPointer becomes null if clear() deletes the button before the image arrives;
            // the image is still cached for the next rebuild.
            QPointer<QToolButton> target(thumb);
            readPreviewImage(this->context().commands(), path, this,
                             [this, path, target](const QImage& image) {
                                 thumbnails_.insert(path, image);
                                 if (target)
                                     target->setIcon(cropped(image, 72));
                             });
        }
        // Three per row, so the fifth photo (index 4) lands at row 1, column 1.
        grid->addWidget(thumb, index / 3, index % 3);
        ++index;
    }
    // Stretching the empty fourth column keeps the thumbnails packed at the left.
    grid->setColumnStretch(3, 1);
    galleryBody_->addLayout(grid);
}

void DashboardView::refreshNotes() {
    clear(notesBody_);
    const auto notes = home::recentNotes(this->context().store().document());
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

        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(10, 7, 10, 7);
        layout->setSpacing(2);
        auto* title = new ElidedLabel(note.title);
        title->setObjectName(QStringLiteral("noteTitle"));
        title->setProperty("role", "strong");
        title->setMinimumWidth(1);
        layout->addWidget(title);
        if (!note.excerpt.isEmpty()) {
            auto* excerpt = new ElidedLabel(note.excerpt);
            excerpt->setObjectName(QStringLiteral("noteExcerpt"));
            excerpt->setProperty("tone", "soft");
            excerpt->setProperty("fullText", note.excerpt);
            excerpt->setMinimumWidth(1);
            layout->addWidget(excerpt);
        }
        // The note id is copied so the click lambda can open that note in the notes view.
        const QString id = note.id;
        connect(row, &ClickableCard::clicked, this,
                [this, id] { this->context().navigate(QStringLiteral("notes"), id); });
        notesBody_->addWidget(row);
    }
}

void DashboardView::refreshActivity() {
    clear(activityBody_);
    // Emptied together with the layout because clear() has just scheduled these dots for deletion,
    // and recolour must not reach them.
    dots_.clear();
    const Json& activity = this->context().store().list(Collection::Activity);
    if (activity.empty()) {
        auto* empty = new EmptyState(QStringLiteral("history"), tr("Nothing here yet"),
                                     tr("As you add information, people, documents and events, your recent "
                                        "activity will appear here."));
        empty->setObjectName(QStringLiteral("activityEmpty"));
        empty->setMinimumHeight(180); // room for the wrapped text
        activityBody_->addWidget(empty);
        return;
    }
    const QColor accent = accentOf(this->context().store().profile());
    int shown = 0;
    for (const Json& entry : activity) {
        // Only the first ten entries are shown, in the stored order of the activity list.
        if (shown == 10)
            break;
        ++shown;
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("activityRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 3, 0, 3);
        layout->setSpacing(10);
        auto* dot = new Dot(8);
        dot->setColour(accent);
        dots_ << dot;
        layout->addWidget(dot);
        auto* message = new ElidedLabel(textOf(entry, "message"));
        message->setObjectName(QStringLiteral("activityMessage"));
        message->setMinimumWidth(1);
        layout->addWidget(message, 1);
        // The time text comes from relativeTime, so an unparsable "at" leaves this label empty.
        auto* when = new QLabel(relativeTime(textOf(entry, "at")));
        when->setProperty("tone", "faint");
        layout->addWidget(when);
        activityBody_->addWidget(row);
    }
}

// Uses only the first chosen file, which must also pass isImagePath beyond the dialog's filter.
// importFile copies it into Photos, and only on success does the profile get the copy's path with
// storage mode "copy".
void DashboardView::changePhoto() {
    const QStringList chosen = this->context().shell().openFiles(
        {FileFilter{tr("Image"), {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")}}});
    if (chosen.isEmpty() || !util::isImagePath(chosen.first().toStdString()))
        return;
    importFile(this->context().commands(), chosen.first(), QStringLiteral("copy"), QStringLiteral("Photos"),
               this, [this](const kh::Result<QString>& copy) {
                   if (!copy)
                       return; // the profile stays as it was
                   this->context().store().updateProfile(
                       Json{{"photo", {{"path", copy->toStdString()}, {"storageMode", "copy"}}}});
               });
}

} // namespace kh::app
