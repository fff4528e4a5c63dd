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
#include <QVarLengthArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace kh::app::chart {

// The colours of one kind of card (by sex, the user's own or not) in a design.
struct CardColours {
    QColor background, border, ring, name, sub;
    int borderWidth = 2, radius = 8;
    double shadowOffset = 0, shadowBlur = 0;
    QColor shadow;
};

// The look every card shares, resolved once per design and accent.
struct CardLook {
    const family::ChartDesign* design = nullptr;
    std::string accent;
    family::LabelSettings labels;
    QColor canvas, dots, selfRing, badge, badgeText;
    QFont nameFont, subFont, initialsFont, badgeFont, pillFont;
    double nameLine = 17, subLine = 14; // line heights

    static CardLook resolve(const QString& designId, const QString& accent,
                            const family::LabelSettings& labels);
    // The lines a name takes on a card, from the advances of its letters (no shaping, so within a
    // few pixels of the laid-out width): nothing when that is too close to call or the name has
    // letters or breaks this cannot judge.
    std::optional<int> estimatedNameLines(const QString& name) const;
    // The height of a name laid out on `lines` lines.
    double nameHeight(int lines) const;
    const CardColours& colours(const std::string& sex, bool isSelf) const;

private:
    CardColours colours_[3][2]; // male, female, unknown; others, the user
    std::shared_ptr<std::unordered_map<char16_t, double>> advances_ =
        std::make_shared<std::unordered_map<char16_t, double>>();
    std::shared_ptr<std::unordered_map<int, double>> lineHeights_ =
        std::make_shared<std::unordered_map<int, double>>();
};

// What one node draws, derived from the chart node (texts as the core gives them).
struct NodeData {
    std::string id, type; // "person", "addRelative" or "junction"
    QPointF position;     // laid-out top-left corner
    QSizeF size;          // laid-out size
    int z = 0;
    bool draggable = true, selectable = true;
    // Person cards.
    std::string name, initials, dates, sex, group, photoPath, relationLabel;
    std::optional<std::string> kinship;
    bool isSelf = false, canCollapse = false, collapsed = false;
    // Ghost cards.
    std::string kind, anchorId, label;

    static NodeData from(const family::ChartNode& node);
    bool operator==(const NodeData&) const = default;
};

// The canvas side of the items: the shared look, selection and focus, photos, and the user's clicks.
class ItemHost {
public:
    virtual ~ItemHost() = default;
    virtual const CardLook& cardLook() const = 0;
    virtual bool isSelected(const std::string& id) const = 0;
    virtual bool isFocused(const std::string& id) const = 0;
    virtual bool canDrag() const = 0;
    virtual const QImage* photo(const QString& path) = 0; // nullptr when there is none
    virtual void cardClicked(const std::string& id, bool onPill) = 0;
    virtual void cardDoubleClicked(const std::string& id) = 0;
    virtual void cardDropped(const std::string& id, QPointF topLeft) = 0;
};

// A card's height (a long name wraps and makes the card taller) and where its content starts.
struct CardMeasure {
    double height = family::kCardHeight;
    double contentTop = 14;
    bool operator==(const CardMeasure&) const = default;
};
// Measures a card without laying out its texts: ghost cards keep their laid-out height.
CardMeasure measureCard(const CardLook& look, const NodeData& data);
// The relation line under a card's name, with the label settings applied.
QString subLabelOf(const NodeData& data, const family::LabelSettings& labels);

// A person card or a ghost add-relative card. Its texts are laid out when it is first drawn; its
// measure comes from the canvas, which measures every card up front to route the lines.
class CardItem : public QGraphicsItem {
public:
    CardItem(ItemHost& host, NodeData data, CardMeasure measure);

    const NodeData& node() const { return data_; }
    // Takes new data; redraws only when something drawn changed.
    void setNode(NodeData data, CardMeasure measure);
    // Lays the texts out again and redraws after the look changed.
    void restyle(CardMeasure measure);
    double cardHeight() const { return measure_.height; }
    QRectF cardRect() const { return {0, 0, data_.size.width(), measure_.height}; }
    QString name() const { return QString::fromStdString(data_.name); }
    QString subLabel() const;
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
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    void layOutTexts();
    ItemHost& host_;
    NodeData data_;
    CardMeasure measure_;
    bool textsReady_ = false;
    QStaticText nameText_, subText_, datesText_, initialsText_;
    QPointF pressScene_;
    bool dragging_ = false, pressed_ = false;
};

// Where a line meets a card or a junction: the chart's handles "t", "pt" and "jt" are the top,
// "b" and "jb" the bottom, "l" and "r" the sides, and any other the centre.
enum class Handle : std::uint8_t { Centre, Top, Bottom, Left, Right };
Handle handleOf(std::string_view name);

struct EdgeData {
    std::string id, source, target;
    Handle sourceHandle = Handle::Centre, targetHandle = Handle::Centre;
    bool straight = false; // a straight line; otherwise smoothed right angles
    QColor stroke;
    double width = 1;
    QList<qreal> dash; // in line widths, empty for a solid line
    QString label;
    int z = 0;

    static EdgeData from(family::ChartEdge edge); // moved from when the caller lets go of it
    bool operator==(const EdgeData&) const = default;
};

// The corners of a line's route between two handle points, and where its label sits.
struct EdgeRoute {
    QVarLengthArray<QPointF, 4> points; // no allocation: a route has at most four corners
    QPointF labelAt;
};
EdgeRoute routeEdge(const EdgeData& edge, QPointF from, QPointF to);
// What a line routed between `from` and `to` covers, its label included.
QRectF edgeBounds(const EdgeData& edge, QPointF from, QPointF to);

// A line between two nodes, with an optional label at its middle (partner lines).
class EdgeItem : public QGraphicsItem {
public:
    EdgeItem(EdgeData data, QPointF from, QPointF to);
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

// Where a line's handle sits on a node rectangle.
QPointF handlePoint(const QRectF& node, Handle handle);

// Paints a person card with its top-left corner at the origin; `lod` is the scale at which it is
// shown (small scales draw a plain block without text).
struct CardPaint {
    const NodeData& data;
    const CardLook& look;
    const QStaticText& name;
    const QStaticText& sub;
    const QStaticText& dates;
    const QStaticText& initials;
    const QImage* photo = nullptr;
    double height = family::kCardHeight;
    double contentTop = 14;
    bool selected = false, focused = false;
};
void paintPersonCard(QPainter& painter, const CardPaint& card, double lod);

// Texts laid out for a card: the name wraps within the card, the others are cut to one line.
QStaticText nameLayout(const QString& name, const QFont& font);
QStaticText lineLayout(const QString& text, const QFont& font, double width);
// The height of a card whose name takes `nameHeight`, and where its content starts.
std::pair<double, double> cardHeightAndTop(const CardLook& look, double nameHeight, bool hasDates);

} // namespace kh::app::chart
