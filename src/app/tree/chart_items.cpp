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
#include <unordered_map>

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

// Colours are parsed once each: the same few come back for every card and line.
QColor colourOf(const std::string& css) {
    // Cached for the life of the program and keyed by the exact CSS text, so spellings such as
    // "#fff" and "#ffffff" each get their own entry even though they parse to the same colour.
    static std::unordered_map<std::string, QColor> parsed;
    auto it = parsed.find(css);
    if (it == parsed.end())
        it = parsed.emplace(css, QColor(QString::fromStdString(css))).first;
    return it->second;
}

// "rgba(r,g,b,a)" or a hex colour.
QColor cssColour(const std::string& css) {
    // A prefix test for "rgba(". The substring drops those five characters and the closing
    // bracket, so "rgba(0,0,0,0.12)" becomes "0,0,0,0.12". The alpha comes out as lround(0.12 *
    // 255) = 31.
    if (css.rfind("rgba(", 0) == 0) {
        const auto parts = QString::fromStdString(css.substr(5, css.size() - 6)).split(u',');
        // Any other number of parts falls through to colourOf and the ordinary QColor parser.
        if (parts.size() == 4)
            return QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt(),
                          int(std::lround(parts[3].trimmed().toDouble() * 255)));
    }
    // Hex and named colours go through the shared parse cache.
    return colourOf(css);
}

// Turns a CSS font-family stack into a QFont. "'A', \"B\", serif" gives the families A and B. The
// generic names are dropped and become the style hint instead.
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

// setPixelSize takes whole pixels, so the size is rounded: 10.6 becomes 11.
QFont sized(QFont font, double pixels, QFont::Weight weight) {
    font.setPixelSize(int(std::lround(pixels)));
    font.setWeight(weight);
    return font;
}

// A soft shadow of a rounded rectangle, blurred once per size and colour and kept.
const QImage& shadowImage(QSizeF size, double radius, double blur, const QColor& colour) {
    // The key holds size, radius, blur and colour. Cards whose heights differ because of longer
    // names therefore each get their own image, but repeated sizes reuse it.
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
    // The image is widened by ceil(blur) on every side so the blur can spread past the rectangle.
    // A 100x50 card with blur 30 gives a 160x110 image.
    const int margin = int(std::ceil(blur));
    QImage image(int(std::ceil(size.width())) + 2 * margin, int(std::ceil(size.height())) + 2 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the shape is drawn.
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The fill colour does not matter: only the alpha of this drawing is kept, and the real
        // colour is applied when the shadow is built below.
        p.setBrush(QColor(0, 0, 0));
        p.drawRoundedRect(QRectF(margin, margin, size.width(), size.height()), radius, radius);
    }
    // Three box blurs of the alpha channel approximate a Gaussian of about blur / 2.
    const int w = image.width(), h = image.height();
    // The alpha values are stored row-major, one int per pixel. tmp is the buffer each pass writes
    // into.
    std::vector<int> alpha(std::size_t(w) * h), tmp(alpha.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[std::size_t(y) * w + x] = qAlpha(image.pixel(x, y));
    // This is the half-width of each box. Blur 30 gives r = 7, a window of 15 pixels. Any blur
    // under 4, including 0, still gets r = 1.
    const int r = std::max(1, int(blur / 4));
    // Each pass runs a sliding-window sum along every row or column. Samples outside the image
    // count as zero, so the edges fade out. The swap at the end leaves the latest result in alpha.
    auto pass = [&](bool horizontal) {
        const int len = horizontal ? w : h, lines = horizontal ? h : w;
        for (int line = 0; line < lines; ++line) {
            auto at = [&](int i) -> int& {
                return horizontal ? alpha[std::size_t(line) * w + i] : alpha[std::size_t(i) * w + line];
            };
            auto out = [&](int i) -> int& {
                return horizontal ? tmp[std::size_t(line) * w + i] : tmp[std::size_t(i) * w + line];
            };
            // This seeds the window for i = 0, covering -r..r. Each step then adds the sample
            // entering at i+r+1 and drops the one leaving at i-r.
            int sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += (i >= 0 && i < len) ? at(i) : 0;
            for (int i = 0; i < len; ++i) {
                // Integer division truncates, which keeps every value within 0..255.
                out(i) = sum / (2 * r + 1);
                const int add = i + r + 1, drop = i - r;
                sum += (add < len ? at(add) : 0) - (drop >= 0 ? at(drop) : 0);
            }
        }
        alpha.swap(tmp);
    };
    // Three horizontal-then-vertical pairs are what turns the box filter into the near-Gaussian
    // falloff.
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The blurred coverage is scaled by the colour's own alpha. A fully covered pixel
            // (255) with a colour of alpha 30 ends at about 30.
            const double a = alpha[std::size_t(y) * w + x] / 255.0 * colour.alphaF();
            // The image format is premultiplied, so each pixel must be premultiplied before it is
            // stored.
            shadow.setPixel(
                x, y,
                qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), int(std::lround(a * 255)))));
        }
    // Stores the finished shadow and returns a reference to the cached copy.
    return *cache.insert(key, shadow);
}

