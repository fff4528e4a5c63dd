// A switch with a bold title and an optional description; a click anywhere on the row flips it.
#pragma once

#include <QWidget>

class QLabel;

namespace kh::app {

class ToggleSwitch : public QWidget {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    bool isOn() const { return on_; }
    void setOn(bool on);
    QSize sizeHint() const override { return {38, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
};

class ToggleRow : public QWidget {
    Q_OBJECT
public:
    ToggleRow(const QString& title, const QString& description = QString(), QWidget* parent = nullptr);

    bool isOn() const;
    void setOn(bool on); // does not emit toggled
    void setRowEnabled(bool enabled);
    bool isRowEnabled() const { return enabled_; }
    QString title() const;

Q_SIGNALS:
    void toggled(bool on);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void flip();
    ToggleSwitch* switch_;
    QLabel* title_;
    QLabel* description_;
    bool enabled_ = true;
};

} // namespace kh::app
