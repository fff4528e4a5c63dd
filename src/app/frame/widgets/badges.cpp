/*
 * Maps record values to colour tones and draws small pill-shaped labels in those tones.
 * confidenceTone and researchStatusTone turn known values into a Tone and anything else into
 * Muted, and badgeText chooses the text to show. Badge builds its look as a style sheet from the
 * theme tokens current when it restyles. It keeps those colours until setTone runs again.
 */
#include "app/frame/widgets/badges.h"

#include "app/frame/theme.h"

namespace kh::app {

Tone confidenceTone(const QString& value) {
    // Matches are exact and case-sensitive, so "Confirmed" falls through to Muted.
    if (value == u"confirmed")
        return Tone::Ok;
    if (value == u"likely")
        return Tone::Info;
    if (value == u"possible")
        return Tone::Warn;
    if (value == u"disproved")
        return Tone::Danger;
    return Tone::Muted;
}

Tone researchStatusTone(const QString& value) {
    if (value == u"resolved")
        return Tone::Ok;
    if (value == u"active")
        return Tone::Info;
    if (value == u"researching")
        return Tone::Accent;
    if (value == u"waiting")
        return Tone::Warn;
    return Tone::Muted;
}

// A non-empty known label wins. Otherwise the first character is upper-cased, so "possible"
// becomes "Possible". An empty value stays empty.
QString badgeText(const QString& value, const QString& knownLabel) {
    if (!knownLabel.isEmpty())
        return knownLabel;
    if (value.isEmpty())
        return value;
    return value.left(1).toUpper() + value.mid(1);
}

Badge::Badge(const QString& text, Tone tone, QWidget* parent)
    : QLabel(text, parent)
    , tone_(tone) {
    setAlignment(Qt::AlignCenter);
    restyle();
}

void Badge::setTone(Tone tone) {
    tone_ = tone;
    restyle();
}

void Badge::restyle() {
    const ThemeController* theme = ThemeController::instance();
    const ThemeTokens& t = theme ? theme->tokens() : ThemeTokens::light();
    QColor color;
    switch (tone_) {
    case Tone::Ok:
        color = t.ok;
        break;
    case Tone::Info:
        color = t.info;
        break;
    case Tone::Warn:
        color = t.warn;
        break;
    case Tone::Danger:
        color = t.danger;
        break;
    case Tone::Accent:
        color = t.dark ? t.accent : t.accentText;
        break;
    case Tone::Muted:
        color = t.textSoft;
        break;
    }
    // Accent uses the soft accent colour as it is. Every other tone fills with its own text colour
    // made translucent: alpha 0.18 on a dark theme and 0.12 on a light one.
    QColor fill = tone_ == Tone::Accent ? t.accentSoft : color;
    if (tone_ != Tone::Accent)
        fill.setAlphaF(t.dark ? 0.18 : 0.12);
    // color.name() gives #rrggbb, so the text colour is opaque; only the fill carries alpha,
    // through rgba().
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, %5); border-radius: 9px;"
                                 " padding: 2px 8px; font-size: 11.5px; font-weight: 650; }")
                      .arg(color.name())
                      .arg(fill.red())
                      .arg(fill.green())
                      .arg(fill.blue())
                      .arg(fill.alphaF()));
}

} // namespace kh::app
