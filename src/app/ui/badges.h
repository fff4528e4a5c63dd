// Status badges for confidence and research status, and the pill they are drawn as.
#pragma once

#include <QLabel>
#include <QWidget>

namespace kh::app {

enum class Tone { Ok, Info, Warn, Danger, Accent, Muted };

Tone confidenceTone(const QString& value);     // confirmed, likely, possible, disproved
Tone researchStatusTone(const QString& value); // resolved, active, researching, waiting

struct ThemeTokens;
// The text colour and the soft fill of a tone's pill.
QColor toneColour(Tone tone, const ThemeTokens& tokens);
QColor toneFill(Tone tone, const ThemeTokens& tokens);

// The label a value shows: its known label, else the value with its first letter upper-cased.
QString badgeText(const QString& value, const QString& knownLabel);

class Badge : public QLabel {
    Q_OBJECT
public:
    Badge(const QString& text, Tone tone, QWidget* parent = nullptr);
    void setTone(Tone tone);
    Tone tone() const { return tone_; }

private:
    void restyle();
    Tone tone_;
};

} // namespace kh::app

namespace kh::app {

// A research item's kind: its icon and label on a soft tint of the kind's colour.
class KindChip : public QWidget {
    Q_OBJECT
public:
    explicit KindChip(const QString& kind, QWidget* parent = nullptr);
    static QString iconFor(const QString& kind);
    static QColor colourFor(const QString& kind);
    QString text() const;

private:
    QLabel* label_;
};

} // namespace kh::app
