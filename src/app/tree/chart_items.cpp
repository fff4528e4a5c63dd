// Card and line items of the chart, and the one painter of a person card.
#include "app/tree/chart_items.h"

#include "core/family/family_json.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QHash>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace kh::app::chart {

namespace {

constexpr double kPadTop = 14, kPadSide = 10, kPadBottom = 10;
constexpr double kPhoto = 56, kPhotoRing = 2.5;
constexpr double kNameGap = 8, kSubGap = 3, kDatesGap = 2;
constexpr double kTextWidth = family::kCardWidth - 2 * kPadSide;
// Below this scale a 14-pixel name would be smaller than about 6 pixels: cards become blocks.
constexpr double kDetailScale = 0.45;
constexpr double kShadowScale = 0.5;
constexpr double kDragStart = 4; // pixels of movement before a press becomes a drag

QColor colourOf(const std::string& css) {
    return QColor(QString::fromStdString(css));
}

// "rgba(r,g,b,a)" or a hex colour.
QColor cssColour(const std::string& css) {
    if (css.rfind("rgba(", 0) == 0) {
        const auto parts = QString::fromStdString(css.substr(5, css.size() - 6)).split(u',');
        if (parts.size() == 4)
            return QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt(),
                          int(std::lround(parts[3].trimmed().toDouble() * 255)));
    }
    return colourOf(css);
}

QFont fontFromStack(const std::string& stack, bool serif) {
    QStringList families;
    for (QString f : QString::fromStdString(stack).split(u',')) {
        f = f.trimmed();
        f.remove(u'\'');
        f.remove(u'"');
        if (!f.isEmpty() && f != u"serif" && f != u"sans-serif")
            families << f;
    }
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    return font;
}

QFont sized(QFont font, double pixels, QFont::Weight weight) {
    font.setPixelSize(int(std::lround(pixels)));
    font.setWeight(weight);
    return font;
}

// A soft shadow of a rounded rectangle, blurred once per size and colour and kept.
const QImage& shadowImage(QSizeF size, double radius, double blur, const QColor& colour) {
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1x%2r%3b%4c%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radius)
                            .arg(blur)
                            .arg(colour.name(QColor::HexArgb));
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    const int margin = int(std::ceil(blur));
    QImage image(int(std::ceil(size.width())) + 2 * margin, int(std::ceil(size.height())) + 2 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0));
        p.drawRoundedRect(QRectF(margin, margin, size.width(), size.height()), radius, radius);
    }
    // Three box blurs of the alpha channel approximate a Gaussian of about blur / 2.
    const int w = image.width(), h = image.height();
    std::vector<int> alpha(std::size_t(w) * h), tmp(alpha.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[std::size_t(y) * w + x] = qAlpha(image.pixel(x, y));
    const int r = std::max(1, int(blur / 4));
    auto pass = [&](bool horizontal) {
        const int len = horizontal ? w : h, lines = horizontal ? h : w;
        for (int line = 0; line < lines; ++line) {
            auto at = [&](int i) -> int& {
                return horizontal ? alpha[std::size_t(line) * w + i] : alpha[std::size_t(i) * w + line];
            };
            auto out = [&](int i) -> int& {
                return horizontal ? tmp[std::size_t(line) * w + i] : tmp[std::size_t(i) * w + line];
            };
            int sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += (i >= 0 && i < len) ? at(i) : 0;
            for (int i = 0; i < len; ++i) {
                out(i) = sum / (2 * r + 1);
                const int add = i + r + 1, drop = i - r;
                sum += (add < len ? at(add) : 0) - (drop >= 0 ? at(drop) : 0);
            }
        }
        alpha.swap(tmp);
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double a = alpha[std::size_t(y) * w + x] / 255.0 * colour.alphaF();
            shadow.setPixel(
                x, y,
                qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), int(std::lround(a * 255)))));
        }
    return *cache.insert(key, shadow);
}

// "0 12px 30px rgba(...)": the vertical offset, blur and colour of a CSS box shadow.
struct Shadow {
    double dy = 0, blur = 0;
    QColor colour;
};
Shadow parseShadow(const std::string& css) {
    Shadow s;
    const QString text = QString::fromStdString(css);
    const auto at = text.indexOf(u"rgba");
    const auto parts = text.left(at < 0 ? text.size() : at).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() >= 3) {
        s.dy = QString(parts[1]).remove(QStringLiteral("px")).toDouble();
        s.blur = QString(parts[2]).remove(QStringLiteral("px")).toDouble();
    }
    s.colour = at < 0 ? QColor(0, 0, 0, 30) : cssColour(text.mid(at).toStdString());
    return s;
}

