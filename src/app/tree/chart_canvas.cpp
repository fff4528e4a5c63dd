// The chart canvas: a graphics view over the chart's items, the zoom buttons and the minimap.
#include "app/tree/chart_canvas.h"

#include "app/tree/chart_items.h"
#include "app/tree/chart_minimap.h"
#include "app/ui/avatar.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QDir>
#include <QFileInfo>
#include <QGestureEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kh::app {

using chart::CardItem;
using chart::EdgeItem;

namespace {

constexpr double kZoomStep = 1.2;
constexpr double kSelfZoom = 0.95;
constexpr double kFitMaxZoom = 1.3;
constexpr double kFitPadding = 0.1;
constexpr double kDotGap = 26;
constexpr int kArrowStep = 40;
constexpr int kMargin = 15;       // the zoom buttons and the minimap from the canvas edges
constexpr double kRoom = 20000;   // empty scene around the chart, so any card can be centred
constexpr int kClickSlop = 4;     // pixels a press may move and still be a click
constexpr int kPhotoPixels = 104; // card photos are kept at twice their drawn size

const ThemeTokens& tokens() {
    return ThemeController::instance() ? ThemeController::instance()->tokens() : ThemeTokens::light();
}

// A photo scaled to cover a square and cut to a circle.
QImage roundPhoto(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && size.width() > 0 && size.height() > 0) {
        const double s = double(kPhotoPixels) / std::min(size.width(), size.height());
        reader.setScaledSize(QSize(std::max(kPhotoPixels, int(std::ceil(size.width() * s))),
                                   std::max(kPhotoPixels, int(std::ceil(size.height() * s)))));
    }
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    QImage out(kPhotoPixels, kPhotoPixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, kPhotoPixels, kPhotoPixels));
    p.setClipPath(circle);
    p.drawImage(QPointF((kPhotoPixels - image.width()) / 2.0, (kPhotoPixels - image.height()) / 2.0), image);
    return out;
}

} // namespace

// The graphics view: background dots, wheel and pinch zoom, background drag, keys.
class ChartView : public QGraphicsView {
public:
    ChartView(QGraphicsScene* scene, ChartCanvas::Impl& impl, QWidget* parent);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    ChartCanvas::Impl& impl_;
    QPoint pressAt_;
    bool backgroundPress_ = false;
};

class ChartCanvas::Impl : public chart::ItemHost {
public:
    enum class Centre { None, Self, Fit };

    explicit Impl(ChartCanvas& canvas)
        : q(canvas) {}

    ChartCanvas& q;
    QGraphicsScene* scene = nullptr;
    ChartView* view = nullptr;
    QFrame* controls = nullptr;
    QList<QToolButton*> buttons;
    chart::Minimap* minimap = nullptr;

    ChartLook look;
    chart::CardLook cardLook_;
    bool dragToLink = true;
    std::string selected, focused;
    std::unordered_map<std::string, CardItem*> cards;
    std::unordered_map<std::string, QRectF> rects; // every node's place, junctions included
    std::unordered_map<std::string, EdgeItem*> edges;
    std::vector<std::string> tabOrder; // person cards row by row, left to right
    bool tabOrderStale = true;
    QHash<QString, QImage> photos;
    Centre pendingCentre = Centre::None;

    // ItemHost.
    const chart::CardLook& cardLook() const override { return cardLook_; }
    bool isSelected(const std::string& id) const override { return id == selected; }
    bool isFocused(const std::string& id) const override { return id == focused && view->hasFocus(); }
    bool canDrag() const override { return dragToLink; }
    const QImage* photo(const QString& path) override {
        auto it = photos.find(path);
        if (it == photos.end()) {
            const QString full = QFileInfo(path).isAbsolute() || look.baseDir.isEmpty()
                                     ? path
                                     : QDir(look.baseDir).filePath(path);
            it = photos.insert(path, roundPhoto(full));
        }
        return it->isNull() ? nullptr : &*it;
    }
    void cardClicked(const std::string& id, bool onPill) override {
        CardItem* card = cardOf(id);
        if (!card)
            return;
        const chart::NodeData& d = card->node();
        if (d.type == "addRelative") {
            Q_EMIT q.addRelativeClicked(QString::fromStdString(d.anchorId), QString::fromStdString(d.kind));
            return;
        }
        if (onPill) {
            Q_EMIT q.branchToggled(QString::fromStdString(id));
            return;
        }
        setFocused(id);
        Q_EMIT q.personClicked(QString::fromStdString(id));
    }
    void cardDoubleClicked(const std::string& id) override {
        Q_EMIT q.personDoubleClicked(QString::fromStdString(id));
    }
    void cardDropped(const std::string& id, QPointF topLeft) override {
        const QString target = q.dropTarget(QString::fromStdString(id), topLeft);
        if (!target.isEmpty())
            Q_EMIT q.personDropped(QString::fromStdString(id), target);
    }

