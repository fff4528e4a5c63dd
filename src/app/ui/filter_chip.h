// A pill that filters a list: its label and count, highlighted while chosen, an optional "×" that
// removes what it stands for, and optionally a place to drop a dragged item (dashed while one is over it).
#pragma once

#include <QFrame>

class QMimeData;
class QPushButton;
class QToolButton;

namespace kh::app {

class FilterChip : public QFrame {
    Q_OBJECT
public:
    // A negative count shows no number.
    FilterChip(const QString& text, int count = -1, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QPushButton* button() const { return button_; }
    QString text() const;
    // Adds the "×" with its tooltip; removeClicked() follows a click on it.
    QToolButton* addRemoveButton(const QString& toolTip);
    QToolButton* removeButton() const { return remove_; }
    // Accepts drags that carry `mimeType`.
    void acceptDrops(const QString& mimeType);

Q_SIGNALS:
    void clicked();
    void removeClicked();
    void dropped(const QMimeData* data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDropHover(bool hover);
    QPushButton* button_;
    QToolButton* remove_ = nullptr;
    QString mimeType_;
    bool selected_ = false;
};

} // namespace kh::app
