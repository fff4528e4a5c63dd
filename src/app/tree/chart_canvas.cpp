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

// One step multiplies or divides the scale by 1.2. A wheel notch is one step, so two notches zoom
// by 1.44.
constexpr double kZoomStep = 1.2;
// The scale used when centring on the user's card or on an empty chart.
constexpr double kSelfZoom = 0.95;
// A fit never zooms in past this, however small the tree.
constexpr double kFitMaxZoom = 1.3;
// A fit leaves this fraction of the tree's size free on each side.
constexpr double kFitPadding = 0.1;
// The spacing of the background dots, in scene units.
constexpr double kDotGap = 26;
// The distance one arrow key pans the view, in scroll-bar units.
constexpr int kArrowStep = 40;
constexpr int kMargin = 15;       // the zoom buttons and the minimap from the canvas edges
constexpr double kRoom = 20000;   // empty scene around the chart, so any card can be centred
constexpr int kClickSlop = 4;     // pixels a press may move and still be a click
constexpr int kPhotoPixels = 104; // card photos are kept at twice their drawn size

// A photo scaled to cover a square and cut to a circle.
QImage roundPhoto(const QString& path) {
    // The photo is decoded already reduced: the shorter side is scaled to exactly 104 and the
    // longer to at least 104, so the image covers the square. Example: 400x300 gives s = 104/300
    // and a size of 139x104. It is then centred, so 17.5 pixels on each side fall outside the
    // circle.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // An unreadable size leaves the reader at full size; the full image is then centred and only
    // its middle shows in the circle.
    if (size.isValid() && size.width() > 0 && size.height() > 0) {
        const double s = double(kPhotoPixels) / std::min(size.width(), size.height());
        reader.setScaledSize(QSize(std::max(kPhotoPixels, int(std::ceil(size.width() * s))),
                                   std::max(kPhotoPixels, int(std::ceil(size.height() * s)))));
    }
    const QImage image = reader.read();
    // A null image from an unreadable file is returned as it is, and photo() turns it into
    // nullptr.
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
    // Where a press began; on release it is compared with the release point to tell a click from a
    // drag.
    QPoint pressAt_;
    // Set only for a left press that hit no card, so only background clicks emit
    // backgroundClicked().
    bool backgroundPress_ = false;
};

// Every node and line of the chart is kept as data with its place; scene items are made only for
// those near the part in view (and dropped again as the view moves away), so that opening and
// changing a tree of thousands of people costs what is on screen, not what is in the tree.
class ChartCanvas::Impl : public chart::ItemHost {
public:
    // What the next resize or explicit call centres on. It becomes None once the user moves the
    // view, so later resizes keep their place.
    enum class Centre { None, Self, Fit };

    // A node can be filed under several cells; seen is compared with stamp so realise() handles it
    // only once per pass.
    struct Node {
        chart::NodeData data;
        chart::CardMeasure measure;
        QRectF rect; // laid-out place with the measured height
        // Null while the node is away from the view; realise() makes the item and drops it again.
        CardItem* item = nullptr;
        unsigned seen = 0;
    };
    struct Edge {
        chart::EdgeData data;
        QPointF from, to;
        // The line's extent from edgeBounds(), tested against the wanted rect to decide whether
        // the line gets an item.
        QRectF bounds;
        EdgeItem* item = nullptr;
        unsigned seen = 0;
    };

    explicit Impl(ChartCanvas& canvas)
        : q(canvas) {}

    ChartCanvas& q;
    QGraphicsScene* scene = nullptr;
    ChartView* view = nullptr;
    QFrame* controls = nullptr;
    QList<QToolButton*> buttons;
    chart::Minimap* minimap = nullptr;

    // look holds the settings as given, and cardLook_ is what they resolve to; setLook() rebuilds
    // the second from the first.
    ChartLook look;
    chart::CardLook cardLook_;
    bool dragToLink = true;
    QMargins covered; // the canvas's edges under controls floating over it
    // Node ids; an empty string means none is selected or focused.
    std::string selected, focused;
    std::vector<Node> nodes; // person and ghost cards
    // Maps an id to its index in nodes. show() rebuilds it with the vector, and showGhosts() keeps
    // it in step when ghosts come and go.
    std::unordered_map<std::string, std::size_t> nodeIndex;
    // Junctions are not cards. They have a rect that lines can end on, but no item and no grid
    // cell.
    std::unordered_map<std::string, QRectF> junctions;
    std::vector<Edge> edges;
    std::unordered_map<std::string, std::size_t> edgeIndex;
    // Add-relative ghost cards and their lines follow the chart's own nodes and lines.
    std::size_t chartNodes = 0, chartEdges = 0;
    QRectF bounds; // of every card
    // Points into nodes, so measureBounds() resets it after every change to the vector that could
    // move its elements.
    const Node* self = nullptr;
    // Nodes and lines by the grid cells they cover, sorted by cell.
    using Cells = std::vector<std::pair<qint64, std::size_t>>;
    // Each entry pairs a cell key with an index, and entries are sorted by key so realise() finds
    // a cell's run with lower_bound().
    Cells nodeCells, edgeCells;
    std::vector<std::size_t> longEdges; // lines over more than kLongLine cells
    static constexpr std::size_t kLongLine = 48;
    // A null rect means nothing counts as realised yet, which forces the next realise() to run.
    QRectF live; // the scene rectangle whose nodes and lines have items
    // Goes up by one on each realise() pass that does work.
    unsigned stamp = 0;
    std::vector<std::string> tabOrder; // person cards row by row, left to right
    // Set whenever the nodes change; sortTabOrder() rebuilds tabOrder only then.
    bool tabOrderStale = true;
    // Keyed by the path as the chart gives it, not the resolved one. setLook() clears it, since
    // baseDir may change.
    QHash<QString, QImage> photos;
    Centre pendingCentre = Centre::None;

