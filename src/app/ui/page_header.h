// The bar at the top of every view: title, optional subtitle, the view's buttons, the theme toggle.
#pragma once

#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace kh::app {

class PageHeader : public QWidget {
    Q_OBJECT
public:
    explicit PageHeader(const QString& title, const QString& subtitle = QString(), QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    QString title() const;
    QString subtitle() const;
    // Adds a view's own action before the theme toggle.
    void addAction(QWidget* button);
    QToolButton* themeToggle() const { return themeToggle_; }
    // Shows the setting the toggle stands for: moon for dark, sun for light, compass for system.
    void showTheme(const QString& setting);

    // Whether the view's buttons sit on a row of their own under the titles (a narrow window).
    bool actionsWrapped() const { return wrapped_; }

Q_SIGNALS:
    void themeToggleClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeActions();
    QGridLayout* grid_;
    bool wrapped_ = false;
    QLabel* title_;
    QLabel* subtitle_;
    QHBoxLayout* actions_;
    QToolButton* themeToggle_;
    QString setting_;
};

} // namespace kh::app