void paintBevel(QPainter& p, const QRectF& r) {
    auto strip = [&](QRectF rect, const QColor& c) {
        p.fillRect(rect, c);
    };
    const double x = r.left(), y = r.top(), w = r.width(), h = r.height();
    strip({x, y, w, 2}, Qt::white);
    strip({x, y, 2, h}, Qt::white);
    strip({x, y + h - 2, w, 2}, Qt::black);
    strip({x + w - 2, y, 2, h}, Qt::black);
    strip({x + 2, y + 2, w - 4, 1.5}, QColor(0xdf, 0xdf, 0xdf));
    strip({x + 2, y + 2, 1.5, h - 4}, QColor(0xdf, 0xdf, 0xdf));
    strip({x + 2, y + h - 3.5, w - 4, 1.5}, QColor(0x80, 0x80, 0x80));
    strip({x + w - 3.5, y + 2, 1.5, h - 4}, QColor(0x80, 0x80, 0x80));
}

QString pillText(bool collapsed) {
    return collapsed ? QStringLiteral("\u25be Show branch") : QStringLiteral("\u25b4 Hide branch");
}

} // namespace

CardLook CardLook::resolve(const QString& designId, const QString& accent,
                           const family::LabelSettings& labels) {
    CardLook look;
    look.design = &family::chartDesign(designId.toStdString());
    look.accent = accent.isEmpty() ? std::string(family::kDefaultAccent) : accent.toStdString();
    look.labels = labels;
    look.canvas = colourOf(look.design->canvas);
    look.dots = colourOf(look.design->dots);
    const QFont base = fontFromStack(family::cardFont(*look.design), look.design->serif);
    look.nameFont = sized(base, 14, QFont::Bold);
    look.subFont = sized(base, 11, QFont::Normal);
    look.initialsFont = sized(base, 18, QFont::Bold);
    look.badgeFont = sized(base, 9, QFont::ExtraBold);
    look.pillFont = sized(base, 10, QFont::Bold);
    return look;
}

NodeData NodeData::from(const family::ChartNode& node) {
    NodeData d;
    d.id = QString::fromStdString(node.id);
    d.type = QString::fromStdString(node.type);
    d.position = {node.position.x, node.position.y};
    d.size = {node.width, node.height};
    d.z = node.zIndex;
    d.draggable = node.draggable;
    d.selectable = node.selectable;
    if (node.type == "addRelative") {
        d.kind = QString::fromStdString(node.kind);
        d.anchorId = QString::fromStdString(node.anchorId);
        d.label = QString::fromStdString(node.label);
        d.sex = QString::fromStdString(node.sex);
        return d;
    }
    if (node.type != "person" || !node.person)
        return d;
    const family::Json& person = *node.person;
    const std::string name = family::fullName(person);
    d.name = name.empty() ? QStringLiteral("Unknown person") : QString::fromStdString(name);
    d.initials = QString::fromStdString(family::cardInitials(person));
    d.dates = QString::fromStdString(family::cardDatesLine(person));
    d.sex = QString::fromStdString(family::text(person, "sex"));
    d.group = QString::fromStdString(family::text(person, "group"));
    const family::Json* photo = person.is_object() && person.contains("photo") ? &person["photo"] : nullptr;
    if (photo)
        d.photoPath = QString::fromStdString(family::text(*photo, "path"));
    d.relationLabel = family::text(person, "displayRelationship");
    d.personGroup = family::text(person, "group");
    d.kinship = node.kinship;
    d.isSelf = node.isSelf;
    d.canCollapse = node.canCollapse;
    d.collapsed = node.collapsedBranch;
    return d;
}

QStaticText nameLayout(const QString& name, const QFont& font) {
    QStaticText text(name);
    text.setTextFormat(Qt::PlainText);
    text.setTextWidth(kTextWidth);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text.setTextOption(option);
    text.prepare(QTransform(), font);
    return text;
}

