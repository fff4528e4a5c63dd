/*
 * Maps confidence and research-status values to tones. It turns a tone into a text colour and a
 * translucent fill from the current theme tokens, and styles Badge labels and KindChip pills with
 * them. Badge restyles only on construction and on setTone, reading the theme at that moment.
 * KindChip takes its icon from a fixed table and its colour and label from the model's
 * research-kind vocabulary.
 */
#include "app/ui/badges.h"

#include "app/ui/icons.h"
#include "app/ui/theme.h"
#include "core/model/vocabulary.h"

#include <QHBoxLayout>
#include <QHash>

namespace kh::app {

// Matching is exact and case-sensitive; unknown or empty values get the muted tone.
Tone confidenceTone(const QString& value) {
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

// A non-empty known label wins; otherwise only the first character is upper-cased, so
// "researching" gives "Researching" and an empty value stays empty.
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

// Muted breaks out of the switch and shares the soft text colour returned below.
QColor toneColour(Tone tone, const ThemeTokens& t) {
    switch (tone) {
    case Tone::Ok:
        return t.ok;
    case Tone::Info:
        return t.info;
    case Tone::Warn:
        return t.warn;
    case Tone::Danger:
        return t.danger;
    case Tone::Accent:
        // Accent uses the accent colour on dark themes and the accent text colour on light ones.
        return t.dark ? t.accent : t.accentText;
    case Tone::Muted:
        break;
    }
    return t.textSoft;
}

QColor toneFill(Tone tone, const ThemeTokens& t) {
    // Accent has its own soft token; every other tone reuses its text colour at 18% opacity on
    // dark themes and 12% on light ones.
    if (tone == Tone::Accent)
        return t.accentSoft;
    QColor fill = toneColour(tone, t);
    fill.setAlphaF(t.dark ? 0.18 : 0.12);
    return fill;
}

void Badge::restyle() {
    const ThemeController* theme = ThemeController::instance();
    const ThemeTokens& t = theme ? theme->tokens() : ThemeTokens::light();
    const QColor color = toneColour(tone_, t);
    const QColor fill = toneFill(tone_, t);
    // The fill is written as rgba with alpha as a 0–1 fraction, because color.name() gives only
    // #RRGGBB and would drop the transparency.
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, %5); border-radius: 9px;"
                                 " padding: 2px 8px; font-size: 11.5px; font-weight: 650; }")
                      .arg(color.name())
                      .arg(fill.red())
                      .arg(fill.green())
                      .arg(fill.blue())
                      .arg(fill.alphaF()));
}

} // namespace kh::app

namespace kh::app {

QString KindChip::iconFor(const QString& kind) {
    static const QHash<QString, QString> icons = {
        {"person", "user"},
        {"social", "share-2"},
        {"group", "users"},
        {"website", "globe"},
        {"contact", "phone"},
        {"email", "mail"},
        {"document", "file-text"},
        {"photo", "camera"},
        {"location", "map-pin"},
        {"organisation", "building-2"},
        {"timeline-event", "calendar"},
        {"registry", "clipboard-list"},
        {"note", "sticky-note"},
        {"other", "folder"},
        {"dna-match", "dna"},
    };
    // Kinds missing from the table fall back to the document icon.
    return icons.value(kind, QStringLiteral("file-text"));
}

QColor KindChip::colourFor(const QString& kind) {
    // The std::string is held in a named local so it outlives any view colourOf returns into it.
    const std::string value = kind.toStdString();
    const std::string_view colour = model::colourOf(model::researchKinds(), value, "#8B94A0");
    // A string_view need not be null-terminated, so its length is passed explicitly.
    return QColor(QString::fromLatin1(colour.data(), static_cast<qsizetype>(colour.size())));
}

KindChip::KindChip(const QString& kind, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("kindChip"));
    setAttribute(Qt::WA_StyledBackground);
    const QColor colour = colourFor(kind);
    // The tint is the kind colour at 12% opacity, scoped to #kindChip so the child labels are not
    // given the rule.
    setStyleSheet(
        QStringLiteral("QWidget#kindChip { background: rgba(%1, %2, %3, 0.12); border-radius: 10px; }")
            .arg(colour.red())
            .arg(colour.green())
            .arg(colour.blue()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 2, 9, 2);
    row->setSpacing(5);
    auto* glyph = new QLabel;
    glyph->setPixmap(iconPixmap(iconFor(kind), colour, 13));
    const std::string value = kind.toStdString(); // labelOf may answer a view of it
    const std::string_view label = model::labelOf(model::researchKinds(), value);
    label_ = new QLabel(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
    // A transparent background lets the chip's tint show through the label.
    label_->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11.5px; font-weight: 650; background: transparent;")
            .arg(colour.name()));
    row->addWidget(glyph);
    row->addWidget(label_);
}

// Returns the vocabulary label shown, not the kind key.
QString KindChip::text() const {
    return label_->text();
}

} // namespace kh::app
