// Cards: the bordered surface most content sits on, and a card that acts as a button.
#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace kh::app {

class Card : public QFrame {
    Q_OBJECT
public:
    // Padding of a card's content; `title` (when given) heads the card in the card-title style.
    explicit Card(const QString& title = QString(), QWidget* parent = nullptr);
    QVBoxLayout* body() const { return body_; }
    QLabel* titleLabel() const { return title_; }
    void setPadding(int horizontal, int vertical);

private:
    QVBoxLayout* body_;
    QLabel* title_ = nullptr;
};

// A card that acts as a button: a click, Return, Enter or Space sends clicked().
class ClickableCard : public QFrame {
    Q_OBJECT
public:
    explicit ClickableCard(QWidget* parent = nullptr);
Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kh::app