// "0 12px 30px rgba(...)": the vertical offset, blur and colour of a CSS box shadow.
struct Shadow {
    // Only the vertical offset and the blur are read. Any horizontal offset and spread are
    // ignored.
    double dy = 0, blur = 0;
    QColor colour;
};
// "0 12px 30px rgba(0,0,0,0.1)" splits before "rgba" into "0", "12px" and "30px", giving dy 12 and
// blur 30. With fewer than three parts, both stay 0. Without an rgba part, the colour is black at
// alpha 30.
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

// Draws a raised two-step border: white outer strips on the top and left, black on the bottom and
// right, and inner light and dark grey strips 1.5 wide. The bottom and right strips are painted
// last, so they cover the white at the shared corners.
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

// The arrow points down when the branch is collapsed. pillRect measures this same text so that hit
// tests match the painted button.
QString pillText(bool collapsed) {
    return collapsed ? QStringLiteral("\u25be Show branch") : QStringLiteral("\u25b4 Hide branch");
}

} // namespace

// Resolves a design and accent once into ready-made colours, fonts and line heights, so painting
// never parses CSS. The colour table holds three sexes by self/not-self, six entries in all.
CardLook CardLook::resolve(const QString& designId, const QString& accent,
                           const family::LabelSettings& labels) {
    CardLook look;
    look.design = &family::chartDesign(designId.toStdString());
    // An empty accent means the default accent.
    look.accent = accent.isEmpty() ? std::string(family::kDefaultAccent) : accent.toStdString();
    look.labels = labels;
    look.canvas = colourOf(look.design->canvas);
    look.dots = colourOf(look.design->dots);
    const family::SelfColours self = family::selfColours(look.accent);
    look.selfRing = colourOf(self.ring);
    look.badge = colourOf(self.badge);
    look.badgeText = colourOf(self.badgeText);
    const QFont base = fontFromStack(family::cardFont(*look.design), look.design->serif);
    look.nameFont = sized(base, 14, QFont::Bold);
    look.subFont = sized(base, 11, QFont::Normal);
    look.initialsFont = sized(base, 18, QFont::Bold);
    look.badgeFont = sized(base, 9, QFont::ExtraBold);
    look.pillFont = sized(base, 10, QFont::Bold);
    // The height of a one-line name. nameHeight returns it for any count up to 1.
    look.nameLine = QFontMetricsF(look.nameFont).height();
    look.subLine = QFontMetricsF(look.subFont).height();
    // This order must match the index colours() picks: male 0, female 1, anything else 2.
    const char* sexes[] = {"male", "female", ""};
    for (int s = 0; s < 3; ++s)
        for (int isSelf = 0; isSelf < 2; ++isSelf) {
            const family::CardStyle style = family::cardStyle(*look.design, sexes[s], isSelf, look.accent);
            CardColours& c = look.colours_[s][isSelf];
            c.background = colourOf(style.background);
            c.border = colourOf(style.borderColour);
            // The photo ring always comes from the sex colours, whatever the design's card style
            // says.
            c.ring = colourOf(family::sexColours(sexes[s]).ring);
            c.name = colourOf(style.nameColour);
            c.sub = colourOf(style.subColour);
            c.borderWidth = style.borderWidth;
            c.radius = style.radius;
            const Shadow shadow = parseShadow(style.shadow);
            c.shadowOffset = shadow.dy;
            c.shadowBlur = shadow.blur;
            c.shadow = shadow.colour;
        }
    return look;
}