    CardItem* cardOf(const std::string& id) const {
        auto it = cards.find(id);
        return it == cards.end() ? nullptr : it->second;
    }
    static QRectF cardRectOf(const CardItem* card) {
        return QRectF(card->node().position, QSizeF(card->node().size.width(), card->cardHeight()));
    }
    QRectF nodeRect(const std::string& id) const {
        auto it = rects.find(id);
        return it == rects.end() ? QRectF() : it->second;
    }
    QRectF cardsBounds() const {
        QRectF bounds;
        for (const auto& [id, card] : cards)
            bounds = bounds.united(cardRectOf(card));
        return bounds;
    }

    double zoom() const { return view->transform().m11(); }
    void zoomTo(double z, QPointF viewportAnchor) {
        z = std::clamp(z, kMinZoom, kMaxZoom);
        const QPointF sceneAnchor = view->mapToScene(viewportAnchor.toPoint());
        view->setTransform(QTransform::fromScale(z, z));
        const QPointF now = view->mapToScene(viewportAnchor.toPoint());
        const QPointF shift = (sceneAnchor - now) * z;
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() +
                                              int(std::lround(shift.x())));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + int(std::lround(shift.y())));
        syncMinimap();
    }
    void centreAt(QPointF scene, double z) {
        view->setTransform(QTransform::fromScale(z, z));
        view->centerOn(scene);
        syncMinimap();
    }
    void applyCentre() {
        if (pendingCentre == Centre::None)
            return;
        const CardItem* self = nullptr;
        for (const auto& [id, card] : cards)
            if (card->node().isSelf)
                self = card;
        if (pendingCentre == Centre::Self && self) {
            centreAt(cardRectOf(self).center(), kSelfZoom);
            return;
        }
        const QRectF bounds = cardsBounds();
        if (bounds.isNull()) {
            centreAt({}, kSelfZoom);
            return;
        }
        const QSizeF area = view->viewport()->size();
        const double z = std::min(area.width() / (bounds.width() * (1 + 2 * kFitPadding)),
                                  area.height() / (bounds.height() * (1 + 2 * kFitPadding)));
        centreAt(bounds.center(), std::clamp(z, kMinZoom, std::min(kFitMaxZoom, kMaxZoom)));
    }
    // The user moved the view: a later resize keeps their place.
    void userMoved() { pendingCentre = Centre::None; }

    void syncMinimap() {
        if (minimap)
            minimap->setViewRect(view->mapToScene(view->viewport()->rect()).boundingRect());
    }
    void placeOverlays() {
        const QSize size = q.size();
        controls->adjustSize();
        controls->move(kMargin, size.height() - controls->height() - kMargin);
        minimap->move(size.width() - minimap->width() - kMargin, size.height() - minimap->height() - kMargin);
        controls->raise();
        minimap->raise();
    }
    void restyleControls() {
        const ThemeTokens& t = tokens();
        for (QToolButton* b : std::as_const(buttons))
            b->setIcon(icon(b->property("iconName").toString(), t.text, 16));
    }

    void setFocused(const std::string& id) {
        if (id == focused)
            return;
        const std::string old = focused;
        focused = id;
        if (CardItem* card = cardOf(old))
            card->update();
        if (CardItem* card = cardOf(id)) {
            card->update();
            view->setAccessibleDescription(card->name() + QStringLiteral(", ") + card->subLabel());
        } else {
            view->setAccessibleDescription({});
        }
    }
    void sortTabOrder() {
        if (!tabOrderStale)
            return;
        tabOrderStale = false;
        std::vector<std::tuple<double, double, const std::string*>> order;
        for (const auto& [id, card] : cards)
            if (card->node().type == "person" && card->node().selectable)
                order.emplace_back(card->node().position.y(), card->node().position.x(), &id);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            if (std::get<0>(a) != std::get<0>(b))
                return std::get<0>(a) < std::get<0>(b);
            if (std::get<1>(a) != std::get<1>(b))
                return std::get<1>(a) < std::get<1>(b);
            return *std::get<2>(a) < *std::get<2>(b);
        });
        tabOrder.clear();
        for (const auto& entry : order)
            tabOrder.push_back(*std::get<2>(entry));
    }
    // Moves the keyboard focus along the cards; false when it runs off either end.
    bool moveFocus(bool next) {
        sortTabOrder();
        if (tabOrder.empty())
            return false;
        const auto at = std::find(tabOrder.begin(), tabOrder.end(), focused);
        std::ptrdiff_t index =
            at == tabOrder.end() ? (next ? -1 : std::ptrdiff_t(tabOrder.size())) : at - tabOrder.begin();
        index += next ? 1 : -1;
        if (index < 0 || index >= std::ptrdiff_t(tabOrder.size()))
            return false;
        setFocused(tabOrder[std::size_t(index)]);
        if (CardItem* card = cardOf(focused))
            view->ensureVisible(card, 40, 40);
        return true;
    }

    void setLook(const ChartLook& newLook) {
        look = newLook;
        cardLook_ = chart::CardLook::resolve(look.designId, look.accent, look.labels);
        photos.clear();
    }
    bool sameLook(const ChartLook& other) const {
        return other.designId == look.designId && other.accent == look.accent &&
               other.baseDir == look.baseDir && other.labels.adoptiveParents == look.labels.adoptiveParents &&
               other.labels.adoptiveTagOthers == look.labels.adoptiveTagOthers &&
               other.labels.fosterParents == look.labels.fosterParents &&
               other.labels.fosterTagOthers == look.labels.fosterTagOthers &&
               other.labels.birthWord == look.labels.birthWord &&
               other.labels.birthParents == look.labels.birthParents &&
               other.labels.birthTagOthers == look.labels.birthTagOthers &&
               other.labels.momSpelling == look.labels.momSpelling &&
               other.labels.shortenAncestors == look.labels.shortenAncestors;
    }

    void routeEdges() {
        for (auto& [id, card] : cards)
            rects[id] = cardRectOf(card);
        for (auto& [id, edge] : edges) {
            const chart::EdgeData& e = edge->edge();
            edge->setEnds(chart::handlePoint(nodeRect(e.source), e.sourceHandle),
                          chart::handlePoint(nodeRect(e.target), e.targetHandle));
        }
    }

    // Keeps the items of nodes and lines still shown (updating them), makes the new ones and drops the
    // rest.
    template <typename Item, typename Source, typename Make>
    void keepById(std::unordered_map<std::string, Item*>& items, const std::vector<const Source*>& sources,
                  Make make) {
        std::unordered_map<std::string, Item*> kept;
        kept.reserve(sources.size());
        for (const Source* source : sources) {
            auto data = decltype(make)::Data::from(*source);
            std::string id = data.id;
            Item* item = nullptr;
            if (auto it = items.find(id); it != items.end()) {
                item = it->second;
                make.update(*item, std::move(data));
                items.erase(it);
            } else {
                item = make.create(std::move(data));
                scene->addItem(item);
            }
            kept.emplace(std::move(id), item);
        }
        for (auto& [id, item] : items)
            delete item;
        items.swap(kept);
    }
    struct MakeCard {
        using Data = chart::NodeData;
        Impl& impl;
        CardItem* create(Data data) const { return new CardItem(impl, std::move(data)); }
        void update(CardItem& card, Data data) const { card.setNode(std::move(data)); }
    };
    struct MakeEdge {
        using Data = chart::EdgeData;
        EdgeItem* create(Data data) const { return new EdgeItem(std::move(data)); }
        void update(EdgeItem& edge, Data data) const { edge.setEdge(std::move(data)); }
    };

    void show(const family::Chart& chart) {
        std::vector<const family::ChartNode*> shownCards;
        shownCards.reserve(chart.nodes.size());
        rects.clear();
        for (const family::ChartNode& node : chart.nodes) {
            if (node.type == "junction")
                rects[node.id] = QRectF(node.position.x, node.position.y, node.width, node.height);
            else
                shownCards.push_back(&node);
        }
        keepById(cards, shownCards, MakeCard{*this});
        std::vector<const family::ChartEdge*> shownEdges;
        shownEdges.reserve(chart.edges.size());
        for (const family::ChartEdge& edge : chart.edges)
            shownEdges.push_back(&edge);
        keepById(edges, shownEdges, MakeEdge{});
        routeEdges();
        tabOrderStale = true;
        if (!cardOf(focused))
            focused.clear();

        QRectF bounds = cardsBounds();
        if (bounds.isNull())
            bounds = QRectF(0, 0, 1, 1);
        scene->setSceneRect(bounds.adjusted(-kRoom, -kRoom, kRoom, kRoom));
        std::vector<chart::MinimapCard> mini;
        mini.reserve(cards.size());
        const QColor self(QString::fromLatin1(chart::Minimap::kSelf));
        for (const auto& [id, card] : cards) {
            const chart::NodeData& d = card->node();
            if (d.type == "person")
                mini.push_back({cardRectOf(card), d.isSelf ? self : cardLook_.colours(d.sex, false).border});
        }
        minimap->setCards(std::move(mini));
        syncMinimap();
    }
};

