// Small painted pieces whose colour comes from the user's data (their accent colour) rather than
// from the theme: an icon on a tinted square, a dot, and a round-cornered icon button.
#pragma once

#include <QColor>
#include <QToolButton>
#include <QWidget>

namespace kh::app {

// An icon in `colour` on a square of the same colour at about 10% opacity.
class IconTile : public QWidget {
    Q_OBJECT
public:
    IconTile(const QString& iconName, int size, QWidget* parent = nullptr);
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }
    QString iconName() const { return iconName_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString iconName_;
    QColor colour_;
};

// A filled circle.
class Dot : public QWidget {
    Q_OBJECT
public:
    explicit Dot(int size, QWidget* parent = nullptr);
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// A tool button drawn as a filled rounded square in `colour`, ringed in the page's surface colour.
class FilledIconButton : public QToolButton {
    Q_OBJECT
public:
    explicit FilledIconButton(int size, QWidget* parent = nullptr);
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// A checkable round-cornered colour swatch; the checked one is ringed in the text colour.
class SwatchButton : public QToolButton {
    Q_OBJECT
public:
    SwatchButton(const QColor& colour, int size, QWidget* parent = nullptr);
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

} // namespace kh::app
