/*
 * Builds the application's look from two fixed sets of colour tokens, light and dark.
 * ThemeController picks one from the user's setting ("light", "dark" or "system") and the system's
 * preference, then pushes it into the application palette and into a style sheet made by replacing
 * @names in one template. QtSystemAppearance answers whether the system prefers dark and signals
 * changes, which the controller follows only in the "system" setting. Free functions hand the
 * tokens to painting code through the one registered controller, with the light set when none
 * exists, and repolish refreshes widgets whose style-sheet properties changed.
 */
#include "app/ui/theme.h"

#include "app/ui/icons.h"
#include "app/ui/library_screen_style.h"
#include "app/ui/notes_style.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QWidget>

namespace kh::app {

namespace {

// Tokens for the light setting; the values are fixed, and the sidebar here is gradient text that
// styleSheetFor replaces with its own qlineargradient.
ThemeTokens makeLight() {
    ThemeTokens t;
    t.dark = false;
    t.bg = QColor("#f5f7f9");
    t.surface = QColor("#ffffff");
    t.surface2 = QColor("#eef2f5");
    t.surface3 = QColor("#e3e9ee");
    t.text = QColor("#1d2b36");
    t.textSoft = QColor("#51616d");
    t.textFaint = QColor("#8493a0");
    t.border = QColor("#dde4ea");
    t.borderStrong = QColor("#c6d0d8");
    t.accent = QColor("#D3B26A");
    t.accentSoft = QColor("#F7F0DD");
    t.accentText = QColor("#13284A");
    t.accentHover = QColor("#C8A456");
    t.ok = QColor("#3a8a5f");
    t.warn = QColor("#b9842b");
    t.danger = QColor("#b8473f");
    t.info = QColor("#4a6da7");
    t.sidebar = QStringLiteral("linear-gradient(180deg, #13284A 0%, #0F2140 55%, #0B1830 100%)");
    // Backdrop alpha is a share of 255: 0.45 gives qRound(114.75) = 115.
    t.backdrop = QColor(8, 14, 20, qRound(255 * 0.45));
    t.choiceLine = QColor("#28466b");
    t.choiceFill = QColor("#eef3fb");
    // Sidebar text keeps an alpha of qRound(193.8) = 194, which the @sidebarText rgba() carries
    // into the sheet.
    t.sidebarText = QColor(255, 255, 255, qRound(255 * 0.76));
    return t;
}

// Dark counterpart; its sidebar is a plain colour starting with '#', which the style sheet gets
// unchanged.
ThemeTokens makeDark() {
    ThemeTokens t;
    t.dark = true;
    t.bg = QColor("#11181d");
    t.surface = QColor("#1a242b");
    t.surface2 = QColor("#202d35");
    t.surface3 = QColor("#28373f");
    t.text = QColor("#e7eef2");
    t.textSoft = QColor("#a9b8c1");
    t.textFaint = QColor("#6f828d");
    t.border = QColor("#2a3942");
    t.borderStrong = QColor("#38505c");
    t.accent = QColor("#4ba6c6");
    t.accentSoft = QColor("#1c333c");
    t.accentText = QColor("#07151b");
    t.accentHover = QColor("#5fb6d4");
    t.ok = QColor("#5bb583");
    t.warn = QColor("#d6a955");
    t.danger = QColor("#e07a72");
    t.info = QColor("#7ea0d8");
    t.sidebar = QStringLiteral("#0e1519");
    // Dark backdrop alpha: qRound(140.25) = 140, heavier than light's 115.
    t.backdrop = QColor(0, 0, 0, qRound(255 * 0.55));
    t.choiceLine = QColor("#7ea0d8");
    t.choiceFill = QColor("#1f2c3d");
    // Dark sidebar text is opaque, so its rgba() alpha in the sheet is 1.
    t.sidebarText = QColor("#9fb0bb");
    return t;
}

QString hex(const QColor& c) {
    // HexRgb drops the alpha channel, so translucent values go through rgba instead.
    return c.name(QColor::HexRgb);
}
QString rgba(const QColor& c, double alpha) {
    // alpha is a 0–1 fraction written as given: colour (10, 20, 30) with 0.1 gives "rgba(10, 20,
    // 30, 0.1)".
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// The controller instance() answers; set by each constructor, cleared only by that same
// controller's destructor.
ThemeController* gInstance = nullptr;

// The select's arrow for the style sheet, which takes images by file name only: drawn once per
// colour into a folder that lives as long as the application.
QString chevronFile(const QColor& colour) {
    // Static, so it is made on first call and removed with its files when the program ends; if it
    // could not be made, the path is still returned but no file is written there.
    static QTemporaryDir dir;
    const QString path =
        dir.path() + QStringLiteral("/chevron-") + colour.name().mid(1) + QStringLiteral(".png");
    // One file per colour, drawn once at 12 px and ratio 2 and reused on later theme switches.
    if (dir.isValid() && !QFile::exists(path))
        iconPixmap(QStringLiteral("chevron-down"), colour, 12, 2.0).save(path, "PNG");
    return path;
}

} // namespace

const std::vector<AccentSwatch>& accentSwatches() {
    // The same list object is returned on every call.
    static const std::vector<AccentSwatch> list = {
        {"Gold", "#C8A248"}, {"Ocean", "#3E78B2"},    {"Forest", "#3E9E6E"}, {"Teal", "#2FA3A3"},
        {"Rose", "#C66B85"}, {"Lavender", "#8A6FC7"}, {"Coral", "#E0714C"},  {"Slate", "#5B6B82"},
    };
    return list;
}

const ThemeTokens& ThemeTokens::light() {
    // Function-local statics: each set is built on first use and shared afterwards.
    static const ThemeTokens t = makeLight();
    return t;
}
const ThemeTokens& ThemeTokens::darkTokens() {
    static const ThemeTokens t = makeDark();
    return t;
}

const ThemeTokens& tokens() {
    // Falls back to the light set while no controller exists, so painting code can call it before
    // or without one.
    return ThemeController::instance() ? ThemeController::instance()->tokens() : ThemeTokens::light();
}

// Builds the whole sheet: the template plus notesStyleRules get their @name placeholders replaced
// from t, then screen::styleSheet is appended as it is.
QString styleSheetFor(const ThemeTokens& t) {
    QString css = QStringLiteral(R"(
QWidget { color: @text; font-size: 13px; }
QMainWindow, QWidget#frameRoot, QWidget#mainArea, QScrollArea#content, QWidget#contentPage,
QWidget#screenPage { background: @bg; }
QScrollArea { border: none; background: transparent; }
QListView#researchGrid { border: none; background: transparent; outline: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QToolTip { color: @text; background: @surface; border: 1px solid @borderStrong; padding: 4px 6px; border-radius: 4px; }
QMenuBar { background: @surface; border-bottom: 1px solid @border; }
QMenuBar::item:selected { background: @surface2; }
QMenu { background: @surface; border: 1px solid @borderStrong; padding: 4px; }
QMenu::item { padding: 5px 22px 5px 14px; border-radius: 4px; }
QMenu::item:selected { background: @accentSoft; color: @text; }
QMenu::item:disabled { color: @textFaint; }
QMenu::separator { height: 1px; background: @border; margin: 4px 6px; }

QLabel[role="title"] { font-size: 19px; font-weight: 700; }
QLabel[role="subtitle"] { color: @textSoft; font-size: 13px; }
QLabel[role="section"] { font-size: 15px; font-weight: 650; }
QLabel[role="cardTitle"] { font-size: 15px; font-weight: 700; }
QLabel[tone="soft"] { color: @textSoft; }
QLabel[tone="faint"] { color: @textFaint; }
QLabel[tone="danger"] { color: @danger; }
QLabel[tone="accent"] { color: @accent; font-weight: 600; }
QLabel[tone="ok"] { color: @ok; font-weight: 600; }
QFrame#updateBox { background: @accentSoft; border: 1px solid @border; border-radius: @radiuspx; }
QLabel[role="fieldLabel"] { color: @textSoft; font-weight: 600; font-size: 12px; }
QLabel[role="hint"] { color: @textFaint; font-size: 12px; }
QLabel[role="displayName"] { font-size: 22px; font-weight: 700; }
QLabel[role="counter"] { font-size: 27px; font-weight: 800; }
QLabel[role="strong"] { font-weight: 600; }
QLabel[role="eyebrow"] { color: @textFaint; font-size: 11px; font-weight: 700; letter-spacing: 1px; }
QToolButton[role="thumbnail"] { border: none; border-radius: 8px; background: @surface2; }
QFrame#noteRow { background: @surface2; border-radius: 6px; }
QFrame#appearanceSection { background: @accentSoft; border-radius: 10px; }
QToolButton[role="addSwatch"] { border: 2px dashed @borderStrong; border-radius: 11px; background: transparent;
  font-size: 18px; color: @textFaint; }

QWidget[banner="true"] QLabel { color: #ffffff; background: transparent; }
QWidget[banner="true"] QLabel[role="bannerTitle"] { font-size: 26px; font-weight: 700; }
QWidget[banner="true"] QLabel[role="bannerLead"] { color: rgba(255, 255, 255, 0.86); font-size: 14.5px; }
QWidget[banner="true"] QLabel[role="bannerText"] { color: rgba(255, 255, 255, 0.8); font-size: 13px; }
QWidget[banner="true"] QLabel[role="badgeText"] { color: @brandNavy; font-weight: 700; font-size: 12px; }
QFrame#betaNotice { background: rgba(255, 255, 255, 0.07); border: 1px solid rgba(211, 178, 106, 0.45); border-radius: 10px; }
QFrame#betaBadge { background: @brandGold; border-radius: 11px; }

QWidget#lockCurtain QLabel { color: #ffffff; background: transparent; }
QWidget#lockCurtain QLabel[role="lockTitle"] { font-size: 24px; font-weight: 700; }
QWidget#lockCurtain QLabel[role="lockText"] { color: rgba(255, 255, 255, 0.7); font-size: 14px; }
QWidget#lockCurtain QLabel[role="lockError"] { color: #FFC9B8; font-size: 13px; }
QWidget#lockCurtain QLabel[role="lockNote"] { color: rgba(255, 255, 255, 0.55); font-size: 12px; }
QFrame#lockIcon { background: rgba(255, 255, 255, 0.08); border: 1px solid rgba(255, 255, 255, 0.16); border-radius: 16px; }
QWidget#lockCurtain QLineEdit { background: rgba(255, 255, 255, 0.08); color: #ffffff;
  border: 1px solid rgba(255, 255, 255, 0.3); border-radius: 8px; padding: 8px 10px; }
QWidget#lockCurtain QLineEdit:focus { border: 1px solid rgba(255, 255, 255, 0.75); }
QWidget#lockCurtain QPushButton#lockButton { background: #ffffff; color: @brandInk; border: none;
  border-radius: 10px; padding: 10px 20px; font-size: 14px; }
QWidget#lockCurtain QPushButton#lockButton:focus { border: 2px solid @brandGold; }
QWidget#lockCurtain QPushButton#lockButton:disabled { background: rgba(255, 255, 255, 0.7); color: @brandInk; }

QWidget#pageHeader { background: @surface; border-bottom: 1px solid @border; }
QFrame[card="true"] { background: @surface; border: 1px solid @border; border-radius: @radiuspx; }
QFrame[card="true"] QLabel { background: transparent; }
QFrame[clickable="true"][card="true"]:focus { border: 2px solid @accent; }
QFrame[clickable="true"][card="true"]:hover { border-color: @borderStrong; }
QFrame[rule="true"] { border: none; background: @border; min-height: 1px; max-height: 1px; }

QPushButton, QToolButton, QFrame[clickable="true"] { outline: none; }
QPushButton { border-radius: @radiusSmpx; padding: 7px 14px; font-weight: 600; min-height: 18px;
  background: @surface; color: @text; border: 1px solid @borderStrong; }
QPushButton:hover { background: @surface2; }
QPushButton:pressed { background: @surface3; }
QPushButton:focus { border: 1px solid @accent; }
QPushButton:disabled { color: @textFaint; background: @surface2; border-color: @border; }
QPushButton[variant="primary"] { background: @accent; color: @accentText; border: 1px solid @accent; }
QPushButton[variant="primary"]:hover { background: @accentHover; border-color: @accentHover; }
QPushButton[variant="primary"]:focus { border: 2px solid @accentText; }
QPushButton[variant="primary"]:disabled { background: @accentSoft; color: @textFaint; border-color: @accentSoft; }
QPushButton[variant="danger"] { background: @danger; color: #ffffff; border: 1px solid @danger; }
QPushButton[variant="danger"]:hover { background: @dangerHover; }
QPushButton[variant="ghost"] { background: transparent; border: 1px solid transparent; color: @textSoft; }
QPushButton[variant="ghost"]:hover { background: @surface2; color: @text; }
QPushButton[variant="ghost"]:focus { border: 1px solid @accent; }
QToolButton { border: 1px solid transparent; border-radius: @radiusSmpx; padding: 5px; background: transparent; }
QToolButton:hover { background: @surface2; }
QToolButton:focus { border: 1px solid @accent; }
QToolButton:pressed { background: @surface3; }

QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox {
  background: @surface; color: @text; border: 1px solid @borderStrong; border-radius: @radiusSmpx;
  padding: 6px 8px; selection-background-color: @accentSoft; selection-color: @text; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QSpinBox:focus { border: 1px solid @accent; }
QLineEdit:disabled, QComboBox:disabled { color: @textFaint; background: @surface2; }
QComboBox { padding-right: 24px; }
QComboBox::drop-down { border: none; width: 22px; }
QComboBox::down-arrow { image: url(@chevron); width: 12px; height: 12px; }
QComboBox QAbstractItemView { background: @surface; border: 1px solid @borderStrong; selection-background-color: @accentSoft; selection-color: @text; outline: none; }

QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: @borderStrong; border-radius: 3px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: @textFaint; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: @borderStrong; border-radius: 3px; min-width: 30px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

QProgressBar { background: @surface3; border: none; border-radius: 3px; height: 6px; text-align: center; color: transparent; }
QProgressBar::chunk { background: @accent; border-radius: 3px; }

QWidget#sidebar { background: @sidebar; }
QWidget#sidebar QLabel { color: @sidebarText; background: transparent; }
QPushButton[sidebarRow="true"] { text-align: left; border: none; border-radius: 7px; padding: 8px 10px;
  color: @sidebarText; background: transparent; font-weight: 500; font-size: 13.5px; }
QPushButton[sidebarRow="true"]:hover { background: rgba(255, 255, 255, 0.07); color: #ffffff; }
QPushButton[sidebarRow="true"]:focus { border: 1px solid @accent; }
QPushButton[sidebarRow="true"][active="true"] { background: @sidebarActive; color: #ffffff; font-weight: 650; }
QWidget#sidebar QPushButton[sidebarRow="true"][active="true"] QLabel#label { color: #ffffff; font-weight: 650; }
QWidget#sidebar QLabel[role="badge"] { background: rgba(255, 255, 255, 0.14); color: #ffffff; border-radius: 9px;
  padding: 1px 7px; font-size: 11px; font-weight: 700; }
QPushButton[sidebarRow="true"][active="true"] QWidget#sidebar QLabel[role="badge"] { background: @accent; color: @accentText; }
QWidget#sidebar QLabel#sidebarFooter { color: @sidebarFaint; font-size: 11px; }
QWidget#sidebar QLabel#sidebarBrand { color: #ffffff; font-size: 17px; font-weight: 700; }
QWidget#sidebar QLabel#privacyNote { color: @sidebarText; font-size: 12px; }

QFrame#modalDialog { background: @surface; border: 1px solid @border; border-radius: 12px; }
QWidget#modalHeader { border-bottom: 1px solid @border; background: transparent; }
QWidget#modalFooter { border-top: 1px solid @border; background: @surface2; border-bottom-left-radius: 12px; border-bottom-right-radius: 12px; }
QLabel#modalTitle { font-size: 16px; font-weight: 700; }

QFrame[settingsBox="true"] { background: @surface2; border: 1px solid @border; border-radius: @radiuspx; }
QFrame[settingsBox="true"][tone="warn"] { background: @warnSoft; border-color: @warnBorder; }
QFrame[settingsBox="true"] QLabel { background: transparent; }
QLabel[role="checkMark"] { border-radius: 3px; color: #ffffff; font-size: 11px; font-weight: 800; }
QLabel[role="checkMark"][fine="true"] { background: @ok; }
QLabel[role="checkMark"][fine="false"] { background: @danger; }
QPushButton[variant="danger"]:disabled { background: @dangerSoft; color: @danger; border-color: @dangerBorder; }
QLabel[role="cardTitle"][tone="danger"] { color: @danger; }
QFrame#noticeBar { border-radius: @radiuspx; border: 1px solid @border; background: @surface2; }
QFrame#noticeBar[tone="info"] { background: @infoSoft; border-color: @infoBorder; }
QFrame#noticeBar[tone="warn"] { background: @warnSoft; border-color: @warnBorder; }
QFrame#noticeBar[tone="danger"] { background: @dangerSoft; border-color: @dangerBorder; }
QFrame#noticeBar[tone="ok"] { background: @okSoft; border-color: @okBorder; }
QFrame#undoToast { background: @toastBg; border-radius: 10px; }
QFrame#undoToast QLabel { color: @toastText; background: transparent; }
QFrame#undoToast QPushButton { background: transparent; color: @accent; border: none; font-weight: 700; padding: 4px 8px; }
QWidget#toggleRow { border-bottom: 1px solid @rowLine; }
QLabel#toggleTitle { font-weight: 700; }
QLabel#toggleDescription { color: @textSoft; }
QWidget#localizedNameBlock { border: 1px solid @border; border-radius: @radiuspx; background: @surface2; }

QFrame#welcomeBox { border: 1px solid @border; border-radius: 10px; background: @surface2; }
QFrame#welcomeBox QLabel { background: transparent; }
QLabel#privateMapNote { color: @textSoft; }
QFrame#treeMenu { background: @surface; border: 1px solid @borderStrong; border-radius: 10px; }
QFrame#treeMenu QLabel { background: transparent; }
QLabel#treeMenuTitle { font-size: 14px; font-weight: 700; }
QLabel[role="menuSection"] { font-size: 13px; font-weight: 700; color: @textSoft; }
QLabel[role="generationMark"] { color: @textSoft; font-size: 12px; }
QLabel[role="generationMark"][current="true"] { color: @text; font-weight: 800; }
QFrame[role="designOption"] { border: 1px solid transparent; border-radius: 8px; background: transparent; }
QFrame[role="designOption"]:hover { background: @surface2; }
QFrame[role="designOption"]:focus { border: 1px solid @accent; }
QFrame[role="designOption"][current="true"] { background: @accentSoft; }
QPushButton[role="chartTool"], QPushButton[role="sideTab"] { background: @surface; color: @text; border: 1px solid @borderStrong;
  border-radius: 16px; padding: 6px 12px; font-weight: 600; }
QPushButton[role="chartTool"]:hover, QPushButton[role="sideTab"]:hover { background: @surface2; }
QPushButton[role="chartTool"]:focus, QPushButton[role="sideTab"]:focus { border: 1px solid @accent; }
QPushButton[role="sideTab"]:checked { background: @accent; color: @accentText; border-color: @accent; }
QPushButton[role="filterChip"] { background: @surface; color: @text; border: 1px solid @borderStrong;
  border-radius: 14px; padding: 4px 10px; font-weight: 600; font-size: 12px; }
QPushButton[role="filterChip"]:hover { background: @surface2; }
QPushButton[role="filterChip"]:focus { border: 1px solid @accent; }
QPushButton[role="filterChip"]:checked { background: @accent; color: @accentText; border-color: @accent; }
QPushButton[role="filterChip"][dropTarget="true"] { border: 2px dashed @accent; background: @accentSoft; color: @text; }
QToolButton[role="chipRemove"] { border: none; background: transparent; padding: 2px; border-radius: 9px; }
QToolButton[role="chipRemove"]:hover { background: @surface3; }
QLabel[role="counterValue"] { font-size: 20px; font-weight: 800; }
QLabel[role="counterLabel"] { color: @textSoft; font-size: 12px; }
QLabel[role="researchHeading"] { color: @textSoft; font-size: 11px; font-weight: 700; letter-spacing: 0.5px; }
QFrame#addModeBanner { background: @surface; border: 1px solid @accent; border-radius: 18px; }
QFrame#addModeBanner QLabel { background: transparent; }
QFrame#chartHint { background: @surface; border: 1px solid @border; border-radius: 14px; }
QFrame#chartHint QLabel { background: transparent; color: @textSoft; font-size: 12px; }
QFrame[role="filterChip"] { background: @surface; border: 1px solid @borderStrong; border-radius: 15px; }
QFrame[role="filterChip"] QPushButton, QFrame[role="filterChip"] QToolButton { background: transparent; border: none;
  color: @text; padding: 5px 4px 5px 10px; font-weight: 600; }
QFrame[role="filterChip"] QToolButton { padding: 2px 6px 2px 2px; color: @textFaint; }
QFrame[role="filterChip"][selected="true"] { background: #28466b; border-color: #28466b; }
QFrame[role="filterChip"][selected="true"] QPushButton, QFrame[role="filterChip"][selected="true"] QToolButton { color: #ffffff; }
QFrame[role="filterChip"][dropHover="true"] { border: 2px dashed @accent; background: @accentSoft; }
QFrame#cardTag { background: @surface2; border-radius: 9px; }
QFrame#cardTag QLabel { color: @textSoft; font-size: 11px; }
QWidget#photoViewerOverlay QLabel { color: #e7eef2; }
QFrame#dropOverlay { background: rgba(19, 40, 74, 0.82); border: 3px dashed #D3B26A; border-radius: 16px; }
QFrame#dropOverlay QLabel { color: #ffffff; font-size: 22px; font-weight: 700; background: transparent; }
)");
    // Notes rules are added before the substitution, so they may use the same @names.
    css += notesStyleRules();
    // Translucent fills and borders for notices: 10% and 28% opacity in light, 16% and 35% in
    // dark; e.g. @dangerSoft is the danger colour at alpha 0.1 in light.
    const double soft = t.dark ? 0.16 : 0.10;
    const double edge = t.dark ? 0.35 : 0.28;
    // The replacement is a plain substring search, so a name must come before any shorter name
    // that begins it: if "@text" went first, "@textSoft" would become the text colour's hex
    // followed by "Soft". The same holds for @surface, @border, @accent, @danger, @ok, @sidebar
    // and @radius, whose "@radiusSmpx" would otherwise read as the @radius number followed by
    // "Smpx".
    const struct {
        const char* key;
        // The text put in place of key: hex for solid colours, rgba() for translucent ones such as
        // @sidebarText, which keeps that token's own alpha, and a fixed qlineargradient for
        // @sidebar whenever the token does not start with '#'.
        QString value;
    } subs[] = {
        {"@textSoft", hex(t.textSoft)},
        {"@textFaint", hex(t.textFaint)},
        {"@text", hex(t.text)},
        {"@surface2", hex(t.surface2)},
        {"@surface3", hex(t.surface3)},
        {"@surface", hex(t.surface)},
        {"@borderStrong", hex(t.borderStrong)},
        {"@border", hex(t.border)},
        {"@accentSoft", hex(t.accentSoft)},
        {"@accentText", hex(t.accentText)},
        {"@accentHover", hex(t.accentHover)},
        {"@accent", hex(t.accent)},
        {"@dangerHover", hex(t.danger.darker(112))},
        {"@dangerSoft", rgba(t.danger, soft)},
        {"@dangerBorder", rgba(t.danger, edge)},
        {"@danger", hex(t.danger)},
        {"@infoSoft", rgba(t.info, soft)},
        {"@infoBorder", rgba(t.info, edge)},
        {"@warnSoft", rgba(t.warn, soft)},
        {"@warnBorder", rgba(t.warn, edge)},
        {"@okSoft", rgba(t.ok, soft)},
        {"@okBorder", rgba(t.ok, edge)},
        {"@ok", hex(t.ok)}, // after the longer names that start alike
        {"@sidebarActive",
         t.dark ? QStringLiteral("rgba(75, 166, 198, 0.20)") : QStringLiteral("rgba(255, 255, 255, 0.12)")},
        {"@sidebarFaint", t.dark ? QStringLiteral("#6f828d") : QStringLiteral("rgba(255, 255, 255, 0.5)")},
        {"@sidebarText", rgba(t.sidebarText, t.sidebarText.alphaF())},
        {"@sidebar", t.sidebar.startsWith(u'#')
                         ? t.sidebar
                         : QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #13284A, "
                                          "stop:0.55 #0F2140, stop:1 #0B1830)")},
        {"@toastBg", t.dark ? QStringLiteral("#e7eef2") : QStringLiteral("#1d2b36")},
        {"@toastText", t.dark ? QStringLiteral("#11181d") : QStringLiteral("#ffffff")},
        {"@rowLine", t.dark ? hex(t.border) : QStringLiteral("#F2EEE8")},
        {"@radiusSm", QString::number(t.radiusSm)},
        {"@radius", QString::number(t.radius)},
        {"@bg", hex(t.bg)},
        {"@brandNavy", hex(brand::kNavy)},
        {"@brandInk", hex(brand::kInk)},
        {"@chevron", chevronFile(t.textSoft)},
        {"@brandGold", hex(brand::kGold)},
    };
    // Each key is replaced everywhere in the sheet, in the array's order; with radiusSm at 6,
    // "@radiusSmpx" becomes "6px".
    for (const auto& s : subs)
        css.replace(QLatin1String(s.key), s.value);
    // screen::styleSheet is appended after the loop, so any @name in it stays as written.
    return css + screen::styleSheet();
}

// Reports the system's preference for a Qt application, emitting changed on scheme changes and on
// ThemeChange events.
QtSystemAppearance::QtSystemAppearance(QObject* parent)
    : SystemAppearance(parent) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // From Qt 6.5 the style hints report colour scheme changes directly.
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
            &SystemAppearance::changed);
#endif
    // Read once here, from the palette the desktop gave; this object has to be made before the
    // controller's first apply, which replaces that palette with the theme's.
    desktopWindowLightness_ = QGuiApplication::palette().color(QPalette::Window).lightness();
    // Also watches the application for ThemeChange events, the only change notice below Qt 6.5.
    if (qApp)
        qApp->installEventFilter(this);
}

bool QtSystemAppearance::prefersDark() const {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const Qt::ColorScheme scheme = QGuiApplication::styleHints()->colorScheme();
    // The hint wins when it knows the scheme; Unknown falls through to the lightness check, which
    // runs on the 0–255 scale.
    if (scheme != Qt::ColorScheme::Unknown)
        return scheme == Qt::ColorScheme::Dark;
#endif
    // Without the hint, the desktop's own palette as it was before the theme replaced it: a dark
    // window colour means dark mode.
    return desktopWindowLightness_ < 128;
}

bool QtSystemAppearance::eventFilter(QObject* watched, QEvent* event) {
    // Only events sent to the application object count; the same event reaching each widget is
    // ignored here.
    if (watched == qApp && event->type() == QEvent::ThemeChange)
        Q_EMIT changed();
    // Returns false so the event still goes on to its usual handling.
    return false;
}

// system is held by reference and read in every apply, so it has to live at least as long as the
// controller.
ThemeController::ThemeController(SystemAppearance& system, QObject* parent)
    : QObject(parent)
    , system_(system) {
    // The last controller made becomes the one instance() and tokens() answer.
    gInstance = this;
    // System changes only matter in the "system" setting; apply itself skips the work when light
    // or dark did not flip.
    connect(&system_, &SystemAppearance::changed, this, [this] {
        if (setting_ == u"system")
            apply();
    });
}

// Qt style sheets do not re-evaluate property selectors when a dynamic property changes;
// unpolishing and polishing again makes them.
void repolish(QWidget* widget) {
    // Children too: rules such as "QWidget[x] QLabel" depend on the parent's property.
    QList<QWidget*> all = widget->findChildren<QWidget*>();
    all.append(widget);
    // The widget itself is refreshed after all of its descendants.
    for (QWidget* w : std::as_const(all)) {
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
    widget->update();
}

ThemeController::~ThemeController() {
    if (gInstance == this)
        gInstance = nullptr; // instance() never answers a controller that is gone
}

// Null before any controller is made and after the registered one is destroyed.
ThemeController* ThemeController::instance() {
    return gInstance;
}

// Cycles the toggle: light → dark → system → light; any other text, empty included, is followed by
// light.
QString ThemeController::next(const QString& setting) {
    if (setting == u"light")
        return QStringLiteral("dark");
    if (setting == u"dark")
        return QStringLiteral("system");
    return QStringLiteral("light");
}

void ThemeController::setSetting(const QString& setting) {
    // Anything but "dark" or "system" is stored as "light".
    const QString chosen = (setting == u"dark" || setting == u"system") ? setting : QStringLiteral("light");
    const bool changed = chosen != setting_;
    setting_ = chosen;
    // apply runs on every call, also when the setting is unchanged, but returns early unless light
    // and dark actually flip.
    apply();
    // Example: "dark" to "system" while the system is dark emits settingChanged, yet apply keeps
    // the current sheet and emits no themeChanged.
    if (changed)
        Q_EMIT settingChanged(setting_);
}

void ThemeController::apply() {
    // Dark either by choice or by following a dark system in the "system" setting.
    const bool dark = setting_ == u"dark" || (setting_ == u"system" && system_.prefersDark());
    // applied_ forces the first call through whatever dark_ started as; later calls rebuild only
    // when the result flips.
    if (applied_ && dark == dark_)
        return;
    // dark_ and applied_ change before tokens() is read below.
    dark_ = dark;
    applied_ = true;
    // Palette and sheet are only set under a QApplication; with a plainer application object only
    // themeChanged is sent.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const ThemeTokens& t = tokens();
        // Starts from the current palette, so roles not set below keep their values.
        QPalette palette = app->palette();
        // The roles get the same tokens the sheet uses: Highlight is the accent, HighlightedText
        // is accentText.
        palette.setColor(QPalette::Window, t.bg);
        palette.setColor(QPalette::WindowText, t.text);
        palette.setColor(QPalette::Base, t.surface);
        palette.setColor(QPalette::AlternateBase, t.surface2);
        palette.setColor(QPalette::Text, t.text);
        palette.setColor(QPalette::Button, t.surface);
        palette.setColor(QPalette::ButtonText, t.text);
        palette.setColor(QPalette::Highlight, t.accent);
        palette.setColor(QPalette::HighlightedText, t.accentText);
        palette.setColor(QPalette::PlaceholderText, t.textFaint);
        palette.setColor(QPalette::ToolTipBase, t.surface);
        palette.setColor(QPalette::ToolTipText, t.text);
        palette.setColor(QPalette::Link, t.info);
        app->setPalette(palette);
        // The sheet is rebuilt in full for the new tokens, which also draws the chevron file for
        // this set's soft text colour if it is missing.
        app->setStyleSheet(styleSheetFor(t));
    }
    // Sent on every call that gets past the early return, QApplication or not.
    Q_EMIT themeChanged(dark_);
}

} // namespace kh::app
