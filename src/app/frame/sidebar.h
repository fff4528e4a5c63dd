// The sidebar: logo, one row per destination with its count, the privacy note and the version.
#pragma once

#include <QHash>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kh::app {

class Sidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 248;
    explicit Sidebar(QWidget* parent = nullptr);

    void setActiveRoute(const QString& id);
    // A count above zero shows as a badge; zero hides it.
    void setCount(const QString& id, int count);
    void setRouteVisible(const QString& id, bool visible);
    void refreshIcons(); // after a theme change

    QPushButton* rowFor(const QString& id) const { return rows_.value(id); }
    QString badgeText(const QString& id) const;

Q_SIGNALS:
    void routeChosen(const QString& id);

private:
    QHash<QString, QPushButton*> rows_;
    QHash<QString, QLabel*> badges_;
    QString active_;
    QLabel* lockIcon_ = nullptr;
};

} // namespace kh::app