// Predicts the greedy word wrap by adding up cached per-character advances, and returns nullopt
// when unsure. If kTextWidth were 150 and the space 4 wide, words of 60 and 60 join to 124, giving
// one line. A second word of 85 would join to 149, which is within 8 of 150, so the result is
// nullopt.
std::optional<int> CardLook::estimatedNameLines(const QString& name) const {
    constexpr double kTooClose = 8; // pixels either side of the card's text width
    const auto advance = [this](QChar c) {
        auto it = advances_->find(c.unicode());
        if (it == advances_->end())
            it = advances_->emplace(c.unicode(), QFontMetricsF(nameFont).horizontalAdvance(c)).first;
        return it->second;
    };
    // Joined scripts, marks, surrogates and characters a line may break after need the real layout.
    for (const QChar c : name)
        if (c.unicode() >= 0x0300 || !(c.isLetter() || c == u' ' || c == u'.' || c == u'\''))
            return std::nullopt;
    const double space = advance(u' ');
    int lines = 0;
    double line = 0;
    // Empty parts are skipped, so runs of spaces count as one separator here.
    for (const QStringView word : QStringView(name).split(u' ', Qt::SkipEmptyParts)) {
        double width = 0;
        for (const QChar c : word)
            width += advance(c);
        // A word this wide could be broken mid-word by the WrapAtWordBoundaryOrAnywhere layout,
        // which the estimate cannot predict.
        if (width > kTextWidth - kTooClose)
            return std::nullopt; // broken inside the word, or nearly
        const double joined = lines == 0 ? width : line + space + width;
        if (std::abs(joined - kTextWidth) < kTooClose)
            return std::nullopt;
        if (lines == 0 || joined > kTextWidth) {
            ++lines;
            line = width;
        } else {
            line = joined;
        }
    }
    // A name made only of spaces has no words and is still counted as one line.
    return std::max(1, lines);
}

// Multi-line heights are measured once per line count and cached in lineHeights_, so every name of
// the same line count shares one layout cost.
double CardLook::nameHeight(int lines) const {
    if (lines <= 1)
        return nameLine;
    auto it = lineHeights_->find(lines);
    if (it == lineHeights_->end()) {
        // Words each too wide to share a line.
        QStringList words;
        for (int i = 0; i < lines; ++i)
            words << QStringLiteral("MMMMMMM");
        // The sample joins `lines` seven-M words. Each is too wide to share a line, so the real
        // layout gives exactly that many lines' height.
        it = lineHeights_->emplace(lines, nameLayout(words.join(u' '), nameFont).size().height()).first;
    }
    return it->second;
}

const CardColours& CardLook::colours(const std::string& sex, bool isSelf) const {
    // Any sex other than "male" or "female", including "", uses the third entry.
    const int s = sex == "male" ? 0 : sex == "female" ? 1 : 2;
    return colours_[s][isSelf ? 1 : 0];
}

// Copies just what a card draws, so items never point into the document. Ghost nodes return after
// their kind, anchor, label and sex. Other non-person nodes, or nodes without person data, keep
// only their geometry, z and flags.
NodeData NodeData::from(const family::ChartNode& node) {
    NodeData d;
    d.id = node.id;
    d.type = node.type;
    d.position = {node.position.x, node.position.y};
    d.size = {node.width, node.height};
    d.z = node.zIndex;
    d.draggable = node.draggable;
    d.selectable = node.selectable;
    if (node.type == "addRelative") {
        d.kind = node.kind;
        d.anchorId = node.anchorId;
        d.label = node.label;
        d.sex = node.sex;
        return d;
    }
    if (node.type != "person" || !node.person)
        return d;
    const family::Json& person = *node.person;
    d.name = family::fullName(person);
    // Without this fallback an unnamed person would get a blank name line.
    if (d.name.empty())
        d.name = "Unknown person";
    d.initials = family::cardInitials(person);
    d.dates = family::cardDatesLine(person);
    d.sex = family::text(person, "sex");
    d.group = family::text(person, "group");
    // A photo path is read only when the person is an object that has a "photo" entry. Otherwise
    // photoPath stays empty and the initials are drawn.
    if (person.is_object())
        if (auto photo = person.find("photo"); photo != person.end())
            d.photoPath = family::text(*photo, "path");
    d.relationLabel = family::text(person, "displayRelationship");
    d.kinship = node.kinship;
    d.isSelf = node.isSelf;
    d.canCollapse = node.canCollapse;
    d.collapsed = node.collapsedBranch;
    return d;
}

// Names are centred at the card's text width and may wrap at word boundaries or, for an over-long
// word, anywhere. prepare() lays the glyphs out once for the identity transform and this font.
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

