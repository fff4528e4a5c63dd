// Everything inside the window: the screen for the library's state (loading, missing, first run)
// or the main screen with the sidebar and the current view.
#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

class QStackedWidget;

namespace kh::app {

class AppStore;
class ShellServices;
class Sidebar;
class ThemeController;
class ViewPage;

class Frame : public QWidget {
    Q_OBJECT
public:
    enum class Screen { Loading, Missing, Onboarding, Main };

    Frame(AppStore& store, ShellServices& services, ThemeController& theme, QWidget* parent = nullptr);

    Screen screen() const { return screen_; }
    QString route() const { return route_; }
    void setRoute(const QString& id);
    Sidebar* sidebar() const { return sidebar_; }
    ViewPage* currentView() const;

    // Views register a maker for their route; routes without one show a page with just the header.
    using ViewMaker = std::function<ViewPage*(Frame&)>;
    static void registerView(const QString& route, ViewMaker maker);

    // A research item the family tree asked My Research to open, and the person My Gallery filters by.
    void openResearchItem(const QString& id);
    QString takePendingResearchItem();
    void openGalleryFor(const QString& personId);
    QString takePendingGalleryPerson();

    AppStore& store() { return store_; }
    ShellServices& services() { return services_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void storeChanged(const QStringList& collections);
    void showNotice(const QString& text);
    void chooseScreen();
    void refreshCounts();
    void applyResearchSetting();
    void cycleTheme();
    ViewPage* viewFor(const QString& route);
    QWidget* makeLoadingScreen();

    AppStore& store_;
    ShellServices& services_;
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
    QString route_ = QStringLiteral("dashboard");
    QString pendingResearch_, pendingGalleryPerson_;
    bool researchEnabled_ = true;
};

} // namespace kh::app
