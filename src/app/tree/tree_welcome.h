// The tree's first screen: import a tree from a GEDCOM file, or choose the families to map and
// start a new tree.
#pragma once

#include "app/ui/card.h"

#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;

namespace kh::app {

class ToggleRow;

class TreeWelcome : public Card {
    Q_OBJECT
public:
    explicit TreeWelcome(QWidget* parent = nullptr);

    // Birth on, the others off.
    void reset();
    QStringList chosenSides() const; // in the order birth, adoptive, foster
    ToggleRow* sideRow(const QString& side) const;
    QPushButton* startButton() const { return start_; }
    QPushButton* importButton() const { return import_; }

Q_SIGNALS:
    void importRequested();
    void startRequested(const QStringList& sides);

private:
    void updateStart();
    QList<ToggleRow*> rows_;
    QPushButton* import_;
    QPushButton* start_;
    QLabel* remark_;
};

} // namespace kh::app