    // ItemHost.
    const chart::CardLook& cardLook() const override { return cardLook_; }
    bool isSelected(const std::string& id) const override { return id == selected; }
    // A card shows focus only while the view itself has keyboard focus.
    bool isFocused(const std::string& id) const override { return id == focused && view->hasFocus(); }
    bool canDrag() const override { return dragToLink; }
    // Each path is read once. A failed read is cached too, as a null image, so a missing file is
    // not tried again until the look changes. A relative path is resolved against look.baseDir
    // when one is set.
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
    // Three cases, by what was clicked. An add-relative ghost reports its anchor and kind. A pill
    // toggles a branch. Any other card takes the keyboard focus and reports a person click. An id
    // with no node does nothing.
    void cardClicked(const std::string& id, bool onPill) override {
        const Node* node = nodeOf(id);
        if (!node)
            return;
        const chart::NodeData& d = node->data;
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
    // Nothing is emitted unless dropTarget() finds a person card close enough to the dropped
    // position.
    void cardDropped(const std::string& id, QPointF topLeft) override {
        const QString target = q.dropTarget(QString::fromStdString(id), topLeft);
        if (!target.isEmpty())
            Q_EMIT q.personDropped(QString::fromStdString(id), target);
    }

    const Node* nodeOf(const std::string& id) const {
        auto it = nodeIndex.find(id);
        return it == nodeIndex.end() ? nullptr : &nodes[it->second];
    }
    CardItem* cardOf(const std::string& id) const {
        const Node* node = nodeOf(id);
        return node ? node->item : nullptr;
    }
    // Falls back to the junctions, so lines can end on them; an unknown id gives a null rect.
    QRectF nodeRect(const std::string& id) const {
        if (const Node* node = nodeOf(id))
            return node->rect;
        auto it = junctions.find(id);
        return it == junctions.end() ? QRectF() : it->second;
    }

    // ---- The grid of nodes and lines, and the items near the view

    static constexpr double kCell = 512;
    // x goes into the high 32 bits and y, as unsigned, into the low 32, so a negative y does not
    // spill into x. Example: cell (1, -1) gives 0x1FFFFFFFF.
    static qint64 cellKey(int x, int y) { return (qint64(x) << 32) ^ qint64(quint32(y)); }
    // Visits every cell the rect touches, its edges included: a rect from 0 to 512 touches cells 0
    // and 1, as floor(512 / 512) = 1.
    template <typename Visit> static void forCells(const QRectF& r, Visit visit) {
        const int x0 = int(std::floor(r.left() / kCell)), x1 = int(std::floor(r.right() / kCell));
        const int y0 = int(std::floor(r.top() / kCell)), y1 = int(std::floor(r.bottom() / kCell));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                visit(cellKey(x, y));
    }
    // Files every node and line again from scratch, then sorts both lists. live is cleared so the
    // next realise() rebuilds items against the new grid instead of trusting the old area.
    void indexCells() {
        nodeCells.clear();
        edgeCells.clear();
        longEdges.clear();
        nodeCells.reserve(nodes.size() * 2);
        edgeCells.reserve(edges.size() * 3);
        const auto add = [](Cells& cells, qint64 key, std::size_t i) {
            cells.emplace_back(key, i);
        };
        for (std::size_t i = 0; i < nodes.size(); ++i)
            fileNode(i, add);
        std::vector<qint64> keys;
        for (std::size_t i = 0; i < edges.size(); ++i)
            fileEdge(i, keys, add);
        std::sort(nodeCells.begin(), nodeCells.end());
        std::sort(edgeCells.begin(), edgeCells.end());
        live = QRectF();
    }
    template <typename Add> void fileNode(std::size_t i, Add add) {
        // The rect is widened by 30 on each side and 45 below before filing. realise() tests the
        // same widened rect, so the two must change together.
        forCells(nodes[i].rect.adjusted(-30, -30, 30, 45), [&](qint64 key) { add(nodeCells, key, i); });
    }
    // A line is filed under the cells of its straight runs (and its label), not of its bounds: a
    // line across a wide tree would otherwise cover thousands of empty cells. The few lines that
    // run across much of the tree (partners far apart) are kept aside and looked at each time.
    template <typename Add> void fileEdge(std::size_t i, std::vector<qint64>& keys, Add add) {
        const Edge& edge = edges[i];
        const chart::EdgeRoute route = chart::routeEdge(edge.data, edge.from, edge.to);
        keys.clear();
        // Each straight run is padded by the line's width plus one, so a thick line lying near a
        // cell's edge is still filed under that cell.
        const double pad = edge.data.width + 1;
        for (qsizetype k = 0; k + 1 < route.points.size(); ++k)
            forCells(QRectF(route.points[k], route.points[k + 1]).normalized().adjusted(-pad, -pad, pad, pad),
                     [&](qint64 key) { keys.push_back(key); });
        // A label is counted as a box 240 wide and 40 tall around its point.
        if (!edge.data.label.isEmpty())
            forCells(QRectF(route.labelAt, QSizeF()).adjusted(-120, -20, 120, 20),
                     [&](qint64 key) { keys.push_back(key); });
        // The keys are counted before duplicates are removed, so a line whose runs share cells
        // reaches kLongLine sooner.
        if (keys.size() > kLongLine) {
            longEdges.push_back(i);
            return;
        }
        std::sort(keys.begin(), keys.end());
        // Duplicates removed, so the line is filed once per cell.
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (qint64 key : keys)
            add(edgeCells, key, i);
    }
    // The part of the scene in view, with half a view's margin each way, so that a pan makes items
    // only now and then, a strip at a time.
    QRectF wanted() const {
        // Example: a view showing 800x600 of the scene gives a wanted rect of 1600x1200 with the
        // same centre.
        const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
        return shown.adjusted(-shown.width() / 2, -shown.height() / 2, shown.width() / 2, shown.height() / 2);
    }
    // Makes the items for what is near the view and drops those far from it; does nothing while what
    // is in view already has its items (unless a zoom in left far more items than needed).
    void realise() {
        // Nothing to do before the view exists.
        if (!view)
            return;
        const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
        const QRectF want = wanted();
        // Skips while live still holds what is shown and is at most four times the wanted area.
        // Example: live of 1600x1200 and a zoom to 2x gives want of 800x600, exactly a quarter, so
        // it still skips; any further zoom in runs it and trims the items.
        if (!live.isNull() && live.contains(shown) &&
            live.width() * live.height() <= 4 * want.width() * want.height())
            return;
        live = want;
        ++stamp;
        // The item holding the mouse grab, such as a card being dragged, is never dropped, even
        // when it leaves the wanted area.
        QGraphicsItem* grabbed = scene->mouseGrabberItem();
        const auto inCell = [](const Cells& cells, qint64 key) {
            // Searching with index 0 finds the first entry for the key, since no index is smaller.
            auto from = std::lower_bound(cells.begin(), cells.end(), std::pair(key, std::size_t(0)));
            auto to = from;
            while (to != cells.end() && to->first == key)
                ++to;
            return std::pair(from, to);
        };
        forCells(want, [&](qint64 key) {
            for (auto [it, end] = inCell(nodeCells, key); it != end; ++it) {
                Node& node = nodes[it->second];
                if (node.seen == stamp)
                    continue;
                node.seen = stamp;
                // Cells are coarse, so a node filed in a touched cell may still lie outside want;
                // its widened rect is tested again.
                if (!node.item && want.intersects(node.rect.adjusted(-30, -30, 30, 45))) {
                    node.item = new CardItem(*this, node.data, node.measure);
                    scene->addItem(node.item);
                }
            }
            for (auto [it, end] = inCell(edgeCells, key); it != end; ++it) {
                Edge& edge = edges[it->second];
                if (edge.seen == stamp)
                    continue;
                edge.seen = stamp;
                if (!edge.item && want.intersects(edge.bounds)) {
                    edge.item = new EdgeItem(edge.data, edge.from, edge.to);
                    scene->addItem(edge.item);
                }
            }
        });
        // Long lines are in no cell, so every pass checks each of them.
        for (std::size_t i : longEdges) {
            Edge& edge = edges[i];
            if (!edge.item && want.intersects(edge.bounds)) {
                edge.item = new EdgeItem(edge.data, edge.from, edge.to);
                scene->addItem(edge.item);
            }
        }
        // Dropping walks every node and line, not just the cells in view, so items that drifted
        // far away are found too.
        for (Node& node : nodes)
            if (node.item && node.item != grabbed && !want.intersects(node.rect.adjusted(-30, -30, 30, 45)))
                dropItem(node.item);
        for (Edge& edge : edges)
            if (edge.item && !want.intersects(edge.bounds))
                dropItem(edge.item);
    }
    // The pointer is taken by reference, so the owner's field is nulled along with the delete.
    template <typename Item> void dropItem(Item*& item) {
        scene->removeItem(item);
        delete item;
        item = nullptr;
    }

    // m11 is the horizontal scale. In this class the view's transform is only ever set through
    // fromScale(), so it is the zoom.
    double zoom() const { return view->transform().m11(); }
    // Keeps the scene point under the anchor fixed. It maps the anchor before and after the new
    // scale and scrolls by the difference times z. Example: at z 1 the anchor shows scene x 100;
    // at z 2 it shows 150, so the view scrolls by (100 - 150) * 2 = -100 pixels.
    void zoomTo(double z, QPointF viewportAnchor) {
        z = std::clamp(z, kMinZoom, kMaxZoom);
        const QPointF sceneAnchor = view->mapToScene(viewportAnchor.toPoint());
        view->setTransform(QTransform::fromScale(z, z));
        const QPointF now = view->mapToScene(viewportAnchor.toPoint());
        const QPointF shift = (sceneAnchor - now) * z;
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() +
                                              int(std::lround(shift.x())));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + int(std::lround(shift.y())));
        moved();
    }
    // The middle of the part of the view not covered by floating controls, in viewport pixels.
    QPointF openCentre() const {
        // When the covered margins leave no valid area, the middle of the whole viewport is used.
        const QRect area = view->viewport()->rect().marginsRemoved(covered);
        return QRectF(area.isValid() ? area : view->viewport()->rect()).center();
    }
    void centreAt(QPointF scene, double z) {
        view->setTransform(QTransform::fromScale(z, z));
        view->centerOn(scene);
        // Then move it from the viewport's middle to the middle of the uncovered part.
        const QPointF off = openCentre() - QRectF(view->viewport()->rect()).center();
        // Example: 100 pixels covered at the top put the open centre 50 below the viewport's, so
        // the view scrolls up by 50 and the point shows 50 lower, in the open part.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() -
                                              int(std::lround(off.x())));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() - int(std::lround(off.y())));
        moved();
    }
    void applyCentre() {
        if (pendingCentre == Centre::None)
            return;
        // A Self request with no self card falls through to the fit below.
        if (pendingCentre == Centre::Self && self) {
            centreAt(self->rect.center(), kSelfZoom);
            return;
        }
        // An empty chart is centred on the scene's origin.
        if (bounds.isNull()) {
            centreAt({}, kSelfZoom);
            return;
        }
        const QSizeF area = view->viewport()->rect().marginsRemoved(covered).size();
        // Example: an open area of 1000x600 and a tree of 2000x500 give min(1000 / 2400, 600 /
        // 600), a zoom of about 0.417.
        const double z = std::min(area.width() / (bounds.width() * (1 + 2 * kFitPadding)),
                                  area.height() / (bounds.height() * (1 + 2 * kFitPadding)));
        centreAt(bounds.center(), std::clamp(z, kMinZoom, std::min(kFitMaxZoom, kMaxZoom)));
    }
    // The user moved the view: a later resize keeps their place.
    void userMoved() { pendingCentre = Centre::None; }
    // The view moved or zoomed: items follow it and the minimap shows where it is.
    void moved() {
        // realise() comes first, so the minimap shows the new place only once its items exist.
        realise();
        syncMinimap();
    }

    void syncMinimap() {
        if (minimap)
            minimap->setViewRect(view->mapToScene(view->viewport()->rect()).boundingRect());
    }
    void placeOverlays() {
        const QSize size = q.size();
        // adjustSize() runs before the move, so the height used to pin the controls to the bottom
        // is current.
        controls->adjustSize();
        controls->move(kMargin, size.height() - controls->height() - kMargin);
        minimap->move(size.width() - minimap->width() - kMargin, size.height() - minimap->height() - kMargin);
        controls->raise();
        minimap->raise();
    }
    void restyleControls() {
        // The icons take the theme's text colour; the constructor connects this to themeChanged.
        const ThemeTokens& t = tokens();
        for (QToolButton* b : std::as_const(buttons))
            b->setIcon(icon(b->property("iconName").toString(), t.text, 16));
    }

    void setFocused(const std::string& id) {
        // Repaints the old and new cards, where they have items, and describes the focused person
        // to assistive tools through the view; with no such node the description is cleared.
        if (id == focused)
            return;
        const std::string old = focused;
        focused = id;
        if (CardItem* card = cardOf(old))
            card->update();
        if (CardItem* card = cardOf(id))
            card->update();
        if (const Node* node = nodeOf(id))
            view->setAccessibleDescription(QString::fromStdString(node->data.name) + QStringLiteral(", ") +
                                           chart::subLabelOf(node->data, cardLook_.labels));
        else
            view->setAccessibleDescription({});
    }
    void sortTabOrder() {
        if (!tabOrderStale)
            return;
        tabOrderStale = false;
        std::vector<const Node*> order;
        // Only selectable person cards take part; ghosts and other types are skipped.
        for (const Node& node : nodes)
            if (node.data.type == "person" && node.data.selectable)
                order.push_back(&node);
        // Row by row: by y, then by x, then by id, so cards at the same position still sort in a
        // fixed order.
        std::sort(order.begin(), order.end(), [](const Node* a, const Node* b) {
            const QPointF pa = a->data.position, pb = b->data.position;
            if (pa.y() != pb.y())
                return pa.y() < pb.y();
            if (pa.x() != pb.x())
                return pa.x() < pb.x();
            return a->data.id < b->data.id;
        });
        tabOrder.clear();
        for (const Node* node : order)
            tabOrder.push_back(node->data.id);
    }
    // Moves the keyboard focus along the cards; false when it runs off either end.
    bool moveFocus(bool next) {
        // With nothing focused, index starts one outside the list and steps in, so Tab starts at
        // the first card and Shift+Tab at the last. Example: five cards, nothing focused,
        // Shift+Tab: index 5 - 1 = 4.
        sortTabOrder();
        if (tabOrder.empty())
            return false;
        const auto at = std::find(tabOrder.begin(), tabOrder.end(), focused);
        std::ptrdiff_t index =
            at == tabOrder.end() ? (next ? -1 : std::ptrdiff_t(tabOrder.size())) : at - tabOrder.begin();
        index += next ? 1 : -1;
        // Running off either end returns false, and focusNextPrevChild() then lets the keyboard
        // focus leave the view.
        if (index < 0 || index >= std::ptrdiff_t(tabOrder.size()))
            return false;
        setFocused(tabOrder[std::size_t(index)]);
        if (const Node* node = nodeOf(focused)) {
            // Scrolls the card into view with a 40-pixel margin; moved() brings in its item if it
            // is not there yet.
            view->ensureVisible(node->rect, 40, 40);
            moved();
        }
        return true;
    }

    void setLook(const ChartLook& newLook) {
        look = newLook;
        // Cleared so photos are read again against the new baseDir.
        cardLook_ = chart::CardLook::resolve(look.designId, look.accent, look.labels);
        photos.clear();
    }
    bool sameLook(const ChartLook& other) const {
        // Compares field by field, so a field not listed here does not count as a change of look.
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

    // Places every line between its ends' handles; the items already made follow.
    void routeEdges() {
        for (Edge& edge : edges)
            routeEdge(edge);
    }
    void routeEdge(Edge& edge) {
        // nodeRect() covers junctions, so a line may end on a junction as well as a card.
        edge.from = chart::handlePoint(nodeRect(edge.data.source), edge.data.sourceHandle);
        edge.to = chart::handlePoint(nodeRect(edge.data.target), edge.data.targetHandle);
        edge.bounds = chart::edgeBounds(edge.data, edge.from, edge.to);
        // Items already made are moved; the others pick up from and to when realise() makes them.
        if (edge.item)
            edge.item->setEnds(edge.from, edge.to);
    }
    // After the look changed: cards measured again (a font changes how names wrap), lines rerouted.
    void restyle() {
        // A new font can change how a name wraps, so every card's height is measured again, not
        // just those with items.
        for (Node& node : nodes) {
            node.measure = chart::measureCard(cardLook_, node.data);
            node.rect.setHeight(node.measure.height);
            if (node.item)
                node.item->restyle(node.measure);
        }
        placed();
    }
    // Lines, bounds, the grid and the minimap after the cards' places or sizes changed.
    void placed() {
        // Lines need the final card rects, and the grid needs the routed lines. The grid must be
        // filed before fitScene(), as the scene rect may scroll the view and call realise().
        routeEdges();
        measureBounds();
        indexCells(); // before the scene's size, which may scroll the view and make items
        fitScene();
        std::vector<chart::MinimapCard> mini;
        mini.reserve(nodes.size());
        // Only person cards go on the minimap: the user's card in the minimap's self colour, the
        // others in their border colour.
        const QColor selfColour(QString::fromLatin1(chart::Minimap::kSelf));
        for (const Node& node : nodes)
            if (node.data.type == "person")
                mini.push_back({node.rect, node.data.isSelf
                                               ? selfColour
                                               : cardLook_.colours(node.data.sex, false).border});
        minimap->setCards(std::move(mini));
        moved();
    }
    void measureBounds() {
        bounds = QRectF();
        self = nullptr;
        for (const Node& node : nodes) {
            // The bounds cover every card, ghosts included. self ends as the last node marked
            // isSelf.
            bounds = bounds.isNull() ? node.rect : bounds.united(node.rect);
            if (node.data.isSelf)
                self = &node;
        }
    }
    void fitScene() {
        // The scene reaches kRoom beyond the cards on every side, so even a corner card can be
        // scrolled to the middle; an empty chart gets a 1x1 rect with the same room.
        scene->setSceneRect(
            (bounds.isNull() ? QRectF(0, 0, 1, 1) : bounds).adjusted(-kRoom, -kRoom, kRoom, kRoom));
    }
    // After ghost cards came or went (they follow the chart's own nodes and lines, which stay where
    // they are): only the ghosts' lines are routed and only their cells filed; the minimap, which
    // shows person cards only, stays as it is.
    void placedGhosts() {
        // Ghost entries are those at or past chartNodes and chartEdges. erase_if keeps order, so
        // the chart's own runs stay sorted.
        std::erase_if(nodeCells, [this](const auto& cell) { return cell.second >= chartNodes; });
        std::erase_if(edgeCells, [this](const auto& cell) { return cell.second >= chartEdges; });
        std::erase_if(longEdges, [this](std::size_t i) { return i >= chartEdges; });
        // The ghosts' cells go after the chart's, then the two sorted runs are merged in one pass.
        const auto nodesFrom = std::ptrdiff_t(nodeCells.size()), edgesFrom = std::ptrdiff_t(edgeCells.size());
        const auto add = [](Cells& cells, qint64 key, std::size_t i) {
            cells.emplace_back(key, i);
        };
        for (std::size_t i = chartNodes; i < nodes.size(); ++i)
            fileNode(i, add);
        std::vector<qint64> keys;
        for (std::size_t i = chartEdges; i < edges.size(); ++i) {
            routeEdge(edges[i]);
            fileEdge(i, keys, add);
        }
        for (auto [cells, from] : {std::pair{&nodeCells, nodesFrom}, std::pair{&edgeCells, edgesFrom}}) {
            std::sort(cells->begin() + from, cells->end());
            // Only the new tail is sorted, then one linear merge joins it to the kept run, instead
            // of sorting every cell again.
            std::inplace_merge(cells->begin(), cells->begin() + from, cells->end());
        }
        measureBounds();
        // Cleared so the next realise() makes items for the ghosts near the view.
        live = QRectF();
        fitScene();
        moved();
    }

    // Takes a new look and restyles; false when it is the look already shown.
    bool lookFor(const ChartLook& newLook) {
        if (sameLook(newLook))
            return false;
        setLook(newLook);
        restyle();
        // The background is cached, and its colour and dots come from the look.
        view->resetCachedContent();
        return true;
    }

    // Keeps the data and items of the nodes and lines still shown (updating them), takes the new ones
    // and drops the rest. The lines come first and are let go as soon as they are taken, so that a
    // big chart's lines are not held twice while its cards are.
    void show(const std::vector<family::ChartNode>& sourceNodes, std::vector<family::ChartEdge> sourceEdges) {
        // show() replaces both lists whole, ghosts included, so chartNodes and chartEdges count
        // only the new chart's entries.
        showEdges(std::move(sourceEdges));
        showNodes(sourceNodes);
        chartNodes = nodes.size();
        chartEdges = edges.size();
        tabOrderStale = true;
        // The focus is kept only if its card is still in the chart.
        if (!nodeOf(focused))
            focused.clear();
        placed();
    }
    void showEdges(std::vector<family::ChartEdge> sourceEdges) {
        std::vector<Edge> newEdges;
        std::unordered_map<std::string, std::size_t> newEdgeIndex;
        newEdges.reserve(sourceEdges.size());
        newEdgeIndex.reserve(sourceEdges.size());
        for (family::ChartEdge& source : sourceEdges) {
            Edge edge;
            edge.data = chart::EdgeData::from(std::move(source));
            // An edge whose id was already shown takes over the old item, which is updated in
            // place. std::exchange leaves null in the old entry, so replaceAll() does not delete
            // the item.
            if (auto it = edgeIndex.find(edge.data.id); it != edgeIndex.end()) {
                edge.item = std::exchange(edges[it->second].item, nullptr);
                if (edge.item)
                    edge.item->setEdge(edge.data);
            }
            // With duplicate ids in the source, emplace keeps the first index, while both entries
            // go into the list.
            newEdgeIndex.emplace(edge.data.id, newEdges.size());
            newEdges.push_back(std::move(edge));
        }
        replaceAll(edges, edgeIndex, newEdges, newEdgeIndex);
    }
    void showNodes(const std::vector<family::ChartNode>& sourceNodes) {
        std::vector<Node> newNodes;
        std::unordered_map<std::string, std::size_t> newNodeIndex;
        // Junctions are filed apart, so only the cards are counted to reserve space.
        const auto cards =
            std::size_t(std::count_if(sourceNodes.begin(), sourceNodes.end(),
                                      [](const family::ChartNode& n) { return n.type != "junction"; }));
        newNodes.reserve(cards);
        newNodeIndex.reserve(cards);
        junctions.clear();
        for (const family::ChartNode& source : sourceNodes) {
            if (source.type == "junction") {
                junctions[source.id] =
                    QRectF(source.position.x, source.position.y, source.width, source.height);
                continue;
            }
            Node node;
            node.data = chart::NodeData::from(source);
            if (auto it = nodeIndex.find(node.data.id); it != nodeIndex.end()) {
                Node& old = nodes[it->second];
                // The old measure is reused only when the node's data compares equal; otherwise
                // the card is measured again.
                node.measure = old.data == node.data ? old.measure : chart::measureCard(cardLook_, node.data);
                node.item = std::exchange(old.item, nullptr);
                if (node.item)
                    node.item->setNode(node.data, node.measure);
            } else {
                node.measure = chart::measureCard(cardLook_, node.data);
            }
            // The width comes from the data but the height from the measure, so a name that wraps
            // makes the card taller.
            node.rect = QRectF(node.data.position, QSizeF(node.data.size.width(), node.measure.height));
            newNodeIndex.emplace(node.data.id, newNodes.size());
            newNodes.push_back(std::move(node));
        }
        replaceAll(nodes, nodeIndex, newNodes, newNodeIndex);
    }
    // Drops the items of the entries shown so far and puts the new entries in their place (the old
    // ones are let go with `next` when the caller's scope ends).
    template <typename Entry>
    void replaceAll(std::vector<Entry>& list, std::unordered_map<std::string, std::size_t>& index,
                    std::vector<Entry>& next, std::unordered_map<std::string, std::size_t>& nextIndex) {
        // Only items still held by old entries are dropped; those taken over were nulled by
        // std::exchange.
        for (Entry& old : list)
            if (old.item)
                dropItem(old.item);
        list.swap(next);
        index.swap(nextIndex);
    }

    // Replaces the ghost cards and their lines, leaving the chart's own as they are.
    void showGhosts(const family::AddRelativeButtons& ghosts) {
        // No ghosts asked for and none shown: nothing to do.
        if (ghosts.nodes.empty() && ghosts.edges.empty() && nodes.size() == chartNodes &&
            edges.size() == chartEdges)
            return;
        const auto dropAfter = [this](auto& list, auto& index, std::size_t keep) {
            for (std::size_t i = keep; i < list.size(); ++i) {
                if (list[i].item)
                    dropItem(list[i].item);
                // The ids leave the index as well, so the same ghost ids can be added again below.
                index.erase(list[i].data.id);
            }
            list.erase(list.begin() + std::ptrdiff_t(keep), list.end());
        };
        dropAfter(nodes, nodeIndex, chartNodes);
        dropAfter(edges, edgeIndex, chartEdges);
        for (const family::ChartNode& source : ghosts.nodes) {
            Node node;
            node.data = chart::NodeData::from(source);
            node.measure = chart::measureCard(cardLook_, node.data);
            node.rect = QRectF(node.data.position, QSizeF(node.data.size.width(), node.measure.height));
            // A ghost whose id is already taken, by a chart node or an earlier ghost, is skipped.
            if (nodeIndex.emplace(node.data.id, nodes.size()).second)
                nodes.push_back(std::move(node));
        }
        for (const family::ChartEdge& source : ghosts.edges) {
            Edge edge;
            edge.data = chart::EdgeData::from(source);
            // A ghost line whose id is already taken is skipped, as for the cards.
            if (edgeIndex.emplace(edge.data.id, edges.size()).second)
                edges.push_back(std::move(edge));
        }
        tabOrderStale = true;
        if (!nodeOf(focused))
            focused.clear();
        placedGhosts();
    }
};

