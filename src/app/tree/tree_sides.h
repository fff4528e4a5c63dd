// The family sides the tree maps and the small readings of the tree's settings the family view,
// its welcome card and its menus share.
#pragma once

#include "core/util/json.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>
#include <QStringList>

namespace kh::app::tree {

// "birth", "adoptive" and "foster", in that order.
const QStringList& allSides();
// The label and hint of a side on the welcome card ("Birth / biological family").
QString sideLabel(const QString& side);
QString sideHint(const QString& side);
// The chart's side tab ("Birth Family").
QString sideTabLabel(const QString& side);

// `enabledTreeSides` when it names any side, else all three.
QStringList enabledSides(const kh::Json& settings);
// `defaultTreeView` when enabled, else the first enabled side, else "birth".
QString defaultSide(const kh::Json& settings);
// The chosen sides in the order birth, adoptive, foster (["birth"] when none is chosen).
QStringList orderedSides(const QStringList& chosen);

// "All generations" for 5 (no limit), else "{n} generations", then " · no cousins" when hidden.
QString generationsText(int maxGenerations, bool showCousins);

} // namespace kh::app::tree
