/*
 * Lays out the chart's frame by hand. The canvas fills the area, and every other control is a
 * child widget floated above it and positioned by place() rather than by a layout. place() runs on
 * each resize and after each setter that changes what is shown. It puts the side tabs and menu
 * buttons along the top left and full screen at the top right, centres the add-mode banner below
 * them and the hint near the bottom, then tells the canvas how much of its top and bottom they
 * cover. paintEvent() fills the design's canvas colour, with a rounded border only when framed.
 * Clicking a tab emits sideChosen with the tab's side.
 */
#include "app/tree/chart_area.h"

#include "app/tree/chart_canvas.h"
#include "app/tree/tree_sides.h"
#include "core/family/chart_design.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextDocumentFragment>

namespace kh::app {

namespace {

// The frame's edge is the chart's own colour in every design and theme, as the canvas is.
const QColor kFrameBorder{0xe3, 0xdd, 0xd2};
// kInset is the gap between the overlays and the area's edges; kGap is the space between overlays
// and between rows of them.
constexpr int kInset = 14;
constexpr int kGap = 8;

// Overlays sit on the canvas on purpose: the layout audit leaves them out of its overlap test.
void markOverlay(QWidget* widget) {
    widget->setProperty("auditOverlay", true);
}

} // namespace

ChartArea::ChartArea(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("chartArea"));
    // The canvas is made first, so the overlays made after it stack above it; place() raises them
    // again after every layout.
    canvas_ = new ChartCanvas(this);
    canvas_->setObjectName(QStringLiteral("chartCanvas"));

    tabsRow_ = new QWidget(this);
    tabsRow_->setObjectName(QStringLiteral("sideTabs"));
    markOverlay(tabsRow_);
    tabsLayout_ = new QHBoxLayout(tabsRow_);
    tabsLayout_->setContentsMargins(0, 0, 0, 0);
    tabsLayout_->setSpacing(4);
    tabGroup_ = new QButtonGroup(this);
    // Exclusive, so checking one tab unchecks the others and at most one side is shown as chosen.
    tabGroup_->setExclusive(true);

    menusRow_ = new QWidget(this);
    menusRow_->setObjectName(QStringLiteral("chartMenus"));
    markOverlay(menusRow_);
    auto* menus = new QHBoxLayout(menusRow_);
    menus->setContentsMargins(0, 0, 0, 0);
    menus->setSpacing(kGap);
    generations_ = toolButton(tree::generationsText(5, true), tr("Generations above and below you"),
                              "generationsButton");
    display_ = toolButton(tr("Display"), tr("Display settings for relation labels"), "displayButton");
    design_ = toolButton(tr("Design"), tr("Change the tree's design"), "designButton");
    for (QPushButton* b : {generations_, display_, design_})
        menus->addWidget(b);

    // toolButton() is given an empty text and tip here; setFullScreenLook(false) just below
    // supplies both. The button goes in no row layout, so it takes this area as its parent
    // directly and place() positions it.
    fullScreen_ = toolButton(QString(), QString(), "fullScreenButton");
    fullScreen_->setParent(this);
    markOverlay(fullScreen_);
    // hint_ is the last member made and place() uses it as its guard. Here banner_ and hintBox_ do
    // not exist yet, so place() returns at once, and the first real layout comes with the first
    // resize.
    setFullScreenLook(false);

    banner_ = new QFrame(this);
    banner_->setObjectName(QStringLiteral("addModeBanner"));
    markOverlay(banner_);
    auto* bannerRow = new QHBoxLayout(banner_);
    bannerRow->setContentsMargins(14, 6, 6, 6);
    bannerRow->setSpacing(10);
    auto* bannerText = new QLabel(tr("Choose a relative to add"));
    bannerText->setProperty("role", "strong");
    bannerRow->addWidget(bannerText);
    cancelAdd_ = new QPushButton(tr("Cancel"));
    cancelAdd_->setObjectName(QStringLiteral("cancelAddMode"));
    cancelAdd_->setToolTip(tr("Stop adding a relative (Esc)"));
    cancelAdd_->setAccessibleName(tr("Cancel adding a relative"));
    bannerRow->addWidget(cancelAdd_);
    banner_->hide();

    hintBox_ = new QFrame(this);
    hintBox_->setObjectName(QStringLiteral("chartHint"));
    markOverlay(hintBox_);
    auto* hintRow = new QHBoxLayout(hintBox_);
    hintRow->setContentsMargins(12, 6, 12, 6);
    hint_ = new QLabel;
    hint_->setTextFormat(Qt::RichText);
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignCenter);
    hintRow->addWidget(hint_);
    hintBox_->hide();

    // The side is read from the property each tab gets in setSides(), so tabs rebuilt there keep
    // working through this one connection.
    connect(tabGroup_, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* button) { Q_EMIT sideChosen(button->property("side").toString()); });
}