QStaticText lineLayout(const QString& text, const QFont& font, double width) {
    // Sub-labels, dates and initials stay on one line: anything wider than `width` is cut with an
    // ellipsis at the right.
    QStaticText out(QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
    out.setTextFormat(Qt::PlainText);
    out.prepare(QTransform(), font);
    return out;
}

// Stacks photo, name, sub-label and the optional dates, and keeps the card at least kCardHeight
// tall. Returns the height and the top of the content, which is centred between the paddings. With
// a name height of 18, a subLine of 14 and no dates, content is 99. If kCardHeight were 140, the
// top would be 14 + (140 - 24 - 99) / 2 = 22.5.
std::pair<double, double> cardHeightAndTop(const CardLook& look, double nameHeight, bool hasDates) {
    double content = kPhoto + kNameGap + nameHeight + kSubGap + look.subLine;
    if (hasDates)
        content += kDatesGap + look.subLine;
    const double height = std::max(family::kCardHeight, kPadTop + content + kPadBottom);
    return {height, kPadTop + (height - kPadTop - kPadBottom - content) / 2};
}

namespace {
// Draws a one-line text centred on `centreX` with its top at `top`.
void drawCentred(QPainter& p, const QStaticText& text, double centreX, double top) {
    // Centres horizontally only; the top is taken as given.
    p.drawStaticText(QPointF(centreX - text.size().width() / 2, top), text);
}
} // namespace

// Paints in item-local coordinates with the card's top-left at (0,0). lod is the view scale. Rings
// come first, then either a flat block when zoomed far out or the full card with shadow, badge,
// photo, texts and branch button.
void paintPersonCard(QPainter& p, const CardPaint& card, double lod) {
    const NodeData& d = card.data;
    const family::ChartDesign& design = *card.look.design;
    const CardColours& c = card.look.colours(d.sex, d.isSelf);
    const QRectF rect(0, 0, d.size.width(), card.height);
    const bool detail = lod >= kDetailScale;

    // The selection ring sits 5 out and the focus ring 9 out from the card. Both fit inside the
    // 30-unit margin of boundingRect.
    if (card.selected || card.focused) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, detail);
        p.setBrush(Qt::NoBrush);
        if (card.selected) {
            p.setPen(QPen(d.isSelf ? card.look.selfRing : c.ring, 3));
            p.drawRoundedRect(rect.adjusted(-5, -5, 5, 5), c.radius + 5, c.radius + 5);
        }
        if (card.focused) {
            p.setPen(QPen(colourOf(design.nameColour), 1.5, Qt::DashLine));
            p.drawRoundedRect(rect.adjusted(-9, -9, 9, 9), c.radius + 9, c.radius + 9);
        }
        p.restore();
    }

    // Below kDetailScale no text, photo or shadow is drawn. A bevelled design uses its background
    // for both fills, so the block is one colour.
    if (!detail) {
        // Far away: a plain block in the card's colours.
        p.fillRect(rect, design.bevelled ? c.background : c.border);
        p.fillRect(rect.adjusted(3, 3, -3, -3), c.background);
        return;
    }

    p.setRenderHint(QPainter::Antialiasing);
    // Shadows are drawn only for non-bevelled designs at scale 0.5 or more. Between 0.45 and 0.5,
    // cards show their detail without a shadow.
    if (!design.bevelled && lod >= kShadowScale) {
        const QImage& img = shadowImage(rect.size(), c.radius, c.shadowBlur, c.shadow);
        const double m = std::ceil(c.shadowBlur);
        // The image is shifted back by its blur margin so the blurred shape lines up with the
        // card, then moved down by the shadow's vertical offset.
        p.drawImage(QRectF(-m, -m + c.shadowOffset, img.width(), img.height()), img);
    }
    if (design.bevelled) {
        p.fillRect(rect, c.background);
        paintBevel(p, rect);
        if (d.isSelf) {
            p.setPen(QPen(card.look.selfRing, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect.adjusted(4, 4, -4, -4));
        }
    } else {
        const double bw = c.borderWidth;
        p.setPen(QPen(c.border, bw));
        p.setBrush(c.background);
        // Insetting by half the border width keeps the whole stroke inside the card rectangle.
        p.drawRoundedRect(rect.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), c.radius, c.radius);
    }

    const double cx = rect.width() / 2;
    // Group dot, top left.
    if (!d.isSelf && !family::groupLabel(d.group).empty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(colourOf(family::groupColour(d.group)));
        p.drawEllipse(QPointF(14, 14), 4.5, 4.5);
    }
    // "YOU" badge, top right.
    if (d.isSelf) {
        // A 38x16 badge, 8 units in from the top-right corner.
        const QRectF badge(rect.width() - 46, 8, 38, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(card.look.badge);
        p.drawRoundedRect(badge, 8, 8);
        p.setPen(card.look.badgeText);
        p.setFont(card.look.badgeFont);
        p.drawText(badge, Qt::AlignCenter, QStringLiteral("YOU"));
    }

    // Photo frame with the photo or the initials.
    const QRectF frame(cx - kPhoto / 2, card.contentTop, kPhoto, kPhoto);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(frame);
    // The photo fills the frame's square inset by the ring width. Without a photo, the initials
    // are centred in the frame using their laid-out size.
    if (card.photo) {
        p.drawImage(frame.adjusted(kPhotoRing, kPhotoRing, -kPhotoRing, -kPhotoRing), *card.photo);
    } else {
        p.setPen(c.ring);
        p.setFont(card.look.initialsFont);
        p.drawStaticText(frame.center() -
                             QPointF(card.initials.size().width(), card.initials.size().height()) / 2,
                         card.initials);
    }
    p.setPen(QPen(c.ring, kPhotoRing));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(frame.adjusted(kPhotoRing / 2, kPhotoRing / 2, -kPhotoRing / 2, -kPhotoRing / 2));

    // Name, sub-label and dates.
    double y = frame.bottom() + kNameGap;
    p.setFont(card.look.nameFont);
    p.setPen(c.name);
    // The name layout spans the full text width from kPadSide and centres itself through
    // AlignHCenter, unlike the sub-label and dates, which are centred by drawCentred.
    p.drawStaticText(QPointF(kPadSide, y), card.name);
    y += card.name.size().height() + kSubGap;
    p.setFont(card.look.subFont);
    p.setPen(c.sub);
    drawCentred(p, card.sub, cx, y);
    // The dates line is drawn only when there are dates, matching the hasDates height that
    // cardHeightAndTop added.
    if (!d.dates.empty())
        drawCentred(p, card.dates, cx, y + card.look.subLine + kDatesGap);

    // Branch button straddling the top edge.
    if (d.canCollapse && !d.isSelf) {
        const QFontMetricsF fm(card.look.pillFont);
        const QString text = pillText(d.collapsed);
        // The text advance plus 8 units of padding each side. pillRect computes the same rectangle
        // for hit tests and tooltips.
        const double w = fm.horizontalAdvance(text) + 16;
        const QRectF pill(cx - w / 2, -9, w, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(design.bevelled ? colourOf(family::sexColours(d.sex).border) : c.border);
        p.drawRoundedRect(pill, 9, 9);
        p.setPen(Qt::white);
        p.setFont(card.look.pillFont);
        p.drawText(pill, Qt::AlignCenter, text);
    }
}

namespace {

// An add-relative card is a dashed rounded outline with a plus in a circle and its label, in the
// sex's border colour. Zoomed out, it is a coloured frame 2 units thick.
void paintGhostCard(QPainter& p, const NodeData& d, const CardLook& look, double lod) {
    const QRectF rect(0, 0, d.size.width(), d.size.height());
    const QColor colour = colourOf(family::sexColours(d.sex).border);
    if (lod < kDetailScale) {
        p.fillRect(rect, colour);
        p.fillRect(rect.adjusted(2, 2, -2, -2), Qt::white);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2, Qt::DashLine));
    p.setBrush(Qt::white);
    p.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 16, 16);
    // A 40-unit circle centred across the card, with its centre 14 above the card's middle. The
    // label box starts 10 below it.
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
               QString::fromStdString(d.label));
}

} // namespace