void paintPersonCard(QPainter& p, const CardPaint& card, double lod) {
    const NodeData& d = card.data;
    const family::ChartDesign& design = *card.look.design;
    const family::CardStyle style =
        family::cardStyle(design, d.sex.toStdString(), d.isSelf, card.look.accent);
    const QRectF rect(0, 0, d.size.width(), card.height);
    const QColor background = colourOf(style.background), border = colourOf(style.borderColour);
    const bool detail = lod >= kDetailScale;

    if (card.selected || card.focused) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, detail);
        p.setBrush(Qt::NoBrush);
        if (card.selected) {
            QColor ring = colourOf(family::sexColours(d.sex.toStdString()).ring);
            if (d.isSelf)
                ring = colourOf(family::selfColours(card.look.accent).ring);
            p.setPen(QPen(ring, 3));
            p.drawRoundedRect(rect.adjusted(-5, -5, 5, 5), style.radius + 5, style.radius + 5);
        }
        if (card.focused) {
            p.setPen(QPen(colourOf(design.nameColour), 1.5, Qt::DashLine));
            p.drawRoundedRect(rect.adjusted(-9, -9, 9, 9), style.radius + 9, style.radius + 9);
        }
        p.restore();
    }

    if (!detail) {
        // Far away: a plain block in the card's colours.
        p.fillRect(rect, design.bevelled ? background : border);
        p.fillRect(rect.adjusted(3, 3, -3, -3), background);
        return;
    }

    p.setRenderHint(QPainter::Antialiasing);
    if (!design.bevelled && lod >= kShadowScale) {
        const Shadow s = parseShadow(style.shadow);
        const QImage& img = shadowImage(rect.size(), style.radius, s.blur, s.colour);
        const double m = std::ceil(s.blur);
        p.drawImage(QRectF(-m, -m + s.dy, img.width(), img.height()), img);
    }
    if (design.bevelled) {
        p.fillRect(rect, background);
        paintBevel(p, rect);
        if (d.isSelf) {
            p.setPen(QPen(colourOf(family::selfColours(card.look.accent).ring), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect.adjusted(4, 4, -4, -4));
        }
    } else {
        const double bw = style.borderWidth;
        p.setPen(QPen(border, bw));
        p.setBrush(background);
        p.drawRoundedRect(rect.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), style.radius, style.radius);
    }

    const double cx = rect.width() / 2;
    // Group dot, top left.
    if (!family::groupLabel(d.personGroup).empty() && !d.isSelf) {
        p.setPen(Qt::NoPen);
        p.setBrush(colourOf(family::groupColour(d.personGroup)));
        p.drawEllipse(QPointF(14, 14), 4.5, 4.5);
    }
    // "YOU" badge, top right.
    if (d.isSelf) {
        const family::SelfColours self = family::selfColours(card.look.accent);
        const QRectF badge(rect.width() - 46, 8, 38, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(colourOf(self.badge));
        p.drawRoundedRect(badge, 8, 8);
        p.setPen(colourOf(self.badgeText));
        p.setFont(card.look.badgeFont);
        p.drawText(badge, Qt::AlignCenter, QStringLiteral("YOU"));
    }

    // Photo frame with the photo or the initials.
    const QColor ring = colourOf(family::sexColours(d.sex.toStdString()).ring);
    const QRectF frame(cx - kPhoto / 2, card.contentTop, kPhoto, kPhoto);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(frame);
    if (card.photo) {
        const QRectF inner = frame.adjusted(kPhotoRing, kPhotoRing, -kPhotoRing, -kPhotoRing);
        p.drawImage(inner, *card.photo);
    } else {
        p.setPen(ring);
        p.setFont(card.look.initialsFont);
        p.drawText(frame, Qt::AlignCenter, d.initials);
    }
    p.setPen(QPen(ring, kPhotoRing));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(frame.adjusted(kPhotoRing / 2, kPhotoRing / 2, -kPhotoRing / 2, -kPhotoRing / 2));

    // Name, sub-label and dates.
    double y = frame.bottom() + kNameGap;
    p.setFont(card.look.nameFont);
    p.setPen(colourOf(style.nameColour));
    p.drawStaticText(QPointF(kPadSide, y), card.name);
    y += card.name.size().height() + kSubGap;
    const QFontMetricsF sub(card.look.subFont);
    p.setFont(card.look.subFont);
    p.setPen(colourOf(style.subColour));
    p.drawText(QRectF(kPadSide, y, kTextWidth, sub.height()), Qt::AlignHCenter | Qt::AlignTop, card.sub);
    if (!card.dates.isEmpty()) {
        y += sub.height() + kDatesGap;
        p.drawText(QRectF(kPadSide, y, kTextWidth, sub.height()), Qt::AlignHCenter | Qt::AlignTop,
                   card.dates);
    }

    // Branch button straddling the top edge.
    if (d.canCollapse && !d.isSelf) {
        const QFontMetricsF fm(card.look.pillFont);
        const QString text = pillText(d.collapsed);
        const double w = fm.horizontalAdvance(text) + 16;
        const QRectF pill(cx - w / 2, -9, w, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(border.isValid() && !design.bevelled
                       ? border
                       : colourOf(family::sexColours(d.sex.toStdString()).border));
        p.drawRoundedRect(pill, 9, 9);
        p.setPen(Qt::white);
        p.setFont(card.look.pillFont);
        p.drawText(pill, Qt::AlignCenter, text);
    }
}

namespace {

void paintGhostCard(QPainter& p, const NodeData& d, const CardLook& look, double lod) {
    const QRectF rect(0, 0, d.size.width(), d.size.height());
    const QColor colour = colourOf(family::sexColours(d.sex.toStdString()).border);
    if (lod < kDetailScale) {
        p.fillRect(rect, colour);
        p.fillRect(rect.adjusted(2, 2, -2, -2), Qt::white);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2, Qt::DashLine));
    p.setBrush(Qt::white);
    p.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 16, 16);
    const QRectF circle(rect.width() / 2 - 20, rect.height() / 2 - 34, 40, 40);
    p.setPen(QPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
    p.drawLine(circle.center() - QPointF(8, 0), circle.center() + QPointF(8, 0));
    p.drawLine(circle.center() - QPointF(0, 8), circle.center() + QPointF(0, 8));
    QFont font = look.nameFont;
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(QColor(0x4b, 0x55, 0x63));
    p.drawText(QRectF(kPadSide, circle.bottom() + 10, kTextWidth, 20), Qt::AlignHCenter | Qt::AlignTop,
               d.label);
}

} // namespace

