/*
 * Paints a live preview of the profile banner. show() stores the accent, the trimmed gradient text
 * and the name, works out the text colour once, and schedules a repaint that paintEvent carries
 * out. The background is the parsed gradient when one is given and parses; otherwise it is a soft
 * diagonal blend of two whitened tints of the accent. The accent fills a circle at the left, with
 * the name and a caption to its right.
 */
#include "app/home/banner_preview.h"

#include "app/ui/gradient.h"
#include "core/family/colour.h"

#include <QPainter>
#include <QPainterPath>

namespace kh::app {

namespace {
// A string that QColor cannot parse yields an invalid colour.
QColor qcolour(const std::string& hex) {
    return QColor(QString::fromStdString(hex));
}
} // namespace

BannerPreview::BannerPreview(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("bannerPreview"));
    setMinimumHeight(84);
    // Computed from the default accent with no gradient, so the text colour is right before show()
    // is first called.
    text_ = textColourFor(accent_, {});
}

QColor BannerPreview::textColourFor(const QString& accent, const QString& gradient) {
    const double luminance =
        gradient.trimmed().isEmpty()
            ? family::relativeLuminance(family::mixTowardWhite(accent.toStdString(), 0.74))
            : family::gradientLuminance(gradient.toStdString());
    return luminance > 0.55 ? brand::kInk : QColor(Qt::white);
}

void BannerPreview::show(const QString& accent, const QString& gradient, const QString& name) {
    accent_ = accent;
    gradient_ = gradient.trimmed();
    name_ = name;
    text_ = textColourFor(accent_, gradient_);
    update();
}

void BannerPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    std::optional<QLinearGradient> fill;
    if (!gradient_.isEmpty())
        fill = cssLinearGradient(gradient_, box);
    // fill is still empty when the gradient text is blank or cssLinearGradient returns nothing,
    // and then the accent blend is used.
    if (!fill) {
        // 135 degrees: from the top-left corner to the bottom-right one.
        const std::string accent = accent_.toStdString();
        QLinearGradient soft(box.topLeft(), box.bottomRight());
        soft.setColorAt(0, qcolour(family::mixTowardWhite(accent, 0.60)));
        soft.setColorAt(1, qcolour(family::mixTowardWhite(accent, 0.86)));
        fill = soft;
    }
    p.fillPath(shape, *fill);

    const QRectF circle(box.left() + 20, box.center().y() - 18, 36, 36);
    p.setPen(Qt::NoPen);
    // An accent string that is not a valid colour falls back to the default accent for the circle.
    p.setBrush(QColor(accent_).isValid() ? QColor(accent_) : kDefaultAccent);
    p.drawEllipse(circle);

    QFont title = font();
    title.setPixelSize(16);
    title.setBold(true);
    p.setFont(title);
    p.setPen(text_);
    // The text box starts 14 px right of the circle. The name is bottom-aligned and the caption
    // top-aligned, and both meet 2 px below the box's vertical centre.
    const QRectF textBox(circle.right() + 14, box.top(), box.width() - circle.right() - 30, box.height());
    p.drawText(textBox.adjusted(0, 0, 0, -box.height() / 2 + 2), Qt::AlignLeft | Qt::AlignBottom,
               name_.isEmpty() ? tr("Your name") : name_);
    QFont small = font();
    small.setPixelSize(12);
    p.setFont(small);
    p.drawText(textBox.adjusted(0, box.height() / 2 + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               tr("This is how your banner will look"));
}

} // namespace kh::app