// Non-person nodes keep their laid-out height with content at kPadTop. Person cards use the name
// estimate first, then a one-line metric test, and full layout only when the name wraps and could
// not be estimated.
CardMeasure measureCard(const CardLook& look, const NodeData& data) {
    if (data.type != "person")
        return {data.size.height(), kPadTop};
    // Adding up the letters of a name shows how many lines it takes (kerning moves a line by a pixel
    // or two); names too close to call are measured, and laid out when they do not fit.
    const QString name = QString::fromStdString(data.name);
    double nameHeight = 0;
    if (const std::optional<int> lines = look.estimatedNameLines(name))
        nameHeight = look.nameHeight(*lines);
    else if (QFontMetricsF(look.nameFont).horizontalAdvance(name) <= kTextWidth)
        nameHeight = look.nameLine;
    else
        nameHeight = nameLayout(name, look.nameFont).size().height();
    const auto [height, top] = cardHeightAndTop(look, nameHeight, !data.dates.empty());
    return {height, top};
}

// Builds a small JSON person from the two fields NodeData keeps, plus the kinship when there is
// one, for the shared sub-label rule.
QString subLabelOf(const NodeData& data, const family::LabelSettings& labels) {
    family::Json person = family::Json::object();
    person["displayRelationship"] = data.relationLabel;
    person["group"] = data.group;
    const std::string* kin = data.kinship ? &*data.kinship : nullptr;
    return QString::fromStdString(family::cardSubLabel(person, data.isSelf, kin, labels));
}