ChartView::ChartView(QGraphicsScene* scene, ChartCanvas::Impl& impl, QWidget* parent)
    : QGraphicsView(scene, parent)
    , impl_(impl) {
    setObjectName(QStringLiteral("chartView"));
    setAccessibleName(tr("Family tree chart"));
    setToolTip(tr("Drag the background to move around; Ctrl and the wheel zoom"));
    setFrameShape(QFrame::NoFrame);
    // The scroll bars are hidden but still drive the view: panning and centring set their values.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // zoomTo() keeps its own anchor point, so the view adds no anchoring of its own when the
    // transform changes.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setDragMode(QGraphicsView::ScrollHandDrag);
    // The cached background is why lookFor() resets the cache when the look changes.
    setCacheMode(QGraphicsView::CacheBackground);
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    setFocusPolicy(Qt::StrongFocus);
    // Pinch gestures arrive through viewportEvent().
    viewport()->grabGesture(Qt::PinchGesture);
}

void ChartView::drawBackground(QPainter* painter, const QRectF& rect) {
    painter->fillRect(rect, impl_.cardLook().canvas);
    // Dots on the scene's grid, drawn in device pixels so they stay one pixel at any zoom.
    const double z = transform().m11();
    const double gap = kDotGap * z;
    if (gap < 3)
        return;
    // The painter's transform is kept for mapping scene points to device pixels, then reset so the
    // pen width is in pixels.
    const QTransform toDevice = painter->worldTransform();
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(impl_.cardLook().dots, std::max(1.0, z)));
    std::vector<QPointF> points;
    // Starts at the grid line at or before the exposed rect, so dots line up across separately
    // redrawn strips.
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
        // angleDelta() is in eighths of a degree, so 120 is one notch of 15 degrees; finer deltas
        // zoom by a fraction of a step.
        const double steps = event->angleDelta().y() / 120.0;
        impl_.zoomTo(impl_.zoom() * std::pow(kZoomStep, steps), event->position());
        event->accept();
        return;
    }
    // Without Ctrl the wheel scrolls as usual, and the scroll already counts as the user moving.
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
            // The native zoom value is a change around zero, so 1 + value is the factor: 0.1 zooms
            // in by 10 percent.
            impl_.zoomTo(impl_.zoom() * (1 + native->value()), native->position());
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void ChartView::mousePressEvent(QMouseEvent* event) {
    pressAt_ = event->position().toPoint();
    // Climbs from the hit item to its card, so a press on any part of a card counts as on the
    // card.
    QGraphicsItem* item = itemAt(pressAt_);
    while (item && !dynamic_cast<CardItem*>(item))
        item = item->parentItem();
    // The base handler still runs, so a background press also starts the hand drag that pans.
    backgroundPress_ = event->button() == Qt::LeftButton && !item;
    if (backgroundPress_)
        impl_.userMoved();
    QGraphicsView::mousePressEvent(event);
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
    QGraphicsView::mouseReleaseEvent(event);
    // Example: a release 3 pixels right and 2 down is 5 away by Manhattan length, so it counts as
    // a drag, not a click.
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
        // Enter reports the focused card; with none it falls through to be ignored.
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
    // Tab moves between the cards first. At either end the card focus is cleared and the normal
    // focus chain takes over.
    if (impl_.moveFocus(next))
        return true;
    impl_.setFocused({});
    // QWidget's version is called directly, passing over QGraphicsView's, so the focus leaves the
    // view instead of moving among scene items.
    return QWidget::focusNextPrevChild(next);
}

