// A person's picture, or their initials in a tinted square when there is none.
#pragma once

#include <QWidget>

namespace kh::app {

// The first letter of each of the first two words, upper case; "?" for a blank name.
QString initialsOf(const QString& name);

class Avatar : public QWidget {
    Q_OBJECT
public:
    explicit Avatar(int size = 40, QWidget* parent = nullptr);
    void setName(const QString& name);
    void setImage(const QImage& image); // a null image shows the initials
    void setRound(bool round);
    QString initials() const { return initialsOf(name_); }
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int size_;
    QString name_;
    QImage image_;
    bool round_ = false;
};

} // namespace kh::app