// Only selectable nodes take keyboard focus. Only the left button is accepted, and the z is the
// node's own plus 10.
CardItem::CardItem(ItemHost& host, NodeData data, CardMeasure measure)
    : host_(host)
    , data_(std::move(data))
    , measure_(measure) {
    setFlag(ItemIsFocusable, data_.selectable);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setPos(data_.position);
    setZValue(10 + data_.z);
}

void CardItem::setNode(NodeData data, CardMeasure measure) {
    // An identical node and measure skip the geometry change and the text re-layout.
    if (data == data_ && measure == measure_)
        return;
    // Must come before measure_ changes, because boundingRect depends on the card height.
    prepareGeometryChange();
    data_ = std::move(data);
    measure_ = measure;
    // Texts are laid out again on the next detailed paint, not here.
    textsReady_ = false;
    setPos(data_.position);
    setZValue(10 + data_.z);
    update();
}

// For a look change: the node stays the same, but height and fonts may differ, so geometry and
// texts are refreshed.
void CardItem::restyle(CardMeasure measure) {
    prepareGeometryChange();
    measure_ = measure;
    textsReady_ = false;
    update();
}

QString CardItem::subLabel() const {
    return subLabelOf(data_, host_.cardLook().labels);
}

// Runs lazily from paint, only at a detailed scale, so cards seen only from far away never lay out
// text.
void CardItem::layOutTexts() {
    const CardLook& look = host_.cardLook();
    nameText_ = nameLayout(QString::fromStdString(data_.name), look.nameFont);
    subText_ = lineLayout(subLabel(), look.subFont, kTextWidth);
    datesText_ = lineLayout(QString::fromStdString(data_.dates), look.subFont, kTextWidth);
    // Initials are limited to the photo's width.
    initialsText_ = lineLayout(QString::fromStdString(data_.initials), look.initialsFont, kPhoto);
    textsReady_ = true;
}

QRectF CardItem::pillRect() const {
    // Must mirror paintPersonCard's button condition, or clicks and tooltips would hit a button
    // that is not drawn.
    if (data_.type != "person" || !data_.canCollapse || data_.isSelf)
        return {};
    const QFontMetricsF fm(host_.cardLook().pillFont);
    const double w = fm.horizontalAdvance(pillText(data_.collapsed)) + 16;
    return {data_.size.width() / 2 - w / 2, -9, w, 18};
}

// Priority order: the ghost's label, then the branch button, then the group dot, then the name
// with its sub-label.
QString CardItem::toolTipAt(QPointF local) const {
    if (data_.type == "addRelative")
        return QString::fromStdString(data_.label);
    if (pillRect().contains(local))
        return data_.collapsed ? QObject::tr("Show %1's parents & ancestors").arg(name())
                               : QObject::tr("Hide %1's parents & ancestors").arg(name());
    const std::string groupText = family::groupLabel(data_.group);
    if (!groupText.empty() && !data_.isSelf && QRectF(8, 8, 12, 12).contains(local))
        return QString::fromStdString(groupText);
    return QStringLiteral("%1\n%2").arg(name(), subLabel());
}

// 30 units all round hold the rings and the shadow's spread. The extra 15 below leave room for a
// shadow pushed downward by its offset.
QRectF CardItem::boundingRect() const {
    // Room for the selection and focus rings, the shadow and the branch button.
    return cardRect().adjusted(-30, -30, 30, 45);
}

// Hit testing uses the card plus the button. Winding fill keeps their overlap inside the shape
// instead of cancelling it.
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
    if (data_.type == "addRelative") {
        paintGhostCard(*painter, data_, host_.cardLook(), lod);
        return;
    }
    if (data_.type != "person")
        return;
    const bool detail = lod >= kDetailScale;
    if (detail && !textsReady_)
        layOutTexts();
    // A photo is asked for only at a detailed scale and when there is a path. A null result falls
    // back to the initials in paintPersonCard.
    const QImage* photo =
        data_.photoPath.empty() || !detail ? nullptr : host_.photo(QString::fromStdString(data_.photoPath));
    paintPersonCard(*painter,
                    CardPaint{data_, host_.cardLook(), nameText_, subText_, datesText_, initialsText_, photo,
                              measure_.height, measure_.contentTop, host_.isSelected(data_.id),
                              host_.isFocused(data_.id)},
                    lod);
}

void CardItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Accepting the press makes this item the mouse grabber, so the move and release that follow
    // come here.
    pressScene_ = event->scenePos();
    pressed_ = true;
    dragging_ = false;
    event->accept();
}

void CardItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    // Only draggable person cards move, and only while the host allows dragging. Other presses
    // still end in a click on release.
    if (!pressed_ || data_.type != "person" || !data_.draggable || !host_.canDrag())
        return;
    const QPointF delta = event->scenePos() - pressScene_;
    // The 4-pixel threshold is measured on screen, so it is the same at every zoom. Scene deltas
    // below it are ignored.
    if (!dragging_ &&
        QLineF(event->screenPos(), event->buttonDownScreenPos(Qt::LeftButton)).length() < kDragStart)
        return;
    dragging_ = true;
    // A dragged card floats above every other card while it moves.
    setZValue(5000);
    // The card follows the pointer: its laid-out place plus the scene distance moved since the
    // press.
    setPos(data_.position + delta);
}

void CardItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (!pressed_)
        return;
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        // The dropped top-left is read before the card snaps back to its laid-out place, so the
        // host gets the drop point with the card already home.
        const QPointF dropped = pos();
        setPos(data_.position);
        setZValue(10 + data_.z);
        host_.cardDropped(data_.id, dropped);
        return;
    }
    // The host is told whether the click landed on the branch button, so one handler can toggle
    // the branch or select the person.
    host_.cardClicked(data_.id, pillRect().contains(event->pos()));
}

void CardItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    // A double click on the button is ignored, so toggling a branch never opens the editor. The
    // event is accepted either way.
    if (data_.type == "person" && !pillRect().contains(event->pos()))
        host_.cardDoubleClicked(data_.id);
    event->accept();
}

void CardItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    // Entering sets the tooltip at once, using the same lookup as moving.
    hoverMoveEvent(event);
}

void CardItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    const QString tip = toolTipAt(event->pos());
    // The tooltip is set only when its text changes, so small moves within one zone leave it
    // alone.
    if (tip != toolTip())
        setToolTip(tip);
}

// ---- Lines ----

EdgeData EdgeData::from(family::ChartEdge edge) {
    // The edge is taken by value so its strings can be moved in, not copied.
    EdgeData d;
    d.id = std::move(edge.id);
    d.source = std::move(edge.source);
    d.sourceHandle = handleOf(edge.sourceHandle);
    d.target = std::move(edge.target);
    d.targetHandle = handleOf(edge.targetHandle);
    d.straight = edge.type == "straight";
    d.stroke = colourOf(edge.style.stroke);
    d.width = edge.style.strokeWidth;
    // Qt dash lengths are in units of pen width, so each CSS length is divided by the stroke width
    // (at least 0.5). "6 4" at width 2 becomes 3 and 2.
    if (!edge.style.dash.empty()) {
        // The same few patterns come back for every line.
        static std::unordered_map<std::string, QList<qreal>> parsed;
        auto it = parsed.find(edge.style.dash);
        if (it == parsed.end()) {
            QList<qreal> lengths;
            for (const QString& part :
                 QString::fromStdString(edge.style.dash).split(u' ', Qt::SkipEmptyParts))
                lengths << part.toDouble();
            it = parsed.emplace(edge.style.dash, lengths).first;
        }
        for (const qreal length : it->second)
            d.dash << length / std::max(0.5, d.width);
    }
    if (edge.label)
        d.label = QString::fromStdString(*edge.label);
    d.z = edge.zIndex;
    return d;
}

Handle handleOf(std::string_view name) {
    // Any handle name not listed, including "", maps to Centre.
    if (name == "t" || name == "pt" || name == "jt")
        return Handle::Top;
    if (name == "b" || name == "jb")
        return Handle::Bottom;
    if (name == "l")
        return Handle::Left;
    if (name == "r")
        return Handle::Right;
    return Handle::Centre;
}

