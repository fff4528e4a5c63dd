// The one application window. It hosts the frame and forwards file drops to the shell services.
#pragma once

#include <QMainWindow>

namespace kh::app {

class ShellServices;

inline constexpr QSize kInitialWindowSize{1480, 940};
inline constexpr QSize kMinimumWindowSize{980, 680};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ShellServices& services, QWidget* parent = nullptr);

    // Set-up of the menus; false when the menu bar could not be built.
    bool setUp();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ShellServices& services_;
};

} // namespace kh::app
