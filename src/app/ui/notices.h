// Small message surfaces: a notice bar inside a page, an undo toast at the bottom of the window,
// and the empty state of a list.
#pragma once

#include <QFrame>
#include <QTimer>

class QLabel;
class QPushButton;

namespace kh::app {

class NoticeBar : public QFrame {
    Q_OBJECT
public:
    enum class Tone { Info, Ok, Warn, Danger };
    NoticeBar(Tone tone, const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    // Adds a button at the right end (for example "Dismiss").
    QPushButton* addButton(const QString& label);

private:
    QLabel* text_;
};

// "Removed …" with an "Undo" button; hides itself after seven seconds.
class UndoToast : public QFrame {
    Q_OBJECT
public:
    static constexpr int kLifetimeMs = 7000;
    explicit UndoToast(QWidget* host);
    void showMessage(const QString& message);
    QString message() const;
    QTimer& timer() { return timer_; }

Q_SIGNALS:
    void undoRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QLabel* text_;
    QTimer timer_;
};

class EmptyState : public QWidget {
    Q_OBJECT
public:
    EmptyState(const QString& iconName, const QString& title, const QString& text = QString(),
               QWidget* parent = nullptr);
    QPushButton* addButton(const QString& label, bool primary = true);

private:
    class QVBoxLayout* layout_;
};

} // namespace kh::app