// The point on a card's rectangle where a line attaches: an edge's midpoint, or the centre.
QPointF handlePoint(const QRectF& r, Handle handle) {
    switch (handle) {
    case Handle::Top:
        return {r.center().x(), r.top()};
    case Handle::Bottom:
        return {r.center().x(), r.bottom()};
    case Handle::Left:
        return {r.left(), r.center().y()};
    case Handle::Right:
        return {r.right(), r.center().y()};
    case Handle::Centre:
        break;
    }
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

// The text width plus the style's horizontal padding, by its height plus vertical padding, centred
// on `centre`.
QRectF labelRect(const QString& label, QPointF centre) {
    static const QFontMetricsF fm(labelFont());
    const double w = fm.horizontalAdvance(label) + 2 * family::PartnerLabelStyle::paddingX;
    const double h = fm.height() + 2 * family::PartnerLabelStyle::paddingY;
    return {centre.x() - w / 2, centre.y() - h / 2, w, h};
}

// A polyline through `points` with its corners rounded by up to `radius`.
QPainterPath roundedPolyline(const QVarLengthArray<QPointF, 4>& points, double radius) {
    // Each interior corner becomes a curve from `in` to `out`, r back along each segment. r is at
    // most half of either segment, so neighbouring curves never overlap. a=(0,0), b=(0,20),
    // c=(30,20) with radius 5 gives in (0,15) and out (5,20). The 1e-9 floor guards against
    // repeated points.
    QPainterPath path(points.front());
    for (qsizetype i = 1; i + 1 < points.size(); ++i) {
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

// Straight lines take two points. A source at a top handle goes over both ends. Side-to-side lines
// bend at the middle x. All others bend at the middle y: (0,0) to (100,80) runs through (0,40) and
// (100,40), with the label at (50,40).
EdgeRoute routeEdge(const EdgeData& edge, QPointF from, QPointF to) {
    const auto side = [](Handle h) {
        return h == Handle::Left || h == Handle::Right;
    };
    const bool sourceUp = edge.sourceHandle == Handle::Top;
    const bool sourceSide = side(edge.sourceHandle);
    if (edge.straight)
        return {{from, to}, (from + to) / 2};
    if (sourceUp) {
        // Over the top of whatever stands between the two ends.
        const double top = std::min(from.y(), to.y()) - 20;
        return {{from, {from.x(), top}, {to.x(), top}, to}, {(from.x() + to.x()) / 2, top}};
    }
    if (sourceSide && side(edge.targetHandle)) {
        const double mid = (from.x() + to.x()) / 2;
        return {{from, {mid, from.y()}, {mid, to.y()}, to}, {mid, (from.y() + to.y()) / 2}};
    }
    const double mid = (from.y() + to.y()) / 2;
    return {{from, {from.x(), mid}, {to.x(), mid}, to}, {(from.x() + to.x()) / 2, mid}};
}

QRectF edgeBounds(const EdgeData& edge, QPointF from, QPointF to) {
    const EdgeRoute route = routeEdge(edge, from, to);
    // The box of the route's corner points, widened by the stroke width and joined with the label
    // box plus one unit for its border. The rounded corners stay inside this box.
    double left = route.points.front().x(), right = left, top = route.points.front().y(), bottom = top;
    for (const QPointF& p : route.points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    QRectF bounds = QRectF(QPointF(left, top), QPointF(right, bottom))
                        .adjusted(-edge.width, -edge.width, edge.width, edge.width);
    if (!edge.label.isEmpty())
        bounds = bounds.united(labelRect(edge.label, route.labelAt).adjusted(-1, -1, 1, 1));
    return bounds;
}

EdgeItem::EdgeItem(EdgeData data, QPointF from, QPointF to)
    : data_(std::move(data))
    , from_(from)
    , to_(to) {
    setZValue(data_.z);
    setAcceptedMouseButtons(Qt::NoButton);
    route();
}

void EdgeItem::setEdge(EdgeData data) {
    if (data == data_)
        return;
    data_ = std::move(data);
    setZValue(data_.z);
    route();
}

void EdgeItem::setEnds(QPointF from, QPointF to) {
    // Unchanged ends with a path already built skip re-routing. An empty path is always routed.
    if (from == from_ && to == to_ && !path_.isEmpty())
        return;
    from_ = from;
    to_ = to;
    route();
}

void EdgeItem::route() {
    prepareGeometryChange();
    const EdgeRoute r = routeEdge(data_, from_, to_);
    path_ = roundedPolyline(r.points, 5); // a straight line has no corners to round
    labelAt_ = r.labelAt;
    bounds_ = edgeBounds(data_, from_, to_);
    update();
}

QRectF EdgeItem::boundingRect() const {
    return bounds_;
}

QPainterPath EdgeItem::shape() const {
    QPainterPathStroker stroker;
    // The stroked outline is at least 6 units wide, so thin lines still have a usable shape for
    // hit tests.
    stroker.setWidth(std::max(6.0, data_.width));
    return stroker.createStroke(path_);
}

void EdgeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const double lod = option->levelOfDetailFromTransform(painter->worldTransform());
    // Antialiasing is switched off when zoomed far out, matching the cards' detail threshold.
    painter->setRenderHint(QPainter::Antialiasing, lod >= kDetailScale);
    QPen pen(data_.stroke, data_.width);
    if (!data_.dash.isEmpty())
        pen.setDashPattern(data_.dash);
    // Flat caps end dashes and lines exactly at their points, instead of running past them.
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path_);
    // Partner labels are drawn only at a detailed scale. Far away, only the line is drawn.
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