ChartView::ChartView(QGraphicsScene* scene, ChartCanvas::Impl& impl, QWidget* parent)
    : QGraphicsView(scene, parent)
    , impl_(impl) {
    setObjectName(QStringLiteral("chartView"));
    setAccessibleName(tr("Family tree chart"));
    setToolTip(tr("Drag the background to move around; Ctrl and the wheel zoom"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setCacheMode(QGraphicsView::CacheBackground);
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->grabGesture(Qt::PinchGesture);
}

void ChartView::drawBackground(QPainter* painter, const QRectF& rect) {
    painter->fillRect(rect, impl_.cardLook().canvas);
    // Dots on the scene's grid, drawn in device pixels so they stay one pixel at any zoom.
    const double z = transform().m11();
    const double gap = kDotGap * z;
    if (gap < 3)
        return;
    const QTransform toDevice = painter->worldTransform();
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(impl_.cardLook().dots, std::max(1.0, z)));
    std::vector<QPointF> points;
    const double x0 = std::floor(rect.left() / kDotGap) * kDotGap;
    const double y0 = std::floor(rect.top() / kDotGap) * kDotGap;
    points.reserve(std::size_t((rect.width() / kDotGap + 2) * (rect.height() / kDotGap + 2)));
    for (double y = y0; y <= rect.bottom(); y += kDotGap)
        for (double x = x0; x <= rect.right(); x += kDotGap)
            points.push_back(toDevice.map(QPointF(x, y)));
    painter->drawPoints(points.data(), int(points.size()));
    painter->restore();
}

void ChartView::wheelEvent(QWheelEvent* event) {
    impl_.userMoved();
    if (event->modifiers() & Qt::ControlModifier) {
        const double steps = event->angleDelta().y() / 120.0;
        impl_.zoomTo(impl_.zoom() * std::pow(kZoomStep, steps), event->position());
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

bool ChartView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Gesture) {
        auto* gesture = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gesture->gesture(Qt::PinchGesture))) {
            impl_.userMoved();
            impl_.zoomTo(impl_.zoom() * pinch->scaleFactor(),
                         viewport()->mapFromGlobal(pinch->centerPoint()));
            gesture->accept(pinch);
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* native = static_cast<QNativeGestureEvent*>(event);
        if (native->gestureType() == Qt::ZoomNativeGesture) {
            impl_.userMoved();
            impl_.zoomTo(impl_.zoom() * (1 + native->value()), native->position());
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void ChartView::mousePressEvent(QMouseEvent* event) {
    pressAt_ = event->position().toPoint();
    QGraphicsItem* item = itemAt(pressAt_);
    while (item && !dynamic_cast<CardItem*>(item))
        item = item->parentItem();
    backgroundPress_ = event->button() == Qt::LeftButton && !item;
    if (backgroundPress_)
        impl_.userMoved();
    QGraphicsView::mousePressEvent(event);
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
    QGraphicsView::mouseReleaseEvent(event);
    if (backgroundPress_ && (event->position().toPoint() - pressAt_).manhattanLength() <= kClickSlop)
        Q_EMIT impl_.q.backgroundClicked();
    backgroundPress_ = false;
}

void ChartView::keyPressEvent(QKeyEvent* event) {
    auto pan = [this](int dx, int dy) {
        impl_.userMoved();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
        verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
    };
    switch (event->key()) {
    case Qt::Key_Left:
        return pan(-kArrowStep, 0);
    case Qt::Key_Right:
        return pan(kArrowStep, 0);
    case Qt::Key_Up:
        return pan(0, -kArrowStep);
    case Qt::Key_Down:
        return pan(0, kArrowStep);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!impl_.focused.empty()) {
            Q_EMIT impl_.q.personActivated(QString::fromStdString(impl_.focused));
            return;
        }
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return impl_.q.zoomIn();
    case Qt::Key_Minus:
        return impl_.q.zoomOut();
    default:
        break;
    }
    event->ignore(); // Escape and the rest belong to the page around the canvas
}

bool ChartView::focusNextPrevChild(bool next) {
    if (impl_.moveFocus(next))
        return true;
    impl_.setFocused({});
    return QWidget::focusNextPrevChild(next);
}

void ChartView::focusInEvent(QFocusEvent* event) {
    QGraphicsView::focusInEvent(event);
    if (impl_.focused.empty() &&
        (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason))
        impl_.moveFocus(event->reason() == Qt::TabFocusReason);
    else if (CardItem* card = impl_.cardOf(impl_.focused))
        card->update();
}

void ChartView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    impl_.applyCentre();
    impl_.syncMinimap();
}

void ChartView::scrollContentsBy(int dx, int dy) {
    QGraphicsView::scrollContentsBy(dx, dy);
    impl_.syncMinimap();
}

ChartCanvas::ChartCanvas(QWidget* parent)
    : QWidget(parent)
    , d_(std::make_unique<Impl>(*this)) {
    setObjectName(QStringLiteral("chartCanvas"));
    d_->setLook({});
    d_->scene = new QGraphicsScene(this);
    d_->view = new ChartView(d_->scene, *d_, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d_->view);

    d_->controls = new QFrame(this);
    d_->controls->setObjectName(QStringLiteral("chartZoomControls"));
    d_->controls->setProperty("card", true);
    d_->controls->setProperty("auditOverlay", true); // floats over the chart on purpose
    auto* row = new QHBoxLayout(d_->controls);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    struct Button {
        const char* name;
        const char* iconName;
        QString text;
        void (ChartCanvas::*slot)();
    };
    const Button buttons[] = {{"zoomIn", "plus", tr("Zoom in"), &ChartCanvas::zoomIn},
                              {"zoomOut", "minus", tr("Zoom out"), &ChartCanvas::zoomOut},
                              {"fitAll", "maximize", tr("Fit the whole tree in view"), &ChartCanvas::fitAll}};
    for (const Button& b : buttons) {
        auto* button = new QToolButton(d_->controls);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setProperty("iconName", QString::fromLatin1(b.iconName));
        button->setAccessibleName(b.text);
        button->setToolTip(b.text);
        button->setIconSize(QSize(16, 16));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, b.slot);
        row->addWidget(button);
        d_->buttons << button;
    }
    d_->restyleControls();
    if (auto* theme = ThemeController::instance())
        connect(theme, &ThemeController::themeChanged, this, [this] { d_->restyleControls(); });

    d_->minimap = new chart::Minimap(this);
    d_->minimap->setProperty("auditOverlay", true); // floats over the chart on purpose
    connect(d_->minimap, &chart::Minimap::centreRequested, this, [this](QPointF at) {
        d_->userMoved();
        d_->view->centerOn(at);
        d_->syncMinimap();
    });
    connect(d_->minimap, &chart::Minimap::zoomRequested, this, [this](double factor) {
        d_->userMoved();
        d_->zoomTo(d_->zoom() * factor, QRectF(d_->view->viewport()->rect()).center());
    });
    d_->placeOverlays();
}

