// The framed area that holds the family chart: the canvas in the design's colours, the side tabs
// and menu buttons over its top left, full screen at the top right, the add-mode banner at the top
// and a hint at the bottom.
#pragma once

#include <QFrame>
#include <QHash>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace kh::app {

class ChartCanvas;

class ChartArea : public QFrame {
    Q_OBJECT
public:
    static constexpr int kRadius = 16;

    explicit ChartArea(QWidget* parent = nullptr);

    ChartCanvas* canvas() const { return canvas_; }
    void setDesign(const QString& designId);
    // Framed: a border and round corners; full screen: neither.
    void setFramed(bool framed);
    bool isFramed() const { return framed_; }
    // Tabs for the enabled sides, shown only when two or more are enabled.
    void setSides(const QStringList& enabled, const QString& shown);
    QPushButton* sideTab(const QString& side) const { return tabs_.value(side); }
    QWidget* sideTabs() const { return tabsRow_; }
    QPushButton* generationsButton() const { return generations_; }
    QPushButton* displayButton() const { return display_; }
    QPushButton* designButton() const { return design_; }
    QPushButton* fullScreenButton() const { return fullScreen_; }
    void setFullScreenLook(bool fullScreen);
    void setAddMode(bool on);
    QWidget* addModeBanner() const { return banner_; }
    QPushButton* cancelAddButton() const { return cancelAdd_; }
    // Rich text at the bottom centre; empty hides it.
    void setHint(const QString& text);
    QString hint() const;

Q_SIGNALS:
    void sideChosen(const QString& side);
    void escapePressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();
    QPushButton* toolButton(const QString& text, const QString& tip, const char* name);

    ChartCanvas* canvas_;
    QString designId_ = QStringLiteral("classic");
    bool framed_ = true;
    QWidget* tabsRow_;
    QHBoxLayout* tabsLayout_;
    QButtonGroup* tabGroup_;
    QHash<QString, QPushButton*> tabs_;
    QWidget* menusRow_;
    QPushButton* generations_;
    QPushButton* display_;
    QPushButton* design_;
    QPushButton* fullScreen_;
    QFrame* banner_;
    QPushButton* cancelAdd_;
    QFrame* hintBox_ = nullptr;
    QLabel* hint_ = nullptr;
};

} // namespace kh::app
