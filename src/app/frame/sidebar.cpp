/*
 * Builds the fixed-width navigation column: a logo, one push button per route in the order
 * routes() returns them, a wrapping privacy note and a version footer. Each row is kept by route
 * id in rows_ and its badge label in badges_, so setActiveRoute, setCount, setRouteVisible and
 * badgeText find rows by id and ignore ids they do not know. A click on a row emits routeChosen
 * with that row's id. Icons are tinted pixmaps taken from the current theme tokens, so
 * refreshIcons must run again after a theme change; setActiveRoute already calls it.
 */
#include "app/frame/sidebar.h"

#include "app/frame/routes.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Falls back to the light palette when no ThemeController exists, so the sidebar can be built
// before one is created. The active row uses the accent colour and every other row the sidebar
// text colour.
QColor rowTextColor(bool active) {
    const ThemeController* theme = ThemeController::instance();
    const ThemeTokens& t = theme ? theme->tokens() : ThemeTokens::light();
    return active ? t.accent : t.sidebarText;
}

} // namespace

Sidebar::Sidebar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sidebar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 22, 16, 16);
    column->setSpacing(2);

    // The logo: the mark and the name, 143 px wide together.
    auto* logo = new QWidget;
    logo->setObjectName(QStringLiteral("sidebarLogo"));
    logo->setAccessibleName(QStringLiteral("Kinhaven"));
    logo->setFixedWidth(143);
    auto* logoRow = new QHBoxLayout(logo);
    logoRow->setContentsMargins(2, 0, 0, 0);
    logoRow->setSpacing(8);
    auto* mark = new QLabel;
    mark->setPixmap(logoPixmap(30));
    auto* name = new QLabel(QStringLiteral("Kinhaven"));
    name->setObjectName(QStringLiteral("sidebarBrand"));
    logoRow->addWidget(mark);
    logoRow->addWidget(name);
    logoRow->addStretch();
    column->addWidget(logo);
    column->addSpacing(22);

    // The route ids key both rows_ and badges_. A repeated id would replace the earlier entries in
    // both hashes.
    for (const Route& route : routes()) {
        auto* row = new QPushButton;
        row->setObjectName(QStringLiteral("route_") + route.id);
        // These are dynamic properties that style sheet selectors can match. The active property
        // starts false and is changed only by setActiveRoute.
        row->setProperty("sidebarRow", true);
        row->setProperty("active", false);
        row->setCursor(Qt::PointingHandCursor);
        row->setFocusPolicy(Qt::TabFocus); // a click does not leave a focus ring behind
        row->setAccessibleName(route.label);
        row->setIconSize(QSize(18, 18));
        row->setMinimumHeight(38);
        // The button lays out its own children: the glyph, then the label taking the spare width
        // (stretch 1), then the badge on the right.
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(10, 0, 10, 0);
        layout->setSpacing(11);
        auto* glyph = new QLabel;
        glyph->setObjectName(QStringLiteral("glyph"));
        glyph->setPixmap(iconPixmap(route.icon, rowTextColor(false), 18));
        // The child labels ignore the mouse, so a click anywhere on the row reaches the button and
        // fires clicked.
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* label = new QLabel(route.label);
        label->setObjectName(QStringLiteral("label"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* badge = new QLabel;
        badge->setProperty("role", "badge");
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge->hide();
        layout->addWidget(glyph);
        layout->addWidget(label, 1);
        badge->setFixedHeight(20);
        badge->setAlignment(Qt::AlignCenter);
        layout->addWidget(badge, 0, Qt::AlignVCenter);
        rows_.insert(route.id, row);
        badges_.insert(route.id, badge);
        // The id is copied into the lambda, so each row emits its own route id.
        const QString id = route.id;
        connect(row, &QPushButton::clicked, this, [this, id] { Q_EMIT routeChosen(id); });
        column->addWidget(row);
    }
    column->addStretch(1);

    auto* privacy = new QWidget;
    auto* privacyRow = new QHBoxLayout(privacy);
    privacyRow->setContentsMargins(10, 8, 6, 8);
    privacyRow->setSpacing(8);
    // lockIcon_ gets no pixmap here; it gets one in refreshIcons, which runs at the end of the
    // constructor.
    lockIcon_ = new QLabel;
    privacyRow->addWidget(lockIcon_, 0, Qt::AlignTop);
    auto* note = new QLabel(tr("Everything always stays on your device."));
    note->setObjectName(QStringLiteral("privacyNote"));
    note->setWordWrap(true);
    privacyRow->addWidget(note, 1);
    column->addWidget(privacy);

    auto* footer = new QLabel(tr("Version %1 · Offline").arg(QStringLiteral(KH_VERSION " Beta")));
    footer->setObjectName(QStringLiteral("sidebarFooter"));
    footer->setContentsMargins(10, 4, 0, 0);
    column->addWidget(footer);
    // This draws every glyph and the lock. Because active_ is still empty, no row is tinted as
    // active yet.
    refreshIcons();
}

void Sidebar::refreshIcons() {
    for (const Route& route : routes()) {
        // Each row's glyph is found by its object name and re-tinted with the current theme. A
        // route with no row is skipped.
        if (QPushButton* row = rows_.value(route.id))
            if (auto* glyph = row->findChild<QLabel*>(QStringLiteral("glyph")))
                glyph->setPixmap(iconPixmap(route.icon, rowTextColor(route.id == active_), 18));
    }
    lockIcon_->setPixmap(iconPixmap(QStringLiteral("lock"), rowTextColor(false), 14));
}

// Only rows whose active property really changes are repolished, because changing a dynamic
// property does not re-apply style sheet rules by itself. An id that matches no row leaves every
// row inactive.
void Sidebar::setActiveRoute(const QString& id) {
    active_ = id;
    for (auto it = rows_.begin(); it != rows_.end(); ++it) {
        const bool active = it.key() == id;
        if (it.value()->property("active").toBool() != active) {
            it.value()->setProperty("active", active);
            repolish(it.value());
        }
        // Screen readers hear "Current page" on the active row only; the description is cleared on
        // every other row.
        it.value()->setAccessibleDescription(active ? tr("Current page") : QString());
    }
    refreshIcons();
}

void Sidebar::setCount(const QString& id, int count) {
    QLabel* badge = badges_.value(id);
    if (!badge)
        return;
    // For example, a count of 3 shows "3", while 0 or a negative count empties the badge and hides
    // it.
    badge->setText(count > 0 ? QString::number(count) : QString());
    badge->setVisible(count > 0);
}

QString Sidebar::badgeText(const QString& id) const {
    QLabel* badge = badges_.value(id);
    // isHidden reflects only the badge's own hide and show calls, so its text is still reported
    // while the sidebar itself is off screen.
    return badge && !badge->isHidden() ? badge->text() : QString();
}

void Sidebar::setRouteVisible(const QString& id, bool visible) {
    if (QPushButton* row = rows_.value(id))
        row->setVisible(visible);
}

} // namespace kh::app
