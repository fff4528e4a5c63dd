// The one application window. It hosts the frame and forwards file drops to the shell services.
#pragma once

#include <QMainWindow>

#include <functional>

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

    // Asked before the window closes; answering false keeps it open. The guard may close the
    // window later itself with closeWithoutAsking().
    void setCloseGuard(std::function<bool()> guard) { closeGuard_ = std::move(guard); }
    void closeWithoutAsking();

Q_SIGNALS:
    // The window was hidden or minimised: a moment to save.
    void hiddenOrMinimised();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ShellServices& services_;
    std::function<bool()> closeGuard_;
    bool forceClose_ = false;
};

} // namespace kh::app