ChartCanvas::~ChartCanvas() {
    // The view and the items call back into the canvas's state: they go before it does.
    delete d_->view;
    delete d_->scene;
}

void ChartCanvas::setChart(const family::Chart& chart, const ChartLook& look) {
    const bool restyle = !d_->sameLook(look);
    if (restyle)
        d_->setLook(look);
    if (restyle) {
        for (auto& [id, card] : d_->cards)
            card->restyle();
        d_->view->resetCachedContent();
    }
    d_->show(chart);
}

void ChartCanvas::setLook(const ChartLook& look) {
    if (d_->sameLook(look))
        return;
    d_->setLook(look);
    for (auto& [id, card] : d_->cards)
        card->restyle();
    d_->routeEdges();
    d_->view->resetCachedContent();
    d_->view->viewport()->update();
}

void ChartCanvas::setDragToLink(bool on) {
    d_->dragToLink = on;
}

void ChartCanvas::setSelectedPerson(const QString& personId) {
    if (personId.toStdString() == d_->selected)
        return;
    const std::string old = d_->selected;
    d_->selected = personId.toStdString();
    if (CardItem* card = d_->cardOf(old))
        card->update();
    if (CardItem* card = d_->cardOf(d_->selected))
        card->update();
}

QString ChartCanvas::selectedPerson() const {
    return QString::fromStdString(d_->selected);
}

