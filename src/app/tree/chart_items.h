// The chart's scene items: person cards, ghost add-relative cards and the lines between them, each
// holding a copy of what it draws so that the document may change under the canvas.
#pragma once

#include "core/family/chart.h"
#include "core/family/chart_design.h"
#include "core/family/relation_labels.h"

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QPainterPath>
#include <QStaticText>

namespace kh::app::chart {

// The look every card shares, resolved once per design and accent.
struct CardLook {
    const family::ChartDesign* design = nullptr;
    std::string accent;
    family::LabelSettings labels;
    QColor canvas, dots;
    QFont nameFont, subFont, initialsFont, badgeFont, pillFont;

    static CardLook resolve(const QString& designId, const QString& accent,
                            const family::LabelSettings& labels);
};

// What one node draws, derived from the chart node.
struct NodeData {
    QString id, type; // "person", "addRelative" or "junction"
    QPointF position; // laid-out top-left corner
    QSizeF size;      // laid-out size
    int z = 0;
    bool draggable = true, selectable = true;
    // Person cards.
    QString name, initials, dates, sex, group, photoPath;
    std::string relationLabel, personGroup;
    std::optional<std::string> kinship;
    bool isSelf = false, canCollapse = false, collapsed = false;
    // Ghost cards.
    QString kind, anchorId, label;

    static NodeData from(const family::ChartNode& node);
    bool operator==(const NodeData&) const = default;
};

// The canvas side of the items: the shared look, selection and focus, photos, and the user's clicks.
class ItemHost {
public:
    virtual ~ItemHost() = default;
    virtual const CardLook& cardLook() const = 0;
    virtual bool isSelected(const QString& id) const = 0;
    virtual bool isFocused(const QString& id) const = 0;
    virtual bool canDrag() const = 0;
    virtual const QImage* photo(const QString& path) = 0; // nullptr when there is none
    virtual void cardClicked(const QString& id, bool onPill) = 0;
    virtual void cardDoubleClicked(const QString& id) = 0;
    virtual void cardDropped(const QString& id, QPointF topLeft) = 0;
};

// A person card or a ghost add-relative card.
class CardItem : public QGraphicsItem {
public:
    CardItem(ItemHost& host, NodeData data);

    const NodeData& node() const { return data_; }
    // Takes new data; redraws only when something drawn changed.
    void setNode(NodeData data);
    // Lays the texts out again after the look changed.
    void restyle();
    double cardHeight() const { return height_; }
    QRectF cardRect() const { return {0, 0, data_.size.width(), height_}; }
    QString subLabel() const { return sub_; }
    QRectF pillRect() const; // empty when the card has no branch button
    QString toolTipAt(QPointF local) const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override; // the card and its branch button, not its shadow
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    void layOut();
    ItemHost& host_;
    NodeData data_;
    QString sub_;
    QStaticText nameText_;
    QString subShown_, datesShown_;
    double height_ = family::kCardHeight;
    double contentTop_ = 14;
    QPointF pressScene_;
    bool dragging_ = false, pressed_ = false;
};

struct EdgeData {
    QString id, source, sourceHandle, target, targetHandle, type;
    QColor stroke;
    double width = 1;
    QList<qreal> dash; // in line widths, empty for a solid line
    QString label;
    int z = 0;

    static EdgeData from(const family::ChartEdge& edge);
    bool operator==(const EdgeData&) const = default;
};

// A line between two nodes, with an optional label at its middle (partner lines).
class EdgeItem : public QGraphicsItem {
public:
    explicit EdgeItem(EdgeData data);
    const EdgeData& edge() const { return data_; }
    void setEdge(EdgeData data);
    // Routes the line between the two handle points; redraws only when the route changed.
    void setEnds(QPointF from, QPointF to);
    QPainterPath path() const { return path_; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void route();
    EdgeData data_;
    QPointF from_, to_;
    QPainterPath path_;
    QPointF labelAt_;
    QRectF bounds_;
};

// Where an edge handle ("t", "pt", "b", "l", "r", "jt", "jb") sits on a node rectangle.
QPointF handlePoint(const QRectF& node, const QString& handle);

// Paints a person card into `rect` (its top-left at the card's corner); `lod` is the scale at which
// it is shown (small scales draw a plain block without text).
struct CardPaint {
    const NodeData& data;
    const CardLook& look;
    const QStaticText& name;
    const QString& sub;
    const QString& dates;
    const QImage* photo = nullptr;
    double height = family::kCardHeight;
    double contentTop = 14;
    bool selected = false, focused = false;
};
void paintPersonCard(QPainter& painter, const CardPaint& card, double lod);

// Name layout shared by the chart and the sample cards.
QStaticText nameLayout(const QString& name, const QFont& font);

} // namespace kh::app::chart
