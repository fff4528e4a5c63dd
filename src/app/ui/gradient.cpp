/*
 * Turns a CSS linear-gradient() text into a QLinearGradient fitted to a rectangle, and paints a
 * rounded banner with it. cssLinearGradient removes the outer function, splits the arguments at
 * top-level commas, takes an optional leading angle or "to side", and then reads a colour with an
 * optional percentage from each remaining part. An unreadable colour, or fewer than two stops,
 * yields no gradient. Missing positions are filled in, and the end points are placed through the
 * box centre along the angle. GradientBanner keeps the text and parses it again on every paint,
 * falling back to a solid brand colour.
 */
#include "app/ui/gradient.h"

#include "app/ui/theme.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QtMath>

namespace kh::app {

namespace {

// Splits at commas that are not inside parentheses.
QStringList topLevelParts(const QString& text) {
    QStringList parts;
    int depth = 0;
    QString current;
    // Depth tracking keeps commas inside rgb() together: "rgba(0, 0, 0, .5), red" gives two parts,
    // not five.
    for (QChar c : text) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (c == u',' && depth == 0) {
            parts << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // Only a blank trailing part is dropped. A blank middle part ("red,,blue") stays and later
    // fails as a colour.
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

std::optional<QColor> parseColour(const QString& text) {
    // Matches rgb() or rgba() with three numeric channels and an optional fourth alpha, given
    // either as a fraction or as a percentage.
    static const QRegularExpression rgb(
        QStringLiteral(R"(^rgba?\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*(?:,\s*([\d.]+%?)\s*)?\)$)"));
    const auto m = rgb.match(text);
    if (m.hasMatch()) {
        // Channels are rounded and clamped, so 12.6 becomes 13 and 300 becomes 255.
        QColor c(qBound(0, qRound(m.captured(1).toDouble()), 255),
                 qBound(0, qRound(m.captured(2).toDouble()), 255),
                 qBound(0, qRound(m.captured(3).toDouble()), 255));
        if (!m.captured(4).isEmpty()) {
            QString a = m.captured(4);
            // "50%" and "0.5" both give an alpha of 0.5; values outside 0–1 are clamped.
            const double alpha = a.endsWith(u'%') ? a.chopped(1).toDouble() / 100.0 : a.toDouble();
            c.setAlphaF(qBound(0.0, alpha, 1.0));
        }
        return c;
    }
    // Any other text is handed to QColor::fromString, which reads the hex forms and the colour
    // names Qt knows.
    const QColor named = QColor::fromString(text);
    if (named.isValid())
        return named;
    return std::nullopt;
}

std::optional<double> angleOf(const QString& part) {
    // Units are converted to degrees: "0.25turn" gives 90, and "-45deg" stays -45.
    static const QRegularExpression deg(QStringLiteral(R"(^(-?[\d.]+)(deg|turn|rad)$)"));
    const auto m = deg.match(part);
    if (m.hasMatch()) {
        const double v = m.captured(1).toDouble();
        if (m.captured(2) == u"turn")
            return v * 360.0;
        if (m.captured(2) == u"rad")
            return qRadiansToDegrees(v);
        return v;
    }
    // Diagonals are checked before single sides and words are found by contains(), so "to top
    // right" and "to right top" both give 45, and "to bottom" gives 180.
    if (!part.startsWith(QStringLiteral("to ")))
        return std::nullopt;
    const QString side = part.mid(3).simplified();
    const bool top = side.contains(u"top"), bottom = side.contains(u"bottom");
    const bool left = side.contains(u"left"), right = side.contains(u"right");
    if (top && right)
        return 45.0;
    if (bottom && right)
        return 135.0;
    if (bottom && left)
        return 225.0;
    if (top && left)
        return 315.0;
    if (top)
        return 0.0;
    if (right)
        return 90.0;
    if (left)
        return 270.0;
    if (bottom)
        return 180.0;
    return std::nullopt;
}

} // namespace

std::optional<QLinearGradient> cssLinearGradient(const QString& css, const QRectF& box) {
    const QString text = css.trimmed();
    static const QRegularExpression outer(QStringLiteral(R"(^linear-gradient\((.*)\)$)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const auto m = outer.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QStringList parts = topLevelParts(m.captured(1));
    // 180 points downward, the CSS default when no direction is given.
    double angle = 180.0;
    // The first part is tested lowercased. If it is not an angle it stays in the list and is read
    // as the first colour stop.
    if (!parts.isEmpty())
        if (auto a = angleOf(parts.first().toLower())) {
            angle = *a;
            parts.removeFirst();
        }
    struct Stop {
        QColor colour;
        std::optional<double> at;
    };
    QList<Stop> stops;
    for (const QString& part : parts) {
        // "#13284A 55%": the colour, then an optional position.
        const int split = part.lastIndexOf(u' ');
        QString colourText = part, position;
        if (split > 0 && part.endsWith(u'%') && !part.endsWith(u')')) {
            colourText = part.left(split).trimmed();
            position = part.mid(split + 1);
        }
        auto colour = parseColour(colourText);
        if (!colour)
            return std::nullopt;
        std::optional<double> at;
        if (!position.isEmpty())
            at = position.chopped(1).toDouble() / 100.0;
        stops.append({*colour, at});
    }
    if (stops.size() < 2)
        return std::nullopt;
    // Stops without a position are spread evenly between their neighbours.
    if (!stops.first().at)
        stops.first().at = 0.0;
    if (!stops.last().at)
        stops.last().at = 1.0;
    // A run of unpositioned stops is spaced evenly: with stops at 0, ?, ? and 0.9, j is 3 and the
    // gaps get 0.3 and 0.6.
    for (int i = 1; i < stops.size() - 1; ++i) {
        if (stops[i].at)
            continue;
        int j = i;
        // The loop always ends, because the last stop was given a position above.
        while (!stops[j].at)
            ++j;
        const double from = *stops[i - 1].at, to = *stops[j].at;
        for (int k = i; k < j; ++k)
            stops[k].at = from + (to - from) * (k - i + 1) / (j - i + 1);
    }

    // The gradient line passes through the centre at `angle` (0 = up, clockwise), long enough that
    // the corners get the end colours, as CSS draws it.
    const double rad = qDegreesToRadians(angle);
    // (dx, dy) is the unit direction with 0 degrees pointing up and y growing downward: 90 degrees
    // gives (1, 0), 180 gives (0, 1).
    const double dx = qSin(rad), dy = -qCos(rad);
    // Half the box projected onto the direction: a 200×100 box at 45 degrees gives (141.4 + 70.7)
    // / 2 ≈ 106, so the ends reach the corners.
    const double half = (qAbs(box.width() * dx) + qAbs(box.height() * dy)) / 2.0;
    const QPointF centre = box.center();
    QLinearGradient gradient(centre - QPointF(dx, dy) * half, centre + QPointF(dx, dy) * half);
    double last = 0.0;
    for (const Stop& stop : stops) {
        // Each stop is clamped to lie no earlier than the previous one and no later than 1: "red
        // 60%, blue 20%" puts blue at 0.6.
        last = qBound(last, *stop.at, 1.0);
        gradient.setColorAt(last, stop.colour);
    }
    return gradient;
}

GradientBanner::GradientBanner(const QString& css, QWidget* parent)
    : QWidget(parent)
    , css_(css) {
    setProperty("banner", true);
}

void GradientBanner::setGradient(const QString& css) {
    css_ = css;
    update();
}

// The CSS text is parsed again on each paint, so a resize refits the gradient to the new
// rectangle.
void GradientBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Rounded corners with a 14-pixel radius; the fill stays inside this path.
    path.addRoundedRect(QRectF(rect()), 14, 14);
    const auto gradient = cssLinearGradient(css_, QRectF(rect()));
    p.fillPath(path, gradient ? QBrush(*gradient) : QBrush(brand::kNavy));
}

} // namespace kh::app
