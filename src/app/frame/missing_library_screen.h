// The screen shown when a library is registered but cannot be reached (an unplugged drive): where
// it was last seen, and Retry, Locate library… and Create a new library.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kh::app {

class ViewContext;

class MissingLibraryScreen : public QWidget {
    Q_OBJECT
public:
    explicit MissingLibraryScreen(ViewContext& context, QWidget* parent = nullptr);

    QPushButton* retryButton() const { return retry_; }
    QPushButton* locateButton() const { return locate_; }
    QPushButton* createButton() const { return create_; }
    QString errorText() const;
    QString explanation() const;

    // Reads the registered path and label again.
    void refresh();

private:
    enum class Running { None, Retry, Locate, Create };
    void setRunning(Running running);
    void finished(bool ok);

    ViewContext& context_;
    QLabel* text_;
    QLabel* label_;
    QLabel* path_;
    QLabel* error_;
    QPushButton* retry_;
    QPushButton* locate_;
    QPushButton* create_;
    Running running_ = Running::None;
};

} // namespace kh::app