void ChartView::focusInEvent(QFocusEvent* event) {
    QGraphicsView::focusInEvent(event);
    // Tabbing in with no focused card focuses the first card on Tab or the last on Shift+Tab.
    // Otherwise the focused card repaints to show the view has focus again.
    if (impl_.focused.empty() &&
        (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason))
        impl_.moveFocus(event->reason() == Qt::TabFocusReason);
    else if (CardItem* card = impl_.cardOf(impl_.focused))
        card->update();
}

void ChartView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    // A pending centre or fit is applied again at each new size, until the user moves the view.
    impl_.applyCentre();
    impl_.moved();
}

void ChartView::scrollContentsBy(int dx, int dy) {
    QGraphicsView::scrollContentsBy(dx, dy);
    // Every scroll, from the user or from code, brings items and the minimap up to date.
    impl_.moved();
}

ChartCanvas::ChartCanvas(QWidget* parent)
    : QWidget(parent)
    , d_(std::make_unique<Impl>(*this)) {
    setObjectName(QStringLiteral("chartCanvas"));
    // The look is set before anything is made, so cardLook() is ready for the first background
    // paint.
    d_->setLook({});
    d_->scene = new QGraphicsScene(this);
    // Only the items near the view exist, a few hundred at most: a plain list finds them faster than
    // a tree that would be rebuilt as they come and go.
    d_->scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    // The view keeps a reference into Impl, which is why the destructor deletes it before Impl
    // goes.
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
    // With no theme controller the icons keep the colours they were given at creation.
    if (auto* theme = ThemeController::instance())
        connect(theme, &ThemeController::themeChanged, this, [this] { d_->restyleControls(); });

    d_->minimap = new chart::Minimap(this);
    d_->minimap->setProperty("auditOverlay", true); // floats over the chart on purpose
    // Moves made from the minimap count as the user's, so a pending centre is dropped.
    connect(d_->minimap, &chart::Minimap::centreRequested, this, [this](QPointF at) {
        d_->userMoved();
        d_->view->centerOn(at);
        d_->moved();
    });
    connect(d_->minimap, &chart::Minimap::zoomRequested, this, [this](double factor) {
        d_->userMoved();
        d_->zoomTo(d_->zoom() * factor, QRectF(d_->view->viewport()->rect()).center());
    });
    // Placed once now; resizeEvent() places them again at every new size.
    d_->placeOverlays();
}

