// The family tree's drawing surface: the chart's person cards, junctions and lines on a dotted
// canvas, with zoom, pan, a minimap, selection, keyboard moves between cards and drag-to-link.
// It draws what the core chart pipeline laid out and never lays anything out itself.
#pragma once

#include "core/family/chart.h"
#include "core/family/chart_design.h"
#include "core/family/relation_labels.h"

#include <QMargins>
#include <QWidget>

#include <memory>

class QGraphicsItem;
class QGraphicsView;

namespace kh::app {

class ChartView;

// How the cards look; everything the canvas needs besides the chart itself.
struct ChartLook {
    QString designId = QStringLiteral("classic"); // one of family::chartDesigns()
    QString accent;                               // the profile's accent colour ("" = default)
    family::LabelSettings labels;                 // relation label display settings
    QString baseDir;                              // library folder, to find card photos
};

class ChartCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinZoom = 0.2;
    static constexpr double kMaxZoom = 1.8;
    static constexpr double kDropDistance = 102; // 0.6 of a card's width

    explicit ChartCanvas(QWidget* parent = nullptr);
    ~ChartCanvas() override;

    // Shows a chart (nodes may include add-relative ghost nodes and their edges). The canvas copies
    // what it draws (the nodes point into the document, which may change later). Items are kept by
    // node id: a change to one person redraws that card only.
    void setChart(const family::Chart& chart, const ChartLook& look);
    // The same, taking the chart's lines (left empty): a big chart's lines are then never held twice.
    void takeChart(family::Chart& chart, const ChartLook& look);
    // Shows these add-relative ghost cards and lines beside the chart's own, in place of any shown
    // before (none: takes them away). The chart is not handed over again.
    void setGhosts(const family::AddRelativeButtons& ghosts);
    void setLook(const ChartLook& look);

    void setDragToLink(bool on);
    // The canvas's edges that controls floating over it cover: the user's card is centred in the rest.
    void setCoveredMargins(const QMargins& margins);
    void setSelectedPerson(const QString& personId); // "" clears; draws the selection
    QString selectedPerson() const;

    // Centres on the middle of the user's card at 0.95 without animation, or when the user's card
    // is not shown fits all cards with 10% padding at a zoom of at most 1.3.
    void centreOnSelf();
    double zoom() const;
    void setZoom(double zoom); // clamped to [kMinZoom, kMaxZoom], around the view's centre
    void zoomIn();
    void zoomOut();
    void fitAll();

    // For tests and the benchmark.
    QGraphicsView* view() const;
    QPointF cardTopLeft(const QString& nodeId) const; // laid-out place, scene coordinates
    // The person whose card's top-left corner is nearest `droppedTopLeft`, other than `draggedId`,
    // when nearer than kDropDistance; "" otherwise.
    QString dropTarget(const QString& draggedId, QPointF droppedTopLeft) const;
    // A card or a line; nullptr when it is not shown or is far from the part in view (items are made
    // only for what is near the view).
    QGraphicsItem* itemFor(const QString& nodeId) const;
    QString focusedPerson() const;             // the card Tab moved to, or ""
    void focusPerson(const QString& personId); // moves the keyboard focus to a card

protected:
    void resizeEvent(QResizeEvent* event) override;

Q_SIGNALS:
    void personClicked(const QString& personId);       // select (and leave add mode)
    void personDoubleClicked(const QString& personId); // edit, or the profile editor for the user
    void personActivated(const QString& personId);     // Enter on the focused card: open its panel
    void backgroundClicked();                          // close the panel, leave add mode
    void addRelativeClicked(const QString& anchorId, const QString& kind); // a ghost card
    void branchToggled(const QString& personId);                           // "Hide branch" / "Show branch"
    // A dragged card was dropped within kDropDistance of `targetId`'s card (the card itself has
    // already gone back to its laid-out place).
    void personDropped(const QString& draggedId, const QString& targetId);

private:
    class Impl;
    friend class Impl;
    friend class ChartView;
    std::unique_ptr<Impl> d_;
};

// A person card as the chart draws it, for previews elsewhere (the design picker): a sample card of
// `sex` ("male", "female", "") in `design`, the user's own look when `isSelf`.
void paintSampleCard(QPainter& painter, const QRectF& rect, const family::ChartDesign& design,
                     const QString& sex, bool isSelf, const QString& accent, const QString& name,
                     const QString& subLabel);

} // namespace kh::app
