// The light and dark palettes as named tokens, the style sheet made from them, and the choice
// between them ("light", "dark", or "system" following the operating system live).
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QWidget;

#include <vector>

namespace kh::app {

// The brand's own colours, the same in both themes (the About banner, the sidebar's light look).
namespace brand {
inline const QColor kNavy{0x13, 0x28, 0x4A};
inline const QColor kGold{0xD3, 0xB2, 0x6A};
// Dark text on light user colours (banners, cards tinted with the user's accent).
inline const QColor kInk{0x1B, 0x2A, 0x4A};
// The privacy lock's curtain, over everything in either theme.
inline constexpr const char* kLockGradient = "linear-gradient(160deg, #1B2A4A 0%, #142038 100%)";
inline constexpr const char* kBannerGradient =
    "linear-gradient(135deg, #13284A 0%, #0F2140 55%, #0B1830 100%)";
} // namespace brand

// The user's own accent before they choose one (their card, banner and dashboard icons).
inline const QColor kDefaultAccent{0xC8, 0xA2, 0x48};

// The accent colours offered for the user's own profile, with their names.
struct AccentSwatch {
    const char* name;
    const char* colour;
};
const std::vector<AccentSwatch>& accentSwatches();

struct ThemeTokens {
    bool dark = false;
    QColor bg, surface, surface2, surface3;
    QColor text, textSoft, textFaint;
    QColor border, borderStrong;
    QColor accent, accentSoft, accentText, accentHover;
    QColor ok, warn, danger, info;
    QColor backdrop; // dims the window behind a dialog
    // The chosen row of a pick list: its outline and fill.
    QColor choiceLine, choiceFill;
    QString sidebar; // CSS gradient or colour text
    QColor sidebarText;
    int radius = 8, radiusSm = 6;

    static const ThemeTokens& light();
    static const ThemeTokens& darkTokens();
    static const ThemeTokens& forScheme(bool dark) { return dark ? darkTokens() : light(); }
};

// The tokens of the theme the application shows (light when no theme controller runs).
const ThemeTokens& tokens();

// The application style sheet for a palette. Widgets choose a look with dynamic properties:
// QPushButton[variant="primary|secondary|danger|ghost|icon"], QFrame[card="true"],
// QLabel[tone="soft|faint|danger|accent"], QLabel[role="title|subtitle|section"].
QString styleSheetFor(const ThemeTokens& tokens);

// Applies the style sheet again to `widget` and its children after a look-choosing property changed.
void repolish(QWidget* widget);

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
    ~ThemeController() override;

    void setSetting(const QString& setting); // "light", "dark" or "system"
    QString setting() const { return setting_; }
    bool isDark() const { return dark_; }
    const ThemeTokens& tokens() const { return ThemeTokens::forScheme(dark_); }

    // The theme after `setting` in the header toggle's cycle: light → dark → system → light.
    static QString next(const QString& setting);

    static ThemeController* instance(); // the one the application uses, when there is one

Q_SIGNALS:
    void themeChanged(bool dark);
    // The chosen setting changed ("system" to "light" may leave the colours as they were).
    void settingChanged(const QString& setting);

private:
    void apply();
    SystemAppearance& system_;
    QString setting_ = QStringLiteral("light");
    bool dark_ = false;
    bool applied_ = false;
};

} // namespace kh::app