ChartCanvas::~ChartCanvas() {
    // The view and the items call back into the canvas's state: they go before it does.
    delete d_->view;
    delete d_->scene;
}

void ChartCanvas::setChart(const family::Chart& chart, const ChartLook& look) {
    // The look is applied first, so the new chart's cards are measured with it.
    d_->lookFor(look);
    d_->show(chart.nodes, chart.edges);
}

void ChartCanvas::takeChart(family::Chart& chart, const ChartLook& look) {
    d_->lookFor(look);
    d_->show(chart.nodes, std::move(chart.edges));
    // A moved-from vector is valid but its contents are unspecified; clear() makes sure the
    // caller's chart is left with no edges.
    chart.edges.clear();
}

void ChartCanvas::setGhosts(const family::AddRelativeButtons& ghosts) {
    d_->showGhosts(ghosts);
}

void ChartCanvas::setLook(const ChartLook& look) {
    if (d_->lookFor(look))
        d_->view->viewport()->update();
}

void ChartCanvas::setCoveredMargins(const QMargins& margins) {
    // Only stored: the margins count at the next centre or fit.
    d_->covered = margins;
}

void ChartCanvas::setDragToLink(bool on) {
    d_->dragToLink = on;
}

void ChartCanvas::setSelectedPerson(const QString& personId) {
    // Selecting the same person again changes nothing and repaints nothing.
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
    // The request stays pending, so later resizes centre on the card again until the user moves
    // the view.
    d_->pendingCentre = Impl::Centre::Self;
    d_->applyCentre();
}

