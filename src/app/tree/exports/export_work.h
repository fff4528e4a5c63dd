// What the tree exports share: a copy of the tree taken on the GUI thread for work aside, the
// family choices, and running a step on a worker with its result delivered back to the window.
#pragma once

#include "core/draw/tree_drawing.h"

#include "core/util/json.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QProgressBar;

#include <functional>
#include <memory>

namespace kh::app {

class StoreAdapter;

namespace exports {

using Json = kh::Json;

// The profile, people, links and chart design of the library, copied so the store may change
// while a drawing is made.
struct TreeCopy {
    Json profile, people, links;
    std::string design;
    draw::DrawingRequest request() const;
};
std::shared_ptr<const TreeCopy> copyTree(const StoreAdapter& store);

// "Birth family", "Adoptive family", "Foster family"; "All families (combined)" for "both".
QString familyLabel(const QString& side);
// The enabled sides, then "both" when more than one is enabled.
QList<QPair<QString, QString>> familyChoices(const QStringList& sides);
// The side the chart shows when enabled, else the first enabled side, else "birth".
QString initialSide(const QStringList& sides, const QString& shown);

// The generation choices (1, 2, 3, 4, 99) with their labels.
QList<QPair<QString, QString>> generationChoices();

// The footer's progress bar while an export runs (hidden until then).
QProgressBar* busyBar();

} // namespace exports
} // namespace kh::app
