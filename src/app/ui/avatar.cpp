/*
 * Paints a fixed-size square avatar. When there is an image, it is scaled to cover a clip that is
 * a circle or a rounded square. Otherwise the name's initials are drawn on the theme's soft
 * accent. Each setter stores its value and asks for a repaint.
 */
#include "app/ui/avatar.h"

#include "app/ui/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace kh::app {

QString initialsOf(const QString& name) {
    // simplified collapses runs of whitespace, so "  mary   ann lee " splits into three words and
    // gives MA.
    const QStringList words = name.simplified().split(u' ', Qt::SkipEmptyParts);
    QString letters;
    for (int i = 0; i < words.size() && i < 2; ++i) {
        // Whole characters, so a name in a script outside the BMP keeps its first letter intact.
        const QString& w = words[i];
        // A leading high surrogate takes its low surrogate along, so the pair is not split.
        letters += w.at(0).isHighSurrogate() && w.size() > 1 ? w.left(2) : w.left(1);
    }
    // A blank or whitespace-only name gives "?".
    return letters.isEmpty() ? QStringLiteral("?") : letters.toUpper();
}

Avatar::Avatar(int size, QWidget* parent)
    : QWidget(parent)
    , size_(size) {
    setFixedSize(size, size);
}

void Avatar::setName(const QString& name) {
    name_ = name;
    setAccessibleName(name);
    update();
}

void Avatar::setImage(const QImage& image) {
    image_ = image;
    update();
}

void Avatar::setRound(bool round) {
    round_ = round;
    update();
}

void Avatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    const QRectF box(0, 0, size_, size_);
    if (round_)
        clip.addEllipse(box);
    else
        clip.addRoundedRect(box, size_ * 0.22, size_ * 0.22);
    p.setClipPath(clip);
    if (!image_.isNull()) {
        // Cover: fill the square, cropping the longer side.
        const QSizeF scaled = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target((size_ - scaled.width()) / 2, (size_ - scaled.height()) / 2, scaled.width(),
                            scaled.height());
        p.drawImage(target, image_);
        return;
    }
    // Without a theme controller the light tokens are used.
    const ThemeController* theme = ThemeController::instance();
    const ThemeTokens& t = theme ? theme->tokens() : ThemeTokens::light();
    p.fillPath(clip, t.accentSoft);
    QFont font = p.font();
    // Initials are 36% of the side and at least 8 px: 14 px at size 40.
    font.setPixelSize(std::max(8, qRound(size_ * 0.36)));
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(t.dark ? t.accent : t.accentText);
    p.drawText(box, Qt::AlignCenter, initials());
}

} // namespace kh::app