void ChartCanvas::centreOnSelf() {
    d_->pendingCentre = Impl::Centre::Self;
    d_->applyCentre();
}

double ChartCanvas::zoom() const {
    return d_->zoom();
}

void ChartCanvas::setZoom(double zoom) {
    d_->userMoved();
    d_->zoomTo(zoom, QRectF(d_->view->viewport()->rect()).center());
}

void ChartCanvas::zoomIn() {
    setZoom(zoom() * kZoomStep);
}

void ChartCanvas::zoomOut() {
    setZoom(zoom() / kZoomStep);
}

void ChartCanvas::fitAll() {
    d_->pendingCentre = Impl::Centre::Fit;
    d_->applyCentre();
}

QGraphicsView* ChartCanvas::view() const {
    return d_->view;
}

QPointF ChartCanvas::cardTopLeft(const QString& nodeId) const {
    const QRectF r = d_->nodeRect(nodeId.toStdString());
    return r.isNull() ? QPointF() : r.topLeft();
}

QString ChartCanvas::dropTarget(const QString& draggedId, QPointF droppedTopLeft) const {
    const std::string dragged = draggedId.toStdString();
    const std::string* best = nullptr;
    double bestDistance = kDropDistance;
    for (const auto& [id, card] : d_->cards) {
        if (id == dragged || card->node().type != "person")
            continue;
        const double distance = QLineF(card->node().position, droppedTopLeft).length();
        if (distance < bestDistance || (best && distance == bestDistance && id < *best)) {
            bestDistance = distance;
            best = &id;
        }
    }
    return best ? QString::fromStdString(*best) : QString();
}

