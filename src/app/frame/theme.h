// The light and dark palettes as named tokens, the style sheet made from them, and the choice
// between them ("light", "dark", or "system" following the operating system live).
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

namespace kh::app {

struct ThemeTokens {
    bool dark = false;
    QColor bg, surface, surface2, surface3;
    QColor text, textSoft, textFaint;
    QColor border, borderStrong;
    QColor accent, accentSoft, accentText, accentHover;
    QColor ok, warn, danger, info;
    QString sidebar; // CSS gradient or colour text
    QColor sidebarText;
    int radius = 8, radiusSm = 6;

    static const ThemeTokens& light();
    static const ThemeTokens& darkTokens();
    static const ThemeTokens& forScheme(bool dark) { return dark ? darkTokens() : light(); }
};

// The application style sheet for a palette. Widgets choose a look with dynamic properties:
// QPushButton[variant="primary|secondary|danger|ghost|icon"], QFrame[card="true"],
// QLabel[tone="soft|faint|danger"], QLabel[role="title|subtitle|section"].
QString styleSheetFor(const ThemeTokens& tokens);

// Where the operating system's light or dark preference comes from; tests supply their own.
class SystemAppearance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool prefersDark() const = 0;
Q_SIGNALS:
    void changed();
};

// Qt's colour-scheme hint where Qt has one (6.5+), else the application palette's lightness,
// watched through theme-change events.
class QtSystemAppearance final : public SystemAppearance {
    Q_OBJECT
public:
    explicit QtSystemAppearance(QObject* parent = nullptr);
    bool prefersDark() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int desktopWindowLightness_ = 255;
};

// Applies a theme setting to the whole application and keeps following the system while the
// setting is "system".
class ThemeController : public QObject {
    Q_OBJECT
public:
    explicit ThemeController(SystemAppearance& system, QObject* parent = nullptr);

    void setSetting(const QString& setting); // "light", "dark" or "system"
    QString setting() const { return setting_; }
    bool isDark() const { return dark_; }
    const ThemeTokens& tokens() const { return ThemeTokens::forScheme(dark_); }

    // The theme after `setting` in the header toggle's cycle: light → dark → system → light.
    static QString next(const QString& setting);

    static ThemeController* instance(); // the one the application uses, when there is one

Q_SIGNALS:
    void themeChanged(bool dark);

private:
    void apply();
    SystemAppearance& system_;
    QString setting_ = QStringLiteral("light");
    bool dark_ = false;
    bool applied_ = false;
};

} // namespace kh::app
