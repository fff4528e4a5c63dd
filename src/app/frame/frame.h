// Everything inside the window: the screen for the library's state (loading, missing, first run)
// or the main screen with the sidebar and the current view.
#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

class QStackedWidget;

namespace kh::model {
class Scheduler;
}

namespace kh::app {

class LockCurtain;
class PrivacyLock;
class UpdatePrompt;

class Sidebar;
class ThemeController;
class ViewContext;
class ViewPage;

class Frame : public QWidget {
    Q_OBJECT
public:
    enum class Screen { Loading, Missing, Onboarding, Main };

    Frame(ViewContext& context, ThemeController& theme, QWidget* parent = nullptr);
    ~Frame() override;

    Screen screen() const { return screen_; }
    QString route() const { return route_; }
    // Shows a route (a sidebar click); the same as navigate(route) with no argument.
    void setRoute(const QString& id);
    // Shows a route and hands its view the argument (a record to select or open).
    void navigate(const QString& route, const QString& argument);
    Sidebar* sidebar() const { return sidebar_; }
    ViewPage* currentView() const;
    ViewPage* viewFor(const QString& route);

    // The main screen's two overlays: the privacy lock and the update prompt.
    PrivacyLock& privacyLock() const { return *lock_; }
    LockCurtain* lockCurtain() const { return curtain_; }
    UpdatePrompt& updatePrompt() const { return *prompt_; }
    // Tests drive the overlays' timers by hand: set before the main screen first shows.
    void setOverlayTimers(model::Scheduler& scheduler, std::function<qint64()> clock);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void storeChanged(bool state, bool settings, bool counts, bool screenInputs);
    void showNotice(const QString& text);
    // Picks the screen for the library's state; changes the route and focus only when the
    // screen itself changes.
    void chooseScreen();
    void refreshCounts();
    void applySettings();
    void cycleTheme();
    void focusPage();
    QWidget* makeLoadingScreen();

    ViewContext& context_;
    ThemeController& theme_;
    QStackedWidget* screens_;
    QWidget* loading_;
    QWidget* missing_ = nullptr;
    QWidget* onboarding_ = nullptr;
    QWidget* main_;
    Sidebar* sidebar_;
    QStackedWidget* views_;
    QHash<QString, ViewPage*> viewPages_;
    Screen screen_ = Screen::Loading;
    bool screenShown_ = false;
    QString route_ = QStringLiteral("dashboard");
    bool researchEnabled_ = true;
    PrivacyLock* lock_;
    LockCurtain* curtain_;
    UpdatePrompt* prompt_;
};

} // namespace kh::app