CardItem::CardItem(ItemHost& host, NodeData data)
    : host_(host)
    , data_(std::move(data)) {
    setFlag(ItemIsFocusable, data_.selectable);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setPos(data_.position);
    setZValue(10 + data_.z);
    QGraphicsItem::setData(0, data_.id);
    layOut();
}

void CardItem::setNode(NodeData data) {
    if (data == data_)
        return;
    prepareGeometryChange();
    data_ = std::move(data);
    setPos(data_.position);
    setZValue(10 + data_.z);
    layOut();
    update();
}

void CardItem::restyle() {
    prepareGeometryChange();
    layOut();
    update();
}

void CardItem::layOut() {
    height_ = data_.size.height();
    if (data_.type != u"person")
        return;
    const CardLook& look = host_.cardLook();
    const std::string* kin = data_.kinship ? &*data_.kinship : nullptr;
    family::Json person = family::Json::object();
    person["displayRelationship"] = data_.relationLabel;
    person["group"] = data_.personGroup;
    sub_ = QString::fromStdString(family::cardSubLabel(person, data_.isSelf, kin, look.labels));
    nameText_ = nameLayout(data_.name, look.nameFont);
    const QFontMetricsF fm(look.subFont);
    subShown_ = fm.elidedText(sub_, Qt::ElideRight, kTextWidth);
    datesShown_ = fm.elidedText(data_.dates, Qt::ElideRight, kTextWidth);
    double content = kPhoto + kNameGap + nameText_.size().height() + kSubGap + fm.height();
    if (!data_.dates.isEmpty())
        content += kDatesGap + fm.height();
    height_ = std::max(data_.size.height(), kPadTop + content + kPadBottom);
    contentTop_ = kPadTop + (height_ - kPadTop - kPadBottom - content) / 2;
    setToolTip(QStringLiteral("%1\n%2").arg(data_.name, sub_));
}

QRectF CardItem::pillRect() const {
    if (data_.type != u"person" || !data_.canCollapse || data_.isSelf)
        return {};
    const QFontMetricsF fm(host_.cardLook().pillFont);
    const double w = fm.horizontalAdvance(pillText(data_.collapsed)) + 16;
    return {data_.size.width() / 2 - w / 2, -9, w, 18};
}