QGraphicsItem* ChartCanvas::itemFor(const QString& nodeId) const {
    const std::string id = nodeId.toStdString();
    if (CardItem* card = d_->cardOf(id))
        return card;
    auto it = d_->edges.find(id);
    return it == d_->edges.end() ? nullptr : it->second;
}

QString ChartCanvas::focusedPerson() const {
    return QString::fromStdString(d_->focused);
}

void ChartCanvas::focusPerson(const QString& personId) {
    const std::string id = personId.toStdString();
    d_->setFocused(d_->cardOf(id) ? id : std::string());
}

void ChartCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    d_->placeOverlays();
}

void paintSampleCard(QPainter& painter, const QRectF& rect, const family::ChartDesign& design,
                     const QString& sex, bool isSelf, const QString& accent, const QString& name,
                     const QString& subLabel) {
    const chart::CardLook look = chart::CardLook::resolve(QString::fromStdString(design.id), accent, {});
    chart::NodeData data;
    data.type = "person";
    data.size = {family::kCardWidth, family::kCardHeight};
    data.name = name.toStdString();
    data.sex = sex.toStdString();
    data.isSelf = isSelf;
    const QStaticText text = chart::nameLayout(name, look.nameFont);
    const QStaticText sub = chart::lineLayout(subLabel, look.subFont, family::kCardWidth - 20);
    const QStaticText initials = chart::lineLayout(initialsOf(name), look.initialsFont, 56);
    const QStaticText none;
    const auto [height, top] = chart::cardHeightAndTop(look, text.size().height(), false);
    painter.save();
    painter.translate(rect.topLeft());
    const double scale = std::min(rect.width() / family::kCardWidth, rect.height() / height);
    painter.scale(scale, scale);
    // Drawn in full however small: a preview is looked at closely.
    chart::paintPersonCard(painter,
                           chart::CardPaint{data, look, text, sub, none, initials, nullptr, height, top}, 1);
    painter.restore();
}

} // namespace kh::app