double ChartCanvas::zoom() const {
    return d_->zoom();
}

void ChartCanvas::setZoom(double zoom) {
    d_->userMoved();
    // A set zoom counts as the user's move and is anchored at the viewport's centre.
    d_->zoomTo(zoom, QRectF(d_->view->viewport()->rect()).center());
}

void ChartCanvas::zoomIn() {
    setZoom(zoom() * kZoomStep);
}

void ChartCanvas::zoomOut() {
    setZoom(zoom() / kZoomStep);
}

void ChartCanvas::fitAll() {
    // The fit stays pending like a centre request, so resizes fit the tree again.
    d_->pendingCentre = Impl::Centre::Fit;
    d_->applyCentre();
}

QGraphicsView* ChartCanvas::view() const {
    return d_->view;
}

QPointF ChartCanvas::cardTopLeft(const QString& nodeId) const {
    const QRectF r = d_->nodeRect(nodeId.toStdString());
    // A card at the scene's origin also gives (0, 0), the same point as an unknown id.
    return r.isNull() ? QPointF() : r.topLeft();
}

// Finds the nearest person card, other than the dragged one, whose top-left lies strictly closer
// than kDropDistance to the drop; equal distances go to the smaller id. Distances are measured
// between top-left corners, from positions in the data.
QString ChartCanvas::dropTarget(const QString& draggedId, QPointF droppedTopLeft) const {
    const std::string dragged = draggedId.toStdString();
    const std::string* best = nullptr;
    double bestDistance = kDropDistance;
    for (const Impl::Node& node : d_->nodes) {
        const std::string& id = node.data.id;
        if (id == dragged || node.data.type != "person")
            continue;
        const double distance = QLineF(node.data.position, droppedTopLeft).length();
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
    // An id that names no card is looked up among the lines.
    auto it = d_->edgeIndex.find(id);
    return it == d_->edgeIndex.end() ? nullptr : d_->edges[it->second].item;
}

QString ChartCanvas::focusedPerson() const {
    return QString::fromStdString(d_->focused);
}

void ChartCanvas::focusPerson(const QString& personId) {
    const std::string id = personId.toStdString();
    // An unknown id clears the focus.
    d_->setFocused(d_->nodeOf(id) ? id : std::string());
}

void ChartCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    d_->placeOverlays();
}

// Paints one person card outside any chart. It builds card data from the arguments, lays out the
// name, sub-label and initials, and scales the card to fit the rect while keeping its proportions.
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
    // Example: a rect half the card's width and tall enough scales by 0.5. The card sits at the
    // rect's top-left and is not centred in any space left over.
    const double scale = std::min(rect.width() / family::kCardWidth, rect.height() / height);
    painter.scale(scale, scale);
    // Drawn in full however small: a preview is looked at closely.
    chart::paintPersonCard(painter,
                           chart::CardPaint{data, look, text, sub, none, initials, nullptr, height, top}, 1);
    painter.restore();
}

} // namespace kh::app
