// "Tree design": the five chart designs, each with a small preview of its canvas and two cards,
// its label and hint, and a tick on the current one.
#pragma once

#include "app/tree/tree_menu.h"

#include <QList>

namespace kh::app {

class ClickableCard;

class DesignMenu : public TreeMenu {
    Q_OBJECT
public:
    explicit DesignMenu(QWidget* parent = nullptr);
    void setCurrent(const QString& designId, const QString& accent);
    QString current() const { return current_; }
    // The option of a design, for tests.
    ClickableCard* option(const QString& designId) const;

Q_SIGNALS:
    void designChosen(const QString& designId);

private:
    QString current_;
    QList<ClickableCard*> options_;
};

// A design's preview: its canvas colour with two sample cards.
class DesignPreview : public QWidget {
    Q_OBJECT
public:
    explicit DesignPreview(const QString& designId, QWidget* parent = nullptr);
    void setAccent(const QString& accent);
    QSize sizeHint() const override { return {76, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString designId_;
    QString accent_;
};

} // namespace kh::app