QPushButton* ChartArea::toolButton(const QString& text, const QString& tip, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("role", "chartTool");
    button->setToolTip(tip);
    // A button without text, such as full screen before its text is set, is named for screen
    // readers by its tip.
    button->setAccessibleName(text.isEmpty() ? tip : text);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void ChartArea::setDesign(const QString& designId) {
    designId_ = designId;
    update();
}

void ChartArea::setFramed(bool framed) {
    framed_ = framed;
    // Framing changes the canvas's inset and mask, so the layout is redone as well as the paint.
    place();
    update();
}

void ChartArea::setSides(const QStringList& sides, const QString& shown) {
    // The tabs stand in one order whatever order the settings name the sides in.
    QStringList enabled;
    // The result follows allSides() and keeps only the sides asked for. Example: sides given as B,
    // A, where allSides() lists A, B, C, give enabled = A, B. A side that allSides() does not list
    // is dropped.
    for (const QString& side : tree::allSides())
        if (sides.contains(side))
            enabled << side;
    QStringList current;
    for (QAbstractButton* b : tabGroup_->buttons())
        current << b->property("side").toString();
    // Tabs are rebuilt only when the set or the order of the sides changes. Otherwise the existing
    // buttons stay, and only which one is checked may change.
    if (current != enabled) {
        for (QAbstractButton* b : tabGroup_->buttons()) {
            tabGroup_->removeButton(b);
            // deleteLater() keeps each button alive until control returns to the event loop, so a
            // call made from one of these buttons' own signals does not delete its sender while
            // the signal is still running.
            b->deleteLater();
        }
        tabs_.clear();
        for (const QString& side : enabled) {
            auto* tab = new QPushButton(tree::sideTabLabel(side));
            tab->setObjectName(QStringLiteral("tab_") + side);
            tab->setProperty("role", "sideTab");
            tab->setProperty("side", side);
            tab->setCheckable(true);
            tab->setCursor(Qt::PointingHandCursor);
            tab->setToolTip(tr("Show your %1").arg(tree::sideTabLabel(side).toLower()));
            tab->setAccessibleName(tree::sideTabLabel(side));
            tabGroup_->addButton(tab);
            tabsLayout_->addWidget(tab);
            tabs_.insert(side, tab);
        }
    }
    // A shown side with no tab leaves the checked state as it was, which right after a rebuild
    // means no tab is checked.
    if (QPushButton* tab = tabs_.value(shown))
        tab->setChecked(true);
    // With fewer than two sides the row is hidden, and place() then starts the menus at the left
    // inset.
    tabsRow_->setVisible(enabled.size() >= 2);
    place();
}

void ChartArea::setFullScreenLook(bool fullScreen) {
    fullScreen_->setText(fullScreen ? tr("Exit full screen") : tr("Full screen"));
    fullScreen_->setToolTip(fullScreen ? tr("Exit full screen (Esc)")
                                       : tr("View the family tree full screen"));
    fullScreen_->setAccessibleName(fullScreen_->text());
    // The button's width changes with its text, so the layout is redone to keep it flush with the
    // right inset.
    place();
}

void ChartArea::setAddMode(bool on) {
    banner_->setVisible(on);
    place();
}

void ChartArea::setHint(const QString& text) {
    hint_->setText(text);
    hintBox_->setVisible(!text.isEmpty());
    place();
}

QString ChartArea::hint() const {
    // isVisible() is also false while the area itself is not shown, so hint() returns empty then
    // too, even when text was set.
    return hintBox_->isVisible() ? hint_->text() : QString();
}

void ChartArea::place() {
    if (!hint_)
        return; // still being made
    // When framed, the canvas sits one pixel inside the border, so the border painted by
    // paintEvent() stays visible around it.
    const int edge = framed_ ? 1 : 0;
    const QRect inner = rect().adjusted(edge, edge, -edge, -edge);
    canvas_->setGeometry(inner);
    if (framed_) {
        QPainterPath path;
        // The mask rounds the canvas's corners with a radius one pixel smaller than the frame's,
        // following the inner edge of the border. The mask is a pixel region, so its corners are
        // not antialiased.
        path.addRoundedRect(QRectF(QPoint(0, 0), inner.size()), kRadius - 1, kRadius - 1);
        canvas_->setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else {
        canvas_->clearMask();
    }

    const QSize fullSize = fullScreen_->sizeHint();
    // Full screen is pinned to the top right, and its x bounds how far the top-left rows may
    // reach.
    fullScreen_->setGeometry(width() - kInset - fullSize.width(), kInset, fullSize.width(),
                             fullSize.height());
    // Example: in an area 1000 wide, a button 120 wide sits at x 866, which leaves room 866 - 8 -
    // 14 = 844 for the tabs and menus.
    const int room = fullScreen_->x() - kGap - kInset;
    int y = kInset;
    int x = kInset;
    int rowHeight = 0;
    // isVisibleTo(this) asks whether the widget would show if the area did, so the layout is right
    // even while the area itself is hidden.
    if (tabsRow_->isVisibleTo(this)) {
        const QSize tabs = tabsRow_->sizeHint();
        tabsRow_->setGeometry(x, y, tabs.width(), tabs.height());
        x += tabs.width() + kGap;
        rowHeight = tabs.height();
    }
    const QSize menus = menusRow_->sizeHint();
    // The menus wrap only when tabs were placed, that is when x has moved past the inset; a menus
    // row too wide with no tabs stays on the first row. Example: tabs 400 wide put x at 422; menus
    // 450 wide would end at 872, past 14 + 844 = 858, so they move to a second row.
    if (x > kInset && x + menus.width() > kInset + room) {
        // Not enough room beside the tabs: the menus go on a row of their own.
        x = kInset;
        y += rowHeight + kGap;
    }
    menusRow_->setGeometry(x, y, menus.width(), menus.height());
    // The tools end at the lower of the menus row and the full screen button. geometry().bottom()
    // is inclusive, hence the + 1.
    const int toolsBottom = std::max(y + menus.height(), fullScreen_->geometry().bottom() + 1);

    if (banner_->isVisibleTo(this)) {
        const QSize banner = banner_->sizeHint();
        // The banner is centred across the whole width, kGap below the tools, and raised above the
        // canvas.
        banner_->setGeometry((width() - banner.width()) / 2, toolsBottom + kGap, banner.width(),
                             banner.height());
        banner_->raise();
    }
    if (hintBox_->isVisibleTo(this)) {
        // Example: an area 1000 wide allows 1000 - 28 - 360 = 612. However narrow the area, the
        // box may still be 120 wide.
        const int maxWidth =
            std::max(120, width() - 2 * kInset - 360); // clear of the zoom buttons and minimap
        hintBox_->setMaximumWidth(maxWidth);
        const QMargins m = hintBox_->layout()->contentsMargins();
        // The width is measured on the hint's plain text, so markup is not counted. The box
        // shrinks to the text when it fits on one line; at maxWidth the label's word wrap takes
        // over.
        const QString plain = QTextDocumentFragment::fromHtml(hint_->text()).toPlainText();
        const int textWidth = hint_->fontMetrics().horizontalAdvance(plain) + 4;
        const int w = std::min(maxWidth, textWidth + m.left() + m.right());
        // heightForWidth() gives the wrapped height at w. When the layout reports none (0 or
        // less), the size hint's height is used instead.
        const int h =
            hintBox_->heightForWidth(w) > 0 ? hintBox_->heightForWidth(w) : hintBox_->sizeHint().height();
        // The box is centred and its bottom sits kInset above the area's bottom.
        hintBox_->setGeometry((width() - w) / 2, height() - kInset - h, w, h);
    }
    // The user's card is centred in the part of the canvas these leave clear.
    int coveredTop = toolsBottom + kGap;
    if (banner_->isVisibleTo(this))
        coveredTop = banner_->geometry().bottom() + 1 + kGap;
    const int coveredBottom = hintBox_->isVisibleTo(this) ? height() - hintBox_->y() + kGap : 0;
    // The margins are measured from the canvas, which starts edge pixels in when framed, hence the
    // subtraction, clamped at 0.
    canvas_->setCoveredMargins(
        QMargins(0, std::max(0, coveredTop - edge), 0, std::max(0, coveredBottom - edge)));
    // Raised last, so they stay over the canvas whatever was shown or reparented since.
    for (QWidget* overlay : {static_cast<QWidget*>(tabsRow_), menusRow_, static_cast<QWidget*>(fullScreen_),
                             static_cast<QWidget*>(banner_), static_cast<QWidget*>(hintBox_)})
        overlay->raise();
}

void ChartArea::paintEvent(QPaintEvent*) {
    // The design is looked up by id on every paint, and only its canvas colour is used here.
    const family::ChartDesign& design = family::chartDesign(designId_.toStdString());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor canvas(QString::fromStdString(design.canvas));
    if (!framed_) {
        p.fillRect(rect(), canvas);
        return;
    }
    QPainterPath path;
    // Inset by half a pixel, so the one-pixel border falls on whole pixels instead of being spread
    // over two.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(path, canvas);
    p.setPen(QPen(kFrameBorder, 1));
    p.drawPath(path);
}

void ChartArea::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    place();
}

// ChartView ignores Escape, so the key travels up the parent chain to here, where it becomes
// escapePressed(); other keys go on to QFrame.
void ChartArea::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT escapePressed();
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace kh::app