QString CardItem::toolTipAt(QPointF local) const {
    if (data_.type == u"addRelative")
        return data_.label;
    if (pillRect().contains(local))
        return data_.collapsed ? QObject::tr("Show %1's parents & ancestors").arg(data_.name)
                               : QObject::tr("Hide %1's parents & ancestors").arg(data_.name);
    const std::string groupText = family::groupLabel(data_.personGroup);
    if (!groupText.empty() && !data_.isSelf && QRectF(8, 8, 12, 12).contains(local))
        return QString::fromStdString(groupText);
    return QStringLiteral("%1\n%2").arg(data_.name, sub_);
}

QRectF CardItem::boundingRect() const {
    // Room for the selection and focus rings, the shadow and the branch button.
    return QRectF(0, 0, data_.size.width(), height_).adjusted(-30, -30, 30, 45);
}

QPainterPath CardItem::shape() const {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill); // the button overlaps the card's top edge
    path.addRect(cardRect());
    if (const QRectF pill = pillRect(); !pill.isEmpty())
        path.addRect(pill);
    return path;
}

void CardItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const double lod = option->levelOfDetailFromTransform(painter->worldTransform());
    if (data_.type == u"addRelative") {
        paintGhostCard(*painter, data_, host_.cardLook(), lod);
        return;
    }
    if (data_.type != u"person")
        return;
    const QImage* photo =
        data_.photoPath.isEmpty() || lod < kDetailScale ? nullptr : host_.photo(data_.photoPath);
    paintPersonCard(*painter,
                    CardPaint{data_, host_.cardLook(), nameText_, subShown_, datesShown_, photo, height_,
                              contentTop_, host_.isSelected(data_.id), host_.isFocused(data_.id)},
                    lod);
}

void CardItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    pressScene_ = event->scenePos();
    pressed_ = true;
    dragging_ = false;
    event->accept();
}

void CardItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!pressed_ || data_.type != u"person" || !data_.draggable || !host_.canDrag())
        return;
    const QPointF delta = event->scenePos() - pressScene_;
    if (!dragging_ &&
        QLineF(event->screenPos(), event->buttonDownScreenPos(Qt::LeftButton)).length() < kDragStart)
        return;
    dragging_ = true;
    setZValue(5000);
    setPos(data_.position + delta);
}

void CardItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (!pressed_)
        return;
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        const QPointF dropped = pos();
        setPos(data_.position);
        setZValue(10 + data_.z);
        host_.cardDropped(data_.id, dropped);
        return;
    }
    host_.cardClicked(data_.id, pillRect().contains(event->pos()));
}

void CardItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    if (data_.type == u"person" && !pillRect().contains(event->pos()))
        host_.cardDoubleClicked(data_.id);
    event->accept();
}

void CardItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    const QString tip = toolTipAt(event->pos());
    if (tip != toolTip())
        setToolTip(tip);
}

// ---- Lines ----

EdgeData EdgeData::from(const family::ChartEdge& edge) {
    EdgeData d;
    d.id = QString::fromStdString(edge.id);
    d.source = QString::fromStdString(edge.source);
    d.sourceHandle = QString::fromStdString(edge.sourceHandle);
    d.target = QString::fromStdString(edge.target);
    d.targetHandle = QString::fromStdString(edge.targetHandle);
    d.type = QString::fromStdString(edge.type);
    d.stroke = colourOf(edge.style.stroke);
    d.width = edge.style.strokeWidth;
    for (const QString& part : QString::fromStdString(edge.style.dash).split(u' ', Qt::SkipEmptyParts))
        d.dash << part.toDouble() / std::max(0.5, d.width);
    if (edge.label)
        d.label = QString::fromStdString(*edge.label);
    d.z = edge.zIndex;
    return d;
}

QPointF handlePoint(const QRectF& r, const QString& handle) {
    if (handle == u"t" || handle == u"pt" || handle == u"jt")
        return {r.center().x(), r.top()};
    if (handle == u"b" || handle == u"jb")
        return {r.center().x(), r.bottom()};
    if (handle == u"l")
        return {r.left(), r.center().y()};
    if (handle == u"r")
        return {r.right(), r.center().y()};
    return r.center();
}

