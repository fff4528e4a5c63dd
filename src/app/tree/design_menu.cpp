/*
 * Builds the tree-design picker: for each design that family::chartDesigns yields, one clickable
 * row with a small painted preview, the design's label and hint, and a tick slot. Clicking a row
 * closes the menu and emits designChosen with that design's id. setCurrent marks one row by
 * matching object names of the form "design_" plus the id: it sets the "current" property and
 * accessible description, fills or clears the tick, and passes the accent to every preview. The
 * preview, label, hint and tick ignore the mouse, so every click lands on the row itself.
 */
#include "app/tree/design_menu.h"

#include "app/tree/chart_canvas.h"
#include "app/ui/card.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kh::app {

namespace {
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

DesignPreview::DesignPreview(const QString& designId, QWidget* parent)
    : QWidget(parent)
    , designId_(designId) {
    // The widget is pinned to its own size hint, so the layout can never stretch or squeeze the
    // preview.
    setFixedSize(sizeHint());
    // Clicks pass through the preview to the ClickableCard under it; otherwise pressing on the
    // preview would not pick the design.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DesignPreview::setAccent(const QString& accent) {
    accent_ = accent;
    update();
}

void DesignPreview::paintEvent(QPaintEvent*) {
    // The design is looked up by id on every paint rather than stored, so the preview only keeps
    // the id and the accent.
    const family::ChartDesign& design = family::chartDesign(designId_.toStdString());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(frame, QColor(qs(design.canvas)));
    p.setPen(QColor(qs(design.dots)));
    p.drawPath(frame);
    p.setClipPath(frame);
    // Two cards at a fifth of their size, side by side.
    constexpr double scale = 0.2;
    const double cardW = family::kCardWidth * scale, cardH = family::kCardHeight * scale;
    // The leftover width is split into three equal gaps: left of the first card, between the two,
    // and right of the second.
    const double gap = (width() - 2 * cardW) / 3;
    const double top = (height() - cardH) / 2;
    const struct {
        const char* sex;
        const char* name;
    } cards[] = {{"male", "Father"}, {"female", "Mother"}};
    for (int i = 0; i < 2; ++i) {
        p.save();
        // Translating before scaling keeps the offset in widget pixels while paintSampleCard draws
        // in full card coordinates, shrunk to a fifth.
        p.translate(gap + i * (cardW + gap), top);
        p.scale(scale, scale);
        paintSampleCard(p, QRectF(0, 0, family::kCardWidth, family::kCardHeight), design,
                        QString::fromLatin1(cards[i].sex), false, accent_, QString::fromLatin1(cards[i].name),
                        QString());
        p.restore();
    }
}

DesignMenu::DesignMenu(QWidget* parent)
    : TreeMenu(tr("Tree design"), kNarrowWidth, parent) {
    for (const family::ChartDesign& design : family::chartDesigns()) {
        const QString id = qs(design.id);
        auto* option = new ClickableCard;
        // option() and setCurrent find the row by this object name, so the "design_" prefix must
        // match in all three places.
        option->setObjectName(QStringLiteral("design_") + id);
        option->setProperty("role", "designOption");
        option->setAccessibleName(qs(design.label));
        option->setToolTip(qs(design.hint));
        auto* row = new QHBoxLayout(option);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(10);
        row->addWidget(new DesignPreview(id), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label = new QLabel(qs(design.label));
        label->setProperty("role", "strong");
        auto* hint = new QLabel(qs(design.hint));
        hint->setProperty("role", "hint");
        hint->setWordWrap(true);
        texts->addWidget(label);
        texts->addWidget(hint);
        row->addLayout(texts, 1);
        auto* tick = new QLabel;
        tick->setObjectName(QStringLiteral("designTick"));
        tick->setFixedSize(16, 16);
        row->addWidget(tick, 0, Qt::AlignTop);
        // Like the preview, these children let clicks through to the row.
        for (QLabel* l : {label, hint, tick})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        body()->addWidget(option);
        options_ << option;
        // The id is captured by value because the loop's local goes out of scope long before a
        // click.
        connect(option, &ClickableCard::clicked, this, [this, id] {
            // The menu closes before the signal goes out, so whatever handles designChosen runs
            // with the menu already closed.
            close();
            Q_EMIT designChosen(id);
        });
    }
}

// Returns nullptr when no row carries that id.
ClickableCard* DesignMenu::option(const QString& designId) const {
    for (ClickableCard* option : options_)
        if (option->objectName() == QStringLiteral("design_") + designId)
            return option;
    return nullptr;
}

void DesignMenu::setCurrent(const QString& designId, const QString& accent) {
    // The id stored is the one of the design that chartDesign returns, not the argument, so the
    // tick follows whichever design the id resolves to.
    current_ = qs(family::chartDesign(designId.toStdString()).id);
    const ThemeController* theme = ThemeController::instance();
    // Without a theme controller, the light theme's accent colours the tick.
    const QColor tickColour = theme ? theme->tokens().accent : ThemeTokens::light().accent;
    for (ClickableCard* option : options_) {
        const bool on = option->objectName() == QStringLiteral("design_") + current_;
        option->setProperty("current", on);
        option->setAccessibleDescription(on ? tr("Current design") : QString());
        // Called after the property changes so that styling keyed on "current" is applied again.
        repolish(option);
        if (auto* tick = option->findChild<QLabel*>(QStringLiteral("designTick")))
            tick->setPixmap(on ? iconPixmap(QStringLiteral("circle-check"), tickColour, 16) : QPixmap());
        if (auto* preview = option->findChild<DesignPreview*>())
            preview->setAccent(accent);
    }
}

} // namespace kh::app
