// A menu of the chart's toolbar: a titled popup that opens under its button and closes on a click
// outside it or on Escape.
#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace kh::app {

class TreeMenu : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kNarrowWidth = 250;

    TreeMenu(const QString& title, int width, QWidget* parent = nullptr);
    QVBoxLayout* body() const { return body_; }
    // Fills the menu from the current state and shows it under `button`.
    void openUnder(QWidget* button);

Q_SIGNALS:
    void aboutToOpen();
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVBoxLayout* body_;
};

} // namespace kh::app