namespace {

const QFont& labelFont() {
    static const QFont font = [] {
        QFont f;
        f.setPixelSize(family::PartnerLabelStyle::fontSize);
        f.setWeight(QFont::ExtraBold);
        return f;
    }();
    return font;
}

QRectF labelRect(const QString& label, QPointF centre) {
    const QFontMetricsF fm(labelFont());
    const double w = fm.horizontalAdvance(label) + 2 * family::PartnerLabelStyle::paddingX;
    const double h = fm.height() + 2 * family::PartnerLabelStyle::paddingY;
    return {centre.x() - w / 2, centre.y() - h / 2, w, h};
}

// A polyline through `points` with its corners rounded by up to `radius`.
QPainterPath roundedPolyline(const std::vector<QPointF>& points, double radius) {
    QPainterPath path(points.front());
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const QPointF a = points[i - 1], b = points[i], c = points[i + 1];
        const double r = std::min({radius, QLineF(a, b).length() / 2, QLineF(b, c).length() / 2});
        const QPointF in = b + (a - b) * (r / std::max(1e-9, QLineF(a, b).length()));
        const QPointF out = b + (c - b) * (r / std::max(1e-9, QLineF(b, c).length()));
        path.lineTo(in);
        path.quadTo(b, out);
    }
    path.lineTo(points.back());
    return path;
}

} // namespace

EdgeItem::EdgeItem(EdgeData data)
    : data_(std::move(data)) {
    setZValue(data_.z);
    QGraphicsItem::setData(0, data_.id);
    setAcceptedMouseButtons(Qt::NoButton);
}

void EdgeItem::setEdge(EdgeData data) {
    if (data == data_)
        return;
    data_ = std::move(data);
    setZValue(data_.z);
    route();
}

void EdgeItem::setEnds(QPointF from, QPointF to) {
    if (from == from_ && to == to_ && !path_.isEmpty())
        return;
    from_ = from;
    to_ = to;
    route();
}

void EdgeItem::route() {
    prepareGeometryChange();
    const QString& sh = data_.sourceHandle;
    const QString& th = data_.targetHandle;
    const bool sourceUp = sh == u"pt" || sh == u"t" || sh == u"jt";
    const bool sourceSide = sh == u"l" || sh == u"r";
    if (data_.type == u"straight") {
        path_ = QPainterPath(from_);
        path_.lineTo(to_);
        labelAt_ = (from_ + to_) / 2;
    } else if (sourceUp) {
        // Over the top of whatever stands between the two ends.
        const double top = std::min(from_.y(), to_.y()) - 20;
        path_ = roundedPolyline({from_, {from_.x(), top}, {to_.x(), top}, to_}, 5);
        labelAt_ = {(from_.x() + to_.x()) / 2, top};
    } else if (sourceSide && (th == u"l" || th == u"r")) {
        const double mid = (from_.x() + to_.x()) / 2;
        path_ = roundedPolyline({from_, {mid, from_.y()}, {mid, to_.y()}, to_}, 5);
        labelAt_ = {mid, (from_.y() + to_.y()) / 2};
    } else {
        const double mid = (from_.y() + to_.y()) / 2;
        path_ = roundedPolyline({from_, {from_.x(), mid}, {to_.x(), mid}, to_}, 5);
        labelAt_ = {(from_.x() + to_.x()) / 2, mid};
    }
    bounds_ = path_.boundingRect().adjusted(-data_.width, -data_.width, data_.width, data_.width);
    if (!data_.label.isEmpty())
        bounds_ = bounds_.united(labelRect(data_.label, labelAt_).adjusted(-1, -1, 1, 1));
    update();
}

QRectF EdgeItem::boundingRect() const {
    return bounds_;
}

QPainterPath EdgeItem::shape() const {
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(6.0, data_.width));
    return stroker.createStroke(path_);
}

void EdgeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const double lod = option->levelOfDetailFromTransform(painter->worldTransform());
    painter->setRenderHint(QPainter::Antialiasing, lod >= kDetailScale);
    QPen pen(data_.stroke, data_.width);
    if (!data_.dash.isEmpty())
        pen.setDashPattern(data_.dash);
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path_);
    if (data_.label.isEmpty() || lod < kDetailScale)
        return;
    using S = family::PartnerLabelStyle;
    const QRectF box = labelRect(data_.label, labelAt_);
    painter->setPen(QPen(QColor(QString::fromLatin1(S::border)), 1));
    painter->setBrush(QColor(QString::fromLatin1(S::background)));
    painter->drawRoundedRect(box, S::radius, S::radius);
    painter->setPen(QColor(QString::fromLatin1(S::colour)));
    painter->setFont(labelFont());
    painter->drawText(box, Qt::AlignCenter, data_.label);
}

} // namespace kh::app::chart
